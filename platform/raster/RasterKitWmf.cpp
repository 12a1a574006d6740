// Windows metafiles through GraphicsMagick, drawn at the kit's vector resolution.
#include "platform/raster/RasterKitBackends.h"
#include "platform/raster/RasterKitMagick.h"

#include <QtEndian>
#include <cmath>
#include <cstring>

namespace rasterkit {

namespace {

constexpr char WmfFormat[] = "WMF";

// Size a placeable metafile declares in its header, in points; false when the header does not
// say. Known before GraphicsMagick is asked for anything.
bool declaredSize(const QByteArray &head, double &width, double &height)
{
    if (head.size() < 22 || !head.startsWith("\xD7\xCD\xC6\x9A"))
        return false;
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

// Columns and rows of the drawing at dotsPerInch (0: GraphicsMagick's own 72 dpi). Some
// metafiles only know their size once drawn; GraphicsMagick's resource limits bound that drawing.
void measure(const Magick::Blob &blob, int dotsPerInch, size_t &columns, size_t &rows)
{
    Magick::Image img = magickImage(WmfFormat);
    if (dotsPerInch > 0)
        img.density(Magick::Geometry(size_t(dotsPerInch), size_t(dotsPerInch)));
    img.ping(blob);
    if (img.columns() == 0 || img.rows() == 0)
        img.read(blob);
    columns = img.columns();
    rows = img.rows();
}

int wmfInfo(const RasterSource &source, const QByteArray &head, FileInfo &info, bool wantTotal, int page)
{
    if (page != 1)
        return PageNotFound;
    double widthPoints = 0, heightPoints = 0;
    const bool declared = declaredSize(head, widthPoints, heightPoints);
    if (declared) {
        int dpi = 0;
        if (int code = drawnResolution(widthPoints, heightPoints, dpi); code != Success)
            return code;
    }
    QByteArray bytes;
    if (!source.readAll(bytes))
        return FileReadError;
    try {
        const Magick::Blob blob = blobOf(bytes);
        size_t columns = 0, rows = 0;
        if (!declared) {
            measure(blob, 0, columns, rows);
            widthPoints = double(columns);
            heightPoints = double(rows);
        }
        int dpi = 0;
        if (int code = drawnResolution(widthPoints, heightPoints, dpi); code != Success)
            return code;
        measure(blob, dpi, columns, rows);
        info.format = FormatWmf;
        info.width = int(std::min<size_t>(columns, INT32_MAX));
        info.height = int(std::min<size_t>(rows, INT32_MAX));
        info.bitsPerPixel = 24;
        info.xResolution = info.yResolution = dpi;
        fillSize(info);
    } catch (const std::exception &e) {
        return magickError(e);
    }
    info.pageNumber = page;
    info.totalPageNumber = wantTotal ? 1 : 0;
    info.viewPerspective = TopLeft;
    return Success;
}

int wmfLoad(const RasterSource &source, const QByteArray &head, RasterKitImage &image, int page, FileInfo *info, bool *)
{
    FileInfo local;
    int code = wmfInfo(source, head, local, false, page);
    if (code != Success)
        return code;
    if (!sizeAllowed(local.width, local.height, 32))
        return NoMemory;
    QByteArray bytes;
    if (!source.readAll(bytes))
        return FileReadError;
    try {
        Magick::Image img = magickImage(WmfFormat);
        img.density(Magick::Geometry(size_t(local.xResolution), size_t(local.yResolution)));
        img.read(blobOf(bytes));
        const size_t w = img.columns(), h = img.rows();
        if (!sizeAllowed(int64_t(w), int64_t(h), 32))
            return NoMemory;
        img.matte(false);
        QImage out = newImage(int(w), int(h), QImage::Format_RGB888);
        if (out.isNull())
            return NoMemory;
        for (size_t y = 0; y < h; ++y)
            img.write(0, long(y), w, 1, "RGB", Magick::CharPixel, out.scanLine(int(y)));
        image.setImage(out);
        image.xResolution = local.xResolution;
        image.yResolution = local.yResolution;
        image.viewPerspective = TopLeft;
        local.width = int(w);
        local.height = int(h);
        fillSize(local);
    } catch (const std::exception &e) {
        return magickError(e);
    }
    if (info)
        *info = local;
    return Success;
}

bool recognisesWmf(const QByteArray &head)
{
    return head.startsWith("\xD7\xCD\xC6\x9A") || head.startsWith(QByteArray("\x01\x00\x09\x00", 4)) ||
        head.startsWith(QByteArray("\x02\x00\x09\x00", 4));
}

} // namespace

const RasterReader WmfReader = {recognisesWmf, wmfInfo, wmfLoad};

} // namespace rasterkit
