#pragma once
#include "workspace/setup/SetupRun.h"

class TZavAdvDigitizer_InterfaceOSM;
class TfrmAdvOSTakeoff_Base;

// The setup dialog's owner for the takeoff component: the values come from the component, its
// window's kept settings and the window's style set, and go back to the same places after OK.
class DigitizerSetupOwner : public SetupOwner
{
public:
    explicit DigitizerSetupOwner(TZavAdvDigitizer_InterfaceOSM &component) : m_component(component) { }

    void RestoreWindowSettings() override;
    SetupFormSetup FormSetup() override;
    SetupOptions Options() override;
    TStyleStringList *StyleList() override;
    QString StyleSetFile() override;
    void SetStyleSetFile(const QString &fileName) override;
    void LoadStyleSets() override;
    void SaveStyleSets() override;
    QString WindowStyleFile() override;
    void SetWindowStyleFiles(const QString &styleFile, const QString &internalStyleFile) override;
    QString MapRedirect(const QString &folder) override;
    void EditMenuShortcuts() override;
    void SetNewCellStyle(const TZavStyleInfo &style) override;
    void ApplyOptions(const SetupOptions &options) override;
    void SaveWindowSettings() override;
    int ShowMessage(const QString &caption, const QString &text, rtl::TMsgDlgType type,
                    rtl::TMsgDlgButtons buttons) override;

private:
    // The window the setup values belong to; setup without one fails with a clear message.
    TfrmAdvOSTakeoff_Base &form() const;

    TZavAdvDigitizer_InterfaceOSM &m_component;
};
