#pragma once
#include <QString>
#include <QStringView>
#include <cstdint>

// Globally unique identifiers as the in-process server model lays them out: one 32-bit, two
// 16-bit fields and eight bytes. Their text form is "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
namespace com {

struct GUID
{
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};

    friend constexpr bool operator==(const GUID &a, const GUID &b)
    {
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
            return false;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i])
                return false;
        return true;
    }
};
static_assert(sizeof(GUID) == 16);

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID &;
using REFIID = const IID &;
using REFCLSID = const CLSID &;

inline constexpr GUID GUID_NULL{};
inline constexpr IID IID_NULL{};

namespace detail {

constexpr int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads `digits` hexadecimal digits at `at`; -1 when one of them is not a digit.
template <typename Char> constexpr int64_t hexField(const Char *text, int at, int digits)
{
    int64_t value = 0;
    for (int i = 0; i < digits; ++i) {
        const char16_t c = static_cast<char16_t>(text[at + i]);
        const int d = c < 128 ? hexDigit(static_cast<char>(c)) : -1;
        if (d < 0)
            return -1;
        value = value * 16 + d;
    }
    return value;
}

// The braced form, exactly 38 characters; false when anything is out of place.
template <typename Char> constexpr bool parseGuid(const Char *text, int length, GUID &out)
{
    if (length != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' || text[14] != '-' || text[19] != '-' ||
        text[24] != '-')
        return false;
    const int64_t d1 = hexField(text, 1, 8), d2 = hexField(text, 10, 4), d3 = hexField(text, 15, 4);
    if (d1 < 0 || d2 < 0 || d3 < 0)
        return false;
    GUID g;
    g.Data1 = static_cast<uint32_t>(d1);
    g.Data2 = static_cast<uint16_t>(d2);
    g.Data3 = static_cast<uint16_t>(d3);
    const int byteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        const int64_t b = hexField(text, byteAt[i], 2);
        if (b < 0)
            return false;
        g.Data4[i] = static_cast<uint8_t>(b);
    }
    out = g;
    return true;
}

inline void invalidGuidLiteral() { }

} // namespace detail

// A GUID written in the source as its text; a malformed text does not compile.
consteval GUID GuidLiteral(const char (&text)[39])
{
    GUID g;
    if (!detail::parseGuid(text, 38, g))
        detail::invalidGuidLiteral(); // not a constant expression: the build stops here
    return g;
}

// Parses the braced text form, as class identifiers are stored; false for anything else.
bool GuidFromString(QStringView text, GUID &out);
// The braced upper-case text form.
QString GuidToString(const GUID &guid);

} // namespace com
