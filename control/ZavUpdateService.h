#pragma once
#include <QString>

// The update service's address and accounts. They are settings, never compiled in: the product
// installs a copy with the default account names and no passwords, which is copied to the
// user's own settings folder on first use; the passwords are entered there. That file is kept
// readable by its owner only.
struct TZavUpdateAccount
{
    QString UserName;
    QString Password;
    bool Configured() const { return !UserName.isEmpty() && !Password.isEmpty(); }
};

class TZavUpdateService
{
public:
    static const QString kFileName; // "UpdateService.ini", installed and per user
    static const QString kSection; // "Update Service"

    QString Host;
    int Port = 443;
    TZavUpdateAccount Inquiry;
    TZavUpdateAccount Download; // ordinary update files
    TZavUpdateAccount LicenseDownload; // update files whose name holds "L_"

    // The account that serves an update file of this name.
    const TZavUpdateAccount &DownloadAccount(const QString &updateFileName) const;

    // The user's file, below the local application-data folder.
    static QString UserSettingsFile();
    // Reads the user's file, seeding it first from the copy installed in installFolder when the
    // user has none. A file that others can read is restricted to its owner; when that fails its
    // passwords are not used.
    static TZavUpdateService Load(const QString &installFolder);
    static TZavUpdateService Read(const QString &fileName);
};
