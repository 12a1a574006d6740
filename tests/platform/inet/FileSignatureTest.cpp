// Detached Ed25519 signatures of whole files, with keys made by the test at run time.
// Invariants: only the exact signed bytes verify against the signer's key; any other key, any
// changed byte, a signature of the wrong size and a key that is not Ed25519 all fail; a missing
// file is unreadable, never valid.
#include "platform/inet/FileSignature.h"
#include "common/TestFiles.h"
#include "common/TestSigning.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The fixture is built anew for each test, so each has its own folder, keys and signed file, and a
// test may overwrite the files without disturbing another. A failed ASSERT in SetUp keeps the test
// body from running with half-made keys.
class FileSignatureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        maker = testsupport::MakeEd25519Key(folder.path(), QStringLiteral("maker"));
        stranger = testsupport::MakeEd25519Key(folder.path(), QStringLiteral("stranger"));
        ASSERT_FALSE(maker.publicKeyPem.isEmpty());
        ASSERT_FALSE(stranger.publicKeyPem.isEmpty());
        file = folder.filePath(QStringLiteral("update.bin"));
        signature = file + QStringLiteral(".sig");
        QByteArray content(70000, '\0');
        // Fills the file with a repeating pattern in which each byte keeps the low eight bits of i
        // * 31 + 7: index 0 gives 7, index 1 gives 38, and index 9 gives 286 - 256 = 30. As 31 is
        // odd, every byte value, zero included, occurs once in each run of 256.
        for (int i = 0; i < content.size(); ++i)
            content[i] = static_cast<char>(i * 31 + 7);
        // The content has to be on disk before SignFile runs, because the signature is made from
        // the file and not from the array in memory.
        ASSERT_TRUE(testsupport::WriteFileBytes(file, content));
        ASSERT_TRUE(testsupport::SignFile(maker, file, signature));
    }

    // QTemporaryDir deletes the folder and all in it when the fixture is destroyed. The strings
    // file and signature are paths into that folder, not contents.
    QTemporaryDir folder;
    testsupport::SigningKey maker, stranger;
    QString file, signature;
};

} // namespace

TEST_F(FileSignatureTest, TheSignersKeyVerifiesTheSignedFile)
{
    EXPECT_EQ(inet::VerifyFileSignature(file, signature, maker.publicKeyPem), inet::SignatureCheck::Valid);
}

TEST_F(FileSignatureTest, AnythingButTheSignedBytesAndTheSignersKeyFails)
{
    // Both originals are read into memory first, because every row below overwrites the two files
    // on disk.
    const QByteArray original = testsupport::ReadFileBytes(file);
    const QByteArray originalSignature = testsupport::ReadFileBytes(signature);
    QByteArray flipped = original;
    // The exclusive or with 1 flips the lowest bit of a single byte well inside the file; the one
    // for the signature flips the top bit of its first byte. Neither changes a length, so only the
    // cryptographic check can notice.
    flipped[12345] = static_cast<char>(flipped[12345] ^ 1);
    QByteArray badSignature = originalSignature;
    badSignature[0] = static_cast<char>(badSignature[0] ^ 0x80);
    struct Row
    {
        const char *name;
        QByteArray content;
        QByteArray signatureBytes;
        QByteArray key;
        inet::SignatureCheck expected;
    };
    // An Ed25519 signature has 64 bytes, so left(63) is one short and adding 'x' makes 65. The
    // last two rows leave file and signature intact and spoil the key alone: they expect NoKey,
    // which tells a caller that verification had no usable key, while Invalid says that a usable
    // key rejected the data.
    const Row rows[] = {
        {"another key", original, originalSignature, stranger.publicKeyPem, inet::SignatureCheck::Invalid},
        {"one bit changed in the file", flipped, originalSignature, maker.publicKeyPem, inet::SignatureCheck::Invalid},
        {"one byte more in the file", original + 'x', originalSignature, maker.publicKeyPem,
         inet::SignatureCheck::Invalid},
        {"one bit changed in the signature", original, badSignature, maker.publicKeyPem, inet::SignatureCheck::Invalid},
        {"signature cut short", original, originalSignature.left(63), maker.publicKeyPem,
         inet::SignatureCheck::Invalid},
        {"signature with a byte more", original, originalSignature + 'x', maker.publicKeyPem,
         inet::SignatureCheck::Invalid},
        {"empty file", QByteArray(), originalSignature, maker.publicKeyPem, inet::SignatureCheck::Invalid},
        {"no key", original, originalSignature, QByteArray(), inet::SignatureCheck::NoKey},
        {"a key that is not PEM", original, originalSignature, "not a key", inet::SignatureCheck::NoKey},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // File and signature are both rewritten for each row, even where one is unchanged, so no
        // row inherits the damage of the row before it.
        ASSERT_TRUE(testsupport::WriteFileBytes(file, row.content));
        ASSERT_TRUE(testsupport::WriteFileBytes(signature, row.signatureBytes));
        EXPECT_EQ(inet::VerifyFileSignature(file, signature, row.key), row.expected);
    }
}

TEST_F(FileSignatureTest, AKeyOfAnotherKindIsNoKey)
{
    // Makes a well-formed key on the P-256 curve, so the PEM text itself can be read and the
    // refusal has to rest on the kind of key. The relative file names end up in the temporary
    // folder, where the check below reads ec.pub.
    ASSERT_TRUE(testsupport::RunOpenssl(folder.path(),
                                        {QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("EC"),
                                         QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"),
                                         QStringLiteral("-out"), QStringLiteral("ec.key")}));
    // Verification takes a public key, so the public half is written out from ec.key; the step
    // above must have succeeded first.
    ASSERT_TRUE(testsupport::RunOpenssl(folder.path(),
                                        {QStringLiteral("pkey"), QStringLiteral("-in"), QStringLiteral("ec.key"),
                                         QStringLiteral("-pubout"), QStringLiteral("-out"), QStringLiteral("ec.pub")}));
    EXPECT_EQ(inet::VerifyFileSignature(file, signature,
                                        testsupport::ReadFileBytes(folder.filePath(QStringLiteral("ec.pub")))),
              inet::SignatureCheck::NoKey);
}

TEST_F(FileSignatureTest, MissingFilesAreUnreadable)
{
    // Each call names one missing file and one that exists, so both the signed file and the
    // signature are shown to give Unreadable on their own.
    EXPECT_EQ(inet::VerifyFileSignature(folder.filePath(QStringLiteral("gone.bin")), signature, maker.publicKeyPem),
              inet::SignatureCheck::Unreadable);
    EXPECT_EQ(inet::VerifyFileSignature(file, folder.filePath(QStringLiteral("gone.sig")), maker.publicKeyPem),
              inet::SignatureCheck::Unreadable);
}
