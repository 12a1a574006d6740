#pragma once
#include <QString>
#include <QStringView>
#include <cstdint>

// Small readers and writers shared by the persisted takeoff records (point, cell and drawing
// lines). Every number goes through rtl with "." as the decimal mark, whatever the locale, so a
// value never splits into two comma-separated fields. Kept in their own namespace: the drawing
// helpers of the display code may export functions of the same purpose.
namespace zavrecord {

// Reads the fields of a stored line one after another, in place: a project of a hundred
// thousand cells is read without copying each field.
class FieldCursor
{
public:
    explicit FieldCursor(QStringView text) : m_rest(text) { }
    // The text up to the next separator, which is skipped; the whole rest when there is none.
    QStringView next(char16_t separator = u',');
    void skip(int fields)
    {
        for (int i = 0; i < fields; ++i)
            next();
    }
    QStringView rest() const { return m_rest; }

private:
    QStringView m_rest;
};

// Reads an integer field; `def` when empty or not a number.
int32_t IntField(QStringView text, int32_t def);
// Reads a decimal field written with "."; `def` when empty, not a number or not finite.
double FloatField(QStringView text, double def);
// Decimal in general format with up to 15 significant digits and "." as mark.
QString FloatText(double value);
// "1" reads true, anything else false.
bool FlagField(QStringView text);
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
