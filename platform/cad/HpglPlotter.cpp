#include "platform/cad/HpglPlotter.h"
#include "platform/cad/CadLimits.h"
#include "platform/cad/HpglReader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>

namespace cad {

namespace {

constexpr double kMaxValue = 1e9;
constexpr double kPi = std::numbers::pi;
constexpr double kColourRange[6] = {0, 255, 0, 255, 0, 255}; // black and white of each channel
constexpr int32_t kDefaultPalette[8] = {0xFFFFFF, 0x000000, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF};
int ChordSegments(double sweepDeg, double chordDeg)
{
    chordDeg = std::clamp(std::fabs(chordDeg), 0.5, 180.0);
    return int(std::clamp(std::ceil(std::fabs(sweepDeg) / chordDeg), 1.0, 720.0));
}

} // namespace

HpglPlotter::HpglPlotter(const QByteArray &data, CadDrawing &d) : m_data(data), m_d(d)
{
    // Arcs, circles and labels turn a few bytes into many points, and a buffered label reprinted
    // into many texts: bound the points, the label characters laid out and the entities drawn
    // (a text counting its characters) by the size of the file, as a drawing's array inserts are.
    m_pointCap = std::min<size_t>(HpglReader::MaxPoints, std::max<size_t>(1'000'000, size_t(data.size()) * 64));
    m_labelBudget = std::max<size_t>(1'000'000, size_t(data.size()) * 16);
    m_entityBudget = DrawnEntityLimit(size_t(data.size()), HpglReader::MaxEntities);
    for (int i = 0; i < 8; ++i)
        m_pens[i].rgb = kDefaultPalette[i];
    std::fill(std::begin(m_penLayer), std::end(m_penLayer), -1);
    m_block = d.addBlock(QStringLiteral("*Model_Space"));
    CadLayout l;
    l.Name = QStringLiteral("Model");
    l.IsModel = true;
    l.Block = m_block;
    d.Layouts.push_back(l);
    d.addLayer(QStringLiteral("0"));
    reset(true);
}

void HpglPlotter::run()
{
    while (skipSeparators()) {
        const char c0 = m_data[m_pos];
        if (c0 == 27) { // PCL escape sequence: ESC, then up to a terminating capital
            ++m_pos;
            while (m_pos < m_data.size() &&
                   !(m_data[m_pos] >= 'A' && m_data[m_pos] <= 'Z' && m_pos > 0 && m_data[m_pos - 1] != 27 &&
                     m_data[m_pos - 1] != '%' && m_data[m_pos - 1] != '&' && m_data[m_pos - 1] != '*'))
                ++m_pos;
            ++m_pos;
            continue;
        }
        if (c0 == '@' && m_data.size() - m_pos >= 4 && qstrncmp(m_data.constData() + m_pos, "@PJL", 4) == 0) {
            // A printer job language line of the driver's wrapper: no plot command is in it.
            const qsizetype end = m_data.indexOf('\n', m_pos);
            m_pos = end < 0 ? m_data.size() : end + 1;
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(c0)) || m_pos + 1 >= m_data.size() ||
            !std::isalpha(static_cast<unsigned char>(m_data[m_pos + 1]))) {
            ++m_pos; // stray byte
            if (++m_garbage > 4096 && m_commands == 0)
                throw CadLoadError(QStringLiteral("The file is not an HPGL/2 plot file."));
            continue;
        }
        const char a = char(std::toupper(static_cast<unsigned char>(c0)));
        const char b = char(std::toupper(static_cast<unsigned char>(m_data[m_pos + 1])));
        m_pos += 2;
        ++m_commands;
        command(a, b);
    }
    flush();
    if (m_commands == 0)
        throw CadLoadError(QStringLiteral("The file is not an HPGL/2 plot file."));
}

void HpglPlotter::logOnce(const QString &line)
{
    if (!m_log.contains(line))
        m_log << line;
}

bool HpglPlotter::skipSeparators()
{
    while (m_pos < m_data.size()) {
        const char c = m_data[m_pos];
        if (c == ';' || c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == ',' || c == 0)
            ++m_pos;
        else
            return true;
    }
    return false;
}

bool HpglPlotter::number(double &v)
{
    while (m_pos < m_data.size() &&
           (m_data[m_pos] == ' ' || m_data[m_pos] == ',' || m_data[m_pos] == '\n' || m_data[m_pos] == '\r' ||
            m_data[m_pos] == '\t'))
        ++m_pos;
    if (m_pos >= m_data.size())
        return false;
    const char *b = m_data.constData() + m_pos, *e = m_data.constData() + m_data.size();
    const char *start = b;
    if (*b == '+')
        ++b;
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p == b)
        return false;
    if (!std::isfinite(v) || std::fabs(v) > kMaxValue)
        throw CadLoadError(QStringLiteral("The plot file holds a number out of range at byte %1.").arg(m_pos));
    m_pos += p - start;
    return true;
}

std::vector<double> HpglPlotter::numbers()
{
    std::vector<double> r;
    double v;
    while (number(v)) {
        r.push_back(v);
        if (r.size() > 1'000'000)
            throw CadLoadError(QStringLiteral("A command of the plot file is too long."));
    }
    return r;
}

// The text of a label, up to its terminator; none of it is ever read as commands.
QByteArray HpglPlotter::labelText()
{
    QByteArray text;
    while (m_pos < m_data.size() && m_data[m_pos] != m_terminator) {
        text += m_data[m_pos++];
        if (text.size() > 65536)
            throw CadLoadError(QStringLiteral("A label of the plot file is not terminated."));
    }
    if (m_pos < m_data.size()) {
        if (m_terminatorPrinted)
            text += m_data[m_pos];
        ++m_pos;
    }
    return text;
}

// A comment runs to its closing quote when quoted, else to the end of the command or line.
void HpglPlotter::skipComment()
{
    while (m_pos < m_data.size() && (m_data[m_pos] == ' ' || m_data[m_pos] == '\t'))
        ++m_pos;
    if (m_pos < m_data.size() && m_data[m_pos] == '"') {
        const qsizetype end = m_data.indexOf('"', m_pos + 1);
        m_pos = end < 0 ? m_data.size() : end + 1;
        return;
    }
    while (m_pos < m_data.size() && m_data[m_pos] != ';' && m_data[m_pos] != '\n' && m_data[m_pos] != '\r')
        ++m_pos;
}

// DT: the character right after the command ends labels from now on; mode 0 prints it as the
// label's last character, mode 1 (the default) does not.
void HpglPlotter::terminatorCommand()
{
    m_terminatorPrinted = false;
    if (m_pos >= m_data.size() || m_data[m_pos] == ';') {
        m_terminator = 3;
        return;
    }
    const char t = m_data[m_pos++];
    m_terminator = (t == 0 || t == 27) ? 3 : t;
    const std::vector<double> mode = numbers();
    m_terminatorPrinted = !mode.empty() && mode[0] == 0;
}

// SM: the printable character right after the command marks every point from now on.
void HpglPlotter::symbolCommand()
{
    m_symbol = 0;
    if (m_pos >= m_data.size())
        return;
    const unsigned char c = static_cast<unsigned char>(m_data[m_pos]);
    if (c > 32 && c < 127 && c != ';') {
        m_symbol = char(c);
        ++m_pos;
    }
}

TFPoint HpglPlotter::toPlotter(double x, double y) const
{
    if (m_scaled) {
        x = m_p1x + (x - m_sx0) * m_kx;
        y = m_p1y + (y - m_sy0) * m_ky;
    }
    return {x, y, 0};
}

TFPoint HpglPlotter::relativeStep(double dx, double dy) const
{
    return m_scaled ? TFPoint{dx * m_kx, dy * m_ky, 0} : TFPoint{dx, dy, 0};
}

double HpglPlotter::userLength(double v) const
{
    return m_scaled ? v * std::fabs(m_kx) : v;
}

TFPoint HpglPlotter::toMm(const TFPoint &p) const
{
    const double x = p.X * HpglReader::PlotterUnit, y = p.Y * HpglReader::PlotterUnit;
    switch (m_rotation) {
    case 90:
        return {-y, x, 0};
    case 180:
        return {-x, -y, 0};
    case 270:
        return {y, -x, 0};
    default:
        return {x, y, 0};
    }
}

double HpglPlotter::diagonal() const
{
    return std::hypot(m_p2x - m_p1x, m_p2y - m_p1y);
}

void HpglPlotter::updateScale()
{
    if (!m_scaled)
        return;
    const double dx = m_sx1 - m_sx0, dy = m_sy1 - m_sy0;
    m_kx = dx != 0 ? (m_p2x - m_p1x) / dx : 1;
    m_ky = dy != 0 ? (m_p2y - m_p1y) / dy : 1;
    if (m_scaleType == 1) { // isotropic
        const double k = std::min(std::fabs(m_kx), std::fabs(m_ky));
        m_kx = std::copysign(k, m_kx);
        m_ky = std::copysign(k, m_ky);
    } else if (m_scaleType == 2) { // point factor: xmax, ymax are factors
        m_kx = m_sx1 != 0 ? 1 / m_sx1 : 1;
        m_ky = m_sy1 != 0 ? 1 / m_sy1 : 1;
    }
    if (!std::isfinite(m_kx) || !std::isfinite(m_ky) || std::fabs(m_kx) > kMaxValue || std::fabs(m_ky) > kMaxValue)
        throw CadLoadError(QStringLiteral("The plot file sets an impossible scale."));
}

// IN starts the plot afresh; DF returns the settings to their defaults but keeps the pen where
// it is, the scaling points and the rotation.
void HpglPlotter::reset(bool initialize)
{
    flush();
    m_polygonMode = false;
    m_polygon.clear();
    m_relative = false;
    m_down = false;
    m_scaled = false;
    if (initialize) {
        m_rotation = 0;
        m_p1x = m_p1y = 0;
        m_p2x = PageWidth;
        m_p2y = PageHeight;
        m_at = m_carriageReturn = {};
    }
    m_lineType = -1;
    m_dotsOnly = false;
    for (auto &p : m_userPatterns)
        p.clear();
    m_tickPlus = m_tickMinus = 0.5;
    m_widthRelative = false;
    std::copy(std::begin(kColourRange), std::end(kColourRange), m_colourRange);
    m_clipping = false;
    m_fillType = 1;
    m_hatchSpacing = m_hatchAngle = 0;
    m_shading = 100;
    m_anchor = {};
    m_terminator = 3;
    m_terminatorPrinted = false;
    m_sizeMode = SizeMode::Font;
    m_fontWidthMm = 25.4 / FontPitch / 1.5;
    m_fontHeightMm = FontPoints * CapHeightPerPoint;
    m_extraSpaces = m_extraLines = 0;
    m_labelOrigin = 1;
    m_directionRun = 1;
    m_directionRise = 0;
    m_directionRelative = false;
    m_path = 0;
    m_lineFeedReversed = false;
    m_slant = 0;
    m_symbol = 0;
    m_standardSet = m_alternateSet = 0;
    m_alternate = false;
}

void HpglPlotter::flush()
{
    if (m_run.size() >= 2)
        path(m_run, false);
    else if (m_run.size() == 1 && m_dot)
        dot(m_run[0]);
    m_run.clear();
    m_dot = false;
}

void HpglPlotter::flushKeepingEnd()
{
    const TFPoint last = m_run.back();
    flush();
    m_run.push_back(last);
}

// Moves to a plotter point, drawing when the pen is down; in polygon mode the point goes to the
// polygon instead, a pen-up move starting a new loop of it.
void HpglPlotter::moveTo(const TFPoint &plotter)
{
    const TFPoint mm = toMm(plotter);
    if (m_polygonMode) {
        if (m_polygon.empty() || (m_polygonNewLoop && !m_polygon.back().empty()))
            m_polygon.emplace_back();
        m_polygonNewLoop = false;
        if (m_polygon.back().empty())
            m_polygon.back().push_back(toMm(m_at));
        if (m_down)
            m_polygon.back().push_back(mm);
        else if (m_polygon.back().size() >= 2)
            m_polygon.push_back({mm});
        else
            m_polygon.back() = {mm};
    } else if (m_down) {
        if (m_run.empty())
            m_run.push_back(toMm(m_at));
        m_run.push_back(mm);
        if (m_run.size() > 100000)
            flushKeepingEnd();
    } else {
        flush();
    }
    m_at = plotter;
    m_carriageReturn = plotter;
}

void HpglPlotter::coordinates()
{
    const std::vector<double> v = numbers();
    if (v.empty() && m_down && !m_polygonMode && m_run.empty()) {
        m_run.push_back(toMm(m_at));
        m_dot = true;
    }
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
        const TFPoint step = relativeStep(v[i], v[i + 1]);
        moveTo(m_relative ? TFPoint{m_at.X + step.X, m_at.Y + step.Y, 0} : toPlotter(v[i], v[i + 1]));
        if (m_symbol && !m_polygonMode)
            symbolAt(m_at);
    }
}

// Arcs are round in user units: under unequal scaling a plotter draws them as parts of an
// ellipse, and the sweep runs from the user's +X axis toward its +Y axis, so a scaling that
// mirrors one axis turns it. Working in a frame whose Y is divided by the aspect keeps the arc
// round; each chord point goes back through it. Without scaling, or scaled alike on both axes,
// the aspect is 1 and the points are the plain circle's.
double HpglPlotter::userAspect() const
{
    if (!m_scaled)
        return 1;
    const double q = m_ky / m_kx;
    return std::isfinite(q) && q != 0 ? q : 1;
}

void HpglPlotter::arc(const TFPoint &centre, double sweepDeg, double chordDeg)
{
    const double q = userAspect();
    const double r = std::hypot(m_at.X - centre.X, (m_at.Y - centre.Y) / q);
    const double a0 = std::atan2((m_at.Y - centre.Y) / q, m_at.X - centre.X);
    if (!std::isfinite(sweepDeg))
        return;
    // More than a turn retraces the circle: draw it once, then on to the end angle.
    const double turns = std::floor(std::fabs(sweepDeg) / 360.0);
    const double rest = std::copysign(std::fabs(sweepDeg) - 360.0 * turns, sweepDeg);
    auto sweep = [&](double from, double deg) {
        const int n = ChordSegments(deg, chordDeg);
        for (int i = 1; i <= n; ++i) {
            const double a = from + deg * kPi / 180 * i / n;
            moveTo({centre.X + r * std::cos(a), centre.Y + q * (r * std::sin(a)), 0});
        }
    };
    if (turns >= 1)
        sweep(a0, std::copysign(360.0, sweepDeg));
    if (rest != 0)
        sweep(a0, rest);
}

// AT and RT: the arc from the pen through one point to another; three points in a line make a
// line to the end, and an end back at the start a circle through the middle point. The circle
// is found where user space is round (see arc).
void HpglPlotter::threePointArc(const TFPoint &through, const TFPoint &end, double chordDeg)
{
    const double q = userAspect();
    auto inRoundFrame = [q](const TFPoint &p) { return TFPoint{p.X, p.Y / q, 0}; };
    const TFPoint start = inRoundFrame(m_at), mid = inRoundFrame(through), last = inRoundFrame(end);
    const double ax = mid.X - start.X, ay = mid.Y - start.Y, bx = last.X - start.X, by = last.Y - start.Y;
    const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by;
    if (b2 == 0 && a2 > 0) {
        arc({(m_at.X + through.X) / 2, (m_at.Y + through.Y) / 2, 0}, 360, chordDeg);
        return;
    }
    const double det = 2 * (ax * by - ay * bx);
    if (!(std::fabs(det) > 1e-9 * (a2 + b2))) {
        moveTo(end);
        return;
    }
    const TFPoint centre{start.X + (by * a2 - ay * b2) / det, start.Y + (ax * b2 - bx * a2) / det, 0};
    auto angleOf = [&](const TFPoint &p) { return std::atan2(p.Y - centre.Y, p.X - centre.X); };
    auto ccw = [](double from, double to) {
        double d = std::fmod(to - from, 2 * kPi);
        return d < 0 ? d + 2 * kPi : d;
    };
    const double a0 = angleOf(start), toEnd = ccw(a0, angleOf(last)), toThrough = ccw(a0, angleOf(mid));
    const double sweep = toThrough < toEnd ? toEnd : toEnd - 2 * kPi;
    arc({centre.X, centre.Y * q, 0}, sweep * 180 / kPi, chordDeg);
}

// BZ and BR: a cubic Bezier curve from the pen, in chords of about a millimetre.
void HpglPlotter::bezier(const TFPoint &c1, const TFPoint &c2, const TFPoint &end)
{
    const TFPoint p0 = m_at;
    const double reach = Distance2D(p0, c1) + Distance2D(c1, c2) + Distance2D(c2, end);
    const int n = int(std::clamp(std::ceil(reach / 40.0), 8.0, 128.0));
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n, s = 1 - t;
        const double k0 = s * s * s, k1 = 3 * s * s * t, k2 = 3 * s * t * t, k3 = t * t * t;
        moveTo({k0 * p0.X + k1 * c1.X + k2 * c2.X + k3 * end.X, k0 * p0.Y + k1 * c1.Y + k2 * c2.Y + k3 * end.Y, 0});
    }
}

// CI: a circle in user units about the pen, an ellipse on the plotter under unequal scaling
// (see arc); it starts at the user's 0 degrees.
void HpglPlotter::circle(double radius, double chordDeg)
{
    const double r = std::fabs(userLength(radius));
    const double q = userAspect(), s = m_scaled && m_kx < 0 ? -1 : 1;
    const int n = ChordSegments(360, chordDeg);
    std::vector<TFPoint> loop;
    auto outline = [&] {
        for (int i = 0; i < n; ++i) {
            const double a = 2 * kPi * i / n;
            loop.push_back(toMm({m_at.X + s * (r * std::cos(a)), m_at.Y + s * q * (r * std::sin(a)), 0}));
        }
    };
    if (m_polygonMode) { // a circle in a polygon is a loop of its own
        outline();
        m_polygon.push_back(loop);
        m_polygonNewLoop = true;
        return;
    }
    flush();
    const TFPoint centre = toMm(m_at);
    if (std::fabs(q) != 1) {
        const double rx = r, ry = std::fabs(q) * r;
        TFBox box;
        for (const double sx : {-1.0, 1.0})
            for (const double sy : {-1.0, 1.0})
                box.add(toMm({m_at.X + sx * rx, m_at.Y + sy * ry, 0}));
        if (!m_clipping || m_window.contains(box)) {
            CadEntity e = styled(CadEntityKind::Ellipse);
            const TFPoint major = toMm(rx >= ry ? TFPoint{rx, 0, 0} : TFPoint{0, ry, 0});
            e.A = std::min(rx, ry) / std::max(rx, ry);
            e.B = 0;
            e.C = 2 * kPi;
            add(e, {centre, major});
            return;
        }
        outline();
        path(loop, true);
        return;
    }
    const double rMm = r * HpglReader::PlotterUnit;
    TFBox box;
    box.add(centre.X - rMm, centre.Y - rMm);
    box.add(centre.X + rMm, centre.Y + rMm);
    if (!m_clipping || m_window.contains(box)) {
        CadEntity e = styled(CadEntityKind::Circle);
        e.A = rMm;
        add(e, {centre});
        return;
    }
    outline();
    path(loop, true);
}

// EW and WG: the slice of a circle about the pen from the start angle through the sweep; a
// sweep of a whole turn is the circle alone. Its angles and radius are the user's (see arc).
void HpglPlotter::wedge(double radius, double startDeg, double sweepDeg, double chordDeg, bool filled)
{
    flush();
    double r = userLength(radius);
    if (r < 0) {
        r = -r;
        startDeg += 180;
    }
    if (!(r > 0) || sweepDeg == 0)
        return;
    const double q = userAspect(), s = m_scaled && m_kx < 0 ? -1 : 1;
    const bool whole = std::fabs(sweepDeg) >= 360;
    const double sweep = whole ? 360 : sweepDeg;
    const int n = ChordSegments(sweep, chordDeg);
    std::vector<TFPoint> loop;
    if (!whole)
        loop.push_back(toMm(m_at));
    for (int i = 0; i < (whole ? n : n + 1); ++i) {
        const double a = (startDeg + sweep * i / n) * kPi / 180;
        loop.push_back(toMm({m_at.X + s * (r * std::cos(a)), m_at.Y + s * q * (r * std::sin(a)), 0}));
    }
    if (filled)
        fill({loop});
    else
        path(loop, true);
}

void HpglPlotter::rectangle(const TFPoint &corner, bool filled)
{
    flush();
    const TFPoint a = toMm(m_at), b = toMm(corner);
    const std::vector<TFPoint> loop{a, TFPoint{b.X, a.Y, 0}, b, TFPoint{a.X, b.Y, 0}};
    if (filled)
        fill({loop});
    else
        path(loop, true);
}

void HpglPlotter::polygonOut(bool filled)
{
    flush();
    std::vector<std::vector<TFPoint>> loops;
    for (auto &l : m_polygon)
        if (l.size() >= 2)
            loops.push_back(l);
    if (filled)
        fill(std::move(loops));
    else
        for (const auto &l : loops)
            path(l, true);
}

void HpglPlotter::fillType(const std::vector<double> &v)
{
    const int type = v.empty() ? 1 : int(std::clamp(v[0], 0.0, 99.0));
    switch (type) {
    case 3:
    case 4:
        m_fillType = type;
        m_hatchSpacing = v.size() >= 2 ? std::fabs(userLength(v[1])) : 0;
        m_hatchAngle = v.size() >= 3 ? v[2] : 0;
        break;
    case 10:
        m_fillType = type;
        m_shading = v.size() >= 2 ? std::clamp(v[1], 0.0, 100.0) : 100;
        break;
    case 0:
    case 1:
    case 2:
        m_fillType = 1;
        break;
    default:
        m_fillType = type;
        logOnce(QStringLiteral("The fill type FT %1 is drawn solid.").arg(type));
        break;
    }
}

namespace {

// The plotter's own line types, dashes (positive), gaps (negative) and dots (0) in percent of
// the pattern length.
const std::vector<double> &DefaultPattern(int n)
{
    static const std::vector<double> patterns[8] = {{0, -100},
                                                    {50, -50},
                                                    {70, -30},
                                                    {80, -10, 0, -10},
                                                    {70, -10, 10, -10},
                                                    {50, -10, 10, -10, 10, -10},
                                                    {70, -10, 0, -10, 0, -10},
                                                    {50, -10, 0, -10, 10, -10, 0, -10}};
    return patterns[std::clamp(n, 1, 8) - 1];
}

} // namespace

// LT: a line type and its pattern length, in percent of the P1-P2 diagonal (mode 0, the default
// 4 %) or in millimetres (mode 1); type 0 draws only the ends of each vector, and no type a solid
// line. A negative (adaptive) type draws the same pattern at the same length.
void HpglPlotter::lineTypeCommand(const std::vector<double> &v)
{
    flush();
    if (v.empty()) {
        m_lineType = -1;
        m_dotsOnly = false;
        return;
    }
    const int type = int(std::lround(std::clamp(v[0], -8.0, 8.0)));
    if (type == 0) {
        m_lineType = -1;
        m_dotsOnly = true;
        return;
    }
    const double length = v.size() >= 2 ? v[1] : 4;
    const bool absolute = v.size() >= 3 && std::lround(v[2]) == 1;
    const double lengthMm = absolute ? length : length / 100 * diagonal() * HpglReader::PlotterUnit;
    if (!(lengthMm > 0) || lengthMm > 100000) {
        logOnce(QStringLiteral("A line type with a pattern length of %1 is drawn solid.").arg(length));
        m_lineType = -1;
        m_dotsOnly = false;
        return;
    }
    m_dotsOnly = false;
    m_lineType = lineType(type, lengthMm);
}

// UL: a pattern of its own for a line type, in percent of the pattern length, dashes and gaps by
// turns from a dash (a dash of 0 is a dot); without a pattern the type goes back to the
// plotter's own, without numbers all of them do. It shows from the next LT on.
void HpglPlotter::userLineType(const std::vector<double> &v)
{
    if (v.empty()) {
        for (auto &p : m_userPatterns)
            p.clear();
        return;
    }
    const int index = int(std::lround(std::fabs(v[0])));
    if (index < 1 || index > 8)
        return;
    std::vector<double> pattern;
    double sum = 0;
    for (size_t i = 1; i < v.size() && i <= 20; ++i) {
        if (v[i] < 0)
            return; // no pattern has a negative part: the command is ignored
        pattern.push_back((i % 2 ? 1 : -1) * v[i]);
        sum += v[i];
    }
    if (pattern.empty()) {
        m_userPatterns[index - 1].clear();
        return;
    }
    if (!(sum > 0))
        return;
    if (pattern.size() % 2) { // the last dash runs on into the first one of the next pattern
        pattern.front() += pattern.back();
        pattern.pop_back();
    }
    if (pattern.size() < 2)
        pattern.push_back(-0.0); // a solid pattern
    for (double &part : pattern)
        part = part / sum * 100;
    m_userPatterns[index - 1] = std::move(pattern);
}

int HpglPlotter::lineType(int n, double patternMm)
{
    const std::vector<double> &percent =
        m_userPatterns[std::abs(n) - 1].empty() ? DefaultPattern(std::abs(n)) : m_userPatterns[std::abs(n) - 1];
    std::vector<double> dashes;
    for (const double part : percent)
        dashes.push_back(part / 100 * patternMm);
    if (dashes.size() == 2 && dashes[1] == 0)
        return -1; // a user pattern with no gap is a solid line
    // A plot may set thousands of types, each LT naming one again: they are found by their key
    // (the type's number and its dashes), never by a walk through the ones made so far.
    std::string key(sizeof(int) + dashes.size() * sizeof(double), '\0');
    std::memcpy(key.data(), &n, sizeof(int));
    for (size_t i = 0; i < dashes.size(); ++i) {
        const double part = dashes[i] == 0 ? 0.0 : dashes[i]; // a dot is a dot whatever its sign
        std::memcpy(key.data() + sizeof(int) + i * sizeof(double), &part, sizeof(double));
    }
    if (const auto found = m_lineTypes.find(key); found != m_lineTypes.end())
        return found->second;
    if (m_d.LineTypes.size() >= MaxLineTypes)
        throw CadLoadError(QStringLiteral("The plot file sets more line types than can be shown."));
    CadLineType t;
    t.Name = QStringLiteral("HPGL %1").arg(n);
    t.Dashes = std::move(dashes);
    m_d.LineTypes.push_back(t);
    const int index = int(m_d.LineTypes.size() - 1);
    m_lineTypes.emplace(std::move(key), index);
    return index;
}

// XT and YT: a tick through the pen, across the X axis (XT) or the Y axis (YT), TL's lengths on
// either side of it; the pen stays where it was, up or down.
void HpglPlotter::tick(bool alongX)
{
    if (m_polygonMode)
        return;
    flush();
    const double span = alongX ? std::fabs(m_p2y - m_p1y) : std::fabs(m_p2x - m_p1x);
    const double plus = m_tickPlus / 100 * span, minus = m_tickMinus / 100 * span;
    const TFPoint dir = alongX ? TFPoint{0, 1, 0} : TFPoint{1, 0, 0};
    m_solidStrokes = true;
    path({toMm(m_at - dir * minus), toMm(m_at + dir * plus)}, false);
    m_solidStrokes = false;
}

// PE: polyline encoded in base 64 (or base 32 after '7').
void HpglPlotter::polylineEncoded()
{
    bool sevenBit = false;
    int fraction = 0;
    bool penUpNext = false, absoluteNext = false;
    const bool savedDown = m_down;
    std::vector<double> pair;
    while (m_pos < m_data.size() && m_data[m_pos] != ';') {
        const unsigned char c = static_cast<unsigned char>(m_data[m_pos]);
        if (c == ':' || c == '<' || c == '>' || c == '=' || c == '7') {
            ++m_pos;
            if (c == '7')
                sevenBit = true;
            else if (c == '<')
                penUpNext = true;
            else if (c == '=')
                absoluteNext = true;
            else {
                long long v = 0;
                if (!decode(sevenBit, v))
                    break;
                if (c == ':') {
                    flush();
                    m_pen = int(std::clamp<long long>(v, 0, 255));
                } else
                    fraction = int(std::clamp<long long>(v, 0, 26));
            }
            continue;
        }
        long long v = 0;
        if (!decode(sevenBit, v))
            break;
        pair.push_back(double(v) / double(1LL << fraction));
        if (pair.size() == 2) {
            m_down = !penUpNext;
            const TFPoint p =
                absoluteNext ? toPlotter(pair[0], pair[1]) : TFPoint{m_at.X + pair[0], m_at.Y + pair[1], 0};
            if (!IsFinite(p) || std::fabs(p.X) > kMaxValue || std::fabs(p.Y) > kMaxValue)
                throw CadLoadError(QStringLiteral("The plot file holds a coordinate out of range."));
            moveTo(p);
            pair.clear();
            penUpNext = absoluteNext = false;
        }
    }
    m_down = savedDown;
    if (m_run.size() > 0 && !m_down)
        flush();
}

bool HpglPlotter::decode(bool sevenBit, long long &out)
{
    unsigned long long v = 0;
    int shift = 0;
    while (m_pos < m_data.size()) {
        const unsigned char c = static_cast<unsigned char>(m_data[m_pos++]);
        if (c < 63)
            continue; // separators and control codes are ignored inside PE
        const bool terminal = sevenBit ? c >= 95 && c <= 126 : c >= 191 && c <= 254;
        const bool cont = sevenBit ? c >= 63 && c <= 94 : c >= 63 && c <= 126;
        if (!terminal && !cont)
            continue;
        const unsigned digit = terminal ? c - (sevenBit ? 95 : 191) : c - 63;
        if (shift > 56)
            throw CadLoadError(QStringLiteral("An encoded polyline of the plot file is malformed."));
        v |= (unsigned long long)digit << shift;
        shift += sevenBit ? 5 : 6;
        if (terminal) {
            const long long mag = (long long)(v >> 1);
            out = (v & 1) ? -mag : mag;
            return true;
        }
    }
    return false;
}

void HpglPlotter::command(char a, char b)
{
    auto is = [&](const char *n) { return a == n[0] && b == n[1]; };
    // Commands followed by text or encoded data rather than numbers.
    if (is("LB") || is("BL") || is("CO") || is("DT") || is("SM") || is("PE")) {
        ++m_known;
        if (is("LB"))
            label(labelText());
        else if (is("BL"))
            m_buffer = labelText();
        else if (is("CO"))
            skipComment();
        else if (is("DT"))
            terminatorCommand();
        else if (is("SM"))
            symbolCommand();
        else
            polylineEncoded();
        return;
    }
    if (is("PU") || is("PD") || is("PA") || is("PR")) {
        ++m_known;
        if (is("PU") || is("PD")) {
            const bool down = is("PD");
            if (m_down != down && !m_polygonMode)
                flush();
            m_down = down;
        } else {
            m_relative = is("PR");
        }
        coordinates();
        return;
    }
    const std::vector<double> v = numbers();
    auto step = [&](size_t i) {
        const TFPoint d = relativeStep(v[i], v[i + 1]);
        return TFPoint{m_at.X + d.X, m_at.Y + d.Y, 0};
    };
    if (is("IN") || is("DF")) {
        reset(is("IN"));
    } else if (is("CI") && !v.empty()) {
        circle(v[0], v.size() >= 2 ? v[1] : 5);
    } else if ((is("AA") || is("AR")) && v.size() >= 3) {
        arc(is("AA") ? toPlotter(v[0], v[1]) : step(0), v[2], v.size() >= 4 ? v[3] : 5);
    } else if ((is("AT") || is("RT")) && v.size() >= 4) {
        const bool rel = is("RT");
        threePointArc(rel ? step(0) : toPlotter(v[0], v[1]), rel ? step(2) : toPlotter(v[2], v[3]),
                      v.size() >= 5 ? v[4] : 5);
    } else if (is("BZ") || is("BR")) {
        for (size_t i = 0; i + 5 < v.size(); i += 6) {
            if (is("BZ"))
                bezier(toPlotter(v[i], v[i + 1]), toPlotter(v[i + 2], v[i + 3]), toPlotter(v[i + 4], v[i + 5]));
            else
                bezier(step(i), step(i + 2), step(i + 4));
        }
    } else if ((is("EA") || is("RA") || is("ER") || is("RR")) && v.size() > 2) {
        // A rectangle takes one corner; a plotter refuses the command with more numbers.
        logOnce(QStringLiteral("The plot command %1 with %2 numbers is not shown.")
                    .arg(QLatin1String(QByteArray(1, a) + b))
                    .arg(v.size()));
    } else if ((is("EA") || is("RA") || is("ER") || is("RR")) && v.size() == 2) {
        const bool rel = is("ER") || is("RR");
        rectangle(rel ? step(0) : toPlotter(v[0], v[1]), is("RA") || is("RR"));
    } else if ((is("EW") || is("WG")) && v.size() >= 3) {
        wedge(v[0], v[1], v[2], v.size() >= 4 ? v[3] : 5, is("WG"));
    } else if (is("PM")) {
        const int mode = v.empty() ? 0 : int(v[0]);
        if (mode == 0) {
            flush();
            m_polygonMode = true;
            m_polygon.clear();
            m_polygonNewLoop = true;
        } else if (mode == 1) {
            m_polygonNewLoop = true;
        } else {
            m_polygonMode = false;
        }
    } else if (is("EP")) {
        polygonOut(false);
    } else if (is("FP")) {
        polygonOut(true);
    } else if (is("FT")) {
        fillType(v);
    } else if (is("AC")) {
        m_anchor = v.size() >= 2 ? toPlotter(v[0], v[1]) : TFPoint{};
    } else if (is("IW")) {
        // Without corners the window goes back to the hard-clip limits: the page.
        flush();
        m_clipping = true;
        m_window = {};
        if (v.size() >= 4) {
            m_window.add(toMm(toPlotter(v[0], v[1])));
            m_window.add(toMm(toPlotter(v[2], v[3])));
        } else {
            // The plotter lays the paper out with X along its longer side, and a quarter turn
            // puts X along the shorter one; PS names length and width whichever is longer.
            const double longer = std::max(m_pageWidth, m_pageHeight), shorter = std::min(m_pageWidth, m_pageHeight);
            const bool quarterTurn = m_rotation == 90 || m_rotation == 270;
            m_window.add(toMm({0, 0, 0}));
            m_window.add(toMm({quarterTurn ? shorter : longer, quarterTurn ? longer : shorter, 0}));
        }
    } else if (is("PG") || is("AF")) { // the pen lifts: no line runs from one page onto the next
        flush();
        m_down = false;
        if (!m_d.Blocks[size_t(m_block)].Content.Entities.empty())
            m_pageBreak = true;
    } else if (is("PB")) {
        reprintBuffer();
    } else if (is("XT") || is("YT")) {
        tick(is("XT"));
    } else if (!settingCommand(a, b, v) && !labelCommand(a, b, v)) {
        // A file that starts with something no plotter knows is not a plot file.
        if (m_known == 0)
            throw CadLoadError(QStringLiteral("The file is not an HPGL/2 plot file."));
        logOnce(QStringLiteral("The plot command %1 is not shown.").arg(QLatin1String(QByteArray(1, a) + b)));
        return;
    }
    ++m_known;
}

// Pens, line types, scaling and the commands that change nothing a viewer shows.
bool HpglPlotter::settingCommand(char a, char b, const std::vector<double> &v)
{
    auto is = [&](const char *n) { return a == n[0] && b == n[1]; };
    auto channel = [&](double x, int i) {
        const double black = m_colourRange[2 * i], white = m_colourRange[2 * i + 1];
        const double k = white != black ? (x - black) / (white - black) : 0;
        return int(std::clamp(k * 255, 0.0, 255.0));
    };
    if (is("SP")) {
        flush();
        m_pen = v.empty() ? 0 : int(std::clamp(v[0], 0.0, 255.0));
    } else if (is("PC")) {
        flush();
        const int pen = v.empty() ? -1 : int(std::clamp(v[0], 0.0, 255.0));
        if (v.size() >= 4)
            m_pens[pen].rgb = (channel(v[1], 0) << 16) | (channel(v[2], 1) << 8) | channel(v[3], 2);
        else
            for (int i = 0; i < 256; ++i)
                if (pen < 0 || pen == i)
                    m_pens[i].rgb = i < 8 ? kDefaultPalette[i] : 0;
    } else if (is("CR")) {
        for (int i = 0; i < 6; ++i)
            m_colourRange[i] = v.size() >= 6 ? v[size_t(i)] : kColourRange[i];
    } else if (is("PW")) {
        flush();
        double w = v.empty() ? 0.35 : v[0];
        if (m_widthRelative && !v.empty())
            w = w / 100 * diagonal() * HpglReader::PlotterUnit;
        w = std::clamp(w, 0.0, 100.0);
        if (v.size() >= 2)
            m_pens[int(std::clamp(v[1], 0.0, 255.0))].widthMm = w;
        else
            for (Pen &p : m_pens)
                p.widthMm = w;
    } else if (is("PS")) { // the paper's length and width
        if (!v.empty() && v[0] > 0)
            m_pageWidth = v[0];
        if (v.size() >= 2 && v[1] > 0)
            m_pageHeight = v[1];
    } else if (is("WU")) {
        m_widthRelative = !v.empty() && v[0] == 1;
    } else if (is("LT")) {
        lineTypeCommand(v);
    } else if (is("UL")) {
        userLineType(v);
    } else if (is("TL")) {
        m_tickPlus = v.empty() ? 0.5 : std::clamp(v[0], -1000.0, 1000.0);
        m_tickMinus = v.empty() ? 0.5 : v.size() >= 2 ? std::clamp(v[1], -1000.0, 1000.0) : 0;
    } else if (is("IP")) {
        if (v.size() >= 4) {
            m_p1x = v[0];
            m_p1y = v[1];
            m_p2x = v[2];
            m_p2y = v[3];
        } else if (v.size() >= 2) {
            m_p2x += v[0] - m_p1x;
            m_p2y += v[1] - m_p1y;
            m_p1x = v[0];
            m_p1y = v[1];
        } else {
            m_p1x = m_p1y = 0;
            m_p2x = PageWidth;
            m_p2y = PageHeight;
        }
        updateScale();
    } else if (is("SC")) {
        if (v.size() >= 4) {
            m_sx0 = v[0];
            m_sx1 = v[1];
            m_sy0 = v[2];
            m_sy1 = v[3];
            m_scaleType = v.size() >= 5 ? int(v[4]) : 0;
            m_scaled = true;
            updateScale();
        } else {
            m_scaled = false;
        }
    } else if (is("LA")) {
        // Line ends (kind 1) other than butt ends are not drawn: lines end flat where they end.
        // Joins and the miter limit change only the corners of wide lines.
        for (size_t i = 0; i + 1 < v.size(); i += 2)
            if (std::lround(v[i]) == 1 && std::lround(v[i + 1]) != 1)
                logOnce(QStringLiteral("The line ends LA sets are not shown; lines end flat."));
    } else if (is("RO")) {
        flush();
        const int r = v.empty() ? 0 : int(std::lround(v[0])) % 360;
        m_rotation = (r == 90 || r == 180 || r == 270) ? r : 0;
    } else {
        // Device, font and rendering controls: the plot shows the same without them.
        static const char *const quiet[] = {"BP", "NP", "QL", "MC", "PP", "TR", "CT", "EC", "RP", "FR", "OE",
                                            "OH", "OI", "OP", "OS", "OT", "OW", "OA", "OC", "OD", "OF", "OG",
                                            "OL", "OO", "ST", "VS", "FS", "IM", "NR", "MG", "MT", "AD", "FI",
                                            "FN", "SB", "TD", "CF", "PT", "CM", "DC", "DP", "KY"};
        for (const char *q : quiet)
            if (is(q))
                return true;
        return false;
    }
    return true;
}

} // namespace cad
