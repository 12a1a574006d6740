/*
 * Turns mouse and paint events of the selected viewer into takeoff input and display. A press or
 * drag becomes a snapped drawing point for the takeoff, while a free move only guides the rubber
 * band; editing gets the first chance at presses, moves and releases. The held button is
 * remembered between press and release, and a single timer scrolls the picture while the pointer
 * rests near an edge. StartFunction prepares viewer and snapping before the base class starts a
 * function.
 */
#include "workspace/multi/fAdvOSTakeoffMulti.h"

#include "display/ZavAdvDXFViewer.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavLayerPanel_II.h"
#include "display/ZavRubberband.h"
#include "model/zavannotate.h"
#include "platform/rtl/Rounding.h"
#include "platform/shell/ScreenMetrics.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

namespace {
// Resets a re-entrance flag however the handler ends.
class BusyFlag
{
public:
    // The flag must be tested before a guard is made. The constructor sets it without looking, so
    // a nested guard would clear it while the outer handler is still running.
    explicit BusyFlag(bool &flag) : m_flag(flag) { m_flag = true; }
    ~BusyFlag() { m_flag = false; }
    // A copy would clear the flag when it ends, ahead of the original.
    BusyFlag(const BusyFlag &) = delete;
    BusyFlag &operator=(const BusyFlag &) = delete;

private:
    bool &m_flag;
};

// True while a resize or splitter cursor is set for the whole application. The pointer is then
// busy with a border, and the move and enter handlers leave the drawing alone.
bool sizingCursor()
{
    const QCursor *cursor = QApplication::overrideCursor();
    if (!cursor)
        return false;
    const Qt::CursorShape shape = cursor->shape();
    return shape == Qt::SizeHorCursor || shape == Qt::SizeVerCursor || shape == Qt::SizeBDiagCursor ||
        shape == Qt::SizeFDiagCursor || shape == Qt::SplitHCursor || shape == Qt::SplitVCursor;
}
} // namespace

// Takes a point, or picks an entity, on a left press in draw mode. Editing is asked first, and a
// press with Shift or Ctrl takes no point.
void TfrmAdvOSTakeoffMulti::ViewerMouseDown(QObject *, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                                            int Y)
{
    // Each press drops a scroll that is due and, with scrolling on, starts the two-second wait
    // anew, so the picture does not move right after a click.
    timScroll->stop();
    if (fEnableAutoScroll) {
        timScroll->setInterval(2000);
        timScroll->start();
    }
    if (EditPointerDown(Button, Shift, X, Y))
        return;
    if (Shift & (Qt::ShiftModifier | Qt::ControlModifier)) {
        RubberbandOff();
        return;
    }
    if (fMouseBusy)
        return;
    BusyFlag busy(fMouseBusy);
    if (Takeoff().State.mouseAction != osm_Draw || Button != Qt::LeftButton)
        return;
    // Marks the button as held, which makes ViewerMouseMove treat further moves as a trace until
    // ViewerMouseUp resets it.
    fButton = ba_Point;
    TZavRealPoint raw;
    ScreenToDrawing(QPoint(X, Y), raw);
    const TTabletAction mode = TabletAction();
    if (selectsEntity(mode)) {
        SelectEntityAsTakeoff();
        return;
    }
    TZavRealPoint p;
    SnapMousePoint(false, mode, p, raw.X, raw.Y);
    Takeoff().ButtonAction(ba_Point, p);
    // A new count point can change the numbers painted beside the points, so the whole drawing is
    // painted again.
    if (mode == taCount && ZavDrawListOS1->NumberPoints)
        InvalidateDrawing();
    if (mode == taCount || mode == taSecLine)
        CheckTakeoffSize();
}

// A move with the button held adds points along the way; without it only the rubber band follows.
// Scrolling is checked before editing, so it works during an edit as well.
void TfrmAdvOSTakeoffMulti::ViewerMouseMove(QObject *, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (sizingCursor())
        return;
    CheckAutoScroll(X, Y);
    if (EditPointerMove(Shift, X, Y))
        return;
    if (Shift & (Qt::ShiftModifier | Qt::ControlModifier)) {
        RubberbandOff();
        return;
    }
    if (fMouseBusy)
        return;
    BusyFlag busy(fMouseBusy);
    const bool held = fButton != ba_NoAction && fButton != ba_NoButton;
    // Without tracing a drag takes no points and draws no rubber band.
    if (!FEnableTrace && held)
        return;
    TZavRealPoint raw;
    ScreenToDrawing(QPoint(X, Y), raw);
    TZavRealPoint p;
    if (held) {
        SnapMousePoint(false, TabletAction(), p, raw.X, raw.Y);
        Takeoff().ButtonAction(ba_Point, p);
    } else {
        SnapPoint(p, raw.X, raw.Y);
        TrackPointer(p);
    }
}

// The point was taken on the press, so the release adds none: it ends the held state and moves the
// rubber band. Shift and Ctrl are not tested here, so a drag also ends when one of them was
// pressed meanwhile.
void TfrmAdvOSTakeoffMulti::ViewerMouseUp(QObject *, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (EditPointerUp(Button, Shift, X, Y))
        return;
    if (Takeoff().State.mouseAction != osm_Draw || Button != Qt::LeftButton)
        return;
    fButton = ba_NoButton;
    TZavRealPoint raw;
    ScreenToDrawing(QPoint(X, Y), raw);
    TZavRealPoint p;
    SnapMousePoint(false, TabletAction(), p, raw.X, raw.Y);
    TrackPointer(p);
}

void TfrmAdvOSTakeoffMulti::ViewerMouseEnter(QObject *)
{
    if (sizingCursor())
        return;
    // Keys should reach the drawing under the pointer, but a viewer that refuses focus is
    // respected.
    if (fSelectedViewer && fSelectedViewer->focusPolicy() != Qt::NoFocus)
        fSelectedViewer->setFocus();
    fSuppressAlt = true;
    // The pointer has left the palette for the drawing: a palette that hides itself starts its
    // countdown, so it does not stay over the layer panel.
    if (Settings.showStylePalette && Settings.autoHideStylePalette && pnlStylePalette->isVisible())
        StartPaletteAutoHide();
}

void TfrmAdvOSTakeoffMulti::ViewerMouseExit(QObject *)
{
    fSuppressAlt = false;
    // Without this the picture would go on scrolling after the pointer had left it.
    timScroll->stop();
    RubberbandOff();
}

// Notes which edges the pointer is near and starts or stops the scroll timer. The border is 5
// percent on each side: in a 1000 x 800 view that is X below 50 or above 950 and Y below 40 or
// above 760. The point (970, 20) sets right and up together, which scrolls diagonally.
void TfrmAdvOSTakeoffMulti::CheckAutoScroll(int X, int Y)
{
    const bool held = fButton != ba_NoAction && fButton != ba_NoButton;
    if (!fEnableAutoScroll && held)
        return;
    if (!fSelectedViewer)
        return;
    const TCursor cursor = fSelectedViewer->TakeoffCursor();
    if (cursor != 1781 && cursor != 1782 && cursor != 1783)
        return;
    if (actZoom->isChecked() || actZoomSelection->isChecked() || actPan->isChecked())
        return;
    fScrollMode = 0;
    const int w = fSelectedViewer->ImageWidth();
    const int h = fSelectedViewer->ImageHeight();
    if (X < rtl::Round(w * 0.05))
        fScrollMode |= ScrollBit(sm_Left);
    else if (X > rtl::Round(w * 0.95))
        fScrollMode |= ScrollBit(sm_Right);
    if (Y < rtl::Round(h * 0.05))
        fScrollMode |= ScrollBit(sm_Up);
    else if (Y > rtl::Round(h * 0.95))
        fScrollMode |= ScrollBit(sm_Down);
    if (fScrollMode == 0) {
        timScroll->stop();
    } else if (!timScroll->isActive()) {
        timScroll->setInterval(2000);
        timScroll->start();
    }
}

// Scrolls one step and arms itself again at 150 ms, so the first step waits two seconds and the
// rest follow quickly. It ends by itself once the pointer is away from the edges or scrolling is
// switched off.
void TfrmAdvOSTakeoffMulti::timScrollTimer()
{
    timScroll->stop();
    if (fScrollMode == 0 || !fEnableAutoScroll || !fSelectedViewer)
        return;
    // The band is taken off before the picture moves beneath it.
    RubberbandOff();
    fSelectedViewer->DoAutoScroll(fScrollMode);
    timScroll->setInterval(150);
    timScroll->start();
}

// Turns the trace setting into a distance in drawing pixels: 0.05, 0.1 or 0.2 inch times the
// resolution, so 10, 20 or 40 pixels at 200 dpi. Any setting but 0 and 2 gives the middle one. The
// result is fixed at the time of the call and must be computed again when setting or resolution
// changes.
void TfrmAdvOSTakeoffMulti::UpdateTraceSpacing()
{
    if (!fSelectedViewer)
        return;
    const double inches = FTraceResolution == 0 ? 0.05 : FTraceResolution == 2 ? 0.2 : 0.1;
    Takeoff().State.moveDelta = fSelectedViewer->DpiX() * inches;
}

void TfrmAdvOSTakeoffMulti::ViewerDraw(QObject *)
{
    if (!fSelectedViewer)
        return;
    // While the view is being restored its scale is only passing, so -1 is stored in its place.
    ZavDrawListOS1->setZoom(fRestoring ? -1 : fSelectedViewer->Scale());
    // During an edit only the takeoffs are painted; the drawing's comments are left out.
    if (ZavDrawListOS1->EditObject()) {
        RubberbandOff();
        ZavDrawListOS1->Draw();
        return;
    }
    if (mnuViewDrawingComments->isChecked() && DrawingList() && DrawingList()->DrawingIndex() >= 0) {
        Annotation1->Canvas = fSelectedViewer->DrawCanvas();
        Annotation1->Scale = fSelectedViewer->Scale();
        // The text of the previous paint is removed first, or comments would pile up.
        Annotation1->Clear();
        Annotation1->DpiX = ZavDrawListOS1->DpiX();
        Annotation1->setText(DrawingList()->getDrawingComments(DrawingList()->DrawingIndex()));
        Annotation1->Draw();
    }
    switch (TabletAction()) {
    case taCount:
    case taContLine:
    case taSecLine:
    case taArea:
    case taPrint:
    case taAnnotate:
    case taHighlight:
    case taSelectLayer:
    case taCopyObject:
    case taMoveObject:
        // The rubber band is painted over the picture at every paint, so a new picture leaves
        // it standing: it is not taken off here.
        ZavDrawListOS1->Draw();
        break;
    default:
        break;
    }
}

// Brings values that depend on the zoom up to date after the view has changed.
void TfrmAdvOSTakeoffMulti::ViewerStatusChange(QObject *)
{
    if (fDestroying || fIgnoreViewChanges || !fSelectedViewer)
        return;
    RubberbandOff();
    TZavCustomViewer *v = fSelectedViewer;
    const TZavRealPoint a = v->PointScreenToDrawing(QPoint(0, 0));
    const TZavRealPoint b = v->PointScreenToDrawing(QPoint(8, 0));
    // The pick radius is what 8 screen pixels cover on the drawing, so picking feels the same at
    // any zoom. If they cover 16 drawing units, the radius is 16.
    ZavDrawListOS1->SelectRadius = b.X - a.X;
    // The raster viewer reports its scale in percent and the other as a plain factor: 100 gives 2
    // in the first, 1 gives 0.5 in the second.
    const double factor = v == LEADViewer ? v->Scale() / 100 * 2 : v->Scale() * 0.5;
    const double dpi = shell::ScreenMetrics().pixelsPerInch();
    if (dpi > 0)
        Annotation1->Zoom = v->DpiX() / dpi * factor;
    if (actZoomSelection->isChecked())
        actZoomSelection->trigger();
    ViewChanged();
}

// Sets the opening zoom at the first resize after the window is shown. Later resizes find the
// viewer marked as resized and keep the user's view.
void TfrmAdvOSTakeoffMulti::ViewerResize(QObject *)
{
    if (!fShown || fSelectedViewer != LEADViewer)
        return;
    if (!LEADViewer->Resized()) {
        if (ZavDrawListOS1->Zoom() == -1) {
            DoRestoreToFullSize();
        } else {
            // The stored zoom is applied from a full-size view with fresh rectangles, so the
            // result does not depend on the view before.
            LEADViewer->InitializeDrawingRects();
            LEADViewer->RestoreToFullSize();
            LEADViewer->ZoomAtScreen(ZavDrawListOS1->ZoomOrigin().x(), ZavDrawListOS1->ZoomOrigin().y(),
                                     ZavDrawListOS1->Zoom());
        }
    }
    LEADViewer->setResized(true);
}

// Readies viewer, toolbars and snapping, then passes the base class's result on; OpenFiles and
// OpenPages take a 1 as the user's acceptance.
int TfrmAdvOSTakeoffMulti::StartFunction(const QString &sCaption, TTabletAction tAction)
{
    SelectViewer(fSelectedViewer ? fSelectedViewer.data() : LEADViewer);
    if (tAction == taNone) {
        atbVector->hide();
        LayerPanel->hide();
        actSelectLayers->setEnabled(false);
        actLayers->setEnabled(false);
        actViewLayerList->setEnabled(false);
    }
    if ((tAction == taScale || tAction == taDeskew || tAction == taMarkup) && fSelectedViewer) {
        // The user's snap settings must be saved before the next lines overwrite them. These
        // functions work on points, so entity selection goes off and point snapping on.
        SaveEntitySnap();
        fSelectedViewer->setSelectEntityEnable(false);
        fSelectedViewer->setEntitySnap(true);
        actSelectEntity->setChecked(false);
        actSnapEntityPoint->setChecked(true);
    }
    CheckTakeoffSize();
    return TfrmAdvOSTakeoff_Base::StartFunction(sCaption, tAction);
}
