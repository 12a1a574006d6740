/*
 * Keeps one 32-bit picture and a canvas set to draw into it, and releases the canvas before the
 * picture is replaced, resized or handed out.
 */
#include "platform/paint/XorOverlay.h"

namespace paint {

XorOverlay::XorOverlay()
{
    m_canvas.setImage(&m_image);
}

void XorOverlay::reset(const QImage &picture)
{
    m_canvas.release();
    // A fixed 32-bit layout: the flips work on whole pixels whatever the picture's format.
    m_image = picture.convertToFormat(QImage::Format_RGB32);
}

void XorOverlay::reset(const QSize &size, const QColor &fill)
{
    m_canvas.release();
    m_image = QImage(size, QImage::Format_RGB32);
    m_image.fill(fill);
}

void XorOverlay::resize(const QSize &size)
{
    m_canvas.release();
    // A newly made QImage holds uninitialised pixels, so after a change of size the viewer must
    // paint the whole picture.
    if (m_image.size() != size || m_image.format() != QImage::Format_RGB32)
        m_image = QImage(size, QImage::Format_RGB32);
}

const QImage &XorOverlay::image()
{
    m_canvas.release();
    return m_image;
}

void XorOverlay::compose(QPainter &target, const QPoint &at)
{
    target.drawImage(at, image());
}

} // namespace paint
