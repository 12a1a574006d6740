#pragma once
// The arithmetic and texts of the manager's drawing preview, apart from the viewers.
#include "model/FileKinds.h"

#include <QString>

// The largest zoom (percent) of a raster or PDF image of that size: 100 x (262144 / the longer
// side, rounded to two decimals). Unlike the takeoff window there is no 400 percent cap. 0 for
// an empty image.
double PreviewMaxZoom(int width, int height);

// The factor shown for a drawing: raster and PDF as stored; CAD divided by 1200, and metric
// drawings further by 3.280833.
double ShownFactor(double factor, TsvFileType fileType, int units);

// The turn that brings a viewer from its rotation to the stored one, in hundredths of a degree:
// stored - current, brought into 0..36000.
int RotationToApply(int stored, int current);

// The factor a raster file is resized by when a drawing of the project is shown: its stored
// multiplier, or, when the file's own resolution through that multiplier is not the resolution
// the drawing's points were taken at (the file was replaced by another scan of the sheet), the
// factor that brings the file to that resolution. A stored multiplier of 0 or -1 counts as no
// resize; nothing is fitted while either resolution is unknown.
double RasterGridMultiplier(int storedDpi, double storedMultiplier, int fileResolution);

// A drawing counts as changed (and worth saving as PNG) when it is rotated, or when a raster
// drawing was resized.
bool DrawingChangedForSave(int rotation, TsvFileType fileType, double multiplier);

// The PNG name proposed for a drawing: its file with ".png", with " - Page n" before the
// extension for a file of several pages.
QString ProposedPngName(const QString &fileName, int page, bool multiplePage);

// The scale and factor labels: "Scale: s" and "Factor: f", or "s-sy" and "f-fy" for a dual
// drawing with a vertical scale text; factors fixed with 4 decimals in the given mark.
struct ScaleLabels
{
    QString scale;
    QString factor;
};
ScaleLabels MakeScaleLabels(const QString &scale, const QString &scaleY, double factor, double factorY, bool dual,
                            TsvFileType fileType, int units, QChar decimalMark);
