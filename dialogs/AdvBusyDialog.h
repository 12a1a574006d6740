/*
 * Fronts the themed busy form: progress, status text and cancel state are set and read here, while
 * Execute and CloseDialog begin and end its showing. The base holds the current form. Forms parked
 * in m_retired are owned by this object and go with it at the latest.
 */
#pragma once
#include "dialogs/AdvBusyDialogForm.h"
#include "dialogs/BusyDialog.h"
#include "dialogs/ZavAdvBaseDlgNP.h"

#include <memory>
#include <vector>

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
    // The cast is unchecked, so fForm must hold a TdlgAdvBusy; with no form the result is null.
    TdlgAdvBusy *BusyForm() const { return static_cast<TdlgAdvBusy *>(fForm.get()); }

private:
    void freeFinishedForms();
    // Forms that CloseDialog forgot while their modal run was still ending; freed once hidden.
    std::vector<std::unique_ptr<TdlgAdvBusy>> m_retired;
    BusySettings<TdlgAdvBusy> m_settings;
};
