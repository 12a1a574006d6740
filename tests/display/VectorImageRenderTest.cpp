// Invariants under test: a loaded PDF page becomes a displayable 24-bit drawing bitmap and an
// allocated picture at FDPI, and a resolution already in the picture (the owner's or the last
// render's) is kept; entities parsed at FDPI lie on the rendered strokes, also on a turned page
// and through the half-resolution render that is stretched to full size. A sheet's page is rendered
// in bands on every core, and the picture the viewer shows is the page rendered whole, stretched,
// pixel for pixel, antialiased slanted edges and all.

#include "VectorImageFixtures.h"

#include <gtest/gtest.h>

using namespace pdffixtures;
using namespace pagefixtures;

namespace {

TEST(VectorImageRender, ESheetRendersAtHalfResolutionStretchedToFullSize)
{
    PdfControl c;
    // A diagonal across the sheet and a short stroke near the far corner, where a scale error of
    // the stretch would show most.
    QByteArray pdf = pageWithLine(2592, 3456, 100, 100, 2492, 3356);
    ASSERT_TRUE(c.loadBytes(pdf));
    c.img.setPage(1);
    ASSERT_EQ(c.img.ScreenPixelsPerInch(), 96) << "the headless screen has 96 pixels per inch";
    ASSERT_TRUE(c.img.QuickPDFToBitmap(true, true)) << c.img.ErrorMsg().toStdString();
    EXPECT_EQ(c.img.DPI(), 144);
    EXPECT_DOUBLE_EQ(c.img.MaxZoom(), 217.01);
    EXPECT_EQ(c.img.DrawingBitmap().size(), QSize(5184, 6912));
    EXPECT_EQ(c.img.DrawingBitmap().depth(), 24);
    EXPECT_TRUE(TZavLEADImage::BitmapAllocated(&c.img.BitmapHdl()));
    EXPECT_EQ(c.img.BitmapWidth(), 5184);
    EXPECT_EQ(c.img.BitmapXRes(), 144);
    EXPECT_EQ(c.img.BitmapYRes(), 144);
    EXPECT_EQ(c.img.ImageRect(), QRect(QPoint(0, 0), QPoint(5183, 6911)));
    EXPECT_EQ(c.img.LastError(), -1);
    EXPECT_DOUBLE_EQ(c.img.PageWidth(), 36);
    EXPECT_GT(expectEntitiesOnStrokes(c.lib.Entities(), c.img.DrawingBitmap()), 0);
    // The corners away from the line stay white.
    EXPECT_EQ(Darkness(c.img.DrawingBitmap(), 5000, 300, 3), 255);
    EXPECT_EQ(Darkness(c.img.DrawingBitmap(), 300, 6600, 3), 255);

    // Again on the same control: the resolution is kept and the zoom limit comes from the picture.
    ASSERT_TRUE(c.img.QuickPDFToBitmap(true, false));
    EXPECT_EQ(c.img.DPI(), 144);
    EXPECT_DOUBLE_EQ(c.img.MaxZoom(), 400);
}

TEST(VectorImageRender, SheetIsRenderedInBandsAndShowsThePageRenderedWhole)
{
    PdfControl c;
    ASSERT_TRUE(c.loadBytes(SlantedSheet()));
    c.img.setPage(1);
    ASSERT_EQ(c.img.ScreenPixelsPerInch(), 96) << "the headless screen has 96 pixels per inch";
    ASSERT_TRUE(c.img.QuickPDFToBitmap(true, false)) << c.img.ErrorMsg().toStdString();
    ASSERT_EQ(c.img.DPI(), 216);
    pdfkit::PdfKitDocument *doc = c.lib.Document();
    ASSERT_TRUE(doc);
    EXPECT_GT(doc->lastRenderBands(), 1);
    const QImage shown = c.img.DrawingBitmap();
    ASSERT_EQ(shown.size(), QSize(7776, 5184));

    const QImage expected = WholePageAsShown(*doc, 216, shown.size());
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(DifferingRows(shown, expected), 0) << "rows differing from the page rendered whole";
    // The comparison saw drawing: the pens cross the middle of the sheet.
    EXPECT_LT(Darkness(shown, shown.width() / 2, shown.height() / 2, 60), 250);
}

TEST(VectorImageRender, LetterPageChoosesItsOwnResolution)
{
    PdfControl c;
    ASSERT_TRUE(c.loadBytes(pageWithLine(612, 792, 72, 72, 540, 720)));
    ASSERT_EQ(c.img.ScreenPixelsPerInch(), 96) << "the headless screen has 96 pixels per inch";
    ASSERT_TRUE(c.img.QuickPDFToBitmap(true, false)) << c.img.ErrorMsg().toStdString();
    EXPECT_EQ(c.img.DPI(), 576);
    EXPECT_DOUBLE_EQ(c.img.MaxZoom(), 600);
    EXPECT_EQ(c.img.DrawingBitmap().size(), QSize(4896, 6336));
    // The line's ends at 576 / 72 = 8 pixels per unit, y from the top.
    EXPECT_LT(Darkness(c.img.DrawingBitmap(), 72 * 8 + 40, (792 - 72) * 8 - 55, 2), 80);
    EXPECT_LT(Darkness(c.img.DrawingBitmap(), 540 * 8 - 40, (792 - 720) * 8 + 55, 2), 80);
}

TEST(VectorImageRender, ResolutionInThePictureIsKeptUntilTheOwnerAsksForTheAutomaticOne)
{
    PdfControl c;
    QByteArray pdf = ThreeLayers();
    ASSERT_TRUE(c.loadBytes(pdf));
    c.img.UpdateDPI(144, 144); // the owner fixes the resolution before the render
    ASSERT_TRUE(c.img.QuickPDFToBitmap(true, true));
    EXPECT_EQ(c.img.DPI(), 144);
    EXPECT_EQ(c.img.DrawingBitmap().size(), QSize(400, 200));
    EXPECT_GT(expectEntitiesOnStrokes(c.lib.Entities(), c.img.DrawingBitmap()), 0);

    // Loading again keeps the record's resolution although the picture is freed.
    ASSERT_TRUE(c.loadBytes(pdf));
    EXPECT_FALSE(TZavLEADImage::BitmapAllocated(&c.img.BitmapHdl()));
    ASSERT_TRUE(c.img.QuickPDFToBitmap(true, false));
    EXPECT_EQ(c.img.DPI(), 144);

    c.img.UpdateDPI(0, 0);
    ASSERT_TRUE(c.img.QuickPDFToBitmap(true, true));
    if (c.img.ScreenPixelsPerInch() == 96) {
        EXPECT_EQ(c.img.DPI(), 576); // 200 units long: ratio 50 becomes 8
    }
    EXPECT_EQ(c.img.DrawingBitmap().width(), 200 * c.img.DPI() / 72);
    EXPECT_GT(expectEntitiesOnStrokes(c.lib.Entities(), c.img.DrawingBitmap()), 0);
}

TEST(VectorImageRender, EntitiesLieOnTheRenderedStrokesAtEveryResolutionPath)
{
    // 72 dpi renders directly; above it the half-resolution picture is stretched.
    for (int dpi : {72, 144, 216, 576}) {
        SCOPED_TRACE(dpi);
        PdfControl c;
        ASSERT_TRUE(c.loadBytes(ThreeLayers()));
        c.img.UpdateDPI(dpi, dpi);
        ASSERT_TRUE(c.img.QuickPDFToBitmap(true, true));
        const QImage &bmp = c.img.DrawingBitmap();
        ASSERT_EQ(bmp.size(), QSize(200 * dpi / 72, 100 * dpi / 72));
        EXPECT_GT(expectEntitiesOnStrokes(c.lib.Entities(), bmp), 0);
        // Tight probes beside each horizontal stroke (4 units wide): white one unit beyond its edge.
        const double k = dpi / 72.0;
        for (double y : {80.0, 50.0, 20.0}) {
            double py = (100 - y) * k;
            EXPECT_LT(Darkness(bmp, 110 * k, py + 1.5 * k, 0), 80) << y;
            EXPECT_LT(Darkness(bmp, 110 * k, py - 1.5 * k, 0), 80) << y;
            EXPECT_GT(Darkness(bmp, 110 * k, py + 3 * k, 0), 200) << y;
            EXPECT_GT(Darkness(bmp, 110 * k, py - 3 * k, 0), 200) << y;
        }
    }
}

TEST(VectorImageRender, TurnedPageTakesWidthFromHeightAndKeepsEntitiesOnStrokes)
{
    PdfControl c;
    ASSERT_TRUE(c.loadBytes(pageWithLine(200, 100, 20, 20, 180, 60, "/Rotate 90")));
    EXPECT_EQ(c.img.PageRotation(), 90);
    c.img.UpdateDPI(144, 144);
    ASSERT_TRUE(c.img.QuickPDFToBitmap(true, true));
    EXPECT_EQ(c.img.DrawingBitmap().size(), QSize(200, 400));
    EXPECT_GT(expectEntitiesOnStrokes(c.lib.Entities(), c.img.DrawingBitmap()), 0);
}

TEST(VectorImageRender, ZeroSizePageIsAClearErrorAt72Dpi)
{
    PdfControl c;
    QByteArray pdf = MakePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 0 0] /Contents 4 0 R >>",
        Stream("0 0 m 10 10 l S"),
    });
    ASSERT_TRUE(c.loadBytes(pdf));
    EXPECT_FALSE(c.img.QuickPDFToBitmap(true, false));
    EXPECT_EQ(c.img.DPI(), 72);
    EXPECT_EQ(c.img.ErrorMsg(), "Invalid Image Dimensions");
}

TEST(VectorImageRender, ReleasingThePaintInhibitRendersAgain)
{
    PdfControl c;
    ASSERT_TRUE(c.loadBytes(ThreeLayers()));
    c.img.UpdateDPI(72, 72);
    c.img.setPDFPaintInhibit(true);
    EXPECT_TRUE(c.img.DrawingBitmap().isNull());
    c.img.setPDFPaintInhibit(true);
    EXPECT_TRUE(c.img.DrawingBitmap().isNull());
    c.img.setPDFPaintInhibit(false);
    EXPECT_EQ(c.img.DrawingBitmap().size(), QSize(200, 100));
}

} // namespace
