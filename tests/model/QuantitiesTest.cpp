// Invariants: counts, lengths and areas match hand-computed values for every units code,
// scale, rounding code and dual scale; a run after a Move keeps its length; dual-scale arcs
// are walked the way they were drawn; round-up never adds a step to an exact measurement.
#include "EngineFixture.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;
}

TEST_F(EngineTest, LengthsAtArchitecturalScale)
{
    setKind(taContLine);
    setPoints({{daMove, 0, 0}, {daLine, 300, 0}, {daLine, 300, 400}});
    EXPECT_EQ(draw->CalcContLength(), 2);
    EXPECT_DOUBLE_EQ(draw->digLength(), 28.0); // 7 inches at a quarter inch to the foot
    EXPECT_EQ(draw->digLengthString(), QString("28") + rtl::LocaleDecimalMark() + "00");

    setKind(taSecLine);
    setPoints({{daMove, 0, 0}, {daLine, 100, 0}, {daMove, 0, 100}, {daLine, 0, 300}});
    EXPECT_EQ(draw->CalcSecLength(), 2);
    EXPECT_DOUBLE_EQ(draw->digLength(), 12.0);
    EXPECT_EQ(draw->digLengthString(), "12.00");
}

TEST_F(EngineTest, LengthResultsByUnits)
{
    struct Case
    {
        int units;
        double factor;
        double expected;
    };
    // A 300 x 400 pixel run at 100 pixels per unit: 7 drawing units.
    const Case cases[] = {
        {kUnitsArchitectural, 48, 28.0}, // 1/4" = 1'-0"
        {kUnitsArchitectural, 96, 56.0}, // 1/8" = 1'-0"
        {kUnitsEngineering, 120, 70.0}, // 1" = 10'
        {kUnitsMetric, 100, 7.0}, // 1:100, centimetres to metres
        {kUnitsMetric, 50, 3.5},
    };
    setKind(taContLine);
    for (const Case &c : cases) {
        setScale(100, c.units, c.factor);
        setPoints({{daMove, 0, 0}, {daLine, 300, 0}, {daLine, 300, 400}});
        draw->CalcContLength();
        EXPECT_NEAR(draw->digLength(), c.expected, 1e-9) << c.units << " " << c.factor;
    }
}

TEST_F(EngineTest, NoResolutionIsAnError)
{
    draw->setXRes(0);
    setPoints({{daMove, 0, 0}, {daLine, 1, 1}});
    EXPECT_THROW(draw->CalcContLength(), eZavCalcEngineException);
    EXPECT_THROW(draw->CalcSecLength(), eZavCalcEngineException);
    try {
        draw->CalcArea(true);
        FAIL();
    } catch (const eZavCalcEngineException &e) {
        EXPECT_EQ(e.message(), "XRes and/or YRes is 0.");
    }
}

TEST_F(EngineTest, RoundingCodesAndTrueRoundUp)
{
    struct Case
    {
        int units;
        int rounding;
        bool up;
        double value;
        double expected;
    };
    const Case cases[] = {
        {kUnitsArchitectural, 0, false, 10.04, 10.04},
        {kUnitsArchitectural, 6, false, 10.04, 10.0}, // 120.48" to whole inches
        {kUnitsArchitectural, 6, true, 10.04, 121.0 / 12},
        {kUnitsArchitectural, 6, true, 121.0 / 12, 121.0 / 12}, // exact, odd step count: stays
        {kUnitsArchitectural, 6, true, 120.0 / 12, 10.0},
        {kUnitsArchitectural, 1, false, 10.5, 10.0}, // ties to even
        {kUnitsArchitectural, 1, false, 11.5, 12.0},
        {kUnitsArchitectural, 5, false, 10.2, 10.0}, // 1.5 steps per foot
        {kUnitsArchitectural, 7, false, 11.0, 12.0}, // two-foot steps
        {kUnitsEngineering, 2, false, 3.3, 3.5},
        {kUnitsMetric, 3, false, 1.234, 1.2},
        {kUnitsMetric, 4, true, 1.231, 1.24},
        {kUnitsMetric, 4, true, 1.23, 1.23},
        {kUnitsMetric, 5, false, 1.234, 1.234}, // no such code for metres
        {kUnitsArchitectural, 9, false, 1.234, 1.234},
    };
    for (const Case &c : cases) {
        setScale(100, c.units, 48);
        draw->setRounding(c.rounding);
        draw->setRoundUp(c.up);
        EXPECT_NEAR(draw->RoundMeasurement(c.value), c.expected, 1e-12)
            << c.units << " " << c.rounding << " " << c.up << " " << c.value;
    }
}

TEST_F(EngineTest, RoundedSegmentsAddUp)
{
    // At 12 pixels per inch and full size (factor 12) one pixel is one inch. Segments of an odd
    // number of whole inches (each a whole number of quarter drawing inches, so the 4-decimal
    // drawing coordinates hold them exactly) must keep their length when rounded up to the inch,
    // so the run measures the sum of its inches; segments between whole inches go up to the next.
    setScale(12, kUnitsArchitectural, 12);
    draw->setRounding(6);
    draw->setRoundUp(true);
    setKind(taContLine);
    setPoints({{daMove, 0, 0}, {daLine, 123, 0}, {daLine, 123, 33}, {daLine, 114, 33}, {daLine, 111, 33}});
    draw->CalcContLength();
    EXPECT_NEAR(draw->digLength(), (123 + 33 + 9 + 3) / 12.0, 1e-9);
    setPoints({{daMove, 0, 0}, {daLine, 120.5, 0}, {daLine, 120.5, 2.25}});
    draw->CalcContLength();
    EXPECT_NEAR(draw->digLength(), (121 + 3) / 12.0, 1e-9);
}

TEST_F(EngineTest, ContinuousRunAfterAMoveKeepsItsLength)
{
    // 1 pixel = 1 foot. A closed run of 20, a move, a line of 10, then a circle of radius 2.
    setScale(1, kUnitsArchitectural, 12);
    setKind(taContLine);
    setPoints({{daMove, 0, 0},
               {daLine, 10, 0},
               {daClose, 0, 0},
               {daMove, 20, 0},
               {daLine, 30, 0},
               {daCircle1, 50, 0},
               {daCircle2, 52, 2},
               {daCircle3, 54, 0}});
    draw->CalcContLength();
    EXPECT_NEAR(draw->digLength(), 30 + 4 * kPi, 1e-6);
    EXPECT_EQ(draw->digLengthString(), QString("42") + rtl::LocaleDecimalMark() + "57");

    setPoints({{daMove, 0, 0},
               {daLine, 10, 0},
               {daClose, 0, 0},
               {daMove, 20, 0},
               {daLine, 30, 0},
               {daRect1, 50, 0},
               {daRect2, 53, 0},
               {daRect3, 53, 4}});
    draw->CalcContLength();
    EXPECT_NEAR(draw->digLength(), 30 + 14, 1e-9);
}

TEST_F(EngineTest, ArcLengthsInBothDirections)
{
    setScale(1, kUnitsArchitectural, 12);
    setKind(taContLine);
    // Quarter circle of radius 100 from (100,0) through 45 degrees to (0,100), and back.
    const double m = 100 / std::sqrt(2.0);
    setPoints({{daMove, 100, 0}, {daArc2, m, m}, {daArc3, 0, 100}});
    draw->CalcContLength();
    EXPECT_NEAR(draw->digLength(), 50 * kPi, 1e-2);
    setPoints({{daMove, 0, 100}, {daArc2, m, m}, {daArc3, 100, 0}});
    draw->CalcContLength();
    EXPECT_NEAR(draw->digLength(), 50 * kPi, 1e-2);
    // The long way round: three quarters through (0,-100).
    setPoints({{daMove, 100, 0}, {daArc2, 0, -100}, {daArc3, 0, 100}});
    draw->CalcContLength();
    EXPECT_NEAR(draw->digLength(), 150 * kPi, 1e-2);
}

namespace {
// Length of the arc of radius r from angle a to angle b (radians, either direction) when X
// lengths count kx and Y lengths ky, by fine numerical integration.
double ellipticArc(double r, double a, double b, double kx, double ky)
{
    const int n = 200000;
    const double h = (b - a) / n;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const double t = a + (i + 0.5) * h;
        sum += std::hypot(kx * r * std::sin(t), ky * r * std::cos(t)) * std::fabs(h);
    }
    return sum;
}
} // namespace

TEST_F(EngineTest, DualScaleArcsFollowTheirOwnDirection)
{
    setScale(1, kUnitsArchitectural, 12);
    cells()->setDualScale(true);
    cells()->setFactorY(24); // Y lengths count twice
    draw->ApplySettings();
    ASSERT_DOUBLE_EQ(draw->AdjFactor(), 1);
    ASSERT_DOUBLE_EQ(draw->AdjFactorY(), 2);
    setKind(taContLine);

    struct Case
    {
        double from, via, to;
    };
    const Case cases[] = {
        {0, 30, 60}, // counter-clockwise
        {60, 30, 0}, // the same arc drawn clockwise
        {0, -135, -270}, // three quarters clockwise
        {200, 250, 300}, {300, 250, 200},
    };
    const double r = 100;
    auto at = [&](double deg) {
        const double t = deg * kPi / 180;
        return std::pair{r * std::cos(t), r * std::sin(t)};
    };
    for (const Case &c : cases) {
        const auto [x1, y1] = at(c.from);
        const auto [x2, y2] = at(c.via);
        const auto [x3, y3] = at(c.to);
        setPoints({{daMove, x1, y1}, {daArc2, x2, y2}, {daArc3, x3, y3}});
        draw->CalcContLength();
        const double expected = ellipticArc(r, c.from * kPi / 180, c.to * kPi / 180, 1, 2);
        EXPECT_NEAR(draw->digLength(), expected, expected * 2e-4) << c.from << " -> " << c.to;
    }
    // A zero-length arc measures nothing.
    setPoints({{daMove, 100, 0}, {daArc2, 0, 100}, {daArc3, 100, 0}});
    draw->CalcContLength();
    EXPECT_NEAR(draw->digLength(), 0, 1e-9);
}

TEST_F(EngineTest, DualScaleLinesAndSkew)
{
    cells()->setDualScale(true);
    cells()->setFactorY(24);
    draw->ApplySettings(); // X: 4 ft per inch, Y: 2 ft per inch
    setKind(taContLine);
    setPoints({{daMove, 0, 0}, {daLine, 300, 400}});
    draw->CalcContLength();
    EXPECT_NEAR(draw->digLength(), std::sqrt(12.0 * 12 + 8 * 8), 1e-9);

    // Skewed so that the segment lies along the X axis: only the X factor applies.
    cells()->setScaleSkew(std::atan2(4.0, 3.0));
    draw->ApplySettings();
    draw->CalcContLength();
    EXPECT_NEAR(draw->digLength(), 20.0, 1e-6);

    // A circle of one inch radius at equal factors: 180 two-degree chords.
    cells()->setScaleSkew(0);
    cells()->setFactorY(48);
    draw->ApplySettings();
    setPoints({{daCircle1, 0, 0}, {daCircle2, 100, 100}, {daCircle3, 200, 0}});
    draw->CalcContLength();
    EXPECT_NEAR(draw->digLength(), 4 * 360 * std::sin(kPi / 180), 1e-6);
}

TEST_F(EngineTest, AreasOfEveryFigureKind)
{
    struct Case
    {
        const char *name;
        std::vector<TakeoffPoint> points;
        double expected;
    };
    const std::vector<Case> cases = {
        {"rectangle polygon",
         {{daMove, 0, 0}, {daLine, 200, 0}, {daLine, 200, 100}, {daLine, 0, 100}, {daClose, 0, 0}},
         32},
        {"polygon with a hole",
         {{daMove, 0, 0},
          {daLine, 200, 0},
          {daLine, 200, 100},
          {daLine, 0, 100},
          {daClose, 0, 0},
          {daNegMove, 50, 25},
          {daLine, 150, 25},
          {daLine, 150, 75},
          {daLine, 50, 75},
          {daClose, 50, 25}},
         24},
        {"three-point circle", {{daCircle1, 0, 0}, {daCircle2, 100, 100}, {daCircle3, 200, 0}}, 16 * kPi},
        {"three-point rectangle", {{daRect1, 0, 0}, {daRect2, 200, 0}, {daRect3, 200, 100}}, 32},
        {"rectangle deduction",
         {{daRect1, 0, 0},
          {daRect2, 200, 0},
          {daRect3, 200, 100},
          {daNegRect1, 50, 25},
          {daRect2, 150, 25},
          {daRect3, 150, 75}},
         24},
        {"circle deduction",
         {{daRect1, 0, 0},
          {daRect2, 200, 0},
          {daRect3, 200, 100},
          {daNegCircle1, 50, 50},
          {daCircle2, 100, 100},
          {daCircle3, 150, 50}},
         32 - 4 * kPi},
        {"half disc through an arc",
         {{daMove, -100, 0}, {daLine, 100, 0}, {daArc2, 0, 100}, {daArc3, -100, 0}},
         8 * kPi},
    };
    setKind(taArea);
    for (const Case &c : cases) {
        TZavPointList *list = draw->CurrentList();
        list->Clear();
        for (const TakeoffPoint &p : c.points)
            list->AddPoint(p.action, TZavRealPoint{p.x, p.y});
        EXPECT_EQ(draw->CalcArea(true), 1) << c.name;
        EXPECT_NEAR(draw->digArea(), c.expected, 0.01) << c.name;
        EXPECT_FALSE(draw->ComplexAreaDetected()) << c.name;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(EngineTest, AreaErrorsAndComplexFigures)
{
    setKind(taArea);
    // A bow tie measures nothing; the rest of the cell still adds up.
    setPoints({{daMove, 0, 0},
               {daLine, 200, 100},
               {daLine, 200, 0},
               {daLine, 0, 100},
               {daClose, 0, 0},
               {daMove, 0, 0},
               {daLine, 200, 0},
               {daLine, 200, 100},
               {daLine, 0, 100},
               {daClose, 0, 0}});
    EXPECT_EQ(draw->CalcArea(true), 1);
    EXPECT_NEAR(draw->digArea(), 32, 1e-9);
    EXPECT_TRUE(draw->ComplexAreaDetected());

    // Two lines: not yet an area; the previous value and its text stay.
    setPoints({{daMove, 0, 0}, {daLine, 200, 0}});
    EXPECT_EQ(draw->CalcArea(true), 2);
    EXPECT_NEAR(draw->digArea(), 32, 1e-9);
    EXPECT_EQ(draw->digAreaString(), "32.00");

    setPoints({});
    EXPECT_EQ(draw->CalcArea(true), 1);
    EXPECT_EQ(draw->digArea(), 0);

    struct Case
    {
        std::vector<TakeoffPoint> points;
        bool showErrors;
        const char *caption;
        const char *text;
    };
    const std::vector<Case> cases = {
        {{{daMove, 0, 0}, {daLine, 200, 0}, {daLine, 200, 100}},
         true,
         "Area Error",
         "Area not closed - can't calculate area."},
        {{{daMove, 0, 0}, {daLine, 200, 0}, {daLine, 200, 100}}, false, nullptr, nullptr},
        {{{daMove, 0, 0}, {daCircle1, 0, 0}, {daCircle3, 2, 2}},
         false,
         "Circle Error",
         "Trying to calculate circle area with 1 points."},
        {{{daMove, 0, 0}, {daRect1, 0, 0}, {daRect3, 2, 2}},
         false,
         "Rectangle Error",
         "Trying to calculate rectangle area with 1 points."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no message");
        messages.clear();
        TZavPointList *list = draw->CurrentList();
        list->Clear();
        for (const TakeoffPoint &p : c.points)
            list->AddPoint(p.action, TZavRealPoint{p.x, p.y});
        draw->CalcArea(c.showErrors);
        if (!c.caption) {
            EXPECT_TRUE(messages.empty());
            continue;
        }
        ASSERT_EQ(messages.size(), 1u) << c.text;
        EXPECT_EQ(messages[0].caption, c.caption);
        EXPECT_EQ(messages[0].text, c.text);
        EXPECT_EQ(messages[0].type, rtl::TMsgDlgType::mtWarning);
        EXPECT_EQ(messages[0].buttons, rtl::TMsgDlgButtons{rtl::mbOK});
        EXPECT_EQ(messages[0].help, 0);
        EXPECT_EQ(messages[0].defaultButton, rtl::mbRetry);
    }
}

TEST_F(EngineTest, AreaUnitsAndDecimalMarks)
{
    struct Case
    {
        int units;
        double factor;
        double expected;
    };
    const Case cases[] = {
        {kUnitsArchitectural, 48, 32},
        {kUnitsEngineering, 120, 200},
        {kUnitsMetric, 100, 2},
        {kUnitsMetric, 50, 0.5},
    };
    setKind(taArea);
    for (const Case &c : cases) {
        setScale(100, c.units, c.factor);
        setPoints({{daMove, 0, 0}, {daLine, 200, 0}, {daLine, 200, 100}, {daLine, 0, 100}, {daClose, 0, 0}});
        draw->CalcArea(true);
        EXPECT_NEAR(draw->digArea(), c.expected, 1e-9) << c.units;
    }
    draw->setDecimalSeparator(2);
    draw->NumDecimals = 2;
    setScale(100, kUnitsMetric, 75);
    draw->CalcArea(true); // 2 cm2 at 1:75 = 1.125 m2
    EXPECT_EQ(draw->digAreaString(), "1,13");
    draw->setDecimalSeparator(1);
    draw->NumDecimals = 4;
    draw->CalcArea(true);
    EXPECT_EQ(draw->digAreaString(), "1.1250");
    setKind(taContLine);
    draw->CalcContLength(); // a continuous length always shows two decimals
    EXPECT_EQ(draw->digLengthString(), QString("4") + rtl::LocaleDecimalMark() + "50");
}

TEST_F(EngineTest, CountsAndTheirTexts)
{
    setKind(taCount);
    setPoints({{daPoint, 1, 1}, {daPoint, 2, 2}, {daPoint, 3, 3}, {daNegPoint, 4, 4}});
    EXPECT_EQ(draw->CalcCount(), 1);
    EXPECT_EQ(draw->digCountString(), "4");
    // Annotation lines are not counted by the count property.
    draw->CurrentList()->add("20,5,5,2,0");
    draw->CurrentList()->add("21,0,0,note");
    draw->CurrentList()->add("22");
    EXPECT_EQ(draw->digCount(), 4);
}

// A figure taken whole from a drawing keeps its Bezier curves: the curve is measured, its control
// points are never corners. A disc of radius 4 ft drawn as the usual four curves measures its
// area and circumference within the curves' own difference from a true circle (0.03%); taken
// through the control points as corners it would measure 14.6% more.
TEST_F(EngineTest, BezierCurvesAreMeasuredAlongTheCurve)
{
    const double k = 0.5522847498 * 100; // the control distance of a quarter circle of radius 100
    const std::initializer_list<TakeoffPoint> disc = {
        {daMove, 100, 0},  {daBez2, 100, k},  {daBez3, k, 100},   {daBez4, 0, 100},   {daBez2, -k, 100},
        {daBez3, -100, k}, {daBez4, -100, 0}, {daBez2, -100, -k}, {daBez3, -k, -100}, {daBez4, 0, -100},
        {daBez2, k, -100}, {daBez3, 100, -k}, {daBez4, 100, 0},   {daClose, 100, 0}};
    setKind(taArea);
    setPoints(disc);
    EXPECT_EQ(draw->CalcArea(true), 1);
    EXPECT_NEAR(draw->digArea(), 16 * kPi, 16 * kPi * 3e-4);
    EXPECT_FALSE(draw->ComplexAreaDetected());
    setKind(taContLine);
    setPoints(disc);
    EXPECT_EQ(draw->CalcContLength(), 2);
    EXPECT_NEAR(draw->digLength(), 8 * kPi, 8 * kPi * 3e-4);
    // A line after a curve measures from the curve's end.
    setPoints({{daMove, 100, 0}, {daBez2, 100, k}, {daBez3, k, 100}, {daBez4, 0, 100}, {daLine, 0, 200}});
    EXPECT_EQ(draw->CalcContLength(), 2);
    EXPECT_NEAR(draw->digLength(), 2 * kPi + 4, 2 * kPi * 3e-4);
}
