#pragma once
#include "workspace/scale/RasterScaleModel.h"
#include "workspace/scale/ZavAdvScale_Base.h"

// The raster and PDF scale dialog's form.
class TdlgAdvScale_v2 : public TdlgAdvScale_base
{
    Q_OBJECT
public:
    explicit TdlgAdvScale_v2(QWidget *parent = nullptr);
    RasterScaleModel &Raster() const { return static_cast<RasterScaleModel &>(Model()); }
};

// The raster and PDF scale dialog: a standard scale, a typed factor or a measured one.
class TZavAdvScaleDlg_v2 : public TZavAdvScaleDlg_base
{
    Q_OBJECT
public:
    using TZavAdvScaleDlg_base::TZavAdvScaleDlg_base;
    // Units outside 1 to 3 become 1; the scale and factor start anew for the units.
    void SetUnits(int value) override;

protected:
    TdlgAdvScale_base *CreateScaleForm() override { return CreateForm<TdlgAdvScale_v2>(); }
};
