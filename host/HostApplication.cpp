/*
 * Delivers Qt events inside a try block and passes what a handler throws to a function exported by
 * the named library.
 */
#include "host/HostApplication.h"

#include "control/EventExceptionHandoff.h"
#include "platform/com/ComActivation.h"
#include "platform/shell/WindowFit.h"

HostApplication::HostApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    shell::FitWindowsWhenShown();
}

void HostApplication::HandEventExceptionsTo(const QString &libraryPath)
{
    m_libraryPath = libraryPath;
}

HostApplication *HostApplication::Instance()
{
    return qobject_cast<HostApplication *>(QCoreApplication::instance());
}

bool HostApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Looked up anew for each exception, so a changed path counts from the next one; an empty
        // path skips the lookup.
        const auto handOff = m_libraryPath.isEmpty()
            ? nullptr
            : reinterpret_cast<ScribvaneHandleEventExceptionFunction>(
                  com::LoadedLibraryExport(m_libraryPath, kScribvaneHandleEventException));
        if (!handOff)
            throw;
        // Must run inside the catch block: only the receiver is passed, and the exception is
        // current just until the block ends.
        handOff(receiver);
        return true;
    }
}
