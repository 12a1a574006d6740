#pragma once
#include "platform/rtl/Color.h"

#include <QString>
#include <QStringList>
#include <array>
#include <span>
#include <variant>

class TZavSaver;

// The pages of the setup dialog, in their order; the hidden "Debug" page is last.
enum class SetupPage { Options, Project, TakeoffWindow, Reports, Styles, Themes, Debug };

// Who holds a setup value between two runs of the dialog.
enum class SetupValueOwner { Component, Window, StyleSet };

// Every value the setup dialog shows and hands back, named as the dialog's properties. The
// owner (the takeoff interface component with its takeoff window) fills it before the dialog
// opens and writes it back after OK; the initial values are the owners' own defaults.
struct SetupOptions
{
    // Options
    bool AutomaticV5Conversion = true;
    bool AutoUpdate = true;
    bool FastMode = true;
    bool UseStyles = true;
    bool ShareStyles = false;
    bool AllowWriting = true;
    QString StyleFile;
    QString InternalStyleFile;
    bool SuppressAcrobat = false;
    bool ScalePrompt = true;
    bool SuppressAutoscale = false;
    bool MultiPreview = false;
    bool SuppressAcceptDrawing = false;
    bool AlwaysSave = false;
    bool ShowSave = true;
    bool UseVector = true;
    bool UseAcrobat = false;

    // Project
    bool UseDualScaleDefault = false;
    bool DualScaleDefault = false;
    int DefaultLengthRounding = 0;
    bool DefaultRoundUp = false;
    int DefaultUnits = 1;
    bool DefaultCADColor = true;
    bool DefaultCADThickLines = true;
    bool DefaultCADBonW = true;

    // Takeoff Window
    bool ShowStylePanel = false;
    bool AutoHideStylePanel = true;
    bool ShowRoundingToolbar = false;
    bool ShowSnapToolbar = false;
    bool ShowViewToolbar = true;
    bool TakeoffCurrent = false;
    bool ShowAll = true;
    bool TakeoffSelection = false;
    rtl::TColor SelectionColor = 0xFFFF00;
    // 0 Box Cross, 1 Shadow Cross, 2 Thin Cross.
    int CursorStyle = 2;
    bool ShowLayerPanel = true;
    int SnapAngle = 0;
    int SnapGrid = 0;
    bool EnableAutoScroll = true;
    int SoundAction = 0;
    QString SoundFile;
    int RubberbandWidth = 1;
    bool EnableTrace = true;
    int TraceResolution = 1;
    // Blue (true) or red takeoff cursors.
    bool CursorColor = false;

    // Reports
    QString ReportTitle1 = QStringLiteral("Project:");
    QString ReportTitle2 = QStringLiteral("Location:");
    QString ReportTitle3 = QStringLiteral("Estimator:");
    bool OnlyShowTitleNew = false;
    bool PrintStyle_2nd = false;
    bool CompressPDF = false;
    // Never used any more: always read back as false.
    bool PrintMetaFiles = false;
    bool SuppressPrintScale = false;

    // Themes: the number chosen, and the one the host's version implies ("Default" goes back to it).
    int SetupTheme = 20;
    int DefaultTheme = 20;

    bool operator==(const SetupOptions &) const = default;
};

// One setting of the table: the dialog's property, its page, who holds it and the key under
// which that owner keeps it in the section "Main" of the per-user settings file.
struct SetupKey
{
    using Field = std::variant<bool SetupOptions::*, int SetupOptions::*, QString SetupOptions::*>;
    const char *property;
    SetupPage page;
    SetupValueOwner owner;
    const char *key;
    Field field;
};

// Every keyed setting of the dialog, in the table's order. The cursor style is kept as three
// flags and has no row here (CursorStyleKeys); "Print Using Metafiles" has no key.
std::span<const SetupKey> SetupKeys();
// "Cursor 1", "Cursor 2", "Cursor 3": one flag per style, the chosen one on.
const std::array<QString, 3> &CursorStyleKeys();

// The default of a keyed setting: the owner's default from SetupOptions, except "Allow
// Writing" (not Share Styles) and "Style File" (the shared documents' style-sets file).
// "Theme" defaults to the theme the host's version implies.
QString DefaultStyleFile();
// Reads every keyed setting from an open store; a missing or unreadable value takes its default.
void RestoreSetupOptions(TZavSaver &store, SetupOptions &options);
void SaveSetupOptions(TZavSaver &store, const SetupOptions &options);

// "Default Units": items "English Architectural", "English Engineering", "Metric" stand for units
// 1, 3 and 2; a units code of neither 2 nor 3 shows the first item.
int UnitsToItem(int units);
int ItemToUnits(int item);

// The "Takeoff" radio group: 0 "Show Current Cell", 1 "Show All Cells", 2 "Show Selected Cells".
int TakeoffItem(const SetupOptions &options);
void SetTakeoffItem(SetupOptions &options, int item);

// The "Changed Drawings" radio group: 0 "Always Save", 1 "Prompt to Save", 2 "Never Save".
// Setting AlwaysSave true selects "Always Save", false moves a selected "Always Save" to "Never
// Save"; ShowSave likewise with "Prompt to Save". The owner sets AlwaysSave first, then ShowSave.
int ChangedDrawingsAfterAlwaysSave(int item, bool alwaysSave);
int ChangedDrawingsAfterShowSave(int item, bool showSave);
inline constexpr int kChangedDrawingsDesignItem = 1;

// The Themes list and the theme number of each entry.
struct SetupThemeEntry
{
    const char *name;
    int number;
};
std::span<const SetupThemeEntry> SetupThemes();
// The entry that carries the number, or "Windows 10" when none does.
int ThemeEntry(int themeNumber);

// The sound list: "No Sound", the six system sounds, "Default", "Wav File".
QStringList SoundEntries();
inline constexpr int kSoundWavFile = 8;

// The values "Default" puts on one page; the Styles page is the form's (it copies a file).
void ResetPageDefaults(SetupOptions &options, SetupPage page);
// The base form's "Default": everything at once, the tool bars shown where the screen is wide
// enough for them.
void ResetBaseDefaults(SetupOptions &options, int screenWidth);
