// The release notes of a fresh install (empty settings folders), through the control as the host
// makes it (class factory, IDispatch) and the notes file the build ships beside the library:
// - nothing shows while the host has not announced its version, nor while a dialog box of the
//   host is open: the notice's step waits on its timer;
// - once start-up is complete and the dialog box is closed, the notes of this version show, well
//   before the step would give up waiting, headed with this version, and OK marks the version
//   as seen machine-wide;
// - the next session shows nothing.
#include "DispatchTestSupport.h"
#include "InstalledControl.h"

#include "common/EventLoopWait.h"
#include "common/ScopedFoldersRoot.h"
#include "control/dlg_WhatsNew.h"
#include "dialogs/ZavAdvMessageDlg.h"
#include "platform/ini/IniFile.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPlainTextEdit>
#include <QTimer>

using namespace com;
using namespace dispatchtest;

namespace {

constexpr int kRetryInterval = 10;

class ReleaseNotesFirstRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // The control as installed, with the release notes' step as it ships: the library's own
        // version, notes folder and machine-wide settings, only retrying sooner.
        ResetWhatsNewHook();
        SetWhatsNewRetryInterval(kRetryInterval);
        RegisterScribvaneForm();
        ASSERT_EQ(DllRegisterServer(), S_OK);
        m_previous = TZavAdvMessageDlg::SetMessageScript([this](const TMessageRequest &request) {
            said.push_back(request.caption + QStringLiteral(": ") + request.message);
            return int(rtl::mrOk);
        });
        m_watch.setInterval(5);
        QObject::connect(&m_watch, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<TdlgWhatsNew *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            ++shown;
            triesWhenShown = CurrentWhatsNewHookState().Tries;
            header = dialog->lblHeader->text();
            notes = dialog->memNotes->toPlainText();
            dialog->btnOK->click();
        });
        m_watch.start();
    }
    void TearDown() override
    {
        m_watch.stop();
        TZavAdvMessageDlg::SetMessageScript(m_previous);
        UninstallTheRealControl();
    }

    // A control made as the host makes it; `announce` completes its start-up as the host does
    // with its version.
    static void make(ComPtr<IDispatch> &control)
    {
        ComPtr<IClassFactory> factory;
        ASSERT_EQ(DllGetClassObject(CLSID_IScribvane_IF, IID_IClassFactory, factory.OutVoid()), S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, control.OutVoid()), S_OK);
    }
    static void announce(IDispatch *control)
    {
        Call call;
        InvokeOwning(call, control, IdOf(control, QStringLiteral("digitize_setVersion")), DISPATCH_METHOD,
                     {String(QStringLiteral("16.0")), Bool(VARIANT_TRUE)});
        EXPECT_EQ(call.hr, S_OK);
    }
    // The session ends: the control goes, and the notice's step has run to its end (it holds the
    // library until then).
    static void end(ComPtr<IDispatch> &control)
    {
        control.Reset();
        EXPECT_TRUE(testsupport::WaitFor([] { return DllCanUnloadNow() == S_OK; }));
    }
    static void waitForMoreTries(int more)
    {
        const int target = CurrentWhatsNewHookState().Tries + more;
        ASSERT_TRUE(testsupport::WaitFor([target] { return CurrentWhatsNewHookState().Tries >= target; }));
    }
    static QString seen()
    {
        return ini::IniFile(MachineSettingsFileName())
            .readString(QStringLiteral("Update"), QStringLiteral("LastSeenVersion"), QStringLiteral("<none>"));
    }

    ScopedFoldersRoot root;
    std::vector<QString> said;
    int shown = 0;
    int triesWhenShown = -1;
    QString header, notes;

private:
    TZavAdvMessageDlg::TMessageScript m_previous;
    QTimer m_watch;
};

} // namespace

TEST_F(ReleaseNotesFirstRun, TheNotesShowOnceAfterStartUpWhenNoDialogBoxIsOpen)
{
    const QString version = ControlLibraryVersionText();
    ASSERT_FALSE(version.isEmpty());
    QFile shipped(ControlLibraryFolder() + QStringLiteral("releasenotes.txt"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << "no release notes beside the library";
    const QString shippedText = QString::fromUtf8(shipped.readAll());
    ASSERT_FALSE(shippedText.trimmed().isEmpty());
    ASSERT_EQ(seen(), QStringLiteral("<none>"));

    // The host asks a question of its own while it starts.
    QDialog hostQuestion;
    hostQuestion.setModal(true);
    hostQuestion.show();

    ComPtr<IDispatch> control;
    ASSERT_NO_FATAL_FAILURE(make(control));
    // Start-up is not complete: the step tries again and again and shows nothing.
    ASSERT_NO_FATAL_FAILURE(waitForMoreTries(3));
    EXPECT_EQ(shown, 0);
    announce(control.Get());
    // Complete now, but the host's dialog box is still open.
    ASSERT_NO_FATAL_FAILURE(waitForMoreTries(3));
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(seen(), QStringLiteral("<none>"));

    hostQuestion.close();
    ASSERT_TRUE(testsupport::WaitFor([this] { return shown > 0; }));
    // Shown because start-up completed, long before the step would have stopped waiting for it.
    EXPECT_LT(triesWhenShown, 150);
    EXPECT_EQ(header, QStringLiteral("What's new in %1").arg(version));
    EXPECT_EQ(notes.trimmed(), shippedText.trimmed());
    EXPECT_EQ(seen(), version);
    end(control);

    // The next session: the library starts afresh, the notes of this version have been seen.
    ResetWhatsNewHook();
    SetWhatsNewRetryInterval(kRetryInterval);
    ASSERT_NO_FATAL_FAILURE(make(control));
    announce(control.Get());
    end(control);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(said.empty()) << said.front().toStdString();
}
