#pragma once
#include "dialogs/PosSaver.h"

#include <QString>
#include <exception>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QWidget;

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };

// Keeps a busy form on top or not; a form already showing keeps what it has.
void ApplyFormStyle(QWidget *form, TFormStyle style);

// Parts both busy forms build alike: the gauge (hidden, empty, without text), the red
// "Cancelling" notice (hidden) and the half-second one-shot timer a timed job waits on.
QProgressBar *NewBusyGauge(QWidget *parent);
QLabel *NewCancellingNotice(QWidget *parent);
QTimer *NewBusyTimer(QObject *parent);

// What both generations of busy form share: the job, its flags and the job message.
class BusyJob
{
public:
    TNotifyEvent OnExecute;
    bool Executing = false;
    bool CancelPressed = false;
    bool ScreenCenter = true;
    bool UseTimer = false;
    int Tag = 0;
    // A failure of the job, kept for Execute to raise once the modal loop has ended.
    std::exception_ptr Failure;

    // Clears what a previous run left behind.
    void Reset();
    // Queues the job message for the form; a message already queued is not queued twice.
    void Post(QDialog *form);
    // The job message: runs the job once. A form with no job, or one whose job is already
    // running, ends with mrAbort; so does one whose job raised (the failure is kept).
    void Run(QDialog *form);
    // Cancel was pressed: the job sees it through CancelPressed; the button makes way for the notice.
    void Cancel(QPushButton *cancelButton, QLabel *cancelling);
    // Moves the gauge only on a change, counting the moves.
    void MoveGauge(QProgressBar *gauge, int value);
    int GaugeUpdates() const { return m_gaugeUpdates; }
    // With UseTimer, starts the one-shot timer and lets messages run until it has fired.
    void WaitForTimer(QTimer *timer) const;

private:
    bool m_posted = false;
    int m_gaugeUpdates = 0;
};

// The settings a busy component keeps for its form: read from and passed to the form while it
// exists, remembered while it does not, and handed to the form when a run starts.
template <class Form> class BusySettings
{
public:
    bool ProgressVisible(const Form *f) const { return f ? f->ProgressVisible() : m_progressVisible; }
    void setProgressVisible(Form *f, bool value)
    {
        m_progressVisible = value;
        if (f)
            f->setProgressVisible(value);
    }
    int ProgressMax(const Form *f) const { return f ? f->ProgressMax() : m_progressMax; }
    void setProgressMax(Form *f, int value)
    {
        m_progressMax = value;
        if (f)
            f->setProgressMax(value);
    }
    int Progress(const Form *f) const { return f ? f->Progress() : m_progress; }
    void setProgress(Form *f, int value)
    {
        m_progress = value;
        if (f)
            f->setProgress(value);
    }
    bool CancelVisible(const Form *f) const { return f ? f->CancelVisible() : m_cancelVisible; }
    void setCancelVisible(Form *f, bool value)
    {
        m_cancelVisible = value;
        if (f)
            f->setCancelVisible(value);
    }
    bool Cancelled(const Form *f) const { return f ? f->Job.CancelPressed : false; }
    void setCancelled(Form *f, bool value)
    {
        if (f)
            f->Job.CancelPressed = value;
    }
    QString StatusMessage(const Form *f) const { return f ? f->StatusMessage() : QString(); }
    void setStatusMessage(Form *f, const QString &value)
    {
        if (f)
            f->setStatusMessage(value);
    }
    bool UseTimer(const Form *f) const { return f ? f->Job.UseTimer : m_useTimer; }
    void setUseTimer(Form *f, bool value)
    {
        m_useTimer = value;
        if (f)
            f->Job.UseTimer = value;
    }

    // Hands the job and the remembered settings to a form about to run. The progress is set
    // directly so that it neither counts as a gauge move nor waits on the timer.
    void ApplyTo(Form *f, const TNotifyEvent &onExecute, TFormStyle style) const
    {
        f->Job.OnExecute = onExecute;
        f->setProgressMax(m_progressMax);
        f->Gauge->setValue(m_progress);
        f->setProgressVisible(m_progressVisible);
        f->setFormStyle(style);
        f->setCancelVisible(m_cancelVisible);
        f->Job.UseTimer = m_useTimer;
    }

private:
    bool m_progressVisible = false, m_cancelVisible = false, m_useTimer = false;
    int m_progressMax = 0, m_progress = 0;
};
