// The crash log: one file per exception that reaches the library's application handler, named
// time_kind_pid.log in roaming/Brennaveld/<product>/crashdumps, written whole in UTF-8 with CR LF
// line ends, holding the product, module, the real pointer width, the sender, the exception's
// class and message and the trace of where it was raised with our function names and file:line;
// then the exception goes on to the handler set before the crash log. Two logs in the same
// millisecond never overwrite each other; every character of a class name outside letters,
// digits and "_" becomes "_" in the file name. A fatal signal leaves a log and ends the process
// with that signal, or with the end the handler before it gives (the address sanitizer's report);
// one that finds the disk full leaves no empty log behind. Failures of the log itself are
// swallowed.
#include "control/ScribvaneIF_Adv.h"
#include "control/ZavCrashLog.h"
#include "control/getVer.h"
#include "platform/rtl/AddressSanitizer.h"
#include "platform/rtl/ApplicationExceptions.h"
#include "platform/rtl/ModuleInfo.h"

#include "common/FileSizeLimit.h"
#include "common/ScopedFoldersRoot.h"
#include "common/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

extern "C" int DllCanUnloadNow();

namespace {

const QDateTime kCrashTime(QDate(2025, 3, 2), QTime(14, 3, 5, 42));

QStringList crashFiles(const QString &pattern = QStringLiteral("*.log"))
{
    return QDir(CrashLogFolder()).entryList({pattern}, QDir::Files, QDir::Name);
}

// How a process ends after its fatal signal was logged: the log hands the signal on to the handler
// set before it. That is the default, which ends the process with the signal, except where the
// address sanitizer took the segmentation fault for its own report: that ends with exit code 1.
std::function<bool(int)> EndedBySignal(int signal)
{
    if (rtl::AddressSanitizerBuild && signal == SIGSEGV)
        return ::testing::ExitedWithCode(1);
    return ::testing::KilledBySignal(signal);
}

class CrashLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        UninstallCrashLog();
        rtl::SetApplicationOnException([this](QObject *sender, const std::exception_ptr &failure) {
            passedOn << rtl::ExceptionMessage(failure);
            lastSender = sender;
        });
        InstallCrashLog(QStringLiteral("ScribvaneXL"));
        SetCrashLogClock([] { return kCrashTime; });
    }
    void TearDown() override
    {
        UninstallCrashLog();
        rtl::SetApplicationOnException({});
        SetCrashLogClock({});
        InstallCrashLog(QStringLiteral("ScribvaneXL"));
    }

    ScopedFoldersRoot root;
    QStringList passedOn;
    QObject *lastSender = nullptr;
};

// The folders root of a signal test. The child process runs the test again from the start: it
// finds the folder in the environment the parent left for it.
class SignalTestRoot
{
public:
    SignalTestRoot() : m_previousRoot(qgetenv(shell::kFoldersRootVariable))
    {
        QString path = qEnvironmentVariable(kVariable);
        if (path.isEmpty()) {
            m_made = std::make_unique<QTemporaryDir>();
            path = m_made->path();
            qputenv(kVariable, QFile::encodeName(path));
        }
        qputenv(shell::kFoldersRootVariable, QFile::encodeName(path));
    }
    ~SignalTestRoot()
    {
        qputenv(shell::kFoldersRootVariable, m_previousRoot);
        qunsetenv(kVariable);
    }

private:
    static constexpr const char *kVariable = "SCRIBVANE_CRASH_TEST_ROOT";
    std::unique_ptr<QTemporaryDir> m_made;
    QByteArray m_previousRoot;
};

} // namespace

TEST(CrashLogNames, TimeKindAndProcessMakeTheName)
{
    EXPECT_EQ(CrashLogFileName(kCrashTime, CrashLogKind(QStringLiteral("EZeroDivide")), 4242),
              QStringLiteral("20250302_140305042_VCL_EZeroDivide_4242.log"));
    struct Row
    {
        const char *className;
        const char *kind;
    };
    const Row rows[] = {
        {"eGetVerException", "VCL_eGetVerException"},
        {"Outer::Inner", "VCL_Outer__Inner"},
        {"Has Blank", "VCL_Has_Blank"},
        {"std::vector<int, std::allocator<int> >*", "VCL_std__vector_int__std__allocator_int____"},
        {"path/like\\name", "VCL_path_like_name"},
        {"caf\u00e9", "VCL_caf_"},
        {"", "VCL_"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.className);
        EXPECT_EQ(CrashLogKind(QString::fromUtf8(row.className)), QLatin1String(row.kind));
    }
}

TEST_F(CrashLog, AGuardedHandlersExceptionIsLoggedWithItsTraceThenPassedOn)
{
    TZavGetVersionInfo reader;
    reader.FileName = QStringLiteral("/nonexistent/ScribvaneXL.so");
    rtl::GuardedHandler(&reader, [&] { reader.Execute(); });

    EXPECT_EQ(passedOn, QStringList(QStringLiteral("File does not exist: /nonexistent/ScribvaneXL.so")));
    EXPECT_EQ(lastSender, &reader);
    const QString name =
        CrashLogFileName(kCrashTime, QStringLiteral("VCL_eGetVerException"), QCoreApplication::applicationPid());
    ASSERT_EQ(crashFiles(), QStringList(name));
    const QByteArray bytes = testsupport::ReadFileBytes(CrashLogFolder() + u'/' + name);
    const QString text = QString::fromUtf8(bytes);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), bytes.count("\n"));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 14);
    const QString library = rtl::ModuleFileName(reinterpret_cast<const void *>(&DllCanUnloadNow));
    EXPECT_EQ(lines[0], QStringLiteral("=== Brennaveld crash log ==="));
    EXPECT_EQ(lines[1], QStringLiteral("Product:     ScribvaneXL"));
    EXPECT_EQ(lines[2], QStringLiteral("Module:      ") + library);
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Module base: 0x")));
    EXPECT_EQ(lines[4], QStringLiteral("Bitness:     %1-bit").arg(sizeof(void *) * 8));
    EXPECT_EQ(lines[5], QStringLiteral("PID:         %1").arg(QCoreApplication::applicationPid()));
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("Time:        ")));
    EXPECT_TRUE(lines[7].startsWith(QStringLiteral("OS:          ")));
    EXPECT_EQ(lines[8], QString());
    EXPECT_EQ(lines[9], QStringLiteral("Sender: TZavGetVersionInfo"));
    EXPECT_EQ(lines[10], QStringLiteral("Class:   eGetVerException"));
    EXPECT_EQ(lines[11], QStringLiteral("Message: File does not exist: /nonexistent/ScribvaneXL.so"));
    EXPECT_EQ(lines[12], QStringLiteral("StackTrace:"));
    // The first frame is where the exception was raised: our function, with its file and line.
    EXPECT_TRUE(lines[13].contains(QStringLiteral("TZavGetVersionInfo::Execute"))) << lines[13].toStdString();
    EXPECT_TRUE(lines[13].contains(QStringLiteral("getVer.cpp:"))) << lines[13].toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("CrashLogTest.cpp:")));
}

TEST_F(CrashLog, TwoLogsInTheSameMillisecondAreBothKept)
{
    TZavGetVersionInfo reader;
    for (const char *file : {"/nonexistent/first.so", "/nonexistent/second.so"}) {
        reader.FileName = QString::fromLatin1(file);
        rtl::GuardedHandler(&reader, [&] { reader.Execute(); });
    }
    const QString base =
        CrashLogFileName(kCrashTime, QStringLiteral("VCL_eGetVerException"), QCoreApplication::applicationPid())
            .chopped(4);
    const QStringList files = crashFiles();
    ASSERT_EQ(files, QStringList({base + QStringLiteral(".log"), base + QStringLiteral("_1.log")}));
    EXPECT_TRUE(testsupport::ReadFileBytes(CrashLogFolder() + u'/' + files[0]).contains("first.so"));
    EXPECT_TRUE(testsupport::ReadFileBytes(CrashLogFolder() + u'/' + files[1]).contains("second.so"));
    EXPECT_EQ(passedOn.size(), 2);
}

TEST_F(CrashLog, AFailureWithoutExceptionOrSenderStillLeavesALog)
{
    rtl::HandleApplicationException(nullptr, nullptr);
    const QStringList files = crashFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].contains(QStringLiteral("_VCL__")));
    const QString text = QString::fromUtf8(testsupport::ReadFileBytes(CrashLogFolder() + u'/' + files[0]));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nSender: (nil)\r\n(no exception)\r\n")));
    EXPECT_EQ(passedOn.size(), 1);

    // Something that is not a standard exception carries its own class name.
    rtl::GuardedHandler(nullptr, [] { throw 42; });
    EXPECT_EQ(crashFiles(QStringLiteral("*_VCL_int_*")).size(), 1);
}

TEST_F(CrashLog, AFailingLogNeverStopsTheExceptionOnItsWay)
{
    // A file stands where the crash folder would be made.
    ASSERT_TRUE(testsupport::WriteFileBytes(QFileInfo(CrashLogFolder()).absolutePath(), "in the way"));
    rtl::GuardedHandler(nullptr, [] { throw rtl::Exception(QStringLiteral("still shown")); });
    EXPECT_EQ(passedOn, QStringList(QStringLiteral("still shown")));
}

TEST_F(CrashLog, InstallingTwiceChangesNothingAndUninstallingPutsThePreviousHandlerBack)
{
    InstallCrashLog(QStringLiteral("OtherProduct"));
    EXPECT_EQ(CrashLogProductName(), QStringLiteral("ScribvaneXL"));
    UninstallCrashLog();
    EXPECT_FALSE(CrashLogInstalled());
    rtl::GuardedHandler(nullptr, [] { throw rtl::Exception(QStringLiteral("after")); });
    EXPECT_EQ(passedOn, QStringList(QStringLiteral("after")));
    EXPECT_TRUE(crashFiles().isEmpty());
}

TEST(CrashLogWriting, AnExistingLogIsNeverOverwritten)
{
    QTemporaryDir folder;
    const QString first = WriteCrashLogFile(folder.path() + QStringLiteral("/logs"), QStringLiteral("same"), "one");
    const QString second = WriteCrashLogFile(folder.path() + QStringLiteral("/logs"), QStringLiteral("same"), "two");
    EXPECT_TRUE(first.endsWith(QStringLiteral("/logs/same.log")));
    EXPECT_TRUE(second.endsWith(QStringLiteral("/logs/same_1.log")));
    EXPECT_EQ(testsupport::ReadFileBytes(first), QByteArray("one"));
    EXPECT_EQ(testsupport::ReadFileBytes(second), QByteArray("two"));
}

TEST(CrashLogSignals, AFatalSignalLeavesALogAndEndsTheProcessWithIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const SignalTestRoot root;
    struct Row
    {
        const char *name;
        int signal;
        void (*crash)();
    };
    const Row rows[] = {
        {"SIGSEGV", SIGSEGV, [] { raise(SIGSEGV); }},
        {"SIGABRT", SIGABRT, [] { std::abort(); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EXIT(
            {
                UninstallCrashLog();
                InstallCrashLog(QStringLiteral("ScribvaneXL"));
                row.crash();
            },
            EndedBySignal(row.signal), "");
        const QStringList files = crashFiles(QStringLiteral("*_Signal_%1_*.log").arg(QLatin1String(row.name)));
        ASSERT_EQ(files.size(), 1);
        const QString text = QString::fromUtf8(testsupport::ReadFileBytes(CrashLogFolder() + u'/' + files[0]));
        EXPECT_TRUE(text.startsWith(QStringLiteral("=== Brennaveld crash log ===\r\nProduct:     ScribvaneXL\r\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("Bitness:     %1-bit\r\n").arg(sizeof(void *) * 8)));
        EXPECT_TRUE(text.contains(QStringLiteral("Signal:  %1 (%2)").arg(QLatin1String(row.name)).arg(row.signal)));
        EXPECT_TRUE(text.contains(QStringLiteral("StackTrace:\r\n 0# 0x")));
    }
}

// The file-size limit refuses every byte, as a full disk would, while the log file itself can
// still be made.
TEST(CrashLogSignals, AFatalSignalOnAFullDiskLeavesNoEmptyLog)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const SignalTestRoot root;
    ASSERT_TRUE(QDir().mkpath(CrashLogFolder()));
    EXPECT_EXIT(
        {
            UninstallCrashLog();
            InstallCrashLog(QStringLiteral("ScribvaneXL"));
            testsupport::FileSizeLimit full(0);
            if (full.valid())
                raise(SIGSEGV);
        },
        EndedBySignal(SIGSEGV), "");
    EXPECT_EQ(QDir(CrashLogFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(CrashLogTraces, AnExceptionWhereAnEarlierOneLayGetsItsOwnTrace)
{
    // Library throws of one size with nothing allocated between them: each exception object takes
    // the place the freed one before it left. More throws than the kept ones come first, so every
    // older site holds the same address. The address sanitizer holds freed blocks back to catch
    // their late use, so there no exception takes an earlier one's place.
    if (rtl::AddressSanitizerBuild)
        GTEST_SKIP() << "freed blocks are not reused under the address sanitizer";
    TScribvane_IF_Adv form;
    TZavGetVersionInfo reader;
    reader.FileName = QStringLiteral("/nonexistent/ScribvaneXL.so");
    const void *first = nullptr;
    for (int i = 0; i < 5; ++i) {
        try {
            form.ShellToWeb(1); // no web host is set
        } catch (const std::exception &e) {
            first = &e;
        }
    }
    try {
        reader.Execute();
        FAIL() << "a missing file raises";
    } catch (const std::exception &e) {
        ASSERT_EQ(&e, first) << "the second exception lies where the first lay";
        const QString trace = ThrowSiteTrace(&e);
        EXPECT_TRUE(trace.contains(QStringLiteral("getVer.cpp:"))) << trace.toStdString();
        EXPECT_FALSE(trace.contains(QStringLiteral("ScribvaneIF_Adv.cpp:"))) << trace.toStdString();
    }
}
