#pragma once
#include "platform/inet/InetClient.h"
#include "platform/rtl/RtlException.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

// The file error of a download target that cannot be created or written.
RTL_DECLARE_EXCEPTION(eZavHTTPFileError, rtl::Exception)

// Progress of GetInetFile: one call per 1024-byte block read, and one after the last read.
using TGetFileStatusEvent = std::function<void(QObject *sender, int blockCount, bool &cancel)>;

// The small internet client both programs use: the update check posts its inquiry with it and
// the update downloader fetches the update file with it. Every call goes over HTTPS to the one
// configured service (Server and Port), with certificate checks on; failures come back as the
// numbers the callers' messages expect (the system's internet error codes 12001 to 12156).
class TZavHTTPGet : public QObject
{
    Q_OBJECT
public:
    static constexpr int kBlockSize = 1024;
    // Results of GetInetFile besides 0 (done) and the internet error codes.
    static constexpr int kNoFile = 2; // the server did not answer 200
    static constexpr int kCancelled = 3;
    // Internet error codes the client maps its failures to.
    static constexpr int kErrorTimeout = 12002;
    static constexpr int kErrorInternal = 12004;
    static constexpr int kErrorInvalidUrl = 12005;
    static constexpr int kErrorNameNotResolved = 12007;
    static constexpr int kErrorCancelled = 12017;
    static constexpr int kErrorCannotConnect = 12029;
    static constexpr int kErrorConnectionAborted = 12030;
    static constexpr int kErrorConnectionReset = 12031;
    static constexpr int kErrorCertificateDate = 12037;
    static constexpr int kErrorCertificateName = 12038;
    static constexpr int kErrorCertificateAuthority = 12045;
    static constexpr int kErrorInvalidServerResponse = 12152;
    static constexpr int kErrorRedirectFailed = 12156;
    static constexpr int kErrorSecureChannel = 12157;
    static constexpr int kErrorNotEnoughMemory = 8;
    // The longest inquiry reply accepted.
    static constexpr qint64 kMaxPostReplyBytes = 1024 * 1024;

    explicit TZavHTTPGet(QObject *owner);

    QString Server; // the service's host
    int Port = 443;
    QString Action; // the object path of Post, beginning with "/"
    QString Data; // the body of Post, already encoded as its content type says
    QString Header; // extra header lines of Post, separated by line breaks
    QString Agent;
    QString UserName, Password; // sent over TLS only, and only when UserName is set
    bool Enabled = true;
    TGetFileStatusEvent OnGetFileStatus;
    // Asked while GetInetFile waits for the service as well as while data comes, about once a
    // second at least; true cancels the download. It is asked on the thread that downloads.
    std::function<bool()> CancelRequested;
    // A PEM file of authorities to trust in place of the system's (empty: the system's).
    QString CertificateAuthorities;
    inet::Limits Limits;

    QString PostResult; // the reply of the last Post
    int Error = 0; // the result of the last Post
    // Why the last Post or GetInetFile failed, in plain words; empty after success or a cancel.
    QString ErrorReason;

    // Sends Data as a form post to Server's Action and collects the reply: 0 or an error code
    // (an internet error code, or the reply's HTTP status when it was not 2xx).
    int Post();
    // Downloads one file of the configured service into FileName: 0 done, 2 not answered with
    // 200, 3 cancelled, or an internet error code. The file is written as FileName + ".part" and
    // renamed only when complete; a failed or cancelled download leaves neither behind.
    int GetInetFile(const QString &fileURL, const QString &FileName);
    static QString getErrorString(int theError);

    // Base64 (RFC 4648, with "=" padding) of the bytes.
    static QByteArray Base64Encode(const QByteArray &bytes);
    // The internet error code for a failure of the client.
    static int ErrorCode(inet::InetError error);
    // The https address of a location on the configured service: the location's scheme, if any,
    // becomes https; it must name no other host or port, and its path must begin with "/".
    // Characters outside the plain set are percent-encoded. An empty address: refused.
    static QUrl FileAddress(const QString &fileURL, const QString &server, int port);

private:
    QList<QByteArray> authorizationHeader() const;
    inet::Request baseRequest() const;
};
