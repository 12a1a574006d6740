// Invariants under test: a page drawn on whole pixels and rendered in horizontal bands, each band
// by its own renderer on its own thread from the content shared out to it, is the page rendered
// whole, pixel for pixel and in 24-bit pixels, whatever the number of bands, the layers shown and
// the page's turn, and for an encrypted file too; a page the renderer sizes otherwise than the
// bitmap is rendered whole.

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

// Pixels whose colour differs: the whole page comes in 32-bit pixels, the banded one in 24-bit.
// Axis-aligned paint on whole pixels that bands share out among themselves: a wide pen whose
// points lie in one band and whose ink reaches the next, a miter corner, a scaled and a clipped
// fill, a pen widened by an extended graphics state, and paths far apart.
QByteArray sharedOutPage(const QByteArray &pageEntries = QByteArray())
{
    return OnePage("1 0 0 RG 12 w 20 30 m 60 30 l S\n"
                   "0 0 1 RG 8 w 100 70 m 140 70 l 140 40 l S\n"
                   "q 2 0 0 2 0 0 cm 0 0 1 rg 80 10 10 5 re f Q\n"
                   "q 150 60 40 30 re W n 0 1 0 rg 0 0 200 100 re f Q\n"
                   "0 G 1 w /Wide gs 20 70 m 60 70 l S 0 g 10 85 5 5 re f 180 5 5 5 re f\n",
                   pageEntries, "/ExtGState << /Wide << /LW 16 >> >>");
}

long differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    long count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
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
        const char *password = "";
    } cases[] = {
        {"layered, default layers", ThreeLayers(), 216, false},
        {"layered, one layer hidden", ThreeLayers(), 144, true},
        {"quarter-turned page", turnedPage(90), 216, false},
        {"half-turned page", turnedPage(180), 144, false},
        {"three-quarter-turned page", turnedPage(270), 288, false},
        {"paint shared out among bands", sharedOutPage(), 216, false},
        {"quarter-turned paint shared out among bands", sharedOutPage("/Rotate 90"), 144, false},
        {"encrypted paint shared out among bands", Encrypt(sharedOutPage(), "secret"), 216, false, "secret"},
    };
    for (const auto &c : cases) {
        int code = 0;
        auto doc = pdfkit::PdfKitDocument::fromData(c.pdf, c.password, code);
        ASSERT_TRUE(doc) << c.name << ": " << code;
        std::set<int> hidden = doc->defaultHiddenGroups();
        if (c.hideMiddleLayer)
            hidden.insert(6);
        QString error;
        const QImage whole = doc->render(1, c.dpi, hidden, error, 1);
        ASSERT_FALSE(whole.isNull()) << c.name << ": " << error.toStdString();
        ASSERT_EQ(doc->lastRenderBands(), 1);
        for (int bands : {2, 3, 7, 16, 50}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(bands) + " bands");
            const QImage banded = doc->render(1, c.dpi, hidden, error, bands);
            ASSERT_FALSE(banded.isNull()) << error.toStdString();
            EXPECT_EQ(doc->lastRenderBands(), bands);
            EXPECT_EQ(banded.format(), QImage::Format_RGB888);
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
