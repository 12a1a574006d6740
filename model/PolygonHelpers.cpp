#include "model/PolygonHelpers.h"

#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// The tolerant comparisons below take the kernel's relative tolerance as an argument: the
// crossing search makes millions of them and reads the tolerance once.
bool SameCoord(double a, double b, double relTol)
{
    return std::abs(a - b) <= relTol;
}

bool SamePoint(double x1, double y1, double x2, double y2, double relTol)
{
    return SameCoord(x1, x2, relTol) && SameCoord(y1, y2, relTol);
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

// LETol and GETol of the kernel.
bool AtMost(double a, double b, double relTol)
{
    return b <= a + std::abs(a) * relTol;
}

bool AtLeast(double a, double b, double relTol)
{
    return b >= a - std::abs(a) * relTol;
}

bool OnSegment(const RXYCoord &p, const RXYCoord &q, const RXYCoord &r, double relTol)
{
    return AtMost(std::max(p.X, r.X), q.X, relTol) && AtLeast(std::min(p.X, r.X), q.X, relTol) &&
        AtMost(std::max(p.Y, r.Y), q.Y, relTol) && AtLeast(std::min(p.Y, r.Y), q.Y, relTol);
}

int Orientation(const RXYCoord &p, const RXYCoord &q, const RXYCoord &r)
{
    const double v = (q.Y - p.Y) * (r.X - q.X) - (q.X - p.X) * (r.Y - q.Y);
    if (v > 0)
        return 1;
    if (v < 0)
        return 2;
    return 0;
}

bool Intersect(const TZavLine &a, const TZavLine &b, double relTol)
{
    const RXYCoord as = Start(a), ae = End(a), bs = Start(b), be = End(b);
    const int o1 = Orientation(as, ae, bs);
    const int o2 = Orientation(as, ae, be);
    const int o3 = Orientation(bs, be, as);
    const int o4 = Orientation(bs, be, ae);
    if (o1 != o2 && o3 != o4)
        return true;
    if (o1 == 0 && OnSegment(as, bs, ae, relTol))
        return true;
    if (o2 == 0 && OnSegment(as, be, ae, relTol))
        return true;
    return false;
}

// The crossing kind of edge i and a later edge j: adjacent edges (one ends where the other
// starts) are not tested for intersection, but an edge that runs straight back to the start
// of the one before it doubles back (1); other pairs cross when they meet (3).
int PairCrossing(const TZavLine &ei, const TZavLine &ej, double relTol)
{
    if (SamePoint(ei.X2, ei.Y2, ej.X1, ej.Y1, relTol))
        return SamePoint(ej.X2, ej.Y2, ei.X1, ei.Y1, relTol) ? 1 : 0;
    if (SamePoint(ej.X2, ej.Y2, ei.X1, ei.Y1, relTol))
        return 0;
    return Intersect(ei, ej, relTol) ? 3 : 0;
}

// Only edges whose boxes, widened by the sameness and on-segment tolerances, meet can cross.
struct EdgeBox
{
    double x0, x1, y0, y1;
};

struct SweepKey
{
    double x0;
    int edge;
};

bool SweepBefore(const SweepKey &p, const SweepKey &q)
{
    return p.x0 < q.x0 || (p.x0 == q.x0 && p.edge < q.edge);
}

// Sorts the keys by the left side of their box. A digitized outline runs left and right in long
// stretches: its keys fall into a few ordered runs, which are merged instead of sorted afresh.
void SortSweepKeys(std::vector<SweepKey> &keys)
{
    static thread_local std::vector<size_t> runEnds;
    static thread_local std::vector<SweepKey> merged;
    runEnds.clear();
    const size_t n = keys.size();
    for (size_t start = 0; start < n;) {
        size_t end = start + 1;
        if (end < n && SweepBefore(keys[end], keys[end - 1])) {
            while (end < n && SweepBefore(keys[end], keys[end - 1]))
                ++end;
            std::reverse(keys.begin() + static_cast<std::ptrdiff_t>(start),
                         keys.begin() + static_cast<std::ptrdiff_t>(end));
        } else {
            while (end < n && !SweepBefore(keys[end], keys[end - 1]))
                ++end;
        }
        runEnds.push_back(end);
        start = end;
        // Short runs mean no order to keep: a plain sort is quicker.
        if (runEnds.size() > 16 && runEnds.size() * 8 > n) {
            std::sort(keys.begin(), keys.end(), SweepBefore);
            return;
        }
    }
    merged.resize(n);
    while (runEnds.size() > 1) {
        size_t out = 0;
        size_t begin = 0;
        for (size_t r = 0; r < runEnds.size(); r += 2) {
            const size_t mid = runEnds[r];
            const size_t end = r + 1 < runEnds.size() ? runEnds[r + 1] : mid;
            std::merge(keys.begin() + static_cast<std::ptrdiff_t>(begin),
                       keys.begin() + static_cast<std::ptrdiff_t>(mid), keys.begin() + static_cast<std::ptrdiff_t>(mid),
                       keys.begin() + static_cast<std::ptrdiff_t>(end),
                       merged.begin() + static_cast<std::ptrdiff_t>(begin), SweepBefore);
            runEnds[out++] = end;
            begin = end;
        }
        runEnds.resize(out);
        keys.swap(merged);
    }
}

// The boxes of the edges in edge order and the edges sorted by the left side of their box.
void SortedEdgeBoxes(const TLineArray &lines, double relTol, std::vector<EdgeBox> &boxes, std::vector<SweepKey> &keys)
{
    boxes.clear();
    keys.clear();
    boxes.reserve(lines.size());
    keys.reserve(lines.size());
    for (size_t k = 0; k < lines.size(); ++k) {
        const TZavLine &l = lines[k];
        const double big = std::max({std::abs(l.X1), std::abs(l.X2), std::abs(l.Y1), std::abs(l.Y2)});
        const double pad = relTol * (1 + big) + 1e-12 * big;
        const EdgeBox box{std::min(l.X1, l.X2) - pad, std::max(l.X1, l.X2) + pad, std::min(l.Y1, l.Y2) - pad,
                          std::max(l.Y1, l.Y2) + pad};
        boxes.push_back(box);
        keys.push_back(SweepKey{box.x0, static_cast<int>(k)});
    }
    SortSweepKeys(keys);
}

// Hands every pair of edges whose boxes meet to `visit` as (lower edge, higher edge), until it
// answers true; true when it did.
template <typename Visit> bool SweepMeetingBoxes(const TLineArray &lines, double relTol, Visit visit)
{
    // Kept between calls: a calculation that runs after every digitized point must not allocate
    // and free a figure's worth of memory each time.
    static thread_local std::vector<EdgeBox> boxes;
    static thread_local std::vector<SweepKey> keys;
    SortedEdgeBoxes(lines, relTol, boxes, keys);
    const size_t n = keys.size();
    for (size_t p = 0; p < n; ++p) {
        const int ep = keys[p].edge;
        const EdgeBox &bp = boxes[static_cast<size_t>(ep)];
        for (size_t q = p + 1; q < n && keys[q].x0 <= bp.x1; ++q) {
            const int eq = keys[q].edge;
            const EdgeBox &bq = boxes[static_cast<size_t>(eq)];
            if (bq.y0 > bp.y1 || bp.y0 > bq.y1)
                continue;
            if (visit(std::min(ep, eq), std::max(ep, eq)))
                return true;
        }
    }
    return false;
}

// Whether any pair of edges crosses: the plain search over every pair for few edges or for
// coordinates too large for the box sweep, else the sweep, stopping at the first crossing.
bool AnyEdgeCrossing(const TLineArray &lines)
{
    const int edges = static_cast<int>(lines.size());
    const double relTol = GeometryRelTolerance();
    if (edges <= kPlainSearchEdges || !AllModest(lines)) {
        for (int a = 0; a <= edges - 2; ++a)
            for (int b = a + 1; b <= edges - 1; ++b)
                if (PairCrossing(lines[static_cast<size_t>(a)], lines[static_cast<size_t>(b)], relTol))
                    return true;
        return false;
    }
    return SweepMeetingBoxes(lines, relTol, [&](int a, int b) {
        return PairCrossing(lines[static_cast<size_t>(a)], lines[static_cast<size_t>(b)], relTol) != 0;
    });
}

} // namespace

bool SamePolygonPoint(const RXYCoord &p, const RXYCoord &q)
{
    return SamePoint(p.X, p.Y, q.X, q.Y, GeometryRelTolerance());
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

RXYCoord BezierPoint(const RXYCoord &start, const RXYCoord &c1, const RXYCoord &c2, const RXYCoord &end, double t)
{
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return RXYCoord{a * start.X + b * c1.X + c * c2.X + d * end.X, a * start.Y + b * c1.Y + c * c2.Y + d * end.Y};
}

void BezierToPolyline(TNewPolyArray &poly, int &count, const RXYCoord &start, const RXYCoord &c1, const RXYCoord &c2,
                      const RXYCoord &end)
{
    count = ClampCount(poly, count);
    for (int k = 1; k < kBezierPieces; ++k)
        AppendVertex(poly, count, BezierPoint(start, c1, c2, end, double(k) / kBezierPieces));
    AppendVertex(poly, count, end);
}

int BuildEdgeList(TLineArray &lines, const TNewPolyArray &poly, int count)
{
    lines.clear();
    count = ClampCount(poly, count);
    const double relTol = GeometryRelTolerance();
    lines.reserve(static_cast<size_t>(std::max(count, 0)) + 1);
    for (int k = 1; k <= count - 1; ++k) {
        const RXYCoord &a = poly[static_cast<size_t>(k)].Coord;
        const RXYCoord &b = poly[static_cast<size_t>(k) + 1].Coord;
        if (!SamePoint(a.X, a.Y, b.X, b.Y, relTol))
            lines.push_back(TZavLine{a.X, a.Y, b.X, b.Y});
    }
    if (lines.size() >= 2) {
        const TZavLine &first = lines.front();
        const TZavLine &last = lines.back();
        if (!SamePoint(last.X2, last.Y2, first.X1, first.Y1, relTol))
            lines.push_back(TZavLine{last.X2, last.Y2, first.X1, first.Y1});
    }
    return static_cast<int>(lines.size());
}

int FindEdgeCrossing(const TLineArray &lines, int &i, int &j)
{
    const int edges = static_cast<int>(lines.size());
    if (edges < 2)
        return 0;
    const double relTol = GeometryRelTolerance();
    if (edges <= kPlainSearchEdges || !AllModest(lines)) {
        for (int a = 0; a <= edges - 2; ++a)
            for (int b = a + 1; b <= edges - 1; ++b) {
                i = a;
                j = b;
                if (const int kind = PairCrossing(lines[static_cast<size_t>(a)], lines[static_cast<size_t>(b)], relTol))
                    return kind;
            }
        return 0;
    }

    // A sweep over the edge boxes sorted by their left side finds the pairs that may cross; the
    // first crossing in the order of the plain search (lowest first edge, then lowest second
    // edge) is the one reported, so the answer is the plain search's.
    int bestA = edges;
    int bestB = edges;
    int bestKind = 0;
    SweepMeetingBoxes(lines, relTol, [&](int a, int b) {
        if (a > bestA || (a == bestA && b > bestB))
            return false;
        if (const int kind = PairCrossing(lines[static_cast<size_t>(a)], lines[static_cast<size_t>(b)], relTol)) {
            bestA = a;
            bestB = b;
            bestKind = kind;
        }
        return false;
    });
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
    return Orientation(p, q, r);
}

bool PointOnSegment(const RXYCoord &p, const RXYCoord &q, const RXYCoord &r)
{
    return OnSegment(p, q, r, GeometryRelTolerance());
}

bool SegmentsIntersect(const TZavLine &a, const TZavLine &b)
{
    return Intersect(a, b, GeometryRelTolerance());
}

bool IsSimplePolygon(const TNewPolyArray &poly, int count)
{
    static thread_local TLineArray lines;
    if (BuildEdgeList(lines, poly, count) < 3)
        return true;
    return !AnyEdgeCrossing(lines);
}
