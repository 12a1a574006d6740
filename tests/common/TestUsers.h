#pragma once
// Users and groups a test makes as the administrator (useradd, groupadd) for its own time, to run
// code as real users of a shared folder; removed again at its end, whatever its outcome.
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

// A user made for one test (by the administrator) and removed at its end with its own group.
struct TestUser
{
    QString Name;
    uid_t Uid = 0;
    gid_t Gid = 0;
};

inline bool runCommand(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Users and groups the test makes as root and removes again, whatever the test's outcome. The
// names carry the test process's number, so runs side by side do not meet.
class TestUsers
{
public:
    TestUsers() = default;
    ~TestUsers()
    {
        for (const QString &user : m_users) {
            runCommand(QStringLiteral("userdel"), {user});
            runCommand(QStringLiteral("groupdel"), {user});
        }
        for (const QString &group : m_groups)
            runCommand(QStringLiteral("groupdel"), {group});
    }
    TestUsers(const TestUsers &) = delete;
    TestUsers &operator=(const TestUsers &) = delete;

    static QString uniqueName(const char *stem)
    {
        return QStringLiteral("sv%1%2").arg(::getpid()).arg(QLatin1String(stem));
    }

    std::optional<gid_t> addGroup(const char *stem)
    {
        const QString name = uniqueName(stem);
        if (!runCommand(QStringLiteral("groupadd"), {name}))
            return std::nullopt;
        m_groups << name;
        const group *entry = ::getgrnam(name.toLocal8Bit().constData());
        return entry ? std::optional<gid_t>(entry->gr_gid) : std::nullopt;
    }
    // A user with a group of its own name, also a member of `groups`.
    std::optional<TestUser> addUser(const char *stem, const QStringList &groups = {})
    {
        const QString name = uniqueName(stem);
        QStringList arguments{QStringLiteral("-M"), QStringLiteral("-U"), QStringLiteral("-s"),
                              QStringLiteral("/usr/sbin/nologin")};
        if (!groups.isEmpty())
            arguments << QStringLiteral("-G") << groups.join(u',');
        if (!runCommand(QStringLiteral("useradd"), arguments << name))
            return std::nullopt;
        m_users << name;
        const passwd *entry = ::getpwnam(name.toLocal8Bit().constData());
        if (!entry)
            return std::nullopt;
        return TestUser{name, entry->pw_uid, entry->pw_gid};
    }

private:
    QStringList m_users;
    QStringList m_groups;
};

// Makes the calling process that user, with the user's groups (in a child the test forked): what
// it then does, it does as that user. False when the system refused.
inline bool BecomeUser(const TestUser &user)
{
    return ::initgroups(user.Name.toLocal8Bit().constData(), user.Gid) == 0 && ::setgid(user.Gid) == 0 &&
        ::setuid(user.Uid) == 0;
}
