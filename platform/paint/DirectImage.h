#pragma once
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

// What the direct ways of drawing (straight into an image's pixels, past Qt's set-up for each
// piece) share: when they apply, and the pixels a polygon covers.
namespace paint::direct {

// The image a painter paints on, when pixels may be written straight into it: a 32-bit image
// not shared with a copy, painted without smoothing, clipping, scaling or a blending mode other
// than source-over. Otherwise none.
QImage *Target(QPainter &painter);

// The rows [top, bottom) of an image a drawing may write: all of them, or one band of them when
// a frame is painted band by band. Whatever the rows, every pixel within them is worked out
// exactly as for the whole image.
struct RowRange
{
    int top = 0;
    int bottom = std::numeric_limits<int>::max();
};

// Working lists of the span walk, kept by a caller that walks many small polygons so that none
// of them allocates.
struct SpanScratch
{
    struct Edge
    {
        double yTop, yBottom, xAtTop, slope;
    };
    std::vector<Edge> edges;
    std::vector<const Edge *> active;
    std::vector<double> crossings;
};

// The first pixel whose centre lies at or past `edge` (a column right of a crossing, a row below a
// polygon's top), kept within -1 and `limit` so that far-off edges stay in range.
inline int PixelFrom(double edge, int limit)
{
    // The ceiling without the library call: in this range truncation gives it for values up to
    // zero, and one more than it for the rest unless they are whole.
    const double v = std::clamp(edge - 0.5, -1.0, static_cast<double>(limit));
    const int truncated = static_cast<int>(v);
    return truncated + (truncated < v);
}

// Polygons of this many corners or fewer (the bands, dashes and corners of wide lines) are walked
// without the edge lists: every edge is tried on every row, which for a handful of edges costs
// less than keeping the lists. The pixels are the same.
constexpr size_t kSmallPolygon = 8;

template <typename Span>
void ForEachSmallPolygonSpan(std::span<const QPointF> points, int width, int height, Span &&span, RowRange rows = {})
{
    using Edge = SpanScratch::Edge;
    double top = points[0].y(), bottom = top, left = points[0].x(), right = left;
    for (const QPointF &p : points) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return;
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
        left = std::min(left, p.x());
        right = std::max(right, p.x());
    }
    const int firstRow = std::max(std::max(0, rows.top), PixelFrom(top, height));
    const int lastRow = std::min(std::min(height, rows.bottom) - 1, PixelFrom(bottom, height) - 1);
    if (firstRow > lastRow)
        return;
    // Many corners of a gently turning line are slivers between two pixel centres, and many
    // pieces lie off the image: nothing to fill when no column's centre lies within the
    // polygon's width. The widening covers the rounding of the crossings computed below.
    constexpr double kNear = 1e8, kRounding = 1.0 / 1024;
    if (std::abs(left) < kNear && std::abs(right) < kNear &&
        PixelFrom(left - kRounding, width) >= PixelFrom(right + kRounding, width))
        return;
    std::array<Edge, kSmallPolygon> edges;
    size_t count = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const QPointF a = points[i];
        const QPointF b = points[(i + 1) % points.size()];
        if (a.y() == b.y())
            continue;
        const QPointF &p = a.y() < b.y() ? a : b;
        const QPointF &q = a.y() < b.y() ? b : a;
        edges[count++] = Edge{p.y(), q.y(), p.x(), (q.x() - p.x()) / (q.y() - p.y())};
    }
    std::array<double, kSmallPolygon> crossings;
    for (int y = firstRow; y <= lastRow; ++y) {
        const double centre = y + 0.5;
        size_t n = 0;
        for (size_t e = 0; e < count; ++e) {
            const Edge &edge = edges[e];
            if (edge.yTop <= centre && centre < edge.yBottom) {
                // Kept in order as they come.
                const double x = edge.xAtTop + (centre - edge.yTop) * edge.slope;
                size_t k = n++;
                for (; k > 0 && crossings[k - 1] > x; --k)
                    crossings[k] = crossings[k - 1];
                crossings[k] = x;
            }
        }
        for (size_t k = 0; k + 1 < n; k += 2) {
            const int from = std::max(0, PixelFrom(crossings[k], width));
            const int to = std::min(width, PixelFrom(crossings[k + 1], width));
            if (from < to)
                span(y, from, to);
        }
    }
}

// Calls span(y, from, to) for every row of the image (within `rows`) and run of pixels
// [from, to) whose centres lie inside the polygon (even-odd), points in device pixels. This is
// the coverage Qt gives a polygon filled without smoothing.
template <typename Span>
void ForEachPolygonSpan(std::span<const QPointF> points, int width, int height, SpanScratch &scratch, Span &&span,
                        RowRange rows = {})
{
    using Edge = SpanScratch::Edge;
    if (points.size() < 3)
        return;
    if (points.size() <= kSmallPolygon) {
        ForEachSmallPolygonSpan(points, width, height, span, rows);
        return;
    }
    std::vector<Edge> &edges = scratch.edges;
    edges.clear();
    double top = points[0].y(), bottom = top;
    for (size_t i = 0; i < points.size(); ++i) {
        const QPointF a = points[i];
        const QPointF b = points[(i + 1) % points.size()];
        if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
            return;
        top = std::min(top, std::min(a.y(), b.y()));
        bottom = std::max(bottom, std::max(a.y(), b.y()));
        if (a.y() == b.y())
            continue;
        const QPointF &p = a.y() < b.y() ? a : b;
        const QPointF &q = a.y() < b.y() ? b : a;
        // An edge no row centre of the rows asked for crosses is never active in them.
        if (q.y() <= rows.top + 0.5 || p.y() > rows.bottom - 0.5)
            continue;
        edges.push_back(Edge{p.y(), q.y(), p.x(), (q.x() - p.x()) / (q.y() - p.y())});
    }
    std::sort(edges.begin(), edges.end(), [](const Edge &l, const Edge &r) { return l.yTop < r.yTop; });
    // Starting below the polygon's top leaves the same edges active on each row (those the row's
    // centre crosses) and the same crossings, sorted; only their order of entry differs.
    const int firstRow = std::max(std::max(0, rows.top), PixelFrom(top, height));
    const int lastRow = std::min(std::min(height, rows.bottom) - 1, PixelFrom(bottom, height) - 1);
    std::vector<const Edge *> &active = scratch.active;
    std::vector<double> &crossings = scratch.crossings;
    active.clear();
    size_t next = 0;
    for (int y = firstRow; y <= lastRow; ++y) {
        const double centre = y + 0.5;
        while (next < edges.size() && edges[next].yTop <= centre)
            active.push_back(&edges[next++]);
        std::erase_if(active, [centre](const Edge *e) { return e->yBottom <= centre; });
        crossings.clear();
        for (const Edge *e : active)
            crossings.push_back(e->xAtTop + (centre - e->yTop) * e->slope);
        if (crossings.size() < 2)
            continue;
        // Rows usually cross an outline a few times, where sorting by insertion is quicker.
        if (crossings.size() <= 16) {
            for (size_t i = 1; i < crossings.size(); ++i) {
                const double x = crossings[i];
                size_t k = i;
                for (; k > 0 && crossings[k - 1] > x; --k)
                    crossings[k] = crossings[k - 1];
                crossings[k] = x;
            }
        } else {
            std::sort(crossings.begin(), crossings.end());
        }
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            const int from = std::max(0, PixelFrom(crossings[k], width));
            const int to = std::min(width, PixelFrom(crossings[k + 1], width));
            if (from < to)
                span(y, from, to);
        }
    }
}

} // namespace paint::direct
