#pragma once
#include "model/TakeoffConstants.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

// A network share connected on this machine: its UNC-style name ("\\server\share\folder")
// and the local folder it is mounted on.
struct TNetworkMount
{
    QString Remote;
    QString MountPoint;
};

// Error codes the mapper understands.
constexpr int ERROR_ALREADY_ASSIGNED = 85; // the local device (mount point) is in use
constexpr int ERROR_BAD_NET_NAME = 67; // not a network path
constexpr int ERROR_DEVICE_ALREADY_REMEMBERED = 1202;
constexpr int ERROR_DEVICE_IN_USE = 2404; // files on the connection are open

// Reads network mounts from mount-table text (the /proc/self/mounts format): CIFS/SMB
// "//server/share" and NFS "server:/export" sources become "\\server\share" names.
QList<TNetworkMount> ParseMountTable(const QByteArray &text);

// The machine's network connections, behind an interface so the mapper can be driven by a
// fake in tests.
class NetworkMountProvider
{
public:
    virtual ~NetworkMountProvider() = default;
    virtual QList<TNetworkMount> Mounts() const = 0;
    // Connects `remote` on `mountPoint`; 0 or an error code.
    virtual int Connect(const QString &remote, const QString &mountPoint) = 0;
    // Disconnects without forcing: a connection whose files are open stays (ERROR_DEVICE_IN_USE).
    virtual int Disconnect(const QString &mountPoint) = 0;
};

// The shares the desktop has opened for this user, as folders of its virtual file system
// ("smb-share:server=srv,share=plans" and the like below /run/user/<uid>/gvfs): "\\srv\plans"
// on that folder.
QList<TNetworkMount> ParseDesktopShares(const QString &folder);
// The shares an ordinary user may mount from the file-system table: CIFS entries with the
// "user" or "users" option, as "\\server\share" on their mount point.
QList<TNetworkMount> ParseUserMountEntries(const QByteArray &fstab);

// Access denied: the system lets this user make no connection to the share.
constexpr int ERROR_ACCESS_DENIED = 5;

// The real one: the mount table of this process and the desktop's open shares; helper programs
// run with an argument list (never through a shell). A new connection is made as an ordinary
// user may: through the desktop's virtual file system ("gio mount smb://server/share"), else
// through a file-system-table entry the user may mount, and with "mount -t cifs" only where
// the system permits it (the administrator). In the arguments "{remote}" stands for the share
// as "//server/share/folder" and "{mountpoint}" for the local folder.
class SystemMountProvider : public NetworkMountProvider
{
public:
    SystemMountProvider();
    QString MountTable = QStringLiteral("/proc/self/mounts");
    QString DesktopShares; // the runtime folder's "gvfs"
    QString Fstab = QStringLiteral("/etc/fstab");
    QString GioProgram = QStringLiteral("gio");
    QString MountProgram = QStringLiteral("mount");
    QStringList MountArguments{QStringLiteral("-t"), QStringLiteral("cifs"), QStringLiteral("{remote}"),
                               QStringLiteral("{mountpoint}")};
    // Whether "mount -t cifs" may be tried at all: only for the administrator.
    bool SystemMountPermitted;
    QString UnmountProgram = QStringLiteral("umount");
    QStringList UnmountArguments{QStringLiteral("{mountpoint}")};
    int TimeoutMs = 120000;

    QList<TNetworkMount> Mounts() const override;
    int Connect(const QString &remote, const QString &mountPoint) override;
    int Disconnect(const QString &mountPoint) override;

private:
    int run(const QString &program, const QStringList &arguments, const QString &remote,
            const QString &mountPoint) const;
};

// One connection the mapper made: its letter, the network path as it was given, where the
// connection is mounted and the local path of the folder asked for (below the mount point when
// the whole share was connected).
struct TZavMap
{
    QChar Drive;
    QString Path;
    QString MountPoint;
    QString LocalPath;
};

// Turns a network folder path into a local path, reusing a connection that already covers it
// or making a new one on the first free letter from Z down to C, and cancels the connections
// it made when it is destroyed (never by force: a connection in use stays).
class TZavDriveMapper : public QObject
{
    Q_OBJECT
public:
    explicit TZavDriveMapper(QObject *owner, std::shared_ptr<NetworkMountProvider> provider = nullptr);
    ~TZavDriveMapper() override;

    bool SuppressErrors = false;
    TZavMessageDialogEvent OnMessageEvent;
    // The folder below which new connections are mounted, one sub-folder per letter.
    QString MountRoot;

    QString MapDrive(const QString &thePath);
    void UnMapDrive(const QString &theDrive);
    void UnMapAll();
    const QList<TZavMap> &Mappings() const { return m_maps; }
    QString MountPointFor(QChar letter) const;

private:
    bool cancel(const TZavMap &map);
    // The local form of a path (lower-cased P, as given) through a connection that covers it;
    // empty when none does.
    QString coveredPath(const QString &P, const QString &given) const;
    std::shared_ptr<NetworkMountProvider> m_provider;
    QList<TZavMap> m_maps;
};
