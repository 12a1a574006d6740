#include "control/ZavCrashLog.h"
#include "platform/rtl/ApplicationExceptions.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

// Qt names this helper its friend so that input can be delivered as coming from the window
// system; the guard below re-delivers such events as they came.
bool qt_sendSpontaneousEvent(QObject *receiver, QEvent *event);
bool qt_sendSpontaneousEvent(QObject *receiver, QEvent *event)
{
    return QCoreApplication::sendSpontaneousEvent(receiver, event);
}

namespace {

// The event the guard is delivering right now: when it comes back through the application's
// dispatch it goes on to its receiver the ordinary way.
thread_local const QEvent *tl_delivering = nullptr;

// Runs before every event of the application's thread reaches its receiver: the event is
// delivered inside a handler that passes whatever escapes the receiver's handler to the
// application's exception event (the crash log), after which the program carries on as if
// the receiver had taken the event.
bool deliverGuarded(void **data)
{
    auto *receiver = static_cast<QObject *>(data[0]);
    auto *event = static_cast<QEvent *>(data[1]);
    auto *result = static_cast<bool *>(data[2]);
    if (event == tl_delivering) {
        tl_delivering = nullptr;
        return false;
    }
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || !receiver || !event || QThread::currentThread() != app->thread())
        return false;
    tl_delivering = event;
    try {
        *result = event->spontaneous() ? qt_sendSpontaneousEvent(receiver, event)
                                       : QCoreApplication::sendEvent(receiver, event);
    } catch (...) {
        tl_delivering = nullptr;
        rtl::HandleApplicationException(receiver, std::current_exception());
        *result = true;
    }
    return true;
}

} // namespace

void InstallEventDispatchGuard()
{
    QInternal::registerCallback(QInternal::EventNotifyCallback, &deliverGuarded);
}

void UninstallEventDispatchGuard()
{
    QInternal::unregisterCallback(QInternal::EventNotifyCallback, &deliverGuarded);
}
