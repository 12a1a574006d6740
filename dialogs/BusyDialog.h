#pragma once
#include "dialogs/BusyDialogForm.h"

#include <memory>

RTL_DECLARE_EXCEPTION(eNoExecuteException, rtl::Exception)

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
    TdlgBusy *Form() const { return m_form.get(); }

private:
    void createForm();
    // Also a child of the owner's window, which frees this component (made before the form)
    // first, and with it the form.
    std::unique_ptr<TdlgBusy> m_form;
    BusySettings<TdlgBusy> m_settings;
};
