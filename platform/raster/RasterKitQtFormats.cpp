// JPEG, PNG, BMP and GIF through Qt's image readers and writers. Before a page is decoded its
// claimed size is checked against the kit's caps and against what the bytes present can hold,
// so that a few bytes of header cannot make the decoder allocate a sheet-sized picture.
#include "platform/raster/RasterKitBackends.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>
#include <algorithm>

namespace rasterkit {

namespace {

// Deflate gives at most 1032 bytes for one byte of compressed data.
constexpr int64_t DeflateMaxRatio = 1032;
// Every 8 x 8 block of a Huffman-coded JPEG costs at least one bit for its DC difference;
// arithmetic coding can spend less, but not less than a bit on 64 blocks in a picture that
// carries any drawing.
constexpr int64_t JpegPixelsPerBit = 64;
constexpr int64_t ArithmeticJpegPixelsPerBit = 64 * 64;

int64_t pngRawBytes(const QByteArray &head, int64_t width, int64_t height)
{
    if (head.size() < 29)
        return -1;
    const int depth = uchar(head[24]);
    int channels;
    switch (uchar(head[25])) {
    case 0:
    case 3:
        channels = 1;
        break;
    case 2:
        channels = 3;
        break;
    case 4:
        channels = 2;
        break;
    case 6:
        channels = 4;
        break;
    default:
        return -1;
    }
    return height * (1 + (width * depth * channels + 7) / 8);
}

// True when the JPEG's first frame header is arithmetic-coded; the markers before it are skipped
// by their lengths.
bool jpegIsArithmetic(QIODevice &device)
{
    if (!device.seek(2))
        return false;
    for (int markers = 0; markers < 1024; ++markers) {
        char prefix = 0, marker = 0;
        if (!device.getChar(&prefix) || uchar(prefix) != 0xFF)
            return false;
        do {
            if (!device.getChar(&marker))
                return false;
        } while (uchar(marker) == 0xFF);
        const uchar m = uchar(marker);
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC)
            return m >= 0xC9;
        uchar length[2];
        if (device.read(reinterpret_cast<char *>(length), 2) != 2)
            return false;
        const int n = qFromBigEndian<quint16>(length);
        if (n < 2 || !device.seek(device.pos() + n - 2))
            return false;
    }
    return false;
}

// False when the bytes present are too few for the picture the header claims. Formats whose
// small files may rightly describe large pictures (GIF's logical screen, run-length BMP) are
// left to the caps.
bool claimBackedByData(int format, const QByteArray &head, QIODevice &device, int64_t width, int64_t height)
{
    const int64_t bytes = device.size();
    if (format == FormatPng) {
        const int64_t raw = pngRawBytes(head, width, height);
        return raw < 0 || raw / DeflateMaxRatio <= bytes;
    }
    if (format == FormatJpeg) {
        const int64_t perBit = jpegIsArithmetic(device) ? ArithmeticJpegPixelsPerBit : JpegPixelsPerBit;
        return width * height / perBit / 8 <= bytes;
    }
    if (format == FormatBmp && head.size() >= 34) {
        const auto *h = reinterpret_cast<const uchar *>(head.constData());
        const bool core = qFromLittleEndian<quint32>(h + 14) == 12;
        const int bits = qFromLittleEndian<quint16>(h + (core ? 24 : 28));
        const uint32_t compression = core ? 0 : qFromLittleEndian<quint32>(h + 30);
        if (compression != 0 && compression != 3)
            return true;
        return (width * bits + 31) / 32 * 4 * height <= bytes;
    }
    return true;
}

struct OpenReader
{
    std::unique_ptr<QIODevice> device;
    std::unique_ptr<QImageReader> reader;
};

bool openReader(const RasterSource &source, OpenReader &open)
{
    open.device = source.open();
    if (!open.device)
        return false;
    open.reader = std::make_unique<QImageReader>(open.device.get());
    return true;
}

int bitsOfReader(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return 1;
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
        return 8;
    case QImage::Format_Grayscale16:
        return 16;
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBA8888:
        return 32;
    case QImage::Format_RGBA64:
        return 64;
    default:
        return 24;
    }
}

int qtInfo(const RasterSource &source, const QByteArray &, FileInfo &info, bool wantTotal, int page)
{
    OpenReader open;
    if (!openReader(source, open))
        return FileOpenError;
    QImageReader &reader = *open.reader;
    if (!reader.canRead())
        return FileFormatError;
    int count = std::max(reader.imageCount(), 1);
    if (page < 1 || page > count)
        return PageNotFound;
    if (page > 1 && !reader.jumpToImage(page - 1))
        return PageNotFound;
    QSize size = reader.size();
    if (!size.isValid())
        return FileFormatError;
    QByteArray fmt = reader.format();
    info.format = fmt == "png" ? FormatPng : fmt == "bmp" ? FormatBmp : fmt == "gif" ? FormatGif : FormatJpeg;
    info.width = size.width();
    info.height = size.height();
    info.bitsPerPixel = bitsOfReader(reader.imageFormat());
    info.pageNumber = page;
    info.totalPageNumber = wantTotal ? count : 0;
    info.viewPerspective = TopLeft;
    fillSize(info);
    return Success;
}

// Keeps the picture as loaded, with the resolution the decoded one states.
int keepPicture(const QImage &picture, const QImage &decoded, const FileInfo &local, RasterKitImage &image,
                FileInfo *info)
{
    image.setImage(picture);
    image.xResolution = int(decoded.dotsPerMeterX() * 0.0254 + 0.5);
    image.yResolution = int(decoded.dotsPerMeterY() * 0.0254 + 0.5);
    image.viewPerspective = TopLeft;
    if (info) {
        *info = local;
        info->xResolution = image.xResolution;
        info->yResolution = image.yResolution;
    }
    return Success;
}

int qtLoad(const RasterSource &source, const QByteArray &head, RasterKitImage &image, int page, FileInfo *info,
           bool *reducedTo8)
{
    FileInfo local;
    int code = qtInfo(source, head, local, false, page);
    if (code != Success)
        return code;
    if (!sizeAllowed(local.width, local.height, 32))
        return NoMemory;
    {
        std::unique_ptr<QIODevice> device = source.open();
        if (!device)
            return FileOpenError;
        if (!claimBackedByData(local.format, head, *device, local.width, local.height))
            return NoMemory;
    }
    QImage direct;
    std::shared_ptr<const ColourCounts> counts;
    if (local.format == FormatJpeg && loadJpegDirect(source, direct, counts, reducedTo8)) {
        const int code = keepPicture(direct, direct, local, image, info);
        image.setColourCounts(std::move(counts));
        return code;
    }
    OpenReader open;
    if (!openReader(source, open))
        return FileOpenError;
    QImageReader &reader = *open.reader;
    reader.setAllocationLimit(int(MaxImageBytes >> 20) + 1);
    reader.setAutoTransform(true);
    if (page > 1 && !reader.jumpToImage(page - 1))
        return PageNotFound;
    QImage img = reader.read();
    if (img.isNull())
        return reader.error() == QImageReader::DeviceError ? FileReadError : FileFormatError;
    QImage out;
    switch (img.format()) {
    case QImage::Format_Mono:
        out = img;
        break;
    case QImage::Format_MonoLSB:
        out = img.convertToFormat(QImage::Format_Mono);
        break;
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
        out = img;
        break;
    case QImage::Format_Grayscale16:
        out = img.convertToFormat(QImage::Format_Grayscale8);
        break;
    default:
        out = toRgb32(img).convertToFormat(QImage::Format_RGB888);
    }
    if (out.isNull())
        return NoMemory;
    return keepPicture(out, img, local, image, info);
}

bool recognisesQtFormat(const QByteArray &head)
{
    return head.startsWith("\xFF\xD8\xFF") || head.startsWith("\x89PNG\r\n\x1a\n") || head.startsWith("BM") ||
        head.startsWith("GIF8");
}

} // namespace

const RasterReader QtFormatsReader = {recognisesQtFormat, qtInfo, qtLoad};

int writeQtFormat(const QString &fileName, const RasterKitImage &image, int format, int jpegQuality)
{
    QImage out = image.image();
    if (image.xResolution > 0)
        out.setDotsPerMeterX(int(image.xResolution / 0.0254 + 0.5));
    if (image.yResolution > 0)
        out.setDotsPerMeterY(int(image.yResolution / 0.0254 + 0.5));
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    QImageWriter writer(&encoded, format == FormatPng ? "png" : format == FormatBmp ? "bmp" : "jpeg");
    if (format == FormatJpeg)
        writer.setQuality(jpegQuality);
    if (!writer.write(out))
        return FileWriteError;
    return writeEncodedFile(fileName, encoded.data());
}

} // namespace rasterkit
