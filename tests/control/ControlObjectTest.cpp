// The control as a COM object: the class factory makes it behind the object the maker gives
// (none: the class is not available), refuses aggregation, and the object answers its
// interfaces with one identity; the deferred start-up step never runs before the creation has
// returned, and the library says it cannot be unloaded while that step or its retry timer is
// pending; a last release on another thread destroys the form on the application's thread; a
// sink connected to the events interface's connection point is the control's FEvents until it is
// let go, and the type information it hands out holds the library while the host keeps it;
// registration writes the class, its ProgID and the library's own path where the registry
// accessor reads it.
#include "DispatchTestSupport.h"

#include "dialogs/zav_registry.h"
#include "platform/registry/RegistryStore.h"
#include "platform/rtl/ModuleInfo.h"

#include "common/CountingEventSink.h"
#include "common/EventLoopWait.h"
#include "common/ScopedFoldersRoot.h"

#include <QThread>
#include <thread>

using namespace com;
using namespace dispatchtest;

namespace {

class ControlObject : public ControlTest
{ };

QString classesRootDefault(const QString &key, const QString &name = QString())
{
    reg::RegistryStore store(reg::RegistryStore::machineFileName());
    uint32_t type = 0;
    QByteArray data;
    if (!store.queryValue(reg::HKEY_CLASSES_ROOT, key, name, type, data))
        return QStringLiteral("<missing>");
    return reg::RegistryStore::decodeString(data);
}

} // namespace

TEST_F(ControlObject, TheFactoryMakesControlsBehindTheGivenObject)
{
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(DllGetClassObject(CLSID_IScribvane_IF, IID_IClassFactory, factory.OutVoid()), S_OK);
    ComPtr<IUnknown> object;
    ComPtr<IUnknown> outer;
    Make(outer, IID_IUnknown);
    EXPECT_EQ(factory->CreateInstance(outer.Get(), IID_IUnknown, object.OutVoid()), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory->CreateInstance(nullptr, GuidLiteral("{11111111-2222-3333-4444-555555555555}"), object.OutVoid()),
              E_NOINTERFACE);

    SetScribvaneOperationsMaker({});
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, object.OutVoid()), CLASS_E_CLASSNOTAVAILABLE);
    ErrorRecord record;
    ASSERT_TRUE(TakeErrorRecord(record));
    EXPECT_EQ(record.Description, QStringLiteral("The control's form is not available"));

    SetScribvaneOperationsMaker([]() -> std::unique_ptr<ScribvaneOperations> { throw rtl::Exception("no form"); });
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, object.OutVoid()), E_UNEXPECTED);
    ASSERT_TRUE(TakeErrorRecord(record));
    EXPECT_EQ(record.Description, QStringLiteral("no form"));

    EXPECT_EQ(
        DllGetClassObject(GuidLiteral("{11111111-2222-3333-4444-555555555555}"), IID_IClassFactory, factory.OutVoid()),
        CLASS_E_CLASSNOTAVAILABLE);
}

TEST_F(ControlObject, TheObjectAnswersItsInterfacesWithOneIdentity)
{
    ComPtr<IUnknown> unknown;
    Make(unknown, IID_IUnknown);
    struct Row
    {
        const char *name;
        IID iid;
        HRESULT hr;
    };
    const Row rows[] = {
        {"IUnknown", IID_IUnknown, S_OK},
        {"IDispatch", IID_IDispatch, S_OK},
        {"the dual interface", IID_IIScribvane_IF, S_OK},
        {"ISupportErrorInfo", IID_ISupportErrorInfo, S_OK},
        {"IConnectionPointContainer", IID_IConnectionPointContainer, S_OK},
        {"the events interface is not implemented", DIID_IIScribvane_IFEvents, E_NOINTERFACE},
        {"IClassFactory", IID_IClassFactory, E_NOINTERFACE},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ComPtr<IUnknown> asked;
        EXPECT_EQ(unknown->QueryInterface(row.iid, asked.OutVoid()), row.hr);
        if (row.hr != S_OK)
            continue;
        ComPtr<IUnknown> identity;
        ASSERT_EQ(asked->QueryInterface(IID_IUnknown, identity.OutVoid()), S_OK);
        EXPECT_EQ(identity.Get(), unknown.Get());
    }
    ComPtr<IDispatch> dispatch;
    unknown->QueryInterface(IID_IDispatch, dispatch.OutVoid());
    UINT count = 9;
    EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
}

TEST_F(ControlObject, AConnectedSinkIsTheControlsEventsUntilItIsLetGo)
{
    ComPtr<IIScribvane_IF> dual;
    Make(dual);
    auto &control = static_cast<TIScribvane_IF &>(*dual.Get());
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(dual->QueryInterface(IID_IConnectionPointContainer, container.OutVoid()), S_OK);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(DIID_IIScribvane_IFEvents, point.Out()), S_OK);
    EXPECT_EQ(control.FEvents, nullptr);

    CountingEventSink sink(DIID_IIScribvane_IFEvents);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
    EXPECT_EQ(control.FEvents, static_cast<IDispatch *>(&sink));
    ASSERT_EQ(point->Unadvise(cookie), S_OK);
    EXPECT_EQ(control.FEvents, nullptr);
    EXPECT_EQ(sink.Refs(), 1u);
}

TEST_F(ControlObject, TheTypeInformationHoldsTheLibraryWhileTheHostKeepsIt)
{
    ComPtr<ITypeInfo> info;
    {
        ComPtr<IDispatch> control;
        Make(control, IID_IDispatch);
        ASSERT_EQ(control->GetTypeInfo(0, 0, info.Out()), S_OK);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    info.Reset();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(ControlObject, TheDeferredStepRunsOnlyAfterCreationReturnedAndHoldsTheLibrary)
{
    ResetWhatsNewHook();
    SetWhatsNewSources({[] { return QString(); }, {}, {}});
    SetWhatsNewRetryInterval(50);
    QCoreApplication::processEvents();
    ASSERT_EQ(DllCanUnloadNow(), S_OK);
    {
        ComPtr<IIScribvane_IF> control;
        Make(control);
        // Back from the host's creation request: the step is queued, not run.
        EXPECT_EQ(CurrentWhatsNewHookState().Tries, 0);
        EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    }
    // The control is gone, the step is still queued.
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    QCoreApplication::processEvents();
    // It ran once, found start-up incomplete and waits on its timer.
    EXPECT_EQ(CurrentWhatsNewHookState().Tries, 1);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    ASSERT_TRUE(testsupport::WaitFor([] { return CurrentWhatsNewHookState().Tries >= 2; }));
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    SetWhatsNewReady();
    // The next run finds start-up complete, has nothing to show and ends.
    EXPECT_TRUE(testsupport::WaitFor([] { return DllCanUnloadNow() == S_OK; }));
}

TEST_F(ControlObject, ALastReleaseOnAnotherThreadDestroysTheFormOnTheApplicationsThread)
{
    struct WatchedControl : RecordingControl
    {
        ~WatchedControl() override { *destroyedOn = QThread::currentThread(); }
        QThread **destroyedOn = nullptr;
    };
    QThread *destroyedOn = nullptr;
    SetScribvaneOperationsMaker([&destroyedOn] {
        auto form = std::make_unique<WatchedControl>();
        form->destroyedOn = &destroyedOn;
        return form;
    });
    IIScribvane_IF *control = nullptr;
    {
        ComPtr<IIScribvane_IF> made;
        Make(made);
        control = made.Get();
        control->AddRef();
    }
    std::thread other([control] { control->Release(); });
    other.join();
    EXPECT_EQ(destroyedOn, nullptr);
    ASSERT_TRUE(testsupport::WaitFor([&] { return destroyedOn != nullptr; }));
    EXPECT_EQ(destroyedOn, QCoreApplication::instance()->thread());
}

TEST_F(ControlObject, RegistrationWritesTheClassWithTheLibrarysOwnPath)
{
    ScopedFoldersRoot root;
    const QString clsid = QStringLiteral("CLSID\\") + GuidToString(CLSID_IScribvane_IF);
    const QString library = rtl::ModuleFileName(reinterpret_cast<const void *>(&DllGetClassObject));
    ASSERT_TRUE(library.contains(QStringLiteral("libScribvaneXL")));

    ASSERT_EQ(DllRegisterServer(), S_OK);
    EXPECT_EQ(classesRootDefault(clsid + QStringLiteral("\\InprocServer32")), library);
    EXPECT_EQ(classesRootDefault(clsid + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel")),
              QStringLiteral("Apartment"));
    EXPECT_EQ(classesRootDefault(clsid + QStringLiteral("\\ProgID")), QStringLiteral("ScribvaneXL.IScribvane_IF"));
    EXPECT_EQ(classesRootDefault(QStringLiteral("ScribvaneXL.IScribvane_IF\\CLSID")),
              GuidToString(CLSID_IScribvane_IF));
    EXPECT_EQ(classesRootDefault(clsid), QStringLiteral("IScribvane_IF Control"));
    // The control's form finds its install folder the same way, through the registry accessor.
    TZavRegistry registry;
    registry.SetRootKey(reg::HKEY_CLASSES_ROOT);
    ASSERT_TRUE(registry.OpenKeyReadOnly(clsid + QStringLiteral("\\InprocServer32")));
    EXPECT_EQ(registry.ReadString(QString()), library);
    registry.CloseKey();

    ASSERT_EQ(DllUnregisterServer(), S_OK);
    EXPECT_EQ(classesRootDefault(clsid + QStringLiteral("\\InprocServer32")), QStringLiteral("<missing>"));
    EXPECT_EQ(classesRootDefault(QStringLiteral("ScribvaneXL.IScribvane_IF\\CLSID")), QStringLiteral("<missing>"));

    ASSERT_EQ(DllInstall(1, nullptr), S_OK);
    EXPECT_EQ(classesRootDefault(clsid + QStringLiteral("\\InprocServer32")), library);
    ASSERT_EQ(DllInstall(0, nullptr), S_OK);
    EXPECT_EQ(classesRootDefault(clsid + QStringLiteral("\\InprocServer32")), QStringLiteral("<missing>"));
}
