/*
 * Declares the form that displays a running job and takes the request to cancel it. Most of the
 * small methods pass straight to a control or to Job, which keeps the state of the run. The
 * visibility getters pair with the setters here and do not depend on whether the window is on
 * screen.
 */
#pragma once
#include "dialogs/BusyDialogForm.h"
#include "dialogs/ZavAdvBaseDlgNPForm.h"

// The themed busy form: a dialog pair form with a settings section and the position saver.
class TdlgAdvBusy : public TdlgAdvBasePanelNP
{
    Q_OBJECT
public:
    explicit TdlgAdvBusy(QWidget *parent = nullptr);

    TZavAdvGroupBox *gbHourglass;
    TZavAdvGroupBox *gbStatus;
    TZavAdvGroupBox *gbProgress;
    QLabel *imgHourglass;
    QLabel *Label1;
    QLabel *Label3;
    QProgressBar *Gauge;
    QLabel *lblCancelling;
    QTimer *Timer1;
    BusyJob Job;

    void InitForm();
    void setProgressVisible(bool visible) { Gauge->setVisible(visible); }
    // Asks for the gauge's own hidden flag: isVisible would be false for as long as the form
    // itself is not shown.
    bool ProgressVisible() const { return !Gauge->isHidden(); }
    void setProgressMax(int value) { Gauge->setMaximum(value); }
    int ProgressMax() const { return Gauge->maximum(); }
    void setProgress(int value);
    int Progress() const { return Gauge->value(); }
    void setCancelVisible(bool visible);
    bool CancelVisible() const { return !pnlButtons->isHidden(); }
    void setStatusMessage(const QString &message);
    QString StatusMessage() const { return Label3->text(); }
    void setFormStyle(TFormStyle style) { ApplyFormStyle(this, style); }
    int GaugeUpdates() const { return Job.GaugeUpdates(); }

    // Starting takes two steps: FormActivate posts through here, and JobMessage then runs the job.
    void PostJobMessage() { Job.Post(this); }
    void JobMessage() { Job.Run(this); }
    void CancelClick() { Job.Cancel(btnCancel, lblCancelling); }
    void reject() override { } // Escape and the window's close do not end a busy dialog

protected:
    void FormActivate() override;
    void PosSaverRestoring(QObject *sender) override;

private:
    void layoutButtons();
};
