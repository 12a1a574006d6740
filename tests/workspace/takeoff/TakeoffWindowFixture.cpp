/*
 * Builds the draw list and window that takeoff tests drive, and runs a takeoff without a real
 * modal loop. AddViewer replaces the window's halving of screen points with the viewer's own
 * mapping, and it must come before LoadSheet, which uses the viewer without a null check. The run
 * method hands the test's input to the modal runner, so the input executes while StartFunction is
 * still in progress. Clicks go straight to the takeoff in drawing coordinates, past the screen
 * mapping.
 */
#include "TakeoffWindowFixture.h"

#include "model/GeometryKernel.h"
#include "model/ZavCellList.h"

#include <QLayout>
#include <QTest>
#include <gtest/gtest.h>

std::unique_ptr<TZavAdvDrawListN> MakeTakeoffDrawList(const TZavMessageDialogEvent &messages)
{
    SetGeometryTolerance(0.00001);
    auto draw = std::make_unique<TZavAdvDrawListN>();
    draw->setOnMessageEvent(messages);
    draw->setDrawingFileInfo("/plans/A-101.tif", 1, 100, 100, 3400, 4400);
    draw->setSRC("Sheet1!$A$1");
    // A quarter inch to the foot gives the factor 12 / 0.25 = 48.
    draw->CurrentCellList()->setScaleInfo(kUnitsArchitectural, QStringLiteral("1/4\""), 48);
    draw->ApplySettings();
    return draw;
}

TestTakeoffWindow::TestTakeoffWindow(TZavAdvDrawListN &drawList) : TfrmAdvOSTakeoff_Base(drawList) { }

void TestTakeoffWindow::AddViewer()
{
    m_viewer = new TZavAdvVectorViewer(pnlDrawing);
    pnlDrawing->layout()->addWidget(m_viewer);
    m_viewer->setViewerType(tv_Raster);
    ConnectViewerPointer(*m_viewer);
    ToDrawing = [this](const QPoint &p) { return m_viewer->PointScreenToDrawing(p); };
}

void TestTakeoffWindow::LoadSheet(QSize sheet, int dpi)
{
    QImage picture(sheet, QImage::Format_Grayscale8);
    picture.fill(255);
    m_image.SetDDB(picture);
    m_image.UpdateDPI(dpi, dpi);
    m_image.UpdateDrawingBitmap();
    m_viewer->setLEADImage(&m_image);
    m_viewer->setDrawingLoaded(true);
    m_viewer->RestoreToFullSize();
}

void TestTakeoffWindow::InvalidateDrawing()
{
    ++invalidated;
    if (m_viewer)
        m_viewer->Invalidate();
}

int RunningTakeoffWindow::run(TTabletAction mode, const std::function<void()> &input, bool onScreen)
{
    window.ModalRunner = [&](TfrmAdvDigCtrl_VB &w) {
        if (onScreen) {
            w.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        }
        input();
        const int result = w.result();
        w.hide();
        return result;
    };
    return window.StartFunction(QStringLiteral("Takeoff"), mode);
}

void RunningTakeoffWindow::click(double x, double y)
{
    window.Takeoff().ButtonAction(ba_Point, {x, y});
    // The press is followed by a pointer event without a button at the same point, as after a real
    // click.
    window.Takeoff().ButtonAction(ba_NoButton, {x, y});
}
