// The host program itself, run as a person's session would run it, on a registry store that a
// full disk left empty. Invariants: creating the control says the store is damaged and how to
// mend it (never only "not registered"); registering again keeps the damaged store aside, whole,
// says so, and the control is created from the fresh store.
#include "platform/registry/RegistryStore.h"
#include "platform/shell/ShellFolders.h"

#include "common/TestFiles.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct HostRun
{
    int exitCode = -1;
    QString output;
};

HostRun runHost(const QString &foldersRoot, const QString &folder, const QStringList &arguments)
{
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QString::fromLatin1(shell::kFoldersRootVariable), foldersRoot);
    host.setProcessEnvironment(environment);
    host.setWorkingDirectory(folder);
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start(QStringLiteral(SCRIBVANE_HOST_PATH), arguments);
    HostRun run;
    if (!host.waitForFinished(90000)) {
        host.kill();
        host.waitForFinished();
        return run;
    }
    run.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    run.output = QString::fromLocal8Bit(host.readAll());
    return run;
}

} // namespace

TEST(HostRegistryRepair, ADamagedStoreIsNamedKeptAsideAndRegisteredAfresh)
{
    QTemporaryDir root;
    QTemporaryDir work;
    ASSERT_TRUE(root.isValid() && work.isValid());
    const QString script = work.filePath(QStringLiteral("new.hostscript"));
    ASSERT_TRUE(testsupport::WriteFileBytes(script, "new\n"));
    const QString library = QStringLiteral(SCRIBVANE_LIBRARY_PATH);

    // The store a full disk left behind: the file is there, with nothing in it.
    qputenv(shell::kFoldersRootVariable, QFile::encodeName(root.path()));
    const QString store = reg::RegistryStore::machineFileName();
    qunsetenv(shell::kFoldersRootVariable);
    ASSERT_TRUE(store.startsWith(root.path()));
    ASSERT_TRUE(testsupport::WriteFileBytes(store, QByteArray()));

    const HostRun unregistered = runHost(root.path(), work.path(), {QStringLiteral("--script"), script});
    EXPECT_EQ(unregistered.exitCode, 2);
    EXPECT_TRUE(unregistered.output.contains(
        QStringLiteral("Registry store %1 is damaged. Register the control again: the damaged store is then kept "
                       "aside and a fresh one is made.")
            .arg(store)))
        << unregistered.output.toStdString();
    EXPECT_FALSE(unregistered.output.contains(QStringLiteral("not registered")));

    const HostRun registered =
        runHost(root.path(), work.path(), {QStringLiteral("--register"), library, QStringLiteral("--script"), script});
    EXPECT_EQ(registered.exitCode, 0) << registered.output.toStdString();
    EXPECT_TRUE(registered.output.contains(
        QStringLiteral("message: The registry store %1 was damaged. It was kept aside as %1.kept-aside and the "
                       "control was registered afresh.")
            .arg(store)))
        << registered.output.toStdString();
    EXPECT_TRUE(registered.output.contains(QStringLiteral("line 1: new workbook")));
    EXPECT_TRUE(QFileInfo(store + QStringLiteral(".kept-aside")).isFile());
    EXPECT_EQ(QFileInfo(store + QStringLiteral(".kept-aside")).size(), 0);

    // The fresh store serves the next session without registering again.
    const HostRun again = runHost(root.path(), work.path(), {QStringLiteral("--script"), script});
    EXPECT_EQ(again.exitCode, 0) << again.output.toStdString();
}
