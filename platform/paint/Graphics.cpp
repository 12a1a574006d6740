/*
 * Carries out one drawing pass on a painter, choosing for each piece between writing pixels
 * directly and drawing through Qt. Lines, polylines and polygon fills try the direct way first,
 * joining the canvas's gathered drawing when it gathers; other shapes and text go to Qt. Whatever
 * goes to Qt calls qtPainter() first, so that pieces gathered earlier are painted beneath it and
 * the stacking order holds. The constructor notes the painter's state and the destructor gives it
 * back; in between, the fills leave the brush at none, so that a later outline is not filled by
 * accident.
 */
#include "platform/paint/Graphics.h"
#include "platform/paint/DirectBatch.h"
#include "platform/paint/DirectLines.h"
#include "platform/paint/TileFill.h"

#include "platform/rtl/Rounding.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace paint {

namespace {
// Shared by measuring and drawing, so that text takes up the measured space when drawn. Word wrap
// is not among the flags: text breaks at its own line feeds, not at the edge of the box.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextExpandTabs;
}

QPen GraphicsPen(const QColor &color, qreal width, const QList<qreal> &dashes)
{
    // A real width of 1, because Qt takes a width of 0 as a cosmetic pen, which ignores the
    // painter's scale.
    QPen pen(color, width <= 0 ? 1 : width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    if (!dashes.isEmpty())
        pen.setDashPattern(dashes);
    return pen;
}

QFont GraphicsFont(const QString &family, qreal emPixels, unsigned styles, const QString &fallbackFamily)
{
    QFont font(QFontDatabase::hasFamily(family) ? family : fallbackFamily);
    // Qt refuses a pixel size of 0 or less, so a size that rounds to 0 becomes 1.
    font.setPixelSize(std::max(1, rtl::RoundToInt(emPixels)));
    font.setBold(styles & rtl::fsBold);
    font.setItalic(styles & rtl::fsItalic);
    font.setUnderline(styles & rtl::fsUnderline);
    font.setStrikeOut(styles & rtl::fsStrikeOut);
    return font;
}

// The painter's constructor runs first and m_canvas is set after it. A pass made straight from a
// painter keeps m_canvas null, and so has nothing gathered to join or to paint first.
Graphics::Graphics(TCanvas &canvas) : Graphics(canvas.painterKeepingGathered(), canvas.Antialiased)
{
    m_canvas = &canvas;
}

QPainter *Graphics::qtPainter()
{
    if (m_canvas)
        m_canvas->paintGathered();
    return m_painter;
}

DirectBatch *Graphics::gathered() const
{
    return m_canvas ? m_canvas->gathering() : nullptr;
}

Graphics::Graphics(QPainter *painter, bool antialiased) : m_painter(painter)
{
    if (!m_painter)
        return;
    m_pen = m_painter->pen();
    m_brush = m_painter->brush();
    m_mode = m_painter->compositionMode();
    m_hints = m_painter->renderHints();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->setRenderHint(QPainter::Antialiasing, antialiased);
    m_painter->setBrush(Qt::NoBrush);
    m_painter->setPen(Qt::NoPen);
}

Graphics::~Graphics()
{
    if (!m_painter)
        return;
    m_painter->setPen(m_pen);
    m_painter->setBrush(m_brush);
    m_painter->setCompositionMode(m_mode);
    // Smoothing is the only hint a pass changes, so the others are left as they are.
    m_painter->setRenderHint(QPainter::Antialiasing, m_hints.testFlag(QPainter::Antialiasing));
    if (m_fontChanged)
        m_painter->setFont(m_font);
}

void Graphics::setAntialiased(bool on)
{
    if (m_painter)
        m_painter->setRenderHint(QPainter::Antialiasing, on);
    // Whether the direct way applies depends on the painter's smoothing and is settled when a
    // DirectLines is made, so the kept one is dropped and the next line makes another.
    m_direct.reset();
}

void Graphics::usePen(const QPen &pen)
{
    // Compared with the pen the painter holds now, not with a copy kept here, because fills and
    // text set the painter's pen directly between two outlines.
    if (m_painter->pen() != pen)
        m_painter->setPen(pen);
}

// Thin solid lines are drawn with both ends up to a step short of `to` (see
// DrawLineLeavingOutEnd), in one both-ends pen kept for the pass.
void Graphics::DrawLine(const QPen &pen, const QPointF &from, const QPointF &to)
{
    if (!m_painter)
        return;
    if (const std::shared_ptr<DirectLines> &direct = directFor(pen); direct->usable()) {
        if (DirectBatch *batch = gathered()) {
            batch->addLine(direct, from, to);
        } else {
            // Every separate line begins its dash pattern afresh; only the pieces of a polyline
            // carry it on.
            qreal dashDone = 0;
            direct->line(from, to, dashDone);
        }
        return;
    }
    qtPainter();
    const bool thinSolid =
        pen.style() == Qt::SolidLine && pen.widthF() <= 1 && !m_painter->testRenderHint(QPainter::Antialiasing);
    if (!thinSolid) {
        usePen(pen);
        m_painter->drawLine(from, to);
        return;
    }
    const QPointF d = to - from;
    // The pixel steps along the longer axis. From (0,0) to (10,5) there are 10, each (1,0.5), so
    // the line is drawn to (9,4.5) and its square cap covers that last pixel, leaving out the one
    // at (10,5).
    const double steps = std::max(std::abs(d.x()), std::abs(d.y()));
    if (steps == 0)
        return;
    // Both kept pens start as Qt's default pen, which already has square caps, so the pair matches
    // even when the first pen asked for equals the default.
    if (m_squareFor != pen) {
        m_squareFor = pen;
        m_square = pen;
        m_square.setCapStyle(Qt::SquareCap);
    }
    usePen(m_square);
    // With one step or less, going a step back from the end would land on the start or behind it,
    // so the start pixel alone is drawn.
    if (steps <= 1)
        m_painter->drawPoint(from);
    else
        m_painter->drawLine(from, to - d / steps);
}

// The reference returned is to m_direct itself, so it changes with the next call for another pen.
// Whoever needs the lines longer must copy the shared pointer.
const std::shared_ptr<DirectLines> &Graphics::directFor(const QPen &pen)
{
    // A pen's lines may still wait in the canvas's gathered drawing: a new pen gets lines of
    // its own rather than changing those.
    if (!m_direct || m_directFor != pen) {
        m_direct = std::make_shared<DirectLines>(*m_painter, pen);
        m_directFor = pen;
    }
    return m_direct;
}

// True means the polyline is drawn or gathered and the caller is done; false means nothing was
// drawn and Qt has to do it. The painter must not be null here, so callers test it first.
template <typename Point> bool Graphics::directPolyline(const QPen &pen, std::span<const Point> points, bool closed)
{
    const std::shared_ptr<DirectLines> &direct = directFor(pen);
    if (!direct->drawsPolylines())
        return false;
    if (DirectBatch *batch = gathered()) {
        batch->addPolyline(direct, points, closed);
        return true;
    }
    if constexpr (std::is_same_v<Point, QPointF>) {
        return direct->polyline(points, closed);
    } else {
        // The direct lines take only real coordinates, while the gathered drawing is handed
        // whole-number points as they are.
        const std::vector<QPointF> real(points.begin(), points.end());
        return direct->polyline(real, closed);
    }
}

void Graphics::DrawLines(const QPen &pen, std::span<const QPoint> points)
{
    // The direct drawing happens inside this condition, and its order matters: the painter is
    // tested before directPolyline() uses it. A single point draws nothing.
    if (!m_painter || points.size() < 2 || directPolyline(pen, points, false))
        return;
    qtPainter();
    usePen(pen);
    m_painter->drawPolyline(points.data(), static_cast<int>(points.size()));
}

void Graphics::DrawLines(const QPen &pen, std::span<const QPointF> points)
{
    if (!m_painter || points.size() < 2 || directPolyline(pen, points, false))
        return;
    qtPainter();
    usePen(pen);
    m_painter->drawPolyline(points.data(), static_cast<int>(points.size()));
}

void Graphics::DrawPolygon(const QPen &pen, std::span<const QPoint> points)
{
    if (!m_painter || points.size() < 2 || directPolyline(pen, points, true))
        return;
    qtPainter();
    usePen(pen);
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawPolygon(points.data(), static_cast<int>(points.size()));
}

void Graphics::FillPolygon(const QBrush &brush, std::span<const QPoint> points)
{
    if (!m_painter || points.size() < 3 || brush.style() == Qt::NoBrush)
        return;
    // Tiles are drawn the direct way only in the overload for real coordinates, so textured fills
    // are passed on to it.
    if (brush.style() == Qt::TexturePattern) {
        std::vector<QPointF> real(points.begin(), points.end());
        FillPolygon(brush, std::span<const QPointF>(real));
        return;
    }
    qtPainter();
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(brush);
    m_painter->drawPolygon(points.data(), static_cast<int>(points.size()), Qt::OddEvenFill);
    m_painter->setBrush(Qt::NoBrush);
}

void Graphics::FillPolygon(const QBrush &brush, std::span<const QPointF> points)
{
    if (!m_painter || points.size() < 3 || brush.style() == Qt::NoBrush)
        return;
    if (DirectBatch *batch = gathered()) {
        // The corners are turned into device positions now, by the transform the filler took from
        // the painter, because the fill itself is carried out later. A filler that is not usable
        // gathers nothing, and control falls through to Qt below.
        auto filler = std::make_shared<const TileFiller>(*m_painter, brush);
        if (filler->usable()) {
            std::vector<QPointF> device;
            device.reserve(points.size());
            for (const QPointF &p : points)
                device.push_back(filler->toDevice(p));
            batch->addTileFill(filler, std::move(device));
            return;
        }
    } else if (FillPolygonWithTile(*m_painter, brush, points)) {
        return;
    }
    qtPainter();
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(brush);
    m_painter->drawPolygon(points.data(), static_cast<int>(points.size()), Qt::OddEvenFill);
    m_painter->setBrush(Qt::NoBrush);
}

void Graphics::DrawPath(const QPen &pen, const QPainterPath &path)
{
    if (!m_painter)
        return;
    qtPainter();
    m_painter->strokePath(path, pen);
}

void Graphics::FillPath(const QBrush &brush, const QPainterPath &path)
{
    if (!m_painter || brush.style() == Qt::NoBrush)
        return;
    qtPainter();
    // The fill rule belongs to the path, so it is set on a copy and the caller's path keeps its
    // own.
    QPainterPath evenOdd = path;
    evenOdd.setFillRule(Qt::OddEvenFill);
    m_painter->fillPath(evenOdd, brush);
}

void Graphics::DrawRectangle(const QPen &pen, const QRectF &rect)
{
    if (!m_painter)
        return;
    qtPainter();
    usePen(pen);
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawRect(rect);
}

void Graphics::FillRectangle(const QBrush &brush, const QRectF &rect)
{
    if (!m_painter || brush.style() == Qt::NoBrush)
        return;
    qtPainter();
    // fillRect() uses neither the painter's pen nor its brush, so there is nothing to set back
    // here, unlike in the polygon and ellipse fills.
    m_painter->fillRect(rect, brush);
}

void Graphics::DrawEllipse(const QPen &pen, const QRectF &bounds)
{
    if (!m_painter)
        return;
    qtPainter();
    usePen(pen);
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawEllipse(bounds);
}

void Graphics::FillEllipse(const QBrush &brush, const QRectF &bounds)
{
    if (!m_painter || brush.style() == Qt::NoBrush)
        return;
    qtPainter();
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(brush);
    m_painter->drawEllipse(bounds);
    m_painter->setBrush(Qt::NoBrush);
}

void Graphics::DrawArc(const QPen &pen, const QRectF &bounds, qreal startAngle, qreal sweepAngle)
{
    if (!m_painter)
        return;
    qtPainter();
    // Qt counts angles counter-clockwise on the screen, the platform clockwise.
    QPainterPath arc;
    // Without this move the path would begin at (0,0) and a line would join that point to the arc.
    // A start of 0 with a sweep of 90 goes to Qt as 0 and -90: from the right-hand side clockwise
    // to the bottom.
    arc.arcMoveTo(bounds, -startAngle);
    arc.arcTo(bounds, -startAngle, -sweepAngle);
    m_painter->strokePath(arc, pen);
}

void Graphics::DrawBezier(const QPen &pen, const QPointF &p1, const QPointF &p2, const QPointF &p3, const QPointF &p4)
{
    if (!m_painter)
        return;
    qtPainter();
    QPainterPath curve(p1);
    curve.cubicTo(p2, p3, p4);
    m_painter->strokePath(curve, pen);
}

QRectF Graphics::MeasureString(const QString &text, const QFont &font, const QPointF &origin) const
{
    // Measured for the painter's device when there is one, so that its resolution counts. Without
    // a painter measuring still works, unlike drawing.
    const QFontMetricsF metrics =
        m_painter && m_painter->device() ? QFontMetricsF(font, m_painter->device()) : QFontMetricsF(font);
    const QRectF box = metrics.boundingRect(QRectF(origin, QSizeF(1e6, 1e6)), kTextFlags, text);
    // Only the size of the measured box is used; its corner is put at the origin asked for.
    return QRectF(origin, box.size());
}

void Graphics::DrawString(const QString &text, const QFont &font, const QPointF &origin, const QBrush &brush)
{
    if (!m_painter || text.isEmpty())
        return;
    qtPainter();
    // The painter's own font is noted just once, before the first text changes it; later texts
    // must not overwrite it with a font of the pass. A pass without text never touches the font.
    if (!m_fontChanged) {
        m_font = m_painter->font();
        m_fontChanged = true;
    }
    m_painter->setFont(font);
    m_painter->setPen(QPen(brush, 1));
    m_painter->drawText(QRectF(origin, QSizeF(1e6, 1e6)), kTextFlags, text);
}

} // namespace paint
