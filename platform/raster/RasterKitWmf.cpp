// Windows metafiles through GraphicsMagick (in the kit's module of it), drawn at the kit's vector
// resolution.
#include "platform/raster/RasterKitBackends.h"
#include "platform/raster/RasterKitMagick.h"

#include <QtEndian>
#include <cmath>
#include <cstring>

namespace rasterkit {

namespace {

// Size a placeable metafile declares in its header, in points; false when the header does not
// say. Known before GraphicsMagick is asked for anything.
bool declaredSize(const QByteArray &head, double &width, double &height)
{
    // The length test guards the 22-byte copy below as well as telling a header that is cut short.
    if (head.size() < 22 || !head.startsWith("\xD7\xCD\xC6\x9A"))
        return false;
    uchar h[22];
    std::memcpy(h, head.constData(), sizeof h);
    auto i16 = [&](int at) { return qFromLittleEndian<qint16>(h + at); };
    const int inch = qFromLittleEndian<quint16>(h + 14);
    if (inch <= 0)
        return false;
    // The box corners are signed units and inch is the number of units to an inch: from 0 to 2880
    // at 1440 an inch gives 2880 * 72 / 1440 = 144 points. The absolute value allows a box whose
    // corners are swapped.
    width = std::abs(double(i16(10)) - i16(6)) * 72.0 / inch;
    height = std::abs(double(i16(12)) - i16(8)) * 72.0 / inch;
    return true;
}

// The RGB888 picture a metafile is drawn into; null when the kit refuses its size.
QImage wmfPicture(int64_t width, int64_t height)
{
    if (!sizeAllowed(width, height, 32))
        return {};
    return newImage(int(width), int(height), QImage::Format_RGB888);
}

// Works in two steps: find the size in points, from the header or by measuring, then pick a
// resolution for it and measure again in pixels.
int wmfInfo(const RasterSource &source, const QByteArray &head, FileInfo &info, bool wantTotal, int page)
{
    if (page != 1)
        return PageNotFound;
    double widthPoints = 0, heightPoints = 0;
    const bool declared = declaredSize(head, widthPoints, heightPoints);
    if (declared) {
        int dpi = 0;
        // Only the refusal counts here: a declared size that is too large is turned away before
        // the file is read or GraphicsMagick loaded. The dpi itself is worked out again below.
        if (int code = drawnResolution(widthPoints, heightPoints, dpi); code != Success)
            return code;
    }
    QByteArray bytes;
    if (!source.readAll(bytes))
        return FileReadError;
    const MagickCalls *magick = magickCalls();
    if (!magick)
        return FeatureNotSupported;
    size_t columns = 0, rows = 0;
    if (!declared) {
        // A resolution of 0 leaves the density unset, and the resulting pixels are taken as
        // points.
        if (int code = magick->measureWmf(bytes, 0, columns, rows); code != Success)
            return code;
        widthPoints = double(columns);
        heightPoints = double(rows);
    }
    int dpi = 0;
    if (int code = drawnResolution(widthPoints, heightPoints, dpi); code != Success)
        return code;
    if (int code = magick->measureWmf(bytes, dpi, columns, rows); code != Success)
        return code;
    info.format = FormatWmf;
    info.width = int(std::min<size_t>(columns, INT32_MAX));
    info.height = int(std::min<size_t>(rows, INT32_MAX));
    info.bitsPerPixel = 24;
    info.xResolution = info.yResolution = dpi;
    fillSize(info);
    info.pageNumber = page;
    info.totalPageNumber = wantTotal ? 1 : 0;
    info.viewPerspective = TopLeft;
    return Success;
}

// Runs wmfInfo first, so the resolution and every refusal are the same as when only information is
// asked for.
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
    const MagickCalls *magick = magickCalls();
    if (!magick)
        return FeatureNotSupported;
    QImage out;
    // wmfPicture is called back with the size actually drawn and checks it again, as it may differ
    // from the measured one.
    code = magick->drawWmf(bytes, local.xResolution, local.yResolution, wmfPicture, out);
    if (code != Success)
        return code;
    image.setImage(out);
    image.xResolution = local.xResolution;
    image.yResolution = local.yResolution;
    image.viewPerspective = TopLeft;
    // The reported size is that of the finished picture, so fillSize has to run again.
    local.width = out.width();
    local.height = out.height();
    fillSize(local);
    if (info)
        *info = local;
    return Success;
}

// The last two marks contain zero bytes and need their length given; the first has none.
bool recognisesWmf(const QByteArray &head)
{
    return head.startsWith("\xD7\xCD\xC6\x9A") || head.startsWith(QByteArray("\x01\x00\x09\x00", 4)) ||
        head.startsWith(QByteArray("\x02\x00\x09\x00", 4));
}

} // namespace

const RasterReader WmfReader = {recognisesWmf, wmfInfo, wmfLoad};

} // namespace rasterkit
