// Invariants: the known-distance dialog adds the fraction to the whole part of the distance, tells
// which unit to enter, turns millimetres into metres, and refuses a distance of zero or less with
// a message, staying open for another one. The factor-entry dialog turns a drawing length and a
// real length into a factor.
#include "../WorkspaceTestSupport.h"
#include "workspace/scale/dlg_AdvGetFactor.h"
#include "workspace/scale/dlg_AdvScaleDist.h"

// The fraction replaces whatever stood behind the decimal point and is not added to it: 10.25 with
// 6/12 gives 10 + 0.5 = 10.5, not 10.75. A denominator of 0 is never divided by, and the distance
// then keeps its own decimals, as 4.75 does.
TEST(ScaleDistance, FractionAddsToTheWholePart)
{
    struct Row
    {
        const char *name;
        double distance, numerator, denominator, expected;
    } rows[] = {
        {"10.25 ft + 6/12 in", 10.25, 6, 12, 10.5},
        {"whole feet", 7, 3, 12, 7.25},
        {"denominator 0 keeps the distance", 4.75, 1, 0, 4.75},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(ScaleDistanceEntry::WithFraction(row.distance, row.numerator, row.denominator), row.expected);
    }
}

// The fraction fields belong to the units entered in feet, codes 1 and 3. Allowing millimetres
// matters for metric only: the engineering row sets it and still asks for feet, without the units
// group.
TEST(ScaleDistance, InstructionAndControlsFollowTheUnits)
{
    struct Row
    {
        const char *name;
        int units;
        bool allowMillimeters;
        QString instruction;
        bool fraction, unitsGroup;
    } rows[] = {
        {"architectural", 1, false, QStringLiteral("Enter the distance in feet."), true, false},
        {"engineering", 3, true, QStringLiteral("Enter the distance in feet."), true, false},
        {"metric", 2, false, QStringLiteral("Enter the distance in meters."), false, false},
        {"metric with mm", 2, true, QStringLiteral("Enter the distance in meters or millimeters."), false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Filled by position: the units code, whether millimetres may be chosen, and whether they
        // are chosen.
        const ScaleDistanceEntry e{row.units, row.allowMillimeters, false};
        EXPECT_EQ(e.Instruction(), row.instruction);
        EXPECT_EQ(e.FractionVisible(), row.fraction);
        EXPECT_EQ(e.UnitsGroupVisible(), row.unitsGroup);
    }
    EXPECT_DOUBLE_EQ((ScaleDistanceEntry{2, true, true}.Distance(2500)), 2.5);
    // The chosen flag counts only while millimetres are allowed, so here 2500 stays 2500 and is
    // not divided by 1000.
    EXPECT_DOUBLE_EQ((ScaleDistanceEntry{2, false, true}.Distance(2500)), 2500);
}

TEST(ScaleDistance, FractionEditsChangeTheShownDistance)
{
    TempSettings settings;
    TdlgAdvScaleDist dialog;
    dialog.setINIFile(settings.file());
    dialog.setUnits(1);
    dialog.edtDistance->setText(QStringLiteral("10.25"));
    dialog.edtNumerator->setText(QStringLiteral("6"));
    // QLineEdit sends textEdited for typing but not for setText, so the signal is emitted by hand.
    // The denominator is not set: 10 + 6/12 = 10.5 shows that the dialog starts with 12 there.
    emit dialog.edtNumerator->textEdited(QStringLiteral("6"));
    EXPECT_DOUBLE_EQ(dialog.Distance(), 10.5);
}

TEST(ScaleDistance, ZeroOrLessIsRefusedAndAskedAgain)
{
    TempSettings settings;
    ScriptedMessages messages;
    struct Row
    {
        const char *name;
        QString text;
    } rows[] = {{"negative", QStringLiteral("-2.5")}, {"zero", QStringLiteral("0")}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The recorder is shared by both rows, and the count of exactly one question below needs a
        // fresh start in each.
        messages.asked.clear();
        TdlgAdvScaleDist dialog;
        dialog.setINIFile(settings.file());
        dialog.OnMessageEvent = messages.route();
        dialog.setUnits(1);
        bool refusedWhileOpen = false;
        whenModal<TdlgAdvScaleDist>([&](TdlgAdvScaleDist *d) {
            d->edtDistance->setText(row.text);
            d->btnOK->click();
            // Read before the valid distance is entered; after the second OK the dialog is closed
            // and would tell nothing about the refusal.
            refusedWhileOpen = d->isVisible();
            d->edtDistance->setText(QStringLiteral("3"));
            d->btnOK->click();
        });
        EXPECT_EQ(dialog.exec(), rtl::mrOk);
        EXPECT_TRUE(refusedWhileOpen);
        // One message for two OK clicks: the refused distance is reported, the 3 is taken
        // silently.
        ASSERT_EQ(messages.asked.size(), 1u);
        EXPECT_EQ(messages.asked[0].caption, QStringLiteral("Scale Distance"));
        EXPECT_DOUBLE_EQ(dialog.Distance(), 3);
    }
}

// OK accepts a text that is no number without a message, so mrOk alone does not mean that there is
// a distance. A caller has to ask DistanceIsNumber() before it uses Distance().
TEST(ScaleDistance, TextThatIsNoNumberIsLeftToTheCaller)
{
    TempSettings settings;
    ScriptedMessages messages;
    TdlgAdvScaleDist dialog;
    dialog.setINIFile(settings.file());
    dialog.OnMessageEvent = messages.route();
    whenModal<TdlgAdvScaleDist>([](TdlgAdvScaleDist *d) {
        d->edtDistance->setText(QStringLiteral("ten"));
        d->btnOK->click();
    });
    EXPECT_EQ(dialog.exec(), rtl::mrOk);
    EXPECT_FALSE(dialog.DistanceIsNumber());
    EXPECT_TRUE(messages.asked.empty());
}

// The factor is the real length over the drawing length, both in the smaller unit: 12 / 0.125 = 96
// for feet and inches, 100 / 1 = 100 for metres and centimetres, 12 / (1/4) = 48 with the
// fraction.
TEST(FactorEntry, DrawingAndRealLengthGiveTheFactor)
{
    struct Row
    {
        const char *name;
        int units;
        double inches, feet, numerator, denominator;
        bool fraction;
        double factor;
    } rows[] = {
        {"1/8 in = 1 ft", 1, 0.125, 1, 0, 0, false, 96},     {"1 cm = 1 m", 2, 1, 1, 0, 0, false, 100},
        {"fraction 1/4 in = 1 ft", 1, 0, 1, 1, 4, true, 48}, {"0 in keeps the factor", 1, 0, 1, 0, 0, false, 12},
        {"denominator 0 keeps it", 1, 1, 1, 1, 0, true, 12},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FactorEntry e;
        e.setUnits(row.units);
        // Set after the units so that each row surely starts from 12. That is the value the rows
        // with a zero drawing length or a zero denominator must leave as it is.
        e.Factor = 12;
        e.Inches = row.inches;
        e.Feet = row.feet;
        e.Numerator = row.numerator;
        e.Denominator = row.denominator;
        // There are two ways in. The fraction row has 0 in Inches, so its 48 can come only from
        // Numerator and Denominator.
        if (row.fraction)
            e.FractionChanged();
        else
            e.InchesOrFeetChanged();
        EXPECT_DOUBLE_EQ(e.Factor, row.factor);
    }
}
