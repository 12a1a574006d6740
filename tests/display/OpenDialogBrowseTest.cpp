// Invariants of the open dialog's browsing, shown offscreen over a folder tree the test writes:
// - the preview runs once per newly selected drawing file; folders, shortcuts and programs get
//   none; a name with "=" is refused with its message and cannot be accepted;
// - a typed name finds its file without regard to letter case and previews it; Return in the
//   name box then opens it, as OK does;
// - spinning the page quickly loads only the last page asked for;
// - settings are written only when the dialog closes with OK: Cancel leaves the settings file
//   as it was, OK keeps the recent folders, which the next showing restores in order;
// - the filter, the places, the folder combo and the folder history (the navigation button's
//   circles and its list of recent folders) open the folders they name.
#include "common/ScopedFoldersRoot.h"
#include "common/TestFiles.h"
#include "dialogs/TestSupport.h"
#include "display/OpeningFixtures.h"
#include "display/VectorImage.h"
#include "display/ZavShellFileList.h"
#include "display/dlg_Resolve.h"
#include "display/dlg_ShellOpenAdv.h"

#include <QDir>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the open dialog and the missing-reference prompt through their widgets over a temporary
// folder tree, and checks what they select, preview, accept and save. A test builds a BrowseRig,
// calls show(), then selects with click() or types in the name box, and reads the dialog's widgets
// beside two logs that the rig's event handlers fill. The log named asked doubles as the preview
// counter, because loading a page raises the already-open question first. Previews run from the
// event loop, so events have to be processed before a log is read. The prompt's browse test drives
// nested modal dialogs with whenModal callbacks.
const QString kControlFilter = QStringLiteral(
    "AutoCAD DWF |*.dwf;*.dwfx|AutoCAD DWG |*.dwg|AutoCAD DXF |*.dxf|CALS |*.cal|Hewlett-Packard HPGL |*.plt|LEAD CMP "
    "|*.cmp|JPEG |*.jpeg;*.jpg|Portable Document |*.pdf|Portable Network Graphics |*.png|PostScript |*.eps;*.ps|Tagged "
    "Image File (TIFF) |*.tif;*.tiff|Windows Bitmap |*.bmp|Windows Metafile |*.wmf|XPS Document |*.xps;*.oxps|All "
    "|*.*|");

// A job folder: plans/ with sheets.tif (three pages), set.pdf (five pages), Mixed.PDF,
// plan=1.pdf, notes.txt, link.lnk, tool.exe and the folder details/ with Detail.DXF.
struct BrowseRig
{
    // Member order matters here: folders and job are built before dlg and destroyed after it, so
    // the folder tree outlasts the dialog that browses it.
    ScopedFoldersRoot folders;
    QTemporaryDir job;
    QString plans, ini;
    TdlgShellOpenAdv dlg;
    std::vector<TMessageRequest> messages;
    std::vector<std::pair<QString, int>> asked; // the already-open questions: file, page

    // Writes the tree and hooks both events before configure() runs, since configure() points the
    // dialog at plans. The writes are checked with EXPECT because a gtest ASSERT returns a void
    // expression, which does not compile in a constructor.
    BrowseRig()
    {
        plans = job.filePath("plans");
        ini = job.filePath("settings.ini");
        // One five-page PDF serves both set.pdf and plan=1.pdf. The second therefore has contents
        // known to open, and its refusal can only come from its name.
        const QByteArray five = openingfixtures::pagesPdf(5);
        // Nothing creates plans or details beforehand, so WriteFileBytes has to make the missing
        // parent folders. The two mixed-case names, Mixed.PDF and Detail.DXF, are there for the
        // tests that look a file up in another letter case.
        for (const auto &[name, bytes] : std::vector<std::pair<QString, QByteArray>>{
                 {"sheets.tif", testsupport::ReadFileBytes(openingfixtures::path("sheets.tif"))},
                 {"set.pdf", five},
                 {"Mixed.PDF", openingfixtures::pagesPdf(1)},
                 {"plan=1.pdf", five},
                 {"notes.txt", "notes"},
                 {"link.lnk", "not a drawing"},
                 {"tool.exe", "not a drawing"},
                 {"details/Detail.DXF", testsupport::ReadFileBytes(openingfixtures::path("layers.dxf"))},
                 {"details/other.dxf", testsupport::ReadFileBytes(openingfixtures::path("layers.dxf"))}})
            EXPECT_TRUE(testsupport::WriteFileBytes(plans + QLatin1Char('/') + name, bytes));
        // Stands in for the message box: the request is logged and answered with OK through
        // result, so a test never waits on a modal window.
        dlg.OnMessageEvent = [this](const QString &caption, const QString &message, rtl::TMsgDlgType type,
                                    rtl::TMsgDlgButtons buttons, int help, rtl::TMsgDlgBtn def, int &result,
                                    QObject *) {
            messages.push_back({caption, message, type, buttons, help, def});
            result = rtl::mrOk;
        };
        // Logs the bare file name with the page. Answering false lets the load go on, which is why
        // the tests can read page counts after a click.
        dlg.OnTestAlreadyOpened = [this](QObject *sender, const QString &file, int page, bool &open) {
            EXPECT_EQ(sender, &dlg);
            asked.emplace_back(QFileInfo(file).fileName(), page);
            open = false;
        };
        configure(dlg);
    }
    // Kept apart from the constructor so that a second dialog can be set up over the same settings
    // file, as the recent-folders test does.
    void configure(TdlgShellOpenAdv &d)
    {
        // The section goes in ahead of the file because settings take effect before the dialog is
        // shown: the preview-off test sees a narrower dialog as soon as both are set.
        d.setINISection(QStringLiteral("Open Dialog"));
        d.setINIFile(ini);
        d.setFilter(kControlFilter);
        // The index counts from 0, so 14 is the last of the fifteen types, "All".
        d.setFilterIndex(14);
        d.setCustomButtonCaption(QStringLiteral("Drawings"));
        d.setLookForInvalid(true);
        d.setInitialPath(plans);
    }
    void show()
    {
        dlg.show();
        QCoreApplication::processEvents();
    }
    // Selects an item of the list as a click does, and lets the posted preview run.
    void click(const QString &name)
    {
        // The path is built from the folder the list shows now, not from plans, so
        // click("Detail.DXF") works once details has been opened.
        const QString path = QDir(dlg.JamShellList1->Path()).filePath(name);
        // A failed ASSERT leaves click() only; the calling test carries on, and its own checks
        // then fail as well.
        ASSERT_TRUE(dlg.JamShellList1->SelectPath(path)) << name.toStdString();
        // A selection made in code brings no mouse release, so the signal that ends a click is
        // emitted by hand. Without it the dialog would not hear of a click at all.
        emit dlg.JamShellList1->itemReleased();
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(OpenDialogBrowse, PreviewsEachNewDrawingOnceAndNeverFoldersOrShortcuts)
{
    BrowseRig rig;
    rig.show();
    // Showing the dialog is what opens the initial path; click() relies on it, as it resolves
    // names against the list's folder.
    EXPECT_EQ(rig.dlg.JamShellList1->Path(), rig.plans);
    rig.click("sheets.tif");
    ASSERT_EQ(rig.asked.size(), 1u);
    // A newly selected file is previewed from page 1, whatever its page count.
    EXPECT_EQ(rig.asked[0], std::make_pair(QStringLiteral("sheets.tif"), 1));
    EXPECT_FALSE(rig.dlg.LEADImage1->isHidden());
    EXPECT_FALSE(rig.dlg.pnlPage->isHidden()); // three pages
    EXPECT_EQ(rig.dlg.sePage->maximum(), 3);
    EXPECT_TRUE(rig.dlg.btnOK->isEnabled());
    EXPECT_TRUE(rig.dlg.OpenPagesBtn->isEnabled());
    EXPECT_TRUE(rig.dlg.OpenFilesBtn->isEnabled());

    // The first name repeats the file just previewed, which must not load again; the other four
    // are kinds that get no preview. The log has to stay at its single entry after each step.
    for (const char *name : {"sheets.tif", "details", "link.lnk", "tool.exe", "notes.txt"}) {
        SCOPED_TRACE(name);
        rig.click(name);
        EXPECT_EQ(rig.asked.size(), 1u) << "previewed again";
    }
    EXPECT_TRUE(rig.messages.empty());
}

TEST(OpenDialogBrowse, ANameWithAnEqualSignIsRefused)
{
    BrowseRig rig;
    rig.show();
    rig.click("plan=1.pdf");
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_EQ(rig.messages[0].caption, QStringLiteral("Invalid Filename"));
    EXPECT_EQ(
        rig.messages[0].message,
        QStringLiteral("The selected filename (plan=1.pdf) contains an equal sign (=). Scribvane XL can not process "
                       "filenames containing an equal sign. Please change the file name."));
    EXPECT_FALSE(rig.dlg.btnOK->isEnabled());
    EXPECT_FALSE(rig.dlg.OpenPagesBtn->isEnabled());
    EXPECT_FALSE(rig.dlg.OpenFilesBtn->isEnabled());
    // OKClick is called directly because click() on a disabled button does nothing. This shows
    // that the accept step itself refuses the name, not just the greyed button.
    rig.dlg.OKClick(0);
    EXPECT_TRUE(rig.dlg.isVisible());
    // The name is refused before the already-open question is raised, so no page of the file is
    // loaded.
    EXPECT_TRUE(rig.asked.empty());
}

TEST(OpenDialogBrowse, ATypedNameFindsItsFileWhateverTheLetterCase)
{
    BrowseRig rig;
    rig.show();
    // The keys arrive one at a time, so the dialog sees "M", "MI" and so on before the whole name.
    // Only the complete name may select and preview, or asked would hold more than one entry
    // below.
    QTest::keyClicks(rig.dlg.FilenameEd, QStringLiteral("MIXED.pdf"));
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.dlg.JamShellList1->SelectedCaption(), QStringLiteral("Mixed.PDF"));
    ASSERT_EQ(rig.asked.size(), 1u);
    EXPECT_EQ(rig.asked[0].first, QStringLiteral("Mixed.PDF"));

    // A typed folder opens in the list.
    rig.dlg.FilenameEd->clear();
    // Files match in any letter case but a folder only in its exact one, so "DETAILS" leaves the
    // list in plans while "details" opens the folder.
    QTest::keyClicks(rig.dlg.FilenameEd, QStringLiteral("DETAILS"));
    EXPECT_EQ(rig.dlg.JamShellList1->Path(), rig.plans); // no folder of that exact name
    // Without the clear the next keys would be appended, giving "DETAILSdetails", which names
    // nothing.
    rig.dlg.FilenameEd->clear();
    QTest::keyClicks(rig.dlg.FilenameEd, QStringLiteral("details"));
    EXPECT_EQ(rig.dlg.JamShellList1->Path(), rig.plans + QStringLiteral("/details"));
}

TEST(OpenDialogBrowse, ReturnInTheNameBoxOpensTheNamedFile)
{
    BrowseRig rig;
    rig.show();
    QTest::keyClicks(rig.dlg.FilenameEd, QStringLiteral("MIXED.pdf"));
    QCoreApplication::processEvents();
    // The selection is asserted before Return is pressed, so a failure further down points to the
    // Return key and not to the name lookup.
    ASSERT_EQ(rig.dlg.JamShellList1->SelectedCaption(), QStringLiteral("Mixed.PDF"));
    QTest::keyClick(rig.dlg.FilenameEd, Qt::Key_Return);
    EXPECT_FALSE(rig.dlg.isVisible());
    EXPECT_EQ(rig.dlg.result(), int(rtl::mrOk));
}

TEST(OpenDialogBrowse, SpinningToPageFiveLoadsOnlyPageFive)
{
    BrowseRig rig;
    rig.show();
    rig.click("set.pdf");
    ASSERT_EQ(rig.asked.size(), 1u);
    EXPECT_EQ(rig.dlg.sePage->maximum(), 5);
    // The click has already loaded page 1, so the loop starts at 2. The four changes follow one
    // another with no event processing between them, as fast spinning does.
    for (int page = 2; page <= 5; ++page)
        rig.dlg.sePage->setValue(page);
    // The page load is delayed and runs from the event loop, so the wait must be longer than that
    // delay; otherwise asked still holds only the entry for page 1.
    QTest::qWait(400);
    // One entry from the click and one for page 5 make two. A load for each step would have made
    // five.
    ASSERT_EQ(rig.asked.size(), 2u);
    EXPECT_EQ(rig.asked[1], std::make_pair(QStringLiteral("set.pdf"), 5));
    EXPECT_EQ(rig.dlg.LoadedPageVector(), 5);
    EXPECT_EQ(rig.dlg.LEADImage1->Page(), 5);
    EXPECT_EQ(rig.dlg.Page(), 5);
    EXPECT_EQ(rig.dlg.PageCount(), 5);
}

TEST(OpenDialogBrowse, CancelLeavesTheSettingsFileUntouched)
{
    BrowseRig rig;
    // The file starts with a folder and a view style that differ from what the test does next, so
    // a save on Cancel would show up.
    const QByteArray before = "[Open Dialog]\r\nFolder List Item 1=" + rig.plans.toUtf8() + "\r\nView Style=2\r\n";
    ASSERT_TRUE(testsupport::WriteFileBytes(rig.ini, before));
    rig.show();
    EXPECT_EQ(rig.dlg.JamShellList1->ViewStyle(), TZavShellFileList::vsList);
    // The folder, the view and the selected file are all changed before Cancel, so the dialog has
    // something new that it must hold back.
    rig.dlg.OpenFolder(rig.plans + QStringLiteral("/details"), true);
    rig.dlg.DetailsBtn->click();
    rig.click("Detail.DXF");
    rig.dlg.btnCancel->click();
    EXPECT_FALSE(rig.dlg.isVisible());
    // The bytes are compared, not the values: rewriting the same settings with another key order
    // or line ending would fail too.
    EXPECT_EQ(testsupport::ReadFileBytes(rig.ini), before);
}

TEST(OpenDialogBrowse, OKKeepsTheRecentFoldersForTheNextShowing)
{
    BrowseRig rig;
    rig.show();
    const QString details = rig.plans + QStringLiteral("/details");
    rig.dlg.OpenFolder(details, true);
    rig.dlg.OpenFolder(rig.plans, true);
    // The history now holds details and then plans. Back steps to details and enables Forward,
    // which returns to plans; neither step may disturb the recent order checked further down.
    rig.dlg.BackClick();
    EXPECT_EQ(rig.dlg.JamShellList1->Path(), details);
    EXPECT_TRUE(rig.dlg.AeroWizardButton1->ForwardEnabled());
    rig.dlg.ForwardClick();
    EXPECT_EQ(rig.dlg.JamShellList1->Path(), rig.plans);
    rig.click("sheets.tif");
    rig.dlg.OKClick(0);
    EXPECT_FALSE(rig.dlg.isVisible());
    EXPECT_EQ(rig.dlg.FileName(), rig.plans + QStringLiteral("/sheets.tif"));
    // Plain OK asks for the chosen page only. The Pages button closes the dialog the same way but
    // sets this flag.
    EXPECT_FALSE(rig.dlg.LoadAllPages());

    TdlgShellOpenAdv again;
    rig.configure(again);
    // Clears the path that configure() has just set, so the starting folder has to come from the
    // saved settings. With plans still set, the last check would pass even if nothing had been
    // saved.
    again.setInitialPath(QString());
    again.show();
    QCoreApplication::processEvents();
    ASSERT_GE(again.RecentFolders()->Items().size(), 2);
    // The newest folder comes first: plans was opened after details. Only the first two entries
    // are compared, as the list may hold more.
    EXPECT_EQ(again.RecentFolders()->Items().mid(0, 2), (QStringList{rig.plans, details}));
    // The folder of the file accepted is where the next showing starts.
    EXPECT_EQ(again.JamShellList1->Path(), rig.plans);
    again.reject();
}

TEST(OpenDialogBrowse, TheNavigationButtonAndTheFolderComboOpenFolders)
{
    BrowseRig rig;
    rig.show();
    const QString details = rig.plans + QStringLiteral("/details");
    rig.dlg.OpenFolder(rig.plans, true);
    rig.dlg.OpenFolder(details, true);
    EXPECT_EQ(rig.dlg.JamShellCombo1->Path(), details) << "the combo shows the folder opened";

    // A click on the back circle goes back; the forward circle returns.
    const AeroButtonLayout l = rig.dlg.AeroWizardButton1->Layout();
    // The click points come from the button's own layout, so the test still hits the circles if
    // their size or position changes.
    const QPoint back = l.Back.toRect().center(), forward = l.Forward.toRect().center();
    // The newest folder is showing, so there is nothing to go forward to until Back has been used.
    EXPECT_FALSE(rig.dlg.AeroWizardButton1->ForwardEnabled());
    QTest::mouseClick(rig.dlg.AeroWizardButton1, Qt::LeftButton, {}, back);
    EXPECT_EQ(rig.dlg.JamShellList1->Path(), rig.plans);
    EXPECT_EQ(rig.dlg.JamShellCombo1->Path(), rig.plans);
    QTest::mouseClick(rig.dlg.AeroWizardButton1, Qt::LeftButton, {}, forward);
    EXPECT_EQ(rig.dlg.JamShellList1->Path(), details);

    // The arrow lists the recent folders; picking a folder in the combo opens it.
    rig.dlg.AeroWizardButton1->DropDown();
    // The menu's entries are read while it is open, so DropDown() has to return without waiting
    // for a choice.
    QStringList recent;
    for (QAction *a : rig.dlg.popFolder->actions())
        recent << a->text();
    rig.dlg.popFolder->hide();
    // Going back to plans and forward again leaves the order of opening as it was, with details
    // still first.
    EXPECT_EQ(recent.mid(0, 2), (QStringList{details, rig.plans}));
    const int plansRow = static_cast<int>(rig.dlg.JamShellCombo1->Folders().indexOf(rig.plans));
    ASSERT_GE(plansRow, 0);
    // The activated signal of a Qt combo box belongs to a user's choice and is not sent when code
    // sets the index, so it is emitted here.
    emit rig.dlg.JamShellCombo1->activated(plansRow);
    EXPECT_EQ(rig.dlg.JamShellList1->Path(), rig.plans);
    rig.dlg.reject();
}

TEST(OpenDialogBrowse, PagesAndFilesCloseAsOK)
{
    BrowseRig rig;
    rig.show();
    rig.click("set.pdf");
    rig.dlg.OpenPagesBtn->click();
    EXPECT_FALSE(rig.dlg.isVisible());
    EXPECT_EQ(rig.dlg.result(), int(rtl::mrOk));
    // These flags are read after the dialog has closed: the Pages button sets the first and leaves
    // the second unset.
    EXPECT_TRUE(rig.dlg.LoadAllPages());
    EXPECT_FALSE(rig.dlg.LoadAllFiles());
    // Accepting the previewed page loads nothing again.
    EXPECT_EQ(rig.dlg.LoadVector(rig.dlg.FileName(), rig.dlg.Page(), -1, false), 1);
    EXPECT_FALSE(rig.dlg.Reloaded());
}

TEST(OpenDialogBrowse, APatternFiltersTheListAndNothingSelectedDoesNothing)
{
    BrowseRig rig;
    rig.show();
    // With nothing selected and nothing typed, OK has nothing to accept and the dialog stays open.
    rig.dlg.OKClick(0);
    EXPECT_TRUE(rig.dlg.isVisible());
    // A file is selected before the pattern is typed, so OK has to choose between the two; the
    // text in the name box wins.
    rig.click("notes.txt");
    rig.dlg.FilenameEd->setText(QStringLiteral("*.tif"));
    rig.dlg.OKClick(0);
    EXPECT_TRUE(rig.dlg.isVisible());
    // A typed pattern is used exactly as it stands. The type box, by contrast, adds "*.lnk" to its
    // patterns.
    EXPECT_EQ(rig.dlg.JamShellList1->Filter(), QStringLiteral("*.tif"));
    QStringList shown;
    for (int r = 0; r < rig.dlg.JamShellList1->Count(); ++r)
        shown << rig.dlg.JamShellList1->ItemCaption(r);
    // Folders are listed whatever the pattern, so the user can still move around; link.lnk drops
    // out because it does not match.
    EXPECT_EQ(shown, (QStringList{"details", "sheets.tif"}));
}

TEST(OpenDialogBrowse, TheFilterFillsTheTypeBoxAndFiltersTheList)
{
    BrowseRig rig;
    // The filter string ends with a bar, which must not produce a sixteenth, empty entry.
    EXPECT_EQ(rig.dlg.TypeCb->count(), 15);
    // The space before the bar is trimmed and the pattern is put in brackets: "AutoCAD DWG " with
    // "*.dwg" becomes "AutoCAD DWG (*.dwg)".
    EXPECT_EQ(rig.dlg.TypeCb->itemText(1), QStringLiteral("AutoCAD DWG (*.dwg)"));
    EXPECT_EQ(rig.dlg.TypeCb->currentText(), QStringLiteral("All (*.*)"));
    EXPECT_TRUE(rig.dlg.Filter().startsWith(QStringLiteral("AutoCAD DWF (*.dwf;*.dwfx)|AutoCAD DWG (*.dwg)|")));
    // Both values lie outside 0 to 14 and are ignored: the index keeps its earlier value of 14.
    rig.dlg.setFilterIndex(99);
    rig.dlg.setFilterIndex(-1);
    EXPECT_EQ(rig.dlg.FilterIndex(), 14);
    rig.show();
    // The shortcut pattern is added to the chosen type, so shortcuts remain in the list under a
    // narrow type such as PDF.
    EXPECT_EQ(rig.dlg.JamShellList1->Filter(), QStringLiteral("*.*;*.lnk"));
    rig.dlg.setFilterIndex(7);
    emit rig.dlg.TypeCb->activated(7);
    EXPECT_EQ(rig.dlg.JamShellList1->Filter(), QStringLiteral("*.pdf;*.lnk"));
    QStringList shown;
    for (int r = 0; r < rig.dlg.JamShellList1->Count(); ++r)
        shown << rig.dlg.JamShellList1->ItemCaption(r);
    // Folders come first, then files sorted without regard to letter case; a case-sensitive sort
    // would put Mixed.PDF ahead of link.lnk. A name with "=" is still listed and is refused only
    // when selected.
    EXPECT_EQ(shown, (QStringList{"details", "link.lnk", "Mixed.PDF", "plan=1.pdf", "set.pdf"}));
}

TEST(OpenDialogBrowse, PlacesOpenTheirFolders)
{
    BrowseRig rig;
    const QString documents = shell::FolderPath(shell::ShellFolder::Documents);
    const QString desktop = shell::FolderPath(shell::ShellFolder::Desktop);
    // The folders must exist for the buttons to open them, and a fresh test root may not have them
    // yet.
    ASSERT_TRUE(QDir().mkpath(documents));
    ASSERT_TRUE(QDir().mkpath(desktop));
    rig.show();
    struct Case
    {
        const char *name;
        QToolButton *button;
        QString folder;
    };
    const Case cases[] = {
        {"Documents", rig.dlg.sbMyDocs, documents},
        {"Desktop", rig.dlg.sbDesktop, desktop},
        {"Drawings without a folder: the documents", rig.dlg.sbCustom, documents},
        {"Computer", rig.dlg.sbMyComp, QDir::rootPath()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from plans, so a button that does nothing fails instead of passing on
        // the folder left by the case before.
        rig.dlg.OpenFolder(rig.plans, false);
        c.button->click();
        EXPECT_EQ(rig.dlg.JamShellList1->Path(), QDir::cleanPath(c.folder));
    }
    rig.dlg.setCustomButtonPath(rig.plans + QStringLiteral("/details"));
    rig.dlg.sbCustom->click();
    EXPECT_EQ(rig.dlg.JamShellList1->Path(), rig.plans + QStringLiteral("/details"));
    // A folder opened from a place button also joins the recent folders, at the front.
    EXPECT_EQ(rig.dlg.RecentFolders()->Items().first(), rig.plans + QStringLiteral("/details"));
}

// Without the preview the dialog opens narrower. With it, the files listed in detail give the
// name column half the list, and still half once the estimator has made the dialog wider.
TEST(OpenDialogBrowse, WithoutThePreviewTheDialogOpensNarrower)
{
    struct Row
    {
        const char *name;
        const char *settings;
        bool preview;
        int narrower;
    };
    const Row rows[] = {
        {"the preview off", "[Open Dialog]\r\nShow Preview Panel=0\r\n", false, 224},
        {"the preview shown, the dialog widened", "[Open Dialog]\r\nShow Preview Panel=1\r\n", true, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        BrowseRig rig;
        ASSERT_TRUE(testsupport::WriteFileBytes(rig.ini, row.settings));
        TdlgShellOpenAdv dlg;
        // The width is taken before the settings are read, which makes it the baseline for the 224
        // pixels the dialog loses without its preview.
        const int wide = dlg.width();
        dlg.setINISection(QStringLiteral("Open Dialog"));
        dlg.setINIFile(rig.ini);
        EXPECT_EQ(dlg.PreviewEnabled(), row.preview);
        EXPECT_EQ(dlg.width(), wide - row.narrower);
        if (!row.preview) {
            EXPECT_EQ(dlg.minimumWidth(), 550);
            continue;
        }
        dlg.setInitialPath(rig.plans);
        dlg.show();
        QCoreApplication::processEvents();
        dlg.DetailsBtn->click();
        dlg.resize(dlg.width() + 300, dlg.height());
        QCoreApplication::processEvents();
        TZavShellFileList &list = *dlg.JamShellList1;
        // The name column's width means something only in the detailed view, so the view is
        // asserted first.
        ASSERT_EQ(list.ViewStyle(), TZavShellFileList::vsReport);
        // Half the list's width, but not below 50: a list 600 wide gives 300, while one 80 wide
        // gives 50 and not 40.
        EXPECT_EQ(list.columnWidth(0), std::max(50, list.width() / 2));
    }
}

TEST(OpenDialogBrowse, LookupModeAcceptsOnlyTheFileLookedFor)
{
    BrowseRig rig;
    // The name is given in lower case while the file on disk is Detail.DXF, so the match has to
    // ignore letter case.
    rig.dlg.setLookupFile(QStringLiteral("detail.dxf"));
    rig.dlg.setIsLookup(true);
    // OK is disabled as soon as lookup starts, before anything is selected.
    EXPECT_FALSE(rig.dlg.btnOK->isEnabled());
    rig.dlg.setInitialPath(rig.plans + QStringLiteral("/details"));
    rig.show();
    // This is a drawing that the dialog would accept outside lookup mode, so only the name
    // comparison can keep OK disabled.
    rig.click("other.dxf");
    EXPECT_FALSE(rig.dlg.btnOK->isEnabled());
    rig.click("Detail.DXF");
    EXPECT_TRUE(rig.dlg.btnOK->isEnabled());
}

TEST(ResolvePrompt, StoresTheChosenFileRelativeWhenShorter)
{
    struct Case
    {
        const char *name;
        QString chosen, base, stored;
    };
    // The shorter text wins. In the first case the relative form has 15 characters against 25 for
    // the full path. In the second it would need four steps up, "..\..\..\..\x\part.dxf", 22
    // characters against 11, so the full path is kept.
    const Case cases[] = {
        {"below the drawing's folder", "/jobs/tower/xref/part.dxf", "/jobs/tower", ".\\xref\\part.dxf"},
        {"far away: the full path", "/x/part.dxf", "/jobs/tower/level/plans", "/x/part.dxf"},
        {"no base folder", "/x/part.dxf", "", "/x/part.dxf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TdlgResolve::StoredName(c.chosen, c.base), c.stored);
    }
    EXPECT_EQ(TdlgResolve::FilterFor("site.PNG"), QStringLiteral("Image file|*.png|"));
    EXPECT_EQ(TdlgResolve::FilterFor("site.dwg"), QStringLiteral("AutoCAD DWG|*.dwg|"));
    EXPECT_EQ(TdlgResolve::FilterFor("site.pdf"), QStringLiteral("Acrobat Portable Document|*.pdf|"));
}

TEST(ResolvePrompt, BrowseFindsTheFileByNameOnly)
{
    BrowseRig rig;
    TdlgResolve prompt;
    prompt.setINIFile(rig.ini);
    // A Windows path whose folder does not exist here. Only its last part is used, so the
    // backslash must count as a separator on this platform too.
    prompt.FFileName = QStringLiteral("C:\\Old\\detail.dxf");
    prompt.FBasePath = rig.plans;
    QString label, caption;
    bool okDisabledForOther = false;
    int browses = 0;
    // The callback has to be registered before exec(), which blocks until the prompt closes. The
    // callbacks for the open dialog are likewise registered before the click that opens it.
    whenModal<TdlgResolve>([&](TdlgResolve *p) {
        label = p->Label1->text();
        caption = p->windowTitle();
        // First Browse: the open dialog in lookup mode; another file cannot be accepted.
        whenModal<TdlgShellOpenAdv>([&](TdlgShellOpenAdv *open) {
            ++browses;
            open->OpenFolder(rig.plans + QStringLiteral("/details"), false);
            open->JamShellList1->SelectPath(rig.plans + QStringLiteral("/details/other.dxf"));
            open->PreviewSelected();
            // Read before Cancel closes the open dialog, because its widgets may not be usable
            // afterwards.
            okDisabledForOther = !open->btnOK->isEnabled();
            open->btnCancel->click();
        });
        p->btnOK->click();
        EXPECT_TRUE(p->isVisible());
        // Second Browse: the file of that name, in another letter case.
        whenModal<TdlgShellOpenAdv>([&](TdlgShellOpenAdv *open) {
            ++browses;
            open->OpenFolder(rig.plans + QStringLiteral("/details"), false);
            open->JamShellList1->SelectPath(rig.plans + QStringLiteral("/details/Detail.DXF"));
            open->PreviewSelected();
            open->OKClick(0);
        });
        // Accepting a file here also closes the prompt with OK, whereas the cancelled first Browse
        // left it open.
        p->btnOK->click();
    });
    EXPECT_EQ(prompt.exec(), int(rtl::mrOk));
    // Proves that both inner callbacks ran; if a Browse click opened no dialog, the checks inside
    // them would be skipped without a word.
    EXPECT_EQ(browses, 2);
    EXPECT_TRUE(okDisabledForOther);
    EXPECT_EQ(caption, QStringLiteral("Missing External Reference - detail.dxf"));
    EXPECT_EQ(label,
              QStringLiteral("The referenced file detail.dxf cannot be located.\n\n  Press Browse to locate the "
                             "file.\n  Press Ignore to skip the file.\n  Press Ignore All to skip all references."));
    // The answer is relative to FBasePath and takes the letter case found on disk, not that of the
    // name asked for.
    EXPECT_EQ(prompt.FFileName, QStringLiteral(".\\details\\Detail.DXF"));
    EXPECT_FALSE(prompt.FIgnoreAll);
}
