#pragma once
#include <QString>
#include <span>

// What the add-in offers the estimator, each one entry of the control's interface.
enum class HostCommand {
    Count,
    SectionalLength,
    ContinuousLength,
    Area,
    Scale,
    OpenDrawing,
    DrawingManager,
    Print,
    Setup,
    About
};

// How the entry answers: a takeoff hands back a result code and the quantity through its
// in/out parameter; others a result code, a Boolean or nothing.
enum class CommandShape { Takeoff, ResultCode, Boolean, Nothing };

struct HostCommandInfo
{
    HostCommand Command;
    const char *Title; // as the menu shows it
    const char *Entry; // the interface entry it calls
    CommandShape Shape;
    const char *ScriptWord; // its name in a host script
};

std::span<const HostCommandInfo> HostCommands();
const HostCommandInfo &CommandInfo(HostCommand command);
// Null when no command has that script word.
const HostCommandInfo *CommandByScriptWord(const QString &word);

// Result codes of the takeoff entries.
inline constexpr int kTakeoffDone = 1;
inline constexpr int kTakeoffNotDone = 2;
inline constexpr int kTakeoffFailed = 3;
