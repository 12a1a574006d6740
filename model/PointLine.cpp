#include "model/PointLine.h"

#include "platform/rtl/NumberText.h"

#include <charconv>
#include <cmath>

namespace {

// Every redraw reads every point, so the usual fields (plain digits, a sign, a point, an
// exponent) are read straight from their characters; anything else (blanks, hexadecimal, other
// characters, values out of range) takes the general readers, which decide the same way.
bool readPlainInt(QStringView field, int32_t &value)
{
    if (field.isEmpty() || field.size() > 10)
        return false;
    qsizetype i = 0;
    const bool negative = field[0] == u'-';
    if (negative)
        ++i;
    if (i == field.size())
        return false;
    int64_t magnitude = 0;
    for (; i < field.size(); ++i) {
        const char16_t c = field[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        magnitude = magnitude * 10 + (c - u'0');
    }
    const int64_t v = negative ? -magnitude : magnitude;
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

// Plain characters (digits, sign, point, exponent) read with the standard reader; anything else
// is left to the general number reader.
bool readGeneralFloat(QStringView field, double &value)
{
    char text[40];
    if (field.isEmpty() || field.size() > static_cast<qsizetype>(sizeof text))
        return false;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char16_t c = field[i].unicode();
        const bool plain = (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'E' || c == u'e';
        if (!plain)
            return false;
        text[i] = static_cast<char>(c);
    }
    const char *begin = text;
    const char *end = text + field.size();
    bool negative = false;
    if (*begin == '+' || *begin == '-') {
        negative = *begin == '-';
        ++begin;
    }
    if (begin == end || !((*begin >= '0' && *begin <= '9') || *begin == '.'))
        return false;
    double parsed = 0;
    const auto result = std::from_chars(begin, end, parsed, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(parsed))
        return false;
    value = negative ? -parsed : parsed;
    return true;
}

bool readPlainFloat(QStringView field, double &value)
{
    // Decimals of up to 15 digits without an exponent, the form every stored point has: the
    // digits make an exact integer and dividing it by an exact power of ten rounds once, so the
    // result is the correctly rounded value a full reader gives.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    qsizetype i = 0;
    const qsizetype n = field.size();
    bool negative = false;
    if (n > 0 && (field[0] == u'-' || field[0] == u'+')) {
        negative = field[0] == u'-';
        ++i;
    }
    uint64_t mantissa = 0;
    int digits = 0, decimals = 0;
    bool point = false;
    for (; i < n; ++i) {
        const char16_t c = field[i].unicode();
        if (c >= u'0' && c <= u'9') {
            if (++digits > 15)
                return readGeneralFloat(field, value);
            mantissa = mantissa * 10 + (c - u'0');
            decimals += point;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return readGeneralFloat(field, value);
        }
    }
    if (digits == 0)
        return false;
    const double magnitude = static_cast<double>(mantissa) / kPowers[decimals];
    value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace

TPointLineValues ReadPointLine(QStringView line)
{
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
    if (readPlainInt(fields[0], code) || rtl::TryStrToInt(fields[0], code))
        v.action = code;
    auto coordinate = [](QStringView text) {
        double value = 0;
        if (readPlainFloat(text, value))
            return value;
        return rtl::TryStrToFloat(text, value) && std::isfinite(value) ? value : 0.0;
    };
    v.x = coordinate(fields[1]);
    v.y = coordinate(fields[2]);
    return v;
}
