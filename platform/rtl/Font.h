#pragma once
#include "platform/rtl/Color.h"

#include <QFont>
#include <QString>

namespace rtl {

enum class TFontPitch { fpDefault, fpVariable, fpFixed };

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned; // a set of TFontStyle bits

// A font as windows and stored texts describe it: size in points and height in pixels are two
// views of one value (a negative height is the character height at the screen's 96 ppi).
class TFont
{
public:
    int Charset = 1;
    TColor Color = clWindowText;
    int Orientation = 0;
    TFontPitch Pitch = TFontPitch::fpDefault;
    QString Name = QStringLiteral("Tahoma");
    TFontStyles Style = 0;

    int size() const { return m_size; }
    int height() const { return m_height; }
    void setSize(int points);
    void setHeight(int pixels);

    QFont toQFont() const;
    bool operator==(const TFont &) const = default;

private:
    int m_size = 8;
    int m_height = -11;
};

} // namespace rtl
