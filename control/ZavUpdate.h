#pragma once
#include "control/getVer.h"
#include "dialogs/ZavAdvControls.h"
#include "model/TakeoffConstants.h"
#include "platform/inet/InetClient.h"

#include <QByteArray>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

enum TZavUpdateType { WWW };

// One file the service lists with its newest version.
struct TZavUpdateFileInfo
{
    QString FileName;
    QString Path;
    uint32_t NewVersion = 0;
    uint32_t CurrentVersion = 0;
    int UseRevision = 0;
};
using TZavUpdateFileCollection = std::vector<TZavUpdateFileInfo>;

// Reads the "FileVersion" text of an installed file; raises when it cannot be read.
using TReadFileVersionEvent = std::function<QString(const QString &FileName)>;

// What the inquiry's reply says, before any local file is looked at.
struct TZavUpdateReply
{
    int Code = 31;
    QString UpdateFileName;
    int UpdateFileSize = -1; // KB
    QString MajorUpdateFileName;
    int UpgradeFileSize = -1; // KB
};

// The reply's result code and file names. A name that is not a plain file name turns the
// reply into the unknown-result code: the service never names a path.
TZavUpdateReply ParseUpdateReply(const QByteArray &reply);

// The files the reply lists, in its order; at most kMaxListedFiles are read.
inline constexpr int kMaxListedFiles = 1000;
TZavUpdateFileCollection ParseListedFiles(const QByteArray &reply);

// Where a listed file is installed: inside the installation folder (appPath) only; empty when
// the reply's path would lead anywhere else.
QString ListedFileLocalPath(const TZavUpdateFileInfo &file, const QString &appPath);
// The packed number a.b.c.d -> ((a * 256 + b) * 256 + c) * 256 + d of a version text.
uint32_t PackedVersion(const QString &versionText);
// "30 seconds" or "2.0 minutes": the time a 10 megabit connection takes for sizeKB.
QString DownloadTimeText(int sizeKB, bool newVersion, QChar decimalMark);

// One update check: asks the update service whether a newer release exists, compares the
// listed files with the installed ones, asks the user when to install, and prepares what the
// update downloader is started with. It never downloads or starts anything itself.
class TZavWebUpdate_V3 : public QObject
{
    Q_OBJECT
public:
    static constexpr int kResultNow = -1;
    static constexpr int kResultWhenWorkbookCloses = -2;
    static constexpr int kResultNextTime = -3;
    static constexpr int kResultNotConfigured = 23;
    static constexpr int kResultUpToDate = 30;
    static constexpr int kResultUnknownReply = 31;
    static constexpr int kResultVersionUnreadable = 40;
    static const QString kInquiryAction;
    static const QString kCaption; // "Update Check"
    static const QString kSupportContact;

    explicit TZavWebUpdate_V3(QObject *owner);

    QString Application;
    QString AppPath() const { return m_appPath; }
    void setAppPath(const QString &path);
    QString UserName, Password;
    TZavUpdateType UpdateType = WWW;
    int HelpContext = 0;
    std::optional<QFont> Font;
    QString INIFile;
    rtl::TColor AppColor = 0;
    QPointer<TAdvFormStyler> FormStyler;
    QString HelpFile;
    TGetRevisionNumberEvent OnGetRevisionNumber;
    TZavMessageDialogEvent OnMessageEvent;
    // The version reader of installed files; without one, no installed version can be read.
    TReadFileVersionEvent OnReadFileVersion;

    // The service: its host and port, and what the inquiry identifies the installation by.
    QString Server;
    int Port = 443;
    QString ProductCode;
    QString CertificateAuthorities;
    inet::Limits Limits;
    // A silent check does not report a service that is not configured.
    bool Silent = false;

    bool CheckComplete = false;
    int ResultCode = kResultNotConfigured;
    QString UpdateFileName;
    int UpdateFileSize = -1;
    QString MajorUpdateFileName;
    int UpgradeFileSize = -1;
    QString DownLoadURL;
    QString UpdateFile;
    int DownLoadSize = 0;
    // The version the prepared download must be signed for: "a.b.c.d" (the service's version of
    // the first listed file that is out of date) or, for a new version the reply gives no number
    // for, "a.b.c.d+": that version or a later one, a.b.c.d being one above every installed version
    // the check read.
    QString UpdateVersion;
    QString XMLSent;
    QString XMLReceived;
    TZavUpdateFileCollection Files;

    void Execute(bool NoDownload);
    // The service answered and the check came to a decision: only then is it recorded as the
    // last check, so a failed one is tried again.
    bool Succeeded() const;
    // The update downloader's seven arguments for the prepared download, as a list for the
    // system to pass on (never a command line); empty when a value holds a double quote. The
    // second names the update file inside a folder named for UpdateVersion
    // ("<temp>/9.0.1.15/Update.exe"): the downloader takes the file's name from it and refuses a
    // file the maker did not sign for that version.
    QStringList UpdaterArguments(int theme) const;

protected:
    // Posts the inquiry; the reply goes to XMLReceived. 0 or the inquiry's error code, and then
    // InquiryFailureReason says why in plain words.
    virtual int PostInquiry(const QString &action, const QString &data);
    QString InquiryFailureReason;
    // Shows the question; the answer is one of the kResult values for the user's choice.
    virtual int AskWhenToInstall(const QString &question);

private:
    int Inquiry();
    bool CompareVersions(const QByteArray &reply);
    void PrepareDownload(bool newVersion);
    int Message(const QString &text, rtl::TMsgDlgType type, int helpContext = 0);
    QString m_appPath;
    bool m_answered = false;
    uint32_t m_offeredVersion = 0; // of the first listed file that is out of date
    uint32_t m_highestVersion = 0; // of the installed files the check read
};
