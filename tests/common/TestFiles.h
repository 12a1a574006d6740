#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

// Whole-file reads and writes for tests that make their own small fixtures.
namespace testsupport {

// The file's bytes; empty when it cannot be read.
inline QByteArray ReadFileBytes(const QString &name)
{
    QFile in(name);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Writes the bytes over whatever was there, creating the folders on the way.
inline bool WriteFileBytes(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile out(name);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

// Runs one of the fixture scripts (python3 with ezdxf) to write its files into the folder.
inline bool RunFixtureScript(const QString &script, const QString &folder)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {script, folder});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace testsupport
