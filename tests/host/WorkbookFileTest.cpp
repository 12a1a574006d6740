// Invariants: a workbook written and read again is the same workbook, and writing it again gives
// the same bytes; the control's CR LF texts, tabs, backslashes and non-Latin text survive. A
// damaged file is refused with the line it was met on and is never changed. A save that cannot
// be finished leaves the previous file whole and no temporary file behind, and says the system's
// reason; a save killed at any moment leaves either the previous workbook or the new one, whole.
// A pipe, device or folder named as a workbook is refused without being opened, and a file that
// reads on past the size cap whatever size it reports is refused having read no more than that.
// A read-only workbook is never replaced. The temporary file a killed save left is removed by the
// next save of that workbook, and only its own. A workbook too large to be opened again is
// refused before anything is written. The save lock is the workbook file itself (its folder while
// there is no file): whatever stands at the name of the lock file earlier saves used neither stops
// the lock nor is followed, and nothing outside the workbook's folder is made or changed.
#include "host/WorkbookFile.h"

#include "common/FileSizeLimit.h"
#include "common/TestFiles.h"
#include "platform/rtl/NumberText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <bit>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <sys/resource.h>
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

TEST(WorkbookFile, EveryQuantityComesBackBitForBitFromASavedFile)
{
    struct Row
    {
        const char *name;
        double value;
        const char *written; // the quantity's field in the file
    };
    const std::vector<Row> rows{
        {"two thirds", 2.0 / 3.0, "0.6666666666666666"},
        {"0.1 + 0.2", 0.1 + 0.2, "0.30000000000000004"},
        {"one tenth", 0.1, "0.1"},
        {"whole", 1000000.0, "1000000"},
        {"negative", -0.25, "-0.25"},
        {"negative zero", -0.0, "-0"},
        {"zero", 0.0, "0"},
        {"tiny", 1e-300, "1E-300"},
        {"smallest normal", std::numeric_limits<double>::min(), "2.2250738585072014E-308"},
        {"denormal", std::numeric_limits<double>::denorm_min(), "5E-324"},
        {"larger denormal", 3.0 * std::numeric_limits<double>::denorm_min(), "1.5E-323"},
        {"largest", std::numeric_limits<double>::max(), "1.7976931348623157E308"},
        {"whole past 15 digits", 1234567890123456.0, "1.234567890123456E15"},
        {"2^53 + 2", 9007199254740994.0, "9.007199254740994E15"},
        {"just below one", std::nextafter(1.0, 0.0), "0.9999999999999999"},
        {"pi", 3.141592653589793, "3.141592653589793"},
    };
    Workbook workbook;
    workbook.Sheets.push_back({QStringLiteral("Q"), {}});
    for (std::size_t i = 0; i < rows.size(); ++i)
        workbook.Sheets.front().Cells.push_back(
            {QStringLiteral("A%1").arg(i + 1), QString::fromLatin1(rows[i].name), rows[i].value, {}});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quantities.svwb"));
    SaveWorkbookFile(path, workbook);
    const QByteArray saved = testsupport::ReadFileBytes(path);
    const Workbook opened = OpenWorkbookFile(path);
    ASSERT_EQ(opened.Sheets.size(), 1u);
    ASSERT_EQ(opened.Sheets.front().Cells.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        const std::optional<double> quantity = opened.Sheets.front().Cells[i].Quantity;
        ASSERT_TRUE(quantity.has_value());
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*quantity), std::bit_cast<std::uint64_t>(rows[i].value))
            << rtl::FloatToStrExact(*quantity).toStdString();
        EXPECT_TRUE(saved.contains("\t" + QByteArray(rows[i].written) + "\t"));
    }
    SaveWorkbookFile(path, opened);
    EXPECT_EQ(testsupport::ReadFileBytes(path), saved);
}

// The quantities older saves wrote, rounded to 15 digits, are still the writer's own form: such
// a workbook opens and saves again unchanged.
TEST(WorkbookFile, QuantitiesWrittenWithFifteenDigitsOpenAndSaveUnchanged)
{
    std::vector<double> values{2.0 / 3.0, 0.1 + 0.2, 1e-5, 0.0001, 1.5e20, 1e6, 123456789012345.0, -7.125};
    // A spread of magnitudes and digits, the same on every run.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 2000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double mantissa = static_cast<double>(state >> 11) / static_cast<double>(1ull << 53);
        values.push_back((i % 2 ? -1.0 : 1.0) * mantissa * std::pow(10.0, (i % 41) - 20));
    }
    for (double value : values) {
        const QString text = rtl::FloatToStr(value);
        SCOPED_TRACE(text.toStdString());
        const QByteArray file = "Scribvane Host Workbook\nVersion\t1\nHeader\t\nFolders\t\nSheet\tQ\nCell\tA1\t\t" +
            text.toLatin1() + "\t\nEnd\n";
        Workbook read;
        ASSERT_NO_THROW(read = ReadWorkbookText(file));
        EXPECT_EQ(WriteWorkbookText(read), file);
    }
}

// A number the writer never writes in that form is refused, not read and then saved differently.
TEST(WorkbookFile, QuantitiesInAFormTheWriterNeverWritesAreRefused)
{
    const std::vector<const char *> forms{"01",
                                          "+2",
                                          "1e0",
                                          "1E0",
                                          "1.50",
                                          ".5",
                                          "5.",
                                          " 1",
                                          "1 ",
                                          "1E+20",
                                          "1.5e20",
                                          "-0.0",
                                          "00",
                                          "0.30000000000000004441",
                                          "0x10",
                                          "1,5",
                                          "0.66666666666666663"};
    for (const char *form : forms) {
        SCOPED_TRACE(form);
        const QByteArray file = QByteArray("Scribvane Host Workbook\nVersion\t1\nHeader\t\nFolders\t\nSheet\tQ\n") +
            "Cell\tA1\t\t" + form + "\t\nEnd\n";
        try {
            ReadWorkbookText(file);
            ADD_FAILURE() << "read";
        } catch (const WorkbookFileError &error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("line 6: the quantity \"%1\" is not a number").arg(QLatin1String(form)));
        }
    }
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
        {"UTF-8 sequence cut off at the end of a line", QByteArray(good).replace("Site Works\n", "Site Works\xc3\n"),
         "the text is not UTF-8"},
        {"byte order mark before the first line", "\xef\xbb\xbf" + good, "line 1: this is not a workbook"},
        {"version with a leading zero", QByteArray(good).replace("Version\t1", "Version\t01"),
         "line 2: the format version \"01\""},
        {"version with a sign", QByteArray(good).replace("Version\t1", "Version\t+1"),
         "line 2: the format version \"+1\""},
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

// A reference stands once per sheet and a sheet once per workbook, however many came between;
// the same reference on other sheets is no repeat. Each refusal names the line of the repeat.
TEST(WorkbookFile, ARepeatedCellOrSheetIsFoundAmongManyAndNamedByItsLine)
{
    const QByteArray head = "Scribvane Host Workbook\nVersion\t1\nHeader\t\nFolders\t\n";
    auto cells = [](const char *sheet, int first, int count) {
        QByteArray out = QByteArray("Sheet\t") + sheet + "\n";
        for (int row = first; row < first + count; ++row)
            out += "Cell\tB" + QByteArray::number(row) + "\tWall " + QByteArray::number(row) + "\t\t\n";
        return out;
    };
    struct Row
    {
        const char *name;
        QByteArray body;
        const char *says; // empty: the workbook reads
    };
    const std::vector<Row> rows{
        {"the first cell again after 20000 others", cells("Big", 1, 20001) + "Cell\tB1\t\t\t\n",
         "line 20007: the cell B1 stands twice on sheet \"Big\""},
        {"a cell in the middle again at once", cells("Big", 1, 5000) + "Cell\tB2500\tagain\t\t\n",
         "line 5006: the cell B2500 stands twice on sheet \"Big\""},
        {"the same references on three sheets", cells("A", 1, 3000) + cells("B", 1, 3000) + cells("C", 1, 3000), ""},
        {"a sheet again after another", cells("A", 1, 2) + cells("B", 1, 2) + "Sheet\tA\n",
         "line 11: the sheet \"A\" stands twice"},
        {"a cell of the second sheet again", cells("A", 1, 2) + cells("B", 3, 2) + "Cell\tB3\t\t\t\n",
         "line 11: the cell B3 stands twice on sheet \"B\""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray text = head + row.body + "End\n";
        try {
            const Workbook read = ReadWorkbookText(text);
            EXPECT_STREQ(row.says, "") << "read";
            EXPECT_EQ(WriteWorkbookText(read), text);
        } catch (const WorkbookFileError &error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(row.says));
        }
    }
}

// However long a line, its fields come back whole, escapes and text beyond Latin included, and
// damage far along it is still named as before: the first fault met from the left, any text
// that is not UTF-8 before all else.
TEST(WorkbookFile, ALineOfAnyLengthReadsWholeAndItsDamageIsNamed)
{
    const QByteArray head = "Scribvane Host Workbook\nVersion\t1\nHeader\t\nFolders\t\nSheet\tQ\n";
    QString description;
    for (int i = 0; i < 100000; ++i)
        description += QStringLiteral("Wand\t%1 – Türen\r\n\\ 🏗 ").arg(i);
    Workbook workbook;
    workbook.Sheets.push_back({QStringLiteral("Q"), {{QStringLiteral("B1"), description, 2.5, description}}});
    const QByteArray written = WriteWorkbookText(workbook);
    ASSERT_GT(written.size(), 5 << 20);
    Workbook read;
    ASSERT_NO_THROW(read = ReadWorkbookText(written));
    EXPECT_TRUE(read == workbook);

    const QByteArray longText(3 << 20, 'x');
    struct Row
    {
        const char *name;
        QByteArray line;
        QString says;
    };
    const std::vector<Row> rows{
        {"a million fields", "Cell\tB1" + QByteArray(1000000, '\t') + "\n",
         QStringLiteral("line 6: \"Cell\" needs 5 fields, not 1000002")},
        {"an unknown escape of a wide character far along", "Cell\tB1\t" + longText + "\\é\t\t\n",
         QStringLiteral("line 6: unknown escape \"\\é\"")},
        {"an escape and then text that is not UTF-8", "Cell\tB1\t\\q" + longText + "\xff\t\t\n",
         QStringLiteral("line 6: the text is not UTF-8")},
        {"a surrogate written as UTF-8", "Cell\tB1\t" + longText + "\xed\xa0\x80\t\t\n",
         QStringLiteral("line 6: the text is not UTF-8")},
        {"a character written in too many bytes", "Cell\tB1\t\xc0\xaf\t\t\n",
         QStringLiteral("line 6: the text is not UTF-8")},
        {"a carriage return before an unknown escape", "Cell\tB1\t" + longText + "\r\\q\t\t\n",
         QStringLiteral("line 6: a carriage return stands outside a text")},
        {"a \"\\\" at the end of a long line", "Cell\tB1\t\t\t" + longText + "\\\n",
         QStringLiteral("line 6: a \"\\\" ends the line")},
        {"a byte order mark opening a field is kept as text",
         "Cell\t\xef\xbb\xbf"
         "B1\t\t\t\n",
         QStringLiteral("line 6: \"\uFEFFB1\" is not a cell reference")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        try {
            ReadWorkbookText(head + row.line + "End\n");
            ADD_FAILURE() << "read";
        } catch (const WorkbookFileError &error) {
            EXPECT_EQ(error.message(), row.says);
        }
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

// A link to the kernel's page map reports 0 bytes and reads on for hundreds of gigabytes.
TEST(WorkbookFile, AFileThatReadsOnPastTheCapIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.svwb"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/pagemap"), path));
    ASSERT_EQ(QFileInfo(path).size(), 0);
    try {
        OpenWorkbookFile(path);
        ADD_FAILURE() << "opened";
    } catch (const WorkbookFileError &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("The workbook \"job.svwb\" is damaged: the file is larger than any workbook"));
    }
    // Something is there all the same: a save over it is asked about like any change on disk.
    EXPECT_TRUE(WorkbookFileDigest(path).startsWith("larger than any workbook: "));
}

TEST(WorkbookFile, AReadOnlyWorkbookIsNeverReplaced)
{
    struct Row
    {
        const char *name;
        bool throughALink;
    };
    const Row rows[] = {{"the workbook itself", false}, {"a link to it", true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("job.svwb"));
        SaveWorkbookFile(file, sampleWorkbook());
        const QByteArray before = testsupport::ReadFileBytes(file);
        ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup));
        const QString path = row.throughALink ? dir.filePath(QStringLiteral("link.svwb")) : file;
        if (row.throughALink) {
            ASSERT_TRUE(QFile::link(file, path));
        }
        Workbook changed = sampleWorkbook();
        changed.Sheets.front().Cells.front().Description = QStringLiteral("changed");
        try {
            SaveWorkbookFile(path, changed);
            ADD_FAILURE() << "saved";
        } catch (const WorkbookFileError &error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("The workbook \"%1\" is read-only. It was not saved; the file on "
                                     "disk is as it was. Save As can save the workbook under another "
                                     "name.")
                          .arg(QFileInfo(path).fileName()));
        }
        EXPECT_EQ(testsupport::ReadFileBytes(file), before);
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0440u);
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList());
    }
}

TEST(WorkbookFile, TheTemporaryFileOfAKilledSaveIsRemovedByTheNextSave)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.svwb"));
    Workbook large = sampleWorkbook();
    large.Sheets.front().Cells.front().DrawingData = QString(16 * 1024 * 1024, u'3');
    // Another workbook's temporary file, and names only like one, stay.
    const QStringList others{QStringLiteral(".other.svwb.0123abcd.tmp"), QStringLiteral("job.svwb.0123abcd.tmp"),
                             QStringLiteral(".job.svwb.0123abcd.tmp.keep")};
    for (const QString &other : others)
        ASSERT_TRUE(testsupport::WriteFileBytes(dir.filePath(other), "x"));
    const QStringList temporaryPattern{QStringLiteral(".job.svwb.*.tmp")};
    // A child saves the large workbook over and over and is killed the moment its temporary file
    // is seen.
    QStringList left;
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                try {
                    SaveWorkbookFile(path, large);
                } catch (...) {
                    _exit(1);
                }
            }
        }
        QElapsedTimer waited;
        waited.start();
        while (left.isEmpty() && waited.elapsed() < 30000)
            left = QDir(dir.path()).entryList(temporaryPattern, QDir::Files | QDir::Hidden);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        left = QDir(dir.path()).entryList(temporaryPattern, QDir::Files | QDir::Hidden);
    }
    ASSERT_FALSE(left.isEmpty()) << "no kill met a save before its rename";

    SaveWorkbookFile(path, sampleWorkbook());
    EXPECT_EQ(QDir(dir.path()).entryList(temporaryPattern, QDir::Files | QDir::Hidden), QStringList());
    for (const QString &other : others)
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(other))) << other.toStdString();
    EXPECT_EQ(OpenWorkbookFile(path), sampleWorkbook());
}

// The cap is checked on the text about to be written: a workbook of one byte more than a workbook
// may have is never written, whatever the disk would take. The file-size limit keeps a save that
// went on anyway from writing hundreds of megabytes.
TEST(WorkbookFile, ASaveLargerThanAnyWorkbookIsRefusedBeforeAnythingIsWritten)
{
    struct Row
    {
        const char *name;
        qint64 size;
        bool refused;
    };
    const Row rows[] = {{"at the cap", kMaxWorkbookFileSize, false}, {"one byte over", kMaxWorkbookFileSize + 1, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray text(row.size, '\n');
        bool refused = false;
        try {
            CheckWorkbookSize(QStringLiteral("/work/job.svwb"), text);
        } catch (const WorkbookFileError &error) {
            refused = true;
            // The size is said to the byte, and no file was there to be left as it was.
            EXPECT_EQ(error.message(),
                      QStringLiteral("The workbook \"job.svwb\" was not saved: at 268435457 bytes it is larger "
                                     "than the 268435456 bytes (256 MB) a workbook may have, and could not be "
                                     "opened again. Nothing was written."));
        }
        EXPECT_EQ(refused, row.refused);
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.svwb"));
    SaveWorkbookFile(path, sampleWorkbook());
    const QByteArray before = testsupport::ReadFileBytes(path);
    // One text of 34.5 MB (in UTF-8) shared by eight cells: the workbook costs little memory, its
    // file is past the cap.
    const QString shared(11'500'000, QChar(0x20AC));
    Workbook huge = sampleWorkbook();
    for (int row = 1; row <= 8; ++row)
        huge.Sheets.back().Cells.push_back({QStringLiteral("A%1").arg(row), QString(), 1.0, shared});
    QString message;
    {
        testsupport::FileSizeLimit limit(1024 * 1024);
        ASSERT_TRUE(limit.valid());
        try {
            SaveWorkbookFile(path, huge);
        } catch (const WorkbookFileError &error) {
            message = error.message();
        }
    }
    EXPECT_EQ(message,
              QStringLiteral("The workbook \"job.svwb\" was not saved: at %1 bytes it is larger than the "
                             "268435456 bytes (256 MB) a workbook may have, and could not be opened again. The "
                             "file on disk is as it was.")
                  .arg(WriteWorkbookText(huge).size()));
    EXPECT_EQ(testsupport::ReadFileBytes(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("job.svwb")});
}

namespace {

// Another process holds the workbook's save lock until it is told to let go, as another session's
// save does.
class LockHolder
{
public:
    explicit LockHolder(const QString &path)
    {
        if (::pipe(m_held) != 0 || ::pipe(m_release) != 0)
            return;
        m_child = fork();
        if (m_child == 0) {
            char answer = '0';
            try {
                const WorkbookSaveLock lock(path);
                answer = '1';
                (void)!::write(m_held[1], &answer, 1);
                (void)!::read(m_release[0], &answer, 1);
            } catch (...) {
                (void)!::write(m_held[1], &answer, 1);
            }
            _exit(0);
        }
        char answer = '0';
        m_holding = m_child > 0 && ::read(m_held[0], &answer, 1) == 1 && answer == '1';
    }
    ~LockHolder()
    {
        release();
        for (int fd : {m_held[0], m_held[1], m_release[0], m_release[1]})
            if (fd >= 0)
                ::close(fd);
    }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    bool holding() const { return m_holding; }
    void release()
    {
        if (m_child <= 0)
            return;
        (void)!::write(m_release[1], "x", 1);
        int status = 0;
        waitpid(m_child, &status, 0);
        m_child = -1;
    }

private:
    int m_held[2] = {-1, -1};
    int m_release[2] = {-1, -1};
    pid_t m_child = -1;
    bool m_holding = false;
};

// Every name in the folder, hidden ones and links included, with what each is.
QStringList folderEntries(const QString &folder)
{
    QStringList shown;
    for (const QFileInfo &entry :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        shown << entry.fileName() +
                (entry.isSymLink()   ? QStringLiteral(" -> ") + entry.symLinkTarget()
                     : entry.isDir() ? QStringLiteral("/")
                                     : QStringLiteral(" ") + QString::number(entry.size()));
    return shown;
}

} // namespace

// What earlier saves used as their lock, ".<name>.lock", may be found as a folder, a link to
// nothing or to another file, or a file nobody may open: the lock is the workbook itself, so a
// second save waits for the first all the same, and what stands there is neither followed nor
// changed.
TEST(WorkbookFile, TheSaveLockHoldsWhateverStandsAtTheOldLockName)
{
    enum class AtLockName { Nothing, Folder, DanglingLink, LinkToAFile, FileNobodyOpens };
    struct Row
    {
        const char *name;
        AtLockName at;
        bool workbookThere;
    };
    const Row rows[] = {
        {"nothing", AtLockName::Nothing, true},
        {"a folder", AtLockName::Folder, true},
        {"a link to nothing outside the folder", AtLockName::DanglingLink, true},
        {"a link to a file outside the folder", AtLockName::LinkToAFile, true},
        {"a file nobody may open", AtLockName::FileNobodyOpens, true},
        {"a folder, no workbook yet", AtLockName::Folder, false},
        {"a link to nothing, no workbook yet", AtLockName::DanglingLink, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        QTemporaryDir outside;
        const QString path = dir.filePath(QStringLiteral("job.svwb"));
        const QString lockName = dir.filePath(QStringLiteral(".job.svwb.lock"));
        const QString other = outside.filePath(QStringLiteral("other.txt"));
        ASSERT_TRUE(testsupport::WriteFileBytes(other, "another file"));
        if (row.workbookThere)
            SaveWorkbookFile(path, sampleWorkbook());
        switch (row.at) {
        case AtLockName::Nothing:
            break;
        case AtLockName::Folder:
            ASSERT_TRUE(QDir().mkdir(lockName));
            break;
        case AtLockName::DanglingLink:
            ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("made-by-the-lock")), lockName));
            break;
        case AtLockName::LinkToAFile:
            ASSERT_TRUE(QFile::link(other, lockName));
            break;
        case AtLockName::FileNobodyOpens:
            ASSERT_TRUE(testsupport::WriteFileBytes(lockName, QByteArray()));
            ASSERT_EQ(::chmod(QFile::encodeName(lockName).constData(), 0), 0);
            break;
        }
        const QStringList inFolder = folderEntries(dir.path());
        const QStringList inOutside = folderEntries(outside.path());

        LockHolder holder(path);
        ASSERT_TRUE(holder.holding());
        int waits = 0;
        try {
            const WorkbookSaveLock lock(path, [&waits] { return ++waits < 5; });
            ADD_FAILURE() << "taken while another session holds it";
        } catch (const WorkbookFileError &error) {
            // Where no workbook was there yet, nothing is said to be left as it was.
            EXPECT_EQ(error.message(),
                      QStringLiteral("The workbook \"job.svwb\" was not saved: the wait for another "
                                     "session's save of it was cancelled. ") +
                          (row.workbookThere ? QStringLiteral("The file on disk is as it was.")
                                             : QStringLiteral("Nothing was written.")));
        }
        EXPECT_EQ(waits, 5);
        holder.release();
        waits = 0;
        {
            const WorkbookSaveLock lock(path, [&waits] { return ++waits < 5; });
            EXPECT_EQ(waits, 0) << "free once the other session let go";
            SaveWorkbookFile(path, sampleWorkbook());
        }
        EXPECT_EQ(OpenWorkbookFile(path), sampleWorkbook());
        QStringList expected = inFolder;
        if (!row.workbookThere)
            expected << QStringLiteral("job.svwb ") + QString::number(validText().size());
        EXPECT_EQ(folderEntries(dir.path()), expected);
        EXPECT_EQ(folderEntries(outside.path()), inOutside);
        EXPECT_EQ(testsupport::ReadFileBytes(other), "another file");
    }
}
