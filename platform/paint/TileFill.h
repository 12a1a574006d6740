#pragma once
#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/paint/DirectImage.h"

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

// FillPolygonWithTile in two steps, for fills painted later or band by band: the brush and the
// painter's state are taken when made, and fill() then paints a polygon in device pixels, within
// the rows asked for, each pixel as FillPolygonWithTile paints it. fill() only reads the filler,
// so several threads may fill with one at once, each into rows of its own.
class TileFiller
{
public:
    TileFiller(QPainter &painter, const QBrush &brush);

    // False, and nothing may be filled, when FillPolygonWithTile would not draw.
    bool usable() const { return m_bits != nullptr; }
    // The painter's device position of a point.
    QPointF toDevice(const QPointF &p) const { return m_toDevice.map(p); }
    void fill(std::span<const QPointF> device, direct::RowRange rows, direct::SpanScratch &scratch) const;
    // The height of the image filled on.
    int imageHeight() const { return m_height; }

private:
    static constexpr int kTile = 8;
    QTransform m_toDevice;
    QImage m_tile;
    uchar *m_bits = nullptr;
    qsizetype m_stride = 0;
    int m_width = 0, m_height = 0;
    int m_originX = 0, m_originY = 0;
    bool m_opaqueImage = false;
    // A tile of only clear and solid pixels, as hatches are, is stamped whole eight pixels at a
    // time; any other tile is blended pixel by pixel.
    bool m_binary = true;
    std::array<std::array<QRgb, kTile>, kTile> m_colour{};
    std::array<std::array<uint32_t, kTile>, kTile> m_keep{}; // all ones where the tile is clear
    // Rows of the tile with nothing to paint, as most rows of the sparser hatches are.
    std::array<bool, kTile> m_clearRow{};
    // The columns of each row of a stamped tile that are solid, in order, and how many: a
    // stamp writes those pixels only, and never needs to read the ones it leaves.
    std::array<std::array<uint8_t, kTile>, kTile> m_solidAt{};
    std::array<uint8_t, kTile> m_solidCount{};
};

} // namespace paint
