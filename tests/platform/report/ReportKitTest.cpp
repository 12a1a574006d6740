// Invariants: a printer's metrics describe the sheet upright in device pixels, and an installed
// provider stands in for the system printer until it is removed. A one-page report puts its
// picture exactly within the margins at the page's resolution, keeps texts as text and a
// black-and-white picture as a 1-bit image, and a PDF file appears only when the page was written
// whole: a failing page leaves what was there before and no partial file. Any opaque picture is
// stored with the bits a pixel its colours need and compressed losslessly, plain streams asked
// for or not: the page shows the very pixels drawn.
#include "common/PdfProbes.h"
#include "common/TestFiles.h"

#include "platform/pdf/PdfKitDocument.h"
#include "platform/report/OnePageReport.h"
#include "platform/report/PrinterMetrics.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

TEST(PrinterMetricsTest, UniformEdgesGiveOffsetsAndPrintableArea)
{
    struct Row
    {
        const char *name;
        QSizeF paper;
        int dpi;
        double edge;
        int colours;
        report::PrinterMetrics expected;
    };
    const Row rows[] = {
        {"letter at 600 dpi, quarter-inch edges, colour",
         QSizeF(8.5, 11),
         600,
         0.25,
         -1,
         {600, 600, 5100, 6600, 150, 150, 4800, 6300, -1}},
        {"letter at 600 dpi, black and white",
         QSizeF(8.5, 11),
         600,
         0.25,
         2,
         {600, 600, 5100, 6600, 150, 150, 4800, 6300, 2}},
        {"E size at 300 dpi, no edges", QSizeF(34, 44), 300, 0, -1, {300, 300, 10200, 13200, 0, 0, 10200, 13200, -1}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const report::PrinterMetrics m = report::UniformPrinterMetrics(row.paper, row.dpi, row.edge, row.colours);
        EXPECT_EQ(m, row.expected);
        EXPECT_EQ(m.monochrome(), row.colours == 2);
    }
}

TEST(PrinterMetricsTest, AnInstalledProviderStandsInUntilRemoved)
{
    const auto metrics = report::UniformPrinterMetrics(QSizeF(8.5, 11), 600, 0.25, 2);
    auto previous = report::SetPrinterMetrics(std::make_shared<report::FixedPrinterMetrics>(metrics));
    EXPECT_EQ(report::PrinterMetricsSource().metrics(), metrics);
    report::SetPrinterMetrics(previous);
    EXPECT_NE(report::PrinterMetricsSource().metrics(), metrics);
}

TEST(ReportPageTest, ThePictureLiesWithinTheMargins)
{
    report::ReportPage page;
    page.paperInches = QSizeF(8.5, 11);
    page.marginInches = QMarginsF(0.25, 0.5, 1, 0.75);
    page.dpi = 600;
    EXPECT_EQ(page.imageRect(), QRect(150, 300, 4350, 5850));
}

class OnePageReportTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    report::OnePageReport letter()
    {
        report::OnePageReport r;
        r.Page.paperInches = QSizeF(8.5, 11);
        r.Page.marginInches = QMarginsF(1, 1, 1, 1);
        r.Page.dpi = 600;
        return r;
    }
    QTemporaryDir dir;
};

TEST_F(OnePageReportTest, APdfPageHoldsThePictureAtItsPlaceAndItsTextAsText)
{
    report::OnePageReport r = letter();
    QSize painted;
    int ppi = 0;
    r.OnPaintPage = [&](QPainter &painter, const QSize &size, int resolution) {
        painted = size;
        ppi = resolution;
        // A one-inch black square at the picture's corner and a line of text below it.
        painter.fillRect(QRect(0, 0, 600, 600), Qt::black);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(100);
        painter.setFont(font);
        painter.drawText(QPoint(0, 800), QStringLiteral("Print Scale: 1/8\" = 1'-0\""));
    };
    const QString file = path(QStringLiteral("page.pdf"));
    r.exportPdf(file, true);
    EXPECT_EQ(painted, QSize(3900, 5400));
    EXPECT_EQ(ppi, 600);
    EXPECT_NEAR(pdfprobe::PageSize(file).width(), 612, 0.5);
    EXPECT_NEAR(pdfprobe::PageSize(file).height(), 792, 0.5);
    EXPECT_TRUE(pdfprobe::PageText(file).contains(QStringLiteral("Print Scale: 1/8\" = 1'-0\"")));
    const QImage page = pdfprobe::RenderPage(file, 72);
    ASSERT_FALSE(page.isNull());
    // The square covers (72, 72) to (144, 144) points: the margin is one inch.
    EXPECT_TRUE(pdfprobe::Inked(page, 80, 80, 0));
    EXPECT_TRUE(pdfprobe::Inked(page, 136, 136, 0));
    EXPECT_FALSE(pdfprobe::Inked(page, 66, 80, 0));
    EXPECT_FALSE(pdfprobe::Inked(page, 150, 80, 0));
}

TEST_F(OnePageReportTest, NothingOutsideThePictureReachesThePage)
{
    report::OnePageReport r = letter();
    r.OnPaintPage = [](QPainter &painter, const QSize &, int) { painter.fillRect(-600, -600, 600, 600, Qt::black); };
    const QString file = path(QStringLiteral("clip.pdf"));
    r.exportPdf(file, true);
    const QImage page = pdfprobe::RenderPage(file, 36);
    ASSERT_FALSE(page.isNull());
    EXPECT_FALSE(pdfprobe::Inked(page, 18, 18, 2));
}

TEST_F(OnePageReportTest, AFailingPageLeavesNoFileAndKeepsWhatWasThere)
{
    struct Row
    {
        const char *name;
        bool existing;
        bool compress;
    };
    const Row rows[] = {{"new file, compressed", false, true},
                        {"new file, plain streams", false, false},
                        {"file already there", true, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = path(QStringLiteral("failed-%1.pdf").arg(row.name));
        if (row.existing) {
            ASSERT_TRUE(testsupport::WriteFileBytes(file, "the old print"));
        }
        report::OnePageReport r = letter();
        r.OnPaintPage = [](QPainter &painter, const QSize &, int) {
            painter.drawLine(0, 0, 100, 100);
            throw report::ReportError(QStringLiteral("the page failed"));
        };
        EXPECT_THROW(r.exportPdf(file, row.compress), report::ReportError);
        if (row.existing)
            EXPECT_EQ(testsupport::ReadFileBytes(file), QByteArray("the old print"));
        else
            EXPECT_FALSE(QFileInfo::exists(file));
        // Nothing else was left beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), row.existing ? 1 : 0);
        QFile::remove(file);
    }
}

TEST_F(OnePageReportTest, MarginsThatLeaveNoRoomAreRefused)
{
    report::OnePageReport r = letter();
    r.Page.marginInches = QMarginsF(5, 1, 5, 1);
    EXPECT_THROW(r.exportPdf(path(QStringLiteral("none.pdf")), true), report::ReportError);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("none.pdf"))));
}

TEST_F(OnePageReportTest, PlainStreamsWhenCompressionIsOff)
{
    for (const bool compress : {true, false}) {
        SCOPED_TRACE(compress ? "compressed" : "plain");
        report::OnePageReport r = letter();
        r.OnPaintPage = [](QPainter &painter, const QSize &, int) { painter.drawLine(0, 0, 1000, 1000); };
        const QString file = path(compress ? QStringLiteral("z.pdf") : QStringLiteral("plain.pdf"));
        r.exportPdf(file, compress);
        EXPECT_EQ(pdfprobe::HasFlateStreamsOtherThanImages(file), compress);
        EXPECT_EQ(pdfprobe::PageCount(file), 1);
    }
}

// Ink where the bits say black, whichever way the picture's colour table runs, compressed or
// plain, the whole picture or a part of it, one picture on the page or two.
TEST_F(OnePageReportTest, ABlackAndWhitePictureStaysOneBit)
{
    struct Row
    {
        const char *name;
        QRgb colour0, colour1;
        bool compress;
        QRectF source; // of the 1200 x 1200 picture, drawn at one pixel per page pixel
        bool twice; // the same picture again, an inch lower
        int inkedTo; // the black band reaches this many points below the picture's top
    };
    const Row rows[] = {
        {"0 white, 1 black", 0xffffffffu, 0xff000000u, true, QRectF(0, 0, 1200, 1200), false, 36},
        {"0 black, 1 white", 0xff000000u, 0xffffffffu, true, QRectF(0, 0, 1200, 1200), false, 36},
        {"plain streams", 0xffffffffu, 0xff000000u, false, QRectF(0, 0, 1200, 1200), false, 36},
        {"the part below the band's first quarter inch", 0xffffffffu, 0xff000000u, true, QRectF(0, 150, 1200, 1050),
         false, 18},
        {"two pictures", 0xff000000u, 0xffffffffu, true, QRectF(0, 0, 1200, 1200), true, 36},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QImage sheet(1200, 1200, QImage::Format_Mono);
        sheet.setColorTable({row.colour0, row.colour1});
        const int white = row.colour0 == 0xffffffffu ? 0 : 1;
        sheet.fill(white);
        // A black band across the top half inch.
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 1200; ++x)
                sheet.setPixel(x, y, 1 - white);
        report::OnePageReport r = letter();
        r.OnPaintPage = [&](QPainter &painter, const QSize &, int) {
            report::DrawPageImage(painter, QRectF(QPointF(0, 0), row.source.size()), sheet, row.source);
            if (row.twice)
                report::DrawPageImage(painter, QRectF(0, 1800, 1200, 1200), sheet, QRectF(sheet.rect()));
        };
        const QString file = path(QStringLiteral("mono.pdf"));
        r.exportPdf(file, row.compress);
        EXPECT_EQ(pdfprobe::HasFlateStreamsOtherThanImages(file), row.compress);
        const auto images = pdfprobe::PageImages(file);
        ASSERT_EQ(images.size(), row.twice ? 2u : 1u);
        for (const auto &image : images) {
            EXPECT_EQ(image.bitsPerComponent, 1);
            EXPECT_EQ(image.colorSpace, QStringLiteral("/DeviceGray"));
            EXPECT_EQ(image.width, 1200);
            EXPECT_EQ(image.height, qRound(row.source.height()));
        }
        const QImage page = pdfprobe::RenderPage(file, 72);
        ASSERT_FALSE(page.isNull());
        // The picture's top-left corner is at (72, 72) points.
        EXPECT_TRUE(pdfprobe::Inked(page, 100, 72 + row.inkedTo - 4, 0));
        EXPECT_FALSE(pdfprobe::Inked(page, 100, 72 + row.inkedTo + 4, 0));
        EXPECT_FALSE(pdfprobe::Inked(page, 100, 200, 0));
        if (row.twice) {
            EXPECT_TRUE(pdfprobe::Inked(page, 100, 72 + 216 + 30, 0));
            EXPECT_FALSE(pdfprobe::Inked(page, 100, 72 + 216 + 42, 0));
        }
    }
}

// A picture drawn at one pixel per page pixel, of few colours, of many greys or of many colours,
// its streams compressed or plain: stored at the depth it needs, Flate-compressed, and read back
// it holds exactly the pixels drawn.
TEST_F(OnePageReportTest, APictureIsStoredAtTheDepthItNeedsAndLosslessly)
{
    struct Row
    {
        const char *name;
        std::function<QRgb(int x, int y)> pixel;
        bool compress;
        const char *colorSpace;
        int bitsPerComponent;
    };
    const auto fourColours = [](int x, int y) -> QRgb {
        const QRgb colours[] = {0xffffffffu, 0xffff0000u, 0xff0000ffu, 0xff000000u};
        return colours[((x / 7) + (y / 5)) % 4];
    };
    const auto greys = [](int x, int y) { return qRgb((x + 3 * y) % 256, (x + 3 * y) % 256, (x + 3 * y) % 256); };
    const auto colours = [](int x, int y) { return qRgb(x % 256, y % 256, (x * y) % 256); };
    const Row rows[] = {
        {"four colours", fourColours, true, "/Indexed", 2},
        {"four colours, plain streams", fourColours, false, "/Indexed", 2},
        {"many greys", greys, true, "/DeviceGray", 8},
        {"many colours, plain streams", colours, false, "/DeviceRGB", 8},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QImage picture(300, 200, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, row.pixel(x, y));
        report::OnePageReport r = letter();
        r.Page.dpi = 72;
        r.OnPaintPage = [&](QPainter &painter, const QSize &, int) {
            report::DrawPageImage(painter, QRectF(picture.rect()), picture, QRectF(picture.rect()));
        };
        const QString file = path(QStringLiteral("picture.pdf"));
        r.exportPdf(file, row.compress);
        EXPECT_EQ(pdfprobe::HasFlateStreamsOtherThanImages(file), row.compress);
        const auto images = pdfprobe::PageImages(file);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].colorSpace, QLatin1String(row.colorSpace));
        EXPECT_EQ(images[0].bitsPerComponent, row.bitsPerComponent);
        EXPECT_EQ(images[0].filter, QStringLiteral("/FlateDecode"));
        EXPECT_EQ(images[0].width, picture.width());
        EXPECT_EQ(images[0].height, picture.height());
        // The very pixels drawn.
        const auto stored = pdfprobe::StoredPictures(file);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0], picture);
    }
}

// The sample plan's sheet as a print draws it: a piece of the page at 300 pixels per inch without
// blended edges. Drawn as the PDF engine would store it (three bytes a pixel) the page takes many
// megabytes; drawn as a page picture it is a fraction of one, with plain page streams as the
// setting's default asks, and it is the same page: the picture lies where the engine's lay, and its
// stored pixels are the sheet's own.
TEST_F(OnePageReportTest, TheSamplePlansSheetIsAFractionOfAMegabyteWithTheSamePixels)
{
    int errorCode = 0;
    const auto plan =
        pdfkit::PdfKitDocument::fromFile(QStringLiteral(SCRIBVANE_SAMPLE_DIR "/Plans/plan.pdf"), {}, errorCode);
    ASSERT_TRUE(plan) << errorCode;
    QString error;
    const QImage sheet = plan->renderPart(1, 300, QRect(400, 300, 2181, 2339), {}, error, false);
    ASSERT_FALSE(sheet.isNull()) << error.toStdString();
    ASSERT_EQ(sheet.size(), QSize(2181, 2339));

    auto exported = [&](const QString &name, bool asPagePicture) {
        report::OnePageReport r;
        r.Page.dpi = 300;
        r.Page.paperInches = QSizeF(2181 / 300.0 + 1, 2339 / 300.0 + 1);
        r.Page.marginInches = QMarginsF(0.5, 0.5, 0.5, 0.5);
        r.OnPaintPage = [&](QPainter &painter, const QSize &, int) {
            if (asPagePicture)
                report::DrawPageImage(painter, QRectF(sheet.rect()), sheet, QRectF(sheet.rect()));
            else
                painter.drawImage(QRectF(sheet.rect()), sheet);
        };
        const QString file = path(name);
        r.exportPdf(file, false);
        return file;
    };
    const QString engine = exported(QStringLiteral("engine.pdf"), false);
    const QString picture = exported(QStringLiteral("picture.pdf"), true);
    const qint64 engineBytes = QFileInfo(engine).size(), pictureBytes = QFileInfo(picture).size();
    EXPECT_LT(pictureBytes, 1024 * 1024) << "the engine's own picture takes " << engineBytes << " bytes";
    EXPECT_FALSE(pdfprobe::HasFlateStreamsOtherThanImages(picture));

    // The same page: the picture drawn at the same place (to a thousandth of a point), its pixels
    // the very pixels of the sheet.
    const auto placedAfter = pdfprobe::PicturePlacements(picture), placedBefore = pdfprobe::PicturePlacements(engine);
    ASSERT_EQ(placedAfter.size(), 1u);
    ASSERT_EQ(placedBefore.size(), 1u);
    const QRectF unit(0, 0, 1, 1);
    const QRectF after = placedAfter[0].mapRect(unit), before = placedBefore[0].mapRect(unit);
    EXPECT_NEAR(after.left(), before.left(), 1e-3);
    EXPECT_NEAR(after.top(), before.top(), 1e-3);
    EXPECT_NEAR(after.right(), before.right(), 1e-3);
    EXPECT_NEAR(after.bottom(), before.bottom(), 1e-3);
    EXPECT_NEAR(before.left(), 36, 1e-3) << "half an inch in";
    const auto stored = pdfprobe::StoredPictures(picture);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0], sheet.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(pdfprobe::StoredPictures(engine), stored);
}

} // namespace
