/*
 * Drives the openssl command line tool to make Ed25519 keys and signatures for tests. Both key
 * making and signing go through one runner that turns a process's outcome into a bool. A statement
 * is built in memory, written to disk for the tool to sign, and returned with its signature read
 * back from disk. A key must be made first, since signing reads the private key from its file.
 */
#include "common/TestSigning.h"

#include "common/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace testsupport {

bool RunOpenssl(const QString &folder, const QStringList &arguments, QString *log)
{
    QProcess tool;
    tool.setWorkingDirectory(folder);
    // Error output joins standard output, so the one read below catches the tool's complaints too.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral("openssl"), arguments);
    const bool finished = tool.waitForFinished(60000);
    if (log)
        *log = QString::fromLocal8Bit(tool.readAll());
    return finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

SigningKey MakeEd25519Key(const QString &folder, const QString &name)
{
    SigningKey key;
    key.privateKeyFile = QDir(folder).filePath(name + QStringLiteral(".key"));
    const QString publicFile = QDir(folder).filePath(name + QStringLiteral(".pub"));
    // On failure the key comes back with its private file name set, so only an empty publicKeyPem
    // tells the caller.
    if (!RunOpenssl(folder,
                    {QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"),
                     QStringLiteral("-out"), key.privateKeyFile}) ||
        !RunOpenssl(folder,
                    {QStringLiteral("pkey"), QStringLiteral("-in"), key.privateKeyFile, QStringLiteral("-pubout"),
                     QStringLiteral("-out"), publicFile}))
        return key;
    QFile in(publicFile);
    if (in.open(QIODevice::ReadOnly))
        key.publicKeyPem = in.readAll();
    return key;
}

bool SignFile(const SigningKey &key, const QString &file, const QString &signatureFile)
{
    // The tool runs in the temporary folder, so relative paths would resolve there: pass absolute
    // ones.
    return RunOpenssl(QDir::tempPath(),
                      {QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-inkey"), key.privateKeyFile,
                       QStringLiteral("-rawin"), QStringLiteral("-in"), file, QStringLiteral("-out"), signatureFile});
}

QByteArray SignUpdateStatement(const SigningKey &key, const QString &folder, const QString &fileName,
                               const QString &version, const QByteArray &bytes)
{
    // These exact bytes are signed, final newline included; the signature line is appended
    // afterwards and is not covered.
    const QByteArray lines = "Brennaveld update statement\nFile: " + fileName.toUtf8() +
        "\nVersion: " + version.toUtf8() +
        "\nSHA-256: " + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + "\n";
    const QString message = QDir(folder).filePath(QStringLiteral("statement.txt"));
    if (!WriteFileBytes(message, lines) || !SignFile(key, message, message + QStringLiteral(".sig")))
        return {};
    const QByteArray signature = ReadFileBytes(message + QStringLiteral(".sig"));
    // A raw Ed25519 signature is 64 bytes, which become 88 base64 characters.
    if (signature.size() != 64)
        return {};
    return lines + "Signature: " + signature.toBase64() + "\n";
}

} // namespace testsupport
