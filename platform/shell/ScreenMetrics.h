#pragma once
#include <QRect>
#include <memory>

// Pixels per inch and the screen rectangles that window placement depends on, behind one
// provider so placement can be computed (and tested) at any resolution.
namespace shell {

class ScreenMetricsProvider
{
public:
    virtual ~ScreenMetricsProvider() = default;
    // Logical pixels per inch of the screen (96 at 100 %).
    virtual int pixelsPerInch() const = 0;
    // The primary screen, origin at (0, 0) for the primary monitor.
    virtual QRect screenRect() const = 0;
    // The bounding rectangle of all monitors.
    virtual QRect desktopRect() const = 0;
    // The part of the primary screen that windows may take (the screen without its panels and
    // docks), in the coordinates of screenRect.
    virtual QRect workArea() const = 0;
};

// The provider in use: the real screens unless one was installed.
const ScreenMetricsProvider &ScreenMetrics();
// Installs a provider (nullptr puts back the real screens); returns the previous one.
std::shared_ptr<ScreenMetricsProvider> SetScreenMetrics(std::shared_ptr<ScreenMetricsProvider> provider);

// A provider with fixed values.
class FixedScreenMetrics : public ScreenMetricsProvider
{
public:
    FixedScreenMetrics(int ppi, QRect screen, QRect desktop = QRect(), QRect workArea = QRect())
        : m_ppi(ppi), m_screen(screen), m_desktop(desktop.isNull() ? screen : desktop),
          m_workArea(workArea.isNull() ? screen : workArea)
    { }
    int pixelsPerInch() const override { return m_ppi; }
    QRect screenRect() const override { return m_screen; }
    QRect desktopRect() const override { return m_desktop; }
    QRect workArea() const override { return m_workArea; }

private:
    int m_ppi;
    QRect m_screen;
    QRect m_desktop;
    QRect m_workArea;
};

} // namespace shell
