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
#include <QTimer>
#include <memory>

namespace {

constexpr int kMaxTries = 150;
constexpr int kRetryInterval = 200;

bool g_ready = false;
int g_tries = 0;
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
    try {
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
            TdlgWhatsNew::ExecuteFromBundledFile(appPath, version, settings);
        } else {
            ++g_tries;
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
    g_interval = kRetryInterval;
    g_sources = WhatsNewSources();
}

void SetWhatsNewRetryInterval(int milliseconds)
{
    g_interval = milliseconds;
}
