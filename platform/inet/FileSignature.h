#pragma once
#include <QByteArray>
#include <QString>

// Checks that bytes are exactly what their maker signed: a detached Ed25519 signature (the 64
// signature bytes, nothing else) over the whole message or file, against the maker's public key
// in PEM form.
namespace inet {

enum class SignatureCheck {
    Valid,
    Invalid, // the signature does not match the file, or is not a signature at all
    NoKey, // the public key is missing or is not an Ed25519 key
    Unreadable, // the file or its signature cannot be read
};

inline constexpr qsizetype kEd25519SignatureBytes = 64;

SignatureCheck VerifySignature(const QByteArray &message, const QByteArray &signature, const QByteArray &publicKeyPem);
SignatureCheck VerifyFileSignature(const QString &file, const QString &signatureFile, const QByteArray &publicKeyPem);

} // namespace inet
