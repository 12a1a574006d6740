/*
 * Fills polygons with a small repeating tile by writing straight into the image a painter paints
 * on. Making a TileFiller checks that the brush and painter suit this and prepares each tile row;
 * fill() then walks the polygon's spans and picks the tile row for each. Tiles with only clear and
 * solid pixels are copied, others are blended pixel by pixel. FillPolygonWithTile() does it all in
 * one call, while a filler kept by itself can fill later, from device positions.
 */
#include "platform/paint/TileFill.h"
#include "platform/paint/DirectImage.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace paint {

namespace {

// How many rows ahead of the one filled memory is fetched, and the pixels in a cache line.
constexpr int kAhead = 2;
constexpr int kLinePixels = 16;

// Source-over of a premultiplied pixel onto an opaque or premultiplied one.
inline QRgb blendOver(QRgb source, QRgb target)
{
    const uint alpha = qAlpha(source);
    if (alpha == 255)
        return source;
    // Each channel is the source plus the target's remaining share, rounded to nearest. With alpha
    // 128, source 64 and target 200, keep is 127 and the result 64 + 100 = 164. An opaque target
    // stays opaque: 128 + 127 = 255.
    const uint keep = 255 - alpha;
    auto channel = [&](int shift) {
        const uint s = (source >> shift) & 0xFF;
        const uint t = (target >> shift) & 0xFF;
        return std::min<uint>(255, s + (t * keep + 127) / 255) << shift;
    };
    return channel(24) | channel(16) | channel(8) | channel(0);
}

} // namespace

// False means that nothing was drawn and the caller must fill another way.
bool FillPolygonWithTile(QPainter &painter, const QBrush &brush, std::span<const QPointF> points)
{
    if (points.size() < 3)
        return false;
    const TileFiller filler(painter, brush);
    if (!filler.usable())
        return false;
    std::vector<QPointF> device;
    device.reserve(points.size());
    for (const QPointF &p : points)
        device.push_back(filler.toDevice(p));
    // Kept from call to call, one per thread, so that its working memory is reused.
    thread_local direct::SpanScratch scratch;
    filler.fill(device, {}, scratch);
    return true;
}

TileFiller::TileFiller(QPainter &painter, const QBrush &brush)
{
    // Every early return comes before m_bits is set at the end, and fill() does nothing while
    // m_bits is null.
    if (brush.style() != Qt::TexturePattern || !brush.transform().isIdentity())
        return;
    QImage *image = direct::Target(painter);
    if (!image)
        return;
    const QImage tile = brush.textureImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (tile.size() != QSize(kTile, kTile))
        return;

    m_toDevice = painter.deviceTransform();
    const QPointF origin = m_toDevice.map(painter.brushOrigin());
    // Only the phase of the origin within a tile matters.
    m_originX = static_cast<int>(std::fmod(std::floor(origin.x()), double(kTile)));
    // fmod keeps the sign, so an origin left of or above the image gives a negative phase; fill()
    // allows for that.
    m_originY = static_cast<int>(std::fmod(std::floor(origin.y()), double(kTile)));
    m_opaqueImage = image->format() == QImage::Format_RGB32;
    m_clearRow.fill(true);
    for (int ty = 0; ty < kTile; ++ty) {
        const auto *source = reinterpret_cast<const QRgb *>(tile.constScanLine(ty));
        for (int tx = 0; tx < kTile; ++tx) {
            const uint alpha = qAlpha(source[tx]);
            m_binary = m_binary && (alpha == 0 || alpha == 255);
            // Set up for (pixel & keep) | colour: a clear tile pixel keeps everything and adds 0,
            // a solid one keeps nothing and puts its colour. Partly transparent pixels do not fit
            // this and turn m_binary off.
            m_colour[ty][tx] = alpha == 0 ? 0 : (m_opaqueImage ? (source[tx] | 0xFF000000u) : source[tx]);
            m_keep[ty][tx] = alpha == 0 ? 0xFFFFFFFFu : 0;
            m_clearRow[ty] = m_clearRow[ty] && alpha == 0;
            if (alpha == 255)
                m_solidAt[ty][m_solidCount[ty]++] = static_cast<uint8_t>(tx);
        }
    }
    m_tile = tile;
    m_width = image->width();
    m_height = image->height();
    m_stride = image->bytesPerLine();
    // Points into the image's own pixels, so the filler may be used only as long as the image
    // keeps them.
    m_bits = image->bits();
}

void TileFiller::fill(std::span<const QPointF> device, direct::RowRange rows, direct::SpanScratch &scratch) const
{
    if (!m_bits)
        return;
    uchar *const bits = m_bits;
    const qsizetype stride = m_stride;
    const int height = m_height;
    const int originX = m_originX, originY = m_originY;
    direct::ForEachPolygonSpan(
        device, m_width, height, scratch,
        [&](int y, int from, int to) {
            // The second modulo brings negative remainders into range: with a tile of 8, row 2 and
            // origin 5 give -3, then 5.
            const int ty = ((y - originY) % kTile + kTile) % kTile;
            if (m_clearRow[ty])
                return;
            auto *row = reinterpret_cast<QRgb *>(bits + y * stride);
            // Rows lie far apart in memory, so the start of each is a cache miss that the
            // processor does not foresee; the rows below, which usually cover about the same
            // columns, are fetched while this one is filled.
            if (y + kAhead < height) {
                const uchar *ahead = bits + (y + kAhead) * stride;
                for (int x = from; x < to; x += kLinePixels)
                    __builtin_prefetch(ahead + x * sizeof(QRgb), 1);
                // Steps of a whole cache line from the span's start can miss the line holding its
                // last pixel.
                __builtin_prefetch(ahead + (to - 1) * sizeof(QRgb), 1);
            }
            int phase = ((from - originX) % kTile + kTile) % kTile;
            int x = from;
            if (m_binary) {
                const auto &c = m_colour[ty];
                const auto &k = m_keep[ty];
                // Runs up to the next tile border, so that whole tiles can follow. With a tile of
                // 8, origin 0 and a span from 5 to 30, this paints 5 to 7, the whole tiles 8 to
                // 23, and the last loop 24 to 29. The phase is still 0 there, since whole tiles do
                // not change it.
                for (; x < to && phase != 0; ++x, phase = (phase + 1) & (kTile - 1))
                    row[x] = (row[x] & k[phase]) | c[phase];
                // Whole tiles: the solid pixels take the colour, the clear ones stay.
                const int solid = m_solidCount[ty];
                const auto &at = m_solidAt[ty];
                for (; x + kTile <= to; x += kTile)
                    for (int i = 0; i < solid; ++i)
                        row[x + at[i]] = c[at[i]];
            }
            const auto *tileRow = reinterpret_cast<const QRgb *>(m_tile.constScanLine(ty));
            // Finishes the end of a copied span, or paints the whole span when the tile has partly
            // transparent pixels.
            for (; x < to; ++x, phase = (phase + 1) & (kTile - 1)) {
                const QRgb source = tileRow[phase];
                if (qAlpha(source) == 0)
                    continue;
                const QRgb blended = blendOver(source, row[x]);
                row[x] = m_opaqueImage ? (blended | 0xFF000000u) : blended;
            }
        },
        rows);
}

} // namespace paint
