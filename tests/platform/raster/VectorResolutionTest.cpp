// Invariants under test: EPS and WMF drawings are drawn at 300 dpi unless the kit is given
// another resolution; a drawing too big for the drawn-pixel cap at that resolution is drawn at
// the highest whole resolution that fits, and one that fits only below 72 dpi is refused with
// NoMemory. The information and the loaded picture agree on size, and both carry the resolution
// the drawing was drawn at, which is what measuring on it relies on.
#include "common/RasterFixtures.h"
#include "platform/raster/RasterKitFile.h"

#include <gtest/gtest.h>

using namespace rasterkit;

namespace {

// Sets the kit's vector resolution for one test and puts the default back after it.
class Resolution
{
public:
    explicit Resolution(int dotsPerInch) { setVectorResolution(dotsPerInch); }
    ~Resolution() { setVectorResolution(0); }
};

QByteArray epsWithBox(const char *box)
{
    return QByteArray(rasterfixtures::smallEps()).replace("0 0 100 50", box);
}

} // namespace

TEST(VectorResolution, DrawingsAreDrawnAtTheResolutionAskedFor)
{
    struct Row
    {
        const char *name;
        QByteArray bytes;
        int resolution; // 0: the kit's default
        int width, height, dpi;
    };
    // The EPS box is 100 x 50 points; the WMF frame 200 x 100 units at 96 units per inch; without
    // its placeable header the WMF is as big as what it draws, 161 x 61 points.
    const Row rows[] = {
        {"EPS at the default", rasterfixtures::smallEps(), 0, 417, 208, 300},
        {"EPS at 150 dpi", rasterfixtures::smallEps(), 150, 208, 104, 150},
        {"WMF at the default", rasterfixtures::smallWmf(), 0, 625, 313, 300},
        {"WMF at 72 dpi", rasterfixtures::smallWmf(), 72, 150, 75, 72},
        {"WMF without its placeable header", rasterfixtures::smallWmf().mid(22), 0, 671, 255, 300},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Resolution resolution(row.resolution);
        FileInfo info;
        ASSERT_EQ(fileInfoMemory(row.bytes, info, true, nullptr), Success);
        EXPECT_EQ(info.width, row.width);
        EXPECT_EQ(info.height, row.height);
        EXPECT_EQ(info.xResolution, row.dpi);
        EXPECT_EQ(info.yResolution, row.dpi);
        RasterKitImage image;
        FileInfo loaded;
        ASSERT_EQ(loadBitmapMemory(row.bytes, image, 0, LoadOptions{}, &loaded), Success);
        EXPECT_EQ(image.width(), row.width);
        EXPECT_EQ(image.height(), row.height);
        EXPECT_EQ(image.xResolution, row.dpi);
        EXPECT_EQ(loaded.xResolution, row.dpi);
    }
}

TEST(VectorResolution, BigDrawingsAreDrawnLowerWithinTheCapOrRefused)
{
    struct Row
    {
        const char *name;
        const char *box;
        int code;
        int dpi;
    };
    // 3000 x 2000 points at 240 dpi is 10000 x 6667 = 66.7 M pixels, at 241 dpi 67.2 M: past the
    // cap of 64 Mi. 8000 points square fits at 73 dpi (8111 square, 65.8 M) but not at 74; 8500
    // points square would pass the cap even at 72 dpi.
    const Row rows[] = {
        {"a wall-sized sheet is drawn at 240 dpi", "0 0 3000 2000", Success, 240},
        {"a drawing that fits only near 72 dpi", "0 0 8000 8000", Success, 73},
        {"a drawing too big at 72 dpi", "0 0 8500 8500", NoMemory, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FileInfo info;
        ASSERT_EQ(fileInfoMemory(epsWithBox(row.box), info, false, nullptr), row.code);
        if (row.code != Success)
            continue;
        EXPECT_EQ(info.xResolution, row.dpi);
        EXPECT_LE(int64_t(info.width) * info.height, MaxDrawnPixels);
    }
}
