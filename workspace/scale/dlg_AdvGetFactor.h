#pragma once
#include "dialogs/ZavAdvBaseDlgNPForm.h"
#include "dialogs/ZavAdvControlsLabels.h"

// The arithmetic of the factor-entry dialog: a length on the drawing (inches or centimetres,
// maybe typed as a fraction) equals a real length (feet or metres).
struct FactorEntry
{
    int Units = 1;
    double Inches = 1;
    double Feet = 1;
    double Numerator = 1;
    double Denominator = 1;
    double Factor = 12;

    // Units 2 measure in centimetres and metres (100 to the metre), others in inches and feet.
    void setUnits(int units);
    // Factor := feet x 100 or 12 / inches, unless inches is 0.
    void InchesOrFeetChanged();
    // Inches := numerator / denominator, unless the denominator is 0; then as above.
    void FractionChanged();
};

class TdlgAdvGetFactor : public TdlgAdvBaseNP
{
    Q_OBJECT
public:
    explicit TdlgAdvGetFactor(QWidget *parent = nullptr);

    int Units() const { return fEntry.Units; }
    void setUnits(int value);
    // The calculator's value; 0 when the text is no number.
    double Factor() const;
    const FactorEntry &Entry() const { return fEntry; }

    TZavAdvGroupBox *gbScaleInfo;
    TZavAdvEdit *edtInches;
    TZavAdvLabel *lblInches;
    TZavAdvEdit *edtFeet;
    TZavAdvLabel *lblFeet;
    TZavAdvEdit *edtNumerator;
    TZavAdvEdit *edtDenominator;
    TZavAdvGroupBox *gbFactor;
    TZavAdvEdit *edtFactor;

private:
    void edited(bool fraction);
    void show(const FactorEntry &entry);

    FactorEntry fEntry;
    bool fFilling = false;
};
