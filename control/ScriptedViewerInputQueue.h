#pragma once
#include "control/ScriptedViewerInput.h"
#include "model/TakeoffConstants.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

class QAbstractButton;
class QWidget;
class TZavCustomViewer;

// The input a host hands over for a session without a person, played into the windows the
// control shows, as a person would give it: keys go to the window that has the input now (an
// open question before the window beneath it), clicks to the drawing shown in that window, and a
// click waits until a drawing is shown there and its view has come to rest; a click at a point
// that view does not show is not played but ends the input with its reason. Each event is played
// on its own turn of the event loop, so the window's own queued work (painting, prompts, a nested
// question) runs between two events as it would between two clicks of a person. While the
// control is still busy with an event (loading a drawing for a button pressed, say), the next
// event waits until the control has finished with it or has shown a window that waits for input.
class ScriptedViewerInputQueue : public QObject
{
    Q_OBJECT
public:
    static ScriptedViewerInputQueue &Instance();

    com::HRESULT Queue(const ScribvaneViewerInput *events, com::UINT count);
    // Called when a method of the interface returns: when it showed a window, what that window
    // did not take is dropped; a method that showed none (a print job being filled, a takeoff
    // refused before its window) leaves the input for the method that does.
    void MethodReturned();
    void Drop();
    // Why the last input could not be played; empty when it could. Cleared by the reading.
    QString TakeFailure();
    bool Empty() const { return m_events.empty(); }
    size_t Pending() const { return m_events.size(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Event
    {
        ScribvaneViewerInputKind Kind;
        int KeyCode = 0;
        double X = 0, Y = 0;
        QString FileName;
    };
    // Where a viewer shows the drawing: its pointer surface's size and place on the screen and
    // the drawing points at two opposite corners of that surface.
    struct ShownPart
    {
        QPointer<QWidget> Surface;
        QSize Size;
        QPoint Place;
        TZavRealPoint From, To;
        bool operator==(const ShownPart &) const = default;
    };
    static ShownPart shownPart(TZavCustomViewer *viewer);
    ScriptedViewerInputQueue() = default;
    void watch(bool on);
    void scheduleNext();
    // Runs step once two turns of the event loop have passed, after what is posted meanwhile.
    void afterTwoTurns(std::function<void()> step);
    void playNext();
    void play(const Event &event, QWidget *window);
    void click(const Event &event, QWidget *window, Qt::MouseButton button, bool twice);
    // The window that takes keys now: an open question above the target, else the target.
    QWidget *keyWindow() const;
    // Whether the viewer's view has come to rest, so a click is played where the drawing will
    // still be shown: no zoom the viewer has still to make, the window on the screen, and the view
    // as it was when last looked at, a turn of the retry before (a view that changed is looked at
    // again then, after what the change posted).
    bool viewSettled(TZavCustomViewer *viewer, QWidget *window);
    // Ends the input with its reason: the rest dropped, the window closed without keeping
    // anything.
    void fail(const QString &why, QWidget *window);

    std::deque<Event> m_events;
    QPointer<QWidget> m_activated; // the last window made active for keys
    bool m_watching = false;
    bool m_scheduled = false;
    bool m_windowShown = false; // a window was shown since the last method returned
    int m_settling = 0; // windows shown whose after-show work may not have run yet
    qint64 m_waitingSince = 0; // when the head event began to wait for a window, 0 when not
    // One entry per event being played (nested when an event opens a window that takes the
    // next): whether a window has been shown since that event began.
    std::vector<bool> m_playing;
    // Buttons a key has pressed that have not acted yet.
    QList<QPointer<QAbstractButton>> m_pressed;
    QString m_failure;
    ShownPart m_lastShown; // the view a click last looked at
};
