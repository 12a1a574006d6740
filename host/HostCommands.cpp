/*
 * Holds one constant table that ties each command to its menu title, interface entry, answer shape
 * and script word. The lookups scan it from the front, by command or by script word. What they
 * return points into the table itself, so it stays valid while the program runs and must not be
 * freed.
 */
#include "host/HostCommands.h"

#include <algorithm>
#include <array>

namespace {

// Rows follow the field order of HostCommandInfo; one that stops at the script word keeps OnCell
// true and Page -1. Entry is no unique key: three rows share "WebShell" and differ by Page (1, 2
// and 0).
constexpr std::array<HostCommandInfo, 17> kCommands{{
    {HostCommand::Count, "Count", "digitize_Count", CommandShape::Takeoff, "count"},
    {HostCommand::SectionalLength, "Sectional Length", "digitize_SecLen", CommandShape::Takeoff, "sectional-length"},
    {HostCommand::ContinuousLength, "Continuous Length", "digitize_ContLen", CommandShape::Takeoff,
     "continuous-length"},
    {HostCommand::Area, "Area", "digitize_Area", CommandShape::Takeoff, "area"},
    {HostCommand::Scale, "Scale", "digitize_Scale", CommandShape::ResultCode, "scale"},
    {HostCommand::OpenDrawing, "Open Drawing", "digitize_OpenDwgFile", CommandShape::Boolean, "open-drawing"},
    {HostCommand::DrawingManager, "Drawing Manager", "digitize_ManageDrawings", CommandShape::Boolean,
     "drawing-manager"},
    {HostCommand::Print, "Print", "digitize_Print", CommandShape::ResultCode, "print"},
    {HostCommand::Setup, "Setup", "digitize_Setup", CommandShape::ResultCode, "setup"},
    {HostCommand::ReplaceDrawing, "Replace Drawing", "ReplaceDrawing", CommandShape::Boolean, "replace-drawing"},
    {HostCommand::ChangeScale, "Change Scale", "digitize_ChangeScale", CommandShape::Rescale, "change-scale"},
    {HostCommand::ChangeStyle, "Change Style", "digitize_ChangeStyle", CommandShape::Restyle, "change-style"},
    {HostCommand::UpdateCheck, "Check for Updates", "UpdateCheck", CommandShape::Nothing, "update-check", false},
    {HostCommand::ProductPage, "Product Page", "WebShell", CommandShape::WebPage, "product-page", false, 1},
    {HostCommand::ContactPage, "Contact Page", "WebShell", CommandShape::WebPage, "contact-page", false, 2},
    {HostCommand::JoinMeeting, "Join Meeting", "WebShell", CommandShape::WebPage, "join-meeting", false, 0},
    {HostCommand::About, "About", "digitize_HelpAbout", CommandShape::Nothing, "about", false},
}};

} // namespace

std::span<const HostCommandInfo> HostCommands()
{
    return kCommands;
}

const HostCommandInfo &CommandInfo(HostCommand command)
{
    // Dereferenced without a check for the end, so each HostCommand value needs its row in the
    // table.
    return *std::find_if(kCommands.begin(), kCommands.end(), [&](const auto &c) { return c.Command == command; });
}

const HostCommandInfo *CommandByScriptWord(const QString &word)
{
    // Exact and case-sensitive: "area" matches, "Area" does not. The script parser asks here
    // before it tests "expect", "call", "get" and "put", so a row with such a word would hide that
    // step.
    auto it = std::find_if(kCommands.begin(), kCommands.end(),
                           [&](const auto &c) { return word == QLatin1String(c.ScriptWord); });
    return it == kCommands.end() ? nullptr : &*it;
}
