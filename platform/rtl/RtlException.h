#pragma once
#include <QString>
#include <exception>
#include <string>

namespace rtl {

// The one base of every failure the system raises; the host boundary catches it and shows
// message(). Each module derives its own small classes from it.
class Exception : public std::exception
{
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toStdString()) { }
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// Declares a named failure class derived from rtl::Exception (or another such class).
#define RTL_DECLARE_EXCEPTION(Name, Base)                                                                              \
    class Name : public Base                                                                                           \
    {                                                                                                                  \
        using BaseType = Base;                                                                                         \
                                                                                                                       \
    public:                                                                                                            \
        using BaseType::BaseType;                                                                                      \
    };

} // namespace rtl
