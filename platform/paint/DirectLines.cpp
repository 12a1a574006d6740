#include "platform/paint/DirectLines.h"
#include "platform/paint/DirectImage.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>

namespace paint {

namespace {
// Where a wide stroke's edge runs exactly through pixel centres, Qt counts the pixels below and
// right of it in and those above and left out; a nudge far below a pixel does the same here.
const QPointF kStrokeShift(1.0 / 256, 1.0 / 256);

// std::llround, half away from zero, for values within 2^52 of zero, without the library call:
// below that the fraction left by truncating is exact.
inline long long RoundHalfAway(double v)
{
    const long long whole = static_cast<long long>(v);
    const double fraction = v - static_cast<double>(whole);
    return whole + (fraction >= 0.5) - (fraction <= -0.5);
}
} // namespace

DirectLines::DirectLines(QPainter &painter, const QPen &pen)
{
    QImage *image = direct::Target(painter);
    if (!image)
        return;
    const bool lineStyle = pen.style() == Qt::SolidLine || pen.style() == Qt::CustomDashLine;
    const bool flatEnds = pen.capStyle() == Qt::FlatCap || pen.widthF() <= 1;
    if (!lineStyle || !flatEnds || pen.widthF() > kWidest || pen.brush().style() != Qt::SolidPattern ||
        pen.color().alpha() != 255)
        return;
    m_width = std::max<qreal>(1, pen.widthF());
    m_miterLimit = pen.miterLimit();
    if (m_width > 1 && pen.joinStyle() != Qt::MiterJoin)
        return;
    if (pen.style() == Qt::CustomDashLine) {
        // Whole-pixel dashes only, over a period of reasonable length.
        const QList<qreal> dashes = pen.dashPattern();
        if (dashes.isEmpty() || dashes.size() % 2 != 0)
            return;
        for (qsizetype i = 0; i < dashes.size(); ++i) {
            const qreal d = dashes[i];
            if (!(d >= 0) || d != std::floor(d) || m_pattern.size() + d > 1024)
                return;
            m_pattern.insert(m_pattern.end(), static_cast<size_t>(d), i % 2 == 0);
            m_dashes.push_back(d * m_width);
        }
        if (m_pattern.empty())
            return;
    }
    m_color = pen.color().rgba();
    if (image->format() == QImage::Format_RGB32)
        m_color |= 0xFF000000u;
    m_offset = painter.deviceTransform().map(QPointF(0, 0));
    m_bits = image->bits();
    m_stride = image->bytesPerLine();
    m_work = std::make_shared<Work>();
    m_image = image;
}

int DirectLines::imageHeight() const
{
    return m_image ? m_image->height() : 0;
}

void DirectLines::line(const QPointF &from, const QPointF &to, qreal &dashDone)
{
    if (m_image)
        lineInRows({}, *m_work, from, to, dashDone);
}

bool DirectLines::polyline(std::span<const QPointF> points, bool closed)
{
    return m_image && polylineInRows({}, *m_work, points, closed);
}

void DirectLines::lineInRows(direct::RowRange rows, Work &work, const QPointF &from, const QPointF &to,
                             qreal &dashDone) const
{
    if (!m_image)
        return;
    if (m_width > 1) {
        const QPointF a = from + m_offset + kStrokeShift;
        const QPointF b = to + m_offset + kStrokeShift;
        const QPointF d = b - a;
        wideLine(rows, work, a, b, std::hypot(d.x(), d.y()), dashDone);
        return;
    }
    const QPointF a = from + m_offset;
    const QPointF b = to + m_offset;
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
        return;
    // Far-off lines are clipped by their parameter below; the coordinates themselves stay in a
    // range where the arithmetic is exact enough.
    constexpr double kFar = 1e9;
    if (std::abs(a.x()) > kFar || std::abs(a.y()) > kFar || std::abs(b.x()) > kFar || std::abs(b.y()) > kFar)
        return;
    const long long x0 = RoundHalfAway(a.x()), y0 = RoundHalfAway(a.y());
    const long long x1 = RoundHalfAway(b.x()), y1 = RoundHalfAway(b.y());
    const long long dx = x1 - x0, dy = y1 - y0;
    const long long steps = std::max(std::llabs(dx), std::llabs(dy));
    if (steps == 0)
        return;
    const bool alongX = std::llabs(dx) >= std::llabs(dy);
    const int width = m_image->width();
    // The rows written: the image's, or those of them asked for.
    const long long top = std::max(0, rows.top), bottom = std::min(m_image->height(), rows.bottom);
    // Every pixel lies between the ends' rows: a line beside the rows only moves the pattern on.
    if (std::max(y0, y1) < top || std::min(y0, y1) >= bottom) {
        dashDone += static_cast<qreal>(steps);
        return;
    }
    // The steps whose main-axis coordinate lies on the image (and within the rows). Each step's
    // pixel follows from the step alone, so leaving steps out moves no other pixel.
    const long long major0 = alongX ? x0 : y0;
    const long long majorStep = (alongX ? dx : dy) > 0 ? 1 : -1;
    const long long majorFrom = alongX ? 0 : top, majorTo = alongX ? width : bottom;
    long long first = 0, last = steps - 1;
    if (majorStep > 0) {
        first = std::max(first, majorFrom - major0);
        last = std::min(last, majorTo - 1 - major0);
    } else {
        first = std::max(first, major0 - (majorTo - 1));
        last = std::min(last, major0 - majorFrom);
    }
    const long long minorDelta = alongX ? dy : dx;
    const long long minor0 = alongX ? y0 : x0;
    const long long minorFrom = alongX ? top : 0, minorTo = alongX ? bottom : width;
    const size_t period = m_pattern.size();
    const long long dashStart = static_cast<long long>(dashDone);
    if (first <= last) {
        // The minor coordinate is rounded half away from the start: minor0 plus or minus
        // (2 i |minorDelta| + steps) / (2 steps), kept as a quotient and remainder that each step
        // advances by at most one whole.
        const long long minorSign = minorDelta >= 0 ? 1 : -1;
        const long long twiceMinor = 2 * std::llabs(minorDelta);
        const long long divisor = 2 * steps;
        const long long start = first * twiceMinor + steps;
        long long quotient = start / divisor;
        long long remainder = start % divisor;
        size_t phase = period ? static_cast<size_t>((dashStart + first) % static_cast<long long>(period)) : 0;
        for (long long i = first; i <= last; ++i) {
            const long long minor = minor0 + minorSign * quotient;
            if (minor >= minorFrom && minor < minorTo && (!period || m_pattern[phase])) {
                const long long major = major0 + i * majorStep;
                const long long x = alongX ? major : minor;
                const long long y = alongX ? minor : major;
                reinterpret_cast<QRgb *>(m_bits + y * m_stride)[x] = m_color;
            }
            remainder += twiceMinor;
            if (remainder >= divisor) {
                remainder -= divisor;
                ++quotient;
            }
            if (period && ++phase == period)
                phase = 0;
        }
    }
    dashDone += static_cast<qreal>(steps);
}

} // namespace paint

namespace paint {

// A wide line is a band as wide as the pen, ending square at both ends; each dash is its own
// piece of the band, the pattern counting in multiples of the width along the line.
void DirectLines::wideLine(direct::RowRange rows, Work &work, const QPointF &a, const QPointF &b, double length,
                           qreal &dashDone) const
{
    const QPointF d = b - a;
    if (!(length > 0) || !std::isfinite(length))
        return;
    const QPointF along = d / length;
    const QPointF across = QPointF(-along.y(), along.x()) * (m_width / 2);
    // Only the part of the line near the image is walked, however long the line is.
    double visibleFrom = 0, visibleTo = length;
    const QRectF near =
        QRectF(0, 0, m_image->width(), m_image->height()).adjusted(-m_width, -m_width, m_width, m_width);
    // A line well within that reach, as nearly all are, is walked whole: the clipping below would
    // give exactly 0 and `length`.
    constexpr double kWell = 1.0 / 64;
    const QRectF well = near.adjusted(kWell, kWell, -kWell, -kWell);
    const bool within = a.x() > well.left() && a.x() < well.right() && a.y() > well.top() && a.y() < well.bottom() &&
        b.x() > well.left() && b.x() < well.right() && b.y() > well.top() && b.y() < well.bottom();
    for (const auto [start, step, low, high] : {std::array<double, 4>{a.x(), along.x(), near.left(), near.right()},
                                                std::array<double, 4>{a.y(), along.y(), near.top(), near.bottom()}}) {
        if (within)
            break;
        if (step == 0) {
            if (start < low || start > high)
                return;
            continue;
        }
        const double t0 = (low - start) / step, t1 = (high - start) / step;
        visibleFrom = std::max(visibleFrom, std::min(t0, t1));
        visibleTo = std::min(visibleTo, std::max(t0, t1));
    }
    if (visibleFrom >= visibleTo) {
        dashDone += length;
        return;
    }
    auto band = [&](double from, double to) {
        const QPointF p = a + along * from;
        const QPointF q = a + along * to;
        const std::array<QPointF, 4> corners{p + across, q + across, q - across, p - across};
        direct::ForEachPolygonSpan(
            corners, m_image->width(), m_image->height(), work.scratch,
            [&](int y, int x0, int x1) {
                std::fill_n(reinterpret_cast<QRgb *>(m_bits + y * m_stride) + x0, x1 - x0, m_color);
            },
            rows);
    };
    if (m_dashes.isEmpty()) {
        band(visibleFrom, visibleTo);
    } else {
        qreal period = 0;
        for (qreal dash : m_dashes)
            period += dash;
        // Walk the pattern from the period holding the first visible point.
        const double into = std::fmod(dashDone + visibleFrom, period);
        qreal at = visibleFrom - into;
        for (qsizetype i = 0; at < visibleTo; i = (i + 1) % m_dashes.size()) {
            const qreal end = at + m_dashes[i];
            if (i % 2 == 0 && end > visibleFrom)
                band(std::max<qreal>(at, visibleFrom), std::min<qreal>(end, visibleTo));
            at = end;
        }
    }
    dashDone += length;
}

bool DirectLines::polylineInRows(direct::RowRange rows, Work &work, std::span<const QPointF> points, bool closed) const
{
    if (!drawsPolylines())
        return false;
    std::vector<QPointF> &corners = work.corners;
    corners.clear();
    corners.reserve(points.size() + 1);
    const QPointF shift = m_offset + (m_width > 1 ? kStrokeShift : QPointF());
    for (const QPointF &p : points)
        if (corners.empty() || corners.back() != p + shift)
            corners.push_back(p + shift);
    if (closed && corners.size() > 2 && corners.front() == corners.back())
        corners.pop_back();
    const size_t n = corners.size();
    if (n < 2)
        return true;
    const size_t pieces = closed && n > 2 ? n : n - 1;
    qreal dashDone = 0;
    if (m_width <= 1) {
        // A solid line keeps no rhythm from piece to piece: a piece whose ends both round to
        // rows above or below those asked for paints nothing in them and is passed over.
        const double above = rows.top - 1.0, below = rows.bottom + 1.0;
        for (size_t i = 0; i < pieces; ++i) {
            const QPointF &from = corners[i], &to = corners[(i + 1) % n];
            if (m_pattern.empty() && ((from.y() < above && to.y() < above) || (from.y() >= below && to.y() >= below)))
                continue;
            lineInRows(rows, work, from - shift, to - shift, dashDone);
        }
        return true;
    }
    // Each piece's length serves its band and the corners at both its ends. Only pieces and
    // corners within reach of the rows are drawn (a band of rows walks just its part of a long
    // outline): a piece's band reaches half the width past its ends, a corner as far as its
    // point may. A piece's length is worked out when first needed.
    const auto besideBy = [&](double margin, double yLow, double yHigh) {
        return yHigh + margin < rows.top || yLow - margin >= rows.bottom;
    };
    std::vector<double> &lengths = work.lengths;
    lengths.assign(pieces, -1);
    const auto lengthOf = [&](size_t i) {
        if (lengths[i] < 0) {
            const QPointF d = corners[(i + 1) % n] - corners[i];
            lengths[i] = std::hypot(d.x(), d.y());
        }
        return lengths[i];
    };
    for (size_t i = 0; i < pieces; ++i) {
        const QPointF &a = corners[i], &b = corners[(i + 1) % n];
        if (!besideBy(lineReach(), std::min(a.y(), b.y()), std::max(a.y(), b.y())))
            wideLine(rows, work, a, b, lengthOf(i), dashDone);
    }
    for (size_t i = closed && n > 2 ? 0 : 1; i < (closed && n > 2 ? n : n - 1); ++i) {
        if (besideBy(reach(), corners[i].y(), corners[i].y()))
            continue;
        const size_t before = (i + n - 1) % n;
        join(rows, work, corners[i], corners[i] - corners[before], corners[(i + 1) % n] - corners[i], lengthOf(before),
             lengthOf(i));
    }
    return true;
}

// A mitred corner fills the wedge between the two bands' outer edges up to where they meet; the
// point of one sharper than the miter limit allows is cut off at the limit.
void DirectLines::join(direct::RowRange rows, Work &work, const QPointF &at, const QPointF &in, const QPointF &out,
                       double inLength, double outLength) const
{
    if (!(inLength > 0) || !(outLength > 0))
        return;
    const QPointF d1 = in / inLength, d2 = out / outLength;
    const double turn = d1.x() * d2.y() - d1.y() * d2.x();
    if (std::abs(turn) < 1e-9)
        return;
    const double half = m_width / 2;
    // The outer side is the one the path turns away from.
    const double side = turn > 0 ? -1 : 1;
    const QPointF n1 = QPointF(-d1.y(), d1.x()) * (half * side);
    const QPointF n2 = QPointF(-d2.y(), d2.x()) * (half * side);
    const QPointF bisector = n1 + n2;
    const double bisectorLength = std::hypot(bisector.x(), bisector.y());
    std::array<QPointF, 5> points{at, at + n1};
    size_t count = 2;
    if (bisectorLength > 0) {
        const QPointF direction = bisector / bisectorLength;
        auto dot = [](const QPointF &u, const QPointF &v) { return u.x() * v.x() + u.y() * v.y(); };
        const double cosHalf = dot(direction, n1) / half;
        const double miter = cosHalf > 0 ? half / cosHalf : 0;
        const double limit = m_miterLimit * half;
        if (miter > 0 && miter <= limit) {
            points[count++] = at + direction * miter;
        } else if (dot(d1, direction) > 0 && dot(d2, direction) < 0) {
            // Too sharp: the point is cut off square at the limit, as Qt cuts it.
            const double t1 = (limit - dot(n1, direction)) / dot(d1, direction);
            const double t2 = (limit - dot(n2, direction)) / -dot(d2, direction);
            points[count++] = at + n1 + d1 * t1;
            points[count++] = at + n2 - d2 * t2;
        }
    }
    points[count++] = at + n2;
    const std::span<const QPointF> wedge(points.data(), count);
    direct::ForEachPolygonSpan(
        wedge, m_image->width(), m_image->height(), work.scratch,
        [&](int y, int x0, int x1) {
            std::fill_n(reinterpret_cast<QRgb *>(m_bits + y * m_stride) + x0, x1 - x0, m_color);
        },
        rows);
}

} // namespace paint
