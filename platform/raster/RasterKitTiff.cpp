// TIFF through libtiff: bilevel, grey, palette and 8-bit RGB pages are read row by row into a
// picture of their own depth; everything else (tiles, planes, 16-bit, YCbCr, JPEG, odd depths)
// through libtiff's RGBA reader.
#include "platform/raster/RasterKitTiff.h"
#include "platform/raster/RasterKitBackends.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace rasterkit {

namespace {

// Returning 1 tells libtiff that the message is dealt with, so its global handlers are not called
// as well. A failure then shows only in the return value of the libtiff call.
int quietTiffHandler(TIFF *, void *, const char *, const char *, va_list)
{
    return 1;
}

// Frees the options at the end of the statement that opens the file; libtiff takes over what it
// needs while opening, so the handle does not depend on them later.
struct TiffOptionsFree
{
    void operator()(TIFFOpenOptions *o) const { TIFFOpenOptionsFree(o); }
};
using TiffOptionsPtr = std::unique_ptr<TIFFOpenOptions, TiffOptionsFree>;

// Open options that keep libtiff's messages quiet; for reading, they also cap what any one
// allocation may take, so a hostile header cannot ask for more.
TiffOptionsPtr tiffOptions(bool reading)
{
    TiffOptionsPtr opts(TIFFOpenOptionsAlloc());
    // The limit is 512 << 20 = 536870912 bytes for one allocation, not for their sum.
    if (reading)
        TIFFOpenOptionsSetMaxSingleMemAlloc(opts.get(), tmsize_t(512) << 20);
    TIFFOpenOptionsSetErrorHandlerExtR(opts.get(), quietTiffHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts.get(), quietTiffHandler, nullptr);
    return opts;
}

// Copies at most what is left after pos and returns that count, which is how libtiff learns that
// the data ends early: with 100 bytes and pos at 90, a request for 20 copies 10 and leaves pos at
// 100.
tmsize_t memRead(thandle_t h, void *buf, tmsize_t size)
{
    auto *m = static_cast<TiffMemory *>(h);
    // The values are unsigned, so they are compared before subtracting: memSeek can put pos past
    // the end, and 100 - 120 would wrap to a huge count instead of giving 0.
    const toff_t left = toff_t(m->bytes.size()) > m->pos ? toff_t(m->bytes.size()) - m->pos : 0;
    const tmsize_t n = tmsize_t(std::min<toff_t>(left, toff_t(size)));
    std::memcpy(buf, m->bytes.constData() + m->pos, size_t(n));
    m->pos += toff_t(n);
    return n;
}

tmsize_t memWrite(thandle_t, void *, tmsize_t)
{
    return 0;
}

// A negative offset arrives as a large unsigned off, and the addition wraps back to the right
// place: from pos 50, an off of -10 gives 40. Positions past the end are accepted, as memRead then
// finds nothing left.
toff_t memSeek(thandle_t h, toff_t off, int whence)
{
    auto *m = static_cast<TiffMemory *>(h);
    toff_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? toff_t(m->bytes.size()) : 0;
    m->pos = base + off;
    return m->pos;
}

// Nothing to release: the bytes belong to TiffMemory, which outlives the handle.
int memClose(thandle_t)
{
    return 0;
}

toff_t memSize(thandle_t h)
{
    return toff_t(static_cast<TiffMemory *>(h)->bytes.size());
}

// A TIFF being read, from disk (memory-mapped by libtiff) or from a buffer.
struct OpenTiff
{
    // Declared before tiff so that it is destroyed after it, since closing the handle can still
    // call back with this address. For the same reason an OpenTiff must stay where it is once
    // openTiff has filled it.
    TiffMemory memory;
    TiffPtr tiff;
};

bool openTiff(const RasterSource &source, OpenTiff &open)
{
    if (source.isFile()) {
        open.tiff.reset(TIFFOpenExt(QFile::encodeName(source.fileName()).constData(), "r", tiffOptions(true).get()));
    } else {
        // If this fails, bytes stays empty, libtiff finds no header there and the null handle
        // makes openTiff return false.
        source.readAll(open.memory.bytes);
        open.tiff = openTiffMemory(open.memory);
    }
    return open.tiff != nullptr;
}

// Several compressions share one format, so the way back through compressionOf can differ: a
// COMPRESSION_CCITTRLE page is reported as FormatTifG3, which is written as COMPRESSION_CCITTFAX3.
int tiffFormat(uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_CCITTFAX4:
        return FormatTifG4;
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
        return FormatTifG3;
    case COMPRESSION_LZW:
        return FormatTifLzw;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return FormatTifDeflate;
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG:
        return FormatTifJpeg;
    default:
        return FormatTif;
    }
}

// A resolution of 0 means that the page gives no usable one; writeTiff leaves out the resolution
// tags in that case.
struct TiffPage
{
    uint32_t width = 0, height = 0;
    uint16_t bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISWHITE, compression = COMPRESSION_NONE;
    uint16_t planar = PLANARCONFIG_CONTIG, orientation = ORIENTATION_TOPLEFT;
    int xres = 0, yres = 0;
};

TiffPage readTiffPage(TIFF *t)
{
    TiffPage p;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &p.width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &p.height);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &p.bps);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &p.spp);
    // The plain getter is used because its result tells whether the tag is there. Without it,
    // three or more samples are taken as RGB and fewer as min-is-white.
    if (!TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &p.photometric))
        p.photometric = p.spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE;
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &p.compression);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &p.planar);
    TIFFGetFieldDefaulted(t, TIFFTAG_ORIENTATION, &p.orientation);
    if (p.orientation < ORIENTATION_TOPLEFT || p.orientation > ORIENTATION_LEFTBOT)
        p.orientation = ORIENTATION_TOPLEFT;
    float xr = 0, yr = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &unit);
    // Pixels per centimetre become pixels per inch: 118.11 * 2.54 = 299.9994, and adding 0.5
    // before the cut to int gives 300. Any other unit counts as inches. The bound of 1e6 keeps the
    // result well inside int, and a NaN fails the test for > 0.
    double factor = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
    if (TIFFGetField(t, TIFFTAG_XRESOLUTION, &xr) && xr > 0 && xr < 1e6)
        p.xres = int(xr * factor + 0.5);
    if (TIFFGetField(t, TIFFTAG_YRESOLUTION, &yr) && yr > 0 && yr < 1e6)
        p.yres = int(yr * factor + 0.5);
    return p;
}

bool isBilevel(const TiffPage &p)
{
    return p.bps == 1 && p.spp == 1 &&
        (p.photometric == PHOTOMETRIC_MINISWHITE || p.photometric == PHOTOMETRIC_MINISBLACK);
}

int tiffPageCount(TIFF *t)
{
    // TIFFNumberOfDirectories guards against loops in the directory chain.
    tdir_t n = TIFFNumberOfDirectories(t);
    // The same cap as in setPage, so that every page counted is one setPage lets through.
    return int(std::min<tdir_t>(n, MaxPages));
}

// Pages count from 1 and libtiff's directories from 0. The range is checked before the cast, as
// page 0 would become -1 and wrap to a large unsigned number.
bool setPage(TIFF *t, int page)
{
    return page >= 1 && page <= MaxPages && TIFFSetDirectory(t, tdir_t(page - 1));
}

// Leaves totalPageNumber to the caller, since one page's tags cannot tell it.
void fillPageInfo(const TiffPage &p, int page, FileInfo &info)
{
    info.format = tiffFormat(p.compression);
    // Clamped before the cast because the tag is unsigned: 3000000000 is reported as 2147483647
    // instead of turning negative.
    info.width = int(std::min<uint32_t>(p.width, INT32_MAX));
    info.height = int(std::min<uint32_t>(p.height, INT32_MAX));
    info.bitsPerPixel = std::min(int(p.bps) * int(p.spp), 64);
    info.xResolution = p.xres;
    info.yResolution = p.yres;
    info.pageNumber = page;
    info.viewPerspective = p.orientation;
    info.compression = p.compression;
    fillSize(info);
}

int tiffInfo(const RasterSource &source, const QByteArray &, FileInfo &info, bool wantTotal, int page)
{
    OpenTiff open;
    if (!openTiff(source, open))
        return FileFormatError;
    TIFF *t = open.tiff.get();
    // Counting walks the whole directory chain, so it is done only on request; 0 stands for not
    // counted.
    const int total = wantTotal ? tiffPageCount(t) : 0;
    if (!setPage(t, page))
        return PageNotFound;
    fillPageInfo(readTiffPage(t), page, info);
    info.totalPageNumber = total;
    return Success;
}

// Takes libtiff's premultiplied RGBA words over white and packs them, in place, as rows of
// `channels` bytes (3: RGB, 1: grey) at the picture's row stride. Each packed pixel lands at or
// before the word it came from, so no word is overwritten before it is read.
void packOverWhite(uint8_t *pixels, int width, int height, int channels, qsizetype packedBytesPerLine)
{
    for (int y = 0; y < height; ++y) {
        const uint8_t *s = pixels + qsizetype(y) * width * 4;
        uint8_t *d = pixels + qsizetype(y) * packedBytesPerLine;
        for (int x = 0; x < width; ++x, s += 4) {
            // The colours are already multiplied by alpha, so adding 255 - alpha completes the
            // blend: red 64 at alpha 128 gives 64 + 127 = 191. A premultiplied colour is at most
            // its alpha, which keeps the sum within 255.
            const uint8_t white = uint8_t(255 - s[3]);
            const uint8_t r = uint8_t(s[0] + white), g = uint8_t(s[1] + white), b = uint8_t(s[2] + white);
            // One channel is asked for only on grey pages, where red, green and blue are equal, so
            // red alone will do.
            if (channels == 1) {
                *d++ = r;
            } else {
                d[0] = r;
                d[1] = g;
                d[2] = b;
                d += 3;
            }
        }
    }
}

// The RGBA path: one full-size buffer only. libtiff fills it with RGBA words, the words are
// flattened onto white and packed to grey or RGB within the same buffer, and the tail the
// packed rows no longer need is given back.
int readTiffRgba(TIFF *t, const TiffPage &p, bool grey, QImage &out)
{
    // Checked at 32 bits because the working buffer holds RGBA words, although the packed picture
    // is smaller.
    if (!sizeAllowed(p.width, p.height, 32))
        return NoMemory;
    const int width = int(p.width), height = int(p.height);
    const size_t rgbaBytes = size_t(width) * size_t(height) * 4;
    // Taken with malloc, not new, because the block is shrunk with realloc below.
    std::unique_ptr<uint8_t, decltype(&std::free)> pixels(static_cast<uint8_t *>(std::malloc(rgbaBytes)), &std::free);
    if (!pixels)
        return NoMemory;
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "libtiff's RGBA words are read as bytes R, G, B, A");
    // Asked for the stored row order, so the perspective is handled as on every other path.
    if (!TIFFReadRGBAImageOriented(t, p.width, p.height, reinterpret_cast<uint32_t *>(pixels.get()), p.orientation, 0))
        return FileReadError;
    const int channels = grey ? 1 : 3;
    // Rows are rounded up to 4 bytes: 5 RGB pixels take 15 bytes and get 16. A row still never
    // exceeds its width * 4 source bytes, even at width 1, and packing in place relies on that.
    const qsizetype bytesPerLine = (qsizetype(width) * channels + 3) / 4 * 4;
    packOverWhite(pixels.get(), width, height, channels, bytesPerLine);
    const size_t packedBytes = size_t(bytesPerLine) * size_t(height);
    // After a successful realloc the old pointer is dead, so it is released without being freed.
    // After a failed one the old block is intact and is used at its full size.
    void *kept = std::realloc(pixels.get(), packedBytes);
    if (kept)
        pixels.release();
    else
        kept = pixels.release();
    out = imageOverBuffer(kept, width, height, bytesPerLine, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    return out.isNull() ? NoMemory : Success;
}

int tiffLoad(const RasterSource &source, const QByteArray &, RasterKitImage &image, int page, FileInfo *info, bool *)
{
    OpenTiff open;
    if (!openTiff(source, open))
        return FileFormatError;
    TIFF *t = open.tiff.get();
    if (!setPage(t, page))
        return PageNotFound;
    TiffPage p = readTiffPage(t);
    const bool striped = !TIFFIsTiled(t);
    // With one sample per pixel there are no planes to separate, so the planar tag does not
    // matter.
    const bool contig = p.planar == PLANARCONFIG_CONTIG || p.spp == 1;
    const bool jpeg = p.compression == COMPRESSION_JPEG || p.compression == COMPRESSION_OJPEG;
    QImage out;
    int code = Success;
    // The direct paths need strips, interleaved samples and no JPEG, because readTiffScanlines
    // puts decoded rows into the picture unchanged. The order is from the fewest bits up, and what
    // matches none goes to the RGBA reader.
    if (striped && contig && !jpeg && isBilevel(p)) {
        if (!sizeAllowed(p.width, p.height, 1))
            return NoMemory;
        out = newImage(int(p.width), int(p.height), QImage::Format_Mono);
        if (out.isNull())
            return NoMemory;
        // The bits stay as stored and the table gives them their meaning: in a min-is-white page
        // bit 0 picks entry 0, white.
        if (p.photometric == PHOTOMETRIC_MINISWHITE)
            out.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        else
            out.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        code = readTiffScanlines(t, out);
    } else if (striped && contig && !jpeg && p.bps == 8 && p.spp == 1 &&
               (p.photometric == PHOTOMETRIC_MINISBLACK || p.photometric == PHOTOMETRIC_MINISWHITE ||
                p.photometric == PHOTOMETRIC_PALETTE)) {
        if (!sizeAllowed(p.width, p.height, 8))
            return NoMemory;
        if (p.photometric == PHOTOMETRIC_PALETTE) {
            // These arrays stay libtiff's and are not freed here. At 8 bits each has 1 << 8 = 256
            // entries, as many as the loop reads.
            uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
            if (!TIFFGetField(t, TIFFTAG_COLORMAP, &r, &g, &b))
                return FileFormatError;
            out = newImage(int(p.width), int(p.height), QImage::Format_Indexed8);
            if (out.isNull())
                return NoMemory;
            QList<QRgb> table(256);
            // The map holds 16 bits a channel and qRgb takes 8, so the high byte is kept: 65535 >>
            // 8 = 255.
            for (int i = 0; i < 256; ++i)
                table[i] = qRgb(r[i] >> 8, g[i] >> 8, b[i] >> 8);
            out.setColorTable(table);
        } else {
            out = newImage(int(p.width), int(p.height), QImage::Format_Grayscale8);
            if (out.isNull())
                return NoMemory;
        }
        code = readTiffScanlines(t, out);
        // Grayscale8 has no colour table to swap as the bilevel path does, so the pixels
        // themselves are turned: a stored 0 becomes 255.
        if (code == Success && p.photometric == PHOTOMETRIC_MINISWHITE)
            out.invertPixels();
    } else if (striped && contig && !jpeg && p.bps == 8 && p.spp == 3 && p.photometric == PHOTOMETRIC_RGB) {
        if (!sizeAllowed(p.width, p.height, 24))
            return NoMemory;
        out = newImage(int(p.width), int(p.height), QImage::Format_RGB888);
        if (out.isNull())
            return NoMemory;
        code = readTiffScanlines(t, out);
    } else {
        char message[1024] = {};
        // The message is dropped; the return code separates a codec this libtiff was built without
        // from a layout its RGBA reader cannot take.
        if (!TIFFRGBAImageOK(t, message))
            return p.compression != COMPRESSION_NONE && !TIFFIsCODECConfigured(p.compression) ? UnknownCompression
                                                                                              : FileFormatError;
        // Has the JPEG codec convert YCbCr data, so that the RGBA reader is handed RGB.
        if (jpeg)
            TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        // A palette page also has one sample but needs three channels, so the photometric is
        // tested too.
        const bool grey =
            p.spp == 1 && (p.photometric == PHOTOMETRIC_MINISBLACK || p.photometric == PHOTOMETRIC_MINISWHITE);
        code = readTiffRgba(t, p, grey, out);
    }
    if (code != Success)
        return code;
    // The caller's image and info are touched only from here on, so a failed load leaves both as
    // they were.
    image.setImage(out);
    image.xResolution = p.xres;
    image.yResolution = p.yres;
    image.viewPerspective = p.orientation;
    if (info) {
        fillPageInfo(p, page, *info);
        info->totalPageNumber = 0;
    }
    return Success;
}

// The marks hold a zero byte, which would end a plain string, hence the explicit length of 4. Both
// byte orders are taken, with * for classic TIFF and + for BigTIFF.
bool recognisesTiff(const QByteArray &head)
{
    return head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)) ||
        head.startsWith(QByteArray("II+\0", 4)) || head.startsWith(QByteArray("MM\0+", 4));
}

uint16_t compressionOf(int format)
{
    switch (format) {
    case FormatTifLzw:
        return COMPRESSION_LZW;
    case FormatTifDeflate:
        return COMPRESSION_ADOBE_DEFLATE;
    case FormatTifG4:
        return COMPRESSION_CCITTFAX4;
    case FormatTifG3:
        return COMPRESSION_CCITTFAX3;
    case FormatTifJpeg:
        return COMPRESSION_JPEG;
    default:
        return COMPRESSION_NONE;
    }
}

} // namespace

const RasterReader TiffReader = {recognisesTiff, tiffInfo, tiffLoad};

TiffPtr openTiffMemory(TiffMemory &memory)
{
    // The m in the mode turns memory mapping off, so the two mapping procedures can be null and
    // all data comes through memRead. libtiff keeps the address of memory, not a copy.
    return TiffPtr(TIFFClientOpenExt("memory", "rm", &memory, memRead, memWrite, memSeek, memClose, memSize, nullptr,
                                     nullptr, tiffOptions(true).get()));
}

int readTiffScanlines(TIFF *t, QImage &out)
{
    // A decoded row is written whole into the picture's row, so it must fit there. The picture may
    // have padding: 10 bilevel pixels take 2 bytes in the file and 4 in a QImage.
    const tmsize_t lineSize = TIFFScanlineSize(t);
    if (lineSize <= 0 || lineSize > out.bytesPerLine())
        return FileFormatError;
    // Rows are asked for from the top down, as compressed strips can only be decoded in sequence.
    for (int y = 0; y < out.height(); ++y)
        if (TIFFReadScanline(t, out.scanLine(y), uint32_t(y), 0) < 0)
            return FileReadError;
    return Success;
}

int writeTiff(const QString &fileName, const RasterKitImage &image, int format, int jpegQuality)
{
    const QImage &img = image.image();
    const uint16_t compression = compressionOf(format);
    // Built under another name, so a failure while encoding leaves an existing fileName untouched.
    const QString temp = fileName + QStringLiteral(".~tmp");
    TIFF *t = TIFFOpenExt(QFile::encodeName(temp).constData(), "w", tiffOptions(false).get());
    if (!t)
        return FileCreateError;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(img.width()));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(img.height()));
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    if (image.xResolution > 0 && image.yResolution > 0) {
        TIFFSetField(t, TIFFTAG_XRESOLUTION, float(image.xResolution));
        TIFFSetField(t, TIFFTAG_YRESOLUTION, float(image.yResolution));
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    // Shares img's pixels; only the default case below replaces it with a converted copy.
    QImage rows = img;
    switch (img.format()) {
    case QImage::Format_Mono: {
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        // Bit 0 takes colour 0 of the table: white there means "min is white".
        bool zeroIsWhite = img.colorCount() > 0 && qGray(img.color(0)) > 127;
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, zeroIsWhite ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK);
        break;
    }
    case QImage::Format_Grayscale8:
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        break;
    case QImage::Format_Indexed8: {
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        std::vector<uint16_t> r(256, 0), g(256, 0), b(256, 0);
        for (int i = 0; i < img.colorCount() && i < 256; ++i) {
            // Spreads 8 bits over 16 so that 255 becomes 65535. The high byte is the old value, so
            // tiffLoad's shift by 8 restores it: 128 * 257 = 32896, and 32896 >> 8 = 128.
            r[i] = uint16_t(qRed(img.color(i)) * 257);
            g[i] = uint16_t(qGreen(img.color(i)) * 257);
            b[i] = uint16_t(qBlue(img.color(i)) * 257);
        }
        TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
        break;
    }
    default:
        rows = img.convertToFormat(QImage::Format_RGB888);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        break;
    }
    // The strip height follows the codec: JPEG strips must be a multiple of 8 rows, and a fax page
    // goes into a single strip. TIFFDefaultStripSize works from the size and sample tags, so those
    // are set first.
    if (compression == COMPRESSION_JPEG) {
        TIFFSetField(t, TIFFTAG_JPEGQUALITY, jpegQuality);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(16));
    } else if (compression == COMPRESSION_CCITTFAX4 || compression == COMPRESSION_CCITTFAX3) {
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(img.height()));
    } else {
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
    }
    int code = Success;
    for (int y = 0; y < rows.height(); ++y)
        if (TIFFWriteScanline(t, const_cast<uchar *>(rows.constScanLine(y)), uint32_t(y), 0) < 0) {
            code = FileWriteError;
            break;
        }
    if (code == Success && (!TIFFWriteDirectory(t) || !TIFFFlush(t)))
        code = FileWriteError;
    // Saved before TIFFClose, which can change errno; the failure branch below turns it into the
    // reason.
    const int writeError = errno;
    TIFFClose(t);
    // The library writes through its own file; the file the user owns is then put in place whole,
    // as every other format's is.
    QByteArray bytes;
    if (code == Success) {
        QFile written(temp);
        if (!written.open(QIODevice::ReadOnly))
            code = FileWriteError;
        else
            bytes = written.readAll();
    } else {
        setLastFileReason(qt_error_string(writeError));
    }
    // Removed on success and failure alike. The QFile above is out of scope by now, so the file is
    // closed, without which Windows can refuse to delete it.
    QFile::remove(temp);
    return code == Success ? writeEncodedFile(fileName, bytes) : code;
}

} // namespace rasterkit
