// What a host does, in a program that links neither the control library nor any of its classes:
// it registers the library (as a registration tool does), activates the control by its ProgID
// through the registry (ProgID -> class -> library path -> load -> class factory -> object) and
// drives it through IDispatch and the dual interface. The release notes never appear before the
// host has announced its version, and the library refuses to be unloaded while their deferred
// step is pending; failures reach the host as DISP_E_EXCEPTION with the error record, and
// through the dual interface as the thread's error information. The host reads the interface's
// members from the control's type information exactly as the interface was promised (names,
// dispatch identifiers, kinds, parameter types and directions, results), and connects its event
// sink through the events interface's connection point: the control takes the sink as its events
// interface while connected and lets go of it on Unadvise and on its last release.
#include "control/ScribvaneXL_TLB.h"
#include "platform/com/ComActivation.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComErrorInfo.h"
#include "platform/com/ComExports.h"
#include "platform/com/ComVariant.h"
#include "platform/ini/IniFile.h"
#include "platform/registry/RegistryStore.h"

#include "common/CountingEventSink.h"
#include "common/DispatchContract.h"
#include "common/EventLoopWait.h"
#include "common/ScopedFoldersRoot.h"
#include "common/TestFiles.h"

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <set>
#include <vector>

using namespace com;

namespace {

const QString kLibrary = QStringLiteral(SCRIBVANE_LIBRARY_PATH);

DISPID idOf(IDispatch *control, const char16_t *name)
{
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR text = const_cast<LPOLESTR>(name);
    EXPECT_EQ(control->GetIDsOfNames(IID_NULL, &text, 1, 0, &id), S_OK);
    return id;
}

// One late-bound call; arguments in their natural order, a put's value last.
HRESULT invoke(IDispatch *control, const char16_t *name, WORD flags, std::vector<VARIANT> args,
               VARIANT *result = nullptr, EXCEPINFO *exception = nullptr)
{
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), nullptr, UINT(reversed.size()), 0};
    if (flags == DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &put;
        params.cNamedArgs = 1;
    }
    const HRESULT hr = control->Invoke(idOf(control, name), IID_NULL, 0, flags, &params, result, exception, nullptr);
    for (VARIANT &v : args)
        if (!(v.vt & VT_BYREF))
            VariantClear(&v);
    return hr;
}

VARIANT text(const QString &value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = ToBstr(value);
    return v;
}

VARIANT reference(VARTYPE type, void *target)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BYREF | type;
    v.byref = target;
    return v;
}

QString typeText(VARTYPE vt)
{
    switch (vt & VT_TYPEMASK) {
    case VT_I4:
        return QStringLiteral("long");
    case VT_R8:
        return QStringLiteral("double");
    case VT_BOOL:
        return QStringLiteral("VARIANT_BOOL");
    case VT_BSTR:
        return QStringLiteral("BSTR");
    case VT_UI4:
        return QStringLiteral("OLE_COLOR");
    case VT_VOID:
        return QStringLiteral("-");
    }
    return QStringLiteral("vt %1").arg(vt);
}

QString kindText(INVOKEKIND kind)
{
    return kind == INVOKE_FUNC       ? QStringLiteral("method")
        : kind == INVOKE_PROPERTYGET ? QStringLiteral("get")
        : kind == INVOKE_PROPERTYPUT ? QStringLiteral("put")
                                     : QStringLiteral("kind %1").arg(int(kind));
}

// A parameter as the contract writes it, without its name: "inout double".
QString paramText(const ELEMDESC &param)
{
    const bool byRef = param.vt & VT_BYREF;
    const bool out = param.wParamFlags & PARAMFLAG_FOUT;
    QString direction = byRef && out ? QStringLiteral("inout")
        : !byRef && !out             ? QStringLiteral("in")
                                     : QStringLiteral("?");
    if (!(param.wParamFlags & PARAMFLAG_FIN))
        direction = QStringLiteral("?");
    return direction + u' ' + typeText(param.vt);
}

// The member names GetNames gives for an identifier: the member's, then its parameters'.
QStringList namesOf(ITypeInfo *info, MEMBERID id)
{
    BSTR names[16] = {};
    UINT count = 0;
    EXPECT_EQ(info->GetNames(id, names, 16, &count), S_OK);
    QStringList list;
    for (UINT i = 0; i < count; ++i) {
        list << FromBstr(names[i]);
        SysFreeString(names[i]);
    }
    return list;
}

HRESULT canUnloadNow()
{
    auto function = reinterpret_cast<DllCanUnloadNowFunction>(LoadedLibraryExport(kLibrary, kDllCanUnloadNow));
    return function ? function() : E_FAIL;
}

class HostActivation : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The test implementation rides in with a plugin that links the library; this program
        // itself knows the library only by its path.
        plugin = dlopen(SCRIBVANE_TEST_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(plugin, nullptr) << dlerror();
    }
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        qputenv("SCRIBVANE_TEST_NOTES_FOLDER", QFile::encodeName(notes.path()));
        ASSERT_EQ(RegisterServerLibrary(kLibrary), S_OK);
    }
    void TearDown() override
    {
        qunsetenv("SCRIBVANE_TEST_NOTES_FOLDER");
        Uninitialize();
    }

    static inline void *plugin = nullptr;
    ScopedFoldersRoot root;
    QTemporaryDir notes;
};

} // namespace

TEST_F(HostActivation, TheRegistryLeadsFromTheProgIdToTheLibrary)
{
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(QString::fromLatin1(kScribvaneProgId), clsid), S_OK);
    EXPECT_TRUE(clsid == CLSID_IScribvane_IF);
    QString path;
    ASSERT_EQ(InprocServerPath(clsid, path), S_OK);
    EXPECT_EQ(QFileInfo(path).canonicalFilePath(), QFileInfo(kLibrary).canonicalFilePath());
}

TEST_F(HostActivation, AHostCreatesTheControlAndCallsItsEntries)
{
    ComPtr<IDispatch> control;
    ASSERT_EQ(CreateInstanceFromProgId(QString::fromLatin1(kScribvaneProgId), IID_IDispatch, control.OutVoid()), S_OK);

    // A property written and read back.
    ASSERT_EQ(invoke(control.Get(), u"SRC", DISPATCH_PROPERTYPUT, {text(QStringLiteral("Takeoff!B7"))}), S_OK);
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(invoke(control.Get(), u"src", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(FromBstr(result.bstrVal), QStringLiteral("Takeoff!B7"));
    VariantClear(&result);

    // A takeoff: the quantity comes back through the reference, the result code as the result.
    double area = 12.5;
    ASSERT_EQ(invoke(control.Get(), u"digitize_Area", DISPATCH_METHOD, {reference(VT_R8, &area)}, &result), S_OK);
    EXPECT_EQ(area, 112.5);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 1);

    // A failing read: the exception record carries the failure.
    EXCEPINFO exception{};
    EXPECT_EQ(invoke(control.Get(), u"CellType", DISPATCH_PROPERTYGET, {}, &result, &exception), DISP_E_EXCEPTION);
    EXPECT_EQ(exception.scode, E_UNEXPECTED);
    EXPECT_EQ(FromBstr(exception.bstrDescription), QStringLiteral("CellType failed"));
    EXPECT_EQ(FromBstr(exception.bstrSource), QString::fromLatin1(kScribvaneProgId));
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrHelpFile);

    // Through the dual interface the host reads the same failure from the thread's error object.
    ComPtr<IIScribvane_IF> dual;
    ASSERT_EQ(control->QueryInterface(IID_IIScribvane_IF, dual.OutVoid()), S_OK);
    BSTR cellType = nullptr;
    EXPECT_EQ(dual->get_CellType(&cellType), E_UNEXPECTED);
    EXPECT_EQ(cellType, nullptr);
    ErrorRecord record;
    ASSERT_TRUE(TakeErrorRecord(record));
    EXPECT_EQ(record.Description, QStringLiteral("CellType failed"));
    EXPECT_TRUE(record.Guid == IID_IIScribvane_IF);

    LONG drawing = 3;
    VARIANT_BOOL selected = 0;
    EXPECT_EQ(dual->digitize_SelectDrawing(&drawing, &selected), S_OK);
    EXPECT_EQ(drawing, 1003);
    EXPECT_EQ(selected, VARIANT_TRUE);
}

TEST_F(HostActivation, TheHostReadsTheInterfacesMembersFromItsTypeInformation)
{
    using namespace dispatchcontract;
    ComPtr<IDispatch> control;
    ASSERT_EQ(CreateInstanceFromProgId(QString::fromLatin1(kScribvaneProgId), IID_IDispatch, control.OutVoid()), S_OK);
    UINT count = 0;
    ASSERT_EQ(control->GetTypeInfoCount(&count), S_OK);
    ASSERT_EQ(count, 1u);
    ComPtr<ITypeInfo> info;
    EXPECT_EQ(control->GetTypeInfo(1, 0, info.Out()), DISP_E_BADINDEX);
    ASSERT_EQ(control->GetTypeInfo(0, 0, info.Out()), S_OK);
    ASSERT_TRUE(info);

    TYPEATTR *attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_TRUE(attr->guid == IID_IIScribvane_IF);
    EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FDUAL);
    EXPECT_EQ(attr->cFuncs, std::size(kContract));
    const UINT functions = attr->cFuncs;
    info->ReleaseTypeAttr(attr);
    Bstr name, help;
    ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, name.Out(), help.Out(), nullptr, nullptr), S_OK);
    EXPECT_EQ(name.Text(), QStringLiteral("IIScribvane_IF"));
    EXPECT_EQ(help.Text(), QStringLiteral("Dispatch interface for IScribvane_IF Control"));

    std::set<MEMBERID> named;
    for (UINT i = 0; i < functions && i < std::size(kContract); ++i) {
        const ContractRow &row = kContract[i];
        SCOPED_TRACE(QStringLiteral("#%1 %2 %3")
                         .arg(row.number)
                         .arg(QLatin1String(row.name), QLatin1String(row.kind))
                         .toStdString());
        FUNCDESC *desc = nullptr;
        ASSERT_EQ(info->GetFuncDesc(i, &desc), S_OK);
        EXPECT_EQ(desc->memid, row.id);
        EXPECT_EQ(desc->funckind, FUNC_DISPATCH);
        EXPECT_EQ(kindText(desc->invkind), QLatin1String(row.kind));
        QStringList types;
        for (int p = 0; p < desc->cParams; ++p)
            types << paramText(desc->lprgelemdescParam[p]);
        EXPECT_EQ(typeText(desc->elemdescFunc.vt), QLatin1String(row.result));
        info->ReleaseFuncDesc(desc);

        // The contract's parameters: "inout double Area, in long iUnits".
        QStringList contractTypes, contractNames{QLatin1String(row.name)};
        if (QLatin1String(row.params) != QLatin1String("-")) {
            for (const QString &param : QString::fromLatin1(row.params).split(QStringLiteral(", "))) {
                const QStringList parts = param.split(u' ');
                contractTypes << parts[0] + u' ' + parts[1];
                contractNames << parts[2];
            }
        }
        EXPECT_EQ(types, contractTypes);
        // A property's read and write share the identifier; its names are the read's, listed first.
        const QStringList names = namesOf(info.Get(), row.id);
        if (named.insert(row.id).second)
            EXPECT_EQ(names, contractNames);
        else
            EXPECT_EQ(names.value(0), QLatin1String(row.name));

        LPOLESTR asked = const_cast<LPOLESTR>(reinterpret_cast<LPCOLESTR>(contractNames[0].utf16()));
        MEMBERID id = MEMBERID_NIL;
        EXPECT_EQ(info->GetIDsOfNames(&asked, 1, &id), S_OK);
        EXPECT_EQ(id, row.id);
    }
    FUNCDESC *beyond = nullptr;
    EXPECT_EQ(info->GetFuncDesc(functions, &beyond), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(beyond, nullptr);
}

TEST_F(HostActivation, TheHostConnectsItsEventSinkAndLetsItGo)
{
    ComPtr<IDispatch> control;
    ASSERT_EQ(CreateInstanceFromProgId(QString::fromLatin1(kScribvaneProgId), IID_IDispatch, control.OutVoid()), S_OK);
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(control->QueryInterface(IID_IConnectionPointContainer, container.OutVoid()), S_OK);
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, point.Out()), CONNECT_E_NOCONNECTION);
    ASSERT_EQ(container->FindConnectionPoint(DIID_IIScribvane_IFEvents, point.Out()), S_OK);
    IID outgoing{};
    ASSERT_EQ(point->GetConnectionInterface(&outgoing), S_OK);
    EXPECT_TRUE(outgoing == DIID_IIScribvane_IFEvents);
    {
        ComPtr<IConnectionPointContainer> back;
        ASSERT_EQ(point->GetConnectionPointContainer(back.Out()), S_OK);
        ComPtr<IUnknown> a, b;
        back->QueryInterface(IID_IUnknown, a.OutVoid());
        control->QueryInterface(IID_IUnknown, b.OutVoid());
        EXPECT_EQ(a.Get(), b.Get());
    }

    // A sink that does not answer the events interface is refused and not kept.
    CountingEventSink stranger(DIID_IIScribvane_IFEvents, false);
    DWORD cookie = 7;
    EXPECT_EQ(point->Advise(&stranger, &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(stranger.Refs(), 1u);

    // Connected: the connection point holds the sink, and the control holds it as its events
    // interface (asked for once by the point, once by the control).
    CountingEventSink sink(DIID_IIScribvane_IFEvents);
    ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
    EXPECT_NE(cookie, 0u);
    EXPECT_EQ(sink.Refs(), 3u);
    EXPECT_EQ(sink.EventsAsked(), 2);
    CountingEventSink second(DIID_IIScribvane_IFEvents);
    DWORD secondCookie = 0;
    EXPECT_EQ(point->Advise(&second, &secondCookie), CONNECT_E_ADVISELIMIT);
    EXPECT_EQ(second.Refs(), 1u);

    // Let go: a wrong cookie changes nothing; the right one clears the control's events interface.
    EXPECT_EQ(point->Unadvise(cookie + 1), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(sink.Refs(), 3u);
    ASSERT_EQ(point->Unadvise(cookie), S_OK);
    EXPECT_EQ(sink.Refs(), 1u);
    EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);

    // Connected again and the control released: it lets go of the sink.
    ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
    EXPECT_EQ(sink.Refs(), 3u);
    point.Reset();
    container.Reset();
    control.Reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(sink.Refs(), 1u);
}

TEST_F(HostActivation, TheReleaseNotesWaitForTheHostsVersionAndHoldTheLibraryMeanwhile)
{
    ASSERT_TRUE(testsupport::WriteFileBytes(notes.filePath(QStringLiteral("releasenotes.txt")), "What changed.\n"));
    // Every modal window is answered (a second one inside the first would otherwise hold the
    // first open for ever) and counted.
    QString shownTitle;
    int shown = 0;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        ++shown;
        if (shownTitle.isEmpty())
            shownTitle = dialog->windowTitle();
        dialog->accept();
    });
    answer.start();

    {
        ComPtr<IDispatch> control;
        ASSERT_EQ(CreateInstanceFromProgId(QString::fromLatin1(kScribvaneProgId), IID_IDispatch, control.OutVoid()),
                  S_OK);
        EXPECT_EQ(canUnloadNow(), S_FALSE);
        // Start-up is not complete: the step runs and waits, nothing is shown.
        testsupport::WaitFor([] { return false; }, 500);
        EXPECT_TRUE(shownTitle.isEmpty());

        VARIANT version = text(QStringLiteral("16.0"));
        VARIANT xlam;
        VariantInit(&xlam);
        xlam.vt = VT_BOOL;
        xlam.boolVal = VARIANT_TRUE;
        ASSERT_EQ(invoke(control.Get(), u"digitize_setVersion", DISPATCH_METHOD, {version, xlam}), S_OK);
    }
    // The control is released; the notes' step is still pending and holds the library.
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !shownTitle.isEmpty(); }));
    EXPECT_EQ(shownTitle, QStringLiteral("What's New"));
    EXPECT_TRUE(testsupport::WaitFor([] { return canUnloadNow() == S_OK; }));
    EXPECT_EQ(shown, 1) << "the notes showed more than once";

    const QString machine =
        shell::FolderFile(shell::ShellFolder::CommonAppData, QStringLiteral("Brennaveld/Scribvane XL/ScribvaneXL.ini"));
    EXPECT_EQ(ini::IniFile(machine).readString(QStringLiteral("Update"), QStringLiteral("LastSeenVersion"), QString()),
              QStringLiteral(SCRIBVANE_FILE_VERSION));
    CoFreeUnusedLibraries();
    EXPECT_EQ(LoadedLibraryExport(kLibrary, kDllCanUnloadNow), nullptr);
}
