#include "platform/report/OnePageReport.h"

#include "platform/pdf/PdfKitRewrite.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/UserFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <optional>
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

// Pictures of a PDF page in progress. The PDF engine would store any picture that is not
// black-and-white at three bytes a pixel, whatever colours it holds, and compress a large one
// slowly; instead it draws a one-pixel-wide stand-in of a height of its own, and the picture's
// pixels take the stand-in's place when the file is finished, with as few bits a pixel as they
// need (black and white 1 bit; at most 256 colours an index of 1, 2, 4 or 8 bits into them; else
// 8 bits of grey or 24 of colour), compressed row by row at a fast level. Nothing is lost: the
// page shows the very pixels that were drawn.
struct StoredPicture
{
    // Mono (the picture's own bits), Indexed8 (indexes into the palette), Grayscale8 or RGB888.
    QImage pixels;
    pdfkit::StandInImage::Colors colors = pdfkit::StandInImage::Colors::Gray;
    int bitsPerComponent = 1;
    bool zeroIsWhite = false;
    std::string palette;
    int standInHeight = 0;
};

struct StoredPictures
{
    std::vector<StoredPicture> pictures;
};

thread_local StoredPictures *t_pictures = nullptr;
constexpr int kStandInBaseHeight = 7919;
constexpr int kMaxPaletteColors = 256;
// The fast level: a sheet is large and mostly white, and at this level its picture takes less
// than twice the default level's bytes in clearly less time.
constexpr int kPictureLevel = Z_BEST_SPEED;

class CollectPictures
{
public:
    explicit CollectPictures(StoredPictures &pictures) : m_previous(t_pictures) { t_pictures = &pictures; }
    ~CollectPictures() { t_pictures = m_previous; }
    CollectPictures(const CollectPictures &) = delete;
    CollectPictures &operator=(const CollectPictures &) = delete;

private:
    StoredPictures *m_previous;
};

// The bytes of one row as the file stores them.
void packRow(const StoredPicture &picture, int y, std::vector<uchar> &row)
{
    const QImage &pixels = picture.pixels;
    const uchar *line = pixels.constScanLine(y);
    const int width = pixels.width();
    if (pixels.format() == QImage::Format_Indexed8 && picture.bitsPerComponent < 8) {
        const int bits = picture.bitsPerComponent;
        row.assign((static_cast<size_t>(width) * bits + 7) / 8, 0);
        for (int x = 0; x < width; ++x) {
            const int bit = x * bits;
            row[static_cast<size_t>(bit / 8)] |= static_cast<uchar>(line[x] << (8 - bits - bit % 8));
        }
        return;
    }
    const size_t bytes = pixels.format() == QImage::Format_Mono ? (static_cast<size_t>(width) + 7) / 8
        : pixels.format() == QImage::Format_RGB888              ? static_cast<size_t>(width) * 3
                                                                : static_cast<size_t>(width);
    row.assign(line, line + bytes);
}

std::string deflateRows(const StoredPicture &picture, int level)
{
    z_stream z{};
    if (deflateInit(&z, level) != Z_OK)
        throw ReportError(QStringLiteral("The drawing's picture could not be compressed."));
    // A compressed sheet is a small part of its bits: the output grows as it comes.
    std::string out;
    std::vector<Bytef> chunk(1 << 18);
    std::vector<uchar> row;
    int result = Z_OK;
    auto pump = [&](int flush) {
        do {
            z.next_out = chunk.data();
            z.avail_out = static_cast<uInt>(chunk.size());
            result = deflate(&z, flush);
            out.append(reinterpret_cast<const char *>(chunk.data()), chunk.size() - z.avail_out);
        } while (z.avail_out == 0 && result == Z_OK);
    };
    for (int y = 0; y < picture.pixels.height() && result == Z_OK; ++y) {
        packRow(picture, y, row);
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(row.size());
        pump(Z_NO_FLUSH);
    }
    if (result == Z_OK)
        pump(Z_FINISH);
    deflateEnd(&z);
    if (result != Z_STREAM_END)
        throw ReportError(QStringLiteral("The drawing's picture could not be compressed."));
    return out;
}

bool opaque(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return true;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

// An opaque picture stored with the fewest bits a pixel that keep every pixel; a picture that
// shows through in places is left to the PDF engine, which keeps its transparency.
std::optional<StoredPicture> storedForm(const QImage &image)
{
    if (image.isNull() || !opaque(image))
        return std::nullopt;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> index;
    bool gray = true, many = false;
    for (int y = 0; y < rgb.height() && (gray || !many); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        QRgb last = ~line[0];
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = line[x] | 0xff000000u;
            if (c == last)
                continue;
            last = c;
            gray = gray && qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
            if (!many && !index.contains(c)) {
                if (index.size() == kMaxPaletteColors)
                    many = true;
                else
                    index.insert(c, static_cast<int>(index.size()));
            }
        }
    }
    StoredPicture picture;
    // Many greys take a byte each as grey as they would as indexes, without the table.
    if (!many && !(gray && index.size() > 16)) {
        const int colors = static_cast<int>(index.size());
        picture.colors = pdfkit::StandInImage::Colors::Indexed;
        picture.bitsPerComponent = colors <= 2 ? 1 : colors <= 4 ? 2 : colors <= 16 ? 4 : 8;
        picture.palette.assign(static_cast<size_t>(colors) * 3, '\0');
        for (auto it = index.cbegin(); it != index.cend(); ++it) {
            const auto at = static_cast<size_t>(it.value()) * 3;
            picture.palette[at] = static_cast<char>(qRed(it.key()));
            picture.palette[at + 1] = static_cast<char>(qGreen(it.key()));
            picture.palette[at + 2] = static_cast<char>(qBlue(it.key()));
        }
        picture.pixels = QImage(rgb.size(), QImage::Format_Indexed8);
        if (picture.pixels.isNull())
            throw ReportError(QStringLiteral("Not enough memory for the drawing's picture."));
        for (int y = 0; y < rgb.height(); ++y) {
            const auto *from = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            uchar *to = picture.pixels.scanLine(y);
            for (int x = 0; x < rgb.width(); ++x)
                to[x] = static_cast<uchar>(index.value(from[x] | 0xff000000u));
        }
    } else if (gray) {
        picture.colors = pdfkit::StandInImage::Colors::Gray;
        picture.bitsPerComponent = 8;
        picture.pixels = QImage(rgb.size(), QImage::Format_Grayscale8);
        if (picture.pixels.isNull())
            throw ReportError(QStringLiteral("Not enough memory for the drawing's picture."));
        for (int y = 0; y < rgb.height(); ++y) {
            const auto *from = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            uchar *to = picture.pixels.scanLine(y);
            for (int x = 0; x < rgb.width(); ++x)
                to[x] = static_cast<uchar>(qRed(from[x]));
        }
    } else {
        picture.colors = pdfkit::StandInImage::Colors::Rgb;
        picture.bitsPerComponent = 8;
        picture.pixels = rgb.convertToFormat(QImage::Format_RGB888);
        if (picture.pixels.isNull())
            throw ReportError(QStringLiteral("Not enough memory for the drawing's picture."));
    }
    return picture;
}

// The finished file with each stand-in replaced by its picture; streams stay as written, or all
// plain when asked for.
QByteArray rewrittenPdf(const QByteArray &pdf, const StoredPictures &pictures, bool compress)
{
    std::vector<pdfkit::StandInImage> images;
    for (const StoredPicture &picture : pictures.pictures) {
        pdfkit::StandInImage image;
        image.standInHeight = picture.standInHeight;
        image.width = picture.pixels.width();
        image.height = picture.pixels.height();
        image.colors = picture.colors;
        image.bitsPerComponent = picture.bitsPerComponent;
        image.zeroIsWhite = picture.zeroIsWhite;
        image.palette = picture.palette;
        image.flateRows = [&picture] { return deflateRows(picture, kPictureLevel); };
        images.push_back(std::move(image));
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
    // The page is written to memory first, so that the drawing's pictures can take their places
    // and plain streams can be asked for; the file is written once the page is whole.
    QBuffer memory;
    memory.open(QIODevice::WriteOnly);
    StoredPictures pictures;
    {
        const CollectPictures collect(pictures);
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
    if (!pictures.pictures.empty() || !compress)
        pdf = rewrittenPdf(pdf, pictures, compress);
    const rtl::FileWriteResult written = rtl::WriteFileAtomically(fileName, pdf);
    if (!written)
        throw ReportError(QStringLiteral("Cannot write the file %1: %2").arg(fileName, written.reason));
}

void DrawPageImage(QPainter &painter, const QRectF &target, const QImage &image, const QRectF &source)
{
    if (t_pictures && !image.isNull()) {
        const QRect whole = image.rect();
        const QRect part = source.toAlignedRect().intersected(whole);
        QRectF placed = target;
        const bool partOnly = part != whole && source.width() > 0 && source.height() > 0;
        if (partOnly) {
            // Whole pixels of the part shown, placed where they fall; the page clips the rest.
            const double sx = target.width() / source.width(), sy = target.height() / source.height();
            placed = QRectF(target.x() + (part.x() - source.x()) * sx, target.y() + (part.y() - source.y()) * sy,
                            part.width() * sx, part.height() * sy);
        }
        std::optional<StoredPicture> stored;
        if (isBlackAndWhite(image)) {
            QImage bits = image.convertToFormat(QImage::Format_Mono);
            if (partOnly)
                bits = bits.copy(part);
            stored.emplace();
            stored->zeroIsWhite = (bits.color(0) | 0xff000000u) == 0xffffffffu;
            stored->pixels = std::move(bits);
        } else {
            stored = storedForm(partOnly ? image.copy(part) : image);
        }
        if (stored && !part.isEmpty()) {
            QImage standIn(1, kStandInBaseHeight + static_cast<int>(t_pictures->pictures.size()), QImage::Format_Mono);
            standIn.setColorTable({0xff000000u, 0xffffffffu});
            standIn.fill(1);
            painter.drawImage(placed, standIn);
            stored->standInHeight = standIn.height();
            t_pictures->pictures.push_back(std::move(*stored));
            return;
        }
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
