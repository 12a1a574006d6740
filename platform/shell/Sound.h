#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Sounds, played without a shell command line: the desktop's sound player gets the sound as an
// argument. The system's named sounds are the freedesktop sound theme's; a sound file is any
// file the player reads (WAV). Where no player exists, or the named sound is not installed, the
// terminal bell rings instead.
namespace shell {

enum class SystemSound { Asterisk, Question, Hand, Exit, Start, Exclamation, Default };

// The freedesktop name of a system sound ("dialog-information", ...).
QString FreedesktopSoundName(SystemSound sound);

// How sounds reach the speakers; tests put a recorder in its place.
struct SoundBackend
{
    // The path of a program on the search path; empty when there is none.
    std::function<QString(const QString &program)> findProgram;
    // The file of a named sound in the installed sound themes; empty when there is none.
    std::function<QString(const QString &name)> findSoundFile;
    // Starts the program without waiting for it; false when it did not start.
    std::function<bool(const QString &program, const QStringList &arguments)> start;
    std::function<void()> beep;
};
SoundBackend DesktopSoundBackend();
// Installs another backend (an empty one puts the desktop's back); answers the previous one.
SoundBackend SetSoundBackend(SoundBackend backend);

enum class SoundRoute { Player, Beep };
SoundRoute PlaySystemSound(SystemSound sound);
// A file that does not exist plays nothing and answers false.
bool PlaySoundFile(const QString &fileName);

} // namespace shell
