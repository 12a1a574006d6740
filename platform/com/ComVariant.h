#pragma once
#include "platform/com/ComTypes.h"

// Variants: initialising, clearing, copying and converting between the types a dispatch
// interface passes (integers, doubles, Booleans, strings, interfaces and references to them).
namespace com {

inline constexpr USHORT VARIANT_ALPHABOOL = 0x2;

void VariantInit(VARIANT *v);
// Frees what the variant owns (its string, its interface reference) and leaves it empty. A
// reference (VT_BYREF) owns nothing.
HRESULT VariantClear(VARIANT *v);
// A deep copy: strings duplicated, interfaces referenced again.
HRESULT VariantCopy(VARIANT *dest, const VARIANT *src);
// Converts src (looked through when it is a reference) to the type vt into dest, which is
// cleared first and may be src itself. Numbers round half to even into integers; values out of
// the target's range give DISP_E_OVERFLOW; texts are read and written with "." as decimal mark;
// a text read as a Boolean is "True", "False" or a number. Unsupported pairs give
// DISP_E_TYPEMISMATCH, unknown types DISP_E_BADVARTYPE.
HRESULT VariantChangeType(VARIANT *dest, const VARIANT *src, USHORT flags, VARTYPE vt);

} // namespace com
