#pragma once
#include "platform/com/ComTypes.h"

// The five functions an in-process server library exports with C linkage, as a host finds them
// by name after loading the library.
namespace com {

using DllGetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID riid, void **object);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();
using DllUnregisterServerFunction = HRESULT (*)();
using DllInstallFunction = HRESULT (*)(BOOL install, LPCOLESTR commandLine);

inline constexpr const char *kDllGetClassObject = "DllGetClassObject";
inline constexpr const char *kDllCanUnloadNow = "DllCanUnloadNow";
inline constexpr const char *kDllRegisterServer = "DllRegisterServer";
inline constexpr const char *kDllUnregisterServer = "DllUnregisterServer";
inline constexpr const char *kDllInstall = "DllInstall";

} // namespace com
