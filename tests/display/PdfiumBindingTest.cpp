// Invariants under test: the renderer binding attaches only when all twenty required entries are
// found, by plain names when the library exports "FPDF_LoadDocument" and by decorated names
// otherwise (ELF linkers cannot export names holding "@", so here a library without the plain
// "FPDF_LoadDocument" falls to the decorated table and binds nothing); missing optional entries are no failure and
// AddRef/Release fall back to the library's init/destroy entries; a library found already loaded is held by a reference
// of the binding's own until the binding goes. The test libraries are compiled here from generated C sources.

#include "display/ZavPDFLibrary.h"
#include "display/ZavPDFiumDLL.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <set>

namespace {

struct StubExports
{
    std::set<QByteArray> omit; // plain names left out
};

class StubLibraries : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_dir = new QTemporaryDir(); }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    // Builds a shared library exporting the entries of exports; every entry bumps a counter named
    // "calls_" + its name.
    QString build(const QString &name, const StubExports &exports)
    {
        QByteArray src = "#ifdef __cplusplus\nextern \"C\" {\n#endif\n";
        for (const char *decorated : TZavPDFiumDLL::DecoratedNames) {
            QByteArray plain = TZavPDFiumDLL::PlainName(decorated);
            if (exports.omit.count(plain))
                continue;
            src += "int calls_" + plain + "; void " + plain + "(void) { ++calls_" + plain + "; }\n";
        }
        src += "#ifdef __cplusplus\n}\n#endif\n";
        QString c = s_dir->filePath(name + ".c"), so = s_dir->filePath("lib" + name + ".so");
        QFile f(c);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write(src);
        f.close();
        QProcess cc;
        cc.start("cc", {"-shared", "-fPIC", "-o", so, c});
        if (!cc.waitForFinished(60000) || cc.exitCode() != 0)
            return QString();
        return so;
    }

    static int counter(void *handle, const char *name)
    {
        int *p = static_cast<int *>(dlsym(handle, name));
        return p ? *p : -1;
    }

    static bool loaded(const QString &so)
    {
        void *h = dlopen(so.toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
        if (h)
            dlclose(h);
        return h != nullptr;
    }

    static QTemporaryDir *s_dir;
};
QTemporaryDir *StubLibraries::s_dir = nullptr;

#define BUILD_OR_SKIP(var, name, exports)                                                                              \
    QString var = build(name, exports);                                                                                \
    if (var.isEmpty())                                                                                                 \
        GTEST_SKIP() << "no C compiler to build the test library";

TEST_F(StubLibraries, DecoratedNamesReduceToPlainNames)
{
    EXPECT_EQ(TZavPDFiumDLL::PlainName("_FPDF_LoadDocument@8"), "FPDF_LoadDocument");
    EXPECT_EQ(TZavPDFiumDLL::PlainName("_FPDF_InitLibrary@0"), "FPDF_InitLibrary");
    EXPECT_EQ(TZavPDFiumDLL::PlainName("_FPDFBitmap_CreateEx@20"), "FPDFBitmap_CreateEx");
}

TEST_F(StubLibraries, NameStylesAndOptionalGroups)
{
    struct
    {
        const char *name;
        StubExports exports;
        bool attached, addRef, printMode;
    } cases[] = {
        {"plain", {{}}, true, true, true},
        {"noaddref", {{"FPDF_AddRef"}}, true, false, true},
        {"norelease", {{"FPDF_Release"}}, true, false, true},
        {"noprintmode", {{"FPDF_SetPrintMode"}}, true, true, false},
        {"noinitconfig", {{"FPDF_InitLibraryWithConfig"}}, true, true, true},
        {"noloadpage", {{"FPDF_LoadPage"}}, false, true, false},
        {"nodestroy", {{"FPDF_DestroyLibrary"}}, false, true, false},
        {"noloaddocument", {{"FPDF_LoadDocument"}}, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BUILD_OR_SKIP(so, c.name, c.exports);
        TZavPDFiumDLL dll;
        EXPECT_EQ(dll.Attach(so), c.attached);
        EXPECT_TRUE(dll.CanRelease());
        EXPECT_EQ(dll.AddRefFound(), c.addRef);
        EXPECT_EQ(dll.CanCallPrintMode(), c.printMode);
        EXPECT_EQ(dll.DLLFileName(), c.attached ? so : QString());
        // The crop-box entry is looked up even after a required entry was missing; without the plain
        // "FPDF_LoadDocument" every lookup uses the decorated table.
        EXPECT_EQ(dll.FPDFPage_SetCropBox != nullptr, !c.exports.omit.count("FPDF_LoadDocument"));
        EXPECT_EQ(dll.InitConfigFound(),
                  !c.exports.omit.count("FPDF_LoadDocument") && !c.exports.omit.count("FPDF_InitLibraryWithConfig"));
        if (!c.attached)
            continue;
        dll.AddRef();
        dll.Release();
        auto calls = [&](const char *entry) {
            return counter(dll.Handle(), (QByteArray("calls_") + entry).constData());
        };
        EXPECT_EQ(calls("FPDF_InitLibrary"), c.addRef ? 0 : 1);
        EXPECT_EQ(calls("FPDF_DestroyLibrary"), c.addRef ? 0 : 1);
        if (c.addRef) {
            EXPECT_EQ(calls("FPDF_AddRef"), 1);
            EXPECT_EQ(calls("FPDF_Release"), 1);
        }
    }
}

TEST_F(StubLibraries, MissingOrEmptyNameFailsQuietly)
{
    TZavPDFiumDLL dll;
    EXPECT_FALSE(dll.Attach(QString()));
    EXPECT_EQ(dll.Handle(), nullptr);
    EXPECT_FALSE(dll.Attach(QDir::temp().filePath("no-such-renderer-library.so")));
    EXPECT_EQ(dll.Handle(), nullptr);
    EXPECT_TRUE(dll.DLLFileName().isEmpty());
}

TEST_F(StubLibraries, AlreadyLoadedLibraryIsHeldUntilTheBindingGoes)
{
    BUILD_OR_SKIP(so, "preloaded", StubExports{});
    void *own = dlopen(so.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(own, nullptr);
    {
        TZavPDFiumDLL dll;
        ASSERT_TRUE(dll.Attach(so));
        EXPECT_FALSE(dll.CanRelease());
        // Whoever loaded it lets go: the binding's entries must stay valid.
        dlclose(own);
        EXPECT_TRUE(loaded(so));
        dll.AddRef();
        EXPECT_EQ(counter(dll.Handle(), "calls_FPDF_AddRef"), 1);
    }
    EXPECT_FALSE(loaded(so));
}

TEST_F(StubLibraries, BindingLoadedByItselfIsFreedWithIt)
{
    BUILD_OR_SKIP(so, "selfloaded", StubExports{});
    {
        TZavPDFiumDLL dll;
        ASSERT_TRUE(dll.Attach(so));
        EXPECT_TRUE(dll.CanRelease());
        EXPECT_TRUE(loaded(so));
    }
    EXPECT_FALSE(loaded(so));
}

TEST_F(StubLibraries, DocumentObjectDrivesTheBindingAsTheKitDoes)
{
    BUILD_OR_SKIP(so, "kit", StubExports{});
    BUILD_OR_SKIP(other, "kitother", StubExports{});
    void *probe = nullptr;
    {
        TZavPDFLibrary lib;
        EXPECT_EQ(lib.PDFium(), nullptr); // idle until a library file is given
        EXPECT_EQ(lib.SetPDFiumFileName(so), 1);
        probe = lib.PDFium()->Handle();
        EXPECT_EQ(counter(probe, "calls_FPDF_InitLibrary"), 1);
        EXPECT_EQ(lib.SetPDFiumFileName(other), -1);
        EXPECT_EQ(lib.LoadPDFium(), 1);
        probe = lib.PDFium()->Handle();
        EXPECT_EQ(counter(probe, "calls_FPDF_AddRef"), 1);
        // The earlier binding was freed first, so the library was loaded afresh.
        EXPECT_EQ(counter(probe, "calls_FPDF_InitLibrary"), 1);
        EXPECT_EQ(counter(probe, "calls_FPDF_Release"), 0);
        EXPECT_EQ(lib.SelectRenderer(4), 1);
    }
    EXPECT_FALSE(loaded(so));

    TZavPDFLibrary missing;
    EXPECT_EQ(missing.SetPDFiumFileName(QDir::temp().filePath("absent.so")), 0);
    EXPECT_EQ(missing.PDFium(), nullptr);
}

} // namespace
