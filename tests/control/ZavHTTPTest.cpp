// The download component against a real TLS server on the loopback interface.
// Invariants: every call goes to the configured host and port over https, whatever the location
// says, and a location naming anything else is refused before the network is touched; the
// credentials travel as a basic-authentication header only when a user name is set; the progress
// event counts 1024-byte blocks plus the final empty read; a download lands under its own name
// only when it is whole: a cancel, a short body, a refused reply or a failed check leaves no file
// and no ".part" behind, and an older file of the same name untouched.
#include "control/ZavHTTP.h"
#include "common/LoopbackHttps.h"
#include "common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <vector>

using testsupport::LoopbackHttpsServer;

namespace {

QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 13 + 1);
    return bytes;
}

class ZavHTTPLoopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.failure().isEmpty()) << server.failure().toStdString();
        http.Server = LoopbackHttpsServer::host();
        http.Port = server.port();
        http.CertificateAuthorities = server.authorityFile();
        http.Limits.connectTimeoutSeconds = 5;
        http.Limits.lowSpeedBytesPerSecond = 1;
        http.Limits.lowSpeedSeconds = 1;
        http.Agent = QStringLiteral("Update Download");
        target = QDir(server.scratchFolder()).filePath(QStringLiteral("Update.exe"));
    }

    // The target and its ".part" are both absent.
    void expectNoFile() const
    {
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
    }

    LoopbackHttpsServer server;
    TZavHTTPGet http{nullptr};
    QString target;
};

} // namespace

TEST(ZavHTTP, Base64FollowsTheStandardAlphabetOverUtf8Bytes)
{
    struct Row
    {
        const char *name;
        QString text;
        QByteArray encoded;
    };
    const Row rows[] = {
        {"three letters", QStringLiteral("abc"), "YWJj"},
        {"two letters", QStringLiteral("ab"), "YWI="},
        {"one letter", QStringLiteral("a"), "YQ=="},
        {"nothing", QString(), ""},
        {"account and password", QStringLiteral("xkdc_bhqhpwnnygnk:0123456789abcdef"),
         "eGtkY19iaHFocHdubnlnbms6MDEyMzQ1Njc4OWFiY2RlZg=="},
        {"a letter beyond ASCII is its UTF-8 bytes", QStringLiteral("ü"), "w7w="},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TZavHTTPGet::Base64Encode(row.text.toUtf8()), row.encoded);
    }
}

TEST(ZavHTTP, ClientFailuresMapToTheInternetErrorCodesCallersExpect)
{
    using inet::InetError;
    struct Row
    {
        const char *name;
        InetError error;
        int code;
    };
    const Row rows[] = {
        {"none", InetError::None, 0},
        {"invalid request", InetError::InvalidRequest, 12005},
        {"name not resolved", InetError::NameNotResolved, 12007},
        {"cannot connect", InetError::CannotConnect, 12029},
        {"timeout", InetError::Timeout, 12002},
        {"connection aborted", InetError::ConnectionAborted, 12030},
        {"connection reset", InetError::ConnectionReset, 12031},
        {"untrusted authority", InetError::CertificateUntrusted, 12045},
        {"certificate for another name", InetError::CertificateNameMismatch, 12038},
        {"certificate out of date", InetError::CertificateDateInvalid, 12037},
        {"secure channel", InetError::SecureChannel, 12157},
        {"cancelled", InetError::Cancelled, 12017},
        {"redirect refused", InetError::RedirectRefused, 12156},
        {"too many redirects", InetError::TooManyRedirects, 12156},
        {"invalid response", InetError::InvalidResponse, 12152},
        {"reply too large", InetError::ReplyTooLarge, 12152},
        {"status not 2xx", InetError::HttpStatus, 12152},
        {"out of memory", InetError::OutOfMemory, 8},
        {"internal", InetError::Internal, 12004},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TZavHTTPGet::ErrorCode(row.error), row.code);
    }
    EXPECT_EQ(TZavHTTPGet::getErrorString(12007), QStringLiteral("HTTP Error 12007."));
}

TEST(ZavHTTP, LocationsBecomeHttpsAddressesOfTheConfiguredServiceOnly)
{
    struct Row
    {
        const char *name;
        const char *location;
        int port;
        const char *address; // empty: refused
    };
    const Row rows[] = {
        {"https kept", "https://updates.example/updates/a.exe", 443, "https://updates.example/updates/a.exe"},
        {"http made https", "http://updates.example/updates/a.exe", 443, "https://updates.example/updates/a.exe"},
        {"no scheme gets https", "updates.example/updates/a.exe", 443, "https://updates.example/updates/a.exe"},
        {"a path goes to the service", "/updates/a.exe", 443, "https://updates.example/updates/a.exe"},
        {"host named in capitals", "https://UPDATES.example/x", 443, "https://updates.example/x"},
        {"service on its own port", "/x", 8443, "https://updates.example:8443/x"},
        {"port named as configured", "https://updates.example:8443/x", 8443, "https://updates.example:8443/x"},
        {"no port means the configured one", "https://updates.example/x", 8443, "https://updates.example:8443/x"},
        {"blanks encoded", "/updates/a b.exe", 443, "https://updates.example/updates/a%20b.exe"},
        {"letters beyond ASCII encoded", "/updates/\xc3\xa4.exe", 443, "https://updates.example/updates/%C3%A4.exe"},
        {"encoded text kept", "/updates/a%20b.exe", 443, "https://updates.example/updates/a%20b.exe"},
        {"another host", "https://evil.example/updates/a.exe", 443, ""},
        {"a longer host", "https://updates.example.evil.com/x", 443, ""},
        {"credentials in the location", "https://user:pw@updates.example/x", 443, ""},
        {"another port", "https://updates.example:8443/x", 443, ""},
        {"no path", "https://updates.example", 443, ""},
        {"a relative location", "updates/a.exe", 443, ""},
        {"a step up", "/updates/../etc/passwd", 443, ""},
        {"an encoded step up", "/updates/%2e%2E/x", 443, ""},
        {"an encoded separator", "/updates/a%2Fb", 443, ""},
        {"a query", "/updates/a.exe?x=1", 443, ""},
        {"a fragment", "/updates/a.exe#x", 443, ""},
        {"a line break", "/updates/a\r\nX: y", 443, ""},
        {"empty", "", 443, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QUrl url =
            TZavHTTPGet::FileAddress(QString::fromUtf8(row.location), QStringLiteral("updates.example"), row.port);
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromUtf8(row.address));
    }
    EXPECT_FALSE(TZavHTTPGet::FileAddress(QStringLiteral("/x"), QString(), 443).isValid());
}

TEST_F(ZavHTTPLoopback, PostSendsTheFormWithItsAccountAndCollectsTheReply)
{
    server.setRoute(QStringLiteral("/registrations/update_inquiry.php"), {200, "<Result>0</Result>"});
    http.UserName = QStringLiteral("xkdc_bhqhpwnnygnk");
    http.Password = QStringLiteral("0123456789abcdef");
    http.Header = QStringLiteral("Content-Type: application/x-www-form-urlencoded");
    http.Agent = QStringLiteral("Update Check (SXL)");
    http.Action = QStringLiteral("/registrations/update_inquiry.php");
    http.Data = QStringLiteral("update_inquiry=%3CUpdateInquire%3E");
    EXPECT_EQ(http.Post(), 0);
    EXPECT_EQ(http.Error, 0);
    EXPECT_EQ(http.PostResult, QStringLiteral("<Result>0</Result>"));
    const auto received = server.requestsFor("/registrations/update_inquiry.php");
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].headers.value("authorization"), "Basic eGtkY19iaHFocHdubnlnbms6MDEyMzQ1Njc4OWFiY2RlZg==");
    EXPECT_EQ(received[0].headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(received[0].headers.value("user-agent"), "Update Check (SXL)");
    EXPECT_EQ(received[0].body, "update_inquiry=%3CUpdateInquire%3E");
}

TEST_F(ZavHTTPLoopback, PostFailuresComeBackAsCodes)
{
    server.setRoute(QStringLiteral("/denied"), {401, "who are you"});
    struct Row
    {
        const char *name;
        QString action;
        QString authorities;
        int code;
    };
    const Row rows[] = {
        {"refused account: the reply's status", QStringLiteral("/denied"), server.authorityFile(), 401},
        {"missing page", QStringLiteral("/nothing-here"), server.authorityFile(), 404},
        {"untrusted server", QStringLiteral("/denied"), server.otherAuthorityFile(), 12045},
        {"action that is not a path", QStringLiteral("https://elsewhere.example/x"), server.authorityFile(), 12005},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        http.Action = row.action;
        http.CertificateAuthorities = row.authorities;
        EXPECT_EQ(http.Post(), row.code);
        EXPECT_EQ(http.Error, row.code);
        EXPECT_TRUE(http.PostResult.isEmpty());
    }
}

TEST_F(ZavHTTPLoopback, ADownloadCountsItsBlocksAndLandsWhole)
{
    const QByteArray payload = pattern(3000);
    server.setRoute(QStringLiteral("/updates/Update.exe"), {200, payload});
    http.UserName = QStringLiteral("xkdc_bhqhpwnnygnk");
    http.Password = QStringLiteral("secret");
    std::vector<int> counts;
    http.OnGetFileStatus = [&counts](QObject *, int blocks, bool &) { counts.push_back(blocks); };
    EXPECT_EQ(http.GetInetFile(QStringLiteral("http://127.0.0.1/updates/Update.exe"), target), 0);
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(testsupport::ReadFileBytes(target), payload);
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
    const auto received = server.requestsFor("/updates/Update.exe");
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].headers.value("authorization"), "Basic " + QByteArray("xkdc_bhqhpwnnygnk:secret").toBase64());
    EXPECT_EQ(received[0].headers.value("user-agent"), "Update Download");
}

TEST_F(ZavHTTPLoopback, WithoutAUserNameNoCredentialsAreSent)
{
    server.setRoute(QStringLiteral("/updates/Update.exe"), {200, "x"});
    http.Password = QStringLiteral("never sent");
    EXPECT_EQ(http.GetInetFile(QStringLiteral("/updates/Update.exe"), target), 0);
    const auto received = server.requestsFor("/updates/Update.exe");
    ASSERT_EQ(received.size(), 1);
    EXPECT_FALSE(received[0].headers.contains("authorization"));
}

TEST_F(ZavHTTPLoopback, ACancelLeavesNoFileAndTheOlderFileWhole)
{
    server.setRoute(QStringLiteral("/updates/Update.exe"), {200, pattern(3000)});
    ASSERT_TRUE(testsupport::WriteFileBytes(target, "the previous update"));
    int events = 0;
    http.OnGetFileStatus = [&events](QObject *, int, bool &cancel) {
        ++events;
        cancel = true;
    };
    EXPECT_EQ(http.GetInetFile(QStringLiteral("/updates/Update.exe"), target), TZavHTTPGet::kCancelled);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(testsupport::ReadFileBytes(target), "the previous update");
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
}

TEST_F(ZavHTTPLoopback, FailedDownloadsLeaveNoFile)
{
    LoopbackHttpsServer::Route truncated{200, pattern(5000)};
    truncated.truncateAt = 2100;
    server.setRoute(QStringLiteral("/updates/short.exe"), truncated);
    server.setRoute(QStringLiteral("/updates/missing.exe"), {404, "gone"});
    server.setRoute(QStringLiteral("/updates/forbidden.exe"), {403, "no"});
    LoopbackHttpsServer::Route slow{200, pattern(3000)};
    slow.delaySeconds = 20;
    server.setRoute(QStringLiteral("/updates/slow.exe"), slow);
    const QByteArray port = QByteArray::number(server.port());
    server.setRoute(QStringLiteral("/updates/moved.exe"),
                    {302, "", {{"Location", "https://localhost:" + port + "/updates/elsewhere.exe"}}});
    struct Row
    {
        const char *name;
        QString location;
        QString authorities;
        int code;
    };
    const Row rows[] = {
        {"body shorter than announced", QStringLiteral("/updates/short.exe"), server.authorityFile(), 12030},
        {"not found", QStringLiteral("/updates/missing.exe"), server.authorityFile(), 2},
        {"refused", QStringLiteral("/updates/forbidden.exe"), server.authorityFile(), 2},
        {"untrusted server", QStringLiteral("/updates/missing.exe"), server.otherAuthorityFile(), 12045},
        {"silent server", QStringLiteral("/updates/slow.exe"), server.authorityFile(), 12002},
        {"redirect to another host", QStringLiteral("/updates/moved.exe"), server.authorityFile(), 12156},
        {"location on another host",
         QStringLiteral("https://localhost:") + QString::number(server.port()) + QStringLiteral("/updates/missing.exe"),
         server.authorityFile(), 12005},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        http.CertificateAuthorities = row.authorities;
        int events = 0;
        http.OnGetFileStatus = [&events](QObject *, int, bool &) { ++events; };
        EXPECT_EQ(http.GetInetFile(row.location, target), row.code);
        expectNoFile();
    }
    EXPECT_TRUE(server.requestsFor("/updates/elsewhere.exe").isEmpty());
    // Only the plain "not found" row reached the server: neither the untrusted one nor the
    // location on another host was ever asked for.
    EXPECT_EQ(server.requestsFor("/updates/missing.exe").size(), 1);
}

TEST_F(ZavHTTPLoopback, ATargetThatCannotBeCreatedRaisesTheFileError)
{
    server.setRoute(QStringLiteral("/updates/Update.exe"), {200, "x"});
    const QString unreachable = QDir(server.scratchFolder()).filePath(QStringLiteral("no-such-folder/Update.exe"));
    EXPECT_THROW(http.GetInetFile(QStringLiteral("/updates/Update.exe"), unreachable), eZavHTTPFileError);
    EXPECT_TRUE(server.requests().isEmpty());
}
