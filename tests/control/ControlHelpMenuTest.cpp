// The takeoff window's Help menu is the control's help, on the control as the host creates it.
// Invariants: Contents and Index open the help book of the control's install folder, and so does
// the print preview's Help button, at the preview's own page; About shows
// the control's about box with the version of the installed library, and of the host's add-in
// where the host installed one (a host whose add-in is built in has no file to read), the product
// name of its logo whole, in the control's theme; double-clicking the logo shows the credits, their
// list in the control's theme; OK clicked where drawn closes each.
#include "common/ClickWhereDrawn.h"
#include "control/RealTakeoffWindow.h"

#include "dialogs/ZavAdvAbout.h"
#include "dialogs/ZavAdvCredits.h"
#include "display/fAdvPrntPrvwOSM.h"
#include "display/zavAdvTitle.h"
#include "platform/ini/IniFile.h"
#include "platform/rtl/ModuleInfo.h"
#include "platform/shell/DesktopUrl.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

namespace {

QAction *helpItem(TfrmAdvOSTakeoffMulti &window, const QString &caption)
{
    for (QAction *item : window.mnuHelp->actions())
        if (item->text() == caption)
            return item;
    return nullptr;
}

// With SCRIBVANE_SCREENSHOTS naming a folder, a picture of the window is saved there.
void saveScreenshot(QWidget &window, const char *name)
{
    const QString folder = qEnvironmentVariable("SCRIBVANE_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window.grab().save(QDir(folder).filePath(QLatin1String(name) + QStringLiteral(".png")));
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
        {
            ini::IniFile settings(TScrib_IF_Adv::UserSettingsFileName());
            settings.writeInteger(QStringLiteral("Main"), QStringLiteral("Theme"), 22); // Office 2019 Gray
            ASSERT_TRUE(settings.updateFile());
        }
        real.startUp();
        QAction *about = helpItem(real.window(), QStringLiteral("&About..."));
        ASSERT_NE(about, nullptr);

        QString aboutTitle, libraryVersion, libraryName, creditsTitle, creditsText;
        TTMSStyle aboutTheme = tsCustom, creditsTheme = tsCustom;
        bool addInRow = false, aboutClosed = false, creditsClosed = false;
        real.whenDialogShows<TQyxAdvAbout_Dlg>([&](TQyxAdvAbout_Dlg &box) {
            QCoreApplication::processEvents();
            aboutTitle = box.windowTitle();
            aboutTheme = box.Theme();
            libraryVersion = box.lblV2->text();
            libraryName = box.lblP2->text();
            addInRow = box.lblP1->isVisible();
            // The product name the logo stands for shows whole in the box's font.
            const QLabel &logo = *box.ProgramIcon;
            if (logo.pixmap().isNull()) {
                EXPECT_EQ(logo.text(), QStringLiteral("Scribvane XL"));
                EXPECT_GE(logo.contentsRect().width(), logo.fontMetrics().horizontalAdvance(logo.text()))
                    << "the logo's name is cut";
                EXPECT_TRUE(box.Panel1->rect().contains(logo.geometry())) << "the logo runs out of its panel";
            }
            saveScreenshot(box, "about-box");
            testsupport::ExpectEveryButtonReached(box, QStringLiteral("about box"));
            real.whenDialogShows<Tdlg_AdvCredits>([&](Tdlg_AdvCredits &credits) {
                QCoreApplication::processEvents();
                creditsTitle = credits.windowTitle();
                creditsTheme = credits.Theme();
                creditsText = credits.memCredits->toPlainText();
                saveScreenshot(credits, "credits");
                testsupport::ExpectEveryButtonReached(credits, QStringLiteral("credits"));
                testsupport::ClickWhereDrawn(*credits.btnOK);
                creditsClosed = !credits.isVisible();
                if (!creditsClosed)
                    credits.reject();
            });
            testsupport::DoubleClickWhereDrawn(*box.ProgramIcon);
            testsupport::ClickWhereDrawn(*box.btnOK);
            aboutClosed = !box.isVisible();
            if (!aboutClosed)
                box.reject();
        });
        about->trigger();
        EXPECT_EQ(aboutTitle, QStringLiteral("About Scribvane XL"));
        EXPECT_EQ(aboutTheme, tsOffice2019Gray) << "the about box takes the control's theme";
        EXPECT_EQ(libraryVersion, ControlLibraryVersionText());
        // Named by its file beside an add-in file, else by its kind: a shared library, whatever
        // version its file name carries.
        if (row.addInInstalled)
            EXPECT_EQ(libraryName.toStdString(), QFileInfo(library).fileName().toStdString() + " Ver:");
        else
            EXPECT_EQ(libraryName.toStdString(), "SO Version:");
        EXPECT_EQ(addInRow, row.addInInstalled);
        EXPECT_TRUE(aboutClosed) << "OK clicked closes the about box";
        EXPECT_EQ(creditsTitle, QStringLiteral("ScribvaneXL Credits"));
        EXPECT_EQ(creditsTheme, tsOffice2019Gray) << "the credits take the control's theme";
        EXPECT_TRUE(creditsText.contains(QLatin1String("Qt"))) << "the credits list: " << creditsText.toStdString();
        EXPECT_GE(creditsText.count(u'\n'), 5);
        EXPECT_TRUE(creditsClosed) << "OK clicked closes the credits";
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
