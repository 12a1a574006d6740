/*
 * Checks a painter's device and state one condition at a time, giving null at the first that rules
 * out direct writes.
 */
#include "platform/paint/DirectImage.h"

#include <QPaintDevice>

namespace paint::direct {

QImage *Target(QPainter &painter)
{
    QPaintDevice *device = painter.device();
    if (!painter.isActive() || !device || device->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    const QImage::Format format = image->format();
    // On a shared image, bits() would detach it, copying all its pixels.
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) || !image->isDetached())
        return nullptr;
    // A translation passes, since DirectLines adds the mapped origin to its points itself.
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.hasClipping() ||
        painter.testRenderHint(QPainter::Antialiasing) || painter.deviceTransform().type() > QTransform::TxTranslate)
        return nullptr;
    return image;
}

} // namespace paint::direct
