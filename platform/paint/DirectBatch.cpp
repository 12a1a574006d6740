#include "platform/paint/DirectBatch.h"

#include "platform/rtl/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace paint {

namespace {
std::atomic<size_t> bandedPoints = DirectBatch::kBandedPoints;

// The worker threads read the gathered lists while they paint a frame in bands, and the next
// frame writes them again from the start: each cache line written must first be taken back from
// the other cores, which costs as much as the drawing itself when done one line at a time as each
// is reached. Asking for the lines just ahead for writing lets those transfers overlap the work.
inline void prefetchForWriting(const void *at)
{
#if defined(__x86_64__) || defined(__i386__)
    // Processors without the instruction take it as a no-op.
    asm volatile("prefetchw %0" : : "m"(*static_cast<const char *>(at)));
#else
    __builtin_prefetch(at, 1, 3);
#endif
}
constexpr size_t kWriteAhead = 256; // bytes

// A row bound rounded away from the piece, so that a band never leaves out a piece it would
// have walked; bounds beyond the int range stay beyond every band.
int outwardRow(double y, double (*round)(double))
{
    constexpr double kLowest = std::numeric_limits<int>::min(), kHighest = std::numeric_limits<int>::max();
    const double rounded = round(y);
    return rounded <= kLowest ? std::numeric_limits<int>::min()
        : rounded >= kHighest ? std::numeric_limits<int>::max()
                              : static_cast<int>(rounded);
}
} // namespace

void DirectBatch::setBandedPointsForTest(size_t points)
{
    bandedPoints = points;
}

void DirectBatch::add(Kind kind, const void *painter, const QPointF &offset, qreal reach, size_t first, bool costly)
{
    if (costly)
        m_costlyPoints += m_points.size() - first;
    double top = HUGE_VAL, bottom = -HUGE_VAL;
    for (size_t i = first; i < m_points.size(); ++i) {
        const double y = m_points[i].y();
        // A piece with a point that is not a number is walked by every band: the rasterisers
        // decide what, if anything, it paints.
        if (!(std::abs(y) < HUGE_VAL)) {
            top = -HUGE_VAL;
            bottom = HUGE_VAL;
            break;
        }
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    top += offset.y() - reach;
    bottom += offset.y() + reach;
    if (std::isnan(top) || std::isnan(bottom)) {
        top = -HUGE_VAL;
        bottom = HUGE_VAL;
    }
    m_pieces.push_back(Piece{kind, painter, first, m_points.size() - first});
    m_rows.push_back(RowSpan{outwardRow(top, std::floor), outwardRow(bottom, std::ceil)});
    // Past the end of the lists' memory these are harmless: a prefetch never faults.
    const auto *pieces = reinterpret_cast<const char *>(m_pieces.data() + m_pieces.size());
    const auto *rows = reinterpret_cast<const char *>(m_rows.data() + m_rows.size());
    const auto *points = reinterpret_cast<const char *>(m_points.data() + m_points.size());
    prefetchForWriting(pieces + kWriteAhead);
    prefetchForWriting(rows + kWriteAhead);
    prefetchForWriting(points + kWriteAhead);
    prefetchForWriting(points + kWriteAhead + 64);
}

void DirectBatch::keep(const std::shared_ptr<DirectLines> &lines)
{
    if (lines.get() == m_lastKept)
        return;
    m_keep.push_back(lines);
    m_lastKept = lines.get();
    m_height = std::max(m_height, lines->imageHeight());
}

void DirectBatch::addLine(const std::shared_ptr<DirectLines> &lines, const QPointF &from, const QPointF &to)
{
    keep(lines);
    const size_t first = m_points.size();
    m_points.push_back(from);
    m_points.push_back(to);
    add(Kind::Line, lines.get(), lines->offset(), lines->reach(), first, lines->wide());
}

template <typename Point>
void DirectBatch::addPolyline(const std::shared_ptr<DirectLines> &lines, std::span<const Point> points, bool closed)
{
    keep(lines);
    const size_t first = m_points.size();
    m_points.insert(m_points.end(), points.begin(), points.end());
    add(closed ? Kind::ClosedPolyline : Kind::Polyline, lines.get(), lines->offset(), lines->reach(), first,
        lines->wide());
}

template void DirectBatch::addPolyline(const std::shared_ptr<DirectLines> &, std::span<const QPointF>, bool);
template void DirectBatch::addPolyline(const std::shared_ptr<DirectLines> &, std::span<const QPoint>, bool);

void DirectBatch::addTileFill(const std::shared_ptr<const TileFiller> &filler, std::vector<QPointF> &&device)
{
    m_keep.push_back(filler);
    m_lastKept = filler.get();
    m_height = std::max(m_height, filler->imageHeight());
    const size_t first = m_points.size();
    m_points.insert(m_points.end(), device.begin(), device.end());
    // The fill covers pixel centres inside the polygon: a row beyond its points is never painted.
    add(Kind::TileFill, filler.get(), QPointF(), 1, first, true);
}

void DirectBatch::paintRows(direct::RowRange rows, DirectLines::Work &work)
{
    // The bounds lie apart from the pieces: every band walks them all, and only the pieces in
    // its rows.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].bottom < rows.top || m_rows[i].top >= rows.bottom)
            continue;
        const Piece &piece = m_pieces[i];
        const std::span<const QPointF> points(m_points.data() + piece.first, piece.count);
        switch (piece.kind) {
        case Kind::Line: {
            qreal dashDone = 0;
            static_cast<const DirectLines *>(piece.painter)->lineInRows(rows, work, points[0], points[1], dashDone);
            break;
        }
        case Kind::Polyline:
        case Kind::ClosedPolyline:
            static_cast<const DirectLines *>(piece.painter)
                ->polylineInRows(rows, work, points, piece.kind == Kind::ClosedPolyline);
            break;
        case Kind::TileFill:
            static_cast<const TileFiller *>(piece.painter)->fill(points, rows, work.scratch);
            break;
        }
    }
}

void DirectBatch::paint()
{
    if (m_pieces.empty())
        return;
    const size_t bands = static_cast<size_t>((m_height + kBandRows - 1) / kBandRows);
    if (m_costlyPoints >= bandedPoints && bands > 1) {
        rtl::ParallelForKept(bands, bands, [&](size_t band, size_t, size_t) {
            // Each thread keeps its own working lists; the pieces are only read.
            thread_local DirectLines::Work work;
            const int top = static_cast<int>(band) * kBandRows;
            paintRows({top, std::min(m_height, top + kBandRows)}, work);
        });
    } else {
        paintRows({}, m_work);
    }
    m_pieces.clear();
    m_rows.clear();
    m_points.clear();
    m_costlyPoints = 0;
    m_keep.clear();
    m_lastKept = nullptr;
    m_height = 0;
}

} // namespace paint
