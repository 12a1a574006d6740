#pragma once
#include "dialogs/BusyDialog.h"
#include "dialogs/ZavAdvBaseDlgNP.h"

#include <vector>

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

    void PostJobMessage() { Job.Post(this); }
    void JobMessage() { Job.Run(this); }
    void CancelClick() { Job.Cancel(btnCancel, lblCancelling); }
    void reject() override { } // Escape and the window's close do not end a busy dialog

protected:
    void FormActivate() override;
    void PosSaverRestoring(QObject *sender) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutButtons();
    void layoutBoxes();
};

class TAdvBusyDialog : public TZavAdvBasePanelDlgNP
{
    Q_OBJECT
public:
    explicit TAdvBusyDialog(QObject *owner);
    ~TAdvBusyDialog() override;

    TNotifyEvent OnExecute;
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

    bool Execute() override;
    void CloseDialog();
    void FocusOnDialog();
    TdlgAdvBusy *BusyForm() const { return static_cast<TdlgAdvBusy *>(fForm.data()); }

private:
    void freeFinishedForms();
    std::vector<QPointer<TdlgAdvBusy>> m_retired;
    BusySettings<TdlgAdvBusy> m_settings;
};
