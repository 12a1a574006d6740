// The release notes: shown once per version per machine, confirmed with OK only (the close box
// leaves them to show again), the seen version compared trimmed and without regard to case, a
// missing or blank notes file shows nothing; the hook waits for start-up completion and for no
// dialog box to be active, and after 150 tries shows the notes regardless, yet never while a
// notes window is open and only once in a process however many controls it makes.
#include "DispatchTestSupport.h"
#include "control/dlg_WhatsNew.h"
#include "dialogs/TestSupport.h"
#include "platform/ini/IniFile.h"
#include "platform/rtl/ModuleInfo.h"

#include "common/EventLoopWait.h"
#include "common/TestFiles.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>

namespace {

const QString kSection = QStringLiteral("Update");
const QString kKey = QStringLiteral("LastSeenVersion");

class WhatsNew : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetWhatsNewHook();
        settings = folder.filePath(QStringLiteral("machine/ScribvaneXL.ini"));
    }
    void TearDown() override { ResetWhatsNewHook(); }

    void writeSeen(const QString &version)
    {
        ini::IniFile file(settings);
        file.writeString(kSection, kKey, version);
        ASSERT_TRUE(file.updateFile());
    }
    QString seen() const { return ini::IniFile(settings).readString(kSection, kKey, QStringLiteral("<none>")); }
    void writeNotes(const QByteArray &text)
    {
        ASSERT_TRUE(testsupport::WriteFileBytes(folder.filePath(QStringLiteral("app/releasenotes.txt")), text));
    }

    QTemporaryDir folder;
    QString settings;
};

// Answers the notes dialog whenever the hook shows it.
class NotesWatcher
{
public:
    explicit NotesWatcher(std::function<void(TdlgWhatsNew *)> action)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, action] {
            auto *dialog = qobject_cast<TdlgWhatsNew *>(QApplication::activeModalWidget());
            if (!dialog || m_shown)
                return;
            m_shown = true;
            m_timer.stop();
            action(dialog);
        });
        m_timer.start();
    }
    bool shown() const { return m_shown; }

private:
    QTimer m_timer;
    bool m_shown = false;
};

} // namespace

TEST_F(WhatsNew, TheSeenVersionIsComparedTrimmedAndWithoutRegardToCase)
{
    struct Row
    {
        const char *name;
        const char *stored; // null: no file
        const char *version;
        bool seen;
    };
    const Row rows[] = {
        {"no file", nullptr, "9.0.1.14", false},
        {"same", "9.0.1.14", "9.0.1.14", true},
        {"blanks around", "  9.0.1.14 ", "9.0.1.14", true},
        {"other letter case", "9.0.1.14-RC", " 9.0.1.14-rc", true},
        {"older version", "9.0.1.13", "9.0.1.14", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(settings);
        if (row.stored)
            writeSeen(QString::fromLatin1(row.stored));
        EXPECT_EQ(TdlgWhatsNew::HasSeenVersion(QString::fromLatin1(row.version), settings), row.seen);
    }
    EXPECT_FALSE(TdlgWhatsNew::HasSeenVersion(QStringLiteral("9.0.1.14"), QString()));
}

TEST_F(WhatsNew, OnlyOkMarksTheVersionAsSeen)
{
    struct Row
    {
        const char *name;
        bool ok;
        int result;
        const char *seen;
    };
    const Row rows[] = {
        {"close box", false, rtl::mrCancel, "<none>"},
        {"OK", true, rtl::mrOk, "9.1.0.2"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QString header, notes;
        whenModal<TdlgWhatsNew>([&](TdlgWhatsNew *dialog) {
            header = dialog->lblHeader->text();
            notes = dialog->memNotes->toPlainText();
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("What's New"));
            EXPECT_TRUE(dialog->btnCancel->isHidden());
            EXPECT_TRUE(dialog->memNotes->isReadOnly());
            EXPECT_EQ(dialog->minimumSize(), QSize(480, 380));
            EXPECT_EQ(dialog->INISection(), QStringLiteral("WhatsNew Dialog"));
            const QRect ok = dialog->btnOK->geometry();
            EXPECT_GT(ok.left(), dialog->pnlDlgMain->width() / 2);
            EXPECT_GT(ok.top(), dialog->memNotes->geometry().bottom());
            if (row.ok)
                dialog->btnOK->click();
            else
                dialog->reject();
        });
        EXPECT_EQ(TdlgWhatsNew::Execute(QStringLiteral(" 9.1.0.2 "), QStringLiteral("Faster PDF pages."), settings),
                  row.result);
        EXPECT_EQ(header, QStringLiteral("What's new in 9.1.0.2"));
        EXPECT_EQ(notes, QStringLiteral("Faster PDF pages."));
        EXPECT_EQ(seen(), QLatin1String(row.seen));
    }
    // Seen now: nothing is shown (a dialog would wait here for ever).
    EXPECT_EQ(TdlgWhatsNew::Execute(QStringLiteral("9.1.0.2"), QStringLiteral("notes"), settings), rtl::mrCancel);
    // The dialog kept its place in the same file.
    EXPECT_TRUE(ini::IniFile(settings).sectionExists(QStringLiteral("WhatsNew Dialog")));
}

TEST_F(WhatsNew, AMissingOrBlankNotesFileShowsNothing)
{
    const QString app = folder.filePath(QStringLiteral("app"));
    EXPECT_EQ(TdlgWhatsNew::ExecuteFromBundledFile(app, QStringLiteral("9.1"), settings), rtl::mrCancel);
    writeNotes(" \r\n\t\r\n   \r\n");
    EXPECT_EQ(TdlgWhatsNew::ExecuteFromBundledFile(app, QStringLiteral("9.1"), settings), rtl::mrCancel);
    writeNotes("Line one\r\nLine two\r\n");
    QString notes, header;
    whenModal<TdlgWhatsNew>([&](TdlgWhatsNew *dialog) {
        notes = dialog->memNotes->toPlainText();
        header = dialog->lblHeader->text();
        dialog->btnOK->click();
    });
    EXPECT_EQ(TdlgWhatsNew::ExecuteFromBundledFile(app, QString(), settings), rtl::mrOk);
    EXPECT_TRUE(notes.startsWith(QStringLiteral("Line one")));
    EXPECT_EQ(header, QStringLiteral("What's new in this release"));
}

TEST_F(WhatsNew, TheHookWaitsForStartUpAndGivesUpWaitingAfter150Tries)
{
    writeNotes("Notes\n");
    SetWhatsNewSources({[] { return QStringLiteral("9.2.0.0"); }, [this] { return settings; },
                        [this] { return folder.filePath(QStringLiteral("app")); }});
    SetWhatsNewRetryInterval(1);
    int triesWhenShown = -1;
    NotesWatcher watcher([&](TdlgWhatsNew *dialog) {
        triesWhenShown = CurrentWhatsNewHookState().Tries;
        dialog->btnOK->click();
    });
    QueueWhatsNewHook();
    ASSERT_TRUE(testsupport::WaitFor([&] { return watcher.shown(); }));
    EXPECT_EQ(triesWhenShown, 150);
    EXPECT_FALSE(CurrentWhatsNewHookState().Ready);
    EXPECT_EQ(seen(), QStringLiteral("9.2.0.0"));
}

TEST_F(WhatsNew, AnOpenDialogBoxDelaysTheNotesUntilItCloses)
{
    writeNotes("Notes\n");
    SetWhatsNewSources({[] { return QStringLiteral("9.3.0.0"); }, [this] { return settings; },
                        [this] { return folder.filePath(QStringLiteral("app")); }});
    SetWhatsNewRetryInterval(5);
    SetWhatsNewReady();
    NotesWatcher watcher([](TdlgWhatsNew *dialog) { dialog->btnOK->click(); });
    QDialog hostQuestion;
    hostQuestion.setModal(true);
    hostQuestion.show();
    QueueWhatsNewHook();
    ASSERT_TRUE(testsupport::WaitFor([] { return CurrentWhatsNewHookState().Tries >= 5; }));
    EXPECT_FALSE(watcher.shown());
    EXPECT_EQ(seen(), QStringLiteral("<none>"));

    hostQuestion.close();
    ASSERT_TRUE(testsupport::WaitFor([&] { return watcher.shown(); }));
    EXPECT_LT(CurrentWhatsNewHookState().Tries, 150);
    EXPECT_EQ(seen(), QStringLiteral("9.3.0.0"));
}

// A second control made while the first one's notes are open (never told the host's version, so
// its run gives up waiting while they are open) opens no second notes window inside the first, and
// a third made after they were closed (with the close box: not seen) shows nothing more in this
// process. Every notes window is closed after a second, so a second one fails the test instead of
// holding it.
TEST_F(WhatsNew, TheNotesShowOncePerProcessAndNeverInsideOpenNotes)
{
    writeNotes("Notes\n");
    SetWhatsNewSources({[] { return QStringLiteral("9.4.0.0"); }, [this] { return settings; },
                        [this] { return folder.filePath(QStringLiteral("app")); }});
    SetWhatsNewRetryInterval(1);
    std::map<QWidget *, QElapsedTimer> open;
    int mostOpenAtOnce = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        int visible = 0;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (!qobject_cast<TdlgWhatsNew *>(widget) || !widget->isVisible())
                continue;
            ++visible;
            auto [at, added] = open.try_emplace(widget);
            if (added) {
                at->second.start();
                if (open.size() == 1)
                    QueueWhatsNewHook();
            } else if (at->second.elapsed() > 1000) {
                qobject_cast<QDialog *>(widget)->reject();
            }
        }
        mostOpenAtOnce = std::max(mostOpenAtOnce, visible);
    });
    answer.start(5);
    QueueWhatsNewHook();
    ASSERT_TRUE(testsupport::WaitFor([&] { return !open.empty(); }));
    ASSERT_TRUE(testsupport::WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    QueueWhatsNewHook();
    testsupport::WaitFor([] { return false; }, 1000);
    EXPECT_EQ(open.size(), 1u);
    EXPECT_EQ(mostOpenAtOnce, 1) << "a notes window opened inside another";
    EXPECT_EQ(seen(), QStringLiteral("<none>"));
}

TEST(WhatsNewSources, TheLibrarysVersionFolderAndMachineSettings)
{
    EXPECT_EQ(ControlLibraryVersionText(), QStringLiteral(SCRIBVANE_FILE_VERSION));
    const QString folder = ControlLibraryFolder();
    EXPECT_TRUE(folder.endsWith(u'/') || folder.endsWith(u'\\'));
    EXPECT_TRUE(QFileInfo::exists(
        folder + QFileInfo(rtl::ModuleFileName(reinterpret_cast<const void *>(&DllGetClassObject))).fileName()));
    EXPECT_TRUE(MachineSettingsFileName().endsWith(QStringLiteral("Brennaveld/Scribvane XL/ScribvaneXL.ini")));
}
