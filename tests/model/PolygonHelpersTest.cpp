// Invariants: an arc through three points is expanded into two vertices per degree of sweep
// (at least 3), swept the way that passes through its middle point, its inner vertices rounded
// to 4 decimals, repeated vertices skipped, End appended last and every new vertex marked ByArc;
// collinear points append End only. A polygon is simple when it has fewer than three edges or
// no two non-adjacent edges meet; zero-length edges are dropped first. Counts beyond the array
// are clamped, never read past it. The tolerance is global: each test sets and restores it.
#include "model/PolygonHelpers.h"

#include "common/PlainEdgeCrossing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

class PolygonHelpers : public ::testing::Test
{
protected:
    void SetUp() override { SetGeometryTolerance(0.00001); }
    void TearDown() override { SetGeometryTolerance(0); }
};

RXYCoord P(double x, double y)
{
    return RXYCoord{x, y};
}
RXYCoord OnCircle(double r, double degrees)
{
    return P(r * std::cos(degrees * kPi / 180), r * std::sin(degrees * kPi / 180));
}

TNewPolyArray Poly(std::initializer_list<RXYCoord> pts)
{
    TNewPolyArray poly(1);
    for (const auto &p : pts)
        poly.push_back(TPolyArrayEntry{p, false});
    return poly;
}

bool OnFourDecimals(double v)
{
    return std::abs(v * 10000 - std::round(v * 10000)) < 1e-6;
}

} // namespace

TEST_F(PolygonHelpers, ArcSweepAndVertexCounts)
{
    struct Case
    {
        const char *what;
        double a, m, e;
        double sweepDegrees;
        int n;
    };
    const Case cases[] = {
        {"quarter, counter-clockwise", 0, 45, 90, 90, 180},
        {"quarter, clockwise", 90, 45, 0, -90, 180},
        {"half through the bottom", 0, 270, 180, -180, 360},
        {"across the positive x axis", 350, 0, 10, 20, 40},
        {"across the x axis, clockwise", 10, 0, 350, -20, 40},
        {"three quarters", 0, 180, 270, 270, 540},
        {"half a degree", 30, 30.25, 30.5, 0.5, 3},
        {"one and a quarter degrees", 0, 0.6, 1.25, 1.25, 3}, // 2.5 vertices: at least 3
        {"1.8 degrees", 0, 1, 1.8, 1.8, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int n = 0;
        double start = 0, end = 0, sweep = 0;
        RCircle circle;
        ArcGeometry(n, start, end, sweep, circle, OnCircle(50, c.a), OnCircle(50, c.m), OnCircle(50, c.e));
        EXPECT_NEAR(circle.R, 50, 1e-9);
        EXPECT_NEAR(sweep, c.sweepDegrees * kPi / 180, 1e-6);
        EXPECT_NEAR(start, std::fmod(c.a + 360, 360) * kPi / 180, 1e-6);
        EXPECT_EQ(n, c.n);

        int n2 = 0;
        double start2 = 0, step = 0;
        ArcSteps(n2, start2, step, circle, OnCircle(50, c.a), OnCircle(50, c.m), OnCircle(50, c.e));
        EXPECT_EQ(n2, n);
        EXPECT_DOUBLE_EQ(step, sweep / (n - 1));
    }
}

// An arc ending a hundredth of a pixel short of the vertical through its centre: its end angle
// lies just below 90 degrees, not a quarter turn further, so the arc keeps its 10 degrees.
TEST_F(PolygonHelpers, ArcEndingJustShortOfAnAxisKeepsItsSweep)
{
    const double r = 1000;
    const RXYCoord end = P(0.01, std::sqrt(r * r - 0.0001));
    struct Case
    {
        const char *what;
        RXYCoord s, m, e;
        double sweepDegrees;
        int n;
    };
    const Case cases[] = {
        {"counter-clockwise onto the axis", OnCircle(r, 80), OnCircle(r, 85), end, 10, 20},
        {"clockwise away from the axis", end, OnCircle(r, 85), OnCircle(r, 80), -10, 20},
        {"across the positive x axis", P(r, -0.01), OnCircle(r, 5), OnCircle(r, 10), 10, 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int n = 0;
        double start = 0, endAngle = 0, sweep = 0;
        RCircle circle;
        ArcGeometry(n, start, endAngle, sweep, circle, c.s, c.m, c.e);
        EXPECT_NEAR(sweep, c.sweepDegrees * kPi / 180, 1e-4);
        EXPECT_EQ(n, c.n);
    }
}

TEST_F(PolygonHelpers, CollinearArcHasNoCircle)
{
    int n = 99;
    double start = 7, end = 8, sweep = 9;
    RCircle circle;
    ArcGeometry(n, start, end, sweep, circle, P(0, 0), P(1, 1), P(2, 2));
    EXPECT_EQ(circle.R, -1);
    EXPECT_EQ(n, 99);
    EXPECT_EQ(sweep, 9);

    TNewPolyArray poly = Poly({P(0, 0)});
    int count = 1;
    ArcToPolyline(poly, count, P(0, 0), P(1, 1), P(2, 2));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(poly[2].Coord, P(2, 2));
    EXPECT_TRUE(poly[2].ByArc);
}

TEST_F(PolygonHelpers, QuarterCircleAppendsInnerVerticesAndEnd)
{
    const RXYCoord start = P(10, 0), mid = OnCircle(10, 45), end = P(0, 10);
    TNewPolyArray poly = Poly({P(0, 0), start});
    int count = 2;
    ArcToPolyline(poly, count, start, mid, end);
    ASSERT_EQ(count, 2 + 178 + 1);
    ASSERT_EQ(poly.size(), static_cast<size_t>(count) + 1);
    EXPECT_FALSE(poly[2].ByArc);
    for (int k = 3; k <= count; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(poly[k].ByArc);
        EXPECT_TRUE(OnFourDecimals(poly[k].Coord.X));
        EXPECT_TRUE(OnFourDecimals(poly[k].Coord.Y));
        EXPECT_NEAR(std::hypot(poly[k].Coord.X, poly[k].Coord.Y), 10, 1e-4);
        // counter-clockwise from Start to End
        EXPECT_GT(std::atan2(poly[k].Coord.Y, poly[k].Coord.X), std::atan2(poly[k - 1].Coord.Y, poly[k - 1].Coord.X));
    }
    EXPECT_EQ(poly[count].Coord, end);
}

TEST_F(PolygonHelpers, TinyArcSkipsVerticesThatRoundTogether)
{
    // Radius 0.008: rounded to 4 decimals, some neighbouring vertices of the quarter circle
    // coincide.
    const RXYCoord start = P(0.008, 0), mid = OnCircle(0.008, 45), end = P(0, 0.008);
    TNewPolyArray poly = Poly({start});
    int count = 1;
    ArcToPolyline(poly, count, start, mid, end);
    EXPECT_LT(count, 1 + 179);
    EXPECT_GT(count, 2);
    for (int k = 2; k < count; ++k) // the inner ones differ from their predecessor
        EXPECT_FALSE(poly[k].Coord == poly[k - 1].Coord) << k;
    EXPECT_EQ(poly[count].Coord, end);
}

TEST_F(PolygonHelpers, ArcToPolylineClampsACountBeyondTheArray)
{
    TNewPolyArray poly = Poly({P(10, 0)});
    int count = 1000;
    ArcToPolyline(poly, count, P(10, 0), OnCircle(10, 1), OnCircle(10, 2));
    EXPECT_EQ(count, 1 + 2 + 1); // n = 4: two inner vertices and End
    EXPECT_EQ(poly.size(), 5u);
    EXPECT_EQ(poly[1].Coord, P(10, 0));

    TNewPolyArray empty;
    int none = 0;
    ArcToPolyline(empty, none, P(0, 0), P(1, 1), P(2, 2));
    EXPECT_EQ(none, 1);
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_EQ(empty[1].Coord, P(2, 2));
}

TEST_F(PolygonHelpers, EdgeListDropsZeroLengthEdgesAndCloses)
{
    struct Case
    {
        const char *what;
        TNewPolyArray poly;
        int count;
        int edges;
    };
    const Case cases[] = {
        {"closed triangle", Poly({P(0, 0), P(4, 0), P(0, 3), P(0, 0)}), 4, 3},
        {"open triangle gets a closing edge", Poly({P(0, 0), P(4, 0), P(0, 3)}), 3, 3},
        {"repeated vertex", Poly({P(0, 0), P(1, 0), P(1, 0.00001), P(1, 1), P(0, 0)}), 5, 3},
        {"one edge is not closed", Poly({P(0, 0), P(1, 0)}), 2, 1},
        {"there and back", Poly({P(0, 0), P(1, 0), P(0, 0)}), 3, 2},
        {"count beyond the array", Poly({P(0, 0), P(4, 0), P(0, 3)}), 50, 3},
        {"count below the vertices", Poly({P(0, 0), P(4, 0), P(0, 3)}), 2, 1},
        {"no vertices", TNewPolyArray{}, 4, 0},
        {"negative count", Poly({P(0, 0), P(4, 0), P(0, 3)}), -2, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TLineArray lines{TZavLine{9, 9, 9, 9}};
        EXPECT_EQ(BuildEdgeList(lines, c.poly, c.count), c.edges);
        EXPECT_EQ(lines.size(), static_cast<size_t>(c.edges));
    }
    TLineArray lines;
    BuildEdgeList(lines, Poly({P(0, 0), P(4, 0), P(0, 3)}), 3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].X1, 0);
    EXPECT_EQ(lines[2].Y1, 3);
    EXPECT_EQ(lines[2].X2, 0);
    EXPECT_EQ(lines[2].Y2, 0);
}

TEST_F(PolygonHelpers, SimplePolygons)
{
    struct Case
    {
        const char *what;
        TNewPolyArray poly;
        bool simple;
    };
    const Case cases[] = {
        {"triangle", Poly({P(0, 0), P(4, 0), P(0, 3), P(0, 0)}), true},
        {"square", Poly({P(0, 0), P(1, 0), P(1, 1), P(0, 1), P(0, 0)}), true},
        {"bow tie", Poly({P(0, 0), P(2, 2), P(2, 0), P(0, 2), P(0, 0)}), false},
        {"open bow tie", Poly({P(0, 0), P(2, 2), P(2, 0), P(0, 2)}), false},
        {"repeated vertex", Poly({P(0, 0), P(1, 0), P(1, 0), P(1, 1), P(0, 1), P(0, 0)}), true},
        {"runs back over the previous edge", Poly({P(0, 0), P(2, 0), P(2, 2), P(2, 0)}), false},
        {"two distinct edges", Poly({P(0, 0), P(1, 0), P(1, 0), P(0, 0)}), true},
        {"touches itself at a vertex", Poly({P(0, 0), P(4, 0), P(4, 4), P(2, 0), P(0, 4), P(0, 0)}), false},
        {"concave L", Poly({P(0, 0), P(4, 0), P(4, 1), P(1, 1), P(1, 4), P(0, 4), P(0, 0)}), true},
        {"empty", TNewPolyArray{}, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsSimplePolygon(c.poly, static_cast<int>(c.poly.size()) - 1), c.simple) << c.what;
}

TEST_F(PolygonHelpers, OutlineWithAnArcSideIsSimple)
{
    // A half disc: the diameter, then the arc back over the top.
    TNewPolyArray poly = Poly({P(-10, 0), P(10, 0)});
    int count = 2;
    ArcToPolyline(poly, count, P(10, 0), P(0, 10), P(-10, 0));
    EXPECT_EQ(count, 2 + 358 + 1);
    EXPECT_TRUE(IsSimplePolygon(poly, count));
    EXPECT_NEAR(AreaPolyN(poly, count), kPi * 100 / 2, 0.01);
}

TEST_F(PolygonHelpers, CrossingKindsAndWhereTheSearchStopped)
{
    struct Case
    {
        const char *what;
        TLineArray lines;
        int kind, i, j;
    };
    const Case cases[] = {
        {"doubles back", {{0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}, 1, 0, 1},
        {"crossing pair", {{0, 0, 2, 2}, {2, 2, 2, 0}, {2, 0, 0, 2}, {0, 2, 0, 0}}, 3, 0, 2},
        {"no crossing", {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 0}}, 0, 1, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int i = -5, j = -5;
        EXPECT_EQ(FindEdgeCrossing(c.lines, i, j), c.kind);
        EXPECT_EQ(i, c.i);
        EXPECT_EQ(j, c.j);
    }
    int i = -5, j = -5;
    EXPECT_EQ(FindEdgeCrossing(TLineArray{{0, 0, 1, 1}}, i, j), 0);
    EXPECT_EQ(i, -5); // no pair was looked at
}

TEST_F(PolygonHelpers, SegmentTests)
{
    EXPECT_EQ(PointOrientation(P(0, 0), P(1, 0), P(1, 1)), 2);
    EXPECT_EQ(PointOrientation(P(0, 0), P(1, 0), P(1, -1)), 1);
    EXPECT_EQ(PointOrientation(P(0, 0), P(1, 1), P(2, 2)), 0);
    EXPECT_EQ(PointOrientation(P(0, 0), P(1, 1), P(2, 2.0000001)), 2); // exact, no tolerance

    EXPECT_TRUE(PointOnSegment(P(0, 0), P(2, 0), P(4, 0)));
    EXPECT_TRUE(PointOnSegment(P(0, 0), P(4.00001, 0), P(4, 0))); // within 4 * 2e-5
    EXPECT_FALSE(PointOnSegment(P(0, 0), P(4.001, 0), P(4, 0)));

    struct Case
    {
        const char *what;
        TZavLine a, b;
        bool meet;
    };
    const Case cases[] = {
        {"cross", {0, 0, 2, 2}, {0, 2, 2, 0}, true},
        {"apart", {0, 0, 1, 0}, {0, 1, 1, 1}, false},
        {"T junction", {0, 0, 4, 0}, {2, 0, 2, 3}, true},
        {"collinear overlap, second starts on the first", {0, 0, 4, 0}, {2, 0, 6, 0}, true},
        {"collinear overlap, second ends on the first", {0, 0, 4, 0}, {6, 0, 2, 0}, true},
        {"collinear apart", {0, 0, 1, 0}, {2, 0, 3, 0}, false},
        // only the second edge's ends are tried on the first: a first edge lying inside the
        // second is not found
        {"first inside the second", {2, 0, 3, 0}, {0, 0, 6, 0}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SegmentsIntersect(c.a, c.b), c.meet) << c.what;
}

namespace {

TNewPolyArray StarOutline(int vertices, double cx, double cy)
{
    TNewPolyArray poly(1);
    for (int k = 0; k < vertices; ++k) {
        const double t = 2 * kPi * k / vertices;
        const double r = (k % 2) ? 90.0 : 100.0;
        poly.push_back(TPolyArrayEntry{P(cx + r * std::cos(t), cy + r * std::sin(t)), false});
    }
    return poly;
}

} // namespace

// Big figures are searched through their edges' boxes; the pair reported must be the one the
// search over every pair in order stops at.
TEST_F(PolygonHelpers, CrossingSearchOnBigFiguresMatchesThePlainSearch)
{
    std::vector<TNewPolyArray> figures;
    figures.push_back(StarOutline(500, 0, 0)); // simple
    figures.push_back(StarOutline(500, 1e6, -2e6)); // simple, far away
    {
        TNewPolyArray late = StarOutline(500, 0, 0); // one crossing near the end
        late[490].Coord = P(-50, 30);
        figures.push_back(late);
    }
    {
        TNewPolyArray doubled = StarOutline(300, 0, 0); // runs back over an edge
        doubled.insert(doubled.begin() + 201, doubled[199]);
        figures.push_back(doubled);
    }
    {
        // Edges on one sloped line, apart and overlapping, and vertices repeated.
        TNewPolyArray line(1);
        for (int k = 0; k < 120; ++k) {
            const double x = (k * 37 % 101) * 0.1;
            line.push_back(TPolyArrayEntry{P(x, 0.3 * x + 0.7), false});
            if (k % 17 == 0)
                line.push_back(line.back());
        }
        figures.push_back(line);
    }
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int f = 0; f < 30; ++f) { // random scribbles
        TNewPolyArray poly(1);
        const int n = 60 + static_cast<int>(next() % 300);
        const double spread = (f % 3 == 0) ? 5 : 1000;
        for (int k = 0; k < n; ++k)
            poly.push_back(TPolyArrayEntry{P(std::round((next() % 100000) / 100000.0 * spread * 100) / 100,
                                             std::round((next() % 100000) / 100000.0 * spread * 100) / 100),
                                           false});
        figures.push_back(poly);
    }
    int crossings = 0;
    for (size_t f = 0; f < figures.size(); ++f) {
        SCOPED_TRACE(f);
        TLineArray lines;
        BuildEdgeList(lines, figures[f], static_cast<int>(figures[f].size()) - 1);
        ASSERT_GT(lines.size(), 48u);
        int i = -1, j = -1, pi = -1, pj = -1;
        const int kind = FindEdgeCrossing(lines, i, j);
        EXPECT_EQ(kind, PlainEdgeCrossing(lines, pi, pj));
        EXPECT_EQ(i, pi);
        EXPECT_EQ(j, pj);
        crossings += kind != 0;
        if (f == 2 || f == 3) {
            EXPECT_EQ(kind, 3);
        }
    }
    EXPECT_GE(crossings, 30); // the scribbles, the late crossing and the doubled edge
    EXPECT_TRUE(IsSimplePolygon(figures[0], 500));
    EXPECT_TRUE(IsSimplePolygon(figures[1], 500));
    EXPECT_FALSE(IsSimplePolygon(figures[2], 500));
}
