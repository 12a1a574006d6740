#include "platform/paint/Graphics.h"

#include "platform/rtl/Rounding.h"

#include <QFontDatabase>
#include <QFontMetricsF>

namespace paint {

namespace {
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextExpandTabs;
}

QPen GraphicsPen(const QColor &color, qreal width, const QList<qreal> &dashes)
{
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
    font.setPixelSize(std::max(1, rtl::RoundToInt(emPixels)));
    font.setBold(styles & rtl::fsBold);
    font.setItalic(styles & rtl::fsItalic);
    font.setUnderline(styles & rtl::fsUnderline);
    font.setStrikeOut(styles & rtl::fsStrikeOut);
    return font;
}

Graphics::Graphics(TCanvas &canvas) : Graphics(canvas.painter(), canvas.Antialiased) { }

Graphics::Graphics(QPainter *painter, bool antialiased) : m_painter(painter)
{
    if (!m_painter)
        return;
    m_painter->save();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->setRenderHint(QPainter::Antialiasing, antialiased);
    m_painter->setBrush(Qt::NoBrush);
    m_painter->setPen(Qt::NoPen);
}

Graphics::~Graphics()
{
    if (m_painter)
        m_painter->restore();
}

void Graphics::setAntialiased(bool on)
{
    if (m_painter)
        m_painter->setRenderHint(QPainter::Antialiasing, on);
}

void Graphics::DrawLine(const QPen &pen, const QPointF &from, const QPointF &to)
{
    if (!m_painter)
        return;
    m_painter->setPen(pen);
    DrawLineLeavingOutEnd(*m_painter, from, to);
}

void Graphics::DrawLines(const QPen &pen, std::span<const QPoint> points)
{
    if (!m_painter || points.size() < 2)
        return;
    m_painter->setPen(pen);
    m_painter->drawPolyline(points.data(), static_cast<int>(points.size()));
}

void Graphics::DrawLines(const QPen &pen, std::span<const QPointF> points)
{
    if (!m_painter || points.size() < 2)
        return;
    m_painter->setPen(pen);
    m_painter->drawPolyline(points.data(), static_cast<int>(points.size()));
}

void Graphics::DrawPolygon(const QPen &pen, std::span<const QPoint> points)
{
    if (!m_painter || points.size() < 2)
        return;
    m_painter->setPen(pen);
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawPolygon(points.data(), static_cast<int>(points.size()));
}

void Graphics::FillPolygon(const QBrush &brush, std::span<const QPoint> points)
{
    if (!m_painter || points.size() < 3 || brush.style() == Qt::NoBrush)
        return;
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(brush);
    m_painter->drawPolygon(points.data(), static_cast<int>(points.size()), Qt::OddEvenFill);
    m_painter->setBrush(Qt::NoBrush);
}

void Graphics::FillPolygon(const QBrush &brush, std::span<const QPointF> points)
{
    if (!m_painter || points.size() < 3 || brush.style() == Qt::NoBrush)
        return;
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(brush);
    m_painter->drawPolygon(points.data(), static_cast<int>(points.size()), Qt::OddEvenFill);
    m_painter->setBrush(Qt::NoBrush);
}

void Graphics::DrawPath(const QPen &pen, const QPainterPath &path)
{
    if (!m_painter)
        return;
    m_painter->strokePath(path, pen);
}

void Graphics::FillPath(const QBrush &brush, const QPainterPath &path)
{
    if (!m_painter || brush.style() == Qt::NoBrush)
        return;
    QPainterPath evenOdd = path;
    evenOdd.setFillRule(Qt::OddEvenFill);
    m_painter->fillPath(evenOdd, brush);
}

void Graphics::DrawRectangle(const QPen &pen, const QRectF &rect)
{
    if (!m_painter)
        return;
    m_painter->setPen(pen);
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawRect(rect);
}

void Graphics::FillRectangle(const QBrush &brush, const QRectF &rect)
{
    if (!m_painter || brush.style() == Qt::NoBrush)
        return;
    m_painter->fillRect(rect, brush);
}

void Graphics::DrawEllipse(const QPen &pen, const QRectF &bounds)
{
    if (!m_painter)
        return;
    m_painter->setPen(pen);
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawEllipse(bounds);
}

void Graphics::FillEllipse(const QBrush &brush, const QRectF &bounds)
{
    if (!m_painter || brush.style() == Qt::NoBrush)
        return;
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(brush);
    m_painter->drawEllipse(bounds);
    m_painter->setBrush(Qt::NoBrush);
}

void Graphics::DrawArc(const QPen &pen, const QRectF &bounds, qreal startAngle, qreal sweepAngle)
{
    if (!m_painter)
        return;
    // Qt counts angles counter-clockwise on the screen, the platform clockwise.
    QPainterPath arc;
    arc.arcMoveTo(bounds, -startAngle);
    arc.arcTo(bounds, -startAngle, -sweepAngle);
    m_painter->strokePath(arc, pen);
}

void Graphics::DrawBezier(const QPen &pen, const QPointF &p1, const QPointF &p2, const QPointF &p3, const QPointF &p4)
{
    if (!m_painter)
        return;
    QPainterPath curve(p1);
    curve.cubicTo(p2, p3, p4);
    m_painter->strokePath(curve, pen);
}

QRectF Graphics::MeasureString(const QString &text, const QFont &font, const QPointF &origin) const
{
    const QFontMetricsF metrics =
        m_painter && m_painter->device() ? QFontMetricsF(font, m_painter->device()) : QFontMetricsF(font);
    const QRectF box = metrics.boundingRect(QRectF(origin, QSizeF(1e6, 1e6)), kTextFlags, text);
    return QRectF(origin, box.size());
}

void Graphics::DrawString(const QString &text, const QFont &font, const QPointF &origin, const QBrush &brush)
{
    if (!m_painter || text.isEmpty())
        return;
    m_painter->setFont(font);
    m_painter->setPen(QPen(brush, 1));
    m_painter->drawText(QRectF(origin, QSizeF(1e6, 1e6)), kTextFlags, text);
}

} // namespace paint
