/*
 * Sets up the scale form on a RasterScaleModel and restarts scale and factor from
 * StartingScaleOfUnits once the base has settled the units.
 */
#include "workspace/scale/zavAdvscale_v2.h"

TdlgAdvScale_v2::TdlgAdvScale_v2(QWidget *parent) : TdlgAdvScale_base(std::make_unique<RasterScaleModel>(), parent)
{
    setObjectName(QStringLiteral("dlgAdvScale_v2"));
    HelpContext = 263;
    setMinimumSize(401, 328);
}

void TZavAdvScaleDlg_v2::SetUnits(int value)
{
    TZavAdvScaleDlg_base::SetUnits(value);
    const UnitsStart start = StartingScaleOfUnits(fUnits);
    fScale = start.scale;
    fFactor = start.factor;
}
