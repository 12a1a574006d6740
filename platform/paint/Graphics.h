#pragma once
#include "platform/paint/Canvas.h"
#include "platform/paint/DirectLines.h"

#include <QBrush>
#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <memory>
#include <optional>
#include <span>

namespace paint {

class DirectBatch;

// A pen as the platform's graphics library makes one: flat ends and mitred joins, so that a line
// covers exactly its length, solid or with a dash pattern whose lengths are multiples of the
// width (dash first). A width of 0 draws one pixel wide.
QPen GraphicsPen(const QColor &color, qreal width, const QList<qreal> &dashes = {});

// A font as the platform's graphics library makes one from a family name, an em size in pixels
// and style flags (rtl::fsBold and the rest). A family the system does not have falls back to
// `fallbackFamily`.
QFont GraphicsFont(const QString &family, qreal emPixels, unsigned styles,
                   const QString &fallbackFamily = QStringLiteral("Arial"));

// One drawing pass on a canvas in the manner of the platform's graphics library: every call
// takes its own pen or brush, draws in copy mode, and the canvas's painter gets its state back
// when the pass ends. Edges are aliased unless the canvas or the caller asks for smoothing.
// Without a painter every call does nothing. While the canvas gathers direct drawing (see
// TCanvas::beginGathering), the pass's direct lines and tiled fills join the canvas's gathered
// drawing, and whatever the pass draws through the painter first paints what was gathered.
class Graphics
{
public:
    explicit Graphics(TCanvas &canvas);
    explicit Graphics(QPainter *painter, bool antialiased = false);
    ~Graphics();
    Graphics(const Graphics &) = delete;
    Graphics &operator=(const Graphics &) = delete;

    bool isValid() const { return m_painter != nullptr; }
    QPainter *painter() const { return m_painter; }
    void setAntialiased(bool on);

    void DrawLine(const QPen &pen, const QPointF &from, const QPointF &to);
    void DrawLines(const QPen &pen, std::span<const QPoint> points);
    void DrawLines(const QPen &pen, std::span<const QPointF> points);
    // The closed outline through the points.
    void DrawPolygon(const QPen &pen, std::span<const QPoint> points);
    // The inside of the closed outline, alternate (even-odd) filling.
    void FillPolygon(const QBrush &brush, std::span<const QPoint> points);
    void FillPolygon(const QBrush &brush, std::span<const QPointF> points);
    // Paths carry polygons with holes: every sub-path is an outline, and even-odd filling leaves
    // the inner ones empty.
    void DrawPath(const QPen &pen, const QPainterPath &path);
    void FillPath(const QBrush &brush, const QPainterPath &path);
    void DrawRectangle(const QPen &pen, const QRectF &rect);
    void FillRectangle(const QBrush &brush, const QRectF &rect);
    void DrawEllipse(const QPen &pen, const QRectF &bounds);
    void FillEllipse(const QBrush &brush, const QRectF &bounds);
    // Angles in degrees, clockwise from the positive x axis, as on the platform.
    void DrawArc(const QPen &pen, const QRectF &bounds, qreal startAngle, qreal sweepAngle);
    void DrawBezier(const QPen &pen, const QPointF &p1, const QPointF &p2, const QPointF &p3, const QPointF &p4);
    // Text with its top-left corner at the origin; lines break at line feeds.
    QRectF MeasureString(const QString &text, const QFont &font, const QPointF &origin) const;
    void DrawString(const QString &text, const QFont &font, const QPointF &origin, const QBrush &brush);

private:
    // Pen changes are costly for the painter; a run of pieces in one pen sets it once.
    void usePen(const QPen &pen);

    // The painter, once anything gathered before has been painted: for drawing through Qt.
    QPainter *qtPainter();
    // The canvas's gathered drawing, when it gathers.
    DirectBatch *gathered() const;

    QPainter *m_painter = nullptr;
    TCanvas *m_canvas = nullptr;
    QPen m_squareFor; // the pen whose both-ends variant is kept
    QPen m_square;
    // The direct way for the pass's current thin pen, made once per pen.
    const std::shared_ptr<DirectLines> &directFor(const QPen &pen);
    // A polyline the direct way; false when Qt must draw it.
    template <typename Point> bool directPolyline(const QPen &pen, std::span<const Point> points, bool closed);
    std::shared_ptr<DirectLines> m_direct;
    QPen m_directFor;
    // What the pass changes, given back at its end. Cheaper than the painter's full save and
    // restore, which matters for the thousands of small pieces of a redraw.
    QPen m_pen;
    QBrush m_brush;
    QPainter::CompositionMode m_mode = QPainter::CompositionMode_SourceOver;
    QPainter::RenderHints m_hints;
    QFont m_font;
    bool m_fontChanged = false;
};

} // namespace paint
