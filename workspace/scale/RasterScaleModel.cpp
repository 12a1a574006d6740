/*
 * Keeps the scale text, the factor and the selected list entry in step, whichever of them changes
 * first. SetScale takes a text and rebuilds the list but leaves Factor alone, while ApplyFactor
 * and ManualFactor take a factor and derive Scale from the standard scale found for it. A change
 * of units runs the text first and the factor second, so the factor's lookup has the last word on
 * Scale. The list is built from Units, so Units must be set before either.
 */
#include "workspace/scale/RasterScaleModel.h"

#include "model/DrawingHelpers.h"
#include "platform/rtl/NumberText.h"

UnitsStart StartingScaleOfUnits(int units)
{
    if (units == 2)
        return {QStringLiteral("1:1000"), 1000};
    if (units == 3)
        return {QStringLiteral("1:100"), 1200};
    return {kEighthInchScale, 96};
}

QString RasterScaleModel::DefaultScale(int units)
{
    if (units == 2)
        return QStringLiteral("1:250");
    if (units == 3)
        return QStringLiteral("1:20");
    return kEighthInchScale;
}

// Matches DefaultScale. Engineering ratios are feet to the inch, so "1:20" gives 20 x 12 = 240;
// metric uses the ratio itself.
double RasterScaleModel::DefaultFactor(int units)
{
    if (units == 2)
        return 250;
    if (units == 3)
        return 240;
    return 96;
}

void RasterScaleModel::LoadScaleList(bool withNonstandard)
{
    Entries.clear();
    const TScaleInfoArray &rows = StandardScales(Units == 2 || Units == 3 ? Units : 1);
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        if (!row->Scale.isEmpty())
            Entries.append(row->Scale);
    if (withNonstandard)
        Entries.append(kNonstandardScale);
    Selected = Scale.isEmpty() ? -1 : EntryIndex(Scale);
    // An empty text, or one the list lacks, selects the last entry, "Nonstandard", or the first
    // when that entry was not asked for.
    if (Selected < 0 && !Entries.isEmpty())
        Selected = withNonstandard ? static_cast<int>(Entries.size()) - 1 : 0;
}

void RasterScaleModel::SetScale(const QString &value)
{
    if (value != Scale || Scale.isEmpty())
        Scale = value.isEmpty() ? DefaultScale(Units) : value;
    LoadScaleList(true);
}

void RasterScaleModel::SetUnits(int value)
{
    ScaleFormModel::SetUnits(value < 1 || value > 3 ? 1 : value);
    LoadScaleList(true);
    UnitsItem = Units == 2 ? QStringLiteral("Metric") : QStringLiteral("English");
}

void RasterScaleModel::UnitsChanged()
{
    const UnitsStart start = StartingScaleOfUnits(Units);
    SetScale(start.scale);
    SetFactor(start.factor);
    // No entry has index -1, so until OldIndex is set again a choice applies without a question.
    OldIndex = -1;
    ArchitecturalVisible = Units != 2;
    EngineeringVisible = Units != 2;
    if (OnChangeUnits)
        OnChangeUnits(Units);
}

void RasterScaleModel::ApplyFactor(bool, double value)
{
    Factor = value != 0 ? value : DefaultFactor(Units);
    ShowFactor(false, Factor);
    QString name;
    const int row = FindStandardScale(Units, Factor, name);
    Scale = name;
    if (row >= 0) {
        const int entry = EntryIndex(name);
        Selected = entry >= 0 ? entry : (Entries.isEmpty() ? -1 : 0);
    }
}

void RasterScaleModel::UpdateControls()
{
    ScaleFormModel::UpdateControls();
    if (!DualScales)
        Caption = QStringLiteral("Scale");
    else
        Caption = XScale ? QStringLiteral("Horizontal Scale") : QStringLiteral("Vertical Scale");
}

void RasterScaleModel::applyRow(const QString &text, double factor)
{
    Scale = text;
    Factor = factor;
    ShowFactor(false, Factor);
}

void RasterScaleModel::ChooseEntry(int index)
{
    const bool reChosen = index == OldIndex;
    ScaleFormModel::ChooseEntry(index);
    if (index < 0 || index >= Entries.size())
        return;
    const QString text = Entries.at(index);
    // "Nonstandard" matches no row, so choosing it leaves this loop without touching Scale or
    // Factor.
    for (const TScaleInfo &row : StandardScales(Units)) {
        if (row.Scale.isEmpty() || row.Scale != text)
            continue;
        // The same entry chosen again may follow a typed factor: with Factor 100 and a row of 96
        // the user is asked, and any answer but Yes keeps 100.
        if (!reChosen) {
            applyRow(row.Scale, row.Factor);
        } else if (row.Factor != Factor) {
            const QString question = QStringLiteral("Change scale factor to ") +
                rtl::FormatFixed(row.Factor, 2, rtl::LocaleDecimalMark()) + QStringLiteral("?");
            if (ask(QStringLiteral("Scale"), question, rtl::TMsgDlgType::mtConfirmation, rtl::mbYesNo) == rtl::mrYes)
                applyRow(row.Scale, row.Factor);
        }
        return;
    }
}

void RasterScaleModel::Showing()
{
    if (!Phase_2)
        return;
    QString name;
    FindStandardScale(Units, Factor, name);
    SetScale(name);
}

void RasterScaleModel::ManualFactor(double factor)
{
    // Zero is ignored here, whereas ApplyFactor replaces it with the default.
    if (factor == 0)
        return;
    Factor = factor;
    ShowFactor(false, Factor);
    QString name;
    const int row = FindStandardScale(Units, Factor, name);
    Scale = name;
    const int entry = row >= 0 ? EntryIndex(name) : -1;
    Selected = entry >= 0 ? entry : static_cast<int>(Entries.size()) - 1;
    // Filling comes last because LoadScaleList selects by the Scale set above.
    if (Entries.isEmpty())
        LoadScaleList(true);
}
