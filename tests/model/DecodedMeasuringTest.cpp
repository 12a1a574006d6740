// Invariants: measuring over the lines decoded once gives, to the last bit, what reading every
// point line again at each use gives: the area, the continuous length, their result codes and
// the complex-area answer, for every takeoff text of the fuzz corpus, the engine tests'
// figures, a full cell and random figures, under every units, rounding and dual-scale setting.
// The crossing check answers as the search over every pair of edges does; a point line reads
// the same through its one-pass path as through the general number readers.
//
// The reference below is the straightforward reading: each access reads its line with the
// general number readers, every pair of outline edges is tested.
#include "EngineFixture.h"

#include "model/GeometryKernel.h"
#include "model/PointLine.h"
#include "model/PolygonHelpers.h"
#include "platform/rtl/Rounding.h"

#include <QDir>
#include <QFile>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <utility>

namespace {

constexpr double kPi = std::numbers::pi;

// Works in ten-thousandths. In the default rounding mode nearbyint sends a tie to the even
// neighbour, so a product of exactly 2.5 gives 0.0002 and one of 3.5 gives 0.0004. Adding a half
// and truncating would answer differently, and the comparisons are made to the last bit.
double round4(double v)
{
    return std::nearbyint(v * 10000.0) / 10000.0;
}

// The sign of a cross product: 1 for a positive value, 2 for a negative one, 0 only when it is
// exactly zero, with no tolerance. For p (0,0), q (1,0), r (1,1) the value is 0*0 - 1*1 = -1, so
// the answer is 2.
int orientation(const RXYCoord &p, const RXYCoord &q, const RXYCoord &r)
{
    const double v = (q.Y - p.Y) * (r.X - q.X) - (q.X - p.X) * (r.Y - q.Y);
    return v > 0 ? 1 : v < 0 ? 2 : 0;
}

// The point tested is the middle argument. Only the box around p and r is looked at, so the answer
// means "on the segment" only if the three points are already known to lie on one line; callers
// ask after orientation has given 0.
bool onSegment(const RXYCoord &p, const RXYCoord &q, const RXYCoord &r)
{
    return LETol(std::max(p.X, r.X), q.X) && GETol(std::min(p.X, r.X), q.X) && LETol(std::max(p.Y, r.Y), q.Y) &&
        GETol(std::min(p.Y, r.Y), q.Y);
}

// The tolerance is applied to each axis separately and a difference equal to it still counts as
// the same point. It is read on each call, so outlines have to be compared under the tolerance
// they were built with.
bool samePoint(double x1, double y1, double x2, double y2)
{
    const double tol = GeometryRelTolerance();
    return std::abs(x1 - x2) <= tol && std::abs(y1 - y2) <= tol;
}

// The crossing kind of the first crossing pair in the order of the pairs, with that pair.
struct Crossing
{
    // 0 for no crossing, 1 for two edges that run between the same two points in opposite
    // directions, 3 for edges that cross or touch. With kind 0 the indexes merely name the last
    // pair looked at, so they are worth comparing only when kind is not 0.
    int kind = 0;
    int i = 0;
    int j = 0;
};

// Stops at the first hit, so the order of the two loops is part of the answer: the lowest first
// edge wins, then the lowest second one. A faster search has to report this same pair, not just
// some crossing.
Crossing everyPairSearch(const TLineArray &lines)
{
    Crossing c;
    const int edges = static_cast<int>(lines.size());
    if (edges < 2)
        return c;
    for (int a = 0; a <= edges - 2; ++a)
        for (int b = a + 1; b <= edges - 1; ++b) {
            c.i = a;
            c.j = b;
            const TZavLine &ei = lines[a], &ej = lines[b];
            // Edges joined end to start share a vertex by design and must not count as touching.
            // The exception is the second edge leading back to the start of the first, as in
            // (0,0)-(100,0) followed by (100,0)-(0,0), which is kind 1.
            if (samePoint(ei.X2, ei.Y2, ej.X1, ej.Y1)) {
                if (samePoint(ej.X2, ej.Y2, ei.X1, ei.Y1)) {
                    c.kind = 1;
                    return c;
                }
                continue;
            }
            // The same neighbourhood seen from the other side, chiefly the closing edge, whose end
            // is the start of the first edge.
            if (samePoint(ej.X2, ej.Y2, ei.X1, ei.Y1))
                continue;
            const RXYCoord as{ei.X1, ei.Y1}, ae{ei.X2, ei.Y2}, bs{ej.X1, ej.Y1}, be{ej.X2, ej.Y2};
            const int o1 = orientation(as, ae, bs), o2 = orientation(as, ae, be);
            const int o3 = orientation(bs, be, as), o4 = orientation(bs, be, ae);
            // The first clause finds edges whose ends lie on different sides of each other. The
            // other two are needed for edges on one line, where the orientations no longer differ:
            // for (0,0)-(2,0) and (1,0)-(3,0) both o1 and o2 are 0, and the start (1,0) lying on
            // the first edge gives kind 3.
            if ((o1 != o2 && o3 != o4) || (o1 == 0 && onSegment(as, bs, ae)) || (o2 == 0 && onSegment(as, be, ae))) {
                c.kind = 3;
                return c;
            }
        }
    return c;
}

// Outlines count their vertices from 1 and leave element 0 unused. Edges shorter than the
// tolerance are dropped, so the result can hold fewer edges than the outline has vertices, and
// edge indexes are positions in this list, not vertex numbers.
TLineArray edgesOf(const TNewPolyArray &poly, int count)
{
    TLineArray lines;
    // The empty case is taken out first because std::clamp needs its upper bound not to lie below
    // the lower one, and size - 1 would be -1.
    count = poly.empty() ? 0 : std::clamp(count, 0, static_cast<int>(poly.size()) - 1);
    for (int k = 1; k <= count - 1; ++k) {
        const RXYCoord &a = poly[k].Coord, &b = poly[k + 1].Coord;
        if (!samePoint(a.X, a.Y, b.X, b.Y))
            lines.push_back(TZavLine{a.X, a.Y, b.X, b.Y});
    }
    // Closes an open outline. Three distinct vertices give two edges here and a third one back to
    // the start; an outline that already repeats its first vertex gets none.
    if (lines.size() >= 2 && !samePoint(lines.back().X2, lines.back().Y2, lines.front().X1, lines.front().Y1))
        lines.push_back(TZavLine{lines.back().X2, lines.back().Y2, lines.front().X1, lines.front().Y1});
    return lines;
}

// The area and continuous length of the current cell as the engine works them out, reading each
// point line again wherever a point is used.
class LineByLineMeasure
{
public:
    // Keeps references to the draw list and to its current point list, so there must be a current
    // list and the object must not be kept once another cell is made current. expectSameCell
    // therefore makes a new one for each comparison.
    explicit LineByLineMeasure(TZavAdvDrawListN &draw) : d(draw), list(*draw.CurrentList()) { }

    struct Result
    {
        // For the area, 1 means worked out or no points at all, and 2 means only one or two
        // points. For the length, 1 means no points and 2 means there were some.
        int code = 0;
        double value = 0;
        bool complex = false;
        // The vertex lists of the figures area() went through, kept so that the crossing check can
        // be compared on the same outlines afterwards. A length leaves it empty.
        std::vector<TNewPolyArray> outlines;
    };

    // The earlier area has to be passed in because one or two points leave it standing with code
    // 2, whereas an empty cell sets it to 0 with code 1.
    Result area(double previous)
    {
        Result out;
        complex = false;
        outlines.clear();
        const int n = count();
        double result = previous;
        out.code = 1;
        if (n < 3) {
            if (n == 0)
                result = 0;
            else
                out.code = 2;
        } else {
            double sum = 0;
            // s is the index where the running figure starts and r the number of points in it, 0
            // meaning that none is open. A move, three lines and a close at indexes 0 to 4 bring r
            // to 4 before the close, which then measures figureArea(0, 4, 5) and sets s to 5.
            int r = 0, s = 0;
            for (int i = 0; i < n; ++i) {
                const TDrawAction a = action(i);
                const bool figureStart = a == daMove || a == daNegMove || a == daCircle1 || a == daRect1 ||
                    a == daNegCircle1 || a == daNegRect1;
                // A new start also ends a figure that was never closed, up to the point before it.
                if (figureStart) {
                    if (r != 0)
                        sum += figureArea(s, i - 1, r);
                    s = i;
                    r = 1;
                } else if (a == daClose) {
                    if (r != 0)
                        sum += figureArea(s, i, r + 1);
                    r = 0;
                    s = i + 1;
                } else if (a == daArc3) {
                    // An arc counts as many points as the steps it is split into, which matters
                    // for the limit of 10000 in figureArea. It needs the two points before it,
                    // hence the index check.
                    if (i >= 2) {
                        int steps = 0;
                        double startAngle = 0, step = 0;
                        RCircle circle;
                        const TZavRealPoint p0 = point(i - 2), p1 = point(i - 1), p2 = point(i);
                        ArcSteps(steps, startAngle, step, circle, RXYCoord{p0.X, p0.Y}, RXYCoord{p1.X, p1.Y},
                                 RXYCoord{p2.X, p2.Y});
                        r += steps;
                    }
                } else if (a == daCircle3 || a == daRect3) {
                    // Measured only when exactly two points precede it in the figure, as a
                    // circle's or rectangle's first and second do. A move followed directly by
                    // daCircle3 has r at 1 and adds nothing.
                    if (r == 2) {
                        sum += a == daCircle3 ? circleArea(s) : rectangleArea(s);
                        r = 0;
                        s = i + 1;
                    }
                } else if ((a >= daAnnotateStart && a <= daHighlightEnd) || a == daAnnotateFont) {
                    r = 0;
                    s = i + 1;
                } else {
                    ++r;
                }
            }
            // At the end of the cell an unclosed figure needs more than two points to count,
            // unlike one ended by a close or by the start of another.
            if (r > 2)
                sum += figureArea(s, n - 1, r);
            // The sum is in square sheet units whichever kind of figure it came from, so it takes
            // one factor for each axis.
            result = d.AdjFactor() * d.AdjFactorY() * sum;
        }
        out.value = result;
        out.complex = complex;
        out.outlines = outlines;
        return out;
    }

    // Adds up signed segments run by run. subTotal holds the run in progress and goes into the
    // length when a close, a new start or the end of the cell finishes it; r counts the run's
    // points and begins at 1, as if a first point had been set.
    Result continuousLength()
    {
        Result out;
        double length = 0, subTotal = 0;
        int r = 1;
        bool negative = false;
        const int n = count();
        out.code = 1;
        auto finishRun = [&] {
            length += subTotal;
            subTotal = 0;
            r = 0;
        };
        if (n > 0) {
            out.code = 2;
            const bool areaCell = d.TabletAction() == taArea;
            for (int i = 0; i < n; ++i) {
                switch (action(i)) {
                case daMove:
                case daNegMove:
                    if (r > 1)
                        finishRun();
                    r = 1;
                    // Deductions are subtracted only outside area cells; in an area cell the edge
                    // of a hole adds to the outline length. For an outline of 600 and a hole of
                    // 300, an area cell gives 900 and a length cell 300, before scaling.
                    negative = action(i) == daNegMove && !areaCell;
                    break;
                case daLine:
                    subTotal += segmentLength(i, negative);
                    ++r;
                    break;
                case daClose:
                    subTotal += segmentLength(i, negative);
                    if (r > 1)
                        finishRun();
                    break;
                case daArc3:
                    // The middle point, daArc2, adds nothing by itself and falls to the default
                    // case, so the whole arc is measured here from the three points ending at i.
                    if (i >= 2) {
                        subTotal += arcLength(i - 2, negative);
                        r += 3;
                    }
                    break;
                case daCircle1:
                case daRect1:
                    if (r > 1)
                        finishRun();
                    negative = false;
                    break;
                case daNegCircle1:
                case daNegRect1:
                    if (r > 1)
                        finishRun();
                    negative = !areaCell;
                    break;
                case daCircle3:
                    if (i >= 2) {
                        // Assigned, not added: a run of more than one point was already finished
                        // when the circle's first point came.
                        subTotal = circleLength(i - 2, negative);
                        finishRun();
                    }
                    break;
                case daRect3:
                    if (i >= 2) {
                        const bool neg = negative && !areaCell;
                        // Two neighbouring sides, each doubled. Corners (50,0), (53,0), (53,4)
                        // give 2*4 + 2*3 = 14 before scaling. Each side is rounded before it is
                        // doubled, so rounding the whole perimeter once would give another result.
                        subTotal = 2 * segmentLength(i, neg) + 2 * segmentLength(i - 1, neg);
                        finishRun();
                    }
                    break;
                default:
                    break;
                }
            }
            // Takes in a last run that no close or new start has finished.
            if (r > 0 && subTotal != 0)
                finishRun();
        }
        out.value = length;
        return out;
    }

private:
    int count() const { return list.count(); }
    // Reads the line anew on each call, which is what makes this the slow reference. Indexes
    // outside the list and codes outside the known actions become daNone, so the loops above need
    // no check of their own.
    TDrawAction action(int i) const
    {
        if (i < 0 || i >= count())
            return daNone;
        const int code = ReadPointLineFields(list[i]).action;
        return code >= 0 && code < kDrawActionCount ? static_cast<TDrawAction>(code) : daNone;
    }
    // Coordinates are rounded to four decimals straight after reading, before any use. An index
    // outside the list gives a default point.
    TZavRealPoint point(int i) const
    {
        if (i < 0 || i >= count())
            return {};
        const TPointLineValues v = ReadPointLineFields(list[i]);
        return TZavRealPoint{round4(v.x), round4(v.y)};
    }
    // 0 stands for "no conversion", not for a factor, so callers must test for it before
    // multiplying. Feet units on centimetre axes divide by 2.54, metric units on inch axes
    // multiply by 2.54, and matching pairs are left alone.
    void axisFactors(double &kx, double &ky)
    {
        kx = ky = 0;
        const int units = d.Units();
        if (units == kUnitsArchitectural || units == kUnitsEngineering) {
            kx = d.XAxis()->axUnits == 2 ? 1 / 2.54 : 0;
            ky = d.YAxis()->axUnits == 2 ? 1 / 2.54 : 0;
        } else if (units == kUnitsMetric) {
            kx = d.XAxis()->axUnits == 1 ? 2.54 : 0;
            ky = d.YAxis()->axUnits == 1 ? 2.54 : 0;
        }
    }
    // Turns a device point into sheet units. 254 at a resolution of 100 is 2.54, and on a
    // centimetre axis under feet units that becomes 1. A resolution of 0 gives 0 instead of a
    // division by zero. Rounding comes last, after the conversion, and moving it would change the
    // final bits.
    RXYCoord rxy(int i)
    {
        const TZavRealPoint p = point(i);
        double kx, ky;
        axisFactors(kx, ky);
        double x = d.XRes() != 0 ? p.X / d.XRes() : 0;
        double y = d.YRes() != 0 ? p.Y / d.YRes() : 0;
        if (kx != 0)
            x *= kx;
        if (ky != 0)
            y *= ky;
        return RXYCoord{round4(x), round4(y)};
    }
    double distance(const RXYCoord &p1, const RXYCoord &p2)
    {
        const double dx = p1.X - p2.X, dy = p1.Y - p2.Y;
        return std::sqrt(dx * dx + dy * dy);
    }
    // With two different axis slopes the distance is split at q, where the line through p1 with
    // slope m1 meets the line through p2 with slope m2. For p1 (0,0), p2 (3,4), m1 = 0 and m2 = 1,
    // q is (-1,0). Each leg takes the factor of its own axis and the root of the summed squares
    // joins them. Equal slopes never meet in one point and would divide by zero, so they use the
    // plain distance.
    double dualDistance(const RXYCoord &p1, const RXYCoord &p2)
    {
        const double m1 = d.SlopeX(), m2 = d.SlopeY();
        if (m1 == m2)
            return distance(p1, p2) * d.AdjFactor();
        RXYCoord q;
        q.X = (p2.Y - p1.Y - m2 * p2.X + m1 * p1.X) / (m1 - m2);
        q.Y = (q.X - p1.X) * m1 + p1.Y;
        const double a = distance(p1, q) * d.AdjFactor();
        const double b = distance(p2, q) * d.AdjFactorY();
        return std::sqrt(a * a + b * b);
    }
    // The tables hold steps per unit, indexed by the rounding code less one. Under feet units code
    // 6 means 12 steps, so 1.23 becomes 14.76 steps, then 15, then 1.25. Code 0 and codes outside
    // the table leave the value as it is.
    double roundMeasurement(double value)
    {
        const int rounding = d.Rounding();
        if (rounding == 0)
            return value;
        static constexpr double kFeetSteps[] = {1, 2, 3, 4, 1.5, 12, 0.5};
        static constexpr double kMetreSteps[] = {1, 2, 10, 100};
        const int units = d.Units();
        double step = 0;
        if ((units == kUnitsArchitectural || units == kUnitsEngineering) && rounding >= 1 && rounding <= 7)
            step = kFeetSteps[rounding - 1];
        else if (units == kUnitsMetric && rounding >= 1 && rounding <= 4)
            step = kMetreSteps[rounding - 1];
        if (step == 0)
            return value;
        const double steps = value * step;
        int32_t n;
        if (d.RoundUp()) {
            // Without this slack a length that is a whole number of steps but for floating-point
            // noise would be pushed up by one: 5.0000000001 steps stay at 5. It grows with the
            // value because the noise does.
            const double slack = 1e-9 * std::max(1.0, std::fabs(steps));
            // The value is clamped before the cast because converting a double outside the int64_t
            // range is undefined; 9.2e18 lies just inside it.
            n = rtl::SaturateToInt(static_cast<int64_t>(std::max(-9.2e18, std::min(9.2e18, std::ceil(steps - slack)))));
        } else {
            n = rtl::RoundToInt(steps);
        }
        return n / step;
    }
    // i names the segment's end point, so index 0 has no segment. Each segment is rounded by
    // itself before being added, and the sign comes after the rounding: a deduction of 1.2 rounded
    // up to whole units becomes -2, not -1.
    double segmentLength(int i, bool negative)
    {
        if (count() < 2 || i >= count() || i < 1)
            return 0;
        const double length = roundMeasurement(dualDistance(rxy(i - 1), rxy(i)));
        return negative ? -length : length;
    }
    // The three points at a, a + 1 and a + 2 fix the circle; if they do not, the length is 0.
    // Unlike a straight segment, the result is not rounded.
    double circleLength(int a, bool negative)
    {
        double subTotal = 0;
        RCircle circle;
        CircleEquation(1, rxy(a), rxy(a + 1), rxy(a + 2), circle);
        if (GetGeometryStatus() == 0) {
            // With two scales a circle is no longer a circle, so it is measured as 180 chords of
            // one 180th of a turn each. The last angle is set to exactly 0 so that the final chord
            // ends on the starting point.
            if (d.DualScale()) {
                RXYCoord prev{circle.CX + circle.R, circle.CY};
                for (int k = 1; k <= 180; ++k) {
                    const double angle = k == 180 ? 0.0 : k * 0.0349065850398866;
                    const RXYCoord next{circle.CX + circle.R * std::cos(angle), circle.CY + circle.R * std::sin(angle)};
                    subTotal += dualDistance(prev, next);
                    prev = next;
                }
            } else {
                subTotal = d.AdjFactor() * 2 * kPi * circle.R;
            }
        }
        return negative && d.TabletAction() != taArea ? -subTotal : subTotal;
    }
    // When no circle passes through the three points, the arc counts as the straight line between
    // its ends.
    double arcLength(int a, bool negative)
    {
        const RXYCoord start = rxy(a), mid = rxy(a + 1), end = rxy(a + 2);
        RCircle circle;
        CircleEquation(1, start, mid, end, circle);
        double length;
        if (GetGeometryStatus() != 0) {
            length = dualDistance(start, end);
        } else {
            const double a1 = PointAngle(circle, start), a2 = PointAngle(circle, mid), a3 = PointAngle(circle, end);
            const double twoPi = 2 * kPi;
            double s;
            // The middle point decides which way round the arc goes. With start, middle and end at
            // 0, 45 and 90 degrees the sweep is 90; with the middle at 270 it does not lie between
            // the ends, so the sweep is the other 270.
            if (a3 > a1)
                s = (a1 <= a2 && a2 <= a3) ? a3 - a1 : twoPi - (a3 - a1);
            else
                s = (a3 <= a2 && a2 <= a1) ? a1 - a3 : twoPi - (a1 - a3);
            if (!d.DualScale()) {
                length = s * d.AdjFactor() * circle.R;
            } else {
                // Both runs are measured counter-clockwise from the start. If the middle point
                // comes no later than the end, the arc runs that way, otherwise the chords step
                // backwards.
                const double ccwRun = std::fmod(a3 - a1 + twoPi, twoPi);
                const double midRun = std::fmod(a2 - a1 + twoPi, twoPi);
                const double direction = midRun <= ccwRun ? 1.0 : -1.0;
                // Only whole steps are walked here, and the chord after the loop covers what is
                // left up to the true end. A sweep of 0.1 takes two steps and a last chord over
                // about 0.03.
                const int steps = static_cast<int>(rtl::Trunc(s / 0.0349065850398866));
                length = 0;
                RXYCoord prev = start;
                for (int k = 1; k <= steps; ++k) {
                    const double angle = a1 + direction * k * 0.0349065850398866;
                    const RXYCoord next{circle.CX + circle.R * std::cos(angle), circle.CY + circle.R * std::sin(angle)};
                    length += dualDistance(prev, next);
                    prev = next;
                }
                if (s > 0)
                    length += dualDistance(prev, end);
            }
        }
        return negative && d.TabletAction() != taArea ? -length : length;
    }
    // Converts a finished area, not its points: 20000 square device units at 100 by 100 are 2
    // square sheet units. The order of the multiplications is kept because the result is compared
    // bit for bit.
    double deviceAreaToReal(double area)
    {
        const double xRes = d.XRes(), yRes = d.YRes();
        double x = (xRes * yRes) != 0 ? area / (xRes * yRes) : 0;
        double y = 1;
        double kx, ky;
        axisFactors(kx, ky);
        if (kx != 0)
            x *= kx;
        if (ky != 0)
            y *= ky;
        // Not rounded: the sheet's square units are scaled by the factor squared afterwards.
        return x * y;
    }
    // Builds the outline from device points s to e and converts only the resulting area, while
    // circles and rectangles convert their points first. r is the point count kept by area();
    // above 10000 the figure gives 0 and leaves no outline.
    double figureArea(int s, int e, int r)
    {
        if (r > 10000)
            return 0;
        TNewPolyArray poly(1);
        int n = 0;
        RXYCoord mid;
        for (int i = s; i <= e; ++i) {
            const int a = action(i);
            const TZavRealPoint p = point(i);
            // The middle of an arc is only remembered, not made a vertex. The end point then
            // replaces the arc by a polyline from the last vertex; an arc end with no vertex
            // before it is taken as an ordinary one.
            if (a == daArc2) {
                mid = RXYCoord{p.X, p.Y};
            } else if (a == daArc3 && n > 0) {
                const RXYCoord start = poly[n].Coord;
                ArcToPolyline(poly, n, start, mid, RXYCoord{p.X, p.Y});
            } else {
                ++n;
                if (static_cast<int>(poly.size()) <= n)
                    poly.resize(n + 1);
                poly[n].Coord = RXYCoord{p.X, p.Y};
                poly[n].ByArc = false;
            }
        }
        // Trimmed so that size - 1 is the vertex count, which expectSameCell relies on when it
        // checks the outline again.
        poly.resize(static_cast<size_t>(n) + 1);
        outlines.push_back(poly);
        const TLineArray lines = edgesOf(poly, n);
        // A figure that crosses itself adds 0 and marks the whole cell as complex, but the other
        // figures of the cell still count.
        if (lines.size() >= 3 && everyPairSearch(lines).kind != 0) {
            complex = true;
            return 0;
        }
        double area = AreaPolyN(poly, n);
        if (action(s) == daNegMove)
            area = -area;
        if (GetGeometryStatus() != 0)
            area = 0;
        return deviceAreaToReal(area);
    }
    // Three corners closed to a triangle give half the rectangle, hence the factor 2. For 200 by
    // 100 that is 10000 doubled to 20000. A start other than daRect1 makes it a deduction. The
    // points are already in sheet units, so no further conversion follows.
    double rectangleArea(int s)
    {
        TNewPolyArray poly(5);
        poly[1].Coord = rxy(s);
        poly[2].Coord = rxy(s + 1);
        poly[3].Coord = rxy(s + 2);
        poly[4].Coord = poly[1].Coord;
        const double area = AreaPolyN(poly, 4) * (action(s) == daRect1 ? 2 : -2);
        return GetGeometryStatus() != 0 ? 0 : area;
    }
    // A circle that cannot be worked out gets radius 0 and so adds nothing. A start other than
    // daCircle1 is a deduction.
    double circleArea(int s)
    {
        RCircle circle;
        CircleEquation(1, rxy(s), rxy(s + 1), rxy(s + 2), circle);
        const double radius = GetGeometryStatus() == 0 ? circle.R : 0;
        const double area = radius * radius * kPi;
        return action(s) != daCircle1 ? -area : area;
    }

    TZavAdvDrawListN &d;
    const TZavPointList &list;
    bool complex = false;
    std::vector<TNewPolyArray> outlines;
};

// Comparing the bit patterns is stricter than ==: it tells 0.0 from -0.0 and lets a NaN match an
// identical NaN.
uint64_t bits(double v)
{
    return std::bit_cast<uint64_t>(v);
}

// Units code, axis units (1 inch, 2 centimetre), rounding, round-up, dual scale with a skew.
struct Setting
{
    const char *name;
    int units;
    int axisUnits;
    // The meaning of the code depends on the units: 4 gives 100 steps per unit in metric and 4 in
    // feet units. 0 turns rounding off.
    int rounding;
    bool up;
    bool dual;
    double skew;
};

const Setting kSettings[] = {
    {"architectural", kUnitsArchitectural, 1, 0, false, false, 0},
    {"architectural, centimetre axes, nearest inch", kUnitsArchitectural, 2, 6, false, false, 0},
    {"engineering, half feet up", kUnitsEngineering, 1, 7, true, false, 0},
    {"metric, inch axes, centimetres up", kUnitsMetric, 1, 4, true, false, 0},
    {"metric to the decimetre", kUnitsMetric, 2, 3, false, false, 0},
    {"dual scale with a skew", kUnitsArchitectural, 1, 0, false, true, 0.3},
    {"dual scale, rounded up", kUnitsArchitectural, 1, 2, true, true, 0},
};

class DecodedMeasuringTest : public EngineTest
{
protected:
    // Writes all the values each time, since those of the setting before stay in the cell. Without
    // dual scale FactorY is set equal to Factor. Rounding is set on the draw list after
    // ApplySettings, so the values given here are the ones that stand.
    void apply(const Setting &s)
    {
        TZavCustomCellList *cells = draw->CurrentCellList();
        cells->setUnits(s.units);
        draw->XAxis()->axUnits = static_cast<uint16_t>(s.axisUnits);
        draw->YAxis()->axUnits = static_cast<uint16_t>(s.axisUnits);
        cells->setDualScale(s.dual);
        cells->setFactorY(s.dual ? 24 : cells->Factor());
        cells->setScaleSkew(s.skew);
        draw->ApplySettings();
        draw->setRounding(s.rounding);
        draw->setRoundUp(s.up);
    }

    // Every cell of the draw list measured both ways under every setting; the number of point
    // lines measured.
    int expectSameMeasures(const std::string &name)
    {
        TZavCustomCellList *cells = draw->CurrentCellList();
        int measured = 0;
        for (int c = 0; cells && c < cells->Count(); ++c) {
            cells->setCellIndex(c);
            if (!draw->CurrentList())
                continue;
            measured += draw->CurrentList()->count();
            for (const Setting &s : kSettings) {
                // Each cell is measured as both kinds, whatever it was, because the sign of
                // deductions in lengths depends on the kind.
                for (const TTabletAction kind : {taArea, taContLine}) {
                    SCOPED_TRACE(name + ", cell " + std::to_string(c) + ", " + s.name +
                                 (kind == taArea ? ", area cell" : ", length cell"));
                    cells->setCellIndex(c);
                    cells->setTabletAction(kind);
                    apply(s);
                    expectSameCell();
                }
            }
        }
        return measured;
    }

    // The old area must be read before CalcArea replaces it, as the reference needs it for cells
    // of one or two points. The reference takes only points and settings from the draw list, never
    // its results.
    void expectSameCell()
    {
        LineByLineMeasure reference(*draw);
        const double previousArea = draw->digArea();
        const LineByLineMeasure::Result area = reference.area(previousArea);
        EXPECT_EQ(draw->CalcArea(false), area.code);
        EXPECT_EQ(bits(draw->digArea()), bits(area.value)) << draw->digArea() << " against " << area.value;
        EXPECT_EQ(draw->ComplexAreaDetected(), area.complex);
        const LineByLineMeasure::Result length = reference.continuousLength();
        EXPECT_EQ(draw->CalcContLength(), length.code);
        EXPECT_EQ(bits(draw->digLength()), bits(length.value)) << draw->digLength() << " against " << length.value;
        for (const TNewPolyArray &poly : area.outlines)
            expectSameCrossing(poly, static_cast<int>(poly.size()) - 1);
    }

    // Compares the edge count first, then the kind, and the pair only when there is a crossing.
    // Fewer than three edges count as simple whatever the search says.
    void expectSameCrossing(const TNewPolyArray &poly, int count)
    {
        TLineArray lines;
        BuildEdgeList(lines, poly, count);
        const TLineArray expectedLines = edgesOf(poly, count);
        ASSERT_EQ(lines.size(), expectedLines.size());
        const Crossing expected = everyPairSearch(expectedLines);
        int i = -1, j = -1;
        const int kind = FindEdgeCrossing(lines, i, j);
        EXPECT_EQ(kind, expected.kind);
        if (expected.kind != 0) {
            EXPECT_EQ(i, expected.i);
            EXPECT_EQ(j, expected.j);
        }
        EXPECT_EQ(IsSimplePolygon(poly, count), lines.size() < 3 || expected.kind == 0);
    }

    void loadText(const QString &text)
    {
        draw = makeDrawList();
        draw->setDrawingFileInfo("/plans/A-101.tif", 1, 100, 100, 3400, 4400);
        // A text that makes Append throw is not a failure here; whatever the draw list then holds
        // is measured. The resolution is set afterwards so that 100 applies in either case.
        try {
            draw->Append(text, "Sheet1!$A$1");
        } catch (const rtl::Exception &) { }
        draw->setXRes(100);
        draw->setYRes(100);
    }

    // Replaces the points of the current cell. A failed ASSERT in a helper returns only from the
    // helper, so the calling test goes on.
    void loadPoints(const std::vector<TakeoffPoint> &points)
    {
        TZavPointList *list = draw->CurrentList();
        ASSERT_NE(list, nullptr);
        list->Clear();
        for (const TakeoffPoint &p : points)
            list->AddPoint(p.action, TZavRealPoint{p.x, p.y});
    }
};

} // namespace

TEST_F(DecodedMeasuringTest, EveryCorpusTextMeasuresAsReadLineByLine)
{
    const QDir corpus(QStringLiteral(SCRIBVANE_SOURCE_DIR "/fuzz/corpus/takeoff_text"));
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    int measured = 0;
    for (const QString &file : files) {
        QFile f(corpus.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        loadText(QString::fromUtf8(f.readAll()));
        measured += expectSameMeasures(file.toStdString());
    }
    // Guards against a corpus that loads but holds hardly any points, which would let the test
    // pass without measuring much. Each line counts once per cell, not once per setting.
    EXPECT_GT(measured, 1000);
}

TEST_F(DecodedMeasuringTest, EngineFiguresMeasureAsReadLineByLine)
{
    // A quarter arc of radius 100 has its middle at 45 degrees, at 100 divided by the root of 2 on
    // both axes.
    const double m = 100 / std::sqrt(2.0);
    struct Row
    {
        const char *name;
        std::vector<TakeoffPoint> points;
    };
    // The rows are picked for particular branches. In the bow tie, edges 0 and 2 cross at
    // (100,50), so only the rectangle after it adds area while the cell stays marked complex;
    // "doubling back" gives a crossing of kind 1.
    const std::vector<Row> rows = {
        {"open run", {{daMove, 0, 0}, {daLine, 300, 0}, {daLine, 300, 400}}},
        {"two sections", {{daMove, 0, 0}, {daLine, 100, 0}, {daMove, 0, 100}, {daLine, 0, 300}}},
        {"odd inches", {{daMove, 0, 0}, {daLine, 123, 0}, {daLine, 123, 33}, {daLine, 114, 33}, {daLine, 111, 33}}},
        {"between inches", {{daMove, 0, 0}, {daLine, 120.5, 0}, {daLine, 120.5, 2.25}}},
        {"run, move, circle",
         {{daMove, 0, 0},
          {daLine, 10, 0},
          {daClose, 0, 0},
          {daMove, 20, 0},
          {daLine, 30, 0},
          {daCircle1, 50, 0},
          {daCircle2, 52, 2},
          {daCircle3, 54, 0}}},
        {"run, move, rectangle",
         {{daMove, 0, 0},
          {daLine, 10, 0},
          {daClose, 0, 0},
          {daMove, 20, 0},
          {daLine, 30, 0},
          {daRect1, 50, 0},
          {daRect2, 53, 0},
          {daRect3, 53, 4}}},
        {"quarter arc", {{daMove, 100, 0}, {daArc2, m, m}, {daArc3, 0, 100}}},
        {"quarter arc back", {{daMove, 0, 100}, {daArc2, m, m}, {daArc3, 100, 0}}},
        {"three-quarter arc", {{daMove, 100, 0}, {daArc2, 0, -100}, {daArc3, 0, 100}}},
        {"zero arc", {{daMove, 100, 0}, {daArc2, 0, 100}, {daArc3, 100, 0}}},
        {"rectangle polygon",
         {{daMove, 0, 0}, {daLine, 200, 0}, {daLine, 200, 100}, {daLine, 0, 100}, {daClose, 0, 0}}},
        {"polygon with a hole",
         {{daMove, 0, 0},
          {daLine, 200, 0},
          {daLine, 200, 100},
          {daLine, 0, 100},
          {daClose, 0, 0},
          {daNegMove, 50, 25},
          {daLine, 150, 25},
          {daLine, 150, 75},
          {daLine, 50, 75},
          {daClose, 50, 25}}},
        {"three-point circle", {{daCircle1, 0, 0}, {daCircle2, 100, 100}, {daCircle3, 200, 0}}},
        {"rectangle and deductions",
         {{daRect1, 0, 0},
          {daRect2, 200, 0},
          {daRect3, 200, 100},
          {daNegRect1, 50, 25},
          {daRect2, 150, 25},
          {daRect3, 150, 75},
          {daNegCircle1, 50, 50},
          {daCircle2, 100, 100},
          {daCircle3, 150, 50}}},
        {"half disc through an arc", {{daMove, -100, 0}, {daLine, 100, 0}, {daArc2, 0, 100}, {daArc3, -100, 0}}},
        {"bow tie then a rectangle",
         {{daMove, 0, 0},
          {daLine, 200, 100},
          {daLine, 200, 0},
          {daLine, 0, 100},
          {daClose, 0, 0},
          {daMove, 0, 0},
          {daLine, 200, 0},
          {daLine, 200, 100},
          {daLine, 0, 100},
          {daClose, 0, 0}}},
        {"doubling back", {{daMove, 0, 0}, {daLine, 100, 0}, {daLine, 0, 0}, {daLine, 0, 100}, {daClose, 0, 0}}},
        {"circle short of points", {{daMove, 0, 0}, {daCircle3, 10, 10}, {daLine, 5, 5}}},
        {"counts and annotation",
         {{daPoint, 1, 1}, {daNegPoint, 2, 2}, {daAnnotateStart, 3, 3}, {daAnnotateEnd, 4, 4}, {daLine, 9, 9}}},
        {"fractions at the rounding's edge",
         {{daMove, 0.00005, -0.00005}, {daLine, 1234.56785, 0.99995}, {daLine, -0.4999, 987.6543}, {daClose, 0, 0}}},
    };
    for (const Row &row : rows) {
        loadPoints(row.points);
        expectSameMeasures(row.name);
    }
}

TEST_F(DecodedMeasuringTest, FullAndRandomCellsMeasureAsReadLineByLine)
{
    // A cell of about two thousand points around a circle, as a full takeoff text holds.
    std::vector<TakeoffPoint> full;
    // 1799 * 0.0035 is about 6.297, slightly more than a full turn, so the last few points run
    // over the first ones.
    for (int k = 0; k < 1800; ++k) {
        const double a = k * 0.0035;
        full.push_back({k == 0 ? daMove : daLine, 5000 + 3000 * std::cos(a) + 0.125, 5000 + 3000 * std::sin(a)});
    }
    loadPoints(full);
    expectSameMeasures("full cell");

    // Random figures, crossing or not, with arcs, holes and fractions of every length.
    std::mt19937 random(20261216);
    std::uniform_real_distribution<double> coordinate(-500, 5000);
    std::uniform_int_distribution<int> pick(0, 99);
    for (int figureSet = 0; figureSet < 40; ++figureSet) {
        std::vector<TakeoffPoint> points;
        const int figures = 1 + pick(random) % 4;
        for (int f = 0; f < figures; ++f) {
            // 3 to 14 points in the first thirty sets and 3 to 92 in the rest.
            const int n = 3 + pick(random) % (figureSet < 30 ? 12 : 90);
            const double cx = coordinate(random), cy = coordinate(random), r = 50 + pick(random) * 7.77;
            const bool star = pick(random) < 30;
            points.push_back({pick(random) < 20 ? daNegMove : daMove, cx + r, cy});
            for (int k = 1; k < n; ++k) {
                const double a = 2 * kPi * k / n;
                // A star's radius jumps between 0.2 and 1.85 times r from point to point, while
                // the other figures keep to their circle.
                const double rk = star ? r * (0.2 + pick(random) / 60.0) : r;
                // An arc takes two points, so it is placed only if a second one is left, and k
                // moves on to keep the end at the next angle.
                if (pick(random) < 8 && k + 1 < n) {
                    points.push_back({daArc2, cx + rk * std::cos(a), cy + rk * std::sin(a)});
                    ++k;
                    const double b = 2 * kPi * k / n;
                    points.push_back({daArc3, cx + rk * std::cos(b), cy + rk * std::sin(b)});
                } else {
                    points.push_back({daLine, cx + rk * std::cos(a), cy + rk * std::sin(a)});
                }
            }
            // About three figures in ten stay open, so that the paths for unclosed figures are
            // measured too.
            if (pick(random) < 70)
                points.push_back({daClose, cx + r, cy});
        }
        loadPoints(points);
        expectSameMeasures("random set " + std::to_string(figureSet));
    }
}

TEST_F(DecodedMeasuringTest, LinesOfEveryFormMeasureAsReadLineByLine)
{
    // Lines as a text may hold them: other number forms, coordinates where rounding to four
    // decimals meets the limits of a double, and lines that are not points at all.
    struct Row
    {
        const char *name;
        QStringList lines;
    };
    // 2^52 ten-thousandths are 450359962737.0496. From that size on a double has no fractional
    // part, so scaling by 10000 leaves round4 nothing to round, and the values just around it test
    // both sides.
    const std::vector<Row> rows = {
        {"other number forms",
         {"1,1e3,2E2", " 3,+1500,-.5", "$3,2000.25,0x10", "3,2000,2000", "3,1000.00005,2000", "4,1e3,2E2"}},
        {"near 2^52 ten-thousandths",
         {"1,450359962737.0497,1", "3,1,1.00005", "3,1,450359962737.0499", "4,450359962737.0497,1",
          "1,-450359962737.0497,-1", "3,-1,-1", "3,-1,-450359962737.0491", "4,-450359962737.0497,-1"}},
        {"beyond 2^53 ten-thousandths",
         {"1,1e12,3e12", "3,1.00000000001e12,1", "3,-7e15,2", "3,1e300,-1e300", "4,1e12,3e12"}},
        {"signed zeros and ties",
         {"1,-0,-0.0", "3,-0.00005,0.00005", "3,0.00015,-0.00025", "3,-1.23455,1.23445", "4,-0,-0.0"}},
        {"junk among points", {"1,10,10", "x,1,2", "3,20", "", "3,20,20,extra", "99,5,5", "3,10,20", "4,10,10"}},
    };
    for (const Row &row : rows) {
        TZavPointList *list = draw->CurrentList();
        ASSERT_NE(list, nullptr);
        list->Clear();
        // The text is added as it stands; going through AddPoint would take numbers and lose the
        // unusual forms.
        for (const QString &line : row.lines)
            list->add(line);
        expectSameMeasures(row.name);
    }
}

TEST_F(DecodedMeasuringTest, PointsTakenOneByOneMeasureAsReadLineByLine)
{
    // Measured after every point, as the window does, with lines changed in place, deleted and
    // inserted now and then: what was decoded before is kept only while lines were only added.
    setKind(taArea);
    TZavPointList *list = draw->CurrentList();
    ASSERT_NE(list, nullptr);
    list->Clear();
    // Counts the points that are not annotations, by the same test area() uses. It reads through
    // the const subscript because the other one hands out a line that can be assigned to, as is
    // done further down.
    auto countLineByLine = [&] {
        int count = 0;
        for (int i = 0; i < list->count(); ++i) {
            const int a = ReadPointLineFields(std::as_const(*list)[i]).action;
            if (!((a >= daAnnotateStart && a <= daHighlightEnd) || a == daAnnotateFont))
                ++count;
        }
        return count;
    };
    for (int k = 0; k < 240; ++k) {
        SCOPED_TRACE(k);
        const double a = k * 0.05;
        const TDrawAction action = k % 60 == 0 ? daMove : (k % 60 == 59 ? daClose : daLine);
        draw->AddPoint(2000 + 1500 * std::cos(a) + k * 0.3, 2000 + 1500 * std::sin(a), action);
        // The removal, the change in place and the added annotation come every 37, 41 and 53
        // steps. Within 240 steps no two of them fall on the same one, so each is followed by a
        // comparison of its own.
        if (k % 37 == 36)
            list->removeAt(list->count() / 2);
        if (k % 41 == 40)
            (*list)[3] = QStringLiteral("3,17.25,-4.5");
        if (k % 53 == 52)
            list->add(QString::number(static_cast<int>(daAnnotateStart)) + QStringLiteral(",5,5"));
        EXPECT_EQ(draw->digCount(), countLineByLine());
        // Called without making the cell current again, so what was decoded in earlier steps is
        // carried into this one.
        expectSameCell();
    }
}

TEST(DecodedPointLine, ReadsAsTheGeneralReaders)
{
    // Every line of the corpus and lines at the edges of the one-pass path.
    QStringList lines = {
        "3,10,20",
        "3,-0,-0.0",
        "-3,+5,-.5",
        "2,1e3,2E-1",
        " 3,1,2",
        "$A,1,2",
        "0x1F,1,2",
        "2, 1,2",
        "2,1,2 ",
        "2,123456789012345,1",
        "2,1234567890123456,1",
        "2,0.123456789012345,1",
        "2,1.,.1",
        "2,.,1",
        "2,-,1",
        "123456789,1,2",
        "1234567890,1,2",
        "-123456789,1,2",
        "2,1",
        "2,1,",
        "2,,1",
        "2,0.3,0.7",
        "2,1234.567,-98.765",
        "2,1,2,3",
        "2,1..2,3",
        "2,1.2.3,4",
        "",
        ",1,2",
        "2",
        "2,",
        "2,1,2e",
        "2,4294967296,-99999.0001",
    };
    const QDir corpus(QStringLiteral(SCRIBVANE_SOURCE_DIR "/fuzz/corpus/takeoff_text"));
    for (const QString &file : corpus.entryList(QDir::Files, QDir::Name)) {
        QFile f(corpus.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // Corpus lines starting with 3 are taken as a two-character prefix and a point line. The
        // views point into text, so the part kept is copied into a string of its own.
        for (const QStringView line : rtl::StringList::splitLines(text))
            if (line.startsWith(u'3') && line.size() >= 2)
                lines.push_back(line.mid(2).toString());
    }
    for (const QString &line : lines) {
        SCOPED_TRACE(line.toStdString());
        const TPointLineValues fast = ReadPointLine(line);
        const TPointLineValues general = ReadPointLineFields(line);
        EXPECT_EQ(fast.action, general.action);
        EXPECT_EQ(bits(fast.x), bits(general.x));
        EXPECT_EQ(bits(fast.y), bits(general.y));
    }
}

TEST(DecodedCrossingCheck, AnswersAsEveryPairSearch)
{
    // Outlines above and below the size where the sweep takes over, with crossings placed
    // anywhere, doubled-back edges and touching vertices.
    SetGeometryTolerance(0.00001);
    // A fixed seed repeats the same outlines on each run, so a failing round can be found again by
    // its number.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> grid(0, 40);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const int n = 3 + round % 120;
        // Room for the unused element 0, the n vertices and a repeat of the first one at n + 1.
        TNewPolyArray poly(static_cast<size_t>(n) + 2);
        for (int k = 1; k <= n; ++k) {
            const double a = 2 * kPi * k / n;
            // Most outlines are simple circles with one vertex pulled somewhere on a grid.
            poly[k].Coord = RXYCoord{std::round(1000 * std::cos(a)), std::round(1000 * std::sin(a))};
        }
        if (round % 3 != 0) {
            const int k = 1 + grid(random) % n;
            // Grid values 0 to 40 become -1000 to 1000 in steps of 50, so the pulled vertex can
            // land anywhere across the circle or on its rim.
            poly[k].Coord = RXYCoord{50.0 * grid(random) - 1000, 50.0 * grid(random) - 1000};
        }
        if (round % 7 == 0 && n > 4)
            poly[3].Coord = poly[1].Coord; // back where it started
        // Set after the vertices have been moved, since the first one may be the vertex that was
        // pulled.
        poly[n + 1].Coord = poly[1].Coord;
        // The same outline given both ways: with n the closing edge has to be added, with n + 1
        // the repeated vertex already closes it.
        for (const int count : {n, n + 1}) {
            TLineArray lines;
            BuildEdgeList(lines, poly, count);
            const Crossing expected = everyPairSearch(edgesOf(poly, count));
            int i = -1, j = -1;
            EXPECT_EQ(FindEdgeCrossing(lines, i, j), expected.kind);
            if (expected.kind != 0) {
                EXPECT_EQ(i, expected.i);
                EXPECT_EQ(j, expected.j);
            }
            EXPECT_EQ(IsSimplePolygon(poly, count), lines.size() < 3 || expected.kind == 0);
        }
    }
}
