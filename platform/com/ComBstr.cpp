/*
 * Allocates, measures and frees length-prefixed UTF-16 strings and converts them to and from
 * QString. A BSTR points at its first character and its byte count sits in the four bytes before
 * it, so freeing and measuring step back through prefixOf. New blocks come from SysAllocStringLen,
 * and Bstr adds ownership.
 */
#include "platform/com/ComBstr.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace com {

namespace {

// The byte length must fit the 32-bit prefix.
constexpr UINT kMaxLength = (0x7FFFFFFFu - sizeof(uint32_t) - sizeof(OLECHAR)) / sizeof(OLECHAR);

uint32_t *prefixOf(BSTR text)
{
    return reinterpret_cast<uint32_t *>(reinterpret_cast<char *>(text) - sizeof(uint32_t));
}

} // namespace

BSTR SysAllocStringLen(LPCOLESTR text, UINT length)
{
    if (length > kMaxLength)
        return nullptr;
    const size_t bytes = size_t(length) * sizeof(OLECHAR);
    // Prefix, characters and a terminating zero: "abc" takes 4 + 6 + 2 = 12 bytes and stores the
    // prefix 6, without the terminator.
    auto *block = static_cast<char *>(std::malloc(sizeof(uint32_t) + bytes + sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    const uint32_t prefix = static_cast<uint32_t>(bytes);
    std::memcpy(block, &prefix, sizeof prefix);
    auto *chars = reinterpret_cast<OLECHAR *>(block + sizeof(uint32_t));
    if (text)
        std::memcpy(chars, text, bytes);
    else
        std::memset(chars, 0, bytes);
    chars[length] = 0;
    return chars;
}

BSTR SysAllocString(LPCOLESTR text)
{
    if (!text)
        return nullptr;
    UINT length = 0;
    // An overlong text stops the count at kMaxLength + 1, which SysAllocStringLen refuses, so it
    // is never silently cut.
    while (text[length] != 0 && length <= kMaxLength)
        ++length;
    return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(prefixOf(text));
}

bool SysReAllocString(BSTR *target, LPCOLESTR text)
{
    if (!target)
        return false;
    // Copied before the old string is freed, because text may point into it. A null text sets
    // *target to null and succeeds.
    BSTR copy = SysAllocString(text);
    if (text && !copy)
        return false;
    SysFreeString(*target);
    *target = copy;
    return true;
}

UINT SysStringByteLen(BSTR text)
{
    if (!text)
        return 0;
    uint32_t prefix;
    std::memcpy(&prefix, prefixOf(text), sizeof prefix);
    return prefix;
}

UINT SysStringLen(BSTR text)
{
    return SysStringByteLen(text) / sizeof(OLECHAR);
}

BSTR ToBstr(const QString &text)
{
    // An empty text gives an allocated string of length 0, not a null BSTR.
    BSTR value = SysAllocStringLen(reinterpret_cast<LPCOLESTR>(text.utf16()), static_cast<UINT>(text.size()));
    if (!value)
        throw std::bad_alloc();
    return value;
}

QString FromBstr(BSTR text)
{
    if (!text)
        return QString();
    return QString::fromUtf16(text, static_cast<qsizetype>(SysStringLen(text)));
}

Bstr &Bstr::operator=(Bstr &&other) noexcept
{
    if (this != &other) {
        SysFreeString(m_value);
        m_value = other.Detach();
    }
    return *this;
}

BSTR *Bstr::Out()
{
    SysFreeString(m_value);
    m_value = nullptr;
    return &m_value;
}

BSTR Bstr::Detach()
{
    return std::exchange(m_value, nullptr);
}

} // namespace com
