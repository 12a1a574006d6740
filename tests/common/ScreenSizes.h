#pragma once
// The two screens an estimator's windows are checked on: a 1366x768 laptop and a 1920x1080
// monitor, each with a panel 40 pixels high along its bottom edge.
#include "platform/shell/ScreenMetrics.h"

#include <QRect>
#include <memory>

namespace screensizes {

struct Screen
{
    const char *name;
    QRect screen;
    QRect workArea;
};

inline const Screen kScreens[] = {
    {"1366x768", QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 728)},
    {"1920x1080", QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
};

// The screen's metrics stand for the real screen's while this lives.
class ScopedScreenOf
{
public:
    explicit ScopedScreenOf(const Screen &s)
        : m_previous(
              shell::SetScreenMetrics(std::make_shared<shell::FixedScreenMetrics>(96, s.screen, QRect(), s.workArea)))
    { }
    ~ScopedScreenOf() { shell::SetScreenMetrics(m_previous); }
    ScopedScreenOf(const ScopedScreenOf &) = delete;
    ScopedScreenOf &operator=(const ScopedScreenOf &) = delete;

private:
    std::shared_ptr<shell::ScreenMetricsProvider> m_previous;
};

} // namespace screensizes
