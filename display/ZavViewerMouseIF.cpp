/*
 * Filters one viewer's mouse events into takeoff callbacks and snaps drawing points around a
 * rubber band's origin. setViewer routes the events to the Viewer methods, where presses and moves
 * must pass the enabled, Shift/Ctrl and busy checks before deliver runs the takeoff handlers. The
 * move test measures from the point last given to setOld, which the user of the component has to
 * keep current. The copy-area outline is drawn in XOR, so fCursor must hold the place where it was
 * last drawn.
 */
#include "display/ZavViewerMouseIF.h"

#include "platform/paint/Canvas.h"
#include "platform/rtl/Rounding.h"

#include <QMenu>
#include <QScopeGuard>
#include <cmath>
#include <numbers>

namespace {

// With either key held, a press or move takes the rubber band off instead of giving a takeoff
// point.
bool ShiftOrCtrl(Qt::KeyboardModifiers Shift)
{
    return Shift & (Qt::ShiftModifier | Qt::ControlModifier);
}

double Radians(double hundredthsOfDegree)
{
    return hundredthsOfDegree / 100.0 * std::numbers::pi / 180.0;
}

} // namespace

// setZoomMode restores fSavedCursor before it has saved any, so it starts as the plain arrow.
TZavViewerMouseIF::TZavViewerMouseIF(QObject *owner) : QObject(owner), fSavedCursor(Qt::ArrowCursor) { }

// The viewer keeps the events this component gave it; they fall silent with it, so a viewer that
// outlives its interface never calls into a freed one.
TZavViewerMouseIF::~TZavViewerMouseIF()
{
    *fSelf = nullptr;
}

void TZavViewerMouseIF::setViewer(TZavCustomViewer *value)
{
    if (value == fViewer)
        return;
    fViewer = value;
    if (!value)
        return;
    // The handlers hold a weak reference and no plain pointer to the component. Any handler added
    // here must go through alive() too, or it could run after the destructor.
    const std::weak_ptr<TZavViewerMouseIF *> self = fSelf;
    auto alive = [self]() -> TZavViewerMouseIF * {
        const auto p = self.lock();
        return p ? *p : nullptr;
    };
    value->OnMouseDown = [alive](QObject *s, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        if (TZavViewerMouseIF *me = alive())
            me->ViewerMouseDown(s, b, m, x, y);
    };
    value->OnMouseMove = [alive](QObject *s, Qt::KeyboardModifiers m, int x, int y) {
        if (TZavViewerMouseIF *me = alive())
            me->ViewerMouseMove(s, m, x, y);
    };
    value->OnMouseUp = [alive](QObject *s, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        if (TZavViewerMouseIF *me = alive())
            me->ViewerMouseUp(s, b, m, x, y);
    };
    value->OnMouseEnter = [alive](QObject *s) {
        if (TZavViewerMouseIF *me = alive())
            me->ViewerMouseEnter(s);
    };
    value->OnMouseExit = [alive](QObject *s) {
        if (TZavViewerMouseIF *me = alive())
            me->ViewerMouseExit(s);
    };
}

// Opens or closes the component for the user: the old point is reset, the viewer's cursor and menu
// are set, and OnOpenChange is told last, when the new state is complete. For the cursor, copy
// area goes before edit mode, and edit mode before the takeoff cursor.
void TZavViewerMouseIF::setEnabled(bool value)
{
    if (value == fEnabled)
        return;
    fEnabled = value;
    fOld_X = fOld_Y = -1;
    if (fViewer) {
        if (!value)
            fViewer->setTakeoffCursor(crDefault);
        else if (fCopyArea)
            fViewer->setTakeoffCursor(crNone);
        else if (FEditMode)
            fViewer->setTakeoffCursor(fSelectionCursor);
        else
            fViewer->setTakeoffCursor(fTakeOffCursor);
        fViewer->setViewPopupMenu(fPopupMenu);
    }
    if (OnOpenChange)
        OnOpenChange(fEnabled, this);
}

// A silent pause, paired with Enable: cursor, menu and OnOpenChange are left alone. On a component
// already off it sets no mark, so Enable does not turn on what Disable did not turn off.
void TZavViewerMouseIF::Disable()
{
    if (!fEnabled)
        return;
    fEnabled = false;
    FTempDisable = true;
}

void TZavViewerMouseIF::Enable()
{
    if (!FTempDisable)
        return;
    FTempDisable = false;
    fEnabled = true;
}

void TZavViewerMouseIF::setTakeOffCursor(TCursor value)
{
    fTakeOffCursor = value;
    if (fEnabled && !FEditMode && fViewer)
        fViewer->setTakeoffCursor(value);
}

// Unlike setTakeOffCursor, reaches the viewer even in edit mode or while disabled.
void TZavViewerMouseIF::ChangeTakeoffCursor(TCursor Value)
{
    fTakeOffCursor = Value;
    if (fViewer)
        fViewer->ChangeTakeoffCursor(Value);
}

void TZavViewerMouseIF::setMouseAction(TOSMouseAction value)
{
    if (value == FMouseAction)
        return;
    FMouseAction = value;
    // A press begun under the former action must not carry over, or the next moves would be
    // reported with the button down.
    fButton = 0;
}

void TZavViewerMouseIF::setPopupMenu(QMenu *value)
{
    fPopupMenu = value;
    if (fViewer)
        fViewer->setViewPopupMenu(value);
}

void TZavViewerMouseIF::setZoomMode(TZavZoomMode value)
{
    if (value == fZoomMode)
        return;
    fZoomMode = value;
    if (fViewer)
        fViewer->setCursor(fSavedCursor);
    TCursor zoomCursor = crDefault;
    switch (value) {
    // The numbers are the ones this mode has always shown; no window sets it any more.
    case zm_In:
        zoomCursor = crZavShadowCross;
        break;
    case zm_Out:
        zoomCursor = crZavThinCross;
        break;
    case zm_Selection:
        zoomCursor = crZavSelect;
        break;
    case zm_Pan:
        zoomCursor = crZavCrossBox;
        break;
    default:
        fCursorVisible = true;
        return;
    }
    if (fViewer) {
        // Saved after the restore above, so going straight from zm_In to zm_Pan keeps the cursor
        // from before zooming, not the zoom cursor.
        fSavedCursor = fViewer->cursor();
        ApplyViewerCursor(fViewer, zoomCursor);
    }
    fCursor = QPoint(-1, -1);
    fCursorVisible = false;
}

// Turning it off discards the outline. After turning it on, the outline must be filled in through
// CopyAreaCursor() before anything is drawn.
void TZavViewerMouseIF::setCopyArea(bool value)
{
    if (value == fCopyArea)
        return;
    fCopyArea = value;
    if (!value)
        fCopyAreaCursor = TCopyAreaCursor{};
}

void TZavViewerMouseIF::drawCopyAreaCursor(const QPoint &at)
{
    if (!fCopyArea || !fCopyAreaCursor.Allocated || !fViewer || fCopyAreaCursor.Cursor.empty())
        return;
    paint::TCanvas *c = fViewer->DrawCanvas();
    if (!c)
        return;
    const paint::TPen saved = c->Pen;
    c->Pen.Width = 1;
    c->Pen.Style = paint::psSolid;
    c->Pen.Color = rtl::clWhite;
    // XOR with white inverts the pixels, so drawing the same outline at the same place again
    // restores them. setCursorXY relies on this to move it.
    c->Pen.Mode = paint::TPenMode::pmXor;
    std::vector<QPoint> outline;
    outline.reserve(fCopyAreaCursor.Cursor.size());
    for (const QPoint &p : fCopyAreaCursor.Cursor)
        outline.push_back(p + at);
    c->Polyline(outline);
    c->Pen = saved;
}

void TZavViewerMouseIF::setCursorXY(const QPoint &value)
{
    if (value == fCursor || !fShowCursor || !fCursorVisible)
        return;
    // Erases the outline at its old place, which must happen before fCursor changes. An x of -1
    // means none has been drawn.
    if (fCursor.x() != -1)
        drawCopyAreaCursor(fCursor);
    fCursor = value;
    drawCopyAreaCursor(fCursor);
}

void TZavViewerMouseIF::Invalidate()
{
    if (fViewer)
        fViewer->Invalidate();
    if (fCursor.x() != -1)
        drawCopyAreaCursor(fCursor);
}

void TZavViewerMouseIF::setMinimumMove(int value)
{
    fMinMove = value;
    // Cleared before the update, which would otherwise replace the given value by the automatic
    // one.
    fAutoMinMove = false;
    UpdateMinMove();
}

void TZavViewerMouseIF::setAutoMinMove(bool value)
{
    if (value == fAutoMinMove)
        return;
    fAutoMinMove = value;
    UpdateMinMove();
}

// Turns fMinMove, a divisor of the inch, into pixels. In automatic mode a 3400-pixel side at 200
// dpi is 17 inches, so the divisor is 20 and the minimum 10 pixels. setViewer does not call this,
// so it has to be called once the viewer has its resolution.
void TZavViewerMouseIF::UpdateMinMove()
{
    if (!fViewer || fViewer->DpiX() == 0)
        return;
    const double dpi = fViewer->DpiX();
    if (fAutoMinMove) {
        const double inches = std::max(fViewer->LogicalWidth(), fViewer->LogicalHeight()) / dpi;
        fMinMove = inches <= 11.1 ? 50 : inches <= 22.1 ? 20 : 10;
    }
    // A minimum move of 0 would divide by zero; it counts as no minimum.
    dMinMove = fMinMove != 0 ? dpi / fMinMove : 0;
}

// The inverse of the viewer's percentage scale: at 50 percent it is 2, so one screen pixel counts
// as two in the move test.
double TZavViewerMouseIF::Zoom() const
{
    const double scale = fViewer ? fViewer->Scale() : 0;
    return scale == 0 ? 1 : 100 / scale;
}

TZavRealPoint TZavViewerMouseIF::PointScreenToDrawing(const QPoint &P)
{
    return fViewer ? fViewer->PointScreenToDrawing(P) : TZavRealPoint{};
}

TZavRealPoint TZavViewerMouseIF::PointScreenToDrawingSnap(const QPoint &P)
{
    return PointScreenToDrawing(P);
}

QPoint TZavViewerMouseIF::PointDrawingToScreen(const TZavRealPoint &P)
{
    return fViewer ? fViewer->PointDrawingToScreen(P) : QPoint();
}

// With a viewer, setXRes and setYRes must have been called first, as both resolutions start at 0.
RXYCoord TZavViewerMouseIF::MakeRXY(const TZavRealPoint &thePoint) const
{
    if (!fViewer)
        return RXYCoord{thePoint.X / 200, thePoint.Y / 200};
    return RXYCoord{thePoint.X / fXRes, thePoint.Y / fYRes};
}

// At most one snap applies: angle before grid, grid before entity.
TZavRealPoint TZavViewerMouseIF::TestRubberBand(double X, double Y)
{
    const TZavRealPoint O = fRubberBand;
    TZavRealPoint result{X, Y};
    if (fSnapAngleIndex != 0) {
        const int S = fSnapAngleIndex == 1 ? 3000 : fSnapAngleIndex == 2 ? 4500 : 9000;
        const int A = rtl::RoundToInt(std::atan2(Y - O.Y, X - O.X) * 180.0 / std::numbers::pi * 100.0);
        // Rounds to the nearest multiple of S; half a step is added away from zero because integer
        // division truncates. From origin (0, 0), the point (100, 90) lies at 4199; with S = 4500,
        // k is 6449 / 4500 = 1. Its projection on the 45-degree ray is (95, 95).
        const int k = A > 0 ? (A + S / 2) / S : (A - S / 2) / S;
        const double L = std::hypot(X - O.X, Y - O.Y) * std::cos(Radians(A - k * S));
        result = TZavRealPoint{O.X + L * std::cos(Radians(k * S)), O.Y + L * std::sin(Radians(k * S))};
    } else if (fSnapGridIndex != 0) {
        const double R = fViewer ? fXRes : 200;
        double step;
        if (fUnits == kUnitsArchitectural || fUnits == kUnitsEngineering) {
            // Steps are fractions of an inch: at R = 200, index 1 gives 25, and an offset of 60
            // snaps to 50. Other units start from the centimetre, R / 2.54.
            step = fSnapGridIndex == 1 ? R / 8 : fSnapGridIndex == 2 ? R / 4 : fSnapGridIndex == 3 ? R / 2 : R;
        } else {
            const double C = R / 2.54;
            step = fSnapGridIndex == 1 ? 4 * C : fSnapGridIndex == 2 ? 2 * C : fSnapGridIndex == 3 ? C : 2 * C;
        }
        // A grid without a resolution has no steps to snap to.
        if (step != 0)
            result = TZavRealPoint{O.X + step * double(rtl::Round((X - O.X) / step)),
                                   O.Y + step * double(rtl::Round((Y - O.Y) / step))};
    } else if (fSnapObject && fViewer && fViewer->SupportsEntitySnap()) {
        result = fViewer->GetObjectPoint(TZavRealPoint{X, Y});
    }
    if (fViewer)
        fViewer->UpdateMagWindow(result);
    return result;
}

void TZavViewerMouseIF::ZoomAt(int OrgX, int OrgY, double Zoom)
{
    if (fViewer)
        fViewer->ZoomAt(OrgX, OrgY, Zoom);
}

void TZavViewerMouseIF::setOld(int X, int Y)
{
    fOld_X = X;
    fOld_Y = Y;
}

void TZavViewerMouseIF::TransferInformation(const TZavViewerMouseIF *SourceIF)
{
    if (!SourceIF)
        return;
    fAllowTrace = SourceIF->fAllowTrace;
    setMinimumMove(SourceIF->fMinMove);
    // Must come before setTakeOffCursor, which shows the cursor only outside edit mode.
    FEditMode = SourceIF->FEditMode;
    fSelectionCursor = SourceIF->fSelectionCursor;
    fSnapAngleIndex = SourceIF->fSnapAngleIndex;
    fSnapGridIndex = SourceIF->fSnapGridIndex;
    fSnapObject = SourceIF->fSnapObject;
    setTakeOffCursor(SourceIF->fTakeOffCursor);
    fUnits = SourceIF->fUnits;
}

// A handler may run its own event loop, for a dialog say; presses and moves arriving meanwhile are
// dropped. The guard clears the flag even if the handler throws.
void TZavViewerMouseIF::deliver(const std::function<void()> &body)
{
    fMouseBusy = true;
    const auto done = qScopeGuard([this] { fMouseBusy = false; });
    body();
}

void TZavViewerMouseIF::ViewerMouseDown(QObject *, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (!fEnabled)
        return;
    if (ShiftOrCtrl(Shift)) {
        if (OnRubberBandOff)
            OnRubberBandOff(this);
        return;
    }
    if (fMouseBusy)
        return;
    deliver([&] {
        if (FMouseAction == osm_Draw && Button == Qt::LeftButton) {
            fButton = 1;
            if (OnMouseDown)
                OnMouseDown(1, Shift, X, Y, false, this);
            if (OnMousePoint)
                OnMousePoint(1, Shift, X, Y, false, this);
        } else {
            fButton = 0;
        }
    });
}

void TZavViewerMouseIF::ViewerMouseMove(QObject *, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (!fEnabled || (X == fLast_X && Y == fLast_Y))
        return;
    fLast_X = X;
    fLast_Y = Y;
    // Sent before the modifier and busy checks, so plain moves get through when takeoff points do
    // not.
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
    if (ShiftOrCtrl(Shift)) {
        if (OnRubberBandOff)
            OnRubberBandOff(this);
        return;
    }
    if (fMouseBusy)
        return;
    deliver([&] {
        bool moved = true;
        // A CAD viewer counts every move. Elsewhere, with a minimum of 9.6 pixels, 5 screen pixels
        // at 50 percent scale count as 10 and pass.
        if (!fViewer || fViewer->ViewerType() != tv_CAD)
            moved = std::hypot(double(X - fOld_X), double(Y - fOld_Y)) * Zoom() > dMinMove;
        // Without tracing, moves with the button held give no points.
        if ((fAllowTrace || fButton == 0) && OnMousePoint)
            OnMousePoint(fButton, Shift, X, Y, moved, this);
    });
}

// Skips the modifier and busy checks, so a release clears fButton even while a handler is running.
// The point comes before OnMouseUp, the reverse of a press.
void TZavViewerMouseIF::ViewerMouseUp(QObject *, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (!fEnabled || FMouseAction != osm_Draw || Button != Qt::LeftButton)
        return;
    fButton = 0;
    if (OnMousePoint)
        OnMousePoint(0, Shift, X, Y, false, this);
    if (OnMouseUp)
        OnMouseUp(0, Shift, X, Y, false, this);
}

void TZavViewerMouseIF::ViewerMouseEnter(QObject *Sender)
{
    if (!fEnabled)
        return;
    if (OnRubberBandOff)
        OnRubberBandOff(this);
    if (OnMouseEnter)
        OnMouseEnter(Sender);
}

// Not tied to fEnabled, so the rubber band is taken off even when the component was disabled with
// the pointer inside.
void TZavViewerMouseIF::ViewerMouseExit(QObject *Sender)
{
    if (OnRubberBandOff)
        OnRubberBandOff(this);
    if (OnMouseExit)
        OnMouseExit(Sender);
}
