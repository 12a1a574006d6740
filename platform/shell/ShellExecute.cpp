/*
 * Checks the program path step by step, so that a bad path, a missing file and a file that cannot
 * be run give different results, then starts it detached in its own folder.
 */
#include "platform/shell/ShellExecute.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <unistd.h>

namespace shell {

int ShellExecute(ShellVerb verb, const QString &program, const QStringList &arguments)
{
    const QFileInfo info(program);
    if (!info.isAbsolute())
        return kShellPathNotFound;
    if (!info.dir().exists())
        return kShellPathNotFound;
    if (!info.exists())
        return kShellFileNotFound;
    if (!info.isFile() || !info.isExecutable())
        return kShellAccessDenied;
    QString started = info.absoluteFilePath();
    QStringList startArguments = arguments;
    if (verb == ShellVerb::RunAs && geteuid() != 0) {
        const QString elevate = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
        if (!elevate.isEmpty()) {
            // The program becomes the first argument of pkexec: "/opt/x/tool" with "a" runs as
            // pkexec /opt/x/tool a.
            startArguments.prepend(started);
            started = elevate;
        }
    }
    QProcess process;
    process.setProgram(started);
    process.setArguments(startArguments);
    process.setWorkingDirectory(info.absolutePath());
    // Success means only that the process was launched; under pkexec the user may still refuse.
    return process.startDetached() ? kShellStarted : kShellOutOfResources;
}

} // namespace shell
