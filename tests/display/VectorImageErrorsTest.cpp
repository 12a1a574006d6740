// Invariants under test: error codes and their texts are verbatim; selection failures go through
// the message event; failed loads and renders report the library's code or the renderer's text.

#include "VectorImageFixtures.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pdffixtures;
using namespace pagefixtures;

namespace {

// Sets a last error directly, so every code's text can be read.
class ErrorProbe : public TZavVectorImage
{
public:
    // The field holds codes with the opposite sign to what LastError answers: storing -10 here
    // makes LastError give 10, and storing 1 (success) gives -1.
    void setLastError(int code) { fLastError = code; }
};

// Stands in for the message box: it keeps the last message raised and counts them all, so a test
// can check the wording and also that nothing more was raised.
struct MessageLog
{
    QString caption, text;
    rtl::TMsgDlgType type = rtl::TMsgDlgType::mtWarning;
    int count = 0;
    // The handler captures this log's address, so the log must stay in place while the control can
    // still raise a message. One log may be attached to several controls; count then runs on
    // across them.
    void attach(TZavLEADImage &img)
    {
        img.OnMessageEvent = [this](const QString &c, const QString &m, rtl::TMsgDlgType t, rtl::TMsgDlgButtons, int,
                                    rtl::TMsgDlgBtn, int &result, QObject *) {
            caption = c;
            text = m;
            type = t;
            ++count;
            // The caller reads its answer from result, so the handler has to supply a button as a
            // user would.
            result = rtl::mrOk;
        };
    }
};

TEST(VectorImageErrors, PdfErrorTextsVerbatim)
{
    struct Case
    {
        int code;
        const char *text;
    };
    // Each text ends with its own number in brackets. The last three rows cover codes outside the
    // table: 413 lies just past the 4xx run, and 0 and -1 must still give a text that shows the
    // number.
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
    // Codes from -100003 downwards carry a library error, offset by 100003: -100003 reads as error
    // 0, and -100414 as 414 - 3 = 411.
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
    // The library's 411 (file not found) plus the offset 100003. The library itself keeps the
    // plain 411, which the PDFErrorText check below relies on.
    EXPECT_EQ(c.img.LastError(), 100414);
    EXPECT_EQ(c.img.ErrorMsg(), "PDF Error 411");
    EXPECT_EQ(PDFErrorText(c.lib.LastErrorCode()), "File not found (411)");

    EXPECT_FALSE(c.loadBytes("%PDF-1.4\nnot a document at all"));
    // Which code damaged bytes give is left open; only the agreement between the control's text
    // and the library's last code is fixed.
    EXPECT_EQ(c.img.ErrorMsg(), "PDF Error " + QString::number(c.lib.LastErrorCode()));
    EXPECT_EQ(c.img.PDFDocument(), -1);

    EXPECT_FALSE(c.loadBytes(Encrypt(ThreeLayers(), "secret")));
    EXPECT_EQ(c.img.ErrorMsg(), "PDF Error 404");
    // Three loads have failed by now, and none may leave an entry behind in the document object.
    EXPECT_EQ(c.lib.DocumentCount(), 0);

    // The empty user password opens an encrypted file.
    ASSERT_TRUE(c.loadBytes(Encrypt(ThreeLayers(), "")));
    c.img.UpdateDPI(72, 72);
    EXPECT_TRUE(c.img.QuickPDFToBitmap(true, true));
}

// With no document object, both ways of loading throw instead of answering false, so callers
// cannot treat this case as an ordinary failed load.
TEST(VectorImageErrors, LoadingWithoutADocumentObjectRaises)
{
    TZavVectorImage img;
    QBuffer buf;
    buf.setData(ThreeLayers());
    buf.open(QIODevice::ReadOnly);
    try {
        img.LoadPDFStream(&buf, 1);
        FAIL() << "no exception";
    } catch (const ePDFException &e) {
        EXPECT_EQ(e.message(), "QuickPDF not assigned");
    }
    try {
        // The test writes no a.pdf, so the expected text also shows that the missing object is
        // noticed before the missing file.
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
    // No document has this number. Selecting it raises no message of its own; the failure shows at
    // the next render, as the final count of two messages for two failed renders confirms.
    c.img.SelectDocument(9999);
    EXPECT_FALSE(c.img.QuickPDFToBitmap(true, true));
    EXPECT_EQ(log.caption, "PDF Library");
    EXPECT_EQ(log.text, "Error selecting document.");
    EXPECT_EQ(log.type, rtl::TMsgDlgType::mtError);
    EXPECT_TRUE(c.img.DrawingBitmap().isNull());

    // The page number is the control's own when the page is not read through the object.
    PdfControl d;
    // Set before loading, because it decides whether the load takes over the page number: here
    // Page() stays -1 although loadBytes passes page 1.
    d.img.setUsingPDFLibrary(false);
    log.attach(d.img);
    ASSERT_TRUE(d.loadBytes(ThreeLayers()));
    EXPECT_EQ(d.img.Page(), -1);
    // The document has a single page, so page 2 cannot be selected.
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
    // Twenty thousand saved graphics states with no restore. The file still loads; the failure
    // comes only when the page content is drawn.
    ASSERT_TRUE(c.loadBytes(OnePage(QByteArray("q ").repeated(20000) + "0 0 m 10 10 l S")));
    // 72 dpi is rendered directly, while higher resolutions go through a half-size picture that is
    // stretched, so both paths must report the failure.
    for (int dpi : {72, 144}) {
        c.img.UpdateDPI(dpi, dpi);
        EXPECT_FALSE(c.img.QuickPDFToBitmap(true, false)) << dpi;
        EXPECT_EQ(c.img.LastError(), 100001);
        EXPECT_TRUE(c.img.ErrorMsg().startsWith("Error rendering image - ")) << c.img.ErrorMsg().toStdString();
        // Being longer than the prefix proves that the renderer's own text was appended.
        EXPECT_GT(c.img.ErrorMsg().size(), QString("Error rendering image - ").size());
    }
}

} // namespace

namespace {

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
    // Both controls share one selection, and loading the second document moved it. Without
    // selecting the first again, the next check would read the second document's layers.
    c.img.SelectDocument(first);
    EXPECT_TRUE(c.img.getLayerVisible(2));
    second.SelectDocument(second.PDFDocument());
    EXPECT_FALSE(second.getLayerVisible(2));
    // Unknown groups are neither visible nor changeable.
    EXPECT_EQ(c.lib.GetOptionalContentGroupVisible(0), 0);
    // The groups here are numbered 1 to 3, so 0 and 4 are the nearest numbers outside on either
    // side.
    EXPECT_EQ(c.lib.SetOptionalContentGroupVisible(4, 0), 0);
}

TEST(VectorImageRender, PagesTooLargeForAPictureAreRefusedBeforeAnythingIsAllocated)
{
    // The first page is a billion points a side, 10^18 pixels even at 72 dpi. The second string
    // closes the media box and adds a crop box from 60 to 90, which misses the 0 to 50 page and
    // leaves no visible area.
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
    // Entity coordinates are in pixels of the parsed resolution, so those from 144 dpi would lie
    // at half the right distance on this picture.
    c.img.UpdateDPI(288, 288);
    ASSERT_TRUE(c.img.QuickPDFToBitmap(true, true));
    EXPECT_EQ(c.img.DrawingBitmap().size(), QSize(800, 400));
    EXPECT_GT(expectEntitiesOnStrokes(c.lib.Entities(), c.img.DrawingBitmap()), 0);
    double maxX = 0;
    for (const auto &layer : c.lib.Entities())
        for (const auto &e : layer)
            for (const auto &p : e.fPath)
                maxX = std::max(maxX, p.Point.X);
    // The longest stroke ends at x = 190 units, and 288 / 72 = 4 pixels per unit puts it at 760.
    EXPECT_DOUBLE_EQ(maxX, 190 * 4);
}

} // namespace

namespace {

TEST(VectorImageRender, WriterMadePageLoadsFromFileToAShownPicture)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("writer.pdf");
    {
        // The inner block ends the painter and then the writer, which completes the file before it
        // is loaded.
        QPdfWriter w(path);
        w.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point));
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 72 dpi one painter unit is one point, so the coordinates drawn below are also page
        // units.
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
    EXPECT_EQ(bmp.size(), QSize(int(200 * k), int(100 * k)));
    EXPECT_GT(expectEntitiesOnStrokes(c.lib.Entities(), bmp), 0);
    // The probes take a point on the horizontal line, one on the vertical line and one on neither;
    // 255 is untouched white paper.
    EXPECT_LT(Darkness(bmp, 60 * k, 30 * k, 1), 80);
    EXPECT_LT(Darkness(bmp, 100 * k, 70 * k, 1), 80);
    EXPECT_EQ(Darkness(bmp, 60 * k, 70 * k, 2), 255);

    // The control paints the page into itself, aspect kept.
    c.img.resize(400, 200);
    QImage shot = c.img.grab().toImage();
    // The 200 by 100 page fills the 400 by 200 control at scale 2, so the same three points are
    // probed at doubled coordinates, given a device pixel ratio of 1.
    EXPECT_LT(Darkness(shot, 120, 60, 2), 100);
    EXPECT_LT(Darkness(shot, 200, 140, 2), 100);
    EXPECT_EQ(Darkness(shot, 120, 140, 2), 255);
}

} // namespace
