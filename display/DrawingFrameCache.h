#pragma once
// The drawing as a raster or PDF viewer last painted it, takeoffs aside. A pan step moves these
// pixels and paints only the strips that come into view; anything else that changed (the
// picture, the part of it shown, the scale, the area's size or colour) paints the whole frame
// again. Either way the frame holds, pixel for pixel, what painting it whole gives.
#include <QImage>
#include <QRect>

class QPainter;
class TZavLEADImage;

class DrawingFrameCache
{
public:
    // Paints the image's source rectangle into dest on an area of client's size (as the image's
    // PaintCanvas does) and puts the result on painter.
    void paint(QPainter &painter, TZavLEADImage &image, const QRect &source, const QRect &dest, const QRect &client);
    // The next paint paints the whole frame.
    void clear() { m_valid = false; }
    // Paints so far that moved the kept pixels and painted only what came into view.
    int MovedPaints() const { return m_moved; }

private:
    void paintWhole(TZavLEADImage &image, const QRect &source, const QRect &dest, const QRect &client);
    bool moveBy(TZavLEADImage &image, const QRect &source, const QRect &dest, const QRect &client);

    QImage m_frame, m_spare;
    const TZavLEADImage *m_image = nullptr;
    qint64 m_key = 0;
    QRect m_source, m_dest, m_client;
    unsigned m_fill = 0;
    bool m_valid = false;
    int m_moved = 0;
};
