/*
 * Turns a network folder path into a local folder. TZavDriveMapper first looks through its own
 * records, then through the connections the provider lists, and only then asks the provider for a
 * new connection, trying letters downwards. SystemMountProvider reads connections from the
 * desktop's share folder and the mount table, and makes or ends them by running helper programs. A
 * new connection may land somewhere other than the mount point asked for, so the mapper reads the
 * list again afterwards and records the real place for the later disconnect.
 */
#include "dialogs/Zav_MapDrive.h"

#include "platform/shell/ShellFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <unistd.h>

namespace {

constexpr qsizetype kMaxMountTableBytes = 4 * 1024 * 1024;

// Undoes the octal escapes of mount-table fields ("\040" for a blank).
QString unescape(const QByteArray &field)
{
    // Bytes are collected first and decoded as UTF-8 at the end, because a character outside ASCII
    // may be spread over several escapes.
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = true;
            int v = 0;
            for (int k = 1; k <= 3 && ok; ++k) {
                if (i + k >= field.size() || field[i + k] < '0' || field[i + k] > '7')
                    ok = false;
                else
                    v = v * 8 + (field[i + k] - '0');
            }
            // Three octal digits can reach 511, which is no byte; such text is kept literally. For
            // "\040" the digits give 0, 4 and then 4 * 8 + 0 = 32, a blank.
            if (ok && v < 256) {
                out.append(static_cast<char>(v));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromUtf8(out);
}

QString withTrailingBackslash(QString s)
{
    if (!s.endsWith(u'\\'))
        s.append(u'\\');
    return s;
}

// "\\server\share\folder" as mount helpers write it: "//server/share/folder".
QString slashForm(const QString &remote)
{
    QString s = remote;
    s.replace(u'\\', u'/');
    // The length test keeps the leading "//" when nothing follows it.
    while (s.endsWith(u'/') && s.size() > 2)
        s.chop(1);
    return s;
}

bool isUncPath(const QString &p)
{
    if (!p.startsWith(QLatin1String("\\\\")))
        return false;
    // Both a server and a share are needed: "\\srv" alone is refused, and so is a server name that
    // starts with a dash.
    const QStringList parts = p.mid(2).split(u'\\', Qt::SkipEmptyParts);
    return parts.size() >= 2 && !parts[0].startsWith(u'-');
}

} // namespace

QList<TNetworkMount> ParseMountTable(const QByteArray &text)
{
    QList<TNetworkMount> mounts;
    const QByteArray capped = text.left(kMaxMountTableBytes);
    for (const QByteArray &line : capped.split('\n')) {
        // Splitting comes before unescaping: a blank inside a name is still "\040" here and cannot
        // be taken for a field separator.
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 3)
            continue;
        const QByteArray type = f[2];
        const QString source = unescape(f[0]);
        const QString target = unescape(f[1]);
        QString remote;
        if (type == "cifs" || type == "smb3" || type == "smbfs") {
            if (!source.startsWith(QLatin1String("//")))
                continue;
            remote = source;
            remote.replace(u'/', u'\\');
        } else if (type == "nfs" || type == "nfs4") {
            // "srv:/export/plans" becomes "\\srv\export\plans". A source with no colon, or with
            // nothing before it, names no server and is skipped.
            const qsizetype colon = source.indexOf(u':');
            if (colon <= 0)
                continue;
            QString path = source.mid(colon + 1);
            path.replace(u'/', u'\\');
            if (!path.startsWith(u'\\'))
                path.prepend(u'\\');
            remote = QStringLiteral("\\\\") + source.left(colon) + path;
        } else {
            continue;
        }
        // Names are stored without a trailing backslash, though the two leading ones always stay.
        while (remote.endsWith(u'\\') && remote.size() > 2)
            remote.chop(1);
        mounts.append({remote, target});
    }
    return mounts;
}

QList<TNetworkMount> ParseDesktopShares(const QString &folder)
{
    QList<TNetworkMount> shares;
    // QDir takes an empty path as the current directory, which must not be searched for shares.
    if (folder.isEmpty())
        return shares;
    const QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (!name.startsWith(QLatin1String("smb-share:")))
            continue;
        QString server, share;
        // The prefix "smb-share:" is 10 characters long. Percent-decoding follows the split at
        // commas, so an encoded comma stays part of its value, and only the first "=" separates
        // key from value.
        for (const QString &field : name.mid(10).split(u',')) {
            const QString key = field.section(u'=', 0, 0);
            const QString value = QUrl::fromPercentEncoding(field.section(u'=', 1).toUtf8());
            if (key == QLatin1String("server"))
                server = value;
            else if (key == QLatin1String("share"))
                share = value;
        }
        // A backslash inside a decoded name would add a level to the UNC name and make it stand
        // for another folder.
        if (server.isEmpty() || share.isEmpty() || server.contains(u'\\') || share.contains(u'\\'))
            continue;
        shares.append({QStringLiteral("\\\\") + server + u'\\' + share, QDir(folder).filePath(name)});
    }
    return shares;
}

QList<TNetworkMount> ParseUserMountEntries(const QByteArray &fstab)
{
    QList<TNetworkMount> entries;
    for (const QByteArray &line : fstab.left(kMaxMountTableBytes).split('\n')) {
        const QByteArray plain = line.simplified();
        if (plain.isEmpty() || plain.startsWith('#'))
            continue;
        const QList<QByteArray> f = plain.split(' ');
        // The options are the fourth field, so a shorter line cannot qualify.
        if (f.size() < 4 || (f[2] != "cifs" && f[2] != "smb3"))
            continue;
        const QList<QByteArray> options = f[3].split(',');
        // Whole options are compared: "user=bob" or "nouser" does not count as "user".
        if (!options.contains("user") && !options.contains("users"))
            continue;
        const QString source = unescape(f[0]);
        if (!source.startsWith(QLatin1String("//")))
            continue;
        QString remote = source;
        remote.replace(u'/', u'\\');
        while (remote.endsWith(u'\\') && remote.size() > 2)
            remote.chop(1);
        entries.append({remote, unescape(f[1])});
    }
    return entries;
}

// Permission follows the effective user id. Without XDG_RUNTIME_DIR the runtime folder is built
// from the real user id, for example "/run/user/1000".
SystemMountProvider::SystemMountProvider() : SystemMountPermitted(geteuid() == 0)
{
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QStringLiteral("/run/user/%1").arg(getuid());
    DesktopShares = runtime + QStringLiteral("/gvfs");
}

QList<TNetworkMount> SystemMountProvider::Mounts() const
{
    // Desktop shares come first in the list, so a search that stops at the first match prefers
    // them to the mount table.
    QList<TNetworkMount> mounts = ParseDesktopShares(DesktopShares);
    QFile f(MountTable);
    if (f.open(QIODevice::ReadOnly))
        mounts += ParseMountTable(f.read(kMaxMountTableBytes));
    return mounts;
}

// Runs a helper and waits for it. The result is its exit code, or 2 when it did not start, 1460
// after TimeoutMs and 1 when it crashed; 0 alone means success. Placeholders are replaced inside
// each argument, so a path with blanks stays one argument.
int SystemMountProvider::run(const QString &program, const QStringList &arguments, const QString &remote,
                             const QString &mountPoint) const
{
    QStringList args;
    for (QString a : arguments) {
        a.replace(QLatin1String("{remote}"), slashForm(remote));
        a.replace(QLatin1String("{mountpoint}"), mountPoint);
        args.append(a);
    }
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // A helper that asks for a password finds nobody to answer: it fails instead of waiting.
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForStarted())
        return 2; // the helper program was not found
    if (!p.waitForFinished(TimeoutMs)) {
        p.kill();
        // The killed process is waited for, so that it has ended before the QProcess object is
        // destroyed.
        p.waitForFinished();
        return 1460; // timed out
    }
    if (p.exitStatus() != QProcess::NormalExit)
        return 1;
    return p.exitCode();
}

// Tries the desktop first, then a user entry of the file-system table, then a direct mount. The
// first two ignore mountPoint, so after a 0 the caller must look in Mounts() for the folder.
// ERROR_ALREADY_ASSIGNED concerns only this mount point and tells MapDrive to try the next letter.
int SystemMountProvider::Connect(const QString &remote, const QString &mountPoint)
{
    // The share itself, "\\server\share": the desktop and the file-system table connect whole
    // shares, and the folder below is reached through them.
    const QStringList parts = remote.mid(2).split(u'\\', Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return ERROR_BAD_NET_NAME;
    const QString share = QStringLiteral("\\\\") + parts[0] + u'\\' + parts[1];
    const QString gio = QStandardPaths::findExecutable(GioProgram);
    if (!gio.isEmpty() || QFileInfo(GioProgram).isExecutable()) {
        QUrl url;
        url.setScheme(QStringLiteral("smb"));
        url.setHost(parts[0]);
        url.setPath(u'/' + parts[1]);
        // A failed desktop mount is not final; control goes on to the file-system table.
        if (url.isValid() &&
            run(gio.isEmpty() ? GioProgram : gio, {QStringLiteral("mount"), url.toString()}, QString(), QString()) == 0)
            return 0;
    }
    // The first entry for the share decides the result, even when its mount fails. The program
    // gets only the mount point and finds the rest in the table itself.
    QFile fstab(Fstab);
    if (fstab.open(QIODevice::ReadOnly))
        for (const TNetworkMount &entry : ParseUserMountEntries(fstab.read(kMaxMountTableBytes)))
            if (entry.Remote.compare(share, Qt::CaseInsensitive) == 0)
                return run(MountProgram, {entry.MountPoint}, QString(), QString()) == 0 ? 0 : ERROR_ACCESS_DENIED;
    if (!SystemMountPermitted)
        return ERROR_ACCESS_DENIED;
    for (const TNetworkMount &m : Mounts())
        if (m.MountPoint == mountPoint)
            return ERROR_ALREADY_ASSIGNED;
    // Mounting over a folder with content would hide its files, so a non-empty one counts as
    // taken.
    QDir dir(mountPoint);
    if (dir.exists() && !dir.isEmpty())
        return ERROR_ALREADY_ASSIGNED;
    if (!QDir().mkpath(mountPoint))
        return ERROR_ALREADY_ASSIGNED;
    // Unlike the two ways above, this mounts the full remote, subfolder included, directly on
    // mountPoint. The program's own exit code is passed back as the error.
    return run(MountProgram, MountArguments, remote, mountPoint);
}

int SystemMountProvider::Disconnect(const QString &mountPoint)
{
    // The added slash limits the match to folders below the share folder. Those are released
    // through the desktop, the others through the unmount program.
    if (!DesktopShares.isEmpty() && mountPoint.startsWith(DesktopShares + u'/')) {
        const QString gio = QStandardPaths::findExecutable(GioProgram);
        return run(gio.isEmpty() ? GioProgram : gio, {QStringLiteral("mount"), QStringLiteral("-u"), mountPoint},
                   QString(), QString()) == 0
            ? 0
            : ERROR_DEVICE_IN_USE;
    }
    const int code = run(UnmountProgram, UnmountArguments, QString(), mountPoint);
    // umount reports a busy target with its general failure code; the connection stays.
    return code == 0 ? 0 : ERROR_DEVICE_IN_USE;
}

TZavDriveMapper::TZavDriveMapper(QObject *owner, std::shared_ptr<NetworkMountProvider> provider)
    : QObject(owner), m_provider(provider ? std::move(provider) : std::make_shared<SystemMountProvider>())
{
    MountRoot = shell::FolderFile(shell::ShellFolder::LocalAppData, QStringLiteral("Brennaveld/Network Drives"));
}

TZavDriveMapper::~TZavDriveMapper()
{
    UnMapAll();
}

QString TZavDriveMapper::MountPointFor(QChar letter) const
{
    return MountRoot + QLatin1Char('/') + letter;
}

// Returns the local folder, or an empty string on failure, after raising OnMessageEvent unless
// SuppressErrors is set. Comparisons use lower case, while results keep the caller's letter case
// where possible.
QString TZavDriveMapper::MapDrive(const QString &thePath)
{
    // The closing backslash makes prefix tests stop at whole folder names: "\\srv\plans\" is no
    // prefix of "\\srv\plans2\".
    const QString P = withTrailingBackslash(thePath.toLower());
    for (const TZavMap &m : m_maps)
        if (withTrailingBackslash(m.Path.toLower()) == P)
            return m.LocalPath;

    const QString given = withTrailingBackslash(thePath);
    // A path covered by an existing connection is not recorded, so UnMapAll does not disconnect
    // what this object did not connect.
    if (const QString covered = coveredPath(P, given); !covered.isEmpty())
        return covered;

    // This is the error reported when the path is no UNC path and the loop never runs.
    int error = ERROR_BAD_NET_NAME;
    if (isUncPath(thePath)) {
        for (char16_t c = u'Z'; c >= u'C'; --c) {
            const QChar letter(c);
            error = m_provider->Connect(thePath, MountPointFor(letter));
            // Only a taken mount point leads to the next letter; with another error a different
            // letter would not help, so the loop ends.
            if (error == ERROR_ALREADY_ASSIGNED)
                continue;
            if (error == 0 || error == ERROR_DEVICE_ALREADY_REMEMBERED) {
                // A share the desktop connected lies where the desktop put it.
                for (const TNetworkMount &mount : m_provider->Mounts()) {
                    const QString R = withTrailingBackslash(mount.Remote.toLower());
                    // The real mount point is recorded, since cancel hands it to Disconnect. The
                    // local path may lie below it, because a whole share was connected.
                    if (P.startsWith(R) && mount.MountPoint != MountPointFor(letter)) {
                        const QString local = coveredPath(P, given);
                        m_maps.append({letter, thePath, mount.MountPoint, local});
                        return local;
                    }
                }
                // Here the requested folder itself is mounted, so mount point and local path are
                // the same.
                m_maps.append({letter, thePath, MountPointFor(letter), MountPointFor(letter)});
                return MountPointFor(letter);
            }
            break;
        }
    }
    if (!SuppressErrors && OnMessageEvent) {
        int result = 0;
        OnMessageEvent(QStringLiteral("Map Drive Error"),
                       QStringLiteral("Error %1 mapping drive to \"%2\"").arg(error).arg(thePath),
                       rtl::TMsgDlgType::mtError, rtl::TMsgDlgButtons{rtl::mbOK}, 0, rtl::mbClose, result, this);
    }
    return QString();
}

// Example: "\\srv\plans\A\" with "\\srv\plans" mounted on "/mnt/p". R has 12 characters, so the
// rest from index 11 is "\A\" and the result is "/mnt/p/A/".
QString TZavDriveMapper::coveredPath(const QString &P, const QString &given) const
{
    // Its folder plus the rest, keeping the letter case the caller gave (local paths here are
    // case-sensitive).
    for (const TNetworkMount &mount : m_provider->Mounts()) {
        const QString R = withTrailingBackslash(mount.Remote.toLower());
        if (P.startsWith(R)) {
            // Lower-casing can change a text's length; then the lower-case form is all there is.
            QString rest = (given.size() == P.size() ? given : P).mid(R.size() - 1);
            rest.replace(u'\\', u'/');
            return mount.MountPoint + rest;
        }
    }
    return QString();
}

bool TZavDriveMapper::cancel(const TZavMap &map)
{
    return m_provider->Disconnect(map.MountPoint) == 0;
}

// Only the first character counts, so "Z" and "Z:" are equal. Letters are recorded in upper case
// and compared exactly.
void TZavDriveMapper::UnMapDrive(const QString &theDrive)
{
    if (theDrive.isEmpty())
        return;
    for (qsizetype i = 0; i < m_maps.size(); ++i)
        if (m_maps[i].Drive == theDrive[0]) {
            // A connection still in use stays, and stays recorded.
            if (cancel(m_maps[i]))
                m_maps.removeAt(i);
            return;
        }
}

// Connections that could not be ended stay in the list, so a later call tries them again.
void TZavDriveMapper::UnMapAll()
{
    QList<TZavMap> kept;
    for (const TZavMap &m : m_maps)
        if (!cancel(m))
            kept.append(m);
    m_maps = kept;
}

#include "moc_Zav_MapDrive.cpp"
