// The update service's settings.
// Invariants: the user's file is seeded once from the installed copy, which carries the account
// names and no password; it is readable by its owner only; passwords in a file that others can
// read are used only once the file is restricted; the license account serves files named "L_".
#include "control/ZavUpdateService.h"
#include "common/ScopedFoldersRoot.h"
#include "common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr QFile::Permissions kOthers =
    QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
// The rights a file's mode gives, and exactly those the service's file has: a file its owner
// cannot read is as wrong as one others can.
constexpr QFile::Permissions kAllRights = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | kOthers;
constexpr QFile::Permissions kOwnerReadWrite = QFile::ReadOwner | QFile::WriteOwner;

QByteArray installedCopy()
{
    QFile in(QStringLiteral(SCRIBVANE_SOURCE_DIR) + QStringLiteral("/updater/UpdateService.ini"));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

} // namespace

TEST(ZavUpdateService, TheInstalledCopySeedsAPrivateFileWithAccountNamesAndNoPasswords)
{
    ScopedFoldersRoot root;
    QTemporaryDir install;
    const QByteArray installed = installedCopy();
    ASSERT_FALSE(installed.isEmpty());
    ASSERT_TRUE(testsupport::WriteFileBytes(install.filePath(TZavUpdateService::kFileName), installed));

    const TZavUpdateService service = TZavUpdateService::Load(install.path());
    const QString userFile = TZavUpdateService::UserSettingsFile();
    ASSERT_TRUE(QFileInfo::exists(userFile));
    EXPECT_TRUE(userFile.startsWith(root.path()));
    EXPECT_EQ(QFileInfo(userFile).permissions() & kAllRights, kOwnerReadWrite) << "exactly the owner's";
    EXPECT_EQ(service.Inquiry.UserName, QStringLiteral("xkdc_bhqhpwnnygnk"));
    EXPECT_EQ(service.Download.UserName, QStringLiteral("xkdc_bhqhpwnnygnk"));
    EXPECT_EQ(service.LicenseDownload.UserName, QStringLiteral("gxaa_tfhasfu"));
    EXPECT_TRUE(service.Host.isEmpty());
    EXPECT_EQ(service.Port, 443);
    EXPECT_FALSE(service.Inquiry.Configured());
    EXPECT_FALSE(service.Download.Configured());
    EXPECT_FALSE(service.LicenseDownload.Configured());

    // The user's own file is kept from then on.
    ASSERT_TRUE(testsupport::WriteFileBytes(userFile,
                                            "[Update Service]\nHost=updates.example\nPort=8443\nInquiry User Name=me\n"
                                            "Inquiry Password=pw1\nDownload User Name=d\nDownload Password=pw2\n"
                                            "License Download User Name=l\nLicense Download Password=pw3\n"));
    QFile::setPermissions(userFile, QFile::ReadOwner | QFile::WriteOwner);
    const TZavUpdateService configured = TZavUpdateService::Load(install.path());
    EXPECT_EQ(configured.Host, QStringLiteral("updates.example"));
    EXPECT_EQ(configured.Port, 8443);
    EXPECT_TRUE(configured.Inquiry.Configured());
    EXPECT_EQ(configured.DownloadAccount(QStringLiteral("Scribvane_Update.exe")).Password, QStringLiteral("pw2"));
    EXPECT_EQ(configured.DownloadAccount(QStringLiteral("ScribvaneL_Update.exe")).Password, QStringLiteral("pw3"));
}

TEST(ZavUpdateService, AFileOthersCanReadIsRestrictedBeforeItsPasswordsAreUsed)
{
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("UpdateService.ini"));
    ASSERT_TRUE(
        testsupport::WriteFileBytes(name, "[Update Service]\nHost=h\nInquiry User Name=u\nInquiry Password=pw\n"));
    QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const TZavUpdateService service = TZavUpdateService::Read(name);
    EXPECT_EQ(QFileInfo(name).permissions() & kAllRights, kOwnerReadWrite) << "exactly the owner's";
    EXPECT_EQ(service.Inquiry.Password, QStringLiteral("pw"));
}

TEST(ZavUpdateService, NoInstalledCopyMeansNothingConfigured)
{
    ScopedFoldersRoot root;
    QTemporaryDir emptyInstall;
    const TZavUpdateService service = TZavUpdateService::Load(emptyInstall.path());
    EXPECT_TRUE(service.Host.isEmpty());
    EXPECT_FALSE(service.Inquiry.Configured());
    EXPECT_FALSE(QFileInfo::exists(TZavUpdateService::UserSettingsFile()));
}
