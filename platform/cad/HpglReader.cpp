#include "platform/cad/HpglReader.h"

#include <QFile>
#include <QSet>
#include <charconv>
#include <cmath>
#include <numbers>

namespace cad {

namespace {

constexpr double kMaxValue = 1e9;

struct Pen
{
    int32_t rgb = 0;
    double widthMm = 0.35;
};

class Parser
{
public:
    Parser(const QByteArray &data, CadDrawing &d) : m_data(data), m_d(d)
    {
        // Arcs and circles turn a few bytes into many points: bound the points by the size.
        m_pointCap = std::min<size_t>(HpglReader::MaxPoints, std::max<size_t>(1'000'000, size_t(data.size()) * 64));
        const int32_t defaults[8] = {0xFFFFFF, 0x000000, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF};
        for (int i = 0; i < 8; ++i)
            m_pens[i].rgb = defaults[i];
        m_block = d.addBlock(QStringLiteral("*Model_Space"));
        CadLayout l;
        l.Name = QStringLiteral("Model");
        l.IsModel = true;
        l.Block = m_block;
        d.Layouts.push_back(l);
        d.addLayer(QStringLiteral("0"));
    }

    void run()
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

private:
    bool skipSeparators()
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

    // The next number of the current command, or false at its end.
    bool number(double &v)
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

    std::vector<double> numbers()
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

    // User units to plotter units after scaling; then millimetres with rotation.
    TFPoint toPlotter(double x, double y) const
    {
        if (m_scaled) {
            x = m_p1x + (x - m_sx0) * m_kx;
            y = m_p1y + (y - m_sy0) * m_ky;
        }
        return {x, y, 0};
    }
    TFPoint toMm(const TFPoint &p) const
    {
        double x = p.X * HpglReader::PlotterUnit, y = p.Y * HpglReader::PlotterUnit;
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

    int penLayer() { return m_d.addLayer(QStringLiteral("PEN %1").arg(m_pen)); }

    CadEntity &newEntity(CadEntityKind kind)
    {
        if (++m_entities > HpglReader::MaxEntities)
            throw CadLoadError(QStringLiteral("The plot file holds more entities than can be shown."));
        CadContainer &c = m_d.Blocks[size_t(m_block)].Content;
        CadEntity e;
        e.Kind = kind;
        e.Layer = penLayer();
        e.Color = ColorByLayer;
        const Pen &pen = m_pens[std::clamp(m_pen, 0, 255)];
        e.TrueColor = pen.rgb;
        e.LineWeight = int16_t(std::clamp(int(std::lround(pen.widthMm * 100)), 0, 211));
        e.LineType = m_lineType;
        e.First = uint32_t(c.Points.size());
        c.Entities.push_back(e);
        return c.Entities.back();
    }
    void addPoint(CadEntity &e, const TFPoint &p)
    {
        if (++m_points > m_pointCap)
            throw CadLoadError(QStringLiteral("The plot file holds more points than can be shown."));
        CadContainer &c = m_d.Blocks[size_t(m_block)].Content;
        c.Points.push_back(p);
        ++e.Count;
    }

    void flush()
    {
        if (m_run.size() >= 2) {
            CadEntity &e = newEntity(m_run.size() == 2 ? CadEntityKind::Line : CadEntityKind::Polyline2D);
            const size_t idx = m_d.Blocks[size_t(m_block)].Content.Entities.size() - 1;
            for (const TFPoint &p : m_run)
                addPoint(m_d.Blocks[size_t(m_block)].Content.Entities[idx], p);
            (void)e;
        } else if (m_run.size() == 1 && m_dot) {
            CadEntity &e = newEntity(CadEntityKind::Point);
            addPoint(e, m_run[0]);
        }
        m_run.clear();
        m_dot = false;
    }

    // Moves to a plotter point, drawing when the pen is down.
    void moveTo(const TFPoint &plotter)
    {
        const TFPoint mm = toMm(plotter);
        if (m_polygonMode) {
            if (m_polygon.empty() || m_polygonNewLoop)
                m_polygon.emplace_back();
            if (m_polygonNewLoop && !m_polygon.back().empty())
                m_polygon.emplace_back();
            m_polygonNewLoop = false;
            if (m_polygon.back().empty())
                m_polygon.back().push_back(toMm(m_at));
            if (m_down)
                m_polygon.back().push_back(mm);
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
    }
    void flushKeepingEnd()
    {
        const TFPoint last = m_run.back();
        flush();
        m_run.push_back(last);
    }

    void coordinates(bool relativeOverride, bool relative)
    {
        const std::vector<double> v = numbers();
        const bool rel = relativeOverride ? relative : m_relative;
        if (v.empty() && m_down && !m_polygonMode) {
            if (m_run.empty()) {
                m_run.push_back(toMm(m_at));
                m_dot = true;
            }
        }
        for (size_t i = 0; i + 1 < v.size(); i += 2) {
            TFPoint p;
            if (rel) {
                const TFPoint d = m_scaled ? TFPoint{v[i] * m_kx, v[i + 1] * m_ky, 0} : TFPoint{v[i], v[i + 1], 0};
                p = {m_at.X + d.X, m_at.Y + d.Y, 0};
            } else {
                p = toPlotter(v[i], v[i + 1]);
            }
            moveTo(p);
        }
    }

    void arc(const TFPoint &centre, double sweepDeg, double chordDeg)
    {
        const double r = Distance2D(centre, m_at);
        const double a0 = std::atan2(m_at.Y - centre.Y, m_at.X - centre.X);
        if (!std::isfinite(sweepDeg))
            return;
        // More than a turn retraces the circle: draw it once, then on to the end angle.
        const double turns = std::floor(std::fabs(sweepDeg) / 360.0);
        const double rest = std::copysign(std::fabs(sweepDeg) - 360.0 * turns, sweepDeg);
        chordDeg = std::clamp(std::fabs(chordDeg), 0.5, 180.0);
        auto sweep = [&](double from, double deg) {
            const int n = std::clamp(int(std::ceil(std::fabs(deg) / chordDeg)), 1, 720);
            for (int i = 1; i <= n; ++i) {
                const double a = from + deg * std::numbers::pi / 180 * i / n;
                moveTo({centre.X + r * std::cos(a), centre.Y + r * std::sin(a), 0});
            }
        };
        if (turns >= 1)
            sweep(a0, std::copysign(360.0, sweepDeg));
        if (rest != 0)
            sweep(a0, rest);
    }

    void rectangle(const TFPoint &corner, bool fill)
    {
        flush();
        const TFPoint a = toMm(m_at), b = toMm(corner);
        CadEntity &e = newEntity(fill ? CadEntityKind::Hatch : CadEntityKind::Polyline2D);
        const size_t idx = m_d.Blocks[size_t(m_block)].Content.Entities.size() - 1;
        CadContainer &c = m_d.Blocks[size_t(m_block)].Content;
        for (const TFPoint &p : {a, TFPoint{b.X, a.Y, 0}, b, TFPoint{a.X, b.Y, 0}})
            addPoint(c.Entities[idx], p);
        (void)e;
        if (fill) {
            c.Entities[idx].Flags |= efSolidFill;
            c.Extras.emplace_back();
            c.Extras.back().LoopSizes = {4};
            c.Entities[idx].Extra = int32_t(c.Extras.size() - 1);
        } else {
            c.Entities[idx].Flags |= efClosed;
        }
    }

    void polygonOut(bool fill)
    {
        flush();
        std::vector<std::vector<TFPoint>> loops;
        for (auto &l : m_polygon)
            if (l.size() >= 2)
                loops.push_back(l);
        if (loops.empty())
            return;
        CadContainer &c = m_d.Blocks[size_t(m_block)].Content;
        if (fill) {
            newEntity(CadEntityKind::Hatch);
            const size_t idx = c.Entities.size() - 1;
            c.Entities[idx].Flags |= efSolidFill;
            CadEntityExtra x;
            for (const auto &l : loops) {
                x.LoopSizes.push_back(uint32_t(l.size()));
                for (const TFPoint &p : l)
                    addPoint(c.Entities[idx], p);
            }
            c.Extras.push_back(x);
            c.Entities[idx].Extra = int32_t(c.Extras.size() - 1);
        } else {
            for (const auto &l : loops) {
                newEntity(CadEntityKind::Polyline2D);
                const size_t idx = c.Entities.size() - 1;
                c.Entities[idx].Flags |= efClosed;
                for (const TFPoint &p : l)
                    addPoint(c.Entities[idx], p);
            }
        }
    }

    void label()
    {
        QByteArray text;
        while (m_pos < m_data.size() && m_data[m_pos] != m_terminator) {
            text += m_data[m_pos++];
            if (text.size() > 65536)
                throw CadLoadError(QStringLiteral("A label of the plot file is not terminated."));
        }
        if (m_pos < m_data.size())
            ++m_pos;
        flush();
        text.replace('\r', "");
        if (text.isEmpty())
            return;
        CadEntity &e = newEntity(CadEntityKind::Text);
        const size_t idx = m_d.Blocks[size_t(m_block)].Content.Entities.size() - 1;
        addPoint(e, toMm(m_at));
        CadContainer &c = m_d.Blocks[size_t(m_block)].Content;
        CadEntity &t = c.Entities[idx];
        t.A = m_charHeightMm;
        t.B = m_labelAngle + m_rotation;
        t.C = 1;
        CadEntityExtra x;
        x.Text = QString::fromLatin1(text);
        c.Extras.push_back(x);
        t.Extra = int32_t(c.Extras.size() - 1);
    }

    // PE: polyline encoded in base 64 (or base 32 after '7').
    void polylineEncoded()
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

    bool decode(bool sevenBit, long long &out)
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

    void command(char a, char b)
    {
        auto is = [&](const char *n) { return a == n[0] && b == n[1]; };
        if (is("LB") || is("PE") || is("DT") || is("PU") || is("PD") || is("PA") || is("PR"))
            ++m_known;
        if (is("LB")) {
            label();
            return;
        }
        if (is("PE")) {
            polylineEncoded();
            return;
        }
        if (is("DT")) {
            if (m_pos < m_data.size() && m_data[m_pos] != ';')
                m_terminator = m_data[m_pos++];
            else
                m_terminator = 3;
            return;
        }
        if (is("PU") || is("PD")) {
            const bool down = is("PD");
            if (m_down != down && !m_polygonMode)
                flush();
            m_down = down;
            coordinates(false, false);
            return;
        }
        if (is("PA") || is("PR")) {
            m_relative = is("PR");
            coordinates(false, false);
            return;
        }
        std::vector<double> v = numbers();
        if (is("IN") || is("DF")) {
            flush();
            m_relative = false;
            m_down = false;
            m_scaled = false;
            m_rotation = 0;
            m_lineType = -1;
            m_terminator = 3;
            m_at = {};
        } else if (is("SP")) {
            flush();
            m_pen = v.empty() ? 0 : int(std::clamp(v[0], 0.0, 255.0));
        } else if (is("PC") && v.size() >= 4) {
            flush();
            const int pen = int(std::clamp(v[0], 0.0, 255.0));
            auto ch = [](double x) { return int(std::clamp(x, 0.0, 255.0)); };
            m_pens[pen].rgb = (ch(v[1]) << 16) | (ch(v[2]) << 8) | ch(v[3]);
        } else if (is("PW")) {
            flush();
            const double w = v.empty() ? 0.35 : std::clamp(v[0], 0.0, 100.0);
            if (v.size() >= 2)
                m_pens[int(std::clamp(v[1], 0.0, 255.0))].widthMm = w;
            else
                for (Pen &p : m_pens)
                    p.widthMm = w;
        } else if (is("LT")) {
            flush();
            m_lineType = v.empty() || v[0] == 0 ? -1 : lineType(int(std::clamp(v[0], -8.0, 8.0)));
        } else if (is("CI") && !v.empty()) {
            flush();
            const double r = std::fabs(v[0]) * (m_scaled ? std::fabs(m_kx) : 1);
            CadEntity &e = newEntity(CadEntityKind::Circle);
            e.A = r * HpglReader::PlotterUnit;
            addPoint(e, toMm(m_at));
        } else if ((is("AA") || is("AR")) && v.size() >= 3) {
            const TFPoint centre = is("AA")
                ? toPlotter(v[0], v[1])
                : TFPoint{m_at.X + v[0] * (m_scaled ? m_kx : 1), m_at.Y + v[1] * (m_scaled ? m_ky : 1), 0};
            arc(centre, v[2], v.size() >= 4 ? v[3] : 5);
        } else if ((is("EA") || is("RA") || is("ER") || is("RR")) && v.size() >= 2) {
            const bool rel = is("ER") || is("RR");
            const TFPoint corner = rel
                ? TFPoint{m_at.X + v[0] * (m_scaled ? m_kx : 1), m_at.Y + v[1] * (m_scaled ? m_ky : 1), 0}
                : toPlotter(v[0], v[1]);
            rectangle(corner, is("RA") || is("RR"));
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
        } else if (is("RO")) {
            flush();
            const int r = v.empty() ? 0 : int(std::lround(v[0])) % 360;
            m_rotation = (r == 90 || r == 180 || r == 270) ? r : 0;
        } else if (is("SI") && v.size() >= 2) {
            m_charHeightMm = std::clamp(v[1] * 10, 0.01, 10000.0);
        } else if (is("DI") && v.size() >= 2) {
            m_labelAngle = std::atan2(v[1], v[0]) * 180 / std::numbers::pi;
        } else if (is("PG") || is("BP") || is("PS") || is("NP") || is("WU") || is("CR") || is("IW") || is("FT") ||
                   is("SD") || is("SS") || is("SA") || is("SM") || is("CP") || is("LA") || is("MC") || is("PP") ||
                   is("TR") || is("UL") || is("LO") || is("ES") || is("SR") || is("AC") || is("RF") || is("CT") ||
                   is("RP") || is("EC")) {
            // Page, font and rendering settings that do not change geometry.
        } else {
            // A file that starts with something no plotter knows is not a plot file.
            if (m_known == 0)
                throw CadLoadError(QStringLiteral("The file is not an HPGL/2 plot file."));
            m_skipped.insert(QString::fromLatin1(QByteArray(1, a) + b));
            return;
        }
        ++m_known;
    }

    void updateScale()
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

    int lineType(int n)
    {
        const QString name = QStringLiteral("HPGL %1").arg(n);
        for (size_t i = 0; i < m_d.LineTypes.size(); ++i)
            if (m_d.LineTypes[i].Name == name)
                return int(i);
        // Patterns in percent of a 6 mm pattern length.
        static const std::vector<std::vector<double>> patterns = {{0.01, -5.99},
                                                                  {3, -3},
                                                                  {4.2, -1.8},
                                                                  {4.8, -0.6, 0.01, -0.6},
                                                                  {4.2, -0.6, 0.6, -0.6},
                                                                  {3.6, -0.6, 0.6, -0.6, 0.6, -0.6},
                                                                  {3, -0.6, 0.6, -0.6, 0.6, -0.6, 0.6, -0.6},
                                                                  {3, -1.5, 0.01, -1.5}};
        CadLineType t;
        t.Name = name;
        t.Dashes = patterns[size_t(std::clamp(std::abs(n), 1, 8) - 1)];
        m_d.LineTypes.push_back(t);
        return int(m_d.LineTypes.size() - 1);
    }

public:
    QSet<QString> m_skipped;

private:
    const QByteArray &m_data;
    CadDrawing &m_d;
    qsizetype m_pos = 0;
    int m_block = 0;
    size_t m_pointCap = 0;
    size_t m_commands = 0, m_known = 0, m_garbage = 0, m_entities = 0, m_points = 0;
    Pen m_pens[256];
    int m_pen = 1;
    int m_lineType = -1;
    bool m_down = false, m_relative = false, m_dot = false;
    TFPoint m_at;
    std::vector<TFPoint> m_run;
    bool m_polygonMode = false, m_polygonNewLoop = false;
    std::vector<std::vector<TFPoint>> m_polygon;
    bool m_scaled = false;
    int m_scaleType = 0;
    double m_p1x = 0, m_p1y = 0, m_p2x = 10160, m_p2y = 7840;
    double m_sx0 = 0, m_sx1 = 1, m_sy0 = 0, m_sy1 = 1, m_kx = 1, m_ky = 1;
    int m_rotation = 0;
    char m_terminator = 3;
    double m_charHeightMm = 2.7;
    double m_labelAngle = 0;
};

} // namespace

bool HpglReader::looksLikeHpgl(const QByteArray &head)
{
    qsizetype i = 0;
    while (i < head.size()) {
        const char c = head[i];
        if (c == 27) { // PCL wrapper: skip to the next letter after the sequence
            ++i;
            while (i < head.size() && !(head[i] == 'B' && i > 0 && head[i - 1] == '1'))
                ++i;
            ++i;
            continue;
        }
        if (c == ' ' || c == '\r' || c == '\n' || c == ';' || c == '\t')
            ++i;
        else
            break;
    }
    const QByteArray rest = head.mid(i, 2).toUpper();
    return rest == "IN" || rest == "BP" || rest == "DF" || rest == "PS" || rest == "SP" || rest == "PU" ||
        rest == "PA" || rest == "IP" || rest == "SC" || rest == "RO";
}

std::unique_ptr<CadDrawing> HpglReader::readData(const QByteArray &data, const QString &fileName)
{
    auto d = std::make_unique<CadDrawing>();
    d->FileName = fileName;
    d->Version = QStringLiteral("HPGL/2");
    d->Units = 4; // millimetres
    try {
        Parser p(data, *d);
        p.run();
        for (const QString &s : p.m_skipped)
            d->LoadLog << QStringLiteral("The plot command %1 is not shown.").arg(s);
    } catch (const std::bad_alloc &) {
        throw CadLoadError(QStringLiteral("The plot file is too large to load."));
    }
    d->finish();
    return d;
}

std::unique_ptr<CadDrawing> HpglReader::readFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw CadLoadError(QStringLiteral("The plot file \"%1\" cannot be opened: %2").arg(fileName, f.errorString()));
    if (f.size() > MaxFileSize)
        throw CadLoadError(QStringLiteral("The plot file \"%1\" is too large.").arg(fileName));
    return readData(f.readAll(), fileName);
}

} // namespace cad
