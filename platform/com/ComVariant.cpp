/*
 * Initialises, frees, copies and converts variants. A conversion has two steps: readPlain follows
 * references and reduces the source to a Plain, then the switch on the target type writes that
 * Plain through toInteger, toReal, toBoolean or toText, so types need not be paired one by one.
 * The result is built in a local variant and stored only on success, so a failed change leaves the
 * destination as it was, and source and destination may be the same variant. Ownership follows the
 * type tag: a variant marked VT_BYREF owns nothing, and its target is neither freed nor
 * duplicated.
 */
#include "platform/com/ComVariant.h"

#include "platform/com/ComBstr.h"
#include "platform/com/ComInterfaces.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace com {

namespace {

// A value reduced to one of four kinds before it is written as the target type.
struct Plain
{
    // Names the one field below that counts; for Empty none does.
    enum Kind { Empty, Integer, Real, Boolean, Text } kind = Empty;
    int64_t integer = 0;
    double real = 0;
    bool boolean = false;
    QString text;
};

HRESULT readPlain(const VARIANT &v, Plain &out)
{
    const bool byRef = (v.vt & VT_BYREF) != 0;
    // Only the reference bit is removed: 0x4003 becomes VT_I4 (3), while an array keeps its 0x2000
    // bit, matches no case and ends as DISP_E_BADVARTYPE.
    const VARTYPE type = v.vt & ~VT_BYREF;
    if (byRef && !v.byref)
        return E_INVALIDARG;
    if (type == VT_VARIANT) {
        // A variant inside a variant is valid only by reference; the recursion then reads the one
        // pointed to.
        if (!byRef)
            return DISP_E_BADVARTYPE;
        return readPlain(*v.pvarVal, out);
    }
    auto integer = [&](int64_t value) {
        out.kind = Plain::Integer;
        out.integer = value;
        return S_OK;
    };
    switch (type) {
    case VT_EMPTY:
        out.kind = Plain::Empty;
        return byRef ? DISP_E_BADVARTYPE : S_OK;
    case VT_I1:
        // Whether char is signed depends on the platform; the cast makes the byte 0xFF read as -1
        // on each.
        return integer(static_cast<signed char>(byRef ? *static_cast<char *>(v.byref) : v.cVal));
    case VT_UI1:
        return integer(byRef ? *v.pbVal : v.bVal);
    case VT_I2:
        return integer(byRef ? *v.piVal : v.iVal);
    case VT_UI2:
        return integer(byRef ? *static_cast<USHORT *>(v.byref) : v.uiVal);
    case VT_I4:
    case VT_INT:
    case VT_ERROR:
        return integer(byRef ? *v.plVal : v.lVal);
    case VT_UI4:
    case VT_UINT:
        return integer(byRef ? *v.pulVal : v.ulVal);
    case VT_I8:
        return integer(byRef ? *static_cast<int64_t *>(v.byref) : v.llVal);
    case VT_UI8: {
        const uint64_t value = byRef ? *static_cast<uint64_t *>(v.byref) : v.ullVal;
        // A value above the signed 64-bit maximum would turn negative in the integer field, so it
        // is carried as a real, at the price of exact low digits. 9223372036854775807 still stays
        // an integer; one more becomes a real.
        if (value > uint64_t(std::numeric_limits<int64_t>::max())) {
            out.kind = Plain::Real;
            out.real = static_cast<double>(value);
            return S_OK;
        }
        return integer(static_cast<int64_t>(value));
    }
    case VT_R4:
        out.kind = Plain::Real;
        out.real = byRef ? *v.pfltVal : v.fltVal;
        return S_OK;
    case VT_R8:
    case VT_DATE:
        out.kind = Plain::Real;
        out.real = byRef ? *v.pdblVal : v.dblVal;
        return S_OK;
    case VT_BOOL:
        out.kind = Plain::Boolean;
        out.boolean = (byRef ? *v.pboolVal : v.boolVal) != 0;
        return S_OK;
    case VT_BSTR:
        out.kind = Plain::Text;
        out.text = FromBstr(byRef ? *v.pbstrVal : v.bstrVal);
        return S_OK;
    // Known types without a plain value here are a type mismatch; unknown tags below are a bad
    // type.
    case VT_NULL:
    case VT_DISPATCH:
    case VT_UNKNOWN:
    case VT_CY:
    case VT_DECIMAL:
        return DISP_E_TYPEMISMATCH;
    default:
        return DISP_E_BADVARTYPE;
    }
}

// A text read as a number: "." is the decimal mark; blanks around are allowed.
bool textNumber(const QString &text, double &value)
{
    return rtl::TryStrToFloat(QStringView(text).trimmed(), value);
}

HRESULT toInteger(const Plain &p, int64_t low, int64_t high, int64_t &out)
{
    if (p.kind == Plain::Real || p.kind == Plain::Text) {
        double real = p.real;
        if (p.kind == Plain::Text && !textNumber(p.text, real))
            return DISP_E_TYPEMISMATCH;
        // Checked before rounding, so NaN, infinities and huge values never reach Round. The half
        // unit admits values that may still round into range: for 0 to 255, 255.4 passes and 255.6
        // is refused. 255.5 passes too, and if it rounds to 256 the last line refuses it.
        if (!std::isfinite(real) || real < double(low) - 0.5 || real > double(high) + 0.5)
            return DISP_E_OVERFLOW;
        out = rtl::Round(real);
    } else if (p.kind == Plain::Integer) {
        out = p.integer;
    } else {
        // True counts as -1, the number behind VARIANT_TRUE; False and an empty value count as 0.
        out = p.kind == Plain::Boolean && p.boolean ? -1 : 0;
    }
    return out < low || out > high ? DISP_E_OVERFLOW : S_OK;
}

HRESULT toReal(const Plain &p, double &out)
{
    switch (p.kind) {
    case Plain::Empty:
        out = 0;
        return S_OK;
    case Plain::Integer:
        out = static_cast<double>(p.integer);
        return S_OK;
    case Plain::Real:
        out = p.real;
        return S_OK;
    case Plain::Boolean:
        out = p.boolean ? -1.0 : 0.0;
        return S_OK;
    case Plain::Text:
        return textNumber(p.text, out) ? S_OK : DISP_E_TYPEMISMATCH;
    }
    return DISP_E_TYPEMISMATCH;
}

HRESULT toBoolean(const Plain &p, bool &out)
{
    switch (p.kind) {
    case Plain::Empty:
        out = false;
        return S_OK;
    case Plain::Integer:
        out = p.integer != 0;
        return S_OK;
    case Plain::Real:
        // Compared without rounding, so 0.4 is true here although toInteger makes it 0.
        out = p.real != 0;
        return S_OK;
    case Plain::Boolean:
        out = p.boolean;
        return S_OK;
    case Plain::Text: {
        // The two words are tried first, in any letter case, then the text is read as a number:
        // "0" gives false, "-1" gives true, and other text is a type mismatch.
        const QString text = p.text.trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
            out = true;
            return S_OK;
        }
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
            out = false;
            return S_OK;
        }
        double number = 0;
        if (!textNumber(text, number))
            return DISP_E_TYPEMISMATCH;
        out = number != 0;
        return S_OK;
    }
    }
    return DISP_E_TYPEMISMATCH;
}

QString toText(const Plain &p, USHORT flags)
{
    switch (p.kind) {
    case Plain::Empty:
        return QString();
    case Plain::Integer:
        return rtl::IntToStr(p.integer);
    case Plain::Real:
        return rtl::FloatToStr(p.real);
    case Plain::Boolean:
        // The flag selects words over numbers; toBoolean reads both forms back to the same value.
        if (flags & VARIANT_ALPHABOOL)
            return p.boolean ? QStringLiteral("True") : QStringLiteral("False");
        return p.boolean ? QStringLiteral("-1") : QStringLiteral("0");
    case Plain::Text:
        return p.text;
    }
    return QString();
}

} // namespace

void VariantInit(VARIANT *v)
{
    if (!v)
        return;
    // Clears the whole union and the reserved words, not just the tag, so pointer members read as
    // null.
    std::memset(static_cast<void *>(v), 0, sizeof(VARIANT));
    v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT *v)
{
    if (!v)
        return E_INVALIDARG;
    // A reference only borrows its target, so nothing is freed for it.
    if (!(v->vt & VT_BYREF)) {
        switch (v->vt) {
        case VT_BSTR:
            SysFreeString(v->bstrVal);
            break;
        case VT_DISPATCH:
        case VT_UNKNOWN:
            // The union's pointers share storage and IDispatch derives from IUnknown, so punkVal
            // serves both types.
            if (v->punkVal)
                v->punkVal->Release();
            break;
        default:
            break;
        }
    }
    // Resetting to empty makes a second clear harmless, as no stale pointer is left to free.
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT *dest, const VARIANT *src)
{
    if (!dest || !src)
        return E_INVALIDARG;
    if (dest == src)
        return S_OK;
    // Starts as a bitwise copy; the branches below then give it its own string or its own
    // reference, so both variants can be cleared independently.
    VARIANT copy = *src;
    if (!(src->vt & VT_BYREF)) {
        if (src->vt == VT_BSTR && src->bstrVal) {
            // The stored length is used, so zeros inside the string are copied too.
            copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
            if (!copy.bstrVal)
                return E_OUTOFMEMORY;
        } else if ((src->vt == VT_DISPATCH || src->vt == VT_UNKNOWN) && src->punkVal) {
            src->punkVal->AddRef();
        }
    }
    // Cleared only once the new value is secured. Clearing earlier could release the last
    // reference to an object the source also points to, and a failed allocation would have lost
    // the old value.
    VariantClear(dest);
    *dest = copy;
    return S_OK;
}

HRESULT VariantChangeType(VARIANT *dest, const VARIANT *src, USHORT flags, VARTYPE vt)
{
    if (!dest || !src)
        return E_INVALIDARG;
    // Equal types are copied without conversion, which lets VT_NULL and object pointers through
    // although readPlain refuses them. The tag is compared with its reference bit, so a referenced
    // VT_I4 (0x4003) asked for as VT_I4 is converted and yields a value of its own.
    if (vt == VT_VARIANT || vt == src->vt) {
        // Asking for VT_VARIANT removes one level of reference; VariantCopy refuses a null target.
        if (vt == VT_VARIANT && (src->vt & ~VT_BYREF) == VT_VARIANT && (src->vt & VT_BYREF))
            return VariantCopy(dest, src->pvarVal);
        return VariantCopy(dest, src);
    }
    Plain plain;
    if (const HRESULT hr = readPlain(*src, plain); FAILED(hr))
        return hr;

    VARIANT result;
    VariantInit(&result);
    HRESULT hr = S_OK;
    int64_t integer = 0;
    switch (vt) {
    case VT_EMPTY:
        break;
    case VT_I2:
        // The limits of the target type do the range check: 40000 exceeds 32767 and gives
        // DISP_E_OVERFLOW. The narrowed value stored next is dropped when hr is a failure.
        hr = toInteger(plain, std::numeric_limits<SHORT>::min(), std::numeric_limits<SHORT>::max(), integer);
        result.iVal = static_cast<SHORT>(integer);
        break;
    case VT_UI1:
        hr = toInteger(plain, 0, 255, integer);
        result.bVal = static_cast<BYTE>(integer);
        break;
    case VT_I4:
    case VT_INT:
        hr = toInteger(plain, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max(), integer);
        result.lVal = static_cast<LONG>(integer);
        break;
    case VT_UI4:
    case VT_UINT:
        hr = toInteger(plain, 0, std::numeric_limits<ULONG>::max(), integer);
        result.ulVal = static_cast<ULONG>(integer);
        break;
    case VT_R4: {
        double real = 0;
        hr = toReal(plain, real);
        // Only finite values can overflow, such as 1e39; infinities and NaN exist as floats and
        // pass through.
        if (SUCCEEDED(hr) && std::isfinite(real) && std::fabs(real) > std::numeric_limits<float>::max())
            hr = DISP_E_OVERFLOW;
        result.fltVal = static_cast<float>(real);
        break;
    }
    case VT_R8:
        hr = toReal(plain, result.dblVal);
        break;
    case VT_BOOL: {
        bool value = false;
        hr = toBoolean(plain, value);
        result.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    }
    case VT_BSTR:
        // A failed allocation is turned into a result code like the other failures, not passed on
        // as an exception.
        try {
            result.bstrVal = ToBstr(toText(plain, flags));
        } catch (const std::bad_alloc &) {
            hr = E_OUTOFMEMORY;
        }
        break;
    // Valid types that no plain value can become; equal source and target types were already
    // copied above.
    case VT_NULL:
    case VT_DISPATCH:
    case VT_UNKNOWN:
        hr = DISP_E_TYPEMISMATCH;
        break;
    default:
        hr = DISP_E_BADVARTYPE;
        break;
    }
    // A failed result owns no string or reference, so it can be dropped without clearing.
    if (FAILED(hr))
        return hr;
    result.vt = vt;
    // The source is no longer needed by now, since its text was copied into the Plain; clearing is
    // therefore harmless even when dest and src are one variant.
    VariantClear(dest);
    *dest = result;
    return S_OK;
}

} // namespace com
