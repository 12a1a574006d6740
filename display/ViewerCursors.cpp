#include "display/ViewerCursors.h"

#include <QWidget>

void ApplyViewerCursor(QWidget *widget, TCursor cursor)
{
    if (!widget)
        return;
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
        if (cursor >= 0 && cursor <= int(Qt::LastCursor))
            widget->setCursor(Qt::CursorShape(cursor));
        break;
    }
}
