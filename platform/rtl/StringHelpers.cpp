/*
 * Searches, copies and cuts strings by positions counted from 1, shifting them to and from
 * QString's 0-based indexes, with 0 left free to mean not found.
 */
#include "platform/rtl/StringHelpers.h"

#include <algorithm>

namespace rtl {

int Pos(const QString &pattern, const QString &text, int from)
{
    if (pattern.isEmpty() || from < 1 || from > text.size())
        return 0;
    // indexOf gives -1 for no match, which the added 1 turns into 0.
    return static_cast<int>(text.indexOf(pattern, from - 1)) + 1;
}

QString Copy(const QString &text, int index, int count)
{
    if (count <= 0)
        return {};
    const qsizetype start = std::max(index, 1) - 1;
    if (start >= text.size())
        return {};
    // A start before 1 counts from the first character, the count unchanged.
    return text.mid(start, count);
}

void Delete(QString &text, int index, int count)
{
    if (index < 1 || index > text.size() || count <= 0)
        return;
    // For 5 characters, index 4 and count 10, min(10, 2) removes the last two.
    text.remove(index - 1, std::min<qsizetype>(count, text.size() - index + 1));
}

int LastDelimiter(const QString &delimiters, const QString &text)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i)
        if (delimiters.contains(text[i]))
            return static_cast<int>(i) + 1;
    return 0;
}

} // namespace rtl
