/*
 * Shows an enlarged piece of the drawing around a point, with a cross-hair on that point.
 * MagnifierLayout does the arithmetic, recompute stores its result in fGeometry, and PaintFrame
 * draws from that alone. Whatever changes the point, zoom, drawing rectangle or area size must
 * therefore call recompute before the next frame. TZavAdvLMag owns the form, creates it when shown
 * and frees it when hidden.
 */
#include "display/ZavAdvLMag.h"

#include "platform/paint/Canvas.h"
#include "platform/rtl/Rounding.h"

using rtl::RoundToInt;

// A percent of zero or less leaves the source at its default and the destination at the full area,
// which avoids the division by M below.
MagnifierGeometry MagnifierLayout(double cursorX, double cursorY, int drawingWidth, int drawingHeight,
                                  const QSize &area, int percent)
{
    MagnifierGeometry g;
    g.Dest = MakeTRect(0, 0, area.width(), area.height());
    const double M = percent / 100.0;
    if (M <= 0)
        return g;
    // One axis: the source's first and last drawing pixel, the destination's last pixel and the
    // cross-hair's offset from the middle.
    auto axis = [M](double cursor, int drawing, int areaSize, int &first, int &last, int &destLast, int &offset) {
        // The number of drawing pixels that fit: an area of 260 at 200 percent holds 130.
        const double size = areaSize / M;
        destLast = areaSize;
        if (size > drawing) {
            // More than the whole drawing fits: it is shown whole at the same magnification, from
            // the area's start, and the cross-hair moves to the point.
            first = 0;
            last = drawing;
            // With a drawing of 100, an area of 260 and M = 2, the destination ends at 200. A
            // cursor at 50 gets the offset 100 - 130 = -30, which puts the cross-hair at 100.
            destLast = RoundToInt(drawing * M);
            offset = RoundToInt(M * cursor) - areaSize / 2;
            return;
        }
        // Away from the edges the offset keeps its initial 0. With size 130 and M = 2, a cursor at
        // 20 gives first = -45, so the offset is -90 and the cross-hair stands at 130 - 90 = 40,
        // twice 20.
        first = RoundToInt(cursor - size / 2);
        if (first < 0) {
            offset = RoundToInt(M * first);
            first = 0;
        }
        last = RoundToInt(size + first);
        // The far edge mirrors this: in a drawing of 1000 a cursor at 980 gives last = 1045, so
        // the offset is 90 and the source becomes 870 to 1000.
        if (last > drawing) {
            offset = RoundToInt(M * (last - drawing));
            last = drawing;
            first = drawing - RoundToInt(size);
        }
    };
    int left = 0, right = 0, top = 0, bottom = 0, destRight = 0, destBottom = 0;
    axis(cursorX, drawingWidth, area.width(), left, right, destRight, g.CursorOffsetX);
    axis(cursorY, drawingHeight, area.height(), top, bottom, destBottom, g.CursorOffsetY);
    g.Source = MakeTRect(left, top, right, bottom);
    g.Dest = MakeTRect(0, 0, destRight, destBottom);
    return g;
}

TfrmAdvLMag::TfrmAdvLMag(QWidget *parent) : TfrmAdvLMagPan_Base(parent)
{
    setMinimumSize(260, 240);
    PosSaver->DefaultWidth = 260;
    PosSaver->DefaultHeight = 240;
    // The base version sets the slider without the recompute and repaint that this class's setZoom
    // adds.
    TfrmAdvLMagPan_Base::setZoom(100);
    PaintBox1->OnResize = [this](QObject *) { recompute(); };
}

// With an empty drawing rectangle the previous geometry stays in place.
void TfrmAdvLMag::recompute()
{
    if (TRectWidth(fDrawingRect) <= 0 || TRectHeight(fDrawingRect) <= 0)
        return;
    fGeometry = MagnifierLayout(fCursorX, fCursorY, TRectWidth(fDrawingRect), TRectHeight(fDrawingRect), PaintBoxSize(),
                                Zoom());
}

// The offset is counted from the middle of the area, the same half size that MagnifierLayout
// subtracts.
int TfrmAdvLMag::CrossHairX() const
{
    const QRect &d = MakeTRect(0, 0, PaintBox1->width(), PaintBox1->height());
    return (d.left() + d.right()) / 2 + fGeometry.CursorOffsetX;
}

int TfrmAdvLMag::CrossHairY() const
{
    const QRect &d = MakeTRect(0, 0, PaintBox1->width(), PaintBox1->height());
    return (d.top() + d.bottom()) / 2 + fGeometry.CursorOffsetY;
}

bool TfrmAdvLMag::PaintFrame()
{
    QPainter *p = PaintBox1->Canvas()->painter();
    if (!p)
        return false;
    // The white fill covers what the drawing may leave free when it is smaller than the area.
    p->fillRect(PaintBox1->rect(), Qt::white);
    const QRect &src = fGeometry.Source;
    if (OnPaintDrawing && isVisible() && TRectWidth(src) > 0 && TRectHeight(src) > 0)
        OnPaintDrawing(*p, src, fGeometry.Dest, this);
    paint::TCanvas *c = PaintBox1->Canvas();
    // The cross-hair is drawn after the drawing so that it lies on top, and the canvas pen is put
    // back afterwards.
    const paint::TPen saved = c->Pen;
    c->Pen.Style = paint::psSolid;
    c->Pen.Width = 1;
    c->Pen.Color = rtl::TColor(0x0000FF);
    c->Pen.Mode = paint::TPenMode::pmCopy;
    const int x = CrossHairX(), y = CrossHairY();
    c->MoveTo(x, 0);
    c->LineTo(x, height());
    c->MoveTo(0, y);
    c->LineTo(width(), y);
    c->Pen = saved;
    return true;
}

void TfrmAdvLMag::setZoom(int value)
{
    TfrmAdvLMagPan_Base::setZoom(value);
    recompute();
    PaintBox1->InvalidateFrame();
}

// The user's path: the base class reports the zoom through OnZoom, whereas setZoom changes it
// silently.
void TfrmAdvLMag::ZoomChanged(int position)
{
    TfrmAdvLMagPan_Base::ZoomChanged(position);
    recompute();
    PaintBox1->InvalidateFrame();
}

void TfrmAdvLMag::setDrawingRect(const QRect &value)
{
    TfrmAdvLMagPan_Base::setDrawingRect(value);
    recompute();
    PaintBox1->InvalidateFrame();
}

// An inhibited point is dropped, not kept for later. An unchanged point returns early and saves a
// repaint.
void TfrmAdvLMag::PanTo(double X, double Y)
{
    if (fPanInhibit || (X == fCursorX && Y == fCursorY))
        return;
    fCursorX = X;
    fCursorY = Y;
    recompute();
    PaintBox1->InvalidateFrame();
}

void TfrmAdvLMag::PosSaverRestoring(QObject *sender)
{
    TfrmAdvLMagPan_Base::PosSaverRestoring(sender);
    const int value = PosSaver->restoreInteger(QStringLiteral("Magnifier"), 100);
    // A saved 5 becomes 10 here, and the slider's own range cuts a saved 500 to 200.
    TfrmAdvLMagPan_Base::setZoom(std::max(value, kMinimumMagnifier));
    recompute();
}

void TfrmAdvLMag::PosSaverSaving(QObject *sender)
{
    TfrmAdvLMagPan_Base::PosSaverSaving(sender);
    PosSaver->saveInteger(QStringLiteral("Magnifier"), Zoom());
}

TZavAdvLMag::TZavAdvLMag(QObject *owner) : TZavAdvLMagPan_Base(owner) { }

TZavAdvLMag::~TZavAdvLMag()
{
    closeAndFreeForm();
}

void TZavAdvLMag::ShowWindow()
{
    if (!Form())
        CreateForm<TfrmAdvLMag>();
    TZavAdvLMagPan_Base::ShowWindow();
    passToForm();
    // passToForm leaves the drawing rectangle out, so it is handed over separately; this also
    // computes the geometry.
    Form()->setDrawingRect(fDrawingRect);
    Form()->show();
}

// The next ShowWindow builds a new form, whose cursor point starts at (0, 0) until PanTo is
// called.
void TZavAdvLMag::HideWindow()
{
    TZavAdvLMagPan_Base::HideWindow();
    closeAndFreeForm();
}

void TZavAdvLMag::PanTo(double X, double Y)
{
    if (Form())
        Form()->PanTo(X, Y);
}
