// Invariants: loading keeps only set headers and style lines, gives every style from the third
// line on an index (its position when it has none, the next number above all when it reads 0)
// and ends each rewritten line with the rest after the index, so a six-field line gains a ","; the
// custom marker is -1 in the file and 12 in memory; a file is read with its byte-order mark,
// else as UTF-8 when valid, else as CP1252, and written as UTF-8, so a file the program wrote
// comes back byte for byte; a save leaves the new file, the previous one as ".~ini" and no
// ".tmp"; a failed write leaves the file and the lines in memory as they were and says the
// system's reason (a full disk too); a pipe, device or folder named as the file is refused unread.
#include "StyleSetFiles.h"
#include "dialogs/ZavAdvStyleSet.h"

#include "common/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Starts with the bytes FF FE and then copies the string's 16-bit units as they lie in memory, two
// bytes each, which gives UTF-16LE on a little-endian machine.
QByteArray utf16le(const QString &text)
{
    return QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// The first two lines are exempt from renumbering, so tests put their own lines after these; the
// first one appended is at position 2.
const QByteArray kDefaults = "[Default]=0\r\n  Default=0,0,0,1,2,1\r\n";

struct LoadCase
{
    const char *name;
    QByteArray file; // empty: no file at all
    QStringList lines;
};

} // namespace

TEST(StyleSetFile, LoadingRenumbersAndKeepsOnlySetsAndStyles)
{
    const QStringList defaults{"[Default]=0", "  Default=0,0,0,1,2,1"};
    // Positions count from 0, so A=1,2 on the fourth line gets index 3 and empty fields up to it.
    // Under [Big]=50 the highest style index is 9, so the styles reading 0 and +0 become 10 and
    // 11. The index alone is rewritten in decimal: $10 becomes 16 while $FF stays. [open=3 lacks
    // its closing bracket and is dropped.
    const LoadCase cases[] = {
        {"no file gives the default set and style", QByteArray(), defaults},
        {"a style without a number gets one above the highest; the rest gains a trailing comma",
         kDefaults + "[Mine]=5\r\n  Red=255,0,0,2,1,7\r\n  Blue=16711680,3,0,1,3,0\r\n",
         defaults + QStringList{"[Mine]=5", "  Red=255,0,0,2,1,7,", "  Blue=16711680,3,0,1,3,8,"}},
        {"comments, blank lines and other lines are dropped",
         "; made by hand\r\n\r\n[Default]=0\r\nGarbage=1,2\r\n  Default=0,0,0,1,2,1\r\n[open=3\r\n"
         "  A=1,0,0,1,4,3,4,x\r\n",
         defaults + QStringList{"  A=1,0,0,1,4,3,4,x"}},
        {"the custom marker's -1 becomes 12", kDefaults + "  C=255,-1,0,1,4,3,4,ABC\r\n",
         defaults + QStringList{"  C=255,12,0,1,4,3,4,ABC"}},
        {"a missing index takes the line's position", kDefaults + "[S]=4\r\n  A=1,2\r\n",
         defaults + QStringList{"[S]=4", "  A=1,2,,,,3,"}},
        {"styles reading 0 are numbered in turn; set numbers do not count",
         kDefaults + "[Big]=50\r\n  A=1,0,0,1,4,0\r\n  B=1,0,0,1,4,9,4,t\r\n  C=1,0,0,1,4,+0,4,u\r\n",
         defaults + QStringList{"[Big]=50", "  A=1,0,0,1,4,10,", "  B=1,0,0,1,4,9,4,t", "  C=1,0,0,1,4,11,4,u"}},
        {"the first two lines are never renumbered",
         "[Default]=0\r\n  Default=0,0,0,1,2,0\r\n  A=0,0,0,1,4,0\r\n",
         {"[Default]=0", "  Default=0,0,0,1,2,0", "  A=0,0,0,1,4,1,"}},
        {"two lines or fewer stay as read", "  Lone=5\r\n", {"  Lone=5"}},
        {"LF and CR line ends", "[Default]=0\n  Default=0,0,0,1,2,1\r  X=1,0,0,1,4,5\n",
         defaults + QStringList{"  X=1,0,0,1,4,5,"}},
        {"numbers other than decimal are written back in decimal", kDefaults + "  H=$FF,0,0,1,4,$10\r\n",
         defaults + QStringList{"  H=$FF,0,0,1,4,16,"}},
        {"the next number never wraps past the largest index",
         kDefaults + "  A=0,0,0,1,4,2147483647\r\n  B=0,0,0,1,4,0\r\n",
         defaults + QStringList{"  A=0,0,0,1,4,2147483647,", "  B=0,0,0,1,4,2147483647,"}},
        {"CP1252 names", kDefaults + "  Caf\xe9 \x80=1,0,0,1,4,3,4,\xe9\r\n",
         defaults + QStringList{QString::fromUtf8("  Café €=1,0,0,1,4,3,4,é")}},
        {"UTF-8 names", kDefaults + "  Caf\xc3\xa9=1,0,0,1,4,3,4,\xc3\xa9\r\n",
         defaults + QStringList{QString::fromUtf8("  Café=1,0,0,1,4,3,4,é")}},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + kDefaults + "  Caf\xc3\xa9=1,0,0,1,4,3\r\n",
         defaults + QStringList{QString::fromUtf8("  Café=1,0,0,1,4,3,")}},
        {"a UTF-16 byte-order mark", utf16le(QString::fromUtf8("[Default]=0\r\n  Default=0,0,0,1,2,1\r\n  é=1\r\n")),
         defaults + QStringList{QString::fromUtf8("  é=1,,,,,2,")}},
    };
    for (const LoadCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        TZavAdvStyleSet styles(nullptr);
        styles.StyleFile = dir.filePath("StyleSets.ini");
        // An empty byte array leaves the path without a file; loading still returns true, with the
        // default set and style as its lines.
        if (!c.file.isEmpty())
            writeBytes(styles.StyleFile, c.file);
        EXPECT_TRUE(styles.LoadStyleSets());
        EXPECT_EQ(styles.SetList()->lines(), c.lines);
    }
    // An object that was given no file name loads the same two default lines.
    TZavAdvStyleSet unnamed(nullptr);
    unnamed.LoadStyleSets();
    EXPECT_EQ(unnamed.SetList()->lines(), defaults);
}

TEST(StyleSetFile, AFileTheProgramWroteComesBackByteForByte)
{
    // The style lines from the third on already have an index and the fields after it, so
    // renumbering changes nothing and a differing byte would come from the encoding, the mark or
    // the marker swap.
    const QByteArray plain = kDefaults + "[Mine]=5\r\n  Red=255,0,0,2,1,7,4,\r\n  Mark=16711680,-1,2,3,17,8,4,AB\r\n" +
        "  Caf\xc3\xa9=65280,11,4,8,53,9,4,\xc3\xa9\r\n";
    for (const QByteArray &file : {plain, QByteArray("\xEF\xBB\xBF") + plain}) {
        SCOPED_TRACE(file.startsWith('\xEF') ? "with a byte-order mark" : "plain UTF-8");
        QTemporaryDir dir;
        TZavAdvStyleSet styles(nullptr);
        styles.StyleFile = dir.filePath("StyleSets.ini");
        writeBytes(styles.StyleFile, file);
        styles.LoadStyleSets();
        // Checking the line between load and save shows -1 turned into 12, so the equal bytes
        // afterwards also prove that saving turned it back.
        EXPECT_EQ((*styles.SetList())[4], "  Mark=16711680,12,2,3,17,8,4,AB");
        styles.SaveStyleSets();
        EXPECT_EQ(readBytes(styles.StyleFile), file);
        EXPECT_EQ(readBytes(dir.filePath("StyleSets.~ini")), file);
        EXPECT_EQ(folderEntries(dir.path()), QStringList({"StyleSets.ini", "StyleSets.~ini"}));
    }
}

TEST(StyleSetFile, OlderFilesAreWrittenBackAsUtf8)
{
    QTemporaryDir dir;
    TZavAdvStyleSet styles(nullptr);
    styles.StyleFile = dir.filePath("StyleSets.ini");
    // The byte E9 followed by "=" is not valid UTF-8, so the file is read as CP1252. The backup
    // keeps that byte, because it holds the earlier file's bytes and not its text encoded again.
    writeBytes(styles.StyleFile, kDefaults + "  Caf\xe9=1,0,0,1,4,3,4,\r\n");
    styles.LoadStyleSets();
    styles.SaveStyleSets();
    EXPECT_EQ(readBytes(styles.StyleFile), kDefaults + "  Caf\xc3\xa9=1,0,0,1,4,3,4,\r\n");
    EXPECT_EQ(readBytes(dir.filePath("StyleSets.~ini")), kDefaults + "  Caf\xe9=1,0,0,1,4,3,4,\r\n");
}

TEST(StyleSetFile, EachSaveKeepsExactlyTheFileBeforeIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("StyleSets.ini");
    TStyleStringList list;
    list.add("[Default]=0");
    list.add("  Default=0,0,0,1,2,1");
    list.SaveToFile(file);
    // No file existed before this save, so there was nothing to back up.
    EXPECT_EQ(folderEntries(dir.path()), QStringList({"StyleSets.ini"}));
    const QByteArray first = readBytes(file);

    list.add("  Second=255,12,0,1,4,2,4,X");
    list.SaveToFile(file);
    const QByteArray second = readBytes(file);
    // The file takes -1 where the list holds 12, and the line ends in CR LF.
    EXPECT_EQ(second, first + "  Second=255,-1,0,1,4,2,4,X\r\n");
    EXPECT_EQ(readBytes(dir.filePath("StyleSets.~ini")), first);
    EXPECT_EQ(list[2], "  Second=255,12,0,1,4,2,4,X"); // memory keeps 12

    list.add("  Third=0");
    list.SaveToFile(file);
    // The backup now holds the second save: it stays one step behind the file, and the first
    // version is gone.
    EXPECT_EQ(readBytes(dir.filePath("StyleSets.~ini")), second);
    EXPECT_EQ(folderEntries(dir.path()), QStringList({"StyleSets.ini", "StyleSets.~ini"}));
}

TEST(StyleSetFile, TheMarkerSwapTouchesOnlyTheSecondFieldOfStyleLines)
{
    TStyleStringList list;
    // Headers and lines without the two leading blanks are left alone. In B nothing follows the
    // marker, yet a comma is written after 12. C's -01 is compared as a number, so it counts as
    // -1. D has its -1 in the third field, which is not the marker.
    list.lines() = {"[Set]=-1,-1", "  A=5,-1,7,8", "  B=5,-1", "  C=5,-01,x", "  D=5,2,-1", "other=1,-1"};
    list.SwapPointStyleCode(-1, 12);
    EXPECT_EQ(list.lines(),
              QStringList({"[Set]=-1,-1", "  A=5,12,7,8", "  B=5,12,", "  C=5,12,x", "  D=5,2,-1", "other=1,-1"}));
}

TEST(StyleSetFile, AMarkerTextEndsAtItsFirstComma)
{
    TStyleStringList list;
    // Loading from bytes also swaps -1 for 12, which is why the parsed marker is the custom one.
    // The text begins after the reserved 4.
    list.loadFromBytes(kDefaults + "  T=0,-1,0,1,4,3,4,A,B\r\n");
    const TZavStyleInfo info = ParseStyleLine(list[2], 2);
    EXPECT_EQ(info.PointStyle, qyxpsCustom);
    EXPECT_EQ(info.PointText, "A");
}

TEST(StyleSetFile, FieldsThatCannotBeReadTakeTheirDefaults)
{
    // The second argument is the index to use when the line has none, here 6. The colour "red"
    // reads as 0, marker 99 as a cross, line style 300 as 0, the empty width as 1 and the fill
    // "wide" as 4. In the full line below, its own index 9 wins over the 0 passed in.
    const TZavStyleInfo info = ParseStyleLine("  Odd=red,99,300,,wide", 6);
    EXPECT_EQ(info, (TZavStyleInfo{6, 0, qyxpsCross, 0, 1, 4, ""}));
    EXPECT_EQ(ParseStyleLine("  Full=255,5,2,3,17,9,4,Q", 0), (TZavStyleInfo{9, 255, qyxpsDiamond, 2, 3, 17, "Q"}));
}

TEST(StyleSetFile, AFailedWriteLeavesTheFileAndTheLines)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("StyleSets.ini");
    writeBytes(file, kDefaults);
    TStyleStringList list;
    // The 12 is there to show that a failed save does not leave the file's -1 in the list.
    list.lines() = {"[Default]=0", "  Default=0,12,0,1,2,1", "  New=1"};
    const QStringList before = list.lines();

    // A folder where the old backup should go cannot be deleted.
    QDir(dir.path()).mkpath("StyleSets.~ini/inside");
    try {
        list.SaveToFile(file);
        ADD_FAILURE() << "the save did not fail";
    } catch (const StyleFileError &e) {
        EXPECT_EQ(e.message(),
                  "Unable to delete old backup file - " + dir.filePath("StyleSets.~ini") + " - Error " +
                      QString::number(EISDIR) + ": " + qt_error_string(EISDIR));
    }
    // The save fails at the backup step, before the old file is replaced, so its bytes are still
    // there.
    EXPECT_EQ(readBytes(file), kDefaults);
    EXPECT_EQ(list.lines(), before);

    // Below a regular file nothing can be written, whoever runs the test.
    const QString blocked = dir.filePath("StyleSets.ini/StyleSets.ini");
    try {
        list.SaveToFile(blocked);
        ADD_FAILURE() << "the save did not fail";
    } catch (const StyleFileError &e) {
        EXPECT_EQ(e.message(),
                  "Unable to write temp file - " + dir.filePath("StyleSets.ini/StyleSets.tmp") + " - Error " +
                      QString::number(ENOTDIR) + ": " + qt_error_string(ENOTDIR));
    }
    EXPECT_EQ(list.lines(), before);
}

TEST(StyleSetFile, ANamelessFileIsNeverWritten)
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    // An empty or relative name would resolve against the current folder, so that becomes an empty
    // one where a stray file would show. EXPECT_THROW carries on after a failure, so the old
    // folder is set back either way.
    QDir::setCurrent(dir.path());
    TStyleStringList list;
    list.add("[Default]=0");
    EXPECT_THROW(list.SaveToFile(QString()), StyleFileError);
    QDir::setCurrent(previous);
    EXPECT_TRUE(folderEntries(dir.path()).isEmpty());
}

TEST(StyleSetFile, AnUnreadableFileIsRefusedAndTheLinesStay)
{
    QTemporaryDir dir;
    TZavAdvStyleSet styles(nullptr);
    // With no file name set, this fills the list with the default lines, giving both refused loads
    // something to leave unchanged.
    styles.LoadStyleSets();
    const QStringList before = styles.SetList()->lines();

    styles.StyleFile = dir.filePath("StyleSets.ini");
    QDir(dir.path()).mkpath("StyleSets.ini"); // a folder where the file should be
    EXPECT_THROW(styles.LoadStyleSets(), StyleFileError);
    EXPECT_EQ(styles.SetList()->lines(), before);

    styles.StyleFile = dir.filePath("Huge.ini");
    // One byte over the limit of 1048576, the smallest size that has to be turned away.
    writeBytes(styles.StyleFile, QByteArray(kMaxStyleFileBytes + 1, '\n'));
    try {
        styles.LoadStyleSets();
        ADD_FAILURE() << "the file was read";
    } catch (const StyleFileError &e) {
        EXPECT_EQ(e.message(), "The style-sets file " + styles.StyleFile + " is larger than 1048576 bytes");
    }
    EXPECT_EQ(styles.SetList()->lines(), before);
}

TEST(StyleSetFile, AFullDiskLeavesTheFileAndSaysWhy)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("StyleSets.ini");
    writeBytes(file, kDefaults);
    TStyleStringList list;
    list.lines() = {"[Default]=0", "  Default=0,12,0,1,2,1"};
    // About 10 KB: small enough to sit in a write buffer until the end.
    for (int i = 0; i < 400; ++i)
        list.lines() << QStringLiteral("  Style %1=1,0,0,1,4,%1,").arg(i);
    try {
        // A limit on file size stands in for the full disk, so the reason is EFBIG. It ends with
        // the try block, before the handler and the checks run.
        testsupport::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.valid());
        list.SaveToFile(file);
        ADD_FAILURE() << "the save did not fail";
    } catch (const StyleFileError &e) {
        EXPECT_EQ(e.message(),
                  "Unable to write temp file - " + dir.filePath("StyleSets.tmp") + " - Error " +
                      QString::number(EFBIG) + ": " + qt_error_string(EFBIG));
    }
    EXPECT_EQ(readBytes(file), kDefaults);
    // Hidden files are listed too, so a leftover .tmp would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"StyleSets.ini"});
}

TEST(StyleSetFile, APipeADeviceOrAFolderIsRefusedUnread)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("Pipe.ini");
    // Opening a pipe for reading normally waits for a writer, and none comes, while /dev/zero has
    // no end. The kind of file therefore has to be found out before reading, or the pipe would
    // hang this test.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath("Folder.ini");
    QDir().mkpath(folder);
    const struct
    {
        const char *name;
        QString path;
        const char *reason;
    } rows[] = {{"pipe", fifo, "it is a pipe, not a file"},
                {"device", "/dev/zero", "it is a device, not a file"},
                {"folder", folder, "it is a folder, not a file"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TStyleStringList list;
        try {
            list.LoadFromFile(row.path);
            ADD_FAILURE() << "the file was read";
        } catch (const StyleFileError &e) {
            EXPECT_EQ(e.message(), "Unable to read style-sets file " + row.path + " - " + row.reason);
        }
    }
}
