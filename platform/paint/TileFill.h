#pragma once
#include <QBrush>
#include <QPainter>
#include <QPointF>
#include <span>

namespace paint {

// Fills a polygon (even-odd) with a brush that repeats an 8x8 image, such as a hatch, straight
// into the pixels of the image the painter paints on. Qt fetches such tiles pixel by pixel and
// takes several times as long as a solid fill, which a screenful of hatched areas cannot afford.
// A pixel is filled when its centre lies inside, as Qt fills without smoothing.
//
// Returns false, having drawn nothing, when the fast way does not apply: another kind of brush
// or device, a smoothing, clipped, scaled or blending painter, or an image shared with a copy.
// The caller then lets Qt draw.
bool FillPolygonWithTile(QPainter &painter, const QBrush &brush, std::span<const QPointF> points);

} // namespace paint
