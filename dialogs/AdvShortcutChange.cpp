/*
 * Lets the user change a shortcut by pressing a key in a field and switching Ctrl, Shift and Alt
 * with toggle buttons. The shortcut itself lives in the field; the toggles are copied into its
 * Force flags, which decide the modifiers of the next key. Changes run both ways: a key press
 * updates the toggles, and a toggle rewrites the field's shortcut. A guard flag keeps one
 * direction from setting off the other.
 */
#include "dialogs/AdvShortcutChange.h"

#include <QKeyEvent>

TZavShortcutEditor::TZavShortcutEditor(QWidget *parent) : TZavAdvEdit(parent)
{
    setReadOnly(false);
}

void TZavShortcutEditor::setShortCut(TShortCut shortCut)
{
    // Does not call OnShortCutChange, so the dialog can set a value from its own handlers without
    // being called back.
    m_shortCut = shortCut;
    setText(ShortCutToText(shortCut));
}

void TZavShortcutEditor::keyPressEvent(QKeyEvent *event)
{
    // Every key belongs to the field: none reaches the dialog, not even Enter or Escape.
    event->accept();
    const int key = event->key();
    // A modifier pressed alone is not a shortcut, so the current one is kept.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
        key == Qt::Key_AltGr)
        return;
    const int virtualKey = VirtualKeyOfQtKey(key, event->modifiers().testFlag(Qt::KeypadModifier));
    // A key without a virtual key code leaves the shortcut as it was.
    if (virtualKey == 0)
        return;
    TShortCut shortCut = static_cast<TShortCut>(virtualKey);
    // The modifiers come from the Force flags, not from the keys held down: with just ForceCtrl
    // set, K gives Ctrl+K whether or not Ctrl is pressed.
    if (ForceAlt)
        shortCut |= scAlt;
    if (ForceShift)
        shortCut |= scShift;
    if (ForceCtrl)
        shortCut |= scCtrl;
    setShortCut(shortCut);
    if (OnShortCutChange)
        OnShortCutChange(shortCut, this);
}

namespace {

TZavAdvGlowButton *toggle(const QString &caption, QWidget *parent, int x, int y)
{
    auto *b = new TZavAdvGlowButton(caption, parent);
    b->setCheckable(true);
    b->setGeometry(x, y, 56, 24);
    return b;
}

} // namespace

TdlgAdvShortcutChange::TdlgAdvShortcutChange(QWidget *parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvShortcutChange"));
    setWindowTitle(QStringLiteral("Change Shortcut"));
    setBorderStyle(bsDialog);
    setFixedSize(335, 200);
    PosSaver->DefaultWidth = 335;
    PosSaver->DefaultHeight = 200;
    setINISection(QStringLiteral("Change Shortcut Dialog"));
    setButtonsAtBottom(true);

    gbChange = new TZavAdvGroupBox(pnlDlgMain);
    gbChange->Caption = QStringLiteral("Change shortcut");
    // Centres the box in the fixed width: (335 - 300) / 2 is 17.
    gbChange->setGeometry((335 - 300) / 2, 8, 300, 120);
    edtShortCut = new TZavShortcutEditor(gbChange);
    edtShortCut->setGeometry(16, 24, 190, 22);
    btnClear = new TZavAdvGlowButton(QStringLiteral("Clear"), gbChange);
    btnClear->setGeometry(214, 22, 72, 26);
    auto *modifiers = new TZavAdvLabel(QStringLiteral("Modifiers:"), gbChange);
    modifiers->setGeometry(16, 64, 70, 16);
    btnCtrl = toggle(QStringLiteral("Ctrl"), gbChange, 90, 60);
    btnShift = toggle(QStringLiteral("Shift"), gbChange, 150, 60);
    btnAlt = toggle(QStringLiteral("Alt"), gbChange, 210, 60);

    connect(btnClear, &QPushButton::clicked, this, [this] {
        edtShortCut->setShortCut(0);
        // Setting the field does not notify the dialog, so the toggles have to be cleared
        // separately.
        togglesFromShortCut(0);
    });
    for (TZavAdvGlowButton *b : {btnCtrl, btnShift, btnAlt})
        connect(b, &QPushButton::toggled, this, [this] { toggled(); });
    edtShortCut->OnShortCutChange = [this](TShortCut shortCut, QObject *) { togglesFromShortCut(shortCut); };
}

void TdlgAdvShortcutChange::togglesFromShortCut(TShortCut shortCut)
{
    // setChecked calls toggled() at once. Without the guard, loading Ctrl+Shift+K would rebuild
    // the shortcut after the first button, while Shift still had its old state. The Force flags
    // are therefore copied afterwards, from the finished buttons.
    m_settingToggles = true;
    btnCtrl->setChecked(shortCut & scCtrl);
    btnShift->setChecked(shortCut & scShift);
    btnAlt->setChecked(shortCut & scAlt);
    m_settingToggles = false;
    edtShortCut->ForceCtrl = btnCtrl->isChecked();
    edtShortCut->ForceShift = btnShift->isChecked();
    edtShortCut->ForceAlt = btnAlt->isChecked();
}

void TdlgAdvShortcutChange::toggled()
{
    if (m_settingToggles)
        return;
    edtShortCut->ForceCtrl = btnCtrl->isChecked();
    edtShortCut->ForceShift = btnShift->isChecked();
    edtShortCut->ForceAlt = btnAlt->isChecked();
    // The key stays; its modifiers are the toggles'.
    const TShortCut key = edtShortCut->ShortCut() & scKeyMask;
    TShortCut shortCut = key;
    // With no key the shortcut stays 0 rather than becoming bare modifiers; the Force flags keep
    // the toggles' state for the next key pressed.
    if (key != 0) {
        if (edtShortCut->ForceCtrl)
            shortCut |= scCtrl;
        if (edtShortCut->ForceShift)
            shortCut |= scShift;
        if (edtShortCut->ForceAlt)
            shortCut |= scAlt;
    }
    edtShortCut->setShortCut(shortCut);
}

void TdlgAdvShortcutChange::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    // Puts the first key press into the field without a click.
    edtShortCut->setFocus();
    // A shortcut set before showing has not reached the toggles yet, as setShortCut sends no
    // notice.
    togglesFromShortCut(edtShortCut->ShortCut());
}

#include "moc_AdvShortcutChange.cpp"
