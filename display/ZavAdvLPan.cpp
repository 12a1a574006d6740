/*
 * Shows the drawing small with the viewer's visible part outlined on it, and turns mouse drags
 * into pan requests. The outline is held twice: in drawing coordinates in fPanRect, and in paint
 * box pixels in fPanRectLeft and its companions. A drag moves the pixels first and derives
 * fPanRect from them, while calls from outside go the other way. The component keeps the settings
 * and hands them to the form that ShowWindow makes and HideWindow frees.
 */
#include "display/ZavAdvLPan.h"

#include "platform/paint/Canvas.h"
#include "platform/rtl/Rounding.h"

#include <QScopeGuard>
#include <QSlider>
#include <QTimer>

TfrmAdvLPan::TfrmAdvLPan(QWidget *parent) : TfrmAdvLMagPan_Base(parent)
{
    setMinimumSize(130, 120);
    PaintBox1->OnMouse = [this](const ViewerMouseEvent &e) { mouse(e); };
    PaintBox1->OnMouseLeave = [this](QObject *) {
        if (OnStopPan)
            OnStopPan(this);
    };
}

QRect TfrmAdvLPan::Outline() const
{
    return MakeTRect(fPanRectLeft, fPanRectTop, fPanRectRight, fPanRectBottom);
}

// Enlarges the window in one direction until the paint box has the drawing's proportions. For a
// 200 by 100 drawing in a 240 by 150 box, 1.2 is less than 1.5, so the width grows by 300 - 240 =
// 60 pixels.
void TfrmAdvLPan::applyAspect()
{
    const double dw = TRectWidth(fDrawingRect), dh = TRectHeight(fDrawingRect);
    if (fResizing || dw <= 0 || dh <= 0)
        return;
    // resize can lead back here through resizeEvent; the flag stops that, and the guard clears it
    // however the method ends.
    fResizing = true;
    const auto done = qScopeGuard([this] { fResizing = false; });
    const QSize pb = PaintBoxSize();
    if (pb.width() / dw < pb.height() / dh)
        resize(width() + rtl::RoundToInt(dw * pb.height() / dh) - pb.width(), height());
    else
        resize(width(), height() + rtl::RoundToInt(dh * pb.width() / dw) - pb.height());
    fScale = PaintBoxSize().height() / dh;
}

void TfrmAdvLPan::setDrawingRect(const QRect &value)
{
    fDrawingRect = value;
    fPictureRect = value;
    if (TRectWidth(value) > 0 && TRectHeight(value) > 0) {
        applyAspect();
        fScale = PaintBoxSize().height() / double(TRectHeight(value));
    }
    // The old pixel edges belong to the former drawing, so a caller that wants an outline sets the
    // pan rectangle after the drawing rectangle.
    fPanRectLeft = NoOutline;
    PaintBox1->InvalidateFrame();
}

void TfrmAdvLPan::resizeEvent(QResizeEvent *event)
{
    TfrmAdvLMagPan_Base::resizeEvent(event);
    if (!fResizing && TRectWidth(fDrawingRect) > 0 && TRectHeight(fDrawingRect) > 0) {
        applyAspect();
        // The frame is painted again after resizing, outline and all, at its new place.
        if (fPanRectLeft != NoOutline)
            outlineFromPanRect();
    }
}

// PaintFrame refuses to paint while the timer is active, so the frame has to be asked for again
// once it has run out.
void TfrmAdvLPan::timResizeTimer()
{
    TfrmAdvLMagPan_Base::timResizeTimer();
    PaintBox1->InvalidateFrame();
}

// The NotXor pen undoes itself: a second call with the same edges erases the outline. Code that
// changes the edges therefore calls this before and after, or has the whole frame painted again.
void TfrmAdvLPan::drawOutline()
{
    if (fPanRectLeft == NoOutline)
        return;
    paint::TCanvas *c = PaintBox1->Canvas();
    const paint::TPen saved = c->Pen;
    c->Pen.Style = paint::psSolid;
    c->Pen.Width = 1;
    c->Pen.Color = rtl::TColor(0xFF0000);
    c->Pen.Mode = paint::TPenMode::pmNotXor;
    const QPoint outline[] = {{fPanRectLeft, fPanRectTop},
                              {fPanRectRight, fPanRectTop},
                              {fPanRectRight, fPanRectBottom},
                              {fPanRectLeft, fPanRectBottom},
                              {fPanRectLeft, fPanRectTop}};
    c->Polyline(outline);
    c->Pen = saved;
}

bool TfrmAdvLPan::PaintFrame()
{
    if (timResize->isActive())
        return false;
    const bool drawing = TRectWidth(fDrawingRect) > 0 && TRectHeight(fDrawingRect) > 0;
    if (!OnPaintDrawing || !isVisible() || !drawing)
        return false;
    if (QPainter *p = PaintBox1->Canvas()->painter())
        OnPaintDrawing(*p, fDrawingRect, MakeTRect(0, 0, PaintBox1->width(), PaintBox1->height()), this);
    // The outline comes last because its pen mode combines with the picture already on the canvas.
    drawOutline();
    return true;
}

void TfrmAdvLPan::outlineFromPanRect()
{
    const QPoint a = ToPaintBox(QPoint(fPanRect.left(), fPanRect.top()));
    const QPoint b = ToPaintBox(QPoint(fPanRect.right(), fPanRect.bottom()));
    fPanRectLeft = a.x();
    fPanRectTop = a.y();
    fPanRectRight = b.x();
    fPanRectBottom = b.y();
}

void TfrmAdvLPan::setPanRect(const QRect &value)
{
    drawOutline();
    fPanRect = value;
    // A null rectangle, with width and height both 0, takes the outline away instead of placing
    // it.
    if (value.isNull())
        fPanRectLeft = NoOutline;
    else
        outlineFromPanRect();
    drawOutline();
}

void TfrmAdvLPan::SetPanRectZoom(const QRect &NewPanRect, int NewZoom)
{
    if (fZoomChange && TRectHeight(fDrawingRect) != 0)
        return;
    drawOutline();
    fPanRect = NewPanRect;
    setZoom(NewZoom);
    if (TRectHeight(fDrawingRect) != 0)
        fScale = PaintBoxSize().height() / double(TRectHeight(fDrawingRect));
    outlineFromPanRect();
    drawOutline();
}

// Centres the outline on P and clamps it to the box. In a box 200 wide, an outline of W = 50
// dragged to x = 190 gets left 165, then right 199 instead of 215, and left is set again to 149,
// which restores the width. An outline wider than the box ends at the right edge with a negative
// left.
void TfrmAdvLPan::moveOutlineTo(const QPoint &P)
{
    fPanning = true;
    const auto done = qScopeGuard([this] { fPanning = false; });
    // The outline keeps its size: it is the viewer's visible part, only moved.
    const int W = fPanRectRight - fPanRectLeft, H = fPanRectBottom - fPanRectTop;
    drawOutline();
    const QSize box = PaintBox1->size();
    fPanRectLeft = std::max(0, P.x() - W / 2);
    fPanRectTop = std::max(0, P.y() - H / 2);
    fPanRectRight = std::min(box.width() - 1, fPanRectLeft + W);
    fPanRectBottom = std::min(box.height() - 1, fPanRectTop + H);
    fPanRectLeft = fPanRectRight - W;
    fPanRectTop = fPanRectBottom - H;
    drawOutline();
    const QPoint a = ToDrawing(QPoint(fPanRectLeft, fPanRectTop));
    const QPoint b = ToDrawing(QPoint(fPanRectRight, fPanRectBottom));
    fPanRect = MakeTRect(a.x(), a.y(), b.x(), b.y());
    // The centre goes out as a real point: dividing by 2.0 keeps half units, so edges 10 and 21
    // give 15.5.
    if (OnPan)
        OnPan(TZavRealPoint{(fPanRect.left() + fPanRect.right()) / 2.0, (fPanRect.top() + fPanRect.bottom()) / 2.0},
              this);
}

// fMouseButtons is -1 during a drag, which the left button alone starts. OnStartPan is called for
// any button, before the outline moves. On release OnStopPan comes first, so its handler can still
// be followed by one last OnPan.
void TfrmAdvLPan::mouse(const ViewerMouseEvent &e)
{
    const bool known = fPanRectLeft != NoOutline;
    switch (e.kind) {
    case ViewerMouseEvent::Down:
        if (OnStartPan)
            OnStartPan(this);
        if (e.button != Qt::LeftButton)
            break;
        fMouseButtons = -1;
        if (known)
            moveOutlineTo(e.pos);
        fPanX = e.pos.x();
        fPanY = e.pos.y();
        break;
    case ViewerMouseEvent::Move:
        // Moves that report the same position again are dropped, which spares a redraw and an
        // OnPan call.
        if (fMouseButtons == -1 && known && e.pos != QPoint(fPanX, fPanY)) {
            moveOutlineTo(e.pos);
            fPanX = e.pos.x();
            fPanY = e.pos.y();
        }
        break;
    case ViewerMouseEvent::Up:
        fMouseButtons = 0;
        if (OnStopPan)
            OnStopPan(this);
        if (known)
            moveOutlineTo(e.pos);
        break;
    }
}

TZavAdvLPan::TZavAdvLPan(QObject *owner) : TZavAdvLMagPan_Base(owner) { }

TZavAdvLPan::~TZavAdvLPan()
{
    closeAndFreeForm();
}

// Throws eZavMissingEvent before any form is made if OnPaintDrawing or OnPan is unassigned; the
// start and stop handlers are optional. An existing form is used again and gets the current
// settings.
void TZavAdvLPan::ShowWindow()
{
    if (!fOnPaintDrawing)
        throw eZavMissingEvent(QStringLiteral("OnPaintDrawing not assigned"));
    if (!OnPan)
        throw eZavMissingEvent(QStringLiteral("OnPan not assigned"));
    if (!Form())
        CreateForm<TfrmAdvLPan>();
    TZavAdvLMagPan_Base::ShowWindow();
    TfrmAdvLPan *form = Form();
    passToForm();
    // The drawing rectangle goes first, since setting it drops the outline that setPanRect then
    // places.
    form->setDrawingRect(fDrawingRect);
    form->setPanRect(fPanRect);
    form->OnPan = OnPan;
    form->OnStartPan = OnStartPan;
    form->OnStopPan = OnStopPan;
    form->show();
}

void TZavAdvLPan::HideWindow()
{
    TZavAdvLMagPan_Base::HideWindow();
    closeAndFreeForm();
}

void TZavAdvLPan::setDrawingRect(const QRect &value)
{
    fDrawingRect = value;
    if (Form())
        Form()->setDrawingRect(value);
}

// Drags change the form's rectangle and not the one kept here, so the form is asked first. Without
// a form the answer is the last value given to setPanRect.
QRect TZavAdvLPan::PanRect() const
{
    return Form() ? Form()->PanRect() : fPanRect;
}

void TZavAdvLPan::setPanRect(const QRect &value)
{
    fPanRect = value;
    if (Form())
        Form()->setPanRect(value);
}

void TZavAdvLPan::SetPanRectZoom(const QRect &NewPanRect, int NewZoom)
{
    if (Form())
        Form()->SetPanRectZoom(NewPanRect, NewZoom);
}
