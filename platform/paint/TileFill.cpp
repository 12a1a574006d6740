#include "platform/paint/TileFill.h"

#include <QImage>
#include <QPaintDevice>
#include <algorithm>
#include <cmath>
#include <vector>

namespace paint {

namespace {

constexpr int kTile = 8;

struct Edge
{
    double yTop; // the smaller y
    double yBottom; // the larger y
    double xAtTop;
    double slope; // dx per dy
};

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
    QPaintDevice *device = painter.device();
    if (!painter.isActive() || !device || device->devType() != QInternal::Image)
        return false;
    auto *image = static_cast<QImage *>(device);
    const QImage::Format format = image->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) || !image->isDetached())
        return false;
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.hasClipping() ||
        painter.testRenderHint(QPainter::Antialiasing) || painter.deviceTransform().type() > QTransform::TxTranslate)
        return false;
    const QImage tile = brush.textureImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (tile.size() != QSize(kTile, kTile))
        return false;

    const QTransform toDevice = painter.deviceTransform();
    const QPointF origin = toDevice.map(painter.brushOrigin());
    // Only the phase of the origin within a tile matters.
    const int originX = static_cast<int>(std::fmod(std::floor(origin.x()), double(kTile)));
    const int originY = static_cast<int>(std::fmod(std::floor(origin.y()), double(kTile)));
    const bool opaqueImage = format == QImage::Format_RGB32;

    std::vector<Edge> edges;
    edges.reserve(points.size());
    double top = points[0].y(), bottom = top;
    for (size_t i = 0; i < points.size(); ++i) {
        const QPointF a = toDevice.map(points[i]);
        const QPointF b = toDevice.map(points[(i + 1) % points.size()]);
        if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
            return false;
        top = std::min(top, std::min(a.y(), b.y()));
        bottom = std::max(bottom, std::max(a.y(), b.y()));
        if (a.y() == b.y())
            continue;
        const bool down = a.y() < b.y();
        const QPointF &p = down ? a : b;
        const QPointF &q = down ? b : a;
        edges.push_back(Edge{p.y(), q.y(), p.x(), (q.x() - p.x()) / (q.y() - p.y())});
    }
    std::sort(edges.begin(), edges.end(), [](const Edge &l, const Edge &r) { return l.yTop < r.yTop; });

    // Rows whose centre can lie inside, within the image.
    const int width = image->width();
    const int height = image->height();
    auto clampTo = [](double v, int high) { return std::clamp(v, -1.0, static_cast<double>(high)); };
    const int firstRow = std::max(0, static_cast<int>(std::ceil(clampTo(top - 0.5, height))));
    const int lastRow = std::min(height - 1, static_cast<int>(std::ceil(clampTo(bottom - 0.5, height))) - 1);
    std::vector<const Edge *> active;
    std::vector<double> crossings;
    size_t next = 0;
    for (int y = firstRow; y <= lastRow; ++y) {
        const double centre = y + 0.5;
        while (next < edges.size() && edges[next].yTop <= centre)
            active.push_back(&edges[next++]);
        std::erase_if(active, [centre](const Edge *e) { return e->yBottom <= centre; });
        crossings.clear();
        for (const Edge *e : active)
            if (e->yTop <= centre)
                crossings.push_back(e->xAtTop + (centre - e->yTop) * e->slope);
        if (crossings.size() < 2)
            continue;
        std::sort(crossings.begin(), crossings.end());
        auto *row = reinterpret_cast<QRgb *>(image->scanLine(y));
        const auto *tileRow =
            reinterpret_cast<const QRgb *>(tile.constScanLine(((y - originY) % kTile + kTile) % kTile));
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            const int from = std::max(0, static_cast<int>(std::ceil(clampTo(crossings[k] - 0.5, width))));
            const int to = std::min(width, static_cast<int>(std::ceil(clampTo(crossings[k + 1] - 0.5, width))));
            int phase = ((from - originX) % kTile + kTile) % kTile;
            for (int x = from; x < to; ++x, phase = (phase + 1) & (kTile - 1)) {
                const QRgb source = tileRow[phase];
                if (qAlpha(source) == 0)
                    continue;
                const QRgb blended = blendOver(source, row[x]);
                row[x] = opaqueImage ? (blended | 0xFF000000u) : blended;
            }
        }
    }
    return true;
}

} // namespace paint
