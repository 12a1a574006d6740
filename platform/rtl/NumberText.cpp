#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace rtl {

namespace {

// The decimal digits of |value| as 0.D1D2... x 10^exponent, rounded half up at `count`
// significant digits from an 18-digit representation: the rule the stored texts were written
// with, so a number read and written again keeps its digits.
struct Digits
{
    char digits[24] = {}; // no leading zeros, no trailing zeros; empty means zero
    int count = 0;
    int exponent = 0;
    std::string_view view() const { return std::string_view(digits, count); }
};

Digits decimalDigits(double value, int count)
{
    Digits result;
    value = std::fabs(value);
    if (value == 0.0 || count <= 0)
        return result;
    char buffer[64];
    auto res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 17);
    const std::string_view text(buffer, res.ptr - buffer);
    const size_t e = text.find('e');
    // 18 digits: the one before the point and the 17 after it.
    char mantissa[24];
    int n = 0;
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            mantissa[n++] = text[i];
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    result.exponent = exponent + 1;
    if (count < n) {
        const bool up = mantissa[count] >= '5';
        n = count;
        if (up) {
            int i = n - 1;
            while (i >= 0 && mantissa[i] == '9')
                mantissa[i--] = '0';
            if (i < 0) {
                // 99..9 rounded up: 100..0, one more whole digit.
                mantissa[0] = '1';
                for (int k = 1; k < n; ++k)
                    mantissa[k] = '0';
                ++result.exponent;
            } else {
                ++mantissa[i];
            }
        }
    }
    while (n > 0 && mantissa[n - 1] == '0')
        --n;
    std::copy(mantissa, mantissa + n, result.digits);
    result.count = n;
    return result;
}

// Whole numbers below 10^15 are written as plain integers in every format: the common case
// of stored extents and factors, done without the digit expansion.
bool isSmallWhole(double value)
{
    return std::fabs(value) < 1e15 && value == std::trunc(value);
}

QString nonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
}

// Lays the digits out as FloatToStr does: scientific ("1.5E20", "1E-5") when the decimal
// exponent lies past `precision` or below -3, else fixed.
QString generalLayout(double value, const Digits &d, int precision, QChar decimalMark)
{
    if (d.count == 0)
        return QStringLiteral("0");
    const std::string_view digits = d.view();
    std::string out = std::signbit(value) ? "-" : "";
    out.reserve(32);
    const char mark = static_cast<char>(decimalMark.unicode());
    if (d.exponent > precision || d.exponent < -3) {
        out += digits[0];
        if (digits.size() > 1) {
            out += mark;
            out += digits.substr(1);
        }
        out += 'E';
        out += std::to_string(d.exponent - 1);
    } else if (d.exponent <= 0) {
        out += '0';
        out += mark;
        out.append(-d.exponent, '0');
        out += digits;
    } else if (static_cast<int>(digits.size()) <= d.exponent) {
        out += digits;
        out.append(d.exponent - digits.size(), '0');
    } else {
        out += digits.substr(0, d.exponent);
        out += mark;
        out += digits.substr(d.exponent);
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

// The fewest decimal digits of |value| that read back to exactly `value`.
Digits shortestDigits(double value)
{
    Digits result;
    value = std::fabs(value);
    if (value == 0.0)
        return result;
    char buffer[64];
    auto res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, res.ptr - buffer);
    const size_t e = text.find('e');
    int n = 0;
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            result.digits[n++] = text[i];
    while (n > 0 && result.digits[n - 1] == '0')
        --n;
    result.count = n;
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    result.exponent = exponent + 1;
    return result;
}

} // namespace

QString FloatToStr(double value, int precision, QChar decimalMark)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    if (precision >= 15 && isSmallWhole(value))
        return QString::number(static_cast<qint64>(value));
    return generalLayout(value, decimalDigits(value, precision), precision, decimalMark);
}

// For a normal double whose 15-digit form reads back exactly, the shortest digits are those 15
// without their trailing zeros, so older texts keep their form; a subnormal may come out shorter.
QString FloatToStrExact(double value)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    if (value == 0.0)
        return std::signbit(value) ? QStringLiteral("-0") : QStringLiteral("0");
    if (isSmallWhole(value))
        return QString::number(static_cast<qint64>(value));
    return generalLayout(value, shortestDigits(value), 15, u'.');
}

QString FormatFixed(double value, int decimals, QChar decimalMark)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    decimals = std::max(0, std::min(decimals, 18));
    if (isSmallWhole(value)) {
        QString out = QString::number(static_cast<qint64>(value));
        if (decimals > 0)
            out += decimalMark + QString(decimals, u'0');
        return out;
    }
    Digits probe = decimalDigits(value, 18);
    if (probe.exponent > 18)
        return FloatToStr(value, 15, decimalMark);
    const int significant = probe.exponent + decimals;
    Digits d;
    if (significant > 0) {
        d = decimalDigits(value, significant);
    } else if (significant == 0 && probe.count > 0 && probe.digits[0] >= '5') {
        d.digits[0] = '1'; // rounds up into the last decimal place
        d.count = 1;
        d.exponent = probe.exponent + 1;
    }
    // Lay the digits out on a fixed grid of whole and decimal places.
    const int whole = std::max(d.exponent, 1);
    std::string grid(whole + decimals, '0');
    for (int i = 0; i < d.count; ++i) {
        const int pos = whole - d.exponent + i;
        if (pos >= 0 && pos < static_cast<int>(grid.size()))
            grid[pos] = d.digits[i];
    }
    std::string out = (d.count > 0 && std::signbit(value)) ? "-" : "";
    out += grid.substr(0, whole);
    if (decimals > 0) {
        out += static_cast<char>(decimalMark.unicode());
        out += grid.substr(whole);
    }
    return QString::fromLatin1(out.c_str());
}

QString FormatCoordinate(double value)
{
    if (std::isfinite(value) && value == std::trunc(value))
        return IntToStr(Trunc(value));
    return FormatFixed(value, 3);
}

QString IntToStr(int64_t value)
{
    return QString::number(value);
}

namespace {
// The Latin-1 bytes of a trimmed number text in a stack buffer: number texts are short, and
// anything that is not plain ASCII or is longer than the buffer is no number this reads.
struct AsciiText
{
    char data[128];
    size_t size = 0;
    bool ok = false;
};

AsciiText asciiOf(QStringView text)
{
    AsciiText out;
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin].isSpace())
        ++begin;
    while (end > begin && text[end - 1].isSpace())
        --end;
    if (end - begin > static_cast<qsizetype>(sizeof out.data))
        return out;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = text[i].unicode();
        if (c > 0x7F)
            return out;
        out.data[out.size++] = static_cast<char>(c);
    }
    out.ok = true;
    return out;
}
} // namespace

// The form nearly every stored coordinate has: an optional "-", at most 15 digits with at most
// one ".", nothing else. The digits make an exact integer below 2^53 and a power of ten up to
// 10^15 is exact too, so one division rounds correctly: the same double the general reader
// gives, without its set-up. Anything else is left to the general reader.
static bool plainDecimal(QStringView text, double &value)
{
    static constexpr double kPowers[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const qsizetype n = text.size();
    qsizetype i = 0;
    const bool negative = n > 0 && text[0] == u'-';
    if (negative)
        ++i;
    uint64_t mantissa = 0;
    int digits = 0, decimals = 0;
    bool point = false;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            if (++digits > 15)
                return false;
            mantissa = mantissa * 10 + uint64_t(c - u'0');
            decimals += point ? 1 : 0;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (digits == 0)
        return false;
    const double v = double(mantissa) / kPowers[decimals];
    value = negative ? -v : v;
    return true;
}

bool TryStrToFloat(QStringView text, double &value)
{
    if (plainDecimal(text, value))
        return true;
    const AsciiText ascii = asciiOf(text);
    if (!ascii.ok || ascii.size == 0)
        return false;
    const char *begin = ascii.data;
    const char *end = ascii.data + ascii.size;
    bool negative = false;
    if (*begin == '+' || *begin == '-') {
        negative = *begin == '-';
        ++begin;
    }
    if (begin == end || !(std::isdigit(static_cast<unsigned char>(*begin)) || *begin == '.'))
        return false; // also refuses "inf", "nan" and a second sign
    double parsed = 0;
    auto res = std::from_chars(begin, end, parsed, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range && res.ptr == end) {
        // The largest double written with 15 digits ("1.79769313486232E308") lies just past
        // the range; it must read back as the largest double, not fail.
        long double wide = 0;
        auto wideRes = std::from_chars(begin, end, wide, std::chars_format::general);
        if (wideRes.ec != std::errc() || wide > 1.79769313486232e308L)
            return false;
        parsed = wide >= 1.0L ? std::numeric_limits<double>::max() : 0.0;
    } else if (res.ec != std::errc() || res.ptr != end || !std::isfinite(parsed)) {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

double StrToFloatDef(const QString &text, double defaultValue)
{
    double v;
    return TryStrToFloat(text, v) ? v : defaultValue;
}

bool TryStrToInt64(QStringView text, int64_t &value)
{
    // Leading blanks are allowed, trailing ones are not.
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    if (start < text.size() && text.back().isSpace())
        return false;
    const AsciiText ascii = asciiOf(text.mid(start));
    if (!ascii.ok || ascii.size == 0)
        return false;
    const char *p = ascii.data;
    const char *end = ascii.data + ascii.size;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    int base = 10;
    if (p < end && *p == '$') {
        base = 16;
        ++p;
    } else if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    if (p == end || *p == '+' || *p == '-')
        return false;
    uint64_t magnitude = 0;
    auto res = std::from_chars(p, end, magnitude, base);
    if (res.ec != std::errc() || res.ptr != end)
        return false;
    if (base == 16 && !negative) {
        value = static_cast<int64_t>(magnitude); // hexadecimal may state the bit pattern
        return true;
    }
    if (negative) {
        if (magnitude > 9223372036854775808ull)
            return false;
        value = magnitude == 9223372036854775808ull ? INT64_MIN : -static_cast<int64_t>(magnitude);
    } else {
        if (magnitude > static_cast<uint64_t>(INT64_MAX))
            return false;
        value = static_cast<int64_t>(magnitude);
    }
    return true;
}

// An optional "-" and at most nine digits, the form of nearly every stored code: read straight
// from the characters; anything else is left to the general reader.
static bool plainInteger(QStringView text, int32_t &value)
{
    const qsizetype n = text.size();
    qsizetype i = n > 0 && text[0] == u'-' ? 1 : 0;
    if (i == n || n - i > 9)
        return false;
    int32_t magnitude = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        magnitude = magnitude * 10 + int32_t(c - u'0');
    }
    value = text[0] == u'-' ? -magnitude : magnitude;
    return true;
}

bool TryStrToInt(QStringView text, int32_t &value)
{
    if (plainInteger(text, value))
        return true;
    int64_t wide;
    if (!TryStrToInt64(text, wide))
        return false;
    const bool hex = text.contains(u'$') || text.contains(QLatin1String("0x"), Qt::CaseInsensitive);
    if (hex && wide >= 0 && wide <= 0xFFFFFFFFll) {
        value = static_cast<int32_t>(static_cast<uint32_t>(wide));
        return true;
    }
    if (wide < INT32_MIN || wide > INT32_MAX)
        return false;
    value = static_cast<int32_t>(wide);
    return true;
}

int32_t StrToIntDef(const QString &text, int32_t defaultValue)
{
    int32_t v;
    return TryStrToInt(text, v) ? v : defaultValue;
}

int64_t StrToInt64Def(const QString &text, int64_t defaultValue)
{
    int64_t v;
    return TryStrToInt64(text, v) ? v : defaultValue;
}

QChar LocaleDecimalMark()
{
    const QString mark = QLocale::system().decimalPoint();
    return mark.isEmpty() ? QChar(u'.') : mark.at(0);
}

} // namespace rtl
