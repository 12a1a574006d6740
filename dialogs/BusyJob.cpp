/*
 * Runs a busy form's job from the event queue and supplies the widgets and the wait around it.
 * Post queues a call to Run, which calls OnExecute and turns an exception into Failure and
 * mrAbort. Cancelling is cooperative: Cancel sets a flag that the job has to read. Executing stays
 * set after the job returns, so Reset is needed before another run.
 */
#include "dialogs/BusyJob.h"

#include "platform/rtl/MessageDialogTypes.h"
#include "platform/rtl/MessagePump.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

QProgressBar *NewBusyGauge(QWidget *parent)
{
    auto *gauge = new QProgressBar(parent);
    gauge->setTextVisible(false);
    gauge->setMaximum(0);
    // A new QProgressBar reads -1; setting 0 keeps a first move to 0 from being counted.
    gauge->setValue(0);
    gauge->hide();
    return gauge;
}

QLabel *NewCancellingNotice(QWidget *parent)
{
    auto *notice = new QLabel(QStringLiteral("Cancelling. Please be patient."), parent);
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignCenter);
    QPalette red = notice->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    notice->setPalette(red);
    notice->hide();
    return notice;
}

QTimer *NewBusyTimer(QObject *parent)
{
    auto *timer = new QTimer(parent);
    timer->setSingleShot(true);
    timer->setInterval(500);
    return timer;
}

void ApplyFormStyle(QWidget *form, TFormStyle style)
{
    const bool onTop = style == fsStayOnTop;
    // Qt hides a window when its flags change, so a visible form is left alone.
    if (onTop == bool(form->windowFlags() & Qt::WindowStaysOnTopHint) || form->isVisible())
        return;
    form->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
}

void BusyJob::Reset()
{
    // m_posted is kept, because a call still in the queue clears it; a second queued call would
    // find Executing set and abort the form.
    Executing = false;
    CancelPressed = false;
    Failure = nullptr;
}

void BusyJob::Post(QDialog *form)
{
    if (m_posted)
        return;
    m_posted = true;
    // The job lives inside the form, so the form as context also guards this object.
    QMetaObject::invokeMethod(
        form,
        [this, form] {
            // Cleared before Run, since the job may pump messages and a post made meanwhile must
            // still be queued.
            m_posted = false;
            Run(form);
        },
        Qt::QueuedConnection);
}

void BusyJob::Run(QDialog *form)
{
    if (!OnExecute || Executing) {
        form->done(rtl::mrAbort);
        return;
    }
    Executing = true;
    try {
        OnExecute(form);
    } catch (...) {
        // The exception stops here because it must not pass through Qt's event loop.
        CancelPressed = true;
        Failure = std::current_exception();
        form->done(rtl::mrAbort);
    }
}

void BusyJob::Cancel(QPushButton *cancelButton, QLabel *cancelling)
{
    CancelPressed = true;
    cancelling->show();
    cancelButton->hide();
    rtl::ProcessMessages();
}

void BusyJob::MoveGauge(QProgressBar *gauge, int value)
{
    if (gauge->value() != value) {
        gauge->setValue(value);
        ++m_gaugeUpdates;
    }
}

void BusyJob::WaitForTimer(QTimer *timer) const
{
    if (!UseTimer)
        return;
    timer->start();
    // processEvents can return after unrelated events, so the loop repeats until the timer has
    // fired, sleeping while the queue is empty.
    while (timer->isActive())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
