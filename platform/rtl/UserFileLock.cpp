#include "platform/rtl/UserFileLock.h"

#include "platform/rtl/UserFile.h"
#include "platform/shell/CursorGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace rtl {

namespace {

constexpr int kOpenFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether any process holds a lock on the file, as the kernel lists them in /proc/locks
// ("1: FLOCK  ADVISORY  WRITE 4242 08:02:131090 0 EOF": the file as major:minor:inode). Told
// without opening it, so also of a lock file this user may not open. Taken as held when the
// list cannot be read.
bool lockFileHeld(const struct stat &file)
{
    QFile list(QStringLiteral("/proc/locks"));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return true;
    const QByteArray wanted = QByteArray::number(major(file.st_dev), 16).rightJustified(2, '0') + ':' +
        QByteArray::number(minor(file.st_dev), 16).rightJustified(2, '0') + ':' + QByteArray::number(file.st_ino);
    for (const QByteArray &line : list.readAll().split('\n'))
        for (const QByteArray &field : line.simplified().split(' '))
            if (field == wanted)
                return true;
    return false;
}

} // namespace

QString UserFileLock::lockFileName(const QString &fileName)
{
    const QFileInfo target(WrittenFileName(fileName));
    return target.absoluteDir().filePath(u'.' + target.fileName() + QStringLiteral(".lock"));
}

UserFileLock::UserFileLock(const QString &fileName, int waitMs)
{
    const QString lockName = lockFileName(fileName);
    m_lockPath = QFile::encodeName(lockName);
    const QByteArray target = QFile::encodeName(WrittenFileName(fileName));
    QElapsedTimer waited;
    waited.start();
    std::unique_ptr<shell::CursorGuard> busy;
    int refused = 0;
    for (;;) {
        int fd = ::open(m_lockPath.constData(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, 0666);
        if (fd >= 0) {
            // Made here, so its group and mode are ours to set: those of the file, so that whoever
            // may write the file may take its lock. Without the file the umask made it as it
            // makes the file.
            struct stat file = {};
            if (::stat(target.constData(), &file) == 0 && S_ISREG(file.st_mode)) {
                // Refused to a writer outside the file's group: the folder's group stays.
                [[maybe_unused]] const int grouped = ::fchown(fd, uid_t(-1), file.st_gid);
                [[maybe_unused]] const int moded = ::fchmod(fd, file.st_mode & 0666);
            }
        } else if (errno != EEXIST) {
            // No lock file can be made here (a folder this user may not write): nor can the file.
            m_error = qt_error_string(errno);
            return;
        } else {
            fd = ::open(m_lockPath.constData(), O_RDWR | kOpenFlags);
            // A writer who may only read the lock file locks it as well.
            if (fd < 0 && errno == EACCES)
                fd = ::open(m_lockPath.constData(), O_RDONLY | kOpenFlags);
        }
        if (fd < 0) {
            const int error = errno;
            if (error == ELOOP) {
                m_error = QStringLiteral("a link is in the way at its lock file %1").arg(lockName);
                return;
            }
            // Gone since it was seen (its holder released it): made again. Made by another writer
            // who has not given it the file's mode yet: tried again.
            if (error != ENOENT && error != EACCES) {
                m_error = qt_error_string(error);
                return;
            }
            // One this user may not open that nobody holds was left by a writer that ended
            // without releasing it (another user's, made with a mode that shuts others out): it
            // keeps no one out, so it is removed and a lock of this writer's own taken at once.
            struct stat left = {};
            const bool inspected =
                error == EACCES && ::lstat(m_lockPath.constData(), &left) == 0 && S_ISREG(left.st_mode);
            const bool held = inspected && lockFileHeld(left);
            if (inspected && !held) {
                if (::unlink(m_lockPath.constData()) == 0 || errno == ENOENT)
                    continue;
                m_error = QStringLiteral("its lock file %1, which nobody holds, may not be opened nor removed: %2")
                              .arg(lockName, qt_error_string(errno));
                return;
            }
            // Held by its owner: a writer at work, waited for like any other.
            refused = error == EACCES && !held ? error : 0;
        } else {
            struct stat held = {};
            if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
                ::close(fd);
                m_error = QStringLiteral("its lock file %1 is not a file").arg(lockName);
                return;
            }
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                // A lock got on a lock file its holder removed meanwhile keeps no one out.
                struct stat named = {};
                if (::lstat(m_lockPath.constData(), &named) == 0 && sameFile(held, named)) {
                    m_fd = fd;
                    return;
                }
                ::close(fd);
            } else {
                const int error = errno;
                ::close(fd);
                if (error != EWOULDBLOCK && error != EINTR) {
                    m_error = qt_error_string(error);
                    return;
                }
            }
            refused = 0;
        }
        if (waited.elapsed() > waitMs) {
            m_error = refused
                ? QStringLiteral("its lock file %1 may not be opened: %2").arg(lockName, qt_error_string(refused))
                : QStringLiteral("another program has been writing it for %1 seconds").arg((waitMs + 999) / 1000);
            return;
        }
        // A wait the user would see as a window that stopped answering shows the busy cursor.
        if (!busy && waited.elapsed() > kQuietWaitMs && QCoreApplication::instance() &&
            QThread::currentThread() == QCoreApplication::instance()->thread())
            busy = std::make_unique<shell::CursorGuard>(Qt::BusyCursor);
        ::usleep(2000);
    }
}

UserFileLock::~UserFileLock()
{
    if (m_fd < 0)
        return;
    // Removed before it is released: whoever opened it meanwhile finds it gone once they hold it
    // and takes the next one.
    ::unlink(m_lockPath.constData());
    ::close(m_fd);
}

} // namespace rtl
