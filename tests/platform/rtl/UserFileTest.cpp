// Invariants: a file the user owns is replaced whole or not at all. When the system refuses a
// write, even one small enough to sit in a buffer until the end, the previous file keeps every
// byte, no temporary file is left beside it, and the answer carries the system's own reason.
// Anything under a file's name that is not a regular file (a pipe, a device, a folder, a socket)
// is named for what it is, and nothing here ever opens it.
#include "platform/rtl/UserFile.h"

#include "common/FileSizeLimit.h"
#include "common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

TEST(UserFile, AWriteTheSystemRefusesKeepsThePreviousFileAndSaysWhy)
{
    struct Row
    {
        const char *name;
        qsizetype newSize;
    };
    // 10 KB fits a file's buffer whole, so only a flush at the end meets the refusal.
    const Row rows[] = {{"small enough to be buffered", 10 * 1024}, {"larger than any buffer", 300 * 1024}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("job.svwb"));
        const QByteArray previous(1000, 'p');
        ASSERT_TRUE(rtl::WriteFileAtomically(file, previous));
        rtl::FileWriteResult result;
        {
            testsupport::FileSizeLimit limit(4096);
            ASSERT_TRUE(limit.valid());
            result = rtl::WriteFileAtomically(file, QByteArray(row.newSize, 'n'));
        }
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.reason, qt_error_string(EFBIG));
        EXPECT_EQ(testsupport::ReadFileBytes(file), previous);
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("job.svwb")});
    }
}

TEST(UserFile, AReplacedFileKeepsItsRightsAndALinkStaysALink)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shared.ini"));
    ASSERT_TRUE(rtl::WriteFileAtomically(file, "old"));
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QString link = dir.filePath(QStringLiteral("link.ini"));
    ASSERT_TRUE(QFile::link(file, link));

    ASSERT_TRUE(rtl::WriteFileAtomically(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(testsupport::ReadFileBytes(file), "new");
    EXPECT_EQ(QFileInfo(file).permissions() &
                  (QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                   QFile::WriteOther),
              QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
}

// A new file gets exactly the rights asked for (the process's mask does not narrow them), or the
// mask's default when none are asked; a file already there keeps its own whatever is asked.
TEST(UserFile, ANewFileGetsExactlyTheRightsAskedAndAnOldOneKeepsItsOwn)
{
    struct Row
    {
        const char *name;
        int existing; // the rights of the file already there; -1: none there
        int asked;
        mode_t expected;
    };
    const Row rows[] = {
        {"new, owner only asked (the update service's passwords)", -1, 0600, 0600},
        {"new, shared with the group asked (the shared style sets)", -1, 0664, 0664},
        {"new, nothing asked: the mask's default", -1, -1, 0644},
        {"old with owner and group reading, owner only asked", 0640, 0600, 0640},
        {"old with owner only, nothing asked", 0600, -1, 0600},
    };
    const mode_t previousMask = ::umask(022);
    const auto restoreMask = qScopeGuard([&] { ::umask(previousMask); });
    QTemporaryDir dir;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = dir.filePath(QString::fromLatin1(row.name).left(12) + QStringLiteral(".ini"));
        QFile::remove(file);
        if (row.existing >= 0) {
            ASSERT_TRUE(testsupport::WriteFileBytes(file, "old"));
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode_t(row.existing)), 0);
        }
        ASSERT_TRUE(rtl::WriteFileAtomically(file, "new", row.asked));
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, row.expected) << std::oct << (st.st_mode & 07777);
        EXPECT_EQ(testsupport::ReadFileBytes(file), "new");
    }
}

// The new file is the old one's in all but its bytes: an administrator's save (or a colleague's,
// for the group) does not take a file from its owner and group.
TEST(UserFile, AReplacedFileKeepsItsOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "gives a file to another user: run as root";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("job.svwb"));
    const QByteArray name = QFile::encodeName(file);
    ASSERT_TRUE(rtl::WriteFileAtomically(file, "old"));
    ASSERT_EQ(::chown(name.constData(), 12345, 23456), 0);
    ASSERT_EQ(::chmod(name.constData(), 02660), 0);

    ASSERT_TRUE(rtl::WriteFileAtomically(file, "new"));
    struct stat st = {};
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 12345u);
    EXPECT_EQ(st.st_gid, 23456u);
    EXPECT_EQ(st.st_mode & 07777, 02660u);
    EXPECT_EQ(testsupport::ReadFileBytes(file), "new");
}

TEST(UserFile, OnlyRegularFilesAreTakenForFiles)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("plan.dxf"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString socket = dir.filePath(QStringLiteral("s.pdf"));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socket);
    ASSERT_LT(size_t(socketName.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketName.constData(), size_t(socketName.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    const auto closeSocket = qScopeGuard([fd] { ::close(fd); });
    const QString regular = dir.filePath(QStringLiteral("plan.tif"));
    ASSERT_TRUE(testsupport::WriteFileBytes(regular, "II*"));
    const QString link = dir.filePath(QStringLiteral("link.tif"));
    ASSERT_TRUE(QFile::link(regular, link));

    struct Row
    {
        const char *name;
        QString path;
        QString reason;
    };
    const Row rows[] = {
        {"pipe", fifo, QStringLiteral("it is a pipe, not a file")},
        {"device", QStringLiteral("/dev/zero"), QStringLiteral("it is a device, not a file")},
        {"folder", dir.path(), QStringLiteral("it is a folder, not a file")},
        {"socket", socket, QStringLiteral("it is a socket, not a file")},
        {"regular file", regular, QString()},
        {"link to a regular file", link, QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(rtl::NotARegularFileReason(row.path), row.reason);
        EXPECT_EQ(rtl::ExistsButIsNotARegularFile(row.path), !row.reason.isEmpty());
    }
    EXPECT_EQ(rtl::NotARegularFileReason(dir.filePath(QStringLiteral("none"))), qt_error_string(ENOENT));
    EXPECT_FALSE(rtl::ExistsButIsNotARegularFile(dir.filePath(QStringLiteral("none"))));

    // Nothing is written over what is not a file.
    EXPECT_FALSE(rtl::WriteFileAtomically(fifo, "x").ok);
    EXPECT_FALSE(QFileInfo(fifo).isFile());
}
