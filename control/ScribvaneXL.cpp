// The library's exports and its start-up: the class factory is registered, then the crash log
// is installed under the library's name; both are undone when the library is unloaded.
#include "control/EventExceptionHandoff.h"
#include "control/IFScribvaneXL.h"
#include "control/ScribvaneIF_Adv.h"
#include "control/ScriptedViewerInputQueue.h"
#include "control/ZavCrashLog.h"
#include "platform/com/ComServer.h"
#include "platform/rtl/ApplicationExceptions.h"

#include <exception>
#include <string>
#include <type_traits>

#define SCRIBVANE_EXPORT extern "C" __attribute__((visibility("default")))

SCRIBVANE_EXPORT com::HRESULT DllGetClassObject(const com::CLSID &clsid, const com::IID &riid, void **object)
{
    return com::ComServer::Instance().GetClassObject(clsid, riid, object);
}

SCRIBVANE_EXPORT com::HRESULT DllCanUnloadNow()
{
    return com::ComServer::Instance().CanUnloadNow();
}

SCRIBVANE_EXPORT com::HRESULT DllRegisterServer()
{
    return com::ComServer::Instance().RegisterServer();
}

SCRIBVANE_EXPORT com::HRESULT DllUnregisterServer()
{
    return com::ComServer::Instance().UnregisterServer();
}

SCRIBVANE_EXPORT com::HRESULT DllInstall(com::BOOL install, com::LPCOLESTR commandLine)
{
    return com::ComServer::Instance().Install(install, commandLine);
}

SCRIBVANE_EXPORT com::HRESULT ScribvaneQueueViewerInput(const ScribvaneViewerInput *events, com::UINT count)
{
    return ScriptedViewerInputQueue::Instance().Queue(events, count);
}

SCRIBVANE_EXPORT const com::OLECHAR *ScribvaneViewerInputFailure()
{
    static std::u16string failure;
    failure = ScriptedViewerInputQueue::Instance().TakeFailure().toStdU16String();
    return failure.c_str();
}

static_assert(std::is_same_v<decltype(&ScribvaneViewerInputFailure), ScribvaneViewerInputFailureFunction>);

// Called from inside the host's handler of the exception, so the exception being handled is the
// one that escaped the event handler.
SCRIBVANE_EXPORT void ScribvaneHandleEventException(QObject *receiver)
{
    rtl::HandleApplicationException(receiver, std::current_exception());
}

static_assert(std::is_same_v<decltype(&ScribvaneHandleEventException), ScribvaneHandleEventExceptionFunction>);

namespace {

struct LibraryStartUp
{
    LibraryStartUp()
    {
        com::ServerClass control;
        control.Clsid = CLSID_IScribvane_IF;
        control.ProgId = QString::fromLatin1(kScribvaneProgId);
        control.Description = QString::fromLatin1(kScribvaneClassDescription);
        control.ThreadingModel = QStringLiteral("Apartment");
        control.Version = QStringLiteral("1.0");
        control.Control = true;
        control.Create = &TIScribvane_IF::Create;
        com::ComServer::Instance().RegisterClass(std::move(control));
        RegisterScribvaneForm();
        InstallCrashLog(QStringLiteral("ScribvaneXL"));
    }
    ~LibraryStartUp() { UninstallCrashLog(); }
};

const LibraryStartUp g_startUp;

} // namespace
