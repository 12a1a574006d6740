/*
 * Plays a sound by trying one way after another until a program starts, and beeps when none does.
 * A system sound goes by name to the event player first, then as a theme file to the file players;
 * a caller's own file goes straight to the file players. Program lookups, launches and beeps go
 * through one shared backend, which SetSoundBackend swaps.
 */
#include "platform/shell/Sound.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace shell {

namespace {

// Created on first use, so it does not depend on the order in which static objects are set up.
SoundBackend &backend()
{
    static SoundBackend b = DesktopSoundBackend();
    return b;
}

// Players that take a sound file as their one argument, in the order they are tried.
const QStringList kFilePlayers = {QStringLiteral("pw-play"), QStringLiteral("paplay"), QStringLiteral("aplay")};

bool playFile(const QString &absolutePath)
{
    const SoundBackend &b = backend();
    for (const QString &player : kFilePlayers) {
        const QString program = b.findProgram(player);
        // A player that is missing or does not start passes the turn to the next. Once one has
        // started the search ends, whatever it then does with the file.
        if (!program.isEmpty() && b.start(program, {absolutePath}))
            return true;
    }
    return false;
}

} // namespace

QString FreedesktopSoundName(SystemSound sound)
{
    switch (sound) {
    case SystemSound::Asterisk:
        return QStringLiteral("dialog-information");
    case SystemSound::Question:
        return QStringLiteral("dialog-question");
    case SystemSound::Hand:
        return QStringLiteral("dialog-error");
    case SystemSound::Exit:
        return QStringLiteral("service-logout");
    case SystemSound::Start:
        return QStringLiteral("service-login");
    case SystemSound::Exclamation:
        return QStringLiteral("dialog-warning");
    case SystemSound::Default:
        break;
    }
    // Default and values outside the enumerators end here.
    return QStringLiteral("bell");
}

SoundBackend DesktopSoundBackend()
{
    SoundBackend b;
    b.findProgram = [](const QString &program) { return QStandardPaths::findExecutable(program); };
    b.findSoundFile = [](const QString &name) {
        // The first extension found wins, so an .oga file is taken before a .wav of the same name.
        for (const char *extension : {".oga", ".ogg", ".wav"}) {
            const QString found =
                QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                       QStringLiteral("sounds/freedesktop/stereo/") + name + QLatin1String(extension));
            if (!found.isEmpty())
                return found;
        }
        return QString();
    };
    b.start = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
    b.beep = [] { QApplication::beep(); };
    return b;
}

SoundBackend SetSoundBackend(SoundBackend replacement)
{
    SoundBackend previous = std::move(backend());
    // Only start decides whether the replacement counts as empty. A backend that sets it must set
    // the other three functions too, because the play functions call them unchecked.
    backend() = replacement.start ? std::move(replacement) : DesktopSoundBackend();
    return previous;
}

SoundRoute PlaySystemSound(SystemSound sound)
{
    const SoundBackend &b = backend();
    const QString name = FreedesktopSoundName(sound);
    // The event-sound player finds the name in the user's own theme.
    const QString eventPlayer = b.findProgram(QStringLiteral("canberra-gtk-play"));
    if (!eventPlayer.isEmpty() && b.start(eventPlayer, {QStringLiteral("--id"), name}))
        return SoundRoute::Player;
    const QString file = b.findSoundFile(name);
    if (!file.isEmpty() && playFile(file))
        return SoundRoute::Player;
    b.beep();
    return SoundRoute::Beep;
}

bool PlaySoundFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.isFile())
        return false;
    // An absolute path never reads as an option of the player.
    if (playFile(info.absoluteFilePath()))
        return true;
    // The file exists but no player started. The beep stands in for it, and the answer is still
    // true.
    backend().beep();
    return true;
}

} // namespace shell
