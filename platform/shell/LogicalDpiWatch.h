#pragma once
#include <QObject>
#include <functional>

class QScreen;
class QWindow;

// Tells a window when the logical resolution it is shown at changes: its screen's logical pixels
// per inch change, or it moves to a screen of another logical resolution. Qt scales by the
// device pixel ratio by itself; a change of the logical resolution is what a window still has to
// follow by hand (fixed sizes, fonts sized in pixels).
namespace shell {

class LogicalDpiWatch : public QObject
{
public:
    using Changed = std::function<void(int newPixelsPerInch)>;
    // The watch lives as long as the window (its parent) or until it is deleted.
    LogicalDpiWatch(QWindow *window, Changed changed);

    // The logical pixels per inch the window was last told about.
    int pixelsPerInch() const { return m_ppi; }

private:
    void watch(QScreen *screen);
    void report(qreal dpi);

    Changed m_changed;
    QMetaObject::Connection m_dpiConnection;
    int m_ppi = 96;
};

} // namespace shell
