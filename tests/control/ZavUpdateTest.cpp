// The update check: from the service's reply and the installed versions to a decision.
// Invariants: a reply is read only through its tags, and names a file only by a plain name; the
// listed files are compared in order and only inside the installation folder; an older file turns
// a new-version code into an update code; each code ends in exactly one of: up to date (30), a
// question, a message; the download location is always a path on the service; without its
// account the service is never asked; only a check that came to a decision counts as done.
#include "control/ZavUpdate.h"
#include "common/LoopbackHttps.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kApp = QStringLiteral("Scribvane XL");
// Ends in a slash. The paths built from it must match the keys of ScriptedCheck::installed
// exactly, for instance "/opt/scribvane/bin/Helper.so".
const QString kAppPath = QStringLiteral("/opt/scribvane/");
constexpr uint32_t kInstalled = 0x0900010E; // 9.0.1.14
constexpr uint32_t kNewer = 0x0900010F;

struct ShownMessage
{
    QString caption, text;
    rtl::TMsgDlgType type;
    int helpContext;
};

// The check with the network and the question replaced: the reply and the user's answer are the
// test's, everything between them is the component's own.
class ScriptedCheck : public TZavWebUpdate_V3
{
public:
    // Fills in everything a check needs before it may ask the service, so that a test can blank
    // one setting and know that it alone made the difference. The handlers capture this object, so
    // they are valid only as long as it lives.
    ScriptedCheck() : TZavWebUpdate_V3(nullptr)
    {
        Application = kApp;
        setAppPath(kAppPath);
        UserName = QStringLiteral("xkdc_bhqhpwnnygnk");
        Password = QStringLiteral("0123456789abcdef");
        Server = QStringLiteral("updates.example");
        HelpContext = 1380;
        OnMessageEvent = [this](const QString &caption, const QString &text, rtl::TMsgDlgType type, rtl::TMsgDlgButtons,
                                int helpContext, rtl::TMsgDlgBtn, int &result, QObject *) {
            messages.push_back({caption, text, type, helpContext});
            result = rtl::mrOk;
        };
        OnReadFileVersion = [this](const QString &file) {
            // Keyed by full path. A path that is not in the map throws, and that is how a listed
            // file that is not installed reaches the component and ends as result 40.
            if (!installed.contains(file))
                throw rtl::Exception(QStringLiteral("File does not exist: ") + file);
            return installed.value(file);
        };
        // Answers for listed files marked with Use_Revision 1. Such a file needs no entry in the
        // installed map, so the row with Addin.xlam can succeed only if the revision was asked for
        // instead of the file's version.
        OnGetRevisionNumber = [this](const QString &, QString &revision, QObject *) { revision = addInRevision; };
    }

    QByteArray reply;
    // Zero lets the reply through. Any other value stands for a failed inquiry and becomes the
    // check's result code, as 12029 does in the table below.
    int postResult = 0;
    int posts = 0;
    QString sentAction, sentData;
    // What the user picks when asked: -1 is now, -2 when the workbook closes and -3 next time. It
    // has no effect in a check that never comes to a question.
    int answer = kResultNow;
    QStringList questions;
    std::vector<ShownMessage> messages;
    QMap<QString, QString> installed{{QStringLiteral("/opt/scribvane/ScribvaneXL.so"), QStringLiteral("9.0.1.14")},
                                     {QStringLiteral("/opt/scribvane/bin/Helper.so"), QStringLiteral("9.0.1.14")}};
    QString addInRevision = QStringLiteral("9.0.1.14");

protected:
    // Counts the call before looking at postResult, so a failed inquiry is still one inquiry made.
    // On success the reply is left in XMLReceived, where the check picks it up; on failure that
    // member is not touched.
    int PostInquiry(const QString &action, const QString &data) override
    {
        ++posts;
        sentAction = action;
        sentData = data;
        if (postResult != 0)
            return postResult;
        XMLReceived = QString::fromUtf8(reply);
        return 0;
    }
    // Keeps each question in order, so a test can tell one question from none or from two as well
    // as compare its words.
    int AskWhenToInstall(const QString &question) override
    {
        questions << question;
        return answer;
    }
};

QByteArray file(const char *name, const char *path, uint32_t version, int useRevision = 0)
{
    return "<File><Name>" + QByteArray(name) + "</Name><Use_Revision>" + QByteArray::number(useRevision) +
        "</Use_Revision><Path>" + QByteArray(path) + "</Path><Version>" + QByteArray::number(version) +
        "</Version></File>";
}

QByteArray mainFile(uint32_t version)
{
    return file("ScribvaneXL.so", "{app}", version);
}

// The result part is inserted as given, tags included, so a caller can send a plain result, a
// failure followed by its code, or nothing at all. The listed files come last, inside their own
// element.
QByteArray reply(const QByteArray &result, const QByteArray &files, const QByteArray &extra = QByteArray())
{
    return "<UpdateInquireResponse>" + result + extra + "<Files>" + files + "</Files></UpdateInquireResponse>";
}

QString updateQuestion(const QString &time)
{
    return QStringLiteral("There is an update available for Scribvane XL. It will take approximately ") + time +
        QStringLiteral(" to download with a 10 megabit connection.\n\nWhen do you want to install it?");
}

QString newVersionQuestion(const QString &time)
{
    return QStringLiteral("There is a new version of Scribvane XL available. It will take approximately ") + time +
        QStringLiteral(" to download with a 10 megabit connection.\n\nWhen do you want to install it?");
}

// One line break stands before the contact here. The messages "There is a new version" and
// "Internal error." join the contact differently, after a blank line or a space, so their rows
// spell it out themselves.
QString withSupport(const QString &text)
{
    return text + u'\n' + TZavWebUpdate_V3::kSupportContact;
}

} // namespace

TEST(ZavUpdate, RepliesAndInstalledVersionsLeadToOneDecision)
{
    // The time in the question is the size divided by 1000, in seconds, so 30000 reads as 30
    // seconds.
    const QByteArray ordinary = "<UpdFileName>SXL_Update.exe</UpdFileName><UpdFileSize>30000</UpdFileSize>";
    // Differs from the ordinary file in both name and size: 90000 gives 90 seconds, shown as 1.5
    // minutes. A wrong choice between the two files therefore shows in the question, the location
    // and the size at once.
    const QByteArray major =
        "<MajorUpdFileName>SXL_Full.exe</MajorUpdFileName><UpgradeFileSize>90000</UpgradeFileSize>";
    struct Row
    {
        const char *name;
        QByteArray reply;
        int answer;
        // The final ResultCode. After a question it is the user's answer; otherwise it is the code
        // the check settled on, such as 30 for up to date or 31 for a reply that was not
        // understood.
        int result;
        QString question; // empty: none asked
        QString message; // empty: none shown
        // The update file is offered below /updates/ and the file of a new version below
        // /downloads/. Empty means that nothing is to be fetched, and then the size is not
        // compared.
        QString location;
        int size;
        // Tells a decision from a failure. "Next time" and "up to date" are decisions and succeed
        // although nothing is downloaded, while an update that names no file fails.
        bool succeeded;
        int postResult = 0;
    };
    const Row rows[] = {
        {"an update, 30 seconds, now",
         reply("<Result>0</Result>", mainFile(kNewer), ordinary),
         -1,
         -1,
         updateQuestion(QStringLiteral("30 seconds")),
         {},
         QStringLiteral("/updates/SXL_Update.exe"),
         30000,
         true},
        {"an update, 2.0 minutes",
         reply("<Result>0</Result>", mainFile(kNewer),
               "<UpdFileName>SXL_Update.exe</UpdFileName><UpdFileSize>120000</UpdFileSize>"),
         -1,
         -1,
         updateQuestion(QStringLiteral("2.0 minutes")),
         {},
         QStringLiteral("/updates/SXL_Update.exe"),
         120000,
         true},
        {"an update when the workbook closes",
         reply("<Result>4</Result>", mainFile(kNewer), ordinary),
         -2,
         -2,
         updateQuestion(QStringLiteral("30 seconds")),
         {},
         QStringLiteral("/updates/SXL_Update.exe"),
         30000,
         true},
        {"an update next time",
         reply("<Result>6</Result>", mainFile(kNewer), ordinary),
         -3,
         -3,
         updateQuestion(QStringLiteral("30 seconds")),
         {},
         {},
         0,
         true},
        {"everything up to date",
         reply("<Result>3</Result>", mainFile(kInstalled), ordinary),
         -1,
         30,
         {},
         {},
         {},
         0,
         true},
        {"a new version and an older file is an update",
         reply("<Result>13</Result>", mainFile(kNewer), ordinary),
         -1,
         -1,
         updateQuestion(QStringLiteral("30 seconds")),
         {},
         QStringLiteral("/updates/SXL_Update.exe"),
         30000,
         true},
        {"a new version with its file",
         reply("<Result>13</Result>", mainFile(kInstalled), ordinary + major),
         -1,
         -1,
         newVersionQuestion(QStringLiteral("1.5 minutes")),
         {},
         QStringLiteral("/downloads/SXL_Full.exe"),
         90000,
         true},
        {"a new version of size zero",
         reply("<Result>16</Result>", mainFile(kInstalled),
               "<MajorUpdFileName>SXL_Full.exe</MajorUpdFileName><UpgradeFileSize>0</UpgradeFileSize>"),
         -1,
         -1,
         newVersionQuestion(QStringLiteral("10 seconds")),
         {},
         QStringLiteral("/downloads/SXL_Full.exe"),
         0,
         true},
        {"code 10 stays a new version",
         reply("<Result>10</Result>", mainFile(kNewer), major),
         -1,
         -1,
         newVersionQuestion(QStringLiteral("1.5 minutes")),
         {},
         QStringLiteral("/downloads/SXL_Full.exe"),
         90000,
         true},
        {"a new version without a file",
         reply("<Result>13</Result>", mainFile(kInstalled), ordinary),
         -1,
         13,
         {},
         QStringLiteral("There is a new version of Scribvane XL available.\n\n") + TZavWebUpdate_V3::kSupportContact,
         {},
         0,
         true},
        {"failed with code 7, nothing older",
         reply("<Result>Fail</Result><Code>7</Code>", mainFile(kInstalled)),
         -1,
         30,
         {},
         {},
         {},
         0,
         true},
        {"failed with code 25",
         reply("<Result>Fail</Result><Code>25</Code>", mainFile(kNewer)),
         -1,
         25,
         {},
         withSupport(QStringLiteral("Internet error (25)\nThe update service reported a failure.")),
         {},
         0,
         false},
        {"no result tag",
         reply("", mainFile(kNewer), ordinary),
         -1,
         31,
         {},
         withSupport(QStringLiteral("Internet error (31)\nThe update service's reply was not understood.")),
         {},
         0,
         false},
        {"result 1 is not a code",
         reply("<Result>1</Result>", mainFile(kNewer), ordinary),
         -1,
         31,
         {},
         withSupport(QStringLiteral("Internet error (31)\nThe update service's reply was not understood.")),
         {},
         0,
         false},
        {"result 5 is no update", reply("<Result>5</Result>", mainFile(kNewer), ordinary), -1, 30, {}, {}, {}, 0, true},
        {"result 2 is not handled",
         reply("<Result>2</Result>", mainFile(kNewer), ordinary),
         -1,
         2,
         {},
         withSupport(QStringLiteral("Unknown result code (2)")),
         {},
         0,
         false},
        {"an update that names no file",
         reply("<Result>0</Result>", mainFile(kNewer)),
         -1,
         0,
         {},
         withSupport(QStringLiteral("Unknown result code (0)")),
         {},
         0,
         false},
        {"a listed file that is not installed",
         reply("<Result>0</Result>", file("Missing.so", "{app}", kNewer), ordinary),
         -1,
         40,
         {},
         withSupport(QStringLiteral("Unknown result code (40)")),
         {},
         0,
         false},
        {"a listed file in the system folder",
         reply("<Result>0</Result>", file("libc.so", "{sys}", kNewer), ordinary),
         -1,
         40,
         {},
         withSupport(QStringLiteral("Unknown result code (40)")),
         {},
         0,
         false},
        {"a listed file above the installation",
         reply("<Result>0</Result>", file("ScribvaneXL.so", "{app}/../other", kNewer), ordinary),
         -1,
         40,
         {},
         withSupport(QStringLiteral("Unknown result code (40)")),
         {},
         0,
         false},
        {"an update file named with a path",
         reply("<Result>0</Result>", mainFile(kNewer), "<UpdFileName>../../bin/sh</UpdFileName>"),
         -1,
         31,
         {},
         withSupport(QStringLiteral("Internet error (31)\nThe update service's reply was not understood.")),
         {},
         0,
         false},
        {"the second listed file is older",
         reply("<Result>3</Result>", mainFile(kInstalled) + file("Helper.so", "{app}\\bin", kNewer), ordinary),
         -1,
         -1,
         updateQuestion(QStringLiteral("30 seconds")),
         {},
         QStringLiteral("/updates/SXL_Update.exe"),
         30000,
         true},
        {"compared by the add-in's revision",
         reply("<Result>3</Result>", file("Addin.xlam", "{app}", kNewer, 1), ordinary),
         -1,
         -1,
         updateQuestion(QStringLiteral("30 seconds")),
         {},
         QStringLiteral("/updates/SXL_Update.exe"),
         30000,
         true},
        {"the service cannot be reached",
         QByteArray(),
         -1,
         12029,
         {},
         withSupport(QStringLiteral("Internet error (12029)")),
         {},
         0,
         false,
         12029},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh check for each row, because the counters, the recorded questions and the
        // messages pile up over the life of the object.
        ScriptedCheck check;
        check.reply = row.reply;
        check.answer = row.answer;
        check.postResult = row.postResult;
        check.Execute(true);
        // Holds for the failures too: it says that the check has ended, not that it went well.
        // Succeeded, further down, makes that distinction.
        EXPECT_TRUE(check.CheckComplete);
        EXPECT_EQ(check.ResultCode, row.result);
        // Comparing whole lists checks the number of questions along with the text, so a second
        // question would fail the row.
        EXPECT_EQ(check.questions, row.question.isEmpty() ? QStringList() : QStringList{row.question});
        if (row.message.isEmpty()) {
            EXPECT_TRUE(check.messages.empty());
        } else {
            // Stops the test here when the count is wrong, since the next lines read the first
            // element.
            ASSERT_EQ(check.messages.size(), 1u);
            EXPECT_EQ(check.messages[0].caption, QStringLiteral("Update Check"));
            EXPECT_EQ(check.messages[0].text, row.message);
        }
        EXPECT_EQ(check.DownLoadURL, row.location);
        if (!row.location.isEmpty()) {
            EXPECT_EQ(check.DownLoadSize, row.size);
            // The last part of the location must be the whole file name of the local target. For
            // "/updates/SXL_Update.exe" the target has to end in "/SXL_Update.exe"; the slash in
            // front keeps a longer name with the same ending from passing.
            EXPECT_TRUE(check.UpdateFile.endsWith(u'/' + row.location.section(u'/', -1)));
        }
        EXPECT_EQ(check.Succeeded(), row.succeeded);
        EXPECT_EQ(check.posts, 1);
    }
}

// A new version that can't be downloaded is told as a confirmation, while a failed inquiry is told
// as an error. Both go through the same message event, so the type is what separates them for the
// user.
TEST(ZavUpdate, MessageKindsFollowTheirCause)
{
    ScriptedCheck newVersion;
    // Code 14 without a major file name leaves nothing to offer, so the check shows a message
    // where it would otherwise ask its question.
    newVersion.reply = reply("<Result>14</Result>", mainFile(kInstalled));
    newVersion.Execute(true);
    ASSERT_EQ(newVersion.messages.size(), 1u);
    EXPECT_EQ(newVersion.messages[0].type, rtl::TMsgDlgType::mtConfirmation);
    EXPECT_EQ(newVersion.messages[0].helpContext, 1380);

    ScriptedCheck failed;
    failed.postResult = 12007;
    failed.Execute(true);
    ASSERT_EQ(failed.messages.size(), 1u);
    EXPECT_EQ(failed.messages[0].type, rtl::TMsgDlgType::mtError);
}

TEST(ZavUpdate, WithoutItsAccountTheServiceIsNeverAsked)
{
    struct Row
    {
        const char *name;
        QString server, user, password, application, appPath;
        // Silence covers only the missing host, account name or password. A missing product name
        // or installation folder is reported as an internal error even in a silent check, as the
        // two silent rows with that message show.
        bool silent;
        QString message; // empty: none
    };
    const QString notConfigured = withSupport(QStringLiteral("The update check of Scribvane XL is not configured."));
    const Row rows[] = {
        {"no password", QStringLiteral("updates.example"), QStringLiteral("xkdc_bhqhpwnnygnk"), QString(), kApp,
         kAppPath, false, notConfigured},
        {"no password, silent", QStringLiteral("updates.example"), QStringLiteral("xkdc_bhqhpwnnygnk"), QString(), kApp,
         kAppPath, true, QString()},
        {"no account name", QStringLiteral("updates.example"), QString(), QStringLiteral("pw"), kApp, kAppPath, false,
         notConfigured},
        {"no host", QString(), QStringLiteral("xkdc_bhqhpwnnygnk"), QStringLiteral("pw"), kApp, kAppPath, false,
         notConfigured},
        {"no install folder", QStringLiteral("updates.example"), QStringLiteral("u"), QStringLiteral("pw"), kApp,
         QString(), false, QStringLiteral("Internal error. ") + TZavWebUpdate_V3::kSupportContact},
        {"no product name, silent", QStringLiteral("updates.example"), QStringLiteral("u"), QStringLiteral("pw"),
         QString(), kAppPath, true, QStringLiteral("Internal error. ") + TZavWebUpdate_V3::kSupportContact},
        {"no install folder, silent", QStringLiteral("updates.example"), QStringLiteral("u"), QStringLiteral("pw"),
         kApp, QString(), true, QStringLiteral("Internal error. ") + TZavWebUpdate_V3::kSupportContact},
        {"no product name", QStringLiteral("updates.example"), QStringLiteral("u"), QStringLiteral("pw"), QString(),
         kAppPath, false, QStringLiteral("Internal error. ") + TZavWebUpdate_V3::kSupportContact},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedCheck check;
        check.Server = row.server;
        check.UserName = row.user;
        check.Password = row.password;
        check.Application = row.application;
        check.setAppPath(row.appPath);
        check.Silent = row.silent;
        // A reply that would lead to an update question if it were ever fetched. Should a check
        // ask the service in spite of the missing setting, the post count and the result code
        // would both give it away.
        check.reply = reply("<Result>0</Result>", mainFile(kNewer));
        check.Execute(true);
        EXPECT_EQ(check.posts, 0);
        // One code serves all the causes, the internal errors included; only the message tells
        // them apart.
        EXPECT_EQ(check.ResultCode, TZavWebUpdate_V3::kResultNotConfigured);
        EXPECT_FALSE(check.Succeeded());
        if (row.message.isEmpty()) {
            EXPECT_TRUE(check.messages.empty());
        } else {
            ASSERT_EQ(check.messages.size(), 1u);
            EXPECT_EQ(check.messages[0].text, row.message);
        }
    }
}

TEST(ZavUpdate, TheInquiryIsAFormPostOfItsXml)
{
    ScriptedCheck check;
    // These characters have to be escaped twice, in order: first for the XML, where "<" becomes
    // "&lt;", then for the form, where the "&" and ";" of that escape must be percent-encoded as
    // well. Without the second step the "&" would end the form value early.
    check.ProductCode = QStringLiteral("SXL<&>");
    check.reply = reply("<Result>3</Result>", mainFile(kInstalled));
    check.Execute(true);
    EXPECT_EQ(check.sentAction, QStringLiteral("/registrations/update_inquiry.php"));
    ASSERT_TRUE(check.sentData.startsWith(QStringLiteral("update_inquiry=")));
    // The prefix "update_inquiry=" is 15 characters long, so the rest is the encoded value alone.
    // Going through Latin-1 loses nothing, because percent-encoded text is plain ASCII.
    const QString xml = QUrl::fromPercentEncoding(check.sentData.mid(15).toLatin1());
    EXPECT_EQ(
        xml,
        QStringLiteral("<UpdateInquire>\r\n\t<ProductCode>SXL&lt;&amp;&gt;</ProductCode>\r\n</UpdateInquire>\r\n"));
    // The encoded body holds no character a form value may not carry.
    for (const QChar c : check.sentData.mid(15))
        EXPECT_TRUE(c.isLetterOrNumber() || QStringLiteral("%-._~").contains(c)) << QString(c).toStdString();
    // The record of what was sent holds the action and the body in its encoded form. The account
    // is not part of either, which the next line checks.
    EXPECT_EQ(check.XMLSent, QStringLiteral("Action: /registrations/update_inquiry.php\r\nData:\r\n") + check.sentData);
    EXPECT_FALSE(check.XMLSent.contains(check.Password));
}

TEST(ZavUpdate, TheDownloaderGetsSevenArgumentsAndNeverAQuote)
{
    ScriptedCheck check;
    check.reply = reply("<Result>0</Result>", mainFile(kNewer),
                        "<UpdFileName>SXL_Update.exe</UpdFileName><UpdFileSize>30000</UpdFileSize>");
    check.Execute(true);
    // The order of the arguments is fixed: location, local file, size, the number passed in here,
    // "XlMain", the product name and "Excel". The 21 has to come back unchanged as the fourth.
    const QStringList arguments = check.UpdaterArguments(21);
    ASSERT_EQ(arguments.size(), 7);
    EXPECT_EQ(arguments[0], QStringLiteral("/updates/SXL_Update.exe"));
    // The name of the folder between the temporary folder and the file is the offered version,
    // here kNewer written out as 9.0.1.15.
    EXPECT_EQ(arguments[1], QDir(QDir::tempPath()).filePath(QStringLiteral("9.0.1.15/SXL_Update.exe")));
    EXPECT_EQ(arguments.mid(2),
              (QStringList{QStringLiteral("30000"), QStringLiteral("21"), QStringLiteral("XlMain"),
                           QStringLiteral("Scribvane XL"), QStringLiteral("Excel")}));
    // Only this member changes after a check that gave seven arguments, so the quotes alone must
    // empty the list. In a quoted command line, such a name would end one argument and begin
    // another. A caller has to take an empty list as nothing to start.
    check.UpdateFile = QStringLiteral("/tmp/a\" \"b.exe");
    EXPECT_TRUE(check.UpdaterArguments(21).isEmpty());
}

// The downloader refuses a file the maker did not sign for the version the check offered, so the
// version travels with the download: the service's version of the first out-of-date file, or for
// a new version anything above every installed version read.
TEST(ZavUpdate, TheOfferedVersionTravelsWithTheDownload)
{
    const QByteArray ordinary = "<UpdFileName>SXL_Update.exe</UpdFileName><UpdFileSize>30000</UpdFileSize>";
    const QByteArray major = "<MajorUpdFileName>SXL_Full.exe</MajorUpdFileName>";
    struct Row
    {
        const char *name;
        QByteArray reply;
        int answer;
        QString file; // the second argument below the temporary folder; empty: no arguments
    };
    const Row rows[] = {
        {"an update", reply("<Result>0</Result>", mainFile(kNewer), ordinary), -1,
         QStringLiteral("9.0.1.15/SXL_Update.exe")},
        {"the second listed file is out of date",
         reply("<Result>3</Result>", mainFile(kInstalled) + file("Helper.so", "{app}/bin", 0x09000200), ordinary), -2,
         QStringLiteral("9.0.2.0/SXL_Update.exe")},
        {"a new version", reply("<Result>13</Result>", mainFile(kInstalled), major), -1,
         QStringLiteral("9.0.1.15+/SXL_Full.exe")},
        {"a new version while a file is out of date", reply("<Result>10</Result>", mainFile(kNewer), major), -1,
         QStringLiteral("9.0.1.15+/SXL_Full.exe")},
        {"a new version with nothing listed", reply("<Result>10</Result>", QByteArray(), major), -1,
         QStringLiteral("0.0.0.1+/SXL_Full.exe")},
        {"next time", reply("<Result>0</Result>", mainFile(kNewer), ordinary), -3, QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedCheck check;
        check.reply = row.reply;
        check.answer = row.answer;
        check.Execute(true);
        const QStringList arguments = check.UpdaterArguments(20);
        // After "next time" there is no download, so the arguments are empty and there is no
        // second one to look at.
        if (row.file.isEmpty()) {
            EXPECT_TRUE(arguments.isEmpty());
            continue;
        }
        ASSERT_EQ(arguments.size(), 7);
        EXPECT_EQ(arguments[1], QDir(QDir::tempPath()).filePath(row.file));
    }
}

TEST(ZavUpdate, PreparingTheDownloadDeletesNothing)
{
    // A file of the update's name in the temporary folder may be anybody's: the downloader keeps
    // its own folder, so the check leaves it alone.
    QTemporaryDir temp;
    const QByteArray previous = qgetenv("TMPDIR");
    // The temporary folder is taken from this variable on Unix, so the check now builds its target
    // in a folder that the test owns. It has to be set before Execute, which fills UpdateFile.
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    QFile other(temp.filePath(QStringLiteral("Scribvane_Update.exe")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("someone else's");
    other.close();
    ScriptedCheck check;
    check.reply = reply("<Result>0</Result>", mainFile(kNewer), "<UpdFileName>Scribvane_Update.exe</UpdFileName>");
    check.Execute(true);
    // Put back as soon as the check has run, so that later tests see the usual folder. The checks
    // below use the path of the test's own folder and don't depend on the variable.
    qputenv("TMPDIR", previous);
    // UpdateFile lies directly in the temporary folder. The version folder appears only in the
    // second argument that UpdaterArguments builds from it.
    EXPECT_EQ(check.UpdateFile, temp.filePath(QStringLiteral("Scribvane_Update.exe")));
    EXPECT_TRUE(QFile::exists(temp.filePath(QStringLiteral("Scribvane_Update.exe"))));
}

TEST(ZavUpdate, RepliesAreReadThroughTheirTags)
{
    struct Row
    {
        const char *name;
        QByteArray reply;
        int code;
        const char *updateName;
        // For both sizes, -1 means absent or not a number, which keeps it apart from a real size
        // of 0. A missing name is simply empty.
        int updateSize;
        const char *majorName;
        int majorSize;
    };
    // A failure drops any names that came with it, and without a code of its own it becomes 30. A
    // code outside the known ones becomes 31. One unfit file name spoils the whole reply: the
    // result was 0, yet the code is 31 and neither name is kept.
    const Row rows[] = {
        {"everything given",
         "<Result>0</Result><UpdFileName>u.exe</UpdFileName><UpdFileSize>12</UpdFileSize>"
         "<MajorUpdFileName>m.exe</MajorUpdFileName><UpgradeFileSize>34</UpgradeFileSize>",
         0, "u.exe", 12, "m.exe", 34},
        {"sizes that are not numbers", "<Result>3</Result><UpdFileSize>lots</UpdFileSize><UpgradeFileSize/>", 3, "", -1,
         "", -1},
        {"failed without a code", "<Result>Fail</Result><UpdFileName>u.exe</UpdFileName>", 30, "", -1, "", -1},
        {"failed with a code", "<Result>Fail</Result><Code>12</Code>", 12, "", -1, "", -1},
        {"codes outside the known ones", "<Result>11</Result>", 31, "", -1, "", -1},
        {"a negative code", "<Result>-1</Result>", 31, "", -1, "", -1},
        {"a closing tag before the opening one", "</Result>0<Result>", 31, "", -1, "", -1},
        {"an empty reply", "", 31, "", -1, "", -1},
        {"a name with a blank", "<Result>0</Result><UpdFileName>a b.exe</UpdFileName>", 31, "", -1, "", -1},
        {"a name with a backslash", "<Result>0</Result><MajorUpdFileName>..\\x.exe</MajorUpdFileName>", 31, "", -1, "",
         -1},
        {"a name with a quote", "<Result>0</Result><UpdFileName>a\".exe</UpdFileName>", 31, "", -1, "", -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const TZavUpdateReply r = ParseUpdateReply(row.reply);
        EXPECT_EQ(r.Code, row.code);
        EXPECT_EQ(r.UpdateFileName, QString::fromLatin1(row.updateName));
        EXPECT_EQ(r.UpdateFileSize, row.updateSize);
        EXPECT_EQ(r.MajorUpdateFileName, QString::fromLatin1(row.majorName));
        EXPECT_EQ(r.UpgradeFileSize, row.majorSize);
    }
}

TEST(ZavUpdate, ListedFilesAreReadInOrderUpToTheirLimit)
{
    QByteArray many;
    // Writes 500 files more than the limit, each with its index as its version, so the version of
    // the last file kept shows where the list was cut.
    for (int i = 0; i < kMaxListedFiles + 500; ++i)
        many += file(QByteArray("f" + QByteArray::number(i) + ".so").constData(), "{app}", i);
    const TZavUpdateFileCollection listed = ParseListedFiles(reply("<Result>3</Result>", many));
    // Must hold before front and back are read, which need a list that isn't empty.
    ASSERT_EQ(listed.size(), static_cast<size_t>(kMaxListedFiles));
    EXPECT_EQ(listed.front().FileName, QStringLiteral("f0.so"));
    EXPECT_EQ(listed.back().NewVersion, static_cast<uint32_t>(kMaxListedFiles - 1));

    // An empty element ends the list, as the tag routines read it.
    const TZavUpdateFileCollection cut =
        ParseListedFiles(reply("", mainFile(1) + "<File></File>" + file("later.so", "{app}", 2)));
    // The file after the empty element is well formed but is not reached, so only the main file
    // remains.
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].FileName, QStringLiteral("ScribvaneXL.so"));
    EXPECT_EQ(cut[0].Path, QStringLiteral("{app}"));
}

TEST(ZavUpdate, ListedFilesStayInsideTheInstallation)
{
    struct Row
    {
        const char *name;
        const char *file;
        const char *path;
        const char *local; // empty: refused
    };
    // The prefix must be followed by a separator or by nothing, so "{app}-evil" is refused
    // although it begins with "{app}". Backslashes count as separators and become slashes:
    // "{app}\bin" with "Helper.so" gives "/opt/scribvane/bin/Helper.so". A step up, a drive
    // letter, or a file name that is empty or holds a path is refused as well.
    const Row rows[] = {
        {"the folder itself", "ScribvaneXL.so", "{app}", "/opt/scribvane/ScribvaneXL.so"},
        {"a subfolder", "Helper.so", "{app}\\bin", "/opt/scribvane/bin/Helper.so"},
        {"a subfolder with a trailing separator", "Helper.so", "{app}/bin/", "/opt/scribvane/bin/Helper.so"},
        {"the system folder", "libc.so", "{sys}", ""},
        {"no prefix", "x.so", "/usr/lib", ""},
        {"a sibling of the folder", "x.so", "{app}-evil", ""},
        {"a step up", "x.so", "{app}\\..\\..\\etc", ""},
        {"a drive", "x.so", "{app}\\C:\\x", ""},
        {"a name with a path", "../x.so", "{app}", ""},
        {"no name", "", "{app}", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TZavUpdateFileInfo info;
        info.FileName = QString::fromLatin1(row.file);
        info.Path = QString::fromLatin1(row.path);
        EXPECT_EQ(ListedFileLocalPath(info, kAppPath), QString::fromLatin1(row.local));
    }
}

TEST(ZavUpdate, VersionsPackIntoOneComparableNumber)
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
        {"x.y", 0},
        {"1.2.3.4.5", 0x01020304},
        {"255.255.255.255", 0xFFFFFFFF},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(PackedVersion(QString::fromLatin1(row.text)), row.packed);
    }
}

TEST(ZavUpdate, DownloadTimesReadAsATenMegabitLineTakesThem)
{
    struct Row
    {
        int size;
        bool newVersion;
        const char *text;
    };
    // The size itself, not the rounded time, decides the unit: 59999 is still below a minute and
    // rounds to "60 seconds", while 60000 reads "1.0 minutes". A negative size, which is what an
    // absent one parses to, counts as 0. A new version never shows less than 10 seconds, so 0 and
    // 400 both read "10 seconds".
    const Row rows[] = {
        {30000, false, "30 seconds"},  {120000, false, "2.0 minutes"},    {59999, false, "60 seconds"},
        {60000, false, "1.0 minutes"}, {90000, false, "1.5 minutes"},     {0, false, "0 seconds"},
        {-1, false, "0 seconds"},      {0, true, "10 seconds"},           {400, true, "10 seconds"},
        {30000, true, "30 seconds"},   {6000000, false, "100.0 minutes"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.size) + (row.newVersion ? " new version" : ""));
        EXPECT_EQ(DownloadTimeText(row.size, row.newVersion, u'.'), QString::fromLatin1(row.text));
    }
    // The decimal sign is passed in, so the text can be tested without depending on the locale of
    // the machine.
    EXPECT_EQ(DownloadTimeText(120000, false, u','), QStringLiteral("2,0 minutes"));
}

namespace {

// Only the network is real here: the question is still answered by the script.
class NetworkCheck : public ScriptedCheck
{
protected:
    // Calls the component's own method and passes over the scripted one, so reply, postResult and
    // posts play no part in these tests. The body is kept first, to be compared with what the
    // server received.
    int PostInquiry(const QString &action, const QString &data) override
    {
        sentData = data;
        return TZavWebUpdate_V3::PostInquiry(action, data);
    }
};

} // namespace

TEST(ZavUpdateLoopback, TheInquiryReachesTheServiceWithItsAccountOverTls)
{
    testsupport::LoopbackHttpsServer server;
    // Without a running server every later check would fail for the wrong reason, so the test
    // stops here and prints the cause.
    ASSERT_TRUE(server.failure().isEmpty()) << server.failure().toStdString();
    server.setRoute(QStringLiteral("/registrations/update_inquiry.php"),
                    {200,
                     reply("<Result>0</Result>", mainFile(kNewer),
                           "<UpdFileName>SXL_Update.exe</UpdFileName><UpdFileSize>30000</UpdFileSize>")});
    NetworkCheck check;
    check.Server = testsupport::LoopbackHttpsServer::host();
    check.Port = server.port();
    check.CertificateAuthorities = server.authorityFile();
    check.ProductCode = QStringLiteral("SXL-TEST");
    check.Execute(true);
    EXPECT_EQ(check.ResultCode, TZavWebUpdate_V3::kResultNow);
    EXPECT_EQ(check.DownLoadURL, QStringLiteral("/updates/SXL_Update.exe"));
    const auto received = server.requestsFor("/registrations/update_inquiry.php");
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].method, "POST");
    // Basic authentication is the account name, a colon and the password in Base64, so this also
    // shows that both parts arrive unchanged.
    EXPECT_EQ(received[0].headers.value("authorization"),
              "Basic " + QByteArray("xkdc_bhqhpwnnygnk:0123456789abcdef").toBase64());
    EXPECT_EQ(received[0].headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(received[0].headers.value("user-agent"), "Update Check (SXL-TEST)");
    EXPECT_EQ(QString::fromLatin1(received[0].body), check.sentData);

    // A service whose certificate is not trusted is never told anything.
    check.CertificateAuthorities = server.otherAuthorityFile();
    check.messages.clear();
    check.Execute(true);
    EXPECT_EQ(check.ResultCode, 12045);
    // Still the one request from the first run: the connection was given up during the TLS
    // handshake, before the account or the inquiry was sent.
    EXPECT_EQ(server.requestsFor("/registrations/update_inquiry.php").size(), 1);
}

// An inquiry that fails keeps its number in the message and says why in plain words.
TEST(ZavUpdateLoopback, AFailedInquirySaysWhyBesideItsCode)
{
    testsupport::LoopbackHttpsServer server;
    testsupport::LoopbackHttpsServer otherName(testsupport::LoopbackHttpsServer::Certificate::ForOtherName);
    ASSERT_TRUE(server.failure().isEmpty()) << server.failure().toStdString();
    ASSERT_TRUE(otherName.failure().isEmpty()) << otherName.failure().toStdString();
    const QString inquiry = QStringLiteral("/registrations/update_inquiry.php");
    const int refusedPort = testsupport::LoopbackHttpsServer::unusedPort();
    ASSERT_GT(refusedPort, 0);
    struct Row
    {
        const char *name;
        // Changes the usual route for this row; when it is null the usual reply stays in place.
        std::function<void(testsupport::LoopbackHttpsServer::Route &)> route; // on `server`
        int port; // 0: `server`'s
        QString authorities; // empty: `server`'s
        int code;
        QString text; // the message up to the library's own words, if any
        // When set, the text ends in an opening parenthesis and the library's own wording follows.
        // That wording is not fixed here, so only its presence is checked.
        bool libraryWords;
    };
    const Row rows[] = {
        {"a certificate for another name", nullptr, otherName.port(), otherName.authorityFile(), 12038,
         QStringLiteral("Internet error (12038)\nThe service's certificate is for another name. ("), true},
        {"a certificate from an untrusted authority", nullptr, 0, server.otherAuthorityFile(), 12045,
         QStringLiteral("Internet error (12045)\nThe service's certificate is not from a trusted authority. ("), true},
        {"a port nobody listens on", nullptr, refusedPort, QString(), 12029,
         QStringLiteral("Internet error (12029)\nThe connection was refused or the service could not be reached. ("),
         true},
        {"a redirect to another host",
         [&server](testsupport::LoopbackHttpsServer::Route &r) {
             // Keeps the scheme and the port of the running server, so the host name is the only
             // thing that differs and must be enough for the refusal.
             r = {302, "", {{"Location", "https://localhost:" + QByteArray::number(server.port()) + "/x"}}};
         },
         0, QString(), 12156,
         QStringLiteral("Internet error (12156)\nA redirect to another scheme, host or port was refused. (to "
                        "https://localhost:") +
             QString::number(server.port()) + QStringLiteral(")\n"),
         false},
        {"a refused account",
         [](testsupport::LoopbackHttpsServer::Route &r) {
             r = {401, "who are you"};
         },
         0, QString(), 401, QStringLiteral("Internet error (401)\nThe service answered with status 401.\n"), false},
        {"a service that does not answer",
         [](testsupport::LoopbackHttpsServer::Route &r) {
             r = {200, "<Result>0</Result>"};
             // Far longer than the limit of one second set below, so the check has to give up by
             // itself with 12002 instead of reading the reply, which is a valid one.
             r.delaySeconds = 20;
         },
         0, QString(), 12002, QStringLiteral("Internet error (12002)\nThe service did not answer in time. ("), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Says that everything is up to date. If a check got through where it should be refused,
        // it would end with 30 and no message and fail the row clearly.
        testsupport::LoopbackHttpsServer::Route route{200, reply("<Result>3</Result>", mainFile(kInstalled))};
        if (row.route)
            row.route(route);
        server.setRoute(inquiry, route);
        NetworkCheck check;
        check.Server = testsupport::LoopbackHttpsServer::host();
        check.Port = row.port ? row.port : server.port();
        check.CertificateAuthorities = row.authorities.isEmpty() ? server.authorityFile() : row.authorities;
        check.Limits.connectTimeoutSeconds = 5;
        // Less than one byte a second over one second counts as no answer. This keeps the row with
        // the slow service short, while connecting may take up to 5 seconds.
        check.Limits.lowSpeedBytesPerSecond = 1;
        check.Limits.lowSpeedSeconds = 1;
        check.Execute(true);
        EXPECT_EQ(check.ResultCode, row.code);
        ASSERT_EQ(check.messages.size(), 1u);
        const QString &text = check.messages[0].text;
        EXPECT_TRUE(text.startsWith(row.text)) << text.toStdString();
        EXPECT_TRUE(text.endsWith(u'\n' + TZavWebUpdate_V3::kSupportContact)) << text.toStdString();
        if (row.libraryWords) {
            // The 2 stands for the closing parenthesis and the line break before the contact.
            // Being longer than that means that at least one character of the library's wording
            // lies between the parentheses.
            EXPECT_GT(text.size(), row.text.size() + TZavWebUpdate_V3::kSupportContact.size() + 2);
        }
        // The account never shows in what the user is told.
        EXPECT_FALSE(text.contains(check.Password));
    }
}
