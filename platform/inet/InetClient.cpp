#include "platform/inet/InetClient.h"

#include <curl/curl.h>
#include <exception>
#include <memory>
#include <mutex>
#include <openssl/x509_vfy.h>

namespace inet {

namespace {

void initialiseLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter
{
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

bool isSuccessStatus(long status)
{
    return status >= 200 && status < 300;
}

bool isRedirectStatus(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// What the write callback needs while one reply streams in.
struct Transfer
{
    CURL *handle = nullptr;
    const BodySink *sink = nullptr;
    const std::function<bool()> *cancelRequested = nullptr;
    qint64 delivered = 0;
    qint64 maxBytes = -1;
    bool cancelled = false;
    bool tooLarge = false;
    std::exception_ptr failure;
};

size_t writeBody(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t bytes = size * count;
    long status = 0;
    curl_easy_getinfo(t->handle, CURLINFO_RESPONSE_CODE, &status);
    // Bodies of redirects and error replies are read and dropped: only a 2xx body is data.
    if (!isSuccessStatus(status))
        return bytes;
    // libcurl checks the size limit only against an announced length; a reply without one is
    // counted here.
    if (t->maxBytes >= 0 && t->delivered + static_cast<qint64>(bytes) > t->maxBytes) {
        t->tooLarge = true;
        return 0;
    }
    try {
        if (!(*t->sink)(data, static_cast<qsizetype>(bytes))) {
            t->cancelled = true;
            return 0;
        }
    } catch (...) {
        t->failure = std::current_exception();
        return 0;
    }
    t->delivered += static_cast<qint64>(bytes);
    return bytes;
}

// libcurl calls this while the transfer waits as well as while data flows, so a cancel is seen
// within about a second even when the service has gone silent.
int transferProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *t = static_cast<Transfer *>(user);
    if (!(*t->cancelRequested)())
        return 0;
    t->cancelled = true;
    return 1;
}

InetError certificateError(CURL *handle)
{
    long verify = X509_V_OK;
    curl_easy_getinfo(handle, CURLINFO_SSL_VERIFYRESULT, &verify);
    switch (verify) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
    case X509_V_ERR_CRL_HAS_EXPIRED:
    case X509_V_ERR_CRL_NOT_YET_VALID:
        return InetError::CertificateDateInvalid;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return InetError::CertificateNameMismatch;
    case X509_V_OK:
    case X509_V_ERR_UNSPECIFIED:
        // The chain was not judged wanting, so the check that failed was libcurl's own name
        // check, which leaves the chain's result unset.
        return InetError::CertificateNameMismatch;
    default:
        return InetError::CertificateUntrusted;
    }
}

InetError errorOf(CURLcode code, CURL *handle, const Transfer &t)
{
    switch (code) {
    case CURLE_OK:
        return InetError::None;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return InetError::InvalidRequest;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
        return InetError::NameNotResolved;
    case CURLE_COULDNT_CONNECT:
        return InetError::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return InetError::Timeout;
    case CURLE_PARTIAL_FILE:
        return InetError::ConnectionAborted;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return InetError::ConnectionReset;
    case CURLE_PEER_FAILED_VERIFICATION:
        return certificateError(handle);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_USE_SSL_FAILED:
        return InetError::SecureChannel;
    case CURLE_WRITE_ERROR:
        if (t.tooLarge)
            return InetError::ReplyTooLarge;
        return t.cancelled ? InetError::Cancelled : InetError::Internal;
    case CURLE_ABORTED_BY_CALLBACK:
        return InetError::Cancelled;
    case CURLE_FILESIZE_EXCEEDED:
        return InetError::ReplyTooLarge;
    case CURLE_TOO_MANY_REDIRECTS:
        return InetError::TooManyRedirects;
    case CURLE_OUT_OF_MEMORY:
        return InetError::OutOfMemory;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP3:
        return InetError::InvalidResponse;
    default:
        return InetError::Internal;
    }
}

bool isHttpsAddress(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() && url.userInfo().isEmpty();
}

} // namespace

QString FailureReason(const Response &response)
{
    QString plain;
    switch (response.error) {
    case InetError::None:
        return {};
    case InetError::InvalidRequest:
        plain = QStringLiteral("The address or a request header is not valid.");
        break;
    case InetError::NameNotResolved:
        plain = QStringLiteral("The service's host name could not be resolved.");
        break;
    case InetError::CannotConnect:
        plain = QStringLiteral("The connection was refused or the service could not be reached.");
        break;
    case InetError::Timeout:
        plain = QStringLiteral("The service did not answer in time.");
        break;
    case InetError::ConnectionAborted:
        plain = QStringLiteral("The connection ended before the whole reply had come.");
        break;
    case InetError::ConnectionReset:
        plain = QStringLiteral("The connection was broken off.");
        break;
    case InetError::CertificateUntrusted:
        plain = QStringLiteral("The service's certificate is not from a trusted authority.");
        break;
    case InetError::CertificateNameMismatch:
        plain = QStringLiteral("The service's certificate is for another name.");
        break;
    case InetError::CertificateDateInvalid:
        plain = QStringLiteral("The service's certificate has expired or is not valid yet.");
        break;
    case InetError::SecureChannel:
        plain = QStringLiteral("No secure connection could be made.");
        break;
    case InetError::Cancelled:
        plain = QStringLiteral("The transfer was cancelled.");
        break;
    case InetError::RedirectRefused:
        plain = QStringLiteral("A redirect to another scheme, host or port was refused.");
        break;
    case InetError::TooManyRedirects:
        plain = QStringLiteral("The service redirected too many times.");
        break;
    case InetError::InvalidResponse:
        plain = QStringLiteral("The service's reply was not understood.");
        break;
    case InetError::ReplyTooLarge:
        plain = QStringLiteral("The service's reply was larger than allowed.");
        break;
    case InetError::HttpStatus:
        return QStringLiteral("The service answered with status %1.").arg(response.status);
    case InetError::OutOfMemory:
        plain = QStringLiteral("There was not enough memory.");
        break;
    case InetError::Internal:
        plain = QStringLiteral("The internet client failed.");
        break;
    }
    if (!response.errorText.isEmpty() && response.errorText != plain)
        plain += QStringLiteral(" (") + response.errorText + u')';
    return plain;
}

bool IsSafeHeaderLine(const QByteArray &line)
{
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
        return false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            return false;
        // A header name is one token: no blanks or separators before the colon.
        if (i < colon && (c == ' ' || c == '\t'))
            return false;
    }
    return true;
}

bool IsAllowedRedirect(const QUrl &from, const QUrl &to)
{
    return isHttpsAddress(to) && to.host().compare(from.host(), Qt::CaseInsensitive) == 0 &&
        to.port(443) == from.port(443);
}

Response Perform(const Request &request, const BodySink &sink)
{
    Response response;
    response.url = request.url;
    if (!isHttpsAddress(request.url) || (request.method != "GET" && request.method != "POST")) {
        response.error = InetError::InvalidRequest;
        response.errorText = QStringLiteral("Only https addresses without credentials in them are fetched.");
        return response;
    }
    HeaderList headers;
    for (const QByteArray &line : request.headers) {
        if (!IsSafeHeaderLine(line)) {
            response.error = InetError::InvalidRequest;
            response.errorText = QStringLiteral("A request header holds a line break or is not a header.");
            return response;
        }
        curl_slist *grown = curl_slist_append(headers.get(), line.constData());
        if (!grown) {
            response.error = InetError::OutOfMemory;
            return response;
        }
        if (!headers)
            headers.reset(grown);
    }
    for (const char c : request.userAgent)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            response.error = InetError::InvalidRequest;
            response.errorText = QStringLiteral("The agent text holds a control character.");
            return response;
        }

    initialiseLibrary();
    EasyHandle easy(curl_easy_init());
    if (!easy) {
        response.error = InetError::OutOfMemory;
        return response;
    }
    CURL *h = easy.get();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Transfer transfer;
    transfer.handle = h;
    transfer.sink = &sink;
    transfer.maxBytes = request.limits.maxBodyBytes;

    const Limits &limits = request.limits;
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // Redirects are followed here, one by one, so each target is checked before it is asked.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    const QByteArray authorities = request.certificateAuthorities.toLocal8Bit();
    if (!authorities.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_CAINFO, authorities.constData());
        curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
    }
    // The loopback interface is never reached through a proxy.
    curl_easy_setopt(h, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connectTimeoutSeconds));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(limits.lowSpeedBytesPerSecond));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.lowSpeedSeconds));
    curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(limits.totalTimeoutSeconds));
    if (limits.maxBodyBytes >= 0)
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    if (!request.userAgent.isEmpty())
        curl_easy_setopt(h, CURLOPT_USERAGENT, request.userAgent.constData());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    if (request.cancelRequested) {
        transfer.cancelRequested = &request.cancelRequested;
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &transferProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }

    QUrl url = request.url;
    bool post = request.method == "POST";
    for (int hop = 0;; ++hop) {
        const QByteArray address = url.toEncoded();
        curl_easy_setopt(h, CURLOPT_URL, address.constData());
        if (post) {
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, request.body.constData());
        } else {
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        }
        errorBuffer[0] = 0;
        const CURLcode code = curl_easy_perform(h);
        response.url = url;
        response.libraryCode = static_cast<int>(code);
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
        if (transfer.failure)
            std::rethrow_exception(transfer.failure);
        if (code != CURLE_OK) {
            response.error = errorOf(code, h, transfer);
            response.errorText =
                errorBuffer[0] ? QString::fromLocal8Bit(errorBuffer) : QString::fromLatin1(curl_easy_strerror(code));
            break;
        }
        if (isRedirectStatus(response.status)) {
            char *location = nullptr;
            curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
            const QUrl target = location ? QUrl::fromEncoded(QByteArray(location), QUrl::StrictMode) : QUrl();
            if (!IsAllowedRedirect(url, target)) {
                response.error = InetError::RedirectRefused;
                // Only where it led: the rest of the address may carry what is not ours to show.
                response.errorText = target.isValid() ? QStringLiteral("to ") +
                        target
                            .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                                      QUrl::RemoveFragment)
                            .toString()
                                                      : QStringLiteral("to an address that is not valid");
                break;
            }
            if (hop >= limits.maxRedirects) {
                response.error = InetError::TooManyRedirects;
                response.errorText = QStringLiteral("more than %1").arg(limits.maxRedirects);
                break;
            }
            // See-other, and a moved POST as browsers treat it, continue as GET without the body.
            if (response.status == 303 || ((response.status == 301 || response.status == 302) && post))
                post = false;
            url = target;
            continue;
        }
        if (!isSuccessStatus(response.status)) {
            response.error = InetError::HttpStatus;
            response.errorText = QStringLiteral("The server answered with status %1.").arg(response.status);
            break;
        }
        curl_off_t length = -1;
        curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        response.contentLength = static_cast<qint64>(length);
        if (length >= 0 && transfer.delivered != static_cast<qint64>(length)) {
            response.error = InetError::ConnectionAborted;
            response.errorText = QStringLiteral("The reply's length did not match its announced length.");
        }
        break;
    }
    response.bodyBytes = transfer.delivered;
    return response;
}

Response Perform(const Request &request, QByteArray &body)
{
    body.clear();
    return Perform(request, [&body](const char *data, qsizetype size) {
        body.append(data, size);
        return true;
    });
}

} // namespace inet
