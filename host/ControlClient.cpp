/*
 * Turns a ProgID into a live automation control and carries values between HostValue and VARIANT
 * for late-bound calls on it. Activate must succeed first; it hands the control's reference to a
 * ControlClient, which releases it on destruction. The property and method helpers build an
 * argument list and go through Call, which resolves the name, packs the arguments, invokes, copies
 * by-reference results back and frees the strings. Failures of lookup, creation or invocation
 * surface as ControlError with the result code in the text.
 */
#include "host/ControlClient.h"

#include "platform/com/ComActivation.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComErrorInfo.h"
#include "platform/com/ComVariant.h"
#include "platform/rtl/NumberText.h"

using namespace com;

namespace {

// The unsigned cast keeps a failure code, which is negative as an HRESULT, from printing with a
// minus sign. Short codes are padded to eight digits, so 5 becomes 0x00000005.
QString resultText(HRESULT hr)
{
    return QStringLiteral("0x") + QString::number(static_cast<uint32_t>(hr), 16).toUpper().rightJustified(8, u'0');
}

// Storage a by-reference argument points at while the call runs.
struct ReferenceSlot
{
    LONG Long = 0;
    double Double = 0;
    VARIANT_BOOL Bool = 0;
    // Owned by the slot but without a destructor: Call frees it after Invoke, whether the call
    // succeeded or not.
    BSTR Text = nullptr;
};

// An empty HostValue matches no branch and stays VT_EMPTY as VariantInit left it. A text is
// allocated here and belongs to the returned VARIANT, so the caller must clear it.
VARIANT byValue(const HostValue &value)
{
    VARIANT v;
    VariantInit(&v);
    if (const int *i = std::get_if<int>(&value)) {
        v.vt = VT_I4;
        v.lVal = *i;
    } else if (const double *d = std::get_if<double>(&value)) {
        v.vt = VT_R8;
        v.dblVal = *d;
    } else if (const bool *b = std::get_if<bool>(&value)) {
        v.vt = VT_BOOL;
        v.boolVal = *b ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (const QString *s = std::get_if<QString>(&value)) {
        v.vt = VT_BSTR;
        v.bstrVal = ToBstr(*s);
    }
    return v;
}

// The VARIANT points into the slot, so the slot must neither move nor die before the call has
// returned. An empty HostValue has no type to point at and is passed as an empty text.
VARIANT byReference(const HostValue &value, ReferenceSlot &slot)
{
    VARIANT v;
    VariantInit(&v);
    if (const int *i = std::get_if<int>(&value)) {
        slot.Long = *i;
        v.vt = VT_BYREF | VT_I4;
        v.plVal = &slot.Long;
    } else if (const double *d = std::get_if<double>(&value)) {
        slot.Double = *d;
        v.vt = VT_BYREF | VT_R8;
        v.pdblVal = &slot.Double;
    } else if (const bool *b = std::get_if<bool>(&value)) {
        slot.Bool = *b ? VARIANT_TRUE : VARIANT_FALSE;
        v.vt = VT_BYREF | VT_BOOL;
        v.pboolVal = &slot.Bool;
    } else {
        slot.Text = ToBstr(std::holds_alternative<QString>(value) ? std::get<QString>(value) : QString());
        v.vt = VT_BYREF | VT_BSTR;
        v.pbstrVal = &slot.Text;
    }
    return v;
}

// The type held before the call picks the slot field, mirroring the branches of byReference. An
// argument that went in empty therefore comes back as text.
HostValue written(const HostValue &before, const ReferenceSlot &slot)
{
    if (std::holds_alternative<int>(before))
        return int(slot.Long);
    if (std::holds_alternative<double>(before))
        return slot.Double;
    if (std::holds_alternative<bool>(before))
        return slot.Bool != 0;
    return FromBstr(slot.Text);
}

// Integer types of different widths all become int. A type not listed here comes back as the empty
// HostValue, not as an error.
HostValue fromVariant(const VARIANT &v)
{
    switch (v.vt) {
    case VT_EMPTY:
        return {};
    case VT_I4:
        return int(v.lVal);
    case VT_UI4:
        return int(v.ulVal);
    case VT_I2:
        return int(v.iVal);
    case VT_R8:
        return v.dblVal;
    case VT_BOOL:
        return v.boolVal != 0;
    case VT_BSTR:
        return FromBstr(v.bstrVal);
    default:
        return {};
    }
}

} // namespace

QString HostValueText(const HostValue &value)
{
    if (const int *i = std::get_if<int>(&value))
        return QString::number(*i);
    if (const double *d = std::get_if<double>(&value))
        return rtl::FloatToStr(*d);
    if (const bool *b = std::get_if<bool>(&value))
        return *b ? QStringLiteral("true") : QStringLiteral("false");
    if (const QString *s = std::get_if<QString>(&value))
        return *s;
    return QString();
}

std::unique_ptr<ControlClient> ControlClient::Activate(const QString &progId)
{
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(progId, clsid);
    if (FAILED(hr)) {
        // The registry may say why (a damaged store), which is not the same as "not registered".
        ErrorRecord record;
        if (TakeErrorRecord(record) && !record.Description.isEmpty())
            throw ControlError(QStringLiteral("The control \"%1\" cannot be found (%2): %3")
                                   .arg(progId, resultText(hr), record.Description),
                               hr);
        throw ControlError(QStringLiteral("The control \"%1\" is not registered (%2).").arg(progId, resultText(hr)),
                           hr);
    }
    QString path;
    // The result is not checked: the path is only kept for LibraryPath, and creating the control
    // does not depend on it.
    InprocServerPath(clsid, path);
    IDispatch *control = nullptr;
    hr = CoCreateInstance(clsid, nullptr, IID_IDispatch, reinterpret_cast<void **>(&control));
    if (FAILED(hr) || !control) {
        ErrorRecord record;
        const QString why = TakeErrorRecord(record) && !record.Description.isEmpty()
            ? QStringLiteral(": ") + record.Description
            : QString();
        throw ControlError(
            QStringLiteral("The control \"%1\" could not be created (%2)%3.").arg(progId, resultText(hr), why), hr);
    }
    auto client = std::make_unique<ControlClient>(control);
    client->m_libraryPath = path;
    return client;
}

ControlClient::ControlClient(IDispatch *control) : m_control(control) { }

ControlClient::~ControlClient()
{
    if (m_control)
        m_control->Release();
}

DISPID ControlClient::idOf(const QString &entry)
{
    // Ids are cached under the lower-case name, so "Top" and "TOP" share one lookup. A failed
    // lookup throws before the insert and is asked again next time.
    if (auto it = m_ids.constFind(entry.toLower()); it != m_ids.constEnd())
        return *it;
    // GetIDsOfNames takes a pointer to non-const characters, so the name needs a local copy that
    // lives through the call.
    std::u16string name = entry.toStdU16String();
    LPOLESTR names = name.data();
    DISPID id = DISPID_UNKNOWN;
    const HRESULT hr = m_control->GetIDsOfNames(IID_NULL, &names, 1, 0, &id);
    if (FAILED(hr))
        throw ControlError(QStringLiteral("The control has no entry \"%1\" (%2).").arg(entry, resultText(hr)), hr);
    m_ids.insert(entry.toLower(), id);
    return id;
}

HostValue ControlClient::Call(const QString &entry, WORD kind, std::vector<HostArgument> &arguments)
{
    // Resolved before any string is allocated, so an unknown name throws with nothing to free.
    const DISPID id = idOf(entry);
    // Sized once up front: the by-reference VARIANTs keep pointers into these elements, and a
    // reallocation would leave them dangling.
    std::vector<ReferenceSlot> referenceSlots(arguments.size());
    std::vector<VARIANT> reversed;
    reversed.reserve(arguments.size());
    // Invoke expects the arguments last to first. With two arguments the loop visits index 1, then
    // 0; with none it does not run.
    for (std::size_t i = arguments.size(); i-- > 0;)
        reversed.push_back(arguments[i].ByRef ? byReference(arguments[i].Value, referenceSlots[i])
                                              : byValue(arguments[i].Value));
    // A property put must mark its new value with this named id, and named arguments come first in
    // the array. The value is the last argument, so reversal puts it there: index 2 and value v
    // are sent as v, 2.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), nullptr, UINT(reversed.size()), 0};
    if (kind == DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &put;
        params.cNamedArgs = 1;
    }
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception{};
    UINT argumentError = 0;
    // A get also carries the method flag, so an entry that the control implements as a method can
    // answer too.
    const WORD flags = kind == DISPATCH_PROPERTYGET ? WORD(DISPATCH_METHOD | DISPATCH_PROPERTYGET) : kind;
    const HRESULT hr = m_control->Invoke(id, IID_NULL, 0, flags, &params, &result, &exception, &argumentError);

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // After a failed call the caller's values stay as they were, but the slot's text is still
        // freed below.
        if (arguments[i].ByRef && SUCCEEDED(hr))
            arguments[i].Value = written(arguments[i].Value, referenceSlots[i]);
        SysFreeString(referenceSlots[i].Text);
    }
    // Frees the texts made by byValue. By-reference entries own nothing; their texts went with the
    // slots above.
    for (VARIANT &v : reversed)
        if (!(v.vt & VT_BYREF))
            VariantClear(&v);
    if (FAILED(hr)) {
        QString why = FromBstr(exception.bstrDescription);
        // DISP_E_EXCEPTION only says that the control raised an error, so its own scode is
        // reported instead when it is not zero.
        const HRESULT code = hr == DISP_E_EXCEPTION && exception.scode ? exception.scode : hr;
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrHelpFile);
        throw ControlError(QStringLiteral("%1 failed (%2)%3")
                               .arg(entry, resultText(code), why.isEmpty() ? QString() : QStringLiteral(": ") + why),
                           code);
    }
    // Converted before VariantClear, which frees the string the result may hold.
    HostValue answer = fromVariant(result);
    VariantClear(&result);
    return answer;
}

// The arguments are a copy, so values written back by reference are lost here. A caller that needs
// them must use Call with its own vector.
HostValue ControlClient::Method(const QString &entry, std::vector<HostArgument> arguments)
{
    return Call(entry, DISPATCH_METHOD, arguments);
}

HostValue ControlClient::Get(const QString &property, std::optional<int> index)
{
    std::vector<HostArgument> arguments;
    if (index)
        arguments.push_back({*index});
    return Call(property, DISPATCH_PROPERTYGET, arguments);
}

void ControlClient::Put(const QString &property, const HostValue &value, std::optional<int> index)
{
    std::vector<HostArgument> arguments;
    if (index)
        arguments.push_back({*index});
    // The value has to follow the index, because Call treats the last argument of a put as the new
    // value.
    arguments.push_back({value});
    Call(property, DISPATCH_PROPERTYPUT, arguments);
}

QString ControlClient::GetText(const QString &property, std::optional<int> index)
{
    return HostValueText(Get(property, index));
}

// No conversion takes place: an answer of 3.0 as a double, a text or an empty value all give 0.
int ControlClient::GetLong(const QString &property)
{
    const HostValue value = Get(property);
    return std::holds_alternative<int>(value) ? std::get<int>(value) : 0;
}

// Only a real boolean counts, so an integer answer of 1 gives false.
bool ControlClient::GetBool(const QString &property)
{
    const HostValue value = Get(property);
    return std::holds_alternative<bool>(value) && std::get<bool>(value);
}
