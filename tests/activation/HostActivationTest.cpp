// What a host does, in a program that links neither the control library nor any of its classes:
// it registers the library (as a registration tool does), activates the control by its ProgID
// through the registry (ProgID -> class -> library path -> load -> class factory -> object) and
// drives it through IDispatch and the dual interface. The release notes never appear before the
// host has announced its version, and the library refuses to be unloaded while their deferred
// step is pending; failures reach the host as DISP_E_EXCEPTION with the error record, and
// through the dual interface as the thread's error information.
#include "control/ScribvaneXL_TLB.h"
#include "platform/com/ComActivation.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComErrorInfo.h"
#include "platform/com/ComExports.h"
#include "platform/com/ComVariant.h"
#include "platform/ini/IniFile.h"
#include "platform/registry/RegistryStore.h"

#include "common/EventLoopWait.h"
#include "common/ScopedFoldersRoot.h"
#include "common/TestFiles.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <dlfcn.h>
#include <gtest/gtest.h>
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

TEST_F(HostActivation, TheReleaseNotesWaitForTheHostsVersionAndHoldTheLibraryMeanwhile)
{
    ASSERT_TRUE(testsupport::WriteFileBytes(notes.filePath(QStringLiteral("releasenotes.txt")), "What changed.\n"));
    QString shownTitle;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog && shownTitle.isEmpty()) {
            shownTitle = dialog->windowTitle();
            dialog->accept();
        }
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

    const QString machine =
        shell::FolderFile(shell::ShellFolder::CommonAppData, QStringLiteral("Brennaveld/Scribvane XL/ScribvaneXL.ini"));
    EXPECT_EQ(ini::IniFile(machine).readString(QStringLiteral("Update"), QStringLiteral("LastSeenVersion"), QString()),
              QStringLiteral(SCRIBVANE_FILE_VERSION));
    CoFreeUnusedLibraries();
    EXPECT_EQ(LoadedLibraryExport(kLibrary, kDllCanUnloadNow), nullptr);
}
