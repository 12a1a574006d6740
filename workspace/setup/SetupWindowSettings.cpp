/*
 * Copies values between the dialog's options and the takeoff settings through tables of member
 * pointer pairs. Both directions walk the same tables, so one new row is carried both ways. The
 * sound file, the metafile flag and the cursor have their own lines; the cursor is one number in
 * the options but three flags in the settings.
 */
#include "workspace/setup/SetupWindowSettings.h"

#include "workspace/takeoff/TakeoffSettings.h"

namespace {

// The flags the two hold under other names, in the dialog's order.
const std::pair<bool SetupOptions::*, bool TakeoffSettings::*> kFlags[] = {
    {&SetupOptions::ShareStyles, &TakeoffSettings::shareStyles},
    {&SetupOptions::AllowWriting, &TakeoffSettings::allowWriting},
    {&SetupOptions::SuppressAcrobat, &TakeoffSettings::suppressAcrobat},
    {&SetupOptions::ScalePrompt, &TakeoffSettings::scalePrompt},
    {&SetupOptions::MultiPreview, &TakeoffSettings::multiPreview},
    {&SetupOptions::SuppressAcceptDrawing, &TakeoffSettings::suppressAcceptDrawing},
    {&SetupOptions::AlwaysSave, &TakeoffSettings::alwaysSaveChanges},
    {&SetupOptions::ShowSave, &TakeoffSettings::showClosePrompt},
    {&SetupOptions::ShowStylePanel, &TakeoffSettings::showStylePalette},
    {&SetupOptions::AutoHideStylePanel, &TakeoffSettings::autoHideStylePalette},
    {&SetupOptions::ShowRoundingToolbar, &TakeoffSettings::showRoundingToolbar},
    {&SetupOptions::ShowSnapToolbar, &TakeoffSettings::showSnapToolbar},
    {&SetupOptions::ShowViewToolbar, &TakeoffSettings::showViewToolbar},
    {&SetupOptions::ShowAll, &TakeoffSettings::showAllTakeoffs},
    {&SetupOptions::TakeoffSelection, &TakeoffSettings::takeoffViewSelection},
    {&SetupOptions::PrintStyle_2nd, &TakeoffSettings::printStyle2nd},
    {&SetupOptions::CompressPDF, &TakeoffSettings::compressPdf},
    {&SetupOptions::SuppressPrintScale, &TakeoffSettings::suppressScaleMessage},
};

// These are copied without a range check; the form's own setters replace a snap or sound index
// that its lists do not have.
const std::pair<int SetupOptions::*, int TakeoffSettings::*> kNumbers[] = {
    {&SetupOptions::SelectionColor, &TakeoffSettings::selectionColor},
    {&SetupOptions::SnapAngle, &TakeoffSettings::snapAngle},
    {&SetupOptions::SnapGrid, &TakeoffSettings::snapGrid},
    {&SetupOptions::SoundAction, &TakeoffSettings::soundAction},
};

} // namespace

// Options outside the tables and the lines below them keep what the caller put there.
void FillFromTakeoffSettings(SetupOptions &options, const TakeoffSettings &settings)
{
    for (const auto &[option, setting] : kFlags)
        options.*option = settings.*setting;
    for (const auto &[option, setting] : kNumbers)
        options.*option = settings.*setting;
    options.SoundFile = settings.soundFile;
    options.PrintMetaFiles = false;
    // Style 2 stands when no flag is set, and the first set flag wins: false, true, true gives 1.
    options.CursorStyle = 2;
    for (int style = 0; style < 3; ++style)
        if (settings.cursors[style]) {
            options.CursorStyle = style;
            break;
        }
}

void ApplyToTakeoffSettings(const SetupOptions &options, TakeoffSettings &settings)
{
    for (const auto &[option, setting] : kFlags)
        settings.*setting = options.*option;
    for (const auto &[option, setting] : kNumbers)
        settings.*setting = options.*option;
    settings.soundFile = options.SoundFile;
    // The flag is false in both directions, so a stored true does not survive this call.
    settings.printMetaFiles = false;
    // Style 1 gives false, true, false. A number outside 0 to 2 clears all three flags, which the
    // fill above reads back as 2.
    for (int style = 0; style < 3; ++style)
        settings.cursors[style] = options.CursorStyle == style;
}
