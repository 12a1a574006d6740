// The version reader: a packed version converts back to its dotted text; our binaries carry the build's version for it
// to read; a missing file raises, a file without version information keeps the texts read before.
#include "control/getVer.h"

#include "common/TestFiles.h"

#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>

TEST(GetVer, PackedNumbersConvertBackToTheirText)
{
    // The packing rules themselves are the update check's table (PackedVersion packs through
    // the version reader).
    struct Row
    {
        const char *text;
        const char *back;
    };
    const Row rows[] = {
        {"9.0.1.14", "9.0.1.14"},
        {"9,0,1,14", "9.0.1.14"},
        {"9.1", "9.1.0.0"},
        {"1.256.0.0", "2.0.0.0"},
        {"x.2.y.4", "0.2.0.4"},
        {"", "0.0.0.0"},
        {"255.255.255.255", "255.255.255.255"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(
            TZavGetVersionInfo::VersionAsString(TZavGetVersionInfo::StringToVersion(QString::fromLatin1(row.text))),
            QLatin1String(row.back));
    }
    // Pins the byte order, which a round trip alone would not catch if both directions swapped it:
    // 9, 0, 1, 14 become the bytes 09 00 01 0E, first part highest.
    EXPECT_EQ(TZavGetVersionInfo::StringToVersion(QStringLiteral("9.0.1.14")), 0x0900010Eu);
}

TEST(GetVer, OurBinariesCarryTheBuildsVersion)
{
    Dl_info info{};
    // Finds the path of whichever loaded module exports the class factory entry; dladdr returns 0
    // on failure, so a symbol that was not found stops the test here.
    ASSERT_NE(dladdr(dlsym(RTLD_DEFAULT, "DllGetClassObject"), &info), 0);
    for (const QString &binary : {QString::fromLocal8Bit(info.dli_fname), QStringLiteral(SCRIBVANE_UPDATER_PATH)}) {
        SCOPED_TRACE(binary.toStdString());
        TZavGetVersionInfo reader;
        reader.FileName = binary;
        reader.Execute();
        EXPECT_EQ(reader.FileVerNum(), QStringLiteral(SCRIBVANE_FILE_VERSION));
        EXPECT_EQ(reader.ProdVerNum(), QStringLiteral(SCRIBVANE_FILE_VERSION));
    }
    // A fresh reader with no file name set and no Execute, so this version cannot be left over
    // from the loop.
    TZavGetVersionInfo reader;
    EXPECT_EQ(reader.InstanceVerNum(), QStringLiteral(SCRIBVANE_FILE_VERSION));
}

TEST(GetVer, AMissingFileRaisesAndAFileWithoutVersionKeepsTheTexts)
{
    QTemporaryDir folder;
    TZavGetVersionInfo reader;
    reader.FileName = QStringLiteral(SCRIBVANE_UPDATER_PATH);
    reader.Execute();
    const QString version = reader.FileVerNum();
    // With an empty text here, the comparisons below would pass without showing that anything was
    // kept.
    ASSERT_FALSE(version.isEmpty());

    reader.FileName = folder.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(testsupport::WriteFileBytes(reader.FileName, "no version here"));
    // The same reader is reused on purpose: this call must return without raising and leave both
    // texts from the updater in place.
    reader.Execute();
    EXPECT_EQ(reader.FileVerNum(), version);
    EXPECT_EQ(reader.ProdVerNum(), version);

    reader.FileName = folder.filePath(QStringLiteral("missing.ocx"));
    try {
        reader.Execute();
        // FAIL returns from the test rather than throwing, so the handler below sees only what
        // Execute raised.
        FAIL() << "a missing file must raise";
    } catch (const eGetVerException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("File does not exist: ") + reader.FileName);
    }
}

TEST(GetVer, TheRevisionNumberComesFromTheEventWhenOneIsSet)
{
    TZavGetVersionInfo reader;
    reader.setRevisionNumber(QStringLiteral("stored"));
    EXPECT_EQ(reader.RevisionNumber(), QStringLiteral("stored"));
    // The name is only handed on to the event; Execute is not called, so no such file has to
    // exist.
    reader.FileName = QStringLiteral("ScribvaneXL.xlam");
    reader.OnGetRevisionNumber = [&](const QString &file, QString &revision, QObject *sender) {
        EXPECT_EQ(file, QStringLiteral("ScribvaneXL.xlam"));
        EXPECT_EQ(sender, &reader);
        revision = QStringLiteral("16.0.1");
    };
    // The event's text wins over the stored one. Were the event not called, "stored" would come
    // back and fail here, so the checks inside it cannot be skipped unnoticed.
    EXPECT_EQ(reader.RevisionNumber(), QStringLiteral("16.0.1"));
}
