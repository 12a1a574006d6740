// The host program itself (ScribvaneHost --script) with the real control library, as an
// estimator runs it. Invariants: a workbook opened and saved without a change is saved byte for
// byte as it was, the project's last drawing included; when two hosts have one workbook open and
// one saves, the other's save does not replace that change without a question (in a session
// without a person nobody says "Yes", so nothing is written and the step fails saying why).
#include "host/WorkbookFile.h"

#include "common/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kSampleWorkbook = QStringLiteral(SCRIBVANE_SAMPLE_DIR "/Sample Project.svwb");

// One host: its own folders (settings, registry) below `root`, the script written into `folder`.
class HostProcess
{
public:
    HostProcess(const QString &folder, const QString &name, const QString &script) : m_folder(folder)
    {
        const QString scriptPath = QDir(folder).filePath(name + QStringLiteral(".hostscript"));
        testsupport::WriteFileBytes(scriptPath, script.toUtf8());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("SCRIBVANE_FOLDERS_ROOT"), m_root.path());
        m_process.setProcessEnvironment(environment);
        m_process.setProgram(QStringLiteral(SCRIBVANE_HOST_PATH));
        m_process.setArguments({QStringLiteral("--register"), QStringLiteral(SCRIBVANE_LIBRARY_PATH),
                                QStringLiteral("--script"), scriptPath});
    }
    ~HostProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    void start() { m_process.start(); }
    // Waits until the output holds the text; false after a minute or when the host ended first.
    bool waitForOutput(const QString &text)
    {
        QElapsedTimer waited;
        waited.start();
        while (!m_out.contains(text)) {
            if (waited.elapsed() > 60000 || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(200);
            m_out += QString::fromUtf8(m_process.readAllStandardOutput());
        }
        return true;
    }
    // The exit code once the host ended; -1 when it did not end within two minutes.
    int finish()
    {
        if (!m_process.waitForFinished(120000))
            return -1;
        m_out += QString::fromUtf8(m_process.readAllStandardOutput());
        m_err += QString::fromUtf8(m_process.readAllStandardError());
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    int run()
    {
        start();
        return finish();
    }
    QString out() const { return m_out; }
    QString err() const { return m_err; }

private:
    QString m_folder;
    QTemporaryDir m_root;
    QProcess m_process;
    QString m_out, m_err;
};

} // namespace

TEST(HostProgram, AWorkbookOpenedAndSavedUnchangedKeepsEveryByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.svwb"));
    ASSERT_TRUE(QFile::copy(kSampleWorkbook, path));
    const QString script = QStringLiteral("open job.svwb\nsave\n");
    // The first save gives the project header as this control writes it; the project is then
    // made to reopen on its third drawing, as after a session that ended there.
    HostProcess first(dir.path(), QStringLiteral("first"), script);
    ASSERT_EQ(first.run(), 0) << first.out().toStdString() << first.err().toStdString();
    QByteArray saved = testsupport::ReadFileBytes(path);
    const qsizetype at = saved.indexOf("\\r\\nLastDrawing=");
    ASSERT_GE(at, 0) << saved.constData();
    const qsizetype end = saved.indexOf("\\r\\n", at + 4);
    saved.replace(at, end - at, "\\r\\nLastDrawing=2");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, saved));

    HostProcess again(dir.path(), QStringLiteral("again"), script);
    ASSERT_EQ(again.run(), 0) << again.out().toStdString() << again.err().toStdString();
    EXPECT_EQ(testsupport::ReadFileBytes(path).toStdString(), saved.toStdString());
}

TEST(HostProgram, ASecondHostsSaveDoesNotReplaceTheFirstsChangeWithoutAQuestion)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.svwb"));
    ASSERT_TRUE(QFile::copy(kSampleWorkbook, path));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));

    // B opens the workbook and changes a cell, then waits while A opens, changes and saves it.
    HostProcess second(dir.path(), QStringLiteral("second"),
                       QStringLiteral("open job.svwb\nselect Takeoff!B2 \"changed by B\"\nwait-for go\nsave\n"));
    second.start();
    ASSERT_TRUE(second.waitForOutput(QStringLiteral("line 2: Takeoff!B2")))
        << second.out().toStdString() << second.err().toStdString();
    HostProcess first(dir.path(), QStringLiteral("first"),
                      QStringLiteral("open job.svwb\nselect Takeoff!B3 \"changed by A\"\nsave\n"));
    ASSERT_EQ(first.run(), 0) << first.out().toStdString() << first.err().toStdString();
    const QByteArray afterFirst = testsupport::ReadFileBytes(path);

    ASSERT_TRUE(testsupport::WriteFileBytes(dir.filePath(QStringLiteral("go")), QByteArray()));
    EXPECT_EQ(second.finish(), 1) << second.out().toStdString();
    EXPECT_TRUE(second.err().contains(QStringLiteral("message: Save Workbook: The workbook \"job.svwb\" was changed "
                                                     "on disk since it was opened or last saved here")))
        << second.err().toStdString();
    EXPECT_TRUE(second.out().contains(QStringLiteral("line 4: FAILED: The workbook \"job.svwb\" was not saved: it "
                                                     "was changed on disk")))
        << second.out().toStdString();
    EXPECT_EQ(testsupport::ReadFileBytes(path), afterFirst) << "the first host's save is on disk whole";
    Workbook onDisk = OpenWorkbookFile(path);
    EXPECT_EQ(onDisk.CellAt(QStringLiteral("Takeoff"), QStringLiteral("B3")).Description,
              QStringLiteral("changed by A"));
    EXPECT_EQ(onDisk.CellAt(QStringLiteral("Takeoff"), QStringLiteral("B2")).Description,
              QStringLiteral("Plan: light fittings"));
}
