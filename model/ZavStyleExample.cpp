/*
 * Paints the picture that shows a style: a count marker, an outline and a filled shape, drawn from
 * the values assignStyle copies in. A painter's entry point first clears the ground to white, then
 * hands one Graphics to the virtual draw steps. TZavPrintStyleExample overrides the steps that
 * place marker and square, while DrawPointGlyph and DrawFillSample stay shared. White clearing
 * stops one pixel short of right and bottom, whereas outlines run through them.
 */
#include "model/ZavStyleExample.h"

#include "model/DrawingHelpers.h"
#include "platform/shell/ScreenMetrics.h"

#include <array>

namespace {

// The pixels a fill of the platform's rectangle covers: its right and bottom edges lie outside.
QRect fillArea(const QRect &rect)
{
    // Corners (0,0) and (100,40) give 100 x 40 pixels, columns 0 to 99 and rows 0 to 39;
    // QRect::width() would count 101.
    return QRect(rect.left(), rect.top(), rect.right() - rect.left(), rect.bottom() - rect.top());
}

// Runs clockwise from the top left without repeating the first point, since the polygon calls
// close the shape.
std::array<QPoint, 4> corners(const QRect &rect)
{
    return {QPoint(rect.left(), rect.top()), QPoint(rect.right(), rect.top()), QPoint(rect.right(), rect.bottom()),
            QPoint(rect.left(), rect.bottom())};
}

QRect cornersRect(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void fillWhite(paint::TCanvas &canvas, const QRect &rect)
{
    if (QPainter *painter = canvas.painter())
        painter->fillRect(fillArea(rect), Qt::white);
}

} // namespace

// LargeExample is left as it was, so one painter can take style after style and keep its layout.
void StyleExamplePainter::assignStyle(const TZavStyleInfo &style)
{
    LineColor = style.LineColor;
    PointStyle = style.PointStyle;
    LineStyle = style.LineStyle;
    LineWidth = style.LineWidth;
    FillStyle = style.FillStyle;
    PointText = style.PointText;
}

void StyleExamplePainter::PaintExample(paint::TCanvas &canvas, const QRect &rect)
{
    fillWhite(canvas, rect);
    paint::Graphics graphics(canvas);
    DrawPointSample(graphics, rect, canvas);
    DrawLineSample(graphics, rect);
}

void StyleExamplePainter::PaintWithMarkerFont(paint::TCanvas &canvas, const QRect &rect)
{
    fillWhite(canvas, rect);
    paint::Graphics graphics(canvas);
    // Width 1 gives 0, width 3 gives 4. The canvas is the caller's, so the same amount comes off
    // again before the outline is drawn. Among the markers only the custom one is handed the
    // canvas font.
    const int raise = 2 * LineWidth - 2;
    canvas.Font.setSize(canvas.Font.size() + raise);
    DrawPointSample(graphics, rect, canvas);
    canvas.Font.setSize(canvas.Font.size() - raise);
    DrawLineSample(graphics, rect);
}

int StyleExamplePainter::MarkerHalfSize(const QRect &rect) const
{
    if (LargeExample)
        return (rect.bottom() - rect.top()) / 2 - 1;
    // Multiplying before dividing loses less to rounding: at 96 pixels per inch, width 1 gives 96
    // * 2 / 32 = 6 and width 3 gives 12.
    return shell::ScreenMetrics().pixelsPerInch() * (LineWidth + 1) / 32;
}

void StyleExamplePainter::DrawPointSample(paint::Graphics &graphics, const QRect &rect, paint::TCanvas &canvas)
{
    // A quarter of the way across at mid height, (25,20) in (0,0)-(100,40), which leaves the right
    // half to InnerSquare.
    const QPoint centre(rect.left() + (rect.right() - rect.left()) / 4, (rect.top() + rect.bottom()) / 2);
    DrawPointGlyph(graphics, MarkerHalfSize(rect), canvas, centre);
}

void StyleExamplePainter::DrawPointGlyph(paint::Graphics &graphics, int h, paint::TCanvas &canvas, const QPoint &centre)
{
    // Style 0 keeps the marker solid even where LineStyle is dashed.
    const QPen pen = CreateStylePen(LineColor, LineWidth, 0);
    switch (PointStyle) {
    case qyxpsCross:
        DrawCrossGlyph(centre, h, h, pen, graphics);
        break;
    case qyxpsX:
        DrawXGlyph(centre, h, h, pen, graphics);
        break;
    case qyxpsBox:
        DrawBoxGlyph(centre, h, h, pen, graphics);
        break;
    case qyxpsCircle:
        DrawCircleGlyph(centre, h, h, pen, graphics);
        break;
    case qyxpsTriangle:
        DrawTriangleGlyph(centre, h, h, pen, graphics);
        break;
    case qyxpsDiamond:
        DrawDiamondGlyph(centre, h, h, pen, graphics);
        break;
    case qyxpsBoxCross:
        DrawBoxGlyph(centre, h, h, pen, graphics);
        DrawCrossGlyph(centre, h, h, pen, graphics);
        break;
    case qyxpsBoxX:
        DrawBoxGlyph(centre, h, h, pen, graphics);
        DrawXGlyph(centre, h, h, pen, graphics);
        break;
    case qyxpsCircleCross:
        DrawCircleGlyph(centre, h, h, pen, graphics);
        DrawCrossGlyph(centre, h, h, pen, graphics);
        break;
    case qyxpsCircleX:
        DrawCircleGlyph(centre, h, h, pen, graphics);
        DrawXGlyph(centre, h, h, pen, graphics);
        break;
    case qyxpsDiamondCross:
        DrawDiamondGlyph(centre, h, h, pen, graphics);
        DrawCrossGlyph(centre, h, h, pen, graphics);
        break;
    case qyxpsDiamondX:
        DrawDiamondGlyph(centre, h, h, pen, graphics);
        DrawXGlyph(centre, h, h, pen, graphics);
        break;
    case qyxpsCustom:
        DrawPointText(centre, true, LineColor, canvas.Font, PointText, graphics);
        break;
    }
}

QRect StyleExamplePainter::InnerSquare(const QRect &rect) const
{
    if (LargeExample) {
        // In (0,0)-(100,40) this gives (51,1)-(99,39), the right half one pixel inside the
        // outline.
        const int m = (rect.left() + rect.right()) / 2;
        return cornersRect(m + 1, rect.top() + 1, rect.right() - 1, rect.bottom() - 1);
    }
    const int w = rect.right() - rect.left();
    const int h = rect.bottom() - rect.top();
    // The same rectangle gives left 62 (500 / 8, cut), top 10, right 87 and bottom 30. The sides
    // are equal only when w / 4 equals h / 2.
    const int left = rect.left() + 5 * w / 8;
    const int top = rect.top() + h / 4;
    return cornersRect(left, top, left + w / 4, top + h / 2);
}

void StyleExamplePainter::DrawLineSample(paint::Graphics &graphics, const QRect &rect)
{
    DrawStyledRectOutline(graphics, rect, LineColor, LineStyle, LineWidth);
    DrawFillSample(graphics, InnerSquare(rect));
}

void StyleExamplePainter::DrawFillSample(paint::Graphics &graphics, const QRect &rect)
{
    const auto points = corners(rect);
    const QBrush brush = FillStyleBrush(LineColor, FillStyle);
    // Without a brush the ground shows through and the border is still drawn. The border comes
    // last so that the fill cannot cover it.
    if (brush.style() != Qt::NoBrush)
        graphics.FillPolygon(brush, points);
    graphics.DrawPolygon(CreateStylePen(LineColor, LineWidth, LineStyle), points);
}

// The extra argument makes this hide the base's PaintExample, not override it: called through a
// StyleExamplePainter reference, the base version still runs and draws marker and square together.
void TZavPrintStyleExample::PaintExample(paint::TCanvas &canvas, const QRect &rect, const QRect &clearRect)
{
    fillWhite(canvas, clearRect);
    paint::Graphics graphics(canvas);
    switch (TOType) {
    case 1: {
        const int y = (rect.top() + rect.bottom()) / 2;
        graphics.DrawLine(CreateStylePen(LineColor, LineWidth, LineStyle), QPointF(rect.left() + 1, y),
                          QPointF(rect.right() - 1, y));
        break;
    }
    case 2:
        DrawLineSample(graphics, rect);
        break;
    default:
        DrawPointSample(graphics, rect, canvas);
        break;
    }
}

void TZavPrintStyleExample::DrawPointSample(paint::Graphics &graphics, const QRect &rect, paint::TCanvas &canvas)
{
    // Taken from the height alone, whatever LineWidth and LargeExample hold. In (0,0)-(100,40) it
    // is 19, a custom marker's point lands at (16,27) and the others at (50,20).
    const int half = (rect.bottom() - rect.top()) / 2 - 1;
    // A custom marker's text stands above and to the right of its point: the point sits low at
    // the left so the text has room.
    const QPoint centre = PointStyle == qyxpsCustom
        ? QPoint(rect.left() + (rect.right() - rect.left()) / 6, rect.bottom() - (rect.bottom() - rect.top()) / 3)
        : QPoint(rect.left() + (rect.right() - rect.left()) / 2, (rect.top() + rect.bottom()) / 2);
    DrawPointGlyph(graphics, half, canvas, centre);
}

void TZavPrintStyleExample::DrawLineSample(paint::Graphics &graphics, const QRect &rect)
{
    // The filled shape takes the whole rectangle less one pixel on each side, so no separate
    // outline is drawn round it.
    DrawFillSample(graphics, rect.adjusted(1, 1, -1, -1));
}

void PaintFillSample(QPainter &painter, const QRect &rect, int fillCode, rtl::TColor colour)
{
    const QRect area = fillArea(rect);
    painter.fillRect(area, Qt::white);
    const QBrush brush = FillStyleBrush(colour, fillCode);
    if (brush.style() == Qt::NoBrush)
        return;
    paint::Graphics graphics(&painter);
    graphics.FillRectangle(brush, area);
}

// The line runs through right and bottom themselves, one pixel beyond what fillWhite clears for
// the same rectangle.
void DrawStyledRectOutline(paint::Graphics &graphics, const QRect &rect, rtl::TColor colour, int lineStyle, int width)
{
    graphics.DrawPolygon(CreateStylePen(colour, width, lineStyle), corners(rect));
}

void PaintStyleSample(paint::TCanvas &canvas, const QRect &rect, const TZavStyleInfo &style)
{
    StyleExamplePainter sample;
    sample.assignStyle(style);
    sample.PaintExample(canvas, rect);
}
