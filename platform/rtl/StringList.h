#pragma once
#include <QString>
#include <QStringList>

namespace rtl {

// An ordered list of lines with "name=value" access, matched without regard to case, and a
// text form with CR LF after every line.
class StringList
{
public:
    StringList() = default;
    explicit StringList(QStringList lines) : m_lines(std::move(lines)) { }
    // A copy is another list: it carries stamps of its own.
    StringList(const StringList &other) : m_lines(other.m_lines) { }
    StringList(StringList &&other) noexcept : m_lines(std::move(other.m_lines)) { other.touch(); }
    StringList &operator=(const StringList &other)
    {
        m_lines = other.m_lines;
        touch();
        return *this;
    }
    StringList &operator=(StringList &&other) noexcept
    {
        m_lines = std::move(other.m_lines);
        touch();
        other.touch();
        return *this;
    }
    ~StringList() = default;

    int count() const { return static_cast<int>(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    const QString &operator[](int index) const { return m_lines.at(index); }
    QString &operator[](int index)
    {
        touch();
        return m_lines[index];
    }
    void add(const QString &line)
    {
        // Lines only appended since the last other change keep what was computed from the lines
        // before them.
        if (m_appendedSince == 0)
            m_appendedSince = m_stamp;
        m_stamp = nextStamp();
        m_lines.append(line);
    }
    void insert(int index, const QString &line)
    {
        touch();
        m_lines.insert(index, line);
    }
    void removeAt(int index)
    {
        touch();
        m_lines.removeAt(index);
    }
    void clear()
    {
        touch();
        m_lines.clear();
    }
    const QStringList &lines() const { return m_lines; }
    QStringList &lines()
    {
        touch();
        return m_lines;
    }

    // A number that changes whenever the lines may have changed and that no other content
    // version of any list has carried: what is computed from the lines can be kept under it.
    quint64 stamp() const { return m_stamp; }
    // Whether the lines this list had when it carried `earlier` (one of its own stamps) are still
    // its first lines, only followed by lines added since.
    bool onlyAddedSince(quint64 earlier) const
    {
        return earlier == m_stamp || (m_appendedSince != 0 && earlier >= m_appendedSince && earlier <= m_stamp);
    }

    int indexOf(const QString &line) const;
    int indexOfName(const QString &name) const;
    QString name(int index) const;
    QString valueFromIndex(int index) const;
    QString value(const QString &name) const;
    // Replaces the value of `name`, appends the pair when absent, removes it for an empty value.
    void setValue(const QString &name, const QString &value);

    QString text() const;
    void setText(const QString &text);
    // The lines setText makes of a text, in place: CR LF, CR or LF ends a line and a last line
    // needs no end. Readers of a large text look at its lines without copying each.
    static QList<QStringView> splitLines(QStringView text);

private:
    void touch()
    {
        m_stamp = nextStamp();
        m_appendedSince = 0;
    }
    static quint64 nextStamp();

    QStringList m_lines;
    quint64 m_stamp = nextStamp();
    // The stamp the list carried before the run of additions that brought it to m_stamp; 0 when
    // its last change was another kind.
    quint64 m_appendedSince = 0;
};

} // namespace rtl
