// Invariants under test: a page rendered in horizontal bands, each band by its own renderer on its
// own thread from the content shared out to it, is the page rendered whole, pixel for pixel and in
// 24-bit pixels, whatever the number of bands, the layers shown and the page's turn, and for an
// encrypted file too: paint on whole pixels as well as antialiased slanted edges, curves, text,
// translucent paint, a transparency group, a turned picture, a shading, a tiled pattern and a soft
// mask that cross the bands' edges; where the renderer's page is a row or column smaller than the
// bitmap, the bands leave the same paper.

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

// Antialiased edges nowhere near whole pixels: a fan of thin slanted pens, slanted fills, curves,
// dashes, text on a slanted baseline, translucent paint and a transparency group, all crossing the
// edges of any bands the page is cut into.
QByteArray slantedPage(const QByteArray &pageEntries = QByteArray())
{
    QByteArray content = "0 G 0.37 w\n";
    for (int i = 0; i < 40; ++i)
        content += QByteArray::number(3.137 + 4.71 * i, 'f', 3) + " 1.293 m " +
            QByteArray::number(197.31 - 3.93 * i, 'f', 3) + " 98.71 l S\n";
    content += "0.2 0.4 0.8 rg 13.7 7.3 m 61.9 93.1 l 88.3 11.7 l h f\n"
               "0.8 0.1 0.1 RG 2.3 w 101.3 3.7 m 131.9 140.3 161.7 -40.1 193.9 96.2 c S\n"
               "0 0.5 0 RG 1.1 w [3.3 1.7] 0.9 d 7.7 51.3 m 191.9 47.9 l S [] 0 d\n"
               "BT /F1 13.3 Tf 0.97 0.26 -0.26 0.97 21.37 33.71 Tm (Slanted words cross bands) Tj ET\n"
               "q /Half gs 0.9 0.6 0 rg 120.3 20.7 m 180.9 80.3 l 110.1 90.9 l h f Q\n"
               "q /Group Do Q\n";
    const QByteArray group = "0 0 1 rg 140.3 9.1 m 170.7 91.3 l 150.9 95.7 l h f "
                             "1 0 1 RG 0.7 w 135.1 5.3 m 185.9 94.1 l S";
    return MakePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources << "
        "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> "
        "/ExtGState << /Half << /ca 0.5 >> /Glass << /ca 0.6 /BM /Multiply >> >> "
        "/XObject << /Group 5 0 R >> >> " +
            pageEntries + " >>",
        Stream(content),
        Stream("/Glass gs " + group,
               "/Type /XObject /Subtype /Form /BBox [130 0 190 100] "
               "/Group << /S /Transparency >> /Resources << /ExtGState << /Glass << /ca 0.6 /BM /Multiply >> >> >>"),
    });
}

// Paint the renderer draws pixel by pixel rather than by edges, crossing the bands' edges: a turned
// and stretched picture, an axial shading, a tiled pattern and a fill through a soft mask.
QByteArray picturePage(const QByteArray &pageEntries = QByteArray())
{
    QByteArray pixels;
    for (int i = 0; i < 16; ++i)
        pixels += char(i * 16) + QByteArray(1, char(255 - i * 13)) + QByteArray(1, char((i * 53) % 256));
    const QByteArray content = "q 61.3 37.9 -29.7 55.1 21.7 3.9 cm /Pic Do Q\n"
                               "q 101.3 7.7 m 141.9 91.3 l 121.1 95.9 l h W n /Ramp sh Q\n"
                               "q /Pattern cs /Tiles scn 143.3 3.1 m 197.1 51.7 l 151.9 96.3 l h f Q\n"
                               "q /Masked gs 0.1 0.2 0.7 rg 66.3 5.1 m 98.7 94.3 l 71.9 97.1 l h f Q\n";
    return MakePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources << "
        "/XObject << /Pic 5 0 R >> "
        "/Shading << /Ramp << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [100 0 145 100] "
        "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> /Extend [true true] >> >> "
        "/Pattern << /Tiles 6 0 R >> /ExtGState << /Masked << /SMask << /S /Luminosity /G 7 0 R >> >> >> >> " +
            pageEntries + " >>",
        Stream(content),
        Stream(pixels,
               "/Type /XObject /Subtype /Image /Width 4 /Height 4 /ColorSpace /DeviceRGB "
               "/BitsPerComponent 8 /Interpolate true"),
        Stream("0 0.6 0 rg 0.7 0.9 m 3.3 2.1 l 1.1 3.7 l h f",
               "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 4.3 4.3] /XStep 4.3 /YStep 4.3 "
               "/Matrix [0.97 0.26 -0.26 0.97 0.3 0.7] /Resources << >>"),
        Stream("/Ramp sh",
               "/Type /XObject /Subtype /Form /BBox [60 0 100 100] /Group << /S /Transparency /CS /DeviceRGB >> "
               "/Resources << /Shading << /Ramp << /ShadingType 2 /ColorSpace /DeviceGray /Coords [60 3 100 97] "
               "/Function << /FunctionType 2 /Domain [0 1] /C0 [0.1] /C1 [1] /N 1 >> >> >> >>"),
    });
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
        {"slanted antialiased edges", slantedPage(), 216, false},
        {"slanted antialiased edges at another resolution", slantedPage(), 331.2, false},
        {"slanted antialiased edges, quarter-turned page", slantedPage("/Rotate 90"), 216, false},
        {"slanted antialiased edges within a crop box", slantedPage("/CropBox [3.3 2.1 196.5 97.5]"), 216, false},
        {"picture, shading, pattern and soft mask", picturePage(), 216, false},
        {"picture, shading, pattern and soft mask, quarter-turned page", picturePage("/Rotate 90"), 144, false},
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

// The bitmap rounds the page's size up, the renderer rounds it half up, so the bitmap's last row
// or column may lie past the renderer's page and stays paper, banded as whole: at 150 dots per inch
// the 200 x 100 page is 416.7 x 208.3 pixels, at 100 dots per inch the 192.3 x 96.1 crop box
// 267.1 x 133.5.
TEST(PdfKitBandedRender, PageSizedOtherwiseByTheRendererLeavesTheSamePaper)
{
    const struct
    {
        const char *name;
        QByteArray pdf;
        double dpi;
        QSize size;
        bool lastRowPaper, lastColumnPaper;
    } cases[] = {
        {"a row more", slantedPage(), 150, QSize(417, 209), true, false},
        {"a row and a column more", slantedPage("/CropBox [5 3 197.3 99.1]"), 100, QSize(268, 134), true, true},
        {"quarter-turned, a row and a column more", slantedPage("/CropBox [5 3 197.3 99.1] /Rotate 90"), 100,
         QSize(134, 268), true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int code = 0;
        auto doc = pdfkit::PdfKitDocument::fromData(c.pdf, QByteArray(), code);
        ASSERT_TRUE(doc) << code;
        QString error;
        const QImage whole = doc->render(1, c.dpi, doc->defaultHiddenGroups(), error, 1);
        ASSERT_FALSE(whole.isNull()) << error.toStdString();
        EXPECT_EQ(whole.size(), c.size);
        for (int bands : {2, 4, c.size.height()}) {
            SCOPED_TRACE(std::to_string(bands) + " bands");
            const QImage banded = doc->render(1, c.dpi, doc->defaultHiddenGroups(), error, bands);
            ASSERT_FALSE(banded.isNull()) << error.toStdString();
            EXPECT_EQ(doc->lastRenderBands(), bands);
            EXPECT_EQ(differingPixels(whole, banded), 0);
        }
        int inkInLastRow = 0, inkInLastColumn = 0;
        for (int x = 0; x < whole.width(); ++x)
            inkInLastRow += whole.pixel(x, whole.height() - 1) != qRgb(255, 255, 255);
        for (int y = 0; y < whole.height(); ++y)
            inkInLastColumn += whole.pixel(whole.width() - 1, y) != qRgb(255, 255, 255);
        if (c.lastRowPaper) {
            EXPECT_EQ(inkInLastRow, 0);
        }
        if (c.lastColumnPaper) {
            EXPECT_EQ(inkInLastColumn, 0);
        }
    }
}
