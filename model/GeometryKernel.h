#pragma once
#include <vector>

// Plane geometry in real-world coordinates with one process-wide tolerance and one status code.
// Every public routine below resets the status to 0 and sets a non-zero code when its input is
// degenerate; callers read it with GetGeometryStatus() right after the call. The predicates and
// DistPntPnt leave the status alone. The kernel is used from the user-interface thread only.

struct RXYCoord
{
    double X = 0;
    double Y = 0;
    bool operator==(const RXYCoord &) const = default;
};

// Centre, radius and the general equation x^2 + y^2 + D*x + E*y + F = 0 of a circle.
struct RCircle
{
    double CX = 0;
    double CY = 0;
    double R = 0;
    double D = 0;
    double E = 0;
    double F = 0;
};

// A*x + B*y + C = 0.
struct RLineCoef
{
    double A = 0;
    double B = 0;
    double C = 0;
};

// A point on the line and its direction.
struct RLineDir
{
    double X0 = 0;
    double Y0 = 0;
    double DX = 0;
    double DY = 0;
};

// One polygon vertex; ByArc marks a vertex produced by expanding an arc.
struct TPolyArrayEntry
{
    RXYCoord Coord;
    bool ByArc = false;
};

// Used one-based: entry 0 holds no vertex, entries 1..N hold the vertices.
using TNewPolyArray = std::vector<TPolyArrayEntry>;

// Status codes of the last public routine.
enum : int {
    kGeoOk = 0,
    kGeoBadMode = 1,
    kGeoSamePoints = 2,
    kGeoNoCircle = 5,
    kGeoZeroSide = 9,
    kGeoNotSquare = 10,
    kGeoAngleTooLarge = 19,
    kGeoAngleNegative = 20,
    kGeoTooFewVertices = 41,
    kGeoNotClosed = 62,
};

// Tol := tol and RelTol := 2 * tol. Both are 0 until this is called, which makes every
// tolerant comparison an exact one. The control sets 0.00001 once at start-up.
void SetGeometryTolerance(double tol);
double GeometryTolerance();
double GeometryRelTolerance();
int GetGeometryStatus();

bool ZeroTol(double x);
bool NotZeroTol(double x);
bool GEZeroTol(double x);
bool GTZeroTol(double x);
bool LEZeroTol(double x);
bool LTZeroTol(double x);
// Comparisons of b against the reference a, with a band of abs(a) * RelTol.
bool EqualTol(double a, double b);
bool GETol(double a, double b);
bool GTTol(double a, double b);
bool LETol(double a, double b);
bool LTTol(double a, double b);

double DistPntPnt(const RXYCoord &p1, const RXYCoord &p2);

// Mode 0: circle on the diameter P1-P2; 1: through P1, P2, P3; 2: inscribed in the triangle
// P1, P2, P3; 3: in the square box with opposite corners P1 and P2. Circle is written only on
// success (status 0).
void CircleEquation(int mode, const RXYCoord &p1, const RXYCoord &p2, const RXYCoord &p3, RCircle &circle);

// Angle of P about the circle's centre, radians in [0, 2*pi); 0 with status 2 at the centre.
double PointAngle(const RCircle &circle, const RXYCoord &p);

// The two steps of PointAngle: the pseudo-angle of a vector (0 <= s < 4, one unit per
// quadrant, tan of half the angle within it) and its conversion to radians (status 19 for 4 or
// more, 20 for a negative value).
double PseudoAngle(double dx, double dy);
double PseudoAngleToRadians(double s);

// Mode 0 fills coef (not normalised); mode 1 fills dir from P1 with the direction P2 -> P1.
void LineEquation(int mode, const RXYCoord &p1, const RXYCoord &p2, RLineCoef &coef, RLineDir &dir);

// Area of the closed polygon of entries 1..N (N repeats entry 1), never negative. Status 41
// for fewer than three vertices, 62 when not closed; the result is then 0. N is clamped to the
// entries the array holds.
double AreaPolyN(const TNewPolyArray &poly, int n);
