/*
 * Moves the setup dialog's values between three places and back again: the component, the takeoff
 * window with its controls and Settings, and the window's optional style set. Options collects the
 * values and ApplyOptions writes the accepted ones back, with a pair of helper functions carrying
 * the part kept in Settings. The style file names travel apart from these two, through their own
 * getters and setters. ApplyOptions changes live objects, and SaveWindowSettings is the later step
 * that has the window save them. No value is cached here, so a method that needs the window looks
 * it up through form() on every call.
 */
#include "workspace/interface/DigitizerSetupOwner.h"

#include "dialogs/AdvShortcutEditor.h"
#include "dialogs/SelectColorDlg.h"
#include "dialogs/ZavAdvStyleSet.h"
#include "model/ZavDrawingList.h"
#include "platform/rtl/RtlException.h"
#include "workspace/interface/ZavAdvDigitizer_InterfaceOSM.h"
#include "workspace/setup/SetupWindowSettings.h"
#include "workspace/takeoff/fAdvOSTakeoff_Base.h"

// Answers a reference, so callers need no null test: a missing window ends the call with an
// exception here.
TfrmAdvOSTakeoff_Base &DigitizerSetupOwner::form() const
{
    if (!m_component.Window())
        throw rtl::Exception(QStringLiteral("The takeoff window is not available."));
    return m_component.Window()->Form();
}

// Options reads the window as it stands, so a restore has to come first for its values to reach
// the dialog.
void DigitizerSetupOwner::RestoreWindowSettings()
{
    form().RestoreSettings();
}

SetupFormSetup DigitizerSetupOwner::FormSetup()
{
    // Fetched before anything else: once form() has returned, the direct uses of Window() further
    // down need no test of their own.
    TfrmAdvOSTakeoff_Base &window = form();
    SetupFormSetup setup;
    setup.parent = &window;
    setup.HelpFile = m_component.HelpFile();
    setup.INIFile = m_component.INIFile();
    setup.UseRegistry = m_component.UseRegistry();
    setup.RegKey = m_component.RegKey();
    setup.ShowHints = m_component.ShowHint;
    setup.InstallPath = m_component.InstallPath;
    setup.Theme = m_component.Style();
    setup.EnableAcrobat = m_component.Window()->EnableAcrobat();
    setup.Font = m_component.Font();
    setup.SelectColorDialog = window.ColorDlg;
    // Without a style set both image fields keep the values a new SetupFormSetup has.
    if (window.ZavStyleSet1) {
        setup.StyleImages = window.ZavStyleSet1->StyleImages;
        setup.Images = window.ZavStyleSet1->Images;
    }
    return setup;
}

SetupOptions DigitizerSetupOwner::Options()
{
    TfrmAdvOSTakeoff_Base &window = form();
    SetupOptions o;
    // Runs before the assignments below, so where both fill the same field the live value wins
    // over the one in Settings.
    FillFromTakeoffSettings(o, window.Settings);
    // What the window shows now, for the window's own controls hold it.
    o.TakeoffCurrent = window.actViewTakeoffCurrent->isChecked();
    o.ShowAll = window.actViewTakeoffAll->isChecked();
    o.TakeoffSelection = window.TakeoffSelection();
    o.CursorStyle = window.CursorStyle();
    o.SnapAngle = window.SnapAngle();
    o.SnapGrid = window.SnapGrid();
    const DigitizerWindow &multi = *m_component.Window();
    o.ShowLayerPanel = multi.ShowLayerPanel();
    o.EnableAutoScroll = multi.EnableAutoScroll();
    o.RubberbandWidth = multi.RubberbandWidth();
    o.EnableTrace = multi.EnableTrace();
    o.TraceResolution = multi.TraceResolution();
    const TZavAdvDigitizer_InterfaceOSM &c = m_component;
    o.AutomaticV5Conversion = c.AutoConvert;
    o.AutoUpdate = c.EnableAutoUpdate;
    o.FastMode = c.FastMode();
    o.UseStyles = c.UseStyles();
    if (window.ZavStyleSet1) {
        o.ShareStyles = window.ZavStyleSet1->ShareStyles;
        o.AllowWriting = window.ZavStyleSet1->AllowWriting;
    }
    // Both file names are only reported here. ApplyOptions does not write them back;
    // SetWindowStyleFiles does.
    o.StyleFile = c.StyleFile();
    o.InternalStyleFile = c.InternalStyleFile();
    o.SuppressAutoscale = c.SuppressAutoscale;
    o.UseVector = c.UseVector();
    o.UseAcrobat = m_component.Window()->UseAcrobat();
    o.UseDualScaleDefault = c.UseDualScaleDefault;
    o.DualScaleDefault = c.DualScaleDefault;
    o.DefaultLengthRounding = c.DefaultLengthRounding;
    o.DefaultRoundUp = c.DefaultRoundUp;
    o.DefaultUnits = c.DefaultUnits;
    o.DefaultCADColor = c.DefaultCADColor;
    o.DefaultCADThickLines = c.DefaultCADThickLines;
    o.DefaultCADBonW = c.DefaultCADBonW;
    o.CursorColor = c.TakeoffCursorColorBlue;
    o.ReportTitle1 = c.ReportTitle1;
    o.ReportTitle2 = c.ReportTitle2;
    o.ReportTitle3 = c.ReportTitle3;
    o.OnlyShowTitleNew = c.OnlyShowTitleNew();
    o.SetupTheme = c.SetupTheme;
    o.DefaultTheme = c.DefaultTheme;
    return o;
}

// Answers null when the window has no style set, so the caller must test the result.
TStyleStringList *DigitizerSetupOwner::StyleList()
{
    return form().ZavStyleSet1 ? form().ZavStyleSet1->SetList() : nullptr;
}

// The style set's own file name comes first; the component's name stands in when there is no style
// set.
QString DigitizerSetupOwner::StyleSetFile()
{
    return form().ZavStyleSet1 ? form().ZavStyleSet1->StyleFile : m_component.StyleFile();
}

// Without a style set the name is dropped, and StyleSetFile goes on answering the component's
// file.
void DigitizerSetupOwner::SetStyleSetFile(const QString &fileName)
{
    if (form().ZavStyleSet1)
        form().ZavStyleSet1->StyleFile = fileName;
}

// Does nothing without a style set, but a missing window still throws because form() runs first.
void DigitizerSetupOwner::LoadStyleSets()
{
    if (form().ZavStyleSet1)
        form().ZavStyleSet1->LoadStyleSets();
}

void DigitizerSetupOwner::SaveStyleSets()
{
    if (form().ZavStyleSet1)
        form().ZavStyleSet1->SaveStyleSets();
}

QString DigitizerSetupOwner::WindowStyleFile()
{
    return m_component.StyleFile();
}

void DigitizerSetupOwner::SetWindowStyleFiles(const QString &styleFile, const QString &internalStyleFile)
{
    m_component.setStyleFile(styleFile);
    m_component.setInternalStyleFile(internalStyleFile);
}

// The handler answers through mapped. With no handler, or one that leaves mapped alone, the result
// is an empty string, which the caller has to take as no mapping.
QString DigitizerSetupOwner::MapRedirect(const QString &folder)
{
    QString mapped;
    if (m_component.OnMapRedirect)
        m_component.OnMapRedirect(folder, mapped, &m_component);
    return mapped;
}

void DigitizerSetupOwner::EditMenuShortcuts()
{
    if (form().ShortcutEditor)
        form().ShortcutEditor->Execute();
}

// Without style sets a new cell takes the drawing list's defaults.
void DigitizerSetupOwner::SetNewCellStyle(const TZavStyleInfo &style)
{
    // Reached through the component, not form(). With no drawing list the style is dropped without
    // a message.
    TZavDrawingListOS *list = m_component.DrawingList();
    if (!list)
        return;
    list->setDefaultLineColor(style.LineColor);
    list->setDefaultLineWidth(style.LineWidth);
    list->setDefaultLineStyle(style.LineStyle);
    list->setDefaultFillStyle(style.FillStyle);
    list->setDefaultPointStyle(style.PointStyle);
}

void DigitizerSetupOwner::ApplyOptions(const SetupOptions &o)
{
    // Looked up before the first assignment, so a missing window throws while the component's
    // values are still unchanged.
    TfrmAdvOSTakeoff_Base &window = form();
    TZavAdvDigitizer_InterfaceOSM &c = m_component;
    c.AutoConvert = o.AutomaticV5Conversion;
    c.EnableAutoUpdate = o.AutoUpdate;
    c.setFastMode(o.FastMode);
    c.setUseStyles(o.UseStyles);
    if (window.ZavStyleSet1) {
        window.ZavStyleSet1->ShareStyles = o.ShareStyles;
        window.ZavStyleSet1->AllowWriting = o.AllowWriting;
    }
    c.SuppressAutoscale = o.SuppressAutoscale;
    m_component.Window()->setUseAcrobat(o.UseAcrobat);
    m_component.Window()->setUseVector(o.UseVector);
    c.UseDualScaleDefault = o.UseDualScaleDefault;
    c.DualScaleDefault = o.DualScaleDefault;
    c.DefaultLengthRounding = o.DefaultLengthRounding;
    c.DefaultRoundUp = o.DefaultRoundUp;
    c.DefaultUnits = o.DefaultUnits;
    c.DefaultCADColor = o.DefaultCADColor;
    c.DefaultCADThickLines = o.DefaultCADThickLines;
    c.DefaultCADBonW = o.DefaultCADBonW;
    c.TakeoffCursorColorBlue = o.CursorColor;
    c.ReportTitle1 = o.ReportTitle1;
    c.ReportTitle2 = o.ReportTitle2;
    c.ReportTitle3 = o.ReportTitle3;
    c.setOnlyShowTitleNew(o.OnlyShowTitleNew);
    c.SetupTheme = o.SetupTheme;
    // The counterpart of FillFromTakeoffSettings in Options; a setting added to one needs its
    // match in the other, or it will not survive the trip through the dialog.
    ApplyToTakeoffSettings(o, window.Settings);
    window.setSelectionColor(o.SelectionColor);
    // The window keeps these in its own controls and saves them from there.
    (o.ShowAll ? window.actViewTakeoffAll : window.actViewTakeoffCurrent)->setChecked(true);
    window.setCursorStyle(o.CursorStyle);
    window.setSnapAngle(o.SnapAngle);
    window.setSnapGrid(o.SnapGrid);
    DigitizerWindow &multi = *m_component.Window();
    multi.setShowLayerPanel(o.ShowLayerPanel);
    multi.setEnableAutoScroll(o.EnableAutoScroll);
    multi.setRubberbandWidth(o.RubberbandWidth);
    multi.setEnableTrace(o.EnableTrace);
    multi.setTraceResolution(o.TraceResolution);
    window.setTakeoffSelection(o.TakeoffSelection);
}

// Has to follow ApplyOptions; called earlier, it would save the values the window held before the
// user's changes.
void DigitizerSetupOwner::SaveWindowSettings()
{
    form().SaveSettings();
}

int DigitizerSetupOwner::ShowMessage(const QString &caption, const QString &text, rtl::TMsgDlgType type,
                                     rtl::TMsgDlgButtons buttons)
{
    // Stays 0 when no handler is attached or the handler sets nothing, so callers must be ready
    // for 0 as well as a button's result.
    int result = 0;
    if (m_component.OnMessageEvent)
        m_component.OnMessageEvent(caption, text, type, buttons, 0, rtl::mbOK, result, &m_component);
    return result;
}
