#pragma once
#include "platform/rtl/Color.h"

#include <QString>
#include <span>

// Colours are shown to the user by name from a fixed table; a colour outside it is named by its
// red, green and blue parts.
struct NamedColor
{
    const char *Name;
    rtl::TColor Color;
};

// The 137 named colours in the order they are searched.
std::span<const NamedColor> NamedColors();

// The first table name of the colour, else "RGB: r, g, b".
QString GetColorName(rtl::TColor color);
// The colour of the first name equal to `name` without regard to case; clNone when none is.
rtl::TColor FindColorByName(const QString &name);
