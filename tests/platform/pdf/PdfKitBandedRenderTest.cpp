// Invariants under test: a page drawn on whole pixels and rendered in horizontal bands, each band
// by its own renderer on its own thread, is the page rendered whole, pixel for pixel, whatever the
// number of bands, the layers shown and the page's turn; a page the renderer sizes otherwise than
// the bitmap is rendered whole.

#include "common/PdfFixtures.h"
#include "platform/pdf/PdfKitDocument.h"

#include <gtest/gtest.h>

using namespace pdffixtures;

namespace {

// The layered fixture's strokes, without its groups, on a turned page.
QByteArray turnedPage(int rotation)
{
    return OnePage("0 g 0 G 4 w 10 5 m 10 95 l S 30 80 m 190 80 l S 30 50 m 190 50 l S 30 20 m 190 20 l S\n"
                   "1 0 0 rg 40 30 m 80 30 l 80 45 l 40 45 l h f\n",
                   "/Rotate " + QByteArray::number(rotation));
}

long differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return -1;
    long count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *ra = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *rb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            count += ra[x] != rb[x];
    }
    return count;
}

} // namespace

TEST(PdfKitBandedRender, BandsMakeTheWholePageImage)
{
    const struct
    {
        const char *name;
        QByteArray pdf;
        double dpi;
        bool hideMiddleLayer;
    } cases[] = {
        {"layered, default layers", ThreeLayers(), 216, false},
        {"layered, one layer hidden", ThreeLayers(), 144, true},
        {"quarter-turned page", turnedPage(90), 216, false},
        {"half-turned page", turnedPage(180), 144, false},
        {"three-quarter-turned page", turnedPage(270), 288, false},
    };
    for (const auto &c : cases) {
        int code = 0;
        auto doc = pdfkit::PdfKitDocument::fromData(c.pdf, QByteArray(), code);
        ASSERT_TRUE(doc) << c.name << ": " << code;
        std::set<int> hidden = doc->defaultHiddenGroups();
        if (c.hideMiddleLayer)
            hidden.insert(6);
        QString error;
        const QImage whole = doc->render(1, c.dpi, hidden, error, 1);
        ASSERT_FALSE(whole.isNull()) << c.name << ": " << error.toStdString();
        ASSERT_EQ(doc->lastRenderBands(), 1);
        for (int bands : {2, 3, 7, 16}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(bands) + " bands");
            const QImage banded = doc->render(1, c.dpi, hidden, error, bands);
            ASSERT_FALSE(banded.isNull()) << error.toStdString();
            EXPECT_EQ(doc->lastRenderBands(), bands);
            EXPECT_EQ(differingPixels(whole, banded), 0);
        }
        // The whole page was not blank: the comparison saw drawing in every case.
        EXPECT_LT(Darkness(whole, whole.width() / 2, whole.height() / 2, whole.height() / 3), 128) << c.name;
    }
}

// At 150 dots per inch the 200 x 100 page is 416.7 x 208.3 pixels: the bitmap rounds both up, the
// renderer rounds half up, so a band would reach past the renderer's page.
TEST(PdfKitBandedRender, PageSizedOtherwiseByTheRendererIsRenderedWhole)
{
    int code = 0;
    auto doc = pdfkit::PdfKitDocument::fromData(ThreeLayers(), QByteArray(), code);
    ASSERT_TRUE(doc) << code;
    QString error;
    const QImage whole = doc->render(1, 150, doc->defaultHiddenGroups(), error, 1);
    ASSERT_FALSE(whole.isNull()) << error.toStdString();
    EXPECT_EQ(whole.size(), QSize(417, 209));
    const QImage asked = doc->render(1, 150, doc->defaultHiddenGroups(), error, 4);
    EXPECT_EQ(doc->lastRenderBands(), 1);
    EXPECT_EQ(differingPixels(whole, asked), 0);
}
