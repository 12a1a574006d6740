/*
 * Turns colours into names for the user and names back into colours, both from one constant table
 * built at compile time. Both lookups walk the table from the top and stop at the first match, so
 * the row order decides if two rows ever share a colour or a name. A colour that matches no row
 * still gets a text made of its three parts, whereas an unknown name gives clNone. The two
 * directions are therefore inverse only for colours in the table. Nothing here changes at run
 * time, so no call depends on an earlier one.
 */
#include "dialogs/NamedColors.h"

#include <array>

namespace {

// The names are texts users see and are used exactly as listed
// ("Fuschia", "Pale Gray" for
// 169/169/169, "Dark Gray" for 96/96/96).
constexpr std::array<NamedColor, 137> kNamedColors{{
    {"Alice Blue", rtl::RGB(240, 248, 255)},
    {"Antique White", rtl::RGB(250, 235, 215)},
    {"Aquamarine", rtl::RGB(127, 255, 212)},
    {"Azure", rtl::RGB(240, 255, 255)},
    {"Beige", rtl::RGB(245, 245, 220)},
    {"Bisque", rtl::RGB(255, 228, 196)},
    {"Blanched Almond", rtl::RGB(255, 235, 205)},
    {"Blue Violet", rtl::RGB(138, 43, 226)},
    {"Brown", rtl::RGB(165, 42, 42)},
    {"Burlywood", rtl::RGB(222, 184, 135)},
    {"Cadet Blue", rtl::RGB(95, 158, 160)},
    {"Chartreuse", rtl::RGB(127, 255, 0)},
    {"Chocolate", rtl::RGB(210, 105, 30)},
    {"Coral", rtl::RGB(255, 127, 80)},
    {"Cornflower Blue", rtl::RGB(100, 149, 237)},
    {"Cornsilk", rtl::RGB(255, 248, 220)},
    {"Crimson", rtl::RGB(220, 20, 60)},
    {"Dark Blue", rtl::RGB(0, 0, 139)},
    {"Dark Cyan", rtl::RGB(0, 139, 139)},
    {"Dark Goldenrod", rtl::RGB(184, 134, 11)},
    {"Pale Gray", rtl::RGB(169, 169, 169)},
    {"Dark Green", rtl::RGB(0, 100, 0)},
    {"Dark Khaki", rtl::RGB(189, 183, 107)},
    {"Dark Magenta", rtl::RGB(139, 0, 139)},
    {"Dark Olive Green", rtl::RGB(85, 107, 47)},
    {"Dark Orange", rtl::RGB(255, 140, 0)},
    {"Dark Orchid", rtl::RGB(153, 50, 204)},
    {"Dark Red", rtl::RGB(139, 0, 0)},
    {"Dark Salmon", rtl::RGB(233, 150, 122)},
    {"Dark Sea Green", rtl::RGB(143, 188, 143)},
    {"Dark Slate Blue", rtl::RGB(72, 61, 139)},
    {"Dark Slate Gray", rtl::RGB(47, 79, 79)},
    {"Dark Turquoise", rtl::RGB(0, 206, 209)},
    {"Dark Violet", rtl::RGB(148, 0, 211)},
    {"Deep Pink", rtl::RGB(255, 20, 147)},
    {"Deep Sky Blue", rtl::RGB(0, 191, 255)},
    {"Dim Gray", rtl::RGB(105, 105, 105)},
    {"Dodger Blue", rtl::RGB(30, 144, 255)},
    {"Firebrick", rtl::RGB(178, 34, 34)},
    {"Floral White", rtl::RGB(255, 250, 240)},
    {"Forest Green", rtl::RGB(34, 139, 34)},
    {"Gainsboro", rtl::RGB(220, 220, 220)},
    {"Ghost White", rtl::RGB(248, 248, 255)},
    {"Gold", rtl::RGB(255, 215, 0)},
    {"Goldenrod", rtl::RGB(218, 165, 32)},
    {"Green Yellow", rtl::RGB(173, 255, 47)},
    {"Honeydew", rtl::RGB(240, 255, 240)},
    {"Hot Pink", rtl::RGB(255, 105, 180)},
    {"Indian Red", rtl::RGB(205, 92, 92)},
    {"Indigo", rtl::RGB(75, 0, 130)},
    {"Ivory", rtl::RGB(255, 255, 240)},
    {"Khaki", rtl::RGB(240, 230, 140)},
    {"Lavender", rtl::RGB(230, 230, 250)},
    {"Lavender Blush", rtl::RGB(255, 240, 245)},
    {"Lawn Green", rtl::RGB(124, 252, 0)},
    {"Lemon Chiffon", rtl::RGB(255, 250, 205)},
    {"Light Blue", rtl::RGB(173, 216, 230)},
    {"Light Coral", rtl::RGB(240, 128, 128)},
    {"Light Cyan", rtl::RGB(224, 255, 255)},
    {"Light Goldenrod Yellow", rtl::RGB(250, 250, 210)},
    {"Light Gray", rtl::RGB(211, 211, 211)},
    {"Light Green", rtl::RGB(144, 238, 144)},
    {"Light Pink", rtl::RGB(255, 182, 193)},
    {"Light Salmon", rtl::RGB(255, 160, 122)},
    {"Light Sea Green", rtl::RGB(32, 178, 170)},
    {"Light Sky Blue", rtl::RGB(135, 206, 250)},
    {"Light Slate Gray", rtl::RGB(119, 136, 153)},
    {"Light Steel Blue", rtl::RGB(176, 196, 222)},
    {"Light Yellow", rtl::RGB(255, 255, 224)},
    {"Lime Green", rtl::RGB(50, 205, 50)},
    {"Linen", rtl::RGB(250, 240, 230)},
    {"Medium Aquamarine", rtl::RGB(102, 205, 170)},
    {"Medium Blue", rtl::RGB(0, 0, 205)},
    {"Medium Orchid", rtl::RGB(186, 85, 211)},
    {"Medium Purple", rtl::RGB(147, 112, 219)},
    {"Medium Sea Green", rtl::RGB(60, 179, 113)},
    {"Medium Slate Blue", rtl::RGB(123, 104, 238)},
    {"Medium Spring Green", rtl::RGB(0, 250, 154)},
    {"Medium Turquoise", rtl::RGB(72, 209, 204)},
    {"Medium Violet Red", rtl::RGB(199, 21, 133)},
    {"Midnight Blue", rtl::RGB(25, 25, 112)},
    {"Mint Cream", rtl::RGB(245, 255, 250)},
    {"Misty Rose", rtl::RGB(255, 228, 225)},
    {"Moccasin", rtl::RGB(255, 228, 181)},
    {"Navajo White", rtl::RGB(255, 222, 173)},
    {"Old Lace", rtl::RGB(253, 245, 230)},
    {"Olivedrab", rtl::RGB(107, 142, 35)},
    {"Orange", rtl::RGB(255, 165, 0)},
    {"Orange Red", rtl::RGB(255, 69, 0)},
    {"Orchid", rtl::RGB(218, 112, 214)},
    {"Pale Goldenrod", rtl::RGB(238, 232, 170)},
    {"Pale Green", rtl::RGB(152, 251, 152)},
    {"Pale Turquoise", rtl::RGB(175, 238, 238)},
    {"Pale Violet Red", rtl::RGB(219, 112, 147)},
    {"Papaya Whip", rtl::RGB(255, 239, 213)},
    {"Peach Puff", rtl::RGB(255, 218, 185)},
    {"Peru", rtl::RGB(205, 133, 63)},
    {"Pink", rtl::RGB(255, 192, 203)},
    {"Plum", rtl::RGB(221, 160, 221)},
    {"Powder Blue", rtl::RGB(176, 224, 230)},
    {"Rosy Brown", rtl::RGB(188, 143, 143)},
    {"Royal Blue", rtl::RGB(65, 105, 225)},
    {"Saddle Brown", rtl::RGB(139, 69, 19)},
    {"Salmon", rtl::RGB(250, 128, 114)},
    {"Sandy Brown", rtl::RGB(244, 164, 96)},
    {"Sea Green", rtl::RGB(46, 139, 87)},
    {"Sea Shell", rtl::RGB(255, 245, 238)},
    {"Sienna", rtl::RGB(160, 82, 45)},
    {"Slate Blue", rtl::RGB(106, 90, 205)},
    {"Slate Gray", rtl::RGB(112, 128, 144)},
    {"Snow", rtl::RGB(255, 250, 250)},
    {"Spring Green", rtl::RGB(0, 255, 127)},
    {"Steel Blue", rtl::RGB(70, 130, 180)},
    {"Tan", rtl::RGB(210, 180, 140)},
    {"Thistle", rtl::RGB(216, 191, 216)},
    {"Tomato", rtl::RGB(255, 99, 71)},
    {"Turquoise", rtl::RGB(64, 224, 208)},
    {"Violet", rtl::RGB(238, 130, 238)},
    {"Wheat", rtl::RGB(245, 222, 179)},
    {"Whitesmoke", rtl::RGB(245, 245, 245)},
    {"Yellow Green", rtl::RGB(154, 205, 50)},
    {"Aqua", rtl::RGB(0, 255, 255)},
    {"Black", rtl::RGB(0, 0, 0)},
    {"Blue", rtl::RGB(0, 0, 255)},
    {"Dark Gray", rtl::RGB(96, 96, 96)},
    {"Fuschia", rtl::RGB(255, 0, 255)},
    {"Gray", rtl::RGB(128, 128, 128)},
    {"Green", rtl::RGB(0, 128, 0)},
    {"Lime", rtl::RGB(0, 255, 0)},
    {"Maroon", rtl::RGB(128, 0, 0)},
    {"Navy", rtl::RGB(0, 0, 128)},
    {"Olive", rtl::RGB(128, 128, 0)},
    {"Purple", rtl::RGB(128, 0, 128)},
    {"Red", rtl::RGB(255, 0, 0)},
    {"Teal", rtl::RGB(0, 128, 128)},
    {"White", rtl::RGB(255, 255, 255)},
    {"Yellow", rtl::RGB(255, 255, 0)},
}};

} // namespace

// The span points straight at the constant table, which lives as long as the program, so a caller
// may keep it and need not free anything. An index into the span is also the table position, and a
// list filled from it shows the rows in search order.
std::span<const NamedColor> NamedColors()
{
    // The length 137 in the table's type has to follow the number of rows. A row too many does not
    // compile, but a row too few does: it leaves a zeroed entry at the end with a null Name, which
    // would reach every caller that walks this span.
    return kNamedColors;
}

// Gives a text for every colour value, never an empty one: a table name where a row matches
// exactly, otherwise the numeric form. There is no search for the nearest colour.
QString GetColorName(rtl::TColor color)
{
    // The whole colour value is compared, so being one step off in a single part is enough to
    // miss. 169, 169, 169 gives "Pale Gray" while 169, 169, 170 passes all rows and ends in the
    // numeric text.
    for (const NamedColor &entry : kNamedColors)
        if (entry.Color == color)
            return QString::fromLatin1(entry.Name);
    // The parts are written in decimal in the order red, green, blue, so 1, 2, 3 becomes "RGB: 1,
    // 2, 3". FindColorByName does not read this form back, so a colour that must survive being
    // stored has to be kept as a value and not as this text.
    return QStringLiteral("RGB: %1, %2, %3")
        .arg(rtl::GetRValue(color))
        .arg(rtl::GetGValue(color))
        .arg(rtl::GetBValue(color));
}

// Accepts only the table's own spelling, apart from upper and lower case. Spaces count and nothing
// is trimmed, so "dark blue" is found but "DarkBlue" is not.
rtl::TColor FindColorByName(const QString &name)
{
    // "fuschia" gives 255, 0, 255 because the row is spelled that way, and "Fuchsia" matches
    // nothing. Correcting a name in the table would therefore make texts stored with the former
    // spelling unknown here. An empty name equals no row either.
    for (const NamedColor &entry : kNamedColors)
        if (name.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0)
            return entry.Color;
    // Callers have to test for clNone before using the result as a colour, since this is the only
    // sign that the name was unknown.
    return rtl::clNone;
}
