#include "platform/report/OnePageReport.h"

#include "platform/pdf/PdfKitRewrite.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/UserFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <vector>
#include <zlib.h>

namespace report {

namespace {

// The paper exactly as asked: Qt would otherwise round a size near a standard one to it.
QPageLayout uprightLayout(const ReportPage &page)
{
    return QPageLayout(QPageSize(page.paperInches, QPageSize::Inch, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(), QPageLayout::Inch);
}

// Ends a painter that painting left open by raising, so that no job stays half open.
class PainterJob
{
public:
    explicit PainterJob(QPainter &painter) : m_painter(painter) { }
    ~PainterJob()
    {
        if (m_painter.isActive())
            m_painter.end();
    }
    PainterJob(const PainterJob &) = delete;
    PainterJob &operator=(const PainterJob &) = delete;

private:
    QPainter &m_painter;
};

// Black-and-white pictures of a PDF page in progress. The PDF engine would copy such a picture
// and compress it slowly; instead it draws a one-pixel-wide stand-in of a height of its own,
// and the picture's own bits take the stand-in's place when the file is finished: compressed
// row by row at a fast level, 0 bits read as white or black by the picture's colour table.
struct BilevelPicture
{
    QImage bits; // Format_Mono
    bool zeroIsWhite = false;
    int standInHeight = 0;
};

struct BilevelPictures
{
    std::vector<BilevelPicture> pictures;
};

thread_local BilevelPictures *t_bilevel = nullptr;
constexpr int kStandInBaseHeight = 7919;
// The fast level: a sheet is large and mostly white, and at this level its picture takes less
// than twice the default level's bytes in clearly less time.
constexpr int kBilevelLevel = Z_BEST_SPEED;

class CollectBilevel
{
public:
    explicit CollectBilevel(BilevelPictures &pictures) : m_previous(t_bilevel) { t_bilevel = &pictures; }
    ~CollectBilevel() { t_bilevel = m_previous; }
    CollectBilevel(const CollectBilevel &) = delete;
    CollectBilevel &operator=(const CollectBilevel &) = delete;

private:
    BilevelPictures *m_previous;
};

std::string deflateRows(const QImage &bits, int level)
{
    const qsizetype rowBytes = (bits.width() + 7) / 8;
    z_stream z{};
    if (deflateInit(&z, level) != Z_OK)
        throw ReportError(QStringLiteral("The drawing's picture could not be compressed."));
    // A compressed sheet is a small part of its bits: the output grows as it comes.
    std::string out;
    std::vector<Bytef> chunk(1 << 18);
    int result = Z_OK;
    auto pump = [&](int flush) {
        do {
            z.next_out = chunk.data();
            z.avail_out = static_cast<uInt>(chunk.size());
            result = deflate(&z, flush);
            out.append(reinterpret_cast<const char *>(chunk.data()), chunk.size() - z.avail_out);
        } while (z.avail_out == 0 && result == Z_OK);
    };
    for (int y = 0; y < bits.height() && result == Z_OK; ++y) {
        z.next_in = const_cast<Bytef *>(bits.constScanLine(y));
        z.avail_in = static_cast<uInt>(rowBytes);
        pump(Z_NO_FLUSH);
    }
    if (result == Z_OK)
        pump(Z_FINISH);
    deflateEnd(&z);
    if (result != Z_STREAM_END)
        throw ReportError(QStringLiteral("The drawing's picture could not be compressed."));
    return out;
}

// The finished file with each stand-in replaced by its picture; streams stay as written, or all
// plain when asked for.
QByteArray rewrittenPdf(const QByteArray &pdf, const BilevelPictures &pictures, bool compress)
{
    std::vector<pdfkit::BilevelImage> images;
    for (const BilevelPicture &picture : pictures.pictures) {
        images.push_back({picture.standInHeight, picture.bits.width(), picture.bits.height(), picture.zeroIsWhite,
                          [&picture] { return deflateRows(picture.bits, kBilevelLevel); }});
    }
    QString error;
    QByteArray rewritten = pdfkit::Rewrite(pdf, images, compress, &error);
    if (rewritten.isEmpty())
        throw ReportError(QStringLiteral("The PDF file could not be written: %1").arg(error));
    return rewritten;
}

bool isBlackAndWhite(const QImage &image)
{
    if (image.depth() != 1 || image.colorCount() != 2)
        return false;
    const QRgb a = image.color(0) | 0xff000000u, b = image.color(1) | 0xff000000u;
    const QRgb black = 0xff000000u, white = 0xffffffffu;
    return (a == black && b == white) || (a == white && b == black);
}

} // namespace

QRect ReportPage::imageRect() const
{
    const int left = rtl::RoundToInt(marginInches.left() * dpi);
    const int top = rtl::RoundToInt(marginInches.top() * dpi);
    const int right = rtl::RoundToInt((paperInches.width() - marginInches.right()) * dpi);
    const int bottom = rtl::RoundToInt((paperInches.height() - marginInches.bottom()) * dpi);
    return QRect(QPoint(left, top), QSize(std::max(0, right - left), std::max(0, bottom - top)));
}

void OnePageReport::paintPage(QPainter &painter)
{
    const QRect image = Page.imageRect();
    if (image.isEmpty())
        throw ReportError(QStringLiteral("The margins leave no room on the page."));
    painter.translate(image.topLeft());
    painter.setClipRect(QRect(QPoint(0, 0), image.size()));
    if (OnPaintPage)
        OnPaintPage(painter, image.size(), Page.dpi);
}

void OnePageReport::print(const QString &printerName, int copies)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName.isEmpty())
        printer.setPrinterName(printerName);
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty())
        throw ReportError(QStringLiteral("No printer is installed."));
    printer.setFullPage(true);
    printer.setCopyCount(std::max(1, copies));
    printer.setPageLayout(uprightLayout(Page));
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("The printer %1 could not start the job.").arg(printer.printerName()));
    PainterJob job(painter);
    // Line art goes to paper without lossy compression: JPEG blurs and rings thin lines.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    // The page is laid out at its own resolution; the printer may print at another.
    const double toDevice = static_cast<double>(printer.resolution()) / Page.dpi;
    painter.scale(toDevice, toDevice);
    try {
        paintPage(painter);
    } catch (...) {
        printer.abort();
        throw;
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("The printer %1 did not finish the job.").arg(printer.printerName()));
}

void OnePageReport::exportPdf(const QString &fileName, bool compress)
{
    if (fileName.isEmpty())
        throw ReportError(QStringLiteral("No PDF file name was given."));
    // The page is written to memory first, so that a black-and-white drawing can take its place
    // and plain streams can be asked for; the file is written once the page is whole.
    QBuffer memory;
    memory.open(QIODevice::WriteOnly);
    BilevelPictures bilevel;
    {
        const CollectBilevel collect(bilevel);
        QPdfWriter writer(&memory);
        writer.setResolution(Page.dpi);
        writer.setPageLayout(uprightLayout(Page));
        writer.setCreator(QStringLiteral("Scribvane XL"));
        writer.setTitle(QFileInfo(fileName).completeBaseName());
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(QStringLiteral("The PDF file %1 could not be started.").arg(fileName));
        PainterJob job(painter);
        // Line art goes to paper without lossy compression: JPEG blurs and rings thin lines.
        painter.setRenderHint(QPainter::LosslessImageRendering);
        paintPage(painter);
        if (!painter.end())
            throw ReportError(QStringLiteral("The PDF file %1 could not be finished.").arg(fileName));
    }
    QByteArray pdf = memory.data();
    if (!bilevel.pictures.empty() || !compress)
        pdf = rewrittenPdf(pdf, bilevel, compress);
    const rtl::FileWriteResult written = rtl::WriteFileAtomically(fileName, pdf);
    if (!written)
        throw ReportError(QStringLiteral("Cannot write the file %1: %2").arg(fileName, written.reason));
}

void DrawPageImage(QPainter &painter, const QRectF &target, const QImage &image, const QRectF &source)
{
    if (t_bilevel && isBlackAndWhite(image)) {
        const QRect whole = image.rect();
        const QRect part = source.toAlignedRect().intersected(whole);
        QImage bits = image.convertToFormat(QImage::Format_Mono);
        QRectF placed = target;
        if (part != whole && source.width() > 0 && source.height() > 0) {
            // Whole pixels of the part shown, placed where they fall; the page clips the rest.
            bits = bits.copy(part);
            const double sx = target.width() / source.width(), sy = target.height() / source.height();
            placed = QRectF(target.x() + (part.x() - source.x()) * sx, target.y() + (part.y() - source.y()) * sy,
                            part.width() * sx, part.height() * sy);
        }
        QImage standIn(1, kStandInBaseHeight + static_cast<int>(t_bilevel->pictures.size()), QImage::Format_Mono);
        standIn.setColorTable({0xff000000u, 0xffffffffu});
        standIn.fill(1);
        painter.drawImage(placed, standIn);
        const bool zeroIsWhite = (bits.color(0) | 0xff000000u) == 0xffffffffu;
        t_bilevel->pictures.push_back({std::move(bits), zeroIsWhite, standIn.height()});
        return;
    }
    if (!isBlackAndWhite(image) || (image.color(0) | 0xff000000u) == 0xff000000u) {
        painter.drawImage(target, image, source);
        return;
    }
    // The PDF engine keeps a 1-bit picture 1-bit only when its 0 bits are black; the same pixels
    // with the bits turned over and the table turned with them.
    // One pass that writes the turned bits straight into the new picture: a sheet is large.
    const QImage msbFirst = image.convertToFormat(QImage::Format_Mono);
    QImage blackFirst(msbFirst.size(), QImage::Format_Mono);
    if (blackFirst.isNull())
        throw ReportError(QStringLiteral("Not enough memory for the drawing's picture."));
    blackFirst.setColorTable({0xff000000u, 0xffffffffu});
    blackFirst.setDotsPerMeterX(msbFirst.dotsPerMeterX());
    blackFirst.setDotsPerMeterY(msbFirst.dotsPerMeterY());
    const qsizetype rowBytes = std::min(msbFirst.bytesPerLine(), blackFirst.bytesPerLine());
    for (int y = 0; y < msbFirst.height(); ++y) {
        const uchar *from = msbFirst.constScanLine(y);
        uchar *to = blackFirst.scanLine(y);
        for (qsizetype i = 0; i < rowBytes; ++i)
            to[i] = static_cast<uchar>(~from[i]);
    }
    painter.drawImage(target, blackFirst, source);
}

} // namespace report
