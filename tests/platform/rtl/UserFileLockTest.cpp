// Invariants: the writers of one settings file or registry store, each in a process of its own,
// that end their sessions together each keep every change they made: none renames a file made
// from a copy that lacks another's change, and every save says it saved. The lock they share is
// made with the file's group and mode, so another member of that group takes it whatever the
// umask, and it never follows a link planted at its name: a save that cannot take it says why and
// leaves the file as it was. What writes killed before their rename left is gone after the next
// write; files of any other name stay.
#include "platform/rtl/UserFileLock.h"

#include "common/TestFiles.h"
#include "platform/ini/IniFile.h"
#include "platform/registry/RegistryStore.h"

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

enum class Kind { Settings, Registry };

// The two stores a session writes, for tests that hold for both.
struct StoreKind
{
    const char *name;
    Kind kind;
};
const StoreKind kStoreKinds[] = {{"settings file", Kind::Settings}, {"registry store", Kind::Registry}};

const QString kSection = QStringLiteral("Main");
const QString kKey = QStringLiteral("Software\\Brennaveld\\Scribvane");

// One session's writer of a store, as the control's session uses it: it reads the store when the
// session starts and saves its changes when the session ends.
class Session
{
public:
    virtual ~Session() = default;
    virtual void set(const QString &name, const QString &value) = 0;
    virtual void remove(const QString &name) = 0;
    // Whether every write said it saved; why not in `error`.
    virtual bool save(QString &error) = 0;
};

// The settings file as the control keeps it: what it knows the file held when the session
// started, and one save at the end.
class SettingsSession : public Session
{
public:
    explicit SettingsSession(const QString &fileName) : m_file(fileName) { m_known.noteRead(m_file); }
    void set(const QString &name, const QString &value) override { m_file.writeString(kSection, name, value); }
    void remove(const QString &name) override { m_file.deleteKey(kSection, name); }
    bool save(QString &error) override { return m_file.updateFile(m_known, &error); }

private:
    ini::IniFile m_file;
    ini::KnownValues m_known;
};

// The registry store as the control's savers keep it: read when the session starts, each change
// written as it is made.
class RegistrySession : public Session
{
public:
    explicit RegistrySession(const QString &fileName) : m_store(fileName) { }
    void set(const QString &name, const QString &value) override
    {
        note(m_store.createKey(reg::HKEY_CURRENT_USER, kKey));
        note(
            m_store.setValue(reg::HKEY_CURRENT_USER, kKey, name, reg::REG_SZ, reg::RegistryStore::encodeString(value)));
    }
    void remove(const QString &name) override { note(m_store.deleteValue(reg::HKEY_CURRENT_USER, kKey, name)); }
    bool save(QString &error) override
    {
        error = m_error;
        return m_error.isEmpty();
    }

private:
    void note(bool done)
    {
        if (!done && m_error.isEmpty())
            m_error = m_store.lastError().isEmpty() ? QStringLiteral("refused") : m_store.lastError();
    }
    reg::RegistryStore m_store;
    QString m_error;
};

std::unique_ptr<Session> startSession(Kind kind, const QString &fileName)
{
    if (kind == Kind::Settings)
        return std::make_unique<SettingsSession>(fileName);
    return std::make_unique<RegistrySession>(fileName);
}

QString fileNameIn(const QTemporaryDir &dir, Kind kind)
{
    return dir.filePath(kind == Kind::Settings ? QStringLiteral("ScribvaneXL.ini") : QStringLiteral("registry.json"));
}

// The store's values as a new session reads them; "<missing>" for a value it lacks.
QString valueIn(Kind kind, const QString &fileName, const QString &name)
{
    const QString missing = QStringLiteral("<missing>");
    if (kind == Kind::Settings)
        return ini::IniFile(fileName).readString(kSection, name, missing);
    reg::RegistryStore store(fileName);
    uint32_t type = 0;
    QByteArray data;
    if (!store.queryValue(reg::HKEY_CURRENT_USER, kKey, name, type, data))
        return missing;
    return reg::RegistryStore::decodeString(data);
}

// A store with the given values, written by a session of this process.
void makeStore(Kind kind, const QString &fileName, const std::vector<std::pair<QString, QString>> &values)
{
    auto session = startSession(kind, fileName);
    for (const auto &[name, value] : values)
        session->set(name, value);
    QString error;
    ASSERT_TRUE(session->save(error)) << error.toStdString();
}

// Waits up to the time limit for the child; false (and the child killed) when it did not end.
bool waitForChild(pid_t child, int &status, int limitMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            return true;
        if (done < 0 || waited.elapsed() > limitMs) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
        usleep(2000);
    }
}

// Starts one process per writer; each starts its session (reads the store), says so, and waits;
// when every one has read, all are told at once to make their changes and end. The answers are
// the writers' exit statuses: 0 when every save said it saved.
std::vector<int> endTogether(Kind kind, const QString &fileName,
                             const std::vector<std::function<void(Session &)>> &writers)
{
    int ready[2], go[2];
    if (pipe(ready) != 0 || pipe(go) != 0) {
        ADD_FAILURE() << "no pipes";
        return {};
    }
    std::vector<pid_t> children;
    for (const auto &write : writers) {
        const pid_t child = fork();
        if (child < 0) {
            ADD_FAILURE() << "fork failed";
            break;
        }
        if (child == 0) {
            close(ready[0]);
            close(go[1]);
            auto session = startSession(kind, fileName);
            char byte = 1;
            if (::write(ready[1], &byte, 1) != 1)
                _exit(3);
            // Every writer has read the store by the time this returns.
            while (::read(go[0], &byte, 1) > 0) { }
            write(*session);
            QString error;
            if (!session->save(error)) {
                fprintf(stderr, "%s\n", qPrintable(error));
                _exit(1);
            }
            _exit(0);
        }
        children.push_back(child);
    }
    close(ready[1]);
    close(go[0]);
    size_t started = 0;
    QElapsedTimer waited;
    waited.start();
    while (started < children.size() && waited.elapsed() < 30000) {
        pollfd p{ready[0], POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char byte;
            if (::read(ready[0], &byte, 1) != 1)
                break;
            ++started;
        }
    }
    EXPECT_EQ(started, children.size()) << "not every writer started its session";
    close(go[1]);
    close(ready[0]);
    std::vector<int> statuses;
    for (const pid_t child : children) {
        int status = -1;
        if (!waitForChild(child, status, 60000))
            ADD_FAILURE() << "a writer did not end within a minute";
        statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    return statuses;
}

// What a writer running as that user, with that group as its only one and a umask that lets
// nobody else in, gets when it asks for the lock: 0 taken, 1 held by another, 2 anything else
// (its reason on the error output).
int lockAsUser(const QString &file, int waitMs, uid_t uid, gid_t gid)
{
    const pid_t child = fork();
    if (child == 0) {
        const gid_t groups[] = {gid};
        if (setgroups(1, groups) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
            _exit(3);
        umask(077);
        int result = 2;
        {
            const rtl::UserFileLock lock(file, waitMs);
            if (lock.locked())
                result = 0;
            else if (lock.error().startsWith(QStringLiteral("another program has been writing it")))
                result = 1;
            else
                fprintf(stderr, "%s\n", qPrintable(lock.error()));
        }
        _exit(result);
    }
    int status = -1;
    EXPECT_TRUE(waitForChild(child, status, 60000));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The files in the folder, sorted by name, as one line.
std::string filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names.join(u' ').toStdString();
}

} // namespace

// Two or three sessions, each in a process of its own with the store as it read it when it
// started, end at the same moment; each changed a setting of its own and added one (a registry
// session also deletes a value of its own). Every round every change of each is in the store, the
// values nobody changed are as they were, and every save said it saved.
TEST(UserFileLock, WritersEndingTogetherEachKeepEveryChange)
{
    struct Row
    {
        const char *name;
        Kind kind;
        int writers;
    };
    const Row rows[] = {{"two sessions, settings file", Kind::Settings, 2},
                        {"three sessions, settings file", Kind::Settings, 3},
                        {"two sessions, registry store", Kind::Registry, 2},
                        {"three sessions, registry store", Kind::Registry, 3}};
    constexpr int kRounds = 20;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        int lost = 0;
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(round);
            QTemporaryDir dir;
            const QString file = fileNameIn(dir, row.kind);
            std::vector<std::pair<QString, QString>> start{{QStringLiteral("Untouched"), QStringLiteral("start")}};
            for (int w = 0; w < row.writers; ++w) {
                start.push_back({QStringLiteral("Setting %1").arg(w), QStringLiteral("start")});
                start.push_back({QStringLiteral("Gone %1").arg(w), QStringLiteral("start")});
            }
            ASSERT_NO_FATAL_FAILURE(makeStore(row.kind, file, start));
            std::vector<std::function<void(Session &)>> writers;
            for (int w = 0; w < row.writers; ++w)
                writers.push_back([w, round, kind = row.kind](Session &session) {
                    session.set(QStringLiteral("Setting %1").arg(w),
                                QStringLiteral("writer %1 round %2").arg(w).arg(round));
                    session.set(QStringLiteral("Added by %1").arg(w), QString::number(round));
                    if (kind == Kind::Registry)
                        session.remove(QStringLiteral("Gone %1").arg(w));
                });
            const std::vector<int> statuses = endTogether(row.kind, file, writers);
            EXPECT_EQ(statuses, std::vector<int>(size_t(row.writers), 0)) << "a save did not say it saved";
            bool whole = true;
            for (int w = 0; w < row.writers; ++w) {
                const QString setting = valueIn(row.kind, file, QStringLiteral("Setting %1").arg(w));
                const QString added = valueIn(row.kind, file, QStringLiteral("Added by %1").arg(w));
                const QString gone = valueIn(row.kind, file, QStringLiteral("Gone %1").arg(w));
                EXPECT_EQ(setting, QStringLiteral("writer %1 round %2").arg(w).arg(round)) << "writer " << w;
                EXPECT_EQ(added, QString::number(round)) << "writer " << w;
                const QString goneExpected =
                    row.kind == Kind::Registry ? QStringLiteral("<missing>") : QStringLiteral("start");
                EXPECT_EQ(gone, goneExpected) << "writer " << w;
                whole = whole && setting == QStringLiteral("writer %1 round %2").arg(w).arg(round) &&
                    added == QString::number(round) && gone == goneExpected;
            }
            EXPECT_EQ(valueIn(row.kind, file, QStringLiteral("Untouched")), QStringLiteral("start"));
            lost += whole ? 0 : 1;
            EXPECT_EQ(filesIn(dir.path()), QFileInfo(file).fileName().toStdString()) << "left beside the store";
        }
        EXPECT_EQ(lost, 0) << "rounds that lost a change: " << lost << " of " << kRounds;
    }
}

// Sessions of the settings file end together: one deletes a setting the others read and left
// alone, each of the others changes one of its own. The deleted setting does not come back with
// a later save of the others, and every change is kept.
TEST(UserFileLock, ASettingOneSessionDeletedStaysDeletedWhenOthersEndWithIt)
{
    constexpr int kRounds = 20;
    for (const int writerCount : {2, 3}) {
        SCOPED_TRACE(writerCount);
        int revived = 0;
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(round);
            QTemporaryDir dir;
            const QString file = fileNameIn(dir, Kind::Settings);
            ASSERT_NO_FATAL_FAILURE(makeStore(Kind::Settings, file,
                                              {{QStringLiteral("Untouched"), QStringLiteral("start")},
                                               {QStringLiteral("Gone"), QStringLiteral("start")}}));
            std::vector<std::function<void(Session &)>> writers;
            writers.push_back([](Session &session) { session.remove(QStringLiteral("Gone")); });
            for (int w = 1; w < writerCount; ++w)
                writers.push_back([w, round](Session &session) {
                    session.set(QStringLiteral("Setting %1").arg(w), QStringLiteral("round %1").arg(round));
                });
            const std::vector<int> statuses = endTogether(Kind::Settings, file, writers);
            EXPECT_EQ(statuses, std::vector<int>(size_t(writerCount), 0)) << "a save did not say it saved";
            const QString gone = valueIn(Kind::Settings, file, QStringLiteral("Gone"));
            EXPECT_EQ(gone, QStringLiteral("<missing>"));
            revived += gone == QStringLiteral("<missing>") ? 0 : 1;
            for (int w = 1; w < writerCount; ++w)
                EXPECT_EQ(valueIn(Kind::Settings, file, QStringLiteral("Setting %1").arg(w)),
                          QStringLiteral("round %1").arg(round));
            EXPECT_EQ(valueIn(Kind::Settings, file, QStringLiteral("Untouched")), QStringLiteral("start"));
        }
        EXPECT_EQ(revived, 0) << "rounds that brought the deleted setting back: " << revived << " of " << kRounds;
    }
}

// A link planted at the lock's name (to a file of the writer's) is never followed: the save says
// why and the store, the link and the file it names stay as they were.
TEST(UserFileLock, ALinkPlantedAtTheLocksNameIsNotFollowed)
{
    for (const StoreKind &row : kStoreKinds) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString file = fileNameIn(dir, row.kind);
        ASSERT_NO_FATAL_FAILURE(makeStore(row.kind, file, {{QStringLiteral("Theme"), QStringLiteral("1")}}));
        const QByteArray before = testsupport::ReadFileBytes(file);
        const QString victim = dir.filePath(QStringLiteral("victim"));
        ASSERT_TRUE(testsupport::WriteFileBytes(victim, "the writer's own file"));
        ASSERT_EQ(chmod(QFile::encodeName(victim).constData(), 0600), 0);
        const QString lockName = rtl::UserFileLock::lockFileName(file);
        ASSERT_EQ(QFileInfo(lockName).fileName(), u'.' + QFileInfo(file).fileName() + QStringLiteral(".lock"));
        ASSERT_TRUE(QFile::link(victim, lockName));

        auto session = startSession(row.kind, file);
        session->set(QStringLiteral("Theme"), QStringLiteral("2"));
        QString error;
        EXPECT_FALSE(session->save(error));
        const QString kindName =
            row.kind == Kind::Settings ? QStringLiteral("settings file %1: ") : QStringLiteral("registry store %1: ");
        const QString says = QStringLiteral("Unable to lock ") + kindName.arg(file) +
            QStringLiteral("a link is in the way at its lock file %1").arg(lockName) +
            (row.kind == Kind::Settings ? QStringLiteral("; the file was left unchanged.")
                                        : QStringLiteral("; it was left unchanged."));
        EXPECT_EQ(error.toStdString(), says.toStdString());
        EXPECT_EQ(testsupport::ReadFileBytes(file), before);
        EXPECT_TRUE(QFileInfo(lockName).isSymLink());
        EXPECT_EQ(testsupport::ReadFileBytes(victim), QByteArray("the writer's own file"));
        struct stat st = {};
        ASSERT_EQ(stat(QFile::encodeName(victim).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
}

// The settings file is shared by a group in a folder of the group's; a writer whose umask lets no
// one else in takes the lock, and another member of the group, another user, finds it held (and
// not refused to them), then takes it once it is released.
TEST(UserFileLock, AnotherMemberOfTheFilesGroupTakesItWhateverTheUmask)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "acting as another user takes the administrator";
    constexpr gid_t kGroup = 4711;
    constexpr uid_t kOtherUser = 4712;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray folderPath = QFile::encodeName(folder);
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_EQ(chown(folderPath.constData(), 0, kGroup), 0);
    ASSERT_EQ(chmod(folderPath.constData(), 02775), 0);
    const QString file = folder + QStringLiteral("/ScribvaneXL.ini");
    ASSERT_TRUE(testsupport::WriteFileBytes(file, "[Main]\r\nTheme=1\r\n"));
    ASSERT_EQ(chown(QFile::encodeName(file).constData(), 0, kGroup), 0);
    ASSERT_EQ(chmod(QFile::encodeName(file).constData(), 0660), 0);

    auto otherMemberTries = [&] { return lockAsUser(file, 300, kOtherUser, kGroup); };

    const mode_t umaskBefore = umask(077);
    {
        rtl::UserFileLock lock(file);
        umask(umaskBefore);
        ASSERT_TRUE(lock.locked()) << lock.error().toStdString();
        struct stat st = {};
        ASSERT_EQ(lstat(QFile::encodeName(rtl::UserFileLock::lockFileName(file)).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0660u);
        EXPECT_EQ(st.st_gid, kGroup);
        EXPECT_EQ(otherMemberTries(), 1) << "the other member did not find the lock held";
    }
    umask(umaskBefore);
    EXPECT_EQ(otherMemberTries(), 0) << "the other member could not take the released lock";
    EXPECT_EQ(filesIn(folder), "ScribvaneXL.ini");
}

// A lock file of another user's that this writer may not open (mode 0600, left by a session that
// was killed): when nobody holds it, the writer removes it and takes a lock of its own at once;
// while its owner holds it, the writer finds it held, as any lock.
TEST(UserFileLock, AnotherUsersLockFileNobodyHoldsKeepsNoWriterWaiting)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "acting as another user takes the administrator";
    constexpr uid_t kWriter = 4714, kLeftBy = 4715;
    QTemporaryDir dir;
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString folder = dir.filePath(QStringLiteral("settings"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(chown(QFile::encodeName(folder).constData(), kWriter, kWriter), 0);
    const QString file = folder + QStringLiteral("/ScribvaneXL.ini");
    const QByteArray lockName = QFile::encodeName(rtl::UserFileLock::lockFileName(file));

    auto writerTries = [&](int waitMs) { return lockAsUser(file, waitMs, kWriter, kWriter); };
    auto leaveLock = [&] {
        ASSERT_TRUE(testsupport::WriteFileBytes(QFile::decodeName(lockName), QByteArray()));
        ASSERT_EQ(chown(lockName.constData(), kLeftBy, kLeftBy), 0);
        ASSERT_EQ(chmod(lockName.constData(), 0600), 0);
    };

    ASSERT_NO_FATAL_FAILURE(leaveLock());
    {
        const int held = ::open(lockName.constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(flock(held, LOCK_EX), 0);
        EXPECT_EQ(writerTries(300), 1) << "the writer did not find its owner's lock held";
        ::close(held);
    }
    EXPECT_EQ(writerTries(rtl::UserFileLock::kWaitMs), 0) << "a lock nobody holds kept the writer out";
    EXPECT_EQ(filesIn(folder), "") << "the lock left behind is gone, and the writer's own with its release";
}

// A writer kept waiting for another shows the busy cursor while it waits, and puts the cursor
// back when it gives up.
TEST(UserFileLock, AWriterKeptWaitingShowsTheBusyCursor)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ScribvaneXL.ini"));
    const rtl::UserFileLock other(file);
    ASSERT_TRUE(other.locked());
    std::atomic<bool> waiting{true}, busyShown{false};
    std::thread watcher([&] {
        while (waiting) {
            const QCursor *cursor = QGuiApplication::overrideCursor();
            if (cursor && cursor->shape() == Qt::BusyCursor)
                busyShown = true;
            usleep(1000);
        }
    });
    {
        const rtl::UserFileLock lock(file, 1000);
        EXPECT_FALSE(lock.locked());
    }
    waiting = false;
    watcher.join();
    EXPECT_TRUE(busyShown);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A writer killed before its rename leaves its temporary file beside the store; the next write
// removes it and leaves files of any other name, another store's temporary file included.
TEST(UserFileLock, TheTemporaryFileOfAKilledWriteIsRemovedByTheNextWrite)
{
    for (const StoreKind &row : kStoreKinds) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString file = fileNameIn(dir, row.kind);
        const QString name = QFileInfo(file).fileName();
        ASSERT_NO_FATAL_FAILURE(makeStore(row.kind, file, {{QStringLiteral("Theme"), QStringLiteral("1")}}));
        const QStringList others{QStringLiteral(".other.ini.0123abcd.tmp"), name + QStringLiteral(".0123abcd.tmp"),
                                 u'.' + name + QStringLiteral(".0123abcd.tmp.keep"),
                                 u'.' + name + QStringLiteral(".0123ABCD.tmp")};
        for (const QString &other : others)
            ASSERT_TRUE(testsupport::WriteFileBytes(dir.filePath(other), "x"));
        const QStringList temporaryPattern{u'.' + name + QStringLiteral(".????????.tmp")};
        // A writer writes a large value over and over and is killed the moment its temporary file
        // is seen.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto session = startSession(row.kind, file);
            for (int i = 0;; ++i) {
                session->set(QStringLiteral("Notes"), QString(2 * 1024 * 1024, QChar(u'a' + i % 2)));
                QString error;
                if (!session->save(error))
                    _exit(1);
            }
        }
        QStringList left;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 30000) {
            left = QDir(dir.path()).entryList(temporaryPattern, QDir::Files | QDir::Hidden);
            left.removeAll(u'.' + name + QStringLiteral(".0123ABCD.tmp"));
            if (!left.isEmpty())
                break;
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        left = QDir(dir.path()).entryList(temporaryPattern, QDir::Files | QDir::Hidden);
        left.removeAll(u'.' + name + QStringLiteral(".0123ABCD.tmp"));
        ASSERT_FALSE(left.isEmpty()) << "no kill met a write before its rename";

        auto next = startSession(row.kind, file);
        next->set(QStringLiteral("Theme"), QStringLiteral("2"));
        QString error;
        ASSERT_TRUE(next->save(error)) << error.toStdString();
        QStringList expected = others;
        expected.append(name);
        expected.sort();
        EXPECT_EQ(filesIn(dir.path()), expected.join(u' ').toStdString());
        EXPECT_EQ(valueIn(row.kind, file, QStringLiteral("Theme")), QStringLiteral("2"));
    }
}
