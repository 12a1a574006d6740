/*
 * Hands valid addresses to a replaceable opener, or to QDesktopServices when none is set, and
 * separately judges from the environment, association files and one system path whether a web
 * browser is set up. OpenUrl does not consult that judgement, so a caller who needs it asks first.
 * The opener is process-wide state: a replacement serves later OpenUrl calls until another is put
 * in.
 */
#include "platform/shell/DesktopUrl.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace shell {

namespace {

// The function-local static is built on first use, so the opener exists even when called during
// another file's static initialisation.
UrlOpener &installed()
{
    static UrlOpener opener;
    return opener;
}

constexpr qint64 kMaxAssociationFileBytes = 1024 * 1024;

// A program named in the BROWSER variable (a list separated by ":", each a command whose first
// word is the program) that is installed.
bool browserVariableNamesAProgram()
{
    for (const QString &entry : qEnvironmentVariable("BROWSER").split(u':', Qt::SkipEmptyParts)) {
        // Only the first word counts: "/opt/web/run --new %s" is tested as "/opt/web/run".
        const QString program = entry.trimmed().section(u' ', 0, 0);
        if (program.isEmpty())
            continue;
        // A word with a slash is tested as a path; a bare one is looked up in PATH.
        if (program.contains(u'/') ? QFileInfo(program).isExecutable()
                                   : !QStandardPaths::findExecutable(program).isEmpty())
            return true;
    }
    return false;
}

// The desktop entries an association file names for web addresses.
QStringList webHandlersIn(const QString &fileName)
{
    QFile file(fileName);
    // Both checks come before the open, so a pipe is not waited on and readAll is not started on
    // an oversized file.
    if (!QFileInfo(fileName).isFile() || file.size() > kMaxAssociationFileBytes || !file.open(QIODevice::ReadOnly))
        return {};
    QStringList handlers;
    bool associations = false;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) {
            // Any other section header turns this off again, so handlers listed under "[Removed
            // Associations]" do not count.
            associations =
                line == QLatin1String("[Default Applications]") || line == QLatin1String("[Added Associations]");
            continue;
        }
        const QString key = line.section(u'=', 0, 0).trimmed();
        if (associations &&
            (key == QLatin1String("x-scheme-handler/https") || key == QLatin1String("x-scheme-handler/http")))
            handlers += line.section(u'=', 1).split(u';', Qt::SkipEmptyParts);
    }
    return handlers;
}

bool desktopNamesAWebHandler()
{
    const QStringList applications = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    QStringList files;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        files << folder + QStringLiteral("/mimeapps.list");
    for (const QString &folder : applications)
        files << folder + QStringLiteral("/mimeapps.list") << folder + QStringLiteral("/defaults.list");
    for (const QString &file : files)
        for (const QString &handler : webHandlersIn(file)) {
            // A desktop entry's name may stand for a path below the folder ("org-app.desktop" for
            // "org/app.desktop"); either is an installed application.
            const QString name = handler.trimmed();
            // A name with ".." could lead the lookup below out of the application folders.
            if (name.isEmpty() || name.contains(QLatin1String("..")))
                continue;
            for (const QString &folder : applications)
                if (QFileInfo(folder + u'/' + name).isFile() ||
                    QFileInfo(folder + u'/' + QString(name).replace(u'-', u'/')).isFile())
                    return true;
        }
    return false;
}

} // namespace

bool WebBrowserSetUp()
{
    // Short-circuits: the association files are read only when BROWSER names no installed program.
    return browserVariableNamesAProgram() || desktopNamesAWebHandler() ||
        QFileInfo(QStringLiteral("/etc/alternatives/x-www-browser")).isExecutable();
}

bool OpenUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    if (const UrlOpener &opener = installed())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

UrlOpener SetUrlOpener(UrlOpener opener)
{
    // A moved-from std::function has an unspecified value, so the assignment that follows is what
    // makes the slot definite again.
    UrlOpener previous = std::move(installed());
    installed() = std::move(opener);
    return previous;
}

} // namespace shell
