/*
 * Answers late-bound calls from a table of members: names become identifiers, and an identifier
 * with call flags picks a row whose thunk runs the C++ member. Invoke first maps the incoming
 * arguments to parameters, then converts them into a DispatchArgs, calls the thunk, and only on
 * success moves converted values back to the caller. DispatchArgs owns the converted variants
 * until its destructor clears them, so a value that leaves for the caller must be blanked there
 * first. A failing member's details travel through the thread's error object, which fillException
 * empties into the caller's EXCEPINFO.
 */
#include "platform/com/ComDispatch.h"

#include "platform/com/ComBstr.h"
#include "platform/com/ComErrorInfo.h"
#include "platform/com/ComVariant.h"

#include <QStringList>
#include <cstring>
#include <new>

namespace com {

namespace {

// Empty text returns early because split would give one empty name for it instead of none; "x,y"
// gives two names in parameter order.
QStringList namesOf(const DispatchMember &member)
{
    const QString names = QString::fromLatin1(member.ParamNames ? member.ParamNames : "");
    return names.isEmpty() ? QStringList() : names.split(u',');
}

// Where the value of a parameter of this type sits inside a variant.
void *fieldOf(VARIANT &v, ParamType type)
{
    switch (type) {
    case ParamType::Long:
        return &v.lVal;
    case ParamType::Double:
        return &v.dblVal;
    case ParamType::Bool:
        return &v.boolVal;
    case ParamType::String:
        return &v.bstrVal;
    case ParamType::Color:
        return &v.ulVal;
    }
    return &v.llVal;
}

// The marker of an argument the caller left out: VT_ERROR holding DISP_E_PARAMNOTFOUND, also
// behind a reference to a variant.
bool isOmitted(const VARIANT &arg)
{
    const VARIANT *value = &arg;
    if (arg.vt == (VT_BYREF | VT_VARIANT) && arg.pvarVal)
        value = arg.pvarVal;
    return value->vt == VT_ERROR && value->scode == DISP_E_PARAMNOTFOUND;
}

// Moves the thread's error record into the caller's structure. With no structure to fill, the
// record stays in its slot; with no record, the caller still gets the code. The strings are
// allocated here and are the caller's to free.
void fillException(EXCEPINFO *exception, HRESULT code)
{
    if (!exception) {
        return;
    }
    std::memset(static_cast<void *>(exception), 0, sizeof(EXCEPINFO));
    exception->scode = code;
    ErrorRecord record;
    if (!TakeErrorRecord(record))
        return;
    auto text = [](const QString &value) -> BSTR {
        return value.isEmpty()
            ? nullptr
            : SysAllocStringLen(reinterpret_cast<LPCOLESTR>(value.utf16()), static_cast<UINT>(value.size()));
    };
    exception->bstrSource = text(record.Source);
    exception->bstrDescription = text(record.Description);
    exception->bstrHelpFile = text(record.HelpFile);
    exception->dwHelpContext = record.HelpContext;
}

} // namespace

VARTYPE VarTypeOf(ParamType type)
{
    switch (type) {
    case ParamType::Long:
        return VT_I4;
    case ParamType::Double:
        return VT_R8;
    case ParamType::Bool:
        return VT_BOOL;
    case ParamType::String:
        return VT_BSTR;
    case ParamType::Color:
        return VT_UI4;
    }
    return VT_EMPTY;
}

// The destructor clears all slots, used or not, so each needs a valid empty type before any
// conversion runs.
DispatchArgs::DispatchArgs()
{
    for (VARIANT &v : m_values)
        VariantInit(&v);
}

// Frees the strings that conversions or an unclaimed result left here, also when Invoke returns
// early with an error.
DispatchArgs::~DispatchArgs()
{
    for (VARIANT &v : m_values)
        VariantClear(&v);
}

ParamInfo DispatchMember::Param(int index) const
{
    ParamInfo info{QString(), Shapes[index].Type, ParamDirection::In};
    // The result has no entry in ParamNames, so it is told apart before the names are read: with
    // Count 3 and a result, index 2 is the result while 0 and 1 take names.
    if (HasResult && index == Count - 1) {
        info.Direction = ParamDirection::RetVal;
        return info;
    }
    info.Direction = Shapes[index].ByRef ? ParamDirection::InOut : ParamDirection::In;
    const QStringList names = namesOf(*this);
    if (index < names.size())
        info.Name = names[index];
    return info;
}

const DispatchMember *DispatchTable::Find(DISPID id, WORD flags) const
{
    // Rows of different kinds may share an identifier, so the scan gathers one candidate per kind
    // and the flags decide afterwards. Flags with both DISPATCH_METHOD and DISPATCH_PROPERTYGET
    // fall through to the read when no method has the identifier.
    const DispatchMember *method = nullptr, *get = nullptr, *put = nullptr;
    for (const DispatchMember &member : m_members) {
        if (member.Id != id)
            continue;
        switch (member.Kind) {
        case DispatchKind::Method:
            method = &member;
            break;
        case DispatchKind::Get:
            get = &member;
            break;
        case DispatchKind::Put:
            put = &member;
            break;
        }
    }
    if (flags & DISPATCH_PROPERTYPUT)
        return put;
    if ((flags & DISPATCH_METHOD) && method)
        return method;
    if (flags & DISPATCH_PROPERTYGET)
        return get;
    return nullptr;
}

HRESULT DispatchTable::GetIDsOfNames(REFIID riid, LPOLESTR *names, UINT count, DISPID *ids) const
{
    if (!(riid == IID_NULL))
        return DISP_E_UNKNOWNINTERFACE;
    if (count == 0)
        return S_OK;
    if (!names || !ids)
        return E_INVALIDARG;
    // Preset so that names without a match show up in the final check. The call can fail with
    // DISP_E_UNKNOWNNAME while the names that did match still have their identifiers.
    for (UINT i = 0; i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    const QString memberName = names[0] ? QString::fromUtf16(names[0]) : QString();
    HRESULT hr = S_OK;
    // The scan does not stop at the first match: a read and a write row may carry the same name,
    // and a parameter name found in either counts.
    for (const DispatchMember &member : m_members) {
        if (memberName.compare(QLatin1String(member.Name), Qt::CaseInsensitive) != 0)
            continue;
        ids[0] = member.Id;
        // A parameter's position is its identifier, which Invoke takes back in rgdispidNamedArgs
        // as a direct index.
        const QStringList params = namesOf(member);
        for (UINT i = 1; i < count; ++i) {
            const QString name = names[i] ? QString::fromUtf16(names[i]) : QString();
            for (int p = 0; p < params.size(); ++p)
                if (name.compare(params[p], Qt::CaseInsensitive) == 0)
                    ids[i] = p;
        }
    }
    for (UINT i = 0; i < count; ++i)
        if (ids[i] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
    return hr;
}

HRESULT DispatchTable::Invoke(void *target, DISPID id, REFIID riid, WORD flags, DISPPARAMS *params, VARIANT *result,
                              EXCEPINFO *exception, UINT *argumentError) const
{
    if (!(riid == IID_NULL))
        return DISP_E_UNKNOWNINTERFACE;
    if (!params || (params->cArgs && !params->rgvarg) || (params->cNamedArgs && !params->rgdispidNamedArgs) ||
        params->cNamedArgs > params->cArgs)
        return E_INVALIDARG;
    const DispatchMember *member = Find(id, flags);
    if (!member)
        return DISP_E_MEMBERNOTFOUND;
    auto failAt = [argumentError](UINT index, HRESULT hr) {
        if (argumentError)
            *argumentError = index;
        return hr;
    };

    // Which argument (index into rgvarg) feeds each parameter.
    const int inputs = member->InputCount();
    // An entry of -1 means not yet fed, which is how the loops below detect a parameter given
    // twice and one left out.
    std::array<int, kMaxDispatchParams> source;
    source.fill(-1);
    const bool put = member->Kind == DispatchKind::Put;
    const UINT named = params->cNamedArgs;
    // A write must label its new value with DISPID_PROPERTYPUT as the first named argument.
    if (put && (named == 0 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))
        return DISP_E_PARAMNOTOPTIONAL;
    for (UINT j = 0; j < named; ++j) {
        const DISPID pid = params->rgdispidNamedArgs[j];
        int index = -1;
        // The label stands for the last parameter of a write. That parameter cannot be named by
        // its position, so with two inputs only position 0 is accepted besides the label.
        if (pid == DISPID_PROPERTYPUT) {
            if (put && j == 0)
                index = inputs - 1;
        } else if (pid >= 0 && pid < (put ? inputs - 1 : inputs)) {
            index = pid;
        }
        if (index < 0 || source[index] >= 0)
            return failAt(j, DISP_E_PARAMNOTFOUND);
        source[index] = static_cast<int>(j);
    }
    const UINT positional = params->cArgs - named;
    // Named arguments fill the front of rgvarg and the positional ones follow in reverse order.
    // With cArgs 3 and one of them named, parameter 0 reads rgvarg[2] and parameter 1 reads
    // rgvarg[1].
    for (UINT i = 0; i < positional; ++i) {
        const int index = static_cast<int>(i);
        if (index >= (put ? inputs - 1 : inputs))
            return DISP_E_BADPARAMCOUNT;
        if (source[index] >= 0)
            return failAt(params->cArgs - 1 - i, DISP_E_PARAMNOTFOUND);
        source[index] = static_cast<int>(params->cArgs - 1 - i);
    }
    for (int p = 0; p < inputs; ++p)
        if (source[p] < 0)
            return DISP_E_PARAMNOTOPTIONAL;

    DispatchArgs args;
    std::array<VARIANT *, kMaxDispatchParams> writeBack{};
    for (int p = 0; p < member->Count; ++p) {
        const ParamShape shape = member->Shapes[p];
        const VARTYPE wanted = VarTypeOf(shape.Type);
        VARIANT &value = args.Value(p);
        // Typing the slot before the call also lets the destructor free a string result that the
        // caller did not ask for.
        if (p >= inputs) {
            value.vt = wanted; // the result, zero until the member sets it
            args.Ref(p) = fieldOf(value, shape.Type);
            continue;
        }
        VARIANT &arg = params->rgvarg[source[p]];
        // A host passes an omitted argument as this marker. No parameter of a table member is
        // optional, so it is refused as missing instead of read as the number it carries.
        if (isOmitted(arg))
            return failAt(source[p], DISP_E_PARAMNOTOPTIONAL);
        if (!shape.ByRef) {
            const HRESULT hr = VariantChangeType(&value, &arg, 0, wanted);
            if (FAILED(hr))
                return failAt(source[p], hr);
            continue;
        }
        // A reference of the exact type goes to the member as it is, so the member writes straight
        // into the caller's variable and nothing is copied back.
        if (arg.vt == (VT_BYREF | wanted) && arg.byref) {
            args.Ref(p) = arg.byref;
            continue;
        }
        // A plain value given for a reference parameter is converted into the local slot. With no
        // caller's variant to write to, the member's change to it is dropped.
        VARIANT *from = &arg;
        if (arg.vt == (VT_BYREF | VT_VARIANT)) {
            if (!arg.pvarVal)
                return failAt(source[p], DISP_E_TYPEMISMATCH);
            if (arg.pvarVal->vt == (VT_BYREF | wanted) && arg.pvarVal->byref) {
                args.Ref(p) = arg.pvarVal->byref;
                continue;
            }
            from = arg.pvarVal;
            writeBack[p] = arg.pvarVal;
        }
        if (from->vt & VT_BYREF)
            return failAt(source[p], DISP_E_TYPEMISMATCH);
        const HRESULT hr = VariantChangeType(&value, from, 0, wanted);
        if (FAILED(hr))
            return failAt(source[p], hr);
        args.Ref(p) = fieldOf(value, shape.Type);
    }

    const HRESULT hr = member->Thunk(target, args);
    // On failure the write-back below is skipped, so variants passed by reference for conversion
    // keep their old contents.
    if (FAILED(hr)) {
        fillException(exception, hr);
        return DISP_E_EXCEPTION;
    }
    for (int p = 0; p < inputs; ++p) {
        if (!writeBack[p])
            continue;
        // Ownership moves in three steps: release the old content, take over the new, then blank
        // the slot. Without the last step DispatchArgs would free a string the caller now holds.
        VariantClear(writeBack[p]);
        *writeBack[p] = args.Value(p);
        VariantInit(&args.Value(p));
    }
    if (member->HasResult && result) {
        // The caller's result variant may arrive uninitialized, so it is overwritten and not
        // cleared first.
        VariantInit(result);
        *result = args.Value(member->Count - 1);
        VariantInit(&args.Value(member->Count - 1));
    }
    return S_OK;
}

} // namespace com
