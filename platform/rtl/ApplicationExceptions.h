#pragma once
#include <QString>
#include <exception>
#include <functional>

class QObject;

// The application's handler of exceptions that no code caught. Qt lets nothing escape an event
// handler, so every handler that may fail runs through GuardedHandler, which hands what escapes
// to the application's exception event; without one the exception is shown as an error box.
// A library has its own application object here, as its own copy of this layer.
namespace rtl {

// The sender is the object whose handler failed (null for none); the failure may be empty.
using ApplicationExceptionEvent = std::function<void(QObject *sender, const std::exception_ptr &failure)>;

ApplicationExceptionEvent ApplicationOnException();
void SetApplicationOnException(ApplicationExceptionEvent handler);

// The standard display: an error box with the exception's message.
void ShowException(const std::exception_ptr &failure);
// Routes a failure to the application's exception event, or shows it.
void HandleApplicationException(QObject *sender, const std::exception_ptr &failure);
// The message of a failure: rtl::Exception's message, what() of other standard exceptions.
QString ExceptionMessage(const std::exception_ptr &failure);

// Runs an event handler; whatever escapes it goes to HandleApplicationException.
template <typename Handler> void GuardedHandler(QObject *sender, Handler &&handler)
{
    try {
        handler();
    } catch (...) {
        HandleApplicationException(sender, std::current_exception());
    }
}

} // namespace rtl
