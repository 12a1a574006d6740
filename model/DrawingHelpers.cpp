/*
 * Turns drawing scales into factors and back, measures and places points, fits an arc through
 * three points, and converts layer flags between text of 0s and 1s and hex. The scale functions
 * get their rows from StandardScales, so a factor matched to a name and a name looked up for its
 * factor rest on the same constant tables. Results often come back through reference parameters,
 * and some of these stay untouched when nothing is found. The two layer flag functions are a pair:
 * one packs eight flags into two hex digits, the other unpacks them.
 */
#include "model/DrawingHelpers.h"
#include "model/ZavRecordText.h"

#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// The architectural names carry the inch mark; 1 1/2 carries two, as stored projects have it.
const TScaleInfoArray kArchitecturalScales = {{
    {QStringLiteral("3\""), 4},        {QStringLiteral("1 1/2\"\""), 8},   {QStringLiteral("1\""), 12},
    {QStringLiteral("15/16\""), 12.8}, {QStringLiteral("7/8\""), 13.71},   {QStringLiteral("13/16\""), 14.77},
    {QStringLiteral("3/4\""), 16},     {QStringLiteral("11/16\""), 17.45}, {QStringLiteral("5/8\""), 19.2},
    {QStringLiteral("9/16\""), 21.33}, {QStringLiteral("1/2\""), 24},      {QStringLiteral("7/16\""), 27.43},
    {QStringLiteral("3/8\""), 32},     {QStringLiteral("5/16\""), 38.4},   {QStringLiteral("1/4\""), 48},
    {QStringLiteral("3/16\""), 64},    {QStringLiteral("1/8\""), 96},      {QStringLiteral("3/32\""), 128},
    {QStringLiteral("1/16\""), 192},   {QStringLiteral("1/24\""), 288},    {QStringLiteral("1/32\""), 384},
    {QStringLiteral("1/48\""), 576},   {QStringLiteral("1/64\""), 768},    {QStringLiteral("1/96\""), 1152},
    {QStringLiteral("1/128\""), 1536}, {QStringLiteral("1/256\""), 3072},  {QStringLiteral("1/512\""), 6144},
}};

// The blank rows fill the table up to the 27 rows of the architectural one, since both have the
// same array type. PaperScaleFactor passes over them by their empty name.
const TScaleInfoArray kMetricScales = {{
    {QStringLiteral("1:10"), 10},
    {QStringLiteral("1:20"), 20},
    {QStringLiteral("1:25"), 25},
    {QStringLiteral("1:50"), 50},
    {QStringLiteral("1:100"), 100},
    {QStringLiteral("1:150"), 150},
    {QStringLiteral("1:200"), 200},
    {QStringLiteral("1:250"), 250},
    {QStringLiteral("1:300"), 300},
    {QStringLiteral("1:400"), 400},
    {QStringLiteral("1:500"), 500},
    {QStringLiteral("1:1000"), 1000},
    {QStringLiteral("1:1250"), 1250},
    {QStringLiteral("1:1500"), 1500},
    {QStringLiteral("1:2000"), 2000},
    {QStringLiteral("1:2500"), 2500},
    {QStringLiteral("1:3000"), 3000},
    {QStringLiteral("1:4000"), 4000},
    {QStringLiteral("1:5000"), 5000},
    {QStringLiteral("1:10000"), 10000},
    {QStringLiteral("1:20000"), 20000},
    {QStringLiteral("1:50000"), 50000},
    {QString(), 0},
    {QString(), 0},
    {QString(), 0},
    {QString(), 0},
    {QString(), 0},
}};

// Engineering scales are feet to the inch: the factor is twelve times the ratio.
const TScaleInfoArray kEngineeringScales = {{
    {QStringLiteral("1:10"), 120},
    {QStringLiteral("1:15"), 180},
    {QStringLiteral("1:20"), 240},
    {QStringLiteral("1:25"), 300},
    {QStringLiteral("1:30"), 360},
    {QStringLiteral("1:40"), 480},
    {QStringLiteral("1:50"), 600},
    {QStringLiteral("1:60"), 720},
    {QStringLiteral("1:70"), 840},
    {QStringLiteral("1:75"), 900},
    {QStringLiteral("1:80"), 960},
    {QStringLiteral("1:100"), 1200},
    {QStringLiteral("1:150"), 1800},
    {QStringLiteral("1:200"), 2400},
    {QStringLiteral("1:250"), 3000},
    {QStringLiteral("1:500"), 6000},
    {QStringLiteral("1:750"), 9000},
    {QStringLiteral("1:1000"), 12000},
    {QStringLiteral("1:1500"), 18000},
    {QStringLiteral("1:2000"), 24000},
    {QStringLiteral("1:5000"), 60000},
    {QStringLiteral("1:7500"), 90000},
    {QStringLiteral("1:10000"), 120000},
    {QString(), 0},
    {QString(), 0},
    {QString(), 0},
    {QString(), 0},
}};

// Takes either letter case; -1 marks a character that is no hex digit, which DecodeLayerFlags
// relies on to spot damage.
int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

// Any units value other than architectural or metric gets the engineering table. A row's position
// is the index FindStandardScale reports, so reordering rows changes those indexes.
const TScaleInfoArray &StandardScales(int units)
{
    switch (units) {
    case kUnitsArchitectural:
        return kArchitecturalScales;
    case kUnitsMetric:
        return kMetricScales;
    default:
        return kEngineeringScales;
    }
}

// On success p is rewritten relative to the control's top left corner; on failure it keeps its
// value. The right and bottom edges count as inside: with left 10 and width 100, x = 110 is
// accepted and becomes 100.
bool PointInControl(const QRect &controlBounds, QPoint &p)
{
    const QRect &b = controlBounds;
    if (p.x() < b.left() || p.x() > b.left() + b.width() || p.y() < b.top() || p.y() > b.top() + b.height())
        return false;
    p -= b.topLeft();
    return true;
}

double RealPointDistance(const TZavRealPoint &a, const TZavRealPoint &b)
{
    const double dx = a.X - b.X;
    const double dy = a.Y - b.Y;
    return std::sqrt(dx * dx + dy * dy);
}

double ScreenPointDistance(const QPoint &a, const QPoint &b)
{
    // Widened to double before subtracting, so coordinates far apart cannot overflow int.
    const double dx = static_cast<double>(a.x()) - b.x();
    const double dy = static_cast<double>(a.y()) - b.y();
    return std::sqrt(dx * dx + dy * dy);
}

// Picks the nearest row whose factor lies within 10% of the given one; with none, name is
// "Nonstandard" and index -1. Architectural 13 is in reach of 12, 12.8 and 13.71, and 12.8 wins
// with a difference of 0.2, giving 15/16". On a tie the earlier row stays.
void FindStandardScale(int units, QString &name, int &index, double factor)
{
    const TScaleInfoArray &table = StandardScales(units);
    name = QStringLiteral("Nonstandard");
    index = -1;
    double best = 99999;
    for (int i = 0; i < static_cast<int>(table.size()); ++i) {
        const double f = table[static_cast<size_t>(i)].Factor;
        // Written as a negated range test so that a NaN factor fails it and matches no row.
        if (!(0.9 * f <= factor && factor <= 1.1 * f))
            continue;
        const double diff = std::abs(factor - f);
        if (index < 0 || diff < best) {
            index = i;
            name = table[static_cast<size_t>(i)].Scale;
            best = diff;
        }
    }
}

// Looks for an exact table name first, ignoring outer spaces, and otherwise reads a "1:n" ratio,
// which architectural units do not have. "1:35" is in neither table and gives 35 in metric but 420
// in engineering units.
std::optional<double> PaperScaleFactor(int units, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    for (const TScaleInfo &row : StandardScales(units))
        if (!row.Scale.isEmpty() && row.Scale == trimmed)
            return row.Factor;
    if (units == kUnitsArchitectural || !trimmed.startsWith(QStringLiteral("1:")))
        return std::nullopt;
    bool ok = false;
    const double ratio = trimmed.mid(2).toDouble(&ok);
    if (!ok || !std::isfinite(ratio) || ratio <= 0)
        return std::nullopt;
    return units == kUnitsMetric ? ratio : 12 * ratio;
}

int FindStandardScale(int units, double factor, QString &name)
{
    int index = -1;
    FindStandardScale(units, name, index, factor);
    return index;
}

// When the points give no circle, only circle.R is set, to -1, and the angles, sweep and segments
// keep their old values; callers must check R first.
void ArcThroughPoints(int &segments, double &startAngle, double &endAngle, double &sweep, const RXYCoord &pStart,
                      const RXYCoord &pMid, const RXYCoord &pEnd, RCircle &circle)
{
    CircleEquation(1, pStart, pMid, pEnd, circle);
    if (GetGeometryStatus() == kGeoNoCircle) {
        circle.R = -1;
        return;
    }
    const double a = PointAngle(circle, pStart);
    const double m = PointAngle(circle, pMid);
    const double e = PointAngle(circle, pEnd);
    // The plain difference is right only if the middle point's angle lies between the two ends;
    // otherwise the arc runs the other way round. In degrees, 10 to 90 through 350 turns 80 into
    // -280, and 350 to 10 through 0 turns -340 into 20. The sign of the sweep thus carries the
    // direction.
    double s = e - a;
    if (e > a) {
        if (a > m || e < m)
            s -= 2 * kPi;
    } else if (m > a || e > m) {
        s += 2 * kPi;
    }
    startAngle = a;
    endAngle = e;
    sweep = s;
    // A full turn gets 145 segments, a quarter turn 36 (36.25 cut off), and a very short arc still
    // gets 3.
    segments = std::max(3, static_cast<int>(rtl::Trunc(std::abs(s) * 145 / (2 * kPi))));
}

// The highest bit comes first: 5 gives "00000101".
QString ByteToBitText(uint8_t b)
{
    QString text(8, u'0');
    for (int bit = 0; bit < 8; ++bit)
        if (b & (0x80 >> bit))
            text[bit] = u'1';
    return text;
}

QString EncodeLayerFlags(const QString &flags)
{
    static const char digits[] = "0123456789ABCDEF";
    // Seven zeros complete a last partial group, and the loop drops whatever is left over. "101"
    // becomes "10100000" and so "A0", while eight flags still give one byte and empty text gives
    // none. The original length is not kept.
    const QString padded = flags + QStringLiteral("0000000");
    QString out;
    out.reserve(padded.size() / 4);
    for (qsizetype at = 0; at + 8 <= padded.size(); at += 8) {
        int byte = 0;
        for (int k = 0; k < 8; ++k)
            byte = (byte << 1) | (padded[at + k] == u'1' ? 1 : 0);
        out += QLatin1Char(digits[byte >> 4]);
        out += QLatin1Char(digits[byte & 15]);
    }
    return out;
}

// Every pair of digits yields eight flags, so the result's length is a multiple of eight. An odd
// last digit is read as a value of its own: "A" gives "00001010".
QString DecodeLayerFlags(const QString &hex)
{
    // A damaged line cannot make a record grow without bound: flags past the longest text a
    // record keeps are dropped.
    const qsizetype size = std::min<qsizetype>(hex.size(), zavrecord::kMaxLayerFlags / 4);
    QString out;
    out.reserve(size * 4 + 8);
    for (qsizetype at = 0; at < size; at += 2) {
        int value = 0;
        const qsizetype end = std::min(at + 2, size);
        for (qsizetype k = at; k < end; ++k) {
            const int d = HexDigit(hex[k]);
            // One bad digit turns on all eight flags of its pair, whatever the other digit says:
            // "4G" gives "11111111".
            if (d < 0) {
                value = 255;
                break;
            }
            value = value * 16 + d;
        }
        out += ByteToBitText(static_cast<uint8_t>(value));
    }
    return out;
}
