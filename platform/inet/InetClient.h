#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>

// Our internet client over libcurl. It speaks HTTPS only, always checks the server's certificate
// and name, bounds every call in time, follows a redirect only to https on the same host and
// port, and treats a final status other than 2xx as a failure. Nothing it reports (error texts
// included) carries the request's headers, so credentials sent in them never leak into logs.
namespace inet {

enum class InetError {
    None,
    InvalidRequest, // not an https address, or a header line that would split the request
    NameNotResolved,
    CannotConnect,
    Timeout, // no connection in time, or the transfer stayed below the low-speed limit
    ConnectionAborted, // the body ended before its announced length
    ConnectionReset,
    CertificateUntrusted,
    CertificateNameMismatch,
    CertificateDateInvalid,
    SecureChannel, // the TLS handshake failed for another reason
    Cancelled, // the body sink asked to stop
    RedirectRefused, // to another scheme, host or port
    TooManyRedirects,
    InvalidResponse,
    ReplyTooLarge,
    HttpStatus, // the final reply's status was not 2xx; Response::status holds it
    OutOfMemory,
    Internal,
};

struct Limits
{
    int connectTimeoutSeconds = 10;
    // A transfer slower than lowSpeedBytesPerSecond for lowSpeedSeconds is given up, so a dead
    // service never holds the caller longer than that.
    int lowSpeedBytesPerSecond = 16;
    int lowSpeedSeconds = 20;
    int totalTimeoutSeconds = 0; // 0: the whole transfer may take as long as it keeps moving
    int maxRedirects = 5;
    qint64 maxBodyBytes = -1; // -1: no limit
};

struct Request
{
    QUrl url;
    QByteArray method = "GET"; // "GET" or "POST"
    QList<QByteArray> headers; // whole header lines ("Name: value") without line ends
    QByteArray body; // sent with POST
    QByteArray userAgent;
    // A PEM file of the authorities to trust in place of the system's; empty: the system's.
    QString certificateAuthorities;
    Limits limits;
    // Asked while the transfer runs, about once a second even while the service sends nothing;
    // true stops the transfer (Cancelled). It may be asked on whatever thread performs the call.
    std::function<bool()> cancelRequested;
};

struct Response
{
    InetError error = InetError::None;
    long status = 0; // the last reply's status; 0 when none came
    qint64 contentLength = -1; // as announced by the final reply; -1 when it announced none
    qint64 bodyBytes = 0; // bytes handed to the sink
    QUrl url; // the address asked last (after redirects)
    int libraryCode = 0; // libcurl's code, for diagnosis
    QString errorText; // for diagnosis
    bool ok() const { return error == InetError::None; }
};

// Receives the body of a 2xx reply in order; returns false to stop the transfer (Cancelled).
// An exception thrown by the sink ends the transfer and is rethrown to Perform's caller.
using BodySink = std::function<bool(const char *data, qsizetype size)>;

Response Perform(const Request &request, const BodySink &sink);
// Collects the body; request.limits.maxBodyBytes bounds it.
Response Perform(const Request &request, QByteArray &body);

// The reason of a failed call in plain words, followed by the library's own account of it in
// brackets when it gave one: "The connection was refused or the service could not be reached.
// (Failed to connect to ...)". Empty for a call that succeeded.
QString FailureReason(const Response &response);

// True for a header line that can be sent as it is: printable, no line breaks, "Name: value".
bool IsSafeHeaderLine(const QByteArray &line);
// True when a redirect from `from` to `to` stays on https with the same host and port.
bool IsAllowedRedirect(const QUrl &from, const QUrl &to);

} // namespace inet
