// Invariants: activation reads the ProgID's class and the class's library path from the
// registry's classes root afresh; a ProgID that is not a plain dotted name, a class nobody
// registered, a relative library path and a library that cannot be loaded each give their own
// failing result, the loader's message in the error information, and load nothing.
#include "platform/com/ComActivation.h"
#include "platform/com/ComErrorInfo.h"
#include "platform/registry/RegistryStore.h"

#include "common/ScopedFoldersRoot.h"

#include <gtest/gtest.h>

using namespace com;

namespace {

// Stores text as a key's default value, which the registry addresses by the empty value name given
// to setValue. An ASSERT failing in here returns from this helper alone: the test is marked
// failed, but the caller carries on with its next line.
void writeDefault(const QString &key, const QString &value)
{
    reg::RegistryStore &store = reg::RegistryStore::machine();
    ASSERT_TRUE(store.createKey(reg::HKEY_CLASSES_ROOT, key));
    ASSERT_TRUE(
        store.setValue(reg::HKEY_CLASSES_ROOT, key, QString(), reg::REG_SZ, reg::RegistryStore::encodeString(value)));
}

constexpr CLSID kClass = GuidLiteral("{11111111-2222-3333-4444-555555555555}");

} // namespace

TEST(ComActivation, ProgIdsArePlainDottedNames)
{
    struct Row
    {
        const char *progId;
        bool valid;
    };
    // The last refused text has 42 characters, over the limit of 39 for a ProgID, and is otherwise
    // made of letters alone.
    const Row rows[] = {
        {"ScribvaneXL.IScribvane_IF", true},
        {"A.B.1", true},
        {"", false},
        {"1Starts.WithDigit", false},
        {"Has\\Backslash", false},
        {"Has Blank", false},
        {"ThisProgIdIsLongerThanThirtyNineCharacters", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.progId);
        EXPECT_EQ(IsValidProgId(QString::fromLatin1(row.progId)), row.valid);
        CLSID clsid;
        // Just the malformed rows go on to CLSIDFromProgID, because the outcome for a well-formed
        // name depends on what the registry holds.
        if (!row.valid) {
            EXPECT_EQ(CLSIDFromProgID(QString::fromLatin1(row.progId), clsid), CO_E_CLASSSTRING);
        }
    }
}

TEST(ComActivation, EachBrokenLinkOfTheChainHasItsResult)
{
    ScopedFoldersRoot root;
    const QString clsid = GuidToString(kClass);
    writeDefault(QStringLiteral("Sample.Object\\CLSID"), clsid);
    CLSID found;
    // The key was written as "Sample.Object" and is asked for in lower case, so the lookup has to
    // ignore case.
    ASSERT_EQ(CLSIDFromProgID(QStringLiteral("sample.object"), found), S_OK);
    EXPECT_TRUE(found == kClass);

    // The ProgID now leads to kClass, but no InprocServer32 key exists yet, so the chain breaks at
    // the class. "Nobody.Registered" breaks one step earlier, at the ProgID, and gives the other
    // result.
    ComPtr<IUnknown> object;
    EXPECT_EQ(CreateInstanceFromProgId(QStringLiteral("Sample.Object"), IID_IUnknown, object.OutVoid()),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CreateInstanceFromProgId(QStringLiteral("Nobody.Registered"), IID_IUnknown, object.OutVoid()),
              CO_E_CLASSSTRING);

    struct Row
    {
        const char *name;
        QString path;
        HRESULT hr;
    };
    const Row rows[] = {
        {"relative path", QStringLiteral("libSample.so"), CO_E_DLLNOTFOUND},
        {"no such file", root.path() + QStringLiteral("/missing/libSample.so"), CO_E_DLLNOTFOUND},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each pass overwrites the same default value. A path remembered from the first row would
        // show up as the wrong Source in the second.
        writeDefault(QStringLiteral("CLSID\\") + clsid + QStringLiteral("\\InprocServer32"), row.path);
        EXPECT_EQ(CoCreateInstance(kClass, nullptr, IID_IUnknown, object.OutVoid()), row.hr);
        EXPECT_FALSE(object);
        ErrorRecord record;
        ASSERT_TRUE(TakeErrorRecord(record));
        // Source carries the path that was tried, which ties the record to this row and not to a
        // failure before it.
        EXPECT_EQ(record.Source, row.path);
        EXPECT_FALSE(record.Description.isEmpty());
        EXPECT_EQ(LoadedLibraryExport(row.path, "DllGetClassObject"), nullptr);
    }
    EXPECT_EQ(RegisterServerLibrary(QStringLiteral("libSample.so")), CO_E_DLLNOTFOUND);
    // Drops an error object that the failed registration may have left in this thread's slot, so
    // the next test starts without it.
    Uninitialize();
}
