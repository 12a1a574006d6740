/*
 * Keeps a font's point size and pixel height in step, whichever is set, and builds a QFont from
 * the height.
 */
#include "platform/rtl/Font.h"
#include "platform/rtl/Rounding.h"

namespace rtl {

namespace {
constexpr double kPixelsPerInch = 96.0;
}

void TFont::setSize(int points)
{
    m_size = points;
    // 8 points are 10.67 pixels, stored as -11.
    m_height = -RoundToInt(points * kPixelsPerInch / 72.0);
}

void TFont::setHeight(int pixels)
{
    m_height = pixels;
    m_size = -RoundToInt(pixels * 72.0 / kPixelsPerInch);
}

QFont TFont::toQFont() const
{
    QFont font(Name);
    // QFont needs a pixel size above zero, so height 0 becomes 1.
    font.setPixelSize(std::max(1, m_height < 0 ? -m_height : m_height));
    font.setBold(Style & fsBold);
    font.setItalic(Style & fsItalic);
    font.setUnderline(Style & fsUnderline);
    font.setStrikeOut(Style & fsStrikeOut);
    if (Pitch == TFontPitch::fpFixed)
        font.setFixedPitch(true);
    return font;
}

} // namespace rtl
