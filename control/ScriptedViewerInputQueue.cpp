#include "control/ScriptedViewerInputQueue.h"

#include "dialogs/AdvBusyDialogForm.h"
#include "dialogs/BusyDialogForm.h"
#include "display/ZavCustomViewer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString &text, bool autorep, ushort count);

namespace {

// How long an event waits for a window able to take it before the rest is dropped: long enough
// for the biggest drawing to load, short enough that a session whose window never came ends.
constexpr qint64 kWaitForWindowMs = 60'000;
constexpr int kRetryMs = 25;

bool knownKind(com::LONG kind)
{
    return kind >= svi_Click && kind <= svi_Screenshot;
}

// A progress window: the control is at work (loading, resizing a picture) and takes no input
// meant for the window beneath; a person waits until it has gone.
bool isProgressWindow(const QWidget *window)
{
    return qobject_cast<const TdlgAdvBusy *>(window) || qobject_cast<const TdlgBusy *>(window);
}

// The viewer of a window that shows a drawing now: the one the window's clicks are meant for.
TZavCustomViewer *shownViewer(QWidget *window)
{
    if (!window)
        return nullptr;
    const QList<TZavCustomViewer *> viewers = window->findChildren<TZavCustomViewer *>();
    for (TZavCustomViewer *viewer : viewers)
        if (viewer->isVisible() && viewer->DrawingLoaded())
            return viewer;
    return nullptr;
}

void sendMouse(QWidget *surface, QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    const QPointF local(at);
    QMouseEvent event(type, local, surface->window()->mapFromGlobal(surface->mapToGlobal(local)),
                      surface->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &event);
}

// The buttons of a window that show themselves down now.
QList<QAbstractButton *> buttonsDown(QWidget *window)
{
    QList<QAbstractButton *> down;
    if (window)
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
            if (b->isDown())
                down.append(b);
    return down;
}

// The character a printable key types, so a field takes a name typed key by key: a letter in
// lower case unless Shift is held; nothing when Control or Alt is held.
QString typedText(const QKeyCombination &key)
{
    const int code = int(key.key());
    const Qt::KeyboardModifiers mods = key.keyboardModifiers();
    if (code < 0x20 || code > 0x7e || (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return {};
    const QChar c(code);
    return c.isLetter() && !(mods & Qt::ShiftModifier) ? QString(c.toLower()) : QString(c);
}

// The shortcut pass of a spontaneous key press, which a key sent straight to a widget skips;
// exported by QtGui for exactly this use by its own test library.
bool sendShortcutFirst(QWidget *receiver, const QKeyCombination &key)
{
    return qt_sendShortcutOverrideEvent(receiver, ulong(QDateTime::currentMSecsSinceEpoch()), int(key.key()),
                                        key.keyboardModifiers(), QString(), false, 1);
}

} // namespace

ScriptedViewerInputQueue &ScriptedViewerInputQueue::Instance()
{
    static ScriptedViewerInputQueue queue;
    return queue;
}

com::HRESULT ScriptedViewerInputQueue::Queue(const ScribvaneViewerInput *events, com::UINT count)
{
    if (count > 0 && !events)
        return com::E_INVALIDARG;
    for (com::UINT i = 0; i < count; ++i)
        if (!knownKind(events[i].Kind) || (events[i].Kind == svi_Screenshot && !events[i].FileName))
            return com::E_INVALIDARG;
    // Windows shown before this input came are not the ones it is meant for.
    if (m_events.empty())
        m_windowShown = false;
    for (com::UINT i = 0; i < count; ++i) {
        const ScribvaneViewerInput &in = events[i];
        Event event{static_cast<ScribvaneViewerInputKind>(in.Kind), int(in.KeyCode), in.X, in.Y, {}};
        if (in.FileName)
            event.FileName = QString::fromUtf16(in.FileName);
        m_events.push_back(std::move(event));
    }
    if (!m_events.empty()) {
        watch(true);
        scheduleNext();
    }
    return com::S_OK;
}

void ScriptedViewerInputQueue::MethodReturned()
{
    if (m_windowShown)
        Drop();
    m_windowShown = false;
}

QString ScriptedViewerInputQueue::TakeFailure()
{
    return std::exchange(m_failure, QString());
}

void ScriptedViewerInputQueue::fail(const QString &why, QWidget *window)
{
    m_failure = why;
    Drop();
    if (window)
        window->close();
}

void ScriptedViewerInputQueue::Drop()
{
    m_events.clear();
    m_windowShown = false;
    watch(false);
}

void ScriptedViewerInputQueue::watch(bool on)
{
    if (on == m_watching || !qApp)
        return;
    m_watching = on;
    m_waitingSince = 0;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool ScriptedViewerInputQueue::eventFilter(QObject *watched, QEvent *event)
{
    // A window that has just been shown posts its own after-show work; the next event waits two
    // turns of the loop so that work has run, as it would have before a person's first click.
    if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) {
        m_windowShown = true;
        if (!m_playing.empty())
            m_playing.back() = true;
        ++m_settling;
        afterTwoTurns([this] {
            --m_settling;
            scheduleNext();
        });
    }
    return false;
}

void ScriptedViewerInputQueue::scheduleNext()
{
    if (m_scheduled || m_events.empty())
        return;
    m_scheduled = true;
    // What the window posted while it took the last event (a redraw, the end of a busy state)
    // runs before the next event, as it would before a person's next click.
    afterTwoTurns([this] { playNext(); });
}

void ScriptedViewerInputQueue::afterTwoTurns(std::function<void()> step)
{
    QMetaObject::invokeMethod(
        this, [this, step = std::move(step)] { QMetaObject::invokeMethod(this, step, Qt::QueuedConnection); },
        Qt::QueuedConnection);
}

QWidget *ScriptedViewerInputQueue::keyWindow() const
{
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    QWidget *active = QApplication::activeWindow();
    return active && active->isVisible() ? active : nullptr;
}

void ScriptedViewerInputQueue::playNext()
{
    m_scheduled = false;
    if (m_events.empty()) {
        watch(false);
        return;
    }
    if (m_settling > 0)
        return; // the settled window schedules the event again
    const Event &head = m_events.front();
    QWidget *window = keyWindow();
    // The control is still at work on the last event and has shown no window for the next one.
    // A button pressed by its key shows itself down for a moment before it acts.
    const bool pressing = std::any_of(m_pressed.begin(), m_pressed.end(),
                                      [](const QPointer<QAbstractButton> &b) { return b && b->isDown(); });
    if (!pressing)
        m_pressed.clear();
    const bool working = isProgressWindow(window);
    const bool busy = (!m_playing.empty() && !m_playing.back()) || pressing || working;

    // Keys and pictures are for the control's windows: they wait until one has been shown since
    // the input came, so none lands in the host's own window while a drawing is still loading.
    // A click waits for a drawing and then for its view to come to rest: the window's size, the
    // fit or zoom its opening makes, a zoom of the wheel still to be made.
    const bool isClick = head.Kind != svi_Key && head.Kind != svi_Screenshot;
    TZavCustomViewer *viewer = isClick && !busy ? shownViewer(window) : nullptr;
    bool ready = !busy && (isClick ? viewer != nullptr : window != nullptr && m_windowShown);
    const bool unsettled = ready && isClick && !viewSettled(viewer, window);
    ready = ready && !unsettled;
    // Shortcuts answer only in the active window; a window the control shows is active for a
    // person, so it is made so once before it takes keys (a window manager may still refuse).
    if (ready && head.Kind == svi_Key && !window->isActiveWindow() && m_activated != window) {
        m_activated = window;
        window->activateWindow();
        ready = false;
    }
    if (!ready) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Time spent at work is not time waited for a window.
        if (m_waitingSince == 0 || working)
            m_waitingSince = now;
        if (now - m_waitingSince > kWaitForWindowMs && unsettled) {
            fail(QStringLiteral("the view of the drawing did not come to rest within %1 s: no point was taken and "
                                "the window was closed")
                     .arg(kWaitForWindowMs / 1000),
                 window);
            return;
        }
        if (now - m_waitingSince > kWaitForWindowMs) {
            qWarning("Scripted input dropped: no window took it within %lld s", kWaitForWindowMs / 1000);
            Drop();
            return;
        }
        m_scheduled = true;
        QTimer::singleShot(kRetryMs, this, &ScriptedViewerInputQueue::playNext);
        return;
    }
    m_waitingSince = 0;
    const Event event = std::move(m_events.front());
    m_events.pop_front();
    // Scheduled before playing: a click that opens a question runs that question's loop inside
    // play(), and the events meant for the question must reach it from there.
    scheduleNext();
    play(event, window);
}

ScriptedViewerInputQueue::ShownPart ScriptedViewerInputQueue::shownPart(TZavCustomViewer *viewer)
{
    QWidget *surface = viewer->PointerSurface();
    return {surface, surface->size(), surface->mapToGlobal(QPoint(0, 0)), viewer->PointScreenToDrawing({0, 0}),
            viewer->PointScreenToDrawing({surface->width() - 1, surface->height() - 1})};
}

bool ScriptedViewerInputQueue::viewSettled(TZavCustomViewer *viewer, QWidget *window)
{
    if (viewer->ViewChangePending())
        return false;
    const QWindow *shown = window->windowHandle();
    if (!shown || !shown->isExposed())
        return false;
    const ShownPart now = shownPart(viewer);
    if (now == m_lastShown)
        return true;
    m_lastShown = now;
    return false;
}

void ScriptedViewerInputQueue::play(const Event &event, QWidget *window)
{
    m_playing.push_back(false);
    const auto played = qScopeGuard([this] { m_playing.pop_back(); });
    switch (event.Kind) {
    case svi_Click:
        click(event, window, Qt::LeftButton, false);
        break;
    case svi_DoubleClick:
        click(event, window, Qt::LeftButton, true);
        break;
    case svi_RightClick:
        click(event, window, Qt::RightButton, false);
        break;
    case svi_Key: {
        const QKeyCombination key = QKeyCombination::fromCombined(event.KeyCode);
        QWidget *receiver = window->focusWidget() ? window->focusWidget() : window;
        const QList<QAbstractButton *> downBefore = buttonsDown(window);
        QPointer<QWidget> keyWindow(window);
        const auto notePressed = qScopeGuard([&] {
            if (keyWindow)
                for (QAbstractButton *b : buttonsDown(keyWindow))
                    if (!downBefore.contains(b))
                        m_pressed.append(b);
        });
        if (sendShortcutFirst(receiver, key))
            break;
        QPointer<QWidget> alive(receiver);
        const QString text = typedText(key);
        QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers(), text);
        QCoreApplication::sendEvent(receiver, &press);
        if (alive) {
            QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers(), text);
            QCoreApplication::sendEvent(alive, &release);
        }
        break;
    }
    case svi_Screenshot:
        if (!window->grab().save(event.FileName, "PNG"))
            qWarning("Scripted screenshot not saved: %s", qUtf8Printable(event.FileName));
        break;
    }
}

void ScriptedViewerInputQueue::click(const Event &event, QWidget *window, Qt::MouseButton button, bool twice)
{
    TZavCustomViewer *viewer = shownViewer(window);
    QPointer<QWidget> surface(viewer->PointerSurface());
    const QPoint at = viewer->PointDrawingToScreen({event.X, event.Y});
    // A point the window does not show cannot be clicked as a person would: the pointer would
    // land on the view's edge and the drawing would take another point without a word.
    if (!surface->rect().contains(at)) {
        const ShownPart shown = shownPart(viewer);
        const auto number = [](double v) { return QString::number(v, 'f', 1); };
        fail(QStringLiteral("the click at %1, %2 lies outside the part of the drawing the window shows "
                            "(%3, %4 to %5, %6 at %7 x %8 pixels): no point was taken and the window was closed")
                 .arg(number(event.X), number(event.Y), number(shown.From.X), number(shown.From.Y), number(shown.To.X),
                      number(shown.To.Y))
                 .arg(shown.Size.width())
                 .arg(shown.Size.height()),
             window);
        return;
    }
    sendMouse(surface, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    for (int i = 0; i < (twice ? 2 : 1) && surface; ++i) {
        sendMouse(surface, i == 0 ? QEvent::MouseButtonPress : QEvent::MouseButtonDblClick, at, button, button);
        if (surface)
            sendMouse(surface, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
}
