/*
 * Follows the logical resolution of whichever screen the window is on and calls back with the
 * rounded value when that changes. The starting value is taken silently; a move to another screen
 * re-aims the connection before reporting.
 */
#include "platform/shell/LogicalDpiWatch.h"

#include "platform/rtl/Rounding.h"

#include <QScreen>
#include <QWindow>

namespace shell {

LogicalDpiWatch::LogicalDpiWatch(QWindow *window, Changed changed) : QObject(window), m_changed(std::move(changed))
{
    if (!window)
        return;
    if (QScreen *screen = window->screen())
        m_ppi = rtl::RoundToInt(screen->logicalDotsPerInch());
    watch(window->screen());
    connect(window, &QWindow::screenChanged, this, [this](QScreen *screen) {
        watch(screen);
        if (screen)
            report(screen->logicalDotsPerInch());
    });
}

void LogicalDpiWatch::watch(QScreen *screen)
{
    disconnect(m_dpiConnection);
    if (screen)
        m_dpiConnection = connect(screen, &QScreen::logicalDotsPerInchChanged, this, &LogicalDpiWatch::report);
}

void LogicalDpiWatch::report(qreal dpi)
{
    const int ppi = rtl::RoundToInt(dpi);
    if (ppi <= 0 || ppi == m_ppi)
        return;
    // Stored before the callback runs, so pixelsPerInch() already gives the new value inside it.
    m_ppi = ppi;
    if (m_changed)
        m_changed(ppi);
}

} // namespace shell
