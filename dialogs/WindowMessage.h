#pragma once
#include <QEvent>
#include <QObject>
#include <cstdint>

// Messages windows post to each other. A posted message is a queued call: the receiver gets a
// TWindowMessageEvent from the event loop, after the sender's handler has returned, and handles
// it in its event() or an event filter.
constexpr int WM_USER = 0x0400;

class TWindowMessageEvent : public QEvent
{
public:
    TWindowMessageEvent(int msg, intptr_t wParam, intptr_t lParam);
    static QEvent::Type EventType();

    int Msg;
    intptr_t WParam;
    intptr_t LParam;
};

// Queues the message for the receiver; nothing happens when the receiver is gone by then.
void PostWindowMessage(QObject *receiver, int msg, intptr_t wParam = 0, intptr_t lParam = 0);
