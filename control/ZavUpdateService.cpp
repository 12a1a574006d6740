/*
 * Loads the update service's host, port and three accounts from an ini file in the user's local
 * application-data folder. Load finds that file, copies the installed one there when the user has
 * none, and passes the path to Read, which settles the file's permissions before it takes any
 * password from it. DownloadAccount then picks one of the two download accounts by file name.
 */
#include "control/ZavUpdateService.h"

#include "platform/ini/IniFile.h"
#include "platform/rtl/UserFile.h"
#include "platform/shell/ShellFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const QString TZavUpdateService::kFileName = QStringLiteral("UpdateService.ini");
const QString TZavUpdateService::kSection = QStringLiteral("Update Service");

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kOthers =
    QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

void seedFromInstalledCopy(const QString &installFolder, const QString &userFile)
{
    const QString installed = QDir(installFolder).filePath(TZavUpdateService::kFileName);
    QFile in(installed);
    // An empty folder must stop here: QDir takes an empty path as the current directory, so a file
    // of this name lying there would be copied instead.
    if (installFolder.isEmpty() || !in.open(QIODevice::ReadOnly) || in.size() > ini::kMaxIniFileBytes)
        return;
    const QByteArray bytes = in.readAll();
    QDir().mkpath(QFileInfo(userFile).absolutePath());
    // Mode 0600 equals kOwnerOnly, the access Read insists on before it uses the passwords.
    rtl::WriteFileAtomically(userFile, bytes, 0600);
}

} // namespace

const TZavUpdateAccount &TZavUpdateService::DownloadAccount(const QString &updateFileName) const
{
    // The match is case-sensitive and may be anywhere in the name: "SetupL_9.exe" takes the
    // license account, "Setupl_9.exe" the ordinary one.
    return updateFileName.contains(QLatin1String("L_")) ? LicenseDownload : Download;
}

QString TZavUpdateService::UserSettingsFile()
{
    return shell::FolderFile(shell::ShellFolder::LocalAppData,
                             QStringLiteral("Brennaveld/Scribvane XL/") + TZavUpdateService::kFileName);
}

TZavUpdateService TZavUpdateService::Read(const QString &fileName)
{
    TZavUpdateService service;
    bool passwordsUsable = true;
    const QFileInfo info(fileName);
    if (info.exists() && (info.permissions() & kOthers)) {
        // Others could read the passwords: restrict the file, or leave them unused.
        passwordsUsable = QFile::setPermissions(fileName, kOwnerOnly) && !(QFileInfo(fileName).permissions() & kOthers);
    }
    const ini::IniFile file(fileName);
    auto read = [&file](const char *key) { return file.readString(kSection, QString::fromLatin1(key), QString()); };
    service.Host = read("Host").trimmed();
    service.Port = file.readInteger(kSection, QStringLiteral("Port"), 443);
    // A port outside 1 to 65535, such as 0 or 70000, falls back to 443.
    if (service.Port <= 0 || service.Port > 65535)
        service.Port = 443;
    service.Inquiry.UserName = read("Inquiry User Name");
    service.Download.UserName = read("Download User Name");
    service.LicenseDownload.UserName = read("License Download User Name");
    // User names are loaded either way; without its password an account's Configured() answers
    // false.
    if (passwordsUsable) {
        service.Inquiry.Password = read("Inquiry Password");
        service.Download.Password = read("Download Password");
        service.LicenseDownload.Password = read("License Download Password");
    }
    return service;
}

TZavUpdateService TZavUpdateService::Load(const QString &installFolder)
{
    const QString userFile = UserSettingsFile();
    // Only existence is tested, so passwords already entered are not overwritten by the installed
    // copy.
    if (!QFileInfo::exists(userFile))
        seedFromInstalledCopy(installFolder, userFile);
    return Read(userFile);
}
