/*
 * Works out the numbers and texts shown beside a previewed drawing, as functions that depend only
 * on their arguments.
 */
#include "workspace/manager/DrawingPreviewRules.h"

#include "model/TakeoffConstants.h"
#include "model/TextHelpers.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <cmath>

double PreviewMaxZoom(int width, int height)
{
    const int longer = std::max(width, height);
    if (longer <= 0)
        return 0;
    // For 3400 x 2200, 262144 / 3400 is about 77.101, which gives 7710 percent.
    const double hundredths = static_cast<double>(rtl::Round(262144.0 / longer * 100.0));
    return hundredths; // 100 x (hundredths / 100)
}

double ShownFactor(double factor, TsvFileType fileType, int units)
{
    if (fileType != svft_CAD && fileType != svft_CAD2)
        return factor;
    // A CAD factor of 2400 shows as 2, or about 0.6096 in metric.
    double shown = factor / 1200.0;
    if (units == kUnitsMetric)
        shown /= 3.280833;
    return shown;
}

double RasterGridMultiplier(int storedDpi, double storedMultiplier, int fileResolution)
{
    if (storedDpi <= 0 || fileResolution <= 0)
        return storedMultiplier;
    const double shown = storedMultiplier > 0 ? storedMultiplier : 1.0;
    // A stored 200 with multiplier 0.5 fits a 400 file, so 0.5 stays; a 300 file gives 150
    // instead, and the result is 200 / 300.
    if (rtl::RoundToInt(fileResolution * shown) == storedDpi)
        return storedMultiplier;
    return static_cast<double>(storedDpi) / fileResolution;
}

int RotationToApply(int stored, int current)
{
    // One correction is enough while both angles lie in 0..36000: from 9000 to 0 the difference
    // -9000 becomes a turn of 27000.
    int d = stored - current;
    if (d < 0)
        d += 36000;
    if (d > 36000)
        d -= 36000;
    return d;
}

bool DrawingChangedForSave(int rotation, TsvFileType fileType, double multiplier)
{
    if (rotation != 0)
        return true;
    // A multiplier of 0 or -1 records no resize (an entry from before sizes were kept, or a sheet
    // shown at its file's size): only a sheet loaded at another size was resized.
    return fileType == svft_LEAD && multiplier > 0 && multiplier != 1.0;
}

QString ProposedPngName(const QString &fileName, int page, bool multiplePage)
{
    // The extension is changed first, so the page text is added to the name that already ends in
    // ".png".
    const QString png = rtl::ChangeFileExt(fileName, QStringLiteral(".png"));
    return multiplePage ? MakePageFileName(png, page) : png;
}

ScaleLabels MakeScaleLabels(const QString &scale, const QString &scaleY, double factor, double factorY, bool dual,
                            TsvFileType fileType, int units, QChar decimalMark)
{
    const QString f = rtl::FormatFixed(ShownFactor(factor, fileType, units), 4, decimalMark);
    // A dual drawing without a vertical scale text gets the single form, and factorY is then
    // ignored.
    if (dual && !scaleY.isEmpty()) {
        const QString fy = rtl::FormatFixed(ShownFactor(factorY, fileType, units), 4, decimalMark);
        return {QStringLiteral("Scale: ") + scale + u'-' + scaleY, QStringLiteral("Factor: ") + f + u'-' + fy};
    }
    return {QStringLiteral("Scale: ") + scale, QStringLiteral("Factor: ") + f};
}
