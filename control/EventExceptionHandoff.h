#pragma once

class QObject;

// A host's application object hands the control an exception that escaped an event handler of
// the host's thread (the application's event dispatch is the host's own: a library cannot
// install itself there). The control library exports the function named below with C linkage,
// beside DllGetClassObject; the host finds it in the library it activated the control from and
// calls it from inside its handler of the exception, with the object the event was meant for.
// The control logs the exception with its trace, shows it, and the host's event loop carries on
// as if the receiver had taken the event. No code lives here.
extern "C" {
using ScribvaneHandleEventExceptionFunction = void (*)(QObject *receiver);
}

inline constexpr const char *kScribvaneHandleEventException = "ScribvaneHandleEventException";
