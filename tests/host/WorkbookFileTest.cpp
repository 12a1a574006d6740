// Invariants: a workbook written and read again is the same workbook, and writing it again gives
// the same bytes; the control's CR LF texts, tabs, backslashes and non-Latin text survive. A
// damaged file is refused with the line it was met on and is never changed. A save that cannot
// be finished leaves the previous file whole and no temporary file behind, and says the system's
// reason; a save killed at any moment leaves either the previous workbook or the new one, whole.
// A pipe, device or folder named as a workbook is refused without being opened.
#include "host/WorkbookFile.h"

#include "common/FileSizeLimit.h"
#include "common/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

Workbook sampleWorkbook()
{
    Workbook w;
    w.ProjectHeader = QStringLiteral("//Drawing Data//\r\nSource=OS\r\nJob=Main St. \\ Annex\r\nVersion=3\r\n");
    w.PathData = QStringLiteral("C:\\Plans\\\r\n/home/estimator/plans/\r\n");
    w.DrawingLines = {QStringLiteral("plan.pdf,1,0=0,72,72,842,595,0,2,1:100,100"),
                      QStringLiteral("scan.tif,0,1=1,200,200,2000,1400,0,1,1/4\" = 1',48")};
    w.Sheets.push_back({QStringLiteral("Takeoff"),
                        {{QStringLiteral("B1"), QStringLiteral("Slab\tarea"), 123.5,
                          QStringLiteral("//Drawing Data//\r\n1,Takeoff=,2,1:100,100,4,OS\r\n3,1,0,0\r\n")},
                         {QStringLiteral("B2"), QStringLiteral("Türen – Erdgeschoß"), std::nullopt, QString()},
                         {QStringLiteral("C12"), QString(), -0.25, QStringLiteral("x\ny\rz\\")}}});
    w.Sheets.push_back({QStringLiteral("Site Works"), {}});
    return w;
}

QByteArray validText()
{
    return WriteWorkbookText(sampleWorkbook());
}

} // namespace

TEST(WorkbookFile, WritesAndReadsEveryWorkbookBackByteForByte)
{
    struct Row
    {
        const char *name;
        Workbook workbook;
    };
    Workbook headerOnly;
    headerOnly.ProjectHeader = QStringLiteral("//Drawing Data//\r\n");
    Workbook quantities;
    quantities.Sheets.push_back({QStringLiteral("Q"),
                                 {{QStringLiteral("A1"), {}, 0.0, {}},
                                  {QStringLiteral("A2"), {}, 1e-7, {}},
                                  {QStringLiteral("A3"), {}, 12345678.875, {}},
                                  {QStringLiteral("A4"), {}, 0.1, {}}}});
    const std::vector<Row> rows{{"empty workbook", Workbook()},
                                {"header only", headerOnly},
                                {"quantities of every size", quantities},
                                {"texts with CR LF, tabs, backslashes and accents", sampleWorkbook()}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray first = WriteWorkbookText(row.workbook);
        const Workbook read = ReadWorkbookText(first);
        EXPECT_EQ(read, row.workbook);
        EXPECT_EQ(WriteWorkbookText(read), first);
    }
}

TEST(WorkbookFile, SavedFileOpensAsTheSameWorkbookAndSavesToTheSameBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.svwb"));
    SaveWorkbookFile(path, sampleWorkbook());
    const QByteArray saved = testsupport::ReadFileBytes(path);
    const Workbook opened = OpenWorkbookFile(path);
    EXPECT_EQ(opened, sampleWorkbook());
    SaveWorkbookFile(path, opened);
    EXPECT_EQ(testsupport::ReadFileBytes(path), saved);
    EXPECT_TRUE(saved.startsWith("Scribvane Host Workbook\nVersion\t1\nHeader\t//Drawing Data//\\r\\nSource=OS"));
    EXPECT_TRUE(saved.endsWith("\nEnd\n"));
}

TEST(WorkbookFile, DamagedFilesAreRefusedWithTheLineAndLeftUntouched)
{
    const QByteArray good = validText();
    QByteArray badEscape = good;
    badEscape.replace("\\r\\nSource", "\\qSource");
    QByteArray cellBeforeSheet = "Scribvane Host Workbook\nVersion\t1\nHeader\t\nFolders\t\nCell\tB1\t\t\t\nEnd\n";
    struct Row
    {
        const char *name;
        QByteArray text;
        const char *says;
    };
    const std::vector<Row> rows{
        {"empty file", QByteArray(), "line 1: the file is empty"},
        {"another program's file", "%PDF-1.4\n", "line 1: this is not a workbook of this program"},
        {"cut short before End", good.left(good.lastIndexOf("End")), "the file ends before \"End\""},
        {"cut inside a line", good.left(good.size() - 2), "the file ends in the middle of a line"},
        {"newer format", QByteArray(good).replace("Version\t1", "Version\t7"),
         "line 2: the workbook was written in format 7"},
        {"version not a number", QByteArray(good).replace("Version\t1", "Version\tone"), "line 2: the format version"},
        {"unknown escape", badEscape, "line 3: unknown escape \"\\q\""},
        {"quantity not a number", QByteArray(good).replace("\t123.5\t", "\t12x\t"),
         "the quantity \"12x\" is not a number"},
        {"cell before any sheet", cellBeforeSheet, "line 5: a cell stands before any sheet"},
        {"same cell twice", QByteArray(good).replace("\tC12\t", "\tB1\t"), "the cell B1 stands twice"},
        {"bad cell reference", QByteArray(good).replace("\tC12\t", "\t12C\t"), "\"12C\" is not a cell reference"},
        {"missing field", QByteArray(good).replace("Cell\tB2\tT", "Cell\tB2T"), "\"Cell\" needs 5 fields, not 4"},
        {"text after End", good + "Sheet\tX\n", "text follows \"End\""},
        {"not UTF-8", QByteArray(good).replace("Site Works", "Site \xff Works"), "the text is not UTF-8"},
        {"carriage return outside a text", QByteArray(good).replace("Version\t1\n", "Version\t1\r\n"),
         "a carriage return stands outside a text"},
        {"unknown record", QByteArray(good).replace("Sheet\tSite Works", "Chart\tSite Works"),
         "unknown record \"Chart\""},
    };
    QTemporaryDir dir;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = dir.filePath(QStringLiteral("damaged.svwb"));
        ASSERT_TRUE(testsupport::WriteFileBytes(path, row.text));
        const QDateTime modified = QFileInfo(path).lastModified();
        try {
            OpenWorkbookFile(path);
            ADD_FAILURE() << "opened";
        } catch (const WorkbookFileError &error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("The workbook \"damaged.svwb\" is damaged (")))
                << error.what();
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(row.says))) << error.what();
        }
        EXPECT_EQ(testsupport::ReadFileBytes(path), row.text);
        EXPECT_EQ(QFileInfo(path).lastModified(), modified);
    }
}

TEST(WorkbookFile, AMissingFileSaysItCannotBeOpened)
{
    QTemporaryDir dir;
    try {
        OpenWorkbookFile(dir.filePath(QStringLiteral("none.svwb")));
        ADD_FAILURE() << "opened";
    } catch (const WorkbookFileError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("The workbook \"none.svwb\" cannot be opened")))
            << error.what();
    }
}

// The write is made to fail for real: the file-size limit stops the new workbook, as a full disk
// would. A workbook of 10 KB sits whole in a file's write buffer, so only the last flush meets the
// refusal: that save must fail as surely as one refused at its first write.
TEST(WorkbookFile, ASaveThatCannotFinishLeavesThePreviousWorkbookWholeAndSaysWhy)
{
    struct Row
    {
        const char *name;
        int drawingDataSize;
    };
    const Row rows[] = {{"10 KB, buffered until the end", 10000}, {"larger than any buffer", 200000}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("job.svwb"));
        SaveWorkbookFile(path, sampleWorkbook());
        const QByteArray previous = testsupport::ReadFileBytes(path);
        ASSERT_LT(previous.size(), 4096);

        Workbook larger = sampleWorkbook();
        larger.Sheets.front().Cells.front().DrawingData = QString(row.drawingDataSize, u'3');
        ASSERT_GT(WriteWorkbookText(larger).size(), 8192);

        QString message;
        {
            testsupport::FileSizeLimit limit(4096);
            ASSERT_TRUE(limit.valid());
            try {
                SaveWorkbookFile(path, larger);
            } catch (const WorkbookFileError &error) {
                message = error.message();
            }
        }
        EXPECT_EQ(message,
                  QStringLiteral("The workbook \"job.svwb\" could not be saved: %1. The file on disk is as it was.")
                      .arg(qt_error_string(EFBIG)));
        EXPECT_EQ(testsupport::ReadFileBytes(path), previous);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("job.svwb")});
    }
}

// A pipe would keep the reader waiting for ever and a device never ends: both are refused by what
// they are, before they are opened.
TEST(WorkbookFile, APipeADeviceOrAFolderIsRefusedUnopened)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.svwb"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.svwb"));
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Row
    {
        const char *name;
        QString path;
        QString says;
    };
    const Row rows[] = {
        {"pipe", fifo, QStringLiteral("The workbook \"fifo.svwb\" cannot be opened: it is a pipe, not a file")},
        {"device", QStringLiteral("/dev/zero"),
         QStringLiteral("The workbook \"zero\" cannot be opened: it is a device, not a file")},
        {"folder", folder, QStringLiteral("The workbook \"folder.svwb\" cannot be opened: it is a folder, not a file")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        try {
            OpenWorkbookFile(row.path);
            ADD_FAILURE() << "opened";
        } catch (const WorkbookFileError &error) {
            EXPECT_EQ(error.message(), row.says);
        }
    }
}

TEST(WorkbookFile, ASaveKilledAtAnyMomentLeavesAWholeWorkbook)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.svwb"));
    Workbook previous = sampleWorkbook();
    Workbook next = sampleWorkbook();
    next.Sheets.front().Cells.front().DrawingData = QString(4 * 1024 * 1024, u'3');
    SaveWorkbookFile(path, previous);
    const QByteArray previousBytes = WriteWorkbookText(previous);
    const QByteArray nextBytes = WriteWorkbookText(next);

    // A child saves the large workbook and the previous one in turn, over and over, and is killed
    // at a different moment of the cycle each time.
    QElapsedTimer timer;
    timer.start();
    SaveWorkbookFile(path, next);
    SaveWorkbookFile(path, previous);
    const qint64 cycleMicroseconds = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                try {
                    SaveWorkbookFile(path, next);
                    SaveWorkbookFile(path, previous);
                } catch (...) {
                    _exit(1);
                }
            }
        }
        usleep(useconds_t(cycleMicroseconds * (1.0 + 0.0833 * round)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        const QByteArray left = testsupport::ReadFileBytes(path);
        EXPECT_TRUE(left == previousBytes || left == nextBytes) << "a workbook of " << left.size() << " bytes";
    }
}
