/*
 * Does the arithmetic that ties PictureRect, DestRect and Zoom together. Fit must succeed before
 * the other methods give useful answers. The methods that change the zoom work out a new DestRect
 * first and then read Zoom back from its width, because rounding to whole pixels makes the real
 * zoom differ slightly from the one asked for. The step methods change nothing; they return a move
 * for the caller to apply.
 */
#include "display/RasterViewMap.h"

#include "model/PolygonHelpers.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>

using rtl::RoundToInt;

bool RasterViewMap::Fit(const QSize &bitmap)
{
    // Widths are measured from corner to corner, so 101 pixels span 100.
    const int pw = bitmap.width() - 1, ph = bitmap.height() - 1;
    // One pixel has no width to measure: there is nothing to fit.
    if (pw <= 0 || ph <= 0)
        return false;
    PictureRect = MakeTRect(0, 0, pw, ph);
    // The smaller ratio lets both sides fit. A 1001 by 501 bitmap in an 800 by 600 area gives z =
    // 0.8, a destination of 799 by 399 and Zoom 0.799; centring then moves it down by (600 - 399)
    // / 2 = 100.
    const double z = std::min(double(Box.width()) / pw, double(Box.height()) / ph);
    DestRect = MakeTRect(0, 0, RoundToInt(pw * z) - 1, RoundToInt(ph * z) - 1);
    Zoom = double(TRectWidth(DestRect)) / pw;
    if (TRectWidth(DestRect) < Box.width())
        DestRect.translate((Box.width() - TRectWidth(DestRect)) / 2, 0);
    if (TRectHeight(DestRect) < Box.height())
        DestRect.translate(0, (Box.height() - TRectHeight(DestRect)) / 2);
    return true;
}

QPoint RasterViewMap::DrawingToScreen(double x, double y) const
{
    // The offset is added after rounding, so panning by whole pixels moves each point by exactly
    // that amount.
    return QPoint(RoundToInt((x - PictureRect.left()) * Zoom) + DestRect.left(),
                  RoundToInt((y - PictureRect.top()) * Zoom) + DestRect.top());
}

TZavRealPoint RasterViewMap::ScreenToDrawing(const QPoint &P) const
{
    // A map not yet fitted has zoom 0 and would divide by zero; it answers with a default point.
    if (Zoom == 0)
        return TZavRealPoint{};
    return TZavRealPoint{(P.x() - DestRect.left()) / Zoom + PictureRect.left(),
                         (P.y() - DestRect.top()) / Zoom + PictureRect.top()};
}

QRect RasterViewMap::AspectCorrected(const QRect &R, const QRect &P)
{
    const double pw = TRectWidth(P), ph = TRectHeight(P);
    if (ph == 0)
        return R;
    // The height is taken as given and the width judged by it: 100 high with a picture twice as
    // wide as high wants 200. A difference of up to one pixel is left as rounding.
    const double wanted = TRectHeight(R) * pw / ph;
    if (std::abs(TRectWidth(R) - wanted) <= 1)
        return R;
    QRect r = R;
    r.setLeft(r.left() - RoundToInt((wanted - TRectWidth(r)) / 2));
    r.setRight(r.right() + rtl::TruncToInt((wanted - TRectWidth(r)) / 2));
    return r;
}

void RasterViewMap::ZoomAbout(const TZavRealPoint &center, double percent)
{
    const double pw = TRectWidth(PictureRect), ph = TRectHeight(PictureRect);
    if (pw == 0 || ph == 0 || Zoom == 0)
        return;
    const double F = RoundTo4Decimals(percent / 100);
    // DW and DH are the growth in pixels, negative when zooming out. A 400 wide destination going
    // from zoom 0.5 to 1 grows by 400. For a centre a quarter of the way across, CX is 100, so the
    // left edge moves out by 100 and the right by 300, and the point keeps its place.
    const int DW = RoundToInt(TRectWidth(DestRect) * (F / Zoom - 1));
    const int DH = RoundToInt(TRectHeight(DestRect) * (F / Zoom - 1));
    const int CX = RoundToInt(DW * (center.X - PictureRect.left()) / pw);
    const int CY = RoundToInt(DH * (center.Y - PictureRect.top()) / ph);
    DestRect =
        MakeTRect(DestRect.left() - CX, DestRect.top() - CY, DestRect.right() + DW - CX, DestRect.bottom() + DH - CY);
    DestRect = AspectCorrected(DestRect, PictureRect);
    Zoom = TRectWidth(DestRect) / pw;
}

void RasterViewMap::CentreOn(const TZavRealPoint &center)
{
    const QPoint at = DrawingToScreen(center.X, center.Y);
    MoveBy(BoxCentre().x() - at.x(), BoxCentre().y() - at.y());
}

void RasterViewMap::ResizeAboutMiddle(double newZoom)
{
    const double pw = TRectWidth(PictureRect), ph = TRectHeight(PictureRect);
    if (pw == 0 || ph == 0)
        return;
    const int newW = RoundToInt(pw * newZoom), newH = RoundToInt(ph * newZoom);
    // Half of the growth goes to each side: from 400 to 600 wide, the left edge moves out by 100.
    const int left = DestRect.left() - (newW - TRectWidth(DestRect)) / 2;
    const int top = DestRect.top() - (newH - TRectHeight(DestRect)) / 2;
    DestRect = AspectCorrected(MakeTRect(left, top, left + newW, top + newH), PictureRect);
    Zoom = TRectWidth(DestRect) / pw;
}

QPoint RasterViewMap::MousePanStep(int dx, int dy) const
{
    // first and last are the picture's edges along one axis. With first at -30, a drag of 50 is
    // cut to 30 so that the edge stops at 0; in an area of 800 with last at 820, a drag of -50 is
    // cut to -21.
    auto axis = [](int d, int first, int last, int size) {
        if (first >= 0 && last <= size - 1)
            return 0;
        if (d > 0 && first <= 0 && first + d > 0)
            return -first;
        if (d < 0 && last >= size - 1 && last + d < size - 1)
            return (size - 1) - last;
        return d;
    };
    return QPoint(axis(dx, DestRect.left(), DestRect.right(), Box.width()),
                  axis(dy, DestRect.top(), DestRect.bottom(), Box.height()));
}

QPoint RasterViewMap::AutoScrollStep(TZavScrollMode mode) const
{
    auto axis = [mode](TZavScrollDir towardsStart, TZavScrollDir towardsEnd, int first, int last, int size) {
        // A step is a twentieth of the area, 40 pixels for 800, and is cut at the picture's edge.
        const int step = size / 20;
        int d = 0;
        if ((mode & ScrollBit(towardsEnd)) && last > size - 1)
            d = -std::min(step, last - (size - 1));
        // If both directions are set and both edges lie outside, this later assignment wins.
        if ((mode & ScrollBit(towardsStart)) && first < 0)
            d = std::min(step, -first);
        return d;
    };
    return QPoint(axis(sm_Left, sm_Right, DestRect.left(), DestRect.right(), Box.width()),
                  axis(sm_Up, sm_Down, DestRect.top(), DestRect.bottom(), Box.height()));
}

RasterScrollBarLayout RasterViewMap::ScrollBar(bool horizontal) const
{
    const int first = horizontal ? DestRect.left() : DestRect.top();
    const int last = horizontal ? DestRect.right() : DestRect.bottom();
    const int size = horizontal ? Box.width() : Box.height();
    const int extent = last - first;
    RasterScrollBarLayout b;
    b.Enabled = extent > size || first < 0 || last > size;
    if (!b.Enabled)
        return b;
    // Tag is the gap between a picture edge inside the area and the area's own edge: positive at
    // the start, negative at the end. With first -900, last 700 and size 800 it is -100, and
    // Position goes to the far end, 1600 - 800 = 800. With first -200 and last 1400 it is 0 and
    // Position is 200.
    b.Tag = first > 0 ? first : last < size ? last - size : 0;
    b.Max = extent;
    b.PageSize = size;
    b.LargeChange = std::min(b.Max - b.PageSize, 50);
    b.SmallChange = std::max(b.LargeChange / 10, 1);
    b.Position = b.Tag > 0 ? 0 : b.Tag < 0 ? b.Max - b.PageSize : std::max(-first, 0);
    return b;
}

int RasterViewMap::ScrollStep(bool horizontal, bool towardsStart, int step) const
{
    const int first = horizontal ? DestRect.left() : DestRect.top();
    const int last = horizontal ? DestRect.right() : DestRect.bottom();
    const int size = horizontal ? Box.width() : Box.height();
    // Moving towards the start shifts the picture by a positive amount, towards the end by a
    // negative one. With last at 805 in an area of 800, a step of 20 becomes -6.
    if (towardsStart)
        return first >= 0 ? 0 : std::min(step, -first);
    return last <= size - 1 ? 0 : -std::min(step, last - (size - 1));
}
