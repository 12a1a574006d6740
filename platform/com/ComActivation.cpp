/*
 * Finds, loads and calls the libraries that serve COM classes. A ProgID leads through the registry
 * to a CLSID, the CLSID to a library path, and the library's class factory creates the object;
 * registering and unregistering use the same loading step. g_libraries keeps one handle per path
 * and is guarded by g_mutex, which is released before a factory or registration export is called.
 */
#include "platform/com/ComActivation.h"

#include "platform/com/ComErrorInfo.h"
#include "platform/com/ComExports.h"
#include "platform/registry/RegistryStore.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>
#include <map>
#include <mutex>

namespace com {

namespace {

std::mutex g_mutex;
// Libraries loaded for activation, by the path they were loaded from.
std::map<QString, void *> g_libraries;

// Reads a key's default value as text. A missing value and one that is not a string both give
// false, and value is then left as it was.
bool readDefault(const reg::RegistryStore &store, const QString &key, QString &value)
{
    uint32_t type = 0;
    QByteArray data;
    if (!store.queryValue(reg::HKEY_CLASSES_ROOT, key, QString(), type, data))
        return false;
    if (type != reg::REG_SZ && type != reg::REG_EXPAND_SZ)
        return false;
    value = reg::RegistryStore::decodeString(data);
    return true;
}

HRESULT loaderFailure(HRESULT code, const QString &path, const QString &why)
{
    ErrorRecord record;
    record.Source = path;
    record.Description = why;
    return ReportError(code, record);
}

// Loads the library (or finds it loaded) and answers its handle; the caller holds g_mutex.
HRESULT loadLibrary(const QString &path, void *&handle)
{
    if (auto it = g_libraries.find(path); it != g_libraries.end()) {
        handle = it->second;
        return S_OK;
    }
    // dlopen looks up a name without a slash along the system's search path, so a relative path
    // could load a different library from the registered one.
    if (!QFileInfo(path).isAbsolute())
        return loaderFailure(CO_E_DLLNOTFOUND, path, QStringLiteral("The server path is not absolute"));
    // Clears any older message, so that the text read below belongs to this dlopen.
    dlerror();
    // RTLD_NOW reports unresolved functions here rather than at a later call, and RTLD_NODELETE
    // keeps the library mapped after dlclose.
    handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        const char *why = dlerror();
        return loaderFailure(CO_E_DLLNOTFOUND, path, why ? QString::fromLocal8Bit(why) : QString());
    }
    g_libraries[path] = handle;
    return S_OK;
}

template <typename Function> HRESULT exportOf(void *handle, const QString &path, const char *name, Function &out)
{
    out = reinterpret_cast<Function>(dlsym(handle, name));
    if (!out)
        return loaderFailure(CO_E_ERRORINDLL, path,
                             QStringLiteral("The server does not export ") + QLatin1String(name));
    return S_OK;
}

template <typename Function> HRESULT callRegistration(const QString &path, const char *name)
{
    std::unique_lock lock(g_mutex);
    void *handle = nullptr;
    if (const HRESULT hr = loadLibrary(path, handle); FAILED(hr))
        return hr;
    Function function = nullptr;
    if (const HRESULT hr = exportOf(handle, path, name, function); FAILED(hr))
        return hr;
    // std::mutex is not recursive: a library that called back into this module while registering
    // would block if the lock were still held.
    lock.unlock();
    return function();
}

} // namespace

bool IsValidProgId(const QString &progId)
{
    if (progId.isEmpty() || progId.size() > 39 || progId.front().isDigit())
        return false;
    // The backslash is excluded, so the ProgID stays a single key name when CLSIDFromProgID puts
    // \CLSID behind it. "Plot.Viewer.1" passes.
    for (QChar c : progId)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'_')
            return false;
    return true;
}

HRESULT CLSIDFromProgID(const QString &progId, CLSID &clsid)
{
    if (!IsValidProgId(progId))
        return CO_E_CLASSSTRING;
    // A store that cannot be read says so: "not registered" would send the user the wrong way.
    const reg::RegistryStore store(reg::RegistryStore::machineFileName());
    if (!store.loadError().isEmpty())
        return loaderFailure(REGDB_E_READREGDB, store.fileName(),
                             store.damaged() ? store.loadError() +
                                     QStringLiteral(". Register the control again: the damaged store is then kept "
                                                    "aside and a fresh one is made.")
                                             : store.loadError());
    QString text;
    if (!readDefault(store, progId + QStringLiteral("\\CLSID"), text))
        return CO_E_CLASSSTRING;
    // A stored value that does not parse as a GUID is answered like a missing one.
    return GuidFromString(text, clsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT InprocServerPath(REFCLSID clsid, QString &path)
{
    const reg::RegistryStore store(reg::RegistryStore::machineFileName());
    // An empty path counts as not registered. Whether the path is absolute is checked later, by
    // loadLibrary.
    if (!readDefault(store, QStringLiteral("CLSID\\") + GuidToString(clsid) + QStringLiteral("\\InprocServer32"),
                     path) ||
        path.isEmpty())
        return REGDB_E_CLASSNOTREG;
    return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, REFIID riid, void **object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    QString path;
    if (const HRESULT hr = InprocServerPath(clsid, path); FAILED(hr))
        return hr;
    DllGetClassObjectFunction getClassObject = nullptr;
    {
        // The lock covers only loading and lookup. The function pointer stays usable even if
        // CoFreeUnusedLibraries runs before the call, because RTLD_NODELETE keeps the code mapped.
        std::lock_guard lock(g_mutex);
        void *handle = nullptr;
        if (const HRESULT hr = loadLibrary(path, handle); FAILED(hr))
            return hr;
        if (const HRESULT hr = exportOf(handle, path, kDllGetClassObject, getClassObject); FAILED(hr))
            return hr;
    }
    return getClassObject(clsid, riid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown *outer, REFIID riid, void **object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    ComPtr<IClassFactory> factory;
    if (const HRESULT hr = CoGetClassObject(clsid, IID_IClassFactory, factory.OutVoid()); FAILED(hr))
        return hr;
    // outer goes to the factory unchanged, so the class itself decides whether it can be
    // aggregated.
    return factory->CreateInstance(outer, riid, object);
}

HRESULT CreateInstanceFromProgId(const QString &progId, REFIID riid, void **object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    CLSID clsid;
    if (const HRESULT hr = CLSIDFromProgID(progId, clsid); FAILED(hr))
        return hr;
    return CoCreateInstance(clsid, nullptr, riid, object);
}

void CoFreeUnusedLibraries()
{
    std::lock_guard lock(g_mutex);
    for (auto it = g_libraries.begin(); it != g_libraries.end();) {
        auto canUnload = reinterpret_cast<DllCanUnloadNowFunction>(dlsym(it->second, kDllCanUnloadNow));
        // A library without the export is kept, like one that answers anything but S_OK. g_mutex
        // is held during the call, so DllCanUnloadNow must not call a function here that takes it.
        if (canUnload && canUnload() == S_OK) {
            dlclose(it->second);
            it = g_libraries.erase(it);
        } else {
            ++it;
        }
    }
}

void *LoadedLibraryExport(const QString &path, const char *name)
{
    std::lock_guard lock(g_mutex);
    // Finds only what is held under exactly this path and loads nothing; a library let go by
    // CoFreeUnusedLibraries is no longer found.
    auto it = g_libraries.find(path);
    return it == g_libraries.end() ? nullptr : dlsym(it->second, name);
}

HRESULT RegisterServerLibrary(const QString &path)
{
    return callRegistration<DllRegisterServerFunction>(path, kDllRegisterServer);
}

HRESULT UnregisterServerLibrary(const QString &path)
{
    return callRegistration<DllUnregisterServerFunction>(path, kDllUnregisterServer);
}

} // namespace com
