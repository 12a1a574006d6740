// Invariants: the raster and PDF scale list runs from the largest factor to the smallest with
// "Nonstandard" last; each of the three sets of units defaults (a new units code, an empty scale,
// a factor of 0) holds; a factor selects its nearest standard scale and shows with 4 decimals;
// re-choosing the entry the form opened with asks before changing the factor; "Nonstandard"
// changes nothing; English after Metric comes back to the imperial kind chosen before. The CAD drawing-unit form asks
// about the unit a measured factor suggests, names every unit it offers, and hands back exactly the takeoff factor it
// was given.
#include "../WorkspaceTestSupport.h"
#include "platform/rtl/NumberText.h"
#include "workspace/scale/CadUnitModel.h"
#include "workspace/scale/RasterScaleModel.h"

#include <cmath>
#include <vector>

namespace {

// Puts the decimal mark of the running locale into an expected text, so that the display checks
// hold on a machine that writes a comma. Every point in the text is replaced, so it must have no
// other use there.
QString shown(const char *number)
{
    return QString::fromLatin1(number).replace(u'.', rtl::LocaleDecimalMark());
}

// Only the units code is set here. A test that needs the start values of those units calls
// UnitsChanged() itself.
RasterScaleModel rasterAt(int units)
{
    RasterScaleModel m;
    m.SetUnits(units);
    return m;
}

} // namespace

TEST(RasterScaleModel, ListRunsFromLargestFactorWithNonstandardLast)
{
    struct Row
    {
        const char *name;
        int units;
        QString first, last;
        // Counts the standard scales only, so the last of them stands at count - 1 and
        // "Nonstandard" follows at count. In architectural units the factors fall from 12 * 512 =
        // 6144 for 1/512" to 12 / 3 = 4 for 3".
        int count;
    } rows[] = {
        {"architectural", 1, QStringLiteral("1/512\""), QStringLiteral("3\""), 27},
        {"metric", 2, QStringLiteral("1:50000"), QStringLiteral("1:10"), 22},
        {"engineering", 3, QStringLiteral("1:10000"), QStringLiteral("1:10"), 23},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RasterScaleModel m = rasterAt(row.units);
        // An ASSERT, because the index used below would be out of range in a shorter list.
        ASSERT_EQ(m.Entries.size(), row.count + 1);
        EXPECT_EQ(m.Entries.first(), row.first);
        EXPECT_EQ(m.Entries.at(row.count - 1), row.last);
        EXPECT_EQ(m.Entries.last(), QStringLiteral("Nonstandard"));
        // Loading again replaces the list and does not append to it, so the size drops by just the
        // one entry.
        m.LoadScaleList(false);
        EXPECT_EQ(m.Entries.size(), row.count) << "without Nonstandard";
    }
}

// The three defaults look alike for architectural units but differ for the others, so one cannot
// stand in for another. In engineering units the start is 1:100, that is 100 feet to the inch or
// 1200, while a factor of 0 becomes 240, which is 1:20.
TEST(RasterScaleModel, UnitsDefaultsAreThreeSeparateSets)
{
    struct Row
    {
        const char *name;
        int units;
        QString startScale;
        double startFactor;
        QString emptyScale;
        double zeroFactor;
    } rows[] = {
        {"architectural", 1, QStringLiteral("1/8\""), 96, QStringLiteral("1/8\""), 96},
        {"metric", 2, QStringLiteral("1:1000"), 1000, QStringLiteral("1:250"), 250},
        {"engineering", 3, QStringLiteral("1:100"), 1200, QStringLiteral("1:20"), 240},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RasterScaleModel m = rasterAt(row.units);
        m.UnitsChanged();
        EXPECT_EQ(m.Scale, row.startScale) << "a new units code";
        EXPECT_EQ(m.Factor, row.startFactor);
        // -1 is no list index, so after a change of units no entry counts as the one the form
        // opened with.
        EXPECT_EQ(m.OldIndex, -1);

        // A new model for each default keeps the start values set above from hiding a missing one
        // here.
        RasterScaleModel empty = rasterAt(row.units);
        empty.SetScale(QString());
        EXPECT_EQ(empty.Scale, row.emptyScale) << "an empty scale";

        RasterScaleModel zero = rasterAt(row.units);
        zero.ApplyFactor(false, 0);
        EXPECT_EQ(zero.Factor, row.zeroFactor) << "a factor of 0";
    }
}

TEST(RasterScaleModel, SwitchingToMetricShowsTheMetricStart)
{
    RasterScaleModel m = rasterAt(1);
    int changed = 0;
    m.OnChangeUnits = [&](int units) { changed = units; };
    // true stands for Metric and false for English. The click does the whole switch: units, list,
    // selection, factor text and the notice to the owner.
    m.UnitsGroupClicked(true);
    EXPECT_EQ(m.Units, 2);
    EXPECT_EQ(m.Scale, QStringLiteral("1:1000"));
    EXPECT_EQ(m.FactorText, shown("1000.0000"));
    EXPECT_EQ(m.Entries.first(), QStringLiteral("1:50000"));
    EXPECT_EQ(m.Entries.value(m.Selected), QStringLiteral("1:1000"));
    EXPECT_FALSE(m.ArchitecturalVisible);
    EXPECT_EQ(m.UnitsItem, QStringLiteral("Metric"));
    EXPECT_EQ(changed, 2);

    // Back to English from Metric: the imperial kind chosen before Metric comes back, whichever
    // it was and whatever units the dialog opened on.
    struct Row
    {
        const char *name;
        int opened;
        bool architectural;
        int units;
    };
    const Row rows[] = {
        {"Architectural, Metric, English", 3, true, 1},
        {"Engineering, Metric, English", 1, false, 3},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The model opens on the other imperial kind than the one clicked next, so a model that
        // went back to its opening units instead of the last imperial choice would fail.
        RasterScaleModel back = rasterAt(row.opened);
        std::vector<int> told;
        back.OnChangeUnits = [&](int units) { told.push_back(units); };
        if (row.architectural)
            back.ArchitecturalClicked();
        else
            back.EngineeringClicked();
        back.UnitsGroupClicked(true);
        back.UnitsGroupClicked(false);
        EXPECT_EQ(back.Units, row.units);
        EXPECT_EQ(back.ArchitecturalChecked, row.architectural);
        EXPECT_TRUE(back.ArchitecturalVisible);
        EXPECT_EQ(back.UnitsItem, QStringLiteral("English"));
        // Each click tells the owner exactly once, the click on the imperial kind included, so the
        // list holds three codes.
        EXPECT_EQ(told, (std::vector<int>{row.units, 2, row.units}));
    }
}

// A standard scale is taken when it lies within 10 %. 97 is about 1 % from 96 and selects 1/8",
// while the nearest scale to 5 is 3" with 4, which is too far. The text first rounds to 8
// significant digits and then shows 4 decimals, so 123456.789012 becomes 123456.79 and then
// 123456.7900.
TEST(RasterScaleModel, FactorSelectsNearestStandardScale)
{
    struct Row
    {
        const char *name;
        int units;
        double factor;
        QString scale;
        QString display;
    } rows[] = {
        {"97 is one eighth inch", 1, 97, QStringLiteral("1/8\""), shown("97.0000")},
        {"1000 metric", 2, 1000, QStringLiteral("1:1000"), shown("1000.0000")},
        {"none within 10 %", 1, 5, QStringLiteral("Nonstandard"), shown("5.0000")},
        {"precision 8 rounds", 3, 123456.789012, QStringLiteral("1:10000"), shown("123456.7900")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RasterScaleModel m = rasterAt(row.units);
        // A measured factor without a near scale changes the Scale text but not the selected
        // entry. ManualFactor differs here: it does select "Nonstandard".
        const int before = m.Selected;
        m.SetAutoScaleFactor(row.factor);
        EXPECT_EQ(m.Scale, row.scale);
        EXPECT_EQ(m.FactorText, row.display);
        if (row.scale == QStringLiteral("Nonstandard"))
            EXPECT_EQ(m.Selected, before) << "the selection stays";
        else
            EXPECT_EQ(m.Entries.value(m.Selected), row.scale);
    }
}

TEST(RasterScaleModel, FactorDisplayAfterShowingAndForMetricUnitsPerFactor)
{
    RasterScaleModel m = rasterAt(1);
    m.SetFactor(96);
    // Before this call a factor is shown with 4 decimals; only the settled form uses 2.
    m.AfterShow();
    EXPECT_EQ(m.FactorText, shown("96.00")) << "the form settles with 2 decimals";

    RasterScaleModel metric = rasterAt(2);
    // With true the text shows the reciprocal: 1 / 0.001 = 1000. Zero has none, so it reads
    // "Unknown". With false the value is shown as it is.
    metric.ShowFactor(true, 0);
    EXPECT_EQ(metric.FactorText, QStringLiteral("Unknown"));
    metric.ShowFactor(true, 0.001);
    EXPECT_EQ(metric.FactorText, shown("1000.0000"));
    metric.ShowFactor(false, 0.001);
    EXPECT_EQ(metric.FactorText, shown("0.0010"));
}

// Choosing the same entry again is not a change of the list, yet the factor may have moved away
// from it since the form opened. The question keeps such a factor from being overwritten unasked;
// when it still equals the entry's own, there is nothing to ask.
TEST(RasterScaleModel, ReChoosingTheOpeningEntryAsksBeforeChangingTheFactor)
{
    ScriptedMessages messages;
    struct Row
    {
        const char *name;
        double factorBefore;
        int answer;
        double factorAfter;
        size_t questions;
    } rows[] = {
        {"changed factor, Yes", 97, rtl::mrYes, 96, 1},
        {"changed factor, No", 97, rtl::mrNo, 97, 1},
        {"factor still matches", 96, rtl::mrYes, 96, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        messages.asked.clear();
        messages.answers = {row.answer};
        RasterScaleModel m = rasterAt(1);
        m.Ask = [&](const QString &c, const QString &t, rtl::TMsgDlgType k, rtl::TMsgDlgButtons b, rtl::TMsgDlgBtn d) {
            return messages.ask(c, t, k, b, d);
        };
        m.SetFactor(96);
        // Must run before the factor is altered below, so that the opening entry is settled at 96
        // and OldIndex points to it.
        m.AfterShow();
        // Written straight to the field, so the factor moves while the selection stays on 1/8".
        m.Factor = row.factorBefore;
        m.ChooseEntry(m.OldIndex);
        EXPECT_EQ(m.Factor, row.factorAfter);
        // Stops the row before asked[0] is read when the count is wrong. In the last row an answer
        // is ready, but no question may use it.
        ASSERT_EQ(messages.asked.size(), row.questions);
        if (row.questions) {
            EXPECT_EQ(messages.asked[0].message,
                      QStringLiteral("Change scale factor to ") + shown("96.00") + QStringLiteral("?"));
            EXPECT_EQ(messages.asked[0].type, rtl::TMsgDlgType::mtConfirmation);
            EXPECT_EQ(messages.asked[0].buttons, rtl::mbYesNo);
        }
    }
}

TEST(RasterScaleModel, ChoosingAnotherEntryAppliesItAndNonstandardNothing)
{
    RasterScaleModel m = rasterAt(1);
    m.SetFactor(96);
    m.AfterShow();
    // A value other than 0, so that the reset below can be seen.
    m.ScaleSkew = 2.5;
    const int quarterInch = m.EntryIndex(QStringLiteral("1/4\""));
    m.ChooseEntry(quarterInch);
    EXPECT_EQ(m.Scale, QStringLiteral("1/4\""));
    EXPECT_EQ(m.Factor, 48);
    EXPECT_EQ(m.ScaleSkew, 0) << "a manual choice resets the skew";

    // The last entry is "Nonstandard". It has no factor of its own, so choosing it keeps the 1/4"
    // and 48 from the step before.
    m.ChooseEntry(static_cast<int>(m.Entries.size()) - 1);
    EXPECT_EQ(m.Scale, QStringLiteral("1/4\""));
    EXPECT_EQ(m.Factor, 48);
}

TEST(RasterScaleModel, ManualFactorSelectsNonstandardWhenNoScaleIsNear)
{
    RasterScaleModel m = rasterAt(1);
    m.ManualFactor(5);
    EXPECT_EQ(m.Scale, QStringLiteral("Nonstandard"));
    EXPECT_EQ(m.Selected, m.Entries.size() - 1);
    // 48.5 is about 1 % from 48, so the selection leaves "Nonstandard" again for 1/4".
    m.ManualFactor(48.5);
    EXPECT_EQ(m.Scale, QStringLiteral("1/4\""));
    EXPECT_EQ(m.Entries.value(m.Selected), QStringLiteral("1/4\""));
    EXPECT_TRUE(m.ManualUsesInchesAndFeet());
    EXPECT_FALSE(rasterAt(2).ManualUsesInchesAndFeet());
}

// The run matters only with dual scales: the single row has x false like the vertical one, yet
// keeps the plain caption and its units enabled. Of the three cases only the vertical run locks
// the units.
TEST(RasterScaleModel, DualScalesNameTheRunAndLockTheVerticalUnits)
{
    struct Row
    {
        const char *name;
        bool dual, x;
        QString caption;
        bool unitsEnabled;
    } rows[] = {
        {"single", false, false, QStringLiteral("Scale"), true},
        {"horizontal", true, true, QStringLiteral("Horizontal Scale"), true},
        {"vertical", true, false, QStringLiteral("Vertical Scale"), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RasterScaleModel m;
        m.setDualScales(row.dual);
        m.setXScale(row.x);
        EXPECT_EQ(m.Caption, row.caption);
        EXPECT_EQ(m.UnitsEnabled, row.unitsEnabled);
    }
}

namespace {

// Ask keeps a reference to the messages object, so that object must outlive the returned model. It
// holds no reference to the local model, which is why returning by value is fine.
CadUnitModel cadAt(int units, ScriptedMessages &messages)
{
    CadUnitModel m;
    m.Ask = [&messages](const QString &c, const QString &t, rtl::TMsgDlgType k, rtl::TMsgDlgButtons b,
                        rtl::TMsgDlgBtn d) { return messages.ask(c, t, k, b, d); };
    m.SetUnits(units);
    return m;
}

// The unit comes with its article, as in "an inch", because it is put into both sentences
// unchanged.
QString unitQuestion(const QString &unit)
{
    return QStringLiteral("The drawing unit appears to be ") + unit +
        QStringLiteral(". Press \"Yes\" if you want to set the drawing unit to ") + unit + QStringLiteral(".");
}

} // namespace

// In English units 1200 stands for one foot, so the factor is the measured value over 1200: 100
// gives 1/12, an inch, and 600 gives 0.5, which suggests no unit and so no question. A metric
// factor is in metres but shown as its reciprocal, so a millimetre of 0.001 reads 1000.0000.
TEST(CadUnitModel, MeasuredFactorAsksAboutTheUnitItSuggests)
{
    struct Row
    {
        const char *name;
        int units;
        double measured;
        QString unit; // empty: no question
        int answer;
        QString scale;
        double factor;
        QString display;
    } rows[] = {
        {"1200 is a foot", 1, 1200, QStringLiteral("a foot"), rtl::mrYes, QStringLiteral("foot"), 1, shown("1.0000")},
        {"100 is an inch", 1, 100, QStringLiteral("an inch"), rtl::mrYes, QStringLiteral("inch"), 1.0 / 12,
         shown("0.0833")},
        {"3937 is a meter", 2, 3937, QStringLiteral("a meter"), rtl::mrYes, QStringLiteral("meter"), 1,
         shown("1.0000")},
        {"3.937 is a millimeter", 2, 3.937, QStringLiteral("a millimeter"), rtl::mrYes, QStringLiteral("millimeter"),
         0.001, shown("1000.0000")},
        {"No keeps unknown", 1, 1200, QStringLiteral("a foot"), rtl::mrNo, QStringLiteral("unknown"), 1,
         shown("1.0000")},
        {"no unit near", 3, 600, QString(), 0, QStringLiteral("unknown"), 0.5, shown("0.5000")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedMessages messages;
        messages.answers = {row.answer};
        CadUnitModel m = cadAt(row.units, messages);
        // The measurement only supplies the factor. The question comes with AutoScaleAnswered, so
        // the two calls must keep this order.
        m.SetAutoScaleFactor(row.measured);
        EXPECT_EQ(m.AutoScaleAnswered(1), 0) << "a successful measurement keeps the dialog open";
        if (row.unit.isEmpty()) {
            EXPECT_TRUE(messages.asked.empty());
        } else {
            ASSERT_EQ(messages.asked.size(), 1u);
            EXPECT_EQ(messages.asked[0].caption, QStringLiteral("Set Drawing Unit"));
            EXPECT_EQ(messages.asked[0].message, unitQuestion(row.unit));
            EXPECT_EQ(messages.asked[0].buttons, rtl::mbYesNo);
        }
        EXPECT_EQ(m.Scale, row.scale);
        // After No the factor is still the measured one, 1200 / 1200 = 1; only the name stays
        // unknown.
        EXPECT_NEAR(m.Factor, row.factor, 1e-6);
        EXPECT_EQ(m.FactorText, row.display);
    }
}

// This model has no Ask callback. The check then acts as if the question had been declined, though
// 1200 does suggest a foot.
TEST(CadUnitModel, WithoutAnAnswerNothingIsSet)
{
    CadUnitModel m;
    m.SetUnits(1);
    m.SetAutoScaleFactor(1200);
    m.DrawingUnitCheck();
    EXPECT_EQ(m.Scale, QStringLiteral("unknown"));
}

// "unknown" still sets a size when it is chosen from the list: 1/12 in English units, the same as
// an inch, and 1 in metric ones. The size alone therefore does not tell which entry was chosen.
TEST(CadUnitModel, ChosenEntrySetsTheUnitSize)
{
    ScriptedMessages messages;
    struct Row
    {
        const char *name;
        int units;
        QString entry;
        double factor;
        QString elevation;
    } rows[] = {
        {"inch", 1, QStringLiteral("inch"), 1.0 / 12, QStringLiteral("Feet")},
        {"foot", 3, QStringLiteral("foot"), 1, QStringLiteral("Feet")},
        {"English unknown", 1, QStringLiteral("unknown"), 1.0 / 12, QStringLiteral("Feet")},
        {"millimeter", 2, QStringLiteral("millimeter"), 0.001, QStringLiteral("Meters")},
        {"meter", 2, QStringLiteral("meter"), 1, QStringLiteral("Meters")},
        {"metric unknown", 2, QStringLiteral("unknown"), 1, QStringLiteral("Meters")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        CadUnitModel m = cadAt(row.units, messages);
        m.ChooseEntry(m.EntryIndex(row.entry));
        EXPECT_EQ(m.Scale, row.entry);
        EXPECT_DOUBLE_EQ(m.Factor, row.factor);
        EXPECT_EQ(m.ElevationFirstItem, row.elevation);
    }
    // The recorder is shared by all rows, so this covers every choice: picking an entry by hand
    // never asks.
    EXPECT_TRUE(messages.asked.empty());
}

// The size is in feet for codes 1 and 3 and in metres for code 2. It need only be near a unit:
// 1/11.5 is about 0.087 and still an inch at 0.083. The reciprocals 1000 and 12 must not match,
// which guards against a size turned upside down.
TEST(CadUnitModel, EveryOfferedUnitCanBeNamed)
{
    struct Row
    {
        const char *name;
        int units;
        double size;
        QString unit;
    } rows[] = {
        {"metre", 2, 1.0, QStringLiteral("Meter")},
        {"millimetre", 2, 0.001, QStringLiteral("millimeter")},
        {"near a millimetre", 2, 1.0 / 1040, QStringLiteral("millimeter")},
        {"a metric size of 1000 is no millimetre", 2, 1000, QStringLiteral("unknown")},
        {"foot", 1, 1.0, QStringLiteral("foot")},
        {"inch", 3, 1.0 / 12, QStringLiteral("inch")},
        {"near an inch", 1, 1.0 / 11.5, QStringLiteral("inch")},
        {"an English size of 12 is no inch", 1, 12, QStringLiteral("unknown")},
        {"half a foot", 1, 0.5, QStringLiteral("unknown")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CadUnitModel::DrawingUnitName(row.units, row.size), row.unit);
    }
}

TEST(CadUnitModel, OpeningAndClosingKeepsTheTakeoffFactor)
{
    struct Row
    {
        const char *name;
        int units;
        double factor;
    } rows[] = {
        {"metric metre", 2, 3937.0078740157483},
        {"metric odd", 2, 1234.5678},
        {"architectural", 1, 1200},
        {"engineering", 3, 777.77},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        double factor = row.factor;
        // Each run feeds the result of the last one into a new model, like opening and closing the
        // form again. Over 1000 runs even a tiny error in converting to the drawing unit and back
        // would grow past the tolerance.
        for (int run = 0; run < 1000; ++run) {
            CadUnitModel m;
            m.SetUnits(row.units);
            m.SetFactor(factor);
            factor = m.GetAutoScaleFactor();
        }
        EXPECT_NEAR(factor / row.factor, 1, 1e-12);
    }
}

TEST(CadUnitModel, PhaseTwoNamesTheUnitThenChecksIt)
{
    ScriptedMessages messages;
    messages.answers = {rtl::mrYes};
    CadUnitModel m = cadAt(1, messages);
    m.SetFactor(100);
    // Has to be set before Showing(), which in this phase runs the unit check by itself. The
    // factor of 100 is 1/12 of 1200, so the check suggests an inch without a measurement.
    m.Phase_2 = true;
    m.Showing();
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].message, unitQuestion(QStringLiteral("an inch")));
    EXPECT_EQ(m.Scale, QStringLiteral("inch"));
    EXPECT_FALSE(m.ArchitecturalVisible);
}

// The choice depends on two things: it must be allowed, and the unit must have no name. 600 is
// half a foot, which suggests no unit, so the choice appears and no answer is needed yet.
TEST(CadUnitModel, ElevationChoiceShowsOnlyWhenAllowedForAnUnnamedUnit)
{
    ScriptedMessages messages;
    CadUnitModel m = cadAt(1, messages);
    m.setAllowDisplayFeet(true);
    m.SetAutoScaleFactor(600);
    m.DrawingUnitCheck();
    EXPECT_TRUE(m.ElevationVisible);
    // The two settings are opposites: giving up the standard elevation turns DisplayFeet() on.
    m.setStandardElevation(false);
    EXPECT_FALSE(m.StandardElevation());
    EXPECT_TRUE(m.DisplayFeet());

    messages.answers = {rtl::mrYes};
    m.SetAutoScaleFactor(1200);
    m.DrawingUnitCheck();
    EXPECT_FALSE(m.ElevationVisible) << "a foot needs no elevation choice";
    // Standard elevation was switched off above. Once the unit is named and the choice is gone, it
    // reads true again, so a hidden choice has no lasting effect.
    EXPECT_TRUE(m.StandardElevation());
}
