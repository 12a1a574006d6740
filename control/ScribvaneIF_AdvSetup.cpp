/*
 * Carries the user's settings to the setup dialog and back. SetupValues fills a separate set of
 * values, the component edits it, and digitize_Setup takes it over only when the result is 1.
 * TakeSetupValues copies the plain settings; theme, style file and cursor colour are handled in
 * digitize_Setup, because a change in them needs further work. Saving comes last.
 */
#include "control/ScribvaneIF_Adv.h"

namespace {

// Themes 13 to 23 form one family, both ends included; digitize_Setup uses this to decide whether
// a change can be applied at once.
bool isCurrentTheme(int theme)
{
    return theme >= 13 && theme <= 23;
}

} // namespace

TakeoffSetupValues TScribvane_IF_Adv::SetupValues() const
{
    TakeoffSetupValues values;
    values.SetupTheme = fSetupTheme;
    values.InstallPath = fInstallPath;
    values.TakeoffCursorColorBlue = fTakeoffCursorColorBlue;
    values.StyleFile = fStyleFile;
    // Until a mapped path has been set, the style file is passed on as the user chose it.
    values.InternalStyleFile = fInternalStyleFile.isEmpty() ? fStyleFile : fInternalStyleFile;
    values.UseStyles = fUseStyles;
    values.EnableAutoUpdate = fEnableAutoUpdate;
    values.AutoConvert = fAutoConvert;
    values.FastMode = fFastMode;
    values.OnlyShowTitleNew = fOnlyShowTitleNew;
    values.SuppressAutoscale = fSuppressAutoscale;
    for (int i = 0; i < 3; ++i)
        values.ReportTitle[i] = fDefaults.ReportTitle[i];
    values.DefaultUnits = fDefaults.Units;
    values.DefaultLengthRounding = fDefaults.LengthRounding;
    values.DefaultRoundUp = fDefaults.RoundUp;
    values.DualScaleDefault = fDefaults.DualScale;
    values.UseDualScaleDefault = fDefaults.UseDualScale;
    values.DefaultCADColor = fCADDefaults.CADColor;
    values.DefaultCADBonW = fCADDefaults.CADBonW;
    values.DefaultCADThickLines = fCADDefaults.CADThickLines;
    return values;
}

// Leaves out the theme, style file and cursor colour on purpose: digitize_Setup still has to
// compare or map them. A setting added to SetupValues needs a line here too, or the user's choice
// is lost.
void TScribvane_IF_Adv::TakeSetupValues(const TakeoffSetupValues &values)
{
    fUseStyles = values.UseStyles;
    fEnableAutoUpdate = values.EnableAutoUpdate;
    fAutoConvert = values.AutoConvert;
    fFastMode = values.FastMode;
    fOnlyShowTitleNew = values.OnlyShowTitleNew;
    fSuppressAutoscale = values.SuppressAutoscale;
    for (int i = 0; i < 3; ++i)
        fDefaults.ReportTitle[i] = values.ReportTitle[i];
    fDefaults.Units = values.DefaultUnits;
    fDefaults.LengthRounding = values.DefaultLengthRounding;
    fDefaults.RoundUp = values.DefaultRoundUp;
    fDefaults.DualScale = values.DualScaleDefault;
    fDefaults.UseDualScale = values.UseDualScaleDefault;
    fCADDefaults.CADColor = values.DefaultCADColor;
    fCADDefaults.CADBonW = values.DefaultCADBonW;
    fCADDefaults.CADThickLines = values.DefaultCADThickLines;
}

// Returns the component's result, or 3 after an exception has been shown.
int TScribvane_IF_Adv::digitize_Setup()
{
    TakeoffComponentAccess &component = takeoff("Setup");
    int result = 3;
    try {
        TakeoffSetupValues values = SetupValues();
        result = component.Digitize_Setup(values);
        // With any result but 1 the edited copy is dropped, so no field changes and nothing is
        // saved.
        if (result != 1)
            return result;
        fSetupTheme = values.SetupTheme;
        // The setup's defaults start the projects made from now on; the open project keeps its
        // own units, rounding, dual scales and print captions, which its header carries.
        TakeSetupValues(values);
        if (fSetupTheme != fTheme) {
            // A theme of the older families needs the host's windows restarted to look right.
            if (isCurrentTheme(fTheme) && fSetupTheme < 13) {
                message(QStringLiteral("Change Theme"),
                        QStringLiteral("The selected theme change will be applied the next time Excel is started."),
                        rtl::TMsgDlgType::mtInformation);
            } else {
                fTheme = fSetupTheme;
                if (ApplyThemeStep)
                    ApplyThemeStep();
            }
        }
        fStyleFile = values.StyleFile;
        // fStyleFile keeps the path as chosen, and the component works with the mapped one.
        fInternalStyleFile = MapNetworkPath(fStyleFile);
        component.setInternalStyleFile(fInternalStyleFile);
        // Compared before the assignment, so the cursors are made again only when the colour
        // really changed.
        if (values.TakeoffCursorColorBlue != fTakeoffCursorColorBlue) {
            fTakeoffCursorColorBlue = values.TakeoffCursorColorBlue;
            if (CreateTakeoffCursorsStep)
                CreateTakeoffCursorsStep();
        }
        // Saved once everything the user chose is in place, so the new style file and cursor
        // colour are stored with the rest.
        SaveSettings();
    } catch (const std::exception &error) {
        showFailure(error);
        result = 3;
    }
    return result;
}

bool TScribvane_IF_Adv::digitize_Test()
{
    // Gives false when no component exists yet, without asking for one to be created.
    return fTakeoff && fTakeoff->Digitize_Test();
}
