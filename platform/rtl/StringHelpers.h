#pragma once
#include <QString>

// String positions counted from 1, as the stored formats and their readers count them.
namespace rtl {

// 1-based position of `pattern` in `text`; 0 when absent and for an empty pattern.
int Pos(const QString &pattern, const QString &text, int from = 1);
// Up to `count` characters from 1-based `index`; out-of-range arguments give what lies inside.
QString Copy(const QString &text, int index, int count);
// Removes up to `count` characters from 1-based `index`.
void Delete(QString &text, int index, int count);
// 1-based position of the last character of `text` that is one of `delimiters`; 0 if none.
int LastDelimiter(const QString &delimiters, const QString &text);

} // namespace rtl
