// Other programs' main windows by their class, through the listening socket of each window.
// Invariants: a class is found exactly while a listener for it lives; a close request reaches the
// window later from its event loop, never inside the sender's call; a second window cannot take a
// live class over, but a socket left by an ended program is taken over; class names that could
// name another path are refused; the sockets' folder is the user's alone.
#include "platform/shell/TopLevelWindows.h"
#include "common/ScopedFoldersRoot.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct Calls
{
    int closes = 0;
    int foregrounds = 0;
};

std::unique_ptr<shell::WindowClassListener> listen(const QString &windowClass, Calls &calls)
{
    return std::make_unique<shell::WindowClassListener>(
        windowClass, [&calls] { ++calls.closes; }, [&calls] { ++calls.foregrounds; });
}

void processEventsFor(int ms)
{
    const qint64 until = QDateTime::currentMSecsSinceEpoch() + ms;
    while (QDateTime::currentMSecsSinceEpoch() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST(TopLevelWindows, AClassIsFoundWhileItsListenerLives)
{
    ScopedFoldersRoot root;
    shell::ListeningTopLevelWindows windows;
    Calls calls;
    EXPECT_FALSE(windows.FindWindow(QStringLiteral("XlMain")));
    {
        auto listener = listen(QStringLiteral("XlMain"), calls);
        ASSERT_TRUE(listener->isListening());
        EXPECT_TRUE(windows.FindWindow(QStringLiteral("XlMain")));
        EXPECT_FALSE(windows.FindWindow(QStringLiteral("OtherMain")));
        const QFileInfo folder(QFileInfo(shell::WindowClassSocketPath(QStringLiteral("XlMain"))).absolutePath());
        EXPECT_EQ(folder.permissions() &
                      (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                       QFile::ExeOther),
                  QFile::Permissions());
    }
    EXPECT_FALSE(windows.FindWindow(QStringLiteral("XlMain")));
}

TEST(TopLevelWindows, CloseArrivesLaterThroughTheEventLoopAndForegroundAtOnce)
{
    ScopedFoldersRoot root;
    shell::ListeningTopLevelWindows windows;
    Calls calls;
    auto listener = listen(QStringLiteral("XlMain"), calls);
    ASSERT_TRUE(windows.PostCloseMessage(QStringLiteral("XlMain")));
    EXPECT_EQ(calls.closes, 0);
    ASSERT_TRUE(windows.SetForegroundWindow(QStringLiteral("XlMain")));
    processEventsFor(300);
    EXPECT_EQ(calls.closes, 1);
    EXPECT_EQ(calls.foregrounds, 1);
}

TEST(TopLevelWindows, ALiveClassIsKeptAndAnEndedOneIsTakenOver)
{
    ScopedFoldersRoot root;
    shell::ListeningTopLevelWindows windows;
    Calls first, second;
    {
        auto owner = listen(QStringLiteral("XlMain"), first);
        auto intruder = listen(QStringLiteral("XlMain"), second);
        EXPECT_TRUE(owner->isListening());
        EXPECT_FALSE(intruder->isListening());
        ASSERT_TRUE(windows.PostCloseMessage(QStringLiteral("XlMain")));
        processEventsFor(300);
        EXPECT_EQ(first.closes, 1);
        EXPECT_EQ(second.closes, 0);
    }
    // A program that ended without closing leaves its socket's name behind.
    const QString path = shell::WindowClassSocketPath(QStringLiteral("XlMain"));
    QFile leftOver(path);
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();
    auto successor = listen(QStringLiteral("XlMain"), second);
    EXPECT_TRUE(successor->isListening());
    EXPECT_TRUE(windows.FindWindow(QStringLiteral("XlMain")));
}

TEST(TopLevelWindows, ClassNamesThatCouldNameAnotherPathAreRefused)
{
    ScopedFoldersRoot root;
    struct Row
    {
        const char *name;
        QString windowClass;
        bool valid;
    };
    const Row rows[] = {
        {"the host's class", QStringLiteral("XlMain"), true},
        {"letters, digits and marks", QStringLiteral("Main_1.x-y"), true},
        {"empty", QString(), false},
        {"a folder step", QStringLiteral("../XlMain"), false},
        {"dot dot", QStringLiteral(".."), false},
        {"a blank", QStringLiteral("Xl Main"), false},
        {"a letter beyond ASCII", QStringLiteral("XlMäin"), false},
        {"too long", QString(65, u'x'), false},
    };
    shell::ListeningTopLevelWindows windows;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(shell::IsValidWindowClass(row.windowClass), row.valid);
        EXPECT_EQ(shell::WindowClassSocketPath(row.windowClass).isEmpty(), !row.valid);
        if (!row.valid) {
            Calls calls;
            EXPECT_FALSE(listen(row.windowClass, calls)->isListening());
            EXPECT_FALSE(windows.FindWindow(row.windowClass));
        }
    }
}
