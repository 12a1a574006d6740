/*
 * Follows a line of ink by a depth-first walk in steps of up to four pixels. Trace snaps both ends
 * to ink with FindInk, then repeatedly tries directions close to the last one, asking IsInk about
 * each candidate pixel, and steps back from dead ends. IsInk compares a pixel with the background
 * in HSV. The walk is finally thinned to points more than moveDelta apart.
 */
#include "display/RasterTrace.h"

#include "platform/rtl/Rounding.h"

#include <QSet>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// Pixel offsets (dx, dy; the pixel tested is x + dx, y - dy) tried in each of 16 directions,
// counter-clockwise from east with y up.
using Offsets = std::vector<QPoint>;

// Each direction spans 22.5 degrees, and the farther pixels of a direction come first, so a step
// can cross a small gap. Directions 5 to 7 mirror 3 to 1, so (2,3) of direction 3 becomes (-2,3)
// in direction 5. Directions 8 to 15 are 0 to 7 turned by half, which is why they must be filled
// last.
std::array<Offsets, 16> makeDirectionOffsets()
{
    std::array<Offsets, 16> t;
    t[0] = {{4, 0}, {3, 0}, {2, 0}, {1, 0}};
    t[1] = {{3, 2}, {3, 1}, {2, 1}};
    t[2] = {{3, 3}, {2, 2}, {1, 1}};
    t[3] = {{2, 3}, {1, 3}, {1, 2}};
    t[4] = {{0, 4}, {0, 3}, {0, 2}, {0, 1}};
    for (int d = 5; d <= 7; ++d)
        for (const QPoint &p : t[size_t(8 - d)])
            t[size_t(d)].push_back(QPoint(-p.x(), p.y()));
    for (int d = 8; d <= 15; ++d)
        for (const QPoint &p : t[size_t(d - 8)])
            t[size_t(d)].push_back(-p);
    return t;
}

const std::array<Offsets, 16> &directionOffsets()
{
    static const std::array<Offsets, 16> t = makeDirectionOffsets();
    return t;
}

// The order in which the directions around a point's own are tried.
constexpr int TurnOrder[] = {0, -1, 1, 2, -2, -3, 3, 4, -4, -5, 5, 6, -6, -7, 7};
constexpr int MaxTracePoints = 10000;

double distance(const QPoint &a, const QPoint &b)
{
    return std::hypot(double(a.x() - b.x()), double(a.y() - b.y()));
}

QPoint rounded(const TZavRealPoint &p)
{
    return QPoint(rtl::RoundToInt(p.X), rtl::RoundToInt(p.Y));
}

} // namespace

THSV ColorToHSV(rtl::TColor color)
{
    // A TColor holds red in its lowest byte, then green, then blue.
    const int r = int(color & 0xFF), g = int((color >> 8) & 0xFF), b = int((color >> 16) & 0xFF);
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const double delta = mx - mn;
    const double s = mx == 0 ? 0 : delta * 255 / mx;
    // Greys keep sector -1, which becomes hue -60 and then 300. All greys thus share one hue and
    // differ in value alone. A nonzero s also guarantees that delta is not zero in the divisions
    // below.
    double sector = -1;
    if (s != 0) {
        if (mx == r)
            sector = (g - b) / delta;
        else if (mx == g)
            sector = (b - r) / delta + 2;
        else
            sector = (r - g) / delta + 4;
    }
    double hue = sector * 60;
    if (hue < 0)
        hue += 360;
    return THSV{hue, s * 100 / 255, mx * 100.0 / 255};
}

// The tracer keeps a reference to the bitmap, not a copy, so the image must outlive it.
RasterTracer::RasterTracer(const QImage &bitmap, rtl::TColor background)
    : m_bitmap(bitmap), m_background(ColorToHSV(background))
{ }

bool RasterTracer::IsInk(int x, int y) const
{
    if (!m_bitmap.valid(x, y))
        return false;
    const QRgb c = m_bitmap.pixel(x, y);
    const THSV h = ColorToHSV(rtl::TColor(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16)));
    // Hue counts double, so a hue difference of 90 degrees alone reaches 0.5 but does not pass it.
    // On white, grey 127 differs by 0.502 and is ink, while grey 128 differs by 0.498 and is not.
    return std::abs(h.Hue - m_background.Hue) / 360 * 2 + std::abs(h.Sat - m_background.Sat) / 100 +
        std::abs(h.Val - m_background.Val) / 100 >
        0.5;
}

bool RasterTracer::FindInk(const QPoint &p, int radius, QPoint &found) const
{
    auto test = [&](int x, int y) {
        if (!IsInk(x, y))
            return false;
        found = QPoint(x, y);
        return true;
    };
    if (test(p.x(), p.y()))
        return true;
    const int x = p.x(), y = p.y();
    // The rings grow outwards, so ink on a nearer ring wins. Within a ring the row at y + r comes
    // first, then the right, the y - r row and the left. When nothing is found, the caller's point
    // is left unchanged.
    for (int r = 1; r <= radius; ++r) {
        for (int i = x - r; i <= x + r; ++i)
            if (test(i, y + r))
                return true;
        for (int j = y - r; j <= y + r; ++j)
            if (test(x + r, j))
                return true;
        for (int i = x - r; i <= x + r; ++i)
            if (test(i, y - r))
                return true;
        for (int j = y - r; j <= y + r; ++j)
            if (test(x - r, j))
                return true;
    }
    return false;
}

int RasterTracer::Trace(const TZavRealPoint &start, const TZavRealPoint &dir, const TZavRealPoint &end, int moveDelta,
                        std::vector<QPoint> &points) const
{
    points.clear();
    if (m_bitmap.isNull())
        return 4;
    QPoint first, last;
    if (!FindInk(rounded(start), moveDelta, first))
        return 1;
    if (!FindInk(rounded(end), moveDelta, last))
        return 2;
    // dir is a point to head for, not a vector. The y difference is negated because image rows
    // count downwards: a dir straight above gives 90 degrees, which is direction 4.
    const double angle = std::atan2(-(dir.Y - first.y()), dir.X - first.x()) * 180 / std::numbers::pi;
    // tried counts the turns already used at this pixel, so a step returned to after a dead end
    // goes on with the next turn.
    struct Step
    {
        QPoint at;
        int direction;
        int tried = 0;
    };
    std::vector<Step> trace{{first, ((rtl::RoundToInt(angle / 22.5) % 16) + 16) % 16}};
    // Every pixel the trace ever stood on, dead ends included, so that it cannot go round forever.
    QSet<quint64> visited{(quint64(quint32(first.x())) << 32) | quint32(first.y())};
    // When both ends lie within moveDelta, as on a closed outline, the trace must first move away
    // before nearness to the end counts as arrival.
    bool armed = distance(first, last) > moveDelta;
    int result = 3;
    while (!trace.empty()) {
        // This reference points into the vector and is invalid once a step is pushed or popped.
        Step &from = trace.back();
        bool found = false;
        QPoint next;
        int nextDirection = 0;
        while (!found && from.tried < int(std::size(TurnOrder))) {
            // Adding 16 keeps the index positive: direction 0 with turn -3 gives 13. A turn of 8,
            // straight back, is not in TurnOrder.
            nextDirection = (from.direction + TurnOrder[from.tried++] + 16) % 16;
            for (const QPoint &o : directionOffsets()[size_t(nextDirection)])
                if (IsInk(from.at.x() + o.x(), from.at.y() - o.y())) {
                    next = QPoint(from.at.x() + o.x(), from.at.y() - o.y());
                    found = true;
                    break;
                }
        }
        if (!found) {
            trace.pop_back();
            continue;
        }
        const quint64 key = (quint64(quint32(next.x())) << 32) | quint32(next.y());
        // Meeting an earlier pixel ends the trace with result 3 instead of stepping back; the
        // points gathered so far are still returned.
        if (visited.contains(key))
            break;
        visited.insert(key);
        trace.push_back(Step{next, nextDirection});
        if (int(trace.size()) > MaxTracePoints) {
            result = 4;
            break;
        }
        const double toEnd = distance(next, last);
        if (!armed) {
            armed = toEnd > moveDelta;
        } else if (toEnd <= moveDelta) {
            trace.push_back(Step{last, nextDirection});
            result = 0;
            break;
        }
    }
    // The trace empties only when even the first pixel has no turns left; points is then still
    // empty.
    if (trace.empty())
        return 3;
    points.push_back(trace.front().at);
    // With moveDelta 5 and steps at x = 0, 4, 8, 12, 16, the points kept are 0, 8 and 16.
    for (const Step &s : trace)
        if (distance(s.at, points.back()) > moveDelta)
            points.push_back(s.at);
    // Thinning may drop the end pixel, so a successful trace puts it back.
    if (points.back() != trace.back().at && result == 0)
        points.push_back(trace.back().at);
    return result;
}
