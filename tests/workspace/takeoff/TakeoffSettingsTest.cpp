// Invariants of the takeoff window's settings:
// - the keys of "Main" and "Keyboard Shortcuts" read back as they were written, byte for byte,
//   with the control's own keys in the shared section left alone;
// - nothing is written before the settings were read once;
// - a shortcut is stored under its caption with ampersands and " Shortcut"; Close, Cancel and
//   invisible actions are never stored; a stored -1 leaves the designed shortcut;
// - the shortcut editor refuses the eight reserved shortcuts;
// - the rounding menu's items stand for the rounding codes of the units.
#include "TakeoffWindowFixture.h"

#include "dialogs/AdvShortcutEditor.h"
#include "dialogs/ShortcutCodes.h"
#include "dialogs/ZavAdvControlsRounding.h"

#include <QAction>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// Reads in binary mode, so the \r\n endings reach the comparison unchanged. A missing file gives
// the same empty result as an empty one.
QByteArray readFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Replaces the whole file. The local QFile closes on return, before the window reads the bytes. A
// failed ASSERT_TRUE leaves only this helper, not the calling test.
void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

using WindowFixture = TakeoffWindowWithSettings;

// Every key of both sections with a value other than its default, in the order they are written.
const QByteArray kStored = "[Main]\r\n"
                           "Default Units=2\r\n"
                           "Last Screen Pixels per Inch=96\r\n"
                           "Share Styles=1\r\n"
                           "Allow Writing=1\r\n"
                           "Show Style Panel=1\r\n"
                           "Auto Hide Style Palette=0\r\n"
                           "Show Style Legend=1\r\n"
                           "Show Rounding Toolbar=1\r\n"
                           "Show All Takeoffs=0\r\n"
                           "Compress PDF Files=1\r\n"
                           "Print Styles 2nd Page=1\r\n"
                           "Selection Color=255\r\n"
                           "Scroll Bars=0\r\n"
                           "Cursor 1=1\r\n"
                           "Cursor 2=0\r\n"
                           "Cursor 3=0\r\n"
                           "Prompt for Scale=0\r\n"
                           "Show Snap Toolbar=1\r\n"
                           "Show View Toolbar=0\r\n"
                           "Show View Toolbar Update=1\r\n"
                           "Snap Angle=2\r\n"
                           "Snap Grid=0\r\n"
                           "Show Close Save Prompt=0\r\n"
                           "Always Save Changes=1\r\n"
                           "Drawing File Path=C:\\Plans\\Job 12\r\n"
                           "Multiiple Drawing Preview=1\r\n"
                           "Suppress Acrobat Messages=1\r\n"
                           "Suppress Accept Drawing Dialog=1\r\n"
                           "Suppress Print Scale Warning=1\r\n"
                           "Takeoff View Selection=1\r\n"
                           "Takeoff Point Sound=8\r\n"
                           "Takeoff Sound File=/home/est/click.wav\r\n"
                           "\r\n"
                           "[Keyboard Shortcuts]\r\n";
} // namespace

// Restores a file, saves it again and compares the two texts. Order counts as well as values: the
// shortcut lines are built in the order of Actions(), so saving them in another order fails.
TEST(TakeoffSettings, MainAndShortcutsReadBackByteForByte)
{
    WindowFixture f;
    QByteArray stored = kStored;
    // Only actDeleteLast gets a real shortcut: 16474 is 16384 for Ctrl plus 90 for the letter Z.
    // The others get 0, which has to be written back as a zero, not left out.
    for (QAction *a : f.window.Actions())
        if (ShortcutIsStored(*a))
            stored +=
                (ShortcutKey(*a) + QStringLiteral("=%1\r\n").arg(a == f.window.actDeleteLast ? 16474 : 0)).toUtf8();
    writeFile(f.settings.file(), stored);

    f.window.RestoreSettings();
    // These checks show that the values reached the window. The text comparison below would also
    // pass if restoring and saving both did nothing.
    EXPECT_EQ(f.window.Settings.snapAngle, 2);
    EXPECT_EQ(f.window.Settings.drawingFilePath, "C:\\Plans\\Job 12");
    EXPECT_FALSE(f.window.Settings.showViewToolbar);
    EXPECT_EQ(ShortCutFromKeySequence(f.window.actDeleteLast->shortcut()), 16474); // Ctrl+Z
    EXPECT_FALSE(f.window.actViewTakeoffAll->isChecked());
    f.window.SaveSettings();

    const QByteArray saved = readFile(f.settings.file());
    // The window's own placement is kept in the same section; everything else is as it was.
    QByteArray withoutPlacement;
    // Splitting at \n leaves the \r on each line, so the blank line between the sections is not
    // empty and still counts. "Maximized" and "Placement" are matched without an equals sign, so
    // longer keys that begin with them are skipped too.
    for (const QByteArray &line : saved.split('\n'))
        if (!line.isEmpty() && !line.startsWith("Top=") && !line.startsWith("Left=") && !line.startsWith("Width=") &&
            !line.startsWith("Height=") && !line.startsWith("WindowState=") && !line.startsWith("Maximized") &&
            !line.startsWith("Placement"))
            withoutPlacement += line + '\n';
    QByteArray expected;
    for (const QByteArray &line : stored.split('\n'))
        if (!line.isEmpty())
            expected += line + '\n';
    EXPECT_EQ(withoutPlacement.toStdString(), expected.toStdString());
}

// The three stored keys bring out defaults that depend on other keys. Share Styles=1 turns the
// missing Allow Writing off. Show View Toolbar=0 is overruled because its update key is missing;
// the round trip above has that key and reads false. Cursor 3=0 leaves no cursor chosen, so
// cursors[2] comes back true.
TEST(TakeoffSettings, DefaultsWhereKeysAreMissing)
{
    WindowFixture f;
    writeFile(f.settings.file(), "[Main]\r\nShare Styles=1\r\nShow View Toolbar=0\r\nCursor 3=0\r\n");
    f.window.RestoreSettings();
    const TakeoffSettings &s = f.window.Settings;
    EXPECT_FALSE(s.allowWriting) << "Allow Writing defaults to the opposite of Share Styles";
    EXPECT_TRUE(s.showViewToolbar) << "without the update key the View tool bar is shown";
    EXPECT_TRUE(s.cursors[2]) << "with no cursor checked the thin cross is";
    EXPECT_TRUE(s.autoHideStylePalette);
    EXPECT_TRUE(s.showAllTakeoffs);
    EXPECT_EQ(s.selectionColor, 16776960u);
    EXPECT_TRUE(s.scalePrompt);
    EXPECT_TRUE(s.showClosePrompt);
}

// A save before the first restore would put the window's initial values over the stored ones, so
// neither the direct call nor the Cancel action may create the file. Restoring from a missing file
// still counts as a read.
TEST(TakeoffSettings, NothingIsWrittenBeforeTheFirstRestore)
{
    WindowFixture f;
    f.window.SaveSettings();
    f.window.actCancel->trigger();
    EXPECT_FALSE(QFile::exists(f.settings.file()));
    f.window.RestoreSettings();
    f.window.SaveSettings();
    EXPECT_TRUE(QFile::exists(f.settings.file()));
}

TEST(TakeoffSettings, ShortcutKeysAndWhatIsNeverStored)
{
    WindowFixture f;
    // The ampersand is part of the key, so changing a caption, even only its mnemonic, loses touch
    // with the value stored before.
    EXPECT_EQ(ShortcutKey(*f.window.actDeleteLast), "&Delete Last Point Shortcut");
    EXPECT_FALSE(ShortcutIsStored(*f.window.actClose));
    EXPECT_FALSE(ShortcutIsStored(*f.window.actCancel));
    f.window.actArc->setVisible(false);
    EXPECT_FALSE(ShortcutIsStored(*f.window.actArc));
    EXPECT_TRUE(ShortcutIsStored(*f.window.actDeleteLast));

    // Each line must be ignored for its own reason: Arc is invisible by now, Circle holds -1, and
    // Close is never stored. By the coding that makes 16474 Ctrl+Z, 16449 is Ctrl+A, so reading it
    // would replace Arc's Alt+A.
    writeFile(f.settings.file(),
              "[Keyboard Shortcuts]\r\nArc Shortcut=16449\r\nCircle Shortcut=-1\r\n"
              "&Close (OK) Shortcut=112\r\n");
    f.window.RestoreSettings();
    EXPECT_EQ(ShortCutToText(ShortCutFromKeySequence(f.window.actArc->shortcut())), "Alt+A")
        << "an invisible action keeps its shortcut";
    EXPECT_EQ(ShortCutToText(ShortCutFromKeySequence(f.window.actCircle->shortcut())), "Alt+C")
        << "-1 keeps the designed shortcut";
    EXPECT_EQ(ShortCutToText(ShortCutFromKeySequence(f.window.actClose->shortcut())), "Ctrl+F4");
}

TEST(TakeoffSettings, ShortcutEditorRefusesTheReservedShortcuts)
{
    WindowFixture f;
    const char *names[] = {"F1", "Alt+F", "Alt+F4", "Ctrl+C", "Ctrl+S", "Ctrl+V", "Ctrl+X", "Ctrl+Num 0"};
    // Stops before the loop if the count differs, so no index outside the list is asked for.
    ASSERT_EQ(f.window.ShortcutEditor->UsedShortCutsSize, 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(ShortCutToText(f.window.ShortcutEditor->UsedShortCuts(i)), names[i]);
    }
}

TEST(TakeoffSettings, RoundingMenuItemsStandForTheRoundingCodes)
{
    struct Row
    {
        const char *name;
        int units;
        // Menu position and rounding code are different numbers, and the units decide how they
        // pair: item 3 is code 5 (8 inches) for architectural units but code 3 (10 cm) for metric.
        int item;
        int code;
        QString status;
    } rows[] = {
        {"two feet", kUnitsArchitectural, 1, 7, "Round: 2'"},
        {"one foot", kUnitsArchitectural, 2, 1, "Round: 1'"},
        {"eight inches", kUnitsArchitectural, 3, 5, "Round: 8\""},
        {"one inch", kUnitsEngineering, 7, 6, "Round: 1\""},
        {"none", kUnitsArchitectural, 0, 0, "Round: None"},
        {"metric ten centimetres", kUnitsMetric, 3, 3, "Round: 10cm"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        WindowFixture f;
        // Stands in for the modal loop and returns at once, so the test can go on with the window
        // after StartFunction.
        f.window.ModalRunner = [](TfrmAdvDigCtrl_VB &) { return static_cast<int>(rtl::mrNone); };
        ASSERT_EQ(f.window.StartFunction(QStringLiteral("Line"), taContLine), rtl::mrNone);
        f.window.setUnits(row.units);
        f.window.ChooseRoundingItem(row.item);
        EXPECT_EQ(f.draw->Rounding(), row.code);
        const bool inches = row.units != kUnitsMetric;
        // Items 5 to 7 are offered only for inch units; the engineering row's one inch is item 7.
        for (int i = 5; i < 8; ++i)
            EXPECT_EQ(f.window.mnuOptRoundingItems.at(i)->isVisible(), inches);
        EXPECT_EQ(f.window.sbDigitizer[2]->text(), row.status);
    }
}
