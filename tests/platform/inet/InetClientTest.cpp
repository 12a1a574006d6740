// The internet client against a real TLS server on the loopback interface.
// Invariants: only https is spoken and the certificate is always checked (a certificate from an
// authority not trusted, or for another name, ends the call before any request is sent); a final
// status other than 2xx is a failure and its body never reaches the sink; a body shorter than its
// announced length is a failure; redirects are followed only to https on the same host and port,
// and a refused target is never asked; a stalled server ends the call through the low-speed limit.
#include "platform/inet/InetClient.h"
#include "common/LoadedLibraries.h"
#include "common/LoopbackHttps.h"

#include <gtest/gtest.h>

using testsupport::LoopbackHttpsServer;

namespace {

// With a floor of one byte per second over one second, a transfer that goes silent ends after
// about a second. That is far below the 20 seconds for which the stalling routes hold back, so the
// tests stay quick and the limit, not the server, ends the call.
inet::Limits quickLimits()
{
    inet::Limits limits;
    limits.connectTimeoutSeconds = 5;
    limits.lowSpeedBytesPerSecond = 1;
    limits.lowSpeedSeconds = 1;
    return limits;
}

// Builds a request that trusts the server's own test authority unless the caller names another
// file. Passing a different authority is how a test gets a certificate that cannot be verified.
inet::Request get(const LoopbackHttpsServer &server, const QString &path, const QString &authorities = QString())
{
    inet::Request request;
    request.url = QUrl(server.address(path));
    request.certificateAuthorities = authorities.isEmpty() ? server.authorityFile() : authorities;
    request.limits = quickLimits();
    return request;
}

class InetClientTest : public ::testing::Test
{
protected:
    // The server is a member and is therefore already constructed when SetUp runs; a start that
    // failed is reported here with its reason and not later as a puzzling connection error. A
    // fresh server for each test also means that its list of requests holds that test's requests
    // alone.
    void SetUp() override { ASSERT_TRUE(server.failure().isEmpty()) << server.failure().toStdString(); }
    LoopbackHttpsServer server;
};

} // namespace

TEST_F(InetClientTest, FetchesABodyWholeWithTheHeadersAndAgentAsGiven)
{
    QByteArray payload(5000, 'x');
    // The bytes wrap at 256 and include zeros, the first at index 0; index 37 gives 259 - 256 = 3.
    // A client that treated the body as zero-ended text would deliver nothing.
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>(i * 7);
    server.setRoute(QStringLiteral("/file.bin"), {200, payload});
    inet::Request request = get(server, QStringLiteral("/file.bin"));
    request.headers = {"X-Test: one"};
    request.userAgent = "Agent Under Test";
    QByteArray body;
    const inet::Response response = inet::Perform(request, body);
    ASSERT_TRUE(response.ok()) << response.errorText.toStdString();
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(body, payload);
    EXPECT_EQ(response.contentLength, payload.size());
    const auto received = server.requestsFor("/file.bin");
    // Exactly one entry also shows that the client did not send the request twice.
    ASSERT_EQ(received.size(), 1);
    // The server's header names are looked up in lower case, although the client was given
    // "X-Test".
    EXPECT_EQ(received[0].headers.value("x-test"), "one");
    EXPECT_EQ(received[0].headers.value("user-agent"), "Agent Under Test");
}

TEST_F(InetClientTest, PostsTheBodyAsGiven)
{
    server.setRoute(QStringLiteral("/form"), {200, "thanks"});
    inet::Request request = get(server, QStringLiteral("/form"));
    request.method = "POST";
    request.headers = {"Content-Type: application/x-www-form-urlencoded"};
    // The body is already percent-encoded. It must arrive byte for byte, since encoding it again
    // would turn %3C into %253C.
    request.body = "a=1&b=%3Cx%3E";
    QByteArray body;
    const inet::Response response = inet::Perform(request, body);
    ASSERT_TRUE(response.ok()) << response.errorText.toStdString();
    EXPECT_EQ(body, "thanks");
    const auto received = server.requestsFor("/form");
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].body, "a=1&b=%3Cx%3E");
    EXPECT_EQ(received[0].headers.value("content-type"), "application/x-www-form-urlencoded");
}

TEST_F(InetClientTest, FailedRepliesNeverReachTheSink)
{
    struct Row
    {
        const char *name;
        LoopbackHttpsServer::Route route;
        inet::InetError error;
        long status;
    };
    // The reply has a 4000-byte body that is cut at 1500, so the client is left waiting for bytes
    // that never come.
    LoopbackHttpsServer::Route truncated{200, QByteArray(4000, 'a')};
    truncated.truncateAt = 1500;
    // A 204 has no body and is still a success, so an empty body is no sign of failure. The
    // cut-off row keeps status 200 while its error is ConnectionAborted, so a caller must look at
    // the error and not judge by the status alone.
    const Row rows[] = {
        {"not found", {404, "missing"}, inet::InetError::HttpStatus, 404},
        {"server error", {500, "broken"}, inet::InetError::HttpStatus, 500},
        {"no content is still success", {204, ""}, inet::InetError::None, 204},
        {"body shorter than announced", truncated, inet::InetError::ConnectionAborted, 200},
    };
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The counter gives each row its own path, /r0, /r1 and so on, so that no route replaces
        // another on the shared server.
        const QString path = QStringLiteral("/r%1").arg(n++);
        server.setRoute(path, row.route);
        QByteArray body;
        const inet::Response response = inet::Perform(get(server, path), body);
        EXPECT_EQ(response.error, row.error) << response.errorText.toStdString();
        EXPECT_EQ(response.status, row.status);
        // Emptiness is required just for replies refused by their status. A broken transfer may
        // already have passed bytes to the sink, so a caller has to discard what it collected when
        // an error comes back.
        if (row.error == inet::InetError::HttpStatus) {
            EXPECT_TRUE(body.isEmpty());
        }
    }
}

TEST_F(InetClientTest, AServerFromAnUntrustedAuthorityIsRefusedBeforeAnyRequest)
{
    server.setRoute(QStringLiteral("/file"), {200, "secret"});
    inet::Request request = get(server, QStringLiteral("/file"), server.otherAuthorityFile());
    // The request carries a credential header on purpose: the empty request list below shows that
    // the handshake failed before any header left the client.
    request.headers = {"Authorization: Basic dXNlcjpwYXNz"};
    QByteArray body;
    const inet::Response response = inet::Perform(request, body);
    EXPECT_EQ(response.error, inet::InetError::CertificateUntrusted) << response.errorText.toStdString();
    EXPECT_TRUE(body.isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(InetClientCertificates, ACertificateForAnotherNameIsRefused)
{
    // This test builds its own server because the fixture's has a certificate with the right name.
    // The default authority file is still used, so the issuer is trusted and the name alone is at
    // fault.
    LoopbackHttpsServer server(LoopbackHttpsServer::Certificate::ForOtherName);
    ASSERT_TRUE(server.failure().isEmpty()) << server.failure().toStdString();
    server.setRoute(QStringLiteral("/file"), {200, "secret"});
    QByteArray body;
    const inet::Response response = inet::Perform(get(server, QStringLiteral("/file")), body);
    EXPECT_EQ(response.error, inet::InetError::CertificateNameMismatch) << response.errorText.toStdString();
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(InetClientTest, AStalledServerEndsTheCallThroughTheLowSpeedLimit)
{
    // Two kinds of silence are covered: this route delays its reply, and the next one stops after
    // 100 of its 3000 bytes. The low-speed limit has to end both, while a connect timeout would
    // not help, as the connection already stands.
    LoopbackHttpsServer::Route silent{200, "late"};
    silent.delaySeconds = 20;
    server.setRoute(QStringLiteral("/silent"), silent);
    LoopbackHttpsServer::Route stalling{200, QByteArray(3000, 's')};
    stalling.stallAfter = 100;
    stalling.stallSeconds = 20;
    server.setRoute(QStringLiteral("/stalling"), stalling);
    for (const char *path : {"/silent", "/stalling"}) {
        SCOPED_TRACE(path);
        QByteArray body;
        const inet::Response response = inet::Perform(get(server, QString::fromLatin1(path)), body);
        EXPECT_EQ(response.error, inet::InetError::Timeout) << response.errorText.toStdString();
    }
}

TEST_F(InetClientTest, RedirectsAreFollowedOnlyToHttpsOnTheSameHostAndPort)
{
    // The server's port is known only at run time, so the absolute redirect targets are put
    // together from it.
    const QByteArray port = QByteArray::number(server.port());
    server.setRoute(QStringLiteral("/target"), {200, "arrived"});
    server.setRoute(QStringLiteral("/same"), {302, "", {{"Location", "https://127.0.0.1:" + port + "/target"}}});
    // A relative Location is resolved against the address just asked, so it keeps scheme, host and
    // port and is allowed.
    server.setRoute(QStringLiteral("/relative"), {301, "", {{"Location", "/target"}}});
    // "localhost" reaches the same server, but it is another host by name.
    server.setRoute(QStringLiteral("/other-host"),
                    {302, "", {{"Location", "https://localhost:" + port + "/elsewhere"}}});
    server.setRoute(QStringLiteral("/plain"), {302, "", {{"Location", "http://127.0.0.1:" + port + "/elsewhere"}}});
    server.setRoute(QStringLiteral("/other-port"), {302, "", {{"Location", "https://127.0.0.1:1/elsewhere"}}});
    // Each hop of the loop is allowed on its own, so only a limit on the number of redirects can
    // end it.
    server.setRoute(QStringLiteral("/loop"), {302, "", {{"Location", "/loop"}}});
    struct Row
    {
        const char *path;
        inet::InetError error;
        QByteArray body;
    };
    const Row rows[] = {
        {"/same", inet::InetError::None, "arrived"},           {"/relative", inet::InetError::None, "arrived"},
        {"/other-host", inet::InetError::RedirectRefused, ""}, {"/plain", inet::InetError::RedirectRefused, ""},
        {"/other-port", inet::InetError::RedirectRefused, ""}, {"/loop", inet::InetError::TooManyRedirects, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path);
        QByteArray body;
        const inet::Response response = inet::Perform(get(server, QString::fromLatin1(row.path)), body);
        EXPECT_EQ(response.error, row.error) << response.errorText.toStdString();
        EXPECT_EQ(body, row.body);
    }
    // The refused routes all point to /elsewhere. The "localhost" target would reach this very
    // server, so the missing request shows that the client refused before asking, not after.
    EXPECT_TRUE(server.requestsFor("/elsewhere").isEmpty());
}

TEST_F(InetClientTest, APostRedirectedWithSeeOtherContinuesAsGet)
{
    server.setRoute(QStringLiteral("/done"), {200, "ok"});
    // Status 303 tells the client to fetch the target with GET whatever the first method was, so
    // the POST and its body are not repeated.
    server.setRoute(QStringLiteral("/submit"), {303, "", {{"Location", "/done"}}});
    inet::Request request = get(server, QStringLiteral("/submit"));
    request.method = "POST";
    request.body = "x=1";
    QByteArray body;
    ASSERT_TRUE(inet::Perform(request, body).ok());
    const auto done = server.requestsFor("/done");
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0].method, "GET");
}

TEST_F(InetClientTest, TheSinkStopsTheTransferAndTheSizeLimitHolds)
{
    server.setRoute(QStringLiteral("/big"), {200, QByteArray(200000, 'b')});
    const inet::Response cancelled =
        inet::Perform(get(server, QStringLiteral("/big")), [](const char *, qsizetype) { return false; });
    EXPECT_EQ(cancelled.error, inet::InetError::Cancelled);

    inet::Request capped = get(server, QStringLiteral("/big"));
    // The reply has 200000 bytes against a cap of 1000. Part of it may have been delivered before
    // the cap was hit, so the check is an upper bound and not an exact size.
    capped.limits.maxBodyBytes = 1000;
    QByteArray body;
    EXPECT_EQ(inet::Perform(capped, body).error, inet::InetError::ReplyTooLarge);
    EXPECT_LE(body.size(), 1000);
}

TEST(InetClientRequests, RequestsThatCouldLeakOrSplitAreRefusedWithoutNetwork)
{
    struct Row
    {
        const char *name;
        QString url;
        QList<QByteArray> headers;
        QByteArray agent;
    };
    // Nothing listens on port 1, so a request that got as far as the network would end in
    // CannotConnect. Getting InvalidRequest instead shows that the check comes before any
    // connection. A line break inside a header or agent would start a further header line, and a
    // header needs a colon between name and value.
    const Row rows[] = {
        {"plain http", QStringLiteral("http://127.0.0.1:1/x"), {}, {}},
        {"credentials in the address", QStringLiteral("https://user:pw@127.0.0.1:1/x"), {}, {}},
        {"no host", QStringLiteral("https:///x"), {}, {}},
        {"header with a line break", QStringLiteral("https://127.0.0.1:1/x"), {"X-A: 1\r\nX-B: 2"}, {}},
        {"not a header", QStringLiteral("https://127.0.0.1:1/x"), {"no colon"}, {}},
        {"agent with a line break", QStringLiteral("https://127.0.0.1:1/x"), {}, "agent\r\nX-Evil: 1"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        inet::Request request;
        request.url = QUrl(row.url);
        request.headers = row.headers;
        request.userAgent = row.agent;
        QByteArray body;
        EXPECT_EQ(inet::Perform(request, body).error, inet::InetError::InvalidRequest);
    }
}

// The counterpart to the table above: the same address with nothing wrong in the request passes
// the checks and fails at the connection.
TEST(InetClientRequests, NothingListeningIsACannotConnect)
{
    inet::Request request;
    request.url = QUrl(QStringLiteral("https://127.0.0.1:1/x"));
    request.limits = quickLimits();
    QByteArray body;
    EXPECT_EQ(inet::Perform(request, body).error, inet::InetError::CannotConnect);
}

TEST(InetClientRequests, RedirectTargetsAreJudgedByScheme_HostAndPort)
{
    struct Row
    {
        const char *from;
        const char *to;
        bool allowed;
    };
    // The second row is allowed because host names ignore case and 443 is the port https uses when
    // none is written. "a.example.evil" begins with the allowed name, so the whole host has to be
    // compared, not its beginning. Credentials in the target and an empty target are refused even
    // where nothing else differs.
    const Row rows[] = {
        {"https://a.example/x", "https://a.example/y", true},
        {"https://a.example/x", "https://A.EXAMPLE:443/y", true},
        {"https://a.example:8443/x", "https://a.example:8443/y", true},
        {"https://a.example/x", "http://a.example/y", false},
        {"https://a.example/x", "https://b.example/y", false},
        {"https://a.example/x", "https://a.example.evil/y", false},
        {"https://a.example/x", "https://a.example:8443/y", false},
        {"https://a.example/x", "https://u:p@a.example/y", false},
        {"https://a.example/x", "", false},
    };
    for (const Row &row : rows) {
        // The first operand is made a std::string so that + joins the texts; two plain character
        // pointers cannot be added.
        SCOPED_TRACE(std::string(row.from) + " -> " + row.to);
        EXPECT_EQ(inet::IsAllowedRedirect(QUrl(QString::fromLatin1(row.from)), QUrl(QString::fromLatin1(row.to))),
                  row.allowed);
    }
}

// A program that never goes on the internet does not load the internet library (and all it
// brings) when it starts; its first transfer loads it and runs (here to a port where nothing
// listens).
TEST(InetClientLibrary, IsLoadedByTheFirstTransferNotAtStart)
{
    // The lambda returns true for CannotConnect alone, which takes a real connection attempt. A
    // request turned down as invalid would end earlier and would not show that the library had
    // been put to work.
    testsupport::expectLoadedOnlyByFirstUse("libcurl.so", [] {
        inet::Request request;
        request.url = QUrl(QStringLiteral("https://127.0.0.1:1/file.bin"));
        request.limits = quickLimits();
        QByteArray body;
        return inet::Perform(request, body).error == inet::InetError::CannotConnect;
    });
}
