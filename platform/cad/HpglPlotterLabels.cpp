#include "platform/cad/CadStrokeFont.h"
#include "platform/cad/HpglCharacterSets.h"
#include "platform/cad/HpglPlotter.h"
#include "platform/cad/HpglReader.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace cad {

namespace {

constexpr double kPi = std::numbers::pi;
// The built-in font's glyphs are 4/6 of their height wide and hang 1/3 of it below the baseline.
constexpr double kGlyphWidth = 4.0 / 6.0;
constexpr double kDescent = 1.0 / 3.0;

// The characters of a label's text that draw something.
size_t drawnCharacters(const QByteArray &text)
{
    return size_t(std::count_if(text.begin(), text.end(), [](char ch) {
        const unsigned char c = static_cast<unsigned char>(ch);
        return c > 32 && c != 127;
    }));
}

} // namespace

double HpglPlotter::labelAngle() const
{
    double run = m_directionRun, rise = m_directionRise;
    if (m_directionRelative) {
        run *= m_p2x - m_p1x;
        rise *= m_p2y - m_p1y;
    }
    return run == 0 && rise == 0 ? 0 : std::atan2(rise, run);
}

// Character cells are one and a half characters wide and two high; extra space widens them.
// Characters running up or down the page step by the cell's height instead, and the lines by
// its width.
HpglPlotter::LabelFrame HpglPlotter::labelFrame() const
{
    LabelFrame f;
    const double a = labelAngle();
    f.u = {std::cos(a), std::sin(a), 0};
    f.v = {-std::sin(a), std::cos(a), 0};
    switch (m_sizeMode) {
    case SizeMode::Absolute: // millimetres
        f.width = m_sizeWidth / HpglReader::PlotterUnit;
        f.height = m_sizeHeight / HpglReader::PlotterUnit;
        break;
    case SizeMode::Relative: // percent of the distance from P1 to P2
        f.width = m_sizeWidth / 100 * std::fabs(m_p2x - m_p1x);
        f.height = m_sizeHeight / 100 * std::fabs(m_p2y - m_p1y);
        break;
    default:
        f.width = m_fontWidthMm / HpglReader::PlotterUnit;
        f.height = m_fontHeightMm / HpglReader::PlotterUnit;
        break;
    }
    f.vertical = m_path == 1 || m_path == 3;
    f.advance = (f.vertical ? 2 * f.height : 1.5 * f.width) * (1 + m_extraSpaces);
    f.lineStep = (f.vertical ? 1.5 * f.width : 2 * f.height) * (1 + m_extraLines);
    // Text runs right, down, left or up; a line feed turns a quarter clockwise from that.
    const TFPoint along[4] = {f.u, f.v * -1, f.u * -1, f.v};
    const TFPoint feed[4] = {f.v * -1, f.u * -1, f.v, f.u};
    f.along = along[m_path & 3];
    f.up = feed[m_path & 3] * -1;
    f.feed = m_lineFeedReversed ? f.up : feed[m_path & 3];
    return f;
}

bool HpglPlotter::labelCommand(char a, char b, const std::vector<double> &v)
{
    auto is = [&](const char *n) { return a == n[0] && b == n[1]; };
    if (is("SI")) {
        m_sizeMode = v.size() >= 2 ? SizeMode::Absolute : SizeMode::Font;
        if (v.size() >= 2) { // centimetres
            m_sizeWidth = std::min(std::fabs(v[0]) * 10, 100000.0);
            m_sizeHeight = std::min(std::fabs(v[1]) * 10, 100000.0);
        }
    } else if (is("SR")) { // percent of the distance from P1 to P2
        m_sizeMode = SizeMode::Relative;
        m_sizeWidth = v.size() >= 2 ? std::min(std::fabs(v[0]), 1000.0) : 0.75;
        m_sizeHeight = v.size() >= 2 ? std::min(std::fabs(v[1]), 1000.0) : 1.5;
    } else if (is("SD")) { // font definition: the pitch and height set the size where SI and SR do not
        for (size_t i = 0; i + 1 < v.size(); i += 2) {
            if (v[i] == 3 && v[i + 1] > 0)
                m_fontWidthMm = 25.4 / std::clamp(v[i + 1], 0.1, 1000.0) / 1.5;
            else if (v[i] == 4 && v[i + 1] > 0)
                m_fontHeightMm = std::clamp(v[i + 1], 0.1, 10000.0) * CapHeightPerPoint;
        }
    } else if (is("ES")) {
        m_extraSpaces = v.empty() ? 0 : std::clamp(v[0], -100.0, 100.0);
        m_extraLines = v.size() >= 2 ? std::clamp(v[1], -100.0, 100.0) : 0;
    } else if (is("LO")) {
        const int o = v.empty() ? 1 : int(v[0]);
        m_labelOrigin = (o >= 1 && o <= 9) || (o >= 11 && o <= 19) || o == 21 ? o : 1;
    } else if (is("DI") || is("DR")) {
        m_directionRelative = is("DR");
        if (v.size() >= 2 && (v[0] != 0 || v[1] != 0)) {
            m_directionRun = v[0];
            m_directionRise = v[1];
        } else if (v.size() < 2) {
            m_directionRun = 1;
            m_directionRise = 0;
        }
    } else if (is("DV")) {
        m_path = v.empty() ? 0 : std::clamp(int(v[0]), 0, 3);
        m_lineFeedReversed = v.size() >= 2 && v[1] == 1;
    } else if (is("SL")) {
        m_slant = v.empty() ? 0 : std::clamp(v[0], -10.0, 10.0);
    } else if (is("CP")) {
        characterPlot(v);
    } else if (is("CS") || is("CA")) {
        characterSet(is("CA"), v);
    } else if (is("SS") || is("SA")) {
        m_alternate = is("SA");
    } else {
        return false;
    }
    return true;
}

// CS and CA: the standard and the alternate character set. A set this plotter does not draw is
// drawn as set 0, and named in the load log.
void HpglPlotter::characterSet(bool alternate, const std::vector<double> &v)
{
    const int set = v.empty() ? 0 : int(std::clamp(v[0], -1.0, 32767.0));
    (alternate ? m_alternateSet : m_standardSet) = HpglCharacterSets::drawn(set) ? set : 0;
    if (!HpglCharacterSets::drawn(set))
        logOnce(QStringLiteral("The character set %1 is not shown; its labels are drawn in ASCII.").arg(set));
}

// CP: moves the pen by whole character cells (lines count upward), or without numbers to the
// start of the next line.
void HpglPlotter::characterPlot(const std::vector<double> &v)
{
    flush();
    const LabelFrame f = labelFrame();
    if (v.empty()) {
        const TFPoint back = m_carriageReturn + f.feed * Dot(m_at - m_carriageReturn, f.feed);
        m_at = back + f.feed * f.lineStep;
    } else {
        m_at = m_at + f.along * (v[0] * f.advance) + f.up * ((v.size() >= 2 ? v[1] : 0) * f.lineStep);
    }
    m_carriageReturn = m_at;
}

// Lays a label out cell by cell from the pen: a carriage return goes back to the carriage-return
// point on the same line, a line feed down one line, a backspace back one cell. Each stretch of
// characters between such moves is placed by the label origin around where it starts, and drawn
// as one text (or, running up, down or left, one text per character).
void HpglPlotter::label(const QByteArray &text)
{
    flush();
    if (size_t(text.size()) > m_labelBudget)
        throw CadLoadError(QStringLiteral("The plot file holds more label text than can be shown."));
    m_labelBudget -= size_t(text.size());
    // Each character drawn counts as an entity, whether a run of them is one text or each its
    // own: a label reprinted from the buffer must not draw more than the plot's size allows.
    refuseBeyondBudget(drawnCharacters(text));
    const LabelFrame f = labelFrame();
    std::vector<LabelRun> runs(1);
    TFPoint cursor = m_at;
    runs.back().anchor = cursor;
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\r')
            cursor = m_carriageReturn + f.feed * Dot(cursor - m_carriageReturn, f.feed);
        else if (c == '\n')
            cursor = cursor + f.feed * f.lineStep;
        else if (c == '\b')
            cursor = cursor - f.along * f.advance;
        else if (c == 14 || c == 15) { // shift out to the alternate set, shift in to the standard one
            m_alternate = c == 14;
            continue;
        } else if (c < 32 || c == 127)
            continue;
        else {
            runs.back().at.push_back(cursor);
            runs.back().chars += HpglCharacterSets::character(m_alternate ? m_alternateSet : m_standardSet, c);
            cursor = cursor + f.along * f.advance;
            continue;
        }
        if (!runs.back().chars.isEmpty())
            runs.emplace_back();
        runs.back().anchor = cursor;
    }

    const int origin = m_labelOrigin == 21 ? 1 : m_labelOrigin;
    const int column = (origin % 10 - 1) / 3, row = (origin % 10 - 1) % 3; // left/centre/right, bottom/middle/top
    const double glyphAlong = f.vertical ? f.height : f.width, glyphUp = f.vertical ? f.width : f.height;
    for (const LabelRun &run : runs) {
        if (run.chars.isEmpty())
            continue;
        double a0 = INFINITY, a1 = -INFINITY, u0 = INFINITY, u1 = -INFINITY;
        for (const TFPoint &at : run.at)
            for (const TFPoint &corner :
                 {at, at + f.u * f.width, at + f.v * f.height, at + f.u * f.width + f.v * f.height}) {
                const double s = Dot(corner - run.anchor, f.along), t = Dot(corner - run.anchor, f.up);
                a0 = std::min(a0, s);
                a1 = std::max(a1, s);
                u0 = std::min(u0, t);
                u1 = std::max(u1, t);
            }
        double shiftAlong = -(column == 0 ? a0 : column == 1 ? (a0 + a1) / 2 : a1);
        double shiftUp = -(row == 0 ? u0 : row == 1 ? (u0 + u1) / 2 : u1);
        if (origin > 10) { // half a character away from the point
            shiftAlong += column == 0 ? glyphAlong / 2 : column == 2 ? -glyphAlong / 2 : 0;
            shiftUp += row == 0 ? glyphUp / 2 : row == 2 ? -glyphUp / 2 : 0;
        }
        labelRun(run, f.along * shiftAlong + f.up * shiftUp, f);
    }
    // Left-bottom labels leave the pen where the next character would go; the others return it
    // to where the label was placed.
    if (origin == 1 || origin == 11)
        m_at = cursor;
}

// PB: the buffered label, printed again where the pen stands.
void HpglPlotter::reprintBuffer()
{
    m_reprinted += drawnCharacters(m_buffer);
    if (m_reprinted > MaxReprintedCharacters)
        throw CadLoadError(QStringLiteral("The plot file holds more entities than can be shown."));
    label(m_buffer);
}

void HpglPlotter::labelRun(const LabelRun &run, const TFPoint &shift, const LabelFrame &f)
{
    if (!(f.height > 0))
        return;
    const double heightMm = f.height * HpglReader::PlotterUnit;
    const double angle = labelAngle() * 180 / kPi + m_rotation;
    const double widthFactor = std::clamp(f.width / (f.height * kGlyphWidth), 0.01, 99.0);
    if (m_path == 0) {
        text(toMm(run.at.front() + shift), run.chars, heightMm, angle, widthFactor, f.advance / f.height);
        return;
    }
    for (size_t i = 0; i < run.at.size(); ++i)
        text(toMm(run.at[i] + shift), run.chars.mid(qsizetype(i), 1), heightMm, angle, widthFactor, 0);
}

// SM: the symbol's cell centred on the point.
void HpglPlotter::symbolAt(const TFPoint &plotter)
{
    const LabelFrame f = labelFrame();
    if (!(f.height > 0))
        return;
    const TFPoint at = plotter - f.u * (f.width / 2 + m_slant * f.height / 2) - f.v * (f.height / 2);
    text(toMm(at), QString(QChar::fromLatin1(m_symbol)), f.height * HpglReader::PlotterUnit,
         labelAngle() * 180 / kPi + m_rotation, std::clamp(f.width / (f.height * kGlyphWidth), 0.01, 99.0), 0);
}

// One line of characters in the built-in font. Inside the input window it stays text; cut by
// the window it becomes its strokes, clipped as lines are.
void HpglPlotter::text(const TFPoint &atMm, const QString &chars, double heightMm, double angleDeg, double widthFactor,
                       double advance)
{
    if (chars.trimmed().isEmpty() || !(heightMm > 0))
        return;
    // Letters are drawn in solid strokes whatever line type the lines use.
    m_solidStrokes = true;
    struct SolidStrokes
    {
        bool &solid;
        ~SolidStrokes() { solid = false; }
    } solidStrokes{m_solidStrokes};
    const double a = angleDeg * kPi / 180;
    const TFPoint u{std::cos(a), std::sin(a), 0}, v{-std::sin(a), std::cos(a), 0};
    const double step = advance > 0 ? advance : widthFactor * CadStrokeFont::Advance;
    if (m_clipping) {
        const double width = heightMm * ((chars.size() - 1) * step + widthFactor * kGlyphWidth);
        TFBox box;
        for (const double y : {-kDescent, 1.0})
            for (const double x : {0.0, width})
                box.add(atMm + u * (x + y * m_slant * heightMm) + v * (y * heightMm));
        if (!m_window.contains(box)) {
            if (!m_window.intersects(box))
                return;
            for (qsizetype i = 0; i < chars.size(); ++i) {
                QPainterPath glyph;
                CadStrokeFont::addText(glyph, QString(chars[i]));
                for (const QPolygonF &stroke : glyph.toSubpathPolygons()) {
                    std::vector<TFPoint> points;
                    for (const QPointF &q : stroke) {
                        const double x = i * step + q.x() * widthFactor + q.y() * m_slant;
                        points.push_back(atMm + u * (x * heightMm) + v * (q.y() * heightMm));
                    }
                    path(points, false);
                }
            }
            return;
        }
    }
    // The text is one entity; its other characters count as the entities they draw.
    spend(size_t(chars.size()) - 1);
    CadEntity e = styled(CadEntityKind::Text);
    e.A = heightMm;
    e.B = angleDeg;
    e.C = widthFactor;
    CadEntityExtra x;
    x.Text = chars;
    x.Oblique = std::atan(m_slant) * 180 / kPi;
    x.CharAdvance = step;
    add(e, {atMm}, &x);
}

} // namespace cad
