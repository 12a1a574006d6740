/*
 * Keeps digitized points as text lines and treats the text as the master copy. Selecting a line
 * through setIndex decodes it into one current action and point, and changing either of these
 * writes the line again. Figures have no record of their own: their extent is found by scanning
 * the action codes back to a start and forward to a close or the next start, and deleting a
 * polyline builds on both scans. The scans move the current line as they run. The edit list adds
 * access by index and a nearest-segment search.
 */
#include "model/ZavPointList.h"

#include "model/GeometryKernel.h"
#include "model/PointLine.h"
#include "model/TextHelpers.h"
#include "model/ZavRecordText.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Serves both as the starting value of an empty extent and as the distance reported when a segment
// does not qualify.
constexpr double kLargest = std::numeric_limits<double>::max();

const QString kBadIndex = QStringLiteral("Invalid Point List index");

bool isFigureStart(TDrawAction a)
{
    switch (a) {
    case daMove:
    case daPoint:
    case daNegMove:
    case daCircle1:
    case daRect1:
    case daNegCircle1:
    case daNegRect1:
    case daAnnotateStart:
    case daHighlightStart:
        return true;
    default:
        return false;
    }
}

bool isBoundary(TDrawAction a)
{
    return isFigureStart(a) || a == daNegPoint;
}

// Unlike isFigureStart this leaves out daPoint and daAnnotateStart, so CurrentPointCount reports 0
// for them.
bool isOpenStart(TDrawAction a)
{
    switch (a) {
    case daMove:
    case daNegMove:
    case daCircle1:
    case daRect1:
    case daNegCircle1:
    case daNegRect1:
    case daHighlightStart:
        return true;
    default:
        return false;
    }
}

// Both ends of a segment must pass this test in PointLineDistance. Circle and rectangle codes do
// not, so their points are never matched as lines.
bool isSegmentCode(TDrawAction a)
{
    switch (a) {
    case daMove:
    case daPoint:
    case daLine:
    case daClose:
    case daNegMove:
    case daArc3:
    case daHighlightStart:
    case daHighlightLine:
    case daHighlightEnd:
    case daBez4:
        return true;
    default:
        return false;
    }
}

// Circle through three points; false when they are collinear within the tolerance.
bool circleThrough(const TZavRealPoint &p1, const TZavRealPoint &p2, const TZavRealPoint &p3, double &cx, double &cy,
                   double &r)
{
    // With p1 as the origin, equal distance to the three points becomes two linear equations in
    // the centre offset. For (0,0), (2,0), (0,2): det is 4, g is 1/8, h and l are 4, so the centre
    // is (1,1) and r is the root of 2.
    const double ex = p2.X - p1.X, ey = p2.Y - p1.Y;
    const double fx = p3.X - p1.X, fy = p3.Y - p1.Y;
    const double det = fy * ex - fx * ey;
    if (ZeroTol(det))
        return false;
    const double g = 1.0 / (2 * det);
    const double h = ex * ex + ey * ey, l = fx * fx + fy * fy;
    const double ux = (fy * h - ey * l) * g;
    const double uy = g * (ex * l - fx * h);
    r = std::sqrt(ux * ux + uy * uy);
    cx = p1.X + ux;
    cy = p1.Y + uy;
    return true;
}

TZavRealPoint linePoint(const QString &line)
{
    const TPointLineValues v = ReadPointLine(line);
    return TZavRealPoint{v.x, v.y};
}

} // namespace

bool IsFinishedAction(TDrawAction action)
{
    switch (action) {
    case daNone:
    case daClose:
    case daCircle3:
    case daRect3:
    case daAnnotateEnd:
    case daHighlightEnd:
    case daBez4:
        return true;
    default:
        return false;
    }
}

TZavPointList::~TZavPointList()
{
    Clear();
}

TDrawAction TZavPointList::LineAction(const QString &line)
{
    const int code = ReadPointLine(line).action;
    // Tested before the cast, so that only codes below kDrawActionCount ever become a TDrawAction.
    if (code < 0 || code >= kDrawActionCount)
        return daNone;
    return static_cast<TDrawAction>(code);
}

void TZavPointList::checkIndex(int value) const
{
    // -1 means no current line and is the only index an empty list accepts.
    if (value < -1 || value > Count() - 1)
        throw eCellRefException(kBadIndex);
}

void TZavPointList::setIndex(int value)
{
    // The check comes first so that a refused index leaves the current line as it was. Selecting
    // -1 keeps the last decoded action and point.
    checkIndex(value);
    m_index = value;
    if (value >= 0)
        DecodePointLine();
}

void TZavPointList::setAction(TDrawAction value)
{
    // Encoding rewrites all three fields, so an unchanged action returns early and leaves the
    // stored text untouched.
    if (value == m_action)
        return;
    m_action = value;
    EncodePointLine();
}

void TZavPointList::setRealPoint(const TZavRealPoint &value)
{
    if (value == m_realPoint)
        return;
    // The member keeps the full value while the line gets the rounded one: 1.23456 is stored as
    // 1.235, and the member shows that only after the line is decoded again.
    m_realPoint = value;
    EncodePointLine();
}

void TZavPointList::DecodePointLine()
{
    if (m_index < 0 || m_index >= Count())
        return;
    const QString &line = std::as_const(*this)[m_index];
    m_action = LineAction(line);
    m_realPoint = linePoint(line);
}

void TZavPointList::EncodePointLine()
{
    if (m_index < 0 || m_index >= Count())
        return;
    (*this)[m_index] = QString::number(static_cast<int>(m_action)) + u',' + CoordToStr(m_realPoint.X) + u',' +
        CoordToStr(m_realPoint.Y);
}

QString TZavPointList::CoordToStr(double Coord) const
{
    // Whole values are written as integers (saturated to 64 bits); others get exactly three
    // decimals after rounding to ten significant digits. The mark is always ".".
    if (!std::isfinite(Coord) || Coord == std::trunc(Coord))
        return rtl::FormatCoordinate(Coord);
    const double magnitude = std::fabs(Coord);
    // Digits before the mark: 250.5 has a logarithm of about 2.4, giving 3. Values below 1 count
    // as 0, since their logarithm is negative.
    const int wholeDigits = magnitude >= 1 ? static_cast<int>(std::floor(std::log10(magnitude))) + 1 : 0;
    if (wholeDigits > 10)
        return rtl::FloatToStr(Coord, 10);
    // Whole digits and decimals share ten places. 12345678.25 has 8 whole digits, so it gets 2
    // decimals and one padding zero: 12345678.250. With 10 whole digits no decimals are left, so
    // the mark and three zeros are appended as text.
    const int decimals = std::min(3, 10 - wholeDigits);
    QString text = rtl::FormatFixed(Coord, decimals);
    if (decimals == 0)
        text += QStringLiteral(".");
    for (int i = decimals; i < 3; ++i)
        text += u'0';
    return text;
}

double TZavPointList::getCoord(const QString &sCoord) const
{
    return zavrecord::FloatField(sCoord, 0);
}

// Appends without moving the current line, whereas InsertPoint selects the line it adds.
void TZavPointList::AddPoint(TDrawAction theAction, const TZavRealPoint &thePoint)
{
    add(QString::number(static_cast<int>(theAction)) + u',' + CoordToStr(thePoint.X) + u',' + CoordToStr(thePoint.Y));
    ++PointCount;
}

void TZavPointList::Clear()
{
    // The base class is named because this class's own clear() calls Clear(), and an unqualified
    // call would recurse without end.
    rtl::StringList::clear();
    m_index = -1;
    PointCount = 0;
}

// Takes over the lines together with the current point. PointCount and LocaleSettings keep the
// values of this list.
void TZavPointList::Assign(const TZavPointList &source)
{
    if (&source == this)
        return;
    lines() = source.lines();
    m_index = source.m_index;
    m_action = source.m_action;
    m_realPoint = source.m_realPoint;
}

void TZavPointList::Assign(const rtl::StringList &source)
{
    if (&source == this)
        return;
    lines() = source.lines();
    // Plain lines bring no current point, so the old index stays while it still names a line. With
    // index 5 and three new lines it becomes -1.
    if (m_index > Count() - 1)
        m_index = -1;
}

// Returns the first line of the figure holding iIndex, and makes iIndex, not the result, the
// current line. For move, line, close, move, line, index 4 gives 3 and index 2 gives 0. Zero and
// negative indices come back unchanged.
int TZavPointList::FindFirst(int iIndex)
{
    if (iIndex <= 0) {
        if (iIndex >= -1 && iIndex < Count())
            setIndex(iIndex);
        return iIndex;
    }
    int result = 0;
    for (int i = std::min(iIndex, Count() - 1); i >= 1; --i) {
        if (isFigureStart(LineAction(std::as_const(*this)[i]))) {
            result = i;
            break;
        }
    }
    if (iIndex < Count())
        setIndex(iIndex);
    return result;
}

int TZavPointList::FindLast(int iIndex)
{
    // The last line is tested too: a count point or a new figure standing last is not part of
    // the figure before it, and deleting that figure must not take it along.
    int result = Count() - 1;
    for (int i = std::max(iIndex, 0); i < Count(); ++i) {
        const TDrawAction a = LineAction(std::as_const(*this)[i]);
        // A close belongs to its figure, so it is included. Other figures run up to the line
        // before the next boundary, or to the end of the list.
        if (a == daClose) {
            result = i;
            break;
        }
        // The line at iIndex may be the start of the very figure being measured, so it must not
        // end the search.
        if (i != iIndex && isBoundary(a)) {
            result = i - 1;
            break;
        }
    }
    if (iIndex >= -1 && iIndex < Count())
        setIndex(iIndex);
    return result;
}

void TZavPointList::deleteRun(int start, int n)
{
    // A run reaching before the list loses that part: start -1 with n 3 becomes start 0 with n 2.
    // Each removal moves the later lines down, so the same index is removed n times.
    if (start < 0) {
        n += start;
        start = 0;
    }
    n = std::min(n, Count() - start);
    for (int i = 0; i < n; ++i)
        removeAt(start);
}

void TZavPointList::DeletePoint(int iIndex)
{
    // Decodes the line, which sets the m_action the switch below depends on, and raises the index
    // error before anything is removed.
    setIndex(iIndex);
    if (iIndex < 0)
        return;
    switch (m_action) {
    case daNone:
    case daPoint:
    case daNegPoint:
        removeAt(iIndex);
        PointCount = std::max(0, PointCount - 1);
        break;
    case daMove:
    case daLine:
    case daClose:
    case daNegMove:
    case daArc2:
    case daArc3:
    case daAnnotateStart:
    case daAnnotateLine:
    case daAnnotateEnd:
    case daHighlightStart:
    case daHighlightLine:
    case daHighlightEnd: {
        // Both ends must be found before any line goes, since removal shifts the indices.
        const int first = FindFirst(iIndex);
        const int last = FindLast(iIndex);
        deleteRun(first, last - first + 1);
        PointCount = 0;
        break;
    }
    case daCircle1:
    case daRect1:
    case daNegCircle1:
    case daNegRect1:
        deleteRun(iIndex, 3);
        PointCount = 0;
        break;
    case daCircle2:
    case daRect2:
        deleteRun(iIndex - 1, 3);
        PointCount = 0;
        break;
    case daCircle3:
    case daRect3:
        deleteRun(iIndex - 2, 3);
        PointCount = 0;
        break;
    default:
        return;
    }
    // The current line must still name a line after the run is gone.
    if (m_index > Count() - 1)
        m_index = Count() - 1;
    // The index may now name a different line, so the current point is read again. An emptied list
    // has index -1 and nothing to decode.
    if (m_index >= 0)
        DecodePointLine();
}

void TZavPointList::GetMinMax(double &MinX, double &MinY, double &MaxX, double &MaxY)
{
    // The limits start reversed, so a list with nothing to measure returns minimums greater than
    // its maximums.
    MinX = MinY = kLargest;
    MaxX = MaxY = -kLargest;
    auto widen = [&](double x, double y) {
        MinX = std::min(MinX, x);
        MaxX = std::max(MaxX, x);
        MinY = std::min(MinY, y);
        MaxY = std::max(MaxY, y);
    };
    for (int i = 0; i < Count(); ++i) {
        const TDrawAction a = LineAction(std::as_const(*this)[i]);
        switch (a) {
        case daNone:
        case daAnnotateLine:
        case daAnnotateEnd:
        case daHighlightLine:
        case daHighlightEnd:
        case daAnnotateFont:
            continue;
        // The third point completes the circle, whose full extent is added from a centre and
        // radius rounded to whole numbers. The first two points have already widened the box as
        // ordinary points.
        case daCircle3: {
            if (i < 2)
                continue;
            double cx = 0, cy = 0, r = 0;
            if (circleThrough(linePoint(std::as_const(*this)[i - 2]), linePoint(std::as_const(*this)[i - 1]),
                              linePoint(std::as_const(*this)[i]), cx, cy, r)) {
                const double rcx = static_cast<double>(rtl::Round(cx));
                const double rcy = static_cast<double>(rtl::Round(cy));
                const double rr = static_cast<double>(rtl::Round(r));
                widen(rcx - rr, rcy - rr);
                widen(rcx + rr, rcy + rr);
            }
            continue;
        }
        default: {
            const TZavRealPoint p = linePoint(std::as_const(*this)[i]);
            widen(p.X, p.Y);
        }
        }
    }
}

// Counts the lines of the figure still being drawn, and 0 when the last one is finished. For move,
// line, close, move, line, line the figure starts at 3 of 6 lines, giving 3. The current line is
// moved along the way and ends on that start.
int TZavPointList::CurrentPointCount()
{
    if (Count() == 0)
        return 0;
    setIndex(Count() - 1);
    if (IsFinishedAction(m_action))
        return 0;
    const int first = FindFirst(Count() - 1);
    setIndex(first);
    if (isOpenStart(m_action))
        return Count() - first;
    return 0;
}

TZavRealPoint TZavEditPointList::getPoint(int Index) const
{
    checkIndex(Index);
    // -1 passes checkIndex, so it is caught here and gives a default point.
    if (Index < 0)
        return {};
    return linePoint((*this)[Index]);
}

void TZavEditPointList::setPoint(int Index, const TZavRealPoint &Value)
{
    checkIndex(Index);
    if (Index < 0)
        return;
    QString rest = (*this)[Index];
    // The action field is carried over as text, so moving a point cannot alter its code.
    const QString action = NextCommaField(rest);
    (*this)[Index] = action + u',' + CoordToStr(Value.X) + u',' + CoordToStr(Value.Y);
    // Keeps the decoded current point in step when its own line was rewritten.
    if (Index == m_index)
        DecodePointLine();
}

TDrawAction TZavEditPointList::getPointAction(int Index) const
{
    checkIndex(Index);
    if (Index < 0)
        return daNone;
    return LineAction((*this)[Index]);
}

void TZavEditPointList::setPointAction(int Index, TDrawAction Value)
{
    checkIndex(Index);
    if (Index < 0)
        return;
    QString rest = (*this)[Index];
    NextCommaField(rest);
    // The coordinates are carried over as text, so changing the action does not round them again.
    const QString x = NextCommaField(rest);
    const QString y = NextCommaField(rest);
    (*this)[Index] = QString::number(static_cast<int>(Value)) + u',' + x + u',' + y;
    if (Index == m_index)
        DecodePointLine();
}

void TZavEditPointList::InsertPoint(TDrawAction AAction, const TZavRealPoint &APoint, int AIndex)
{
    // An index equal to Count() is allowed and appends. -1 is refused here, unlike in the other
    // indexed methods.
    if (AIndex < 0 || AIndex > Count())
        throw eCellRefException(kBadIndex);
    insert(AIndex,
           QString::number(static_cast<int>(AAction)) + u',' + CoordToStr(APoint.X) + u',' + CoordToStr(APoint.Y));
    setIndex(AIndex);
    ++PointCount;
}

double TZavEditPointList::PointLineDistance(const TZavRealPoint &APoint, int AStartIndex, int AEndIndex) const
{
    if (AStartIndex < 0 || AEndIndex < 0 || AStartIndex >= Count() || AEndIndex >= Count())
        return kLargest;
    if (!isSegmentCode(LineAction((*this)[AStartIndex])) || !isSegmentCode(LineAction((*this)[AEndIndex])))
        return kLargest;
    const TZavRealPoint a = linePoint((*this)[AStartIndex]);
    const TZavRealPoint b = linePoint((*this)[AEndIndex]);
    // Lying strictly between the ends in one direction is enough, because a horizontal or vertical
    // segment has no room in the other.
    const bool betweenX = (APoint.X > std::min(a.X, b.X)) && (APoint.X < std::max(a.X, b.X));
    const bool betweenY = (APoint.Y > std::min(a.Y, b.Y)) && (APoint.Y < std::max(a.Y, b.Y));
    if (!betweenX && !betweenY)
        return kLargest;
    const double dx = a.X - b.X, dy = a.Y - b.Y;
    if (ZeroTol(dx) && ZeroTol(dy))
        return kLargest; // coinciding ends give no line
    // Line equation that is zero at both ends; dividing by its length gives the distance. For ends
    // (0,0) and (10,0) and point (4,3), cb is -10, so 30 / 10 gives 3. The distance is to the
    // endless line through the ends.
    const double ca = -dy, cb = dx, cc = b.X * a.Y - a.X * b.Y;
    return std::fabs(ca * APoint.X + cb * APoint.Y + cc) / std::sqrt(ca * ca + cb * cb);
}

double TZavEditPointList::ClosestLineDistance(const TZavRealPoint &APoint, int &StartIndex, int &EndIndex,
                                              TTabletAction TakeoffType) const
{
    double best = kLargest;
    auto test = [&](int k, int l) {
        const double d = std::fabs(PointLineDistance(APoint, k, l));
        // The strict comparison keeps the first of equally near segments. When none qualifies,
        // StartIndex and EndIndex keep the caller's values and kLargest is returned.
        if (d < best) {
            StartIndex = k;
            EndIndex = l;
            best = d;
        }
    };
    for (int k = 0; k + 1 < Count(); ++k)
        test(k, k + 1);
    // Areas and highlights also have a side from the last point back to the first. With four
    // points it is reported as start 3, end 0.
    if ((TakeoffType == taArea || TakeoffType == taHighlight) && Count() >= 2)
        test(Count() - 1, 0);
    return best;
}

QString DrawActionName(TDrawAction Action)
{
    switch (Action) {
    case daMove:
    case daNegMove:
        return QStringLiteral(" - Move");
    case daLine:
        return QStringLiteral(" - Line");
    case daArc2:
        return QStringLiteral(" - Arc 2");
    case daArc3:
        return QStringLiteral(" - Arc 3");
    case daCircle1:
        return QStringLiteral(" - Circle 1");
    case daCircle2:
        return QStringLiteral(" - Circle 2");
    case daCircle3:
        return QStringLiteral(" - Circle 3");
    case daRect1:
        return QStringLiteral(" - Rectangle 1");
    case daRect2:
        return QStringLiteral(" - Rectangle 2");
    case daRect3:
        return QStringLiteral(" - Rectangle 3");
    case daHighlightStart:
        return QStringLiteral(" - Highlight Start");
    case daHighlightLine:
        return QStringLiteral(" - Highlight Line");
    case daHighlightEnd:
        return QStringLiteral(" - Highlight End");
    case daArrowStart:
        return QStringLiteral(" - Arrow Start");
    case daArrowPoint:
        return QStringLiteral("Arrow Line");
    case daArrowEnd:
        return QStringLiteral("Arrow End");
    case daBez2:
        return QStringLiteral(" - Bezier 2");
    case daBez3:
        return QStringLiteral(" - Bezier 3");
    case daBez4:
        return QStringLiteral(" - Bezier 4");
    // Codes without a text of their own, such as daPoint and daClose, end up here.
    default:
        return QStringLiteral(" - Other");
    }
}
