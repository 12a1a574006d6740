#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// The maker's signed statement about one update file, served beside it as "<file>.sig". It is
// five lines of text, each ending in a line feed:
//   Brennaveld update statement
//   File: <the update file's name>
//   Version: <a.b.c.d>
//   SHA-256: <the file's SHA-256, 64 lower-case hexadecimal digits>
//   Signature: <Base64 of the Ed25519 signature of the four lines above, line feeds included>
// Because the signature binds the name, the version and the bytes together, a genuine older file
// served under a newer name, or in place of the version the update check offered, is refused.
struct TUpdateStatement
{
    static const QByteArray kHeading; // "Brennaveld update statement"
    static constexpr qsizetype kMaxBytes = 4096;

    QString FileName;
    uint32_t Version = 0;
    QByteArray Sha256; // 32 bytes
    QByteArray Signed; // the lines the signature covers
    QByteArray Signature; // 64 bytes
};

// The version the update check offered, as the downloader's command line carries it: "a.b.c.d"
// for that version only, or "a.b.c.d+" for that version or a later one (a new version whose
// number the service does not give).
struct TOfferedVersion
{
    bool Known = false;
    uint32_t Version = 0;
    bool OrLater = false;
    bool Admits(uint32_t version) const { return Known && (OrLater ? version >= Version : version == Version); }
};

// a.b.c.d with every part a whole number from 0 to 255; nothing else.
std::optional<uint32_t> ParseDottedVersion(const QString &text);
QString DottedVersion(uint32_t version);
TOfferedVersion ParseOfferedVersion(const QString &text);
// "9.0.1.15", or "9.0.1.15 or later"; empty when none was offered.
QString OfferedVersionText(const TOfferedVersion &offered);
// The statement's fields when it has exactly the form above; nothing otherwise.
std::optional<TUpdateStatement> ParseUpdateStatement(const QByteArray &text);

enum class TStatementCheck {
    Valid,
    NotSigned, // not a statement, or not signed by the maker's key
    OtherFile, // signed for another file name, or the bytes are not the ones signed
    OtherVersion, // signed for a version the check did not offer
    Unreadable, // the downloaded file cannot be read
};

// Checks the downloaded file against the statement served beside it. `statedVersion` receives
// the statement's version when it is the maker's.
TStatementCheck CheckUpdateStatement(const QByteArray &statementText, const QByteArray &publicKeyPem,
                                     const QString &fileName, const TOfferedVersion &offered,
                                     const QString &downloadedFile, uint32_t *statedVersion = nullptr);
