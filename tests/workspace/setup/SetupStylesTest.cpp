// Invariants: browsing for a style-sets file takes only the chosen folder's "StyleSets.ini" and
// keeps the previous file when there is none; a file put in force is switched by the owner, who
// hands back the list the editor then shows; Backup and Restore move the style list through the
// user's backup file and report what they did or why they failed; "Default" resets only the
// active page, with Alt every page in order, the Styles page asking before it copies the
// installed style sets over the shared file.
#include "SetupFixture.h"

#include <QTest>

namespace {

using Form = TdlgAdvOSSetup_V4;

// One group called "Other" with a single style, so the group name alone tells which file was
// loaded; the shared file starts with "[Default]=0". The line ends are spelled out because some
// tests compare the bytes exactly.
const QByteArray kOtherBytes = "[Other]=0\r\n  Only=0,0,0,1,2,1,4,\r\n";

// Adds a way to act on the form inside a real run, and to prepare a folder holding a style-sets
// file.
struct SetupStylesFixture : SetupFixture
{
    // The form of a run, for the actions below; answers the run's result.
    int run(const std::function<void(Form &)> &act)
    {
        whenModal<Form>([act](Form *form) {
            act(*form);
            // An action that leaves the form open is ended with Cancel, or RunSetup would not
            // return. Such a run answers 2.
            if (form->isVisible())
                form->btnCancel->click();
        });
        return RunSetup(owner);
    }
    QString folderWith(const QString &name, const QByteArray &bytes)
    {
        // The file name is fixed because browsing accepts only that name; the returned path is
        // what the tests then expect in the form.
        const QString file = settings.dir.filePath(name + QStringLiteral("/StyleSets.ini"));
        writeFileBytes(file, bytes);
        return file;
    }
};

} // namespace

TEST_F(SetupStylesFixture, BrowsingTakesTheChosenFoldersStyleSetsFile)
{
    const QString other = folderWith(QStringLiteral("office"), kOtherBytes);
    // The form is freed when the run ends, so whatever is checked later is copied into these
    // locals while it is open.
    SetupFileRequest asked;
    QString shownAfter, internalAfter;
    QStringList frameSets;
    // The owner puts this prefix before a path when mapping it, which makes the plain and the
    // mapped path distinguishable in the recorded call.
    owner.mapped = QStringLiteral("mapped:");
    run([&](Form &form) {
        // Stands in for the file dialog: it records what the form asked for and answers with a
        // path.
        form.ChooseFile = [&](QWidget *, const SetupFileRequest &request) {
            asked = request;
            // No file of this name is created. Only its folder counts, so the form must end up
            // with office/StyleSets.ini.
            return settings.dir.filePath(QStringLiteral("office/anything.ini"));
        };
        form.btnBrowseStyleFile->click();
        shownAfter = form.edtStyleFile->text();
        internalAfter = form.InternalStyleFile;
        // The tree's root counts as a group too and is left out, so that only the names of the
        // sets remain.
        for (const TStyleNode *node : form.frmStyleSet->Tree().Nodes())
            if (node->IsGroup && node != form.frmStyleSet->Tree().Root())
                frameSets << node->text();
    });
    // The dialog is to open in the folder of the file in force.
    EXPECT_EQ(asked.folder, QFileInfo(styleFile).absolutePath());
    EXPECT_EQ(asked.fileName, QStringLiteral("StyleSets.ini"));
    EXPECT_EQ(asked.defaultSuffix, QStringLiteral("ini"));
    EXPECT_TRUE(asked.filter.startsWith(QStringLiteral("INI files (*.ini")));
    EXPECT_EQ(shownAfter, other);
    EXPECT_EQ(internalAfter, other);
    EXPECT_TRUE(owner.calls.contains("SetWindowStyleFiles " + other + " | mapped:" + other));
    EXPECT_EQ(frameSets, QStringList({"Other"})) << "the editor shows the list the owner handed back";
    EXPECT_TRUE(messages.asked.empty());
}

TEST_F(SetupStylesFixture, AFolderWithoutStyleSetsKeepsThePreviousFile)
{
    // The folder exists but holds no StyleSets.ini, so the check fails on the file and not on the
    // folder.
    QDir().mkpath(settings.dir.filePath(QStringLiteral("empty")));
    QString shownAfter;
    run([&](Form &form) {
        form.ChooseFile = [&](QWidget *, const SetupFileRequest &) {
            return settings.dir.filePath(QStringLiteral("empty/x.ini"));
        };
        form.btnBrowseStyleFile->click();
        shownAfter = form.edtStyleFile->text();
        // An empty answer means the dialog was cancelled. That must leave the file alone without a
        // message, hence the single caption expected below.
        form.ChooseFile = [](QWidget *, const SetupFileRequest &) { return QString(); };
        form.btnBrowseStyleFile->click();
    });
    EXPECT_EQ(shownAfter, styleFile);
    ASSERT_EQ(captions(), QStringList({"Invalid Style File"}));
    EXPECT_EQ(messages.asked[0].message,
              QStringLiteral("The selected style file (") +
                  settings.dir.filePath(QStringLiteral("empty/StyleSets.ini")) +
                  QStringLiteral(") does not exist. Reverting to previous file."));
    // The missing file is noticed before the owner is asked to switch, so there is nothing to undo
    // in the window.
    for (const QString &call : owner.calls)
        EXPECT_FALSE(call.startsWith(QStringLiteral("SetWindowStyleFiles")));
}

TEST_F(SetupStylesFixture, TheDefaultFileButtonPutsTheSharedStyleSetsInForce)
{
    // Another file is put in force first, or the button would have nothing to change. The window's
    // file is set to match the style set's.
    owner.styles.StyleFile = folderWith(QStringLiteral("office"), kOtherBytes);
    owner.styles.LoadStyleSets();
    owner.windowStyleFile = owner.styles.StyleFile;
    QString redirected, shownAfter;
    run([&](Form &form) {
        // Records the path passed for mapping and leaves the QString reference as it was, so the
        // box must still show the plain path.
        form.OnMapRedirect = [&](const QString &redirect, QString &, QObject *) { redirected = redirect; };
        form.btnDefaultStyleFile->click();
        shownAfter = form.edtStyleFile->text();
    });
    EXPECT_EQ(redirected, styleFile);
    EXPECT_EQ(shownAfter, styleFile);
    // The run ends with Cancel, which reloads the sets from the file in force; finding the shared
    // file's first group here shows that the switch outlasts the run.
    EXPECT_EQ(owner.styles.SetList()->lines().first(), QStringLiteral("[Default]=0"));
}

TEST_F(SetupStylesFixture, BackupWritesTheStyleListToTheUsersBackupFile)
{
    // The path is asked from the style set, so the test looks where the form writes.
    const QString backup = TZavAdvStyleSet::BackupFileName();
    run([](Form &form) {
        form.setActivePage(SetupPage::Styles);
        EXPECT_TRUE(form.btnBackup->isVisible());
        form.btnBackup->click();
    });
    TStyleStringList written;
    // Read back through the style list class, which makes the comparison one of lines as loaded,
    // not of raw bytes.
    written.LoadFromFile(backup);
    EXPECT_EQ(written.lines(), owner.styles.SetList()->lines());
    ASSERT_EQ(captions(), QStringList({"Backup Styles"}));
    EXPECT_EQ(messages.asked[0].message, QStringLiteral("Styles are backed up in ") + backup + u'.');
    EXPECT_EQ(messages.asked[0].type, rtl::TMsgDlgType::mtInformation);
}

TEST_F(SetupStylesFixture, ABackupThatCannotBeWrittenShowsWhy)
{
    // A file where the backup's folder belongs.
    const QString backup = TZavAdvStyleSet::BackupFileName();
    // Takes the folder twice: for a backup at /a/b/c.ini the first step gives /a/b and the second
    // /a. With a plain file at /a, the folder /a/b cannot be created and the backup cannot be
    // written.
    const QString blocker = QFileInfo(QFileInfo(backup).absolutePath()).absolutePath();
    QDir().mkpath(QFileInfo(blocker).absolutePath());
    writeFileBytes(blocker, "not a folder");
    run([](Form &form) {
        form.setActivePage(SetupPage::Styles);
        form.btnBackup->click();
    });
    ASSERT_EQ(captions(), QStringList({"Backup Styles"}));
    EXPECT_EQ(messages.asked[0].type, rtl::TMsgDlgType::mtError);
    // The wording of the failure is left open; what matters is an error message that does not
    // claim success.
    EXPECT_FALSE(messages.asked[0].message.startsWith(QStringLiteral("Styles are backed up")));
}

TEST_F(SetupStylesFixture, RestorePutsTheBackupOverTheStyleFile)
{
    const QString backup = TZavAdvStyleSet::BackupFileName();
    run([](Form &form) {
        form.setActivePage(SetupPage::Styles);
        form.btnRestore->click();
    });
    // With no backup file, restoring only reports the path it looked for.
    ASSERT_EQ(captions(), QStringList({"Restore Styles"}));
    EXPECT_EQ(messages.asked[0].message, QStringLiteral("Backup file ") + backup + QStringLiteral(" does not exist."));

    messages.asked.clear();
    writeFileBytes(backup, kOtherBytes);
    QStringList frameSets;
    run([&](Form &form) {
        form.setActivePage(SetupPage::Styles);
        form.btnRestore->click();
        // Read while the form is still open, so the editor has to show the restored sets at once
        // and not only after a reload on closing.
        for (const TStyleNode *node : form.frmStyleSet->Tree().Nodes())
            if (node->IsGroup && node != form.frmStyleSet->Tree().Root())
                frameSets << node->text();
    });
    ASSERT_EQ(captions(), QStringList({"Restore Styles"}));
    EXPECT_EQ(messages.asked[0].message, QStringLiteral("Styles have been restored from ") + backup + u'.');
    QFile restored(styleFile);
    ASSERT_TRUE(restored.open(QIODevice::ReadOnly));
    // Compared byte for byte, so line ends and spacing must survive the restore as well.
    EXPECT_EQ(restored.readAll(), kOtherBytes);
    EXPECT_EQ(frameSets, QStringList({"Other"}));
}

TEST_F(SetupStylesFixture, DefaultResetsTheActivePageOnly)
{
    // Everything away from its default, on every page.
    SetupOptions changed;
    changed.UseAcrobat = true;
    changed.UseVector = false;
    changed.FastMode = false;
    changed.ShareStyles = true;
    changed.AllowWriting = false;
    changed.AlwaysSave = true;
    changed.ShowSave = false;
    changed.DefaultUnits = 2;
    changed.UseDualScaleDefault = true;
    changed.DualScaleDefault = true;
    changed.DefaultRoundUp = true;
    changed.DefaultCADColor = false;
    changed.ShowLayerPanel = false;
    changed.CursorStyle = 0;
    changed.SnapAngle = 2;
    changed.SoundAction = kSoundWavFile;
    changed.SoundFile = QStringLiteral("/sounds/p.wav");
    changed.RubberbandWidth = 3;
    changed.EnableTrace = false;
    SetTakeoffItem(changed, 2);
    changed.ReportTitle1 = QStringLiteral("Job:");
    changed.CompressPDF = true;
    changed.SuppressPrintScale = true;
    // The theme page resets to DefaultTheme, so 22 must go back to 18.
    changed.DefaultTheme = 18;
    changed.SetupTheme = 22;

    // The Part's reset of each page, written out here.
    auto options = [](SetupOptions &o) {
        o.UseVector = true;
        o.UseAcrobat = false;
        o.FastMode = true;
        o.ShareStyles = false;
        o.AllowWriting = true;
        o.AlwaysSave = false;
        o.ShowSave = true;
    };
    // Each of these functions needs to name only what the setup above moved away from its default,
    // plus values whose page default differs from a new SetupOptions.
    auto project = [](SetupOptions &o) {
        o.DefaultUnits = 1;
        o.UseDualScaleDefault = false;
        o.DualScaleDefault = false;
        o.DefaultRoundUp = false;
        o.DefaultCADColor = true;
    };
    // Auto scroll is expected off after this page's reset, although a store without the key gives
    // "1". EnableTrace is not listed, so it must stay false as set above.
    auto takeoffWindow = [](SetupOptions &o) {
        o.ShowLayerPanel = true;
        o.EnableAutoScroll = false;
        o.CursorStyle = 2;
        o.SnapAngle = 0;
        o.SoundAction = 0;
        o.SoundFile.clear();
        o.RubberbandWidth = 1;
        SetTakeoffItem(o, 1);
    };
    auto reports = [](SetupOptions &o) {
        o.ReportTitle1 = QStringLiteral("Project:");
        o.CompressPDF = false;
        o.SuppressPrintScale = false;
    };
    auto themes = [](SetupOptions &o) { o.SetupTheme = 18; };
    struct Row
    {
        const char *name;
        SetupPage page;
        std::function<void(SetupOptions &)> reset;
    } rows[] = {{"Options", SetupPage::Options, options},
                {"Project", SetupPage::Project, project},
                {"Takeoff Window", SetupPage::TakeoffWindow, takeoffWindow},
                {"Reports", SetupPage::Reports, reports},
                {"Themes", SetupPage::Themes, themes}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new form for each row, filled from the same values, keeps one page's reset from
        // reaching the next row.
        auto form = filledForm(changed);
        // Starts from what the form gives back, not from the values put in, so anything the form
        // itself adjusts while being filled is on both sides of the comparison.
        SetupOptions expected = form->options();
        row.reset(expected);
        form->setActivePage(row.page);
        form->btnDefault->click();
        // All options are compared at once, so a reset that touches another page's value fails
        // here.
        EXPECT_EQ(form->options(), expected);
        if (row.page == SetupPage::Project) {
            // With the dual scale default off again, the choice between dual scales has to be
            // disabled too.
            EXPECT_FALSE(form->rgDualScales->isEnabled());
            EXPECT_EQ(form->cmbRounding->currentIndex(), 0);
        }
        if (row.page == SetupPage::Themes) {
            EXPECT_EQ(form->lbThemes->currentItem()->text(), QStringLiteral("Office 2016 Gray"));
        }
    }
    // None of these five pages asks a question. The Styles page does, and has its own test.
    EXPECT_TRUE(messages.asked.empty());
}

TEST_F(SetupStylesFixture, DefaultWithAltResetsEveryPageAndAsksAboutTheStyles)
{
    SetupOptions changed;
    changed.UseAcrobat = true;
    changed.UseVector = false;
    changed.DefaultUnits = 3;
    changed.ShowLayerPanel = false;
    changed.ReportTitle2 = QStringLiteral("Site:");
    // Different from the 18 used in the previous test, so a reset to a fixed theme number would
    // show.
    changed.DefaultTheme = 21;
    changed.SetupTheme = 14;
    auto form = filledForm(changed);
    form->setActivePage(SetupPage::Reports);
    // Queued before the click, because the question comes up while the click is being handled.
    messages.answers = {rtl::mrNo};
    // Sent as a mouse event because click() cannot carry the Alt key. Reports is the active page,
    // so the other pages' values below change only through Alt.
    QTest::mouseClick(form->btnDefault, Qt::LeftButton, Qt::AltModifier);
    const SetupOptions after = form->options();
    EXPECT_TRUE(after.UseVector);
    EXPECT_EQ(after.DefaultUnits, 1);
    EXPECT_TRUE(after.ShowLayerPanel);
    EXPECT_EQ(after.ReportTitle2, QStringLiteral("Location:"));
    EXPECT_EQ(after.SetupTheme, 21);
    // The whole pass over the pages asks once. Answering No declines only the copying of styles;
    // the resets of the other pages stand.
    ASSERT_EQ(captions(), QStringList({"Scribvane XL"}));
    EXPECT_EQ(messages.asked[0].message,
              QStringLiteral("Are you sure you want to restore the styles to the installed values?"));
    EXPECT_EQ(messages.asked[0].buttons, rtl::mbYesNo);
    EXPECT_EQ(messages.asked[0].type, rtl::TMsgDlgType::mtWarning);
}

TEST_F(SetupStylesFixture, TheStylesPagesDefaultCopiesTheInstalledStyleSets)
{
    struct Row
    {
        const char *name;
        int answer;
        bool installed;
        // What the shared file must hold afterwards: its own bytes when declined or when there is
        // nothing to copy, the installed ones when copied. In the last row a second caption
        // follows the question, for the failure.
        QByteArray shared;
        QStringList captions;
    } rows[] = {
        {"declined", rtl::mrNo, true, kStyleFileBytes, {"Scribvane XL"}},
        {"copied", rtl::mrYes, true, kOtherBytes, {"Scribvane XL"}},
        {"nothing installed", rtl::mrYes, false, kStyleFileBytes, {"Scribvane XL", "Scribvane XL"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Both files are put back for each row, as the row that copies overwrites the shared file
        // and leaves an installed one behind. InstallPath is joined to the name directly, so it
        // has to end with a separator.
        writeFileBytes(styleFile, kStyleFileBytes);
        QFile::remove(owner.setup.InstallPath + QStringLiteral("StyleSets.ini"));
        if (row.installed)
            writeFileBytes(owner.setup.InstallPath + QStringLiteral("StyleSets.ini"), kOtherBytes);
        messages.asked.clear();
        messages.answers = {row.answer};
        auto form = filledForm(SetupOptions());
        form->setActivePage(SetupPage::Styles);
        form->btnDefault->click();
        EXPECT_EQ(captions(), row.captions);
        QFile shared(styleFile);
        ASSERT_TRUE(shared.open(QIODevice::ReadOnly));
        EXPECT_EQ(shared.readAll(), row.shared);
        if (!row.installed) {
            EXPECT_EQ(messages.asked.back().message, QStringLiteral("Restoring the styles failed."));
        }
    }
}

TEST_F(SetupStylesFixture, AFileTheOwnerCannotSwitchToLeavesTheCurrentOneInForce)
{
    const QString other = folderWith(QStringLiteral("office"), kOtherBytes);
    // The chosen file exists, so the form gets past its own check and the failure comes from the
    // owner's switch.
    owner.failAt = QStringLiteral("SetWindowStyleFiles");
    QString shownAfter, internalAfter;
    // The result is still 2, not 3: the form handles the failure itself and stays open until
    // Cancel.
    EXPECT_EQ(run([&](Form &form) {
                  form.ChooseFile = [&](QWidget *, const SetupFileRequest &) { return other; };
                  form.btnBrowseStyleFile->click();
                  shownAfter = form.edtStyleFile->text();
                  internalAfter = form.InternalStyleFile;
              }),
              2);
    // Both the box and the form's own record must keep the old path; if one had moved on, the form
    // would show a file that is not in force.
    EXPECT_EQ(shownAfter, styleFile);
    EXPECT_EQ(internalAfter, styleFile);
    ASSERT_EQ(captions(), QStringList({"Style File"}));
    EXPECT_EQ(messages.asked[0].message, QStringLiteral("The settings file is locked by another program."));
    EXPECT_EQ(messages.asked[0].type, rtl::TMsgDlgType::mtError);
}
