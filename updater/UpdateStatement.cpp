/*
 * Reads the signed statement served with an update file and decides whether the downloaded file is
 * the one it describes. ParseUpdateStatement accepts one exact five-line form and keeps the raw
 * signed bytes beside the parsed fields. CheckUpdateStatement verifies those bytes first and then
 * compares name, version and hash, so no field is acted on before the signature holds. Versions
 * are packed into 32 bits, one byte for each part, so comparing the integers orders them
 * correctly.
 */
#include "updater/UpdateStatement.h"

#include "platform/inet/FileSignature.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>

const QByteArray TUpdateStatement::kHeading = QByteArrayLiteral("Brennaveld update statement");

namespace {

constexpr int kSha256Bytes = 32;

// The value of a "Name: value" line; nothing when the line has another name.
std::optional<QByteArray> field(const QByteArray &line, const char *name)
{
    // The space after the colon is part of the prefix, so "File:x" is refused, and the value is
    // returned untrimmed.
    const QByteArray prefix = QByteArray(name) + ": ";
    if (!line.startsWith(prefix))
        return std::nullopt;
    return line.mid(prefix.size());
}

bool isLowerHex(const QByteArray &text)
{
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

} // namespace

std::optional<uint32_t> ParseDottedVersion(const QString &text)
{
    const QStringList parts = text.split(u'.');
    // Splitting keeps empty parts, so "1..2.3" passes this count and is stopped by the test for
    // empty parts below.
    if (parts.size() != 4)
        return std::nullopt;
    uint32_t version = 0;
    for (const QString &part : parts) {
        // At most three digits keeps the number at 999 or less, so toUInt cannot overflow before
        // the test against 255.
        if (part.isEmpty() || part.size() > 3)
            return std::nullopt;
        // Comparing with '0' to '9' keeps out signs, spaces and the digits of other scripts.
        for (const QChar c : part)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        const uint32_t value = part.toUInt();
        if (value > 255)
            return std::nullopt;
        version = version * 256 + value;
    }
    return version;
}

QString DottedVersion(uint32_t version)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(version >> 24)
        .arg((version >> 16) & 255)
        .arg((version >> 8) & 255)
        .arg(version & 255);
}

TOfferedVersion ParseOfferedVersion(const QString &text)
{
    TOfferedVersion offered;
    offered.OrLater = text.endsWith(u'+');
    // The plus sign is cut off before parsing. A lone "+" leaves an empty text, which is no
    // version, so Known stays false.
    if (const auto version = ParseDottedVersion(offered.OrLater ? text.chopped(1) : text)) {
        offered.Known = true;
        offered.Version = *version;
    }
    return offered;
}

QString OfferedVersionText(const TOfferedVersion &offered)
{
    if (!offered.Known)
        return {};
    return DottedVersion(offered.Version) + (offered.OrLater ? QStringLiteral(" or later") : QString());
}

std::optional<TUpdateStatement> ParseUpdateStatement(const QByteArray &text)
{
    // The closing line feed is required because chopped(1) below removes the last byte unseen, and
    // without that removal the split would yield a sixth, empty line.
    if (text.size() > TUpdateStatement::kMaxBytes || !text.endsWith('\n'))
        return std::nullopt;
    const QList<QByteArray> lines = text.chopped(1).split('\n');
    if (lines.size() != 5 || lines[0] != TUpdateStatement::kHeading)
        return std::nullopt;
    const auto file = field(lines[1], "File");
    const auto version = field(lines[2], "Version");
    const auto sha = field(lines[3], "SHA-256");
    const auto signature = field(lines[4], "Signature");
    if (!file || !version || !sha || !signature || file->isEmpty())
        return std::nullopt;
    TUpdateStatement statement;
    statement.FileName = QString::fromUtf8(*file);
    const auto packed = ParseDottedVersion(QString::fromLatin1(*version));
    // The length and the digits are checked before decoding, since fromHex skips characters that
    // are not hexadecimal instead of failing.
    if (!packed || sha->size() != 2 * kSha256Bytes || !isLowerHex(*sha))
        return std::nullopt;
    statement.Version = *packed;
    statement.Sha256 = QByteArray::fromHex(*sha);
    // Strict decoding: a stray character refuses the statement instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(*signature, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != inet::kEd25519SignatureBytes)
        return std::nullopt;
    statement.Signature = decoded.decoded;
    // Cuts off the fifth line and its line feed, leaving the first four with theirs. The bytes
    // come from the received text and are not rebuilt from the fields, because the signature
    // covers them exactly as sent.
    statement.Signed = text.left(text.size() - lines[4].size() - 1);
    return statement;
}

TStatementCheck CheckUpdateStatement(const QByteArray &statementText, const QByteArray &publicKeyPem,
                                     const QString &fileName, const TOfferedVersion &offered,
                                     const QString &downloadedFile, uint32_t *statedVersion)
{
    const auto statement = ParseUpdateStatement(statementText);
    // A malformed statement and a bad signature get the same answer. The order matters, as the
    // second test reads the parsed statement.
    if (!statement ||
        inet::VerifySignature(statement->Signed, statement->Signature, publicKeyPem) != inet::SignatureCheck::Valid)
        return TStatementCheck::NotSigned;
    // Written once the signature has held, so a caller can quote it even when a later test fails.
    // After NotSigned the caller's value is unchanged.
    if (statedVersion)
        *statedVersion = statement->Version;
    if (statement->FileName != fileName)
        return TStatementCheck::OtherFile;
    // An offer that could not be parsed admits nothing and so also ends here.
    if (!offered.Admits(statement->Version))
        return TStatementCheck::OtherVersion;
    // The hash is taken from the file on disk, which is what would be started, and not from the
    // bytes as they arrived.
    QFile in(downloadedFile);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!in.open(QIODevice::ReadOnly) || !hash.addData(&in))
        return TStatementCheck::Unreadable;
    return hash.result() == statement->Sha256 ? TStatementCheck::Valid : TStatementCheck::OtherFile;
}
