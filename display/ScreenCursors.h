#pragma once
#include "display/ViewerCursors.h"

#include <QCursor>
#include <optional>

// The cursors a program registers under numbers of its own (the control's takeoff cursors),
// shown by ApplyViewerCursor in place of the nearest Qt shape.
void RegisterScreenCursor(TCursor number, const QCursor &cursor);
void UnregisterScreenCursor(TCursor number);
std::optional<QCursor> ScreenCursor(TCursor number);
