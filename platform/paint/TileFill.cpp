#include "platform/paint/TileFill.h"
#include "platform/paint/DirectImage.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace paint {

namespace {

constexpr int kTile = 8;
// How many rows ahead of the one filled memory is fetched, and the pixels in a cache line.
constexpr int kAhead = 2;
constexpr int kLinePixels = 16;

// Source-over of a premultiplied pixel onto an opaque or premultiplied one.
inline QRgb blendOver(QRgb source, QRgb target)
{
    const uint alpha = qAlpha(source);
    if (alpha == 255)
        return source;
    const uint keep = 255 - alpha;
    auto channel = [&](int shift) {
        const uint s = (source >> shift) & 0xFF;
        const uint t = (target >> shift) & 0xFF;
        return std::min<uint>(255, s + (t * keep + 127) / 255) << shift;
    };
    return channel(24) | channel(16) | channel(8) | channel(0);
}

} // namespace

bool FillPolygonWithTile(QPainter &painter, const QBrush &brush, std::span<const QPointF> points)
{
    if (brush.style() != Qt::TexturePattern || !brush.transform().isIdentity() || points.size() < 3)
        return false;
    QImage *image = direct::Target(painter);
    if (!image)
        return false;
    const QImage tile = brush.textureImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (tile.size() != QSize(kTile, kTile))
        return false;

    const QTransform toDevice = painter.deviceTransform();
    const QPointF origin = toDevice.map(painter.brushOrigin());
    // Only the phase of the origin within a tile matters.
    const int originX = static_cast<int>(std::fmod(std::floor(origin.x()), double(kTile)));
    const int originY = static_cast<int>(std::fmod(std::floor(origin.y()), double(kTile)));
    const bool opaqueImage = image->format() == QImage::Format_RGB32;
    std::vector<QPointF> device;
    device.reserve(points.size());
    for (const QPointF &p : points)
        device.push_back(toDevice.map(p));
    uchar *bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    // A tile of only clear and solid pixels, as hatches are, is stamped whole eight pixels at a
    // time, which the compiler turns into vector selects; any other tile is blended pixel by
    // pixel.
    bool binary = true;
    std::array<std::array<QRgb, kTile>, kTile> colour{};
    std::array<std::array<uint32_t, kTile>, kTile> keep{}; // all ones where the tile is clear
    // Rows of the tile with nothing to paint, as most rows of the sparser hatches are.
    std::array<bool, kTile> clearRow;
    clearRow.fill(true);
    for (int ty = 0; ty < kTile; ++ty) {
        const auto *source = reinterpret_cast<const QRgb *>(tile.constScanLine(ty));
        for (int tx = 0; tx < kTile; ++tx) {
            const uint alpha = qAlpha(source[tx]);
            binary = binary && (alpha == 0 || alpha == 255);
            colour[ty][tx] = alpha == 0 ? 0 : (opaqueImage ? (source[tx] | 0xFF000000u) : source[tx]);
            keep[ty][tx] = alpha == 0 ? 0xFFFFFFFFu : 0;
            clearRow[ty] = clearRow[ty] && alpha == 0;
        }
    }
    thread_local direct::SpanScratch scratch;
    const int height = image->height();
    direct::ForEachPolygonSpan(device, image->width(), height, scratch, [&](int y, int from, int to) {
        const int ty = ((y - originY) % kTile + kTile) % kTile;
        if (clearRow[ty])
            return;
        auto *row = reinterpret_cast<QRgb *>(bits + y * stride);
        // Rows lie far apart in memory, so the start of each is a cache miss that the processor
        // does not foresee; the rows below, which usually cover about the same columns, are
        // fetched while this one is filled.
        if (y + kAhead < height) {
            const uchar *ahead = bits + (y + kAhead) * stride;
            for (int x = from; x < to; x += kLinePixels)
                __builtin_prefetch(ahead + x * sizeof(QRgb), 1);
            __builtin_prefetch(ahead + (to - 1) * sizeof(QRgb), 1);
        }
        int phase = ((from - originX) % kTile + kTile) % kTile;
        int x = from;
        if (binary) {
            const auto &c = colour[ty];
            const auto &k = keep[ty];
            for (; x < to && phase != 0; ++x, phase = (phase + 1) & (kTile - 1))
                row[x] = (row[x] & k[phase]) | c[phase];
            for (; x + kTile <= to; x += kTile)
                for (int i = 0; i < kTile; ++i)
                    row[x + i] = (row[x + i] & k[i]) | c[i];
        }
        const auto *tileRow = reinterpret_cast<const QRgb *>(tile.constScanLine(ty));
        for (; x < to; ++x, phase = (phase + 1) & (kTile - 1)) {
            const QRgb source = tileRow[phase];
            if (qAlpha(source) == 0)
                continue;
            const QRgb blended = blendOver(source, row[x]);
            row[x] = opaqueImage ? (blended | 0xFF000000u) : blended;
        }
    });
    return true;
}

} // namespace paint
