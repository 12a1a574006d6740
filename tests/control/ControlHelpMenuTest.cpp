// The takeoff window's Help menu is the control's help, on the control as the host creates it.
// Invariants: Contents and Index open the help book of the control's install folder, and so does
// the print preview's Help button, at the preview's own page; About shows
// the control's about box with the version of the installed library, and of the host's add-in
// where the host installed one (a host whose add-in is built in has no file to read); double-
// clicking it shows the credits.
#include "control/RealTakeoffWindow.h"

#include "dialogs/ZavAdvAbout.h"
#include "dialogs/ZavAdvCredits.h"
#include "display/fAdvPrntPrvwOSM.h"
#include "display/zavAdvTitle.h"
#include "platform/rtl/ModuleInfo.h"
#include "platform/shell/DesktopUrl.h"

#include <QFileInfo>
#include <QMenu>
#include <QTest>

namespace {

QAction *helpItem(TfrmAdvOSTakeoffMulti &window, const QString &caption)
{
    for (QAction *item : window.mnuHelp->actions())
        if (item->text() == caption)
            return item;
    return nullptr;
}

} // namespace

TEST(ControlHelpMenu, ContentsAndIndexOpenTheHelpBookOfTheInstallFolder)
{
    realwindow::RealTakeoffWindow real;
    real.form->setInstallPath(QStringLiteral("/opt/scribvane/"));
    real.startUp();
    for (const char *caption : {"&Contents...", "&Index..."}) {
        SCOPED_TRACE(caption);
        QAction *item = helpItem(real.window(), QLatin1String(caption));
        ASSERT_NE(item, nullptr);
        real.helps.clear();
        item->trigger();
        EXPECT_EQ(real.helps, std::vector<QString>{QStringLiteral("/opt/scribvane/ScribvaneXL.chm #0")});
    }
}

TEST(ControlHelpMenu, AboutShowsTheControlsAboutBoxAndItsCredits)
{
    struct Row
    {
        const char *name;
        bool addInInstalled;
    };
    for (const Row row : {Row{"the add-in installed", true}, Row{"the add-in built into the host", false}}) {
        SCOPED_TRACE(row.name);
        realwindow::RealTakeoffWindow real;
        // Installed as the host's registration says: the library in its folder, with the host's
        // add-in file beside it or not.
        const QString library = rtl::ModuleFileName(reinterpret_cast<const void *>(&ControlLibraryFolder));
        QTemporaryDir install;
        ASSERT_TRUE(install.isValid());
        ASSERT_TRUE(QFile::link(library, install.filePath(QFileInfo(library).fileName())));
        if (row.addInInstalled) {
            QFile addIn(install.filePath(QStringLiteral("ScribvaneXL_7.xlam")));
            ASSERT_TRUE(addIn.open(QIODevice::WriteOnly));
        }
        real.form->setInstallPath(install.path() + u'/');
        real.startUp();
        QAction *about = helpItem(real.window(), QStringLiteral("&About..."));
        ASSERT_NE(about, nullptr);

        QString aboutTitle, libraryVersion, creditsTitle;
        bool addInRow = false;
        real.whenDialogShows<TQyxAdvAbout_Dlg>([&](TQyxAdvAbout_Dlg &box) {
            aboutTitle = box.windowTitle();
            libraryVersion = box.lblV2->text();
            addInRow = box.lblP1->isVisible();
            real.whenDialogShows<Tdlg_AdvCredits>([&](Tdlg_AdvCredits &credits) {
                creditsTitle = credits.windowTitle();
                credits.reject();
            });
            QTest::mouseDClick(box.ProgramIcon, Qt::LeftButton);
            box.reject();
        });
        about->trigger();
        EXPECT_EQ(aboutTitle, QStringLiteral("About Scribvane XL"));
        EXPECT_EQ(libraryVersion, ControlLibraryVersionText());
        EXPECT_EQ(addInRow, row.addInInstalled);
        EXPECT_EQ(creditsTitle, QStringLiteral("ScribvaneXL Credits"));
        for (const TMessageRequest &m : real.said)
            ADD_FAILURE() << m.caption.toStdString() << ": " << m.message.toStdString();
    }
}

// The preview is made by the takeoff window for each print, long after start-up: the help file it
// opens is the one the control handed its takeoff component, in the install folder's help book.
TEST(ControlHelpMenu, ThePrintPreviewsHelpOpensItsPageOfTheInstallFoldersHelpBook)
{
    QTemporaryDir install;
    ASSERT_TRUE(install.isValid());
    const auto write = [&](const QString &name, const QByteArray &text) {
        QFile file(install.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(QStringLiteral("ScribvaneXL.chm"), "[Help]\nContents=index.html\n[Contexts]\n5500=printing.html\n");
    write(QStringLiteral("index.html"), "<html></html>");
    write(QStringLiteral("printing.html"), "<html></html>");
    QList<QUrl> opened;
    const shell::UrlOpener previousOpener = shell::SetUrlOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    const auto restoreOpener = qScopeGuard([&] { shell::SetUrlOpener(previousOpener); });

    realwindow::RealTakeoffWindow real;
    real.form->setInstallPath(install.path() + u'/');
    real.startUp();
    ASSERT_TRUE(real.open("plan.pdf"));
    bool previewShown = false;
    realwindow::DuringAreaTakeoff(real, [&](TfrmAdvOSTakeoffMulti &w) {
        realwindow::DrawTriangle(w);
        real.whenDialogShows<TfrmAdvPrintPrvwOSM>([&](TfrmAdvPrintPrvwOSM &preview) {
            previewShown = true;
            preview.sbHelp->click();
            preview.sbClose->click();
        });
        // The titles are asked for once a project.
        real.whenDialogShows<TfrmAdvTitle>([](TfrmAdvTitle &title) { title.btnOK->click(); },
                                           testsupport::WindowWait::MayNotShow);
        w.actFilePrintExecute();
    });
    ASSERT_TRUE(previewShown) << "the print preview did not show";
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(install.filePath(QStringLiteral("printing.html")))});
}
