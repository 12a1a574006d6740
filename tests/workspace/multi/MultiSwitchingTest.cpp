// Invariants of switching among a project's drawings:
// - leaving a raster or PDF drawing puts it into the drawing cache; coming back to it takes it
//   from there, the open dialog is not asked again, and the zoom and the pan window's size kept
//   for it come back;
// - the viewer follows the drawing's kind: the CAD viewer for a DXF, the raster/PDF viewer
//   otherwise, the other one hidden, with the CAD tool bar shown only for CAD.
#include "MultiWindowFixture.h"

#include "display/Drawing_Cache.h"
#include "display/VectorImage.h"
#include "display/ZavAdvDXFViewer.h"
#include "display/ZavAdvVectorViewer.h"

#include <QTest>
#include <gtest/gtest.h>
#include <utility>

namespace {
// Makes drawing index current, as the draw list does when the estimator picks a cell of it.
bool showDrawing(MultiWindow &m, int index, const QString &file, int page)
{
    m.draw->setDrawingIndex(index);
    return m.window->OpenDrawing(file, page);
}
} // namespace

TEST(MultiSwitching, BackToADrawingComesFromTheCacheWithItsZoom)
{
    DrawingFiles files;
    MultiWindow m;
    const QString a = files.png(), b = files.twoPageTiff();
    m.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m.window.get()));
    ASSERT_TRUE(m.open(a, 1));
    const int indexA = m.draw->DrawingIndex();
    ASSERT_TRUE(m.window->LoadDrawingFile(b, 2, false));
    const int indexB = m.draw->DrawingIndex();
    ASSERT_GE(indexA, 0);
    ASSERT_NE(indexA, indexB);
    TZavAdvVectorViewer &viewer = *m.window->LEADViewer;
    TdlgShellOpenAdv &dialog = *m.openDialog;
    // Each drawing keeps a pan window of its own size: A's wider than tall, B's taller than wide.
    struct PanSize
    {
        int width, height;
    };
    const PanSize panA{320, 180}, panB{150, 260};
    TZavDrawingListOS &list = *m.window->DrawingList();
    for (const auto &[index, size] : {std::pair{indexA, panA}, std::pair{indexB, panB}}) {
        list.setDrawingIndex(index);
        list.setPanWindowWidth(size.width);
        list.setPanWindowHeight(size.height);
    }
    const auto panWindowOf = [&viewer](const PanSize &size) {
        EXPECT_EQ(viewer.PanWindowWidth(), size.width);
        EXPECT_EQ(viewer.PanWindowHeight(), size.height);
    };

    // A is read again once: nothing kept it when B was first opened.
    ASSERT_TRUE(showDrawing(m, indexA, a, 1));
    EXPECT_EQ(dialog.LoadedFileLEAD(), a);
    EXPECT_EQ(viewer.SizeX(), 1200);
    EXPECT_GE(m.window->DrawingCache->IsInCache(b, 2), 0) << "B was kept when A replaced it";
    panWindowOf(panA);

    ASSERT_TRUE(showDrawing(m, indexB, b, 2));
    EXPECT_EQ(viewer.FullFileName(), b);
    EXPECT_EQ(viewer.PageNo(), 2);
    EXPECT_EQ(viewer.SizeX(), 900);
    panWindowOf(panB);
    EXPECT_TRUE(dialog.LoadedFileLEAD().isEmpty()) << "B came from the cache, the open dialog was not asked";
    viewer.ZoomAtScreen(10, 10, 150);
    const double zoomB = viewer.Scale();
    EXPECT_NEAR(m.draw->Zoom(), zoomB, 1e-9) << "the view is kept with the drawing";

    ASSERT_TRUE(showDrawing(m, indexA, a, 1));
    EXPECT_EQ(viewer.FullFileName(), a);
    EXPECT_EQ(viewer.SizeX(), 1200);
    EXPECT_TRUE(dialog.LoadedFileLEAD().isEmpty()) << "A came from the cache, the open dialog was not asked";
    panWindowOf(panA);

    ASSERT_TRUE(showDrawing(m, indexB, b, 2));
    EXPECT_EQ(viewer.FullFileName(), b);
    // The kept zoom is applied again from the fitted view: rounded to four decimals and to whole
    // screen pixels in the drawing's proportions, it comes back within one pixel of the
    // picture's width, whatever the height of the view.
    EXPECT_NEAR(viewer.Scale(), zoomB, 100.0 / (viewer.SizeX() - 1) + 1e-9);
    EXPECT_EQ(viewer.SizeX(), 900);
    EXPECT_TRUE(dialog.LoadedFileLEAD().isEmpty());
    // A drawing the cache no longer holds is read again, not taken for the picture on show.
    m.window->PurgeCache();
    ASSERT_TRUE(showDrawing(m, indexA, a, 1));
    EXPECT_EQ(dialog.LoadedFileLEAD(), a);
    EXPECT_EQ(viewer.SizeX(), 1200);
    EXPECT_TRUE(m.messages.asked.empty());
}

TEST(MultiSwitching, TheViewerFollowsTheDrawingsKind)
{
    DrawingFiles files;
    MultiWindow m;
    m.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m.window.get()));
    struct Row
    {
        const char *name;
        QString file;
        bool cad;
    };
    const Row rows[] = {
        {"DXF", files.dxf(), true},
        {"PNG", files.png(), false},
        {"layered PDF", files.layeredPdf(), false},
        {"DXF again", files.path("plan.dxf"), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(m.window->LoadDrawingFile(row.file, 1, false))
            << (m.messages.asked.empty() ? std::string() : m.messages.asked.back().message.toStdString());
        EXPECT_EQ(m.window->DXFViewer->isVisible(), row.cad);
        EXPECT_EQ(m.window->LEADViewer->isVisible(), !row.cad);
        EXPECT_EQ(m.window->atbCAD->isVisible(), row.cad);
        EXPECT_EQ(m.window->CADScaling(), row.cad);
        EXPECT_EQ(m.window->SelectedViewer()->FullFileName(), row.file);
        EXPECT_TRUE(m.window->DrawingLoaded());
    }
}
