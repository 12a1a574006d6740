// Invariants: an INI file read and written unchanged comes back byte for byte; writes touch only
// the value they change (key spelling, comments, blank lines, order and line ends kept); names
// match without regard to case; values are raw; 8-bit legacy files are read as CP1252 and
// written as UTF-8; a file that cannot be written or read is never replaced or truncated; a write
// the system refuses (a full disk) says the system's reason; a pipe, device or folder under the
// settings name is refused without being opened.
#include "platform/ini/IniFile.h"

#include "common/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString fixture(const char *name)
{
    return QStringLiteral(SCRIBVANE_FIXTURES_DIR "/ini/") + QLatin1String(name);
}

} // namespace

TEST(IniFile, UnchangedDocumentSerialisesByteForByte)
{
    const QList<QByteArray> inputs = {
        readAll(fixture("settings.ini")),
        QByteArray("[A]\nx=1\r\n[B]\ry = 2 \n; note\n\nloose line"),
        QByteArray("\xEF\xBB\xBF[S]\r\nk=\xC3\xA9\r\n"),
        QByteArray(),
    };
    for (const QByteArray &in : inputs) {
        SCOPED_TRACE(in.left(40).toStdString());
        ini::IniDocument doc;
        doc.parse(in);
        EXPECT_EQ(doc.serialize(), in);
    }
}

// Exactly one byte-order mark is taken off on read; text that begins with U+FEFF keeps it, so a
// save and a reload give back the same text, and saving that again the same bytes.
TEST(IniFile, ByteOrderMarksSurviveSaveAndReload)
{
    const QString feff(QChar(0xFEFF));
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"UTF-16 text starting with U+FEFF", QByteArray("\xFF\xFE\xFF\xFE\xFF\xFE", 6), feff + feff},
        {"UTF-16 section", QByteArray("\xFF\xFE[\0S\0]\0", 8), QStringLiteral("[S]")},
        {"two UTF-8 marks", QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[S]\r\nk=v\r\n"),
         feff + QStringLiteral("[S]\r\nk=v\r\n")},
        {"one UTF-8 mark", QByteArray("\xEF\xBB\xBF[S]\r\nk=v\r\n"), QStringLiteral("[S]\r\nk=v\r\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ini::IniDocument doc;
        doc.parse(c.bytes);
        QString text;
        for (const QByteArray &b : {doc.serialize()}) {
            ini::IniDocument again;
            again.parse(b);
            EXPECT_EQ(again.serialize(), b);
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
            text = utf8(b.startsWith("\xEF\xBB\xBF") ? b.mid(3) : b);
        }
        EXPECT_EQ(text, c.text);
    }
}

TEST(IniFile, ReadsWithProfileSemantics)
{
    ini::IniDocument doc;
    doc.parse(readAll(fixture("settings.ini")));
    struct Case
    {
        const char *section, *key, *expected;
    };
    const Case cases[] = {
        {"main", "show layer panel", "1"},
        {"MAIN", "Default Folder", "C:\\Plans\\A-101.pdf"},
        {"Main", "Top", "120"},
        {"Keyboard Shortcuts", "Zoom In Shortcut", "Ctrl+Up"},
        {"Main", "; window keys follow", "<def>"},
        {"Main", "Zoom In Shortcut", "<def>"},
        {"Nope", "Top", "<def>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(doc.readString(QString::fromLatin1(c.section), QString::fromLatin1(c.key), QStringLiteral("<def>")),
                  QString::fromLatin1(c.expected))
            << c.section << "/" << c.key;
    EXPECT_EQ(doc.keyNames(QStringLiteral("main")),
              (QStringList{"Show Layer Panel", "Default Folder", "Top", "Width"}));
    EXPECT_EQ(doc.sectionNames(), (QStringList{"Main", "Keyboard Shortcuts", "dlgAdvScale"}));
}

TEST(IniFile, WritesRoundTripAgainstFixture)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ScribvaneXL.ini"));
    QFile::copy(fixture("settings.ini"), path);
    {
        ini::IniFile f(path);
        f.writeBool(QStringLiteral("MAIN"), QStringLiteral("show layer panel"), false);
        f.writeInteger(QStringLiteral("Main"), QStringLiteral("Top"), 130);
        f.writeString(QStringLiteral("Main"), QStringLiteral("Last Drawing"),
                      QStringLiteral("\\\\server\\share\\B 2.tif"));
        f.writeInteger(QStringLiteral("New Dialog"), QStringLiteral("Width"), 340);
        QString error;
        ASSERT_TRUE(f.updateFile(&error)) << error.toStdString();
    }
    EXPECT_EQ(readAll(path), readAll(fixture("settings_after.ini")));
}

TEST(IniFile, IntegersAcceptHexAndFallBackOnText)
{
    ini::IniDocument doc;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.ini"));
    writeAll(path, "[S]\nhex=0x1F\ndec=-42\nbad=12abc\nempty=\nbool0=0\nbool5=5\n");
    ini::IniFile f(path);
    EXPECT_EQ(f.readInteger(QStringLiteral("S"), QStringLiteral("hex"), 7), 31);
    EXPECT_EQ(f.readInteger(QStringLiteral("S"), QStringLiteral("dec"), 7), -42);
    EXPECT_EQ(f.readInteger(QStringLiteral("S"), QStringLiteral("bad"), 7), 7);
    EXPECT_EQ(f.readInteger(QStringLiteral("S"), QStringLiteral("empty"), 7), 7);
    EXPECT_EQ(f.readInteger(QStringLiteral("S"), QStringLiteral("missing"), 7), 7);
    EXPECT_FALSE(f.readBool(QStringLiteral("S"), QStringLiteral("bool0"), true));
    EXPECT_TRUE(f.readBool(QStringLiteral("S"), QStringLiteral("bool5"), false));
    EXPECT_TRUE(f.readBool(QStringLiteral("S"), QStringLiteral("missing"), true));
    EXPECT_EQ(f.readString(QStringLiteral("S"), QStringLiteral("empty"), QStringLiteral("d")), QString());
}

TEST(IniFile, LegacyCp1252IsReadAndRewrittenAsUtf8)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("legacy.ini"));
    QFile::copy(fixture("legacy_cp1252.ini"), path);
    ini::IniFile f(path);
    EXPECT_EQ(f.readString(QStringLiteral("Main"), QStringLiteral("Job Name"), QString()),
              QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC Plaza"));
    f.writeString(QStringLiteral("Main"), QStringLiteral("Units"), QStringLiteral("1"));
    ASSERT_TRUE(f.updateFile());
    EXPECT_EQ(readAll(path), QByteArray("[Main]\r\nJob Name=Caf\xC3\xA9 \xE2\x82\xAC Plaza\r\nUnits=1\r\n"));
}

TEST(IniFile, MixedLegacyAndUtf8LinesAreBothRead)
{
    ini::IniDocument doc;
    doc.parse("[Main]\r\nOld=Caf\xe9\r\nNew=Caf\xc3\xa9\r\n");
    EXPECT_EQ(doc.readString(QStringLiteral("Main"), QStringLiteral("Old"), QString()),
              QString::fromUtf8("Caf\xC3\xA9"));
    EXPECT_EQ(doc.readString(QStringLiteral("Main"), QStringLiteral("New"), QString()),
              QString::fromUtf8("Caf\xC3\xA9"));
    EXPECT_EQ(doc.serialize(), QByteArray("[Main]\r\nOld=Caf\xc3\xa9\r\nNew=Caf\xc3\xa9\r\n"));

    // A sequence cut off at the end of the file is legacy text, not dropped.
    doc.parse("[S]\nk=\xe2\x82");
    EXPECT_EQ(doc.readString(QStringLiteral("S"), QStringLiteral("k"), QString()),
              QString::fromUtf8("\xC3\xA2\xE2\x80\x9A"));
}

TEST(IniFile, DeleteAndEraseKeepTheRest)
{
    ini::IniDocument doc;
    doc.parse("[A]\nx=1\ny=2\n[B]\nz=3\n[a]\nw=4\n");
    EXPECT_TRUE(doc.deleteKey(QStringLiteral("a"), QStringLiteral("X")));
    EXPECT_FALSE(doc.deleteKey(QStringLiteral("a"), QStringLiteral("X")));
    EXPECT_TRUE(doc.eraseSection(QStringLiteral("A")));
    EXPECT_EQ(doc.serialize(), QByteArray("[B]\nz=3\n"));
}

TEST(IniFile, RefusesNamesAndValuesThatWouldBreakTheFile)
{
    ini::IniDocument doc;
    EXPECT_THROW(doc.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("a\r\n[Evil]")),
                 ini::IniError);
    EXPECT_THROW(doc.writeString(QStringLiteral("A"), QStringLiteral("k=v"), QStringLiteral("1")), ini::IniError);
    EXPECT_THROW(doc.writeString(QStringLiteral("A]"), QStringLiteral("k"), QStringLiteral("1")), ini::IniError);
    EXPECT_THROW(doc.writeString(QString(), QStringLiteral("k"), QStringLiteral("1")), ini::IniError);
    EXPECT_TRUE(doc.serialize().isEmpty());
}

TEST(IniFile, HandlesOnOneFileShareTheirValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shared.ini"));
    ini::IniFile outer(path);
    {
        ini::IniFile inner(path);
        inner.writeString(QStringLiteral("Dialog"), QStringLiteral("Top"), QStringLiteral("5"));
        ASSERT_TRUE(inner.updateFile());
    }
    outer.writeString(QStringLiteral("Main"), QStringLiteral("Top"), QStringLiteral("6"));
    ASSERT_TRUE(outer.updateFile());
    EXPECT_EQ(readAll(path), QByteArray("[Dialog]\r\nTop=5\r\n[Main]\r\nTop=6\r\n"));
}

TEST(IniFile, UnwritableFolderFailsAndKeepsTheOldFile)
{
    // Permissions do not bind root, who runs the tests in CI; a folder that has turned into a
    // regular file stops every writer.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("settings"));
    const QString path = folder + QStringLiteral("/keep.ini");
    ASSERT_TRUE(QDir().mkpath(folder));
    writeAll(path, "[Main]\r\nTop=1\r\n");
    QString error;
    {
        ini::IniFile f(path);
        f.writeInteger(QStringLiteral("Main"), QStringLiteral("Top"), 2);
        ASSERT_TRUE(QDir(dir.path()).rename(QStringLiteral("settings"), QStringLiteral("moved")));
        writeAll(folder, "not a folder");
        EXPECT_FALSE(f.updateFile(&error));
        EXPECT_TRUE(f.isModified()); // what was not written is still to write
        ASSERT_TRUE(QFile::remove(folder));
        ASSERT_TRUE(QDir(dir.path()).rename(QStringLiteral("moved"), QStringLiteral("settings")));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path), QByteArray("[Main]\r\nTop=1\r\n"));
}

TEST(IniFile, UnreadableFileIsNeverOverwritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.ini"));
    QByteArray big("[Main]\r\nTop=1\r\n");
    big.append(QByteArray(ini::kMaxIniFileBytes, ';'));
    writeAll(path, big);
    ini::IniFile f(path);
    EXPECT_FALSE(f.loadError().isEmpty());
    EXPECT_EQ(f.readInteger(QStringLiteral("Main"), QStringLiteral("Top"), 9), 9);
    f.writeInteger(QStringLiteral("Main"), QStringLiteral("Top"), 2);
    QString error;
    EXPECT_FALSE(f.updateFile(&error));
    EXPECT_EQ(QFileInfo(path).size(), big.size());
}

TEST(IniFile, AFullDiskKeepsTheOldFileAndSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ScribvaneXL.ini"));
    const QByteArray before = "[Main]\r\nLast=1\r\n";
    writeAll(path, before);
    ini::IniFile file(path);
    // Small enough to sit in a write buffer until the end: only the last flush meets the refusal.
    file.writeString(QStringLiteral("Main"), QStringLiteral("Notes"), QString(10000, u'n'));
    QString error;
    bool written = true;
    {
        testsupport::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.valid());
        written = file.updateFile(&error);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(error, QStringLiteral("Unable to write settings file %1: %2").arg(path, qt_error_string(EFBIG)));
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ScribvaneXL.ini")});
}

TEST(IniFile, APipeADeviceOrAFolderIsRefusedUnopened)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.ini"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.ini"));
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Row
    {
        const char *name;
        QString path;
        const char *says;
    };
    const Row rows[] = {{"pipe", fifo, "it is a pipe, not a file"},
                        {"device", QStringLiteral("/dev/zero"), "it is a device, not a file"},
                        {"folder", folder, "it is a folder, not a file"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ini::IniFile file(row.path);
        EXPECT_EQ(file.loadError(),
                  QStringLiteral("Unable to read settings file %1: %2").arg(row.path, QLatin1String(row.says)));
        file.writeString(QStringLiteral("Main"), QStringLiteral("Last"), QStringLiteral("1"));
        EXPECT_FALSE(file.updateFile());
    }
}

// Another session or an administrator changes the file while this one holds it: a save puts in
// only what this writer changed since it read the file (a value it set that it never read is its
// change) and keeps everything else as the file has it by then.
TEST(IniFile, ASaveWritesOnlyTheValuesChangedHereOverTheFileAsItIsNow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    writeAll(path, "[Main]\r\nA=1\r\nB=1\r\nC=1\r\n");
    ini::IniFile f(path);
    // Meanwhile an administrator changes B and adds D, with an editor.
    writeAll(path, "; edited\r\n[Main]\r\nA=1\r\nB=2\r\nC=1\r\nD=4\r\n");
    f.writeString(QStringLiteral("Main"), QStringLiteral("A"), QStringLiteral("5")); // changed here
    f.writeString(QStringLiteral("Main"), QStringLiteral("B"), QStringLiteral("1")); // as read: not a change
    f.deleteKey(QStringLiteral("Main"), QStringLiteral("C"));
    f.writeString(QStringLiteral("Main"), QStringLiteral("D"), QStringLiteral("9")); // never seen, file has it
    f.writeString(QStringLiteral("Main"), QStringLiteral("E"), QStringLiteral("6")); // never seen, file lacks it
    ASSERT_TRUE(f.updateFile());
    EXPECT_EQ(readAll(path), QByteArray("; edited\r\n[Main]\r\nA=5\r\nB=2\r\nD=9\r\nE=6\r\n"));
    EXPECT_EQ(f.readString(QStringLiteral("Main"), QStringLiteral("B"), {}), QStringLiteral("2"))
        << "the handle reads the file as saved";
}

// Two sessions, each knowing the settings as it read them: the second one's save keeps the value
// the first one's setup changed, and adds its own change.
TEST(IniFile, TwoWritersEachWriteOnlyTheirOwnChanges)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    writeAll(path, "[Main]\r\nTheme=1\r\nUnits=1\r\n");
    ini::KnownValues first, second;
    {
        ini::IniFile f(path);
        first.noteRead(f);
    }
    {
        ini::IniFile f(path);
        second.noteRead(f);
        f.writeString(QStringLiteral("Main"), QStringLiteral("Theme"), QStringLiteral("3"));
        f.writeString(QStringLiteral("Main"), QStringLiteral("Units"), QStringLiteral("1"));
        ASSERT_TRUE(f.updateFile(second));
    }
    ini::IniFile f(path);
    f.writeString(QStringLiteral("Main"), QStringLiteral("Theme"), QStringLiteral("1")); // as the first read it
    f.writeString(QStringLiteral("Main"), QStringLiteral("Units"), QStringLiteral("2"));
    ASSERT_TRUE(f.updateFile(first));
    EXPECT_EQ(readAll(path), QByteArray("[Main]\r\nTheme=3\r\nUnits=2\r\n"));
}

// Two sessions started on a file that lacked a key. A session that set it saves its value, also
// after the other saved its own first; a session that only read the key's default and writes it
// back unchanged changed nothing, and leaves the other's value.
TEST(IniFile, AKeyTheFileLackedWhenTheSessionStartedIsTheSettersChange)
{
    struct Row
    {
        const char *name;
        bool firstReadsTheDefault; // else it sets a folder of its own
        const char *kept;
    };
    const Row rows[] = {{"both set the key: the later save's value", false, "/plans/first"},
                        {"the first only read the default: the second's value", true, "/plans/second"}};
    const QString main = QStringLiteral("Main"), folder = QStringLiteral("Drawing Folder");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        writeAll(path, "[Main]\r\nTheme=1\r\n");
        ini::KnownValues first, second;
        QString firstFolder = QStringLiteral("/plans/first");
        {
            ini::IniFile f(path);
            first.noteRead(f);
            if (row.firstReadsTheDefault)
                firstFolder = f.readString(main, folder, QString());
        }
        {
            ini::IniFile f(path);
            second.noteRead(f);
            f.writeString(main, folder, QStringLiteral("/plans/second"));
            ASSERT_TRUE(f.updateFile(second));
        }
        ini::IniFile f(path);
        f.writeString(main, folder, firstFolder);
        f.writeString(main, QStringLiteral("Theme"), QStringLiteral("1"));
        ASSERT_TRUE(f.updateFile(first));
        EXPECT_EQ(readAll(path), QByteArray("[Main]\r\nTheme=1\r\nDrawing Folder=") + row.kept + "\r\n");
    }
}

// A settings file marked read-only is refused with its name and left exactly as it was (not
// replaced by a file of the saver's); a save that changes nothing asks nothing of it.
TEST(IniFile, AReadOnlyFileIsRefusedAndLeftAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.ini"));
    writeAll(path, "[Main]\r\nTop=1\r\n");
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0444), 0);
    struct stat before = {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &before), 0);
    ini::IniFile f(path);
    f.writeInteger(QStringLiteral("Main"), QStringLiteral("Top"), 1);
    EXPECT_TRUE(f.updateFile()) << "nothing changed";
    f.writeInteger(QStringLiteral("Main"), QStringLiteral("Top"), 2);
    QString error;
    EXPECT_FALSE(f.updateFile(&error));
    EXPECT_EQ(error, QStringLiteral("The settings file %1 is read-only").arg(path));
    struct stat after = {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(readAll(path), QByteArray("[Main]\r\nTop=1\r\n"));
}

// A save puts many values in at once in one pass over the lines; the file it makes is the one
// the same writes made one after another and then the deletions would make, to the byte: keys
// after a section's last key, before its trailing comments and blank lines; new sections at the
// end in the order of their first write; line ends as the file has them; of duplicate sections
// and keys only the first taken.
TEST(IniFile, ManyChangesAtOnceMakeTheFileOneAfterAnotherWould)
{
    using Change = ini::IniDocument::Change;
    struct Row
    {
        const char *name;
        QByteArray text;
        std::vector<Change> changes;
    };
    const QString s = QStringLiteral("Main"), t = QStringLiteral("Other");
    const Row rows[] = {
        {"values changed in place, spelling kept",
         "[main]\r\n Theme = 1\r\nUnits=2\r\n",
         {{s, QStringLiteral("theme"), QStringLiteral("3")}, {s, QStringLiteral("Units"), QStringLiteral("4")}}},
        {"new keys before trailing comments and blanks",
         "[Main]\r\nA=1\r\n; note\r\n\r\n[Other]\r\nB=1\r\n",
         {{s, QStringLiteral("C"), QStringLiteral("1")},
          {s, QStringLiteral("D"), QStringLiteral("2")},
          {t, QStringLiteral("E"), QStringLiteral("3")}}},
        {"new sections in the order of their first write",
         "[Main]\nA=1\n",
         {{QStringLiteral("Z"), QStringLiteral("K"), QStringLiteral("1")},
          {QStringLiteral("Y"), QStringLiteral("K"), QStringLiteral("2")},
          {QStringLiteral("z"), QStringLiteral("L"), QStringLiteral("3")}}},
        {"last line without a line end",
         "[Main]\r\nA=1",
         {{s, QStringLiteral("B"), QStringLiteral("2")}, {t, QStringLiteral("C"), QStringLiteral("3")}}},
        {"deletion of the last line without a line end and a new section",
         "[Main]\nA=1\nB=2",
         {{t, QStringLiteral("C"), QStringLiteral("3")}, {s, QStringLiteral("B"), QString(), true}}},
        {"deletion and a new key where the deleted one was",
         "[Main]\r\nA=1\r\nB=2\r\n\r\n",
         {{s, QStringLiteral("C"), QStringLiteral("3")}, {s, QStringLiteral("B"), QString(), true}}},
        {"duplicate sections and keys: the first taken",
         "[Main]\r\nA=1\r\nA=2\r\n[Other]\r\n[MAIN]\r\nA=3\r\n",
         {{s, QStringLiteral("A"), QStringLiteral("9")}, {s, QStringLiteral("B"), QStringLiteral("8")}}},
        {"a section with no keys and lines that are not keys",
         "[Main]\r\n; only a comment\r\n[Other]\r\nnot a key\r\n",
         {{s, QStringLiteral("A"), QStringLiteral("1")}, {t, QStringLiteral("B"), QStringLiteral("2")}}},
        {"deletion of what is not there, and a write then a deletion of one key",
         "[Main]\r\nA=1\r\n",
         {{s, QStringLiteral("Q"), QString(), true},
          {s, QStringLiteral("A"), QStringLiteral("5")},
          {s, QStringLiteral("A"), QString(), true}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ini::IniDocument oneByOne;
        oneByOne.parse(row.text);
        for (const Change &c : row.changes)
            if (!c.remove)
                oneByOne.writeString(c.section, c.key, c.value);
        for (const Change &c : row.changes)
            if (c.remove)
                oneByOne.deleteKey(c.section, c.key);
        ini::IniDocument atOnce;
        atOnce.parse(row.text);
        atOnce.applyChanges(row.changes);
        EXPECT_EQ(atOnce.serialize().toStdString(), oneByOne.serialize().toStdString());
    }
}
