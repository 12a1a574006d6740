// Starting programs without a shell.
// Invariants: arguments arrive exactly as given, one by one, whatever characters they hold (no
// shell ever reads them); a program that is missing, not executable or not named by an absolute
// path is not started and the result says why in the shell's numbering.
#include "platform/shell/ShellExecute.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QString writeScript(const QTemporaryDir &folder, const QString &name, const QByteArray &body, bool executable)
{
    const QString path = folder.filePath(name);
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(body);
    // Closed before anyone starts it, because Linux can refuse to execute a file that is still
    // open for writing.
    out.close();
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    QFile::setPermissions(path, permissions);
    return path;
}

// The started program runs on beside the test, so its output is polled every 20 ms for up to 15
// seconds. Only a text ending in the END line counts as complete; a file caught half written is
// read again, and running out of time gives an empty array.
QByteArray waitForFile(const QString &path)
{
    const qint64 until = QDateTime::currentMSecsSinceEpoch() + 15000;
    while (QDateTime::currentMSecsSinceEpoch() < until) {
        QFile in(path);
        if (in.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = in.readAll();
            if (bytes.endsWith("END\n"))
                return bytes;
        }
        QThread::msleep(20);
    }
    return {};
}

} // namespace

TEST(ShellExecute, ArgumentsArriveOneByOneAndAreNeverReadByAShell)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The script writes each argument in brackets on a line of its own, then END. An argument
    // split at its blank would show: "one two" would come out as [one] and [two] instead of [one
    // two].
    const QString program = writeScript(
        folder, QStringLiteral("record.sh"),
        "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$0.out\"\necho END >> \"$0.out\"\n", true);
    const QStringList arguments = {QStringLiteral("one two"), QStringLiteral("say \"hi\""),
                                   QStringLiteral("$(touch pwned)"), QStringLiteral("; touch pwned2"),
                                   QStringLiteral("`id`")};
    // As with the Windows call of this name, a result above 32 means started and lower values are
    // error codes.
    EXPECT_GT(shell::ShellExecute(shell::ShellVerb::Open, program, arguments), 32);
    const QByteArray written = waitForFile(program + QStringLiteral(".out"));
    EXPECT_EQ(written, "[one two]\n[say \"hi\"]\n[$(touch pwned)]\n[; touch pwned2]\n[`id`]\nEND\n");
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("pwned2"))));
}

TEST(ShellExecute, WhatCannotBeStartedIsReportedInTheShellsNumbers)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A sound script that lacks nothing but the right to execute, so its row can fail for that
    // reason alone.
    const QString plain = writeScript(folder, QStringLiteral("plain.sh"), "#!/bin/sh\nexit 0\n", false);
    struct Row
    {
        const char *name;
        QString program;
        int result;
    };
    // The first two rows differ in whether the folder exists: a missing file in an existing folder
    // is file not found, a missing folder is path not found. The temporary folder carries an
    // execute bit, as folders do, so that bit alone must not make a path count as a program.
    const Row rows[] = {
        {"missing file", folder.filePath(QStringLiteral("missing.sh")), shell::kShellFileNotFound},
        {"missing folder", folder.filePath(QStringLiteral("none/missing.sh")), shell::kShellPathNotFound},
        {"relative name", QStringLiteral("plain.sh"), shell::kShellPathNotFound},
        {"not executable", plain, shell::kShellAccessDenied},
        {"a folder", folder.path(), shell::kShellAccessDenied},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(shell::ShellExecute(shell::ShellVerb::Open, row.program, {}), row.result);
    }
}
