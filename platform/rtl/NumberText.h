#pragma once
#include <QChar>
#include <QString>
#include <QStringView>
#include <cstdint>

// Numbers in stored texts are written and read with "." whatever the process locale:
// nothing here goes through printf, strtod or QLocale.
namespace rtl {

// General format: the shortest of fixed or scientific notation with `precision` significant
// digits, trailing zeros dropped, exponents written "1.5E20" / "1E-5".
QString FloatToStr(double value, int precision = 15, QChar decimalMark = u'.');
// The same layout with "." and the fewest significant digits that read back to exactly `value`
// (up to 17); negative zero is "-0". Wherever 15 digits are exact it equals FloatToStr(value).
QString FloatToStrExact(double value);
// Fixed notation with exactly `decimals` decimals, no thousands separators; values with more
// than 18 whole digits fall back to general format.
QString FormatFixed(double value, int decimals, QChar decimalMark = u'.');
// A coordinate: an integer when the value is whole (saturated to 64 bits), else 3 decimals.
QString FormatCoordinate(double value);

QString IntToStr(int64_t value);

// Strict readers: optional blanks around, optional sign, digits with "." as the only mark,
// optional exponent. Non-finite and out-of-range values fail.
bool TryStrToFloat(QStringView text, double &value);
inline bool TryStrToFloat(const QString &text, double &value)
{
    return TryStrToFloat(QStringView(text), value);
}
double StrToFloatDef(const QString &text, double defaultValue);
// Integers in decimal, or hexadecimal after "$" or "0x"; out of the type's range fails.
bool TryStrToInt(QStringView text, int32_t &value);
bool TryStrToInt64(QStringView text, int64_t &value);
inline bool TryStrToInt(const QString &text, int32_t &value)
{
    return TryStrToInt(QStringView(text), value);
}
inline bool TryStrToInt64(const QString &text, int64_t &value)
{
    return TryStrToInt64(QStringView(text), value);
}
int32_t StrToIntDef(const QString &text, int32_t defaultValue);
int64_t StrToInt64Def(const QString &text, int64_t defaultValue);

// The decimal mark of the user's locale, for texts shown to users only.
QChar LocaleDecimalMark();

} // namespace rtl
