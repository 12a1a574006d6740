// Invariants: each units code has a 27-row standard-scale table (metric and engineering padded
// with empty rows of factor 0); the scale lookup takes the nearest row within 10 % of the
// factor, the earlier row on a tie, else "Nonstandard" and -1; layer flags pack eight to a byte,
// first flag in the top bit, and unreadable hex reads as all layers on; the arc through three
// points sweeps through its middle point with 145 segments per turn, at least 3.
#include "model/DrawingHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

class DrawingHelpers : public ::testing::Test
{
protected:
    void SetUp() override { SetGeometryTolerance(0.00001); }
    void TearDown() override { SetGeometryTolerance(0); }
};

} // namespace

TEST(ScaleTables, RowsOfEachUnitSystem)
{
    const TScaleInfoArray &arch = StandardScales(kUnitsArchitectural);
    const TScaleInfoArray &metric = StandardScales(kUnitsMetric);
    const TScaleInfoArray &eng = StandardScales(kUnitsEngineering);
    EXPECT_EQ(&StandardScales(0), &eng);
    EXPECT_EQ(&StandardScales(99), &eng);

    EXPECT_EQ(arch[0].Scale, "3\"");
    EXPECT_EQ(arch[1].Scale, "1 1/2\"\"");
    EXPECT_EQ(arch[4].Scale, "7/8\"");
    EXPECT_EQ(arch[4].Factor, 13.71);
    EXPECT_EQ(arch[14].Scale, "1/4\"");
    EXPECT_EQ(arch[14].Factor, 48);
    EXPECT_EQ(arch[26].Scale, "1/512\"");
    EXPECT_EQ(arch[26].Factor, 6144);

    EXPECT_EQ(metric[21].Scale, "1:50000");
    EXPECT_EQ(metric[21].Factor, 50000);
    EXPECT_EQ(eng[22].Scale, "1:10000");
    EXPECT_EQ(eng[22].Factor, 120000);

    // Names fit a stored scale text; metric factors are the ratio, engineering twelve times it;
    // factors rise down each table until the empty rows.
    for (const TScaleInfoArray *table : {&arch, &metric, &eng}) {
        double previous = 0;
        for (const TScaleInfo &row : *table) {
            EXPECT_LE(row.Scale.size(), kScaleStringLength);
            if (row.Scale.isEmpty()) {
                EXPECT_EQ(row.Factor, 0);
                continue;
            }
            EXPECT_GT(row.Factor, previous) << row.Scale.toStdString();
            previous = row.Factor;
            if (table != &arch) {
                const double ratio = row.Scale.mid(2).toDouble();
                EXPECT_EQ(row.Factor, table == &metric ? ratio : 12 * ratio);
            }
        }
    }
    int emptyMetric = 0, emptyEng = 0, emptyArch = 0;
    for (int i = 0; i < 27; ++i) {
        emptyArch += arch[i].Scale.isEmpty();
        emptyMetric += metric[i].Scale.isEmpty();
        emptyEng += eng[i].Scale.isEmpty();
    }
    EXPECT_EQ(emptyArch, 0);
    EXPECT_EQ(emptyMetric, 5);
    EXPECT_EQ(emptyEng, 4);
}

TEST(ScaleTables, NearestStandardScaleWithinTenPercent)
{
    struct Case
    {
        int units;
        double factor;
        int index;
        const char *name;
    };
    const Case cases[] = {
        {1, 48, 14, "1/4\""},
        {1, 52, 14, "1/4\""}, // within 10 % of 48 only
        {1, 60, 15, "3/16\""}, // within 10 % of 64 only
        {1, 13, 3, "15/16\""}, // within reach of 12, 12.8 and 13.71: 12.8 is nearest
        {1, 1000000, -1, "Nonstandard"},
        {1, -48, -1, "Nonstandard"},
        {1, 3.7, 0, "3\""},
        {1, 3.5, -1, "Nonstandard"},
        {2, 0, 22, ""}, // the first empty row matches exactly
        {3, 0, 23, ""},
        {2, 100, 4, "1:100"},
        {2, 54, 3, "1:50"},
        {2, 56, -1, "Nonstandard"},
        {3, 780, 7, "1:60"}, // 60 from both 720 and 840: the earlier row
        {3, 930, 9, "1:75"}, // 30 from both 900 and 960: the earlier row
        {3, 950, 10, "1:80"},
        {7, 600, 6, "1:50"}, // any other code is engineering
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "units " << c.units << " factor " << c.factor);
        QString name = QStringLiteral("stale");
        int index = 99;
        FindStandardScale(c.units, name, index, c.factor);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(name, QString::fromUtf8(c.name));

        QString name2;
        EXPECT_EQ(FindStandardScale(c.units, c.factor, name2), c.index);
        EXPECT_EQ(name2, name);
    }
}

TEST(LayerFlags, EncodeAndDecode)
{
    struct Enc
    {
        const char *flags;
        const char *hex;
    };
    const Enc encodes[] = {
        {"", ""},
        {"1", "80"},
        {"101", "A0"},
        {"111111111", "FF80"},
        {"00000001", "01"},
        {"10000000"
         "00000001",
         "8001"},
        {"1x1-1 11", "AB"}, // only "1" counts as set
    };
    for (const auto &e : encodes)
        EXPECT_EQ(EncodeLayerFlags(QString::fromUtf8(e.flags)), QString::fromUtf8(e.hex)) << e.flags;

    struct Dec
    {
        const char *hex;
        const char *flags;
    };
    const Dec decodes[] = {
        {"", ""},
        {"A0", "10100000"},
        {"a0", "10100000"},
        {"FF80", "1111111110000000"},
        {"ZZ", "11111111"},
        {"FF", "11111111"},
        {"1G", "11111111"},
        {"-1", "11111111"},
        {"A", "00001010"}, // a last single digit counts as a pair
        {"80A", "1000000000001010"},
        {"0x01", "1111111100000001"},
    };
    for (const auto &d : decodes)
        EXPECT_EQ(DecodeLayerFlags(QString::fromUtf8(d.hex)), QString::fromUtf8(d.flags)) << d.hex;

    // Decoding what was encoded gives the flags back, padded to whole bytes.
    const QString flags = QStringLiteral("1101001110111");
    EXPECT_EQ(DecodeLayerFlags(EncodeLayerFlags(flags)), flags + QStringLiteral("000"));
}

TEST(LayerFlags, ByteToBitTextIsMostSignificantFirst)
{
    EXPECT_EQ(ByteToBitText(0), "00000000");
    EXPECT_EQ(ByteToBitText(1), "00000001");
    EXPECT_EQ(ByteToBitText(0x80), "10000000");
    EXPECT_EQ(ByteToBitText(0xA5), "10100101");
    EXPECT_EQ(ByteToBitText(255), "11111111");
}

// A point on a control's edge is inside it and is made relative to its top-left corner; a point
// outside is left as it was.
TEST(Distances, PointInControlIncludesTheEdges)
{
    const QRect bounds(10, 20, 100, 50);
    const struct
    {
        QPoint p;
        bool inside;
        QPoint after;
    } cases[] = {
        {{10, 20}, true, {0, 0}},    {{110, 70}, true, {100, 50}},  {{60, 45}, true, {50, 25}},
        {{9, 45}, false, {9, 45}},   {{111, 45}, false, {111, 45}}, {{60, 71}, false, {60, 71}},
        {{60, 19}, false, {60, 19}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x() << "," << c.p.y());
        QPoint p = c.p;
        EXPECT_EQ(PointInControl(bounds, p), c.inside);
        EXPECT_EQ(p, c.after);
    }
}

TEST(Distances, RealAndScreen)
{
    EXPECT_DOUBLE_EQ(RealPointDistance(RealPoint(1, 1), RealPoint(4, 5)), 5);
    EXPECT_DOUBLE_EQ(ScreenPointDistance(QPoint(-3, 0), QPoint(0, 4)), 5);
    // No integer overflow at the ends of the range.
    EXPECT_DOUBLE_EQ(ScreenPointDistance(QPoint(INT32_MIN, 0), QPoint(INT32_MAX, 0)), 4294967295.0);
}

TEST_F(DrawingHelpers, ArcThroughThreePoints)
{
    struct Case
    {
        const char *what;
        RXYCoord s, m, e;
        double start, end, sweep;
        int segments;
    };
    const Case cases[] = {
        {"upper half, counter-clockwise", {1, 0}, {0, 1}, {-1, 0}, 0, kPi, kPi, 72},
        {"lower half, clockwise", {1, 0}, {0, -1}, {-1, 0}, 0, kPi, -kPi, 72},
        {"back from pi to 0 over the top", {-1, 0}, {0, 1}, {1, 0}, kPi, 0, -kPi, 72},
        {"back from pi to 0 under", {-1, 0}, {0, -1}, {1, 0}, kPi, 0, kPi, 72},
        {"quarter", {1, 0}, {std::sqrt(0.5), std::sqrt(0.5)}, {0, 1}, 0, kPi / 2, kPi / 2, 36},
        {"three quarters across 0", {0, 1}, {1, 0}, {-1, 0}, kPi / 2, kPi, -1.5 * kPi, 108},
        {"a few degrees",
         {10, 0},
         {10 * std::cos(0.01), 10 * std::sin(0.01)},
         {10 * std::cos(0.02), 10 * std::sin(0.02)},
         0,
         0.02,
         0.02,
         3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int segments = 0;
        double start = 0, end = 0, sweep = 0;
        RCircle circle;
        ArcThroughPoints(segments, start, end, sweep, c.s, c.m, c.e, circle);
        EXPECT_NEAR(start, c.start, 1e-9);
        EXPECT_NEAR(end, c.end, 1e-9);
        EXPECT_NEAR(sweep, c.sweep, 1e-9);
        EXPECT_EQ(segments, c.segments);
    }
}

TEST_F(DrawingHelpers, ArcJustShortOfTheVerticalKeepsItsSweep)
{
    // 80 to 90 degrees on a radius of 1000, the end a hundredth of a pixel short of the axis.
    const double r = 1000;
    const RXYCoord s{r * std::cos(80 * kPi / 180), r * std::sin(80 * kPi / 180)};
    const RXYCoord m{r * std::cos(85 * kPi / 180), r * std::sin(85 * kPi / 180)};
    const RXYCoord e{0.01, std::sqrt(r * r - 0.0001)};
    int segments = 0;
    double start = 0, end = 0, sweep = 0;
    RCircle circle;
    ArcThroughPoints(segments, start, end, sweep, s, m, e, circle);
    EXPECT_NEAR(end, kPi / 2, 1e-4);
    EXPECT_NEAR(sweep, kPi / 18, 1e-4);
    EXPECT_EQ(segments, 4); // 145 * 10 / 360
}

TEST_F(DrawingHelpers, ArcThroughCollinearPointsHasNoCircle)
{
    int segments = 42;
    double start = 1, end = 2, sweep = 3;
    RCircle circle{5, 5, 5, 0, 0, 0};
    ArcThroughPoints(segments, start, end, sweep, {0, 0}, {1, 1}, {2, 2}, circle);
    EXPECT_EQ(circle.R, -1);
    EXPECT_EQ(segments, 42);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(sweep, 3);
}
