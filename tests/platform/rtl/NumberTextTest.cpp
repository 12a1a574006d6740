// Invariants: stored numbers are written and read with "." whatever LC_NUMERIC says; general
// format has 15 significant digits; the exact general format reads back to the same double
// bit for bit in the fewest digits and is the general format wherever that one is exact; Round
// ties go to even; conversions saturate.
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"

#include "common/CommaLocale.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using namespace rtl;

namespace {

// One value and the exact text expected for it, shared by the general format test and the exact
// format test.
struct GeneralCase
{
    double value;
    const char *text;
};

// Plain notation holds up to 15 whole digits and down to 0.0001; 1e15 and 0.00001 are the nearest
// cases that take an exponent, written without a plus sign or padding zeros. Negative zero loses
// its sign here. Doubles just below 1e15 are 0.125 apart, so the literal 9.9999999999999999e14,
// only 0.01 away, already is 1e15.
const GeneralCase kGeneral[] = {
    {0.0, "0"},
    {-0.0, "0"},
    {1.0, "1"},
    {-2.5, "-2.5"},
    {0.1, "0.1"},
    {1.0 / 3.0, "0.333333333333333"},
    {2.0 / 3.0, "0.666666666666667"},
    {123456789012345.0, "123456789012345"},
    {1e15, "1E15"},
    {1.5e20, "1.5E20"},
    {0.0001, "0.0001"},
    {0.00001, "1E-5"},
    {-1.25e-7, "-1.25E-7"},
    {1.7976931348623157e308, "1.79769313486232E308"},
    {9.9999999999999999e14, "1E15"},
    {12.5, "12.5"},
};

} // namespace

TEST(NumberText, GeneralFormatMatchesStoredForms)
{
    for (const auto &c : kGeneral)
        EXPECT_EQ(FloatToStr(c.value).toStdString(), c.text) << c.value;
}

TEST(NumberText, ExactGeneralFormatReadsBackBitForBit)
{
    // Unlike the general format, this one keeps the sign of negative zero, since dropping it would
    // change a bit. 2.0 / 3.0 needs 16 digits and 0.1 + 0.2 needs 17, while 0.0001 stays as short
    // as in the general format.
    const GeneralCase named[] = {
        {2.0 / 3.0, "0.6666666666666666"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-0.0, "-0"},
        {1e15, "1E15"},
        {1234567890123456.0, "1.234567890123456E15"},
        {5e-324, "5E-324"},
        {1.7976931348623157e308, "1.7976931348623157E308"},
        {0.0001, "0.0001"},
    };
    for (const auto &c : named)
        EXPECT_EQ(FloatToStrExact(c.value).toStdString(), c.text) << c.value;

    // Bit patterns spread over every exponent, subnormals included, the same on every run.
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    // Each xorshift step can be undone, so a nonzero state never becomes zero, and the state
    // itself serves as the bit pattern under test.
    for (int i = 0; i < 20000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const double value = std::bit_cast<double>(state);
        // An exponent of all ones means infinity or NaN, whose texts the reader refuses, so there
        // is nothing to read back.
        if (!std::isfinite(value))
            continue;
        const QString text = FloatToStrExact(value);
        double back = 0;
        ASSERT_TRUE(TryStrToFloat(text, back)) << text.toStdString();
        // Comparing bits rather than values also tells -0.0 from 0.0, which compare equal as
        // doubles.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(back), state) << text.toStdString();
        const QString general = FloatToStr(value);
        double generalBack = 0;
        // Two different decimals of up to 15 digits never share a normal double, so a general text
        // that reads back is also the shortest. Subnormals lack that precision: 5e-324 has the
        // 15-digit text 4.94065645841247E-324, which reads back too, yet the exact form is 5E-324.
        if (std::isnormal(value) && TryStrToFloat(general, generalBack) && generalBack == value) {
            EXPECT_EQ(text, general);
        }
    }
}

TEST(NumberText, FixedFormatRoundsHalfUpOnDecimalDigits)
{
    struct Case
    {
        double value;
        int decimals;
        const char *text;
    };
    // 0.125 is a true tie in binary and goes up to 0.13, where half to even would give 0.12. The
    // other rows cover a carry into a new whole digit (999.995), a result of zero that drops its
    // minus sign (-0.001), and zero decimals, which leave no point.
    const Case cases[] = {
        {0.125, 2, "0.13"},         {2.675, 2, "2.67"}, // the double lies just below the tie
        {-0.001, 2, "0.00"},        {-1.005, 0, "-1"},          {0.5, 0, "1"},         {0.004, 2, "0.00"},
        {0.005, 2, "0.01"},         {999.995, 2, "1000.00"},    {121.0, 3, "121.000"}, {1234567.891, 1, "1234567.9"},
        {0.0000004, 6, "0.000000"}, {0.0000015, 6, "0.000002"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals).toStdString(), c.text) << c.value << " " << c.decimals;
    EXPECT_EQ(FormatFixed(3.5, 1, u',').toStdString(), "3,5");
}

TEST(NumberText, CoordinatesAreWholeOrThreeDecimals)
{
    EXPECT_EQ(FormatCoordinate(12.0), "12");
    EXPECT_EQ(FormatCoordinate(-7.0), "-7");
    EXPECT_EQ(FormatCoordinate(12.3456), "12.346");
    // 1e300 is a whole number, so it is expected without decimals, and the text ends at the limit
    // of a 64-bit integer.
    EXPECT_EQ(FormatCoordinate(1e300), "9223372036854775807"); // saturates, never wraps
    EXPECT_EQ(FormatCoordinate(-1e300), "-9223372036854775808");
}

TEST(NumberText, ReadersAreStrictAndTakeDefaults)
{
    struct Case
    {
        const char *text;
        bool ok;
        double value;
    };
    // Blanks on either side are accepted, and so is a missing digit on one side of the point.
    // 1.79769313486232E308 is what FloatToStr writes for the largest double; rounding put it
    // slightly above that double, yet it must still be read, while 1e999 is refused.
    const Case cases[] = {
        {"1.5", true, 1.5},
        {" -2.25 ", true, -2.25},
        {"+3", true, 3},
        {"1E308", true, 1e308},
        {"1.79769313486232E308", true, std::numeric_limits<double>::max()},
        {".5", true, 0.5},
        {"5.", true, 5},
        {"1,5", false, 0},
        {"", false, 0},
        {"abc", false, 0},
        {"NaN", false, 0},
        {"inf", false, 0},
        {"1e999", false, 0},
        {"--1", false, 0},
        {"1.5x", false, 0},
    };
    for (const auto &c : cases) {
        // No row expects -99, so a reader that reports success without storing a value fails the
        // check below.
        double v = -99;
        EXPECT_EQ(TryStrToFloat(QString::fromLatin1(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_EQ(StrToFloatDef("x", 7.5), 7.5);

    struct IntCase
    {
        const char *text;
        bool ok;
        int value;
    };
    // Integers allow a leading blank but not a trailing one, unlike the floating-point reader.
    // Both $ and 0x introduce hexadecimal. 2147483648 is one past the largest 32-bit value and is
    // refused rather than saturated.
    const IntCase ints[] = {
        {"42", true, 42},   {"-17", true, -17}, {" 8", true, 8},          {"$FF", true, 255},
        {"0x10", true, 16}, {"8 ", false, 0},   {"2147483648", false, 0}, {"-2147483648", true, INT32_MIN},
        {"1.0", false, 0},  {"", false, 0},     {"-", false, 0},
    };
    for (const auto &c : ints) {
        int32_t v = -99;
        EXPECT_EQ(TryStrToInt(QString::fromLatin1(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_EQ(StrToIntDef("bad", 280), 280);
}

// Plain decimals (the form of nearly every stored coordinate) read to exactly the double the
// general reader gives, bit for bit, including the longest ones, "-0" and values just past a
// power of two.
TEST(NumberText, PlainDecimalsReadBitForBitAsTheGeneralReader)
{
    // The reference reads the digits without their sign and negates afterwards, which turns the
    // zero of "-0" into negative zero.
    auto general = [](const std::string &s) {
        double v = 0;
        const bool minus = s[0] == '-';
        const char *b = s.data() + (minus ? 1 : 0);
        std::from_chars(b, s.data() + s.size(), v, std::chars_format::general);
        return minus ? -v : v;
    };
    // Without its point, 9007199254740.993 is 2^53 + 1, the first whole number a double cannot
    // hold, so a reader that rounds the digits before scaling them could be off by a bit.
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "0.1",
                                      "0.3",
                                      "-0.000",
                                      "123456789012345",
                                      "1.23456789012345",
                                      "9007199254740.993",
                                      "4503599627370.497",
                                      ".000000000000001",
                                      "5.",
                                      "999999999999999"};
    uint64_t seed = 88172645463325252ull;
    auto next = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    for (int i = 0; i < 20000; ++i) {
        // The point can fall before any digit or after the last. When it equals the digit count
        // the loop below never reaches it and the text is a whole number; a trailing point, as in
        // "5.", therefore comes only from the fixed list.
        const int digits = 1 + int(next() % 15), point = int(next() % (digits + 1));
        std::string t = next() % 2 ? "-" : "";
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                t += '.';
            t += char('0' + next() % 10);
        }
        texts.push_back(t);
    }
    for (const std::string &t : texts) {
        double v = 1234;
        ASSERT_TRUE(TryStrToFloat(QString::fromStdString(t), v)) << t;
        const double want = general(t);
        // An ordinary comparison would accept 0.0 for "-0"; comparing the bytes does not.
        EXPECT_EQ(std::memcmp(&v, &want, sizeof v), 0) << t;
    }
}

TEST(NumberText, CommaLocaleChangesNothing)
{
    CommaLocale comma;
    // Without a comma locale in force the checks below would pass and prove nothing, so the test
    // stops here.
    ASSERT_TRUE(comma.active()) << "no locale with a decimal comma is installed: run scripts/install-deps";
    EXPECT_EQ(FloatToStr(1.5), "1.5");
    EXPECT_EQ(FloatToStrExact(2.0 / 3.0), "0.6666666666666666");
    EXPECT_EQ(FormatFixed(2.25, 2), "2.25");
    EXPECT_EQ(StrToFloatDef("3.75", 0), 3.75);
    EXPECT_EQ(StrToFloatDef("3,75", -1), -1);
}

TEST(Rounding, HalfToEvenAndSaturating)
{
    struct Case
    {
        double value;
        int64_t rounded;
        int64_t truncated;
    };
    // Ties separate the two functions: 1.5 rounds to 2 but truncates to 1, and 2.5 rounds to 2,
    // not 3. Truncation goes toward zero, so -1.5 gives -1. NaN has no nearest integer and is
    // expected as 0.
    const Case cases[] = {
        {0.5, 0, 0},
        {1.5, 2, 1},
        {2.5, 2, 2},
        {-0.5, 0, 0},
        {-1.5, -2, -1},
        {-2.5, -2, -2},
        {2.4999, 2, 2},
        {1e300, INT64_MAX, INT64_MAX},
        {-1e300, INT64_MIN, INT64_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Round(c.value), c.rounded) << c.value;
        EXPECT_EQ(Trunc(c.value), c.truncated) << c.value;
    }
    // Both values fit 64 bits but not 32, so these checks cover the narrower limits that the table
    // above does not reach.
    EXPECT_EQ(RoundToInt(3e9), INT32_MAX);
    EXPECT_EQ(TruncToInt(-3e9), INT32_MIN);
}
