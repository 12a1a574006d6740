/*
 * Keeps one table of cursors by number and sets a widget's cursor from it. ApplyViewerCursor asks
 * the table first, so a registered cursor wins over the built-in choice for the same number;
 * without one, the number falls back to a Qt shape. Registering or removing a cursor touches no
 * widget: the change shows at the next ApplyViewerCursor call.
 */
#include "display/ViewerCursors.h"
#include "display/ScreenCursors.h"

#include <QHash>
#include <QWidget>

namespace {

QHash<TCursor, QCursor> &registered()
{
    // Built at the first call, so a registration made during static initialisation already finds
    // the table.
    static QHash<TCursor, QCursor> cursors;
    return cursors;
}

} // namespace

void RegisterScreenCursor(TCursor number, const QCursor &cursor)
{
    registered().insert(number, cursor);
}

void UnregisterScreenCursor(TCursor number)
{
    registered().remove(number);
}

std::optional<QCursor> ScreenCursor(TCursor number)
{
    const auto found = registered().constFind(number);
    if (found == registered().constEnd())
        return std::nullopt;
    return *found;
}

void ApplyViewerCursor(QWidget *widget, TCursor cursor)
{
    if (!widget)
        return;
    if (const std::optional<QCursor> drawn = ScreenCursor(cursor)) {
        widget->setCursor(*drawn);
        return;
    }
    switch (cursor) {
    case crNone:
        widget->setCursor(Qt::BlankCursor);
        break;
    case crZavShadowCross:
    case crZavThinCross:
    case crZavCrossBox:
    case crZavZoomIn:
    case crZavZoomOut:
    case crZavZoomRect:
        widget->setCursor(Qt::CrossCursor);
        break;
    case crZavSelect:
        widget->setCursor(Qt::PointingHandCursor);
        break;
    case crZavHand:
        widget->setCursor(Qt::OpenHandCursor);
        break;
    case crZavEdit:
        widget->setCursor(Qt::SizeAllCursor);
        break;
    default:
        // A number outside Qt's range is never cast to a shape; the widget keeps the cursor it
        // has.
        if (cursor >= 0 && cursor <= int(Qt::LastCursor))
            widget->setCursor(Qt::CursorShape(cursor));
        break;
    }
}
