#include "platform/raster/RasterKitMagick.h"

#include "platform/raster/RasterKitFile.h"

#include <mutex>

namespace rasterkit {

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

int magickError(const std::exception &e)
{
    if (dynamic_cast<const Magick::ErrorResourceLimit *>(&e) || dynamic_cast<const std::bad_alloc *>(&e))
        return NoMemory;
    if (dynamic_cast<const Magick::ErrorFileOpen *>(&e) || dynamic_cast<const Magick::ErrorBlob *>(&e))
        return FileOpenError;
    return FileFormatError;
}

} // namespace rasterkit
