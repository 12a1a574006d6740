/*
 * Answers the form's requests by passing them to one takeoff component, or to that component's
 * window where only the window holds the answer. The window may be absent, so the methods that
 * reach into it test for it first and answer with a neutral value instead. Two calls do more than
 * forward. The setup call copies a whole set of options into the component, runs its dialog and
 * copies the accepted options back. The print call lends the component other report titles for the
 * length of one print, and the titles it had are put back afterwards.
 */
#include "control/TakeoffComponentAccessOSM.h"

#include "workspace/interface/ZavAdvDigitizer_InterfaceOSM.h"
#include "workspace/takeoff/fAdvOSTakeoff_Base.h"

#include <QScopeGuard>

bool TakeoffComponentAccessOSM::Digitize_Test()
{
    return m_component.Digitize_Test();
}

// Without a window the answer is false, because the test stops before the window is asked. Callers
// therefore need no check of their own that the window exists.
bool TakeoffComponentAccessOSM::DrawingLoaded()
{
    return m_component.Window() && m_component.Window()->DrawingLoaded();
}

void TakeoffComponentAccessOSM::PurgeCache()
{
    m_component.PurgeCache();
}

bool TakeoffComponentAccessOSM::UseAcrobat()
{
    return m_component.UseAcrobat();
}

bool TakeoffComponentAccessOSM::UseVector()
{
    return m_component.UseVector();
}

bool TakeoffComponentAccessOSM::EnableScrollbars()
{
    return m_component.EnableScrollbars();
}

bool TakeoffComponentAccessOSM::HideEmptyLayers()
{
    return m_component.HideEmptyLayers();
}

bool TakeoffComponentAccessOSM::AlwaysSaveChanges()
{
    return m_component.AlwaysSaveChanges();
}

void TakeoffComponentAccessOSM::setAlwaysSaveChanges(bool value)
{
    m_component.setAlwaysSaveChanges(value);
}

bool TakeoffComponentAccessOSM::ShowClosePrompt()
{
    return m_component.ShowClosePrompt();
}

void TakeoffComponentAccessOSM::setShowClosePrompt(bool value)
{
    m_component.setShowClosePrompt(value);
}

rtl::TColor TakeoffComponentAccessOSM::SelectionColor()
{
    return m_component.SelectionColor();
}

// The dialog belongs to the window's form, so the pointer has to be fetched anew when needed and
// not kept: without a window the answer is null.
TSelectColorDlg *TakeoffComponentAccessOSM::SelectColorDlg()
{
    return m_component.Window() ? m_component.Window()->Form().ColorDlg : nullptr;
}

// The component's shortcut value is narrowed to a plain int, so the interface needs no key type of
// its own.
int TakeoffComponentAccessOSM::GetShortCut(const QString &name)
{
    return int(m_component.GetShortCut(name));
}

bool TakeoffComponentAccessOSM::ScalePrompt()
{
    return m_component.ScalePrompt();
}

int TakeoffComponentAccessOSM::BrowseDrawingFile(QString &file, int &page, bool singleDrawing, bool drawingManager)
{
    return m_component.BrowseDrawingFile(file, page, singleDrawing, drawingManager);
}

int TakeoffComponentAccessOSM::IsAlreadyOpened(const QString &file, int page)
{
    return m_component.IsAlreadyOpened(file, page);
}

void TakeoffComponentAccessOSM::SetFileNamePaged(const QString &file, int page)
{
    m_component.SetFileNamePaged(file, page);
}

void TakeoffComponentAccessOSM::setDrawingFilePath(const QString &folder)
{
    m_component.setDrawingFilePath(folder);
}

bool TakeoffComponentAccessOSM::Digitize_OpenDrawingFile(const QString &file, int page, bool rotateDeskew)
{
    return m_component.Digitize_OpenDrawingFile(file, page, rotateDeskew);
}

int TakeoffComponentAccessOSM::digitize_SelectDrawing(int drawing)
{
    return m_component.digitize_SelectDrawing(drawing);
}

bool TakeoffComponentAccessOSM::ReplaceDrawing()
{
    return m_component.ReplaceDrawing();
}

// Without a window nothing can have been relocated, so the answer is 0, the interface's value for
// "none".
int TakeoffComponentAccessOSM::DwgFileUpdateType()
{
    return m_component.Window() ? m_component.Window()->DwgFileUpdateType() : 0;
}

// The options make a round trip: values to component, dialog, component to values. A new option
// has to be added to the struct and to both copy blocks here. If it is missing from the first
// block, the dialog starts from the component's old value; if it is missing from the second, the
// user's choice never reaches the caller.
int TakeoffComponentAccessOSM::Digitize_Setup(TakeoffSetupValues &values)
{
    TZavAdvDigitizer_InterfaceOSM &c = m_component;
    c.SetupTheme = values.SetupTheme;
    // The install path goes in only: it is not among the values read back below, so the caller's
    // own path stays as it was.
    c.InstallPath = values.InstallPath;
    c.TakeoffCursorColorBlue = values.TakeoffCursorColorBlue;
    c.setStyleFile(values.StyleFile);
    c.setInternalStyleFile(values.InternalStyleFile);
    c.setUseStyles(values.UseStyles);
    c.EnableAutoUpdate = values.EnableAutoUpdate;
    c.AutoConvert = values.AutoConvert;
    c.setFastMode(values.FastMode);
    c.setOnlyShowTitleNew(values.OnlyShowTitleNew);
    c.SuppressAutoscale = values.SuppressAutoscale;
    // The array counts from 0 and the component's titles from 1, so ReportTitle[0] is ReportTitle1
    // and ReportTitle[2] is ReportTitle3. The copy back uses the same pairs.
    c.ReportTitle1 = values.ReportTitle[0];
    c.ReportTitle2 = values.ReportTitle[1];
    c.ReportTitle3 = values.ReportTitle[2];
    c.DefaultUnits = values.DefaultUnits;
    c.DefaultLengthRounding = values.DefaultLengthRounding;
    c.DefaultRoundUp = values.DefaultRoundUp;
    c.DualScaleDefault = values.DualScaleDefault;
    c.UseDualScaleDefault = values.UseDualScaleDefault;
    c.DefaultCADColor = values.DefaultCADColor;
    c.DefaultCADBonW = values.DefaultCADBonW;
    c.DefaultCADThickLines = values.DefaultCADThickLines;
    const int result = c.Digitize_Setup();
    // On any answer but 1 the caller's values stay exactly as they were passed in. The component
    // is not reset here, so it keeps what was copied into it above.
    if (result != 1)
        return result;
    values.SetupTheme = c.SetupTheme;
    values.TakeoffCursorColorBlue = c.TakeoffCursorColorBlue;
    values.StyleFile = c.StyleFile();
    values.InternalStyleFile = c.InternalStyleFile();
    values.UseStyles = c.UseStyles();
    values.EnableAutoUpdate = c.EnableAutoUpdate;
    values.AutoConvert = c.AutoConvert;
    values.FastMode = c.FastMode();
    values.OnlyShowTitleNew = c.OnlyShowTitleNew();
    values.SuppressAutoscale = c.SuppressAutoscale;
    values.ReportTitle[0] = c.ReportTitle1;
    values.ReportTitle[1] = c.ReportTitle2;
    values.ReportTitle[2] = c.ReportTitle3;
    values.DefaultUnits = c.DefaultUnits;
    values.DefaultLengthRounding = c.DefaultLengthRounding;
    values.DefaultRoundUp = c.DefaultRoundUp;
    values.DualScaleDefault = c.DualScaleDefault;
    values.UseDualScaleDefault = c.UseDualScaleDefault;
    values.DefaultCADColor = c.DefaultCADColor;
    values.DefaultCADBonW = c.DefaultCADBonW;
    values.DefaultCADThickLines = c.DefaultCADThickLines;
    return result;
}

void TakeoffComponentAccessOSM::setInternalStyleFile(const QString &file)
{
    m_component.setInternalStyleFile(file);
}

// The hint option is set first so that it is already in force when the component starts the print
// job.
void TakeoffComponentAccessOSM::PrintInitiate(bool showHint)
{
    m_component.ShowHint = showHint;
    m_component.PrintInitiate();
}

void TakeoffComponentAccessOSM::PrintSetup()
{
    m_component.PrintSetup();
}

void TakeoffComponentAccessOSM::PrintAppend(const QString &takeoffText, const QString &cellReference)
{
    m_component.PrintAppend(takeoffText, cellReference);
}

bool TakeoffComponentAccessOSM::MultiDrawingPrint()
{
    return m_component.MultiDrawingPrint();
}

int TakeoffComponentAccessOSM::Digitize_Print(const QStringList &reportTitles)
{
    // The project's titles head this print only: the user's own come back however it went.
    const QString saved[] = {m_component.ReportTitle1, m_component.ReportTitle2, m_component.ReportTitle3};
    // The guard is made before the first title is replaced, so the restore also runs when the
    // print throws. It reads the saved copies by reference, which works because they are declared
    // before it and so outlive it.
    const auto restore = qScopeGuard([&] {
        m_component.ReportTitle1 = saved[0];
        m_component.ReportTitle2 = saved[1];
        m_component.ReportTitle3 = saved[2];
    });
    // A list shorter than three is allowed: value() gives an empty string for an index past the
    // end. With one title in the list, the second and third are printed empty and do not fall back
    // to the user's own.
    m_component.ReportTitle1 = reportTitles.value(0);
    m_component.ReportTitle2 = reportTitles.value(1);
    m_component.ReportTitle3 = reportTitles.value(2);
    // The cells to print are those the host selected; the draw list holds them already.
    return m_component.Digitize_Print({});
}

void TakeoffComponentAccessOSM::PrintTerminate()
{
    m_component.PrintTerminate();
}
