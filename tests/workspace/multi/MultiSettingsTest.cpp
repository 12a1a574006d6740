// Invariants of the multi-drawing window's own keys in "Main":
// - saved in the window's order with their defaults, "Antialiasing" and "Snap to Object" written
//   but never read back, the five "Last ..." keys only without style sets;
// - missing keys give the defaults of the table; PDF drawings open one way: both "Use Acrobat"
//   and "Use Vector PDF" false end as vector;
// - with style sets a stored "Last Line Color" is not applied, a missing one gives blue;
// - the window itself writes nothing before it read its settings once.
#include "MultiWindowFixture.h"

#include "dialogs/PosSaver.h"
#include "workspace/multi/MultiTakeoffSettings.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
// A file that cannot be opened reads as an empty array, the same as an empty file, so a caller
// cannot tell the two apart. No text mode is asked for, so the "\r\n" line ends stay in the bytes
// that the tests compare.
QByteArray readFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void and leaves only this helper: after a failed open the
// calling test still runs on. Old content is truncated, so the settings file then holds exactly
// the given bytes.
void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// One settings file with a saver pointed at its "Main" section. The file is declared before the
// saver and so outlives it. Tests that need a fresh start make another Saver instead of clearing
// this one.
struct Saver
{
    TempSettings settings;
    TZavSaver saver{nullptr};
    Saver()
    {
        saver.IniName = settings.file();
        saver.IniSection = QStringLiteral("Main");
    }
    // Reads the section into default-constructed settings, so a field that Restore leaves alone
    // shows the struct's own value. EXPECT_TRUE stands here because ASSERT_TRUE cannot be used in
    // a function that returns a value.
    MultiTakeoffSettings restore(bool useStyles)
    {
        MultiTakeoffSettings s;
        EXPECT_TRUE(saver.OpenFiles());
        s.Restore(saver, useStyles);
        saver.closeFiles(true);
        return s;
    }
    // The saver's files are closed before returning, because the tests read the file from disk
    // right afterwards.
    void save(const MultiTakeoffSettings &s, bool useStyles)
    {
        EXPECT_TRUE(saver.OpenFiles());
        s.Save(saver, useStyles);
        saver.closeFiles(true);
    }
};
} // namespace

// The whole file is compared byte for byte, so a renamed, moved, added or dropped key fails, and
// so does a changed line end. Booleans are stored as 1 or 0 and colours as decimal numbers: the
// blue of "Last Line Color" is 255 * 65536 = 16711680, which puts blue in the third byte.
TEST(MultiSettings, SavedKeysInTheirOrderWithTheirDefaults)
{
    Saver f;
    f.save(MultiTakeoffSettings{}, false);
    EXPECT_EQ(readFile(f.settings.file()),
              QByteArray("[Main]\r\n"
                         "Antialiasing=1\r\n"
                         "Continuous Panning=1\r\n"
                         "Show Pan Window=0\r\n"
                         "Show Magnifier Window=0\r\n"
                         "Show Layer Panel=1\r\n"
                         "Layer Panel Width=78\r\n"
                         "Snap to Object=0\r\n"
                         "Use Acrobat=0\r\n"
                         "Use Vector PDF=1\r\n"
                         "Show Drawing Comments=1\r\n"
                         "CAD Snap Entity Point=1\r\n"
                         "CAD Entity Selection Type=2\r\n"
                         "CAD Entity Selection=0\r\n"
                         "PDF Snap Entity Point=1\r\n"
                         "PDF Entity Selection Type=2\r\n"
                         "PDF Entity Selection=0\r\n"
                         "Enable Auto Scroll=1\r\n"
                         "Hide Empty Layers=1\r\n"
                         "Grid Color=12639424\r\n"
                         "Show Point Numbers=1\r\n"
                         "Rubberband Width=1\r\n"
                         "Show Takeoff While Panning=1\r\n"
                         "Last Line Color=16711680\r\n"
                         "Last Line Width=2\r\n"
                         "Last Line Style=0\r\n"
                         "Last Fill Pattern=5\r\n"
                         "Last Point Style=0\r\n"
                         "Enable Trace=1\r\n"
                         "Trace Resolution=1\r\n"));
}

// The search for "Last " covers all five keys at once, since no other saved key contains that
// text. The second check shows that nothing takes their place: "Enable Trace" follows directly on
// "Show Takeoff While Panning", the two neighbours of the left-out block.
TEST(MultiSettings, WithStyleSetsTheLastStyleKeysAreNotWritten)
{
    Saver f;
    f.save(MultiTakeoffSettings{}, true);
    const QByteArray text = readFile(f.settings.file());
    EXPECT_FALSE(text.contains("Last "));
    EXPECT_TRUE(text.contains("Show Takeoff While Panning=1\r\nEnable Trace=1\r\n"));
}

// Nothing is stored before the restore, so the values come from the code alone. They must agree
// with the ones the saving test expects in the file; a default changed in one place has to be
// changed in both tests.
TEST(MultiSettings, MissingKeysGiveTheDefaults)
{
    Saver f;
    const MultiTakeoffSettings s = f.restore(false);
    // Booleans and colours are converted to int so that one table and one comparison serve every
    // type.
    struct Row
    {
        const char *name;
        int got, want;
    };
    const Row rows[] = {
        {"Continuous Panning", s.continuousPanning, true},
        {"Show Pan Window", s.showPanWindow, false},
        {"Show Magnifier Window", s.showMagnifierWindow, false},
        {"Show Layer Panel", s.showLayerPanel, true},
        {"Layer Panel Width", s.layerPanelWidth, 78},
        {"CAD Snap Entity Point", s.cadSnapEntityPoint, true},
        {"CAD Entity Selection Type", s.cadEntitySelectionType, 2},
        {"CAD Entity Selection", s.cadEntitySelection, false},
        {"PDF Snap Entity Point", s.pdfSnapEntityPoint, true},
        {"PDF Entity Selection Type", s.pdfEntitySelectionType, 2},
        {"PDF Entity Selection", s.pdfEntitySelection, false},
        {"Use Acrobat", s.useAcrobat, false},
        {"Use Vector PDF", s.useVector, true},
        {"Show Drawing Comments", s.showDrawingComments, true},
        {"Enable Auto Scroll", s.enableAutoScroll, true},
        {"Hide Empty Layers", s.hideEmptyLayers, true},
        {"Grid Color", int(s.gridColor), 12639424},
        {"Show Point Numbers", s.showPointNumbers, true},
        {"Rubberband Width", s.rubberbandWidth, 1},
        {"Show Takeoff While Panning", s.showTakeoffWhilePanning, true},
        {"Last Line Color", int(s.lastLineColor), 16711680},
        {"Last Line Width", s.lastLineWidth, 2},
        {"Last Line Style", s.lastLineStyle, 0},
        {"Last Fill Pattern", s.lastFillPattern, 5},
        {"Last Point Style", s.lastPointStyle, 0},
        {"Enable Trace", s.enableTrace, true},
        {"Trace Resolution", s.traceResolution, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.got, row.want);
    }
}

// The four rows are all the combinations of the two keys, and each ends with exactly one choice
// true. Acrobat results only when it is stored alone; equal values, 0 and 0 or 1 and 1, both end
// as vector.
TEST(MultiSettings, PdfOpeningChoicesEndOneWay)
{
    struct Row
    {
        const char *name;
        QByteArray stored;
        bool acrobat, vector;
    };
    const Row rows[] = {
        {"both off", "Use Acrobat=0\r\nUse Vector PDF=0\r\n", false, true},
        {"both on", "Use Acrobat=1\r\nUse Vector PDF=1\r\n", false, true},
        {"Acrobat alone", "Use Acrobat=1\r\nUse Vector PDF=0\r\n", true, false},
        {"vector alone", "Use Acrobat=0\r\nUse Vector PDF=1\r\n", false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new Saver for each row keeps the keys of one row out of the next.
        Saver f;
        writeFile(f.settings.file(), "[Main]\r\n" + row.stored);
        const MultiTakeoffSettings s = f.restore(false);
        EXPECT_EQ(s.useAcrobat, row.acrobat);
        EXPECT_EQ(s.useVector, row.vector);
    }
}

// Three cases tell a stored colour from a missing one, with and without style sets. The stored 255
// differs from the default 16711680, so the value shows where the colour came from.
TEST(MultiSettings, WithStyleSetsAStoredLastLineColorIsNotApplied)
{
    Saver stored;
    writeFile(stored.settings.file(), "[Main]\r\nLast Line Color=255\r\n");
    const MultiTakeoffSettings s = stored.restore(true);
    // Entry 0 of lastStyleApplies answers for the line colour. With style sets the stored key
    // turns it off, while entry 1, whose key is not in the file, stays on.
    EXPECT_FALSE(s.lastStyleApplies[0]);
    EXPECT_TRUE(s.lastStyleApplies[1]) << "a missing key gives the default";
    EXPECT_EQ(s.lastLineWidth, 2);

    // The same file read without style sets: the flag is on and the stored 255 comes through, so
    // it is the useStyles argument that holds the colour back above.
    Saver plain;
    writeFile(plain.settings.file(), "[Main]\r\nLast Line Color=255\r\n");
    const MultiTakeoffSettings p = plain.restore(false);
    EXPECT_TRUE(p.lastStyleApplies[0]);
    EXPECT_EQ(int(p.lastLineColor), 255);

    // With style sets but no stored key the default colour does apply, so the flag depends on the
    // key being present and not on style sets alone.
    Saver missing;
    const MultiTakeoffSettings m = missing.restore(true);
    EXPECT_TRUE(m.lastStyleApplies[0]);
    EXPECT_EQ(int(m.lastLineColor), 16711680);
}

// RestoreSettings is what opens the way for SaveSettings: the same call is made before and after
// it, and only the second one may change the file.
TEST(MultiSettings, TheWindowWritesNothingBeforeItReadItsSettings)
{
    MultiWindow m;
    // The comparison is with the bytes found here and not with an empty file, so anything written
    // while the window was set up does not matter.
    const QByteArray before = readFile(m.settings.file());
    m.window->SaveSettings();
    EXPECT_EQ(readFile(m.settings.file()), before);
    // Without this check the later search for "Enable Trace" could succeed on a key that was there
    // from the start.
    EXPECT_FALSE(before.contains("Enable Trace"));
    m.window->RestoreSettings();
    EXPECT_TRUE(m.window->EnableTrace());
    EXPECT_EQ(m.window->TraceResolution(), 1);
    EXPECT_TRUE(m.window->UseVector());
    EXPECT_FALSE(m.window->UseAcrobat());
    EXPECT_EQ(m.window->RubberbandWidth(), 1);
    EXPECT_TRUE(m.window->HideEmptyLayers());
    m.window->SaveSettings();
    const QByteArray text = readFile(m.settings.file());
    EXPECT_TRUE(text.contains("Enable Trace=1\r\nTrace Resolution=1\r\n"));
}
