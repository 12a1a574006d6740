/*
 * Asks the update service about a product, compares the files it lists with the installed ones,
 * asks the user when to install, and leaves the details of the download in fields. Execute runs
 * the steps in order: Inquiry stores the reply and its file names, CompareVersions stores the
 * versions found, and the reply code together with the comparison selects an update, a new version
 * or a message. PrepareDownload depends on what both have stored, so it must run after them.
 * UpdaterArguments then reads its fields, and an empty UpdateVersion means that nothing is
 * prepared.
 */
#include "control/ZavUpdate.h"

#include "control/ZavHTTP.h"
#include "control/dlg_UpdateQuery.h"
#include "model/TextHelpers.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <exception>

const QString TZavWebUpdate_V3::kInquiryAction = QStringLiteral("/registrations/update_inquiry.php");
const QString TZavWebUpdate_V3::kCaption = QStringLiteral("Update Check");
const QString TZavWebUpdate_V3::kSupportContact =
    QStringLiteral("Please contact Brennaveld technical support for assistance.");

namespace {

const QString kLineBreak = QStringLiteral("\n");
// The longest part of a listed path that is taken, as the service's paths are bounded.
constexpr int kMaxListedPathLength = 255;

QString tagText(const char *name, const QByteArray &text)
{
    return QString::fromUtf8(ExtractTagValue(QByteArray(name), text));
}

// The caller chooses what stands for a value that is not a number: -1 for a file size, 0 for the
// revision flag, kResultUpToDate for the code of a failure.
int tagNumber(const char *name, const QByteArray &text, int whenNotNumber)
{
    int32_t value = 0;
    return rtl::TryStrToInt(tagText(name, text), value) ? value : whenNotNumber;
}

// 1, 11 and anything from 20 up are not accepted from a reply that reports no failure. The codes
// from 12 to 19 matter in Execute, which may lower them by 10.
bool isKnownReplyCode(int code)
{
    return code == 0 || (code >= 2 && code <= 10) || (code >= 12 && code <= 19);
}

// A folder below the installation folder: no step up, no drive, no control characters.
bool staysInside(const QString &relativeFolder)
{
    // Splits at both kinds of slash, so "\sub\..\x" is refused on any platform. The colon test
    // stops "C:". Empty segments pass, which allows an empty folder or a leading separator.
    for (const QString &segment : relativeFolder.split(QRegularExpression(QStringLiteral("[\\\\/]")))) {
        if (segment == QLatin1String(".") || segment == QLatin1String("..") || segment.contains(u':'))
            return false;
        for (const QChar c : segment)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                return false;
    }
    return true;
}

// Without this a "&" or "<" in the product code would break the element it is placed in.
QString escapeXml(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

// A reply takes one of two shapes. If Result is anything but "Fail" it is itself the code, and
// names and sizes are read too; if it is "Fail", the number comes from Code and is not limited to
// the known reply codes, so it may be 20 or more.
TZavUpdateReply ParseUpdateReply(const QByteArray &reply)
{
    TZavUpdateReply r;
    const QString result = tagText("Result", reply);
    if (result != QLatin1String("Fail")) {
        int32_t code = 0;
        r.Code =
            rtl::TryStrToInt(result, code) && isKnownReplyCode(code) ? code : TZavWebUpdate_V3::kResultUnknownReply;
        r.MajorUpdateFileName = tagText("MajorUpdFileName", reply);
        r.UpgradeFileSize = tagNumber("UpgradeFileSize", reply, -1);
        r.UpdateFileName = tagText("UpdFileName", reply);
        r.UpdateFileSize = tagNumber("UpdFileSize", reply, -1);
    } else {
        r.Code = tagNumber("Code", reply, TZavWebUpdate_V3::kResultUpToDate);
    }
    // The names become local file names and parts of download locations: a reply that names
    // anything but a plain file is not understood.
    if ((!r.UpdateFileName.isEmpty() && !rtl::IsPlainFileName(r.UpdateFileName)) ||
        (!r.MajorUpdateFileName.isEmpty() && !rtl::IsPlainFileName(r.MajorUpdateFileName))) {
        // Starts again from an empty reply, so that no size or second name from the refused one
        // reaches the caller.
        r = TZavUpdateReply();
        r.Code = TZavWebUpdate_V3::kResultUnknownReply;
    }
    return r;
}

TZavUpdateFileCollection ParseListedFiles(const QByteArray &reply)
{
    static const QByteArray kOpen = "<File>";
    static const QByteArray kClose = "</File>";
    TZavUpdateFileCollection files;
    const QByteArray list = ExtractTagValue("Files", reply);
    // Each element is the text between the first "<File>" and the first "</File>" of what follows
    // the previous element's end tag, as the tag routines read it, found by position so a long
    // list is not copied once per element.
    qsizetype from = 0;
    // The limit bounds the work a long reply can cause; elements beyond it are left out.
    while (static_cast<int>(files.size()) < kMaxListedFiles) {
        const qsizetype open = list.indexOf(kOpen, from);
        const qsizetype close = list.indexOf(kClose, from);
        // An empty element, or an end tag ahead of the next start tag, ends the whole list and not
        // just that element. With the six-character start tag at 0 and the end tag at 40, the
        // element is the 34 characters from 6 on.
        if (open < 0 || close < 0 || close <= open + kOpen.size())
            break;
        const QByteArray element = list.mid(open + kOpen.size(), close - open - kOpen.size());
        TZavUpdateFileInfo file;
        file.FileName = tagText("Name", element);
        file.UseRevision = tagNumber("Use_Revision", element, 0);
        file.Path = tagText("Path", element);
        // Read as 64 bits, because a packed version can use all 32 unsigned bits and would not fit
        // a signed int. A value out of range leaves NewVersion at its initial value.
        int64_t version = 0;
        if (rtl::TryStrToInt64(tagText("Version", element), version) && version >= 0 && version <= UINT32_MAX)
            file.NewVersion = static_cast<uint32_t>(version);
        files.push_back(file);
        from = close + kClose.size();
    }
    return files;
}

// Returns an empty text for a file that cannot be placed inside the installation; CompareVersions
// then gives up with kResultVersionUnreadable. For "{app}\bin" and "x.dll" the relative part is
// "\bin", and the name is appended to that folder below appPath.
QString ListedFileLocalPath(const TZavUpdateFileInfo &file, const QString &appPath)
{
    static const QString kAppFolder = QStringLiteral("{app}");
    if (appPath.isEmpty() || !rtl::IsPlainFileName(file.FileName) || !file.Path.startsWith(kAppFolder))
        return {};
    // Files elsewhere (the system folder among them) are not this installation's to compare.
    const QString relative = file.Path.mid(kAppFolder.size()).left(kMaxListedPathLength);
    // What follows "{app}" must start with a separator. Otherwise "{app}2" would be appended as
    // "2" and name a sibling of the installation folder.
    if (!relative.isEmpty() && !rtl::IsPathDelimiter(relative.front()))
        return {};
    if (!staysInside(relative))
        return {};
    // The relative part brings its own leading separator, so the one at the end of appPath is
    // taken off first.
    const QString folder = rtl::ExcludeTrailingPathDelimiter(appPath) + relative;
    return rtl::ToLocalPath(rtl::IncludeTrailingPathDelimiter(folder) + file.FileName);
}

uint32_t PackedVersion(const QString &versionText)
{
    return TZavGetVersionInfo::StringToVersion(versionText);
}

QString DownloadTimeText(int sizeKB, bool newVersion, QChar decimalMark)
{
    // Converted to double before multiplying, so a large size cannot overflow an int. 30000 KB
    // gives 0.5 and so "30 seconds", 90000 KB gives "1.5 minutes".
    const double minutes = static_cast<double>(sizeKB) * 10.0 / 600000.0;
    if (minutes < 1) {
        // Rounding can reach either end: 59600 KB gives "60 seconds", and 400 KB rounds to 0,
        // which is shown as "10 seconds" for a new version and as "0 seconds" for an update.
        const int seconds = rtl::RoundToInt(minutes * 60);
        if (newVersion && seconds == 0)
            return QStringLiteral("10 seconds");
        return QString::number(seconds) + QStringLiteral(" seconds");
    }
    return rtl::FormatFixed(minutes, 1, decimalMark) + QStringLiteral(" minutes");
}

TZavWebUpdate_V3::TZavWebUpdate_V3(QObject *owner) : QObject(owner) { }

void TZavWebUpdate_V3::setAppPath(const QString &path)
{
    // Either empty or ending with a delimiter. Execute takes empty as a broken installation.
    m_appPath = path.isEmpty() ? QString() : rtl::IncludeTrailingPathDelimiter(path);
}

int TZavWebUpdate_V3::Message(const QString &text, rtl::TMsgDlgType type, int helpContext)
{
    int result = 0;
    // Without a handler the text is dropped and the result stays 0.
    if (OnMessageEvent)
        OnMessageEvent(kCaption, text, type, rtl::TMsgDlgButtons{rtl::mbOK}, helpContext, rtl::mbOK, result, this);
    return result;
}

bool TZavWebUpdate_V3::Succeeded() const
{
    // Execute sets CheckComplete at its very start, so m_answered is what tells a check that
    // reached an answer from one that ended in an error.
    return CheckComplete && m_answered;
}

QStringList TZavWebUpdate_V3::UpdaterArguments(int theme) const
{
    if (UpdateVersion.isEmpty() || UpdateFile.isEmpty())
        return {};
    // Puts the version in as a folder of its own: "/tmp/x.exe" with version "V" becomes
    // "/tmp/V/x.exe".
    const QString versionedFile =
        rtl::ExtractFilePath(UpdateFile) + UpdateVersion + u'/' + rtl::ExtractFileName(UpdateFile);
    // The values carry no names, so their order is part of the agreement with the program that
    // receives them.
    const QStringList arguments = {DownLoadURL,
                                   versionedFile,
                                   QString::number(DownLoadSize),
                                   QString::number(theme),
                                   QStringLiteral("XlMain"),
                                   QStringLiteral("Scribvane XL"),
                                   QStringLiteral("Excel")};
    // A quote in any argument gives the same empty list as when nothing is prepared, so callers
    // need only one test.
    for (const QString &argument : arguments)
        if (argument.contains(u'"'))
            return {};
    return arguments;
}

int TZavWebUpdate_V3::PostInquiry(const QString &action, const QString &data)
{
    TZavHTTPGet http(nullptr);
    http.Enabled = true;
    http.UserName = UserName;
    http.Password = Password;
    http.Header = QStringLiteral("Content-Type: application/x-www-form-urlencoded");
    http.Server = Server;
    http.Port = Port;
    http.Agent = QStringLiteral("Update Check (") + ProductCode + u')';
    http.CertificateAuthorities = CertificateAuthorities;
    http.Limits = Limits;
    http.Action = action;
    http.Data = data;
    const int code = http.Post();
    // XMLReceived is written on success only; Inquiry empties it beforehand, so after a failure it
    // holds no older reply.
    if (code == 0)
        XMLReceived = http.PostResult;
    InquiryFailureReason = http.ErrorReason;
    return code;
}

// Returns the error of the post if that failed, otherwise the code of the parsed reply. The file
// names and sizes are replaced only in the second case.
int TZavWebUpdate_V3::Inquiry()
{
    const QString xml = QStringLiteral("<UpdateInquire>\r\n\t<ProductCode>") + escapeXml(ProductCode) +
        QStringLiteral("</ProductCode>\r\n</UpdateInquire>\r\n");
    // The body is a form post, so the XML is encoded as a form value.
    const QString data = QStringLiteral("update_inquiry=") + QString::fromLatin1(QUrl::toPercentEncoding(xml));
    // Holds the action and the body only; the user name and password do not appear in it.
    XMLSent = QStringLiteral("Action: ") + kInquiryAction + QStringLiteral("\r\nData:\r\n") + data;
    XMLReceived.clear();
    InquiryFailureReason.clear();
    const int code = PostInquiry(kInquiryAction, data);
    if (code != 0)
        return code;
    const TZavUpdateReply reply = ParseUpdateReply(XMLReceived.toUtf8());
    if (reply.Code == kResultUnknownReply)
        InquiryFailureReason = QStringLiteral("The update service's reply was not understood.");
    else if (reply.Code >= 20)
        InquiryFailureReason = QStringLiteral("The update service reported a failure.");
    UpdateFileName = reply.UpdateFileName;
    UpdateFileSize = reply.UpdateFileSize;
    MajorUpdateFileName = reply.MajorUpdateFileName;
    UpgradeFileSize = reply.UpgradeFileSize;
    return reply.Code;
}

// Stops at the first listed file that is older than the one offered. False has two meanings:
// nothing is older, or a version could not be read, in which case ResultCode is
// kResultVersionUnreadable; Execute has to look at it to tell them apart.
bool TZavWebUpdate_V3::CompareVersions(const QByteArray &reply)
{
    Files = ParseListedFiles(reply);
    m_offeredVersion = 0;
    m_highestVersion = 0;
    for (TZavUpdateFileInfo &file : Files) {
        const QString local = ListedFileLocalPath(file, m_appPath);
        if (local.isEmpty()) {
            ResultCode = kResultVersionUnreadable;
            return false;
        }
        QString version;
        if (file.UseRevision != 0) {
            if (OnGetRevisionNumber)
                OnGetRevisionNumber(local, version, this);
        } else {
            if (!OnReadFileVersion) {
                ResultCode = kResultVersionUnreadable;
                return false;
            }
            try {
                // A std::exception from the reader becomes a result code here, so an unreadable
                // file ends the comparison without an exception leaving Execute.
                version = OnReadFileVersion(local);
            } catch (const std::exception &) {
                ResultCode = kResultVersionUnreadable;
                return false;
            }
        }
        file.CurrentVersion = PackedVersion(version);
        // Covers only the files looked at so far. With 5 and 7 installed and 5 and 9 offered, the
        // second file ends the loop with 7 as the highest and 9 as the offered version.
        m_highestVersion = std::max(m_highestVersion, file.CurrentVersion);
        if (file.CurrentVersion < file.NewVersion) {
            m_offeredVersion = file.NewVersion;
            return true;
        }
    }
    return false;
}

void TZavWebUpdate_V3::PrepareDownload(bool newVersion)
{
    const QString name = newVersion ? MajorUpdateFileName : UpdateFileName;
    // Only the name travels on: the downloader keeps its own folder, so nothing is deleted here.
    UpdateFile = rtl::IncludeTrailingPathDelimiter(QDir::tempPath()) + name;
    // Starts with "/", which TZavHTTPGet::FileAddress takes as a path on the configured service.
    const QString folder = newVersion ? QStringLiteral("/downloads/") : QStringLiteral("/updates/");
    // The name is encoded here already; the HTTP client keeps existing "%XX" sequences, so "a%20b"
    // is not encoded a second time.
    DownLoadURL = folder + QString::fromLatin1(QUrl::toPercentEncoding(name));
    DownLoadSize = newVersion ? UpgradeFileSize : UpdateFileSize;
    // An update carries the version the service listed. For a new version the number is made up
    // from the highest one installed: after 7 comes the text for 8 with a "+". Adding 1 to
    // UINT32_MAX would wrap to 0, hence the case between them.
    if (!newVersion)
        UpdateVersion = TZavGetVersionInfo::VersionAsString(m_offeredVersion);
    else if (m_highestVersion == UINT32_MAX)
        UpdateVersion.clear(); // nothing can be newer: no download is prepared
    else
        UpdateVersion = TZavGetVersionInfo::VersionAsString(m_highestVersion + 1) + u'+';
    ResultCode = kResultNow;
}

int TZavWebUpdate_V3::AskWhenToInstall(const QString &question)
{
    // The owner may be an object that is no widget; the cast then gives null and the dialog opens
    // without a parent.
    auto *ownerWidget = qobject_cast<QWidget *>(parent());
    TfrmUpdateQuery form(ownerWidget ? ownerWidget->window() : nullptr);
    form.setINIFile(INIFile);
    form.setAppColor(AppColor);
    form.HelpContext = HelpContext;
    form.HelpFile = HelpFile;
    if (FormStyler)
        form.SetTheme(FormStyler->Style());
    if (Font)
        form.setFont(*Font);
    form.OnMessageEvent = OnMessageEvent;
    form.setUpdateText(question);
    // Dismissing the dialog is not a refusal: it counts as waiting until the workbook closes, so
    // Execute still prepares the download.
    if (form.exec() != rtl::mrOk)
        return kResultWhenWorkbookCloses;
    switch (form.UpdateRequest()) {
    case TfrmUpdateQuery::urNow:
        return kResultNow;
    case TfrmUpdateQuery::urNextTime:
        return kResultNextTime;
    default:
        return kResultWhenWorkbookCloses;
    }
}

void TZavWebUpdate_V3::Execute(bool NoDownload)
{
    // The component only ever prepares the download; the downloader program fetches it.
    Q_UNUSED(NoDownload);
    CheckComplete = true;
    m_answered = false;
    // Stands for every early return below, and clears a kResultVersionUnreadable from an earlier
    // run that would mislead the test after CompareVersions.
    ResultCode = kResultNotConfigured;
    // This alone makes UpdaterArguments return nothing until PrepareDownload runs again;
    // UpdateFile and DownLoadURL keep their old values.
    UpdateVersion.clear();
    // A control that does not know its install folder or its name is a broken installation: the
    // automatic check at every start says so too.
    if (m_appPath.isEmpty() || Application.isEmpty()) {
        Message(QStringLiteral("Internal error. ") + kSupportContact, rtl::TMsgDlgType::mtError);
        return;
    }
    // Without its account the service is not asked at all. A fresh installation has none until
    // the office enters it, so the automatic check at every start says nothing of it; the user's
    // own check does.
    if (Server.isEmpty() || UserName.isEmpty() || Password.isEmpty()) {
        // Silent holds back this message only; the other errors are shown in an automatic check
        // too.
        if (!Silent)
            Message(QStringLiteral("The update check of ") + Application + QStringLiteral(" is not configured.") +
                        kLineBreak + kSupportContact,
                    rtl::TMsgDlgType::mtError);
        return;
    }

    int code = Inquiry();
    if (code >= 20) {
        ResultCode = code;
        const QString reason = InquiryFailureReason.isEmpty() ? QString() : kLineBreak + InquiryFailureReason;
        Message(QStringLiteral("Internet error (") + QString::number(code) + u')' + reason + kLineBreak +
                    kSupportContact,
                rtl::TMsgDlgType::mtError);
        return;
    }

    // An older file lowers a code above 10 by 10, which turns the offer of a new version into an
    // update: 13 becomes 3 and 16 becomes 6, while 10 stays.
    const bool older = CompareVersions(XMLReceived.toUtf8());
    if (older && code > 10)
        code -= 10;
    // Below 10 an offer needs an older file, and 5 and 7 offer nothing even then: 15 with an older
    // file becomes 5 and ends as up to date. Codes from 10 up go on to the switch without one,
    // even if a version could not be read.
    if ((!older || code == 5 || code == 7) && code < 10) {
        if (ResultCode != kResultVersionUnreadable) {
            ResultCode = kResultUpToDate;
            m_answered = true;
            return;
        }
        code = kResultVersionUnreadable;
    }

    // Asks when to install the file described, and prepares its download unless it is to wait.
    auto ask = [this](const QString &found, int sizeKB, bool newVersion) {
        const int answer = AskWhenToInstall(found + QStringLiteral(" It will take approximately ") +
                                            DownloadTimeText(sizeKB, newVersion, rtl::LocaleDecimalMark()) +
                                            QStringLiteral(" to download with a 10 megabit connection.") + kLineBreak +
                                            kLineBreak + QStringLiteral("When do you want to install it?"));
        // With kResultNextTime nothing is prepared, so UpdateVersion stays empty.
        if (answer != kResultNextTime)
            PrepareDownload(newVersion);
        // Must follow PrepareDownload, which sets ResultCode to kResultNow and would overwrite the
        // user's answer.
        ResultCode = answer;
        m_answered = true;
    };
    switch (code) {
    case 0:
    case 3:
    case 4:
    case 6:
        // An answer that offers an update but names no file could only end in a failed download
        // after the host program was closed.
        if (UpdateFileName.isEmpty())
            break;
        ask(QStringLiteral("There is an update available for ") + Application + u'.', UpdateFileSize, false);
        return;
    case 10:
    case 13:
    case 14:
    case 16:
        // Without a file to fetch the user is only told. This still counts as an answer, and
        // ResultCode keeps the code of the reply.
        if (MajorUpdateFileName.isEmpty()) {
            ResultCode = code;
            m_answered = true;
            Message(QStringLiteral("There is a new version of ") + Application + QStringLiteral(" available.") +
                        kLineBreak + kLineBreak + kSupportContact,
                    rtl::TMsgDlgType::mtConfirmation, HelpContext);
            return;
        }
        ask(QStringLiteral("There is a new version of ") + Application + QStringLiteral(" available."), UpgradeFileSize,
            true);
        return;
    default:
        break;
    }
    // Also reached by an update that names no file. m_answered is still false here, so Succeeded
    // returns false.
    ResultCode = code;
    Message(QStringLiteral("Unknown result code (") + QString::number(code) + u')' + kLineBreak + kSupportContact,
            rtl::TMsgDlgType::mtError);
}

#include "moc_ZavUpdate.cpp"
