#pragma once
#include <QList>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <algorithm>
#include <memory>
#include <span>
#include <vector>

class QImage;

#include "platform/paint/DirectImage.h"

namespace paint {

// Lines in an opaque colour drawn straight into the pixels of the image a painter paints on. A
// redraw of a busy drawing draws tens of thousands of short pieces, and Qt's set-up for each one
// costs more than its few pixels. A one-pixel line covers its start pixel and leaves out its end
// pixel, as the platform draws, its dashes counting pixels along the line's main axis; a wider
// line is a band ending square at its ends, filled as Qt fills it.
//
// usable() is false, and nothing may be drawn through this, when the fast way does not apply:
// another device, a smoothing, clipped, scaled or blending painter, a wide, translucent or
// patterned pen. The caller then lets Qt draw.
class DirectLines
{
public:
    DirectLines(QPainter &painter, const QPen &pen);

    bool usable() const { return m_image != nullptr; }
    // Whether polyline() draws this pen's polylines (not a wide dashed pen's).
    bool drawsPolylines() const { return usable() && (m_width <= 1 || m_dashes.isEmpty()); }
    // Draws from `from` towards `to`; `dashDone` is how far into the dash pattern the line
    // starts, and comes back advanced by the line's length, so that a polyline keeps its rhythm.
    void line(const QPointF &from, const QPointF &to, qreal &dashDone);
    // Joined lines, closed back to the first point when asked; wide ones get the pen's mitred
    // joins. False, with nothing drawn, for a wide dashed pen, whose joins Qt draws.
    bool polyline(std::span<const QPointF> points, bool closed);

    // Working lists of a drawing, one set per thread drawing at a time.
    struct Work
    {
        direct::SpanScratch scratch;
        std::vector<QPointF> corners;
        std::vector<double> lengths;
    };
    // line() and polyline() writing only the given rows of the image, with the working lists
    // given: several threads may draw the same lines at once, each into rows of its own. Every
    // pixel within the rows comes out as line() and polyline() paint it.
    void lineInRows(direct::RowRange rows, Work &work, const QPointF &from, const QPointF &to, qreal &dashDone) const;
    bool polylineInRows(direct::RowRange rows, Work &work, std::span<const QPointF> points, bool closed) const;
    // How far from its points, in device pixels, a piece in this pen may paint: half the width,
    // a mitred corner's point at most the miter limit times that, and the rounding of thin lines.
    qreal reach() const { return m_width > 1 ? m_width * (std::max<qreal>(m_miterLimit, 1) + 1) + 2 : 2; }
    // The same for a single line, which has no corners: its band ends square at its ends.
    qreal lineReach() const { return m_width / 2 + 2; }
    // Pens wider than a pixel fill each piece as a polygon: the costly kind of line.
    bool wide() const { return m_width > 1; }
    // The device position of the painter's origin.
    QPointF offset() const { return m_offset; }
    // The height of the image drawn on.
    int imageHeight() const;

    // Pens up to this wide are drawn the direct way.
    static constexpr qreal kWidest = 16;

private:
    // `length` is the distance from a to b.
    void wideLine(direct::RowRange rows, Work &work, const QPointF &a, const QPointF &b, double length,
                  qreal &dashDone) const;
    // The corner between two wide pieces meeting at `at`, running along `in` and then `out`, of
    // the lengths given.
    void join(direct::RowRange rows, Work &work, const QPointF &at, const QPointF &in, const QPointF &out,
              double inLength, double outLength) const;

    QImage *m_image = nullptr;
    qreal m_width = 1;
    QList<qreal> m_dashes; // in pixels, for wide pens
    qreal m_miterLimit = 2;
    // The working lists of line() and polyline(), kept for the next one.
    std::shared_ptr<Work> m_work;
    uchar *m_bits = nullptr;
    qsizetype m_stride = 0;
    QRgb m_color = 0;
    QPointF m_offset;
    // One entry per pixel of the dash pattern's period, true where the pen draws; empty when
    // solid.
    std::vector<bool> m_pattern;
};

} // namespace paint
