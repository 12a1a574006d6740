#include "platform/rtl/StringList.h"

#include <algorithm>
#include <atomic>

namespace rtl {

quint64 StringList::nextStamp()
{
    static std::atomic<quint64> counter{0};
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
    return i >= 0 ? valueFromIndex(i) : QString();
}

void StringList::setValue(const QString &name, const QString &value)
{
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
    // The next CR and the next LF are each found by the library's vectorised search and looked
    // for again only once passed: a long text is not compared character by character.
    QList<QStringView> lines;
    const qsizetype n = text.size();
    qsizetype nextCr = -1, nextLf = -1;
    auto next = [&](qsizetype &found, char16_t c, qsizetype from) {
        if (found != n && found < from) {
            found = text.indexOf(QChar(c), from);
            if (found < 0)
                found = n;
        }
    };
    qsizetype start = 0;
    while (start < n) {
        next(nextCr, u'\r', start);
        next(nextLf, u'\n', start);
        qsizetype i = std::min(nextCr, nextLf);
        lines.append(text.sliced(start, i - start));
        if (i < n && text[i] == u'\r')
            ++i;
        if (i < n && text[i] == u'\n')
            ++i;
        start = i;
    }
    return lines;
}

} // namespace rtl
