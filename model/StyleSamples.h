#pragma once
#include "model/ZavStyleInfo.h"

#include "platform/paint/Canvas.h"
#include "platform/paint/Graphics.h"

#include <QPoint>
#include <QRect>

// A style shown as a small sample: its count marker, its line and a square filled with its fill
// style. The samples of the style windows and the legend the draw list prints paint alike
// through these. Rectangles are read by their edges: right and bottom are x + width and
// y + height.

// The marker of the style, half size Half around Centre; the custom marker writes the style's
// point text in the font with a small cross on Centre.
void DrawStylePointGlyph(paint::Graphics &graphics, int half, const rtl::TFont &font, const QPoint &centre,
                         const TZavStyleInfo &style);
// The closed outline through the rectangle's corners, filled with the style's fill (solid,
// nothing or its hatch) and drawn in its line.
void DrawStyleFillSample(paint::Graphics &graphics, const QRect &rect, const TZavStyleInfo &style);

// Takeoff kinds of the printed legend's samples.
enum PrintSampleKind : int { pskCount = 0, pskLine = 1, pskArea = 2 };

// The printed legend's sample of one kind: ClearRect is filled white, then a line sample is a
// horizontal line across Rect at its middle, an area sample a filled square one pixel inside
// Rect, and any other kind the marker (the custom marker low at the left, leaving room for its
// text; every other one in the middle).
void PaintPrintStyleExample(paint::TCanvas &canvas, const QRect &rect, const QRect &clearRect,
                            const TZavStyleInfo &style, int kind);
