#include "platform/rtl/UserFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace rtl {

namespace {

QString systemReason(int error)
{
    return qt_error_string(error);
}

FileWriteResult failed(int error)
{
    return FileWriteResult{false, systemReason(error)};
}

// Writes every byte, going on after short writes and interruptions; false with errno set when the
// system refuses (a full disk answers ENOSPC here, a file over the size limit EFBIG).
bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(qMin<qint64>(size, qint64(1) << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Opens a new file of a name no one else uses in the target's folder. The mode passes through the
// process's umask, as it would for a file created in place.
int createTemporary(const QString &folder, const QString &name, QByteArray &tempPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate =
            QDir(folder).filePath(QStringLiteral(".%1.%2.tmp")
                                      .arg(name)
                                      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        tempPath = QFile::encodeName(candidate);
        const int fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// What createTemporary names: ".<name>.<8 hex digits>.tmp".
bool isTemporaryOf(const QString &entry, const QString &name)
{
    const QString prefix = u'.' + name + u'.';
    const QString suffix = QStringLiteral(".tmp");
    if (entry.size() != prefix.size() + 8 + suffix.size() || !entry.startsWith(prefix) || !entry.endsWith(suffix))
        return false;
    const QStringView digits = QStringView(entry).mid(prefix.size(), 8);
    return std::all_of(digits.begin(), digits.end(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

// Gives the new file the old one's extended attributes, its ACL among them (the kernel keeps
// an access ACL as the attribute "system.posix_acl_access"): a colleague let in by an ACL entry
// can still save the file after someone else has. 0 when every attribute is carried over (or the
// file system keeps none), else the reason. Security labels are the system's to give a new file:
// one it refuses to copy is left as the system made it.
int copyExtendedAttributes(const QByteArray &from, int toFd)
{
    QByteArray names;
    for (;;) {
        const ssize_t size = ::listxattr(from.constData(), nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? 0 : errno;
        names.resize(qsizetype(size));
        const ssize_t got = size == 0 ? 0 : ::listxattr(from.constData(), names.data(), size_t(names.size()));
        if (got >= 0) {
            names.resize(qsizetype(got));
            break;
        }
        if (errno != ERANGE)
            return errno;
    }
    QByteArray value;
    for (qsizetype at = 0; at < names.size();) {
        const char *name = names.constData() + at;
        at += qsizetype(qstrlen(name)) + 1;
        ssize_t got = -1;
        for (;;) {
            const ssize_t size = ::getxattr(from.constData(), name, nullptr, 0);
            if (size < 0)
                break;
            value.resize(qsizetype(size));
            got = size == 0 ? 0 : ::getxattr(from.constData(), name, value.data(), size_t(value.size()));
            if (got >= 0 || errno != ERANGE)
                break;
        }
        const bool label = qstrncmp(name, "security.", 9) == 0;
        if (got < 0) {
            // Removed meanwhile, or not for this user to read (as trusted attributes are not).
            if (errno == ENODATA || errno == EPERM || errno == EACCES)
                continue;
            return errno;
        }
        if (::fsetxattr(toFd, name, value.constData(), size_t(got), 0) != 0 && !label)
            return errno;
    }
    return 0;
}

} // namespace

int GiveFileAttributesOf(const QString &fileName, int fd)
{
    const QByteArray from = QFile::encodeName(fileName);
    struct stat old = {};
    if (::stat(from.constData(), &old) != 0)
        return errno;
    // The new file is the old one's but for its bytes: its owner where this user may give it
    // (the administrator may), its group where this user is a member, then its mode (a change of
    // owner clears the set-id bits), then its ACL and other attributes. Otherwise one user's save
    // in a shared folder would take the file from its owner, group and the colleagues its ACL
    // lets in.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)!::fchown(fd, uid_t(-1), old.st_gid);
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        return errno;
    return copyExtendedAttributes(from, fd);
}

QString WrittenFileName(const QString &fileName)
{
    // A link is followed: the file it names is the one replaced, the link stays.
    const QFileInfo given(fileName);
    if (given.isSymLink()) {
        const QString resolved = given.canonicalFilePath();
        if (!resolved.isEmpty())
            return resolved;
    }
    return given.absoluteFilePath();
}

void RemoveStaleTemporaries(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    const QFileInfo info(WrittenFileName(fileName));
    const QDir folder = info.absoluteDir();
    for (const QString &entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks))
        if (isTemporaryOf(entry, info.fileName()))
            ::unlink(QFile::encodeName(folder.filePath(entry)).constData());
}

FileWriteResult WriteFileAtomically(const QString &fileName, const QByteArray &bytes, int newFilePermissions)
{
    if (fileName.isEmpty())
        return failed(ENOENT);
    const QFileInfo info(WrittenFileName(fileName));
    const QString folder = info.absolutePath();

    struct stat old = {};
    const QByteArray targetPath = QFile::encodeName(info.absoluteFilePath());
    const bool exists = ::stat(targetPath.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return FileWriteResult{false, NotARegularFileReason(info.absoluteFilePath())};

    QByteArray tempPath;
    const int fd = createTemporary(folder, info.fileName(), tempPath);
    if (fd < 0)
        return failed(errno);
    auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(tempPath.constData());
        return failed(error);
    };
    if (exists) {
        if (const int error = GiveFileAttributesOf(info.absoluteFilePath(), fd); error != 0)
            return abandon(error);
    } else if (newFilePermissions >= 0) {
        if (::fchmod(fd, mode_t(newFilePermissions) & 07777) != 0)
            return abandon(errno);
    }
    if (!writeAll(fd, bytes.constData(), bytes.size()))
        return abandon(errno);
    // The bytes must be on the disk before the name points at them, or a crash or a full disk found
    // only at write-back leaves an empty file under the old name.
    if (::fsync(fd) != 0)
        return abandon(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(tempPath.constData());
        return failed(error);
    }
    if (::rename(tempPath.constData(), targetPath.constData()) != 0) {
        const int error = errno;
        ::unlink(tempPath.constData());
        return failed(error);
    }
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return FileWriteResult{true, QString()};
}

QString NotARegularFileReason(const QString &fileName)
{
    struct stat st = {};
    if (fileName.isEmpty() || ::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return systemReason(fileName.isEmpty() ? ENOENT : errno);
    if (S_ISREG(st.st_mode))
        return QString();
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("it is a folder, not a file");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("it is a pipe, not a file");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("it is a socket, not a file");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("it is a device, not a file");
    return QStringLiteral("it is not a regular file");
}

FileWriteResult KeepFileAside(const QString &fileName, QString &keptAs)
{
    const QByteArray from = QFile::encodeName(fileName);
    for (int n = 1; n < 1000; ++n) {
        const QString candidate =
            fileName + QStringLiteral(".kept-aside") + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
        struct stat st = {};
        if (::lstat(QFile::encodeName(candidate).constData(), &st) == 0)
            continue;
        // A second name first, then the old one goes: the file is never without a name.
        if (::link(from.constData(), QFile::encodeName(candidate).constData()) != 0) {
            if (errno == EEXIST)
                continue;
            if (::rename(from.constData(), QFile::encodeName(candidate).constData()) != 0)
                return failed(errno);
        } else if (::unlink(from.constData()) != 0) {
            const int error = errno;
            ::unlink(QFile::encodeName(candidate).constData());
            return failed(error);
        }
        keptAs = candidate;
        return FileWriteResult{true, QString()};
    }
    return failed(EEXIST);
}

bool ExistsButIsNotARegularFile(const QString &fileName)
{
    struct stat st = {};
    return !fileName.isEmpty() && ::stat(QFile::encodeName(fileName).constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

} // namespace rtl
