// Invariants: every setting of the setup dialog is kept under the key its owner has always used
// (spellings included) with that owner's default; a stored value is read into its own option and
// written back unchanged; the radio groups and lists map between items and values as the
// dialog shows them; "Default" on a page puts that page's values back and no others.
#include "SetupFixture.h"
#include "dialogs/PosSaver.h"
#include "platform/ini/IniFile.h"

namespace {

// Restoring, saving and checking share this section name, so a setting saved under another section
// would be absent from readSection(kMain) and fail the first test.
const QString kMain = QStringLiteral("Main");

// What a store without any of the keys gives, written back: key and stored text.
const std::pair<const char *, const char *> kDefaults[] = {
    {"Automatic Conversion", "1"},
    {"Auto Update Check", "1"},
    {"Fast Comment Selection", "1"},
    {"Use Styles", "1"},
    {"Share Styles", "0"},
    {"Allow Writing", "1"},
    {"Suppress Acrobat Messages", "0"},
    {"Prompt for Scale", "1"},
    {"Suppress Autoscale Messages", "0"},
    {"Multiiple Drawing Preview", "0"},
    {"Suppress Accept Drawing Dialog", "0"},
    {"Always Save Changes", "0"},
    {"Show Close Save Prompt", "1"},
    {"Use Vector PDF", "1"},
    {"Use Acrobat", "0"},
    {"Default Use Dual Scale", "0"},
    {"Default Dual Scale", "0"},
    {"Default Length Rounding", "0"},
    {"Default Round Up", "0"},
    {"Default Units", "1"},
    {"Default CAD Color", "1"},
    {"Default CAD Thick Lines", "1"},
    {"Default CAD Black on White", "1"},
    {"Show Style Panel", "0"},
    {"Auto Hide Style Palette", "1"},
    {"Show Rounding Toolbar", "0"},
    {"Show Snap Toolbar", "0"},
    {"Show View Toolbar", "1"},
    {"Show All Takeoffs", "1"},
    {"Takeoff View Selection", "0"},
    {"Selection Color", "16776960"},
    {"Cursor 1", "0"},
    {"Cursor 2", "0"},
    {"Cursor 3", "1"},
    {"Show Layer Panel", "1"},
    {"Snap Angle", "0"},
    {"Snap Grid", "0"},
    {"Enable Auto Scroll", "1"},
    {"Takeoff Point Sound", "0"},
    {"Takeoff Sound File", ""},
    {"Rubberband Width", "1"},
    {"Enable Trace", "1"},
    {"Trace Resolution", "1"},
    {"Takeoff Cursor Color Blue", "0"},
    {"Report Title 1", "Project:"},
    {"Report Title 2", "Location:"},
    {"Report Title 3", "Estimator:"},
    {"Only Show Title on New Project", "0"},
    {"Print Styles 2nd Page", "0"},
    {"Compress PDF Files", "0"},
    {"Suppress Print Scale Warning", "0"},
    {"Theme", "18"},
};

// Sends the options through the real saver in both directions. restore reads from settings.file(),
// while save is told its target, so a test can write either over the source or to a second file
// and compare the two.
struct StoreFixture : SetupFixture
{
    void restore(SetupOptions &options)
    {
        // The file name and section are set before OpenFiles, and the saver is closed before
        // returning, so a test may read the same file through ini::IniFile afterwards.
        TZavSaver store(nullptr);
        store.IniName = settings.file();
        store.IniSection = kMain;
        store.OpenFiles();
        RestoreSetupOptions(store, options);
        store.closeFiles(true);
    }
    void save(const SetupOptions &options, const QString &file)
    {
        TZavSaver store(nullptr);
        store.IniName = file;
        store.IniSection = kMain;
        store.OpenFiles();
        SaveSetupOptions(store, options);
        store.closeFiles(true);
    }
};

} // namespace

TEST_F(StoreFixture, MissingKeysTakeTheOwnersDefaultsUnderTheirOwnSpellings)
{
    SetupOptions options;
    // Set before restoring, because the table expects "18" under "Theme" although no such key is
    // stored.
    options.DefaultTheme = 18;
    restore(options);
    // Saving back to the same file turns the defaults that were read into visible text; the reader
    // below is created only after that.
    save(options, settings.file());
    const ini::IniFile written(settings.file());
    QStringList keys = written.readSection(kMain);
    QStringList expected;
    for (const auto &[key, text] : kDefaults) {
        SCOPED_TRACE(key);
        expected << QString::fromLatin1(key);
        // The fallback text tells an absent key from one stored empty: "Takeoff Sound File" is
        // expected to be present with an empty value.
        EXPECT_EQ(written.readString(kMain, QString::fromLatin1(key), QStringLiteral("<missing>")),
                  QString::fromLatin1(text));
    }
    // This key is written too, but its value is a path that depends on where the test runs, so it
    // is checked apart from the table.
    expected << QStringLiteral("Style File");
    // Sorting makes the comparison independent of the order of writing. Comparing whole lists
    // catches a key that is saved without being in the table as well as a missing one.
    keys.sort();
    expected.sort();
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(options.StyleFile, styleFile) << "the shared documents' style-sets file";
    EXPECT_TRUE(styleFile.endsWith(QStringLiteral("/Brennaveld/Scribvane XL/StyleSets.ini")));
}

TEST_F(StoreFixture, EveryStoredValueIsReadIntoItsOwnOption)
{
    // Each key gets a value of its own, so two keys sharing one option would show.
    ini::IniFile stored(settings.file());
    int n = 0;
    // Driven by the table of keys, so a setting added there is covered without touching this test.
    // The type of the member pointer picks the text: at n = 5 a bool is stored as "1", an int as
    // "105" and a text as "text 5".
    for (const SetupKey &row : SetupKeys()) {
        const QString key = QString::fromLatin1(row.key);
        if (std::holds_alternative<bool SetupOptions::*>(row.field))
            stored.writeString(kMain, key, n % 2 ? QStringLiteral("1") : QStringLiteral("0"));
        else if (std::holds_alternative<int SetupOptions::*>(row.field))
            stored.writeString(kMain, key, QString::number(100 + n));
        else
            stored.writeString(kMain, key, QStringLiteral("text %1").arg(n));
        ++n;
    }
    // Three keys describe the one CursorStyle, and "Cursor 2" stands for 1. "Cursor 3" has to be
    // written as "0" because its default is "1"; left out, it would be set beside "Cursor 2".
    stored.writeString(kMain, QStringLiteral("Cursor 2"), QStringLiteral("1"));
    stored.writeString(kMain, QStringLiteral("Cursor 3"), QStringLiteral("0"));
    // The values must be on disk first, as restore opens the file by name.
    ASSERT_TRUE(stored.updateFile());

    SetupOptions options;
    restore(options);
    EXPECT_EQ(options.CursorStyle, 1);
    // A second file keeps the first as the reference; saving over it would leave nothing to
    // compare with.
    const QString copy = settings.dir.filePath(QStringLiteral("copy.ini"));
    save(options, copy);
    const ini::IniFile original(settings.file()), written(copy);
    for (const SetupKey &row : SetupKeys()) {
        SCOPED_TRACE(row.key);
        const QString key = QString::fromLatin1(row.key);
        EXPECT_EQ(written.readString(kMain, key, QString()), original.readString(kMain, key, QString()));
    }
}

TEST_F(StoreFixture, WritingIsAllowedByDefaultOnlyForStylesNotShared)
{
    ini::IniFile stored(settings.file());
    // Only this key is stored, so AllowWriting comes from its default, which depends on sharing:
    // "1" in the table above, where styles are not shared, but false here.
    stored.writeString(kMain, QStringLiteral("Share Styles"), QStringLiteral("1"));
    ASSERT_TRUE(stored.updateFile());
    SetupOptions options;
    restore(options);
    EXPECT_TRUE(options.ShareStyles);
    EXPECT_FALSE(options.AllowWriting);
}

TEST(SetupRules, ItemsOfTheRadioGroups)
{
    struct Row
    {
        const char *name;
        // Items are not the stored numbers shifted by one: items 0, 1, 2 stand for units 1, 3, 2.
        // In the nested calls always-save is applied first and show-save second; the results are 0
        // for always saving, 1 for prompting and 2 for neither. When both are on, prompting wins.
        int actual, expected;
    } rows[] = {
        {"units 1 show architectural", UnitsToItem(1), 0},
        {"units 3 show engineering", UnitsToItem(3), 1},
        {"units 2 show metric", UnitsToItem(2), 2},
        {"unknown units show architectural", UnitsToItem(7), 0},
        {"architectural is 1", ItemToUnits(0), 1},
        {"engineering is 3", ItemToUnits(1), 3},
        {"metric is 2", ItemToUnits(2), 2},
        {"always save and no prompt", ChangedDrawingsAfterShowSave(ChangedDrawingsAfterAlwaysSave(1, true), false), 0},
        {"both off", ChangedDrawingsAfterShowSave(ChangedDrawingsAfterAlwaysSave(1, false), false), 2},
        {"both off from always", ChangedDrawingsAfterShowSave(ChangedDrawingsAfterAlwaysSave(0, false), false), 2},
        {"both on prompt", ChangedDrawingsAfterShowSave(ChangedDrawingsAfterAlwaysSave(2, true), true), 1},
        {"prompt only", ChangedDrawingsAfterShowSave(ChangedDrawingsAfterAlwaysSave(2, false), true), 1},
        {"theme 14", ThemeEntry(14), 0},
        {"theme 23", ThemeEntry(23), 8},
        {"theme 16 has no entry", ThemeEntry(16), 9},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.actual, row.expected);
    }
    // ThemeEntry gives an index into SetupThemes. Checking names as well catches a reordered
    // table, in which entry 9, the answer for unknown themes, would no longer be the intended one.
    EXPECT_STREQ(SetupThemes()[ThemeEntry(16)].name, "Windows 10");
    EXPECT_STREQ(SetupThemes()[ThemeEntry(14)].name, "Office 2013 Gray");
}

TEST(SetupRules, TakeoffViewShowsTheSelectionThenAllCells)
{
    SetupOptions o;
    o.TakeoffCurrent = true;
    o.ShowAll = true;
    EXPECT_EQ(TakeoffItem(o), 1) << "all cells wins over the current cell";
    o.ShowAll = false;
    EXPECT_EQ(TakeoffItem(o), 0);
    // TakeoffCurrent is still true at this point, so item 2 shows that the selection also ranks
    // above the current cell.
    o.TakeoffSelection = true;
    EXPECT_EQ(TakeoffItem(o), 2);
    // Choosing an item must clear the other flags, or the ranking above could show a different
    // item next time.
    SetTakeoffItem(o, 2);
    EXPECT_FALSE(o.TakeoffCurrent);
    EXPECT_FALSE(o.ShowAll);
    EXPECT_TRUE(o.TakeoffSelection);
}

TEST(SetupRules, BaseDefaultShowsToolbarsOnlyWhereTheScreenHasRoom)
{
    struct Row
    {
        // The widths sit on both sides of each limit: the rounding toolbar needs at least 1156,
        // the snap toolbar at least 1273.
        const char *name;
        int width;
        bool rounding, snap;
    } rows[] = {{"narrow", 1155, false, false},
                {"rounding fits", 1156, true, false},
                {"snap fits", 1273, true, true},
                {"just short of snap", 1272, true, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SetupOptions o;
        // Both start away from the expected result, so the checks below prove that the reset
        // switches styles on and takes the theme from DefaultTheme.
        o.UseStyles = false;
        o.DefaultTheme = 21;
        ResetBaseDefaults(o, row.width);
        EXPECT_EQ(o.ShowRoundingToolbar, row.rounding);
        EXPECT_EQ(o.ShowSnapToolbar, row.snap);
        EXPECT_TRUE(o.UseStyles);
        EXPECT_EQ(o.SetupTheme, 21);
    }
}
