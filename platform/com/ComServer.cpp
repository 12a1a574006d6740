/*
 * Answers a host's requests for class objects and writes the library's classes into the registry,
 * both from one list guarded by a mutex. A request finds its class by identifier, copies the entry
 * out and hands its creator to a ClassFactory, whose CreateInstance later runs that creator
 * without touching the list. Registering and unregistering also work on a copy, so the mutex is
 * not held during registry access. Factories and server locks raise the module count, which
 * decides whether the library may be unloaded. Classes must be in the list before a host asks for
 * them or registers the library.
 */
#include "platform/com/ComServer.h"

#include "platform/com/ComErrorInfo.h"
#include "platform/com/ComModule.h"
#include "platform/registry/RegistryStore.h"
#include "platform/rtl/ModuleInfo.h"

#include <new>

namespace com {

namespace {

QString clsidKey(REFCLSID clsid)
{
    return QStringLiteral("CLSID\\") + GuidToString(clsid);
}

// The store's last error is preferred; the error from loading it is the fallback when no later
// operation left a text.
HRESULT registrationFailure(const reg::RegistryStore &store)
{
    ErrorRecord record;
    record.Source = store.fileName();
    record.Description = store.lastError().isEmpty() ? store.loadError() : store.lastError();
    return ReportError(SELFREG_E_CLASS, record);
}

// An empty name addresses the key's default value, a given name a named value. The key is created
// first, and nothing is written when that fails.
bool setDefault(reg::RegistryStore &store, const QString &key, const QString &name, const QString &value)
{
    return store.createKey(reg::HKEY_CLASSES_ROOT, key) &&
        store.setValue(reg::HKEY_CLASSES_ROOT, key, name, reg::REG_SZ, reg::RegistryStore::encodeString(value));
}

} // namespace

ComServer &ComServer::Instance()
{
    static ComServer server;
    return server;
}

void ComServer::RegisterClass(ServerClass serverClass)
{
    std::lock_guard lock(m_mutex);
    for (ServerClass &existing : m_classes) {
        // A class registered again replaces its entry, so the list holds one entry for each
        // identifier. Factories already handed out keep the creator they were built with.
        if (existing.Clsid == serverClass.Clsid) {
            existing = std::move(serverClass);
            return;
        }
    }
    m_classes.push_back(std::move(serverClass));
}

bool ComServer::findClass(REFCLSID clsid, ServerClass &found) const
{
    std::lock_guard lock(m_mutex);
    for (const ServerClass &serverClass : m_classes) {
        if (serverClass.Clsid == clsid) {
            // Copied while the mutex is held: a reference into the vector could be invalidated by
            // a later RegisterClass.
            found = serverClass;
            return true;
        }
    }
    return false;
}

bool ComServer::HasClass(REFCLSID clsid) const
{
    ServerClass found;
    return findClass(clsid, found);
}

HRESULT ComServer::GetClassObject(REFCLSID clsid, REFIID riid, void **object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    ServerClass found;
    // An entry without a creator counts as unavailable, because calling an empty std::function
    // would throw in CreateInstance.
    if (!findClass(clsid, found) || !found.Create)
        return CLASS_E_CLASSNOTAVAILABLE;
    auto *factory = new (std::nothrow) ClassFactory(found.Create);
    if (!factory)
        return E_OUTOFMEMORY;
    // The factory starts with one reference. On success the count goes 1, 2, 1 and the caller
    // holds the last one; for an unsupported interface it goes from 1 to 0 and Release deletes the
    // factory.
    const HRESULT hr = factory->QueryInterface(riid, object);
    factory->Release();
    return hr;
}

HRESULT ComServer::CanUnloadNow() const
{
    return ModuleLockCount() == 0 ? S_OK : S_FALSE;
}

QString ComServer::LibraryPath() const
{
    // An address inside this library identifies its module, where a null or foreign one could name
    // the host program. A static member is used since its address is a plain function pointer.
    return rtl::ModuleFileName(reinterpret_cast<const void *>(&ComServer::Instance));
}

HRESULT ComServer::RegisterServer()
{
    const QString path = LibraryPath();
    // Without a path InprocServer32 would point nowhere, so this stops before the store is
    // touched.
    if (path.isEmpty())
        return SELFREG_E_CLASS;
    std::vector<ServerClass> classes;
    {
        std::lock_guard lock(m_mutex);
        classes = m_classes;
    }
    reg::RegistryStore &store = reg::RegistryStore::machine();
    // A damaged store (cut short by a full disk, say) would refuse every registration for ever: it
    // is kept aside, whole, and the registration starts a fresh one. The registering program is
    // told through the thread's error object, also when the registration succeeds.
    QString notice;
    if (store.damaged()) {
        QString keptAs;
        if (!store.keepDamagedAside(keptAs))
            return registrationFailure(store);
        notice = QStringLiteral("The registry store %1 was damaged. It was kept aside as %2 and the control was "
                                "registered afresh.")
                     .arg(store.fileName(), keptAs);
    }
    reg::RegistryStore::Batch batch(store);
    bool ok = true;
    for (const ServerClass &c : classes) {
        const QString key = clsidKey(c.Clsid);
        // After the first failed step `ok` stays false and short-circuits the remaining writes,
        // for this class and those after it.
        ok = ok && setDefault(store, key, QString(), c.Description);
        ok = ok && setDefault(store, key + QStringLiteral("\\InprocServer32"), QString(), path);
        ok = ok &&
            setDefault(store, key + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel"),
                       c.ThreadingModel);
        if (!c.ProgId.isEmpty()) {
            ok = ok && setDefault(store, key + QStringLiteral("\\ProgID"), QString(), c.ProgId);
            ok = ok && setDefault(store, c.ProgId, QString(), c.Description);
            ok = ok && setDefault(store, c.ProgId + QStringLiteral("\\CLSID"), QString(), GuidToString(c.Clsid));
        }
        if (!c.Version.isEmpty())
            ok = ok && setDefault(store, key + QStringLiteral("\\Version"), QString(), c.Version);
        if (c.Control)
            ok = ok && store.createKey(reg::HKEY_CLASSES_ROOT, key + QStringLiteral("\\Control"));
    }
    // The commit stands on the left so that it runs even when an earlier step failed; success
    // needs both.
    ok = batch.commit() && ok;
    if (!ok)
        return registrationFailure(store);
    if (!notice.isEmpty()) {
        ErrorRecord record;
        record.Source = store.fileName();
        record.Description = notice;
        ReportError(S_OK, record);
    }
    return S_OK;
}

HRESULT ComServer::UnregisterServer()
{
    std::vector<ServerClass> classes;
    {
        std::lock_guard lock(m_mutex);
        classes = m_classes;
    }
    reg::RegistryStore &store = reg::RegistryStore::machine();
    reg::RegistryStore::Batch batch(store);
    for (const ServerClass &c : classes) {
        store.deleteTree(reg::HKEY_CLASSES_ROOT, clsidKey(c.Clsid));
        if (!c.ProgId.isEmpty())
            store.deleteTree(reg::HKEY_CLASSES_ROOT, c.ProgId);
    }
    // The results of the single removals are not looked at; the commit alone decides the answer.
    return batch.commit() ? S_OK : SELFREG_E_CLASS;
}

HRESULT ComServer::Install(BOOL install, LPCOLESTR)
{
    return install ? RegisterServer() : UnregisterServer();
}

ClassFactory::ClassFactory(ObjectCreator create) : m_create(std::move(create))
{
    ModuleAddRef();
}

ClassFactory::~ClassFactory()
{
    ModuleRelease();
}

HRESULT ClassFactory::QueryInterface(REFIID riid, void **object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
        *object = static_cast<IClassFactory *>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG ClassFactory::AddRef()
{
    return ++m_refs;
}

ULONG ClassFactory::Release()
{
    // The count is kept in a local because the member is gone after the delete.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT ClassFactory::CreateInstance(IUnknown *outer, REFIID riid, void **object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    // Exceptions must not cross the interface into a host that may be built with another compiler
    // or language, so each becomes a result code. bad_alloc is caught first because it derives
    // from std::exception.
    try {
        return m_create(riid, object);
    } catch (const std::bad_alloc &) {
        return E_OUTOFMEMORY;
    } catch (const std::exception &e) {
        ErrorRecord record;
        record.Guid = IID_IClassFactory;
        record.Description = QString::fromUtf8(e.what());
        return ReportError(E_UNEXPECTED, record);
    } catch (...) {
        return E_UNEXPECTED;
    }
}

HRESULT ClassFactory::LockServer(BOOL lock)
{
    // The lock counts on the module, not on this factory, so it still holds after the factory is
    // released. Each lock needs its own unlock, or the library stays loaded.
    if (lock)
        ModuleAddRef();
    else
        ModuleRelease();
    return S_OK;
}

} // namespace com
