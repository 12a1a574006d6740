// Invariants: a system sound goes to the desktop's event-sound player by its freedesktop name,
// else its installed file to a file player, else the bell rings; a sound file goes to a file
// player as one absolute path (never a shell line, never read as an option); a missing file
// plays nothing.
#include "platform/shell/Sound.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Started
{
    QString program;
    QStringList arguments;
};

// Replaces the sound backend for its lifetime, so nothing is really played and the players
// installed on the machine do not matter. The start and beep lambdas hold this object's address,
// so it must not be moved while installed.
struct RecordingSound
{
    explicit RecordingSound(QStringList programs, QString soundFile = QString())
    {
        shell::SoundBackend b;
        // The list is captured by value because the lambda is called long after the constructor's
        // parameter is gone.
        b.findProgram = [programs](const QString &p) {
            return programs.contains(p) ? QStringLiteral("/usr/bin/") + p : QString();
        };
        b.findSoundFile = [soundFile](const QString &) { return soundFile; };
        b.start = [this](const QString &program, const QStringList &arguments) {
            started.push_back({program, arguments});
            return true;
        };
        b.beep = [this] { ++beeps; };
        previous = shell::SetSoundBackend(b);
    }
    ~RecordingSound() { shell::SetSoundBackend(previous); }

    std::vector<Started> started;
    int beeps = 0;
    shell::SoundBackend previous;
};

} // namespace

TEST(Sound, SystemSoundsTakeTheFirstWayThatExists)
{
    struct Row
    {
        const char *name;
        QStringList programs;
        QString soundFile;
        shell::SoundRoute route;
        QString program;
        QStringList arguments;
    } rows[] = {
        {"event player by name",
         {QStringLiteral("canberra-gtk-play"), QStringLiteral("paplay")},
         QString(),
         shell::SoundRoute::Player,
         QStringLiteral("/usr/bin/canberra-gtk-play"),
         {QStringLiteral("--id"), QStringLiteral("dialog-question")}},
        {"theme file to a file player",
         {QStringLiteral("paplay")},
         QStringLiteral("/usr/share/sounds/freedesktop/stereo/dialog-question.oga"),
         shell::SoundRoute::Player,
         QStringLiteral("/usr/bin/paplay"),
         {QStringLiteral("/usr/share/sounds/freedesktop/stereo/dialog-question.oga")}},
        {"no player", {}, QStringLiteral("/x.oga"), shell::SoundRoute::Beep, QString(), {}},
        {"no sound file", {QStringLiteral("aplay")}, QString(), shell::SoundRoute::Beep, QString(), {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RecordingSound sound(row.programs, row.soundFile);
        EXPECT_EQ(shell::PlaySystemSound(shell::SystemSound::Question), row.route);
        // An empty program marks the rows that expect the bell: nothing started and exactly one
        // beep.
        if (row.program.isEmpty()) {
            EXPECT_TRUE(sound.started.empty());
            EXPECT_EQ(sound.beeps, 1);
        } else {
            // An ASSERT, because the lines below index the first entry and must not run on an
            // empty vector.
            ASSERT_EQ(sound.started.size(), 1u);
            EXPECT_EQ(sound.started[0].program, row.program);
            EXPECT_EQ(sound.started[0].arguments, row.arguments);
        }
    }
}

// Question is not listed here; its name, dialog-question, is checked by the arguments in the test
// above.
TEST(Sound, SystemSoundNames)
{
    EXPECT_EQ(shell::FreedesktopSoundName(shell::SystemSound::Asterisk), QStringLiteral("dialog-information"));
    EXPECT_EQ(shell::FreedesktopSoundName(shell::SystemSound::Hand), QStringLiteral("dialog-error"));
    EXPECT_EQ(shell::FreedesktopSoundName(shell::SystemSound::Exclamation), QStringLiteral("dialog-warning"));
    EXPECT_EQ(shell::FreedesktopSoundName(shell::SystemSound::Default), QStringLiteral("bell"));
}

TEST(Sound, FileGoesAsOneAbsolutePath)
{
    QTemporaryDir dir;
    // A legal file name that begins like an option and holds blanks, a semicolon and a tilde, so
    // any splitting or shell reading would change the recorded arguments.
    const QString name = QStringLiteral("-x; rm -rf ~.wav");
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RIFF");
    f.close();
    RecordingSound sound({QStringLiteral("aplay")});
    const QString previous = QDir::currentPath();
    // The bare name can only be found from inside its folder. The working directory belongs to the
    // whole process, so it is put back before the ASSERT below can leave the test early.
    QDir::setCurrent(dir.path());
    EXPECT_TRUE(shell::PlaySoundFile(name));
    QDir::setCurrent(previous);
    ASSERT_EQ(sound.started.size(), 1u);
    EXPECT_EQ(sound.started[0].program, QStringLiteral("/usr/bin/aplay"));
    // One list element means the name was not split, and the full path starts with a slash, so the
    // player cannot take the leading dash for an option.
    EXPECT_EQ(sound.started[0].arguments, QStringList{dir.filePath(name)});

    EXPECT_FALSE(shell::PlaySoundFile(dir.filePath(QStringLiteral("missing.wav"))));
    // Still the one start from before: the missing file reached no player.
    EXPECT_EQ(sound.started.size(), 1u);
}
