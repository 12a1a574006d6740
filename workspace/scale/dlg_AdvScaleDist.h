#pragma once
#include "dialogs/ZavAdvBaseDlgNPForm.h"
#include "dialogs/ZavAdvControlsLabels.h"

// What the known-distance dialog shows and answers for a units code, without its widgets.
struct ScaleDistanceEntry
{
    int Units = 1;
    bool AllowMillimeters = false;
    bool Millimeters = false; // "millimeters" chosen in the "Units" group

    // Feet are typed whole with inches as twelfths under English units.
    bool FractionVisible() const { return Units == 1 || Units == 3; }
    bool UnitsGroupVisible() const { return Units == 2 && AllowMillimeters; }
    QString Instruction() const;
    // The distance's whole part (fraction cut off) plus numerator / denominator; the distance
    // as it was when the denominator is 0.
    static double WithFraction(double distance, double numerator, double denominator);
    // The typed value in feet or metres.
    double Distance(double typed) const;
};

// The known-distance dialog of a scale measurement. A distance of zero or less is refused with a
// message and asked again, as no scale can be derived from it.
class TdlgAdvScaleDist : public TdlgAdvBasePanelNP
{
    Q_OBJECT
public:
    explicit TdlgAdvScaleDist(QWidget *parent = nullptr);

    int Units() const { return fEntry.Units; }
    void setUnits(int value) { fEntry.Units = value; }
    bool AllowMillimeters() const { return fEntry.AllowMillimeters; }
    void setAllowMillimeters(bool value) { fEntry.AllowMillimeters = value; }
    QString Instruction() const { return lblInstruction->text(); }
    void setInstruction(const QString &value) { lblInstruction->setText(value); }
    // The typed distance in feet or metres; 0 when the text is no number.
    double Distance() const;
    // Whether the typed text is a number at all (the caller reports one that is not).
    bool DistanceIsNumber() const;

    TZavAdvLabel *lblInstruction;
    TZavAdvEdit *edtDistance;
    TZavAdvGroupBox *gbFraction;
    TZavAdvEdit *edtNumerator;
    TZavAdvEdit *edtDenominator;
    TZavAdvOfficeRadioGroup *rgUnits;
    TZavAdvOfficeRadioButton *rbMeters;
    TZavAdvOfficeRadioButton *rbMillimeters;

    void done(int result) override;

protected:
    void FormShow() override;

private:
    void fractionChanged();
    ScaleDistanceEntry entry() const;

    ScaleDistanceEntry fEntry;
    bool fFilling = false;
};
