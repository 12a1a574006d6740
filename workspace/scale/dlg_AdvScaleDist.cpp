/*
 * Asks for a known distance in feet, meters or millimeters and gives it back in feet or meters.
 * ScaleDistanceEntry holds the unit rules without widgets, and the dialog keeps one that its
 * setters fill. Those setters only store, so they must run before FormShow, which sets the visible
 * groups and the instruction from them. After that the distance is read from the text at each
 * call, and done() holds back an OK on a number that is not above zero.
 */
#include "workspace/scale/dlg_AdvScaleDist.h"

#include "platform/rtl/Rounding.h"
#include "workspace/FormLayout.h"
#include "workspace/scale/ScaleFormModel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

QString ScaleDistanceEntry::Instruction() const
{
    if (Units != 2)
        return QStringLiteral("Enter the distance in feet.");
    return AllowMillimeters ? QStringLiteral("Enter the distance in meters or millimeters.")
                            : QStringLiteral("Enter the distance in meters.");
}

// The old fraction is replaced, not added to, so repeated edits do not pile up while the numerator
// stays below the denominator: 12.25 with 6 and 12 gives 12 + 0.5 = 12.5, and 3 and 12 after that
// gives 12.25.
double ScaleDistanceEntry::WithFraction(double distance, double numerator, double denominator)
{
    if (denominator == 0)
        return distance;
    return static_cast<double>(rtl::Trunc(distance)) + numerator / denominator;
}

// The millimeter choice counts only under the conditions that show its group. With units 2 and
// millimeters allowed and chosen, 1500 becomes 1.5; with units 1 it stays 1500.
double ScaleDistanceEntry::Distance(double typed) const
{
    return Units == 2 && AllowMillimeters && Millimeters ? typed / 1000 : typed;
}

TdlgAdvScaleDist::TdlgAdvScaleDist(QWidget *parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvScaleDist"));
    setWindowTitle(QStringLiteral("Scale Distance"));
    resize(372, 266);
    PosSaver->DefaultWidth = 372;
    PosSaver->DefaultHeight = 266;
    setINISection(QStringLiteral("Scale Distance Dialog"));

    auto *column = new QVBoxLayout;
    ClientArea(pnlDlgMain, column);
    lblInstruction = new TZavAdvLabel;
    lblInstruction->setWordWrap(true);
    edtDistance = new TZavAdvEdit;
    edtDistance->setObjectName(QStringLiteral("edtDistance"));
    edtDistance->setText(ShownFixed(0, 15, 4));
    column->addWidget(lblInstruction);
    column->addWidget(edtDistance);

    auto *fraction = new QHBoxLayout;
    gbFraction = MakeGroup(QStringLiteral("Fraction Calculator"), nullptr, fraction);
    edtNumerator = new TZavAdvEdit;
    edtNumerator->setObjectName(QStringLiteral("edtNumerator"));
    edtNumerator->setText(QStringLiteral("0"));
    edtDenominator = new TZavAdvEdit;
    edtDenominator->setObjectName(QStringLiteral("edtDenominator"));
    edtDenominator->setText(QStringLiteral("12"));
    fraction->addWidget(edtNumerator);
    fraction->addWidget(new TZavAdvLabel(QStringLiteral("/")));
    fraction->addWidget(edtDenominator);
    column->addWidget(gbFraction);

    auto *units = new QHBoxLayout;
    rgUnits = new TZavAdvOfficeRadioGroup;
    rgUnits->Caption = QStringLiteral("Units");
    rgUnits->setContentsMargins(4, 18, 4, 4);
    ClientArea(rgUnits, units);
    rbMeters = new TZavAdvOfficeRadioButton(QStringLiteral("meters"));
    rbMillimeters = new TZavAdvOfficeRadioButton(QStringLiteral("millimeters"));
    rbMeters->setChecked(true);
    units->addWidget(rbMeters);
    units->addWidget(rbMillimeters);
    column->addWidget(rgUnits);
    column->addStretch();

    // textEdited fires for the user's typing but not for setText, so filling these fields from
    // code does not recalculate the distance.
    connect(edtNumerator, &QLineEdit::textEdited, this, [this] { fractionChanged(); });
    connect(edtDenominator, &QLineEdit::textEdited, this, [this] { fractionChanged(); });
}

// The radio button holds the millimeter choice and fEntry is not updated with it, so a conversion
// has to go through this copy.
ScaleDistanceEntry TdlgAdvScaleDist::entry() const
{
    ScaleDistanceEntry e = fEntry;
    e.Millimeters = rbMillimeters->isChecked();
    return e;
}

void TdlgAdvScaleDist::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    gbFraction->setVisible(fEntry.FractionVisible());
    rgUnits->setVisible(fEntry.UnitsGroupVisible());
    // This replaces any text given to setInstruction before the form was shown.
    setInstruction(fEntry.Instruction());
    // The distance is typed straight away and Return takes it.
    btnCancel->setDefault(false);
    btnOK->setDefault(true);
    edtDistance->setFocus();
    edtDistance->selectAll();
}

void TdlgAdvScaleDist::fractionChanged()
{
    double numerator = 0, denominator = 0, distance = 0;
    // A part that does not read as a number, or a denominator of 0, leaves the typed distance as
    // it is.
    if (!ReadShownNumber(edtNumerator->text(), numerator) || !ReadShownNumber(edtDenominator->text(), denominator) ||
        denominator == 0)
        return;
    // The result is not checked, so an unreadable distance does not stop the calculation.
    ReadShownNumber(edtDistance->text(), distance);
    edtDistance->setText(ShownFixed(ScaleDistanceEntry::WithFraction(distance, numerator, denominator), 15, 4));
}

bool TdlgAdvScaleDist::DistanceIsNumber() const
{
    double typed = 0;
    return ReadShownNumber(edtDistance->text(), typed);
}

double TdlgAdvScaleDist::Distance() const
{
    double typed = 0;
    if (!ReadShownNumber(edtDistance->text(), typed))
        return 0;
    return entry().Distance(typed);
}

void TdlgAdvScaleDist::done(int result)
{
    // A text that is no number is the caller's to report; a number must be a length.
    if (result == rtl::mrOk && DistanceIsNumber() && Distance() <= 0) {
        DoMessageEvent(QStringLiteral("Scale Distance"),
                       QStringLiteral("The distance must be greater than zero. Please enter the known distance again."),
                       rtl::TMsgDlgType::mtWarning, {rtl::mbOK}, 0, rtl::mbOK);
        edtDistance->setFocus();
        edtDistance->selectAll();
        // Leaving without the base call keeps the dialog open for another try; Cancel does not
        // come this way, as its result is not mrOk.
        return;
    }
    TdlgAdvBasePanelNP::done(result);
}
