// Invariants under test for the PDF page image control:
// - the automatic resolution (FDPI), the zoom limit (MaxZoom) and the bitmap size follow the
//   fixed arithmetic (pixel target 10000, ratio above 10 becomes 8, multiples of 72, at most 792,
//   zoom limit from the previous picture capped at 400), including the E-size and letter sheets;
// - a loaded PDF page becomes a displayable 24-bit drawing bitmap and an allocated picture at FDPI,
//   and a resolution already in the picture (the owner's or the last render's) is kept;
// - entities parsed at FDPI lie on the rendered strokes, also on a turned page and through the
//   half-resolution render that is stretched to full size;
// - hiding a layer changes the rendered pixels of that layer only; layers are numbered from 1 in
//   the flattened order with their labels and group identifiers;
// - error codes and their texts are verbatim; selection failures go through the message event;
// - a raster file through the control behaves exactly as through the raster control.

#include "display/VectorImage.h"
#include "common/PdfFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pdffixtures;

namespace {

// Sets a last error directly, so every code's text can be read.
class ErrorProbe : public TZavVectorImage
{
public:
    // Stores the code unchanged, in the sign the control keeps internally. LastError() gives the
    // negated value, so storing -100414 reads back as 100414.
    void setLastError(int code) { fLastError = code; }
};

// Collects what a control reports through its message event. The attached handler holds a pointer
// to this object, so the log must neither move nor go away while the control can still raise a
// message. One log may serve several controls; count then adds up over them while the texts are
// those of the latest message.
struct MessageLog
{
    QString caption, text;
    rtl::TMsgDlgType type = rtl::TMsgDlgType::mtWarning;
    int count = 0;
    void attach(TZavLEADImage &img)
    {
        img.OnMessageEvent = [this](const QString &c, const QString &m, rtl::TMsgDlgType t, rtl::TMsgDlgButtons, int,
                                    rtl::TMsgDlgBtn, int &result, QObject *) {
            caption = c;
            text = m;
            type = t;
            ++count;
            // The handler passes its answer back through the reference parameter, here as if OK
            // had been chosen.
            result = rtl::mrOk;
        };
    }
};

// Uses EXPECT_TRUE because the fatal ASSERT macros of gtest work only in functions returning void.
// The QFile closes as it goes out of scope, so the bytes are on disk before a test opens the
// returned path.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// A page of the given size in points with a 4-point black line from (x1, y1) to (x2, y2), in
// PDF units (origin bottom left).
QByteArray pageWithLine(double w, double h, double x1, double y1, double x2, double y2,
                        const QByteArray &pageEntries = QByteArray())
{
    // QByteArray::number writes a double with six significant digits and changes to exponent form
    // from 1000000 up, which PDF syntax does not allow. Coordinates and page sizes passed to this
    // helper must therefore stay below that.
    QByteArray content = "0 G 4 w " + QByteArray::number(x1) + " " + QByteArray::number(y1) + " m " +
        QByteArray::number(x2) + " " + QByteArray::number(y2) + " l S\n";
    // The references depend on the order of this list: the page tree is object 2, the page object
    // 3 and the content stream object 4. pageEntries goes straight into the page dictionary, for
    // example "/Rotate 90".
    return MakePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(w) + " " + QByteArray::number(h) +
            "] /Contents 4 0 R /Resources << >> " + pageEntries + " >>",
        Stream(content),
    });
}

// Every polyline entity's segments, sampled, fall on dark pixels of the drawing bitmap.
int expectEntitiesOnStrokes(const TZavPDFEntityArrayByLayer &layers, const QImage &img)
{
    // Callers also require a result above 0, since a page that yielded no entities would otherwise
    // pass without a single point having been compared.
    return ExpectEntitiesOnStrokes(layers, img, 80, {0.1, 0.5, 0.9});
}

// A control wired to its own document object. The member order matters: img is declared after lib
// and so is destroyed first, while the library it points to still exists.
struct PdfControl
{
    TZavPDFLibrary lib;
    TZavVectorImage img;
    PdfControl()
    {
        img.setQuickPDF(&lib);
        // With this set, the page comes from the document object.
        // SelectionFailuresGoThroughTheMessageEvent switches it off, and there the page number
        // stays -1 after a load until setPage is called.
        img.setUsingPDFLibrary(true);
    }
    // The buffer is gone when this returns, yet the tests render and parse afterwards, so the load
    // must take in everything it needs from the stream before it ends.
    bool loadBytes(const QByteArray &pdf, int page = 1)
    {
        QBuffer buf;
        buf.setData(pdf);
        buf.open(QIODevice::ReadOnly);
        return img.LoadPDFStream(&buf, page);
    }
};

// ------------------------------------------------------------------------------ arithmetic

TEST(VectorImageResolution, AutomaticChoiceTable)
{
    struct Case
    {
        const char *name;
        double w, h;
        int rotation, ppi;
        int dpi;
        double maxZoom;
        int bmpW, bmpH;
    };
    // The zoom is ratio * 72 / ppi * 100 and the resolution is zoom * ppi / 100, rounded and
    // brought down to a multiple of 72. For letter at 96 ppi that is 8 * 75 = 600 and then 576; at
    // 144 ppi the zoom falls to 400 but the resolution is again 576. A quarter turn swaps the
    // bitmap sides and leaves the resolution alone. Bitmap sides are size * DPI / 72 rounded up:
    // 595.28 * 8 = 4762.24 gives 4763.
    const Case cases[] = {
        // ratio 10000 / 3456; nearest(208.33) = 208 brought down to 144.
        {"ANSI E sheet", 2592, 3456, 0, 96, 144, 217.01, 5184, 6912},
        // ratio 12.6 becomes 8.
        {"letter", 612, 792, 0, 96, 576, 600, 4896, 6336},
        {"letter turned 90", 612, 792, 90, 96, 576, 600, 6336, 4896},
        {"letter turned 270", 612, 792, 270, 96, 576, 600, 6336, 4896},
        {"letter turned 180", 612, 792, 180, 96, 576, 600, 4896, 6336},
        {"letter on a 144 ppi screen", 612, 792, 0, 144, 576, 400, 4896, 6336},
        // ratio 10000 / 2592 = 3.858: 289.35 % -> nearest(277.78) = 278 -> 216.
        {"ARCH D sheet", 2592, 1728, 0, 96, 216, 289.35, 7776, 5184},
        // ratio exactly 10 stays 10.
        {"ratio 10", 1000, 500, 0, 96, 720, 750, 10000, 5000},
        // ratio 9.09: 681.82 % -> nearest(654.55) = 655 -> 648.
        {"ratio between 8 and 10", 1100, 100, 0, 96, 648, 681.82, 9900, 900},
        // ratio 1.5: 112.5 % -> 108 -> below 72 multiples -> raised to 72.
        {"zero-size box", 0, 0, 0, 96, 72, 112.5, 0, 0},
        // a huge sheet: ratio 0.69 -> 52.08 % -> 50 -> 72.
        {"200 inch sheet", 14400, 3000, 0, 96, 72, 52.08, 14400, 3000},
        // fractional sizes are rounded before the ratio and rounded up for the bitmap.
        {"fractional A4", 595.28, 841.89, 0, 96, 576, 600, 4763, 6736},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TZavPageResolution r = TZavVectorImage::AutomaticResolution(c.w, c.h, c.rotation, c.ppi);
        EXPECT_EQ(r.DPI, c.dpi);
        // EXPECT_DOUBLE_EQ tolerates just a few units in the last place, so the zoom limit itself
        // has to be rounded to two decimals; an unrounded 217.0138 would fail against 217.01.
        EXPECT_DOUBLE_EQ(r.MaxZoom, c.maxZoom);
        // Takes the resolution just computed, not the one in the table, so a wrong DPI also shows
        // up as a wrong bitmap size.
        QSize s = TZavVectorImage::RenderedSize(c.w, c.h, c.rotation, r.DPI);
        EXPECT_EQ(s, QSize(c.bmpW, c.bmpH));
    }
}

TEST(VectorImageResolution, ZoomLimitTable)
{
    struct Case
    {
        int w, h;
        double before, after;
    };
    // The divisor is the longer side: 6912 in the third row, 100000 in the fourth. The earlier
    // limit serves as the fallback when there is no picture and is no upper bound, as the last row
    // shows, where 50 rises to 400.
    const Case cases[] = {
        {0, 0, 217.01, 217.01}, // no picture yet: the automatic choice stands
        {5184, 0, 217.01, 217.01}, // empty product
        {5184, 6912, 217.01, 400}, // 262144 / 6912 = 37.93 -> 3793 -> capped at 400
        {100000, 10, 600, 262}, // 2.62144 -> 2.62 -> 262
        {262144, 1, 600, 100}, // exactly 1
        {65536, 100, 50, 400}, // exactly 4 -> 400
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(TZavVectorImage::ZoomLimit(c.w, c.h, c.before), c.after) << c.w << "x" << c.h;
}

// The screen resolution is a divisor in the zoom arithmetic, so it must be positive even on a
// control that has neither a document nor a document object.
TEST(VectorImageResolution, ControlReportsTheScreenResolutionItChoosesWith)
{
    TZavVectorImage img;
    EXPECT_GT(img.ScreenPixelsPerInch(), 0);
}

// ------------------------------------------------------------------------------ loading and rendering

TEST(VectorImageRender, ESheetRendersAtHalfResolutionStretchedToFullSize)
{
    PdfControl c;
    // A diagonal across the sheet and a short stroke near the far corner, where a scale error of
    // the stretch would show most.
    QByteArray pdf = pageWithLine(2592, 3456, 100, 100, 2492, 3356);
    ASSERT_TRUE(c.loadBytes(pdf));
    c.img.setPage(1);
    // The expected 144 and 217.01 are the results for 96 pixels per inch; the zoom limit differs
    // on any other screen.
    if (c.img.ScreenPixelsPerInch() != 96)
        GTEST_SKIP() << "screen is not 96 pixels per inch";
    // The first argument asks for the picture, the second for the page's entities. Either can be
    // requested alone: (false, true) parses and leaves the drawing bitmap null.
    ASSERT_TRUE(c.img.QuickPDFToBitmap(true, true)) << c.img.ErrorMsg().toStdString();
    EXPECT_EQ(c.img.DPI(), 144);
    EXPECT_DOUBLE_EQ(c.img.MaxZoom(), 217.01);
    EXPECT_EQ(c.img.DrawingBitmap().size(), QSize(5184, 6912));
    EXPECT_EQ(c.img.DrawingBitmap().depth(), 24);
    EXPECT_TRUE(TZavLEADImage::BitmapAllocated(&c.img.BitmapHdl()));
    EXPECT_EQ(c.img.BitmapWidth(), 5184);
    EXPECT_EQ(c.img.BitmapXRes(), 144);
    EXPECT_EQ(c.img.BitmapYRes(), 144);
    // A QRect built from two points includes both of them, so the far corner is one less than the
    // size: 5183 and 6911 for a picture of 5184 by 6912.
    EXPECT_EQ(c.img.ImageRect(), QRect(QPoint(0, 0), QPoint(5183, 6911)));
    // Success is stored as 1, and LastError() negates what is stored.
    EXPECT_EQ(c.img.LastError(), -1);
    // The width is in inches: 2592 points / 72 = 36.
    EXPECT_DOUBLE_EQ(c.img.PageWidth(), 36);
    EXPECT_GT(expectEntitiesOnStrokes(c.lib.Entities(), c.img.DrawingBitmap()), 0);
    // The corners away from the line stay white.
    EXPECT_EQ(Darkness(c.img.DrawingBitmap(), 5000, 300, 3), 255);
    // Darkness returns 255 for pure white and low values for ink. This probe is the tighter of the
    // two: the stroke starts at pixel (200, 6712), is 8 pixels wide and passes about 14 pixels
    // from (300, 6600), so a small shift or scale error would darken it.
    EXPECT_EQ(Darkness(c.img.DrawingBitmap(), 300, 6600, 3), 255);

    // Again on the same control: the resolution is kept and the zoom limit comes from the picture.
    ASSERT_TRUE(c.img.QuickPDFToBitmap(true, false));
    EXPECT_EQ(c.img.DPI(), 144);
    // The picture from the first render is now 6912 pixels high, and 262144 / 6912 gives 3793 %,
    // which the cap cuts to 400. The first call had no picture to measure and kept 217.01.
    EXPECT_DOUBLE_EQ(c.img.MaxZoom(), 400);
}

TEST(VectorImageRender, LetterPageChoosesItsOwnResolution)
{
    PdfControl c;
    ASSERT_TRUE(c.loadBytes(pageWithLine(612, 792, 72, 72, 540, 720)));
    if (c.img.ScreenPixelsPerInch() != 96)
        GTEST_SKIP() << "screen is not 96 pixels per inch";
    ASSERT_TRUE(c.img.QuickPDFToBitmap(true, false)) << c.img.ErrorMsg().toStdString();
    EXPECT_EQ(c.img.DPI(), 576);
    EXPECT_DOUBLE_EQ(c.img.MaxZoom(), 600);
    EXPECT_EQ(c.img.DrawingBitmap().size(), QSize(4896, 6336));
    // The line's ends at 576 / 72 = 8 pixels per unit, y from the top.
    EXPECT_LT(Darkness(c.img.DrawingBitmap(), 72 * 8 + 40, (792 - 72) * 8 - 55, 2), 80);
    // Both probes step inward along the line. It falls 5184 pixels over 3744, a slope of about
    // 1.385, so 40 pixels across go with 55 down and the probe stays near the middle of the
    // 32-pixel stroke.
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
    // The page is 200 by 100 units, and 144 / 72 gives 2 pixels per unit.
    EXPECT_EQ(c.img.DrawingBitmap().size(), QSize(400, 200));
    EXPECT_GT(expectEntitiesOnStrokes(c.lib.Entities(), c.img.DrawingBitmap()), 0);

    // Loading again keeps the record's resolution although the picture is freed.
    ASSERT_TRUE(c.loadBytes(pdf));
    EXPECT_FALSE(TZavLEADImage::BitmapAllocated(&c.img.BitmapHdl()));
    ASSERT_TRUE(c.img.QuickPDFToBitmap(true, false));
    EXPECT_EQ(c.img.DPI(), 144);

    // A resolution of zero in the picture counts as none chosen, which brings back the automatic
    // choice at the next render.
    c.img.UpdateDPI(0, 0);
    ASSERT_TRUE(c.img.QuickPDFToBitmap(true, true));
    if (c.img.ScreenPixelsPerInch() == 96) {
        EXPECT_EQ(c.img.DPI(), 576); // 200 units long: ratio 50 becomes 8
    }
    // Stated through the resolution actually chosen, so it holds on screens that are not 96 pixels
    // per inch too.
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
        // Fatal on a mismatch, because the probes below turn page units into pixel positions that
        // make sense only in a bitmap of exactly this size.
        ASSERT_EQ(bmp.size(), QSize(200 * dpi / 72, 100 * dpi / 72));
        EXPECT_GT(expectEntitiesOnStrokes(c.lib.Entities(), bmp), 0);
        // Tight probes beside each horizontal stroke (4 units wide): white one unit beyond its edge.
        const double k = dpi / 72.0;
        // The strokes reach 2 units either side of their centre. The probes at 1.5 must be dark
        // and those at 3 white, so a vertical shift of more than half a unit takes an inner probe
        // off the ink, and testing both sides catches a shift in either direction. At 144 dpi half
        // a unit is a single pixel.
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
    // Unturned, the page would be 400 by 200 at 2 pixels per unit; the quarter turn swaps the
    // sides.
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
    // Loading such a page succeeds; it is the render that refuses it.
    ASSERT_TRUE(c.loadBytes(pdf));
    EXPECT_FALSE(c.img.QuickPDFToBitmap(true, false));
    // The resolution is settled before the size is refused, so it can be read after the failure.
    // An empty box counts as ratio 1.5, that is 108 dpi, which comes down to 72 and gives a bitmap
    // 0 pixels wide.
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
    // Setting the inhibit twice and releasing it once must be enough to render: it is a plain flag
    // and does not count nested calls.
    c.img.setPDFPaintInhibit(true);
    EXPECT_TRUE(c.img.DrawingBitmap().isNull());
    // Releasing the flag renders by itself; no call to QuickPDFToBitmap follows.
    c.img.setPDFPaintInhibit(false);
    EXPECT_EQ(c.img.DrawingBitmap().size(), QSize(200, 100));
}

// ------------------------------------------------------------------------------ layers

TEST(VectorImageLayers, HidingALayerChangesOnlyItsPixels)
{
    PdfControl c;
    ASSERT_TRUE(c.loadBytes(ThreeLayers()));
    c.img.UpdateDPI(144, 144);
    ASSERT_TRUE(c.img.QuickPDFToBitmap(true, true));
    EXPECT_TRUE(c.img.IsVector());
    EXPECT_TRUE(c.img.PageParsed());
    EXPECT_EQ(c.img.LayerCount(), 4);
    EXPECT_EQ(c.img.GetPageLayerCount(0), 3); // the groups its marked content names
    // One stroke for each of the three groups and one outside them all.
    EXPECT_EQ(c.img.GetPageEntityCount(0), 4);
    EXPECT_EQ(c.img.EntityCount(), 4);
    EXPECT_EQ(c.img.DocumentIndex(), 1);

    struct Item
    {
        const char *label;
        int id;
    };
    // Layer numbers start at 1, hence items[i - 1] below. "Plan" is a heading in the order list
    // with no group of its own, so its identifier is 0.
    const Item items[] = {{"Plan", 0}, {"A", 1}, {"B", 2}, {"C", 3}};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(c.img.getLayerName(i), items[i - 1].label) << i;
        EXPECT_EQ(c.img.GetPDFOCGItemID(i), items[i - 1].id) << i;
    }
    // The inverse of GetPDFOCGItemID: group 2 is "B", which is layer 3. Identifier 0 leads back to
    // the heading at layer 1, and an unknown identifier gives -1.
    EXPECT_EQ(c.img.GetPDFLayer(2), 3);
    EXPECT_EQ(c.img.GetPDFLayer(0), 1);
    EXPECT_EQ(c.img.GetPDFLayer(99), -1);

    // Fetches the bitmap at each call, so the same helper works after every new render. The factor
    // 2 is 144 / 72 and has to change with the resolution set above.
    auto dark = [&](double y) { return Darkness(c.img.DrawingBitmap(), 110 * 2, (100 - y) * 2, 1); };
    EXPECT_LT(dark(80), 80);
    EXPECT_LT(dark(50), 80);
    EXPECT_LT(dark(20), 80);

    // Visibility is addressed by group identifier, not by layer number: layer 3 has identifier 2,
    // and passing 3 would hide "C" instead.
    const int groupB = c.img.GetPDFOCGItemID(3);
    EXPECT_TRUE(c.img.getLayerVisible(groupB));
    c.img.setLayerVisible(groupB, false);
    EXPECT_FALSE(c.img.getLayerVisible(groupB));
    // The changed visibility reaches the bitmap through a new render. The entities need no second
    // parse for that.
    ASSERT_TRUE(c.img.QuickPDFToBitmap(true, false));
    EXPECT_LT(dark(80), 80);
    EXPECT_EQ(dark(50), 255);
    EXPECT_LT(dark(20), 80);
    // The stroke outside every group stays.
    EXPECT_LT(Darkness(c.img.DrawingBitmap(), 20, 100, 1), 80);

    c.img.setLayerVisible(groupB, true);
    ASSERT_TRUE(c.img.QuickPDFToBitmap(true, false));
    EXPECT_LT(dark(50), 80);
}

// A document without an order list, with no optional content at all or with groups but no
// "Order", shows one visible layer named "Default", before and after its page is parsed, and the
// page lists that layer.
TEST(VectorImageLayers, DocumentWithoutAnOrderListShowsTheSingleDefaultLayer)
{
    // Has a real group named "Walls" that is switched on but appears in no order list, so the
    // layer list must show "Default" and not that name.
    const QByteArray groupsWithoutOrder = MakePdf({
        "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R] /D << /ON [5 0 R] >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R "
        "/Resources << /Properties << /oc1 5 0 R >> >> >>",
        Stream("0 G 4 w /OC /oc1 BDC 10 10 m 190 90 l S EMC"),
        "<< /Type /OCG /Name (Walls) >>",
    });
    const struct
    {
        const char *name;
        QByteArray pdf;
    } cases[] = {{"no optional content", pageWithLine(200, 100, 10, 10, 190, 90)},
                 {"groups without an order list", groupsWithoutOrder}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        PdfControl c;
        ASSERT_TRUE(c.loadBytes(row.pdf));
        c.img.setPage(1);
        EXPECT_EQ(c.img.LayerCount(), 1);
        EXPECT_EQ(c.img.getLayerName(1), "Default");
        EXPECT_EQ(c.img.getLayerName(2), "");
        EXPECT_TRUE(c.img.getLayerVisible(1));
        // With the single default layer any number counts as visible, even one that names no
        // layer.
        EXPECT_TRUE(c.img.getLayerVisible(57));
        EXPECT_EQ(c.img.GetPDFOCGItemID(1), 0);
        ASSERT_TRUE(c.img.QuickPDFToBitmap(false, true));
        EXPECT_EQ(c.img.getLayerName(1), "Default");
        // Fatal on a mismatch, since the next two checks read entry 0 of this list.
        ASSERT_EQ(c.img.GetPageLayerCount(0), 1);
        EXPECT_EQ(c.lib.PageLayerName(0, 0), "Default");
        // The arguments, page and position in the page's list, count from 0, whereas the layer
        // number returned counts from 1.
        EXPECT_EQ(c.lib.PageLayerLayer(0, 0), 1);
    }
}

// Without a document object these queries return neutral values and do not raise: 0, false or an
// empty string, and -1 for the lookups where 0 could be taken for a real answer. Loading is
// different and does raise, see LoadingWithoutADocumentObjectRaises.
TEST(VectorImageLayers, AnswersWithoutADocumentObject)
{
    TZavVectorImage img;
    EXPECT_EQ(img.LayerCount(), 0);
    EXPECT_FALSE(img.getLayerVisible(1));
    EXPECT_FALSE(img.IsVector());
    EXPECT_FALSE(img.PageParsed());
    EXPECT_EQ(img.DocumentIndex(), 0);
    EXPECT_EQ(img.EntityCount(), 0);
    EXPECT_EQ(img.GetPageEntityCount(0), 0);
    EXPECT_EQ(img.GetPageLayerCount(0), 0);
    EXPECT_EQ(img.getLayerName(1), "");
    EXPECT_EQ(img.GetPDFOCGItemID(1), 0);
    EXPECT_EQ(img.GetPDFLayer(0), -1);
    EXPECT_EQ(img.PageRotation(), 0);
    EXPECT_FALSE(img.CanDelete(1, 1));
    EXPECT_FALSE(img.CanRemove(1));
    EXPECT_EQ(img.IsPDFLoaded("x.pdf"), -1);
    // Even when told to read the page through a document object that is absent, the control
    // answers with a fixed width of 11.
    img.setUsingPDFLibrary(true);
    EXPECT_DOUBLE_EQ(img.PageWidth(), 11);
}

TEST(VectorImageLayers, IteratingALayerRaisesTheEventOncePerEntity)
{
    PdfControl c;
    ASSERT_TRUE(c.loadBytes(ThreeLayers()));
    ASSERT_TRUE(c.img.QuickPDFToBitmap(false, true));
    EXPECT_TRUE(c.img.DrawingBitmap().isNull());
    std::vector<int> layers;
    // The handler appends to layers, so the vector has to be emptied before the second iteration
    // or its size would include the earlier entity.
    c.img.OnEnumerateEntity = [&](const TZavPDFEntity &e, TZavPDFLibrary *sender) {
        EXPECT_EQ(sender, &c.lib);
        layers.push_back(e.FLayer);
    };
    c.img.IterateEntities(3);
    EXPECT_EQ(layers, std::vector<int>({3}));
    layers.clear();
    // No group belongs to layer 1, so the single entity found there is the stroke drawn outside
    // every group.
    c.img.IterateEntities(1);
    EXPECT_EQ(layers.size(), 1u);
}

// ------------------------------------------------------------------------------ documents

TEST(VectorImageDocuments, FileLoadsAreFoundByNameIgnoringCase)
{
    QTemporaryDir dir;
    QString plan = writeFile(dir, "Plan.pdf", ThreeLayers());
    QString other = writeFile(dir, "Other.pdf", pageWithLine(200, 100, 10, 10, 190, 90));
    PdfControl c;
    // The last argument names a document already held, and -1 asks for the file to be read.
    // Loading another file adds a document beside the first and does not replace it.
    ASSERT_TRUE(c.img.LoadPDFFile(plan, 1, -1));
    const int planID = c.img.PDFDocument();
    EXPECT_GT(planID, 0);
    EXPECT_EQ(c.img.InfoTotalPages(), 1);
    ASSERT_TRUE(c.img.LoadPDFFile(other, 1, -1));
    const int otherID = c.img.PDFDocument();
    EXPECT_NE(planID, otherID);
    EXPECT_EQ(c.img.IsPDFLoaded(dir.filePath("PLAN.PDF")), planID);
    EXPECT_EQ(c.img.IsPDFLoaded(dir.filePath("missing.pdf")), -1);
    EXPECT_EQ(c.lib.SelectedDocument(), otherID); // the selection is put back

    // A document read from a stream has no file name; an empty name finds no document.
    ASSERT_TRUE(c.loadBytes(ThreeLayers()));
    const int streamID = c.img.PDFDocument();
    EXPECT_EQ(c.img.IsPDFLoaded(""), -1);
    EXPECT_EQ(c.lib.SelectedDocument(), streamID);

    // Reusing a document the object holds loads nothing.
    ASSERT_TRUE(c.img.LoadPDFFile(plan, 1, planID));
    EXPECT_EQ(c.img.PDFDocument(), planID);
    // Still three documents, Plan, Other and the one from the stream: passing planID selected the
    // held copy and did not read the file a second time.
    EXPECT_EQ(c.lib.DocumentCount(), 3);
    EXPECT_EQ(c.img.LayerCount(), 4);
}

TEST(VectorImageDocuments, DocumentsInUseByAParsedPageAreKept)
{
    QTemporaryDir dir;
    QString plan = writeFile(dir, "Plan.pdf", ThreeLayers());
    PdfControl c;
    ASSERT_TRUE(c.img.LoadPDFFile(plan, 1, -1));
    const int id = c.img.PDFDocument();
    EXPECT_TRUE(c.img.CanDelete(id, 1)); // never parsed
    EXPECT_TRUE(c.img.CanRemove(id));
    // Parsing alone, without a picture, is enough to mark the document as in use.
    ASSERT_TRUE(c.img.QuickPDFToBitmap(false, true));
    EXPECT_TRUE(c.img.CanDelete(id, 1)); // only this page is parsed
    EXPECT_FALSE(c.img.CanDelete(id, 2)); // another page would still use it
    EXPECT_FALSE(c.img.CanRemove(id));
    EXPECT_FALSE(c.img.CanDelete(-1, 1)); // the unused first table entry

    // DeleteDrawing compares the name it is given with this one, so plan + "x" removes nothing.
    // With the right name the result follows CanDelete: page 2 is refused because page 1 is
    // parsed, while page 1 is accepted and the document goes.
    c.img.setFullFileName(plan);
    c.img.DeleteDrawing(plan + "x", 1);
    EXPECT_EQ(c.lib.DocumentCount(), 1);
    c.img.DeleteDrawing(plan, 2);
    EXPECT_EQ(c.lib.DocumentCount(), 1);
    c.img.DeleteDrawing(plan, 1);
    EXPECT_EQ(c.lib.DocumentCount(), 0);
}

TEST(VectorImageDocuments, AssignTakesTheDocumentAndPicture)
{
    PdfControl c;
    ASSERT_TRUE(c.loadBytes(ThreeLayers()));
    c.img.UpdateDPI(72, 72);
    ASSERT_TRUE(c.img.QuickPDFToBitmap(true, false));
    // A value the arithmetic would not produce, as a 200 by 100 picture gives the capped 400.
    // Finding 123.45 in the copy proves that the limit was carried over and not worked out again.
    c.img.setMaxZoom(123.45);
    TZavVectorImage copy;
    copy.Assign(&c.img);
    // The copy points to the same document object and does not get one of its own, so that object
    // has to outlive both controls.
    EXPECT_EQ(copy.QuickPDF(), &c.lib);
    EXPECT_EQ(copy.PDFDocument(), c.img.PDFDocument());
    EXPECT_TRUE(copy.UsingPDFLibrary());
    EXPECT_DOUBLE_EQ(copy.MaxZoom(), 123.45);
    EXPECT_EQ(copy.BitmapWidth(), 200);
    EXPECT_EQ(copy.BitmapXRes(), 72);
    EXPECT_EQ(copy.Page(), 1);
}

// ------------------------------------------------------------------------------ errors

TEST(VectorImageErrors, PdfErrorTextsVerbatim)
{
    struct Case
    {
        int code;
        const char *text;
    };
    // Each text ends with its own code in brackets. The last three rows have no text of their own,
    // 413 being the first number after the 4xx block, and they must still show the number they
    // were given, including a negative one.
    const Case cases[] = {
        {101, "The Strength parameter passed to the Encrypt function was invalid (101)"},
        {102,
         "The Permissions parameter passed to the Encrypt function was invalid. Use the EncodePermissions "
         "function to construct a value for this parameter (102)"},
        {103, "The Encrypt function was used on a document that was already encrypted (103)"},
        {104, "The Encrypt function failed for an unknown reason (104)"},
        {201, "The SetInformation function failed because the document is encrypted (201)"},
        {202, "The Key parameter passed to the SetInformation function was out of range (202)"},
        {301, "An invalid combination of barcode and option was sent to the DrawBarcode function (301)"},
        {302, "Non-numeric characters were sent to DrawBarcode using EAN-13 (302)"},
        {303, "The EAN-13 barcode has an invalid checksum character (303)"},
        {401, "Could not open input file (401)"},
        {402, "Output file already exists and could not be deleted (402)"},
        {403, "Could not open output file (403)"},
        {404, "Invalid password (404)"},
        {405, "Document is not encrypted (405)"},
        {406, "Document is already encrypted (406)"},
        {407, "Invalid encryption strength (407)"},
        {408, "Invalid permissions (408)"},
        {409, "Invalid file structure, file is damaged (409)"},
        {410, "One of the input files is encrypted (410)"},
        {411, "File not found (411)"},
        {412, "Invalid page range list (412)"},
        {501, "The specified FileHandle was invalid (501)"},
        {0, "Unknown error (0)"},
        {413, "Unknown error (413)"},
        {-1, "Unknown error (-1)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PDFErrorText(c.code), QString::fromLatin1(c.text));
}

TEST(VectorImageErrors, ErrorMessagesByCode)
{
    TZavPDFLibrary lib;
    ErrorProbe img;
    img.setQuickPDF(&lib);
    struct Case
    {
        int code;
        const char *text;
    };
    // Library errors are stored as -(100003 + code): -100003 gives 0 and -100414 gives 411. The
    // text for -100001 ends in a dash because the renderer's own message is added there, and no
    // render has run in this test.
    const Case cases[] = {
        {1, "Success"},
        {-10, "File not found"},
        {-100000, "Unknown error"},
        {-100001, "Error rendering image - "},
        {-100002, "Error converting TBitmap to Dib"},
        {-100003, "PDF Error 0"},
        {-100414, "PDF Error 411"},
    };
    for (const Case &c : cases) {
        img.setLastError(c.code);
        EXPECT_EQ(img.ErrorMsg(), QString::fromLatin1(c.text)) << c.code;
        EXPECT_EQ(img.LastError(), -c.code);
    }
}

TEST(VectorImageErrors, FailedLoadsStoreTheLibraryCode)
{
    QTemporaryDir dir;
    PdfControl c;
    EXPECT_FALSE(c.img.LoadPDFFile(dir.filePath("missing.pdf"), 1, -1));
    // 100003 + 411, the library's code for a file that was not found.
    EXPECT_EQ(c.img.LastError(), 100414);
    EXPECT_EQ(c.img.ErrorMsg(), "PDF Error 411");
    EXPECT_EQ(PDFErrorText(c.lib.LastErrorCode()), "File not found (411)");

    EXPECT_FALSE(c.loadBytes("%PDF-1.4\nnot a document at all"));
    // Compares with whatever code the library reports, so the test does not depend on how it
    // classifies the damaged data.
    EXPECT_EQ(c.img.ErrorMsg(), "PDF Error " + QString::number(c.lib.LastErrorCode()));
    EXPECT_EQ(c.img.PDFDocument(), -1);

    EXPECT_FALSE(c.loadBytes(Encrypt(ThreeLayers(), "secret")));
    EXPECT_EQ(c.img.ErrorMsg(), "PDF Error 404");
    // The missing, damaged and locked files must leave no document behind in the object.
    EXPECT_EQ(c.lib.DocumentCount(), 0);

    // The empty user password opens an encrypted file.
    ASSERT_TRUE(c.loadBytes(Encrypt(ThreeLayers(), "")));
    c.img.UpdateDPI(72, 72);
    EXPECT_TRUE(c.img.QuickPDFToBitmap(true, true));
}

TEST(VectorImageErrors, LoadingWithoutADocumentObjectRaises)
{
    TZavVectorImage img;
    QBuffer buf;
    buf.setData(ThreeLayers());
    buf.open(QIODevice::ReadOnly);
    // Caught by hand because EXPECT_THROW checks the type alone and the message matters here.
    // FAIL() leaves the test at once, so an absent exception cannot slip through.
    try {
        img.LoadPDFStream(&buf, 1);
        FAIL() << "no exception";
    } catch (const ePDFException &e) {
        EXPECT_EQ(e.message(), "QuickPDF not assigned");
    }
    try {
        img.LoadPDFFile("a.pdf", 1, -1);
        FAIL() << "no exception";
    } catch (const ePDFException &e) {
        EXPECT_EQ(e.message(), "QuickPDF not assigned");
    }
}

TEST(VectorImageErrors, SelectionFailuresGoThroughTheMessageEvent)
{
    PdfControl c;
    MessageLog log;
    log.attach(c.img);
    ASSERT_TRUE(c.loadBytes(ThreeLayers()));
    // No document has this identifier. The later failure of the render must come with exactly one
    // message, which the final count of 2 confirms.
    c.img.SelectDocument(9999);
    EXPECT_FALSE(c.img.QuickPDFToBitmap(true, true));
    EXPECT_EQ(log.caption, "PDF Library");
    EXPECT_EQ(log.text, "Error selecting document.");
    EXPECT_EQ(log.type, rtl::TMsgDlgType::mtError);
    EXPECT_TRUE(c.img.DrawingBitmap().isNull());

    // The page number is the control's own when the page is not read through the object.
    PdfControl d;
    // Without the object supplying the page, the load leaves the number at -1 and the owner has to
    // set it. Page 2 does not exist in this one-page document, so the page selection fails; page 1
    // then works and adds no message.
    d.img.setUsingPDFLibrary(false);
    log.attach(d.img);
    ASSERT_TRUE(d.loadBytes(ThreeLayers()));
    EXPECT_EQ(d.img.Page(), -1);
    d.img.setPage(2);
    EXPECT_FALSE(d.img.QuickPDFToBitmap(true, false));
    EXPECT_EQ(log.text, "Error selecting page.");
    EXPECT_EQ(log.count, 2);
    d.img.setPage(1);
    d.img.UpdateDPI(72, 72);
    EXPECT_TRUE(d.img.QuickPDFToBitmap(true, false));
    EXPECT_EQ(log.count, 2);
}

TEST(VectorImageErrors, FailedRenderReportsTheRendererText)
{
    PdfControl c;
    // 20000 nested saves of the graphics state without one restore make the renderer give up. The
    // file itself is well formed, so loading succeeds and the failure appears in the render.
    ASSERT_TRUE(c.loadBytes(OnePage(QByteArray("q ").repeated(20000) + "0 0 m 10 10 l S")));
    // 72 covers the direct render and 144 the half-resolution one, as both must report failure in
    // the same way.
    for (int dpi : {72, 144}) {
        c.img.UpdateDPI(dpi, dpi);
        EXPECT_FALSE(c.img.QuickPDFToBitmap(true, false)) << dpi;
        EXPECT_EQ(c.img.LastError(), 100001);
        EXPECT_TRUE(c.img.ErrorMsg().startsWith("Error rendering image - ")) << c.img.ErrorMsg().toStdString();
        // Longer than the fixed prefix, meaning that the renderer's explanation really was added.
        EXPECT_GT(c.img.ErrorMsg().size(), QString("Error rendering image - ").size());
    }
}

} // namespace

namespace {

// Two controls share one document object, which has a single current document. Layer queries
// answer for whichever document is selected, so a control has to select its own again after the
// other has loaded or selected something.
TEST(VectorImageLayers, VisibilityBelongsToEachDocumentOfTheSharedObject)
{
    PdfControl c;
    ASSERT_TRUE(c.loadBytes(ThreeLayers()));
    const int first = c.img.PDFDocument();
    TZavVectorImage second;
    second.setQuickPDF(&c.lib);
    second.setUsingPDFLibrary(true);
    QBuffer buf;
    buf.setData(ThreeLayers());
    buf.open(QIODevice::ReadOnly);
    ASSERT_TRUE(second.LoadPDFStream(&buf, 1));
    second.setLayerVisible(2, false);
    EXPECT_FALSE(second.getLayerVisible(2));
    c.img.SelectDocument(first);
    EXPECT_TRUE(c.img.getLayerVisible(2));
    second.SelectDocument(second.PDFDocument());
    EXPECT_FALSE(second.getLayerVisible(2));
    // Unknown groups are neither visible nor changeable.
    EXPECT_EQ(c.lib.GetOptionalContentGroupVisible(0), 0);
    // ThreeLayers() has groups 1 to 3, so 4 is the first identifier past the end. A return value
    // of 0 means that nothing was changed.
    EXPECT_EQ(c.lib.SetOptionalContentGroupVisible(4, 0), 0);
}

TEST(VectorImageRender, PagesTooLargeForAPictureAreRefusedBeforeAnythingIsAllocated)
{
    // The first box would need a billion pixels a side even at the lowest resolution of 72 dpi.
    // The second adds a crop box lying wholly outside the media box, so the two share no area and
    // nothing is left to show.
    for (const char *box : {"[0 0 1000000000 1000000000]", "[0 0 50 50] /CropBox [60 60 90 90]"}) {
        SCOPED_TRACE(box);
        PdfControl c;
        QByteArray pdf = MakePdf({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            QByteArray("<< /Type /Page /Parent 2 0 R /MediaBox ") + box + " /Contents 4 0 R >>",
            Stream("0 0 m 10 10 l S"),
        });
        ASSERT_TRUE(c.loadBytes(pdf));
        EXPECT_FALSE(c.img.QuickPDFToBitmap(true, false));
        EXPECT_EQ(c.img.ErrorMsg(), "Invalid Image Dimensions");
        EXPECT_TRUE(c.img.DrawingBitmap().isNull());
    }
}

} // namespace

namespace {

TEST(VectorImageRender, AnotherResolutionChosenByTheOwnerParsesThePageAgain)
{
    PdfControl c;
    ASSERT_TRUE(c.loadBytes(ThreeLayers()));
    c.img.UpdateDPI(144, 144);
    ASSERT_TRUE(c.img.QuickPDFToBitmap(true, true));
    EXPECT_GT(expectEntitiesOnStrokes(c.lib.Entities(), c.img.DrawingBitmap()), 0);
    // Picture and entities both exist at 144 dpi by now. The entity coordinates are in pixels of
    // that resolution, so reusing them would leave them at half scale on the new bitmap.
    c.img.UpdateDPI(288, 288);
    ASSERT_TRUE(c.img.QuickPDFToBitmap(true, true));
    EXPECT_EQ(c.img.DrawingBitmap().size(), QSize(800, 400));
    EXPECT_GT(expectEntitiesOnStrokes(c.lib.Entities(), c.img.DrawingBitmap()), 0);
    double maxX = 0;
    for (const auto &layer : c.lib.Entities())
        for (const auto &e : layer)
            for (const auto &p : e.fPath)
                maxX = std::max(maxX, p.Point.X);
    // The strokes end at 190 units, which is 760 at 288 / 72 = 4 pixels per unit. Entities left
    // over from the first parse would give 380.
    EXPECT_DOUBLE_EQ(maxX, 190 * 4);
}

} // namespace

namespace {

TEST(VectorImageRender, WriterMadePageLoadsFromFileToAShownPicture)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("writer.pdf");
    {
        // The enclosing block makes the painter end and then the writer close the file, in reverse
        // order of declaration, before the file is loaded below.
        QPdfWriter w(path);
        w.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point));
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 72 dots per inch one painter unit is one point, so together with the zero margins the
        // drawing coordinates are page coordinates measured from the top left corner.
        w.setResolution(72);
        QPainter p(&w);
        p.setPen(QPen(Qt::black, 3));
        p.drawLine(QPointF(20, 30), QPointF(180, 30)); // y down in the writer's coordinates
        p.drawLine(QPointF(100, 10), QPointF(100, 90));
    }
    PdfControl c;
    ASSERT_TRUE(c.img.LoadPDFFile(path, 1, -1)) << c.img.ErrorMsg().toStdString();
    c.img.setPage(1);
    ASSERT_TRUE(c.img.QuickPDFToBitmap(true, true)) << c.img.ErrorMsg().toStdString();
    const int dpi = c.img.DPI();
    const double k = dpi / 72.0;
    const QImage &bmp = c.img.DrawingBitmap();
    // The chosen resolution is a multiple of 72, so k is a whole number and the conversions to int
    // lose nothing.
    EXPECT_EQ(bmp.size(), QSize(int(200 * k), int(100 * k)));
    EXPECT_GT(expectEntitiesOnStrokes(c.lib.Entities(), bmp), 0);
    EXPECT_LT(Darkness(bmp, 60 * k, 30 * k, 1), 80);
    EXPECT_LT(Darkness(bmp, 100 * k, 70 * k, 1), 80);
    // The first two probes lie on the horizontal and the vertical line. This one is clear of both,
    // and would be dark if the page were drawn upside down, as the horizontal line would then run
    // at y = 70.
    EXPECT_EQ(Darkness(bmp, 60 * k, 70 * k, 2), 255);

    // The control paints the page into itself, aspect kept.
    c.img.resize(400, 200);
    // Grabbing makes the control paint itself. At 400 by 200 it has the same proportions as the
    // page, so the page fills it at 2 pixels per unit and the probes below are the page points
    // (60, 30), (100, 70) and (60, 70) doubled.
    QImage shot = c.img.grab().toImage();
    EXPECT_LT(Darkness(shot, 120, 60, 2), 100);
    EXPECT_LT(Darkness(shot, 200, 140, 2), 100);
    EXPECT_EQ(Darkness(shot, 120, 140, 2), 255);
}

} // namespace
