#pragma once
#include "workspace/scale/CadUnitModel.h"
#include "workspace/scale/ZavAdvScale_Base.h"

// The CAD drawing-unit form: the unit a drawing unit stands for, and how elevations are shown.
class TdlgAdvScale_cad : public TdlgAdvScale_base
{
    Q_OBJECT
public:
    explicit TdlgAdvScale_cad(QWidget *parent = nullptr);
    CadUnitModel &Cad() const { return static_cast<CadUnitModel &>(Model()); }

    int DPI() const { return Cad().DPI; }
    void setDPI(int value) { Cad().DPI = value; }
    bool AllowDisplayFeet() const { return Cad().AllowDisplayFeet; }
    void setAllowDisplayFeet(bool value);
    bool DisplayFeet() const { return Cad().DisplayFeet(); }
    void setDisplayFeet(bool value);
    bool StandardElevation() const { return Cad().StandardElevation(); }
    void setStandardElevation(bool value);

    TZavAdvOfficeCheckBox *cbDisplayFeet;
    TZavAdvOfficeRadioGroup *rgElevation;
    TZavAdvOfficeRadioButton *rbElevationFeet;
    TZavAdvOfficeRadioButton *rbElevationDrawingUnits;

protected:
    void Refresh() override;
};

// The CAD drawing-unit dialog: what one drawing unit of a CAD drawing is.
class TZavAdvScaleDlg_CAD : public TZavAdvScaleDlg_base
{
    Q_OBJECT
public:
    using TZavAdvScaleDlg_base::TZavAdvScaleDlg_base;

    int DPI = 100;
    bool AllowDisplayFeet = false;
    // Read back after OK; always true.
    bool DisplayFeet = true;
    // Read back after OK: elevations in feet (or metres) rather than in drawing units.
    bool StandardElevation = true;

    // Units outside 1 to 3 become 1; "meter" for metric, "foot" otherwise, factor 1.
    void SetUnits(int value) override;
    void InitDialog() override;

    TdlgAdvScale_cad *CadForm() const { return static_cast<TdlgAdvScale_cad *>(Form()); }

protected:
    TdlgAdvScale_base *CreateScaleForm() override { return CreateForm<TdlgAdvScale_cad>(); }
    void PrepareDialog() override;
    int RunDialog() override;
};
