// Invariants: every public kernel routine resets the status and reports degenerate input with
// its code, writing no result; circles carry D = -2CX, E = -2CY, F = CX^2 + CY^2 - R^2; angles
// lie in [0, 2pi) and run continuously across every axis, exact axis points keep their values;
// polygon areas never depend on the direction of travel; the tolerance is global, so each test
// sets it and puts it back.
#include "model/GeometryKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

class GeometryKernel : public ::testing::Test
{
protected:
    void SetUp() override { SetGeometryTolerance(0.00001); }
    void TearDown() override { SetGeometryTolerance(0); }
};

RXYCoord P(double x = 0, double y = 0)
{
    return RXYCoord{x, y};
}

TNewPolyArray Poly(std::initializer_list<RXYCoord> pts)
{
    TNewPolyArray poly(1);
    for (const auto &p : pts)
        poly.push_back(TPolyArrayEntry{p, false});
    return poly;
}

void ExpectCoefficients(const RCircle &c)
{
    EXPECT_NEAR(c.D, -2 * c.CX, 1e-12);
    EXPECT_NEAR(c.E, -2 * c.CY, 1e-12);
    EXPECT_NEAR(c.F, c.CX * c.CX + c.CY * c.CY - c.R * c.R, 1e-12);
}

} // namespace

TEST_F(GeometryKernel, CircleModesFillTheCircleOrReportTheirStatus)
{
    struct Case
    {
        int mode;
        RXYCoord p1, p2, p3;
        int status;
        double cx, cy, r;
    };
    const double s2 = std::sqrt(2.0);
    const Case cases[] = {
        // through three points
        {1, P(0, 0), P(2, 0), P(0, 2), 0, 1, 1, s2},
        {1, P(0, 0), P(1, 1), P(2, 2), 5, 0, 0, 0},
        {1, P(3, 3), P(3, 3), P(5, 1), 5, 0, 0, 0},
        // on a diameter, either way round
        {0, P(0, 0), P(4, 0), P(), 0, 2, 0, 2},
        {0, P(4, 0), P(0, 0), P(), 0, 2, 0, 2},
        {0, P(1, 5), P(-3, 2), P(), 0, -1, 3.5, 2.5},
        {0, P(1, 1), P(1.000001, 1), P(), 5, 0, 0, 0},
        // inscribed in a triangle: the 3-4-5 triangle's incircle has radius 1
        {2, P(0, 0), P(4, 0), P(0, 3), 0, 1, 1, 1},
        {2, P(0, 0), P(0, 0), P(0, 3), 9, 0, 0, 0},
        // in a square box given by opposite corners, in any order
        {3, P(0, 0), P(2, 3), P(), 10, 0, 0, 0},
        {3, P(0, 0), P(2, 2), P(), 0, 1, 1, 1},
        {3, P(2, 2), P(0, 0), P(), 0, 1, 1, 1},
        {3, P(0, 0), P(-2, -2), P(), 0, -1, -1, 1},
        {3, P(0, 0), P(2, -2), P(), 0, 1, -1, 1},
        {3, P(1, 1), P(1, 1), P(), 5, 0, 0, 0},
        // unknown modes
        {4, P(0, 0), P(2, 0), P(0, 2), 1, 0, 0, 0},
        {-1, P(0, 0), P(2, 0), P(0, 2), 1, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " p1 (" << c.p1.X << "," << c.p1.Y << ") p2 (" << c.p2.X
                                        << "," << c.p2.Y << ")");
        RCircle circle{7, 8, 9, 10, 11, 12};
        CircleEquation(c.mode, c.p1, c.p2, c.p3, circle);
        EXPECT_EQ(GetGeometryStatus(), c.status);
        if (c.status != 0) {
            EXPECT_EQ(circle.CX, 7);
            EXPECT_EQ(circle.R, 9);
            EXPECT_EQ(circle.F, 12);
            continue;
        }
        EXPECT_NEAR(circle.CX, c.cx, 1e-12);
        EXPECT_NEAR(circle.CY, c.cy, 1e-12);
        EXPECT_NEAR(circle.R, c.r, 1e-12);
        ExpectCoefficients(circle);
    }
}

TEST_F(GeometryKernel, ThreePointCircleHasTheGivenCoefficients)
{
    RCircle c;
    CircleEquation(1, P(0, 0), P(2, 0), P(0, 2), c);
    EXPECT_NEAR(c.D, -2, 1e-12);
    EXPECT_NEAR(c.E, -2, 1e-12);
    EXPECT_NEAR(c.F, 0, 1e-12);
}

TEST_F(GeometryKernel, StatusIsResetByTheNextRoutine)
{
    RCircle c;
    CircleEquation(1, P(0, 0), P(1, 1), P(2, 2), c);
    ASSERT_EQ(GetGeometryStatus(), 5);
    EXPECT_DOUBLE_EQ(DistPntPnt(P(0, 0), P(3, 4)), 5); // leaves the status alone
    EXPECT_TRUE(ZeroTol(0));
    EXPECT_EQ(GetGeometryStatus(), 5);
    CircleEquation(1, P(0, 0), P(2, 0), P(0, 2), c);
    EXPECT_EQ(GetGeometryStatus(), 0);
}

TEST_F(GeometryKernel, LineEquationModes)
{
    RLineCoef coef;
    RLineDir dir;
    LineEquation(0, P(0, 0), P(2, 0), coef, dir);
    EXPECT_EQ(GetGeometryStatus(), 0);
    EXPECT_EQ(coef.A, 0);
    EXPECT_EQ(coef.B, -2);
    EXPECT_EQ(coef.C, 0);

    // Both points satisfy the equation.
    LineEquation(0, P(1, 2), P(4, -3), coef, dir);
    EXPECT_NEAR(coef.A * 1 + coef.B * 2 + coef.C, 0, 1e-12);
    EXPECT_NEAR(coef.A * 4 + coef.B * -3 + coef.C, 0, 1e-12);
    EXPECT_EQ(coef.A, -5); // not normalised: A = -(2 - (-3)), B = 1 - 4
    EXPECT_EQ(coef.B, -3);

    LineEquation(1, P(1, 2), P(4, -3), coef, dir);
    EXPECT_EQ(dir.X0, 1);
    EXPECT_EQ(dir.Y0, 2);
    EXPECT_EQ(dir.DX, -3); // from P2 towards P1
    EXPECT_EQ(dir.DY, 5);

    RLineCoef untouched{9, 9, 9};
    LineEquation(0, P(1, 1), P(1.000005, 0.999995), untouched, dir);
    EXPECT_EQ(GetGeometryStatus(), 2);
    EXPECT_EQ(untouched.A, 9);

    LineEquation(2, P(0, 0), P(1, 0), coef, dir);
    EXPECT_EQ(GetGeometryStatus(), 1);
}

TEST_F(GeometryKernel, PseudoAnglesPerQuadrant)
{
    struct Case
    {
        double dx, dy, s;
    };
    const double t = std::tan(kPi / 8); // half of 45 degrees
    const Case cases[] = {
        {1, 0, 0},
        {1, 1, t},
        {0, 1, 1},
        {-1, 1, 1 + t},
        {-1, 0, 2},
        {-1, -1, 2 + t},
        {0, -1, 3},
        {1, -1, 3 + t},
        {0.000005, 1, 1}, // within the tolerance of the axis
        // Tangents so steep that their square overflows still give the quadrant's end.
        {0.0001, 1e300, 1},
        {-0.0001, -1e300, 3},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(PseudoAngle(c.dx, c.dy), c.s, 1e-12) << c.dx << "," << c.dy;
}

TEST_F(GeometryKernel, PseudoAngleConversionStatuses)
{
    struct Case
    {
        double s;
        double radians;
        int status;
    };
    const Case cases[] = {
        {0, 0, 0},
        {0.000005, 0, 0}, // within the tolerance of 0
        {-0.5, 0, 20},
        {1, kPi / 2, 0},
        {2, kPi, 0},
        {3, 3 * kPi / 2, 0},
        {0.5, 2 * std::atan(0.5), 0},
        {3.5, 3 * kPi / 2 + 2 * std::atan(0.5), 0},
        {3.99999, 0, 0}, // just short of a full turn is the positive x axis
        // Just short of an axis counts from that axis, never from a little before it.
        {0.999995, kPi / 2, 0},
        {2.999995, 3 * kPi / 2, 0},
        {4, 0, 19},
        {7, 0, 19},
    };
    for (const auto &c : cases) {
        EXPECT_NEAR(PseudoAngleToRadians(c.s), c.radians, 1e-12) << c.s;
        EXPECT_EQ(GetGeometryStatus(), c.status) << c.s;
    }
}

TEST_F(GeometryKernel, PointAngleOnTheAxesAndAtTheCentre)
{
    const RCircle origin{};
    EXPECT_DOUBLE_EQ(PointAngle(origin, P(1, 0)), 0);
    EXPECT_DOUBLE_EQ(PointAngle(origin, P(0, 1)), kPi / 2);
    EXPECT_DOUBLE_EQ(PointAngle(origin, P(-1, 0)), kPi);
    EXPECT_DOUBLE_EQ(PointAngle(origin, P(0, -1)), 3 * kPi / 2);
    EXPECT_EQ(GetGeometryStatus(), 0);
    EXPECT_DOUBLE_EQ(PointAngle(origin, P(0, 0)), 0);
    EXPECT_EQ(GetGeometryStatus(), 2);
    const RCircle elsewhere{100, -50, 10, 0, 0, 0};
    EXPECT_NEAR(PointAngle(elsewhere, P(105, -50 + 5 * std::sqrt(3.0))), kPi / 3, 1e-12);
}

// A point a hundredth of a pixel off an axis through a circle's centre of radius 1000 lies about
// 1e-5 radians from the axis: within the tolerance band of the pseudo-angle, where the angle
// once jumped a quarter turn ahead (or fell to 0 with status 19 below a full turn).
TEST_F(GeometryKernel, PointAngleIsContinuousAcrossEveryAxis)
{
    const RCircle c{500, 400, 1000, 0, 0, 0};
    const double r = 1000;
    const double off = 0.01;
    struct Case
    {
        const char *where;
        double dx, dy, expected;
    };
    const Case cases[] = {
        {"just below 90", off, r, kPi / 2 - off / r},        {"just above 90", -off, r, kPi / 2 + off / r},
        {"just below 180", -r, off, kPi - off / r},          {"just above 180", -r, -off, kPi + off / r},
        {"just below 270", -off, -r, 3 * kPi / 2 - off / r}, {"just above 270", off, -r, 3 * kPi / 2 + off / r},
        {"just below 360", r, -off, 2 * kPi - off / r},      {"just above 0", r, off, off / r},
    };
    // The band is twice the tolerance wide: the error near an axis stays within it.
    const double allowed = 4 * GeometryRelTolerance();
    for (const auto &k : cases) {
        SCOPED_TRACE(k.where);
        const double a = PointAngle(c, P(c.CX + k.dx, c.CY + k.dy));
        EXPECT_EQ(GetGeometryStatus(), 0);
        EXPECT_GE(a, 0);
        EXPECT_LT(a, 2 * kPi);
        // Angles just below a full turn may come out as 0: compare on the circle.
        double diff = std::remainder(a - k.expected, 2 * kPi);
        EXPECT_LE(std::abs(diff), allowed) << "angle " << a;
    }
}

TEST_F(GeometryKernel, PointAngleIsMonotonicAroundTheCircle)
{
    const RCircle c{0, 0, 1, 0, 0, 0};
    double previous = -1;
    for (int i = 0; i < 3600; ++i) {
        const double t = i * 2 * kPi / 3600;
        const double a = PointAngle(c, P(1000 * std::cos(t), 1000 * std::sin(t)));
        EXPECT_GE(a, previous) << i;
        EXPECT_NEAR(a, t, 1e-4) << i;
        previous = a;
    }
}

TEST_F(GeometryKernel, PolygonAreaAndItsStatuses)
{
    struct Case
    {
        const char *what;
        TNewPolyArray poly;
        int n;
        double area;
        int status;
    };
    const Case cases[] = {
        {"unit square ccw", Poly({P(0, 0), P(1, 0), P(1, 1), P(0, 1), P(0, 0)}), 5, 1, 0},
        {"unit square cw", Poly({P(0, 0), P(0, 1), P(1, 1), P(1, 0), P(0, 0)}), 5, 1, 0},
        {"not closed", Poly({P(0, 0), P(1, 0), P(1, 1), P(0, 1), P(0, 0)}), 4, 0, 62},
        {"there and back", Poly({P(0, 0), P(1, 1), P(0, 0)}), 3, 0, 0},
        {"two vertices", Poly({P(0, 0), P(0, 0)}), 2, 0, 41},
        {"far from the origin", Poly({P(1e6, 1e6), P(1e6 + 3, 1e6), P(1e6 + 3, 1e6 + 4), P(1e6, 1e6)}), 4, 6, 0},
        {"closed within the tolerance", Poly({P(0, 0), P(2, 0), P(2, 2), P(0.000004, 0)}), 4, 2, 0},
        // N beyond the array is clamped to its last entry
        {"N beyond the array", Poly({P(0, 0), P(1, 0), P(1, 1), P(0, 1), P(0, 0)}), 500, 1, 0},
        {"N beyond an open array", Poly({P(0, 0), P(1, 0), P(1, 1)}), 9, 0, 62},
        {"empty array", TNewPolyArray{}, 5, 0, 41},
        {"only entry 0", TNewPolyArray(1), 3, 0, 41},
        {"negative N", Poly({P(0, 0), P(1, 0), P(1, 1), P(0, 0)}), -3, 0, 41},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(AreaPolyN(c.poly, c.n), c.area, 1e-5);
        EXPECT_EQ(GetGeometryStatus(), c.status);
    }
}

TEST_F(GeometryKernel, TolerancePredicates)
{
    EXPECT_TRUE(ZeroTol(0.00001));
    EXPECT_FALSE(ZeroTol(0.000011));
    EXPECT_TRUE(NotZeroTol(-0.000011));
    EXPECT_TRUE(GEZeroTol(-0.00001));
    EXPECT_FALSE(GTZeroTol(0.00001));
    EXPECT_TRUE(LEZeroTol(0.00001));
    EXPECT_FALSE(LTZeroTol(-0.00001));
    EXPECT_TRUE(LTZeroTol(-0.000011));
    // Relative band of 2e-5 times the reference.
    EXPECT_TRUE(EqualTol(100, 100.002));
    EXPECT_FALSE(EqualTol(100, 100.0021));
    EXPECT_TRUE(GETol(100, 99.998));
    EXPECT_FALSE(GTTol(100, 100.002));
    EXPECT_TRUE(GTTol(100, 100.0021));
    EXPECT_TRUE(LETol(100, 100.002));
    EXPECT_TRUE(LTTol(100, 99.9979));
    EXPECT_FALSE(LTTol(100, 99.998));
}

TEST(GeometryKernelTolerance, UnsetToleranceMeansExactComparisons)
{
    SetGeometryTolerance(0);
    EXPECT_EQ(GeometryTolerance(), 0);
    EXPECT_TRUE(ZeroTol(0));
    EXPECT_FALSE(ZeroTol(1e-300));
    EXPECT_FALSE(EqualTol(1, std::nextafter(1.0, 2.0)));
    RCircle c;
    CircleEquation(0, P(1, 1), P(1 + 1e-12, 1), P(), c);
    EXPECT_EQ(GetGeometryStatus(), 0);
    EXPECT_NEAR(c.R, 0.5e-12, 1e-15);

    SetGeometryTolerance(0.00001);
    EXPECT_DOUBLE_EQ(GeometryRelTolerance(), 0.00002);
    SetGeometryTolerance(0);
}
