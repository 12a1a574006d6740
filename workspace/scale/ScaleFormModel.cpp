/*
 * Holds the rules of a scale form that do not depend on what a factor means, plus the number
 * formatting and reading that the scale dialogs share. A click on units runs through userUnits,
 * which sets the units, clears the skew and only then calls the descendant's UnitsChanged, so that
 * step already sees the new units. Results stay in plain fields for the form to copy to its
 * widgets.
 */
#include "workspace/scale/ScaleFormModel.h"

#include "platform/rtl/NumberText.h"

#include <cmath>

QString ShownFixed(double value, int precision, int decimals)
{
    const QChar mark = rtl::LocaleDecimalMark();
    if (value == 0 || !std::isfinite(value))
        return rtl::FormatFixed(value, decimals, mark);
    // The exponent is one less than the count of whole digits. With precision 8 and 4 decimals,
    // 12345.6789 gives exponent 4, so 3 decimals are kept and the text is 12345.6790.
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    if (exponent + 1 > precision)
        return rtl::FloatToStr(value, precision, mark);
    // Digits beyond the precision are rounded away before the decimals are padded with zeros.
    const int kept = std::min(decimals, precision - exponent - 1);
    double rounded = value;
    if (kept < decimals)
        rtl::TryStrToFloat(rtl::FormatFixed(value, std::max(kept, 0)), rounded);
    return rtl::FormatFixed(rounded, decimals, mark);
}

bool ReadShownNumber(const QString &text, double &value)
{
    QString plain = text.trimmed();
    plain.replace(rtl::LocaleDecimalMark(), u'.');
    return rtl::TryStrToFloat(plain, value);
}

ScaleFormModel::~ScaleFormModel() = default;

int ScaleFormModel::ask(const QString &caption, const QString &text, rtl::TMsgDlgType type, rtl::TMsgDlgButtons buttons,
                        rtl::TMsgDlgBtn defaultButton) const
{
    return Ask ? Ask(caption, text, type, buttons, defaultButton) : 0;
}

void ScaleFormModel::LoadScaleList(bool)
{
    ScaleSkew = 0;
}

void ScaleFormModel::SetUnits(int value)
{
    Units = value;
    ArchitecturalVisible = value != 2;
    EngineeringVisible = value != 2;
    // Metric leaves ArchitecturalChecked alone, so a later click on English returns to the kind
    // that was checked before.
    if (value == 1)
        ArchitecturalChecked = true;
    else if (value == 3)
        ArchitecturalChecked = false;
}

void ScaleFormModel::UpdateControls()
{
    // Under dual scales the vertical run keeps the units of the horizontal one.
    UnitsEnabled = !DualScales || XScale;
}

void ScaleFormModel::setDualScales(bool value)
{
    DualScales = value;
    UpdateControls();
}

void ScaleFormModel::setXScale(bool value)
{
    XScale = value;
    UpdateControls();
}

void ScaleFormModel::userUnits(int units)
{
    SetUnits(units);
    ScaleSkew = 0;
    UnitsChanged();
}

void ScaleFormModel::ArchitecturalClicked()
{
    ArchitecturalChecked = true;
    userUnits(1);
}

void ScaleFormModel::EngineeringClicked()
{
    ArchitecturalChecked = false;
    userUnits(3);
}

void ScaleFormModel::UnitsGroupClicked(bool metric)
{
    userUnits(metric ? 2 : (ArchitecturalChecked ? 1 : 3));
}

void ScaleFormModel::ChooseEntry(int index)
{
    ScaleSkew = 0;
    Selected = index;
}

void ScaleFormModel::AfterShow()
{
    if (Entries.isEmpty()) {
        // Filling the list may also set a factor in a descendant, so the factor the form was
        // opened with is put back afterwards.
        const double before = Factor;
        LoadScaleList(false);
        Factor = before;
    }
    OldIndex = Selected;
    FactorText = ShownFixed(Factor, 10, 2);
}

void ScaleFormModel::ShowFactor(bool flag, double value)
{
    // With the flag set, a metric factor shows as its reciprocal: 0.004 shows as 250.0000. Zero is
    // caught before the division.
    if (Units != 2 || !flag)
        FactorText = ShownFixed(value, 8, 4);
    else if (value == 0)
        FactorText = QStringLiteral("Unknown");
    else
        FactorText = ShownFixed(1 / value, 8, 4);
}

int ScaleFormModel::EntryIndex(const QString &text) const
{
    for (int i = 0; i < Entries.size(); ++i)
        if (Entries.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
