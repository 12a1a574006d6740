#include "model/PolygonHelpers.h"

#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

bool SameCoord(double a, double b)
{
    return std::abs(a - b) <= GeometryRelTolerance();
}

bool SamePoint(double x1, double y1, double x2, double y2)
{
    return SameCoord(x1, x2) && SameCoord(y1, y2);
}

// The last vertex index the array can hold, whatever the caller's count says.
int ClampCount(const TNewPolyArray &poly, int count)
{
    if (poly.empty())
        return 0;
    const size_t last = poly.size() - 1;
    return count < 0 ? 0 : static_cast<int>(std::min<size_t>(static_cast<size_t>(count), last));
}

void AppendVertex(TNewPolyArray &poly, int &count, const RXYCoord &p)
{
    ++count;
    if (poly.size() < static_cast<size_t>(count) + 1)
        poly.resize(static_cast<size_t>(count) + 1);
    poly[static_cast<size_t>(count)] = TPolyArrayEntry{p, true};
}

RXYCoord Start(const TZavLine &l)
{
    return RXYCoord{l.X1, l.Y1};
}
RXYCoord End(const TZavLine &l)
{
    return RXYCoord{l.X2, l.Y2};
}

// Below this many edges the plain search over every pair is as quick as any other.
constexpr int kPlainSearchEdges = 48;

// Coordinates whose differences multiply without overflow. Beyond them (and for NaN and the
// infinities) the orientation test answers by accident, and only the plain search gives the
// same accidents.
bool AllModest(const TLineArray &lines)
{
    constexpr double kLimit = 1e150;
    for (const TZavLine &l : lines)
        if (!(std::abs(l.X1) <= kLimit && std::abs(l.Y1) <= kLimit && std::abs(l.X2) <= kLimit &&
              std::abs(l.Y2) <= kLimit))
            return false;
    return true;
}

// The crossing kind of edge i and a later edge j: adjacent edges (one ends where the other
// starts) are not tested for intersection, but an edge that runs straight back to the start
// of the one before it doubles back (1); other pairs cross when they meet (3).
int PairCrossing(const TZavLine &ei, const TZavLine &ej)
{
    if (SamePolygonPoint(End(ei), Start(ej)))
        return SamePolygonPoint(End(ej), Start(ei)) ? 1 : 0;
    if (SamePolygonPoint(End(ej), Start(ei)))
        return 0;
    return SegmentsIntersect(ei, ej) ? 3 : 0;
}

} // namespace

bool SamePolygonPoint(const RXYCoord &p, const RXYCoord &q)
{
    return SamePoint(p.X, p.Y, q.X, q.Y);
}

double RoundTo4Decimals(double v)
{
    return static_cast<double>(rtl::Round(v * 10000)) / 10000;
}

void ArcGeometry(int &n, double &startAngle, double &endAngle, double &sweep, RCircle &circle, const RXYCoord &start,
                 const RXYCoord &mid, const RXYCoord &end)
{
    CircleEquation(1, start, mid, end, circle);
    if (GetGeometryStatus() == kGeoNoCircle) {
        circle.R = -1;
        return;
    }
    const double a = PointAngle(circle, start);
    const double m = PointAngle(circle, mid);
    const double e = PointAngle(circle, end);
    double s;
    if (e > a)
        s = (a <= m && m <= e) ? e - a : e - a - 2 * kPi;
    else
        s = (e <= m && m <= a) ? e - a : e - a + 2 * kPi;
    startAngle = a;
    endAngle = e;
    sweep = s;
    n = std::max(3, static_cast<int>(rtl::Round(std::abs(s * 4 * 90 / kPi))));
}

void ArcSteps(int &n, double &startAngle, double &step, RCircle &circle, const RXYCoord &start, const RXYCoord &mid,
              const RXYCoord &end)
{
    double endAngle = 0;
    double sweep = 0;
    ArcGeometry(n, startAngle, endAngle, sweep, circle, start, mid, end);
    if (circle.R == -1)
        return;
    step = sweep / (n - 1);
}

void ArcToPolyline(TNewPolyArray &poly, int &count, const RXYCoord &start, const RXYCoord &mid, const RXYCoord &end)
{
    count = ClampCount(poly, count);
    int n = 0;
    double startAngle = 0;
    double step = 0;
    RCircle circle;
    ArcSteps(n, startAngle, step, circle, start, mid, end);
    if (circle.R != -1) {
        for (int k = 1; k <= n - 2; ++k) {
            const double angle = startAngle + k * step;
            const RXYCoord v{RoundTo4Decimals(circle.CX + circle.R * std::cos(angle)),
                             RoundTo4Decimals(circle.CY + circle.R * std::sin(angle))};
            if (count < 1 || !SamePolygonPoint(v, poly[static_cast<size_t>(count)].Coord))
                AppendVertex(poly, count, v);
        }
    }
    AppendVertex(poly, count, end);
}

int BuildEdgeList(TLineArray &lines, const TNewPolyArray &poly, int count)
{
    lines.clear();
    count = ClampCount(poly, count);
    for (int k = 1; k <= count - 1; ++k) {
        const RXYCoord &a = poly[static_cast<size_t>(k)].Coord;
        const RXYCoord &b = poly[static_cast<size_t>(k) + 1].Coord;
        if (!SamePolygonPoint(a, b))
            lines.push_back(TZavLine{a.X, a.Y, b.X, b.Y});
    }
    if (lines.size() >= 2) {
        const TZavLine &first = lines.front();
        const TZavLine &last = lines.back();
        if (!SamePoint(last.X2, last.Y2, first.X1, first.Y1))
            lines.push_back(TZavLine{last.X2, last.Y2, first.X1, first.Y1});
    }
    return static_cast<int>(lines.size());
}

int FindEdgeCrossing(const TLineArray &lines, int &i, int &j)
{
    const int edges = static_cast<int>(lines.size());
    if (edges < 2)
        return 0;
    if (edges <= kPlainSearchEdges || !AllModest(lines)) {
        for (int a = 0; a <= edges - 2; ++a)
            for (int b = a + 1; b <= edges - 1; ++b) {
                i = a;
                j = b;
                if (const int kind = PairCrossing(lines[static_cast<size_t>(a)], lines[static_cast<size_t>(b)]))
                    return kind;
            }
        return 0;
    }

    // Only edges whose boxes, widened by the sameness and on-segment tolerances, meet can
    // cross. A sweep over the boxes sorted by their left side finds those pairs; the first
    // crossing in the order of the plain search (lowest first edge, then lowest second edge)
    // is the one reported, so the answer is the plain search's.
    struct Box
    {
        double x0, x1, y0, y1;
        int edge;
    };
    // Kept between calls: a calculation that runs after every digitized point must not allocate
    // and free a figure's worth of memory each time.
    static thread_local std::vector<Box> boxes;
    boxes.clear();
    boxes.reserve(lines.size());
    const double relTol = GeometryRelTolerance();
    for (int k = 0; k < edges; ++k) {
        const TZavLine &l = lines[static_cast<size_t>(k)];
        const double big = std::max({std::abs(l.X1), std::abs(l.X2), std::abs(l.Y1), std::abs(l.Y2)});
        const double pad = relTol * (1 + big) + 1e-12 * big;
        boxes.push_back(Box{std::min(l.X1, l.X2) - pad, std::max(l.X1, l.X2) + pad, std::min(l.Y1, l.Y2) - pad,
                            std::max(l.Y1, l.Y2) + pad, k});
    }
    std::sort(boxes.begin(), boxes.end(),
              [](const Box &p, const Box &q) { return p.x0 < q.x0 || (p.x0 == q.x0 && p.edge < q.edge); });
    int bestA = edges;
    int bestB = edges;
    int bestKind = 0;
    for (size_t p = 0; p < boxes.size(); ++p) {
        const Box &bp = boxes[p];
        for (size_t q = p + 1; q < boxes.size() && boxes[q].x0 <= bp.x1; ++q) {
            const Box &bq = boxes[q];
            if (bq.y0 > bp.y1 || bp.y0 > bq.y1)
                continue;
            const int a = std::min(bp.edge, bq.edge);
            const int b = std::max(bp.edge, bq.edge);
            if (a > bestA || (a == bestA && b > bestB))
                continue;
            if (const int kind = PairCrossing(lines[static_cast<size_t>(a)], lines[static_cast<size_t>(b)])) {
                bestA = a;
                bestB = b;
                bestKind = kind;
            }
        }
    }
    if (bestKind == 0) {
        i = edges - 2;
        j = edges - 1;
        return 0;
    }
    i = bestA;
    j = bestB;
    return bestKind;
}

int PointOrientation(const RXYCoord &p, const RXYCoord &q, const RXYCoord &r)
{
    const double v = (q.Y - p.Y) * (r.X - q.X) - (q.X - p.X) * (r.Y - q.Y);
    if (v > 0)
        return 1;
    if (v < 0)
        return 2;
    return 0;
}

bool PointOnSegment(const RXYCoord &p, const RXYCoord &q, const RXYCoord &r)
{
    return LETol(std::max(p.X, r.X), q.X) && GETol(std::min(p.X, r.X), q.X) && LETol(std::max(p.Y, r.Y), q.Y) &&
        GETol(std::min(p.Y, r.Y), q.Y);
}

bool SegmentsIntersect(const TZavLine &a, const TZavLine &b)
{
    const RXYCoord as = Start(a), ae = End(a), bs = Start(b), be = End(b);
    const int o1 = PointOrientation(as, ae, bs);
    const int o2 = PointOrientation(as, ae, be);
    const int o3 = PointOrientation(bs, be, as);
    const int o4 = PointOrientation(bs, be, ae);
    if (o1 != o2 && o3 != o4)
        return true;
    if (o1 == 0 && PointOnSegment(as, bs, ae))
        return true;
    if (o2 == 0 && PointOnSegment(as, be, ae))
        return true;
    return false;
}

bool IsSimplePolygon(const TNewPolyArray &poly, int count)
{
    static thread_local TLineArray lines;
    if (BuildEdgeList(lines, poly, count) < 3)
        return true;
    int i = 0;
    int j = 0;
    return FindEdgeCrossing(lines, i, j) == 0;
}
