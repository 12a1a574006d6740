/*
 * Holds the state of the CAD drawing unit form: the unit list, the chosen entry and Factor, the
 * unit's size in feet or, when Units is 2, in metres. Choosing an entry sets Factor, while a
 * factor from outside is compared with the known units by DrawingUnitCheck(), which may ask the
 * user to confirm one. Scale, Selected and Factor describe the same choice, so the methods that
 * change one usually update the others and then show the factor.
 */
#include "workspace/scale/CadUnitModel.h"

namespace {

const QString kUnknownUnit = QStringLiteral("unknown");

bool within(double value, double low, double high)
{
    return value >= low && value <= high;
}

} // namespace

CadUnitModel::CadUnitModel()
{
    Caption = QStringLiteral("CAD Drawing Unit");
}

// Accepts 5 percent either way, so 0.08 feet gives 12.5 to the foot and is an inch. A size of zero
// or less matches nothing and is unknown. DrawingUnitCheck() is stricter, with 2 percent.
QString CadUnitModel::DrawingUnitName(int units, double size)
{
    // The form holds the unit's size, so the small unit is named by its reciprocal: a millimetre
    // is 1000 to the metre, an inch 12 to the foot.
    const double perUnit = size > 0 ? 1 / size : 0;
    if (units == 2) {
        if (within(size, 0.95, 1.05))
            return QStringLiteral("Meter");
        if (within(perUnit, 950, 1050))
            return QStringLiteral("millimeter");
        return kUnknownUnit;
    }
    if (within(size, 0.95, 1.05))
        return QStringLiteral("foot");
    if (within(perUnit, 11.4, 12.6))
        return QStringLiteral("inch");
    return kUnknownUnit;
}

// The small unit is entry 0, the large one 1 and unknown, if wanted, 2; ChooseEntry() and
// DrawingUnitCheck() rely on these positions. A Scale not in the list selects unknown, or the
// small unit when unknown is left out.
void CadUnitModel::LoadScaleList(bool withUnknown)
{
    Entries = Units == 2 ? QStringList{QStringLiteral("millimeter"), QStringLiteral("meter")}
                         : QStringList{QStringLiteral("inch"), QStringLiteral("foot")};
    if (withUnknown)
        Entries.append(kUnknownUnit);
    Selected = EntryIndex(Scale);
    if (Selected < 0)
        Selected = withUnknown ? static_cast<int>(Entries.size()) - 1 : 0;
}

// An empty value means the large unit, metre or foot. A name not in the list is kept in Scale,
// with unknown selected.
void CadUnitModel::SetScale(const QString &value)
{
    if (value != Scale || Scale.isEmpty())
        Scale = !value.isEmpty() ? value : (Units == 2 ? QStringLiteral("meter") : QStringLiteral("foot"));
    LoadScaleList(true);
    Selected = EntryIndex(Scale);
    if (Selected < 0)
        Selected = static_cast<int>(Entries.size()) - 1;
}

void CadUnitModel::SetUnits(int value)
{
    // Kinds outside 1 to 3 become 1, so 0 or 4 counts as English.
    ScaleFormModel::SetUnits(value < 1 || value > 3 ? 1 : value);
    // The form never offers the two English kinds: English units keep the one they came with.
    ArchitecturalVisible = false;
    EngineeringVisible = false;
    LoadScaleList(true);
    UnitsItem = Units == 2 ? QStringLiteral("Metric") : QStringLiteral("English");
    ElevationFirstItem = Units == 2 ? QStringLiteral("Meters") : QStringLiteral("Feet");
}

// Resets the unit to a default for the kind: metre for 2, foot for 3 and inch for 1. The callback
// comes last, so that it sees the finished state.
void CadUnitModel::UnitsChanged()
{
    LoadScaleList(true);
    if (Units == 2) {
        SetScale(QStringLiteral("meter"));
        Factor = 1;
        ElevationFirstItem = QStringLiteral("Meters");
    } else if (Units == 3) {
        SetScale(QStringLiteral("foot"));
        Factor = 1;
        ElevationFirstItem = QStringLiteral("Feet");
    } else {
        SetScale(QStringLiteral("inch"));
        Factor = 1.0 / 12;
        ElevationFirstItem = QStringLiteral("Feet");
    }
    DisplayFeetVisible = false;
    if (OnChangeUnits)
        OnChangeUnits(Units);
}

void CadUnitModel::UnitsGroupClicked(bool metric)
{
    ScaleFormModel::UnitsGroupClicked(metric);
    // The position is applied again so that Scale and Factor belong to the entry now at that
    // place.
    ChooseEntry(Selected);
}

double CadUnitModel::GetAutoScaleFactor() const
{
    // An inch gives 1/12 * 1200 = 100, a foot 1200. Metric sizes are also turned into feet;
    // SetAutoScaleFactor() undoes both steps.
    return Factor * 1200 * (Units == 2 ? kFeetPerMetre : 1);
}

void CadUnitModel::SetAutoScaleFactor(double value)
{
    if (Units == 2)
        ApplyFactor(true, value / kFeetPerMetre);
    else
        ApplyFactor(false, value);
}

void CadUnitModel::ApplyFactor(bool flag, double value)
{
    // Zero carries no size, so the selected entry supplies the factor, or 1 if nothing is
    // selected.
    if (value != 0)
        Factor = value / 1200;
    else if (Selected < 0)
        Factor = 1;
    else
        ChooseEntry(Selected);
    ShowFactor(flag, Factor);
}

void CadUnitModel::UpdateControls()
{
    ScaleFormModel::UpdateControls();
    if (!DualScales)
        Caption = QStringLiteral("CAD Drawing Unit");
    else
        Caption =
            XScale ? QStringLiteral("CAD Drawing Unit (Horizontal)") : QStringLiteral("CAD Drawing Unit (Vertical)");
}

// An index outside the list changes nothing. The unknown entry, index 2, takes 1 in metric units
// and 1/12 in English ones.
void CadUnitModel::ChooseEntry(int index)
{
    if (index < 0 || index >= Entries.size())
        return;
    ScaleFormModel::ChooseEntry(index);
    Scale = Entries.at(index);
    if (Units == 2) {
        Factor = index == 0 ? 0.001 : 1;
        ElevationFirstItem = QStringLiteral("Meters");
    } else {
        Factor = index == 1 ? 1 : 1.0 / 12;
        ElevationFirstItem = QStringLiteral("Feet");
        DisplayFeetEnabled = index != 1;
    }
    ShowFactor(false, Factor);
}

void CadUnitModel::AfterShow()
{
    ScaleFormModel::AfterShow();
    ShowFactor(false, Factor);
}

void CadUnitModel::Showing()
{
    ArchitecturalVisible = false;
    EngineeringVisible = false;
    if (!Phase_2)
        return;
    // The name is derived from Factor first; the check after it may ask the user and replace both.
    SetScale(DrawingUnitName(Units, Factor));
    DrawingUnitCheck();
}

// Answer 1 runs the unit check and is turned into 0; other answers pass through unchanged.
int CadUnitModel::AutoScaleAnswered(int answer)
{
    if (answer != 1)
        return answer;
    DrawingUnitCheck();
    return 0;
}

void CadUnitModel::ManualFactor(double factor)
{
    // Zero is no unit size, so the present factor stays.
    if (factor == 0)
        return;
    Factor = factor;
    ShowFactor(false, Factor);
    DrawingUnitCheck();
}

void CadUnitModel::setAllowDisplayFeet(bool value)
{
    AllowDisplayFeet = value;
    DisplayFeetVisible = false;
}

// The unit comes with its article, as in "an inch", because it is placed in the sentence twice.
bool CadUnitModel::askUnit(const QString &unit)
{
    const QString text = QStringLiteral("The drawing unit appears to be ") + unit +
        QStringLiteral(". Press \"Yes\" if you want to set the drawing unit to ") + unit + QStringLiteral(".");
    return ask(QStringLiteral("Set Drawing Unit"), text, rtl::TMsgDlgType::mtConfirmation, rtl::mbYesNo, rtl::mbYes) ==
        rtl::mrYes;
}

void CadUnitModel::selectEntry(int index)
{
    // Index 2 exists only with the unknown entry, so a shorter list is loaded again first.
    if (Entries.size() < 3)
        LoadScaleList(true);
    Selected = index < Entries.size() ? index : static_cast<int>(Entries.size()) - 1;
}

void CadUnitModel::DrawingUnitCheck()
{
    const double f = Factor;
    ElevationVisible = false;
    if (Units == 2) {
        ElevationVisible = AllowDisplayFeet;
        selectEntry(2);
        if (within(f, 0.98, 1.02)) {
            if (askUnit(QStringLiteral("a meter"))) {
                Factor = 1;
                selectEntry(1);
                ElevationVisible = false;
            }
        } else if (within(f * 1000, 0.98, 1.02)) {
            if (askUnit(QStringLiteral("a millimeter"))) {
                Factor = 0.001;
                selectEntry(0);
                ElevationVisible = false;
            }
        }
    } else {
        selectEntry(2);
        if (within(f, 0.98, 1.02)) {
            if (askUnit(QStringLiteral("a foot"))) {
                Factor = 1;
                selectEntry(1);
            }
        } else if (!within(f, 0.98 / 12, 1.02 / 12)) {
            ElevationVisible = AllowDisplayFeet;
        } else if (askUnit(QStringLiteral("an inch"))) {
            Factor = 1.0 / 12;
            selectEntry(0);
            ElevationVisible = AllowDisplayFeet;
        }
    }
    // Taken after the questions, so that Scale names the entry finally selected.
    Scale = Entries.value(Selected);
    ShowFactor(true, Factor);
}
