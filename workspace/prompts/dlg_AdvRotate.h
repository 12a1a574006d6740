#pragma once
#include "dialogs/ZavAdvBaseDlgNPForm.h"
#include "dialogs/ZavAdvControlsLabels.h"

// The three up-downs of the rotation dialog: whole degrees, tenths and hundredths. A digit that
// would leave 0 to 9 is refused and carries into the next larger place instead.
struct RotationDigits
{
    int Units = 0;
    int Tenths = 0;
    int Hundredths = 0;

    // Each answers whether the edit is rewritten (a carry is not written).
    bool UnitsClicked(int units);
    bool TenthsClicked(int tenths);
    bool HundredthsClicked(int hundredths);
    // The units, a point, the tenths digit and the hundredths digit.
    QString Text() const;
};

class TdlgAdvRotate : public TdlgAdvBaseNP
{
    Q_OBJECT
public:
    explicit TdlgAdvRotate(QWidget *parent = nullptr);

    static const QString kInstruction;

    // The edit's value in whole hundredths of a degree, counterclockwise positive; 0 when the
    // text is no rotation.
    int Rotation() const;

    TZavAdvLabel *lblInstruction;
    TZavAdvEdit *edtRotation;
    TZavAdvUpDown *udUnits;
    TZavAdvUpDown *udTenths;
    TZavAdvUpDown *udHundredths;

    // A rotation outside -180 to 180 or no number keeps the dialog open with the edit marked.
    void done(int result) override;

private:
    void clicked(bool (RotationDigits::*step)(int), int value);
    void showDigits();

    RotationDigits fDigits;
    bool fShowing = false;
};
