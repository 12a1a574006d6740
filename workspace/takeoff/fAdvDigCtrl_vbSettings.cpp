/*
 * Passes the storage location on to the window's helpers, moves settings between the store and the
 * live controls, and keeps the rounding controls in step with the draw list. FormPosSaver1 holds
 * the reference values for the location, and the getters read them back from it.
 * FormPosSaver1Restoring sets fHaveRestored, and SaveSettings and FormPosSaver1Saving do nothing
 * until then. The rounding code shares fInhibitChanges, which stops controls that are being filled
 * from writing back to the draw list.
 */
#include "workspace/takeoff/fAdvDigCtrl_vb.h"

#include "dialogs/AdvShortcutEditor.h"
#include "dialogs/AdvStyleLegend.h"
#include "dialogs/PosSaver.h"
#include "dialogs/SelectColorDlg.h"
#include "dialogs/ZavAdvAnnotateDlg.h"
#include "dialogs/ZavAdvControlsRounding.h"
#include "dialogs/ZavAdvStyleSet.h"
#include "model/ZavAdvDrawlistOS.h"
#include "platform/shell/ScreenMetrics.h"

#include <QAction>
#include <QCheckBox>

int TfrmAdvDigCtrl_VB::ScreenDpi()
{
    return shell::ScreenMetrics().pixelsPerInch();
}

QString TfrmAdvDigCtrl_VB::INIFile() const
{
    return FormPosSaver1->IniName;
}

void TfrmAdvDigCtrl_VB::setINIFile(const QString &value)
{
    FormPosSaver1->IniName = value;
    ZavSaver3->IniName = value;
    ShortcutEditor->setINIFile(value);
    // The list spells out its base type because a plain braced list of pointers to different
    // classes would give the loop no common element type.
    for (TZavAdvBaseDlgNP *component :
         std::initializer_list<TZavAdvBaseDlgNP *>{ZavStyleSet1, StyleLegend, AnnotateDlg, ColorDlg})
        component->setINIFile(value);
    fTakeoff->PromptOptions.iniFile = value;
}

void TfrmAdvDigCtrl_VB::setShowHint(bool value)
{
    fShowHint = value;
    ShortcutEditor->ShowHints = value;
    for (TZavAdvBaseDlgNP *component :
         std::initializer_list<TZavAdvBaseDlgNP *>{ZavStyleSet1, StyleLegend, AnnotateDlg, ColorDlg})
        component->ShowHints = value;
}

QString TfrmAdvDigCtrl_VB::INISection() const
{
    return FormPosSaver1->IniSection;
}

void TfrmAdvDigCtrl_VB::setINISection(const QString &value)
{
    FormPosSaver1->IniSection = value;
}

bool TfrmAdvDigCtrl_VB::UseRegistry() const
{
    return FormPosSaver1->UseRegistry;
}

void TfrmAdvDigCtrl_VB::setUseRegistry(bool value)
{
    FormPosSaver1->UseRegistry = value;
    ZavSaver3->UseRegistry = value;
    ShortcutEditor->setUseRegistry(value);
    for (TZavAdvBaseDlgNP *component :
         std::initializer_list<TZavAdvBaseDlgNP *>{ZavStyleSet1, StyleLegend, AnnotateDlg, ColorDlg})
        component->setUseRegistry(value);
    fTakeoff->PromptOptions.useRegistry = value;
}

QString TfrmAdvDigCtrl_VB::RegKey() const
{
    return FormPosSaver1->RegKey;
}

void TfrmAdvDigCtrl_VB::setRegKey(const QString &value)
{
    // Styles get a subkey of their own below the window's key: a value of App gives App\styles
    // here, while FormPosSaver1 takes App unchanged.
    ZavStyleSet1->setRegKey(value + QStringLiteral("\\styles"));
    FormPosSaver1->RegKey = value;
}

// The placement is kept in the pixels of the screen it was saved on; "Last Screen Pixels per
// Inch" says which, and the first show scales it to the screen of the day.
void TfrmAdvDigCtrl_VB::RestoreSettings()
{
    FormPosSaver1->PixelsPerInch = ScreenDpi();
    FormPosSaver1->Restore();
}

// Settings are never written before they were read once: a window that closes before its first
// takeoff would otherwise overwrite the user's keys with the defaults.
void TfrmAdvDigCtrl_VB::SaveSettings()
{
    if (!fHaveRestored)
        return;
    FormPosSaver1->PixelsPerInch = ScreenDpi();
    FormPosSaver1->Save();
}

// Settings is filled first, and everything after it hands the values read to the actions, the
// takeoff, the draw list and the style set.
void TfrmAdvDigCtrl_VB::FormPosSaver1Restoring()
{
    Settings.Restore(*FormPosSaver1, ScreenDpi(), QString());
    actViewTakeoffAll->setChecked(Settings.showAllTakeoffs);
    actViewTakeoffCurrent->setChecked(!Settings.showAllTakeoffs);
    // Set directly because setChecked does not emit triggered, so the handlers of the view actions
    // do not run here.
    fTakeoff->State.viewAll = Settings.showAllTakeoffs;
    setSelectionColor(Settings.selectionColor);
    ZavStyleSet1->ShareStyles = Settings.shareStyles;
    ZavStyleSet1->AllowWriting = Settings.allowWriting;
    setUseStyles(UseStyles());
    ZavSaver3->Restore();
    fHaveRestored = true;
    // Lets the next showEvent scale the placement just read. Saved at 96 and shown at 144 pixels
    // per inch, the factor is 1.5 and a left edge of 100 moves to 150; the flag then stops a
    // second scaling.
    fPlacementScaled = false;
}

void TfrmAdvDigCtrl_VB::FormPosSaver1Saving()
{
    if (!fHaveRestored)
        return;
    // The live objects hold the current choices, so they are gathered into Settings before it is
    // written.
    Settings.showAllTakeoffs = actViewTakeoffAll->isChecked();
    Settings.selectionColor = fDrawList->SelectionColor;
    Settings.shareStyles = ZavStyleSet1->ShareStyles;
    Settings.allowWriting = ZavStyleSet1->AllowWriting;
    Settings.Save(*FormPosSaver1, ScreenDpi());
    ZavSaver3->Save();
}

// Writes just these two keys without a full save, so the other stored settings stay as they are.
// If the store cannot be opened, nothing is written.
void TfrmAdvDigCtrl_VB::SavePrintSettings()
{
    if (!FormPosSaver1->OpenFiles())
        return;
    FormPosSaver1->saveBool(QStringLiteral("Print Meta Files"), Settings.printMetaFiles);
    FormPosSaver1->saveBool(QStringLiteral("Print Styles 2nd Page"), Settings.printStyle2nd);
    FormPosSaver1->closeFiles(true);
}

int TfrmAdvDigCtrl_VB::Units() const
{
    return fDrawList->Units();
}

void TfrmAdvDigCtrl_VB::setUnits(int value)
{
    fDrawList->setUnits(value);
    const bool inches = value == kUnitsArchitectural || value == kUnitsEngineering;
    // The old flag is kept and put back instead of being cleared, because UpdateRoundingControls
    // calls this with the flag already set and needs it to stay set afterwards.
    const bool inhibit = std::exchange(fInhibitChanges, true);
    cmbRounding->LoadList(value);
    fInhibitChanges = inhibit;
    for (int i = 0; i < mnuOptRoundingItems.size(); ++i) {
        QAction *item = mnuOptRoundingItems.at(i);
        // Items 0 to 4 are shown for all units, and 5 to 7 only for architectural and engineering
        // ones. An item beyond the end of the combo box keeps its former text.
        item->setVisible(i < 5 || inches);
        if (i < cmbRounding->count())
            item->setText(cmbRounding->itemText(i));
    }
}

// Copies the draw list's units, rounding and round-up into the controls. The flag stays on
// throughout, so applyRounding and applyRoundUp return early and no half-filled state reaches the
// draw list.
void TfrmAdvDigCtrl_VB::UpdateRoundingControls()
{
    const bool inhibit = std::exchange(fInhibitChanges, true);
    setUnits(Units());
    cmbRounding->setRounding(fDrawList->Rounding());
    cbRoundUp->setChecked(fDrawList->RoundUp());
    fInhibitChanges = inhibit;
}

void TfrmAdvDigCtrl_VB::ChooseRoundingItem(int item)
{
    for (int i = 0; i < mnuOptRoundingItems.size(); ++i)
        mnuOptRoundingItems.at(i)->setChecked(i == item);
    cmbRounding->setCurrentIndex(item);
}

void TfrmAdvDigCtrl_VB::applyRounding()
{
    if (fInhibitChanges)
        return;
    fDrawList->setRounding(cmbRounding->Rounding());
    remeasureRounded();
}

void TfrmAdvDigCtrl_VB::applyRoundUp()
{
    if (fInhibitChanges)
        return;
    fDrawList->setRoundUp(cbRoundUp->isChecked());
    remeasureRounded();
}

// The running figure measured again under the new rounding. In an area the length shows the last
// side in the Area field; the area puts the area back there.
void TfrmAdvDigCtrl_VB::remeasureRounded()
{
    switch (fDrawList->TabletAction()) {
    case taContLine:
        fTakeoff->CalcContLength();
        break;
    case taSecLine:
        fTakeoff->CalcSecLength();
        break;
    case taArea:
        fTakeoff->CalcContLength();
        fTakeoff->CalcArea(false);
        break;
    // With no length or area being measured there is nothing to recalculate, and only the display
    // is refreshed.
    default:
        break;
    }
    UpdateDisplay();
}
