/*
 * Chooses render resolution, zoom limit and bitmap size by arithmetic on page size, turn and
 * screen density. The resolution aims at a fixed pixel length for the longer side, and
 * RenderedSize then turns resolution into pixels. Rendering and PaintPagePart both rely on
 * RenderedSize, so its rounding must stay the same for both.
 */
#include "display/VectorImage.h"

#include "platform/rtl/Rounding.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {

// Longer side of a page picture at the automatic resolution, in pixels (about).
constexpr double PixelTarget = 10000;
// Highest render resolution.
constexpr int MaxDPI = 792;
// Extent beyond which the viewers may not magnify a picture, and the zoom cap in percent.
constexpr double ZoomExtent = 262144;
constexpr double ZoomCap = 400;

double roundToHundredths(double v)
{
    return double(rtl::Round(v * 100)) / 100;
}

int nearest(double v)
{
    return rtl::RoundToInt(v);
}

} // namespace

TZavPageResolution TZavVectorImage::AutomaticResolution(double pageWidth, double pageHeight, int rotation,
                                                        int screenPPI)
{
    const int turn = rotation / 90;
    const bool across = turn == 1 || turn == 3;
    const int w = nearest(across ? pageHeight : pageWidth);
    const int h = nearest(across ? pageWidth : pageHeight);
    double ratio = (w <= 0 || h <= 0) ? 1.5 : PixelTarget / std::max(w, h);
    // Pages under 1000 points on the longer side drop to 8, not 10: a 612 by 792 page at 96 PPI
    // gets zoom 600 and 576 DPI.
    if (ratio > 10)
        ratio = 8;
    if (screenPPI <= 0)
        screenPPI = 96;
    TZavPageResolution r;
    r.MaxZoom = roundToHundredths(72.0 / screenPPI * ratio * 100);
    r.DPI = nearest(screenPPI * r.MaxZoom / 100);
    // Rounded down to whole pixels per point, which also keeps FDPI / 2 exact in renderPage. A
    // 2448-point side gives 294, then 288 DPI and 9792 pixels.
    r.DPI = r.DPI / 72 * 72;
    if (r.DPI <= 72)
        r.DPI = 72;
    if (r.DPI > MaxDPI) {
        r.DPI = MaxDPI;
        r.MaxZoom = roundToHundredths(MaxDPI / (screenPPI / 100.0));
    }
    return r;
}

double TZavVectorImage::ZoomLimit(int bitmapWidth, int bitmapHeight, double maxZoom)
{
    if (qint64(bitmapWidth) * bitmapHeight == 0)
        return maxZoom;
    const int longer = std::max(std::abs(bitmapWidth), std::abs(bitmapHeight));
    // The old limit is replaced, not just lowered. The cap of 400 holds up to 65536 pixels; 100000
    // pixels give 262.
    return std::min(roundToHundredths(ZoomExtent / longer) * 100, ZoomCap);
}

QSize TZavVectorImage::RenderedSize(double pageWidth, double pageHeight, int rotation, int dpi)
{
    const bool across = rotation == 90 || rotation == 270;
    const double w = across ? pageHeight : pageWidth;
    const double h = across ? pageWidth : pageHeight;
    // Adding 0.4999 rounds a part pixel up while whole sizes stay: 100.2 becomes 101, 100 stays
    // 100.
    return QSize(nearest(w * dpi / 72 + 0.4999), nearest(h * dpi / 72 + 0.4999));
}

int TZavVectorImage::ScreenPixelsPerInch() const
{
    QScreen *s = screen();
    if (!s)
        s = QGuiApplication::primaryScreen();
    const int ppi = s ? nearest(s->logicalDotsPerInch()) : 0;
    return ppi > 0 ? ppi : 96;
}
