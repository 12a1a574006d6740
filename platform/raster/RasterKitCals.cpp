// CALS type 1 raster: a 2048-byte header of 128-byte records "name: value" followed by raw CCITT
// group 4 rows. Read by libtiff as a one-strip bilevel TIFF built in memory over the same bytes:
// the picture stays at one bit per pixel until it is reduced, where a general reader would hold
// several bytes per pixel of a whole sheet. Written through the kit's GraphicsMagick module.
#include "platform/raster/RasterKitBackends.h"
#include "platform/raster/RasterKitMagick.h"
#include "platform/raster/RasterKitTiff.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>

namespace rasterkit {

namespace {

// This is also the offset of the first image byte. The TIFF directory written over it takes 122
// bytes, so it stays inside the header and never touches the rows.
constexpr int HeaderBytes = 2048;

// The size is "rpelcnt: width,height" and the resolution "rdensty: dpi".
int calsHeader(const QByteArray &head, FileInfo &info)
{
    if (head.size() < 128)
        return FileFormatError;
    // A size of -1 means no size record has been seen, which is refused after the loop. A density
    // of 0 means none was stated.
    int width = -1, height = -1, density = 0;
    // Only whole records are looked at: a head of 300 bytes gives the records at 0 and 128 and
    // leaves the last 44 bytes alone.
    for (int rec = 0; rec + 128 <= std::min<qsizetype>(head.size(), HeaderBytes); rec += 128) {
        QByteArray line = head.mid(rec, 128).trimmed();
        // The answer is empty both for another key and for this key without a value, so a record
        // with an empty value is passed over like an unknown one.
        auto value = [&](const char *key) -> QByteArray {
            return line.startsWith(key) ? line.mid(qsizetype(std::strlen(key))).trimmed() : QByteArray();
        };
        if (QByteArray v = value("rpelcnt:"); !v.isEmpty()) {
            QList<QByteArray> parts = v.split(',');
            if (parts.size() != 2)
                return FileFormatError;
            bool okW = false, okH = false;
            qint64 w = parts[0].trimmed().toLongLong(&okW), h = parts[1].trimmed().toLongLong(&okH);
            if (!okW || !okH || w <= 0 || h <= 0)
                return FileFormatError;
            // The counts are parsed as 64 bits and capped here, so that a huge number cannot wrap
            // into a small or negative side before the size check sees it.
            width = int(std::min<qint64>(w, INT32_MAX));
            height = int(std::min<qint64>(h, INT32_MAX));
        } else if (QByteArray d = value("rdensty:"); !d.isEmpty()) {
            bool ok = false;
            int dpi = d.toInt(&ok);
            // A density that is not a number or is out of range is no error: the page is still
            // readable, with its resolution left at 0.
            if (ok && dpi > 0 && dpi < 100000)
                density = dpi;
        } else if (QByteArray rt = value("rtype:"); !rt.isEmpty()) {
            if (rt != "1")
                return FeatureNotSupported;
        }
    }
    if (width < 0 || height < 0)
        return FileFormatError;
    info.format = FormatCals;
    info.width = width;
    info.height = height;
    info.bitsPerPixel = 1;
    info.xResolution = info.yResolution = density;
    fillSize(info);
    return Success;
}

// The answer comes from the header alone, without opening the source, and a CALS file counts as a
// single page.
int calsInfo(const RasterSource &, const QByteArray &head, FileInfo &info, bool wantTotal, int page)
{
    if (page != 1)
        return PageNotFound;
    if (int code = calsHeader(head, info); code != Success)
        return code;
    info.pageNumber = page;
    info.totalPageNumber = wantTotal ? 1 : 0;
    info.viewPerspective = TopLeft;
    return Success;
}

// Writes a little-endian TIFF header and one directory over the CALS header's bytes.
void tiffHeaderOver(QByteArray &bytes, int width, int height)
{
    auto put16 = [&](int at, uint16_t v) { qToLittleEndian(v, bytes.data() + at); };
    auto put32 = [&](int at, uint32_t v) { qToLittleEndian(v, bytes.data() + at); };
    std::memcpy(bytes.data(), "II*\0", 4);
    // The directory starts right behind the 8-byte TIFF header.
    put32(4, 8);
    // TIFF wants the tags in ascending order. The rows are described as one strip that starts
    // behind the CALS header, holds the full height and runs to the end of the data.
    const struct
    {
        uint16_t tag, type;
        uint32_t value;
    } entries[] = {
        {256, 4, uint32_t(width)},
        {257, 4, uint32_t(height)},
        {258, 3, 1},
        {259, 3, COMPRESSION_CCITTFAX4},
        {262, 3, PHOTOMETRIC_MINISWHITE},
        {273, 4, HeaderBytes},
        {277, 3, 1},
        {278, 4, uint32_t(height)},
        {279, 4, uint32_t(bytes.size() - HeaderBytes)},
    };
    put16(8, uint16_t(std::size(entries)));
    int at = 10;
    for (const auto &e : entries) {
        put16(at, e.tag);
        put16(at + 2, e.type);
        put32(at + 4, 1);
        // A 16-bit value sits in the first two bytes of the four-byte value field, and the other
        // two are cleared because the CALS text is still there.
        if (e.type == 3) {
            put16(at + 8, uint16_t(e.value));
            put16(at + 10, 0);
        } else {
            put32(at + 8, e.value);
        }
        at += 12;
    }
    // A next-directory offset of 0 ends the file's list of pages.
    put32(at, 0);
}

int calsLoad(const RasterSource &source, const QByteArray &head, RasterKitImage &image, int page, FileInfo *info,
             bool *)
{
    if (page != 1)
        return PageNotFound;
    FileInfo local;
    int code = calsHeader(head, local);
    if (code != Success)
        return code;
    // The size is checked at 8 bits although the page is decoded at 1, so a page that could not be
    // held at a byte per pixel is refused before the file is read.
    if (!sizeAllowed(local.width, local.height, 8))
        return NoMemory;
    TiffMemory m;
    if (!source.readAll(m.bytes))
        return FileReadError;
    // There must be data behind the header, both for the strip to have bytes and for the header
    // overwrite to stay within the buffer.
    if (m.bytes.size() <= HeaderBytes)
        return FileReadError;
    tiffHeaderOver(m.bytes, local.width, local.height);
    // The handle is declared after the bytes it reads, so it is closed before they are freed.
    TiffPtr t = openTiffMemory(m);
    if (!t)
        return FileFormatError;
    QImage out = newImage(local.width, local.height, QImage::Format_Mono);
    if (out.isNull())
        return NoMemory;
    // Index 0 is white and 1 black, matching the min-is-white photometric value put in the
    // directory.
    out.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    code = readTiffScanlines(t.get(), out);
    if (code != Success)
        return code;
    image.setImage(out);
    image.xResolution = image.yResolution = local.xResolution;
    image.viewPerspective = TopLeft;
    if (info) {
        *info = local;
        info->pageNumber = page;
    }
    return Success;
}

// The size record is searched for anywhere in the head, so a file that opens with some other
// record is still recognised.
bool recognisesCals(const QByteArray &head)
{
    return head.startsWith("srcdocid:") || head.startsWith("rtype:") || head.contains("rpelcnt:");
}

} // namespace

const RasterReader CalsReader = {recognisesCals, calsInfo, calsLoad};

// The picture goes to the encoder as 8-bit grey and comes back as bytes in memory; the target is
// touched only once encoding has succeeded.
int writeCals(const QString &fileName, const RasterKitImage &image, int, int)
{
    const MagickCalls *magick = magickCalls();
    if (!magick)
        return FeatureNotSupported;
    const QImage grey = image.image().convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull())
        return NoMemory;
    QByteArray encoded;
    QString reason;
    const int code = magick->encodeCals(grey, std::max(0, image.xResolution), encoded, reason);
    // The encoder's reason is kept only for a write error; writeEncodedFile records its own.
    if (code == FileWriteError)
        setLastFileReason(reason);
    if (code != Success)
        return code;
    return writeEncodedFile(fileName, encoded);
}

} // namespace rasterkit
