// Invariants: the navigator's picture of a dense drawing (tens of thousands of thin lines and dots
// in several colours crossing each other, among wide lines and circles the painter strokes, drawn
// in file order) is, pixel for pixel, the picture it has always shown: at the full extent, zoomed
// in, turned a quarter, and after a zoom step, with and without the pixel shortcuts. The expected
// pictures are kept as checksums of their pixels.
#include "common/CadFixtures.h"
#include "common/PaintProbes.h"
#include "platform/cad/CadNavigator.h"

#include <gtest/gtest.h>
#include <string>

using namespace cad;
using namespace cadfixtures;

namespace {

// Thin lines of every length up to a few pixels at the full extent, in four colours, crossing
// each other; every 97th line a wide one the painter strokes, every 89th entity a circle.
std::shared_ptr<CadDrawing> DenseDrawing()
{
    QByteArray s;
    uint32_t seed = 2024;
    auto rnd = [&](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(range));
    };
    auto num = [](int v) { return QByteArray::number(v / 10.0, 'f', 1); };
    static const char *colours[] = {"62\n1\n", "62\n3\n", "62\n5\n", "420\n16744448\n", ""};
    for (int i = 0; i < 60000; ++i) {
        const int x = rnd(100000), y = rnd(100000);
        const QByteArray colour = colours[rnd(5)];
        if (i % 89 == 0) {
            s += "0\nCIRCLE\n8\nRED\n" + colour + "10\n" + num(x) + "\n20\n" + num(y) + "\n40\n" + num(20 + rnd(400)) +
                "\n";
            continue;
        }
        const QByteArray weight = i % 97 == 0 ? "370\n70\n" : "";
        s += "0\nLINE\n8\nRED\n" + colour + weight + "10\n" + num(x) + "\n20\n" + num(y) + "\n11\n" +
            num(x + rnd(800) - 400) + "\n21\n" + num(y + rnd(800) - 400) + "\n";
    }
    return DxfReader::readData(Dxf(s));
}

} // namespace

TEST(CadNavigatorPicture, DenseDrawingShowsTheSamePixelsAsEver)
{
    const std::shared_ptr<CadDrawing> d = DenseDrawing();
    ASSERT_GE(d->layoutContent(0).Entities.size(), size_t(60000));
    struct Case
    {
        const char *name;
        bool shortcuts;
        double zoom; // times the full extent, about the window's middle
        int turn; // hundredths of a degree
        bool zoomStep; // then one wheel step in and one out
        const char *expected;
    };
    const std::vector<Case> cases = {
        {"full extent, pixel shortcuts", true, 1, 0, false, "361af088965e1f7e1d0e4b28bb88c31a"},
        {"zoomed in, pixel shortcuts", true, 6, 0, false, "005fd818f639313f933b3ee53a033b9f"},
        {"turned a quarter, pixel shortcuts", true, 2, 9000, false, "da2f688e3655d3936d60115b40c6dc78"},
        {"after a zoom step, pixel shortcuts", true, 1.5, 0, true, "02070f466c2ac1e5f2c5859bda337adb"},
        {"full extent, through the painter", false, 1, 0, false, "3544e2332f0f7b2d56bbfce21f543808"},
        {"zoomed in, through the painter", false, 6, 0, false, "8aad2a2ca05ea877dd7487376dc7eafb"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CadNavigator n;
        n.resize(640, 480);
        n.renderOptions().PixelShortcuts = c.shortcuts;
        n.setDrawing(d);
        n.fitToSize();
        if (c.turn)
            n.rotate(c.turn);
        n.alterScale(c.zoom, false, QPointF(320, 240));
        if (c.zoomStep) {
            n.grab();
            n.alterScale(1.25, false, QPointF(200, 150));
            n.grab();
            n.alterScale(0.8, false, QPointF(200, 150));
        }
        const QImage picture = n.grab().toImage();
        EXPECT_EQ(probe::PixelChecksum(picture.convertToFormat(QImage::Format_RGB32)), std::string(c.expected));
    }
}
