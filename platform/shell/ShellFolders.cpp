/*
 * Maps each folder kind to a path, either a fixed name below the root given in the environment or
 * a standard or fixed system location. FolderFile builds on FolderPath, so the environment switch
 * moves both. Nothing is cached or created here.
 */
#include "platform/shell/ShellFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace shell {

namespace {

QString redirectedName(ShellFolder folder)
{
    switch (folder) {
    case ShellFolder::LocalAppData:
        return QStringLiteral("local");
    case ShellFolder::RoamingAppData:
        return QStringLiteral("roaming");
    case ShellFolder::CommonAppData:
        return QStringLiteral("common");
    case ShellFolder::Documents:
        return QStringLiteral("documents");
    case ShellFolder::CommonDocuments:
        return QStringLiteral("common-documents");
    case ShellFolder::Desktop:
        return QStringLiteral("desktop");
    }
    // Reached only by a value outside the enumerators; it still lands below the root.
    return QStringLiteral("other");
}

QString stripSlash(QString path)
{
    // The size check keeps "/" itself from becoming an empty path.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

} // namespace

QString FolderPath(ShellFolder folder)
{
    // Read on each call, so a change takes effect at once; an empty value counts as unset.
    const QString root = qEnvironmentVariable(kFoldersRootVariable);
    if (!root.isEmpty())
        return stripSlash(QDir::cleanPath(root + QLatin1Char('/') + redirectedName(folder)));
    switch (folder) {
    case ShellFolder::LocalAppData:
        return stripSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    case ShellFolder::RoamingAppData:
        return stripSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    case ShellFolder::CommonAppData:
        return QStringLiteral("/var/lib");
    case ShellFolder::Documents:
        return stripSlash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    case ShellFolder::CommonDocuments:
        return QStringLiteral("/srv");
    case ShellFolder::Desktop:
        return stripSlash(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    }
    return QString();
}

QString FolderFile(ShellFolder folder, const QString &relative)
{
    QString rel = relative;
    rel.replace(u'\\', u'/');
    // Leading slashes go so that exactly one separator joins the parts: "\Data\a.ini" in
    // CommonAppData gives "/var/lib/Data/a.ini".
    while (rel.startsWith(u'/'))
        rel.remove(0, 1);
    return FolderPath(folder) + QLatin1Char('/') + rel;
}

} // namespace shell
