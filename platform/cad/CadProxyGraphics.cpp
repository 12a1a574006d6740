/*
 * Reads the graphics records of a proxy entity from raw bytes, then turns the decoded shapes into
 * separate pieces or into plain point lists. Decoding walks size-prefixed records with one
 * bounds-checked reader each, and helpers build lines, plan-view arcs or texts from the fields. A
 * record known as a shape but not convertible comes out as kind Other, which later stops a split
 * and draws nothing. Splitting and outlining work on the decoded list alone and share no state.
 * Arcs leave the decoder running counter-clockwise in degrees, and both consumers rely on that.
 */
#include "platform/cad/CadProxyGraphics.h"
#include "platform/cad/CadDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace cad {

namespace {

// Coordinates of the kit's range; anything beyond (or not a number) reads as 0.
constexpr double kMaxProxyCoordinate = 1e18;
// Points of a flattened circle or arc drawn by a proxy left whole.
constexpr int kArcSegments = 64;

// The second word of each record, compared directly with the value read. A type missing here falls
// to the decoder's default case and is skipped.
enum RecordType : uint32_t {
    rtCircle = 2,
    rtCircle3Points = 3,
    rtArc = 4,
    rtArc3Points = 5,
    rtPolyline = 6,
    rtPolygon = 7,
    rtMesh = 8,
    rtShell = 9,
    rtText = 10,
    rtText2 = 11,
    rtXLine = 12,
    rtRay = 13,
    rtPolylineWithNormal = 32,
    rtLwPolyline = 33,
    rtUnicodeText = 36,
    rtUnicodeText2 = 38,
};

double degrees(double radians)
{
    return radians * 180 / std::numbers::pi;
}

// The body of one record, read with bounds checked: a read past its end fails the record.
class RecordReader
{
public:
    // Reads the bytes from begin up to end; the caller makes sure that this range lies inside
    // data.
    RecordReader(const QByteArray &data, qsizetype begin, qsizetype end) : m_data(data), m_at(begin), m_end(end) { }

    bool ok() const { return m_ok; }
    qsizetype left() const { return m_end - m_at; }

    // Low byte first, whatever the machine's own order: bytes 01 02 00 00 give 1 + 2 * 256 = 513.
    // Since take() has already moved m_at, the loop looks back four bytes.
    uint32_t u32()
    {
        if (!take(4))
            return 0;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(uint8_t(m_data[m_at - 4 + i])) << (8 * i);
        return v;
    }
    double f64()
    {
        if (!take(8))
            return 0;
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= uint64_t(uint8_t(m_data[m_at - 8 + i])) << (8 * i);
        double d;
        std::memcpy(&d, &bits, 8);
        // An unusable number becomes 0 without failing the record, so the fields after it still
        // line up. Callers therefore never see a NaN or an infinity from here.
        return std::isfinite(d) && std::fabs(d) <= kMaxProxyCoordinate ? d : 0.0;
    }
    TFPoint point()
    {
        // Three declarators in one statement are evaluated left to right, which keeps the reads in
        // the order x, y, z.
        const double x = f64(), y = f64(), z = f64();
        return {x, y, z};
    }
    // A string ended by a zero byte (two in UTF-16), the record then going on at the next
    // multiple of four bytes from the record's body.
    QString paddedString(bool utf16, qsizetype bodyStart)
    {
        const qsizetype unit = utf16 ? 2 : 1;
        qsizetype end = m_at;
        // Steps by whole units, so in UTF-16 a zero byte that is half of a character does not end
        // the string.
        while (end + unit <= m_end && !(m_data[end] == 0 && (!utf16 || m_data[end + 1] == 0)))
            end += unit;
        // No terminator before the end of the record: the record fails rather than yielding a
        // string cut at an arbitrary place.
        if (end + unit > m_end) {
            m_ok = false;
            return {};
        }
        QString s;
        if (utf16) {
            std::vector<char16_t> units;
            for (qsizetype i = m_at; i < end; i += 2)
                units.push_back(char16_t(uint8_t(m_data[i]) | (uint8_t(m_data[i + 1]) << 8)));
            s = QString::fromUtf16(units.data(), qsizetype(units.size()));
        } else {
            const QByteArray bytes = m_data.mid(m_at, end - m_at);
            s = QString::fromUtf8(bytes);
            // Bytes that are not valid UTF-8 decode with replacement characters; the whole string
            // is then read again as Latin-1, where every byte has a character.
            if (s.contains(QChar::ReplacementCharacter))
                s = QString::fromLatin1(bytes);
        }
        const qsizetype next = end + unit;
        // Five characters and their zero take 6 bytes from the body's start, so reading goes on at
        // byte 8. The min() keeps m_at inside the record when its last string comes without the
        // padding.
        m_at = std::min(m_end, bodyStart + (next - bodyStart + 3) / 4 * 4);
        return s;
    }

private:
    // Failure is sticky: after one read too many, each later number reads as 0 and ok() stays
    // false. Callers can thus read a whole record and check once at the end.
    bool take(qsizetype bytes)
    {
        if (!m_ok || m_end - m_at < bytes) {
            m_ok = false;
            return false;
        }
        m_at += bytes;
        return true;
    }

    // Held by reference, so the array must outlive the reader.
    const QByteArray &m_data;
    qsizetype m_at, m_end;
    bool m_ok = true;
};

// The circle through three points; false when they lie on one line.
bool circleThrough(const TFPoint &a, const TFPoint &b, const TFPoint &c, TFPoint &centre, double &radius)
{
    // Four times the signed area of the triangle, hence near 0 for points on a line or coinciding.
    // For (1,0), (0,1), (-1,0) it is 4, and the formulas below give centre (0,0) and radius 1.
    // Only X and Y count; the centre takes its Z from the first point.
    const double d = 2 * (a.X * (b.Y - c.Y) + b.X * (c.Y - a.Y) + c.X * (a.Y - b.Y));
    if (std::fabs(d) < 1e-12)
        return false;
    const double a2 = a.X * a.X + a.Y * a.Y, b2 = b.X * b.X + b.Y * b.Y, c2 = c.X * c.X + c.Y * c.Y;
    centre = {(a2 * (b.Y - c.Y) + b2 * (c.Y - a.Y) + c2 * (a.Y - b.Y)) / d,
              (a2 * (c.X - b.X) + b2 * (a.X - c.X) + c2 * (b.X - a.X)) / d, a.Z};
    radius = std::hypot(a.X - centre.X, a.Y - centre.Y);
    return std::isfinite(radius) && std::isfinite(centre.X) && std::isfinite(centre.Y);
}

double angleOf(const TFPoint &centre, const TFPoint &p)
{
    return degrees(std::atan2(p.Y - centre.Y, p.X - centre.X));
}

ProxySubEntity lines(std::vector<TFPoint> points)
{
    ProxySubEntity s;
    s.kind = ProxySubEntity::Kind::Lines;
    s.points = std::move(points);
    return s;
}

// A plan-view arc from its centre, the direction its start lies in, the sweep (radians, counter-
// clockwise about the normal) and the normal; an arc that does not lie in plan is no arc here.
ProxySubEntity planArc(const TFPoint &centre, double radius, const TFPoint &normal, const TFPoint &start, double sweep)
{
    ProxySubEntity s;
    // A normal of no length is taken as the plan's.
    const bool up = std::fabs(normal.X) < 1e-9 && std::fabs(normal.Y) < 1e-9;
    // The kind is still Other here, so a tilted or zero-radius arc reaches the caller as a shape
    // without an entity.
    if (!up || radius <= 0)
        return s;
    sweep = std::clamp(sweep, -2 * std::numbers::pi, 2 * std::numbers::pi);
    // Seen from below, the arc runs clockwise in plan.
    if (normal.Z < 0)
        sweep = -sweep;
    if (std::fabs(sweep) >= 2 * std::numbers::pi - 1e-12) {
        s.kind = ProxySubEntity::Kind::Circle;
    } else {
        s.kind = ProxySubEntity::Kind::Arc;
        // start is a direction from the centre, not a point on the arc, so the centre is not
        // subtracted.
        const double a0 = degrees(std::atan2(start.Y, start.X));
        const double a1 = a0 + degrees(sweep);
        // Swapping the ends keeps every arc counter-clockwise. A start of (0,1) with a quarter
        // turn seen from below has a0 = 90 and a1 = 0, and is stored as 0 to 90. The end may pass
        // 360: a start at 180 with a sweep of 270 ends at 450.
        s.startDeg = sweep >= 0 ? a0 : a1;
        s.endDeg = sweep >= 0 ? a1 : a0;
    }
    s.centre = centre;
    s.radius = radius;
    return s;
}

ProxySubEntity text(RecordReader &r, uint32_t type, qsizetype bodyStart)
{
    ProxySubEntity s;
    s.kind = ProxySubEntity::Kind::Text;
    s.centre = r.point();
    r.point(); // normal: the text is shown in plan
    const TFPoint direction = r.point();
    const bool utf16 = type == rtUnicodeText || type == rtUnicodeText2;
    // The two layouts differ in order: here the numbers come before the string, in the other types
    // after it. The reads must follow that order, and bodyStart is what the string's padding is
    // measured from.
    if (type == rtText || type == rtUnicodeText) {
        s.height = r.f64();
        s.widthFactor = r.f64();
        s.obliqueDeg = degrees(r.f64());
        s.text = r.paddedString(utf16, bodyStart);
    } else {
        s.text = r.paddedString(utf16, bodyStart);
        r.u32(); // length, then whether the string is raw
        r.u32();
        s.height = r.f64();
        s.widthFactor = r.f64();
        s.obliqueDeg = degrees(r.f64());
    }
    s.rotationDeg = direction.X == 0 && direction.Y == 0 ? 0 : degrees(std::atan2(direction.Y, direction.X));
    if (!(s.widthFactor > 0))
        s.widthFactor = 1;
    s.height = std::fabs(s.height);
    return s;
}

} // namespace

std::vector<ProxySubEntity> DecodeProxyGraphics(const QByteArray &data, size_t maxPoints)
{
    std::vector<ProxySubEntity> out;
    if (data.size() < 8)
        return out;
    RecordReader head(data, 0, 8);
    head.u32(); // the whole size
    const uint32_t count = head.u32();
    size_t points = 0;
    // Adds to the running total and throws once it passes the limit, which discards everything
    // decoded so far. Texts and shapes of kind Other add nothing to it.
    auto counted = [&](size_t more) {
        points += more;
        if (points > maxPoints)
            throw CadLoadError(
                QStringLiteral("A proxy entity of the drawing holds more than %1 points.").arg(maxPoints));
    };
    qsizetype at = 8;
    for (uint32_t n = 0; n < count && at + 8 <= data.size(); ++n) {
        RecordReader frame(data, at, at + 8);
        const uint32_t size = frame.u32(), type = frame.u32();
        // A size below 8 could not even cover its own header, and a size of 0 would keep the loop
        // on the same record.
        if (size < 8 || qsizetype(size) > data.size() - at)
            break;
        const qsizetype body = at + 8, end = at + qsizetype(size);
        // Moves on before the body is decoded, so a continue below leads to the next record and
        // unread fields at a record's end do no harm.
        at = end;
        RecordReader r(data, body, end);
        ProxySubEntity s;
        switch (type) {
        case rtCircle: {
            const TFPoint c = r.point();
            const double radius = std::fabs(r.f64());
            s = planArc(c, radius, r.point(), {1, 0, 0}, 2 * std::numbers::pi);
            break;
        }
        case rtArc: {
            const TFPoint c = r.point();
            const double radius = std::fabs(r.f64());
            // Read into variables first, because the order in which function arguments are
            // evaluated is not fixed; only the sweep is left to read in the call.
            const TFPoint normal = r.point(), start = r.point();
            s = planArc(c, radius, normal, start, r.f64());
            break;
        }
        case rtCircle3Points:
        case rtArc3Points: {
            const TFPoint a = r.point(), b = r.point(), c = r.point();
            TFPoint centre;
            double radius = 0;
            if (!circleThrough(a, b, c, centre, radius)) {
                s = lines({a, b, c});
            } else if (type == rtCircle3Points) {
                s = planArc(centre, radius, {0, 0, 1}, {1, 0, 0}, 2 * std::numbers::pi);
            } else {
                // From the first point through the second to the third: counter-clockwise when
                // the second lies left of the chord.
                const bool ccw = (c.X - a.X) * (b.Y - a.Y) - (c.Y - a.Y) * (b.X - a.X) < 0;
                s.kind = ProxySubEntity::Kind::Arc;
                s.centre = centre;
                s.radius = radius;
                // For a (1,0), b (0,1), c (-1,0) the product is -2, so the arc runs from a at 0 to
                // c at 180 degrees. With b at (0,-1) it is 2, and the ends swap to 180 and 0,
                // again counter-clockwise.
                s.startDeg = angleOf(centre, ccw ? a : c);
                s.endDeg = angleOf(centre, ccw ? c : a);
            }
            break;
        }
        case rtPolyline:
        case rtPolygon:
        case rtPolylineWithNormal: {
            const uint32_t k = r.u32();
            // A point takes 24 bytes, so a count the record cannot hold is caught before memory is
            // reserved for it. This bound also keeps k + 1 from wrapping.
            if (!r.ok() || qsizetype(k) > r.left() / 24)
                continue;
            counted(k + 1);
            std::vector<TFPoint> pl;
            pl.reserve(k + 1);
            for (uint32_t i = 0; i < k; ++i)
                pl.push_back(r.point());
            if (type == rtPolygon && pl.size() > 2)
                pl.push_back(pl.front());
            s = lines(std::move(pl));
            break;
        }
        case rtText:
        case rtText2:
        case rtUnicodeText:
        case rtUnicodeText2:
            s = text(r, type, body);
            break;
        case rtMesh:
        case rtShell:
        case rtXLine:
        case rtRay:
        case rtLwPolyline:
            break; // a shape, but none this kit makes an entity of
        default:
            continue; // extents, attributes and matrices: no shape
        }
        if (!r.ok())
            break; // cut short: the records after it cannot be trusted either
        // Counted as the 65 points an outline of it takes, although the shape itself stores only
        // centre, radius and angles.
        if (s.kind == ProxySubEntity::Kind::Circle || s.kind == ProxySubEntity::Kind::Arc)
            counted(kArcSegments + 1);
        out.push_back(std::move(s));
    }
    return out;
}

ProxyExplosion ExplodeProxy(const std::vector<ProxySubEntity> &subEntities)
{
    ProxyExplosion result;
    size_t count = 0;
    for (const ProxySubEntity &s : subEntities)
        count += s.count();
    // Segments count singly, so one polyline record of 12 points counts 11 and is split, while one
    // of 11 points counts 10 and stays whole.
    if (count < ProxyExplodeMinimum)
        return result;
    // chain holds the start of each joined segment and end the last segment's far point, which
    // finish() appends. Segments (0,0)-(1,0) and (1,0)-(1,1) leave two starts in chain and become
    // one polyline of three points.
    std::vector<TFPoint> chain;
    TFPoint end;
    bool hasEnd = false;
    auto finish = [&] {
        if (hasEnd)
            chain.push_back(end);
        if (chain.size() >= 2)
            result.pieces.push_back({ProxyPiece::Kind::Polyline, std::move(chain), {}});
        // A moved-from vector has no specified content, so it is cleared before its next use.
        chain.clear();
        hasEnd = false;
    };
    for (const ProxySubEntity &s : subEntities) {
        switch (s.kind) {
        case ProxySubEntity::Kind::Lines:
            for (size_t i = 0; i + 1 < s.points.size(); ++i) {
                // The match is exact, Z included, and carries over from one lines record to the
                // next.
                if (!hasEnd || !(s.points[i] == end))
                    finish();
                chain.push_back(s.points[i]);
                end = s.points[i + 1];
                hasEnd = true;
            }
            break;
        case ProxySubEntity::Kind::Circle:
        case ProxySubEntity::Kind::Arc:
            finish();
            result.pieces.push_back(
                {s.kind == ProxySubEntity::Kind::Circle ? ProxyPiece::Kind::Circle : ProxyPiece::Kind::Arc, {}, s});
            break;
        case ProxySubEntity::Kind::Text:
            // Runs for an empty text too, so even a text that yields no piece separates the lines
            // around it.
            finish();
            if (!s.text.isEmpty())
                result.pieces.push_back({ProxyPiece::Kind::Text, {}, s});
            break;
        case ProxySubEntity::Kind::Other:
            // Leaves without finish(): lines still waiting in chain become no piece, and keepProxy
            // stays true.
            return result;
        }
    }
    finish();
    result.keepProxy = false;
    return result;
}

std::vector<std::vector<TFPoint>> ProxyOutlines(const std::vector<ProxySubEntity> &subEntities)
{
    std::vector<std::vector<TFPoint>> out;
    for (const ProxySubEntity &s : subEntities) {
        if (s.kind == ProxySubEntity::Kind::Lines) {
            out.push_back(s.points);
        } else if (s.kind == ProxySubEntity::Kind::Circle || s.kind == ProxySubEntity::Kind::Arc) {
            const double a0 = s.kind == ProxySubEntity::Kind::Circle ? 0 : s.startDeg * std::numbers::pi / 180;
            double sweep = 2 * std::numbers::pi;
            if (s.kind == ProxySubEntity::Kind::Arc) {
                sweep = (s.endDeg - s.startDeg) * std::numbers::pi / 180;
                // An arc through three points has both angles from atan2, so its end can be below
                // its start: 170 to -170 gives -340, and one added turn makes it the 20 degrees
                // meant.
                while (sweep <= 0)
                    sweep += 2 * std::numbers::pi;
            }
            std::vector<TFPoint> arc;
            // Both ends are included, 65 points for 64 segments, so a circle's last point comes
            // back to its first.
            for (int i = 0; i <= kArcSegments; ++i) {
                const double a = a0 + sweep * i / kArcSegments;
                arc.push_back({s.centre.X + s.radius * std::cos(a), s.centre.Y + s.radius * std::sin(a), s.centre.Z});
            }
            out.push_back(std::move(arc));
        }
    }
    return out;
}

} // namespace cad
