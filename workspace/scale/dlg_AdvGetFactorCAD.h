#pragma once
#include "dialogs/ZavAdvBaseDlgNPForm.h"
#include "dialogs/ZavAdvControlsLabels.h"

// The plain factor dialog: one factor, typed.
class TdlgAdvGetFactorCAD : public TdlgAdvBaseNP
{
    Q_OBJECT
public:
    explicit TdlgAdvGetFactorCAD(QWidget *parent = nullptr);

    int Units() const { return fUnits; }
    void setUnits(int value) { fUnits = value; }
    // The typed factor; 0 when the text is no number.
    double Factor() const;

    TZavAdvGroupBox *gbFactor;
    TZavAdvLabel *lblFactor;
    TZavAdvEdit *edtFactor;

private:
    int fUnits = 1;
};
