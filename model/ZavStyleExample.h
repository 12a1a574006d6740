#pragma once
#include "model/TakeoffConstants.h"
#include "model/ZavStyleInfo.h"

#include "platform/paint/Canvas.h"
#include "platform/paint/Graphics.h"

#include <QPoint>
#include <QRect>

// The sample a style is shown by: the outline of the sample area in the style's line, the count
// marker at the left and a square filled with the fill style at the right. The painting has no
// widget of its own, so the printed legend paints the same samples as the dialogs.
//
// Rectangles are given by their corners as the platform gives them: QRect(QPoint(Left, Top),
// QPoint(Right, Bottom)), so right() and bottom() are the platform's Right and Bottom, and a
// fill of the rectangle covers Left..Right - 1 and Top..Bottom - 1.
class StyleExamplePainter
{
public:
    virtual ~StyleExamplePainter() = default;

    rtl::TColor LineColor = rtl::clBlack;
    TQyxPointStyle PointStyle = qyxpsCross;
    int LineStyle = 0; // pen style: 0 solid .. 4 dash dot dot
    int LineWidth = 1; // also sets the marker size
    int FillStyle = 1; // 0 solid, 1 none, 2..53 hatch patterns
    QString PointText;
    // Large layout: the marker sized from the height, the square in the right half.
    bool LargeExample = false;

    // Takes the values of a style (its index is not part of a sample).
    void assignStyle(const TZavStyleInfo &style);

    // Fills the rectangle white, then the marker and the outline with its filled square.
    void PaintExample(paint::TCanvas &canvas, const QRect &rect);
    // The same with the marker text's font raised by 2 x LineWidth - 2 points while the marker
    // is drawn, as a sample panel shows it.
    void PaintWithMarkerFont(paint::TCanvas &canvas, const QRect &rect);

    virtual void DrawPointSample(paint::Graphics &graphics, const QRect &rect, paint::TCanvas &canvas);
    virtual void DrawLineSample(paint::Graphics &graphics, const QRect &rect);
    virtual void DrawFillSample(paint::Graphics &graphics, const QRect &rect);
    virtual void DrawPointGlyph(paint::Graphics &graphics, int halfSize, paint::TCanvas &canvas, const QPoint &centre);

    // Where the filled square of an ordinary or large sample lies.
    QRect InnerSquare(const QRect &rect) const;
    // The marker's half size in an ordinary sample at the screen's resolution.
    int MarkerHalfSize(const QRect &rect) const;
};

// The sample of one takeoff kind that the printed style legend shows: a marker for counts, a
// line for lengths, a filled square for areas.
class TZavPrintStyleExample : public StyleExamplePainter
{
public:
    // 0 count (and any other kind), 1 line, 2 area.
    int TOType = 0;

    // Fills ClearRect white, then draws the kind's sample in Rect.
    void PaintExample(paint::TCanvas &canvas, const QRect &rect, const QRect &clearRect);

    void DrawPointSample(paint::Graphics &graphics, const QRect &rect, paint::TCanvas &canvas) override;
    void DrawLineSample(paint::Graphics &graphics, const QRect &rect) override;
};

// The sample of one fill style: white, then solid in the colour (0), nothing more (1) or the
// hatch of the code.
void PaintFillSample(QPainter &painter, const QRect &rect, int fillCode, rtl::TColor colour);
// The closed outline through the rectangle's four corners in a line style.
void DrawStyledRectOutline(paint::Graphics &graphics, const QRect &rect, rtl::TColor colour, int lineStyle, int width);
// A style's ordinary sample in the rectangle, the canvas's font for the custom marker.
void PaintStyleSample(paint::TCanvas &canvas, const QRect &rect, const TZavStyleInfo &style);
