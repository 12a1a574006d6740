// Invariants under test: EPS and PostScript are drawn by an interpreter process of the kit's own.
// A file whose program never ends is refused with the load error once the kit's time limit is
// up, from disk and from memory alike, and no interpreter is left behind: not after the refusal,
// and not when the application is killed while the interpreter runs (which also carries a CPU-time
// limit of its own). The file's information comes from its comments without running its program:
// the page is the bounding box (from the header or, when deferred, the trailer; from the
// PostScript part of a DOS EPS binary) or a Letter page without one.
#include "common/RasterFixtures.h"
#include "platform/raster/RasterKitFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <unistd.h>

using namespace rasterkit;

namespace {

const QString LoopingEps = QStringLiteral(SCRIBVANE_SOURCE_DIR "/fuzz/corpus/raster/eps_infinite_loop.eps");

QByteArray loopingBytes()
{
    QFile f(LoopingEps);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets the interpreter's time limit for one test and puts the default back after it.
class TimeLimit
{
public:
    explicit TimeLimit(int milliseconds) { setInterpreterTimeLimit(milliseconds); }
    ~TimeLimit() { setInterpreterTimeLimit(0); }
};

struct ProcessState
{
    pid_t parent = 0;
    char state = '?';
    QByteArray name;
};

// The fields of /proc/<pid>/stat this test needs; false when there is no such process.
bool processState(pid_t pid, ProcessState &out)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stat = f.readAll();
    const qsizetype open = stat.indexOf('('), close = stat.lastIndexOf(')');
    if (open < 0 || close < open)
        return false;
    out.name = stat.mid(open + 1, close - open - 1);
    const QList<QByteArray> rest = stat.mid(close + 2).split(' ');
    if (rest.size() < 2)
        return false;
    out.state = rest[0].isEmpty() ? '?' : rest[0][0];
    out.parent = pid_t(rest[1].toInt());
    return true;
}

// Processes whose parent is this process, zombies included (a child not waited for remains).
QList<pid_t> childrenOfThisProcess(const QByteArray &name = {})
{
    QList<pid_t> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        ProcessState s;
        if (number && processState(pid, s) && s.parent == getpid() && (name.isEmpty() || s.name == name))
            found.append(pid);
    }
    return found;
}

// The soft CPU-time limit of a process as /proc shows it ("unlimited" or seconds).
QByteArray cpuTimeLimit(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("Max cpu time"))
            return line.mid(26).simplified().split(' ').value(0);
    return {};
}

// Runs in the child of the death test: loads the looping file with a long time limit and, once
// its interpreter runs (its files in `folder`), writes the interpreter's process number and
// CPU-time limit to `report` and kills this process outright, as a crash or the task manager
// would.
// The EPS wrapped in a DOS EPS binary header, as drawing programs write it with a preview.
QByteArray dosEpsBinary(const QByteArray &postScript)
{
    QByteArray header(30, '\0');
    qToLittleEndian<quint32>(0xC6D3D0C5u, header.data());
    qToLittleEndian<quint32>(30, header.data() + 4);
    qToLittleEndian<quint32>(quint32(postScript.size()), header.data() + 8);
    qToLittleEndian<quint16>(0xFFFF, header.data() + 28);
    return header + postScript;
}

[[noreturn]] void loadThenGetKilled(const QString &folder, const QString &report)
{
    qputenv("TMPDIR", QFile::encodeName(folder));
    setInterpreterTimeLimit(60000);
    std::thread watcher([report] {
        for (int tries = 0; tries < 200; ++tries) {
            const QList<pid_t> interpreters = childrenOfThisProcess("gs");
            if (!interpreters.isEmpty()) {
                QFile f(report);
                if (f.open(QIODevice::WriteOnly))
                    f.write(QByteArray::number(interpreters.first()) + '\n' + cpuTimeLimit(interpreters.first()));
                f.close();
                kill(getpid(), SIGKILL);
            }
            QThread::msleep(50);
        }
        _exit(3);
    });
    RasterKitImage image;
    loadBitmapMemory(loopingBytes(), image, 0, LoadOptions{}, nullptr);
    _exit(4);
}

} // namespace

TEST(PostScriptInterpreter, PageIsTheBoundingBoxTheFileDeclares)
{
    const QByteArray eps = rasterfixtures::smallEps();
    QByteArray atEnd = QByteArray(eps).replace("%%BoundingBox: 0 0 100 50", "%%BoundingBox: (atend)");
    atEnd.replace("%%EOF", "%%Trailer\n%%BoundingBox: 0 0 100 50\n%%EOF");
    // The box moved by (30, 20) points: the drawing is moved with it onto the page.
    QByteArray shifted = QByteArray(eps).replace("0 0 100 50", "30 20 130 70");
    shifted.replace("10 10 80 30 rectfill", "40 30 80 30 rectfill");
    QByteArray noBox = QByteArray(eps).replace("%%BoundingBox: 0 0 100 50\n", "");
    struct Row
    {
        const char *name;
        QByteArray bytes;
        int width, height;
        bool drawn; // the red box at 42..375 x 42..166 is checked
    };
    // 100 x 50 points at 300 dpi; a Letter page is 2550 x 3300.
    const Row rows[] = {
        {"box in the header", eps, 417, 208, true},
        {"box in the trailer", atEnd, 417, 208, true},
        {"box away from the origin", shifted, 417, 208, true},
        {"DOS EPS binary", dosEpsBinary(eps), 417, 208, true},
        {"no box", noBox, 2550, 3300, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FileInfo info;
        ASSERT_EQ(fileInfoMemory(row.bytes, info, true, nullptr), Success);
        EXPECT_EQ(info.format, FormatEps);
        EXPECT_EQ(info.width, row.width);
        EXPECT_EQ(info.height, row.height);
        if (!row.drawn)
            continue;
        RasterKitImage image;
        ASSERT_EQ(loadBitmapMemory(row.bytes, image, 0, LoadOptions{}, nullptr), Success);
        ASSERT_EQ(image.width(), row.width);
        EXPECT_EQ(image.image().pixel(45, 45), qRgb(255, 0, 0));
        EXPECT_EQ(image.image().pixel(372, 163), qRgb(255, 0, 0));
        EXPECT_EQ(image.image().pixel(38, 100), qRgb(255, 255, 255));
        EXPECT_EQ(image.image().pixel(379, 100), qRgb(255, 255, 255));
    }
}

TEST(PostScriptInterpreter, InformationComesFromTheCommentsWithoutRunningTheProgram)
{
    // The looping file declares a 10 x 10 point box: 42 x 42 pixels at 300 dpi.
    TimeLimit limit(60000);
    FileInfo info;
    ASSERT_EQ(fileInfo(LoopingEps, info, true, nullptr), Success);
    EXPECT_EQ(info.format, FormatEps);
    EXPECT_EQ(info.width, 42);
    EXPECT_EQ(info.height, 42);
    EXPECT_EQ(info.totalPageNumber, 1);
    EXPECT_TRUE(childrenOfThisProcess().isEmpty());
}

TEST(PostScriptInterpreter, ProgramThatNeverEndsIsRefusedWhenItsTimeIsUp)
{
    constexpr int LimitMs = 1500;
    TimeLimit limit(LimitMs);
    const QByteArray bytes = loopingBytes();
    ASSERT_FALSE(bytes.isEmpty());
    struct Row
    {
        const char *name;
        std::function<int(RasterKitImage &)> load;
    };
    const Row rows[] = {
        {"from disk", [](RasterKitImage &image) { return loadBitmap(LoopingEps, image, 0, LoadOptions{}, nullptr); }},
        {"from memory",
         [&](RasterKitImage &image) { return loadBitmapMemory(bytes, image, 0, LoadOptions{}, nullptr); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QElapsedTimer timer;
        timer.start();
        RasterKitImage image;
        EXPECT_EQ(row.load(image), FileFormatError);
        EXPECT_FALSE(image.allocated());
        // Well within ctest's patience: the limit plus the interpreter's start and its kill.
        EXPECT_LT(timer.elapsed(), LimitMs + 10000);
        EXPECT_TRUE(childrenOfThisProcess().isEmpty());
    }
}

TEST(PostScriptInterpreter, InterpreterDoesNotOutliveAKilledApplication)
{
    // The child of the death test is this program run again, which inherits the environment:
    // the folder for its report and its interpreter's files travels that way. The child never
    // gets to clean up after itself; this test removes the folder.
    const char *const FolderVariable = "SCRIBVANE_TEST_INTERPRETER_FOLDER";
    std::unique_ptr<QTemporaryDir> scratch;
    if (qEnvironmentVariableIsEmpty(FolderVariable)) {
        scratch = std::make_unique<QTemporaryDir>();
        qputenv(FolderVariable, QFile::encodeName(scratch->path()));
    }
    const QString folder = qEnvironmentVariable(FolderVariable);
    const QString report = folder + QStringLiteral("/report.txt");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(loadThenGetKilled(folder, report), testing::KilledBySignal(SIGKILL), "");
    qunsetenv(FolderVariable);

    QFile f(report);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const pid_t interpreter = pid_t(lines[0].toInt());
    ASSERT_GT(interpreter, 0);
    // A CPU-time limit ends the interpreter should everything else fail.
    bool finite = false;
    const int cpuSeconds = lines[1].toInt(&finite);
    EXPECT_TRUE(finite) << lines[1].toStdString();
    EXPECT_LE(cpuSeconds, 60 + 5);
    // Killed with its parent: gone (or a zombie waiting for its new parent) at once, long before
    // its time limit or its CPU-time limit.
    bool running = true;
    for (int tries = 0; tries < 100 && running; ++tries) {
        ProcessState s;
        running = processState(interpreter, s) && s.name == "gs" && s.state != 'Z';
        if (running)
            QThread::msleep(50);
    }
    EXPECT_FALSE(running) << "interpreter " << interpreter << " still runs";
    if (running)
        kill(interpreter, SIGKILL);
}
