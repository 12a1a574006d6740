// The version reader: dotted and comma texts pack into one number a later version of which is
// larger, fields above 255 carrying into the one before, missing fields counting 0; the number
// converts back; our binaries carry the build's version for it to read; a missing file raises,
// a file without version information keeps the texts read before.
#include "control/getVer.h"

#include "common/TestFiles.h"

#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>

TEST(GetVer, VersionTextsPackIntoOneComparableNumber)
{
    struct Row
    {
        const char *text;
        uint32_t packed;
    };
    const Row rows[] = {
        {"9.0.1.14", 0x0900010E},
        {"9,0,1,14", 0x0900010E},
        {"9.1", 0x09010000},
        {"9.1.0.0", 0x09010000},
        {"1.256.0.0", 33554432},
        {"2.0.0.0", 33554432},
        {"", 0},
        {"x.2.y.4", 0x00020004},
        {"1.2.3.4.5", 0x01020304},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(TZavGetVersionInfo::StringToVersion(QString::fromLatin1(row.text)), row.packed);
    }
    EXPECT_EQ(TZavGetVersionInfo::VersionAsString(0x0900010E), QStringLiteral("9.0.1.14"));
    EXPECT_EQ(TZavGetVersionInfo::VersionAsString(0), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(TZavGetVersionInfo::VersionAsString(0xFFFFFFFF), QStringLiteral("255.255.255.255"));
}

TEST(GetVer, OurBinariesCarryTheBuildsVersion)
{
    Dl_info info{};
    ASSERT_NE(dladdr(dlsym(RTLD_DEFAULT, "DllGetClassObject"), &info), 0);
    for (const QString &binary : {QString::fromLocal8Bit(info.dli_fname), QStringLiteral(SCRIBVANE_UPDATER_PATH)}) {
        SCOPED_TRACE(binary.toStdString());
        TZavGetVersionInfo reader;
        reader.FileName = binary;
        reader.Execute();
        EXPECT_EQ(reader.FileVerNum(), QStringLiteral(SCRIBVANE_FILE_VERSION));
        EXPECT_EQ(reader.ProdVerNum(), QStringLiteral(SCRIBVANE_FILE_VERSION));
    }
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
    ASSERT_FALSE(version.isEmpty());

    reader.FileName = folder.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(testsupport::WriteFileBytes(reader.FileName, "no version here"));
    reader.Execute();
    EXPECT_EQ(reader.FileVerNum(), version);
    EXPECT_EQ(reader.ProdVerNum(), version);

    reader.FileName = folder.filePath(QStringLiteral("missing.ocx"));
    try {
        reader.Execute();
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
    reader.FileName = QStringLiteral("ScribvaneXL.xlam");
    reader.OnGetRevisionNumber = [&](const QString &file, QString &revision, QObject *sender) {
        EXPECT_EQ(file, QStringLiteral("ScribvaneXL.xlam"));
        EXPECT_EQ(sender, &reader);
        revision = QStringLiteral("16.0.1");
    };
    EXPECT_EQ(reader.RevisionNumber(), QStringLiteral("16.0.1"));
}
