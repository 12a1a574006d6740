/*
 * Keeps one error object per thread and converts it to and from an ErrorRecord. A failing call
 * uses ReportError to build an ErrorObject and put it in the slot; its caller uses TakeErrorRecord
 * to empty the slot into a record. The slot is a dynamic property of the current QThread holding a
 * bare address, so the reference it owns is counted by hand in SetErrorInfo and GetErrorInfo.
 * Uninitialize drops that reference, which the property itself would not do.
 */
#include "platform/com/ComErrorInfo.h"

#include "platform/com/ComBstr.h"
#include "platform/com/ComModule.h"

#include <QThread>
#include <QVariant>
#include <atomic>
#include <new>

namespace com {

namespace {

// The property of the thread's object that holds the error object's address.
constexpr const char *kSlotProperty = "scribvane.com.errorinfo";

// One record and one reference count serve both the writing and the reading interface. IUnknown is
// a base twice over, so QueryInterface answers it through IErrorInfo to give the object a single
// identity.
class ErrorObject final : public IErrorInfo, public ICreateErrorInfo
{
public:
    HRESULT QueryInterface(REFIID riid, void **object) override
    {
        if (!object)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IErrorInfo)
            *object = static_cast<IErrorInfo *>(this);
        else if (riid == IID_ICreateErrorInfo)
            *object = static_cast<ICreateErrorInfo *>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        // The count is kept in a local because the member is gone after the delete.
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT GetGUID(GUID *guid) override
    {
        if (!guid)
            return E_POINTER;
        *guid = m_record.Guid;
        return S_OK;
    }
    HRESULT GetSource(BSTR *source) override { return give(m_record.Source, source); }
    HRESULT GetDescription(BSTR *description) override { return give(m_record.Description, description); }
    HRESULT GetHelpFile(BSTR *helpFile) override { return give(m_record.HelpFile, helpFile); }
    HRESULT GetHelpContext(DWORD *helpContext) override
    {
        if (!helpContext)
            return E_POINTER;
        *helpContext = m_record.HelpContext;
        return S_OK;
    }

    HRESULT SetGUID(REFGUID guid) override
    {
        m_record.Guid = guid;
        return S_OK;
    }
    HRESULT SetSource(LPOLESTR source) override { return take(source, m_record.Source); }
    HRESULT SetDescription(LPOLESTR description) override { return take(description, m_record.Description); }
    HRESULT SetHelpFile(LPOLESTR helpFile) override { return take(helpFile, m_record.HelpFile); }
    HRESULT SetHelpContext(DWORD helpContext) override
    {
        m_record.HelpContext = helpContext;
        return S_OK;
    }

private:
    static HRESULT give(const QString &text, BSTR *out)
    {
        if (!out)
            return E_POINTER;
        *out = SysAllocStringLen(reinterpret_cast<LPCOLESTR>(text.utf16()), static_cast<UINT>(text.size()));
        // A null string counts as lack of memory only when there was text to copy.
        return *out || text.isEmpty() ? S_OK : E_OUTOFMEMORY;
    }
    static HRESULT take(LPOLESTR text, QString &into)
    {
        into = text ? QString::fromUtf16(text) : QString();
        return S_OK;
    }

    // Starts at 1: the creator holds the first reference, and CreateErrorInfo hands it over
    // without another AddRef.
    std::atomic<ULONG> m_refs{1};
    ErrorRecord m_record;
    ModuleLock m_lock;
};

// A thread that never stored anything has no such property; the invalid QVariant converts to 0 and
// so to null.
IErrorInfo *slotValue()
{
    const QVariant value = QThread::currentThread()->property(kSlotProperty);
    return reinterpret_cast<IErrorInfo *>(value.value<quintptr>());
}

// Changes no reference count; the callers balance what enters and leaves the slot.
void setSlotValue(IErrorInfo *info)
{
    QThread::currentThread()->setProperty(kSlotProperty, QVariant::fromValue(reinterpret_cast<quintptr>(info)));
}

} // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo **info)
{
    if (!info)
        return E_POINTER;
    auto *object = new (std::nothrow) ErrorObject();
    *info = object;
    return object ? S_OK : E_OUTOFMEMORY;
}

HRESULT SetErrorInfo(ULONG, IErrorInfo *info)
{
    // The new object gains its reference before the old one loses its own, so setting the object
    // already in the slot does not destroy it.
    IErrorInfo *previous = slotValue();
    if (info)
        info->AddRef();
    setSlotValue(info);
    if (previous)
        previous->Release();
    return S_OK;
}

HRESULT GetErrorInfo(ULONG, IErrorInfo **info)
{
    if (!info)
        return E_POINTER;
    *info = slotValue();
    if (!*info)
        return S_FALSE;
    // The slot's reference passes to the caller, hence no AddRef here. A second call finds the
    // slot empty and returns S_FALSE.
    setSlotValue(nullptr);
    return S_OK;
}

void Uninitialize()
{
    SetErrorInfo(0, nullptr);
}

// Both local pointers release their references on return, leaving the slot as the only owner. If
// no object can be created, the slot keeps what it had and the caller still gets its result code.
HRESULT ReportError(HRESULT result, const ErrorRecord &record)
{
    ComPtr<ICreateErrorInfo> create;
    if (FAILED(CreateErrorInfo(create.Out())))
        return result;
    // The setters copy the text, so lending them the record's own buffer is enough; the cast only
    // satisfies their non-const parameter.
    auto text = [](const QString &value) { return const_cast<LPOLESTR>(reinterpret_cast<LPCOLESTR>(value.utf16())); };
    create->SetGUID(record.Guid);
    create->SetSource(text(record.Source));
    create->SetDescription(text(record.Description));
    create->SetHelpFile(text(record.HelpFile));
    create->SetHelpContext(record.HelpContext);
    ComPtr<IErrorInfo> info;
    if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, info.OutVoid())))
        SetErrorInfo(0, info.Get());
    return result;
}

bool TakeErrorRecord(ErrorRecord &record)
{
    ComPtr<IErrorInfo> info;
    // S_FALSE also passes a success test, so the comparison is with S_OK itself.
    if (GetErrorInfo(0, info.Out()) != S_OK || !info)
        return false;
    // Cleared first, as the results of the getters are ignored and the object may come from
    // another library.
    record = ErrorRecord();
    info->GetGUID(&record.Guid);
    Bstr source, description, helpFile;
    info->GetSource(source.Out());
    info->GetDescription(description.Out());
    info->GetHelpFile(helpFile.Out());
    info->GetHelpContext(&record.HelpContext);
    record.Source = source.Text();
    record.Description = description.Text();
    record.HelpFile = helpFile.Text();
    return true;
}

} // namespace com
