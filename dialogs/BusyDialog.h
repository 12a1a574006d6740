#pragma once
#include "dialogs/BusyJob.h"
#include "dialogs/PosSaver.h"
#include "dialogs/ZavAdvControls.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

RTL_DECLARE_EXCEPTION(eNoExecuteException, rtl::Exception)

// The job message a busy form posts to itself (a queued call here).
constexpr int WM_USER = 0x0400;
constexpr int kBusyJobMessage = WM_USER + 3;

// The hourglass both busy forms show.
QPixmap HourglassPicture(int side);

// The first-generation busy form: plain controls, always centred.
class TdlgBusy : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgBusy(QWidget *parent = nullptr);

    QLabel *imgHourglass;
    QLabel *Label1; // "Please wait."
    QLabel *Label3; // the status line
    QWidget *pnlProgress;
    QProgressBar *Gauge;
    QWidget *pnlBottom;
    QPushButton *btnCancel;
    QLabel *lblCancelling;
    QTimer *Timer1;
    BusyJob Job;

    void InitForm();
    void setProgressVisible(bool visible);
    bool ProgressVisible() const { return !Gauge->isHidden(); }
    void setProgressMax(int value) { Gauge->setMaximum(value); }
    int ProgressMax() const { return Gauge->maximum(); }
    void setProgress(int value);
    int Progress() const { return Gauge->value(); }
    void setCancelVisible(bool visible);
    bool CancelVisible() const { return !pnlBottom->isHidden(); }
    void setStatusMessage(const QString &message);
    QString StatusMessage() const { return Label3->text(); }
    void setFormStyle(TFormStyle style) { ApplyFormStyle(this, style); }
    // How many times the gauge was moved (it moves only on a change).
    int GaugeUpdates() const { return Job.GaugeUpdates(); }

    void PostJobMessage() { Job.Post(this); }
    void JobMessage() { Job.Run(this); }
    void CancelClick() { Job.Cancel(btnCancel, lblCancelling); }
    void reject() override { } // Escape and the window's close do not end a busy dialog

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormActivate();
    void layoutBottom();
};

// Runs a job inside a small modal window with progress and Cancel.
class TBusyDialog : public QObject
{
    Q_OBJECT
public:
    explicit TBusyDialog(QObject *owner);
    ~TBusyDialog() override;

    TNotifyEvent OnExecute;
    QString DialogCaption;
    TFormStyle FormStyle = fsStayOnTop;
    bool ScreenCenter = true;
    int Tag = 0;

    bool ProgressVisible() const;
    void setProgressVisible(bool value);
    int ProgressMax() const;
    void setProgressMax(int value);
    int Progress() const;
    void setProgress(int value);
    bool CancelVisible() const;
    void setCancelVisible(bool value);
    bool Cancelled() const;
    void setCancelled(bool value);
    QString StatusMessage() const;
    void setStatusMessage(const QString &value);
    bool UseTimer() const;
    void setUseTimer(bool value);

    void Execute();
    void CloseDialog();
    void FocusOnDialog();
    TdlgBusy *Form() const { return m_form; }

private:
    void createForm();
    QPointer<TdlgBusy> m_form;
    BusySettings<TdlgBusy> m_settings;
};
