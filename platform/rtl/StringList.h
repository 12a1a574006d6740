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

    int count() const { return static_cast<int>(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    const QString &operator[](int index) const { return m_lines.at(index); }
    QString &operator[](int index) { return m_lines[index]; }
    void add(const QString &line) { m_lines.append(line); }
    void insert(int index, const QString &line) { m_lines.insert(index, line); }
    void removeAt(int index) { m_lines.removeAt(index); }
    void clear() { m_lines.clear(); }
    const QStringList &lines() const { return m_lines; }
    QStringList &lines() { return m_lines; }

    int indexOf(const QString &line) const;
    int indexOfName(const QString &name) const;
    QString name(int index) const;
    QString valueFromIndex(int index) const;
    QString value(const QString &name) const;
    // Replaces the value of `name`, appends the pair when absent, removes it for an empty value.
    void setValue(const QString &name, const QString &value);

    QString text() const;
    void setText(const QString &text);

private:
    QStringList m_lines;
};

} // namespace rtl
