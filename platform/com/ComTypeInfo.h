#pragma once
#include "platform/com/ComDispatch.h"

#include <QString>

// The type information of a dispatch interface, read from the same table of members that
// answers its GetIDsOfNames and Invoke, so what a caller reads of the interface is what it
// reaches: the members in table order with their names, dispatch identifiers, kinds and
// parameter types. An object handed out holds the library in memory while the caller keeps it.
namespace com {

struct DispatchInterfaceInfo
{
    IID Iid;
    QString Name;
    QString HelpString;
    WORD MajorVersion = 1;
    WORD MinorVersion = 0;
    const DispatchTable *Table = nullptr;
};

// A new type information object with one reference for the caller.
HRESULT CreateDispatchTypeInfo(const DispatchInterfaceInfo &description, ITypeInfo **info);

} // namespace com
