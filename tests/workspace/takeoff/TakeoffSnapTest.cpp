// Invariants of snapping relative to the last point taken:
// - an angle step projects the pointer onto the nearest allowed direction at the projected
//   length; a direction exactly between two allowed ones goes away from zero;
// - a grid step rounds each axis to the grid laid from the last point, halves to even;
// - choosing an angle clears the grid choice and the reverse, and the status panel names the
//   choice;
// - while a figure is open the hover point goes to the rubber band, snapped.
#include "TakeoffFixture.h"

#include "platform/rtl/NumberText.h"
#include "workspace/takeoff/TakeoffSnap.h"

#include <cmath>
#include <numbers>

namespace {
TZavRealPoint polar(double degrees, double length)
{
    const double r = degrees * std::numbers::pi / 180;
    return {length * std::cos(r), length * std::sin(r)};
}
} // namespace

TEST(TakeoffSnap, AngleStepsProjectOntoTheNearestDirection)
{
    struct Row
    {
        const char *name;
        int item;
        TZavRealPoint pointer;
        TZavRealPoint expected;
    } rows[] = {
        {"30 degrees snaps to 45", 2, polar(30, 100), polar(45, 100 * std::cos(15 * std::numbers::pi / 180))},
        {"-22.5 degrees goes away from zero", 2, polar(-22.5, 100),
         polar(-45, 100 * std::cos(22.5 * std::numbers::pi / 180))},
        {"22.5 degrees goes away from zero", 2, polar(22.5, 100),
         polar(45, 100 * std::cos(22.5 * std::numbers::pi / 180))},
        {"nearly upright snaps to 90", 3, {10, 100}, {0, 100}},
        {"20 degrees snaps to 30", 1, polar(20, 50), polar(30, 50 * std::cos(10 * std::numbers::pi / 180))},
        {"None leaves the point", 0, {13, 17}, {13, 17}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const TZavRealPoint origin{1000, 2000};
        const TZavRealPoint p =
            SnapToAngle(origin, origin.X + row.pointer.X, origin.Y + row.pointer.Y, SnapAngleStep(row.item));
        EXPECT_NEAR(p.X, origin.X + row.expected.X, 0.02);
        EXPECT_NEAR(p.Y, origin.Y + row.expected.Y, 0.02);
    }
}

TEST(TakeoffSnap, GridStepsFollowTheUnits)
{
    struct Row
    {
        const char *name;
        int item, units;
        double xRes;
        TZavRealPoint pointer, expected;
    } rows[] = {
        {"an eighth of an inch at 100 per inch", 1, kUnitsArchitectural, 100, {30, 28}, {35, 22.5}},
        {"a half step rounds to even", 1, kUnitsArchitectural, 100, {16.25, 10}, {10, 10}},
        {"one inch", 4, kUnitsEngineering, 100, {70, -45}, {110, -90}},
        {"one centimetre at 40 per centimetre", 3, kUnitsMetric, 40, {35, 65}, {50, 50}},
        {"two centimetres", 4, kUnitsMetric, 40, {35, 65}, {10, 90}},
        {"None leaves the point", 0, kUnitsMetric, 40, {35, 65}, {35, 65}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const TZavRealPoint p =
            SnapToGrid({10, 10}, row.pointer.X, row.pointer.Y, SnapGridStep(row.item, row.units, row.xRes));
        EXPECT_DOUBLE_EQ(p.X, row.expected.X);
        EXPECT_DOUBLE_EQ(p.Y, row.expected.Y);
    }
    EXPECT_EQ(SnapGridNames(kUnitsMetric), QStringList({"None", "0.25cm", "0.5cm", "1cm", "2cm"}));
    EXPECT_EQ(SnapGridNames(kUnitsArchitectural), QStringList({"None", "1/8\"", "1/4\"", "1/2\"", "1\""}));
}

TEST_F(TakeoffTest, AnAngleClearsTheGridAndTheReverse)
{
    takeoff->ChooseSnapAngle(2);
    EXPECT_EQ(takeoff->SnapStatus(), "Snap: 45 deg");
    takeoff->ChooseSnapGrid(1);
    EXPECT_EQ(takeoff->State.snapAngle, 0);
    EXPECT_EQ(takeoff->SnapStatus(), "Snap: 1/8\"");
    takeoff->ChooseSnapAngle(3);
    EXPECT_EQ(takeoff->State.snapGrid, 0);
    takeoff->ChooseSnapAngle(0);
    EXPECT_EQ(takeoff->SnapStatus(), "Snap: None");
}

TEST_F(TakeoffTest, HoverDrawsTheSnappedRubberBandWhileAFigureIsOpen)
{
    struct Band
    {
        TZavRealPoint p1, p2, p3;
        int count;
    };
    std::vector<Band> bands;
    takeoff->OnRubberBand = [&](const TZavRealPoint &p1, const TZavRealPoint &p2, const TZavRealPoint &p3, int count) {
        bands.push_back({p1, p2, p3, count});
    };
    ASSERT_EQ(start(taArea), 0);
    takeoff->State.snapEnabled = true;
    takeoff->ChooseSnapAngle(3);
    takeoff->ButtonAction(ba_NoButton, {150, 150});
    EXPECT_TRUE(bands.empty()) << "no figure open";
    play({Click(100, 100), Click(300, 100)});
    bands.clear();
    takeoff->ButtonAction(ba_NoButton, {310, 250});
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].p1.X, 300);
    EXPECT_NEAR(bands[0].p2.X, 300, 0.01); // directions are taken to hundredths of a degree
    EXPECT_NEAR(bands[0].p2.Y, 250, 0.01);
    EXPECT_EQ(bands[0].p3.X, 100);
    EXPECT_EQ(bands[0].p3.Y, 100);
    // The Current field: the snapped 150 pixels are 1.5 inches, 6 feet.
    EXPECT_EQ(takeoff->Display.current, "6" + QString(rtl::LocaleDecimalMark()) + "00");
}
