#pragma once
#include "platform/com/ComTypes.h"

#include <QString>

// Length-prefixed strings. A null BSTR is the empty string. Every BSTR handed across the
// interface is allocated here and freed by SysFreeString, whoever allocated it, so the host and
// the server share one allocator (the C library's).
namespace com {

// Null when out of memory.
BSTR SysAllocString(LPCOLESTR text);
BSTR SysAllocStringLen(LPCOLESTR text, UINT length); // text may be null: the characters are zero
void SysFreeString(BSTR text);
// Replaces *target by a copy of text; false (and *target kept) when out of memory.
bool SysReAllocString(BSTR *target, LPCOLESTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

// A new BSTR holding the text; throws std::bad_alloc when out of memory.
BSTR ToBstr(const QString &text);
// The text of a BSTR, embedded zeros included; a null BSTR gives an empty text.
QString FromBstr(BSTR text);

// Owns one BSTR.
class Bstr
{
public:
    Bstr() = default;
    explicit Bstr(const QString &text) : m_value(ToBstr(text)) { }
    ~Bstr() { SysFreeString(m_value); }
    Bstr(const Bstr &) = delete;
    Bstr &operator=(const Bstr &) = delete;
    Bstr(Bstr &&other) noexcept : m_value(other.Detach()) { }
    Bstr &operator=(Bstr &&other) noexcept;

    BSTR Get() const { return m_value; }
    // Frees the held string and returns the slot for an out parameter.
    BSTR *Out();
    BSTR Detach();
    QString Text() const { return FromBstr(m_value); }

private:
    BSTR m_value = nullptr;
};

} // namespace com
