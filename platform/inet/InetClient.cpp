/*
 * Carries out one HTTPS call over a libcurl that is loaded at first use, and turns its outcome
 * into a Response. Perform checks the request, sets up one handle and then asks address after
 * address, following redirects itself, until a reply or an error ends the loop. While a reply
 * streams in, the callbacks share a Transfer with Perform: they pass on the body, count it and
 * note why they stopped. libcurl reports only that a callback stopped it, so errorOf reads those
 * notes to name the real cause.
 */
#include "platform/inet/InetClient.h"

#include "platform/rtl/LateLibrary.h"

#include <curl/curl.h>
#include <exception>
#include <memory>
#include <openssl/x509_vfy.h>

namespace inet {

namespace {

// libcurl, loaded by the first transfer: a program that never goes on the internet does not load
// it, nor the many libraries it brings, when it starts. Its functions are called through these
// pointers (the setting and information functions without the header's type checks).
struct CurlLibrary
{
    // The pointers below may be called only when this is true; after a failed load some of them
    // can still be null.
    bool loaded = false;
    CURLcode (*globalInit)(long flags) = nullptr;
    CURL *(*easyInit)() = nullptr;
    void (*easyCleanup)(CURL *handle) = nullptr;
    // Being variadic, this converts nothing: an argument must have exactly the type the option
    // reads, long for plain numbers and curl_off_t for the _LARGE ones. Hence the casts and the L
    // suffixes in Perform.
    CURLcode (*easySetopt)(CURL *handle, CURLoption option, ...) = nullptr;
    CURLcode (*easyGetinfo)(CURL *handle, CURLINFO info, ...) = nullptr;
    CURLcode (*easyPerform)(CURL *handle) = nullptr;
    const char *(*easyStrerror)(CURLcode code) = nullptr;
    curl_slist *(*slistAppend)(curl_slist *list, const char *line) = nullptr;
    void (*slistFreeAll)(curl_slist *list) = nullptr;
};

// The library as loaded once per process (and set up); loaded is false when it is missing.
const CurlLibrary &lib()
{
    // A static local is initialised once even when several threads arrive together. A failed load
    // is kept too, so later calls fail at once without another try.
    static const CurlLibrary library = [] {
        CurlLibrary l;
        const rtl::LateLibrary curl("libcurl.so.4");
        // The chain stops at the first function not found. The global set-up comes last because it
        // is called through a pointer that the chain has just filled.
        l.loaded = curl.take(l.globalInit, "curl_global_init") && curl.take(l.easyInit, "curl_easy_init") &&
            curl.take(l.easyCleanup, "curl_easy_cleanup") && curl.take(l.easySetopt, "curl_easy_setopt") &&
            curl.take(l.easyGetinfo, "curl_easy_getinfo") && curl.take(l.easyPerform, "curl_easy_perform") &&
            curl.take(l.easyStrerror, "curl_easy_strerror") && curl.take(l.slistAppend, "curl_slist_append") &&
            curl.take(l.slistFreeAll, "curl_slist_free_all") && l.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return l;
    }();
    return library;
}

// unique_ptr calls a deleter only for a non-null pointer, and such a handle can only have come
// from a loaded library.
struct EasyDeleter
{
    void operator()(CURL *handle) const { lib().easyCleanup(handle); }
};
struct ListDeleter
{
    void operator()(curl_slist *list) const { lib().slistFreeAll(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

bool isSuccessStatus(long status)
{
    return status >= 200 && status < 300;
}

// Other 3xx replies, such as 304, are not followed and end the call as HttpStatus.
bool isRedirectStatus(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// What the write callback needs while one reply streams in.
struct Transfer
{
    CURL *handle = nullptr;
    // Points at the caller's sink, which outlives the transfer because Perform returns only after
    // it.
    const BodySink *sink = nullptr;
    // Set only together with the progress callback, which therefore uses it without a null check.
    const std::function<bool()> *cancelRequested = nullptr;
    // Counts only bytes the sink has accepted, so a refused chunk is not in it.
    qint64 delivered = 0;
    qint64 maxBytes = -1;
    // Set by either way of stopping: a sink that returns false or a cancel request that answers
    // true.
    bool cancelled = false;
    bool tooLarge = false;
    std::exception_ptr failure;
};

// libcurl takes a return value other than the byte count as a failed write and ends the transfer
// with CURLE_WRITE_ERROR. Each stop below therefore leaves its reason in the Transfer before it
// returns 0.
size_t writeBody(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t bytes = size * count;
    long status = 0;
    lib().easyGetinfo(t->handle, CURLINFO_RESPONSE_CODE, &status);
    // Bodies of redirects and error replies are read and dropped: only a 2xx body is data.
    if (!isSuccessStatus(status))
        return bytes;
    // libcurl checks the size limit only against an announced length; a reply without one is
    // counted here.
    if (t->maxBytes >= 0 && t->delivered + static_cast<qint64>(bytes) > t->maxBytes) {
        // The chunk that would cross the limit is dropped whole. With a limit of 100 and 90
        // delivered, a chunk of 10 still passes, while one of 20 ends the transfer with 90
        // delivered.
        t->tooLarge = true;
        return 0;
    }
    try {
        if (!(*t->sink)(data, static_cast<qsizetype>(bytes))) {
            t->cancelled = true;
            return 0;
        }
    } catch (...) {
        // An exception must not unwind through libcurl's C code, so it is kept here and Perform
        // throws it again once easyPerform has returned.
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
    // A value other than 0 makes libcurl give up with CURLE_ABORTED_BY_CALLBACK.
    return 1;
}

// Splits libcurl's single code for a failed certificate check into date, name and trust errors,
// using the result OpenSSL left for the chain.
InetError certificateError(CURL *handle)
{
    long verify = X509_V_OK;
    lib().easyGetinfo(handle, CURLINFO_SSL_VERIFYRESULT, &verify);
    switch (verify) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
    // An outdated revocation list counts as a date problem as well.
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

// Codes not listed become Internal. The handle is needed only for the certificate result and the
// Transfer only for write errors.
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
        // A body over the limit arrives here when it was counted in writeBody, and as
        // CURLE_FILESIZE_EXCEEDED when libcurl noticed it; both give the same error. A write error
        // with neither note set is Internal. An exception from the sink does not get this far, as
        // Perform rethrows it first.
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

// The switch has no default, so a new InetError needs its own case here; without one the text
// begins empty.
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
        // Returns at once because Perform's error text for this case says the same, and adding it
        // in brackets would repeat it.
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
    // Refuses a line without a colon and one whose name is empty, such as ": value".
    if (colon <= 0)
        return false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // As a signed char, a byte above 0x7F would be negative and be taken for a control
        // character.
        const auto c = static_cast<unsigned char>(line[i]);
        // Besides line breaks this stops a zero byte, at which libcurl would end the line, as it
        // gets only a C string. A tab is allowed in the value but not in the name.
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
    // Methods are compared exactly, so "get" is refused.
    if (!isHttpsAddress(request.url) || (request.method != "GET" && request.method != "POST")) {
        response.error = InetError::InvalidRequest;
        response.errorText = QStringLiteral("Only https addresses without credentials in them are fetched.");
        return response;
    }
    // Has to come before the header list is built, since that already calls into the library.
    if (!lib().loaded) {
        response.error = InetError::Internal;
        response.errorText = QStringLiteral("The internet library (libcurl.so.4) could not be loaded.");
        return response;
    }
    HeaderList headers;
    for (const QByteArray &line : request.headers) {
        if (!IsSafeHeaderLine(line)) {
            response.error = InetError::InvalidRequest;
            response.errorText = QStringLiteral("A request header holds a line break or is not a header.");
            return response;
        }
        // On failure the old list is left as it was and is still freed by `headers`.
        curl_slist *grown = lib().slistAppend(headers.get(), line.constData());
        if (!grown) {
            response.error = InetError::OutOfMemory;
            return response;
        }
        // Appending to a list returns the same head, so only the first line gives a new pointer to
        // own. Resetting at each line would free the list still in use.
        if (!headers)
            headers.reset(grown);
    }
    // The agent text becomes a header line as well, so a line break in it would start another
    // header. Unlike in a header value, a tab is refused too.
    for (const char c : request.userAgent)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            response.error = InetError::InvalidRequest;
            response.errorText = QStringLiteral("The agent text holds a control character.");
            return response;
        }

    // Declared after `headers`, so the handle is cleaned up before the list it points to is freed.
    EasyHandle easy(lib().easyInit());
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
    lib().easySetopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    lib().easySetopt(h, CURLOPT_NOSIGNAL, 1L);
    lib().easySetopt(h, CURLOPT_PROTOCOLS_STR, "https");
    lib().easySetopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // Redirects are followed here, one by one, so each target is checked before it is asked.
    lib().easySetopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    lib().easySetopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate name the host; the option above checks only the
    // chain of issuers.
    lib().easySetopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // Sets the lowest version accepted; newer ones can still be negotiated.
    lib().easySetopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    const QByteArray authorities = request.certificateAuthorities.toLocal8Bit();
    if (!authorities.isEmpty()) {
        lib().easySetopt(h, CURLOPT_CAINFO, authorities.constData());
        // Without this, a default directory of authorities could still be consulted beside the
        // given file.
        lib().easySetopt(h, CURLOPT_CAPATH, nullptr);
    }
    // The loopback interface is never reached through a proxy.
    lib().easySetopt(h, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    lib().easySetopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connectTimeoutSeconds));
    lib().easySetopt(h, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(limits.lowSpeedBytesPerSecond));
    lib().easySetopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.lowSpeedSeconds));
    lib().easySetopt(h, CURLOPT_TIMEOUT, static_cast<long>(limits.totalTimeoutSeconds));
    if (limits.maxBodyBytes >= 0)
        lib().easySetopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    if (!request.userAgent.isEmpty())
        lib().easySetopt(h, CURLOPT_USERAGENT, request.userAgent.constData());
    // libcurl keeps the pointer and does not copy the list. With no header lines it is null, which
    // adds none.
    lib().easySetopt(h, CURLOPT_HTTPHEADER, headers.get());
    lib().easySetopt(h, CURLOPT_WRITEFUNCTION, &writeBody);
    lib().easySetopt(h, CURLOPT_WRITEDATA, &transfer);
    if (request.cancelRequested) {
        transfer.cancelRequested = &request.cancelRequested;
        lib().easySetopt(h, CURLOPT_XFERINFOFUNCTION, &transferProgress);
        lib().easySetopt(h, CURLOPT_XFERINFODATA, &transfer);
        // The progress callback is off by default, and setting the function alone does not turn it
        // on.
        lib().easySetopt(h, CURLOPT_NOPROGRESS, 0L);
    }

    // These two change from hop to hop, while the other settings stay on the handle for each
    // request.
    QUrl url = request.url;
    bool post = request.method == "POST";
    // `hop` is the number of redirects followed so far. With maxRedirects at 5, hops 0 to 4 may
    // each lead on and a redirect at hop 5 fails, so at most six requests are sent.
    for (int hop = 0;; ++hop) {
        const QByteArray address = url.toEncoded();
        lib().easySetopt(h, CURLOPT_URL, address.constData());
        if (post) {
            // The size must be set before the body, because COPYPOSTFIELDS uses it to know how
            // much to copy. Without it the body would be measured as a C string and cut at its
            // first zero byte.
            lib().easySetopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            lib().easySetopt(h, CURLOPT_COPYPOSTFIELDS, request.body.constData());
        } else {
            // Also switches the handle back from POST when a redirect has dropped the body.
            lib().easySetopt(h, CURLOPT_HTTPGET, 1L);
        }
        // Removes what an earlier hop may have left, so the text read below belongs to this
        // request.
        errorBuffer[0] = 0;
        const CURLcode code = lib().easyPerform(h);
        response.url = url;
        response.libraryCode = static_cast<int>(code);
        // Read before the error checks so that a call that breaks off after the headers still
        // reports its status.
        lib().easyGetinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
        // Comes before the code is looked at, since libcurl reports only a write error here. The
        // handle and the headers are freed as the exception leaves.
        if (transfer.failure)
            std::rethrow_exception(transfer.failure);
        if (code != CURLE_OK) {
            response.error = errorOf(code, h, transfer);
            // The buffer holds the details of this failure; when libcurl wrote none, the general
            // text for the code stands in.
            response.errorText =
                errorBuffer[0] ? QString::fromLocal8Bit(errorBuffer) : QString::fromLatin1(lib().easyStrerror(code));
            break;
        }
        if (isRedirectStatus(response.status)) {
            char *location = nullptr;
            // libcurl makes a relative Location absolute here, and gives null when the reply has
            // none. The text belongs to the handle, so it is copied into a QUrl before the next
            // request.
            lib().easyGetinfo(h, CURLINFO_REDIRECT_URL, &location);
            const QUrl target = location ? QUrl::fromEncoded(QByteArray(location), QUrl::StrictMode) : QUrl();
            // Null or unreadable targets fail this test too. As it precedes the count, a redirect
            // to another host is RedirectRefused even when the limit is already reached.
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
            // A POST answered with 307 or 308 is sent again with its body. The request's headers
            // go along on each hop, which is why the target had to be checked first.
            url = target;
            continue;
        }
        if (!isSuccessStatus(response.status)) {
            response.error = InetError::HttpStatus;
            response.errorText = QStringLiteral("The server answered with status %1.").arg(response.status);
            break;
        }
        // Stays -1 when the reply announced no length, and the comparison below is then skipped.
        curl_off_t length = -1;
        lib().easyGetinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        response.contentLength = static_cast<qint64>(length);
        // If 500 bytes were announced and 480 delivered, the call fails, though the sink has
        // already had the 480.
        if (length >= 0 && transfer.delivered != static_cast<qint64>(length)) {
            response.error = InetError::ConnectionAborted;
            response.errorText = QStringLiteral("The reply's length did not match its announced length.");
        }
        break;
    }
    // Reached by each break out of the loop, so a failed transfer also tells how much the sink
    // received.
    response.bodyBytes = transfer.delivered;
    return response;
}

// A failure midway leaves the part received so far in `body`, so callers must look at the response
// before using it. The sink itself never stops the transfer; running out of memory while appending
// reaches the caller as an exception.
Response Perform(const Request &request, QByteArray &body)
{
    body.clear();
    return Perform(request, [&body](const char *data, qsizetype size) {
        body.append(data, size);
        return true;
    });
}

} // namespace inet
