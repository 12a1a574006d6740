#pragma once
#include "platform/com/ComInterfaces.h"

#include <QString>

// What a host does to create an object of a server library it does not link: the ProgID names
// the class identifier in the registry's classes root, the class names its library's full path
// (InprocServer32), the library is loaded and asked for the class factory, and the factory
// creates the object. The registry is read afresh for every request, so a registration made by a
// library a moment ago is seen.
//
// Loaded libraries stay mapped until the process ends, even after CoFreeUnusedLibraries lets
// go of them: Qt keeps type and class registrations of every library that used it, and those
// must not point into unmapped memory.
namespace com {

// Letters, digits, "." and "_", at most 39 characters, not starting with a digit.
bool IsValidProgId(const QString &progId);
HRESULT CLSIDFromProgID(const QString &progId, CLSID &clsid);
// The InprocServer32 path of a class; it must be absolute.
HRESULT InprocServerPath(REFCLSID clsid, QString &path);
HRESULT CoGetClassObject(REFCLSID clsid, REFIID riid, void **object);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown *outer, REFIID riid, void **object);
HRESULT CreateInstanceFromProgId(const QString &progId, REFIID riid, void **object);
// Asks every library loaded here whether it can be unloaded and lets go of those that agree.
void CoFreeUnusedLibraries();
// The address of an export of a library loaded here (null when it is not loaded or lacks it).
void *LoadedLibraryExport(const QString &path, const char *name);

// What a registration tool does: loads the library and calls its DllRegisterServer or
// DllUnregisterServer. A library that cannot be loaded gives CO_E_DLLNOTFOUND (the loader's
// message in the thread's error information), one without the export CO_E_ERRORINDLL.
HRESULT RegisterServerLibrary(const QString &path);
HRESULT UnregisterServerLibrary(const QString &path);

} // namespace com
