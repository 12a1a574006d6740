#pragma once
#include <QByteArray>
#include <QString>

namespace rtl {

// Keeps the other writers of a file the user owns out, across processes, from the moment a
// writer reads the file to merge its changes until its new version has taken the old one's name:
// otherwise the later of two writers ending together renames a file made from a copy that lacks
// the other's change. Every writer of the file takes it the same way.
//
// The lock is a file of its own beside the file (".<name>.lock", beside the file a link points
// at), opened without following a link planted at its name and locked with flock. It is made
// with the file's group and mode (the mode a new file would get when there is none yet), so every
// member of a group that shares the file can take it whatever their umask; one that may only read
// it locks it read-only. It is removed when released; a writer that got a lock on a lock file
// removed meanwhile takes the new one instead. A lock file nobody holds never keeps a writer
// waiting, also one of another user's this writer may not open (left by a session that was
// killed): that one is removed. A writer kept waiting shows the busy cursor.
class UserFileLock
{
public:
    // How long a writer waits for another before it gives up, and how long it waits before it
    // shows the busy cursor (in a program that shows one).
    static constexpr int kWaitMs = 15000;
    static constexpr int kQuietWaitMs = 200;

    // Waits up to waitMs for the lock; locked() tells whether it was taken, error() why not.
    explicit UserFileLock(const QString &fileName, int waitMs = kWaitMs);
    ~UserFileLock();
    UserFileLock(const UserFileLock &) = delete;
    UserFileLock &operator=(const UserFileLock &) = delete;

    bool locked() const { return m_fd >= 0; }
    // Why the lock was not taken, in words for the user ("another program has been writing it
    // for 15 seconds", "a link is in the way at ..."); empty when it was.
    const QString &error() const { return m_error; }
    // The lock file's name for the file: ".<name>.lock" beside it (beside the file a link names).
    static QString lockFileName(const QString &fileName);

private:
    int m_fd = -1;
    QByteArray m_lockPath;
    QString m_error;
};

} // namespace rtl
