#pragma once
#include "dialogs/ZavAdvBaseDlgNPForm.h"
#include "dialogs/ZavAdvControlsLabels.h"

// Asks whether a rotated or resized drawing is saved: Yes saves, No skips; the two check boxes
// become the caller's close prompt and always-save settings.
class Tdlg_AdvSaveDrawing : public TdlgAdvBasePanelNP
{
    Q_OBJECT
public:
    explicit Tdlg_AdvSaveDrawing(QWidget *parent = nullptr);

    static const QString kMessage;
    // The question for the drawing named; kMessage without a name.
    static QString MessageFor(const QString &drawing);
    void setDrawingName(const QString &drawing);

    // The opposite of "Do not show this dialog again.".
    bool ShowAgain() const { return !cbDoNotShow->isChecked(); }
    void setShowAgain(bool value);
    bool AlwaysSave() const { return cbAlwaysSave->isChecked(); }
    void setAlwaysSave(bool value) { cbAlwaysSave->setChecked(value); }

    TZavAdvLabel *lblMessage;
    TZavAdvOfficeCheckBox *cbDoNotShow;
    TZavAdvOfficeCheckBox *cbAlwaysSave;
    TZavAdvGlowButton *btnYes;
    TZavAdvGlowButton *btnNo;
    TZavAdvGlowButton *btnHelp;

protected:
    void FormShow() override;

private:
    // "Always save changed drawings." only counts while the dialog is not to be shown again.
    void updateAlwaysSave();
};
