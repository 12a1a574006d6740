/*
 * Delivers an integer message to a QObject as a custom event: a queued call builds the event on
 * the stack and sends it synchronously once the receiver's event loop runs the call.
 */
#include "dialogs/WindowMessage.h"

#include <QCoreApplication>
#include <QPointer>

TWindowMessageEvent::TWindowMessageEvent(int msg, intptr_t wParam, intptr_t lParam)
    : QEvent(EventType()), Msg(msg), WParam(wParam), LParam(lParam)
{ }

QEvent::Type TWindowMessageEvent::EventType()
{
    // Registered once, on the first call, so all messages share one type number.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void PostWindowMessage(QObject *receiver, int msg, intptr_t wParam, intptr_t lParam)
{
    if (!receiver)
        return;
    QPointer<QObject> target = receiver;
    QMetaObject::invokeMethod(
        receiver,
        [target, msg, wParam, lParam] {
            if (!target)
                return;
            TWindowMessageEvent event(msg, wParam, lParam);
            QCoreApplication::sendEvent(target, &event);
        },
        Qt::QueuedConnection);
}
