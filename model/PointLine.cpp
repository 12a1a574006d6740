#include "model/PointLine.h"

#include "platform/rtl/NumberText.h"

#include <cmath>
#include <cstdint>

namespace {

// "[-]digits" of at most 9 digits up to the next comma, as the integer reader's own plain path
// reads it. False for any other form.
bool plainCode(const char16_t *&p, const char16_t *end, int &value)
{
    const bool negative = p < end && *p == u'-';
    const char16_t *digits = negative ? p + 1 : p;
    const char16_t *q = digits;
    int32_t magnitude = 0;
    while (q < end && *q >= u'0' && *q <= u'9' && q - digits < 9) {
        magnitude = magnitude * 10 + int32_t(*q - u'0');
        ++q;
    }
    if (q == digits || q == end || *q != u',')
        return false;
    value = negative ? -magnitude : magnitude;
    p = q + 1;
    return true;
}

// "[-]digits[.digits]" of at most 15 digits up to the next comma or the end, divided by its
// power of ten as the float reader's own plain path does: the same bits.
bool plainCoordinate(const char16_t *&p, const char16_t *end, double &value)
{
    static constexpr double kPowers[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = p < end && *p == u'-';
    const char16_t *q = negative ? p + 1 : p;
    // Past 15 digits the form is refused, so the wrap of a longer mantissa does not matter.
    uint64_t mantissa = 0;
    const char16_t *whole = q;
    while (q < end && static_cast<unsigned>(*q - u'0') <= 9)
        mantissa = mantissa * 10 + uint64_t(*q++ - u'0');
    const qsizetype wholeDigits = q - whole;
    qsizetype decimals = 0;
    if (q < end && *q == u'.') {
        const char16_t *fraction = ++q;
        while (q < end && static_cast<unsigned>(*q - u'0') <= 9)
            mantissa = mantissa * 10 + uint64_t(*q++ - u'0');
        decimals = q - fraction;
    }
    const qsizetype digits = wholeDigits + decimals;
    if (digits == 0 || digits > 15 || (q < end && *q != u','))
        return false;
    const double v = double(mantissa) / kPowers[decimals];
    value = negative ? -v : v;
    p = q;
    return true;
}

} // namespace

TPointLineValues ReadPointLine(QStringView line)
{
    // Every stored point is written "code,x,y" with plain decimals: one pass over the
    // characters reads it. Anything else takes the general reading, which gives the same
    // values for the plain form.
    const char16_t *p = line.utf16();
    const char16_t *end = p + line.size();
    TPointLineValues v;
    if (plainCode(p, end, v.action) && plainCoordinate(p, end, v.x) && p < end && *p == u',') {
        ++p;
        if (plainCoordinate(p, end, v.y))
            return v;
    }
    return ReadPointLineFields(line);
}

TPointLineValues ReadPointLineFields(QStringView line)
{
    // Each field through the number readers, which take blanks, signs, hexadecimal codes,
    // exponents and extreme values.
    QStringView fields[3];
    qsizetype start = 0;
    int field = 0;
    for (qsizetype i = 0; i <= line.size() && field < 3; ++i) {
        if (i == line.size() || line[i] == u',') {
            fields[field++] = line.sliced(start, i - start);
            start = i + 1;
        }
    }
    TPointLineValues v;
    int32_t code = 0;
    if (rtl::TryStrToInt(fields[0], code))
        v.action = code;
    auto coordinate = [](QStringView text) {
        double value = 0;
        return rtl::TryStrToFloat(text, value) && std::isfinite(value) ? value : 0.0;
    };
    v.x = coordinate(fields[1]);
    v.y = coordinate(fields[2]);
    return v;
}
