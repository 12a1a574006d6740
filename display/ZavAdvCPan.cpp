/*
 * Shows the drawing with an outline around the part the viewer displays, and turns drags of that
 * outline into pan requests. The outline exists twice: fPanRect in drawing coordinates, and four
 * edges in panel pixels that are worked out from it again when the panel's view changes. A drag
 * calls OnPan, and the viewer answers through setPanRect, which moves the outline. TZavAdvCPan
 * checks that its handlers are assigned, builds the form and hands it the stored settings.
 */
#include "display/ZavAdvCPan.h"

#include "platform/paint/Canvas.h"
#include "platform/rtl/Rounding.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTimer>

TfrmAdvCPan::TfrmAdvCPan(QWidget *parent) : TfrmAdvCMagPan_Base(parent)
{
    setMinimumSize(130, 120);
    moveSlider(10);
    PaintBox1->setRectZooming(false);
    PaintBox1->Navigator()->AllowWheelZoom = false;
    PaintBox1->OnMouseDown = [this](QObject *, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
        PanelMouseDown(b, x, y);
    };
    PaintBox1->OnMouseMove = [this](QObject *, Qt::KeyboardModifiers, int x, int y) { PanelMouseMove(x, y); };
    PaintBox1->OnMouseUp = [this](QObject *, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
        PanelMouseUp(b, x, y);
    };
    Label1->installEventFilter(this);
}

bool TfrmAdvCPan::eventFilter(QObject *watched, QEvent *event)
{
    // The added height starts the resize timer, and ResizeFinished then fits the width to it.
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease)
        resize(width(), height() + 50);
    return TfrmAdvCMagPan_Base::eventFilter(watched, event);
}

QRect TfrmAdvCPan::Outline() const
{
    return MakeTRect(fPanRectLeft, fPanRectTop, fPanRectRight, fPanRectBottom);
}

void TfrmAdvCPan::ResizeFinished()
{
    // Drawing sizes of zero, as before a drawing is set, would make the division below fail;
    // fResizing keeps the window's own resize from coming back here.
    if (fDrawingWidth <= 0 || fDrawingHeight <= 0 || fResizing)
        return;
    {
        fResizing = true;
        const auto done = qScopeGuard([this] { fResizing = false; });
        // The panels are laid out first so that the panel's size read below is current, and again
        // after the resize so that RefreshView sees the new one.
        pnlDialog->Realign();
        pnlDlgMain->Realign();
        const int frame = width() - PaintBox1->width();
        // The width follows the drawing's proportions: a panel 200 high, a drawing of 300 by 100
        // and 16 pixels of frame give 600 + 16 = 616.
        resize(rtl::RoundToInt(PaintBox1->height() * double(fDrawingWidth) / fDrawingHeight + frame), height());
        pnlDialog->Realign();
        pnlDlgMain->Realign();
    }
    RefreshView();
    if (OnResize)
        OnResize(this);
}

void TfrmAdvCPan::RefreshView()
{
    if (PaintBox1->Navigator()->UsingFit())
        PaintBox1->FitToSize();
    else
        PaintBox1->OpenVPort();
    if (fPanRectLeft != NoOutline) {
        const cad::TFRect keep = fPanRect;
        // setPanRect returns at once for an unchanged rectangle, so the old value is cleared to
        // have the pixel edges worked out again.
        fPanRect = {};
        setPanRect(keep);
    }
}

void TfrmAdvCPan::Shown()
{
    // A rectangle set before the panel had its final view has outdated pixel edges, or none.
    outlineFromPanRect();
    PaintBox1->Navigator()->update();
}

void TfrmAdvCPan::outlineFromPanRect()
{
    if (fPanRect == cad::TFRect{})
        return;
    const QPoint a = PaintBox1->ZavGetPoint(fPanRect.TopLeft);
    const QPoint b = PaintBox1->ZavGetPoint(fPanRect.BottomRight);
    fPanRectLeft = a.x();
    fPanRectTop = a.y();
    fPanRectRight = b.x();
    fPanRectBottom = b.y();
}

void TfrmAdvCPan::setPanRect(const cad::TFRect &value)
{
    if (value == fPanRect)
        return;
    fPanRect = value;
    // While fBusy is set only the rectangle is stored; the pixel edges stay as they are until a
    // later call works them out.
    if (!fBusy)
        outlineFromPanRect();
    PaintBox1->Navigator()->update();
}

void TfrmAdvCPan::PaintOverlay(QPainter &p, const QRect &)
{
    // While a resize is waiting to be finished the pixel edges belong to the former size, so
    // nothing is drawn.
    if (timResize->isActive() || fPanRectLeft == NoOutline)
        return;
    paint::TCanvas canvas(&p);
    canvas.Pen.Style = paint::psSolid;
    canvas.Pen.Width = 3;
    canvas.Pen.Color = rtl::TColor(0xFF0000);
    canvas.Pen.Mode = paint::TPenMode::pmNotXor;
    // The first corner comes again at the end, because a polyline doesn't close itself.
    const QPoint outline[] = {{fPanRectLeft, fPanRectTop},
                              {fPanRectRight, fPanRectTop},
                              {fPanRectRight, fPanRectBottom},
                              {fPanRectLeft, fPanRectBottom},
                              {fPanRectLeft, fPanRectTop}};
    canvas.Polyline(outline);
}

void TfrmAdvCPan::moveOutlineTo(int X, int Y, bool continuous)
{
    // fPanning turns away a nested call made while OnPan runs.
    if (fPanning || !OnPan || !isVisible() || fPanRectLeft == NoOutline)
        return;
    const int w = fPanRectRight - fPanRectLeft, h = fPanRectBottom - fPanRectTop;
    // The outline is centred on the pointer and keeps its size: 40 wide with X at 150, its left
    // edge goes to 130. If it is there already, nothing is sent.
    const int left = X - w / 2, top = Y - h / 2;
    if (left == fPanRectLeft && top == fPanRectTop)
        return;
    fPanning = true;
    const auto done = qScopeGuard([this] { fPanning = false; });
    // When continuous, the viewer is asked to pan and the edges are left for its answer; otherwise
    // only the outline moves and the viewer hears nothing yet.
    if (continuous) {
        const TZavRealPoint at = PaintBox1->PointScreenToDrawing(QPoint(X, Y));
        OnPan(cad::TFPoint{at.X, at.Y, 0}, this);
    } else {
        fPanRectLeft = left;
        fPanRectTop = top;
        fPanRectRight = left + w;
        fPanRectBottom = top + h;
        PaintBox1->Navigator()->update();
    }
}

void TfrmAdvCPan::PanelMouseDown(Qt::MouseButton Button, int X, int Y)
{
    if (Button != Qt::LeftButton)
        return;
    // Kept for the release, which puts the outline back before it asks for the pan.
    fMDPanRectLeft = fPanRectLeft;
    fMDPanRectTop = fPanRectTop;
    fMDPanRectRight = fPanRectRight;
    fMDPanRectBottom = fPanRectBottom;
    // Marks a drag begun with the left button on this panel; moves and releases without it are
    // ignored.
    fMouseButtons = -1;
    moveOutlineTo(X, Y, FContinuousPanning);
}

void TfrmAdvCPan::PanelMouseMove(int X, int Y)
{
    if (fMouseButtons == -1)
        moveOutlineTo(X, Y, FContinuousPanning);
}

void TfrmAdvCPan::PanelMouseUp(Qt::MouseButton Button, int X, int Y)
{
    if (Button != Qt::LeftButton || fMouseButtons != -1)
        return;
    fMouseButtons = 0;
    if (!FContinuousPanning) {
        // The outline goes back to where the viewer is; the viewer pans once and sets it anew.
        fPanRectLeft = fMDPanRectLeft;
        fPanRectTop = fMDPanRectTop;
        fPanRectRight = fMDPanRectRight;
        fPanRectBottom = fMDPanRectBottom;
        // Had the edges not been put back, the outline would already be centred here and
        // moveOutlineTo would return before calling OnPan. For the same reason a release that
        // leaves the outline where it began pans nothing.
        moveOutlineTo(X, Y, true);
    }
}

void TfrmAdvCPan::SliderChanged(int)
{
    if (!isVisible() || !OnZoom)
        return;
    fZoomChange = true;
    const auto done = qScopeGuard([this] { fZoomChange = false; });
    OnZoom(this);
}

TZavAdvCPan::TZavAdvCPan(QObject *owner) : TZavAdvCMagPan_Base(owner)
{
    fInvertVertical = false;
}

TZavAdvCPan::~TZavAdvCPan()
{
    closeAndFreeForm();
}

void TZavAdvCPan::ShowWindow()
{
    // The handlers are checked before a form is built, so a missing one throws with nothing to
    // undo.
    if (!OnPan)
        throw eZavMissingEvent(QStringLiteral("OnPan not assigned"));
    if (!OnResize)
        throw eZavMissingEvent(QStringLiteral("OnResize not assigned"));
    if (!OnZoom)
        throw eZavMissingEvent(QStringLiteral("OnZoom not assigned"));
    const bool shown = buildForm([this] {
        TfrmAdvCPan *form = CreateForm<TfrmAdvCPan>();
        TZavAdvCMagPan_Base::ShowWindow();
        // The order matters: setZoom needs the initial scale from passToForm, and setCADGraphic
        // ends in ResizeFinished, which may call OnResize, so the handlers are assigned before it.
        // setZoom moves the slider silently and so doesn't call OnZoom.
        passToForm();
        form->setContinuousPanning(FContinuousPanning);
        form->OnPan = [this](const cad::TFPoint &p, QObject *sender) {
            if (OnPan)
                OnPan(p, sender);
        };
        form->OnResize = [this](QObject *sender) {
            if (OnResize)
                OnResize(sender);
        };
        form->OnZoom = [this](QObject *) {
            // The handler gets the scale the slider stands for, not its position, with this object
            // as the sender.
            if (OnZoom && Form())
                OnZoom(Form()->Zoom(), this);
        };
        form->setZoom(fZoom);
        form->setCADGraphic(FCADGraphic);
        form->OnClose = [](QObject *) {};
    });
    if (!shown)
        return;
    Form()->show();
    // A rectangle without width or height, as before the viewer has set one, is held back, so no
    // outline appears.
    if (fPanRect.right() != fPanRect.left() && fPanRect.top() != fPanRect.bottom())
        Form()->setPanRect(fPanRect);
}

void TZavAdvCPan::HideWindow()
{
    TZavAdvCMagPan_Base::HideWindow();
    closeAndFreeForm();
}

void TZavAdvCPan::setPanRect(const cad::TFRect &value)
{
    // Stored even without a form; ShowWindow passes it to the next one.
    fPanRect = value;
    if (Form())
        Form()->setPanRect(value);
}

void TZavAdvCPan::setContinuousPanning(bool value)
{
    FContinuousPanning = value;
    if (Form())
        Form()->setContinuousPanning(value);
}
