// The session's clipboard for the raster kit's pictures.
#include "platform/raster/RasterKitFile.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace rasterkit {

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

// Without a clipboard the answer is simply false, as it is for a clipboard that holds no image.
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
    // Formats outside these four become 24-bit colour; going through toRgb32 first lays
    // transparent pixels over white.
    if (img.format() != QImage::Format_Mono && img.format() != QImage::Format_Indexed8 &&
        img.format() != QImage::Format_Grayscale8 && img.format() != QImage::Format_RGB888)
        img = toRgb32(img).convertToFormat(QImage::Format_RGB888);
    image.setImage(img);
    // Qt keeps dots per metre: 11811 x 0.0254 is 299.9994, and adding a half before cutting gives
    // 300 dpi.
    image.xResolution = int(img.dotsPerMeterX() * 0.0254 + 0.5);
    image.yResolution = int(img.dotsPerMeterY() * 0.0254 + 0.5);
    image.viewPerspective = TopLeft;
    return Success;
}

} // namespace rasterkit
