/*
 * Sends requests to one configured host and port over https and turns their outcome into numbers.
 * Post and GetInetFile both start from baseRequest and take their address from FileAddress, so a
 * location it refuses ends the call before anything is sent. Post collects its reply in memory and
 * keeps its result in Error as well; GetInetFile streams to a side file, renames it at the end and
 * leaves Error alone. Both clear and refill the shared ErrorReason, so it must be read before the
 * next call on the same object.
 */
#include "control/ZavHTTP.h"

#include <QFile>
#include <cstdio>
#include <unistd.h>

namespace {

// The longest location taken from a caller, as the address buffer of the service allows.
constexpr int kMaxLocationLength = 4096;
constexpr int kDefaultPostSeconds = 60;
const QString kNotOnTheService = QStringLiteral("The address is not a location on the update service.");

// Plain ASCII only, so each byte of a multi-byte UTF-8 character gets encoded. "/" counts as plain
// to keep the separators, and "%" does not, because encodePath has to look at what follows it.
bool isPlainPathCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || c == '/';
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Percent-encodes what is not plain; "%XX" already in the path stays as it is.
QByteArray encodePath(const QByteArray &path)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (isPlainPathCharacter(c)) {
            // A "%" is kept only before two hex digits: "%41" stays, while "100%" becomes
            // "100%25".
            out += c;
        } else if (c == '%' && i + 2 < path.size() && isHexDigit(path[i + 1]) && isHexDigit(path[i + 2])) {
            out += path.mid(i, 3);
            i += 2;
        } else {
            // Unsigned, because a byte such as 0xC3 could be negative as a char and give a
            // negative index; here it gives 12 and 3, so "%C3".
            const auto b = static_cast<unsigned char>(c);
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

// No segment may climb out of its folder or smuggle a separator or a NUL in encoded form.
bool pathSegmentsSafe(const QByteArray &encodedPath)
{
    // The split comes before the decoding, so an encoded separator shows up inside its segment.
    // Empty segments pass, as they must: the text before the leading "/" is one.
    for (const QByteArray &segment : encodedPath.split('/')) {
        const QByteArray decoded = QByteArray::fromPercentEncoding(segment);
        if (decoded == "." || decoded == ".." || decoded.contains('/') || decoded.contains('\\') ||
            decoded.contains('\0'))
            return false;
    }
    return true;
}

} // namespace

TZavHTTPGet::TZavHTTPGet(QObject *owner) : QObject(owner) { }

QByteArray TZavHTTPGet::Base64Encode(const QByteArray &bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QByteArray out;
    // Rounds up to whole groups of four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    qsizetype i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes make one 24-bit number that is cut into four 6-bit indexes: "Man" gives
        // "TWFu".
        const uint32_t n = (static_cast<unsigned char>(bytes[i]) << 16) |
            (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    const qsizetype rest = bytes.size() - i;
    // One byte left fills two characters, the low four bits being zero: "M" gives "TQ==". Two
    // bytes left fill three: "Ma" gives "TWE=".
    if (rest == 1) {
        const uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const uint32_t n =
            (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

int TZavHTTPGet::ErrorCode(inet::InetError error)
{
    using inet::InetError;
    switch (error) {
    case InetError::None:
        return 0;
    case InetError::InvalidRequest:
        return kErrorInvalidUrl;
    case InetError::NameNotResolved:
        return kErrorNameNotResolved;
    case InetError::CannotConnect:
        return kErrorCannotConnect;
    case InetError::Timeout:
        return kErrorTimeout;
    case InetError::ConnectionAborted:
        return kErrorConnectionAborted;
    case InetError::ConnectionReset:
        return kErrorConnectionReset;
    case InetError::CertificateUntrusted:
        return kErrorCertificateAuthority;
    case InetError::CertificateNameMismatch:
        return kErrorCertificateName;
    case InetError::CertificateDateInvalid:
        return kErrorCertificateDate;
    case InetError::SecureChannel:
        return kErrorSecureChannel;
    case InetError::Cancelled:
        return kErrorCancelled;
    case InetError::RedirectRefused:
    case InetError::TooManyRedirects:
        return kErrorRedirectFailed;
    case InetError::InvalidResponse:
    case InetError::ReplyTooLarge:
    // Post and GetInetFile both deal with HttpStatus themselves before they call this, so the
    // number seen there is the status or kNoFile.
    case InetError::HttpStatus:
        return kErrorInvalidServerResponse;
    case InetError::OutOfMemory:
        return kErrorNotEnoughMemory;
    case InetError::Internal:
        return kErrorInternal;
    }
    return kErrorInternal;
}

QUrl TZavHTTPGet::FileAddress(const QString &fileURL, const QString &server, int port)
{
    if (server.isEmpty() || port <= 0 || port > 65535)
        return {};
    QByteArray location = fileURL.toUtf8();
    QByteArray authority;
    QByteArray path;
    // A location that starts with "//" names a host, so it is not a bare path; "/a//b" is one, as
    // its double slash comes later.
    const qsizetype slashes = location.indexOf("//");
    if (location.startsWith('/') && slashes != 0) {
        // A bare path is a location on the configured service.
        path = location;
    } else {
        // Whatever scheme the location named, the address is https.
        QByteArray rest = slashes >= 0 ? location.mid(slashes + 2) : location;
        rest.truncate(kMaxLocationLength);
        const qsizetype pathStart = rest.indexOf('/');
        authority = pathStart >= 0 ? rest.left(pathStart) : rest;
        path = pathStart >= 0 ? rest.mid(pathStart) : QByteArray();
        // Text before "@" in an authority is user information and not the host, so the comparison
        // below would not be looking at a plain host name.
        if (authority.contains('@') || authority.contains('\\'))
            return {};
        QByteArray host = authority;
        const qsizetype colon = authority.lastIndexOf(':');
        // Without a colon the configured port is meant, not 443. "host:" is refused, since an
        // empty text is no number.
        if (colon >= 0) {
            host = authority.left(colon);
            bool ok = false;
            const int named = authority.mid(colon + 1).toInt(&ok);
            if (!ok || named != port)
                return {};
        }
        if (QString::fromUtf8(host).compare(server, Qt::CaseInsensitive) != 0)
            return {};
    }
    // "?" and "#" are refused here because encodePath would turn them into characters of the file
    // name. A location with a host but no path fails the first test.
    if (!path.startsWith('/') || path.startsWith("//") || path.contains('?') || path.contains('#'))
        return {};
    // This must run before encodePath, which would hide a raw control byte as "%0A". The cast
    // keeps UTF-8 bytes from 0x80 up from counting as negative and so as control characters.
    for (const char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return {};
    const QByteArray encoded = encodePath(path);
    if (!pathSegmentsSafe(encoded))
        return {};
    // Built from the configured server, never from the host text of the location.
    QByteArray address = "https://" + server.toLower().toUtf8();
    if (port != 443)
        address += ':' + QByteArray::number(port);
    const QUrl url = QUrl::fromEncoded(address + encoded, QUrl::StrictMode);
    // The host is compared again after parsing: a server text such as "host/x" would put "x" into
    // the path and leave only "host" as the host.
    return url.isValid() && url.host().compare(server, Qt::CaseInsensitive) == 0 ? url : QUrl();
}

QString TZavHTTPGet::getErrorString(int theError)
{
    return QStringLiteral("HTTP Error ") + QString::number(theError) + u'.';
}

QList<QByteArray> TZavHTTPGet::authorizationHeader() const
{
    // Credentials in the header travel only inside TLS: the client speaks nothing else.
    if (UserName.isEmpty())
        return {};
    return {"Authorization: Basic " + Base64Encode((UserName + u':' + Password).toUtf8())};
}

// Holds what both kinds of request share. The address, the method, the body and the cancel check
// are left to the caller, and further headers must be appended, or the authorization is lost.
inet::Request TZavHTTPGet::baseRequest() const
{
    inet::Request request;
    request.userAgent = Agent.toUtf8();
    request.certificateAuthorities = CertificateAuthorities;
    request.limits = Limits;
    request.headers = authorizationHeader();
    return request;
}

int TZavHTTPGet::Post()
{
    // Cleared first, so a failed call cannot leave the previous reply behind.
    PostResult.clear();
    ErrorReason.clear();
    inet::Request request = baseRequest();
    request.url = FileAddress(Action, Server, Port);
    if (!request.url.isValid()) {
        Error = kErrorInvalidUrl;
        ErrorReason = kNotOnTheService;
        return Error;
    }
    request.method = "POST";
    // Trimming takes off the "\r" of lines that end in "\r\n". Blank lines are dropped because an
    // empty line would end the header block.
    for (const QString &line : Header.split(QChar(u'\n')))
        if (const QByteArray trimmed = line.trimmed().toUtf8(); !trimmed.isEmpty())
            request.headers.append(trimmed);
    request.body = Data.toUtf8();
    // A time limit of 0 counts as not set and becomes 60 seconds here; GetInetFile passes its
    // limits on unchanged.
    if (request.limits.totalTimeoutSeconds == 0)
        request.limits.totalTimeoutSeconds = kDefaultPostSeconds;
    // A negative or larger limit becomes 1 MiB, as the whole reply is held in memory; a smaller
    // one is kept.
    if (request.limits.maxBodyBytes < 0 || request.limits.maxBodyBytes > kMaxPostReplyBytes)
        request.limits.maxBodyBytes = kMaxPostReplyBytes;
    QByteArray reply;
    const inet::Response response = inet::Perform(request, reply);
    if (response.error == inet::InetError::HttpStatus)
        Error = static_cast<int>(response.status);
    else
        Error = ErrorCode(response.error);
    ErrorReason = inet::FailureReason(response);
    if (Error == 0)
        PostResult = QString::fromUtf8(reply);
    return Error;
}

// Trouble with the service comes back as a number, trouble with the local file is thrown as
// eZavHTTPFileError; callers have to handle both.
int TZavHTTPGet::GetInetFile(const QString &fileURL, const QString &FileName)
{
    ErrorReason.clear();
    inet::Request request = baseRequest();
    request.url = FileAddress(fileURL, Server, Port);
    if (!request.url.isValid()) {
        ErrorReason = kNotOnTheService;
        return kErrorInvalidUrl;
    }

    request.cancelRequested = CancelRequested;

    const QString partName = FileName + QStringLiteral(".part");
    QFile out(partName);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw eZavHTTPFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(partName, out.errorString()));
    // Set while the file is still empty, so no content is ever readable by other users.
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    auto discard = [&out, &partName] {
        out.close();
        QFile::remove(partName);
    };

    int blocks = 0;
    // Bytes not yet reported, carried from one chunk to the next. Chunks of 1500 and 700 bytes
    // report one block each and leave 476, then 152; the end adds a call for the 152 and one for
    // the empty read, four in all.
    qint64 pending = 0;
    bool cancel = false;
    auto raiseStatus = [&] {
        ++blocks;
        if (OnGetFileStatus)
            OnGetFileStatus(this, blocks, cancel);
    };
    inet::Response response;
    try {
        response = inet::Perform(request, [&](const char *data, qsizetype size) {
            if (out.write(data, size) != size)
                throw eZavHTTPFileError(
                    QStringLiteral("Cannot write file \"%1\". %2").arg(partName, out.errorString()));
            pending += size;
            while (pending >= kBlockSize) {
                pending -= kBlockSize;
                raiseStatus();
                if (cancel)
                    return false;
            }
            return true;
        });
    } catch (...) {
        // Both a failed write and an exception from the status handler end here: the part file
        // goes, and the same exception travels on.
        discard();
        throw;
    }

    // Tested first, since the general branch below would return 12017 instead of kCancelled.
    // ErrorReason stays empty.
    if (response.error == inet::InetError::Cancelled) {
        discard();
        return kCancelled;
    }
    // A successful status other than 200, such as 204 or 206, does not bring the whole file.
    if (response.error == inet::InetError::HttpStatus || (response.ok() && response.status != 200)) {
        discard();
        ErrorReason = QStringLiteral("The service answered with status %1.").arg(response.status);
        return kNoFile;
    }
    if (!response.ok()) {
        discard();
        ErrorReason = inet::FailureReason(response);
        return ErrorCode(response.error);
    }
    // The last short block, then the read that finds no more data, as a block reader sees them.
    if (pending > 0)
        raiseStatus();
    if (!cancel)
        raiseStatus();
    // A cancel in the closing calls still counts, although all the data has come.
    if (cancel) {
        discard();
        return kCancelled;
    }
    // flush hands Qt's buffer to the system and fsync puts it on the disk. Both come before the
    // rename, so the final name does not stand for content that was never stored.
    if (!out.flush() || ::fsync(out.handle()) != 0) {
        // Taken before discard, because closing the file can reset its error text.
        const QString reason = out.errorString();
        discard();
        throw eZavHTTPFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(partName, reason));
    }
    out.close();
    // rename replaces an existing target in one step, whereas QFile::rename refuses when the
    // target exists.
    if (std::rename(QFile::encodeName(partName).constData(), QFile::encodeName(FileName).constData()) != 0) {
        QFile::remove(partName);
        throw eZavHTTPFileError(QStringLiteral("Cannot create file \"%1\".").arg(FileName));
    }
    return 0;
}

#include "moc_ZavHTTP.cpp"
