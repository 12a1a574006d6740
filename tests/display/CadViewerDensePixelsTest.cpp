// Invariants: the CAD viewer's frame of a dense drawing in one colour (tens of thousands of thin
// lines and small circles, most of them a pixel or a few at the full extent, on a layer shown and
// on a layer switched off) is, pixel for pixel, the frame it has always shown: at the full extent,
// zoomed in, and after zoom steps. Wide lines the painter strokes come first, and a run of red
// lines crosses the black ones last, so the order the pieces land in shows. The expected frames
// are kept as checksums of their pixels.
#include "common/PaintProbes.h"
#include "display/CadViewerFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

using namespace cadviewerfixtures;

namespace {

QString WriteDenseDrawing(const QTemporaryDir &folder)
{
    QByteArray s = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n"
                   "0\nLAYER\n2\nINK\n62\n7\n70\n0\n"
                   "0\nLAYER\n2\nGHOST\n62\n-3\n70\n0\n"
                   "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    uint32_t seed = 4711;
    auto rnd = [&](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(range));
    };
    auto num = [](int v) { return QByteArray::number(v / 10.0, 'f', 1); };
    auto line = [&](const char *layer, const QByteArray &more, int reach) {
        const int x = rnd(200000), y = rnd(150000);
        s += QByteArray("0\nLINE\n8\n") + layer + "\n" + more + "10\n" + num(x) + "\n20\n" + num(y) + "\n11\n" +
            num(x + rnd(2 * reach) - reach) + "\n21\n" + num(y + rnd(2 * reach) - reach) + "\n";
    };
    for (int i = 0; i < 200; ++i)
        line("INK", "370\n70\n", 3000);
    for (int i = 0; i < 90000; ++i) {
        if (i % 61 == 0) {
            s += "0\nCIRCLE\n8\nINK\n10\n" + num(rnd(200000)) + "\n20\n" + num(rnd(150000)) + "\n40\n" +
                num(5 + rnd(95)) + "\n";
            continue;
        }
        line(i % 13 == 0 ? "GHOST" : "INK", {}, 1000);
    }
    for (int i = 0; i < 6000; ++i)
        line("INK", "62\n1\n", 1000);
    s += "0\nENDSEC\n0\nEOF\n";
    const QString file = folder.filePath(QStringLiteral("dense.dxf"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(s) != s.size())
        return {};
    return file;
}

} // namespace

TEST(CadViewerDensePixels, OneColourDrawingShowsTheSamePixelsAsEver)
{
    QTemporaryDir folder;
    const QString file = WriteDenseDrawing(folder);
    ASSERT_FALSE(file.isEmpty());
    ShownViewer shown(file);
    ASSERT_TRUE(shown.drawing);
    ASSERT_GE(shown.drawing->layoutContent(0).Entities.size(), size_t(96000));
    TZavsgImage *panel = shown.viewer->ZavImage();
    const QPoint middle = panel->Navigator()->rect().center();
    struct Case
    {
        const char *name;
        double zoom; // times the full extent, about the middle
        bool zoomSteps; // then a step in and a step out about another point
        const char *expected;
    };
    const std::vector<Case> cases = {
        {"after zoom steps", 1.5, true, "04a5fa430ae692a309e162888681e307"},
        {"zoomed in", 6, false, "43e7dc2e169526613d3d6775ae9f85eb"},
        {"full extent", 1, false, "e5d03b831332df0662bcf295192789f1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        panel->FitToSize();
        if (c.zoom != 1)
            panel->AlterScale(c.zoom, false, middle);
        if (c.zoomSteps) {
            (void)shown.picture();
            panel->AlterScale(1.25, false, QPoint(200, 150));
            (void)shown.picture();
            panel->AlterScale(0.8, false, QPoint(200, 150));
        }
        const QImage frame = shown.picture();
        EXPECT_EQ(probe::PixelChecksum(frame.convertToFormat(QImage::Format_RGB32)), std::string(c.expected));
    }
}
