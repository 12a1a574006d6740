/*
 * Looks up and edits "name=value" lines by linear search and converts the list to and from text.
 * Lookups by name go through indexOfName, so the first matching line wins where a name occurs
 * twice. Changes renew the list's stamp, drawn from one counter shared by all lists.
 */
#include "platform/rtl/StringList.h"

#include <atomic>

namespace rtl {

quint64 StringList::nextStamp()
{
    static std::atomic<quint64> counter{0};
    // The first stamp is 1, which leaves 0 free to mean no run of additions in m_appendedSince.
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

int StringList::indexOf(const QString &line) const
{
    for (int i = 0; i < count(); ++i)
        if (m_lines[i].compare(line, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int StringList::indexOfName(const QString &name) const
{
    for (int i = 0; i < count(); ++i) {
        // The first '=' divides the line: "a=b=c" has the name "a" and the value "b=c". A line
        // without one matches no name.
        const qsizetype eq = m_lines[i].indexOf(u'=');
        if (eq >= 0 && QStringView(m_lines[i]).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString StringList::name(int index) const
{
    const qsizetype eq = m_lines.at(index).indexOf(u'=');
    return eq >= 0 ? m_lines.at(index).left(eq) : QString();
}

QString StringList::valueFromIndex(int index) const
{
    const qsizetype eq = m_lines.at(index).indexOf(u'=');
    return eq >= 0 ? m_lines.at(index).mid(eq + 1) : QString();
}

QString StringList::value(const QString &name) const
{
    const int i = indexOfName(name);
    // An absent name and an empty value both give an empty string.
    return i >= 0 ? valueFromIndex(i) : QString();
}

void StringList::setValue(const QString &name, const QString &value)
{
    // The stamp changes even when an empty value is set for an absent name and the lines stay as
    // they were.
    touch();
    const int i = indexOfName(name);
    if (value.isEmpty()) {
        if (i >= 0)
            m_lines.removeAt(i);
        return;
    }
    if (i >= 0)
        m_lines[i] = name + u'=' + value;
    else
        m_lines.append(name + u'=' + value);
}

QString StringList::text() const
{
    QString out;
    for (const QString &line : m_lines) {
        out += line;
        out += QLatin1String("\r\n");
    }
    return out;
}

void StringList::setText(const QString &text)
{
    touch();
    m_lines.clear();
    for (const QStringView line : splitLines(text))
        m_lines.append(line.toString());
}

QList<QStringView> StringList::splitLines(QStringView text)
{
    QList<QStringView> lines;
    const char16_t *const begin = text.utf16();
    const char16_t *const end = begin + text.size();
    // CR and LF are the only characters up to CR that end a line: one comparison passes the
    // others.
    auto isLineEnd = [](char16_t c) { return c <= u'\r' && (c == u'\r' || c == u'\n'); };
    for (const char16_t *p = begin; p < end;) {
        const char16_t *e = p;
        while (e < end && !isLineEnd(*e))
            ++e;
        // The views point into the caller's text, which must outlive them. "a\r\n\r\nb" gives "a",
        // "" and "b"; a line end at the very end adds no empty line.
        lines.append(text.sliced(p - begin, e - p));
        if (e < end && *e == u'\r')
            ++e;
        if (e < end && *e == u'\n')
            ++e;
        p = e;
    }
    return lines;
}

} // namespace rtl
