#pragma once
#include "platform/com/ComInterfaces.h"

#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

// The server side of a library: the classes it offers, their class factories, its answer to
// "can you be unloaded" and the registration of its classes in the registry's classes root.
// A library's exports (DllGetClassObject and the others) forward to its one ComServer.
namespace com {

// Creates one object and answers the requested interface of it.
using ObjectCreator = std::function<HRESULT(REFIID riid, void **object)>;

struct ServerClass
{
    CLSID Clsid;
    QString ProgId;
    QString Description;
    QString ThreadingModel = QStringLiteral("Apartment");
    QString Version;
    bool Control = false;
    ObjectCreator Create;
};

class ComServer
{
public:
    // The server object of the library this copy of the layer is linked into.
    static ComServer &Instance();

    void RegisterClass(ServerClass serverClass);
    bool HasClass(REFCLSID clsid) const;

    HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void **object);
    // S_OK when no object, server lock or queued work holds the library, else S_FALSE.
    HRESULT CanUnloadNow() const;
    // Writes, for every class: CLSID\{class} with InprocServer32 (the library's full path, its
    // threading model), ProgID, Version and Control below it, and the ProgID key naming the
    // class. Unregistering removes both trees.
    HRESULT RegisterServer();
    HRESULT UnregisterServer();
    // Registers when `install` is true, else unregisters; the command line is not used.
    HRESULT Install(BOOL install, LPCOLESTR commandLine);
    // The full path of the library this server object lives in.
    QString LibraryPath() const;

private:
    ComServer() = default;
    bool findClass(REFCLSID clsid, ServerClass &found) const;

    mutable std::mutex m_mutex;
    std::vector<ServerClass> m_classes;
};

// The class factory of one class; it counts as a live object of the library.
class ClassFactory final : public IClassFactory
{
public:
    explicit ClassFactory(ObjectCreator create);

    HRESULT QueryInterface(REFIID riid, void **object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateInstance(IUnknown *outer, REFIID riid, void **object) override;
    HRESULT LockServer(BOOL lock) override;

private:
    ~ClassFactory();
    std::atomic<ULONG> m_refs{1};
    ObjectCreator m_create;
};

} // namespace com
