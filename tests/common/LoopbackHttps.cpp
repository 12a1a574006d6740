/*
 * Runs a python3 HTTPS server as a child process and talks to it through files in a temporary
 * folder. The constructor makes the certificates, writes the route table, starts the script and
 * reads the chosen port from its output. After that, each route change rewrites the table file,
 * and the requests are read back from a log in the same folder. A failed start leaves a message in
 * m_failure and the port at 0, so a test should check failure() before it uses an address.
 */
#include "common/LoopbackHttps.h"

#include "common/TestFiles.h"
#include "common/TestSigning.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Makes a self-signed certificate that may sign others, with its key left unencrypted so that no
// step asks for a passphrase. The results are name.key and name.pem, and name also becomes the
// common name.
bool makeAuthority(const QString &folder, const QString &name)
{
    return RunOpenssl(folder,
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"),
                       name + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("2"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=") + name, QStringLiteral("-addext"),
                       QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                       QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
}

} // namespace

LoopbackHttpsServer::LoopbackHttpsServer(Certificate certificate)
{
    if (!m_folder.isValid()) {
        m_failure = QStringLiteral("no temporary folder");
        return;
    }
    QDir().mkpath(scratchFolder());
    if (!makeCertificates(certificate))
        return;
    // The table must exist before the process starts; at this point it is an empty JSON object.
    writeRoutes();
    const QString script =
        QStringLiteral(SCRIBVANE_SOURCE_DIR) + QStringLiteral("/tests/common/loopback_https_server.py");
    // Standard output carries the port line, and standard error is kept apart so that it cannot
    // mix into that line and can be quoted when the start fails.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral("python3"),
                    {script, QStringLiteral("--folder"), m_folder.path(), QStringLiteral("--cert"),
                     m_folder.filePath(QStringLiteral("server.pem")), QStringLiteral("--key"),
                     m_folder.filePath(QStringLiteral("server.key"))});
    QByteArray line;
    // Output may arrive in pieces, so they are joined until a line end is seen. The 15 seconds
    // apply to each wait, and a process that exits or never starts ends the loop too.
    while (!line.contains('\n') && m_process.waitForReadyRead(15000))
        line += m_process.readAllStandardOutput();
    if (!line.startsWith("PORT ")) {
        m_failure = QStringLiteral("the server did not start: ") + QString::fromLocal8Bit(line) +
            QString::fromLocal8Bit(m_process.readAllStandardError());
        return;
    }
    // Skips the five characters of "PORT " and trims the line end, so "PORT 40123\n" gives 40123.
    m_port = line.mid(5).trimmed().toInt();
}

// Binding to port 0 makes the system pick a free port, which getsockname then reports. The socket
// never listens and is closed before returning, so nothing reserves the port afterwards.
int LoopbackHttpsServer::unusedPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

LoopbackHttpsServer::~LoopbackHttpsServer()
{
    // The process is ended here, before the members are destroyed, so the server is no longer
    // using the temporary folder when that is removed.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool LoopbackHttpsServer::makeCertificates(Certificate certificate)
{
    const QString folder = m_folder.path();
    const QString name =
        certificate == Certificate::ForLoopback ? QStringLiteral("IP:127.0.0.1") : QStringLiteral("DNS:other.example");
    QString log;
    // The order matters, since each step uses files of earlier ones: the authority's key and the
    // extension file must exist before the server's request is signed. The first failure skips the
    // rest. The second authority signs nothing; it is there for tests that trust the wrong issuer.
    const bool ok = makeAuthority(folder, QStringLiteral("authority")) &&
        makeAuthority(folder, QStringLiteral("stranger")) &&
        WriteFileBytes(m_folder.filePath(QStringLiteral("server.ext")),
                       "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=" + name.toLatin1() +
                           "\n") &&
        RunOpenssl(folder,
                   {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                    QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                    QStringLiteral("server.key"), QStringLiteral("-out"), QStringLiteral("server.csr"),
                    QStringLiteral("-subj"), QStringLiteral("/CN=loopback")},
                   &log) &&
        RunOpenssl(folder,
                   {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                    QStringLiteral("-CA"), QStringLiteral("authority.pem"), QStringLiteral("-CAkey"),
                    QStringLiteral("authority.key"), QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                    QStringLiteral("server.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                    QStringLiteral("-extfile"), QStringLiteral("server.ext")},
                   &log);
    if (!ok)
        m_failure = QStringLiteral("certificates could not be made: ") + log;
    return ok;
}

QString LoopbackHttpsServer::address(const QString &path) const
{
    // The path follows the port directly, so it must begin with a slash.
    return QStringLiteral("https://127.0.0.1:") + QString::number(m_port) + path;
}

QString LoopbackHttpsServer::authorityFile() const
{
    return m_folder.filePath(QStringLiteral("authority.pem"));
}

QString LoopbackHttpsServer::otherAuthorityFile() const
{
    return m_folder.filePath(QStringLiteral("stranger.pem"));
}

QString LoopbackHttpsServer::scratchFolder() const
{
    return m_folder.filePath(QStringLiteral("scratch"));
}

// A path that already has a route gets the new one in its place. The whole table is written again,
// so this can be called while the server runs.
void LoopbackHttpsServer::setRoute(const QString &path, const Route &route)
{
    m_routes.insert(path, route);
    writeRoutes();
}

void LoopbackHttpsServer::writeRoutes() const
{
    QJsonObject all;
    for (auto it = m_routes.begin(); it != m_routes.end(); ++it) {
        const Route &r = it.value();
        QJsonObject o;
        o.insert(QStringLiteral("status"), r.status);
        // Base64 lets a body hold arbitrary bytes, which a JSON string cannot.
        o.insert(QStringLiteral("body_b64"), QString::fromLatin1(r.body.toBase64()));
        QJsonArray headers;
        for (const auto &h : r.headers)
            headers.append(QJsonArray{QString::fromLatin1(h.first), QString::fromLatin1(h.second)});
        o.insert(QStringLiteral("headers"), headers);
        // The settings from here on are written only when they differ from "off". For truncation
        // and stalling, off is negative, so 0 is a real value: a truncateAt of 0 is passed on as
        // sending no body bytes.
        if (r.delaySeconds > 0)
            o.insert(QStringLiteral("delay"), r.delaySeconds);
        if (r.truncateAt >= 0)
            o.insert(QStringLiteral("truncate"), r.truncateAt);
        // There are three cases: NoLength (-2) writes null, a length such as 10 writes 10, and
        // OwnLength (-1) leaves the key out.
        if (r.announcedLength == Route::NoLength)
            o.insert(QStringLiteral("length"), QJsonValue::Null);
        else if (r.announcedLength >= 0)
            o.insert(QStringLiteral("length"), r.announcedLength);
        if (r.stallAfter >= 0) {
            o.insert(QStringLiteral("stall_after"), r.stallAfter);
            o.insert(QStringLiteral("stall_seconds"), r.stallSeconds);
        }
        all.insert(it.key(), o);
    }
    // Written whole and renamed, so the server never reads half a table.
    const QString temporary = m_folder.filePath(QStringLiteral("routes.json.new"));
    WriteFileBytes(temporary, QJsonDocument(all).toJson());
    // The plain C rename replaces an existing target, which QFile::rename refuses to do; every
    // write after the first depends on that. Both names are in one folder, so the swap is a single
    // step.
    std::rename(QFile::encodeName(temporary).constData(),
                QFile::encodeName(m_folder.filePath(QStringLiteral("routes.json"))).constData());
}

// Reads the log afresh on each call, one JSON object per line, and returns the requests in the
// order of the lines. A log that cannot be opened, as when none exists yet, gives an empty list.
QList<LoopbackHttpsServer::Received> LoopbackHttpsServer::requests() const
{
    QList<Received> out;
    QFile log(m_folder.filePath(QStringLiteral("requests.jsonl")));
    if (!log.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : log.readAll().split('\n')) {
        // The line end after the last entry leaves an empty piece when split, which must not count
        // as a request.
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        Received r;
        r.method = o.value(QStringLiteral("method")).toString().toLatin1();
        r.path = o.value(QStringLiteral("path")).toString().toLatin1();
        r.body = QByteArray::fromBase64(o.value(QStringLiteral("body_b64")).toString().toLatin1());
        for (const QJsonValue &h : o.value(QStringLiteral("headers")).toArray()) {
            const QJsonArray pair = h.toArray();
            // Lower-case names let tests look up a header whatever case the client sent. If a name
            // occurs twice, the later value replaces the earlier one.
            r.headers.insert(pair.at(0).toString().toLower().toLatin1(), pair.at(1).toString().toLatin1());
        }
        out.append(r);
    }
    return out;
}

// Compares the complete path byte for byte, so case matters, and keeps the order of the log.
QList<LoopbackHttpsServer::Received> LoopbackHttpsServer::requestsFor(const QByteArray &path) const
{
    QList<Received> out;
    for (const Received &r : requests())
        if (r.path == path)
            out.append(r);
    return out;
}

} // namespace testsupport
