/*
 * Holds the single handler that escaped exceptions are passed to and turns a captured exception
 * into text. The choice between that handler and the error box is made anew for each failure.
 */
#include "platform/rtl/ApplicationExceptions.h"

#include "platform/rtl/MessageService.h"
#include "platform/rtl/RtlException.h"

#include <QCoreApplication>

namespace rtl {

namespace {
ApplicationExceptionEvent &handlerSlot()
{
    static ApplicationExceptionEvent handler;
    return handler;
}
} // namespace

ApplicationExceptionEvent ApplicationOnException()
{
    return handlerSlot();
}

void SetApplicationOnException(ApplicationExceptionEvent handler)
{
    handlerSlot() = std::move(handler);
}

QString ExceptionMessage(const std::exception_ptr &failure)
{
    // Rethrowing an empty pointer is not allowed, so an empty failure yields an empty text.
    if (!failure)
        return QString();
    try {
        // A captured exception can only be examined by throwing it again; the clauses are tried in
        // order, so rtl's own message() comes before the general what().
        std::rethrow_exception(failure);
    } catch (const Exception &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

void ShowException(const std::exception_ptr &failure)
{
    QString caption = QCoreApplication::applicationName();
    if (caption.isEmpty())
        caption = QStringLiteral("Error");
    ShowMessageBox(caption, ExceptionMessage(failure), TMsgDlgType::mtError, TMsgDlgButtons{mbOK});
}

void HandleApplicationException(QObject *sender, const std::exception_ptr &failure)
{
    // A copy: the handler may replace itself while it runs.
    const ApplicationExceptionEvent handler = handlerSlot();
    if (handler)
        handler(sender, failure);
    else
        ShowException(failure);
}

} // namespace rtl
