// Counts, lengths and areas of the current cell.
#include "model/GeometryKernel.h"
#include "model/PointLine.h"
#include "model/PolygonHelpers.h"
#include "model/TextHelpers.h"
#include "model/ZavCustomDrawList.h"
#include "model/ZavPointList.h"

#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Two degrees in radians, the step in which circles and arcs are walked when the axes have
// different factors; 180 such steps make a full turn.
constexpr double kTwoDegrees = 0.0349065850398866;
constexpr double kMaxDouble = std::numeric_limits<double>::max();
// Upper limit for the point count that CalcArea hands to figureArea; above it the figure is
// reported and counts as 0.
constexpr int kMaxAreaPoints = 10000;

// std::nearbyint under the default rounding mode (to nearest, ties to even) without the library
// call: a magnitude below 2^52 plus 2^52 keeps no fraction bits, so the addition itself rounds
// it, and taking 2^52 away again is exact. The sign is put back (-0.4 gives -0).
double nearestHalfEven(double v)
{
    constexpr double kTwoTo52 = 4503599627370496.0;
    const double magnitude = std::fabs(v);
    if (!(magnitude < kTwoTo52))
        return v; // whole already, infinite or NaN
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return std::copysign((magnitude + kTwoTo52) - kTwoTo52, v);
}

// Rounds to four decimals: 1.23456 is scaled to 12345.6, becomes 12346 and comes back as 1.2346.
double round4(double v)
{
    return nearestHalfEven(v * 10000.0) / 10000.0;
}

// A resolution of 0 gives the coordinate 0 instead of a division by zero, and a factor of 0 means
// that the axis is not converted. With resolution 1000 and factor 2.54, X = 2540 becomes 2.54 and
// then 6.4516.
RXYCoord convertPoint(const TZavRealPoint &p, double xRes, double yRes, double kx, double ky)
{
    double x = xRes != 0 ? p.X / xRes : 0;
    double y = yRes != 0 ? p.Y / yRes : 0;
    if (kx != 0)
        x *= kx;
    if (ky != 0)
        y *= ky;
    return RXYCoord{round4(x), round4(y)};
}

#if defined(__SSE2__)
// round4 of both lanes with the same operations as the scalar one: the magnitude rounded through
// 2^52 where it is below it, kept where not, the sign put back, then divided.
__m128d round4Pair(__m128d v)
{
    // -0.0 has nothing but the sign bit set, so this works as a mask: andnot with it strips the
    // sign, and with it extracts the sign.
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d twoTo52 = _mm_set1_pd(4503599627370496.0);
    const __m128d scale = _mm_set1_pd(10000.0);
    const __m128d scaled = _mm_mul_pd(v, scale);
    const __m128d magnitude = _mm_andnot_pd(sign, scaled);
    const __m128d rounded = _mm_sub_pd(_mm_add_pd(magnitude, twoTo52), twoTo52);
    // Each lane becomes all ones or all zeros, which lets the next line pick per lane without a
    // branch. NaN compares false and therefore keeps its own value.
    const __m128d below = _mm_cmplt_pd(magnitude, twoTo52);
    const __m128d whole = _mm_or_pd(_mm_and_pd(below, rounded), _mm_andnot_pd(below, magnitude));
    return _mm_div_pd(_mm_or_pd(whole, _mm_and_pd(scaled, sign)), scale);
}

// The low lane is X and the high lane is Y. _mm_set_pd takes the high lane first, which is why the
// callers write y before x.
TZavRealPoint pointOf(__m128d v)
{
    alignas(16) double xy[2];
    _mm_store_pd(xy, v);
    return TZavRealPoint{xy[0], xy[1]};
}
#endif

TZavRealPoint roundedPoint(double x, double y)
{
#if defined(__SSE2__)
    return pointOf(round4Pair(_mm_set_pd(y, x)));
#else
    return TZavRealPoint{round4(x), round4(y)};
#endif
}

// convertPoint over the points of all lines, both axes at once where SSE2 is there.
template <typename Line>
void convertPoints(const Line *lines, size_t n, RXYCoord *out, double xRes, double yRes, double kx, double ky)
{
    // Shared by both loops: the scalar one goes on where the vector one stopped, or does all the
    // points when that one was skipped.
    size_t i = 0;
#if defined(__SSE2__)
    // The vector path divides without a test, so a zero resolution on either axis is left to
    // convertPoint, which turns that axis into 0.
    if (xRes != 0 && yRes != 0) {
        // Multiplying by 1 where an axis is not converted leaves every value as it is.
        const __m128d res = _mm_set_pd(yRes, xRes);
        const __m128d k = _mm_set_pd(ky != 0 ? ky : 1.0, kx != 0 ? kx : 1.0);
        for (; i < n; ++i) {
            const TZavRealPoint p =
                pointOf(round4Pair(_mm_mul_pd(_mm_div_pd(_mm_set_pd(lines[i].point.Y, lines[i].point.X), res), k)));
            out[i] = RXYCoord{p.X, p.Y};
        }
    }
#endif
    for (; i < n; ++i)
        out[i] = convertPoint(lines[i].point, xRes, yRes, kx, ky);
}

double pointDistance(const RXYCoord &p1, const RXYCoord &p2)
{
    const double dx = p1.X - p2.X;
    const double dy = p1.Y - p2.Y;
    return std::sqrt(dx * dx + dy * dy);
}

// The length of P1-P2 with each axis at its own factor, the axes along the slopes m1 and m2.
double dualDistance(const RXYCoord &p1, const RXYCoord &p2, double m1, double m2, double adjX, double adjY)
{
    // Equal slopes would divide by zero below, so the plain distance is taken with the X factor
    // alone.
    if (m1 == m2) // degenerate axes: both along one direction
        return pointDistance(p1, p2) * adjX;
    RXYCoord q;
    // q is where the line through p1 with slope m1 meets the line through p2 with slope m2. For p1
    // (0, 0), p2 (2, 0) and slopes 1 and -1 it is (1, 1). Both legs are then the square root of 2,
    // and factors 10 and 20 give the square root of 200 + 800, about 31.6.
    q.X = (p2.Y - p1.Y - m2 * p2.X + m1 * p1.X) / (m1 - m2);
    q.Y = (q.X - p1.X) * m1 + p1.Y;
    const double a = pointDistance(p1, q) * adjX;
    const double b = pointDistance(p2, q) * adjY;
    // The legs are joined as the sides of a right triangle, so with both factors 1 this equals the
    // plain distance only when the slopes are perpendicular.
    return std::sqrt(a * a + b * b);
}

// dualDistance of every segment rxy[i - 1] -> rxy[i] into out[i], 1 <= i < count. Where SSE2 is
// there, two segments go through at once: each lane does the same correctly rounded operations in
// the same order as dualDistance, so the lengths are the same to the bit.
void dualDistances(const RXYCoord *rxy, int count, double *out, double m1, double m2, double adjX, double adjY)
{
    // Segment i ends at point i, so out[0] has no segment and is not written.
    int i = 1;
#if defined(__SSE2__)
    // Equal slopes go to the scalar loop, because only dualDistance has the branch for them.
    if (m1 != m2) {
        const __m128d vm1 = _mm_set1_pd(m1), vm2 = _mm_set1_pd(m2);
        const __m128d slopes = _mm_set1_pd(m1 - m2);
        const __m128d vAdjX = _mm_set1_pd(adjX), vAdjY = _mm_set1_pd(adjY);
        // Needs point i + 1 to exist. With 6 points the pairs 1-2 and 3-4 are done here and
        // segment 5 is left to the loop below.
        for (; i + 1 < count; i += 2) {
            // The low lane holds segment i, the high lane segment i + 1; point i is the end of the
            // one and the start of the other.
            const __m128d x1 = _mm_set_pd(rxy[i].X, rxy[i - 1].X), y1 = _mm_set_pd(rxy[i].Y, rxy[i - 1].Y);
            const __m128d x2 = _mm_set_pd(rxy[i + 1].X, rxy[i].X), y2 = _mm_set_pd(rxy[i + 1].Y, rxy[i].Y);
            const __m128d qx = _mm_div_pd(
                _mm_add_pd(_mm_sub_pd(_mm_sub_pd(y2, y1), _mm_mul_pd(vm2, x2)), _mm_mul_pd(vm1, x1)), slopes);
            const __m128d qy = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(qx, x1), vm1), y1);
            const __m128d dx1 = _mm_sub_pd(x1, qx), dy1 = _mm_sub_pd(y1, qy);
            const __m128d dx2 = _mm_sub_pd(x2, qx), dy2 = _mm_sub_pd(y2, qy);
            const __m128d a = _mm_mul_pd(_mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(dx1, dx1), _mm_mul_pd(dy1, dy1))), vAdjX);
            const __m128d b = _mm_mul_pd(_mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(dx2, dx2), _mm_mul_pd(dy2, dy2))), vAdjY);
            // An unaligned store, since i starts at 1 and out + i need not lie on a 16-byte
            // boundary.
            _mm_storeu_pd(out + i, _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(a, a), _mm_mul_pd(b, b))));
        }
    }
#endif
    for (; i < count; ++i)
        out[i] = dualDistance(rxy[i - 1], rxy[i], m1, m2, adjX, adjY);
}

double roundToStep(double value, double d, bool up)
{
    if (d == 0)
        return value;
    const double steps = value * d;
    int32_t n;
    if (up) {
        // A true ceiling to the step: an exact measurement stays as it is, whatever the parity
        // of its step count. The slack absorbs the binary error of values such as 121 / 12.
        const double slack = 1e-9 * std::max(1.0, std::fabs(steps));
        // The value is held within 9.2e18 on both sides because casting a larger double to int64_t
        // is undefined; SaturateToInt then narrows the result for n.
        n = rtl::SaturateToInt(static_cast<int64_t>(std::max(-9.2e18, std::min(9.2e18, std::ceil(steps - slack)))));
    } else {
        n = rtl::RoundToInt(steps);
    }
    return n / d;
}

bool isFigureStart(int a)
{
    return a == daMove || a == daNegMove || a == daCircle1 || a == daRect1 || a == daNegCircle1 || a == daNegRect1;
}

// Vertices are numbered from 1: count is raised before storing, element 0 stays unused, and poly
// needs count + 1 elements.
void appendVertex(TNewPolyArray &poly, int &count, double x, double y)
{
    ++count;
    if (static_cast<int>(poly.size()) <= count)
        poly.resize(count + 1);
    poly[count].Coord = RXYCoord{x, y};
    poly[count].ByArc = false;
}

} // namespace

// Only the outermost scope decodes and later clears the flag. A measuring method can therefore
// open its own scope while a caller already holds one, and the inner scope changes nothing.
TZavCustomDrawList::DecodedScope::DecodedScope(TZavCustomDrawList &engine)
    : m_engine(engine), m_outer(!engine.fDecodedValid)
{
    if (!m_outer)
        return;
    const TZavPointList *list = engine.CurrentList();
    // Lines decoded before stay decoded while the list only had lines added since: each point
    // line is read once, however often the cell is measured while points are taken.
    const size_t known = list && list == engine.fDecodedList && list->onlyAddedSince(engine.fDecodedStamp) &&
            engine.fDecoded.size() <= static_cast<size_t>(list->count())
        ? engine.fDecoded.size()
        : 0;
    // An unchanged list with an unchanged stamp skips the reading. If 500 lines were decoded and
    // one was added since, known is 500 and only the line at index 500 is read.
    if (!list || list != engine.fDecodedList || list->stamp() != engine.fDecodedStamp) {
        const int n = list ? list->count() : 0;
        engine.fDecoded.resize(n);
        DecodedLine *decoded = engine.fDecoded.data();
        for (int i = static_cast<int>(known); i < n; ++i) {
            const TPointLineValues v = ReadPointLine((*list)[i]);
            // The same reading as the point list's: an unknown code is no action.
            decoded[i].action =
                (v.action >= 0 && v.action < kDrawActionCount) ? static_cast<TDrawAction>(v.action) : daNone;
            decoded[i].point = roundedPoint(v.x, v.y);
        }
        engine.fDecodedList = list;
        engine.fDecodedStamp = list ? list->stamp() : 0;
        // Drawing coordinates past the kept lines belong to text that has just been read again, so
        // they are marked as not yet worked out.
        engine.fDecodedRXYKnown = std::min(engine.fDecodedRXYKnown, known);
    }
    // Drawing coordinates follow the scale and units in force, which may have changed since
    // the lines were decoded: they are worked out again when those changed.
    double kx, ky;
    engine.axisConversions(kx, ky);
    // Everything that convertPoint uses besides the point itself. A change in one of the four
    // makes all drawing coordinates stale, even when the list did not change.
    const std::array<double, 4> factors{engine.fXRes, engine.fYRes, kx, ky};
    if (engine.fDecodedRXYFactors != factors)
        engine.fDecodedRXYKnown = 0;
    const size_t n = engine.fDecoded.size();
    if (engine.fDecodedRXYKnown != n) {
        // When the list grew, only the new tail is converted; when it shrank, from equals n and
        // only the resize takes effect.
        const size_t from = std::min(engine.fDecodedRXYKnown, n);
        engine.fDecodedRXY.resize(n);
        convertPoints(engine.fDecoded.data() + from, n - from, engine.fDecodedRXY.data() + from, engine.fXRes,
                      engine.fYRes, kx, ky);
        engine.fDecodedRXYFactors = factors;
        engine.fDecodedRXYKnown = n;
    }
    // Set last: if a step above throws, the flag is still false, and the destructor of a
    // half-built scope would not run to clear it.
    engine.fDecodedValid = true;
}

// Only the flag is dropped. The decoded lines stay in the engine, so the next scope can go on from
// them if the stamps allow it.
TZavCustomDrawList::DecodedScope::~DecodedScope()
{
    if (m_outer)
        m_engine.fDecodedValid = false;
}

// Keeps the decoded lines inside the list itself, apart from the engine's own buffer that
// DecodedScope fills. The returned reference points into the list, and a later call for that list
// can change its contents.
const std::vector<TDecodedPointLine> &TZavCustomDrawList::decodedLines(const TZavPointList &list) const
{
    std::vector<TDecodedPointLine> &decoded = list.DecodedLines;
    // A stamp of 0 means that nothing has been decoded yet, so it does not count as a match.
    if (list.DecodedStamp == list.stamp() && list.DecodedStamp != 0)
        return decoded;
    const size_t known =
        list.DecodedStamp != 0 && list.onlyAddedSince(list.DecodedStamp) && decoded.size() <= size_t(list.count())
        ? decoded.size()
        : 0;
    const int n = list.count();
    decoded.resize(size_t(n));
    for (int i = static_cast<int>(known); i < n; ++i) {
        const TPointLineValues v = ReadPointLine(list[i]);
        // The same reading as the point list's: an unknown code is no action.
        decoded[size_t(i)].action =
            (v.action >= 0 && v.action < kDrawActionCount) ? static_cast<TDrawAction>(v.action) : daNone;
        decoded[size_t(i)].point = TZavRealPoint{round4(v.x), round4(v.y)};
    }
    list.DecodedStamp = list.stamp();
    return decoded;
}

// Hands out the action code as read. The decoding loops turn an unknown code into daNone; here the
// caller has to expect one.
void TZavCustomDrawList::ParsePointLine(const QString &sLine, int &action, TZavRealPoint &point) const
{
    const TPointLineValues v = ReadPointLine(sLine);
    action = v.action;
    point.X = round4(v.x);
    point.Y = round4(v.y);
}

// Inside a DecodedScope the coordinates worked out in advance are used, and an index outside them
// gives the conversion of a default point. Outside a scope the point is fetched and converted on
// each call.
RXYCoord TZavCustomDrawList::rxyAt(int i) const
{
    if (fDecodedValid)
        return (i >= 0 && i < static_cast<int>(fDecodedRXY.size())) ? fDecodedRXY[i] : PointRXY(TZavRealPoint{});
    return PointRXY(pointAt(i));
}

// Empty when there is no straight segment to show, for example after a circle, an arc or a curve,
// which clear fHasSegment.
QString TZavCustomDrawList::digSegmentString() const
{
    return fHasSegment ? rtl::FormatFixed(fSegmentValue, fSegmentDecimals, rtl::LocaleDecimalMark()) : QString();
}

RXYCoord TZavCustomDrawList::MakeRXY(const QString &sLine) const
{
    int action;
    TZavRealPoint p;
    ParsePointLine(sLine, action, p);
    return PointRXY(p);
}

// Device units to drawing length units per axis: divided by the resolution, then centimetres
// and inches converted for the units in force. `inverse` goes the other way.
void TZavCustomDrawList::axisConversions(double &kx, double &ky) const
{
    // Callers read 0 as leave this axis alone. In metric units an axis with axUnits 1 turns 10
    // into 25.4; in the two foot-based units an axis with axUnits 2 turns 10 into about 3.937. The
    // axes are decided separately.
    kx = ky = 0; // no conversion
    const int units = Units();
    if (units == kUnitsArchitectural || units == kUnitsEngineering) {
        if (fXAxis->axUnits == 2)
            kx = 1 / 2.54;
        if (fYAxis->axUnits == 2)
            ky = 1 / 2.54;
    } else if (units == kUnitsMetric) {
        if (fXAxis->axUnits == 1)
            kx = 2.54;
        if (fYAxis->axUnits == 1)
            ky = 2.54;
    }
}

void TZavCustomDrawList::convertAxes(double &x, double &y, bool inverse) const
{
    double kx, ky;
    axisConversions(kx, ky);
    auto scale = [&](double &v, double k) {
        if (k != 0)
            v = inverse ? v / k : v * k;
    };
    scale(x, kx);
    scale(y, ky);
}

RXYCoord TZavCustomDrawList::convertedRXY(const TZavRealPoint &thePoint, double kx, double ky) const
{
    return convertPoint(thePoint, fXRes, fYRes, kx, ky);
}

// Unlike PointRXY this does not round to four decimals.
RXYCoord TZavCustomDrawList::LongPointRXY(const QPoint &thePoint) const
{
    double x = fXRes != 0 ? thePoint.x() / fXRes : 0;
    double y = fYRes != 0 ? thePoint.y() / fYRes : 0;
    convertAxes(x, y, false);
    return RXYCoord{x, y};
}

RXYCoord TZavCustomDrawList::PointRXY(const TZavRealPoint &thePoint) const
{
    double kx, ky;
    axisConversions(kx, ky);
    return convertedRXY(thePoint, kx, ky);
}

// Undoes PointRXY in the reverse order, units first and resolution second. The four-decimal
// rounding done there cannot be undone, so a round trip may differ slightly.
void TZavCustomDrawList::unRXY(double rX, double rY, double &dX, double &dY) const
{
    double x = rX, y = rY;
    convertAxes(x, y, true);
    dX = x * fXRes;
    dY = y * fYRes;
}

double TZavCustomDrawList::DualDistance(const RXYCoord &p1, const RXYCoord &p2) const
{
    return dualDistance(p1, p2, fSlopeX, fSlopeY, fAdjFactor, fAdjFactorY);
}

// An empty result means no rounding: roundToStep and CalcContLength both test perUnit against 0.
TZavCustomDrawList::MeasureStep TZavCustomDrawList::measureStep() const
{
    const int rounding = Rounding();
    if (rounding == 0)
        return {};
    // Steps per unit, picked by Rounding() - 1: 12 rounds to twelfths, 1.5 to two thirds and 0.5
    // to multiples of 2. A setting beyond the table leaves d at 0 and so turns rounding off.
    static constexpr double kFeetSteps[] = {1, 2, 3, 4, 1.5, 12, 0.5};
    static constexpr double kMetreSteps[] = {1, 2, 10, 100};
    const int units = Units();
    double d = 0;
    if ((units == kUnitsArchitectural || units == kUnitsEngineering) && rounding >= 1 && rounding <= 7)
        d = kFeetSteps[rounding - 1];
    else if (units == kUnitsMetric && rounding >= 1 && rounding <= 4)
        d = kMetreSteps[rounding - 1];
    if (d == 0)
        return {};
    return MeasureStep{d, RoundUp()};
}

double TZavCustomDrawList::RoundMeasurement(double value)
{
    const MeasureStep step = measureStep();
    return roundToStep(value, step.perUnit, step.up);
}

// iIndex names the end point of the segment, so index 0 and indexes past the list give 0. The
// length is rounded before recordSegment gets it.
double TZavCustomDrawList::SegmentLength(int iIndex, bool bNegative)
{
    const int count = lineCount();
    if (count < 2 || iIndex >= count || iIndex < 1)
        return 0;
    return recordSegment(RoundMeasurement(DualDistance(rxyAt(iIndex - 1), rxyAt(iIndex))), bNegative);
}

// Adds to fLength on every call, so the caller has to clear fLength first and call once per
// segment.
double TZavCustomDrawList::LineLength(int iIndex, bool bNegative)
{
    fLength += SegmentLength(iIndex, bNegative);
    fLengthString = engineNumber(fLength);
    return fLength;
}

// Counts point actions alone, and a negative point adds one like a positive one. digCount differs:
// it counts each line that is not an annotation.
int TZavCustomDrawList::CalcCount()
{
    const DecodedScope decoded(*this);
    int count = 0;
    for (int i = 0; i < lineCount(); ++i) {
        const TDrawAction a = actionAt(i);
        if (a == daPoint || a == daNegPoint)
            ++count;
    }
    fCount = count;
    fCountString = rtl::IntToStr(count);
    return 1;
}

double TZavCustomDrawList::digCount() const
{
    const TZavPointList *list = CurrentList();
    // Within a scope, or without a list, the count is made afresh and the stored count below is
    // not touched.
    if (fDecodedValid || !list) {
        int count = 0;
        for (int i = 0; i < lineCount(); ++i)
            if (!isAnnotationCode(actionAt(i)))
                ++count;
        return count;
    }
    // Asked after every point taken: the lines counted before are not read again while the
    // list only had lines added since.
    const int lines = list->count();
    int from = 0;
    // The old count is reused only for the same list with lines added at most. With 40 lines
    // counted before and 42 now, two lines are read.
    if (list == fCountedList && list->onlyAddedSince(fCountedStamp) && fCountedLines <= lines)
        from = fCountedLines;
    int count = from > 0 ? fCountedValue : 0;
    for (int i = from; i < lines; ++i)
        if (!isAnnotationCode(TZavPointList::LineAction((*list)[i])))
            ++count;
    fCountedList = list;
    fCountedStamp = list->stamp();
    fCountedLines = lines;
    fCountedValue = count;
    return count;
}

QString TZavCustomDrawList::digCountString() const
{
    return rtl::IntToStr(rtl::Round(digCount()));
}

// Adds up the segments that end in a daLine and ignores curves, circles and rectangles, which
// CalcContLength handles. The result is 2 for a single line or once a move was met, otherwise 1;
// fCount gets the number of moves and lines.
int TZavCustomDrawList::CalcSecLength()
{
    // The product is 0 when either resolution is 0; without this check the coordinates would
    // silently collapse to 0.
    if (fXRes * fYRes == 0)
        throw eZavCalcEngineException(QStringLiteral("XRes and/or YRes is 0."));
    const DecodedScope decoded(*this);
    fLength = 0;
    fHasSegment = false;
    bool negative = false;
    int n = 0;
    int result = 1;
    const int count = lineCount();
    if (count == 1) {
        result = 2;
    } else if (count > 1) {
        TZavRealPoint sectionStart;
        for (int i = 0; i < count; ++i) {
            const int action = actionAt(i);
            const TZavRealPoint p = pointAt(i);
            if (action == daMove || action == daNegMove) {
                sectionStart = p;
                negative = action == daNegMove;
                result = 2;
                ++n;
            } else if (action == daLine) {
                LineLength(i, negative);
                if (PrintMeasure) {
                    fSubTotalString = digSegmentString();
                    // The label point lies halfway between the start of the section and the
                    // current point, not in the middle of the last segment.
                    fAveCoord = TZavRealPoint{(sectionStart.X + p.X) / 2, (sectionStart.Y + p.Y) / 2};
                    // Raised after text and position are stored, since the handler gets neither as
                    // an argument.
                    raise(OnSubCalculation);
                }
                ++n;
            }
        }
    }
    fCount = n;
    fCountString = rtl::IntToStr(n);
    fLengthString = engineNumber(fLength);
    return result;
}

// Closes a run that ends at line k: its sum goes into fLength, is reported if asked for, and both
// counters of the caller are cleared. The label lies midway between the last two points, which is
// why only k and k - 1 enter the box.
void TZavCustomDrawList::finishRun(int k, double &subTotal, int &run)
{
    fLength += subTotal;
    if (PrintMeasure) {
        fSubTotal = subTotal;
        fSubTotalString = engineNumber(subTotal);
        resetBox();
        widenBox(k);
        widenBox(k - 1);
        fAveCoord = boxCentre();
        raise(OnSubCalculation);
    }
    subTotal = 0;
    run = 0;
}

// The length reaches the total through finishRun, not through the return value. Points without a
// valid circle count as 0.
double TZavCustomDrawList::circleLength(int a, bool negative, double &subTotal, int &run)
{
    subTotal = 0;
    const RXYCoord p1 = rxyAt(a), p2 = rxyAt(a + 1), p3 = rxyAt(a + 2);
    RCircle circle;
    CircleEquation(1, p1, p2, p3, circle);
    if (GetGeometryStatus() == 0) {
        if (DualScale()) {
            RXYCoord prev{circle.CX + circle.R, circle.CY};
            for (int k = 1; k <= 180; ++k) {
                // The last step uses angle 0 exactly, so the walk ends on the point where it began
                // and leaves no gap from rounding.
                const double angle = k == 180 ? 0.0 : k * kTwoDegrees;
                const RXYCoord next{circle.CX + circle.R * std::cos(angle), circle.CY + circle.R * std::sin(angle)};
                subTotal += DualDistance(prev, next);
                prev = next;
            }
        } else {
            subTotal = fAdjFactor * 2 * std::numbers::pi * circle.R;
        }
    }
    // In an area cell the length of a cut-out is still added; elsewhere a negative figure is
    // subtracted.
    if (negative && TabletAction() != taArea)
        subTotal = -subTotal;
    finishRun(a + 2, subTotal, run);
    fHasSegment = false;
    return subTotal;
}

double TZavCustomDrawList::bezierLength(int a, bool negative)
{
    const RXYCoord start = rxyAt(a), c1 = rxyAt(a + 1), c2 = rxyAt(a + 2), end = rxyAt(a + 3);
    double length = 0;
    RXYCoord prev = start;
    for (int k = 1; k <= kBezierPieces; ++k) {
        // The last piece takes the end point itself rather than a computed one, so the pieces meet
        // the next segment exactly.
        const RXYCoord next = k == kBezierPieces ? end : BezierPoint(start, c1, c2, end, double(k) / kBezierPieces);
        length += DualDistance(prev, next);
        prev = next;
    }
    if (negative && TabletAction() != taArea)
        length = -length;
    fHasSegment = false;
    return length;
}

double TZavCustomDrawList::arcLength(int a, bool negative)
{
    const RXYCoord start = rxyAt(a), mid = rxyAt(a + 1), end = rxyAt(a + 2);
    RCircle circle;
    CircleEquation(1, start, mid, end, circle);
    double length;
    if (GetGeometryStatus() != 0) {
        // Three points on a line: the piece is drawn as a straight line from start to end.
        length = DualDistance(start, end);
    } else {
        const double a1 = PointAngle(circle, start);
        const double a2 = PointAngle(circle, mid);
        const double a3 = PointAngle(circle, end);
        const double twoPi = 2 * std::numbers::pi;
        double s;
        // Picks the sweep that contains the middle point. For angles of 350, 10 and 30 degrees at
        // start, middle and end, 10 is not between 30 and 350, so the sweep is 360 - 320 = 40
        // degrees.
        if (a3 > a1)
            s = (a1 <= a2 && a2 <= a3) ? a3 - a1 : twoPi - (a3 - a1);
        else
            s = (a3 <= a2 && a2 <= a1) ? a1 - a3 : twoPi - (a1 - a3);
        if (!DualScale()) {
            length = s * fAdjFactor * circle.R;
        } else {
            // Walk the arc the way it was drawn, through its middle point: counter-clockwise
            // when the middle lies on the counter-clockwise run from start to end.
            const double ccwRun = std::fmod(a3 - a1 + twoPi, twoPi);
            const double midRun = std::fmod(a2 - a1 + twoPi, twoPi);
            const double direction = midRun <= ccwRun ? 1.0 : -1.0;
            // Whole two-degree steps only: a sweep of 45 degrees gives 22 steps, and the remaining
            // degree is covered by the chord to the end point below.
            const int steps = static_cast<int>(rtl::Trunc(s / kTwoDegrees));
            length = 0;
            RXYCoord prev = start;
            for (int k = 1; k <= steps; ++k) {
                const double angle = a1 + direction * k * kTwoDegrees;
                const RXYCoord next{circle.CX + circle.R * std::cos(angle), circle.CY + circle.R * std::sin(angle)};
                length += DualDistance(prev, next);
                prev = next;
            }
            if (s > 0)
                length += DualDistance(prev, end);
        }
    }
    if (negative && TabletAction() != taArea)
        length = -length;
    fHasSegment = false;
    return length;
}

// Measures a whole outline with its lines, curves, circles and rectangles. subTotal collects the
// current run and r tells whether it holds anything beyond its start; finishRun moves the run into
// fLength whenever a move, a close or a new figure ends it.
int TZavCustomDrawList::CalcContLength()
{
    if (fXRes * fYRes == 0)
        throw eZavCalcEngineException(QStringLiteral("XRes and/or YRes is 0."));
    const DecodedScope decoded(*this);
    fLength = 0;
    double subTotal = 0;
    int c = 0;
    int r = 1;
    bool negative = false;
    const int count = lineCount();
    int result = 1;
    if (count > 0) {
        result = 2;
        const bool areaCell = TabletAction() == taArea;
        // SegmentLength over the decoded lines: the rounded length of every segment is worked
        // out first, in a loop of independent steps the processor overlaps, then the runs add
        // them up.
        const DecodedLine *lines = fDecoded.data();
        const RXYCoord *rxy = fDecodedRXY.data();
        const MeasureStep step = measureStep();
        fSegmentLengths.resize(static_cast<size_t>(count));
        double *lengths = fSegmentLengths.data();
        dualDistances(rxy, count, lengths, fSlopeX, fSlopeY, fAdjFactor, fAdjFactorY);
        // Each segment is rounded before the sum is made: with ten steps per unit two segments of
        // 10.04 give 20.0, while rounding their sum would give 20.1.
        if (step.perUnit != 0)
            for (int i = 1; i < count; ++i)
                lengths[i] = roundToStep(lengths[i], step.perUnit, step.up);
        auto segmentLength = [&](int i, bool bNegative) {
            // Element 0 of lengths is never worked out, so an index below 1 must not reach it.
            if (count < 2 || i >= count || i < 1)
                return 0.0;
            return recordSegment(lengths[i], bNegative);
        };
        for (int i = 0; i < count; ++i) {
            switch (lines[i].action) {
            case daMove:
            case daNegMove:
                // Every move starts a new run, whether or not the previous one was finished.
                if (r > 1)
                    finishRun(i - 1, subTotal, r);
                r = 1;
                ++c;
                // In an area cell the outline of a cut-out keeps a positive length.
                negative = lines[i].action == daNegMove && !areaCell;
                break;
            case daLine:
                subTotal += segmentLength(i, negative);
                ++r;
                ++c;
                break;
            case daClose:
                // The closing line carries a point of its own, so the closing side is the segment
                // from the line before it to this one.
                subTotal += segmentLength(i, negative);
                if (r > 1)
                    finishRun(i - 1, subTotal, r);
                ++c;
                break;
            case daArc3:
                // An arc takes its start from two lines back, its middle from the line before and
                // its end from this one. Too few lines before it leave the arc out.
                if (i >= 2) {
                    subTotal += arcLength(i - 2, negative);
                    r += 3;
                }
                break;
            case daBez4:
                // A curve needs its start and two control points in the three lines before this
                // one.
                if (i >= 3) {
                    subTotal += bezierLength(i - 3, negative);
                    r += 3;
                }
                break;
            case daCircle1:
            case daRect1:
                // A circle or rectangle is a run by itself, so an open outline before it is
                // finished first, while negative still holds the sign of that outline.
                if (r > 1)
                    finishRun(i - 1, subTotal, r);
                negative = false;
                break;
            case daNegCircle1:
            case daNegRect1:
                if (r > 1)
                    finishRun(i - 1, subTotal, r);
                negative = !areaCell;
                break;
            case daCircle3:
                if (i >= 2) {
                    circleLength(i - 2, negative, subTotal, r);
                    c += 3;
                }
                break;
            case daRect3:
                if (i >= 2) {
                    const bool neg = negative && !areaCell;
                    // Three corners give two neighbouring sides, each counted twice: sides of 4
                    // and 3 make 14.
                    subTotal = 2 * segmentLength(i, neg) + 2 * segmentLength(i - 1, neg);
                    finishRun(i, subTotal, r);
                    c += 3;
                }
                break;
            default:
                break;
            }
        }
        // An outline that ends without a close or a new move is still waiting in subTotal here.
        if (r > 0 && subTotal != 0)
            finishRun(count - 1, subTotal, r);
    }
    fCount = c;
    fCountString = rtl::IntToStr(c);
    // Fixed at two decimals with the locale's mark, whereas CalcSecLength formats through
    // engineNumber.
    fLengthString = rtl::FormatFixed(fLength, 2, rtl::LocaleDecimalMark());
    return result;
}

double TZavCustomDrawList::deviceAreaToReal(double area) const
{
    // An area converts once along each axis. It is not rounded here: it is still in square units
    // of the sheet, which the scale then multiplies by its factor squared, so rounding it to 4
    // decimals would round the room to steps of thousands of square units of the site (a CAD
    // drawing in metres, an XPS sheet in inches).
    double x = (fXRes * fYRes) != 0 ? area / (fXRes * fYRes) : 0;
    // x carries the area and y only the factor of the second axis. With both axes converted by
    // 2.54, an area of 10 becomes 25.4 times 2.54, which is 64.516.
    double y = 1;
    convertAxes(x, y, false);
    return x * y;
}

// deviceUnits tells whether the area is still in device units and has to be converted for the
// text. fSubTotal keeps the scaled but unconverted value. Clearing the box at the end lets the
// next figure start its own label position.
void TZavCustomDrawList::areaSubTotal(double area, bool deviceUnits)
{
    if (!PrintMeasure)
        return;
    fSubTotal = fAdjFactor * fAdjFactorY * area;
    const double shown = deviceUnits ? deviceAreaToReal(fSubTotal) : fSubTotal;
    fSubTotalString = engineNumber(shown);
    fAveCoord = boxCentre();
    raise(OnSubCalculation);
    resetBox();
}

// Takes lines s to e, both included, and flattens arcs and curves into one polygon. r serves only
// for the limit check. The result is in drawing units without the scale factors, which CalcArea
// applies to the sum.
double TZavCustomDrawList::figureArea(int s, int e, int r, bool showErrors)
{
    if (r > kMaxAreaPoints) {
        raiseMessage(
            QStringLiteral("Area Calculation"),
            QStringLiteral("Too many points (%1) to calculate area. Break area into several sub areas.").arg(r));
        return 0;
    }
    TNewPolyArray &poly = fAreaPoly;
    // Room for one vertex per line; only arcs and curves grow the outline further.
    poly.resize(static_cast<size_t>(std::max(e - s + 2, 1)));
    int count = 0;
    RXYCoord mid, control1, control2;
    const DecodedLine *lines = fDecoded.data();
    for (int i = s; i <= e; ++i) {
        const int action = lines[i].action;
        const TZavRealPoint p = lines[i].point;
        // Middle and control points are only remembered, as they do not lie on the outline as
        // vertices; the arc or curve is added when its last point arrives. With no vertex to start
        // from, that last point is stored as a plain vertex.
        if (action == daArc2) {
            mid = RXYCoord{p.X, p.Y};
        } else if (action == daArc3 && count > 0) {
            const RXYCoord start = poly[count].Coord;
            ArcToPolyline(poly, count, start, mid, RXYCoord{p.X, p.Y});
        } else if (action == daBez2) {
            control1 = RXYCoord{p.X, p.Y};
        } else if (action == daBez3) {
            control2 = RXYCoord{p.X, p.Y};
        } else if (action == daBez4 && count > 0) {
            const RXYCoord start = poly[count].Coord;
            BezierToPolyline(poly, count, start, control1, control2, RXYCoord{p.X, p.Y});
        } else {
            appendVertex(poly, count, p.X, p.Y);
        }
    }
    if (!IsSimplePolygon(poly, count)) {
        // A crossing outline adds 0, and the flag tells the reader of the total that a figure was
        // left out. The other figures are still measured.
        FComplexAreaDetected = true;
        areaSubTotal(0, true);
        return 0;
    }
    double area = AreaPolyN(poly, count);
    if (lines[s].action == daNegMove)
        area = -area;
    // Read straight after AreaPolyN, before another geometry call can replace the status.
    const int status = GetGeometryStatus();
    if (status != 0) {
        if (showErrors) {
            QString text;
            if (status == 41)
                text = QStringLiteral("Not enough points to calculate area.");
            else if (status == 62)
                text = QStringLiteral("Area not closed - can't calculate area.");
            else
                text = QStringLiteral("Unknown error - %1.").arg(status);
            raiseMessage(QStringLiteral("Area Error"), text);
        }
        area = 0;
    } else {
        areaSubTotal(area, true);
    }
    return deviceAreaToReal(area);
}

double TZavCustomDrawList::rectangleArea(int s)
{
    // Element 0 is unused, and the first corner is repeated to close the triangle. Corners (0, 0),
    // (4, 0) and (4, 3) give 6, and twice that is the rectangle's 12; any other start action than
    // daRect1 makes it negative.
    TNewPolyArray poly(5);
    poly[1].Coord = rxyAt(s);
    poly[2].Coord = rxyAt(s + 1);
    poly[3].Coord = rxyAt(s + 2);
    poly[4].Coord = poly[1].Coord;
    double area = AreaPolyN(poly, 4) * (actionAt(s) == daRect1 ? 2 : -2);
    if (GetGeometryStatus() != 0) {
        area = 0;
    } else {
        resetBox();
        // Two opposite corners are enough to put the label in the middle.
        widenBox(s);
        widenBox(s + 2);
    }
    // The corners came from rxyAt and are already in drawing units, so no further conversion is
    // wanted.
    areaSubTotal(area, false);
    return area;
}

double TZavCustomDrawList::circleArea(int s)
{
    RCircle circle;
    CircleEquation(1, rxyAt(s), rxyAt(s + 1), rxyAt(s + 2), circle);
    // Points that define no circle give radius 0 and so area 0, without a message.
    const double radius = GetGeometryStatus() == 0 ? circle.R : 0;
    double area = radius * radius * std::numbers::pi;
    if (actionAt(s) != daCircle1)
        area = -area;
    resetBox();
    widenBox(s);
    widenBox(s + 1);
    widenBox(s + 2);
    areaSubTotal(area, false);
    return area;
}

// Walks the lines once, cuts them into figures and adds the signed area of each, so cut-outs
// reduce the total. s is the first line of the open figure and r its point count, with 0 meaning
// that none is open. showErrors controls only the messages about a failed polygon.
int TZavCustomDrawList::CalcArea(bool showErrors)
{
    FComplexAreaDetected = false;
    if (fXRes * fYRes == 0)
        throw eZavCalcEngineException(QStringLiteral("XRes and/or YRes is 0."));
    const DecodedScope decoded(*this);
    resetBox();
    const int count = lineCount();
    int result = 1;
    if (count < 3) {
        if (count == 0)
            fArea = 0;
        else
            result = 2;
    } else {
        double area = 0;
        int r = 0;
        int s = 0;
        const DecodedLine *lines = fDecoded.data();
        // Does the work of widenBox on the decoded lines without its range check, which the loop
        // bounds make needless.
        auto widen = [&](int i) {
            const TZavRealPoint &p = lines[i].point;
            fBoxMinX = std::min(fBoxMinX, p.X);
            fBoxMinY = std::min(fBoxMinY, p.Y);
            fBoxMaxX = std::max(fBoxMaxX, p.X);
            fBoxMaxY = std::max(fBoxMaxY, p.Y);
        };
        for (int i = 0; i < count; ++i) {
            const TDrawAction a = lines[i].action;
            if (isFigureStart(a)) {
                if (r != 0)
                    area += figureArea(s, i - 1, r, showErrors);
                s = i;
                r = 1;
                widen(i);
            } else if (a == daClose) {
                // The closing line is part of the polygon, hence i as the last line and r + 1 as
                // the count.
                if (r != 0)
                    area += figureArea(s, i, r + 1, showErrors);
                r = 0;
                s = i + 1;
            } else if (a == daArc3) {
                if (i >= 2) {
                    int n = 0;
                    double startAngle = 0, step = 0;
                    RCircle circle;
                    const TZavRealPoint p0 = lines[i - 2].point, p1 = lines[i - 1].point, p2 = lines[i].point;
                    ArcSteps(n, startAngle, step, circle, RXYCoord{p0.X, p0.Y}, RXYCoord{p1.X, p1.Y},
                             RXYCoord{p2.X, p2.Y});
                    // An arc counts with the steps it is split into, so the limit in figureArea
                    // applies to the flattened outline and not just to the lines.
                    r += n;
                }
                widen(i);
            } else if (a == daCircle3 || a == daRect3) {
                const bool circle = a == daCircle3;
                // The start line set r to 1 and the second point raised it to 2, so exactly two
                // points must precede this third one.
                if (r == 2) {
                    area += circle ? circleArea(s) : rectangleArea(s);
                    r = 0;
                    s = i + 1;
                } else {
                    raiseMessage(circle ? QStringLiteral("Circle Error") : QStringLiteral("Rectangle Error"),
                                 QStringLiteral("Trying to calculate %1 area with %2 points.")
                                     .arg(circle ? QStringLiteral("circle") : QStringLiteral("rectangle"))
                                     .arg(r));
                }
            } else if (isAnnotationCode(a)) {
                r = 0;
                s = i + 1;
            } else {
                ++r;
                widen(i);
            }
        }
        // A figure left open at the end is still handed over if it has more than two points.
        if (r > 2)
            area += figureArea(s, count - 1, r, showErrors);
        // One factor per axis, applied once to the sum: factors of 10 and 20 multiply the area by
        // 200.
        fArea = fAdjFactor * fAdjFactorY * area;
    }
    fAreaString = engineNumber(fArea);
    return result;
}

// An inverted box, so the first point widened into it sets all four sides.
void TZavCustomDrawList::resetBox()
{
    fBoxMinX = fBoxMinY = kMaxDouble;
    fBoxMaxX = fBoxMaxY = -kMaxDouble;
}

// Lines outside the list are ignored, which spares callers such as finishRun a check on k - 1. The
// box is in device units, as pointAt gives them.
void TZavCustomDrawList::widenBox(int line)
{
    if (line < 0 || line >= lineCount())
        return;
    const TZavRealPoint p = pointAt(line);
    fBoxMinX = std::min(fBoxMinX, p.X);
    fBoxMinY = std::min(fBoxMinY, p.Y);
    fBoxMaxX = std::max(fBoxMaxX, p.X);
    fBoxMaxY = std::max(fBoxMaxY, p.Y);
}

TZavRealPoint TZavCustomDrawList::boxCentre() const
{
    if (fBoxMinX > fBoxMaxX || fBoxMinY > fBoxMaxY)
        return fAveCoord; // nothing collected: the label stays where it was
    return TZavRealPoint{(fBoxMinX + fBoxMaxX) / 2, (fBoxMinY + fBoxMaxY) / 2};
}

QString TZavCustomDrawList::engineNumber(double value) const
{
    return rtl::FormatFixed(value, NumDecimals, fDecimalMark);
}
