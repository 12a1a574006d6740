// The update program's window, offscreen, with a fake host window and a fake program starter, and
// a real TLS server on the loopback interface for the download.
// Invariants: the host is asked to close before anything else; a host that stays open ends the
// program without a word; the pages go close request -> virus advice -> download; only a file
// whose signature is the maker's is started, as administrator, from a folder only the user can
// write; a file that fails the check, a cancelled or failed download leave no file behind and
// start nothing; no credential is ever shown.
#include "common/LoopbackHttps.h"
#include "common/TestFiles.h"
#include "common/TestSigning.h"
#include "dialogs/ZavAdvMessageDlg.h"
#include "platform/rtl/MessageService.h"
#include "updater/frm_Update.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::LoopbackHttpsServer;

namespace {

// The host program's window: found until it has seen `closeAfter` looks after the close request.
class FakeHostWindows : public shell::TopLevelWindows
{
public:
    bool present = true;
    int closeAfter = 3; // -1: never closes
    bool closeRequested = false;
    bool broughtToFront = false;
    int looksAfterClose = 0;

    bool FindWindow(const QString &windowClass) override
    {
        if (windowClass != QLatin1String("XlMain") || !present)
            return false;
        if (closeRequested && closeAfter >= 0 && ++looksAfterClose >= closeAfter)
            present = false;
        return present;
    }
    bool SetForegroundWindow(const QString &) override { return broughtToFront = present; }
    bool PostCloseMessage(const QString &) override { return closeRequested = present; }
};

struct Start
{
    shell::ShellVerb verb;
    QString program;
    QStringList arguments;
    bool executable;
};

bool waitFor(const std::function<bool()> &condition, int ms = 10000)
{
    const qint64 until = QDateTime::currentMSecsSinceEpoch() + ms;
    while (!condition()) {
        if (QDateTime::currentMSecsSinceEpoch() > until)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class UpdaterForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.failure().isEmpty()) << server.failure().toStdString();
        maker = testsupport::MakeEd25519Key(server.scratchFolder(), QStringLiteral("maker"));
        ASSERT_FALSE(maker.publicKeyPem.isEmpty());
        previousScript = TZavAdvMessageDlg::SetMessageScript([this](const TMessageRequest &request) {
            messages.push_back(request);
            return static_cast<int>(rtl::mrOk);
        });
        payload = QByteArray(5000, '\0');
        for (int i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<char>(i * 29 + 3);
    }
    void TearDown() override { TZavAdvMessageDlg::SetMessageScript(previousScript); }

    // Serves the update file and, when given, its signature by `key`.
    void serveUpdate(const QString &name, const testsupport::SigningKey *key)
    {
        server.setRoute(QStringLiteral("/updates/") + name, {200, payload});
        if (!key)
            return;
        const QString file = QDir(server.scratchFolder()).filePath(QStringLiteral("to-sign.bin"));
        ASSERT_TRUE(testsupport::WriteFileBytes(file, payload));
        ASSERT_TRUE(testsupport::SignFile(*key, file, file + QStringLiteral(".sig")));
        server.setRoute(QStringLiteral("/updates/") + name + QStringLiteral(".sig"),
                        {200, testsupport::ReadFileBytes(file + QStringLiteral(".sig"))});
    }

    TUpdaterEnvironment environment()
    {
        TUpdaterEnvironment env;
        env.Service.Host = LoopbackHttpsServer::host();
        env.Service.Port = server.port();
        env.Service.Download = {QStringLiteral("xkdc_bhqhpwnnygnk"), QStringLiteral("download-secret")};
        env.Service.LicenseDownload = {QStringLiteral("gxaa_tfhasfu"), QStringLiteral("license-secret")};
        env.PublicKeyPem = maker.publicKeyPem;
        env.CertificateAuthorities = server.authorityFile();
        env.Limits.connectTimeoutSeconds = 5;
        env.Limits.lowSpeedBytesPerSecond = 1;
        env.Limits.lowSpeedSeconds = 2;
        env.Windows = windows;
        env.Launch = [this](shell::ShellVerb verb, const QString &program, const QStringList &arguments) {
            starts.push_back({verb, program, arguments, QFileInfo(program).isExecutable()});
            return launchResult;
        };
        env.DownloadFolder = downloads();
        return env;
    }

    QString downloads() const { return QDir(server.scratchFolder()).filePath(QStringLiteral("Updates")); }

    static QStringList parameters(const QString &location = QStringLiteral("/updates/Update.exe"),
                                  const QString &file = QStringLiteral("/tmp/Update.exe"),
                                  const QString &theme = QStringLiteral("20"),
                                  const QString &program = QStringLiteral("Excel"))
    {
        return {location, file, QStringLiteral("5"), theme, QStringLiteral("XlMain"), QStringLiteral("Scribvane XL"),
                program};
    }

    // Shows the form and waits until the host is closed and the first page is up.
    std::unique_ptr<TForm1> showUntilFirstPage(const QStringList &params)
    {
        auto form = std::make_unique<TForm1>(params, environment());
        form->show();
        EXPECT_TRUE(waitFor([&] { return form->FMessageState == tumsShow; }));
        return form;
    }

    QStringList captions() const
    {
        QStringList out;
        for (const TMessageRequest &m : messages)
            out << m.caption;
        return out;
    }

    LoopbackHttpsServer server;
    testsupport::SigningKey maker;
    std::shared_ptr<FakeHostWindows> windows = std::make_shared<FakeHostWindows>();
    std::vector<Start> starts;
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
    EXPECT_TRUE(starts.empty());

    form->btnOK->click();
    EXPECT_TRUE(messages.empty()) << captions().join(u',').toStdString();
    ASSERT_EQ(starts.size(), 1u);
    const QString expected = QDir(downloads()).filePath(QStringLiteral("Update.exe"));
    EXPECT_EQ(starts[0].verb, shell::ShellVerb::RunAs);
    EXPECT_EQ(starts[0].program, expected);
    EXPECT_TRUE(starts[0].arguments.isEmpty());
    EXPECT_TRUE(starts[0].executable);
    EXPECT_EQ(testsupport::ReadFileBytes(expected), payload);
    EXPECT_FALSE(QFile::exists(expected + QStringLiteral(".sig")));
    EXPECT_EQ(QFileInfo(downloads()).permissions() & (QFile::WriteGroup | QFile::WriteOther | QFile::ReadOther),
              QFile::Permissions());
    EXPECT_EQ(form->ProgressBar->value(), 5);
    EXPECT_FALSE(form->isVisible());

    const auto fetched = server.requestsFor("/updates/Update.exe");
    ASSERT_EQ(fetched.size(), 1);
    EXPECT_EQ(fetched[0].headers.value("authorization"),
              "Basic " + QByteArray("xkdc_bhqhpwnnygnk:download-secret").toBase64());
    EXPECT_EQ(fetched[0].headers.value("user-agent"), "Update Download");
}

TEST_F(UpdaterForm, ALicenseFileIsFetchedWithTheLicenseAccount)
{
    serveUpdate(QStringLiteral("SXL_Update.exe"), &maker);
    auto form =
        showUntilFirstPage(parameters(QStringLiteral("/updates/SXL_Update.exe"), QStringLiteral("SXL_Update.exe")));
    EXPECT_TRUE(form->AdvOfficeCheckBox1->isChecked());
    form->btnOK->click();
    form->btnOK->click();
    ASSERT_EQ(starts.size(), 1u);
    const auto fetched = server.requestsFor("/updates/SXL_Update.exe");
    ASSERT_EQ(fetched.size(), 1);
    EXPECT_EQ(fetched[0].headers.value("authorization"),
              "Basic " + QByteArray("gxaa_tfhasfu:license-secret").toBase64());
}

TEST_F(UpdaterForm, AHostThatStaysOpenEndsTheProgramWithoutAWord)
{
    windows->closeAfter = -1;
    TForm1 form(parameters(), environment());
    form.FCloseLimit = 15;
    form.show();
    EXPECT_TRUE(waitFor([&] { return !form.isVisible(); }));
    EXPECT_TRUE(windows->closeRequested);
    EXPECT_GE(form.FCloseCount, 15);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(UpdaterForm, WithNoHostRunningTheFirstPageComesAtOnce)
{
    windows->present = false;
    auto form = showUntilFirstPage(parameters());
    EXPECT_FALSE(windows->closeRequested);
    EXPECT_EQ(form->FCloseCount, 0);
}

TEST_F(UpdaterForm, AFileThatIsNotTheMakersIsDeletedAndNeverStarted)
{
    const testsupport::SigningKey stranger = testsupport::MakeEd25519Key(server.scratchFolder(), QStringLiteral("x"));
    struct Row
    {
        const char *name;
        const testsupport::SigningKey *signer; // none: no signature on the service
        QByteArray publicKey;
    };
    const Row rows[] = {
        {"signed by someone else", &stranger, maker.publicKeyPem},
        {"no signature", nullptr, maker.publicKeyPem},
        {"no key shipped", &maker, QByteArray()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        starts.clear();
        serveUpdate(QStringLiteral("Update.exe"), row.signer);
        if (!row.signer)
            server.setRoute(QStringLiteral("/updates/Update.exe.sig"), {404, "none"});
        TUpdaterEnvironment env = environment();
        env.PublicKeyPem = row.publicKey;
        windows->present = false;
        TForm1 form(parameters(), env);
        form.show();
        ASSERT_TRUE(waitFor([&] { return form.FMessageState == tumsShow; }));
        form.btnOK->click();
        form.btnOK->click();
        EXPECT_TRUE(starts.empty());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, QStringLiteral("Update Verification Error"));
        EXPECT_EQ(messages[0].type, rtl::TMsgDlgType::mtError);
        EXPECT_TRUE(QDir(downloads()).entryList(QDir::Files).isEmpty());
        EXPECT_FALSE(form.isVisible());
    }
}

TEST_F(UpdaterForm, ACancelDuringTheDownloadLeavesNoFile)
{
    serveUpdate(QStringLiteral("Update.exe"), &maker);
    auto form = showUntilFirstPage(parameters());
    form->btnOK->click();
    // The click lands while the download lets pending messages run.
    QTimer::singleShot(0, form->btnCancel, &QPushButton::click);
    form->btnOK->click();
    EXPECT_TRUE(starts.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, QStringLiteral("Download Cancelled"));
    EXPECT_EQ(messages[0].message, QStringLiteral("Download cancelled by user. Aborting update."));
    EXPECT_TRUE(QDir(downloads()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(UpdaterForm, FailedDownloadsShowTheirMessageAndStartNothing)
{
    server.setRoute(QStringLiteral("/updates/Missing.exe"), {404, "gone"});
    struct Row
    {
        const char *name;
        QString location, file;
        QString message;
    };
    const Row rows[] = {
        {"not on the service", QStringLiteral("/updates/Missing.exe"), QStringLiteral("Missing.exe"),
         QStringLiteral("Error 2 downloading update file.")},
        {"a location on another host", QStringLiteral("https://elsewhere.example/updates/Update.exe"),
         QStringLiteral("Update.exe"),
         QStringLiteral("Error downloading https://elsewhere.example/updates/Update.exe.\nHTTP Error 12005.")},
        {"a file name that is not plain", QStringLiteral("/updates/Update.exe"), QStringLiteral("Up date.exe"),
         QStringLiteral("Error 123 downloading update file.")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        windows->present = false;
        auto form = showUntilFirstPage(parameters(row.location, row.file));
        form->btnOK->click();
        form->btnOK->click();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].message, row.message);
        EXPECT_TRUE(starts.empty());
        EXPECT_TRUE(QDir(downloads()).entryList(QDir::Files).isEmpty());
    }
    EXPECT_TRUE(server.requestsFor("/updates/Update.exe").isEmpty());
}

TEST_F(UpdaterForm, AStartTheSystemRefusesIsExplained)
{
    serveUpdate(QStringLiteral("Update.exe"), &maker);
    launchResult = shell::kShellAccessDenied;
    auto form = showUntilFirstPage(parameters());
    form->btnOK->click();
    form->btnOK->click();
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
    TForm1 form({QStringLiteral("/updates/Update.exe"), QStringLiteral("Update.exe")}, environment());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, QStringLiteral("Download Information Error"));
    EXPECT_EQ(messages[0].message,
              QStringLiteral("Invalid number of parameters recieved: 2, (Should be 7)\n\n"
                             "1: /updates/Update.exe\n2: Update.exe\n"));
    form.show();
    EXPECT_TRUE(waitFor([&] { return !form.isVisible(); }));
    EXPECT_EQ(form.FMessageState, tumsClose);
    EXPECT_FALSE(windows->closeRequested);
}

TEST_F(UpdaterForm, TheDetailsNameEverythingButTheCredentials)
{
    windows->present = false;
    auto form = showUntilFirstPage(parameters());
    QKeyEvent altI(QEvent::KeyPress, Qt::Key_I, Qt::AltModifier);
    QApplication::sendEvent(form.get(), &altI);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, QStringLiteral("Download Information"));
    EXPECT_EQ(messages[0].message,
              QStringLiteral("Download URL: ") + server.address(QStringLiteral("/updates/Update.exe")) +
                  QStringLiteral("\nUpdate File: Update.exe\nUpdate File Size: 5\nDestination Folder: ") + downloads() +
                  QStringLiteral("\nClass Name: XlMain\nApp Name: Scribvane XL\nProgram Name: Excel"));
    EXPECT_FALSE(messages[0].message.contains(QStringLiteral("secret")));
    EXPECT_EQ(messages[0].defaultButton, rtl::mbOK);
}

TEST_F(UpdaterForm, ThemeNamesAndButtonsFollowTheirRules)
{
    windows->present = false;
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
    EXPECT_EQ(plain->afsUpdate->Style(), tsWindows10);
    EXPECT_EQ(plain->FTheme, 20);
    EXPECT_EQ(plain->lblClose->FontColor, rtl::clRed);

    const int width = plain->pnlButtons->contentsRect().width();
    EXPECT_EQ(plain->btnCancel->x(), width / 2 + 4);
    EXPECT_EQ(plain->btnOK->x(), plain->btnCancel->x() - plain->btnCancel->width() - 8);
}

// A file that cannot be written during the download is shown as the system shows file errors;
// nothing is started and the window stays open for the user to close.
TEST_F(UpdaterForm, AFileThatCannotBeWrittenIsShownAndTheWindowStaysOpen)
{
    serveUpdate(QStringLiteral("Update.exe"), &maker);
    // A folder where the download's partial file would go: no file can be made there, whoever runs.
    ASSERT_TRUE(QDir().mkpath(QDir(downloads()).filePath(QStringLiteral("Update.exe.part"))));
    QStringList shown;
    rtl::SetMessageService([&](const QString &, const QString &text, rtl::TMsgDlgType, rtl::TMsgDlgButtons) {
        shown << text;
        return static_cast<int>(rtl::mrOk);
    });
    auto form = showUntilFirstPage(parameters());
    form->btnOK->click();
    form->btnOK->click();
    rtl::SetMessageService([](const QString &caption, const QString &text, rtl::TMsgDlgType, rtl::TMsgDlgButtons) {
        ADD_FAILURE() << "unexpected message box: " << caption.toStdString() << ": " << text.toStdString();
        return static_cast<int>(rtl::mrOk);
    });
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Cannot create file"))) << shown[0].toStdString();
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(form->isVisible());
}
