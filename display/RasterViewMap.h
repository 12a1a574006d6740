#pragma once
// Where a raster or PDF page's bitmap lies on a viewer's drawing area: the part of the bitmap
// shown (PictureRect, bitmap pixels), where it lands (DestRect, drawing-area pixels, reaching
// past the area when zoomed in) and the zoom between them. All of the raster viewers' navigation
// arithmetic works on this map alone: fitting, the conversions between the two pixel spaces,
// zooming about a point, panning limits, automatic scrolling and the scroll bars' ranges. It
// knows nothing of tools or widgets; the viewer applies its answers.
//
// Rectangles keep their corners as given (see MakeTRect): a width is Right - Left. Rounding is
// half to even throughout, and integer division truncates.
#include "display/ZavCustomViewer.h"

#include <QRect>
#include <QSize>

// What one scroll bar of the drawing area shows.
struct RasterScrollBarLayout
{
    bool Enabled = false;
    int Tag = 0;
    int Max = 0;
    int PageSize = 0;
    int LargeChange = 0;
    int SmallChange = 1;
    int Position = 0;
};

class RasterViewMap
{
public:
    QRect PictureRect;
    QRect DestRect;
    double Zoom = 0;
    // The drawing area's size in pixels.
    QSize Box;

    // Fits the whole bitmap into the area, centred; false (and the map untouched) for a bitmap
    // without two pixels to measure across.
    bool Fit(const QSize &bitmap);
    QPoint DrawingToScreen(double x, double y) const;
    TZavRealPoint ScreenToDrawing(const QPoint &P) const;
    // The middle of the drawing area.
    QPoint BoxCentre() const { return QPoint(Box.width() / 2, Box.height() / 2); }

    // Zooms to percent about a drawing point, which keeps its place on screen.
    void ZoomAbout(const TZavRealPoint &center, double percent);
    // Brings a drawing point to the middle of the area without zooming.
    void CentreOn(const TZavRealPoint &center);
    // Resizes the destination about its own middle to the absolute zoom (screen pixels per
    // bitmap pixel), as a zoom rectangle does.
    void ResizeAboutMiddle(double newZoom);
    // A rectangle whose width no longer matches the picture's proportions is widened or
    // narrowed about its middle until it does.
    static QRect AspectCorrected(const QRect &R, const QRect &P);

    void MoveBy(int dx, int dy) { DestRect.translate(dx, dy); }
    // The step a pan-tool drag of (dx, dy) may take: none along an axis where the picture fits,
    // and never so far that an edge beyond the area comes inside it.
    QPoint MousePanStep(int dx, int dy) const;
    // One automatic-scroll step in the given directions, never past the picture's edge.
    QPoint AutoScrollStep(TZavScrollMode mode) const;
    RasterScrollBarLayout ScrollBar(bool horizontal) const;
    // The picture's move for a scroll step of `step` pixels, towards the start (left or up) or
    // the end: the step cut at the picture's edge, 0 when the edge is already inside the area.
    int ScrollStep(bool horizontal, bool towardsStart, int step) const;
};
