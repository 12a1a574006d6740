// The raster kit's GraphicsMagick module: WMF drawing and CALS encoding, loaded by the kit at
// the first file that needs them. Set up once with resource limits that bound what a hostile
// header can make GraphicsMagick allocate; its exceptions end here as the kit's result codes.
#include "platform/raster/RasterKitFile.h"
#include "platform/raster/RasterKitMagick.h"

#include <Magick++.h>

#include <QtGlobal>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

namespace rasterkit {

namespace {

constexpr char WmfFormat[] = "WMF";

void initMagick()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        // Drawings are kept within MaxDrawnPixels before GraphicsMagick is asked to draw them;
        // these limits bound what a hostile header can still make it allocate (8 bytes per
        // pixel here).
        MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource, MaxDrawnPixels);
        MagickLib::SetMagickResourceLimit(MagickLib::WidthResource, MaxSide);
        MagickLib::SetMagickResourceLimit(MagickLib::HeightResource, MaxSide);
        MagickLib::SetMagickResourceLimit(MagickLib::MemoryResource, MaxDrawnPixels * 16);
    });
}

// An image that reads in the named format and keeps warnings quiet.
Magick::Image magickImage(const char *format)
{
    initMagick();
    Magick::Image img;
    img.quiet(true);
    img.magick(format);
    return img;
}

Magick::Blob blobOf(const QByteArray &bytes)
{
    return Magick::Blob(bytes.constData(), size_t(bytes.size()));
}

// NoMemory for resource limits and allocation failures, FileOpenError for blob and open errors,
// FileFormatError for the rest.
int magickError(const std::exception &e)
{
    if (dynamic_cast<const Magick::ErrorResourceLimit *>(&e) || dynamic_cast<const std::bad_alloc *>(&e))
        return NoMemory;
    if (dynamic_cast<const Magick::ErrorFileOpen *>(&e) || dynamic_cast<const Magick::ErrorBlob *>(&e))
        return FileOpenError;
    return FileFormatError;
}

int measureWmf(const QByteArray &bytes, int dotsPerInch, size_t &columns, size_t &rows)
{
    try {
        Magick::Image img = magickImage(WmfFormat);
        if (dotsPerInch > 0)
            img.density(Magick::Geometry(size_t(dotsPerInch), size_t(dotsPerInch)));
        const Magick::Blob blob = blobOf(bytes);
        // Some metafiles only know their size once drawn; the resource limits bound that drawing.
        img.ping(blob);
        if (img.columns() == 0 || img.rows() == 0)
            img.read(blob);
        columns = img.columns();
        rows = img.rows();
        return Success;
    } catch (const std::exception &e) {
        return magickError(e);
    }
}

int drawWmf(const QByteArray &bytes, int xDotsPerInch, int yDotsPerInch,
            QImage (*makePicture)(int64_t width, int64_t height), QImage &out)
{
    try {
        Magick::Image img = magickImage(WmfFormat);
        img.density(Magick::Geometry(size_t(xDotsPerInch), size_t(yDotsPerInch)));
        img.read(blobOf(bytes));
        const size_t w = img.columns(), h = img.rows();
        if (w > size_t(INT64_MAX) || h > size_t(INT64_MAX))
            return NoMemory;
        img.matte(false);
        QImage picture = makePicture(int64_t(w), int64_t(h));
        if (picture.isNull())
            return NoMemory;
        for (size_t y = 0; y < h; ++y)
            img.write(0, long(y), w, 1, "RGB", Magick::CharPixel, picture.scanLine(int(y)));
        out = picture;
        return Success;
    } catch (const std::exception &e) {
        return magickError(e);
    }
}

int encodeCals(const QImage &grey, int dotsPerInch, QByteArray &encoded, QString &reason)
{
    try {
        initMagick();
        // GraphicsMagick takes tightly packed rows.
        std::vector<uint8_t> packed(size_t(grey.width()) * size_t(grey.height()));
        for (int y = 0; y < grey.height(); ++y)
            std::memcpy(packed.data() + size_t(y) * size_t(grey.width()), grey.constScanLine(y), size_t(grey.width()));
        Magick::Image img(size_t(grey.width()), size_t(grey.height()), "I", Magick::CharPixel, packed.data());
        if (dotsPerInch > 0)
            img.density(Magick::Geometry(size_t(dotsPerInch), size_t(dotsPerInch)));
        img.type(Magick::BilevelType);
        img.magick("CALS");
        Magick::Blob blob;
        img.write(&blob);
        encoded = QByteArray(static_cast<const char *>(blob.data()), qsizetype(blob.length()));
        return Success;
    } catch (const std::exception &e) {
        if (magickError(e) == NoMemory)
            return NoMemory;
        // The library writes the encoded picture through a file of its own: a full disk fails there,
        // and the system's words say it better than the library's.
        const int error = errno;
        const bool diskError = error == ENOSPC || error == EFBIG || error == EDQUOT || error == EIO;
        reason = diskError ? qt_error_string(error) : QString::fromLocal8Bit(e.what());
        return FileWriteError;
    }
}

const MagickCalls Calls = {measureWmf, drawWmf, encodeCals};

} // namespace

} // namespace rasterkit

extern "C" Q_DECL_EXPORT const rasterkit::MagickCalls *scribvane_magick_calls(int version)
{
    return version == rasterkit::MagickCallsVersion ? &rasterkit::Calls : nullptr;
}
