/*
 * Runs the rotation dialog, where an angle is typed or stepped with three up-downs. A step goes
 * through clicked() to RotationDigits, which stores the digit or carries it; the up-downs are then
 * set back from the stored digits. The result is read from the edit's text, not from the digits,
 * and OK is held back until that text validates.
 */
#include "workspace/prompts/dlg_AdvRotate.h"

#include "platform/rtl/Rounding.h"
#include "workspace/FormLayout.h"
#include "workspace/scale/ScaleFormModel.h"

#include <QGridLayout>

namespace {

// A place that leaves 0 to 9 carries into the larger place.
void carry(int &place, int &larger)
{
    // With 3 in the larger place, -1 becomes 9 and the larger place 2, while 10 becomes 0 and the
    // larger place 4. One step is enough because the up-downs stop at -1 and 10.
    if (place < 0) {
        place = 9;
        --larger;
    } else if (place > 9) {
        place = 0;
        ++larger;
    }
}

} // namespace

bool RotationDigits::UnitsClicked(int units)
{
    Units = units;
    return true;
}

bool RotationDigits::TenthsClicked(int tenths)
{
    Tenths = tenths;
    if (tenths >= 0 && tenths <= 9)
        return true;
    carry(Tenths, Units);
    return false;
}

bool RotationDigits::HundredthsClicked(int hundredths)
{
    Hundredths = hundredths;
    if (hundredths >= 0 && hundredths <= 9)
        return true;
    // The hundredths must carry first, as that can push the tenths out of range in turn: 1.9 with
    // hundredths 10 gives tenths 10, then tenths 0 and units 2.
    carry(Hundredths, Tenths);
    carry(Tenths, Units);
    return false;
}

QString RotationDigits::Text() const
{
    return QString::number(Units) + u'.' + QString::number(Tenths) + QString::number(Hundredths);
}

const QString TdlgAdvRotate::kInstruction = QStringLiteral(
    "Enter the desired rotation in degrees. Positive values result in a counterclockwise rotation. Negative values "
    "result in a clockwise rotation. Accuracy is 1/100th of a degree.");

TdlgAdvRotate::TdlgAdvRotate(QWidget *parent) : TdlgAdvBaseNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvRotate"));
    setWindowTitle(QStringLiteral("Rotation"));
    setINISection(QStringLiteral("Rotation Dialog"));
    // Return keeps the angle typed, as OK does.
    btnCancel->setDefault(false);
    btnOK->setDefault(true);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(8, 8, 8, 49);
    ClientArea(pnlDlgMain, grid);
    lblInstruction = new TZavAdvLabel(kInstruction);
    lblInstruction->setWordWrap(true);
    edtRotation = new TZavAdvEdit;
    edtRotation->setObjectName(QStringLiteral("edtRotation"));
    edtRotation->MinValue = -180;
    edtRotation->MaxValue = 180;
    edtRotation->MinMaxEnable = true;
    edtRotation->setText(QStringLiteral("0.00"));
    udUnits = new TZavAdvUpDown;
    udUnits->setRange(-180, 180);
    udTenths = new TZavAdvUpDown;
    // One step beyond the digits at each end, so that a click past 0 or 9 arrives as -1 or 10 and
    // can carry.
    udTenths->setRange(-1, 10);
    udHundredths = new TZavAdvUpDown;
    udHundredths->setRange(-1, 10);
    grid->addWidget(lblInstruction, 0, 0, 1, 4);
    grid->addWidget(new TZavAdvLabel(QStringLiteral("Rotation")), 1, 0);
    grid->addWidget(edtRotation, 1, 1, 1, 3);
    grid->addWidget(new TZavAdvLabel(QStringLiteral("1")), 2, 1);
    grid->addWidget(new TZavAdvLabel(QStringLiteral("0.1")), 2, 2);
    grid->addWidget(new TZavAdvLabel(QStringLiteral("0.01")), 2, 3);
    grid->addWidget(udUnits, 3, 1);
    grid->addWidget(udTenths, 3, 2);
    grid->addWidget(udHundredths, 3, 3);

    connect(udUnits, &QSpinBox::valueChanged, this, [this](int v) { clicked(&RotationDigits::UnitsClicked, v); });
    connect(udTenths, &QSpinBox::valueChanged, this, [this](int v) { clicked(&RotationDigits::TenthsClicked, v); });
    connect(udHundredths, &QSpinBox::valueChanged, this,
            [this](int v) { clicked(&RotationDigits::HundredthsClicked, v); });
}

void TdlgAdvRotate::clicked(bool (RotationDigits::*step)(int), int value)
{
    // Setting an up-down from showDigits() emits valueChanged again; without this check that would
    // be taken for a click.
    if (fShowing)
        return;
    if ((fDigits.*step)(value))
        edtRotation->setText(fDigits.Text());
    // Also needed after a carry, to replace the -1 or 10 still standing in the up-down.
    showDigits();
}

void TdlgAdvRotate::showDigits()
{
    fShowing = true;
    udUnits->setValue(fDigits.Units);
    udTenths->setValue(fDigits.Tenths);
    udHundredths->setValue(fDigits.Hundredths);
    fShowing = false;
}

int TdlgAdvRotate::Rotation() const
{
    double degrees = 0;
    if (!ReadShownNumber(edtRotation->text(), degrees) || degrees < -180 || degrees > 180)
        return 0;
    // Rounded because the product can fall just short: 0.29 * 100 is slightly below 29 in a double
    // and would be cut to 28.
    return rtl::RoundToInt(degrees * 100);
}

void TdlgAdvRotate::done(int result)
{
    // Only OK is checked, so Cancel closes the dialog whatever the edit holds. Returning before
    // the base done() is what keeps it open.
    if (result == rtl::mrOk && !edtRotation->Validate()) {
        edtRotation->setFocus();
        return;
    }
    TdlgAdvBaseNP::done(result);
}
