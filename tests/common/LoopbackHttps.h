#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A TLS web server on 127.0.0.1, on a free port, run by python3's http.server for one test. The
// test makes its own certificate authority at run time (the openssl tool) and trusts only that,
// so no test ever reaches or trusts anything beyond the loopback interface.
namespace testsupport {

class LoopbackHttpsServer
{
public:
    enum class Certificate {
        ForLoopback, // issued by authorityFile() for 127.0.0.1
        ForOtherName, // issued by authorityFile() for another host name only
    };

    struct Route
    {
        Route() = default;
        Route(int status, QByteArray body, QList<QPair<QByteArray, QByteArray>> headers = {})
            : status(status), body(std::move(body)), headers(std::move(headers))
        { }
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        double delaySeconds = 0; // before anything is sent
        int truncateAt = -1; // announce the whole body, send only this many bytes
        int stallAfter = -1; // send this many bytes, then wait stallSeconds
        double stallSeconds = 30;
        // The length announced in place of the body's own; NoLength announces none (the body
        // ends when the connection closes).
        static constexpr qint64 OwnLength = -1, NoLength = -2;
        qint64 announcedLength = OwnLength;
    };

    struct Received
    {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    explicit LoopbackHttpsServer(Certificate certificate = Certificate::ForLoopback);
    ~LoopbackHttpsServer();
    LoopbackHttpsServer(const LoopbackHttpsServer &) = delete;
    LoopbackHttpsServer &operator=(const LoopbackHttpsServer &) = delete;

    // Empty when the server runs; otherwise what went wrong.
    const QString &failure() const { return m_failure; }
    static QString host() { return QStringLiteral("127.0.0.1"); }
    // A loopback port no one listened on a moment ago (the system's pick); 0 when none was given.
    static int unusedPort();
    int port() const { return m_port; }
    // "https://127.0.0.1:<port>" + path
    QString address(const QString &path) const;
    // The authority that issued the server's certificate, and one that did not.
    QString authorityFile() const;
    QString otherAuthorityFile() const;
    // A folder the test may write its own files into.
    QString scratchFolder() const;

    void setRoute(const QString &path, const Route &route);
    QList<Received> requests() const;
    // The requests for one path.
    QList<Received> requestsFor(const QByteArray &path) const;

private:
    bool makeCertificates(Certificate certificate);
    void writeRoutes() const;

    QTemporaryDir m_folder;
    QProcess m_process;
    QMap<QString, Route> m_routes;
    QString m_failure;
    int m_port = 0;
};

} // namespace testsupport
