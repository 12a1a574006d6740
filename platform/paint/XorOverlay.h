#pragma once
#include "platform/paint/Canvas.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>

namespace paint {

// What a viewer shows, kept as one image that the viewer composes in its paint event, with a
// canvas on which pieces are drawn at any moment: the rubber band, cursors and the newest
// takeoff piece. Pieces drawn in an XOR pen mode flip pixels of the shown picture, so drawing a
// piece a second time gives every pixel back, byte for byte.
class XorOverlay
{
public:
    XorOverlay();

    // Starts again from the picture as the viewer has just painted it.
    void reset(const QImage &picture);
    // Starts again from a blank picture of this size.
    void reset(const QSize &size, const QColor &fill = Qt::white);
    // Makes the picture this size, keeping its pixels (and its memory) when the size is already
    // right, so a viewer that paints every pixel again each frame allocates nothing; the canvas
    // then paints over the picture as it is.
    void resize(const QSize &size);

    TCanvas &canvas() { return m_canvas; }
    // The picture with every piece drawn so far; painting is ended first, so the image can be
    // shown or read.
    const QImage &image();
    void compose(QPainter &target, const QPoint &at = QPoint());

private:
    QImage m_image;
    TCanvas m_canvas;
};

} // namespace paint
