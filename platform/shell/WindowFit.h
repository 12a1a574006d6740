#pragma once
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// Every top-level window and dialog is kept inside the screen's work area as it is shown: a form
// whose design size, restored size or restored position would put its buttons, title bar or
// scroll bars beyond the screen edge is shrunk and moved until all of it is on the screen. Windows
// shown maximised or full screen are left to the window manager.
namespace shell {

// Where a window of the client rectangle client (frame margins around it) goes in area: the same
// rectangle when it fits, else smaller (never below minimum where that fits) and moved inside.
QRect FitClientRect(const QRect &client, const QMargins &frame, const QRect &area);

// The frame the window manager puts (or, before the window is mapped, is expected to put) around
// a top-level window; none without a window system.
QMargins WindowFrameAllowance(const QWidget *window);

// Fits one top-level widget to the work area now; its minimum size gives way where it is larger
// than the work area.
void FitWindowToWorkArea(QWidget *window);

// Installs, once for the application, the watch that fits each top-level window as it is shown.
void FitWindowsWhenShown();

} // namespace shell
