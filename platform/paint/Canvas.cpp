/*
 * Carries out the canvas's pen, fill and text calls on a QPainter that is either borrowed or begun
 * lazily on an image. The stroke calls save the painter's state, have preparePen load the pen into
 * it, draw, and restore it. Drawing goes through painter(), which first paints whatever a
 * DirectBatch has gathered, while measuring goes through painterKeepingGathered() and leaves the
 * batch alone. Changing or releasing the target paints the batch first.
 */
#include "platform/paint/Canvas.h"
#include "platform/paint/DirectBatch.h"

#include "platform/rtl/Rounding.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace paint {

namespace {

// Thin pens of the dashed styles keep the platform's fixed pixel rhythm; thicker ones are
// solid, as the platform draws them.
QList<qreal> thinDashes(int style)
{
    // Qt counts dash lengths in pen widths. preparePen uses these only at width 1, so the numbers
    // are pixels: psDash is 18 on, 6 off. An empty list means a solid line.
    switch (style) {
    case psDash:
        return {18, 6};
    case psDot:
        return {3, 3};
    case psDashDot:
        return {9, 6, 3, 6};
    case psDashDotDot:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

// Canvas operations leave the painter as they found it: it may be a viewer's, shared with its
// own painting.
class StateScope
{
public:
    explicit StateScope(QPainter *painter) : m_painter(painter)
    {
        if (m_painter)
            m_painter->save();
    }
    ~StateScope()
    {
        if (m_painter)
            m_painter->restore();
    }
    // A copy would restore the painter a second time for one save.
    StateScope(const StateScope &) = delete;
    StateScope &operator=(const StateScope &) = delete;

private:
    QPainter *m_painter;
};

} // namespace

QPainter::CompositionMode CompositionModeOf(TPenMode mode)
{
    switch (mode) {
    case TPenMode::pmXor:
        return QPainter::RasterOp_SourceXorDestination;
    case TPenMode::pmNotXor:
        return QPainter::RasterOp_NotSourceXorDestination;
    case TPenMode::pmCopy:
        break;
    }
    return QPainter::CompositionMode_SourceOver;
}

void DrawLineLeavingOutEnd(QPainter &painter, const QPointF &from, const QPointF &to)
{
    const QPen pen = painter.pen();
    // Only this kind of pen needs its end pixel handled here; the others go to Qt whole.
    const bool thinSolid =
        pen.style() == Qt::SolidLine && pen.widthF() <= 1 && !painter.testRenderHint(QPainter::Antialiasing);
    if (!thinSolid) {
        painter.drawLine(from, to);
        return;
    }
    const QPointF d = to - from;
    // The length along the main axis is the number of pixel steps, so d / steps moves one pixel
    // along that axis. From (10, 4) to (0, 4) there are 10 steps, and the line drawn below stops
    // at (1, 4).
    const double steps = std::max(std::abs(d.x()), std::abs(d.y()));
    if (steps == 0)
        return;
    // Qt leaves out the end further along the line's main axis: when that is `to`, its own
    // drawing is the platform's.
    const bool alongX = std::abs(d.x()) >= std::abs(d.y());
    if ((alongX ? d.x() : d.y()) > 0 && pen.capStyle() == Qt::FlatCap) {
        painter.drawLine(from, to);
        return;
    }
    // Otherwise both ends are drawn, the last one a step short of `to`: Qt then places every
    // pixel on the line as it would for the whole line.
    QPen bothEnds = pen;
    bothEnds.setCapStyle(Qt::SquareCap);
    painter.setPen(bothEnds);
    // With a single step, the start is the only pixel left once the end is excluded.
    if (steps <= 1)
        painter.drawPoint(from);
    else
        painter.drawLine(from, to - d / steps);
    painter.setPen(pen);
}

// Defined here, where DirectBatch is a complete type, because the header only declares it and the
// unique_ptr member needs its destructor.
TCanvas::TCanvas() = default;

TCanvas::TCanvas(QPainter *painter) : m_painter(painter) { }

TCanvas::TCanvas(QImage *image) : m_image(image) { }

TCanvas::~TCanvas()
{
    release();
}

QPainter *TCanvas::painter()
{
    paintGathered();
    return painterKeepingGathered();
}

QPainter *TCanvas::painterKeepingGathered()
{
    if (m_painter)
        return m_painter;
    if (!m_own && m_image && !m_image->isNull()) {
        m_own = std::make_unique<QPainter>();
        // A painter that fails to begin is dropped, so callers get null and draw nothing; the next
        // call tries again.
        if (!m_own->begin(m_image))
            m_own.reset();
    }
    return m_own.get();
}

void TCanvas::setPainter(QPainter *painter)
{
    // Must come before the target changes, since gathered pieces and the own painter still belong
    // to the old one.
    release();
    m_image = nullptr;
    m_painter = painter;
}

void TCanvas::setImage(QImage *image)
{
    release();
    m_painter = nullptr;
    m_image = image;
}

void TCanvas::beginGathering()
{
    if (!m_gathered)
        m_gathered = std::make_unique<DirectBatch>();
    ++m_gatherDepth;
}

void TCanvas::endGathering()
{
    // Only the outermost end paints; an end without a matching begin is ignored. The batch object
    // stays for the next gathering.
    if (m_gatherDepth > 0 && --m_gatherDepth == 0)
        paintGathered();
}

void TCanvas::paintGathered()
{
    if (m_gathered)
        m_gathered->paint();
}

GatheringScope::GatheringScope(TCanvas *canvas, bool gather) : m_canvas(gather ? canvas : nullptr)
{
    if (m_canvas)
        m_canvas->beginGathering();
}

GatheringScope::~GatheringScope()
{
    if (m_canvas)
        m_canvas->endGathering();
}

void TCanvas::release()
{
    // Gathered pieces are painted before the own painter on the image ends.
    paintGathered();
    if (m_own) {
        m_own->end();
        m_own.reset();
    }
}

int TCanvas::PixelsPerInch()
{
    if (FontPixelsPerInch > 0)
        return FontPixelsPerInch;
    // Asking for the resolution must not paint the gathered pieces early.
    QPainter *p = painterKeepingGathered();
    return p && p->device() ? p->device()->logicalDpiY() : 96;
}

QFont TCanvas::DeviceFont()
{
    QFont font = Font.toQFont();
    // Points become pixels at 72 to the inch: size 10 at 96 per inch gives 13.33, so 13 pixels.
    // The sign of the size is dropped, and the result is at least 1.
    font.setPixelSize(std::max(1, rtl::RoundToInt(std::abs(Font.size()) * PixelsPerInch() / 72.0)));
    return font;
}

void TCanvas::applyMode(QPainter &painter) const
{
    painter.setCompositionMode(CompositionModeOf(Pen.Mode));
    // Flipped pixels must be whole pixels, or the second drawing would not undo the first.
    painter.setRenderHint(QPainter::Antialiasing, false);
}

// Changes the painter without saving it, so callers hold a StateScope first. With psClear it still
// returns a painter, and callers check the style themselves.
QPainter *TCanvas::preparePen()
{
    QPainter *p = painter();
    if (!p)
        return nullptr;
    if (Pen.Style == psClear) {
        p->setPen(Qt::NoPen);
    } else {
        QPen pen(rtl::ToQColor(Pen.Color), std::max(1, Pen.Width));
        // DrawLineLeavingOutEnd relies on the flat cap to hand rightward and downward lines
        // straight to Qt.
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        if (Pen.Width <= 1) {
            const QList<qreal> dashes = thinDashes(Pen.Style);
            if (!dashes.isEmpty())
                pen.setDashPattern(dashes);
        }
        p->setPen(pen);
    }
    // Without this, drawPath would fill the curve's shape with whatever brush the painter had.
    p->setBrush(Qt::NoBrush);
    applyMode(*p);
    return p;
}

void TCanvas::MoveTo(int x, int y)
{
    PenPos = QPoint(x, y);
}

void TCanvas::LineTo(int x, int y)
{
    const QPoint to(x, y);
    StateScope scope(painter());
    if (QPainter *p = preparePen(); p && Pen.Style != psClear)
        DrawLineLeavingOutEnd(*p, PenPos, to);
    // The position moves even when nothing was drawn, so later lines start in the right place.
    PenPos = to;
}

void TCanvas::Polyline(std::span<const QPoint> points)
{
    if (points.size() < 2)
        return;
    StateScope scope(painter());
    if (QPainter *p = preparePen(); p && Pen.Style != psClear)
        p->drawPolyline(points.data(), static_cast<int>(points.size()));
}

void TCanvas::PolyBezier(std::span<const QPoint> points)
{
    if (points.size() < 4)
        return;
    QPainterPath path(points[0]);
    // Points that do not complete a curve are ignored: of 6 points, the first 4 make one curve and
    // the last 2 are unused.
    for (size_t i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(points[i], points[i + 1], points[i + 2]);
    StateScope scope(painter());
    if (QPainter *p = preparePen(); p && Pen.Style != psClear)
        p->drawPath(path);
}

void TCanvas::FillRect(const QRect &rect)
{
    QPainter *p = painter();
    if (!p || Brush.Style == TBrushStyle::bsClear)
        return;
    StateScope scope(p);
    // Fills ignore Pen.Mode, and a borrowed painter may arrive in another mode.
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->fillRect(rect, rtl::ToQColor(Brush.Color));
}

int TCanvas::TextWidth(const QString &text)
{
    const QFont font = DeviceFont();
    QPainter *p = painterKeepingGathered();
    return (p && p->device() ? QFontMetrics(font, p->device()) : QFontMetrics(font)).horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString &)
{
    const QFont font = DeviceFont();
    QPainter *p = painterKeepingGathered();
    // The height is that of the font, whatever the text, even when it is empty.
    return (p && p->device() ? QFontMetrics(font, p->device()) : QFontMetrics(font)).height();
}

} // namespace paint
