/*
 * Paints a TAnnotation onto its Canvas: Draw runs through comments, then arrows, then highlights,
 * so a later kind lies over an earlier one. Stored points are in drawing units and pass through
 * toCanvas, which asks OffsetScalePointEvent for the canvas position. The item painters share
 * LineColor: each sets it or, in CellAnnotation mode, takes it over, so its value after one item
 * is visible to the next. Painting also writes to the model, as a comment's Box and, in
 * CellAnnotation mode, item colours are stored back.
 */
#include "model/DrawingHelpers.h"
#include "model/GeometryKernel.h"
#include "model/zavannotate.h"

#include "platform/paint/Graphics.h"
#include "platform/rtl/Rounding.h"
#include "platform/shell/ScreenMetrics.h"

#include <cmath>

namespace {

// Highlights other than three-point rectangles are filled with the light dotted hatch.
constexpr int kHighlightFillStyle = 255;

// Position and size are rounded separately, so the right edge is not the rounded right edge of r:
// left 10.4 and width 5.4 give 10 and 5, ending at 15, although 15.8 would round to 16.
QRect roundedRect(const QRectF &r)
{
    return QRect(rtl::RoundToInt(r.left()), rtl::RoundToInt(r.top()), rtl::RoundToInt(r.width()),
                 rtl::RoundToInt(r.height()));
}

} // namespace

// Calls the event without testing it; during painting, the test at the top of Draw covers this.
QPoint TAnnotation::toCanvas(double x, double y)
{
    QPoint p;
    OffsetScalePointEvent(x, y, p, this);
    return p;
}

void TAnnotation::Draw()
{
    if (!OffsetScalePointEvent || !Canvas)
        return;
    for (int i = 0; i < commentCount(); ++i)
        drawComment(i);
    for (int i = 0; i < arrowCount(); ++i)
        drawArrow(i);
    for (int i = 0; i < highlightCount(); ++i)
        drawHighlight(i);
    // Whoever draws on this canvas next finds a pen width of 1, whatever widths the items had.
    Canvas->Pen.Width = 1;
}

// A comment is a white box with its text, or, when the zoom makes the text too small to read,
// with a line standing in for each text line.
void TAnnotation::drawComment(int index)
{
    TCommentInfo &c = m_comments[static_cast<size_t>(index)];
    // A selected comment is shown in SelectionColor and keeps its stored colour. In CellAnnotation
    // mode the colour flows the other way, from LineColor into the comment's font.
    if (m_selected == ats_Comment && m_selectedIndex == index)
        LineColor = SelectionColor;
    else if (CellAnnotation)
        c.Font.Color = LineColor;
    else
        LineColor = c.Font.Color;
    CADCanvas = false;
    const QPoint origin = toCanvas(c.X, c.Y);
    const int zoomed = rtl::TruncToInt(c.Font.size() * Zoom);
    const QString text = c.Comment.join(u'\n');
    paint::Graphics graphics(*Canvas);
    QRectF box;
    // A 12 point font at Zoom 0.45 gives 5.4, truncated to 5, and so is drawn as strokes; from 6
    // on real text is drawn.
    if (zoomed < 6) {
        // The text is measured at its unzoomed size and the box scaled afterwards, which keeps its
        // top left corner in place.
        const QFont font = paint::GraphicsFont(c.Font.Name, c.Font.size(), c.Font.Style);
        box = graphics.MeasureString(text, font, QPointF(origin));
        box.setSize(box.size() * Zoom);
        graphics.FillRectangle(QBrush(Qt::white), box);
        const int lines = static_cast<int>(c.Comment.size());
        const int h = rtl::TruncToInt(box.height() / (lines + 1));
        // A box 20 high with three text lines gives h = 5 and strokes at 5, 10, 15 and 20. When h
        // is 0 they would all fall on the top edge, so none are drawn.
        if (h > 0) {
            const QPen pen = CreateStylePen(LineColor, 1, 0);
            for (int k = 1; k <= lines + 1; ++k)
                graphics.DrawLine(pen, QPointF(origin.x() + 4, origin.y() + k * h),
                                  QPointF(origin.x() + box.width() - 6, origin.y() + k * h));
        }
    } else {
        const QFont font = paint::GraphicsFont(c.Font.Name, zoomed, c.Font.Style);
        box = graphics.MeasureString(text, font, QPointF(origin));
        // The text stays at the origin and the box grows around it, by the border width and 2
        // more, so that the border does not run through the letters.
        const double margin = c.Width + 2;
        box.adjust(-margin, -margin, margin, margin);
        graphics.FillRectangle(QBrush(Qt::white), box);
        graphics.DrawString(text, font, QPointF(origin), QBrush(ColorToARGB(LineColor)));
    }
    graphics.DrawRectangle(CreateStylePen(LineColor, c.Width, c.Style), box);
    // Box is in canvas units, so it holds for the offset and zoom of this painting and is renewed
    // by the next.
    c.Box = roundedRect(box);
}

void TAnnotation::drawArrow(int index)
{
    const TArrowInfo &a = m_arrows[static_cast<size_t>(index)];
    LineColor = (m_selected == ats_Arrow && m_selectedIndex == index) ? SelectionColor : a.Color;
    if (a.PointList.empty())
        return;
    std::vector<QPoint> points;
    points.reserve(a.PointList.size());
    // An arrow tied to an existing comment starts where getArrowStart puts it and its own first
    // point is ignored; with an index out of range that first point is used.
    if (a.Associated >= 0 && a.Associated < commentCount())
        points.push_back(getArrowStart(a.Associated, a.AssociatedPosition));
    else
        points.push_back(toCanvas(a.PointList.front().X, a.PointList.front().Y));
    for (size_t i = 1; i < a.PointList.size(); ++i)
        points.push_back(toCanvas(a.PointList[i].X, a.PointList[i].Y));
    paint::Graphics graphics(*Canvas);
    graphics.DrawLines(CreateStylePen(LineColor, a.Width, a.Style), points);
    if (points.size() < 2)
        return;
    const QPointF tip = points.back();
    const QPointF before = points[points.size() - 2];
    const double length = std::hypot(tip.x() - before.x(), tip.y() - before.y());
    // Two equal last points give no direction for the head, and the division by length below would
    // fail.
    if (length == 0)
        return;
    // With DpiX equal to the screen's pixels per inch, Scale 100 gives a head of 25; at Scale 10
    // the lower limit of 6 takes over.
    const double head =
        std::max(static_cast<double>(DpiX) / shell::ScreenMetrics().pixelsPerInch() * (Scale / 100 * 25), 6.0);
    // For a line from (0, 50) to a tip at (100, 50) with head 25, d is (1, 0), the base lies at
    // (75, 50) and the corners at (75, 62.5) and (75, 37.5) before rounding.
    const QPointF d = (tip - before) / length;
    const QPointF normal(-d.y(), d.x());
    const QPointF base = tip - head * d;
    auto corner = [](const QPointF &p) { return QPoint(rtl::RoundToInt(p.x()), rtl::RoundToInt(p.y())); };
    const std::array<QPoint, 3> triangle{tip.toPoint(), corner(base + head / 2 * normal),
                                         corner(base - head / 2 * normal)};
    // The head is filled with the arrow's own colour even when the line is drawn in
    // SelectionColor.
    graphics.FillPolygon(QBrush(ColorToARGB(a.Color)), triangle);
}

void TAnnotation::drawHighlight(int index)
{
    THighlightInfo &h = m_highlights[static_cast<size_t>(index)];
    if (m_selected == ats_Highlight && m_selectedIndex == index)
        LineColor = SelectionColor;
    else if (CellAnnotation)
        h.Color = LineColor;
    else
        LineColor = h.Color;
    const auto &pts = h.PointList;
    const QPen pen = CreateStylePen(LineColor, h.Width, h.Style);
    paint::Graphics graphics(*Canvas);
    switch (h.Action) {
    case daHighlightStart: {
        std::vector<QPoint> outline;
        outline.reserve(pts.size());
        for (const TZavRealPoint &p : pts)
            outline.push_back(toCanvas(p.X, p.Y));
        graphics.FillPolygon(CreateHatchBrush(h.Color, kHighlightFillStyle), outline);
        graphics.DrawPolygon(pen, outline);
        break;
    }
    case daRect1: {
        if (pts.size() < 3)
            return;
        const QPoint p1 = toCanvas(pts[0].X, pts[0].Y);
        const QPoint p2 = toCanvas(pts[1].X, pts[1].Y);
        const QPoint p3 = toCanvas(pts[2].X, pts[2].Y);
        // The fourth corner completes a parallelogram: (0, 0), (10, 0), (10, 5) give (0, 5). It is
        // worked out from canvas points, so just three points need mapping.
        const std::array<QPoint, 5> outline{p1, p2, p3, p3 - p2 + p1, p1};
        graphics.FillPolygon(CreateHatchBrush(h.Color, h.FillStyle), outline);
        graphics.DrawPolygon(pen, outline);
        break;
    }
    case daCircle1:
    case daCircleCtr: {
        QRectF square;
        if (h.Action == daCircle1) {
            if (pts.size() < 3)
                return;
            RCircle circle;
            CircleEquation(1, RXYCoord{pts[0].X, pts[0].Y}, RXYCoord{pts[1].X, pts[1].Y}, RXYCoord{pts[2].X, pts[2].Y},
                           circle);
            // CircleEquation reports its outcome through GetGeometryStatus, which must be read
            // before circle is used; three points on one line, for instance, have no circle.
            if (GetGeometryStatus() != kGeoOk)
                return;
            // The bounding square in whole drawing units.
            const auto whole = [](double v) { return static_cast<double>(rtl::Round(v)); };
            square = QRectF(QPointF(toCanvas(whole(circle.CX - circle.R), whole(circle.CY - circle.R))),
                            QPointF(toCanvas(whole(circle.CX + circle.R), whole(circle.CY + circle.R))));
        } else {
            if (pts.size() < 2)
                return;
            const double r = std::hypot(pts[1].X - pts[0].X, pts[1].Y - pts[0].Y);
            square =
                QRectF(QPointF(toCanvas(pts[0].X - r, pts[0].Y - r)), QPointF(toCanvas(pts[0].X + r, pts[0].Y + r)));
        }
        // The mapping may turn an axis round, which leaves a negative width or height;
        // normalized() swaps the sides back.
        square = square.normalized();
        graphics.FillEllipse(CreateHatchBrush(h.Color, kHighlightFillStyle), square);
        graphics.DrawEllipse(pen, square);
        break;
    }
    default:
        break;
    }
}
