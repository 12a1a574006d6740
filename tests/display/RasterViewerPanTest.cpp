// A pan step of the raster/PDF viewer moves the drawing's pixels already shown and paints only
// what comes into view: at every zoom and in every direction the frame then holds, pixel for
// pixel, what painting the whole frame again gives (the sheet is noise, so any sample taken from
// another place or weight shows). A step of a screen or more paints the whole frame.
#include "display/ViewerFixtures.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <random>

using viewerfixtures::ShownViewer;

namespace {

// Colour noise with a few hard lines, 24 bits, as a rendered PDF page is held.
QImage noiseSheet(QSize size)
{
    QImage sheet(size, QImage::Format_RGB888);
    std::mt19937 rng(99);
    for (int y = 0; y < size.height(); ++y) {
        uchar *row = sheet.scanLine(y);
        for (int x = 0; x < size.width() * 3; ++x)
            row[x] = uchar(rng());
    }
    return sheet;
}

// The frame the viewer shows now, and the same view painted whole.
struct Frames
{
    QImage moved, whole;
};

Frames framesAfter(TZavAdvVectorViewer &viewer, int dx, int dy)
{
    viewer.PanBy(dx, dy, true);
    Frames f;
    f.moved = viewer.PaintBox()->Frame().copy();
    viewer.DrawingFrame().clear();
    viewer.PaintBox()->RepaintFrame();
    f.whole = viewer.PaintBox()->Frame().copy();
    return f;
}

long differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return -1;
    long n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            n += pa[x] != pb[x];
    }
    return n;
}

} // namespace

TEST(RasterViewerPan, APanStepShowsWhatAWholeRepaintShowsAtEveryZoomAndDirection)
{
    struct Zoom
    {
        const char *name;
        double percent; // 0: fitted
    };
    // Reductions, the picture at its own size, and enlargements: at 25% the quarter-size
    // reduction of this sheet (600 pixels across) is shown a hair larger than itself.
    const Zoom zooms[] = {{"fitted", 0}, {"13%", 13},   {"25%", 25},  {"60%", 60},
                          {"99%", 99},   {"100%", 100}, {"300%", 300}};
    struct Step
    {
        const char *name;
        int dx, dy;
    };
    const Step steps[] = {
        {"right", 37, 0},
        {"left", -37, 0},
        {"down", 0, 23},
        {"up", 0, -23},
        {"diagonal", 37, 18},
        {"back", -41, -19},
        {"one pixel", 1, 1},
        {"almost a screen", 590, -390},
        {"beyond the screen", 700, 0},
    };
    ShownViewer s(QSize(640, 420));
    viewerfixtures::LoadPicture(s.image, noiseSheet(QSize(2403, 1601)), 200);
    s.Attach(tv_Raster);
    for (const Zoom &zoom : zooms) {
        SCOPED_TRACE(zoom.name);
        s.viewer.RestoreToFullSize();
        if (zoom.percent > 0) {
            const TZavRealPoint c = s.viewer.PointScreenToDrawing(QPoint(320, 210));
            s.viewer.ZoomCenter(c.X, c.Y, zoom.percent);
        }
        s.viewer.PaintBox()->RepaintFrame();
        for (const Step &step : steps) {
            SCOPED_TRACE(step.name);
            const int movedBefore = s.viewer.DrawingFrame().MovedPaints();
            const Frames f = framesAfter(s.viewer, step.dx, step.dy);
            ASSERT_FALSE(f.moved.isNull());
            EXPECT_EQ(differingPixels(f.moved, f.whole), 0);
            const bool withinTheScreen = std::abs(step.dx) < 640 && std::abs(step.dy) < 420;
            EXPECT_EQ(s.viewer.DrawingFrame().MovedPaints() > movedBefore, withinTheScreen)
                << "the kept pixels were moved";
        }
    }
}

// Whatever else changes the drawing shown paints the whole frame: a changed picture is not
// mistaken for a moved one.
TEST(RasterViewerPan, AChangedPictureIsPaintedWhole)
{
    ShownViewer s(QSize(640, 420));
    viewerfixtures::LoadPicture(s.image, noiseSheet(QSize(1600, 1200)), 200);
    s.Attach(tv_Raster);
    s.viewer.PaintBox()->RepaintFrame();
    QImage other = noiseSheet(QSize(1600, 1200)).mirrored(true, false);
    viewerfixtures::LoadPicture(s.image, other, 200);
    const Frames f = framesAfter(s.viewer, 10, 0);
    EXPECT_EQ(differingPixels(f.moved, f.whole), 0);
}
