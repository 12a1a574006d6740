/*
 * Works out circles, line equations, angles and polygon areas, treating differences within a set
 * tolerance as zero. The predicates read the tolerances, and the routines use them to turn away
 * degenerate input and leave a code in the shared status. An inscribed circle goes through
 * IntBisectTriangle for its centre and DistPntLine for its radius, which switches LineEquation to
 * unit normals for one call. PointAngle passes its vector through PseudoAngle and then
 * PseudoAngleToRadians. Since nested calls write the same status, it has to be read before the
 * next routine runs.
 */
#include "model/GeometryKernel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

double g_tol = 0;
double g_relTol = 0;
int g_status = kGeoOk;
// Only the inscribed circle asks for a unit normal, to read a true distance off the equation.
bool g_normaliseLines = false;

constexpr double kPi = std::numbers::pi;

// Each axis is tested by itself, so the band is a square: points may differ by the full tolerance
// in X and in Y at once.
bool SamePoint(const RXYCoord &p, const RXYCoord &q)
{
    return ZeroTol(p.X - q.X) && ZeroTol(p.Y - q.Y);
}

// Gives 0 instead of a huge or infinite value, so a caller that must tell the two apart tests the
// divisor first.
double SafeReciprocal(double x)
{
    return ZeroTol(x) ? 0.0 : 1.0 / x;
}

// Numbered 1 to 4 from the positive x axis towards positive y. The order of the tests matters:
// quadrant 1 also takes vectors up to the tolerance beyond its axes, and the zero vector. What is
// left for 4 has dy clearly negative.
int Quadrant(double dx, double dy)
{
    if (GEZeroTol(dx) && GEZeroTol(dy))
        return 1;
    if (LTZeroTol(dx) && GEZeroTol(dy))
        return 2;
    if (LTZeroTol(dx) && LTZeroTol(dy))
        return 3;
    return 4;
}

// The tangent of half the angle whose tangent is t. For |t| so large that t*t overflows, the
// first terms of its expansion stand in.
double HalfAngleTangent(double t)
{
    // Also keeps the last line from dividing by zero.
    if (ZeroTol(t))
        return 0;
    if (std::abs(t) > 1e150)
        return (t > 0 ? 1.0 : -1.0) - 1.0 / t;
    // For t = 0.75 the root is 1.25 and the result 0.25 / 0.75, a third.
    return (std::sqrt(t * t + 1) - 1) / t;
}

// The incentre: the vertices weighted by the lengths of the opposite sides.
bool IntBisectTriangle(const RXYCoord &p1, const RXYCoord &p2, const RXYCoord &p3, RXYCoord &centre)
{
    const double a = DistPntPnt(p2, p3);
    const double b = DistPntPnt(p3, p1);
    const double c = DistPntPnt(p1, p2);
    // Written as a negated "all non-zero", so that a side that is not a number is refused as well.
    if (!(NotZeroTol(a) && NotZeroTol(b) && NotZeroTol(c))) {
        g_status = kGeoZeroSide;
        return false;
    }
    // For (0, 0), (4, 0), (0, 3) the weights a, b, c are 5, 3, 4 and k is 1/12: X = 3 * 4 / 12 = 1
    // and Y = 4 * 3 / 12 = 1.
    const double k = SafeReciprocal(a + b + c);
    centre.X = (a * p1.X + b * p2.X + c * p3.X) * k;
    centre.Y = (a * p1.Y + b * p2.Y + c * p3.Y) * k;
    return true;
}

// Distance of P from the line through P1 and P2, from the normalised line equation.
double DistPntLine(const RXYCoord &p1, const RXYCoord &p2, const RXYCoord &p)
{
    RLineCoef coef;
    RLineDir dir;
    // The flag must go back to false at once, before any return, or later line equations would
    // come out scaled for every caller.
    g_normaliseLines = true;
    LineEquation(0, p1, p2, coef, dir);
    g_normaliseLines = false;
    // The 1 is only a filler; the caller has to look at the status before using the result.
    if (g_status != kGeoOk)
        return 1;
    // With A and B of unit length the left side of the equation is the signed distance. The line
    // (0, 0) to (4, 0) has B = -1, so (1, 1) lies 1 away.
    return std::abs(coef.A * p.X + coef.B * p.Y + coef.C);
}

// The terms of (x - CX)^2 + (y - CY)^2 = R^2 multiplied out, so centre and radius must be final.
// Centre (1, 1) with R 1 gives D = -2, E = -2, F = 1.
void SetCoefficients(RCircle &c)
{
    c.D = -2 * c.CX;
    c.E = -2 * c.CY;
    c.F = c.CX * c.CX + c.CY * c.CY - c.R * c.R;
}

} // namespace

void SetGeometryTolerance(double tol)
{
    g_tol = tol;
    g_relTol = 2 * tol;
}

double GeometryTolerance()
{
    return g_tol;
}
double GeometryRelTolerance()
{
    return g_relTol;
}
int GetGeometryStatus()
{
    return g_status;
}

bool ZeroTol(double x)
{
    return std::abs(x) <= g_tol;
}
bool NotZeroTol(double x)
{
    return std::abs(x) > g_tol;
}
bool GEZeroTol(double x)
{
    return x >= -g_tol;
}
bool GTZeroTol(double x)
{
    return x > g_tol;
}
bool LEZeroTol(double x)
{
    return x <= g_tol;
}
bool LTZeroTol(double x)
{
    return x < -g_tol;
}
// The band grows with the reference a, so the arguments are not interchangeable, and against a = 0
// the comparison is exact. With a tolerance of 0.00001 and a = 100 the band is 0.002.
bool EqualTol(double a, double b)
{
    return std::abs(b - a) <= std::abs(a) * g_relTol;
}
bool GETol(double a, double b)
{
    return b >= a - std::abs(a) * g_relTol;
}
bool GTTol(double a, double b)
{
    return b > a + std::abs(a) * g_relTol;
}
bool LETol(double a, double b)
{
    return b <= a + std::abs(a) * g_relTol;
}
bool LTTol(double a, double b)
{
    return b < a - std::abs(a) * g_relTol;
}

double DistPntPnt(const RXYCoord &p1, const RXYCoord &p2)
{
    const double dx = p1.X - p2.X;
    const double dy = p1.Y - p2.Y;
    return std::sqrt(dx * dx + dy * dy);
}

void CircleEquation(int mode, const RXYCoord &p1, const RXYCoord &p2, const RXYCoord &p3, RCircle &circle)
{
    g_status = kGeoOk;
    // Filled locally and copied out at the very end, which is why the early returns leave the
    // caller's circle as it was.
    RCircle c;
    switch (mode) {
    case 0: {
        const double dx = p1.X - p2.X;
        const double dy = p1.Y - p2.Y;
        if (ZeroTol(dx) && ZeroTol(dy)) {
            g_status = kGeoNoCircle;
            return;
        }
        c.R = std::sqrt(dx * dx + dy * dy) / 2;
        // Half spans within the tolerance become 0, so on an upright or level diameter the centre
        // takes P1's coordinate exactly.
        double hx = std::abs(p2.X - p1.X) / 2;
        double hy = std::abs(p2.Y - p1.Y) / 2;
        if (ZeroTol(hx))
            hx = 0;
        if (ZeroTol(hy))
            hy = 0;
        c.CX = p2.X >= p1.X ? p1.X + hx : p1.X - hx;
        c.CY = p2.Y >= p1.Y ? p1.Y + hy : p1.Y - hy;
        break;
    }
    case 1: {
        const double ex = p2.X - p1.X;
        const double ey = p2.Y - p1.Y;
        const double fx = p3.X - p1.X;
        const double fy = p3.Y - p1.Y;
        // Twice the signed area of the triangle, which vanishes when the points are collinear or
        // two of them coincide.
        const double det = fy * ex - fx * ey;
        if (ZeroTol(det)) {
            g_status = kGeoNoCircle;
            return;
        }
        // The check above rules out a determinant near zero, so this is the true reciprocal and
        // not the substitute 0.
        const double g = SafeReciprocal(2 * det);
        const double h = ex * ex + ey * ey;
        const double l = fx * fx + fy * fy;
        // (ux, uy) leads from P1 to the centre, so its length is the radius. For (0, 0), (4, 0),
        // (0, 3): det 12, h 16, l 9, hence ux = 48 / 24 = 2, uy = 36 / 24 = 1.5 and R = 2.5.
        const double ux = (fy * h - ey * l) * g;
        const double uy = g * (ex * l - fx * h);
        c.R = std::sqrt(ux * ux + uy * uy);
        c.CX = p1.X + ux;
        c.CY = p1.Y + uy;
        break;
    }
    case 2: {
        RXYCoord centre;
        if (!IntBisectTriangle(p1, p2, p3, centre))
            return;
        // The incentre is equally far from all three sides, so one side is enough.
        const double r = DistPntLine(p1, p2, centre);
        if (g_status != kGeoOk)
            return;
        c.CX = centre.X;
        c.CY = centre.Y;
        c.R = r;
        break;
    }
    case 3: {
        // The box may be given by either pair of opposite corners, in either order: the centre
        // is the midpoint of the diagonal and the box is square when both sides are equally long.
        const double dx = p1.X - p2.X;
        const double dy = p1.Y - p2.Y;
        if (ZeroTol(dx) && ZeroTol(dy)) {
            g_status = kGeoNoCircle;
            return;
        }
        if (NotZeroTol(std::abs(dx) - std::abs(dy))) {
            g_status = kGeoNotSquare;
            return;
        }
        // dx and dy keep their signs, so the centre falls between the corners whichever comes
        // first: (6, 0) and (2, 4) give centre (4, 2) and R 2.
        c.CX = p1.X - dx / 2;
        c.CY = p1.Y - dy / 2;
        c.R = std::abs(dx / 2);
        break;
    }
    default:
        g_status = kGeoBadMode;
        return;
    }
    SetCoefficients(c);
    circle = c;
}

double PseudoAngle(double dx, double dy)
{
    // Each quadrant measures from the axis it starts at, so 2 and 4 swap the roles of dx and dy.
    // The comparison before each division keeps the divisor away from zero and gives the next
    // whole number on the axis itself: (1, 1) gives 0.4142, (0, 1) gives 1 and (-1, 1) gives
    // 1.4142.
    switch (Quadrant(dx, dy)) {
    case 1:
        return GTZeroTol(dx) ? HalfAngleTangent(dy / dx) : 1.0;
    case 2:
        return GTZeroTol(dy) ? 1.0 + HalfAngleTangent(-dx / dy) : 2.0;
    case 3:
        return LTZeroTol(dx) ? 2.0 + HalfAngleTangent(dy / dx) : 3.0;
    default:
        return LTZeroTol(dy) ? 3.0 + HalfAngleTangent(-dx / dy) : 0.0;
    }
}

double PseudoAngleToRadians(double s)
{
    g_status = kGeoOk;
    // A value below zero but within the tolerance counts as 0 without an error code.
    if (LEZeroTol(s)) {
        if (!ZeroTol(s))
            g_status = kGeoAngleNegative;
        return 0;
    }
    // A pseudo-angle within the tolerance below a whole number counts in the next quadrant; the
    // fraction is then measured from that quadrant's start (clamped at 0), so the angle stays
    // continuous across each axis instead of jumping a quarter turn ahead.
    int quadrant;
    if (LTTol(1, s))
        quadrant = 0;
    else if (LTTol(2, s))
        quadrant = 1;
    else if (LTTol(3, s))
        quadrant = 2;
    else if (LTTol(4, s))
        quadrant = 3;
    else if (s < 4)
        return 0; // just short of a full turn: the positive x axis
    else {
        g_status = kGeoAngleTooLarge;
        return 0;
    }
    // Undoes the half-angle tangent: 1.4142 leaves 0.4142 in quadrant 1, whose doubled arctangent
    // is pi / 4, and the quarter turn added below makes 3 * pi / 4.
    const double base = 2 * std::atan(std::max(0.0, s - quadrant));
    switch (quadrant) {
    case 0:
        return base;
    case 1:
        return base + kPi / 2;
    case 2:
        return base + kPi;
    default:
        return base + 3 * kPi / 2;
    }
}

double PointAngle(const RCircle &circle, const RXYCoord &p)
{
    g_status = kGeoOk;
    const double dx = p.X - circle.CX;
    const double dy = p.Y - circle.CY;
    // Needed because PseudoAngle answers 1 for a zero vector, which would pass for a quarter turn.
    if (ZeroTol(dx) && ZeroTol(dy)) {
        g_status = kGeoSamePoints;
        return 0;
    }
    return PseudoAngleToRadians(PseudoAngle(dx, dy));
}

void LineEquation(int mode, const RXYCoord &p1, const RXYCoord &p2, RLineCoef &coef, RLineDir &dir)
{
    g_status = kGeoOk;
    const double dx = p1.X - p2.X;
    const double dy = p1.Y - p2.Y;
    if (ZeroTol(dx) && ZeroTol(dy)) {
        g_status = kGeoSamePoints;
        return;
    }
    // The check above keeps the root from being zero. Without normalising, the coefficients and
    // the direction grow with the distance between the points.
    const double r = g_normaliseLines ? 1 / std::sqrt(dx * dx + dy * dy) : 1.0;
    switch (mode) {
    case 0:
        // Both points satisfy the equation; swapping them flips the sign of all three
        // coefficients, so the sign of a plugged-in point depends on their order.
        coef.A = -dy * r;
        coef.B = dx * r;
        coef.C = r * (p2.X * p1.Y - p1.X * p2.Y);
        break;
    case 1:
        dir.X0 = p1.X;
        dir.Y0 = p1.Y;
        dir.DX = dx * r;
        dir.DY = dy * r;
        break;
    default:
        g_status = kGeoBadMode;
        break;
    }
}

double AreaPolyN(const TNewPolyArray &poly, int n)
{
    g_status = kGeoOk;
    // Entry 0 holds no vertex: the last usable index is size - 1.
    const int last = poly.empty() ? 0 : static_cast<int>(std::min<size_t>(poly.size() - 1, 0x7fffffff));
    // Clamped before any vertex is read; an empty array or a negative n then fails the next check.
    n = std::min(n, last);
    if (n < 3) {
        g_status = kGeoTooFewVertices;
        return 0;
    }
    if (!SamePoint(poly[1].Coord, poly[n].Coord)) {
        g_status = kGeoNotClosed;
        return 0;
    }
    // Measuring from the lowest X and Y leaves the area unchanged but keeps the products small, so
    // polygons far from the origin lose fewer digits.
    double minX = poly[1].Coord.X;
    double minY = poly[1].Coord.Y;
    for (int j = 2; j <= n; ++j) {
        minX = std::min(minX, poly[j].Coord.X);
        minY = std::min(minY, poly[j].Coord.Y);
    }
    double s = 0;
    for (int j = 1; j <= n; ++j) {
        // The last entry pairs with the first; as they coincide within the tolerance, this adds
        // next to nothing.
        const int k = j == n ? 1 : j + 1;
        const RXYCoord &pj = poly[j].Coord;
        const RXYCoord &pk = poly[k].Coord;
        // Each edge adds twice the signed area between it and the y axis. For the square (0, 0),
        // (2, 0), (2, 2), (0, 2) only the right-hand edge counts, 4 * -2 = -8, and the area is 4.
        s += ((pj.X - minX) + (pk.X - minX)) * ((pj.Y - minY) - (pk.Y - minY));
    }
    // The sign only tells the direction of travel; loops running opposite ways within one polygon
    // cancel before it is dropped.
    return std::abs(s) / 2;
}
