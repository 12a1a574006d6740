#pragma once
#include "platform/paint/DirectLines.h"
#include "platform/paint/TileFill.h"

#include <QPointF>
#include <memory>
#include <span>
#include <vector>

namespace paint {

// Direct drawing (lines and tiled fills written straight into an image's pixels) gathered in the
// order it was asked for and painted later, all at once. A frame with enough of it is painted in
// horizontal bands of rows on the kept worker threads: each band paints every piece in the same
// order, writing only its own rows, and the rasterisers work out each pixel of a band exactly as
// for the whole image, so the picture is the one painting each piece in turn makes.
//
// The pieces keep the images their pens and fillers were made for: the gathered drawing must be
// painted (paint()) before anything else draws on those images, reads them or lets them go.
class DirectBatch
{
public:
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
    // are cheap enough that every band walking them costs more than the bands save).
    static constexpr size_t kBandedPoints = 4096;
    // Paints frames from this many points on in bands (kBandedPoints until set), so that a test
    // sees small frames painted band by band too.
    static void setBandedPointsForTest(size_t points);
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
    void add(Kind kind, const void *painter, const QPointF &offset, qreal reach, size_t first, bool costly);
    void paintRows(direct::RowRange rows, DirectLines::Work &work);

    std::vector<Piece> m_pieces;
    std::vector<RowSpan> m_rows; // one per piece
    std::vector<QPointF> m_points;
    // The pens and fillers the pieces use, each once, kept until painted.
    std::vector<std::shared_ptr<const void>> m_keep;
    const void *m_lastKept = nullptr;
    int m_height = 0; // the tallest image painted on
    size_t m_costlyPoints = 0; // the points of wide lines and fills
    DirectLines::Work m_work;
};

} // namespace paint
