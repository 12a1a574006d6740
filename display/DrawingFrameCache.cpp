/*
 * Keeps the last painted frame in an image and brings it up to date before copying it to the
 * screen. paint compares the remembered inputs with the new ones, tries moveBy when only the
 * position of dest may differ, and falls back to paintWhole. The remembered inputs must always
 * describe m_frame, so they are stored after each update.
 */
#include "display/DrawingFrameCache.h"

#include "display/LeadImage.h"
#include "platform/rtl/Color.h"

#include <QPainter>
#include <QRegion>
#include <cstdlib>

void DrawingFrameCache::paint(QPainter &painter, TZavLEADImage &image, const QRect &source, const QRect &dest,
                              const QRect &client)
{
    // A frame that does not start at the area's corner is not kept.
    if (client.topLeft() != QPoint(0, 0) || client.isEmpty()) {
        image.PaintCanvas(painter, source, dest, client);
        m_valid = false;
        return;
    }
    // Only the size of dest is compared, since a changed position is what moveBy handles. m_image
    // serves for comparison and is never dereferenced.
    const bool same = m_valid && m_image == &image && m_key == image.DrawingBitmap().cacheKey() && m_source == source &&
        m_dest.size() == dest.size() && m_client == client && m_fill == unsigned(image.Color()) &&
        m_frame.size() == client.size();
    if (!same || !moveBy(image, source, dest, client))
        paintWhole(image, source, dest, client);
    m_image = &image;
    m_key = image.DrawingBitmap().cacheKey();
    m_source = source;
    m_dest = dest;
    m_client = client;
    m_fill = unsigned(image.Color());
    m_valid = true;
    painter.save();
    // Copies the pixels over whatever is there instead of blending them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), m_frame);
    painter.restore();
}

void DrawingFrameCache::paintWhole(TZavLEADImage &image, const QRect &source, const QRect &dest, const QRect &client)
{
    if (m_frame.size() != client.size() || m_frame.format() != QImage::Format_RGB32)
        m_frame = QImage(client.size(), QImage::Format_RGB32);
    // Pixels that neither the picture nor the margins reach show the area's colour, as in a
    // strip painted after a move. Those the picture's own pixels will cover are left as they are.
    const QColor fill = rtl::ToQColor(image.Color());
    const QRect covered = image.PaintCovers(source, dest, client);
    if (covered.isEmpty())
        m_frame.fill(fill);
    QPainter p(&m_frame);
    if (!covered.isEmpty()) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect &strip : QRegion(client).subtracted(QRegion(covered)))
            p.fillRect(strip, fill);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    image.PaintCanvas(p, source, dest, client);
}

// Returns false when the kept pixels cannot be reused, and m_frame is then still untouched for
// paintWhole. A zero offset means the frame is already right.
bool DrawingFrameCache::moveBy(TZavLEADImage &image, const QRect &source, const QRect &dest, const QRect &client)
{
    const QPoint by = dest.topLeft() - m_dest.topLeft();
    if (by.isNull())
        return true;
    // A move by the full width or height leaves no old pixel in view.
    if (std::abs(by.x()) >= client.width() || std::abs(by.y()) >= client.height() ||
        !image.PaintMovesAlike(source, dest))
        return false;
    if (m_spare.size() != m_frame.size() || m_spare.format() != m_frame.format())
        m_spare = QImage(m_frame.size(), m_frame.format());
    if (m_spare.isNull())
        return false;
    // The shifted copy goes into a second image, because source and target overlap. The two are
    // swapped afterwards, so both buffers are reused on the next step.
    QPainter p(&m_spare);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(by, m_frame);
    const QColor fill = rtl::ToQColor(image.Color());
    // For a 100 by 80 area moved by (10, 0), this leaves one strip, x 0 to 9 over the full height.
    // PaintCanvas gets the full rectangles, so the clip is what confines it to the strip.
    for (const QRect &strip : QRegion(client).subtracted(QRegion(client.translated(by)))) {
        p.fillRect(strip, fill);
        p.save();
        p.setClipRect(strip);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        image.PaintCanvas(p, source, dest, client);
        p.restore();
    }
    // The painter must let go of m_spare before the images are swapped.
    p.end();
    std::swap(m_frame, m_spare);
    ++m_moved;
    return true;
}
