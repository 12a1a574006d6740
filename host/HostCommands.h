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
    ReplaceDrawing,
    ChangeScale,
    ChangeStyle,
    UpdateCheck,
    ProductPage,
    ContactPage,
    JoinMeeting,
    About
};

// How the entry answers: a takeoff hands back a result code and the quantity through its
// in/out parameter; others a result code, a Boolean or nothing. A rescale runs the scale dialog
// for the cell and then rescales its takeoff, handing back the new quantity; a restyle gives the
// cell's takeoff a style; a web page is the number written to the entry's property.
enum class CommandShape { Takeoff, ResultCode, Boolean, Nothing, Rescale, Restyle, WebPage };

struct HostCommandInfo
{
    HostCommand Command;
    const char *Title; // as the menu shows it
    const char *Entry; // the interface entry it calls
    CommandShape Shape;
    const char *ScriptWord; // its name in a host script
    bool OnCell = true; // acts on the selected cell
    int Page = -1; // the web page's number
};

std::span<const HostCommandInfo> HostCommands();
const HostCommandInfo &CommandInfo(HostCommand command);
// Null when no command has that script word.
const HostCommandInfo *CommandByScriptWord(const QString &word);

// Result codes of the takeoff entries.
inline constexpr int kTakeoffDone = 1;
inline constexpr int kTakeoffNotDone = 2;
inline constexpr int kTakeoffFailed = 3;
// What the rescale entry answers when the cell has no drawing open or no scale set.
inline constexpr double kRescaleRefused = 2.0;
