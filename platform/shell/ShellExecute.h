#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Starts programs the way the system's shell does, but never through a shell command line: the
// program and its arguments go to the system as a list, so no value is ever parsed as a command.
namespace shell {

enum class ShellVerb {
    Open, // start the program as the user
    RunAs, // start it with administrative rights, asking the user (pkexec where it exists)
};

// Results numbered as the shell numbers them: above 32 the program started.
inline constexpr int kShellStarted = 42;
inline constexpr int kShellOutOfResources = 0;
inline constexpr int kShellFileNotFound = 2;
inline constexpr int kShellPathNotFound = 3;
inline constexpr int kShellAccessDenied = 5;

int ShellExecute(ShellVerb verb, const QString &program, const QStringList &arguments);

// How a caller starts a program; tests put a recorder in its place.
using ShellExecuteFunction = std::function<int(ShellVerb verb, const QString &program, const QStringList &arguments)>;

} // namespace shell
