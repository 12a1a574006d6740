// Invariants: both busy dialogs run their job inside the modal window once it shows; the job's
// progress and status reach the form; Cancel sets Cancelled (and hides itself) without ending
// the dialog; a job that raises ends the dialog with Cancelled set and its failure reaches the
// caller of Execute; without a job Execute raises "Busy Dialog OnExecute not assigned.".
#include "TestSupport.h"
#include "dialogs/AdvBusyDialog.h"

#include <QTemporaryDir>

// Runs the plain and the themed busy dialog through real modal runs and checks what their jobs and
// callers can observe. Where a test runs a job, it assigns a lambda to OnExecute and calls
// Execute, which blocks until the run is over, so the lambda can capture the test's locals by
// reference. Checks inside the lambda see the open window, and checks after Execute see what the
// run left behind. A job that finishes normally calls CloseDialog itself as its last step.
TEST(BusyDlg, WithoutAJobExecuteRaises)
{
    TBusyDialog plain(nullptr);
    TAdvBusyDialog themed(nullptr);
    // One loop covers both dialogs. ADD_FAILURE is reached only when Execute returns without
    // raising, and an exception of another type escapes the handler and fails the test too.
    for (auto run : std::initializer_list<std::function<void()>>{[&] { plain.Execute(); }, [&] { themed.Execute(); }}) {
        try {
            run();
            ADD_FAILURE() << "no failure";
        } catch (const eNoExecuteException &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Busy Dialog OnExecute not assigned."));
        }
    }
}

TEST(BusyDlg, JobStepsProgressAndStatus)
{
    TBusyDialog dlg(nullptr);
    dlg.DialogCaption = QStringLiteral("Rotating");
    dlg.setProgressVisible(true);
    dlg.setProgressMax(5);
    dlg.setProgress(0);
    QObject *sender = nullptr;
    QStringList seen;
    dlg.OnExecute = [&](QObject *s) {
        sender = s;
        EXPECT_TRUE(dlg.Form()->isVisible());
        EXPECT_EQ(dlg.Form()->windowTitle(), QStringLiteral("Rotating"));
        for (int i = 1; i <= 5; ++i) {
            dlg.setStatusMessage(QStringLiteral("Item %1").arg(i));
            // Each step reads the progress back and adds one, so the 5 expected after the run
            // depends on the start value 0 set before Execute.
            dlg.setProgress(dlg.Progress() + 1);
            seen << dlg.StatusMessage();
        }
        dlg.CloseDialog();
    };
    dlg.Execute();
    EXPECT_EQ(sender, dlg.Form());
    EXPECT_EQ(dlg.Progress(), 5);
    // Exactly one redraw for each of the five steps; setting 0 before the run must not add to the
    // count.
    EXPECT_EQ(dlg.Form()->GaugeUpdates(), 5);
    EXPECT_EQ(seen.last(), QStringLiteral("Item 5"));
    EXPECT_FALSE(dlg.Cancelled());
    EXPECT_FALSE(dlg.Form()->isVisible());
}

TEST(BusyDlg, SameProgressPumpsWithoutRedrawing)
{
    TBusyDialog dlg(nullptr);
    dlg.setProgressMax(10);
    bool pumped = false;
    dlg.OnExecute = [&](QObject *) {
        dlg.setProgress(3);
        // Taken after the first setProgress(3), so that call's own redraw is not counted against
        // the second one.
        const int updates = dlg.Form()->GaugeUpdates();
        // A queued call runs only when events are processed. The flag can therefore be true right
        // after the next setProgress only if that call pumps events itself; a direct call would
        // set it at once and prove nothing.
        QMetaObject::invokeMethod(
            dlg.Form(), [&] { pumped = true; }, Qt::QueuedConnection);
        dlg.setProgress(3);
        EXPECT_TRUE(pumped);
        EXPECT_EQ(dlg.Form()->GaugeUpdates(), updates);
        dlg.CloseDialog();
    };
    dlg.Execute();
}

TEST(BusyDlg, CancelIsReadByTheJob)
{
    QTemporaryDir dir;
    ScopedScreen screen(96);
    TBusyDialog plain(nullptr);
    TAdvBusyDialog themed(nullptr);
    themed.setINIFile(dir.filePath(QStringLiteral("busy.ini")));
    // Gives both dialogs one shape for the loop below. The lambdas look the form up when they are
    // called, so the button is fetched while the job's window exists.
    struct Run
    {
        const char *name;
        std::function<void()> execute;
        std::function<bool()> cancelled;
        std::function<void(const QString &)> status;
        std::function<QPushButton *()> cancel;
        std::function<void()> close;
    };
    const Run runs[] = {
        {"plain", [&] { plain.Execute(); }, [&] { return plain.Cancelled(); },
         [&](const QString &s) { plain.setStatusMessage(s); }, [&] { return plain.Form()->btnCancel; },
         [&] { plain.CloseDialog(); }},
        {"themed", [&] { themed.Execute(); }, [&] { return themed.Cancelled(); },
         [&](const QString &s) { themed.setStatusMessage(s); },
         [&] { return static_cast<QPushButton *>(themed.BusyForm()->btnCancel); }, [&] { themed.CloseDialog(); }},
    };
    plain.setCancelVisible(true);
    themed.setCancelVisible(true);
    for (const Run &r : runs) {
        int steps = 0;
        bool cancelledInJob = false, buttonHidden = false;
        auto job = [&](QObject *) {
            QPushButton *cancel = r.cancel();
            // The click waits for event processing, and the job does not return to the event loop
            // while it counts. It can arrive only through the status call, so a status call that
            // stopped pumping would let the loop reach 1000 steps.
            QTimer::singleShot(0, cancel, [cancel] { cancel->click(); });
            for (int i = 0; i < 1000 && !r.cancelled(); ++i) {
                r.status(QStringLiteral("Item %1").arg(i));
                ++steps;
            }
            // Both values are copied before the close, because afterwards the themed dialog
            // reports Cancelled as false again.
            cancelledInJob = r.cancelled();
            buttonHidden = cancel->isHidden();
            r.close();
        };
        plain.OnExecute = job;
        themed.OnExecute = job;
        r.execute();
        EXPECT_TRUE(cancelledInJob) << r.name;
        EXPECT_TRUE(buttonHidden) << r.name;
        EXPECT_LT(steps, 1000) << r.name;
    }
    EXPECT_FALSE(themed.Cancelled()); // the form was forgotten by CloseDialog
    EXPECT_EQ(themed.StatusMessage(), QString());
}

TEST(BusyDlg, AJobThatRaisesEndsTheDialog)
{
    QTemporaryDir dir;
    TBusyDialog plain(nullptr);
    plain.OnExecute = [](QObject *) { throw eMyException(QStringLiteral("Rotation failed")); };
    try {
        plain.Execute();
        ADD_FAILURE() << "no failure";
    } catch (const eMyException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Rotation failed"));
    }
    // The plain dialog keeps its form after a failed run, so the flag and the modal result can
    // still be read here.
    EXPECT_TRUE(plain.Cancelled());
    EXPECT_EQ(plain.Form()->result(), rtl::mrAbort);

    TAdvBusyDialog themed(nullptr);
    themed.setINIFile(dir.filePath(QStringLiteral("busy.ini")));
    themed.OnExecute = [](QObject *) { throw eMyException(QStringLiteral("Load failed")); };
    EXPECT_THROW(themed.Execute(), eMyException);
    // The job raised before any CloseDialog, so the themed dialog still reports the cancel, unlike
    // after a normal close.
    EXPECT_TRUE(themed.Cancelled());
}

TEST(BusyDlg, AJobThatDoesNotCloseLeavesTheWindowOpen)
{
    TBusyDialog dlg(nullptr);
    int runs = 0;
    dlg.OnExecute = [&](QObject *) {
        ++runs;
        EXPECT_TRUE(dlg.Form()->isVisible());
        // A second job message while the first job counts as running, however slow the machine.
        QMetaObject::invokeMethod(
            dlg.Form(), [&] { dlg.Form()->PostJobMessage(); }, Qt::QueuedConnection);
    };
    dlg.Execute();
    // The second message must not start the job again, and Execute still returns, with mrAbort,
    // although the job never calls CloseDialog.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(dlg.Form()->result(), rtl::mrAbort);
}

TEST(BusyDlg, CancelRowChangesTheHeightOnlyOnAChange)
{
    TBusyDialog dlg(nullptr);
    dlg.setCancelVisible(true);
    // Measured with the row switched on explicitly, so the test does not depend on the default.
    const int h = dlg.Form()->height();
    dlg.setCancelVisible(false);
    EXPECT_EQ(dlg.Form()->height(), h - 49);
    dlg.setCancelVisible(false);
    // A repeated false must not take the 49 pixels off again, which would give h - 98.
    EXPECT_EQ(dlg.Form()->height(), h - 49);
    dlg.setCancelVisible(true);
    EXPECT_EQ(dlg.Form()->height(), h);
}

TEST(BusyDlg, ThemedWindowNeverRestoresMaximised)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("busy.ini"));
    {
        // The inner scope destroys the QFile, which flushes and closes it before the dialog reads
        // the settings.
        QFile f(ini);
        f.open(QIODevice::WriteOnly);
        f.write("[Busy]\r\nTop=10\r\nLeft=10\r\nWidth=454\r\nHeight=307\r\nWindowState=2\r\n");
    }
    ScopedScreen screen(96);
    TAdvBusyDialog dlg(nullptr);
    dlg.setINIFile(ini);
    dlg.setINISection(QStringLiteral("Busy"));
    // Starts as true so that a job that never runs fails the test.
    bool maximised = true;
    dlg.OnExecute = [&](QObject *sender) {
        auto *form = static_cast<TdlgAdvBusy *>(sender);
        maximised = form->PosSaver->WindowState != wsNormal || form->isMaximized();
        dlg.CloseDialog();
    };
    EXPECT_TRUE(dlg.Execute());
    EXPECT_FALSE(maximised);
}
