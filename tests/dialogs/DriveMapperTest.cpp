// Invariants: a network path already covered by a connection comes back under that connection's
// folder without a new one; a path the mapper mapped before comes back the same; a new
// connection takes the first free letter from Z down, and a failure is reported once as
// "Map Drive Error"; cancelling never forces, so a connection in use stays (and stays ours);
// letters the mapper did not map are never touched.
#include "dialogs/Zav_MapDrive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FakeMounts : public NetworkMountProvider
{
public:
    QList<TNetworkMount> existing;
    QStringList busyPoints; // mount points in use
    QStringList openFiles; // mount points whose files are open
    int failWith = 0;
    QStringList connected, disconnected;

    QList<TNetworkMount> Mounts() const override { return existing; }
    int Connect(const QString &remote, const QString &mountPoint) override
    {
        if (busyPoints.contains(mountPoint))
            return ERROR_ALREADY_ASSIGNED;
        if (failWith)
            return failWith;
        connected << remote + QLatin1String(" -> ") + mountPoint;
        busyPoints << mountPoint;
        return 0;
    }
    int Disconnect(const QString &mountPoint) override
    {
        if (openFiles.contains(mountPoint))
            return ERROR_DEVICE_IN_USE;
        disconnected << mountPoint;
        busyPoints.removeAll(mountPoint);
        return 0;
    }
};

struct Mapper
{
    std::shared_ptr<FakeMounts> mounts = std::make_shared<FakeMounts>();
    TZavDriveMapper mapper{nullptr, mounts};
    QStringList messages;
    Mapper()
    {
        mapper.MountRoot = QStringLiteral("/net");
        mapper.OnMessageEvent = [this](const QString &caption, const QString &message, rtl::TMsgDlgType type,
                                       rtl::TMsgDlgButtons buttons, int help, rtl::TMsgDlgBtn def, int &, QObject *) {
            EXPECT_EQ(type, rtl::TMsgDlgType::mtError);
            EXPECT_EQ(buttons, rtl::TMsgDlgButtons{rtl::mbOK});
            EXPECT_EQ(help, 0);
            EXPECT_EQ(def, rtl::mbClose);
            messages << caption + QLatin1String(": ") + message;
        };
    }
};

} // namespace

TEST(DriveMapper, ExistingConnectionCoversThePath)
{
    Mapper m;
    m.mounts->existing = {{QStringLiteral("\\\\Server\\Plans"), QStringLiteral("/mnt/plans")}};
    EXPECT_EQ(m.mapper.MapDrive(QStringLiteral("\\\\server\\PLANS\\Tower\\Level 2\\")),
              QStringLiteral("/mnt/plans/Tower/Level 2/"));
    EXPECT_EQ(m.mapper.MapDrive(QStringLiteral("\\\\server\\plans")), QStringLiteral("/mnt/plans/"));
    EXPECT_TRUE(m.mounts->connected.isEmpty());
}

TEST(DriveMapper, NewConnectionsTakeTheFirstFreeLetterOnce)
{
    Mapper m;
    m.mounts->busyPoints = {QStringLiteral("/net/Z")};
    EXPECT_EQ(m.mapper.MapDrive(QStringLiteral("\\\\srv\\share\\jobs\\")), QStringLiteral("/net/Y"));
    EXPECT_EQ(m.mapper.MapDrive(QStringLiteral("\\\\SRV\\share\\jobs")), QStringLiteral("/net/Y"));
    EXPECT_EQ(m.mounts->connected, QStringList{QStringLiteral("\\\\srv\\share\\jobs\\ -> /net/Y")});
    ASSERT_EQ(m.mapper.Mappings().size(), 1);
    EXPECT_EQ(m.mapper.Mappings()[0].Drive, QChar(u'Y'));
}

TEST(DriveMapper, FailuresAreReportedUnlessSuppressed)
{
    Mapper m;
    for (char16_t c = u'C'; c <= u'Z'; ++c)
        m.mounts->busyPoints << QStringLiteral("/net/") + QChar(c);
    EXPECT_EQ(m.mapper.MapDrive(QStringLiteral("\\\\srv\\share\\")), QString());
    EXPECT_EQ(m.messages,
              QStringList{QStringLiteral("Map Drive Error: Error 85 mapping drive to \"\\\\srv\\share\\\"")});

    Mapper refused;
    refused.mounts->failWith = 5;
    EXPECT_EQ(refused.mapper.MapDrive(QStringLiteral("\\\\srv\\share\\")), QString());
    EXPECT_EQ(refused.messages.size(), 1);
    EXPECT_TRUE(refused.messages[0].contains(QLatin1String("Error 5 mapping")));
    refused.mapper.SuppressErrors = true;
    refused.mapper.MapDrive(QStringLiteral("\\\\srv\\share\\"));
    EXPECT_EQ(refused.messages.size(), 1);

    // Only network paths are connected; nothing else reaches the mount helper.
    Mapper local;
    EXPECT_EQ(local.mapper.MapDrive(QStringLiteral("-o remount /")), QString());
    EXPECT_EQ(local.mapper.MapDrive(QStringLiteral("\\\\-oexec\\x")), QString());
    EXPECT_TRUE(local.mounts->connected.isEmpty());
    EXPECT_EQ(local.messages.size(), 2);
}

TEST(DriveMapper, CancellingNeverForcesAConnectionInUse)
{
    Mapper m;
    m.mapper.MapDrive(QStringLiteral("\\\\srv\\a\\"));
    m.mapper.MapDrive(QStringLiteral("\\\\srv\\b\\"));
    m.mounts->openFiles = {QStringLiteral("/net/Z")};
    m.mapper.UnMapDrive(QStringLiteral("X:")); // not ours: untouched
    m.mapper.UnMapDrive(QStringLiteral("y:")); // letters compare exactly
    EXPECT_TRUE(m.mounts->disconnected.isEmpty());
    m.mapper.UnMapAll();
    EXPECT_EQ(m.mounts->disconnected, QStringList{QStringLiteral("/net/Y")});
    ASSERT_EQ(m.mapper.Mappings().size(), 1);
    EXPECT_EQ(m.mapper.Mappings()[0].Drive, QChar(u'Z'));
    m.mounts->openFiles.clear();
    m.mapper.UnMapDrive(QStringLiteral("Z:"));
    EXPECT_TRUE(m.mapper.Mappings().isEmpty());
}

TEST(DriveMapper, UnmappingALetterCancelsThatLetterOnly)
{
    struct Row
    {
        const char *name;
        const char *letter;
        QStringList disconnected;
        QString left; // the letters still mapped
    };
    const Row rows[] = {
        {"the second letter mapped", "Y:", {"/net/Y"}, "Z"},
        {"the first letter mapped", "Z:", {"/net/Z"}, "Y"},
        {"a letter not mapped here", "X:", {}, "ZY"},
        {"no letter", "", {}, "ZY"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Mapper m;
        m.mapper.MapDrive(QStringLiteral("\\\\srv\\a\\"));
        m.mapper.MapDrive(QStringLiteral("\\\\srv\\b\\"));
        m.mapper.UnMapDrive(QString::fromLatin1(row.letter));
        EXPECT_EQ(m.mounts->disconnected, row.disconnected);
        QString left;
        for (const TZavMap &map : m.mapper.Mappings())
            left += map.Drive;
        EXPECT_EQ(left, row.left);
    }
}

TEST(DriveMapper, MountTableNamesNetworkShares)
{
    const QByteArray table = "sysfs /sys sysfs rw 0 0\n"
                             "//fs1/Plans\\040Archive /mnt/plans\\040archive cifs rw,relatime 0 0\n"
                             "nas:/export/jobs /mnt/jobs nfs4 rw 0 0\n"
                             "garbage\n"
                             "nas /mnt/x nfs rw 0 0\n";
    const auto mounts = ParseMountTable(table);
    ASSERT_EQ(mounts.size(), 2);
    EXPECT_EQ(mounts[0].Remote, QStringLiteral("\\\\fs1\\Plans Archive"));
    EXPECT_EQ(mounts[0].MountPoint, QStringLiteral("/mnt/plans archive"));
    EXPECT_EQ(mounts[1].Remote, QStringLiteral("\\\\nas\\export\\jobs"));
}

TEST(DriveMapper, SystemProviderRunsTheHelperWithoutAShell)
{
    QTemporaryDir dir;
    SystemMountProvider p;
    p.MountTable = dir.filePath(QStringLiteral("mounts"));
    // The administrator's way, with neither the desktop nor a table entry to go through.
    p.DesktopShares = dir.filePath(QStringLiteral("gvfs"));
    p.GioProgram = dir.filePath(QStringLiteral("no-gio"));
    p.Fstab = dir.filePath(QStringLiteral("no-fstab"));
    p.SystemMountPermitted = true;
    p.MountProgram = QStringLiteral("true");
    p.MountArguments = {QStringLiteral("{remote}; rm -rf {mountpoint}")}; // one argument, never a command line
    EXPECT_EQ(p.Connect(QStringLiteral("\\\\srv\\share"), dir.filePath(QStringLiteral("Z"))), 0);
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("Z"))).exists());
    p.MountProgram = QStringLiteral("false");
    EXPECT_EQ(p.Connect(QStringLiteral("\\\\srv\\share"), dir.filePath(QStringLiteral("Y"))), 1);
    p.MountProgram = dir.filePath(QStringLiteral("no-such-helper"));
    EXPECT_EQ(p.Connect(QStringLiteral("\\\\srv\\share"), dir.filePath(QStringLiteral("X"))), 2);
    QFile f(dir.filePath(QStringLiteral("W/file")));
    QDir().mkpath(dir.filePath(QStringLiteral("W")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(p.Connect(QStringLiteral("\\\\srv\\share"), dir.filePath(QStringLiteral("W"))), ERROR_ALREADY_ASSIGNED);
    p.UnmountProgram = QStringLiteral("false");
    EXPECT_EQ(p.Disconnect(dir.filePath(QStringLiteral("Z"))), ERROR_DEVICE_IN_USE);
    p.UnmountProgram = QStringLiteral("true");
    EXPECT_EQ(p.Disconnect(dir.filePath(QStringLiteral("Z"))), 0);
}

namespace {

// A helper program standing in for "gio" or "mount": it writes its arguments to a log and runs
// the given shell lines.
QString helperScript(const QTemporaryDir &dir, const QString &name, const QString &body)
{
    const QString path = dir.filePath(name);
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write(
        ("#!/bin/sh\necho \"" + name + " $*\" >> \"" + dir.filePath(QStringLiteral("log")) + "\"\n" + body + "\n")
            .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QStringList helperLog(const QTemporaryDir &dir)
{
    QFile log(dir.filePath(QStringLiteral("log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// Connections as an ordinary user has them: a share the desktop already opened is used as it
// is, and a folder mapped twice comes back the same both times; a new one is opened through the desktop (an argument
// list, never a shell line), else through a file-system-table entry the user may mount; "mount -t cifs" is tried only
// where the system permits it, and a refusal is reported, never passed over.
TEST(DriveMapper, OrdinaryUsersConnectThroughTheDesktopOrTheirOwnEntries)
{
    struct Row
    {
        const char *name;
        QString gio; // shell lines of the desktop's helper; empty: no helper installed
        QString fstab;
        bool permitted;
        QString path;
        QString expected; // below the temporary folder; empty: refused
        QStringList ran;
    };
    const Row rows[] = {
        {"a share the desktop opened",
         QString(),
         QString(),
         false,
         QStringLiteral("\\\\SRV\\Plans\\Tower\\"),
         QStringLiteral("gvfs/smb-share:server=srv,share=plans/Tower/"),
         {}},
        {"opened through the desktop",
         QStringLiteral("mkdir -p \"$DESK/smb-share:server=srv,share=new\""),
         QString(),
         false,
         QStringLiteral("\\\\srv\\new\\jobs\\"),
         QStringLiteral("gvfs/smb-share:server=srv,share=new/jobs/"),
         {QStringLiteral("gio mount smb://srv/new")}},
        {"a user entry of the file-system table",
         QStringLiteral("exit 2"),
         QStringLiteral("# office\n//srv/user /mnt/office cifs user,noauto 0 0\n"),
         false,
         QStringLiteral("\\\\srv\\user\\a\\"),
         QStringLiteral("/mnt/office/a/"),
         {QStringLiteral("gio mount smb://srv/user"), QStringLiteral("mount /mnt/office")}},
        {"refused",
         QStringLiteral("exit 2"),
         QStringLiteral("//srv/other /mnt/o cifs noauto 0 0\n"),
         false,
         QStringLiteral("\\\\srv\\user\\a\\"),
         QString(),
         {QStringLiteral("gio mount smb://srv/user")}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString desk = dir.filePath(QStringLiteral("gvfs"));
        QDir().mkpath(desk + QStringLiteral("/smb-share:server=srv,share=plans"));
        QDir().mkpath(desk + QStringLiteral("/ftp:host=srv")); // not a network share the mapper knows
        auto provider = std::make_shared<SystemMountProvider>();
        provider->DesktopShares = desk;
        provider->MountTable = dir.filePath(QStringLiteral("mounts"));
        provider->GioProgram = row.gio.isEmpty()
            ? dir.filePath(QStringLiteral("no-gio"))
            : helperScript(dir, QStringLiteral("gio"), QStringLiteral("DESK=\"") + desk + u'"' + u'\n' + row.gio);
        // The helper "mount" records what it mounted in the mount table.
        provider->MountProgram =
            helperScript(dir, QStringLiteral("mount"),
                         QStringLiteral("echo \"//srv/user $1 cifs rw 0 0\" >> \"") + provider->MountTable + u'"');
        provider->UnmountProgram = helperScript(dir, QStringLiteral("umount"), QString());
        provider->SystemMountPermitted = row.permitted;
        provider->Fstab = dir.filePath(QStringLiteral("fstab"));
        QFile fstab(provider->Fstab);
        ASSERT_TRUE(fstab.open(QIODevice::WriteOnly));
        fstab.write(row.fstab.toUtf8());
        fstab.close();

        TZavDriveMapper mapper(nullptr, provider);
        QStringList messages;
        mapper.OnMessageEvent = [&](const QString &caption, const QString &message, rtl::TMsgDlgType,
                                    rtl::TMsgDlgButtons, int, rtl::TMsgDlgBtn, int &,
                                    QObject *) { messages << caption + QLatin1String(": ") + message; };
        const QString mapped = mapper.MapDrive(row.path);
        if (row.expected.isEmpty()) {
            EXPECT_EQ(mapped, QString());
            EXPECT_EQ(messages,
                      QStringList{QStringLiteral("Map Drive Error: Error 5 mapping drive to \"") + row.path + u'"'});
        } else {
            EXPECT_EQ(mapped, row.expected.startsWith(u'/') ? row.expected : dir.filePath(row.expected));
            // Asked again (a new project, Setup's OK), the mapper answers the same folder, never
            // the share it connected, and connects nothing more.
            EXPECT_EQ(mapper.MapDrive(row.path), mapped);
            EXPECT_TRUE(messages.isEmpty());
        }
        EXPECT_EQ(helperLog(dir), row.ran);
    }
}
