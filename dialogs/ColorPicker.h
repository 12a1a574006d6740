#pragma once
#include "platform/rtl/Color.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <span>

// What the colour dialog computes, apart from its window: the hue-saturation-value conversions,
// the wheel and the grey ramp it shows, the 40 standard colours, the search for close named
// colours and the additional colours the user collects.

struct RGBTriple
{
    int Red = 0, Green = 0, Blue = 0;
    bool operator==(const RGBTriple &) const = default;
};

// Hue 0..360 (360 is the same as 0), saturation and value 0..255.
struct HSVValue
{
    int H = 0, S = 0, V = 0;
    bool operator==(const HSVValue &) const = default;
};

RGBTriple ColorToRGBTriple(rtl::TColor colour);
rtl::TColor RGBTripleToColor(const RGBTriple &rgb);
HSVValue RGBToHSV(const RGBTriple &rgb);
RGBTriple HSVToRGB(int h, int s, int v);

// A Size x Size picture filled with Background, with the disc of hue (around) and saturation
// (outward) at value V: hue 0 right of the centre, 90 above, 180 left, 270 below.
QImage MakeHueSaturationWheel(int size, int v, const QColor &background);
// Column x is grey trunc(x * 255 / Width).
QImage MakeGreyRamp(int width, int height);

// Where the wheel marker of a colour lies on a wheel picture `wheelWidth` wide.
QPoint WheelMarkerPosition(rtl::TColor colour, int wheelWidth);
// Where the grey bar marker of a grey level lies on a bar `barWidth` wide.
int GreyBarMarkerX(int grey, int barWidth);

struct ColorEntry
{
    rtl::TColor Color = 0;
    QString Name;
    bool operator==(const ColorEntry &) const = default;
};

inline constexpr int kStandardColumns = 8;
inline constexpr int kStandardRows = 5;
// The 40 standard colours, row by row (cell column = index mod 8, row = index div 8).
std::span<const ColorEntry> StandardColors();
// The standard cell of a colour, -1 when it is none of them.
int StandardColorIndex(rtl::TColor colour);

// A named colour near another one, with its distance (the sum of the three differences).
struct CloseColor
{
    rtl::TColor Color = 0;
    QString Name;
    int Distance = 0;
};
inline constexpr int kCloseColorLimit = 64; // a candidate lies nearer than this
inline constexpr int kMaxCloseColors = 6;
// The nearest named colours, nearest first; equal distances keep the table's order.
QList<CloseColor> FindCloseColors(rtl::TColor colour);

inline constexpr int kMaxAdditionalColors = 128;

// The colours the dialog is choosing between: the current one with its name and the additional
// colours the user collected.
class ColorPickerState
{
public:
    enum class Outcome { InStandard, InAdditional, Applied };
    struct Applying
    {
        Outcome outcome = Outcome::Applied;
        int cell = -1; // the standard or additional cell that became current
    };

    rtl::TColor Current() const { return m_current; }
    QString CurrentName() const { return m_currentName; }
    // Makes a colour and its name current, as a click on a grid cell does.
    void SetCurrent(rtl::TColor colour, const QString &name);

    // A typed, wheel or bar colour: a standard or additional colour becomes current as that
    // entry; any other becomes current under its table name.
    Applying ApplyColor(rtl::TColor colour);

    const QList<ColorEntry> &Additional() const { return m_additional; }
    void setAdditional(QList<ColorEntry> entries);
    bool CanAddAdditional() const { return m_additional.size() < kMaxAdditionalColors; }
    // Appends the current colour; -1 when the list is full, else its index.
    int AddCurrentToAdditional();
    // Removes entry `index` (later entries move up); false when there is none.
    bool DeleteAdditional(int index);
    int AdditionalIndex(rtl::TColor colour) const;

private:
    rtl::TColor m_current = rtl::clBlack;
    QString m_currentName;
    QList<ColorEntry> m_additional;
};

// The additional colours as text lines: "<colour in decimal>, <name>".
QStringList AdditionalColorLines(const QList<ColorEntry> &entries);
// Reads such lines: the colour before the first comma (0 when unreadable), the name after ", ".
QList<ColorEntry> ParseAdditionalColorLines(const QStringList &lines);
