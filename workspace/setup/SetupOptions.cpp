/*
 * Maps the setup dialog's values to their stored keys, reads and saves them, and supplies the
 * defaults and the conversions between values and list or radio positions. One table ties each key
 * to a SetupOptions member, and both restore and save walk it, so the two stay in step. The cursor
 * style is handled beside the table as three flags. The remaining functions keep no state: they
 * turn codes into item numbers and back, or overwrite groups of fields in the options passed in.
 */
#include "workspace/setup/SetupOptions.h"

#include "dialogs/PosSaver.h"
#include "platform/shell/ShellFolders.h"

namespace {

using enum SetupPage;
using enum SetupValueOwner;
using O = SetupOptions;

// A new row is enough to have a setting both restored and saved. The order matters in one place:
// ShareStyles must stay ahead of AllowWriting, whose default is worked out from the ShareStyles
// value already read. The member's type picks the bool, int or string form of storage, so
// SelectionColor is kept as an integer.
const SetupKey kKeys[] = {
    {"AutomaticV5Conversion", Options, Component, "Automatic Conversion", &O::AutomaticV5Conversion},
    {"AutoUpdate", Options, Component, "Auto Update Check", &O::AutoUpdate},
    {"FastMode", Options, Window, "Fast Comment Selection", &O::FastMode},
    {"UseStyles", Options, Window, "Use Styles", &O::UseStyles},
    {"ShareStyles", Options, Window, "Share Styles", &O::ShareStyles},
    {"AllowWriting", Options, Window, "Allow Writing", &O::AllowWriting},
    {"StyleFile", Options, StyleSet, "Style File", &O::StyleFile},
    {"SuppressAcrobat", Options, Window, "Suppress Acrobat Messages", &O::SuppressAcrobat},
    {"ScalePrompt", Options, Window, "Prompt for Scale", &O::ScalePrompt},
    {"SuppressAutoscale", Options, Component, "Suppress Autoscale Messages", &O::SuppressAutoscale},
    {"MultiPreview", Options, Window, "Multiiple Drawing Preview", &O::MultiPreview},
    {"SuppressAcceptDrawing", Options, Window, "Suppress Accept Drawing Dialog", &O::SuppressAcceptDrawing},
    {"AlwaysSave", Options, Window, "Always Save Changes", &O::AlwaysSave},
    {"ShowSave", Options, Window, "Show Close Save Prompt", &O::ShowSave},
    {"UseVector", Options, Window, "Use Vector PDF", &O::UseVector},
    {"UseAcrobat", Options, Window, "Use Acrobat", &O::UseAcrobat},
    {"UseDualScaleDefault", Project, Component, "Default Use Dual Scale", &O::UseDualScaleDefault},
    {"DualScaleDefault", Project, Component, "Default Dual Scale", &O::DualScaleDefault},
    {"DefaultLengthRounding", Project, Component, "Default Length Rounding", &O::DefaultLengthRounding},
    {"DefaultRoundUp", Project, Component, "Default Round Up", &O::DefaultRoundUp},
    {"DefaultUnits", Project, Component, "Default Units", &O::DefaultUnits},
    {"DefaultCADColor", Project, Component, "Default CAD Color", &O::DefaultCADColor},
    {"DefaultCADThickLines", Project, Component, "Default CAD Thick Lines", &O::DefaultCADThickLines},
    {"DefaultCADBonW", Project, Component, "Default CAD Black on White", &O::DefaultCADBonW},
    {"ShowStylePanel", TakeoffWindow, Window, "Show Style Panel", &O::ShowStylePanel},
    {"AutoHideStylePanel", TakeoffWindow, Window, "Auto Hide Style Palette", &O::AutoHideStylePanel},
    {"ShowRoundingToolbar", TakeoffWindow, Window, "Show Rounding Toolbar", &O::ShowRoundingToolbar},
    {"ShowSnapToolbar", TakeoffWindow, Window, "Show Snap Toolbar", &O::ShowSnapToolbar},
    {"ShowViewToolbar", TakeoffWindow, Window, "Show View Toolbar", &O::ShowViewToolbar},
    {"ShowAll", TakeoffWindow, Window, "Show All Takeoffs", &O::ShowAll},
    {"TakeoffSelection", TakeoffWindow, Window, "Takeoff View Selection", &O::TakeoffSelection},
    {"SelectionColor", TakeoffWindow, Window, "Selection Color", &O::SelectionColor},
    {"ShowLayerPanel", TakeoffWindow, Window, "Show Layer Panel", &O::ShowLayerPanel},
    {"SnapAngle", TakeoffWindow, Window, "Snap Angle", &O::SnapAngle},
    {"SnapGrid", TakeoffWindow, Window, "Snap Grid", &O::SnapGrid},
    {"EnableAutoScroll", TakeoffWindow, Window, "Enable Auto Scroll", &O::EnableAutoScroll},
    {"SoundAction", TakeoffWindow, Window, "Takeoff Point Sound", &O::SoundAction},
    {"SoundFile", TakeoffWindow, Window, "Takeoff Sound File", &O::SoundFile},
    {"RubberbandWidth", TakeoffWindow, Window, "Rubberband Width", &O::RubberbandWidth},
    {"EnableTrace", TakeoffWindow, Window, "Enable Trace", &O::EnableTrace},
    {"TraceResolution", TakeoffWindow, Window, "Trace Resolution", &O::TraceResolution},
    {"CursorColor", TakeoffWindow, Component, "Takeoff Cursor Color Blue", &O::CursorColor},
    {"ReportTitle1", Reports, Component, "Report Title 1", &O::ReportTitle1},
    {"ReportTitle2", Reports, Component, "Report Title 2", &O::ReportTitle2},
    {"ReportTitle3", Reports, Component, "Report Title 3", &O::ReportTitle3},
    {"OnlyShowTitleNew", Reports, Window, "Only Show Title on New Project", &O::OnlyShowTitleNew},
    {"PrintStyle_2nd", Reports, Window, "Print Styles 2nd Page", &O::PrintStyle_2nd},
    {"CompressPDF", Reports, Window, "Compress PDF Files", &O::CompressPDF},
    {"SuppressPrintScale", Reports, Window, "Suppress Print Scale Warning", &O::SuppressPrintScale},
    {"SetupTheme", Themes, Component, "Theme", &O::SetupTheme},
};

// The position in this list is what ThemeEntry returns, while the number is what SetupTheme holds.
// The numbers do not follow the list order, so the two must not be mixed up.
const SetupThemeEntry kThemes[] = {
    {"Office 2013 Gray", 14},  {"Office 2013 Light Gray", 13}, {"Office 2013 White", 15},
    {"Office 2016 Black", 17}, {"Office 2016 Gray", 18},       {"Office 2016 White", 19},
    {"Office 2019 Black", 21}, {"Office 2019 Gray", 22},       {"Office 2019 White", 23},
    {"Windows 10", 20},
};

} // namespace

std::span<const SetupKey> SetupKeys()
{
    // The span views a table with static lifetime, so it stays valid after the call.
    return kKeys;
}

const std::array<QString, 3> &CursorStyleKeys()
{
    // The index is the CursorStyle value, so "Cursor 1" stands for style 0. The array is built on
    // the first call and lives on, which keeps the returned reference valid.
    static const std::array<QString, 3> keys{QStringLiteral("Cursor 1"), QStringLiteral("Cursor 2"),
                                             QStringLiteral("Cursor 3")};
    return keys;
}

QString DefaultStyleFile()
{
    return shell::FolderFile(shell::ShellFolder::CommonDocuments,
                             QStringLiteral("\\Brennaveld\\Scribvane XL\\StyleSets.ini"));
}

void RestoreSetupOptions(TZavSaver &store, SetupOptions &options)
{
    SetupOptions defaults;
    defaults.StyleFile = DefaultStyleFile();
    // DefaultTheme is not read from the store, so the caller must set it in options before
    // restoring.
    defaults.SetupTheme = options.DefaultTheme;
    for (const SetupKey &row : SetupKeys()) {
        const QString key = QString::fromLatin1(row.key);
        // Exactly one of the three branches fits a row, as the variant holds one kind of member
        // pointer. For AllowWriting the fallback follows the value just restored: with ShareStyles
        // on and no stored "Allow Writing", it comes out false.
        if (auto flag = std::get_if<bool SetupOptions::*>(&row.field)) {
            // Writing is allowed by default unless the styles are shared, as read just before.
            const bool fallback = *flag == &SetupOptions::AllowWriting ? !options.ShareStyles : defaults.**flag;
            options.**flag = store.restoreBool(key, fallback);
        } else if (auto number = std::get_if<int SetupOptions::*>(&row.field)) {
            options.**number = store.restoreInteger(key, defaults.**number);
        } else if (auto text = std::get_if<QString SetupOptions::*>(&row.field)) {
            options.**text = store.restoreString(key, defaults.**text);
        }
    }
    // -1 marks that no flag has been found on yet. The first one that is on wins: if "Cursor 1" is
    // stored as on and "Cursor 3" is missing, the latter falls back to on as well, yet the style
    // is 0.
    options.CursorStyle = -1;
    for (int style = 0; style < 3; ++style)
        if (store.restoreBool(CursorStyleKeys()[style], style == 2) && options.CursorStyle < 0)
            options.CursorStyle = style;
    // This is reached when all three flags are stored as off.
    if (options.CursorStyle < 0)
        options.CursorStyle = 2;
    // No table row covers this field, so without this line it would keep whatever the caller
    // passed in.
    options.PrintMetaFiles = false;
}

void SaveSetupOptions(TZavSaver &store, const SetupOptions &options)
{
    for (const SetupKey &row : SetupKeys()) {
        const QString key = QString::fromLatin1(row.key);
        if (auto flag = std::get_if<bool SetupOptions::*>(&row.field))
            store.saveBool(key, options.**flag);
        else if (auto number = std::get_if<int SetupOptions::*>(&row.field))
            store.saveInteger(key, options.**number);
        else if (auto text = std::get_if<QString SetupOptions::*>(&row.field))
            store.saveString(key, options.**text);
    }
    // Writing all three flags clears the one chosen earlier. A style outside 0 to 2 stores three
    // flags that are off, which the next restore turns into style 2.
    for (int style = 0; style < 3; ++style)
        store.saveBool(CursorStyleKeys()[style], options.CursorStyle == style);
}

// The list order differs from the codes: units 1, 2 and 3 give items 0, 2 and 1. ItemToUnits
// undoes this for those three, while an unknown code such as 5 becomes item 0 and comes back as
// units 1.
int UnitsToItem(int units)
{
    return units == 2 ? 2 : units == 3 ? 1 : 0;
}

int ItemToUnits(int item)
{
    return item == 1 ? 3 : item == 2 ? 2 : 1;
}

// TakeoffCurrent is not consulted: item 0 is simply what remains when the other two flags are off.
// If both are on, TakeoffSelection wins.
int TakeoffItem(const SetupOptions &options)
{
    if (options.TakeoffSelection)
        return 2;
    return options.ShowAll ? 1 : 0;
}

// At most one flag ends up on. An item outside 0 to 2 clears all three, which TakeoffItem then
// reads as 0.
void SetTakeoffItem(SetupOptions &options, int item)
{
    options.TakeoffCurrent = item == 0;
    options.ShowAll = item == 1;
    options.TakeoffSelection = item == 2;
}

// Turning the setting off moves only item 0, so a selected "Prompt to Save" or "Never Save" stays.
int ChangedDrawingsAfterAlwaysSave(int item, bool alwaysSave)
{
    if (alwaysSave)
        return 0;
    return item == 0 ? 2 : item;
}

// Called second, this has the last word: from item 1, both settings true give 0 and then 1, while
// both false keep 1 and then give 2. With AlwaysSave true and ShowSave false, item 0 stays.
int ChangedDrawingsAfterShowSave(int item, bool showSave)
{
    if (showSave)
        return 1;
    return item == 1 ? 2 : item;
}

std::span<const SetupThemeEntry> SetupThemes()
{
    return kThemes;
}

int ThemeEntry(int themeNumber)
{
    int windows10 = 0;
    for (int i = 0; i < static_cast<int>(std::size(kThemes)); ++i) {
        if (kThemes[i].number == themeNumber)
            return i;
        // The fallback is found by its number, not by a fixed position, so the list can be
        // reordered. Number 14 gives entry 0, while 16, which no entry carries, gives entry 9.
        if (kThemes[i].number == 20)
            windows10 = i;
    }
    return windows10;
}

QStringList SoundEntries()
{
    // The position is the sound's code, and "Wav File" has to stay at index 8 to agree with
    // kSoundWavFile.
    return {QStringLiteral("No Sound"),    QStringLiteral("Asterisk"), QStringLiteral("Question"),
            QStringLiteral("Hand"),        QStringLiteral("Exit"),     QStringLiteral("Start"),
            QStringLiteral("Exclamation"), QStringLiteral("Default"),  QStringLiteral("Wav File")};
}

// Only the fields assigned under the given page change; others keep their values, even some of the
// same page, such as StyleFile, SoundFile and SelectionColor.
void ResetPageDefaults(SetupOptions &o, SetupPage page)
{
    switch (page) {
    case Options:
        o.UseVector = true;
        o.UseAcrobat = false;
        o.SuppressAcrobat = false;
        o.ScalePrompt = true;
        o.SuppressAutoscale = false;
        o.SuppressAcceptDrawing = false;
        o.MultiPreview = false;
        o.AutomaticV5Conversion = true;
        o.FastMode = true;
        o.AutoUpdate = true;
        o.AlwaysSave = false;
        o.ShowSave = true;
        o.UseStyles = true;
        o.ShareStyles = false;
        o.AllowWriting = true;
        break;
    case Project:
        o.DefaultUnits = 1;
        o.UseDualScaleDefault = false;
        o.DualScaleDefault = false;
        o.DefaultLengthRounding = 0;
        o.DefaultRoundUp = false;
        o.DefaultCADColor = true;
        o.DefaultCADBonW = true;
        o.DefaultCADThickLines = true;
        break;
    case TakeoffWindow:
        o.ShowLayerPanel = true;
        o.EnableAutoScroll = false;
        o.ShowStylePanel = false;
        o.AutoHideStylePanel = true;
        o.ShowRoundingToolbar = false;
        o.ShowSnapToolbar = false;
        o.ShowViewToolbar = true;
        o.CursorStyle = 2;
        // Going through the helper keeps the three takeoff flags consistent with "Show All Cells".
        SetTakeoffItem(o, 1);
        o.SnapAngle = 0;
        o.SnapGrid = 0;
        o.SoundAction = 0;
        o.RubberbandWidth = 1;
        break;
    case Reports:
        o.ReportTitle1 = QStringLiteral("Project:");
        o.ReportTitle2 = QStringLiteral("Location:");
        o.ReportTitle3 = QStringLiteral("Estimator:");
        o.OnlyShowTitleNew = false;
        o.PrintStyle_2nd = false;
        o.PrintMetaFiles = false;
        o.SuppressPrintScale = false;
        o.CompressPDF = false;
        break;
    case Themes:
        // The theme goes back to the number held in the options themselves, not to a constant.
        o.SetupTheme = o.DefaultTheme;
        break;
    // Nothing is changed for these two pages.
    case Styles:
    case Debug:
        break;
    }
}

// This sets its own selection of fields across several pages and leaves the rest alone, for
// example ScalePrompt, SnapAngle and CursorStyle. It also differs from the page reset in letting
// the screen width decide on two tool bars.
void ResetBaseDefaults(SetupOptions &o, int screenWidth)
{
    o.AutomaticV5Conversion = true;
    o.FastMode = true;
    o.AutoUpdate = true;
    o.UseStyles = true;
    o.ShareStyles = false;
    o.AllowWriting = true;
    // Both limits are exclusive. A width of 1200 shows the rounding tool bar but not the snap one,
    // 1272 still hides the snap one, and 1280 shows both.
    o.ShowRoundingToolbar = screenWidth > 1155;
    o.ShowSnapToolbar = screenWidth > 1272;
    o.ShowStylePanel = false;
    o.AutoHideStylePanel = true;
    SetTakeoffItem(o, 1);
    o.ReportTitle1 = QStringLiteral("Project:");
    o.ReportTitle2 = QStringLiteral("Location:");
    o.ReportTitle3 = QStringLiteral("Estimator:");
    o.PrintMetaFiles = false;
    o.OnlyShowTitleNew = false;
    o.PrintStyle_2nd = false;
    o.DefaultUnits = 1;
    o.UseDualScaleDefault = false;
    o.DualScaleDefault = false;
    o.DefaultLengthRounding = 0;
    o.DefaultRoundUp = false;
    o.SetupTheme = o.DefaultTheme;
}
