#pragma once
// Makes controls as a host does (class factory, creation, interfaces) behind the recording test
// implementation, and calls them through IDispatch the way late-binding hosts do.
#include "common/RecordingControl.h"
#include "control/IFScribvaneXL.h"
#include "control/SVXLWhatsNewHook.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComErrorInfo.h"
#include "platform/com/ComVariant.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <vector>

extern "C" com::HRESULT DllGetClassObject(const com::CLSID &clsid, const com::IID &riid, void **object);
extern "C" com::HRESULT DllCanUnloadNow();
extern "C" com::HRESULT DllRegisterServer();
extern "C" com::HRESULT DllUnregisterServer();
extern "C" com::HRESULT DllInstall(com::BOOL install, com::LPCOLESTR commandLine);

namespace dispatchtest {

inline com::VARIANT Typed(com::VARTYPE type)
{
    com::VARIANT v;
    com::VariantInit(&v);
    v.vt = type;
    return v;
}

inline com::VARIANT Long(com::LONG value)
{
    com::VARIANT v = Typed(com::VT_I4);
    v.lVal = value;
    return v;
}

inline com::VARIANT Short(com::SHORT value)
{
    com::VARIANT v = Typed(com::VT_I2);
    v.iVal = value;
    return v;
}

inline com::VARIANT Double(double value)
{
    com::VARIANT v = Typed(com::VT_R8);
    v.dblVal = value;
    return v;
}

inline com::VARIANT Bool(com::VARIANT_BOOL value)
{
    com::VARIANT v = Typed(com::VT_BOOL);
    v.boolVal = value;
    return v;
}

// Owns its string: clear it with VariantClear, or hand it to InvokeOwning.
inline com::VARIANT String(const QString &value)
{
    com::VARIANT v = Typed(com::VT_BSTR);
    v.bstrVal = com::ToBstr(value);
    return v;
}

inline com::VARIANT Ref(com::VARTYPE type, void *target)
{
    com::VARIANT v = Typed(com::VT_BYREF | type);
    v.byref = target;
    return v;
}

// One late-bound call: the arguments in their natural order (first parameter first); a put
// passes its value last, named DISPID_PROPERTYPUT.
struct Call
{
    com::HRESULT hr = com::S_OK;
    com::VARIANT result;
    com::EXCEPINFO exception{};
    com::UINT argumentError = ~0u;

    Call() { com::VariantInit(&result); }
    ~Call()
    {
        com::VariantClear(&result);
        com::SysFreeString(exception.bstrSource);
        com::SysFreeString(exception.bstrDescription);
        com::SysFreeString(exception.bstrHelpFile);
    }
    Call(const Call &) = delete;
    Call &operator=(const Call &) = delete;
};

inline void Invoke(Call &call, com::IDispatch *target, com::DISPID id, com::WORD flags, std::vector<com::VARIANT> args)
{
    std::vector<com::VARIANT> reversed(args.rbegin(), args.rend());
    com::DISPID named = com::DISPID_PROPERTYPUT;
    com::DISPPARAMS params{reversed.data(), nullptr, static_cast<com::UINT>(reversed.size()), 0};
    if (flags & com::DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &named;
        params.cNamedArgs = 1;
    }
    call.hr = target->Invoke(id, com::IID_NULL, 0, flags, &params, &call.result, &call.exception, &call.argumentError);
}

// A call that owns its arguments, as a host's own temporaries: they are cleared after it (strings
// freed, references left to their owners), so a string made in the call is not leaked.
inline void InvokeOwning(Call &call, com::IDispatch *target, com::DISPID id, com::WORD flags,
                         std::vector<com::VARIANT> args)
{
    Invoke(call, target, id, flags, args);
    for (com::VARIANT &v : args)
        com::VariantClear(&v);
}

inline com::DISPID IdOf(com::IDispatch *target, const QString &name)
{
    com::DISPID id = com::DISPID_UNKNOWN;
    QString copy = name;
    auto *text = reinterpret_cast<com::LPOLESTR>(copy.data());
    target->GetIDsOfNames(com::IID_NULL, &text, 1, 0, &id);
    return id;
}

// Each test gets a clean recording implementation and a release-notes hook that has nothing
// to show, so no window opens.
class ControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetWhatsNewHook();
        SetWhatsNewSources({[] { return QString(); }, {}, {}});
        SetWhatsNewReady();
        SetScribvaneOperationsMaker([] { return std::make_unique<RecordingControl>(); });
    }

    void TearDown() override
    {
        SetScribvaneOperationsMaker({});
        QCoreApplication::processEvents();
        ResetWhatsNewHook();
        com::Uninitialize();
    }

    // A new control through the class factory, as the given interface.
    template <typename I> void Make(com::ComPtr<I> &out, const com::IID &iid = IID_IIScribvane_IF)
    {
        com::ComPtr<com::IClassFactory> factory;
        ASSERT_EQ(DllGetClassObject(CLSID_IScribvane_IF, com::IID_IClassFactory, factory.OutVoid()), com::S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, iid, out.OutVoid()), com::S_OK);
        ASSERT_NE(RecordingControl::Last, nullptr);
    }

    RecordingControl &Form() { return *RecordingControl::Last; }
};

} // namespace dispatchtest
