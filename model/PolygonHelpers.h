#pragma once
#include "model/GeometryKernel.h"

#include <vector>

// Helpers on the real-world outline of an area figure: arcs expanded into vertices, the edge
// list of a polygon and the test for crossing edges that guards the area calculation.
//
// Polygon arrays are one-based as in the geometry kernel: entry 0 stays empty, entries 1..Count
// hold the vertices, and Count is the index of the last vertex. A Count beyond the array is
// clamped to the vertices the array holds.
//
// Two coordinates are the same when they differ by at most the kernel's relative tolerance
// (twice the absolute one), used here as an absolute bound.

// Both coordinates the same within the tolerance above.
bool SamePolygonPoint(const RXYCoord &p, const RXYCoord &q);
// Times 10000, rounded half to even, divided again: the precision outline vertices are kept at.
double RoundTo4Decimals(double v);

// One edge: start X, start Y, end X, end Y.
struct TZavLine
{
    double X1 = 0;
    double Y1 = 0;
    double X2 = 0;
    double Y2 = 0;
};
using TLineArray = std::vector<TZavLine>;

// The circle through Start, Mid and End and the arc's angles about it. The sweep is signed so
// that the arc passes through Mid (negative: clockwise); n is two vertices per degree of sweep,
// at least 3. Collinear points set circle.R to -1 and leave the other outputs alone.
void ArcGeometry(int &n, double &startAngle, double &endAngle, double &sweep, RCircle &circle, const RXYCoord &start,
                 const RXYCoord &mid, const RXYCoord &end);
// As ArcGeometry, with the step sweep / (n - 1) in place of the end angle and the sweep.
void ArcSteps(int &n, double &startAngle, double &step, RCircle &circle, const RXYCoord &start, const RXYCoord &mid,
              const RXYCoord &end);

// Appends the arc from Start through Mid to End after vertex Count: the inner vertices rounded
// to 4 decimals (a vertex the same as the last one is skipped), then End itself. Start is not
// appended: the caller holds it as the last vertex. Every appended vertex is marked ByArc and
// advances Count. Collinear points append End only.
void ArcToPolyline(TNewPolyArray &poly, int &count, const RXYCoord &start, const RXYCoord &mid, const RXYCoord &end);

// The pieces a cubic Bezier curve is measured and outlined by: enough that a quarter circle drawn
// as one curve comes within a hundred-thousandth of its length and area.
constexpr int kBezierPieces = 64;

// The point at T (0 to 1) of the cubic Bezier curve from Start through the control points C1 and
// C2 to End.
RXYCoord BezierPoint(const RXYCoord &start, const RXYCoord &c1, const RXYCoord &c2, const RXYCoord &end, double t);

// Appends the curve from Start through the control points C1 and C2 to End after vertex Count
// as kBezierPieces straight pieces, End last; Start is not appended (the caller holds it as the
// last vertex). The control points themselves are never vertices.
void BezierToPolyline(TNewPolyArray &poly, int &count, const RXYCoord &start, const RXYCoord &c1, const RXYCoord &c2,
                      const RXYCoord &end);

// Edges between consecutive distinct vertices 1..Count, plus a closing edge when the outline is
// open and has at least two edges. Returns the number of edges.
int BuildEdgeList(TLineArray &lines, const TNewPolyArray &poly, int count);

// 0 when no pair of edges crosses; 1 when an edge doubles back over the one before it; 3 when
// two edges intersect. I and J name the pair where the search stopped.
int FindEdgeCrossing(const TLineArray &lines, int &i, int &j);

// 0 collinear, 1 and 2 the two turning senses of P -> Q -> R (exact, no tolerance).
int PointOrientation(const RXYCoord &p, const RXYCoord &q, const RXYCoord &r);
// Q lies within the box spanned by P and R, tolerant at the bounds.
bool PointOnSegment(const RXYCoord &p, const RXYCoord &q, const RXYCoord &r);
bool SegmentsIntersect(const TZavLine &a, const TZavLine &b);

// True when the polygon of vertices 1..Count has fewer than three edges or no crossing edges.
bool IsSimplePolygon(const TNewPolyArray &poly, int count);
