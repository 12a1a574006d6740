/*
 * Answers screen-size questions from the installed provider, or from a Qt-backed one when none is
 * installed. The Qt provider asks for the primary screen on each call, so later changes to the
 * screens show up, and it falls back to 96 ppi and 1024 x 768 when there is no screen.
 */
#include "platform/shell/ScreenMetrics.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace shell {

namespace {

class QtScreenMetrics : public ScreenMetricsProvider
{
public:
    int pixelsPerInch() const override
    {
        const QScreen *s = QGuiApplication::primaryScreen();
        return s ? static_cast<int>(std::lround(s->logicalDotsPerInch())) : 96;
    }
    QRect screenRect() const override
    {
        const QScreen *s = QGuiApplication::primaryScreen();
        return s ? QRect(QPoint(0, 0), s->geometry().size()) : QRect(0, 0, 1024, 768);
    }
    QRect desktopRect() const override
    {
        const QScreen *s = QGuiApplication::primaryScreen();
        // Shifts the primary screen to the origin: with it at (1920, 0) and another at (0, 0), the
        // desktop starts at (-1920, 0).
        return s ? s->virtualGeometry().translated(-s->geometry().topLeft()) : QRect(0, 0, 1024, 768);
    }
    QRect workArea() const override
    {
        const QScreen *s = QGuiApplication::primaryScreen();
        return s ? s->availableGeometry().translated(-s->geometry().topLeft()) : QRect(0, 0, 1024, 768);
    }
};

std::shared_ptr<ScreenMetricsProvider> &installed()
{
    static std::shared_ptr<ScreenMetricsProvider> p;
    return p;
}

} // namespace

const ScreenMetricsProvider &ScreenMetrics()
{
    static QtScreenMetrics real;
    const auto &p = installed();
    // The reference holds no ownership, so it must not outlive the provider's installation.
    return p ? *p : static_cast<const ScreenMetricsProvider &>(real);
}

std::shared_ptr<ScreenMetricsProvider> SetScreenMetrics(std::shared_ptr<ScreenMetricsProvider> provider)
{
    auto previous = installed();
    installed() = std::move(provider);
    return previous;
}

} // namespace shell
