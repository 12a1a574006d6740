// The update program's window, offscreen, with a fake host window and a fake program starter, and
// a real TLS server on the loopback interface for the download.
// Invariants: the host is asked to close before anything else; a host that stays open ends the
// program without a word; the pages go close request -> virus advice -> download; only a file
// the maker signed a statement for, naming its name, the version the check offered and its bytes,
// is started, as administrator, from a folder only the user can write; a file that fails the
// check, a cancelled or failed download leave no file behind and start nothing, and a failure
// says why beside its number; no credential is ever shown.
#include "common/FileSizeLimit.h"
#include "common/LoopbackHttps.h"
#include "common/ScreenSizes.h"
#include "common/TestFiles.h"
#include "common/TestSigning.h"
#include "control/ZavHTTP.h"
#include "control/ZavUpdate.h"
#include "dialogs/ZavAdvMessageDlg.h"
#include "platform/rtl/MessageService.h"
#include "updater/UpdateMessages.h"
#include "updater/frm_Update.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using testsupport::LoopbackHttpsServer;

namespace {

// The host program's window: found until it has seen `closeAfter` looks after the close request.
class FakeHostWindows : public shell::TopLevelWindows
{
public:
    // What the code under test sees of the host. Tests set it to false for a host that is not
    // running, and FindWindow clears it once the close has taken effect. The value carries over
    // between the rows of one test.
    bool present = true;
    // Counted in FindWindow calls after the close request, not in time. With 3, the first two
    // looks still find the window, and the third clears present and returns false.
    int closeAfter = 3; // -1: never closes
    bool closeRequested = false;
    bool broughtToFront = false;
    int looksAfterClose = 0;

    // A look is also the fake's clock: calling this moves a closing host one step nearer to being
    // gone, so an extra call in the form changes when the first page comes.
    bool FindWindow(const QString &windowClass) override
    {
        // The class name is compared before anything is counted, so a look for some other window
        // class finds nothing and leaves the closing count alone.
        if (windowClass != QLatin1String("XlMain") || !present)
            return false;
        // The order of the conditions matters: the counter on the right moves only after a close
        // request and when closeAfter is not negative. With -1 the window is found for as long as
        // present is true.
        if (closeRequested && closeAfter >= 0 && ++looksAfterClose >= closeAfter)
            present = false;
        return present;
    }
    // The assignment is the result. With the host present this records the request and reports
    // success; without it the flag becomes false and the caller is told that it failed.
    bool SetForegroundWindow(const QString &) override { return broughtToFront = present; }
    bool PostCloseMessage(const QString &) override { return closeRequested = present; }
};

// One call of the environment's Launch, written down instead of carried out, so no test runs the
// downloaded bytes.
struct Start
{
    shell::ShellVerb verb;
    QString program;
    QStringList arguments;
    // Read at the moment of the launch, so it shows that the file was already executable when the
    // form asked for it, not merely by the time the test looks.
    bool executable;
};

// Runs the application's events by hand until the condition holds, because the form's steps need
// events to be handled. The condition is tested first, so one that already holds returns true
// without handling any event. False means that the time ran out.
bool waitFor(const std::function<bool()> &condition, int ms = 10000)
{
    const qint64 until = QDateTime::currentMSecsSinceEpoch() + ms;
    while (!condition()) {
        if (QDateTime::currentMSecsSinceEpoch() > until)
            return false;
        // The 10 ms bound how long a steady stream of events can keep the condition from being
        // tested again; with nothing pending the call returns sooner.
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Joins the real server and a signing key of the test's own to fakes for the host window, the
// program starter and the message dialogs. A new fixture is made for each test, but the rows of a
// table share one, so their loops clear messages and starts and set the routes and
// windows->present again.
class UpdaterForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a server that could not
        // start is reported here once and not as a string of download errors.
        ASSERT_TRUE(server.failure().isEmpty()) << server.failure().toStdString();
        // The public half goes into environment() as the key the form trusts, and the same pair
        // signs the statements that tests want accepted.
        maker = testsupport::MakeEd25519Key(server.scratchFolder(), QStringLiteral("maker"));
        ASSERT_FALSE(maker.publicKeyPem.isEmpty());
        // Every message is recorded and answered with OK, so no dialog waits for a user. The
        // script captures this fixture and must not outlive it, which is why the earlier one is
        // kept for TearDown to put back.
        previousScript = TZavAdvMessageDlg::SetMessageScript([this](const TMessageRequest &request) {
            messages.push_back(request);
            return static_cast<int>(rtl::mrOk);
        });
        // 5000 bytes are just under 5 KB of 1024 bytes, the size that parameters() announces as 5
        // and the value the progress bar ends on.
        payload = QByteArray(5000, '\0');
        // Byte i is 29 * i + 3 modulo 256: 3, 32, 61 and so on. As 29 is odd, any 256 bytes in a
        // row are all different, so the file holds zeros, line ends and values above 127, and any
        // treatment of it as text would show when the saved file is compared.
        for (int i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<char>(i * 29 + 3);
    }
    void TearDown() override { TZavAdvMessageDlg::SetMessageScript(previousScript); }

    // Serves the update file and, when a key is given, the statement that key signed for it as
    // the offered version.
    void serveUpdate(const QString &name, const testsupport::SigningKey *key)
    {
        // A null key gives an empty statement, which serve() turns into a 404 for the .sig
        // address.
        serve(name, payload, key ? statement(*key, name, kOffered, payload) : QByteArray());
    }

    // Serves `bytes` under `name` with `signedStatement` beside it (none when empty).
    void serve(const QString &name, const QByteArray &bytes, const QByteArray &signedStatement)
    {
        server.setRoute(QStringLiteral("/updates/") + name, {200, bytes});
        // The 404 is set in so many words because the server lives through all rows of a test: a
        // statement served by an earlier row under the same name must not answer for a row that
        // has none.
        if (!signedStatement.isEmpty())
            server.setRoute(QStringLiteral("/updates/") + name + QStringLiteral(".sig"), {200, signedStatement});
        else
            server.setRoute(QStringLiteral("/updates/") + name + QStringLiteral(".sig"), {404, "none"});
    }

    // Signs the name, the version and the bytes together, so a test can get any one of the three
    // wrong while the signature itself stays good.
    QByteArray statement(const testsupport::SigningKey &key, const QString &name, const QString &version,
                         const QByteArray &bytes)
    {
        const QByteArray text = testsupport::SignUpdateStatement(key, server.scratchFolder(), name, version, bytes);
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void. The
        // empty text still goes back to the caller, and serve() would then answer 404.
        EXPECT_FALSE(text.isEmpty());
        return text;
    }

    // Builds a new environment at each call, so a test may change its copy before handing it to a
    // form. Launch captures the fixture, so a form made with it must be gone before the fixture
    // is; the tests keep their forms in local variables.
    TUpdaterEnvironment environment()
    {
        TUpdaterEnvironment env;
        env.Service.Host = LoopbackHttpsServer::host();
        env.Service.Port = server.port();
        // The two accounts differ in name and password, so the authorization header a request
        // arrives with tells which of them was used.
        env.Service.Download = {QStringLiteral("xkdc_bhqhpwnnygnk"), QStringLiteral("download-secret")};
        env.Service.LicenseDownload = {QStringLiteral("gxaa_tfhasfu"), QStringLiteral("license-secret")};
        env.PublicKeyPem = maker.publicKeyPem;
        // The certificate is checked against the loopback server's own authority. A test that
        // sends the form to a second server has to take that server's authority file along with
        // its port.
        env.CertificateAuthorities = server.authorityFile();
        env.Limits.connectTimeoutSeconds = 5;
        // Together with the next line: a transfer slower than one byte a second for two seconds is
        // given up. This keeps the row with the silent service short; a test that needs a longer
        // silence raises the seconds in its own copy.
        env.Limits.lowSpeedBytesPerSecond = 1;
        env.Limits.lowSpeedSeconds = 2;
        // Shared with the form, so a test can change the host's state while the form is running
        // and read the recorded flags afterwards.
        env.Windows = windows;
        // Stands in for the system's program starter. The call is recorded before the answer is
        // given, so a refused start is counted too, and launchResult is read at the time of the
        // call.
        env.Launch = [this](shell::ShellVerb verb, const QString &program, const QStringList &arguments) {
            starts.push_back({verb, program, arguments, QFileInfo(program).isExecutable()});
            return launchResult;
        };
        env.DownloadFolder = downloads();
        return env;
    }

    // The folder the form has to download to. It lies below the server's scratch folder and is not
    // the folder named in the form's second parameter.
    QString downloads() const { return QDir(server.scratchFolder()).filePath(QStringLiteral("Updates")); }

    // The same version as the folder in the default second parameter of parameters(), so a
    // statement signed for kOffered fits a form started with the defaults.
    static inline const QString kOffered = QStringLiteral("9.0.1.15");

    static QStringList parameters(const QString &location = QStringLiteral("/updates/Update.exe"),
                                  const QString &file = QStringLiteral("/tmp/9.0.1.15/Update.exe"),
                                  const QString &theme = QStringLiteral("20"),
                                  const QString &program = QStringLiteral("Excel"))
    {
        return {location, file, QStringLiteral("5"), theme, QStringLiteral("XlMain"), QStringLiteral("Scribvane XL"),
                program};
    }

    // Shows the form and waits until the host is closed and the first page is up.
    std::unique_ptr<TForm1> showUntilFirstPage(const QStringList &params)
    {
        // The form comes back with the close request showing. From there one click on OK leads to
        // the virus advice and a second one starts the download, which is why tests click twice.
        // If the wait runs out, the failure is recorded and the form is still returned, never
        // null.
        auto form = std::make_unique<TForm1>(params, environment());
        form->show();
        EXPECT_TRUE(waitFor([&] { return form->FMessageState == tumsShow; }));
        return form;
    }

    // Joined into the failure text where no message was expected, so a failing run names the
    // dialogs that came up.
    QStringList captions() const
    {
        QStringList out;
        for (const TMessageRequest &m : messages)
            out << m.caption;
        return out;
    }

    // Declared first, so it is built before the other members and destroyed after them. Its
    // scratch folder also holds the keys and the download folder.
    LoopbackHttpsServer server;
    testsupport::SigningKey maker;
    std::shared_ptr<FakeHostWindows> windows = std::make_shared<FakeHostWindows>();
    std::vector<Start> starts;
    // What the fake starter answers. Started is the default; a test sets another code to see how
    // the form explains it.
    int launchResult = shell::kShellStarted;
    std::vector<TMessageRequest> messages;
    TZavAdvMessageDlg::TMessageScript previousScript;
    QByteArray payload;
};

} // namespace

TEST_F(UpdaterForm, ClosesTheHostThenDownloadsAndStartsTheSignedFile)
{
    serveUpdate(QStringLiteral("Update.exe"), &maker);
    auto form = showUntilFirstPage(parameters());
    // Both flags are true only if the host was present when it was asked, since the fake records
    // its own presence as the answer.
    EXPECT_TRUE(windows->closeRequested);
    EXPECT_TRUE(windows->broughtToFront);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Scribvane XL Update"));
    EXPECT_EQ(
        form->lblClose->text(),
        QStringLiteral("Please save your work and close Excel.  Scribvane XL cannot be updated if Excel is running."));
    EXPECT_TRUE(form->isVisible());

    form->btnOK->click();
    EXPECT_EQ(form->FMessageState, tumsVirus);
    EXPECT_EQ(form->lblClose->text(),
              QStringLiteral("Brennaveld recommends disabling virus checking during the update process."));
    EXPECT_EQ(form->lblAV->text(), QStringLiteral("Press OK to start the update process."));
    // The virus page is only advice: nothing may have been started before the second OK.
    EXPECT_TRUE(starts.empty());

    // This click returns after the download, the check and the start have finished, because the
    // form handles events within it. The results can therefore be examined at once, without
    // waitFor.
    form->btnOK->click();
    EXPECT_TRUE(messages.empty()) << captions().join(u',').toStdString();
    ASSERT_EQ(starts.size(), 1u);
    // The program comes from the environment's download folder, although the second parameter
    // named a folder below /tmp.
    const QString expected = QDir(downloads()).filePath(QStringLiteral("Update.exe"));
    EXPECT_EQ(starts[0].verb, shell::ShellVerb::RunAs);
    EXPECT_EQ(starts[0].program, expected);
    EXPECT_TRUE(starts[0].arguments.isEmpty());
    EXPECT_TRUE(starts[0].executable);
    EXPECT_EQ(testsupport::ReadFileBytes(expected), payload);
    // The statement has done its work once the file is accepted, so no .sig file may remain beside
    // the program.
    EXPECT_FALSE(QFile::exists(expected + QStringLiteral(".sig")));
    // Masks out the three rights that must be missing: writing by the group, and reading or
    // writing by others. An empty result means that none of them is set; the group's right to read
    // is not looked at.
    EXPECT_EQ(QFileInfo(downloads()).permissions() & (QFile::WriteGroup | QFile::WriteOther | QFile::ReadOther),
              QFile::Permissions());
    EXPECT_EQ(form->ProgressBar->value(), 5);
    EXPECT_FALSE(form->isVisible());

    const auto fetched = server.requestsFor("/updates/Update.exe");
    // Exactly one request, with the account already in it: the form does not first ask without
    // credentials and then ask again.
    ASSERT_EQ(fetched.size(), 1);
    EXPECT_EQ(fetched[0].headers.value("authorization"),
              "Basic " + QByteArray("xkdc_bhqhpwnnygnk:download-secret").toBase64());
    EXPECT_EQ(fetched[0].headers.value("user-agent"), "Update Download");
}

TEST_F(UpdaterForm, ALicenseFileIsFetchedWithTheLicenseAccount)
{
    serveUpdate(QStringLiteral("SXL_Update.exe"), &maker);
    auto form = showUntilFirstPage(
        parameters(QStringLiteral("/updates/SXL_Update.exe"), QStringLiteral("/tmp/9.0.1.15/SXL_Update.exe")));
    // The test never touches the box, so its state follows from the parameters the form was
    // started with.
    EXPECT_TRUE(form->AdvOfficeCheckBox1->isChecked());
    form->btnOK->click();
    form->btnOK->click();
    ASSERT_EQ(starts.size(), 1u);
    const auto fetched = server.requestsFor("/updates/SXL_Update.exe");
    ASSERT_EQ(fetched.size(), 1);
    // Apart from the location and the file's name, the parameters are those of the test before, so
    // the name alone brings the license account into use.
    EXPECT_EQ(fetched[0].headers.value("authorization"),
              "Basic " + QByteArray("gxaa_tfhasfu:license-secret").toBase64());
}

TEST_F(UpdaterForm, AHostThatStaysOpenEndsTheProgramWithoutAWord)
{
    // With -1 the fake never counts its looks, so the host is found every time and the form has to
    // give up by itself.
    windows->closeAfter = -1;
    TForm1 form(parameters(), environment());
    // Set before show() and before waitFor handles any event, so the limit is in place when the
    // looks are counted. The lower number keeps the test short.
    form.FCloseLimit = 15;
    form.show();
    EXPECT_TRUE(waitFor([&] { return !form.isVisible(); }));
    EXPECT_TRUE(windows->closeRequested);
    EXPECT_GE(form.FCloseCount, 15);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(starts.empty());
    // The form gives up before it turns to the network, so the server has not seen a request of
    // any kind.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(UpdaterForm, WithNoHostRunningTheFirstPageComesAtOnce)
{
    windows->present = false;
    auto form = showUntilFirstPage(parameters());
    EXPECT_FALSE(windows->closeRequested);
    // The count stays at zero when the first look finds no window: there is nothing to wait for.
    EXPECT_EQ(form->FCloseCount, 0);
}

TEST_F(UpdaterForm, AFileThatIsNotTheMakersIsDeletedAndNeverStarted)
{
    // A complete and valid key pair that differs from the one in the environment, so this row's
    // statement is well made and fails on the signer alone.
    const testsupport::SigningKey stranger = testsupport::MakeEd25519Key(server.scratchFolder(), QStringLiteral("x"));
    // The maker's real key over the raw bytes, without a statement around them. Such a signature
    // says nothing about name or version and must not pass for a statement.
    const QString bareSignature = QDir(server.scratchFolder()).filePath(QStringLiteral("bare.bin"));
    ASSERT_TRUE(testsupport::WriteFileBytes(bareSignature, payload));
    ASSERT_TRUE(testsupport::SignFile(maker, bareSignature, bareSignature + QStringLiteral(".sig")));
    QByteArray tampered = statement(maker, QStringLiteral("Update.exe"), kOffered, payload);
    // Changes the version after signing, so the text no longer matches its signature. The message
    // expected is the one for an unsigned file, not the one for a wrong version, so the signature
    // is judged before the version is believed.
    tampered.replace("9.0.1.15", "9.0.1.16");
    struct Row
    {
        const char *name;
        QByteArray statement; // empty: none on the service
        // Goes into the environment in place of the usual key. Left empty, it stands for a program
        // without a key, which has to refuse even a well signed file.
        QByteArray publicKey;
    };
    const Row rows[] = {
        {"signed by someone else", statement(stranger, QStringLiteral("Update.exe"), kOffered, payload),
         maker.publicKeyPem},
        {"no statement", QByteArray(), maker.publicKeyPem},
        {"no key shipped", statement(maker, QStringLiteral("Update.exe"), kOffered, payload), QByteArray()},
        {"a signature of the bytes alone", testsupport::ReadFileBytes(bareSignature + QStringLiteral(".sig")),
         maker.publicKeyPem},
        {"a statement changed after signing", tampered, maker.publicKeyPem},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        starts.clear();
        serve(QStringLiteral("Update.exe"), payload, row.statement);
        TUpdaterEnvironment env = environment();
        env.PublicKeyPem = row.publicKey;
        // Without a host there is no closing to wait for, and the row gets to the first page at
        // once.
        windows->present = false;
        TForm1 form(parameters(), env);
        form.show();
        ASSERT_TRUE(waitFor([&] { return form.FMessageState == tumsShow; }));
        form.btnOK->click();
        form.btnOK->click();
        EXPECT_TRUE(starts.empty());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, QStringLiteral("Update Verification Error"));
        EXPECT_EQ(messages[0].message,
                  QStringLiteral("The downloaded file Update.exe is not signed by Brennaveld and has been deleted. "
                                 "The update was not installed."));
        EXPECT_EQ(messages[0].type, rtl::TMsgDlgType::mtError);
        // Files of any name count here, so a partial download or a statement left behind would
        // fail the row as well as the update itself.
        EXPECT_TRUE(QDir(downloads()).entryList(QDir::Files).isEmpty());
        EXPECT_FALSE(form.isVisible());
    }
}

// The maker's own older release, served under the name of the offered update, is not the offered
// update: the statement binds the name, the version and the bytes, and the version must be the
// one the check offered.
TEST_F(UpdaterForm, AGenuineFileOfAnotherVersionOrNameIsDeletedAndNeverStarted)
{
    // Same length as payload and different in the first byte alone (79 in place of 3), so a check
    // of the size could not tell the two files apart.
    QByteArray older = payload;
    older[0] = 'O';
    const QString versionRefused = QStringLiteral(" and has been deleted. The update was not installed.");
    struct Row
    {
        const char *name;
        QByteArray bytes;
        QByteArray statement;
        QString file; // the second parameter
        QString message;
    };
    // The first four rows have a good signature over the right name and bytes and fail on the
    // version; the last two have the offered version and fail on the name or the bytes. The second
    // row shows that a later release is no better than an older one when the offer has no plus
    // sign.
    const Row rows[] = {
        {"an older release under the offered name", older,
         statement(maker, QStringLiteral("Update.exe"), QStringLiteral("9.0.1.13"), older),
         QStringLiteral("/tmp/9.0.1.15/Update.exe"),
         QStringLiteral("The downloaded file Update.exe is version 9.0.1.13, not the version 9.0.1.15 that was "
                        "offered,") +
             versionRefused},
        {"a later release than the offered one", payload,
         statement(maker, QStringLiteral("Update.exe"), QStringLiteral("9.0.2.0"), payload),
         QStringLiteral("/tmp/9.0.1.15/Update.exe"),
         QStringLiteral("The downloaded file Update.exe is version 9.0.2.0, not the version 9.0.1.15 that was "
                        "offered,") +
             versionRefused},
        {"an older release of a new version", older,
         statement(maker, QStringLiteral("Update.exe"), QStringLiteral("9.0.1.13"), older),
         QStringLiteral("/tmp/9.0.1.15+/Update.exe"),
         QStringLiteral("The downloaded file Update.exe is version 9.0.1.13, not the version 9.0.1.15 or later "
                        "that was offered,") +
             versionRefused},
        {"no version offered", payload, statement(maker, QStringLiteral("Update.exe"), kOffered, payload),
         QStringLiteral("/tmp/Update.exe"),
         QStringLiteral("The downloaded file Update.exe is version 9.0.1.15, but no version was offered,") +
             versionRefused},
        {"another file's statement", older, statement(maker, QStringLiteral("Update_8.exe"), kOffered, older),
         QStringLiteral("/tmp/9.0.1.15/Update.exe"),
         QStringLiteral("The downloaded file Update.exe is not the file Brennaveld signed under that name and has "
                        "been deleted. The update was not installed.")},
        {"other bytes than the signed ones", older, statement(maker, QStringLiteral("Update.exe"), kOffered, payload),
         QStringLiteral("/tmp/9.0.1.15/Update.exe"),
         QStringLiteral("The downloaded file Update.exe is not the file Brennaveld signed under that name and has "
                        "been deleted. The update was not installed.")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        starts.clear();
        serve(QStringLiteral("Update.exe"), row.bytes, row.statement);
        windows->present = false;
        auto form = showUntilFirstPage(parameters(QStringLiteral("/updates/Update.exe"), row.file));
        form->btnOK->click();
        form->btnOK->click();
        EXPECT_TRUE(starts.empty());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, QStringLiteral("Update Verification Error"));
        EXPECT_EQ(messages[0].message, row.message);
        EXPECT_TRUE(QDir(downloads()).entryList(QDir::Files).isEmpty());
    }
}

// The genuine offered file is started, whatever its name holds: a name with "www" is a file on
// the service like any other, and a new version may be any version the check allowed.
TEST_F(UpdaterForm, TheOfferedFileIsStartedUnderAnyPlainName)
{
    struct Row
    {
        const char *name;
        QString file; // the update file's name
        // With a plus sign at the end it is a floor, not an exact version.
        QString offered; // the folder of the second parameter
        QString version; // signed
    };
    const Row rows[] = {
        {"a name holding www", QStringLiteral("www_Update_2.exe"), kOffered, kOffered},
        {"a new version above the installed one", QStringLiteral("SXL_Full.exe"), QStringLiteral("9.0.1.15+"),
         QStringLiteral("10.0.0.0")},
        {"a new version exactly at its floor", QStringLiteral("SXL_Next.exe"), QStringLiteral("9.0.1.15+"), kOffered},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        starts.clear();
        serve(row.file, payload, statement(maker, row.file, row.version, payload));
        windows->present = false;
        auto form = showUntilFirstPage(parameters(QStringLiteral("/updates/") + row.file,
                                                  QStringLiteral("/tmp/") + row.offered + u'/' + row.file));
        // A name that contains www must not be taken for a complete web address: the URL is the
        // service's own address with the location behind it.
        EXPECT_EQ(form->FDownLoadURL, server.address(QStringLiteral("/updates/") + row.file));
        form->btnOK->click();
        form->btnOK->click();
        EXPECT_TRUE(messages.empty()) << captions().join(u',').toStdString();
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].program, QDir(downloads()).filePath(row.file));
        EXPECT_EQ(testsupport::ReadFileBytes(starts[0].program), payload);
        EXPECT_EQ(server.requestsFor(QStringLiteral("/updates/").toLatin1() + row.file.toLatin1()).size(), 1);
        // A file that was started stays in the download folder, so the row clears up after itself.
        QFile::remove(starts[0].program);
    }
}

TEST_F(UpdaterForm, ACancelDuringTheDownloadLeavesNoFile)
{
    serveUpdate(QStringLiteral("Update.exe"), &maker);
    auto form = showUntilFirstPage(parameters());
    form->btnOK->click();
    // The click lands while the download lets pending messages run.
    QTimer::singleShot(0, form->btnCancel, &QPushButton::click);
    // The timer for Cancel is set after the first OK and fires when events are next handled, which
    // is inside this click. Set earlier, it could act on one of the pages before the download
    // began.
    form->btnOK->click();
    EXPECT_TRUE(starts.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, QStringLiteral("Download Cancelled"));
    EXPECT_EQ(messages[0].message, QStringLiteral("Download cancelled by user. Aborting update."));
    EXPECT_TRUE(QDir(downloads()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(form->isVisible());
}

// The download runs beside the window: while the service has gone silent the window goes on
// handling events and shows what came, and Cancel stops the download at once rather than when the
// service is given up on.
TEST_F(UpdaterForm, TheWindowAnswersAndCancelActsWhileTheServiceIsSilent)
{
    LoopbackHttpsServer::Route stalled{200, payload};
    // The server sends two blocks of the file and then goes silent. The test waits for the bar to
    // show 2, so this number and the one in the ticker belong together.
    stalled.stallAfter = 2 * TZavHTTPGet::kBlockSize;
    stalled.stallSeconds = 12;
    server.setRoute(QStringLiteral("/updates/Update.exe"), stalled);
    TUpdaterEnvironment env = environment();
    // The service is not given up on while the test watches.
    env.Limits.lowSpeedSeconds = 12;
    // Made by hand because showUntilFirstPage() uses an unchanged environment(), and this test
    // needs the longer limit.
    auto form = std::make_unique<TForm1>(parameters(), std::move(env));
    form->show();
    ASSERT_TRUE(waitFor([&] { return form->FMessageState == tumsShow; }));
    form->btnOK->click();

    QElapsedTimer clock;
    // Stays at -1 until Cancel has been pressed. This keeps the ticker from pressing it twice and
    // later shows whether the window handled events at all.
    qint64 cancelledAt = -1;
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(100);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // Half a second of the window's own events once the two blocks sent are shown.
        if (form->ProgressBar->value() == 2 && ++ticks == 5 && cancelledAt < 0) {
            // Taken before the click, so the measured span covers everything the cancelling sets
            // off.
            cancelledAt = clock.elapsed();
            form->btnCancel->click();
        }
    });
    clock.start();
    // The ticker can fire only while something handles events. During the next click that is the
    // form itself, so a download that blocked the window would leave cancelledAt at -1.
    ticker.start();
    form->btnOK->click();
    // Measured when the click on OK returns, which is when the download has ended. Cancel comes
    // after about half a second and the silence lasts 12 seconds, so waiting out the service would
    // take some 11 seconds more, far beyond the 3 allowed.
    const qint64 ended = clock.elapsed();
    ticker.stop();
    ASSERT_GE(cancelledAt, 0) << "the window handled no events while the service was silent";
    // The transfer is asked about once a second; the rest is slack for a busy machine.
    EXPECT_LT(ended - cancelledAt, 3000);
    EXPECT_TRUE(starts.empty());
    ASSERT_EQ(messages.size(), 1u) << captions().join(u',').toStdString();
    EXPECT_EQ(messages[0].caption, QStringLiteral("Download Cancelled"));
    EXPECT_TRUE(QDir(downloads()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(form->isVisible());
}

// Each failure keeps its number and says why in plain words on a line of its own.
TEST_F(UpdaterForm, FailedDownloadsShowTheirMessageWithTheReasonAndStartNothing)
{
    // A second server whose certificate is issued for a different name. It runs beside the
    // fixture's own server, and one row sends the form there.
    LoopbackHttpsServer otherName(LoopbackHttpsServer::Certificate::ForOtherName);
    ASSERT_TRUE(otherName.failure().isEmpty()) << otherName.failure().toStdString();
    server.setRoute(QStringLiteral("/updates/Missing.exe"), {404, "gone"});
    // The redirect leads back to the same scheme and port, with the host written as localhost. The
    // host's name is the one thing that differs from the service's address, and that is enough for
    // a refusal.
    server.setRoute(
        QStringLiteral("/updates/Moved.exe"),
        {302, "", {{"Location", "https://localhost:" + QByteArray::number(server.port()) + "/updates/Update.exe"}}});
    LoopbackHttpsServer::Route silent{200, payload};
    // Far longer than the two seconds of silence that environment() allows, so the form gives up
    // long before the answer would come.
    silent.delaySeconds = 20;
    server.setRoute(QStringLiteral("/updates/Silent.exe"), silent);
    const int refusedPort = LoopbackHttpsServer::unusedPort();
    ASSERT_GT(refusedPort, 0);
    struct Row
    {
        const char *name;
        QString location, file;
        QString message; // the whole message, or its beginning when `detail` follows
        QString detail; // the library's words, which vary between its versions: only their start
        // Changes the row's own copy of the environment. An empty function is skipped, so most
        // rows run with the usual settings.
        std::function<void(TUpdaterEnvironment &)> adjust;
    };
    const Row rows[] = {
        {"not on the service",
         QStringLiteral("/updates/Missing.exe"),
         QStringLiteral("Missing.exe"),
         QStringLiteral("Error 2 downloading update file.\nThe service answered with status 404."),
         {},
         {}},
        {"a location on another host",
         QStringLiteral("https://elsewhere.example/updates/Update.exe"),
         QStringLiteral("Update.exe"),
         QStringLiteral("Error downloading https://elsewhere.example/updates/Update.exe.\nHTTP Error 12005.\nThe "
                        "address is not a location on the update service."),
         {},
         {}},
        {"a file name that is not plain",
         QStringLiteral("/updates/Update.exe"),
         QStringLiteral("Up date.exe"),
         QStringLiteral("Error 123 downloading update file."),
         {},
         {}},
        {"a redirect to another host",
         QStringLiteral("/updates/Moved.exe"),
         QStringLiteral("Moved.exe"),
         QStringLiteral("Error downloading update file.\nHTTP Error 12156.\nA redirect to another scheme, host or "
                        "port was refused. (to https://localhost:") +
             QString::number(server.port()) + u')',
         {},
         {}},
        {"a certificate for another name", QStringLiteral("/updates/Update.exe"), QStringLiteral("Update.exe"),
         QStringLiteral("Error downloading update file.\nHTTP Error 12038.\nThe service's certificate is for another "
                        "name."),
         QStringLiteral(" ("),
         [&otherName](TUpdaterEnvironment &env) {
             // Port and authority change together. With the first server's authority the
             // certificate would fail for its issuer, and the row would not show that the name is
             // checked.
             env.Service.Port = otherName.port();
             env.CertificateAuthorities = otherName.authorityFile();
         }},
        {"a port nobody listens on", QStringLiteral("/updates/Update.exe"), QStringLiteral("Update.exe"),
         QStringLiteral("Error downloading update file.\nHTTP Error 12029.\nThe connection was refused or the "
                        "service could not be reached."),
         QStringLiteral(" ("), [refusedPort](TUpdaterEnvironment &env) { env.Service.Port = refusedPort; }},
        {"a service that does not answer",
         QStringLiteral("/updates/Silent.exe"),
         QStringLiteral("Silent.exe"),
         QStringLiteral("Error downloading update file.\nHTTP Error 12002.\nThe service did not answer in time."),
         QStringLiteral(" ("),
         {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        windows->present = false;
        TUpdaterEnvironment env = environment();
        if (row.adjust)
            row.adjust(env);
        TForm1 form(parameters(row.location, QStringLiteral("/tmp/9.0.1.15/") + row.file), env);
        form.show();
        ASSERT_TRUE(waitFor([&] { return form.FMessageState == tumsShow; }));
        form.btnOK->click();
        form.btnOK->click();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, QStringLiteral("Download Error"));
        // Without a detail the whole message must match. With one, the message must go on with a
        // space and an opening bracket after the plain words, and what follows in the bracket is
        // left open.
        if (row.detail.isEmpty())
            EXPECT_EQ(messages[0].message, row.message);
        else
            EXPECT_TRUE(messages[0].message.startsWith(row.message + row.detail)) << messages[0].message.toStdString();
        EXPECT_TRUE(starts.empty());
        EXPECT_TRUE(QDir(downloads()).entryList(QDir::Files).isEmpty());
    }
    // Looks back over all rows: the redirect was not followed to this file, and the rows with a
    // foreign location, an unsuitable name or another port sent nothing here either.
    EXPECT_TRUE(server.requestsFor("/updates/Update.exe").isEmpty());
}

// A reply longer than the file offered (5 KB) is refused, announced or not, before it fills the
// disk; the disk here takes 1 MB. The signed statement is bounded the same way by its own size.
TEST_F(UpdaterForm, AReplyLongerThanOfferedIsRefusedBeforeItFillsTheDisk)
{
    LoopbackHttpsServer::Route announced{200, payload};
    // The body is still the 5000 bytes; the announced length alone is 107,374,182,400. The ll
    // suffix makes the product 64 bits wide, as it would overflow a 32-bit int.
    announced.announcedLength = 100ll * 1024 * 1024 * 1024;
    LoopbackHttpsServer::Route unannounced{200, QByteArray(2 * 1024 * 1024, 'x')};
    // Without a length the form cannot refuse from the headers and has to count what arrives. 2 MB
    // is more than the 5 KB offered and also more than the 1 MB the disk takes, so a missing limit
    // would show as a write error.
    unannounced.announcedLength = LoopbackHttpsServer::Route::NoLength;
    const QByteArray signedStatement = statement(maker, QStringLiteral("Update.exe"), kOffered, payload);
    // A statement that is too long is reported as a file that is not signed, and not as a download
    // error. The expected text is taken from the program's own function.
    const TUpdateMessage unsignedFile = VerificationFailedMessage(QStringLiteral("Update.exe"));
    const QString tooLarge = QStringLiteral(
        "Error downloading update file.\nHTTP Error 12152.\nThe service's reply was larger than allowed.");
    struct Row
    {
        const char *name;
        LoopbackHttpsServer::Route file, fileStatement;
        QString caption, message; // the message's beginning
    };
    const Row rows[] = {
        {"a file announced as 100 GB", announced, {200, signedStatement}, QStringLiteral("Download Error"), tooLarge},
        {"a file of 2 MB without a length",
         unannounced,
         {200, signedStatement},
         QStringLiteral("Download Error"),
         tooLarge},
        {"a statement of 2 MB without a length", {200, payload}, unannounced, unsignedFile.Caption, unsignedFile.Text},
    };
    QStringList fileErrors;
    // File errors come through this service and not through the message script of the fixture.
    // They are collected here, so that a full disk fails the row with its text.
    rtl::SetMessageService([&](const QString &, const QString &text, rtl::TMsgDlgType, rtl::TMsgDlgButtons) {
        fileErrors << text;
        return static_cast<int>(rtl::mrOk);
    });
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        fileErrors.clear();
        windows->present = false;
        server.setRoute(QStringLiteral("/updates/Update.exe"), row.file);
        server.setRoute(QStringLiteral("/updates/Update.exe.sig"), row.fileStatement);
        TForm1 form(parameters(), environment());
        {
            // The limit lasts to the end of this block, so it covers the form's whole run but not
            // the test's own work before and after it.
            testsupport::FileSizeLimit disk(1024 * 1024);
            ASSERT_TRUE(disk.valid());
            form.show();
            ASSERT_TRUE(waitFor([&] { return form.FMessageState == tumsShow; }));
            form.btnOK->click();
            form.btnOK->click();
        }
        EXPECT_EQ(fileErrors, QStringList()) << "the disk filled up";
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, row.caption);
        EXPECT_TRUE(messages[0].message.startsWith(row.message)) << messages[0].message.toStdString();
        EXPECT_TRUE(starts.empty());
        EXPECT_TRUE(QDir(downloads()).entryList(QDir::Files).isEmpty());
    }
    // The collecting function refers to the local list fileErrors, so it is replaced before that
    // list goes out of scope. From here on a message box counts as a failure.
    rtl::SetMessageService([](const QString &, const QString &text, rtl::TMsgDlgType, rtl::TMsgDlgButtons) {
        ADD_FAILURE() << "unexpected message box: " << text.toStdString();
        return static_cast<int>(rtl::mrOk);
    });
}

TEST_F(UpdaterForm, AStartTheSystemRefusesIsExplained)
{
    serveUpdate(QStringLiteral("Update.exe"), &maker);
    launchResult = shell::kShellAccessDenied;
    auto form = showUntilFirstPage(parameters());
    form->btnOK->click();
    form->btnOK->click();
    // The file passed its check and the start was tried once; the refusal came from the starter,
    // and it is not tried again.
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, QStringLiteral("Execute Update Error"));
    EXPECT_EQ(messages[0].message,
              QStringLiteral("Error 5 opening Update.exe.\n\nThe operating system denied access "
                             "to the specified file."));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(UpdaterForm, AWrongParameterCountIsShownAndTheWindowCloses)
{
    // Two parameters in place of seven. The message is recorded by the constructor, before the
    // window is shown, and it lists what was received.
    TForm1 form({QStringLiteral("/updates/Update.exe"), QStringLiteral("Update.exe")}, environment());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, QStringLiteral("Download Information Error"));
    EXPECT_EQ(messages[0].message,
              QStringLiteral("Invalid number of parameters recieved: 2, (Should be 7)\n\n"
                             "1: /updates/Update.exe\n2: Update.exe\n"));
    form.show();
    EXPECT_TRUE(waitFor([&] { return !form.isVisible(); }));
    EXPECT_EQ(form.FMessageState, tumsClose);
    // The host is present in this test, yet it must not be asked to close for an update that
    // cannot take place.
    EXPECT_FALSE(windows->closeRequested);
}

TEST_F(UpdaterForm, TheDetailsNameEverythingButTheCredentials)
{
    windows->present = false;
    auto form = showUntilFirstPage(parameters());
    // The event is sent straight to the form and handled before sendEvent returns, so the message
    // is there without waiting. sendEvent does not take ownership, so the event can live on the
    // stack.
    QKeyEvent altI(QEvent::KeyPress, Qt::Key_I, Qt::AltModifier);
    QApplication::sendEvent(form.get(), &altI);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, QStringLiteral("Download Information"));
    EXPECT_EQ(messages[0].message,
              QStringLiteral("Download URL: ") + server.address(QStringLiteral("/updates/Update.exe")) +
                  QStringLiteral("\nUpdate File: Update.exe\nUpdate File Size: 5\nDestination Folder: ") + downloads() +
                  QStringLiteral("\nClass Name: XlMain\nApp Name: Scribvane XL\nProgram Name: Excel"));
    // This word is part of both passwords in environment(), so the one search would find either of
    // them in the text.
    EXPECT_FALSE(messages[0].message.contains(QStringLiteral("secret")));
    EXPECT_EQ(messages[0].defaultButton, rtl::mbOK);
}

TEST_F(UpdaterForm, ThemeNamesAndButtonsFollowTheirRules)
{
    windows->present = false;
    // The form is not taken as far as a download here, so the file needs no version folder in
    // front of it.
    auto black = showUntilFirstPage(parameters(QStringLiteral("/updates/Update.exe"), QStringLiteral("Update.exe"),
                                               QStringLiteral("17"), QStringLiteral("Scribvane XL")));
    EXPECT_EQ(black->afsUpdate->Style(), tsOffice2016Black);
    EXPECT_EQ(black->FTheme, 17);
    EXPECT_EQ(black->lblClose->FontColor, rtl::clYellow);
    // The host and the product share a name: the second mention becomes "it".
    EXPECT_EQ(black->lblClose->text(),
              QStringLiteral("Please save your work and close Scribvane XL.  Scribvane XL "
                             "cannot be updated if it is running."));

    auto plain = showUntilFirstPage(
        parameters(QStringLiteral("/updates/Update.exe"), QStringLiteral("Update.exe"), QStringLiteral("blue")));
    // The theme parameter was the word blue, which is not a number: the form falls back to theme
    // 20, Windows 10, and does not fail.
    EXPECT_EQ(plain->afsUpdate->Style(), tsWindows10);
    EXPECT_EQ(plain->FTheme, 20);
    EXPECT_EQ(plain->lblClose->FontColor, rtl::clRed);

    // The two buttons sit on either side of the middle with 8 pixels between them. In a panel 300
    // wide with buttons of 75, Cancel starts at 154 and OK at 154 - 75 - 8 = 71, so OK ends at
    // 146, 4 pixels before the middle.
    const int width = plain->pnlButtons->contentsRect().width();
    EXPECT_EQ(plain->btnCancel->x(), width / 2 + 4);
    EXPECT_EQ(plain->btnOK->x(), plain->btnCancel->x() - plain->btnCancel->width() - 8);
}

namespace {

// The relative luminance of a colour, and the contrast of two (1 for the same, 21 for black on
// white), as readability is measured.
double luminance(const QColor &c)
{
    // Turns a stored sRGB value from 0 to 1 into linear light: a straight line near black and a
    // power curve above it. The weights below add up to 1, so white gives 1, black 0 and pure red
    // 0.2126.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The order of the colours does not matter, since the lighter goes on top, and the 0.05 keeps
// black from dividing by zero. Pure red on white gives 1.05 / 0.2626, about 4.0, which passes the
// limit of 3 used below; pure yellow on white gives about 1.07 and would not.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// On either screen the window opens in the middle of the work area; in every theme the close
// request is painted in its colour on a face it can be read on (yellow on the black themes, red on
// the others), as the picture of the window shows.
TEST_F(UpdaterForm, TheWindowOpensInTheMiddleOfTheScreenAndItsCloseRequestReads)
{
    windows->present = false;
    struct Row
    {
        const char *name;
        const char *theme;
        rtl::TColor text;
    };
    const Row rows[] = {
        {"Office 2016 Black", "17", rtl::clYellow},
        {"Office 2019 Black", "21", rtl::clYellow},
        {"Windows 10", "20", rtl::clRed},
        {"Office 2019 Gray", "22", rtl::clRed},
    };
    for (const screensizes::Screen &screen : screensizes::kScreens) {
        SCOPED_TRACE(screen.name);
        // Holds for one turn of the outer loop, so every theme's window is opened and measured on
        // this screen.
        const screensizes::ScopedScreenOf metrics(screen);
        for (const Row &row : rows) {
            SCOPED_TRACE(row.name);
            auto form = showUntilFirstPage(parameters(QStringLiteral("/updates/Update.exe"),
                                                      QStringLiteral("Update.exe"), QLatin1String(row.theme)));
            // One pixel either way is allowed, because the centre of a rectangle with an even side
            // falls between two pixels and is rounded.
            const QPoint off = form->frameGeometry().center() - screen.workArea.center();
            EXPECT_LE(std::abs(off.x()), 1) << "at " << form->x() << "," << form->y();
            EXPECT_LE(std::abs(off.y()), 1) << "at " << form->x() << "," << form->y();
            // Lets layout and painting that are still pending take place before the picture is
            // made.
            QCoreApplication::processEvents();
            const QImage picture = form->grab().toImage();
            // The label's place in the form's own coordinates, which are also those of the
            // picture.
            const QRect label(form->lblClose->mapTo(form.get(), QPoint()), form->lblClose->size());
            // The background is read just inside the label's lower right corner, away from the
            // start of the text, so that it is the face and not a letter.
            const QColor face = picture.pixelColor(label.bottomRight() - QPoint(1, 1));
            const QColor text = ZavColor(row.text);
            EXPECT_EQ(form->lblClose->FontColor, row.text);
            EXPECT_GE(contrast(text, face), 3.0)
                << "text " << text.name().toStdString() << " on " << face.name().toStdString();
            int painted = 0;
            for (int y = label.top(); y <= label.bottom(); ++y)
                for (int x = label.left(); x <= label.right(); ++x) {
                    const QColor p = picture.pixelColor(x, y);
                    // The comparison is worked out before the addition, so each pixel adds 1 or 0.
                    // It counts when its red, green and blue differ from the text colour by less
                    // than 60 in sum, which leaves out the paler pixels at the edges of smoothed
                    // letters.
                    painted += std::abs(p.red() - text.red()) + std::abs(p.green() - text.green()) +
                            std::abs(p.blue() - text.blue()) <
                        60;
                }
            EXPECT_GT(painted, 20) << "the close request is painted in its colour";
            // Pictures are kept only when this variable names a folder. Screen and theme are both
            // part of the file name, so the runs do not overwrite each other.
            if (const QString folder = qEnvironmentVariable("SCRIBVANE_SCREENSHOTS"); !folder.isEmpty()) {
                QDir().mkpath(folder);
                picture.save(QDir(folder).filePath(QStringLiteral("%1-updater-theme-%2.png")
                                                       .arg(QLatin1String(screen.name), QLatin1String(row.theme))));
            }
            form->close();
        }
    }
}

namespace {

// The control's update check against the same service, with only the user's answer scripted: it
// decides what the downloader is started with.
class CheckAnsweredNow : public TZavWebUpdate_V3
{
public:
    // Points the check at the test's server and gives it the installed version; everything from
    // the inquiry to the arguments for the downloader is then the control's own work.
    explicit CheckAnsweredNow(const LoopbackHttpsServer &server) : TZavWebUpdate_V3(nullptr)
    {
        Application = QStringLiteral("Scribvane XL");
        setAppPath(QStringLiteral("/opt/scribvane/"));
        UserName = QStringLiteral("xkdc_bhqhpwnnygnk");
        Password = QStringLiteral("0123456789abcdef");
        Server = LoopbackHttpsServer::host();
        Port = server.port();
        CertificateAuthorities = server.authorityFile();
        OnReadFileVersion = [](const QString &) { return QStringLiteral("9.0.1.14"); };
        // No message is expected from the check, so each one fails the test. The result is still
        // set, so the caller has an answer to go on with.
        OnMessageEvent = [](const QString &caption, const QString &text, rtl::TMsgDlgType, rtl::TMsgDlgButtons, int,
                            rtl::TMsgDlgBtn, int &result, QObject *) {
            ADD_FAILURE() << caption.toStdString() << ": " << text.toStdString();
            result = rtl::mrOk;
        };
    }

protected:
    // Stands in for the dialog and answers that the update is to be installed now, the answer
    // after which the downloader is started.
    int AskWhenToInstall(const QString &) override { return kResultNow; }
};

} // namespace

// What the check offers is what the downloader accepts: the service lists 9.0.1.15, and only the
// file the maker signed as 9.0.1.15 is started; its own older release served in its place is not.
TEST_F(UpdaterForm, TheCheckOffersAVersionAndOnlyThatVersionIsStarted)
{
    QByteArray older = payload;
    older[0] = 'O';
    // The version is one number with eight bits for each part: 150995215 is 9 * 16777216 + 0 *
    // 65536 + 1 * 256 + 15, which is 9.0.1.15.
    server.setRoute(QStringLiteral("/registrations/update_inquiry.php"),
                    {200,
                     "<UpdateInquireResponse><Result>0</Result><UpdFileName>www_Update_2.exe</UpdFileName>"
                     "<UpdFileSize>5</UpdFileSize><Files><File><Name>ScribvaneXL.so</Name><Use_Revision>0"
                     "</Use_Revision><Path>{app}</Path><Version>150995215</Version></File></Files>"
                     "</UpdateInquireResponse>"});
    struct Row
    {
        const char *name;
        QByteArray served;
        QString signedVersion;
        bool started;
    };
    const Row rows[] = {
        {"the offered release", payload, kOffered, true},
        {"an older release in its place", older, QStringLiteral("9.0.1.13"), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        starts.clear();
        const QString name = QStringLiteral("www_Update_2.exe");
        serve(name, row.served, statement(maker, name, row.signedVersion, row.served));
        CheckAnsweredNow check(server);
        // The check has to run first: ResultCode and the arguments read below come from the answer
        // it received.
        check.Execute(true);
        ASSERT_EQ(check.ResultCode, TZavWebUpdate_V3::kResultNow);
        // The arguments go to the form just as the control makes them, 20 being the theme. This
        // ties the two programs together: a change in their number, their order or the way the
        // version is written on one side alone fails here.
        const QStringList arguments = check.UpdaterArguments(20);
        ASSERT_EQ(arguments.size(), 7);

        windows->present = false;
        auto form = showUntilFirstPage(arguments);
        form->btnOK->click();
        form->btnOK->click();
        if (row.started) {
            EXPECT_TRUE(messages.empty()) << captions().join(u',').toStdString();
            ASSERT_EQ(starts.size(), 1u);
            EXPECT_EQ(testsupport::ReadFileBytes(starts[0].program), payload);
            // Needed for the next row, which expects the download folder to hold no file at all.
            QFile::remove(starts[0].program);
        } else {
            EXPECT_TRUE(starts.empty());
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_TRUE(messages[0].message.contains(QStringLiteral("is version 9.0.1.13, not the version 9.0.1.15")))
                << messages[0].message.toStdString();
            EXPECT_TRUE(QDir(downloads()).entryList(QDir::Files).isEmpty());
        }
    }
}

// A file that cannot be written during the download is shown as the system shows file errors;
// nothing is started and the window stays open for the user to close.
TEST_F(UpdaterForm, AFileThatCannotBeWrittenIsShownAndTheWindowStaysOpen)
{
    serveUpdate(QStringLiteral("Update.exe"), &maker);
    // A folder where the download's partial file would go: no file can be made there, whoever runs.
    ASSERT_TRUE(QDir().mkpath(QDir(downloads()).filePath(QStringLiteral("Update.exe.part"))));
    QStringList shown;
    // The error is expected on the service for system message boxes, so it is caught there and not
    // by the fixture's message script.
    rtl::SetMessageService([&](const QString &, const QString &text, rtl::TMsgDlgType, rtl::TMsgDlgButtons) {
        shown << text;
        return static_cast<int>(rtl::mrOk);
    });
    auto form = showUntilFirstPage(parameters());
    form->btnOK->click();
    form->btnOK->click();
    // Put in place before the assertions, because a failing ASSERT leaves the test at once and the
    // function above must not stay behind with its reference to the local list shown.
    rtl::SetMessageService([](const QString &caption, const QString &text, rtl::TMsgDlgType, rtl::TMsgDlgButtons) {
        ADD_FAILURE() << "unexpected message box: " << caption.toStdString() << ": " << text.toStdString();
        return static_cast<int>(rtl::mrOk);
    });
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Cannot create file"))) << shown[0].toStdString();
    EXPECT_TRUE(starts.empty());
    // Unlike a failed download or a refused file, which close the window after their message, this
    // error leaves it open.
    EXPECT_TRUE(form->isVisible());
}
