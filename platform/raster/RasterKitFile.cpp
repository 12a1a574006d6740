#include "platform/raster/RasterKitFile.h"

#include <Magick++.h>
#include <tiffio.h>

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

namespace rasterkit {

namespace {

constexpr qint64 MaxFileBytes = qint64(1) << 30; // files read whole into memory (CALS, GraphicsMagick)
constexpr int MaxPages = 65535;
constexpr int64_t GraphicsPixelCap = int64_t(64) << 20; // pixels GraphicsMagick may draw

enum class Kind { Missing, Unreadable, Tiff, Qt, Cals, Wmf, Eps, Cmp, Unknown };

Kind detect(const QString &fileName, QByteArray *head = nullptr)
{
    QFileInfo fi(fileName);
    if (fileName.isEmpty() || !fi.exists() || fi.isDir())
        return Kind::Missing;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return Kind::Unreadable;
    QByteArray h = f.read(2048);
    if (head)
        *head = h;
    auto starts = [&](const char *magic, int n) { return h.size() >= n && std::memcmp(h.constData(), magic, n) == 0; };
    if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4))
        return Kind::Tiff;
    if (starts("\xFF\xD8\xFF", 3) || starts("\x89PNG\r\n\x1a\n", 8) || starts("BM", 2) || starts("GIF8", 4))
        return Kind::Qt;
    if (starts("srcdocid:", 9) || starts("rtype:", 6) || h.contains("rpelcnt:"))
        return Kind::Cals;
    if (starts("\xD7\xCD\xC6\x9A", 4) || starts("\x01\x00\x09\x00", 4) || starts("\x02\x00\x09\x00", 4))
        return Kind::Wmf;
    if (starts("%!PS", 4) || starts("\xC5\xD0\xD3\xC6", 4))
        return Kind::Eps;
    if (fi.suffix().compare("cmp", Qt::CaseInsensitive) == 0)
        return Kind::Cmp;
    return Kind::Unknown;
}

int kindError(Kind kind)
{
    switch (kind) {
    case Kind::Missing:
        return FileNotFound;
    case Kind::Unreadable:
        return FileOpenError;
    case Kind::Cmp:
        return CmpFilterMissing;
    default:
        return FileFormatError;
    }
}

void fillName(FileInfo &info, const QString &fileName)
{
    info.name.fill(0);
    QString part = QFileInfo(fileName).fileName().left(int(info.name.size()) - 1);
    for (int i = 0; i < part.size(); ++i)
        info.name[i] = part.at(i).unicode();
}

void fillSize(FileInfo &info)
{
    int64_t row = (int64_t(std::max(info.width, 0)) * std::max(info.bitsPerPixel, 0) + 31) / 32 * 4;
    int64_t mem = row * std::max(info.height, 0);
    info.bytesPerLine = int(std::min<int64_t>(row, INT32_MAX));
    info.sizeMem = int(std::min<int64_t>(mem, INT32_MAX));
}

// ---------------------------------------------------------------------------------- TIFF

int quietTiffHandler(TIFF *, void *, const char *, const char *, va_list)
{
    return 1;
}

struct TiffCloser
{
    void operator()(TIFF *t) const
    {
        if (t)
            TIFFClose(t);
    }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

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
    if (reading)
        TIFFOpenOptionsSetMaxSingleMemAlloc(opts.get(), tmsize_t(512) << 20);
    TIFFOpenOptionsSetErrorHandlerExtR(opts.get(), quietTiffHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts.get(), quietTiffHandler, nullptr);
    return opts;
}

TiffPtr openTiff(const QString &fileName)
{
    return TiffPtr(TIFFOpenExt(QFile::encodeName(fileName).constData(), "r", tiffOptions(true).get()));
}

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
    return int(std::min<tdir_t>(n, MaxPages));
}

int tiffInfo(const QString &fileName, FileInfo &info, bool wantTotal, int page)
{
    TiffPtr t = openTiff(fileName);
    if (!t)
        return FileFormatError;
    int total = 0;
    if (wantTotal)
        total = tiffPageCount(t.get());
    if (page < 1 || page > MaxPages || !TIFFSetDirectory(t.get(), tdir_t(page - 1)))
        return PageNotFound;
    TiffPage p = readTiffPage(t.get());
    info.format = tiffFormat(p.compression);
    info.width = int(std::min<uint32_t>(p.width, INT32_MAX));
    info.height = int(std::min<uint32_t>(p.height, INT32_MAX));
    info.bitsPerPixel = std::min(int(p.bps) * int(p.spp), 64);
    info.xResolution = p.xres;
    info.yResolution = p.yres;
    info.pageNumber = page;
    info.totalPageNumber = total;
    info.viewPerspective = p.orientation;
    info.compression = p.compression;
    fillSize(info);
    return Success;
}

// Reads the page as rows in file order into a QImage of the given format.
int readTiffScanlines(TIFF *t, QImage &out)
{
    const tmsize_t lineSize = TIFFScanlineSize(t);
    if (lineSize <= 0 || lineSize > out.bytesPerLine())
        return FileFormatError;
    for (int y = 0; y < out.height(); ++y)
        if (TIFFReadScanline(t, out.scanLine(y), uint32_t(y), 0) < 0)
            return FileReadError;
    return Success;
}

int tiffLoad(const QString &fileName, RasterKitImage &image, int page, FileInfo *info)
{
    TiffPtr t = openTiff(fileName);
    if (!t)
        return FileFormatError;
    if (page < 1 || page > MaxPages || !TIFFSetDirectory(t.get(), tdir_t(page - 1)))
        return PageNotFound;
    TiffPage p = readTiffPage(t.get());
    const bool striped = !TIFFIsTiled(t.get());
    const bool contig = p.planar == PLANARCONFIG_CONTIG || p.spp == 1;
    const bool jpeg = p.compression == COMPRESSION_JPEG || p.compression == COMPRESSION_OJPEG;
    QImage out;
    int code = Success;
    int perspective = p.orientation;
    if (striped && contig && !jpeg && isBilevel(p)) {
        if (!sizeAllowed(p.width, p.height, 1))
            return NoMemory;
        out = newImage(int(p.width), int(p.height), QImage::Format_Mono);
        if (out.isNull())
            return NoMemory;
        if (p.photometric == PHOTOMETRIC_MINISWHITE)
            out.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        else
            out.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        code = readTiffScanlines(t.get(), out);
    } else if (striped && contig && !jpeg && p.bps == 8 && p.spp == 1 &&
               (p.photometric == PHOTOMETRIC_MINISBLACK || p.photometric == PHOTOMETRIC_MINISWHITE ||
                p.photometric == PHOTOMETRIC_PALETTE)) {
        if (!sizeAllowed(p.width, p.height, 8))
            return NoMemory;
        if (p.photometric == PHOTOMETRIC_PALETTE) {
            uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
            if (!TIFFGetField(t.get(), TIFFTAG_COLORMAP, &r, &g, &b))
                return FileFormatError;
            out = newImage(int(p.width), int(p.height), QImage::Format_Indexed8);
            if (out.isNull())
                return NoMemory;
            QList<QRgb> table(256);
            for (int i = 0; i < 256; ++i)
                table[i] = qRgb(r[i] >> 8, g[i] >> 8, b[i] >> 8);
            out.setColorTable(table);
        } else {
            out = newImage(int(p.width), int(p.height), QImage::Format_Grayscale8);
            if (out.isNull())
                return NoMemory;
        }
        code = readTiffScanlines(t.get(), out);
        if (code == Success && p.photometric == PHOTOMETRIC_MINISWHITE)
            out.invertPixels();
    } else if (striped && contig && !jpeg && p.bps == 8 && p.spp == 3 && p.photometric == PHOTOMETRIC_RGB) {
        if (!sizeAllowed(p.width, p.height, 24))
            return NoMemory;
        out = newImage(int(p.width), int(p.height), QImage::Format_RGB888);
        if (out.isNull())
            return NoMemory;
        code = readTiffScanlines(t.get(), out);
    } else {
        // Everything else (tiles, planes, 16-bit, YCbCr, JPEG, odd depths) goes through the
        // RGBA reader, asked for the stored row order so the perspective is handled alike.
        char message[1024] = {};
        if (!TIFFRGBAImageOK(t.get(), message))
            return p.compression != COMPRESSION_NONE && !TIFFIsCODECConfigured(p.compression) ? UnknownCompression
                                                                                              : FileFormatError;
        if (!sizeAllowed(p.width, p.height, 32))
            return NoMemory;
        QImage rgba = newImage(int(p.width), int(p.height), QImage::Format_RGBA8888);
        if (rgba.isNull())
            return NoMemory;
        if (jpeg)
            TIFFSetField(t.get(), TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "libtiff's RGBA words are read as bytes R, G, B, A");
        // The raster must be contiguous: a row of RGBA8888 is exactly 4 * width bytes.
        if (!TIFFReadRGBAImageOriented(t.get(), p.width, p.height, reinterpret_cast<uint32_t *>(rgba.bits()),
                                       p.orientation, 0))
            return FileReadError;
        QImage flat(rgba.size(), QImage::Format_RGB32);
        if (flat.isNull())
            return NoMemory;
        flat.fill(Qt::white);
        {
            QPainter painter(&flat);
            painter.drawImage(0, 0, rgba);
        }
        rgba = QImage();
        const bool grey =
            p.spp == 1 && (p.photometric == PHOTOMETRIC_MINISBLACK || p.photometric == PHOTOMETRIC_MINISWHITE);
        out = flat.convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
        if (out.isNull())
            return NoMemory;
        (void)perspective;
    }
    if (code != Success)
        return code;
    image.setImage(out);
    image.xResolution = p.xres;
    image.yResolution = p.yres;
    image.viewPerspective = p.orientation;
    if (info) {
        tiffInfo(fileName, *info, false, page);
        info->totalPageNumber = 0;
    }
    return Success;
}

// ---------------------------------------------------------------------------------- Qt readers

int qtInfo(const QString &fileName, FileInfo &info, bool wantTotal, int page)
{
    QImageReader reader(fileName);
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
    switch (reader.imageFormat()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        info.bitsPerPixel = 1;
        break;
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
        info.bitsPerPixel = 8;
        break;
    case QImage::Format_Grayscale16:
        info.bitsPerPixel = 16;
        break;
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBA8888:
        info.bitsPerPixel = 32;
        break;
    case QImage::Format_RGBA64:
        info.bitsPerPixel = 64;
        break;
    default:
        info.bitsPerPixel = 24;
        break;
    }
    info.pageNumber = page;
    info.totalPageNumber = wantTotal ? count : 0;
    info.viewPerspective = TopLeft;
    fillSize(info);
    return Success;
}

int qtLoad(const QString &fileName, RasterKitImage &image, int page, FileInfo *info)
{
    FileInfo local;
    int code = qtInfo(fileName, local, false, page);
    if (code != Success)
        return code;
    if (!sizeAllowed(local.width, local.height, 32))
        return NoMemory;
    QImageReader reader(fileName);
    reader.setAllocationLimit(int(MaxImageBytes >> 20) + 1);
    reader.setAutoTransform(true);
    if (page > 1 && !reader.jumpToImage(page - 1))
        return PageNotFound;
    QImage img = reader.read();
    if (img.isNull()) {
        switch (reader.error()) {
        case QImageReader::FileNotFoundError:
            return FileNotFound;
        case QImageReader::DeviceError:
            return FileReadError;
        default:
            return FileFormatError;
        }
    }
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
        if (img.hasAlphaChannel()) {
            QImage flat(img.size(), QImage::Format_RGB32);
            if (flat.isNull())
                return NoMemory;
            flat.fill(Qt::white);
            QPainter painter(&flat);
            painter.drawImage(0, 0, img);
            painter.end();
            img = flat;
        }
        out = img.convertToFormat(QImage::Format_RGB888);
    }
    if (out.isNull())
        return NoMemory;
    image.setImage(out);
    image.xResolution = int(img.dotsPerMeterX() * 0.0254 + 0.5);
    image.yResolution = int(img.dotsPerMeterY() * 0.0254 + 0.5);
    image.viewPerspective = TopLeft;
    if (info) {
        *info = local;
        info->xResolution = image.xResolution;
        info->yResolution = image.yResolution;
    }
    return Success;
}

// ---------------------------------------------------------------------------------- GraphicsMagick

void initMagick()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        // Vector files are drawn at 72 dpi, so a real sheet stays far below these; they bound
        // what a hostile header can make GraphicsMagick allocate (8 bytes per pixel here).
        MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource, GraphicsPixelCap);
        MagickLib::SetMagickResourceLimit(MagickLib::WidthResource, MaxSide);
        MagickLib::SetMagickResourceLimit(MagickLib::HeightResource, MaxSide);
        MagickLib::SetMagickResourceLimit(MagickLib::MemoryResource, GraphicsPixelCap * 16);
    });
}

// CALS type 1 header: 128-byte records "name: value"; the size is "rpelcnt: width,height" and
// the resolution "rdensty: dpi".
int calsHeader(const QByteArray &head, FileInfo &info)
{
    if (head.size() < 128)
        return FileFormatError;
    int width = -1, height = -1, density = 0;
    for (int rec = 0; rec + 128 <= std::min<qsizetype>(head.size(), 2048); rec += 128) {
        QByteArray line = head.mid(rec, 128).trimmed();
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
            width = int(std::min<qint64>(w, INT32_MAX));
            height = int(std::min<qint64>(h, INT32_MAX));
        } else if (QByteArray d = value("rdensty:"); !d.isEmpty()) {
            bool ok = false;
            int dpi = d.toInt(&ok);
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

// Size a vector file declares in its header, in pixels at the 72 dpi it is drawn at; false when
// the header does not say. Checked before GraphicsMagick (and ghostscript) are asked to draw.
bool declaredVectorSize(Kind kind, const QByteArray &head, double &width, double &height)
{
    if (kind == Kind::Eps) {
        const qsizetype at = head.indexOf("%%BoundingBox:");
        if (at < 0)
            return false;
        QList<QByteArray> parts = head.mid(at + 14, 120).split('\n').value(0).simplified().split(' ');
        if (parts.size() < 4)
            return false;
        bool ok[4];
        double v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = parts[i].toDouble(&ok[i]);
        if (!(ok[0] && ok[1] && ok[2] && ok[3]))
            return false;
        width = std::abs(v[2] - v[0]);
        height = std::abs(v[3] - v[1]);
        return true;
    }
    if (kind == Kind::Wmf && head.size() >= 22 && head.startsWith("\xD7\xCD\xC6\x9A")) {
        uchar h[22];
        std::memcpy(h, head.constData(), sizeof h);
        auto i16 = [&](int at) { return qFromLittleEndian<qint16>(h + at); };
        const int inch = qFromLittleEndian<quint16>(h + 14);
        if (inch <= 0)
            return false;
        width = std::abs(double(i16(10)) - i16(6)) * 72.0 / inch;
        height = std::abs(double(i16(12)) - i16(8)) * 72.0 / inch;
        return true;
    }
    return false;
}

int magickError(const std::exception &e)
{
    if (dynamic_cast<const Magick::ErrorResourceLimit *>(&e) || dynamic_cast<const std::bad_alloc *>(&e))
        return NoMemory;
    if (dynamic_cast<const Magick::ErrorFileOpen *>(&e) || dynamic_cast<const Magick::ErrorBlob *>(&e))
        return FileOpenError;
    return FileFormatError;
}

bool readWhole(const QString &fileName, QByteArray &bytes)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly) || f.size() > MaxFileBytes)
        return false;
    bytes = f.readAll();
    return true;
}

const char *magickOf(Kind kind)
{
    switch (kind) {
    case Kind::Cals:
        return "CALS";
    case Kind::Wmf:
        return "WMF";
    default:
        return "EPS";
    }
}

// An image that reads in the format named for the file's kind and keeps warnings quiet. Files
// are read from memory with the format named: a file name would let GraphicsMagick act on
// prefixes such as "ps:" or "|" in the name.
Magick::Image magickImage(Kind kind)
{
    Magick::Image img;
    img.quiet(true);
    img.magick(magickOf(kind));
    return img;
}

// Makes GraphicsMagick ready and reads the whole file; false when the file cannot be read.
bool readForMagick(const QString &fileName, QByteArray &bytes)
{
    initMagick();
    return readWhole(fileName, bytes);
}

Magick::Blob blobOf(const QByteArray &bytes)
{
    return Magick::Blob(bytes.constData(), size_t(bytes.size()));
}

int magickInfo(const QString &fileName, Kind kind, const QByteArray &head, FileInfo &info, bool wantTotal, int page)
{
    if (page != 1)
        return PageNotFound;
    if (kind == Kind::Cals) {
        int code = calsHeader(head, info);
        if (code != Success)
            return code;
    } else {
        double declaredW = 0, declaredH = 0;
        if (declaredVectorSize(kind, head, declaredW, declaredH) &&
            (declaredW > MaxSide || declaredH > MaxSide || declaredW * declaredH > double(GraphicsPixelCap)))
            return NoMemory;
        QByteArray bytes;
        if (!readForMagick(fileName, bytes))
            return FileReadError;
        try {
            Magick::Image img = magickImage(kind);
            const Magick::Blob blob = blobOf(bytes);
            img.ping(blob);
            // Some vector readers only know their size once drawn; GraphicsMagick's own
            // resource limits bound that drawing.
            if (img.columns() == 0 || img.rows() == 0)
                img.read(blob);
            info.format = kind == Kind::Wmf ? FormatWmf : FormatEps;
            info.width = int(std::min<size_t>(img.columns(), INT32_MAX));
            info.height = int(std::min<size_t>(img.rows(), INT32_MAX));
            info.bitsPerPixel = 24;
            Magick::Geometry density = img.density();
            info.xResolution = int(density.width());
            info.yResolution = int(density.height());
            fillSize(info);
        } catch (const std::exception &e) {
            return magickError(e);
        }
    }
    info.pageNumber = page;
    info.totalPageNumber = wantTotal ? 1 : 0;
    info.viewPerspective = TopLeft;
    return Success;
}

int magickLoad(const QString &fileName, Kind kind, const QByteArray &head, RasterKitImage &image, int page,
               FileInfo *info)
{
    FileInfo local;
    int code = magickInfo(fileName, kind, head, local, false, page);
    if (code != Success)
        return code;
    if (!sizeAllowed(local.width, local.height, 32))
        return NoMemory;
    QByteArray bytes;
    if (!readForMagick(fileName, bytes))
        return FileReadError;
    try {
        Magick::Image img = magickImage(kind);
        img.read(blobOf(bytes));
        const size_t w = img.columns(), h = img.rows();
        if (!sizeAllowed(int64_t(w), int64_t(h), 32))
            return NoMemory;
        img.matte(false);
        QImage out(int(w), int(h), QImage::Format_RGB888);
        if (out.isNull())
            return NoMemory;
        for (size_t y = 0; y < h; ++y)
            img.write(0, long(y), w, 1, "RGB", Magick::CharPixel, out.scanLine(int(y)));
        if (out.isNull())
            return NoMemory;
        image.setImage(out);
        Magick::Geometry density = img.density();
        image.xResolution = local.xResolution ? local.xResolution : int(density.width());
        image.yResolution = local.yResolution ? local.yResolution : int(density.height());
        image.viewPerspective = TopLeft;
        local.width = int(w);
        local.height = int(h);
    } catch (const std::exception &e) {
        return magickError(e);
    }
    if (info)
        *info = local;
    return Success;
}

// ---------------------------------------------------------------------------------- CALS

// A CALS type 1 file is a 2048-byte header followed by raw CCITT group 4 rows. It is decoded by
// libtiff as a one-strip bilevel TIFF built in memory over the same bytes: the picture stays at
// one bit per pixel until it is reduced, where a general reader would hold several bytes per
// pixel of a whole sheet.
struct MemoryFile
{
    QByteArray bytes;
    toff_t pos = 0;
};

tmsize_t memRead(thandle_t h, void *buf, tmsize_t size)
{
    auto *m = static_cast<MemoryFile *>(h);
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
toff_t memSeek(thandle_t h, toff_t off, int whence)
{
    auto *m = static_cast<MemoryFile *>(h);
    toff_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? toff_t(m->bytes.size()) : 0;
    m->pos = base + off;
    return m->pos;
}
int memClose(thandle_t)
{
    return 0;
}
toff_t memSize(thandle_t h)
{
    return toff_t(static_cast<MemoryFile *>(h)->bytes.size());
}

int calsLoad(const QString &fileName, const QByteArray &head, RasterKitImage &image, int page, FileInfo *info)
{
    if (page != 1)
        return PageNotFound;
    FileInfo local;
    int code = calsHeader(head, local);
    if (code != Success)
        return code;
    if (!sizeAllowed(local.width, local.height, 8))
        return NoMemory;
    MemoryFile m;
    if (!readWhole(fileName, m.bytes))
        return FileReadError;
    constexpr int HeaderBytes = 2048;
    if (m.bytes.size() <= HeaderBytes)
        return FileReadError;
    auto put16 = [&](int at, uint16_t v) { qToLittleEndian(v, m.bytes.data() + at); };
    auto put32 = [&](int at, uint32_t v) { qToLittleEndian(v, m.bytes.data() + at); };
    std::memcpy(m.bytes.data(), "II*\0", 4);
    put32(4, 8);
    const struct
    {
        uint16_t tag, type;
        uint32_t value;
    } entries[] = {
        {256, 4, uint32_t(local.width)},
        {257, 4, uint32_t(local.height)},
        {258, 3, 1},
        {259, 3, COMPRESSION_CCITTFAX4},
        {262, 3, PHOTOMETRIC_MINISWHITE},
        {273, 4, HeaderBytes},
        {277, 3, 1},
        {278, 4, uint32_t(local.height)},
        {279, 4, uint32_t(m.bytes.size() - HeaderBytes)},
    };
    put16(8, uint16_t(std::size(entries)));
    int at = 10;
    for (const auto &e : entries) {
        put16(at, e.tag);
        put16(at + 2, e.type);
        put32(at + 4, 1);
        if (e.type == 3) {
            put16(at + 8, uint16_t(e.value));
            put16(at + 10, 0);
        } else {
            put32(at + 8, e.value);
        }
        at += 12;
    }
    put32(at, 0);
    TiffPtr t(TIFFClientOpenExt("cals", "rm", &m, memRead, memWrite, memSeek, memClose, memSize, nullptr, nullptr,
                                tiffOptions(true).get()));
    if (!t)
        return FileFormatError;
    QImage out = newImage(local.width, local.height, QImage::Format_Mono);
    if (out.isNull())
        return NoMemory;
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

// ---------------------------------------------------------------------------------- writers

QString temporaryBeside(const QString &fileName)
{
    return fileName + QStringLiteral(".~tmp");
}

int finishTemporary(const QString &temp, const QString &fileName)
{
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(temp).toStdString(), QFile::encodeName(fileName).toStdString(), ec);
    if (ec) {
        QFile::remove(temp);
        return FileWriteError;
    }
    return Success;
}

int writeTiff(const QString &fileName, const QImage &img, int xres, int yres, uint16_t compression, int quality)
{
    const QString temp = temporaryBeside(fileName);
    TIFF *t = TIFFOpenExt(QFile::encodeName(temp).constData(), "w", tiffOptions(false).get());
    if (!t)
        return FileCreateError;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(img.width()));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(img.height()));
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    if (xres > 0 && yres > 0) {
        TIFFSetField(t, TIFFTAG_XRESOLUTION, float(xres));
        TIFFSetField(t, TIFFTAG_YRESOLUTION, float(yres));
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    QImage rows = img;
    bool invert = false;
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
    (void)invert;
    if (compression == COMPRESSION_JPEG) {
        TIFFSetField(t, TIFFTAG_JPEGQUALITY, quality);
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
    if (code == Success && !TIFFWriteDirectory(t))
        code = FileWriteError;
    TIFFClose(t);
    if (code != Success) {
        QFile::remove(temp);
        return code;
    }
    return finishTemporary(temp, fileName);
}

int writeQt(const QString &fileName, const QImage &img, const char *format, int quality, int xres, int yres)
{
    QImage out = img;
    if (xres > 0)
        out.setDotsPerMeterX(int(xres / 0.0254 + 0.5));
    if (yres > 0)
        out.setDotsPerMeterY(int(yres / 0.0254 + 0.5));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return FileCreateError;
    QImageWriter writer(&file, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(out)) {
        file.cancelWriting();
        return FileWriteError;
    }
    return file.commit() ? Success : FileWriteError;
}

int writeCals(const QString &fileName, const QImage &mono, int xres)
{
    initMagick();
    try {
        QImage grey = mono.convertToFormat(QImage::Format_Grayscale8);
        // GraphicsMagick takes tightly packed rows.
        std::vector<uint8_t> packed(size_t(grey.width()) * size_t(grey.height()));
        for (int y = 0; y < grey.height(); ++y)
            std::memcpy(packed.data() + size_t(y) * size_t(grey.width()), grey.constScanLine(y), size_t(grey.width()));
        Magick::Image img(size_t(grey.width()), size_t(grey.height()), "I", Magick::CharPixel, packed.data());
        if (xres > 0)
            img.density(Magick::Geometry(size_t(xres), size_t(xres)));
        img.type(Magick::BilevelType);
        img.magick("CALS");
        Magick::Blob blob;
        img.write(&blob);
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly))
            return FileCreateError;
        file.write(static_cast<const char *>(blob.data()), qint64(blob.length()));
        return file.commit() ? Success : FileWriteError;
    } catch (const std::exception &e) {
        return magickError(e) == NoMemory ? NoMemory : FileWriteError;
    }
}

} // namespace

int getDefaultLoadOptions(LoadOptions &options)
{
    if (options.structSize != sizeof(LoadOptions))
        return InvalidParameter;
    options = LoadOptions{};
    return Success;
}

int fileInfo(const QString &fileName, FileInfo &info, bool wantTotalPages, const LoadOptions *options)
{
    if (info.structSize != sizeof(FileInfo))
        return InvalidParameter;
    const int page = options ? options->pageNumber : 1;
    QByteArray head;
    Kind kind = detect(fileName, &head);
    FileInfo fresh;
    fillName(fresh, fileName);
    int code;
    switch (kind) {
    case Kind::Tiff:
        code = tiffInfo(fileName, fresh, wantTotalPages, page);
        break;
    case Kind::Qt:
        code = qtInfo(fileName, fresh, wantTotalPages, page);
        break;
    case Kind::Cals:
    case Kind::Wmf:
    case Kind::Eps:
        code = magickInfo(fileName, kind, head, fresh, wantTotalPages, page);
        break;
    default:
        code = kindError(kind);
        break;
    }
    if (code == Success)
        info = fresh;
    return code;
}

int loadBitmap(const QString &fileName, RasterKitImage &image, int bitsPerPixel, const LoadOptions &options,
               FileInfo *info)
{
    if (options.structSize != sizeof(LoadOptions) || (info && info->structSize != sizeof(FileInfo)))
        return InvalidParameter;
    if (bitsPerPixel < 0 || bitsPerPixel > 64)
        return BitsPerPixelError;
    // Depths the kit does not hold (2, 4, 12, 16, 48 ...) load at the nearest depth it holds.
    if (bitsPerPixel != 1 && bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        bitsPerPixel = 0;
    QByteArray head;
    Kind kind = detect(fileName, &head);
    RasterKitImage loaded;
    FileInfo fresh;
    int code;
    switch (kind) {
    case Kind::Tiff:
        code = tiffLoad(fileName, loaded, options.pageNumber, &fresh);
        break;
    case Kind::Qt:
        code = qtLoad(fileName, loaded, options.pageNumber, &fresh);
        break;
    case Kind::Cals:
        code = calsLoad(fileName, head, loaded, options.pageNumber, &fresh);
        break;
    case Kind::Wmf:
    case Kind::Eps:
        code = magickLoad(fileName, kind, head, loaded, options.pageNumber, &fresh);
        break;
    default:
        code = kindError(kind);
        break;
    }
    if (code != Success)
        return code;
    if (bitsPerPixel != 0 && bitsPerPixel != loaded.bitsPerPixel()) {
        code = colorRes(loaded, bitsPerPixel, 2);
        if (code != Success)
            return code;
    }
    image = loaded;
    if (info) {
        fillName(fresh, fileName);
        fresh.viewPerspective = loaded.viewPerspective;
        *info = fresh;
    }
    return Success;
}

int saveFile(const QString &fileName, const RasterKitImage &image, int format, int bitsPerPixel, int quality, int flags)
{
    (void)flags;
    if (!image.allocated())
        return NoBitmap;
    if (fileName.isEmpty())
        return InvalidFilename;
    RasterKitImage copy = image;
    int bits = bitsPerPixel == 0 ? copy.bitsPerPixel() : bitsPerPixel;
    auto bring = [&](int target) { return target == copy.bitsPerPixel() ? Success : colorRes(copy, target, 2); };
    // Checks that the format stores the depth asked for and brings the copy to it.
    auto bringStored = [&](std::initializer_list<int> stored) -> int {
        if (std::find(stored.begin(), stored.end(), bits) == stored.end())
            return BitsPerPixelError;
        return bring(bits);
    };
    // JPEG data is 8-bit grey or 24-bit colour.
    auto bringForJpeg = [&]() -> int {
        if (bits != 8 && bits != 24)
            return BitsPerPixelError;
        return bits == 8 ? grayScale(copy, 8) : bring(24);
    };
    int code = Success;
    // JPEG quality factor: 2 is best, 255 worst; 0 the writer's default.
    int jpegQuality = quality <= 0 ? 90 : std::clamp(100 - (quality - 2) * 100 / 253, 1, 100);
    switch (format) {
    case FormatPng:
    case FormatBmp:
        if ((code = bringStored({1, 8, 24, 32})) != Success)
            return code;
        return writeQt(fileName, copy.image(), format == FormatPng ? "png" : "bmp", -1, copy.xResolution,
                       copy.yResolution);
    case FormatJpeg:
        if ((code = bringForJpeg()) != Success)
            return code;
        return writeQt(fileName, copy.image(), "jpeg", jpegQuality, copy.xResolution, copy.yResolution);
    case FormatTif:
    case FormatTifLzw:
    case FormatTifDeflate:
        if ((code = bringStored({1, 8, 24})) != Success)
            return code;
        return writeTiff(fileName, copy.image(), copy.xResolution, copy.yResolution,
                         format == FormatTif          ? COMPRESSION_NONE
                             : format == FormatTifLzw ? COMPRESSION_LZW
                                                      : COMPRESSION_ADOBE_DEFLATE,
                         0);
    case FormatTifG4:
    case FormatTifG3:
        if ((code = bringStored({1})) != Success)
            return code;
        return writeTiff(fileName, copy.image(), copy.xResolution, copy.yResolution,
                         format == FormatTifG4 ? COMPRESSION_CCITTFAX4 : COMPRESSION_CCITTFAX3, 0);
    case FormatTifJpeg:
        if ((code = bringForJpeg()) != Success)
            return code;
        return writeTiff(fileName, copy.image(), copy.xResolution, copy.yResolution, COMPRESSION_JPEG, jpegQuality);
    case FormatCals:
        if ((code = bringStored({1})) != Success)
            return code;
        return writeCals(fileName, copy.image(), copy.xResolution);
    case FormatCmp:
        return CmpFilterMissing;
    default:
        return FeatureNotSupported;
    }
}

int copyToClipboard(const RasterKitImage &image)
{
    if (!image.allocated())
        return NoBitmap;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return Failure;
    clipboard->setImage(image.image());
    return Success;
}

bool clipboardReady()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasImage();
}

int copyFromClipboard(RasterKitImage &image)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return Failure;
    QImage img = clipboard->image();
    if (img.isNull())
        return NoBitmap;
    if (img.format() != QImage::Format_Mono && img.format() != QImage::Format_Indexed8 &&
        img.format() != QImage::Format_Grayscale8 && img.format() != QImage::Format_RGB888) {
        if (img.hasAlphaChannel()) {
            QImage flat(img.size(), QImage::Format_RGB32);
            flat.fill(Qt::white);
            QPainter p(&flat);
            p.drawImage(0, 0, img);
            p.end();
            img = flat;
        }
        img = img.convertToFormat(QImage::Format_RGB888);
    }
    image.setImage(img);
    image.xResolution = int(img.dotsPerMeterX() * 0.0254 + 0.5);
    image.yResolution = int(img.dotsPerMeterY() * 0.0254 + 0.5);
    image.viewPerspective = TopLeft;
    return Success;
}

} // namespace rasterkit
