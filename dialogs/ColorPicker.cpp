/*
 * Converts colours between packed, red-green-blue and hue-saturation-value form, paints the wheel
 * and the grey ramp, and works out where their markers go. Beside that stand two lookups, one for
 * an exact match in a fixed table and one for the nearest named colours. ColorPickerState holds
 * the current colour and the collected list; ApplyColor searches the fixed table first, then the
 * collected list, and otherwise looks up a name. The two line functions turn a collected list into
 * text and back.
 */
#include "dialogs/ColorPicker.h"

#include "dialogs/NamedColors.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// Rounds half away from zero, as the conversions to hue and saturation do.
int roundHalfAway(double value)
{
    return static_cast<int>(std::lround(value));
}

const std::array<ColorEntry, 40> &standardTable()
{
    // Built on the first call and shared from then on. An entry's position is its grid cell, so
    // reordering entries moves colours on the grid: Blue at index 11 sits in column 3, row 1.
    static const std::array<ColorEntry, 40> table{{
        {rtl::RGB(0, 0, 0), QStringLiteral("Black")},
        {rtl::RGB(85, 107, 47), QStringLiteral("Dark Olive Green")},
        {rtl::RGB(0, 255, 255), QStringLiteral("Aqua")},
        {rtl::RGB(0, 0, 128), QStringLiteral("Navy")},
        {rtl::RGB(255, 140, 0), QStringLiteral("Dark Orange")},
        {rtl::RGB(128, 0, 0), QStringLiteral("Maroon")},
        {rtl::RGB(128, 0, 128), QStringLiteral("Purple")},
        {rtl::RGB(165, 42, 42), QStringLiteral("Brown")},
        {rtl::RGB(96, 96, 96), QStringLiteral("Dark Gray")},
        {rtl::RGB(0, 100, 0), QStringLiteral("Dark Green")},
        {rtl::RGB(127, 255, 212), QStringLiteral("Auqamarine")},
        {rtl::RGB(0, 0, 255), QStringLiteral("Blue")},
        {rtl::RGB(244, 164, 96), QStringLiteral("Sandy Brown")},
        {rtl::RGB(220, 20, 60), QStringLiteral("Crimson")},
        {rtl::RGB(75, 0, 130), QStringLiteral("Indigo")},
        {rtl::RGB(210, 105, 30), QStringLiteral("Chocolate")},
        {rtl::RGB(128, 128, 128), QStringLiteral("Gray")},
        {rtl::RGB(34, 139, 34), QStringLiteral("Forest Green")},
        {rtl::RGB(0, 128, 128), QStringLiteral("Teal")},
        {rtl::RGB(70, 130, 180), QStringLiteral("Steel Blue")},
        {rtl::RGB(255, 215, 0), QStringLiteral("Gold")},
        {rtl::RGB(255, 0, 0), QStringLiteral("Red")},
        {rtl::RGB(221, 160, 221), QStringLiteral("Plum")},
        {rtl::RGB(184, 134, 11), QStringLiteral("Dark Goldenrod")},
        {rtl::RGB(192, 192, 192), QStringLiteral("Silver")},
        {rtl::RGB(0, 128, 0), QStringLiteral("Green")},
        {rtl::RGB(173, 255, 47), QStringLiteral("Green Yellow")},
        {rtl::RGB(100, 149, 237), QStringLiteral("Cornflower Blue")},
        {rtl::RGB(255, 255, 0), QStringLiteral("Yellow")},
        {rtl::RGB(250, 128, 114), QStringLiteral("Salmon")},
        {rtl::RGB(255, 0, 255), QStringLiteral("Fuschia")},
        {rtl::RGB(218, 165, 32), QStringLiteral("Goldenrod")},
        {rtl::RGB(255, 255, 255), QStringLiteral("White")},
        {rtl::RGB(192, 220, 192), QStringLiteral("Money Green")},
        {rtl::RGB(0, 255, 0), QStringLiteral("Lime")},
        {rtl::RGB(166, 202, 240), QStringLiteral("Sky Blue")},
        {rtl::RGB(240, 230, 140), QStringLiteral("Khaki")},
        {rtl::RGB(255, 192, 203), QStringLiteral("Pink")},
        {rtl::RGB(255, 20, 147), QStringLiteral("Deep Pink")},
        {rtl::RGB(128, 128, 0), QStringLiteral("Olive")},
    }};
    return table;
}

} // namespace

RGBTriple ColorToRGBTriple(rtl::TColor colour)
{
    // Red is the low byte, then green, then blue: 0x808000 gives 0, 128, 128. Going through an
    // unsigned value keeps the shift and the division free of sign effects, and whatever lies
    // above the low 24 bits is dropped.
    const auto bits = static_cast<uint32_t>(colour);
    return {static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
            static_cast<int>((bits / 65536) & 0xFF)};
}

rtl::TColor RGBTripleToColor(const RGBTriple &rgb)
{
    return rtl::RGB(rgb.Red, rgb.Green, rgb.Blue);
}

HSVValue RGBToHSV(const RGBTriple &rgb)
{
    const int r = rgb.Red, g = rgb.Green, b = rgb.Blue;
    const int max = std::max({r, g, b});
    const int min = std::min({r, g, b});
    HSVValue out;
    out.V = max;
    // Black has no largest channel to divide by, so its saturation is set to 0 directly.
    out.S = max == 0 ? 0 : roundHalfAway(255.0 * (max - min) / max);
    // With channels in 0..255 a saturation of 0 means all three are equal. Returning here leaves
    // the hue at 0 and keeps d below from being zero.
    if (out.S == 0)
        return out;
    const double d = max - min;
    // The largest channel picks the third of the circle and the other two give the offset within
    // it. For (255, 140, 0) the hue is 60 * 140 / 255 = 32.9, rounded to 33. On a tie red wins
    // over green, and green over blue.
    if (r == max)
        out.H = roundHalfAway(60.0 * (g - b) / d);
    else if (g == max)
        out.H = 120 + roundHalfAway(60.0 * (b - r) / d);
    else
        out.H = 240 + roundHalfAway(60.0 * (r - g) / d);
    // Only the red branch can go below zero: (255, 0, 255) gives -60, which becomes 300.
    if (out.H < 0)
        out.H += 360;
    return out;
}

RGBTriple HSVToRGB(int h, int s, int v)
{
    if (s == 0)
        return {v, v, v};
    // Without this, 360 / 60 = 6 would reach the default branch and give magenta instead of red.
    if (h == 360)
        h = 0;
    // f is how far the hue lies into its 60-degree sector; p is the lowest channel, q the falling
    // one and t the rising one. 15300 is 255 * 60, which takes out the scales of s and f together.
    // For h 33, s 255, v 255, p is 0 and t is 255 - 114 = 141, giving (255, 141, 0). The divisions
    // truncate, so a colour may come back from RGBToHSV slightly changed.
    const int f = h % 60;
    const int p = v - s * v / 255;
    const int q = v - s * v * f / 15300;
    const int t = v - s * v * (60 - f) / 15300;
    switch (h / 60) {
    case 0:
        return {v, t, p};
    case 1:
        return {q, v, p};
    case 2:
        return {p, v, t};
    case 3:
        return {p, q, v};
    case 4:
        return {t, p, v};
    default:
        return {v, p, q};
    }
}

QImage MakeHueSaturationWheel(int size, int v, const QColor &background)
{
    QImage image(std::max(size, 0), std::max(size, 0), QImage::Format_RGB32);
    image.fill(background);
    const int c = size / 2;
    // Sizes below 2 have no radius; leaving here avoids dividing by c further down.
    if (c <= 0)
        return image;
    for (int y = 0; y < size; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            const int dx = x - c, dy = y - c;
            // Pixels outside the disc keep the background. The test also holds the distance to at
            // most c, and so the saturation to at most 255.
            if (dx * dx + dy * dy > c * c)
                continue;
            const double distance = std::sqrt(double(dx * dx + dy * dy));
            const int s = static_cast<int>(rtl::Round(distance * 255 / c));
            // The arguments are (dx, dy), not the usual (dy, dx), so the angle is measured from
            // straight down and grows towards the right.
            const double theta = std::atan2(double(dx), double(dy));
            // The sum before wrapping runs from 90 to 450. Right of the centre theta is pi / 2,
            // giving 270 + 90 = 360, which HSVToRGB takes as 0; straight up theta is pi, giving
            // 450, which wraps to 90.
            int h = static_cast<int>(rtl::Round((theta / std::numbers::pi + 1) * 180)) + 90;
            if (h > 360)
                h -= 360;
            const RGBTriple rgb = HSVToRGB(h, s, v);
            row[x] = qRgb(rgb.Red, rgb.Green, rgb.Blue);
        }
    }
    return image;
}

QImage MakeGreyRamp(int width, int height)
{
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The last column stays just short of white: at width 256 it is 255 * 255 / 256 = 254.
            // A width of 0 never gets here, as the image then has no columns.
            const int grey = x * 255 / width;
            row[x] = qRgb(grey, grey, grey);
        }
    }
    return image;
}

QPoint WheelMarkerPosition(rtl::TColor colour, int wheelWidth)
{
    const HSVValue hsv = RGBToHSV(ColorToRGBTriple(colour));
    // Picture rows grow downwards, so the angle is mirrored: hue 90 becomes 270 degrees, whose
    // sine of -1 puts the marker above the centre, matching the wheel.
    const double angle = (360 - hsv.H) * std::numbers::pi / 180;
    // Full saturation ends 8 pixels inside the picture's last column. On a wheel 217 wide the
    // reach is 100 and the middle 108, so pure red lands at (208, 108). The colour's value plays
    // no part.
    const double r = hsv.S * ((wheelWidth - 17) / 2.0) / 255;
    const double middle = (wheelWidth - 1) / 2.0;
    return QPoint(rtl::RoundToInt(std::cos(angle) * r + middle), rtl::RoundToInt(std::sin(angle) * r + middle));
}

int GreyBarMarkerX(int grey, int barWidth)
{
    // Grey 255 gives barWidth itself, one past the last column; grey 128 on a bar of 200 gives
    // 100.
    return rtl::RoundToInt(grey / 255.0 * barWidth);
}

std::span<const ColorEntry> StandardColors()
{
    // The span views the static table, so callers may keep it without owning anything.
    return standardTable();
}

int StandardColorIndex(rtl::TColor colour)
{
    const auto &table = standardTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].Color == colour)
            return static_cast<int>(i);
    return -1;
}

QList<CloseColor> FindCloseColors(rtl::TColor colour)
{
    const RGBTriple target = ColorToRGBTriple(colour);
    QList<CloseColor> found;
    for (const NamedColor &named : NamedColors()) {
        const RGBTriple rgb = ColorToRGBTriple(named.Color);
        const int d =
            std::abs(rgb.Red - target.Red) + std::abs(rgb.Green - target.Green) + std::abs(rgb.Blue - target.Blue);
        // The limit itself is excluded: a distance of 63 qualifies and 64 does not. An exact match
        // has distance 0 and is listed too.
        if (d >= kCloseColorLimit)
            continue;
        // Finds the first entry strictly farther away, so the list stays sorted and a newcomer
        // goes behind entries of equal distance.
        const auto at = std::find_if(found.begin(), found.end(), [d](const CloseColor &c) { return c.Distance > d; });
        // A full list with nothing farther away has no room for this one. Otherwise the insertion
        // may make it one too long, and the farthest entry is dropped.
        if (at == found.end() && found.size() >= kMaxCloseColors)
            continue;
        found.insert(at, {named.Color, QString::fromUtf8(named.Name), d});
        if (found.size() > kMaxCloseColors)
            found.removeLast();
    }
    return found;
}

void ColorPickerState::SetCurrent(rtl::TColor colour, const QString &name)
{
    m_current = colour;
    m_currentName = name;
}

ColorPickerState::Applying ColorPickerState::ApplyColor(rtl::TColor colour)
{
    // The fixed table is asked first, so a colour present in both places is reported as InStandard
    // and takes the standard name.
    if (const int cell = StandardColorIndex(colour); cell >= 0) {
        SetCurrent(StandardColors()[cell].Color, StandardColors()[cell].Name);
        return {Outcome::InStandard, cell};
    }
    if (const int index = AdditionalIndex(colour); index >= 0) {
        SetCurrent(m_additional[index].Color, m_additional[index].Name);
        return {Outcome::InAdditional, index};
    }
    SetCurrent(colour, GetColorName(colour));
    return {Outcome::Applied, -1};
}

void ColorPickerState::setAdditional(QList<ColorEntry> entries)
{
    // Keeps the first 128 entries, the bound that CanAddAdditional also checks.
    if (entries.size() > kMaxAdditionalColors)
        entries.resize(kMaxAdditionalColors);
    m_additional = std::move(entries);
}

int ColorPickerState::AddCurrentToAdditional()
{
    if (!CanAddAdditional())
        return -1;
    // Duplicates are accepted; AdditionalIndex then finds the earliest one.
    m_additional.append({m_current, m_currentName});
    return static_cast<int>(m_additional.size()) - 1;
}

bool ColorPickerState::DeleteAdditional(int index)
{
    if (index < 0 || index >= m_additional.size())
        return false;
    // Indexes above this one shift down, so a cell number held from before is stale. The current
    // colour stays as it is, even if it came from this entry.
    m_additional.removeAt(index);
    return true;
}

int ColorPickerState::AdditionalIndex(rtl::TColor colour) const
{
    for (int i = 0; i < m_additional.size(); ++i)
        if (m_additional[i].Color == colour)
            return i;
    return -1;
}

QStringList AdditionalColorLines(const QList<ColorEntry> &entries)
{
    QStringList lines;
    for (const ColorEntry &entry : entries)
        lines << rtl::IntToStr(entry.Color) + QStringLiteral(", ") + entry.Name;
    return lines;
}

QList<ColorEntry> ParseAdditionalColorLines(const QStringList &lines)
{
    QList<ColorEntry> entries;
    for (const QString &line : lines) {
        // "255, Red" splits into 255 and "Red", while "255,Red" keeps the colour but gets an empty
        // name. Only the first ", " separates, so a name may contain further commas. Each line
        // yields an entry, even an unreadable one, and the count is not limited here.
        const qsizetype comma = line.indexOf(u',');
        const qsizetype separator = line.indexOf(QStringLiteral(", "));
        entries.append({rtl::StrToIntDef(comma < 0 ? line : line.left(comma), 0),
                        separator < 0 ? QString() : line.mid(separator + 2)});
    }
    return entries;
}
