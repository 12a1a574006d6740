#pragma once
#include "dialogs/BusyJob.h"
#include "dialogs/WindowMessage.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

// The job message a busy form posts to itself (a queued call here).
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

private:
    void FormActivate();
};
