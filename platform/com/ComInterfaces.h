#pragma once
#include "platform/com/ComTypes.h"

// The interfaces of the in-process server model as pure-virtual classes. Declared without a
// virtual destructor, their virtual tables hold exactly the listed operations in the listed
// order, after those of the base: the layout a host calls through.
namespace com {

class IUnknown
{
public:
    virtual HRESULT QueryInterface(REFIID riid, void **object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

class IClassFactory : public IUnknown
{
public:
    virtual HRESULT CreateInstance(IUnknown *outer, REFIID riid, void **object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

// The type information of one interface, as the server model keeps it: only the operations a
// caller needs to read a dispatch interface's members (what each is called, its identifier, its
// kind and the types of its parameters). What GetTypeAttr and GetFuncDesc hand out belongs to
// the type information and goes back through ReleaseTypeAttr and ReleaseFuncDesc.
class ITypeInfo : public IUnknown
{
public:
    virtual HRESULT GetTypeAttr(TYPEATTR **attr) = 0;
    virtual HRESULT GetFuncDesc(UINT index, FUNCDESC **desc) = 0;
    // The member's name, then the names of the parameters the caller passes.
    virtual HRESULT GetNames(MEMBERID id, BSTR *names, UINT maxNames, UINT *count) = 0;
    virtual HRESULT GetIDsOfNames(LPOLESTR *names, UINT count, MEMBERID *ids) = 0;
    // MEMBERID_NIL describes the interface itself. Any out parameter may be null.
    virtual HRESULT GetDocumentation(MEMBERID id, BSTR *name, BSTR *docString, DWORD *helpContext, BSTR *helpFile) = 0;
    virtual void ReleaseTypeAttr(TYPEATTR *attr) = 0;
    virtual void ReleaseFuncDesc(FUNCDESC *desc) = 0;

protected:
    ~ITypeInfo() = default;
};

class IDispatch : public IUnknown
{
public:
    virtual HRESULT GetTypeInfoCount(UINT *count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo **info) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR *names, UINT count, LCID lcid, DISPID *ids) = 0;
    virtual HRESULT Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS *params, VARIANT *result,
                           EXCEPINFO *exception, UINT *argumentError) = 0;

protected:
    ~IDispatch() = default;
};

class IErrorInfo : public IUnknown
{
public:
    virtual HRESULT GetGUID(GUID *guid) = 0;
    virtual HRESULT GetSource(BSTR *source) = 0;
    virtual HRESULT GetDescription(BSTR *description) = 0;
    virtual HRESULT GetHelpFile(BSTR *helpFile) = 0;
    virtual HRESULT GetHelpContext(DWORD *helpContext) = 0;

protected:
    ~IErrorInfo() = default;
};

class ICreateErrorInfo : public IUnknown
{
public:
    virtual HRESULT SetGUID(REFGUID guid) = 0;
    virtual HRESULT SetSource(LPOLESTR source) = 0;
    virtual HRESULT SetDescription(LPOLESTR description) = 0;
    virtual HRESULT SetHelpFile(LPOLESTR helpFile) = 0;
    virtual HRESULT SetHelpContext(DWORD helpContext) = 0;

protected:
    ~ICreateErrorInfo() = default;
};

class ISupportErrorInfo : public IUnknown
{
public:
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID riid) = 0;

protected:
    ~ISupportErrorInfo() = default;
};

class IConnectionPointContainer;

// One outgoing interface of an object: a caller hands it a sink that answers that interface.
class IConnectionPoint : public IUnknown
{
public:
    virtual HRESULT GetConnectionInterface(IID *iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer **container) = 0;
    virtual HRESULT Advise(IUnknown *sink, DWORD *cookie) = 0;
    virtual HRESULT Unadvise(DWORD cookie) = 0;

protected:
    ~IConnectionPoint() = default;
};

// An object with outgoing interfaces, found by the interface's identifier.
class IConnectionPointContainer : public IUnknown
{
public:
    virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint **point) = 0;

protected:
    ~IConnectionPointContainer() = default;
};

inline constexpr IID IID_IUnknown = GuidLiteral("{00000000-0000-0000-C000-000000000046}");
inline constexpr IID IID_IClassFactory = GuidLiteral("{00000001-0000-0000-C000-000000000046}");
inline constexpr IID IID_IDispatch = GuidLiteral("{00020400-0000-0000-C000-000000000046}");
inline constexpr IID IID_ITypeInfo = GuidLiteral("{00020401-0000-0000-C000-000000000046}");
inline constexpr IID IID_IConnectionPoint = GuidLiteral("{B196B286-BAB4-101A-B69C-00AA00341D07}");
inline constexpr IID IID_IConnectionPointContainer = GuidLiteral("{B196B284-BAB4-101A-B69C-00AA00341D07}");
inline constexpr IID IID_IErrorInfo = GuidLiteral("{1CF2B120-547D-101B-8E65-08002B2BD119}");
inline constexpr IID IID_ICreateErrorInfo = GuidLiteral("{22F03340-547D-101B-8E65-08002B2BD119}");
inline constexpr IID IID_ISupportErrorInfo = GuidLiteral("{DF0B3D60-548F-101B-8E65-08002B2BD119}");

// Holds one interface reference and releases it.
template <typename I> class ComPtr
{
public:
    ComPtr() = default;
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr &) = delete;
    ComPtr &operator=(const ComPtr &) = delete;

    I *Get() const { return m_ptr; }
    I *operator->() const { return m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    // Releases the held reference and returns the slot for an out parameter.
    I **Out()
    {
        Reset();
        return &m_ptr;
    }
    void **OutVoid() { return reinterpret_cast<void **>(Out()); }
    void Reset()
    {
        if (m_ptr)
            m_ptr->Release();
        m_ptr = nullptr;
    }

private:
    I *m_ptr = nullptr;
};

} // namespace com
