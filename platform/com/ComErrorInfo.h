#pragma once
#include "platform/com/ComInterfaces.h"
#include "platform/rtl/RtlException.h"

#include <QString>

// The thread's error information: what a failing call leaves for its caller to read (a
// description, the source, the interface, help), one object per thread.
//
// A host and each server library it loads carry their own copy of this layer, yet must see one
// slot per thread, as they all saw the one system library on the original platform. The slot
// therefore hangs on the thread's object of the one Qt library in the process, and only the
// thread itself touches it. The error object counts as a live object of the library that made
// it, so that library stays loaded while a host holds it.
namespace com {

HRESULT CreateErrorInfo(ICreateErrorInfo **info);
// Replaces the calling thread's error object (null clears it).
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo *info);
// Takes the calling thread's error object and clears the slot; S_FALSE and null when none.
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo **info);
// The thread leaves the server model: its error object is released.
void Uninitialize();

struct ErrorRecord
{
    GUID Guid;
    QString Source;
    QString Description;
    QString HelpFile;
    DWORD HelpContext = 0;
};

// Sets the thread's error object from the record; returns `result` so a failing call can end
// with `return ReportError(...)`.
HRESULT ReportError(HRESULT result, const ErrorRecord &record);
// Takes the thread's error object as a record; false when there is none.
bool TakeErrorRecord(ErrorRecord &record);

// A failure that carries its own result code (negative) and help context for the caller.
class OleError : public rtl::Exception
{
public:
    OleError(const QString &message, HRESULT code, DWORD helpContext = 0)
        : rtl::Exception(message), m_code(code), m_helpContext(helpContext)
    { }
    HRESULT Code() const { return m_code; }
    DWORD HelpContext() const { return m_helpContext; }

private:
    HRESULT m_code;
    DWORD m_helpContext;
};

} // namespace com
