#include "platform/paint/DirectBatch.h"

#include "platform/rtl/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <time.h>

namespace paint {

namespace {
std::atomic<size_t> bandedPoints = DirectBatch::kBandedPoints;
std::atomic<bool> alwaysCrowded = false;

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

// Pieces are told to the bands in runs of this many: each telling costs the workers a look.
constexpr size_t kTellEvery = 64;
// A worker holds a band for at most this many pieces before looking at the others.
constexpr size_t kPiecesPerHold = 1024;
// Waking a sleeping worker is a system call, dear beside the drawing of a few pieces, and dearer
// still on a virtual machine: the gathering thread never makes it while it gathers. Workers that
// have caught up watch for the next telling a while before they sleep; one worker, the watcher,
// never sleeps while pieces are still to come, and wakes the sleepers once this many pieces have
// been told since it last woke them. It lets other threads run now and then while it watches.
constexpr size_t kWakeEvery = 1024;
constexpr int kWatchTurns = 300;
constexpr int kWatcherTurnsPerYield = 2000;

// Below this many seconds of gathering beside the bands, the share of the processor is not
// judged; below this share the machine counts as crowded, and a crowded machine's frames paint
// their bands once gathered, but for one frame in this many.
constexpr double kMeasuredGathering = 0.001;
constexpr double kCrowdedShare = 0.7;
constexpr unsigned kCrowdedRetry = 16;

double threadCpuTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

inline void pauseTurn()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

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

DirectBatch::DirectBatch() = default;

DirectBatch::~DirectBatch()
{
    if (m_loop) {
        try {
            finishBands();
        } catch (...) {
            // Nothing is left to tell of a failure while the batch goes.
        }
    }
}

void DirectBatch::setBandedPointsForTest(size_t points)
{
    bandedPoints = points;
}

void DirectBatch::setCrowdedForTest(bool crowded)
{
    alwaysCrowded = crowded;
}

void DirectBatch::makeRoom(size_t points, int height)
{
    if (!m_loop)
        return;
    if (m_pieces.size() < m_pieces.capacity() && m_rows.size() < m_rows.capacity() &&
        m_runs.size() < m_runs.capacity() && m_points.size() + points <= m_points.capacity() && height <= m_bandHeight)
        return;
    // The bands paint what they have; the rest starts afresh, in lists with room to spare.
    const size_t roomPoints = std::max(m_points.capacity() * 2, points);
    const size_t roomPieces = m_pieces.capacity() * 2;
    paint();
    m_points.reserve(roomPoints);
    m_pieces.reserve(roomPieces);
    m_rows.reserve(roomPieces);
    m_runs.reserve(roomPieces / kRunPieces + 1);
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
    const RowSpan rows{outwardRow(top, std::floor), outwardRow(bottom, std::ceil)};
    m_rows.push_back(rows);
    const bool runStarts = m_pieces.size() % kRunPieces == 1;
    m_runSoFar = RowSpan{runStarts ? rows.top : std::min(m_runSoFar.top, rows.top),
                         runStarts ? rows.bottom : std::max(m_runSoFar.bottom, rows.bottom)};
    // Written before the pieces are told to the bands, which read it only once told the whole run.
    if (m_pieces.size() % kRunPieces == 0)
        m_runs.push_back(m_runSoFar);
    // Past the end of the lists' memory these are harmless: a prefetch never faults.
    const auto *pieces = reinterpret_cast<const char *>(m_pieces.data() + m_pieces.size());
    const auto *rowsEnd = reinterpret_cast<const char *>(m_rows.data() + m_rows.size());
    const auto *points = reinterpret_cast<const char *>(m_points.data() + m_points.size());
    prefetchForWriting(pieces + kWriteAhead);
    prefetchForWriting(rowsEnd + kWriteAhead);
    prefetchForWriting(points + kWriteAhead);
    prefetchForWriting(points + kWriteAhead + 64);
    if (m_loop) {
        if (m_pieces.size() - m_told.load(std::memory_order_relaxed) >= kTellEvery)
            tellBands(false);
    } else if (!m_besideJudged && bandsWorthIt() && paintsBeside()) {
        startBands();
        m_beside = true;
        m_besideWall = std::chrono::steady_clock::now();
        m_besideCpu = threadCpuTime();
    }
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
    makeRoom(2, lines->imageHeight());
    keep(lines);
    const size_t first = m_points.size();
    m_points.push_back(from);
    m_points.push_back(to);
    add(Kind::Line, lines.get(), lines->offset(), lines->lineReach(), first, lines->wide());
}

template <typename Point>
void DirectBatch::addPolyline(const std::shared_ptr<DirectLines> &lines, std::span<const Point> points, bool closed)
{
    makeRoom(points.size(), lines->imageHeight());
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
    makeRoom(device.size(), filler->imageHeight());
    m_keep.push_back(filler);
    m_lastKept = filler.get();
    m_height = std::max(m_height, filler->imageHeight());
    const size_t first = m_points.size();
    m_points.insert(m_points.end(), device.begin(), device.end());
    // The fill covers pixel centres inside the polygon: a row beyond its points is never painted.
    add(Kind::TileFill, filler.get(), QPointF(), 1, first, true);
}

void DirectBatch::paintPieces(const Lists &lists, direct::RowRange rows, size_t from, size_t to,
                              DirectLines::Work &work)
{
    const Piece *const pieces = lists.pieces;
    const RowSpan *const spans = lists.rows;
    const QPointF *const allPoints = lists.points;
    // The bounds lie apart from the pieces: every band walks the bounds of the runs, those of
    // the pieces in runs beside its rows only, and only the pieces in its rows.
    for (size_t i = from; i < to; ++i) {
        if (i % kRunPieces == 0 && i + kRunPieces <= to) {
            const RowSpan &run = lists.runs[i / kRunPieces];
            if (run.bottom < rows.top || run.top >= rows.bottom) {
                i += kRunPieces - 1;
                continue;
            }
        }
        if (spans[i].bottom < rows.top || spans[i].top >= rows.bottom)
            continue;
        const Piece &piece = pieces[i];
        const std::span<const QPointF> points(allPoints + piece.first, piece.count);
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

void DirectBatch::startBands()
{
    // Room to spare, so that the lists need not move while the bands read them; the lists keep
    // their room from frame to frame, so a frame like the last finds enough.
    m_pieces.reserve(m_pieces.size() * 2);
    m_rows.reserve(m_pieces.capacity());
    m_runs.reserve(m_pieces.capacity() / kRunPieces + 1);
    m_points.reserve(m_points.size() * 2);
    m_bandLists = Lists{m_pieces.data(), m_rows.data(), m_points.data(), m_runs.data()};
    m_bandHeight = m_height;
    m_bandCount = static_cast<size_t>((m_height + kBandRows - 1) / kBandRows);
    m_bands = std::make_unique<Band[]>(m_bandCount);
    m_told.store(m_pieces.size(), std::memory_order_release);
    m_woken = m_pieces.size();
    m_allTold.store(false, std::memory_order_relaxed);
    m_failed.store(false, std::memory_order_relaxed);
    m_lanes = std::clamp<size_t>(rtl::ParallelWorkers(), 1, m_bandCount);
    m_loop = std::make_unique<rtl::KeptLoop>(m_lanes, [this](size_t lane) { paintBands(lane); });
}

void DirectBatch::tellBands(bool all)
{
    m_told.store(m_pieces.size(), std::memory_order_release);
    if (all)
        m_allTold.store(true, std::memory_order_release);
    m_tellings.fetch_add(1);
    if (all)
        m_tellings.notify_all();
}

bool DirectBatch::bandsWorthIt() const
{
    return m_costlyPoints >= bandedPoints && (m_height + kBandRows - 1) / kBandRows > 1;
}

bool DirectBatch::paintsBeside()
{
    m_besideJudged = true;
    if (alwaysCrowded)
        return false;
    if (!m_crowded)
        return true;
    // Now and then a frame tries again, to see whether the machine has calmed down.
    return ++m_crowdedFrames % kCrowdedRetry == 0;
}

void DirectBatch::finishBands()
{
    if (m_beside) {
        m_beside = false;
        // How much of the gathering's time this thread had the processor: on a machine busy
        // with other work the bands painting beside take the gathering's share, and then cost
        // more than they save.
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_besideWall).count();
        const double cpu = threadCpuTime() - m_besideCpu;
        if (wall >= kMeasuredGathering)
            m_crowded = cpu < kCrowdedShare * wall;
    }
    tellBands(true);
    // The calling thread paints bands too until every one is done.
    const std::unique_ptr<rtl::KeptLoop> loop = std::move(m_loop);
    loop->finish();
}

void DirectBatch::paintBands(size_t lane)
{
    // Each thread keeps its own working lists; the pieces are only read.
    thread_local DirectLines::Work work;
    // Lanes start on bands spread over the image, so that they seldom meet at first.
    const size_t start = lane * m_bandCount / m_lanes;
    for (;;) {
        // Read in this order: a telling seen after the count means a newer count to come.
        const unsigned tellings = m_tellings.load();
        const bool allTold = m_allTold.load(std::memory_order_acquire);
        const size_t told = m_told.load(std::memory_order_acquire);
        if (m_failed.load(std::memory_order_relaxed))
            return;
        bool painted = false, finished = true;
        for (size_t k = 0; k < m_bandCount; ++k) {
            Band &band = m_bands[(start + k) % m_bandCount];
            if (band.painted.load(std::memory_order_relaxed) >= told)
                continue;
            if (band.held.exchange(true, std::memory_order_acquire)) {
                finished = false;
                continue;
            }
            const size_t from = band.painted.load(std::memory_order_relaxed);
            const size_t to = std::min(told, from + kPiecesPerHold);
            if (from < to) {
                const int top = static_cast<int>((start + k) % m_bandCount) * kBandRows;
                try {
                    paintPieces(m_bandLists, {top, std::min(m_bandHeight, top + kBandRows)}, from, to, work);
                } catch (...) {
                    m_failed.store(true);
                    band.held.store(false, std::memory_order_release);
                    m_tellings.fetch_add(1);
                    m_tellings.notify_all();
                    throw;
                }
                band.painted.store(to, std::memory_order_relaxed);
                painted = true;
            }
            if (to < told)
                finished = false;
            band.held.store(false, std::memory_order_release);
        }
        if (allTold && finished)
            return;
        if (painted)
            continue;
        if (allTold) {
            // Only bands other workers hold are left: they are near their end.
            std::this_thread::yield();
            continue;
        }
        if (lane == 0) {
            if (told - m_woken >= kWakeEvery && m_waiting.load() > 0) {
                m_woken = told;
                m_tellings.notify_all();
            }
            for (int turn = 1; m_tellings.load(std::memory_order_relaxed) == tellings; ++turn) {
                pauseTurn();
                if (turn % kWatcherTurnsPerYield == 0)
                    std::this_thread::yield();
            }
            continue;
        }
        int turn = 0;
        while (turn < kWatchTurns && m_tellings.load(std::memory_order_relaxed) == tellings) {
            pauseTurn();
            ++turn;
        }
        if (turn < kWatchTurns)
            continue;
        m_waiting.fetch_add(1);
        m_tellings.wait(tellings);
        m_waiting.fetch_sub(1);
    }
}

void DirectBatch::paint()
{
    if (m_pieces.empty() && !m_loop)
        return;
    const Lists lists{m_pieces.data(), m_rows.data(), m_points.data(), m_runs.data()};
    if (m_loop) {
        finishBands();
    } else if (bandsWorthIt()) {
        // The whole frame at once, each band taken whole by one thread: workers with no band
        // left sleep rather than wait on a band another holds.
        const int height = m_height;
        const size_t bands = static_cast<size_t>((height + kBandRows - 1) / kBandRows);
        rtl::ParallelForKept(bands, bands, [&](size_t band, size_t, size_t) {
            thread_local DirectLines::Work work;
            const int top = static_cast<int>(band) * kBandRows;
            paintPieces(lists, {top, std::min(height, top + kBandRows)}, 0, m_pieces.size(), work);
        });
    } else {
        paintPieces(lists, {}, 0, m_pieces.size(), m_work);
    }
    m_pieces.clear();
    m_rows.clear();
    m_runs.clear();
    m_points.clear();
    m_costlyPoints = 0;
    m_besideJudged = false;
    m_keep.clear();
    m_lastKept = nullptr;
    m_height = 0;
}

} // namespace paint
