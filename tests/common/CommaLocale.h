#pragma once
#include <QLocale>
#include <QString>
#include <clocale>
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

// Readable failure output for the stored lines under test.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// Switches the C library and Qt's default locale to one whose decimal mark is ",", as on a
// German desktop, and back when it goes out of scope.
class CommaLocale
{
public:
    CommaLocale()
    {
        m_old = std::setlocale(LC_NUMERIC, nullptr);
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
            if (std::setlocale(LC_NUMERIC, name)) {
                m_active = true;
                break;
            }
        m_oldQt = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~CommaLocale()
    {
        std::setlocale(LC_NUMERIC, m_old.c_str());
        QLocale::setDefault(m_oldQt);
    }
    bool active() const { return m_active; }

private:
    std::string m_old;
    QLocale m_oldQt;
    bool m_active = false;
};

// Runs a check once in the process locale and once under a "," decimal mark.
inline void InBothLocales(const std::function<void()> &check)
{
    {
        SCOPED_TRACE("process locale");
        check();
    }
    CommaLocale comma;
    EXPECT_TRUE(comma.active()) << "de_DE.UTF-8 should be installed for the comma-locale runs";
    SCOPED_TRACE("comma locale");
    check();
}
