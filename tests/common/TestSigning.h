#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Keys and signatures made at run time with the openssl tool, so no private key ever lies in the
// tree. Everything is written below the folder given.
namespace testsupport {

// Runs openssl with the arguments in `folder`; false (with the tool's output in *log) on failure.
bool RunOpenssl(const QString &folder, const QStringList &arguments, QString *log = nullptr);

struct SigningKey
{
    QString privateKeyFile;
    QByteArray publicKeyPem;
};

// A fresh Ed25519 key pair named `name` below folder; empty public key on failure.
SigningKey MakeEd25519Key(const QString &folder, const QString &name);
// Writes file + ".sig": the 64-byte Ed25519 signature of the whole file.
bool SignFile(const SigningKey &key, const QString &file, const QString &signatureFile);
// The signed statement an update file is served with: its name, its version and the SHA-256 of
// `bytes`, signed by `key` (working files go to `folder`); empty on failure.
QByteArray SignUpdateStatement(const SigningKey &key, const QString &folder, const QString &fileName,
                               const QString &version, const QByteArray &bytes);

} // namespace testsupport
