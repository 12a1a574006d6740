// A cell's drawing that is gone, in the takeoff window as the control builds it. Invariants:
// - the missing-drawing prompt names the file; its Blank shows the installed blank sheet of the
//   drawing's size (the build writes the sheets into the data folder beside the library), keeps
//   the drawing's resolution and scale, and the takeoff goes on on it without an error;
// - the sheet is the one chosen by the drawing's size in inches.
#include "control/RealTakeoffWindow.h"
#include "display/ZavCustomViewer.h"
#include "workspace/prompts/dlg_AdvNoFile.h"

#include <QFile>
#include <QTest>

using realwindow::Kind;
using realwindow::RealTakeoffWindow;

TEST(TakeoffWindowMissingDrawing, BlankShowsTheInstalledSheetAndTheTakeoffGoesOn)
{
    RealTakeoffWindow real;
    real.startUp();
    ASSERT_TRUE(real.open("scan.tif"));
    // B3 measured on the scan, then another drawing shown and the scan taken away.
    const double first = realwindow::Takeoff1To100(real, Kind::Count, [](TfrmAdvOSTakeoffMulti &w) {
        TZavCustomViewer *viewer = w.SelectedViewer();
        QTest::mouseClick(viewer->PointerSurface(), Qt::LeftButton, Qt::NoModifier,
                          viewer->PointDrawingToScreen({400, 400}));
    });
    EXPECT_EQ(first, 1);
    ASSERT_TRUE(real.open("plan.pdf"));
    ASSERT_TRUE(QFile::remove(real.plan("scan.tif")));

    bool asked = false;
    QString askedFor;
    real.whenDialogShows<TdlgAdvNoFile>([&](TdlgAdvNoFile &prompt) {
        asked = true;
        askedFor = prompt.FileName();
        QTest::mouseClick(prompt.btnBlank, Qt::LeftButton);
    });
    QString shown;
    int dpi = 0;
    const double second = realwindow::Takeoff1To100(real, Kind::Count, [&](TfrmAdvOSTakeoffMulti &w) {
        TZavCustomViewer *viewer = w.SelectedViewer();
        shown = viewer->FullFileName();
        dpi = viewer->DpiX();
        QTest::mouseClick(viewer->PointerSurface(), Qt::LeftButton, Qt::NoModifier,
                          viewer->PointDrawingToScreen({600, 400}));
    });
    EXPECT_TRUE(asked) << "the missing drawing was asked about";
    EXPECT_TRUE(askedFor.contains(QLatin1String("scan.tif"))) << askedFor.toStdString();
    std::string messages;
    for (const TMessageRequest &m : real.said)
        messages += (m.caption + QStringLiteral(": ") + m.message).toStdString() + '\n';
    EXPECT_EQ(messages, "") << "no error opening the blank sheet";
    // The scan is 11 x 8.5 inches: the smallest sheet.
    EXPECT_EQ(shown, TfrmAdvOSTakeoffMulti::DefaultBlankSheetFolder() + QStringLiteral("/blank_b.tif"));
    EXPECT_EQ(dpi, 200) << "the drawing's own resolution";
    EXPECT_EQ(second, 2) << "the cell's count and the one taken on the blank sheet";
}
