/*
 * Turns the points of the current cell, and of the object being edited, into pixels on the
 * control's canvas. Each drawing point goes through DrawingToScreen. The piece methods then keep a
 * pen position, a second point and a curve buffer as members, so a figure's lines must arrive in
 * order: its start, its middle points, its end. The pieces end in primitives that take a canvas
 * and do nothing without one. DrawCell decodes the cell and picks the pieces, filling whole
 * figures for areas and stroking line by line for other kinds. Scope objects hold the style
 * overrides and one shared graphics object for the length of a pass.
 */
#include "model/DrawingHelpers.h"
#include "model/PolygonHelpers.h"
#include "model/ZavCellList.h"
#include "model/ZavCustomDrawList.h"
#include "model/ZavDrawingList.h"
#include "model/ZavPointList.h"
#include "model/zavannotate.h"

#include "platform/paint/Graphics.h"
#include "platform/rtl/Rounding.h"
#include "platform/shell/ScreenMetrics.h"

#include <QStringList>
#include <cmath>

namespace {

// Both tests are inclusive ranges over TDrawAction, so they depend on the order in which its
// values are declared. A value inserted between the bounds counts as annotation text.
bool isAnnotationLine(TDrawAction a)
{
    return (a >= daAnnotateStart && a <= daHighlightEnd) || (a >= daAnnotateFont && a <= daCircleRad);
}

} // namespace

// The initializers save both current overrides before the body replaces any. An argument left
// empty keeps the override of an enclosing scope rather than clearing it.
TZavCustomDrawList::DrawStyleScope::DrawStyleScope(TZavCustomDrawList &engine, std::optional<rtl::TColor> color,
                                                   std::optional<int> width)
    : m_engine(engine), m_color(engine.fDrawColor), m_width(engine.fDrawWidth)
{
    if (color)
        engine.fDrawColor = color;
    if (width)
        engine.fDrawWidth = width;
}

// Both values go back, changed or not, so nested scopes unwind correctly as long as they end in
// reverse order, which block scope ensures.
TZavCustomDrawList::DrawStyleScope::~DrawStyleScope()
{
    m_engine.fDrawColor = m_color;
    m_engine.fDrawWidth = m_width;
}

// Borrows the graphics object of the running pass only when it was opened on this same canvas. A
// primitive called with another canvas, or outside a pass, builds its own, which lives as long as
// this object.
TZavCustomDrawList::PieceGraphics::PieceGraphics(TZavCustomDrawList &engine, paint::TCanvas &canvas)
{
    if (engine.fCellGraphics && engine.fCellGraphicsCanvas == &canvas)
        m_shared = engine.fCellGraphics;
    else
        m_own.emplace(canvas);
}

TZavCustomDrawList::CellGraphicsScope::CellGraphicsScope(TZavCustomDrawList &engine) : m_engine(engine)
{
    // Only the outermost scope opens a pass. A nested one, or one without a canvas, leaves m_outer
    // unset and so changes nothing when it ends.
    if (!engine.fDrawCanvas || engine.fCellGraphics)
        return;
    m_pass.emplace(*engine.fDrawCanvas);
    // The engine points into this scope's own m_pass, so the pointer is good only while the scope
    // lives.
    engine.fCellGraphics = &*m_pass;
    engine.fCellGraphicsCanvas = engine.fDrawCanvas;
    m_outer = true;
}

TZavCustomDrawList::CellGraphicsScope::~CellGraphicsScope()
{
    // An inner scope must not clear the pointers, since the outer pass is still drawing with them.
    // In the outer scope this body runs before m_pass is destroyed, so the engine never holds a
    // pointer to a dead graphics object.
    if (!m_outer)
        return;
    m_engine.fCellGraphics = nullptr;
    m_engine.fCellGraphicsCanvas = nullptr;
}

// A cache of one pen: consecutive pieces of the same style reuse it, and any difference in the key
// rebuilds it. The result refers to the member itself, so the next call with another key changes
// what an earlier caller still refers to; copy it to keep it longer.
const QPen &TZavCustomDrawList::stylePen(rtl::TColor color, int width, int lineStyle, bool white)
{
    const PenKey key{color, width, lineStyle, white};
    if (fPenKey != key) {
        fPen = CreateStylePenWhite(color, width, lineStyle, white);
        fPenKey = key;
    }
    return fPen;
}

// Drawing to the screen. Painting itself needs a canvas; the state the pieces keep (pen position,
// the figure's point count) is kept without one.

QPoint TZavCustomDrawList::DrawingToScreen(double x, double y)
{
    // Without a cell list the drawing's origin counts as 0, so points can still be converted.
    const TZavCustomCellList *cells = CurrentCellList();
    const double minX = cells ? cells->MinX() : 0;
    const double minY = cells ? cells->MinY() : 0;
    const double h = fLinkedControl.height();
    // In the rotated view the axes trade places: the drawing's y gives the screen x and its x
    // gives the screen y. The height and lOrgY then go with the horizontal value.
    if (fRotate)
        return QPoint(rtl::TruncToInt((y - minY) * fDrawScale + h - lOrgY),
                      rtl::TruncToInt((x - minX) * fDrawScale + lOrgX));
    // The scaled y is cut to a whole number before the offset is added, x only after it. With h -
    // lOrgY = 350, a scaled y of -6.6 becomes -6 and gives 344, where cutting the sum 343.4 would
    // give 343. Both steps must stay, or points shift by a pixel.
    return QPoint(rtl::TruncToInt((x - minX) * fDrawScale + lOrgX),
                  rtl::TruncToInt(static_cast<double>(rtl::Trunc((y - minY) * fDrawScale)) + h - lOrgY));
}

// Gives the x of the unrotated branch of DrawingToScreen; fRotate plays no part here.
int TZavCustomDrawList::DrawingToScreenX(double x)
{
    const TZavCustomCellList *cells = CurrentCellList();
    return rtl::TruncToInt((x - (cells ? cells->MinX() : 0)) * fDrawScale + lOrgX);
}

int TZavCustomDrawList::DrawingToScreenY(double y)
{
    const TZavCustomCellList *cells = CurrentCellList();
    const double h = fLinkedControl.height();
    // Uses the same two-step cut as the unrotated branch of DrawingToScreen, so both give the same
    // pixel row for the same y.
    return rtl::TruncToInt(static_cast<double>(rtl::Trunc((y - (cells ? cells->MinY() : 0)) * fDrawScale)) + h - lOrgY);
}

// Extents while digitizing: the first point opens a box around it sized from the control
// (`before` and `after` parts of it), later points outside it widen it by a tenth of their
// distance from 0. The arithmetic is in doubles: a point at the end of the integer range still
// lies inside the box it opens or widens. True when the box changed.
static bool widenExtent(TZavCustomCellList &cells, int value, int before, int after, bool yAxis)
{
    // The limits are read afresh at every call, so the tests further down see the box just opened,
    // not the values from before.
    auto minOf = [&] { return yAxis ? cells.MinY() : cells.MinX(); };
    auto maxOf = [&] { return yAxis ? cells.MaxY() : cells.MaxX(); };
    auto setMin = [&](double m) { yAxis ? cells.setMinY(m) : cells.setMinX(m); };
    auto setMax = [&](double m) { yAxis ? cells.setMaxY(m) : cells.setMaxX(m); };
    const double v = value;
    bool changed = false;
    // A maximum of exactly this value means that no point has been taken yet. The box then opens
    // around the value: 100 with 200 before and 600 after gives -100 to 700, and neither test
    // below fires for it.
    if (maxOf() == -2147483648.0) {
        setMax(v + after);
        setMin(v - before);
        changed = true;
    }
    // The absolute value makes the margin point outwards for negative numbers too. With a maximum
    // of 700, a value of 1000 moves it to 1100; with a minimum of -100, a value of -500 moves it
    // to -550.
    const double m = std::fabs(v) * 0.1;
    if (maxOf() < v) {
        setMax(static_cast<double>(rtl::Round(v + m)));
        changed = true;
    }
    if (v < minOf()) {
        setMin(static_cast<double>(rtl::Round(v - m)));
        changed = true;
    }
    return changed;
}

// The first point lands a quarter of the way into the box: with a width of 800, x = 100 opens -100
// to 700. Redraw is only ever raised here, so a point inside the box leaves an earlier request
// standing.
void TZavCustomDrawList::ExtendExtentX(int x)
{
    const int w = fLinkedControl.width();
    if (TZavCustomCellList *cells = CurrentCellList(); cells && widenExtent(*cells, x, w / 4, (w / 4) * 3, false))
        Redraw = true;
}

// The vertical counterpart puts the first point a third of the way in: with a height of 600, y =
// 100 opens -100 to 500.
void TZavCustomDrawList::ExtendExtentY(int y)
{
    const int h = fLinkedControl.height();
    if (TZavCustomCellList *cells = CurrentCellList(); cells && widenExtent(*cells, y, h / 3, (h / 3) * 2, true))
        Redraw = true;
}

void TZavCustomDrawList::ClearCanvas()
{
    if (fDrawCanvas) {
        fDrawCanvas->Brush.Style = paint::TBrushStyle::bsSolid;
        fDrawCanvas->Brush.Color = rtl::clWhite;
        fDrawCanvas->FillRect(QRect(0, 0, fLinkedControl.width(), fLinkedControl.height()));
    }
    // Filling the canvas has wiped the inverted cursor. If its position were kept, the next
    // SetCursor would draw it again to remove it and so leave a stray cursor behind.
    fCursorX = fCursorY = -1;
}

// Pieces.

void TZavCustomDrawList::MoveToPoint(const TZavRealPoint &p)
{
    // Starts a figure: the pen position set here is the start of the next segment and the first of
    // the three points of a circle or rectangle. StartPoint keeps the same point in drawing
    // coordinates, unrounded.
    const QPoint s = DrawingToScreen(p.X, p.Y);
    fLastX = s.x();
    fLastY = s.y();
    if (TZavPointList *list = CurrentList())
        list->PointCount = 1;
    StartPoint = p;
}

void TZavCustomDrawList::DrawCountPoint(const TZavRealPoint &p)
{
    const QPoint s = DrawingToScreen(p.X, p.Y);
    fLastX = s.x();
    fLastY = s.y();
    if (fDrawCanvas) {
        // A fixed half size takes precedence; otherwise the marker follows the canvas font, so a G
        // 8 pixels wide gives 12. A fixed size also turns the point number off in the call below.
        const int half =
            fDrawMarkerHalf ? *fDrawMarkerHalf : rtl::RoundToInt(1.5 * fDrawCanvas->TextWidth(QStringLiteral("G")));
        QString text;
        const TZavCustomCellList *cells = CurrentCellList();
        // The handler is asked for a text only when the style shows one; for other styles the text
        // stays empty.
        if (PointStyle() == qyxpsCustom && OnGetPointText && cells)
            OnGetPointText(cells->Style(), text, this);
        DrawMarker(s, NumberPoints && !fDrawMarkerHalf, text, fDrawCanvas, drawLineWidth(), PointStyle(),
                   drawLineColor(), half, half);
    }
    if (TZavPointList *list = CurrentList())
        list->PointCount = 1;
}

// The segment starts at the stored pen position, so it must be drawn before fLastX and fLastY move
// on to its end. The position and the count advance even without a canvas, which keeps the next
// piece right.
void TZavCustomDrawList::DrawSegmentTo(const TZavRealPoint &p, bool negative)
{
    const QPoint s = DrawingToScreen(p.X, p.Y);
    if (fDrawCanvas)
        DrawSegment(s, negative, fDrawCanvas, drawLineWidth(), LineStyle(), drawLineColor());
    fLastX = s.x();
    fLastY = s.y();
    if (TZavPointList *list = CurrentList())
        ++list->PointCount;
}

// Stores the middle point beside the pen position and leaves the pen where it is. DrawCircleTo and
// DrawRectangle3 need both, together with the third point they are given.
void TZavCustomDrawList::RememberSecondPoint(const TZavRealPoint &p)
{
    const QPoint s = DrawingToScreen(p.X, p.Y);
    fArcX = s.x();
    fArcY = s.y();
    if (TZavPointList *list = CurrentList())
        ++list->PointCount;
}

// Adds the arc's inner vertices only; the caller supplies both ends. The buffer is appended to,
// not cleared, so an arc can continue an area's outline.
bool TZavCustomDrawList::appendArcVertices(std::vector<QPoint> &out, const RXYCoord &start, const RXYCoord &mid,
                                           const RXYCoord &end, bool roundToDevice)
{
    int n = 0;
    double startAngle = 0, step = 0;
    RCircle circle;
    ArcSteps(n, startAngle, step, circle, start, mid, end);
    // A radius of -1 means there is no circle through the three points. Nothing is added, so a
    // caller that puts the end point in regardless gets a straight line from start to end.
    if (circle.R == -1)
        return false;
    // Steps 0 and n - 1 are the arc's ends and are left out: n = 10 adds 8 vertices.
    for (int k = 1; k <= n - 2; ++k) {
        const double angle = startAngle + k * step;
        double dx = 0, dy = 0;
        unRXY(circle.CX + circle.R * std::cos(angle), circle.CY + circle.R * std::sin(angle), dx, dy);
        // Rounding happens in drawing units, before scaling, so at a large scale the vertices sit
        // on a visibly coarser grid than unrounded ones.
        if (roundToDevice) {
            dx = static_cast<double>(rtl::Round(dx));
            dy = static_cast<double>(rtl::Round(dy));
        }
        out.push_back(DrawingToScreen(dx, dy));
    }
    return true;
}

void TZavCustomDrawList::DrawArcTo(int lineIndex, bool negative)
{
    const TZavRealPoint p = pointAt(lineIndex);
    const QPoint end = DrawingToScreen(p.X, p.Y);
    if (fDrawCanvas && lineIndex >= 2) {
        const TZavRealPoint s = pointAt(lineIndex - 2);
        std::vector<QPoint> points{DrawingToScreen(s.X, s.Y)};
        appendArcVertices(points, rxyAt(lineIndex - 2), rxyAt(lineIndex - 1), rxyAt(lineIndex), false);
        points.push_back(end);
        DrawPolyline(points, drawLineColor(), negative, fDrawCanvas, drawLineWidth(), LineStyle());
    }
    fLastX = end.x();
    fLastY = end.y();
    if (TZavPointList *list = CurrentList())
        ++list->PointCount;
}

void TZavCustomDrawList::DrawCircleTo(const TZavRealPoint &p, bool fill, bool negative)
{
    const QPoint s = DrawingToScreen(p.X, p.Y);
    QPoint centre;
    int radius = 0;
    // The circle runs through the pen position, the remembered second point and this one, so
    // MoveToPoint and RememberSecondPoint must have come first.
    DrawCircle3(QPoint(fLastX, fLastY), QPoint(fArcX, fArcY), s, fDrawCanvas, drawLineWidth(), LineStyle(),
                drawLineColor(), FillStyle(), fill, negative, centre, radius);
    CircleDrawn();
    // Checked only after CircleDrawn, so a request raised during that call is met at once. The
    // count is set last and holds 3 whatever the redraw did to it.
    if (Redraw)
        Draw();
    if (TZavPointList *list = CurrentList())
        list->PointCount = 3;
}

void TZavCustomDrawList::DrawRectangle3(bool fill, bool negative, const TZavRealPoint &p)
{
    const QPoint p1(fLastX, fLastY);
    const QPoint p2(fArcX, fArcY);
    const QPoint p3 = DrawingToScreen(p.X, p.Y);
    // The fourth corner completes a parallelogram: (0,0), (10,0) and (10,5) give (0,5). The
    // corners are not forced to right angles. Repeating p1 closes the outline and gives
    // DrawPolygon more than the four points it requires.
    const QPoint p4 = p1 + p3 - p2;
    const std::array<QPoint, 5> outline{p1, p2, p3, p4, p1};
    if (fill)
        DrawPolygon(outline, drawLineColor(), fDrawCanvas, drawLineWidth(), FillStyle(), LineStyle(), true, negative);
    else
        DrawPolyline(outline, drawLineColor(), negative, fDrawCanvas, drawLineWidth(), LineStyle());
    if (TZavPointList *list = CurrentList())
        list->PointCount = 3;
}

// The place must be 0 to 2 and is not checked here; slot 3 belongs to DrawBezierPiece, which draws
// as soon as it is filled.
void TZavCustomDrawList::RememberBezierPoint(int place, const TZavRealPoint &p)
{
    fBezierArray[static_cast<size_t>(place)] = DrawingToScreen(p.X, p.Y);
    if (TZavPointList *list = CurrentList())
        ++list->PointCount;
}

// Slots 0 to 2 must already hold this curve's points, as the array is not cleared between curves.
// The pen ends on the curve's end, where a following segment starts.
void TZavCustomDrawList::DrawBezierPiece(const TZavRealPoint &p, bool negative)
{
    fBezierArray[3] = DrawingToScreen(p.X, p.Y);
    DrawBezier(negative);
    fLastX = fBezierArray[3].x();
    fLastY = fBezierArray[3].y();
}

void TZavCustomDrawList::DrawBezier(bool negative)
{
    if (!fDrawCanvas)
        return;
    PieceGraphics graphics(*this, *fDrawCanvas);
    graphics->DrawBezier(stylePen(drawLineColor(), drawLineWidth(), LineStyle(), negative), fBezierArray[0],
                         fBezierArray[1], fBezierArray[2], fBezierArray[3]);
}

// Primitives.

void TZavCustomDrawList::DrawMarker(const QPoint &p, bool numberFlag, const QString &text, paint::TCanvas *canvas,
                                    int width, TQyxPointStyle pointStyle, rtl::TColor color, int halfWidth,
                                    int halfHeight)
{
    if (!canvas)
        return;
    PieceGraphics graphics(*this, *canvas);
    // The pen is held by value because the glyphs below share it, while stylePen may refill its
    // cache. Line style 0 is passed whatever style the cell's lines have.
    const QPen pen = stylePen(color, width, 0, false);
    const int a = halfWidth, b = halfHeight;
    switch (pointStyle) {
    case qyxpsCross:
        DrawCrossGlyph(p, a, b, pen, *graphics);
        break;
    case qyxpsX:
        DrawXGlyph(p, a, b, pen, *graphics);
        break;
    case qyxpsBox:
        DrawBoxGlyph(p, a, b, pen, *graphics);
        break;
    case qyxpsCircle:
        DrawCircleGlyph(p, a, b, pen, *graphics);
        break;
    case qyxpsTriangle:
        DrawTriangleGlyph(p, a, b, pen, *graphics);
        break;
    case qyxpsDiamond:
        DrawDiamondGlyph(p, a, b, pen, *graphics);
        break;
    case qyxpsBoxCross:
        DrawBoxGlyph(p, a, b, pen, *graphics);
        DrawCrossGlyph(p, a, b, pen, *graphics);
        break;
    case qyxpsBoxX:
        DrawBoxGlyph(p, a, b, pen, *graphics);
        DrawXGlyph(p, a, b, pen, *graphics);
        break;
    case qyxpsCircleCross:
        DrawCircleGlyph(p, a, b, pen, *graphics);
        DrawCrossGlyph(p, a, b, pen, *graphics);
        break;
    case qyxpsCircleX:
        DrawCircleGlyph(p, a, b, pen, *graphics);
        DrawXGlyph(p, a, b, pen, *graphics);
        break;
    case qyxpsDiamondCross:
        DrawDiamondGlyph(p, a, b, pen, *graphics);
        DrawCrossGlyph(p, a, b, pen, *graphics);
        break;
    case qyxpsDiamondX:
        DrawDiamondGlyph(p, a, b, pen, *graphics);
        DrawXGlyph(p, a, b, pen, *graphics);
        break;
    case qyxpsCustom: {
        rtl::TFont font = canvas->Font;
        // The text grows with the line width, by two sizes for each step above 1: size 8 at width
        // 3 gives 12.
        font.setSize(font.size() + 2 * (width - 1));
        DrawPointText(p, true, color, font, text, *graphics);
        break;
    }
    }
    // The sums are done in 64 bits and then clamped, since a point far off screen can lie at the
    // end of the int range, where adding the offset would overflow.
    if (numberFlag && NumberPoints)
        DrawPointText(QPoint(rtl::SaturateToInt(int64_t(p.x()) + a + 2), rtl::SaturateToInt(int64_t(p.y()) + b)), false,
                      color, canvas->Font, QString::number(PointNumber), *graphics);
}

// Draws from the pen position but does not move it; that is left to DrawSegmentTo.
void TZavCustomDrawList::DrawSegment(const QPoint &p, bool negative, paint::TCanvas *canvas, int width, int lineStyle,
                                     rtl::TColor color)
{
    if (!canvas)
        return;
    PieceGraphics graphics(*this, *canvas);
    graphics->DrawLine(stylePen(color, width, lineStyle, negative), QPointF(fLastX, fLastY), QPointF(p));
}

void TZavCustomDrawList::DrawPolyline(std::span<const QPoint> points, rtl::TColor color, bool negative,
                                      paint::TCanvas *canvas, int width, int lineStyle)
{
    // Callers may pass a gathered buffer unchecked: an empty one or a single point draws nothing.
    if (!canvas || points.size() < 2)
        return;
    PieceGraphics graphics(*this, *canvas);
    graphics->DrawLines(stylePen(color, width, lineStyle, negative), points);
}

void TZavCustomDrawList::DrawPolygon(std::span<const QPoint> points, rtl::TColor color, paint::TCanvas *canvas,
                                     int width, int fillStyle, int lineStyle, bool fill, bool negative)
{
    // Four points are the minimum, closing point included: a move, two lines and a close make the
    // smallest area that is painted.
    if (!canvas || points.size() < 4)
        return;
    PieceGraphics graphics(*this, *canvas);
    // The fill goes first so that the outline lies on top of it. Only the brush takes the negative
    // flag; the outline keeps the figure's colour, so a hole still shows its edge.
    if (fill)
        graphics->FillPolygon(FillStyleBrush(color, fillStyle, negative), points);
    graphics->DrawPolygon(stylePen(color, width, lineStyle, false), points);
}

void TZavCustomDrawList::DrawCircle3(const QPoint &p1, const QPoint &p2, const QPoint &p3, paint::TCanvas *canvas,
                                     int width, int lineStyle, rtl::TColor color, int fillStyle, bool fill,
                                     bool negative, QPoint &centre, int &radius)
{
    RCircle circle;
    CircleEquation(1, RXYCoord{double(p1.x()), double(p1.y())}, RXYCoord{double(p2.x()), double(p2.y())},
                   RXYCoord{double(p3.x()), double(p3.y())}, circle);
    // The status belongs to the CircleEquation call just above, so no other geometry call may come
    // between them. On failure the centre and radius keep the values the caller gave them.
    if (GetGeometryStatus() != kGeoOk)
        return;
    centre = QPoint(rtl::RoundToInt(circle.CX), rtl::RoundToInt(circle.CY));
    radius = rtl::RoundToInt(circle.R);
    // The centre and radius are already set here, so a caller without a canvas still gets them.
    if (!canvas)
        return;
    // The diameter is rounded from the exact radius, not doubled from the rounded one: 2.4 gives a
    // radius of 2 but a diameter of 5. Halving it as a double keeps the square centred, from 7.5
    // to 12.5 around 10.
    const int d = rtl::RoundToInt(2 * circle.R);
    const QRectF square(centre.x() - d / 2.0, centre.y() - d / 2.0, d, d);
    PieceGraphics graphics(*this, *canvas);
    if (fill)
        graphics->FillEllipse(FillStyleBrush(color, fillStyle, negative), square);
    graphics->DrawEllipse(stylePen(color, width, lineStyle, false), square);
}

void TZavCustomDrawList::DrawSelectionMark(bool selected, const QPoint &p)
{
    if (!fDrawCanvas)
        return;
    // The base size follows the screen: 96 pixels per inch give 6. The lower limit of 1 also keeps
    // the division for the width below from dividing by zero.
    const int s = std::max(1, shell::ScreenMetrics().pixelsPerInch() / 16);
    // Marks grow with the zoom but never drop below the base size: with a base of 6, zoom 100
    // stays at 6 and zoom 400 gives 12. The stroke grows in step, so a line width of 1 becomes 2
    // at zoom 400.
    const int h = std::max(s, rtl::RoundToInt(s * fZoom / 200));
    const int w = rtl::RoundToInt(static_cast<double>(h) * drawLineWidth() / s);
    DrawMarker(p, false, QString(), fDrawCanvas, w, qyxpsCross, selected ? rtl::clRed : SelectionColor, h, h);
}

// The pieces an area and the edited object gather alike: second points, arcs (their inner
// vertices into the buffer), circles, rectangles and curves. False, with nothing done, for any
// other action. The two points before an arc's end are its start and middle.
bool TZavCustomDrawList::gatherPiece(TDrawAction a, const TZavRealPoint &p, const TZavRealPoint *before2,
                                     const TZavRealPoint *before1, std::vector<QPoint> &buffer, bool &negative)
{
    switch (a) {
    case daArc2:
    case daCircle2:
    case daRect2:
        RememberSecondPoint(p);
        return true;
    case daArc3:
        // Without both earlier points the arc shrinks to its end point, which the outline then
        // reaches by a straight edge.
        if (before2 && before1)
            appendArcVertices(buffer, PointRXY(*before2), PointRXY(*before1), PointRXY(p), true);
        buffer.push_back(DrawingToScreen(p.X, p.Y));
        return true;
    case daCircle1:
    case daRect1:
    case daNegCircle1:
    case daNegRect1:
        MoveToPoint(p);
        // The flag is set on the figure's first point and handed back through the reference,
        // because the third point, which does the painting, no longer tells a hole from a solid
        // figure.
        negative = a == daNegCircle1 || a == daNegRect1;
        return true;
    case daCircle3:
        // Circles and rectangles are painted at once and leave the buffer alone, unlike arcs,
        // whose vertices become part of the surrounding outline.
        DrawCircleTo(p, true, negative);
        return true;
    case daRect3:
        DrawRectangle3(true, negative, p);
        return true;
    case daBez1:
    case daBez2:
    case daBez3:
        // Gives slots 0 to 2, which relies on daBez1, daBez2 and daBez3 being consecutive values.
        RememberBezierPoint(a - daBez1, p);
        return true;
    case daBez4:
        DrawBezierPiece(p, negative);
        return true;
    default:
        return false;
    }
}

// The whole current cell. Areas gather their vertices and fill each figure once it is closed;
// every other kind draws piece by piece, as digitizing drew it.
void TZavCustomDrawList::DrawCell()
{
    // The number restarts before the early returns, so an empty or missing cell does not keep the
    // count of the previous one.
    PointNumber = 0;
    TZavPointList *list = CurrentList();
    if (!fDrawingList || !CurrentCellList() || !list)
        return;
    const int n = list->count();
    if (n == 0)
        return;
    // The point-editing view shows the cell in the selection colour with thin lines.
    DrawStyleScope style(*this, fShowPoints ? std::optional<rtl::TColor>(SelectionColor) : std::nullopt,
                         fShowPoints ? std::optional<int>(1) : std::nullopt);
    // Lasts until the method returns, so the pieces below draw through one graphics object instead
    // of each building its own.
    CellGraphicsScope pass(*this);
    const std::vector<TDecodedPointLine> &lines = decodedLines(*list);
    QStringList annotationLines;
    bool negative = false;
    if (TabletAction() == taArea) {
        // A growable buffer: arcs add as many vertices as their sweep needs, however few lines
        // the cell has.
        std::vector<QPoint> buffer;
        // Only a starting size; the buffer grows past it when arcs add more.
        buffer.reserve(static_cast<size_t>(n) + 3);
        // Fills the gathered figure and leaves the pen and the point count as if it had been drawn
        // piece by piece. An empty buffer changes nothing, so a move straight after a close does
        // not paint twice.
        auto flush = [&] {
            if (buffer.empty())
                return;
            DrawPolygon(buffer, drawLineColor(), fDrawCanvas, drawLineWidth(), FillStyle(), LineStyle(), true,
                        negative);
            fLastX = buffer.back().x();
            fLastY = buffer.back().y();
            list->PointCount = static_cast<int>(buffer.size());
            buffer.clear();
        };
        for (int i = 0; i < n; ++i) {
            const TDrawAction a = lines[static_cast<size_t>(i)].action;
            const TZavRealPoint &p = lines[static_cast<size_t>(i)].point;
            switch (a) {
            case daMove:
            case daNegMove:
                // The old figure has to be painted before the pen and the flag change, since flush
                // reads the flag to tell a hole from a solid. A figure that was never closed is
                // therefore still filled when the next move arrives.
                flush();
                MoveToPoint(p);
                buffer.push_back(QPoint(fLastX, fLastY));
                negative = a == daNegMove;
                break;
            case daLine:
                buffer.push_back(DrawingToScreen(p.X, p.Y));
                break;
            case daClose:
                buffer.push_back(DrawingToScreen(p.X, p.Y));
                flush();
                break;
            default: {
                const TZavRealPoint *before2 = i >= 2 ? &lines[static_cast<size_t>(i) - 2].point : nullptr;
                const TZavRealPoint *before1 = i >= 2 ? &lines[static_cast<size_t>(i) - 1].point : nullptr;
                // The piece test comes first; only an action it refuses can be annotation. The raw
                // list line is kept for that, as the annotation object parses text, not decoded
                // points.
                if (!gatherPiece(a, p, before2, before1, buffer, negative) && isAnnotationLine(a))
                    annotationLines.append(std::as_const(*list)[i]);
                break;
            }
            }
        }
        // What is left at the end of the cell is a figure without a close: it is shown as an open
        // line, not filled.
        if (!buffer.empty())
            DrawPolyline(buffer, drawLineColor(), negative, fDrawCanvas, drawLineWidth(), LineStyle());
    } else {
        for (int i = 0; i < n; ++i) {
            const TDrawAction a = lines[static_cast<size_t>(i)].action;
            const TZavRealPoint &p = lines[static_cast<size_t>(i)].point;
            // Counts every line, whatever its action, so the number DrawMarker prints is the
            // line's place in the cell: a point on the third line shows 3.
            ++PointNumber;
            if (fShowPoints)
                DrawSelectionMark(false, DrawingToScreen(p.X, p.Y));
            switch (a) {
            case daMove:
            case daCircle1:
            case daRect1:
                negative = false;
                MoveToPoint(p);
                break;
            case daNegMove:
            case daNegCircle1:
            case daNegRect1:
                negative = true;
                MoveToPoint(p);
                break;
            case daPoint:
                DrawCountPoint(p);
                break;
            case daLine:
            case daClose:
                DrawSegmentTo(p, negative);
                break;
            case daArc2:
            case daCircle2:
            case daRect2:
                RememberSecondPoint(p);
                break;
            case daArc3:
                // Passes the index rather than the point, because DrawArcTo looks up the two lines
                // before it.
                DrawArcTo(i, negative);
                break;
            case daCircle3:
                DrawCircleTo(p, false, negative);
                break;
            case daRect3:
                DrawRectangle3(false, negative, p);
                break;
            default:
                if (isAnnotationLine(a))
                    annotationLines.append(std::as_const(*list)[i]);
                break;
            }
        }
    }
    // Annotation is drawn after all pieces and so lies over them. Its text, canvas and colour must
    // be set before Draw, and the colour is read while the style override of this pass is still in
    // force.
    if (!annotationLines.isEmpty() && fAnnotation) {
        fAnnotation->Canvas = fDrawCanvas;
        fAnnotation->setText(annotationLines.join(QLatin1String("\r\n")));
        fAnnotation->CADCanvas = IsCAD;
        fAnnotation->LineColor = drawLineColor();
        fAnnotation->Draw();
    }
}

// The object being edited: its outline through every point of the working copy, closed for
// areas and highlights, and a mark on each point.
void TZavCustomDrawList::DrawEditObject()
{
    TZavEditPointList *edit = EditPointList ? *EditPointList : nullptr;
    if (!edit || edit->count() == 0)
        return;
    const int n = edit->count();
    std::vector<QPoint> buffer;
    buffer.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i < n; ++i) {
        const TDrawAction a = edit->getPointAction(i);
        const TZavRealPoint p = edit->getPoint(i);
        switch (a) {
        case daMove:
        case daNegMove:
        case daHighlightStart:
        case daLine:
        case daHighlightLine:
            buffer.push_back(DrawingToScreen(p.X, p.Y));
            break;
        // Circles, rectangles and curves are drawn on the spot here, so the joining line below
        // passes only through moves, lines, highlights and arcs.
        default: {
            // The edited object shows its pieces as drawn, none of them as a hole.
            bool negative = false;
            const TZavRealPoint before2 = edit->getPoint(std::max(0, i - 2));
            const TZavRealPoint before1 = edit->getPoint(std::max(0, i - 1));
            gatherPiece(a, p, i >= 2 ? &before2 : nullptr, i >= 2 ? &before1 : nullptr, buffer, negative);
            break;
        }
        }
    }
    const TTabletAction kind = TabletAction();
    // A close action adds no vertex of its own in the loop above; the outline is closed here by
    // repeating its first vertex.
    if ((kind == taArea || kind == taHighlight) && !buffer.empty())
        buffer.push_back(buffer.front());
    DrawPolyline(buffer, drawLineColor(), false, fDrawCanvas, drawLineWidth(), LineStyle());
    // A second loop, so that the marks lie on top of the finished outline.
    for (int i = 0; i < n; ++i) {
        const TZavRealPoint p = edit->getPoint(i);
        DrawSelectionMark(false, DrawingToScreen(p.X, p.Y));
    }
}
