/*
 * Runs pending Qt events on request, with a flag that turns nested calls away.
 */
#include "platform/rtl/MessagePump.h"

#include <QCoreApplication>

namespace rtl {

void ProcessMessages()
{
    static bool running = false;
    if (running || !QCoreApplication::instance())
        return;
    // The destructor clears the flag even when an exception leaves processEvents, so later calls
    // are not refused.
    struct Guard
    {
        Guard() { running = true; }
        ~Guard() { running = false; }
    } guard;
    QCoreApplication::processEvents();
}

} // namespace rtl
