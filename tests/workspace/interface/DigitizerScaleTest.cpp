// Invariants of the component's scale and factor: the window's adjusted factor is the factor over
// 100 for metric units and over 12 otherwise, and follows vertically only under single scale; the
// vertical factor changes only under dual scale; a scale text sets the factor only when it names
// a row of the current units' table exactly, and under single scale it is also the vertical
// scale text; measuring the scale names the nearest standard scale within 10 % (the earlier row
// on a tie, "Nonstandard" without one) and writes its results only when the window answers 1;
// the keys it takes away meanwhile are the user's own in whatever the window saves meanwhile; the
// window shows hints while measuring as the component's owner does, whatever the component kept.
#include "InterfaceFixture.h"

#include "dialogs/PosSaver.h"
#include "dialogs/ShortcutCodes.h"
#include "model/DrawingHelpers.h"
#include "platform/ini/IniFile.h"
#include "workspace/takeoff/TakeoffSettings.h"

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Each row builds its own harness, so the units and factor of one row cannot carry over into the
// next.
TEST(DigitizerFactor, TheAdjustedFactorDividesByTheUnitsDivisor)
{
    struct Row
    {
        const char *name;
        int units;
        double factor;
        double adjusted;
    };
    const Row rows[] = {
        {"metric 100 gives 1", kUnitsMetric, 100, 1},
        {"architectural 96 gives 8", kUnitsArchitectural, 96, 8},
        {"engineering 96 gives 8", kUnitsEngineering, 96, 8},
        {"metric 250 gives 2.5", kUnitsMetric, 250, 2.5},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        InterfaceHarness h;
        h.component->setUnits(row.units);
        h.component->setFactor(row.factor);
        EXPECT_DOUBLE_EQ(h.component->Factor(), row.factor);
        EXPECT_DOUBLE_EQ(h.draw().AdjFactor(), row.adjusted);
        EXPECT_DOUBLE_EQ(h.draw().AdjFactorY(), row.adjusted) << "single scale keeps the vertical factor along";
        // The label is compared with text built by the default locale, because the decimal mark
        // depends on it: 96 reads 96.00 under an English locale and 96,00 under a German one.
        EXPECT_EQ(h.form().lblFactor->text(), QLocale().toString(row.factor, 'f', 2));
    }
}

// Sends the same setFactorY(500) twice, first under single scale and then under dual scale, so the
// only difference between the two outcomes is the scale mode.
TEST(DigitizerFactor, TheVerticalFactorChangesOnlyUnderDualScale)
{
    InterfaceHarness h;
    h.component->setUnits(kUnitsMetric);
    h.component->setFactor(100);
    // Dropped under single scale. Had it been taken, the adjusted vertical factor would read 500 /
    // 100 = 5; it stays at the 100 / 100 = 1 that setFactor(100) gave it.
    h.component->setFactorY(500);
    EXPECT_DOUBLE_EQ(h.component->FactorY(), h.draw().FactorY());
    EXPECT_NE(h.component->FactorY(), 500);
    EXPECT_DOUBLE_EQ(h.draw().AdjFactorY(), 1);

    // From here the two directions part: the repeated 500 now gives 5 vertically, and the later
    // setFactor(200) moves only the horizontal value, to 200 / 100 = 2.
    h.component->setDualScale(true);
    h.component->setFactorY(500);
    EXPECT_DOUBLE_EQ(h.component->FactorY(), 500);
    EXPECT_DOUBLE_EQ(h.draw().AdjFactorY(), 5);
    h.component->setFactor(200);
    EXPECT_DOUBLE_EQ(h.draw().AdjFactor(), 2);
    EXPECT_DOUBLE_EQ(h.draw().AdjFactorY(), 5) << "under dual scale the vertical factor is its own";
}

TEST(DigitizerFactor, WritingTheSheetRecomputesTheAdjustedFactorAndTellsTheOwner)
{
    InterfaceHarness h;
    int changes = 0;
    // The counter is attached before the units and factor are set, so the final count of 1 also
    // shows that those two setters do not raise OnSheetChange.
    h.component->OnSheetChange = [&](QObject *) { ++changes; };
    h.component->setUnits(kUnitsEngineering);
    h.component->setFactor(120);
    // Wipes the 120 / 12 = 10 that setFactor has already produced; without this the check for 10
    // would pass even if setSheet recomputed nothing.
    h.draw().setAdjFactor(0);
    // The text itself is not kept, as the empty Sheet() below shows. Writing the property serves
    // only as a trigger for the recompute and the notification.
    h.component->setSheet(QStringLiteral("ignored"));
    EXPECT_DOUBLE_EQ(h.draw().AdjFactor(), 10);
    EXPECT_TRUE(h.component->Sheet().isEmpty());
    EXPECT_EQ(changes, 1);
}

TEST(DigitizerScaleText, TheScaleSetsTheFactorOnlyForAnExactRowOfTheCurrentUnits)
{
    struct Row
    {
        const char *name;
        int units;
        QString text;
        double factor;
    };
    // Differs from the factors the matching rows expect (48, 96, 100 and 120), so a factor of 7
    // afterwards means the scale text left it alone.
    const double unchanged = 7;
    const Row rows[] = {
        {"a quarter inch, architectural", kUnitsArchitectural, QStringLiteral("1/4\""), 48},
        {"an eighth inch, architectural", kUnitsArchitectural, QStringLiteral("1/8\""), 96},
        {"1:100 metric", kUnitsMetric, QStringLiteral("1:100"), 100},
        {"1:10 engineering", kUnitsEngineering, QStringLiteral("1:10"), 120},
        {"a quarter inch under metric units", kUnitsMetric, QStringLiteral("1/4\""), unchanged},
        {"1:100 under architectural units", kUnitsArchitectural, QStringLiteral("1:100"), unchanged},
        {"without the inch mark", kUnitsArchitectural, QStringLiteral("1/4"), unchanged},
        {"with a leading blank", kUnitsMetric, QStringLiteral(" 1:100"), unchanged},
        {"with a trailing blank", kUnitsMetric, QStringLiteral("1:100 "), unchanged},
        {"empty, never the empty rows", kUnitsMetric, QString(), unchanged},
        {"Nonstandard", kUnitsMetric, QStringLiteral("Nonstandard"), unchanged},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        InterfaceHarness h;
        h.component->setUnits(row.units);
        // Comes after the units and before the scale text: the text is looked up in the table of
        // the units then current, and a factor written after it would hide what the lookup did.
        h.component->setFactor(unchanged);
        h.component->setScale(row.text);
        // The text is stored even when it names no row, so Scale and Factor can disagree: 1/4"
        // under metric units is kept as text while the factor stays 7.
        EXPECT_EQ(h.component->Scale(), row.text);
        EXPECT_DOUBLE_EQ(h.component->Factor(), row.factor);
    }
}

// Follows the vertical text across the switch to dual scale: it keeps the 1:50 it got under single
// scale, ignores the horizontal 1:100, and then takes its own 1:200.
TEST(DigitizerScaleText, UnderSingleScaleTheScaleIsAlsoTheVerticalScale)
{
    InterfaceHarness h;
    h.component->setUnits(kUnitsMetric);
    h.component->setScale(QStringLiteral("1:50"));
    EXPECT_EQ(h.component->ScaleY(), "1:50");

    h.component->setDualScale(true);
    h.component->setScale(QStringLiteral("1:100"));
    EXPECT_EQ(h.component->ScaleY(), "1:50");
    h.component->setScaleY(QStringLiteral("1:200"));
    EXPECT_EQ(h.component->ScaleY(), "1:200");
    EXPECT_DOUBLE_EQ(h.component->FactorY(), 200);
    // The vertical text set its factor to 200 through the same kind of table lookup, and the
    // horizontal factor must still be the 100 that 1:100 gave.
    EXPECT_DOUBLE_EQ(h.component->Factor(), 100);
}

// Engineering rows count twelve to the unit, so 1:70 is 840 and 1:75 is 900. A measured 870 is 30
// from both and keeps the earlier row, while 880 is 40 from one and 20 from the other. The 10 %
// limit is inclusive: 55 is 5 away from 50, exactly a tenth of it, and still counts as 1:50, but
// 120 is 20 away from 100 and is too far.
TEST(DigitizerScaleMeasure, TheNearestStandardScaleIsNamed)
{
    struct Row
    {
        const char *name;
        int units;
        double measured;
        QString scale;
    };
    const Row rows[] = {
        {"100 metric", kUnitsMetric, 100, QStringLiteral("1:100")},
        {"96 architectural", kUnitsArchitectural, 96, QStringLiteral("1/8\"")},
        {"97 architectural, within 10 %", kUnitsArchitectural, 97, QStringLiteral("1/8\"")},
        {"120 metric, no row near", kUnitsMetric, 120, QStringLiteral("Nonstandard")},
        {"halfway between 1:70 and 1:75 keeps the earlier", kUnitsEngineering, 870, QStringLiteral("1:70")},
        {"nearer the later row", kUnitsEngineering, 880, QStringLiteral("1:75")},
        {"10 % above a row", kUnitsMetric, 55, QStringLiteral("1:50")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        InterfaceHarness h;
        h.component->setUnits(row.units);
        // Plays the user's part: a measurement leaves its factor in the draw list and its skew in
        // the takeoff state, and Digitize_Scale_N picks both up from there once the window has
        // answered 1.
        h.window->run = [&](FakeTakeoffForm &form) {
            form.DrawList()->setFactor(row.measured);
            form.Takeoff().State.skew = 0.25;
            return 1;
        };
        int units = row.units;
        // The starting values differ from the expected results, so a result that was never written
        // shows up as a failure.
        QString scale = QStringLiteral("before");
        double factor = -1, skew = -1;
        EXPECT_EQ(h.component->Digitize_Scale_N(units, scale, factor, skew), 1);
        EXPECT_EQ(scale, row.scale);
        EXPECT_DOUBLE_EQ(factor, row.measured);
        EXPECT_DOUBLE_EQ(skew, 0.25);
        EXPECT_EQ(units, row.units);
        ASSERT_EQ(h.window->runs.size(), 1u);
        EXPECT_EQ(h.window->runs[0].caption, "Digitizer Control (Scale)");
        EXPECT_EQ(h.window->runs[0].mode, taScale);
        EXPECT_EQ(h.component->SRC(), "**") << "the measurement belongs to no cell";
    }
}

// Covers the two answers other than done. The caller's four variables are in and out parameters,
// so they must come back exactly as they went in.
TEST(DigitizerScaleMeasure, OnlyADoneMeasurementWritesItsResults)
{
    for (const int answer : {2, 3}) {
        SCOPED_TRACE(answer);
        InterfaceHarness h;
        h.window->run = [&](FakeTakeoffForm &form) {
            // A usable measurement is left behind on purpose: 100 in metric units would be named
            // 1:100, so results written despite the answer would replace the kept text and the
            // factor 3.
            form.DrawList()->setFactor(100);
            return answer;
        };
        int units = kUnitsMetric;
        QString scale = QStringLiteral("kept");
        double factor = 3, skew = 4;
        EXPECT_EQ(h.component->Digitize_Scale_N(units, scale, factor, skew), answer);
        EXPECT_EQ(units, kUnitsMetric);
        EXPECT_EQ(scale, "kept");
        EXPECT_EQ(factor, 3);
        EXPECT_EQ(skew, 4);
    }
}

TEST(DigitizerScaleMeasure, TheWindowShowsHintsAsTheOwnerDoes)
{
    for (const bool ownerHints : {false, true}) {
        SCOPED_TRACE(ownerHints);
        InterfaceHarness h;
        // The component's own setting is made the opposite of the owner's, so the value seen in
        // the window tells which of the two was used.
        h.component->ShowHint = !ownerHints;
        h.component->OwnerShowHint = [&] { return ownerHints; };
        // Starts as the wrong value, so the test also fails if the window never runs and the
        // callback never reads the hint setting.
        bool shownWhileMeasuring = !ownerHints;
        h.window->run = [&](FakeTakeoffForm &) {
            shownWhileMeasuring = h.window->ShowHint();
            return 2;
        };
        int units = kUnitsMetric;
        QString scale;
        double factor = 0, skew = 0;
        h.component->Digitize_Scale_N(units, scale, factor, skew);
        EXPECT_EQ(shownWhileMeasuring, ownerHints);
    }
}

// The four rows are the ways out of the window's run: three answers and one exception. The keys
// have to come back on the exception path too, where code placed after the run would be skipped.
TEST(DigitizerScaleMeasure, TheEditKeysAreOffWhileMeasuringAndBackOnEveryPath)
{
    struct Row
    {
        const char *name;
        std::function<int(FakeTakeoffForm &)> run;
        bool raises;
    };
    const Row rows[] = {
        {"done", [](FakeTakeoffForm &) { return 1; }, false},
        {"cancelled", [](FakeTakeoffForm &) { return 2; }, false},
        {"failed", [](FakeTakeoffForm &) { return 3; }, false},
        {"raised", [](FakeTakeoffForm &) -> int { throw eMyException(QStringLiteral("Units not set")); }, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        InterfaceHarness h;
        // The whole shortcut lists are saved, not just the first key, so that a secondary shortcut
        // lost on the way back is noticed as well.
        const QList<QKeySequence> deleteLast = h.form().actDeleteLast->shortcuts();
        const QList<QKeySequence> closeFigure = h.form().actCloseArea_EndLine->shortcuts();
        // If an action had no shortcut to begin with, the checks that its keys are gone during the
        // run would prove nothing.
        ASSERT_FALSE(deleteLast.isEmpty());
        ASSERT_FALSE(closeFigure.isEmpty());
        h.window->run = row.run;
        int units = 1;
        QString scale;
        double factor = 0, skew = 0;
        if (row.raises)
            EXPECT_THROW(h.component->Digitize_Scale_N(units, scale, factor, skew), eMyException);
        else
            h.component->Digitize_Scale_N(units, scale, factor, skew);
        // Holds for the raising row too, because the fake window records the run before it calls
        // the test's callback.
        ASSERT_EQ(h.window->runs.size(), 1u);
        EXPECT_TRUE(h.window->runs[0].deleteLastKeys.isEmpty());
        EXPECT_TRUE(h.window->runs[0].closeFigureKeys.isEmpty());
        EXPECT_EQ(h.form().actDeleteLast->shortcuts(), deleteLast);
        EXPECT_EQ(h.form().actCloseArea_EndLine->shortcuts(), closeFigure);
    }
}

// Saves from inside the run, at the moment the two actions have no keys of their own, and then
// reads the file to see what was written for them.
TEST(DigitizerScaleMeasure, ShortcutsSavedWhileMeasuringAreTheUsersOwn)
{
    InterfaceHarness h;
    QTemporaryDir folder;
    TZavSaver saver(nullptr);
    saver.IniName = folder.filePath(QStringLiteral("settings.ini"));
    saver.IniSection = QStringLiteral("Keyboard Shortcuts");
    // Runs when Save() is called, so the shortcuts are collected during the measurement and not
    // when the saver is set up here.
    saver.Saving = [&](QObject *) { SaveShortcuts(saver, h.form().Actions()); };
    // The window saves its settings when it closes, which is still during the measurement.
    h.window->run = [&](FakeTakeoffForm &) {
        saver.Save();
        return 1;
    };
    int units = 1;
    QString scale;
    double factor = 0, skew = 0;
    h.component->Digitize_Scale_N(units, scale, factor, skew);
    // Read only after the measurement, when the actions have their keys back, so
    // action->shortcut() below is again the user's own and can serve as the expected value.
    const ini::IniFile saved(saver.IniName);
    for (const QAction *action : {h.form().actCloseArea_EndLine, h.form().actDeleteLast}) {
        SCOPED_TRACE(action->text().toStdString());
        // The default of -1 keeps a key that is missing from the file apart from one that was
        // stored as 0.
        const int stored = saved.readInteger(saver.IniSection, ShortcutKey(*action), -1);
        EXPECT_NE(stored, 0);
        EXPECT_EQ(stored, ShortCutFromKeySequence(action->shortcut()));
    }
}

TEST(DigitizerScaleMeasure, TheObsoleteEntryAlwaysRaises)
{
    InterfaceHarness h;
    try {
        h.component->Digitize_Scale();
        // Reached only if the call returns normally. An exception of another type passes the
        // handler below and is reported by the test framework as a failure.
        FAIL() << "no exception";
    } catch (const eInvalidCall &e) {
        EXPECT_EQ(e.message(), "Entry Digitize_Scale has been replaced by Digitize_Scale_N");
    }
}
