#include "control/SVXLWhatsNewHook.h"

#include "control/dlg_WhatsNew.h"
#include "platform/com/ComModule.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/FileVersionInfo.h"
#include "platform/rtl/ModuleInfo.h"
#include "platform/shell/ShellFolders.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QScopeGuard>
#include <QTimer>
#include <memory>

namespace {

constexpr int kMaxTries = 150;
constexpr int kRetryInterval = 200;

bool g_ready = false;
int g_tries = 0;
// A run is showing the notes now (its window's loop may run other runs), and the notes were shown
// in this process: every control of the process queues a run, and the notes show once.
bool g_notesOpen = false;
bool g_notesShown = false;
// A run is queued or waits on its timer: a control made meanwhile is served by it, and a control
// made after it ended starts a run of its own that counts its tries from none.
bool g_pending = false;
int g_interval = kRetryInterval;
WhatsNewSources g_sources;

// A dialog box is up when the active window, or with none the active modal window, is a
// dialog: the host's own questions and ours alike.
bool DialogBoxActive()
{
    QWidget *window = QApplication::activeWindow();
    if (!window)
        window = QApplication::activeModalWidget();
    return qobject_cast<QDialog *>(window) != nullptr;
}

QString fromSource(const std::function<QString()> &source, QString (*real)())
{
    return source ? source() : real();
}

// Work queued to the application's thread; the library stays loaded until it has run or been
// dropped with the event queue.
void queueToApplication(int delay, void (*body)())
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    auto lock = std::make_shared<com::ModuleLock>();
    auto run = [lock, body] { body(); };
    if (delay <= 0)
        QMetaObject::invokeMethod(app, run, Qt::QueuedConnection);
    else
        QTimer::singleShot(delay, app, run);
}

} // namespace

void ShowWhatsNewWhenReady()
{
    g_pending = false;
    try {
        if (g_notesOpen || g_notesShown)
            return;
        if ((g_ready && !DialogBoxActive()) || g_tries >= kMaxTries) {
            const QString version = fromSource(g_sources.Version, &ControlLibraryVersionText);
            if (version.isEmpty())
                return;
            const QString settings = fromSource(g_sources.SettingsFile, &MachineSettingsFileName);
            if (settings.isEmpty())
                return;
            const QString appPath = fromSource(g_sources.AppPath, &ControlLibraryFolder);
            if (appPath.isEmpty())
                return;
            bool shown = false;
            g_notesOpen = true;
            const auto closed = qScopeGuard([] { g_notesOpen = false; });
            TdlgWhatsNew::ExecuteFromBundledFile(appPath, version, settings, &shown);
            g_notesShown = shown;
        } else {
            ++g_tries;
            g_pending = true;
            queueToApplication(g_interval, &ShowWhatsNewWhenReady);
        }
    } catch (...) { }
}

void SetWhatsNewReady()
{
    g_ready = true;
}

void QueueWhatsNewHook()
{
    if (g_pending)
        return;
    g_pending = true;
    g_tries = 0;
    queueToApplication(0, &ShowWhatsNewWhenReady);
}

QString ControlLibraryVersionText()
{
    const auto info = rtl::ModuleVersionInfo(reinterpret_cast<const void *>(&ControlLibraryVersionText));
    if (!info)
        return QString();
    const auto &v = info->FileVersion;
    return QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
}

QString ControlLibraryFolder()
{
    const QString file = rtl::ModuleFileName(reinterpret_cast<const void *>(&ControlLibraryFolder));
    return file.isEmpty() ? QString() : rtl::IncludeTrailingPathDelimiter(rtl::ExtractFileDir(file));
}

QString MachineSettingsFileName()
{
    const QString folder = shell::FolderPath(shell::ShellFolder::CommonAppData);
    if (folder.isEmpty())
        return QString();
    return shell::FolderFile(shell::ShellFolder::CommonAppData,
                             QStringLiteral("Brennaveld\\Scribvane XL\\ScribvaneXL.ini"));
}

void SetWhatsNewSources(WhatsNewSources sources)
{
    g_sources = std::move(sources);
}

WhatsNewHookState CurrentWhatsNewHookState()
{
    return {g_ready, g_tries};
}

void ResetWhatsNewHook()
{
    g_ready = false;
    g_tries = 0;
    g_notesOpen = false;
    g_notesShown = false;
    g_pending = false;
    g_interval = kRetryInterval;
    g_sources = WhatsNewSources();
}

void SetWhatsNewRetryInterval(int milliseconds)
{
    g_interval = milliseconds;
}
