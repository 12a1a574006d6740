/*
 * Converts between stored colours and QColor, looking system colours up in the palette at each
 * call. A stored system colour therefore follows palette changes, whereas FromQColor gives plain
 * RGB that no longer does.
 */
#include "platform/rtl/Color.h"

#include <QGuiApplication>
#include <QPalette>

namespace rtl {

namespace {
QColor systemColor(int index)
{
    // Without an application object a default-built palette stands in.
    const QPalette palette = QGuiApplication::instance() ? QGuiApplication::palette() : QPalette();
    // Several indexes share one palette role, and an unlisted one, such as 10, gets the window
    // colour.
    switch (index) {
    case 0:
    case 4:
    case 15:
    case 22:
        return palette.color(QPalette::Button);
    case 1:
        return palette.color(QPalette::Window);
    case 2:
    case 13:
        return palette.color(QPalette::Highlight);
    case 3:
    case 16:
        return palette.color(QPalette::Mid);
    case 5:
        return palette.color(QPalette::Base);
    case 6:
    case 21:
        return palette.color(QPalette::Shadow);
    case 7:
    case 8:
        return palette.color(QPalette::Text);
    case 9:
    case 14:
        return palette.color(QPalette::HighlightedText);
    case 17:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 18:
        return palette.color(QPalette::ButtonText);
    case 20:
        return palette.color(QPalette::Light);
    case 23:
        return palette.color(QPalette::ToolTipText);
    case 24:
        return palette.color(QPalette::ToolTipBase);
    default:
        return palette.color(QPalette::Window);
    }
}
} // namespace

TColor ColorToRGB(TColor color)
{
    if (IsSystemColor(color)) {
        const QColor c = systemColor(static_cast<uint32_t>(color) & 0xFF);
        return RGB(c.red(), c.green(), c.blue());
    }
    // Dropping the top byte turns clNone (0x1FFFFFFF) into white and clDefault (0x20000000) into
    // black.
    return MakeColor(static_cast<uint32_t>(color) & 0x00FFFFFFu);
}

QColor ToQColor(TColor color)
{
    // Resolved first, because the low byte of a system colour is an index, not red.
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromQColor(const QColor &color)
{
    // Brings colours given in another model, such as HSV, to RGB; alpha is dropped.
    const QColor c = color.toRgb();
    return RGB(c.red(), c.green(), c.blue());
}

} // namespace rtl
