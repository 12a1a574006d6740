// Invariants: what the estimator types into the title dialog when printing from the takeoff window
// reaches the printed page field by field, each under its own caption, and stays with the project:
// three different texts, so a field carried into its neighbour's place shows. The dialog's three
// edits show the border of the control's theme.
#include "RealTakeoffWindow.h"
#include "common/PdfProbes.h"
#include "display/fAdvPrntPrvwOSM.h"
#include "display/zavAdvTitle.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFileDialog>
#include <QTest>

namespace {

// Prints the area on the plan to a PDF file from the takeoff window; title answers the title
// dialog when it shows (it may not show at all).
bool PrintFromTheWindow(realwindow::RealTakeoffWindow &real, const QString &file,
                        const std::function<void(TfrmAdvTitle &)> &title, bool &titleShown)
{
    bool printed = false;
    realwindow::DuringAreaTakeoff(real, [&](TfrmAdvOSTakeoffMulti &w) {
        realwindow::DrawTriangle(w);
        real.whenDialogShows<TfrmAdvTitle>(
            [&](TfrmAdvTitle &dialog) {
                titleShown = true;
                title(dialog);
            },
            testsupport::WindowWait::MayNotShow);
        real.whenDialogShows<TfrmAdvPrintPrvwOSM>([&](TfrmAdvPrintPrvwOSM &preview) {
            real.whenDialogShows<QFileDialog>([&](QFileDialog &save) { testsupport::AnswerFileDialog(save, file); });
            preview.sbPDF->click();
            printed = QFile::exists(file);
            preview.sbClose->click();
        });
        w.actFilePrintExecute();
    });
    return printed;
}

} // namespace

TEST(PrintedTitleBlock, EachFieldTypedInTheTitleDialogIsPrintedUnderItsOwnCaption)
{
    realwindow::RealTakeoffWindow real;
    real.startUp();
    ASSERT_TRUE(real.open("plan.pdf"));

    const QString first = real.plans.filePath(QStringLiteral("first.pdf"));
    bool titleShown = false;
    ASSERT_TRUE(PrintFromTheWindow(
        real, first,
        [](TfrmAdvTitle &dialog) {
            QTest::keyClicks(dialog.edtProject, QStringLiteral("Riverside School"));
            QTest::keyClicks(dialog.edtLocation, QStringLiteral("Level 2 East"));
            QTest::keyClicks(dialog.edtMeasurement, QStringLiteral("J Smith"));
            dialog.btnOK->click();
        },
        titleShown))
        << "nothing was printed";
    EXPECT_TRUE(titleShown) << "a new project asks for its titles";
    const QString text = pdfprobe::PageText(first).simplified();
    for (const char *expected : {"Project: Riverside School", "Location: Level 2 East", "Estimator: J Smith"}) {
        SCOPED_TRACE(expected);
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << text.toStdString();
    }
    EXPECT_EQ(real.form->DrawList().Location, QStringLiteral("Level 2 East")) << "kept with the project";
}

TEST(PrintedTitleBlock, TheTitleDialogsEditsShowTheThemesBorder)
{
    realwindow::RealTakeoffWindow real;
    {
        ini::IniFile settings(TScrib_IF_Adv::UserSettingsFileName());
        settings.writeInteger(QStringLiteral("Main"), QStringLiteral("Theme"), 22); // Office 2019 Gray
        ASSERT_TRUE(settings.updateFile());
    }
    real.startUp();
    ASSERT_TRUE(real.open("plan.pdf"));
    const QColor border = ZavColor(GetStyleBorderColor(tsOffice2019Gray));
    bool titleShown = false;
    PrintFromTheWindow(
        real, real.plans.filePath(QStringLiteral("themed.pdf")),
        [&](TfrmAdvTitle &dialog) {
            EXPECT_EQ(dialog.Theme(), tsOffice2019Gray);
            for (TZavAdvEdit *edit : {dialog.edtProject, dialog.edtLocation, dialog.edtMeasurement}) {
                SCOPED_TRACE(edit->objectName().toStdString());
                const QImage picture = edit->grab().toImage();
                EXPECT_EQ(picture.pixelColor(0, picture.height() / 2), border);
                EXPECT_EQ(picture.pixelColor(picture.width() / 2, 0), border);
            }
            if (const QString folder = qEnvironmentVariable("SCRIBVANE_SCREENSHOTS"); !folder.isEmpty()) {
                QDir().mkpath(folder);
                dialog.grab().save(QDir(folder).filePath(QStringLiteral("title-dialog-office-2019-gray.png")));
            }
            dialog.btnOK->click();
        },
        titleShown);
    EXPECT_TRUE(titleShown);
}
