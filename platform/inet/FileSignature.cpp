/*
 * Checks a detached Ed25519 signature over bytes in memory or over a file. Both entry points first
 * turn the PEM text into a key, so a bad key gives NoKey before a signature or file is looked at.
 * They then hand the key, signature and data to one shared check that answers Valid or Invalid.
 * OpenSSL objects are held in unique_ptrs, so an early return frees them.
 */
#include "platform/inet/FileSignature.h"

#include <QFile>
#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace inet {

namespace {

struct KeyDeleter
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct BioDeleter
{
    void operator()(BIO *bio) const { BIO_free(bio); }
};
struct ContextDeleter
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

std::unique_ptr<EVP_PKEY, KeyDeleter> readPublicKey(const QByteArray &pem)
{
    // The upper bound also keeps the size within the int that BIO_new_mem_buf takes.
    if (pem.isEmpty() || pem.size() > 64 * 1024)
        return nullptr;
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())));
    if (!bio)
        return nullptr;
    std::unique_ptr<EVP_PKEY, KeyDeleter> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    // A PEM public key of another kind, such as RSA, parses well and is turned away here.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        return nullptr;
    return key;
}

SignatureCheck verify(EVP_PKEY *key, const QByteArray &signature, const unsigned char *data, size_t size)
{
    if (signature.size() != kEd25519SignatureBytes)
        return SignatureCheck::Invalid;
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
    // The digest stays null because Ed25519 does its own hashing; naming one makes the call fail.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key) != 1)
        return SignatureCheck::Invalid;
    const int verified = EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                                          static_cast<size_t>(signature.size()), data, size);
    // OpenSSL gives 1 for a match, 0 for a mismatch and may give a negative value for an error, so
    // a plain truth test would accept errors.
    return verified == 1 ? SignatureCheck::Valid : SignatureCheck::Invalid;
}

} // namespace

SignatureCheck VerifySignature(const QByteArray &message, const QByteArray &signature, const QByteArray &publicKeyPem)
{
    const auto key = readPublicKey(publicKeyPem);
    if (!key)
        return SignatureCheck::NoKey;
    // Gives an empty message a real address to point at; with length 0 the byte is not read.
    static const unsigned char empty = 0;
    const auto *data = message.isEmpty() ? &empty : reinterpret_cast<const unsigned char *>(message.constData());
    return verify(key.get(), signature, data, static_cast<size_t>(message.size()));
}

SignatureCheck VerifyFileSignature(const QString &file, const QString &signatureFile, const QByteArray &publicKeyPem)
{
    const auto key = readPublicKey(publicKeyPem);
    if (!key)
        return SignatureCheck::NoKey;

    QFile signatureIn(signatureFile);
    if (!signatureIn.open(QIODevice::ReadOnly))
        return SignatureCheck::Unreadable;
    // One byte more than a signature, so a longer file is seen as not being one.
    const QByteArray signature = signatureIn.read(kEd25519SignatureBytes + 1);
    if (signature.size() != kEd25519SignatureBytes)
        return SignatureCheck::Invalid;

    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return SignatureCheck::Unreadable;
    const qint64 size = in.size();
    // Ed25519 signs the whole message, so the file is mapped rather than read into memory.
    const uchar *data = nullptr;
    static const uchar empty = 0;
    // Zero bytes cannot be mapped, so an empty file is checked as an empty message.
    if (size > 0) {
        data = in.map(0, size);
        if (!data)
            return SignatureCheck::Unreadable;
    } else {
        data = &empty;
    }
    // The mapping belongs to the QFile, so `in` must live until this check is done.
    return verify(key.get(), signature, data, static_cast<size_t>(size));
}

} // namespace inet
