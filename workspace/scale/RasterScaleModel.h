#pragma once
#include "workspace/scale/ScaleFormModel.h"

// The one-eighth-inch scale text: the characters 1/8 and an inch mark.
inline const QString kEighthInchScale = QStringLiteral("1/8\"");
inline const QString kNonstandardScale = QStringLiteral("Nonstandard");

// The scale and factor a units code starts with, wherever units are set anew: metric
// "1:1000" and 1000, engineering "1:100" and 1200, architectural one eighth inch and 96.
struct UnitsStart
{
    QString scale;
    double factor;
};
UnitsStart StartingScaleOfUnits(int units);

// The raster and PDF scale form's rules: the list holds the standard scales of the units from the
// largest factor to the smallest, "Nonstandard" last; a factor selects its nearest standard scale.
class RasterScaleModel : public ScaleFormModel
{
public:
    void LoadScaleList(bool withNonstandard) override;
    void UnitsChanged() override;
    void ApplyFactor(bool flag, double value) override;
    void SetScale(const QString &value) override;
    void SetUnits(int value) override;
    void UpdateControls() override;
    void ChooseEntry(int index) override;
    void Showing() override;
    int AutoScaleAnswered(int answer) override { return answer == 1 ? 0 : -1; }
    void ManualFactor(double factor) override;
    bool ManualUsesInchesAndFeet() const override { return Units == 1; }

    // The scale text an empty scale stands for: "1:250" metric, "1:20" engineering, one eighth
    // inch otherwise.
    static QString DefaultScale(int units);
    // The factor a factor of 0 stands for: 250 metric, 240 engineering, 96 otherwise.
    static double DefaultFactor(int units);

private:
    void applyRow(const QString &text, double factor);
};
