// A pan step of the raster/PDF viewer moves the drawing's pixels already shown and paints only
// what comes into view: at every zoom and in every direction the frame then holds, pixel for
// pixel, what painting the whole frame again gives (the sheet is noise, so any sample taken from
// another place or weight shows). A step of a screen or more paints the whole frame. A zoom step
// paints the whole frame, pixel for pixel the frame the viewer has always painted at that zoom.
#include "common/PaintProbes.h"
#include "display/ViewerFixtures.h"

#include <QCoreApplication>
#include <QCryptographicHash>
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

namespace {

// Black strokes and specks on white, one bit deep, as a scanned sheet is held.
QImage bilevelSheet(QSize size)
{
    QImage sheet(size, QImage::Format_Mono);
    sheet.fill(0);
    std::mt19937 rng(7);
    for (int y = 0; y < size.height(); ++y) {
        uchar *row = sheet.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            const bool stroke = x % 97 < 2 || y % 61 < 3 || (x + y) % 211 == 0;
            if (stroke || rng() % 53 == 0)
                row[x >> 3] |= uchar(0x80 >> (x & 7));
        }
    }
    sheet.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    return sheet;
}

} // namespace

// A zoom step paints the whole frame anew from the picture or its nearest kept reduction: at
// every zoom, fitted, reduced, at the picture's own size and enlarged, and a wheel click in and
// out from there, the frame is, pixel for pixel, the one the viewer has always painted there.
// The expected frames are kept as checksums of the three frames of each row.
TEST(RasterViewerZoom, AZoomStepPaintsTheFrameItHasAlwaysPainted)
{
    struct Row
    {
        const char *name;
        bool bilevel;
        double percent; // 0: fitted
        const char *expected;
    };
    const Row rows[] = {
        {"noise fitted", false, 0, "20fe2f9c6d2520d5f1574428b79acab1"},
        {"noise 13%", false, 13, "d8ccfb0237c5e9c3c1d7c1b2d0e67e57"},
        {"noise 25%", false, 25, "3a76f4e33efdc62a16712090d9d7ed11"},
        {"noise 60%", false, 60, "a837e329f96458410dda6ff0ecacf1f9"},
        {"noise 99%", false, 99, "5bb246c87180bb72690ad1257cf13fac"},
        {"noise 100%", false, 100, "147e3b64a1f6753eb3f229cf3d80dde9"},
        {"noise 300%", false, 300, "48cb082c466ffd1df8b839169de26b25"},
        {"bilevel fitted", true, 0, "a90fb82459438715df664ba1b2e25a34"},
        {"bilevel 13%", true, 13, "9a62b4b8be23f9a70b15554e63ddb65d"},
        {"bilevel 25%", true, 25, "544973d27b6da9796e60d4274337b6cc"},
        {"bilevel 60%", true, 60, "61bb7774824d1b2b38dda6bb36d76bd7"},
        {"bilevel 99%", true, 99, "76996e857eae86719beca1ec496f55e0"},
        {"bilevel 100%", true, 100, "88c45d51f48b9b4b264fa6b7ae7abdbd"},
        {"bilevel 300%", true, 300, "22e9d03641c130c58c47258b7ca1b064"},
    };
    ShownViewer noise(QSize(640, 420)), bilevel(QSize(640, 420));
    viewerfixtures::LoadPicture(noise.image, noiseSheet(QSize(2403, 1601)), 200);
    viewerfixtures::LoadPicture(bilevel.image, bilevelSheet(QSize(3301, 2203)), 200);
    noise.Attach(tv_Raster);
    bilevel.Attach(tv_Raster);
    const QPoint middle(320, 210);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TZavAdvVectorViewer &viewer = row.bilevel ? bilevel.viewer : noise.viewer;
        viewer.RestoreToFullSize();
        if (row.percent > 0) {
            const TZavRealPoint c = viewer.PointScreenToDrawing(middle);
            viewer.ZoomCenter(c.X, c.Y, row.percent);
        }
        viewer.PaintBox()->RepaintFrame();
        const double base = viewer.Scale();
        QCryptographicHash hash(QCryptographicHash::Md5);
        for (double zoom : {base, base * 1.2, base / 1.2}) {
            viewer.ZoomAt(middle.x(), middle.y(), zoom, true);
            hash.addData(QByteArray::fromStdString(probe::PixelChecksum(viewer.PaintBox()->Frame())));
        }
        EXPECT_EQ(hash.result().toHex().toStdString(), std::string(row.expected));
    }
}
