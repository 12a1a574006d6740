/*
 * Carries scale, factor and unit values between the component and the window's draw list, which
 * holds them. Nothing is cached here, so without a list the getters answer fixed defaults and the
 * setters do nothing. A scale name found in the standard table also sets the factor, and each
 * factor written is followed by its adjusted factor, divided according to the units in force.
 * Units therefore come first, then dual scale, then the scales or factors.
 */
#include "model/DrawingHelpers.h"
#include "model/ZavAdvDrawlistOS.h"
#include "workspace/interface/ZavAdvCustomDigitizerInterface.h"
#include "workspace/takeoff/fAdvOSTakeoff_Base.h"

namespace {
// The factor of the first row of the units' standard table named exactly Text (case matters);
// rows without a name are never matched.
std::optional<double> standardFactorOf(int units, const QString &text)
{
    // The table depends on the units, so the same name can match under one unit system and not
    // under another.
    for (const TScaleInfo &row : StandardScales(units))
        if (!row.Scale.isEmpty() && row.Scale == text)
            return row.Factor;
    return std::nullopt;
}
} // namespace

// A factor of 48 gives an adjusted factor of 4 under non-metric units (48 / 12) and of 0.48 under
// metric ones (48 / 100).
double TZavAdvCustomDigitizerInterface::adjustedDivisor() const
{
    return Units() == kUnitsMetric ? 100.0 : 12.0;
}

// The window's adjusted factor lives in its draw list; under single scale the vertical one follows.
void TZavAdvCustomDigitizerInterface::setWindowAdjFactor(double value)
{
    // Needs a draw list: there is no null test here, so callers check for one first.
    TZavAdvDrawListOS *draw = DrawList();
    draw->setAdjFactor(value);
    if (!draw->DualScale())
        draw->setAdjFactorY(value);
}

// Does nothing under single scale, where setWindowAdjFactor keeps the vertical value equal to the
// horizontal one.
void TZavAdvCustomDigitizerInterface::setWindowAdjFactorY(double value)
{
    TZavAdvDrawListOS *draw = DrawList();
    if (draw->DualScale())
        draw->setAdjFactorY(value);
}

void TZavAdvCustomDigitizerInterface::SetFactor(double Value)
{
    TZavAdvDrawListOS *draw = DrawList();
    if (!draw)
        return;
    draw->setFactor(Value);
    setWindowAdjFactor(Value / adjustedDivisor());
}

double TZavAdvCustomDigitizerInterface::Factor() const
{
    const TZavAdvDrawListOS *draw = DrawList();
    return draw ? draw->Factor() : 1.0;
}

double TZavAdvCustomDigitizerInterface::FactorY() const
{
    const TZavAdvDrawListOS *draw = DrawList();
    return draw ? draw->FactorY() : 1.0;
}

void TZavAdvCustomDigitizerInterface::setFactorY(double value)
{
    TZavAdvDrawListOS *draw = DrawList();
    if (!draw || !draw->DualScale())
        return;
    draw->setFactorY(value);
    setWindowAdjFactorY(value / adjustedDivisor());
}

QString TZavAdvCustomDigitizerInterface::Scale() const
{
    const TZavAdvDrawListOS *draw = DrawList();
    return draw ? draw->Scale() : QString();
}

void TZavAdvCustomDigitizerInterface::setScale(const QString &value)
{
    TZavAdvDrawListOS *draw = DrawList();
    if (!draw)
        return;
    draw->setScale(value);
    if (!draw->DualScale())
        draw->setYScale(value);
    // Goes through the virtual SetFactor, so a derived class's own handling runs too. An empty
    // name or one outside the table leaves the former factor in place.
    if (const auto factor = standardFactorOf(Units(), value))
        SetFactor(*factor);
}

QString TZavAdvCustomDigitizerInterface::ScaleY() const
{
    const TZavAdvDrawListOS *draw = DrawList();
    return draw ? draw->YScale() : QString();
}

void TZavAdvCustomDigitizerInterface::setScaleY(const QString &value)
{
    TZavAdvDrawListOS *draw = DrawList();
    if (!draw)
        return;
    draw->setYScale(value);
    if (value.isEmpty())
        return;
    // Under single scale setFactorY returns at once, so there the call changes the vertical name
    // alone.
    if (const auto factor = standardFactorOf(Units(), value))
        setFactorY(*factor);
}

double TZavAdvCustomDigitizerInterface::ScaleSkew() const
{
    const TZavAdvDrawListOS *draw = DrawList();
    return draw ? draw->ScaleSkew() : 0;
}

void TZavAdvCustomDigitizerInterface::setScaleSkew(double value)
{
    if (auto *draw = DrawList())
        draw->setScaleSkew(value);
}

bool TZavAdvCustomDigitizerInterface::DualScale() const
{
    const TZavAdvDrawListOS *draw = DrawList();
    return draw && draw->DualScale();
}

void TZavAdvCustomDigitizerInterface::setDualScale(bool value)
{
    if (auto *draw = DrawList())
        draw->setDualScale(value);
}

int TZavAdvCustomDigitizerInterface::Units() const
{
    const TZavAdvDrawListOS *draw = DrawList();
    return draw ? draw->Units() : 1;
}

void TZavAdvCustomDigitizerInterface::setUnits(int value)
{
    if (!window())
        return;
    window()->Form().setUnits(value);
    DrawList()->setUnits(value);
}
