/*
 * Computes a scale factor from a drawing length set equal to a real length, and lets the user
 * overtype the result. Typing in a length or fraction box goes through edited, which reads all
 * four boxes into a FactorEntry, recalculates and writes the factor box. The factor box itself is
 * not connected to anything: Factor reads its text when asked, so a factor typed there counts
 * until another box is edited.
 */
#include "workspace/scale/dlg_AdvGetFactor.h"

#include "workspace/FormLayout.h"
#include "workspace/scale/ScaleFormModel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

void FactorEntry::setUnits(int units)
{
    Units = units;
    // This is the factor for equal counts on both sides, 1 cm = 1 m or 1 in = 1 ft; the lengths
    // already held are not used.
    Factor = units == 2 ? 100 : 12;
}

void FactorEntry::InchesOrFeetChanged()
{
    // For example, 0.25 in = 1 ft gives 1 x 12 / 0.25 = 48. With 0 inches the last factor stays.
    if (Inches != 0)
        Factor = Feet * (Units == 2 ? 100 : 12) / Inches;
}

void FactorEntry::FractionChanged()
{
    if (Denominator == 0)
        return;
    // With 1 / 8 and 1 ft, inches become 0.125 and the factor 96.
    Inches = Numerator / Denominator;
    InchesOrFeetChanged();
}

TdlgAdvGetFactor::TdlgAdvGetFactor(QWidget *parent) : TdlgAdvBaseNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvGetFactor"));
    setWindowTitle(QStringLiteral("Enter Scale Factor"));
    resize(404, 263);
    PosSaver->DefaultWidth = 404;
    PosSaver->DefaultHeight = 263;
    setINISection(QStringLiteral("Scale Factor Dialog"));
    // Return keeps the factor typed, as OK does.
    btnCancel->setDefault(false);
    btnOK->setDefault(true);

    // OK and Cancel keep the bottom right corner; the two groups stand above them.
    auto *column = new QVBoxLayout;
    column->setContentsMargins(8, 8, 8, 49);
    ClientArea(pnlDlgMain, column);
    auto *grid = new QGridLayout;
    gbScaleInfo = MakeGroup(QStringLiteral("Enter the Scale Information:"), nullptr, grid);
    column->addWidget(gbScaleInfo);
    edtInches = new TZavAdvEdit;
    edtInches->setObjectName(QStringLiteral("edtInches"));
    lblInches = new TZavAdvLabel(QStringLiteral("in"));
    edtFeet = new TZavAdvEdit;
    edtFeet->setObjectName(QStringLiteral("edtFeet"));
    lblFeet = new TZavAdvLabel(QStringLiteral("ft"));
    edtNumerator = new TZavAdvEdit;
    edtNumerator->setObjectName(QStringLiteral("edtNumerator"));
    edtDenominator = new TZavAdvEdit;
    edtDenominator->setObjectName(QStringLiteral("edtDenominator"));
    grid->addWidget(edtInches, 0, 0);
    grid->addWidget(lblInches, 0, 1);
    grid->addWidget(new TZavAdvLabel(QStringLiteral("=")), 0, 2);
    grid->addWidget(edtFeet, 0, 3);
    grid->addWidget(lblFeet, 0, 4);
    grid->addWidget(new TZavAdvLabel(QStringLiteral("fraction calculator")), 1, 0, 1, 5);
    grid->addWidget(edtNumerator, 2, 0);
    grid->addWidget(new TZavAdvLabel(QStringLiteral("/")), 2, 1);
    grid->addWidget(edtDenominator, 2, 3);

    auto *row = new QHBoxLayout;
    gbFactor = MakeGroup(QString(), nullptr, row);
    column->addWidget(gbFactor);
    edtFactor = new TZavAdvEdit;
    edtFactor->setObjectName(QStringLiteral("edtFactor"));
    row->addWidget(new TZavAdvLabel(QStringLiteral("Factor:")));
    row->addWidget(edtFactor);

    // This overload hides the widget's own show() inside the class, so displaying the dialog from
    // here needs a qualified call.
    show(fEntry);
    // The box starts at 0 although the entry holds 12; setUnits puts the starting factor in, so
    // call it before running the dialog.
    edtFactor->setText(ShownFixed(0, 8, 4));
    connect(edtInches, &QLineEdit::textEdited, this, [this] { edited(false); });
    connect(edtFeet, &QLineEdit::textEdited, this, [this] { edited(false); });
    connect(edtNumerator, &QLineEdit::textEdited, this, [this] { edited(true); });
    connect(edtDenominator, &QLineEdit::textEdited, this, [this] { edited(true); });
}

void TdlgAdvGetFactor::setUnits(int value)
{
    fEntry.setUnits(value);
    lblInches->setText(value == 2 ? QStringLiteral("cm") : QStringLiteral("in"));
    lblFeet->setText(value == 2 ? QStringLiteral("m") : QStringLiteral("ft"));
    edtFactor->setText(ShownFixed(fEntry.Factor, 8, 4));
}

// Reads the shown text and not the entry, so the result carries the display's rounding: 7 in = 1
// ft gives 1.7143.
double TdlgAdvGetFactor::Factor() const
{
    double value = 0;
    return ReadShownNumber(edtFactor->text(), value) ? value : 0;
}

void TdlgAdvGetFactor::edited(bool fraction)
{
    if (fFilling)
        return;
    // Working on a copy keeps the old inches for the comparison below.
    FactorEntry entry = fEntry;
    // A text that is no number leaves the value it had.
    ReadShownNumber(edtInches->text(), entry.Inches);
    ReadShownNumber(edtFeet->text(), entry.Feet);
    ReadShownNumber(edtNumerator->text(), entry.Numerator);
    ReadShownNumber(edtDenominator->text(), entry.Denominator);
    if (fraction)
        entry.FractionChanged();
    else
        entry.InchesOrFeetChanged();
    const bool inchesMoved = entry.Inches != fEntry.Inches && fraction;
    fEntry = entry;
    fFilling = true;
    // Only a fraction edit rewrites the inches box. When the user types inches directly, the text
    // is left alone so that it is not reformatted under the cursor.
    if (inchesMoved)
        edtInches->setText(ShownFixed(fEntry.Inches, 15, 2));
    edtFactor->setText(ShownFixed(fEntry.Factor, 8, 4));
    fFilling = false;
}

void TdlgAdvGetFactor::show(const FactorEntry &entry)
{
    fFilling = true;
    edtInches->setText(ShownFixed(entry.Inches, 15, 2));
    edtFeet->setText(ShownFixed(entry.Feet, 15, 2));
    edtNumerator->setText(ShownFixed(entry.Numerator, 15, 2));
    edtDenominator->setText(ShownFixed(entry.Denominator, 15, 2));
    fFilling = false;
}
