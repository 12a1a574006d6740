#pragma once
#include <QString>
#include <cstdint>

// Small readers and writers shared by the persisted takeoff records (point, cell and drawing
// lines). Every number goes through rtl with "." as the decimal mark, whatever the locale, so a
// value never splits into two comma-separated fields. Kept in their own namespace: the drawing
// helpers of the display code may export functions of the same purpose.
namespace zavrecord {

// Reads an integer field; `def` when empty or not a number.
int32_t IntField(const QString &text, int32_t def);
// Reads a decimal field written with "."; `def` when empty, not a number or not finite.
double FloatField(const QString &text, double def);
// Decimal in general format with up to 15 significant digits and "." as mark.
QString FloatText(double value);
// "1" reads true, anything else false.
bool FlagField(const QString &text);
inline QString FlagText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// A free text as one value of a comma-separated line: "," becomes ";" and line breaks become
// blanks, so the text can never split the line or shift the values after it.
QString StorableText(const QString &text);

// Longest layer-flag text a record keeps (eight flags per stored byte): a damaged line cannot
// make a record grow without bound.
constexpr int kMaxLayerFlags = 65536;

} // namespace zavrecord
