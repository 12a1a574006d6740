#pragma once
#include "platform/paint/DirectLines.h"
#include "platform/paint/TileFill.h"

#include <QPointF>
#include <atomic>
#include <chrono>
#include <memory>
#include <span>
#include <vector>

namespace rtl {
class KeptLoop;
}

namespace paint {

// Direct drawing (lines and tiled fills written straight into an image's pixels) gathered in the
// order it was asked for and painted later, all at once. A frame with enough of it is painted in
// horizontal bands of rows on the kept worker threads: each band paints every piece in the same
// order, writing only its own rows, and the rasterisers work out each pixel of a band exactly as
// for the whole image, so the picture is the one painting each piece in turn makes. The bands
// start as soon as the frame has shown itself big enough, and paint the pieces gathered so far
// while more are gathered; paint() then waits for them to reach the end.
//
// The pieces keep the images their pens and fillers were made for: the gathered drawing must be
// painted (paint()) before anything else draws on those images, reads them or lets them go.
class DirectBatch
{
public:
    DirectBatch();
    // Waits for bands still painting.
    ~DirectBatch();
    DirectBatch(const DirectBatch &) = delete;
    DirectBatch &operator=(const DirectBatch &) = delete;

    void addLine(const std::shared_ptr<DirectLines> &lines, const QPointF &from, const QPointF &to);
    // Only for pens whose polylines are drawn directly (DirectLines::drawsPolylines()); points
    // are QPoint or QPointF.
    template <typename Point>
    void addPolyline(const std::shared_ptr<DirectLines> &lines, std::span<const Point> points, bool closed);
    // A polygon in device pixels.
    void addTileFill(const std::shared_ptr<const TileFiller> &filler, std::vector<QPointF> &&device);

    bool empty() const { return m_pieces.empty(); }
    // Paints everything gathered, in order, and forgets it.
    void paint();

    // Frames with fewer points of wide lines and fills than this are painted on the calling
    // thread, where handing them to the workers would cost more than it saves (one-pixel lines
    // are cheap enough that every band walking them costs more than the bands save). The bands
    // start once the frame has gathered this many.
    static constexpr size_t kBandedPoints = 4096;
    // Paints frames from this many points on in bands (kBandedPoints until set), so that a test
    // sees small frames painted band by band too.
    static void setBandedPointsForTest(size_t points);
    // Judges every frame's machine crowded (true) or by its share of the processor (false, as
    // until set), so that a test sees bands painted once the frame is gathered too.
    static void setCrowdedForTest(bool crowded);
    // The rows of one band: enough bands for every worker to take several, so that bands of
    // little drawing even out bands of much.
    static constexpr int kBandRows = 32;

private:
    enum class Kind { Line, Polyline, ClosedPolyline, TileFill };
    struct Piece
    {
        Kind kind;
        const void *painter; // the DirectLines or TileFiller
        size_t first, count; // its points in m_points
    };
    // The device rows a piece may touch, inclusive.
    struct RowSpan
    {
        int top, bottom;
    };

    // Keeps the pen's lines until painted.
    void keep(const std::shared_ptr<DirectLines> &lines);
    // Makes room for a piece of `points` points painted on an image `height` rows high: while
    // bands paint, the lists they read must not move, and the bands cover the rows they began
    // with, so what they have is painted first when either would not do.
    void makeRoom(size_t points, int height);
    void add(Kind kind, const void *painter, const QPointF &offset, qreal reach, size_t first, bool costly);
    struct Lists
    {
        const Piece *pieces;
        const RowSpan *rows;
        const QPointF *points;
        const RowSpan *runs;
    };
    // Pieces in runs of this many: a run's rows are those its pieces touch, known once the run
    // is whole. The pieces of a run mostly belong to one takeoff and lie close together, so a
    // band passes over most runs without looking at their pieces.
    static constexpr size_t kRunPieces = 32;
    // Paints the pieces [from, to) of the lists within the rows.
    static void paintPieces(const Lists &lists, direct::RowRange rows, size_t from, size_t to, DirectLines::Work &work);
    // The bands: started with what is gathered so far, told of each run of pieces gathered
    // after, and waited for once every piece is told.
    void startBands();
    // Whether the frame so far is worth painting in bands, and whether the bands should start
    // while it is gathered rather than once it is.
    bool bandsWorthIt() const;
    bool paintsBeside();
    void tellBands(bool all);
    void finishBands();
    // One worker's share: it paints a band at a time, whichever has pieces it has not painted
    // and no other worker holds, until every band has painted every piece.
    void paintBands(size_t lane);

    std::vector<Piece> m_pieces;
    std::vector<RowSpan> m_rows; // one per piece
    std::vector<RowSpan> m_runs; // one per whole run of pieces
    RowSpan m_runSoFar{0, 0}; // the rows of the run being gathered
    std::vector<QPointF> m_points;
    // The pens and fillers the pieces use, each once, kept until painted.
    std::vector<std::shared_ptr<const void>> m_keep;
    const void *m_lastKept = nullptr;
    int m_height = 0; // the tallest image painted on
    size_t m_costlyPoints = 0; // the points of wide lines and fills
    DirectLines::Work m_work;

    // While bands paint. What the workers read lies on cache lines of its own, apart from what
    // the gathering writes piece by piece, which would otherwise take those lines from them at
    // every piece. The lists as they read them, fixed until the bands finish:
    alignas(64) Lists m_bandLists{};
    int m_bandHeight = 0;
    struct alignas(64) Band
    {
        std::atomic<bool> held{false};
        std::atomic<size_t> painted{0}; // the pieces painted so far
    };
    std::unique_ptr<Band[]> m_bands;
    size_t m_bandCount = 0;
    size_t m_lanes = 1; // the workers' shares
    size_t m_woken = 0; // the pieces told when the watcher last woke the sleepers
    // The pieces the bands may paint; all are told when m_allTold is set.
    std::atomic<size_t> m_told{0};
    std::atomic<bool> m_allTold{false};
    // Moves on with each telling; workers with nothing to paint wait for it to move.
    std::atomic<unsigned> m_tellings{0};
    std::atomic<int> m_waiting{0};
    std::atomic<bool> m_failed{false};
    alignas(64) std::unique_ptr<rtl::KeptLoop> m_loop;
    // The bands of this frame started during the gathering, which began then, at this thread's
    // processor time.
    bool m_beside = false;
    std::chrono::steady_clock::time_point m_besideWall;
    double m_besideCpu = 0;
    // The last frame painted beside found the machine crowded: frames since.
    bool m_crowded = false;
    unsigned m_crowdedFrames = 0;
    bool m_besideJudged = false; // this frame's bands were judged
};

} // namespace paint
