// The host program itself (ScribvaneHost --script) with the real control library, as an
// estimator runs it. Invariants: a workbook opened and saved without a change is saved byte for
// byte as it was, the project's last drawing included; when two hosts have one workbook open and
// one saves, the other's save does not replace that change without a question (in a session
// without a person nobody says "Yes", so nothing is written and the step fails saying why), also
// when both save at the same moment: never do both say they saved while one change is lost.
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

    // The user's settings folder, as the control finds it below the host's folders root.
    QString settingsFolder() const { return m_root.filePath(QStringLiteral("local/Brennaveld/Scribvane XL")); }
    // Arguments after the usual ones (before --script's own).
    void addArguments(const QStringList &arguments)
    {
        QStringList all = m_process.arguments();
        for (const QString &argument : arguments)
            all.insert(all.size() - 2, argument);
        m_process.setArguments(all);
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

// A workbook of some megabytes takes long enough to write that two saves started together overlap
// without the lock; both hosts are let go by one file and save within a few milliseconds.
TEST(HostProgram, TwoHostsSavingOneWorkbookTogetherNeverBothSaveOneChangeAway)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.svwb"));
    const QString go = dir.filePath(QStringLiteral("go"));
    Workbook large;
    large.Sheets.push_back({QStringLiteral("Takeoff"), {}});
    for (int row = 1; row <= 2000; ++row)
        large.Sheets.front().Cells.push_back(
            {QStringLiteral("B%1").arg(row), QStringLiteral("Item %1 ").arg(row) + QString(2500, u'x'), row * 0.5, {}});
    ASSERT_GT(WriteWorkbookText(large).size(), 5'000'000);
    constexpr int kRounds = 6;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        SaveWorkbookFile(path, large);
        QFile::remove(go);
        HostProcess a(dir.path(), QStringLiteral("a"),
                      QStringLiteral("open job.svwb\nselect Takeoff!B1 \"changed by A\"\nwait-for go\nsave\n"));
        HostProcess b(dir.path(), QStringLiteral("b"),
                      QStringLiteral("open job.svwb\nselect Takeoff!B2 \"changed by B\"\nwait-for go\nsave\n"));
        a.start();
        b.start();
        ASSERT_TRUE(a.waitForOutput(QStringLiteral("line 2: "))) << a.out().toStdString() << a.err().toStdString();
        ASSERT_TRUE(b.waitForOutput(QStringLiteral("line 2: "))) << b.out().toStdString() << b.err().toStdString();
        ASSERT_TRUE(testsupport::WriteFileBytes(go, QByteArray()));
        const bool savedA = a.finish() == 0;
        const bool savedB = b.finish() == 0;
        EXPECT_EQ(int(savedA) + int(savedB), 1) << "A:\n" << a.out().toStdString() << "B:\n" << b.out().toStdString();
        for (const HostProcess *refused : {&a, &b}) {
            if (refused->out().contains(QStringLiteral("FAILED"))) {
                EXPECT_TRUE(refused->out().contains(QStringLiteral("was not saved: it was changed on disk")))
                    << refused->out().toStdString();
            }
        }
        Workbook onDisk = OpenWorkbookFile(path);
        EXPECT_EQ(onDisk.CellAt(QStringLiteral("Takeoff"), QStringLiteral("B1")).Description ==
                      QStringLiteral("changed by A"),
                  savedA);
        EXPECT_EQ(onDisk.CellAt(QStringLiteral("Takeoff"), QStringLiteral("B2")).Description ==
                      QStringLiteral("changed by B"),
                  savedB);
    }
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList())
        << "no lock or temporary file is left";
}

// A box of the control before the first step or after the last is closed after the input timeout
// as one during a step is, and fails the session naming it: the session ends on its own.
TEST(HostProgram, AWindowAtTheControlsStartIsClosedAndFailsTheSession)
{
    QTemporaryDir dir;
    HostProcess host(dir.path(), QStringLiteral("start"), QStringLiteral("new\n"));
    ASSERT_TRUE(QDir().mkpath(host.settingsFolder()));
    // The style file the settings name is not there: the control says so as it starts.
    ASSERT_TRUE(testsupport::WriteFileBytes(host.settingsFolder() + QStringLiteral("/ScribvaneXL.ini"),
                                            "[Main]\r\nUse Styles=1\r\nStyle File=" +
                                                QFile::encodeName(dir.filePath(QStringLiteral("gone.sty"))) + "\r\n"));
    host.addArguments({QStringLiteral("--input-timeout"), QStringLiteral("1")});
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(host.run(), 1) << host.out().toStdString() << host.err().toStdString();
    EXPECT_LT(took.elapsed(), 60000);
    EXPECT_TRUE(host.out().contains(QStringLiteral("start: FAILED: no scripted input answered the window")) &&
                host.out().contains(QStringLiteral("Style file location is invalid")))
        << host.out().toStdString();
    EXPECT_FALSE(host.out().contains(QStringLiteral("line 1:"))) << "no step ran";
}

// The settings file turned into a folder while the session runs: the control says it cannot save
// its settings as it ends, after the last step. That box is closed after the input timeout too
// and the session fails naming it, instead of waiting for a click that never comes.
TEST(HostProgram, AWindowInTheControlsEndIsClosedAndFailsTheSession)
{
    QTemporaryDir dir;
    HostProcess host(dir.path(), QStringLiteral("end"), QStringLiteral("new\nwait-for go\n"));
    host.addArguments({QStringLiteral("--input-timeout"), QStringLiteral("1")});
    QElapsedTimer took;
    took.start();
    host.start();
    ASSERT_TRUE(host.waitForOutput(QStringLiteral("line 1: "))) << host.out().toStdString() << host.err().toStdString();
    // Even root cannot write a file where a folder stands.
    const QString settings = host.settingsFolder() + QStringLiteral("/ScribvaneXL.ini");
    ASSERT_TRUE(QFile::exists(settings)) << "the first start wrote its settings";
    ASSERT_TRUE(QFile::remove(settings));
    ASSERT_TRUE(QDir().mkdir(settings));
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.filePath(QStringLiteral("go")), QByteArray()));
    EXPECT_EQ(host.finish(), 1) << host.out().toStdString() << host.err().toStdString();
    EXPECT_LT(took.elapsed(), 60000);
    EXPECT_TRUE(host.out().contains(QStringLiteral("line 2: ")) &&
                !host.out().contains(QStringLiteral("line 2: FAILED")))
        << "every step ran: " << host.out().toStdString();
    EXPECT_TRUE(host.out().contains(QStringLiteral("end: FAILED: no scripted input answered the window")) &&
                host.out().contains(QStringLiteral("The settings could not be saved: Unable to read settings file ")) &&
                host.out().contains(QStringLiteral("it is a folder, not a file; the file was left unchanged. Changes "
                                                   "to the settings are not kept until this is mended.")))
        << host.out().toStdString();
}
