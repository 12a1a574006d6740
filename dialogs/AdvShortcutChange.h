#pragma once
#include "dialogs/ShortcutCodes.h"
#include "dialogs/ZavAdvBaseDlgNP.h"
#include "dialogs/ZavAdvControlsLabels.h"

// The field that captures a key: the key pressed, with Shift, Ctrl and Alt taken from the
// dialog's toggles rather than from the keyboard, so that the combination shown is the one the
// user set up.
class TZavShortcutEditor : public TZavAdvEdit
{
    Q_OBJECT
public:
    explicit TZavShortcutEditor(QWidget *parent = nullptr);

    TShortCut ShortCut() const { return m_shortCut; }
    void setShortCut(TShortCut shortCut);
    bool ForceAlt = false;
    bool ForceCtrl = false;
    bool ForceShift = false;
    std::function<void(TShortCut shortCut, QObject *sender)> OnShortCutChange;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TShortCut m_shortCut = 0;
};

// Captures one shortcut.
class TdlgAdvShortcutChange : public TdlgAdvBasePanelNP
{
    Q_OBJECT
public:
    explicit TdlgAdvShortcutChange(QWidget *parent = nullptr);

    TShortCut ShortCut() const { return edtShortCut->ShortCut(); }
    void setShortCut(TShortCut shortCut) { edtShortCut->setShortCut(shortCut); }

    TZavAdvGroupBox *gbChange;
    TZavShortcutEditor *edtShortCut;
    TZavAdvGlowButton *btnClear;
    TZavAdvGlowButton *btnCtrl;
    TZavAdvGlowButton *btnShift;
    TZavAdvGlowButton *btnAlt;

protected:
    void FormShow() override;

private:
    void togglesFromShortCut(TShortCut shortCut);
    void toggled();

    bool m_settingToggles = false;
};
