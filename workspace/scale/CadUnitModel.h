#pragma once
#include "workspace/scale/ScaleFormModel.h"

// The CAD drawing-unit form's rules. Its Factor is the size of one drawing unit in feet (English
// units) or metres (metric): inch 1/12, foot 1, millimetre 0.001, metre 1. Towards its owner the
// form speaks takeoff factors: the unit's size times 1200, and for metric units times the feet
// in a metre, the same constant both ways.
class CadUnitModel : public ScaleFormModel
{
public:
    CadUnitModel();

    bool AllowDisplayFeet = false;
    bool DisplayFeetVisible = false; // the hidden "Display Feet" check box
    bool DisplayFeetEnabled = true;
    bool DisplayFeetChecked = true;
    bool ElevationVisible = false; // the "Elevation Units" group
    QString ElevationFirstItem = QStringLiteral("Feet"); // "Feet" or "Meters"
    bool ElevationDrawingUnits = false; // its second item, "Drawing Units", is chosen
    int DPI = 100;

    void LoadScaleList(bool withUnknown) override;
    void UnitsChanged() override;
    double GetAutoScaleFactor() const override;
    // A takeoff factor written into the form converts as the owner's measurement result does.
    void SetFactor(double value) override { SetAutoScaleFactor(value); }
    void ApplyFactor(bool flag, double value) override;
    void SetScale(const QString &value) override;
    void SetUnits(int value) override;
    void UpdateControls() override;
    void SetAutoScaleFactor(double value) override;
    void UnitsGroupClicked(bool metric) override;
    void ChooseEntry(int index) override;
    void AfterShow() override;
    void Showing() override;
    int AutoScaleAnswered(int answer) override;
    void ManualFactor(double factor) override;

    void setAllowDisplayFeet(bool value);
    // Always true, as the owner expects; the check box only follows the setter.
    bool DisplayFeet() const { return true; }
    void setDisplayFeet(bool value) { DisplayFeetChecked = value; }
    // Elevations in feet (or metres) rather than in drawing units.
    bool StandardElevation() const { return !(ElevationVisible && ElevationDrawingUnits); }
    void setStandardElevation(bool value) { ElevationDrawingUnits = !value; }

    // The name of the drawing unit a unit size stands for, or "unknown". The first unit of each
    // system (metre, foot) is named when the size is within 5 % of 1; the second (millimetre,
    // inch) when the drawing units per metre or per foot are within 5 % of 1000 or 12.
    static QString DrawingUnitName(int units, double size);

    // After a measurement or a manual factor: asks whether the size is a whole unit and sets it.
    void DrawingUnitCheck();

private:
    bool askUnit(const QString &unit);
    void selectEntry(int index);
};
