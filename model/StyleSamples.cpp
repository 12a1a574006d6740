/*
 * Draws samples of a takeoff style: a stroked line, a filled and outlined rectangle, or a point
 * glyph. PaintPrintStyleExample clears the background, picks one of the three by kind and insets
 * it in the given rectangle; the area and point cases go through DrawStyleFillSample and
 * DrawStylePointGlyph, which can also be called alone. All shapes take their colour from the
 * style's LineColor, the fill included.
 */
#include "model/StyleSamples.h"

#include "model/DrawingHelpers.h"

#include <array>

namespace {

// One past the last pixel column, unlike QRect::right(): x 0 and width 100 give 100, not 99.
int rightOf(const QRect &r)
{
    return r.x() + r.width();
}

int bottomOf(const QRect &r)
{
    return r.y() + r.height();
}

} // namespace

// A PointStyle without a case here draws nothing. The font matters only to qyxpsCustom, which in
// turn ignores half.
void DrawStylePointGlyph(paint::Graphics &graphics, int half, const rtl::TFont &font, const QPoint &centre,
                         const TZavStyleInfo &style)
{
    // The line style is fixed at 0, so the style's own LineStyle has no effect on glyphs.
    const QPen pen = CreateStylePen(style.LineColor, style.LineWidth, 0);
    switch (style.PointStyle) {
    case qyxpsCross:
        DrawCrossGlyph(centre, half, half, pen, graphics);
        break;
    case qyxpsX:
        DrawXGlyph(centre, half, half, pen, graphics);
        break;
    case qyxpsBox:
        DrawBoxGlyph(centre, half, half, pen, graphics);
        break;
    case qyxpsCircle:
        DrawCircleGlyph(centre, half, half, pen, graphics);
        break;
    case qyxpsTriangle:
        DrawTriangleGlyph(centre, half, half, pen, graphics);
        break;
    case qyxpsDiamond:
        DrawDiamondGlyph(centre, half, half, pen, graphics);
        break;
    case qyxpsBoxCross:
        DrawBoxGlyph(centre, half, half, pen, graphics);
        DrawCrossGlyph(centre, half, half, pen, graphics);
        break;
    case qyxpsBoxX:
        DrawBoxGlyph(centre, half, half, pen, graphics);
        DrawXGlyph(centre, half, half, pen, graphics);
        break;
    case qyxpsCircleCross:
        DrawCircleGlyph(centre, half, half, pen, graphics);
        DrawCrossGlyph(centre, half, half, pen, graphics);
        break;
    case qyxpsCircleX:
        DrawCircleGlyph(centre, half, half, pen, graphics);
        DrawXGlyph(centre, half, half, pen, graphics);
        break;
    case qyxpsDiamondCross:
        DrawDiamondGlyph(centre, half, half, pen, graphics);
        DrawCrossGlyph(centre, half, half, pen, graphics);
        break;
    case qyxpsDiamondX:
        DrawDiamondGlyph(centre, half, half, pen, graphics);
        DrawXGlyph(centre, half, half, pen, graphics);
        break;
    case qyxpsCustom:
        DrawPointText(centre, true, style.LineColor, font, style.PointText, graphics);
        break;
    }
}

void DrawStyleFillSample(paint::Graphics &graphics, const QRect &rect, const TZavStyleInfo &style)
{
    const std::array<QPoint, 4> corners{rect.topLeft(), QPoint(rightOf(rect), rect.y()),
                                        QPoint(rightOf(rect), bottomOf(rect)), QPoint(rect.x(), bottomOf(rect))};
    // Fill first, so that the outline stays visible on top of it.
    graphics.FillPolygon(FillStyleBrush(style.LineColor, style.FillStyle), corners);
    graphics.DrawPolygon(CreateStylePen(style.LineColor, style.LineWidth, style.LineStyle), corners);
}

// Any kind other than pskLine and pskArea is drawn as a point. The canvas brush is replaced and
// not restored.
void PaintPrintStyleExample(paint::TCanvas &canvas, const QRect &rect, const QRect &clearRect,
                            const TZavStyleInfo &style, int kind)
{
    canvas.Brush = paint::TBrush{rtl::clWhite, paint::TBrushStyle::bsSolid};
    canvas.FillRect(clearRect);
    paint::Graphics graphics(canvas);
    const int left = rect.x(), top = rect.y(), right = rightOf(rect), bottom = bottomOf(rect);
    if (kind == pskLine) {
        const int y = (top + bottom) / 2;
        graphics.DrawLine(CreateStylePen(style.LineColor, style.LineWidth, style.LineStyle), QPointF(left + 1, y),
                          QPointF(right - 1, y));
    } else if (kind == pskArea) {
        // QRect takes its second corner as inclusive, hence the 2: with left 0 and right 100 the
        // rectangle runs 1 to 98, and rightOf turns that into 99, the same right - 1 where the
        // line sample ends.
        DrawStyleFillSample(graphics, QRect(QPoint(left + 1, top + 1), QPoint(right - 2, bottom - 2)), style);
    } else {
        // Leaves a pixel above and below: height 20 gives 9, so a glyph centred at 10 spans 1 to
        // 19. Heights below 4 give zero or less.
        const int half = (bottom - top) / 2 - 1;
        // Text is anchored near the lower left instead of the middle: in a 60 by 30 rectangle at
        // the origin it sits at (10, 20), a glyph at (30, 15).
        const QPoint centre = style.PointStyle == qyxpsCustom
            ? QPoint(left + (right - left) / 6, bottom - (bottom - top) / 3)
            : QPoint(left + (right - left) / 2, (top + bottom) / 2);
        DrawStylePointGlyph(graphics, half, canvas.Font, centre, style);
    }
}
