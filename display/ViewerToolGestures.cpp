/*
 * Turns mouse presses, moves and releases into requests to the viewer. Handle sends each event to
 * down, move or up; the first two choose a tool from the modifier keys, which sets Cursor, and
 * then branch mostly on Cursor, not on the tool number. Panning and RectZooming carry a drag from
 * one event to the next, and Mousing shuts out events that arrive while a release is being
 * handled.
 */
#include "display/ViewerToolGestures.h"

#include <QScopeGuard>

TTool ViewerToolGestures::ToolFor(Qt::KeyboardModifiers modifiers, bool middle) const
{
    const bool shift = modifiers & Qt::ShiftModifier, ctrl = modifiers & Qt::ControlModifier;
    if (shift && ctrl)
        return ToolControlShift;
    // Shift with the middle button held goes on to ToolControl: the middle button outranks Shift
    // alone.
    if (shift && !middle)
        return ToolShift;
    if (ctrl || middle)
        return ToolControl;
    return Tool;
}

TCursor ViewerToolGestures::CursorOfTool(TTool tool, TCursor takeoffCursor)
{
    switch (tool) {
    case 1:
    case 4:
        return crZavZoomIn;
    case 2:
        return crZavZoomRect;
    case 3:
    case 5:
        return crZavHand;
    default:
        return takeoffCursor;
    }
}

void ViewerToolGestures::UpdateCursor(TTool tool, ViewerGestureTarget &target)
{
    const TCursor wanted = CursorOfTool(tool, TakeoffCursor);
    // Moves come in streams, so the viewer is asked only when the cursor differs. A changed
    // TakeoffCursor therefore shows at the next call, not by itself.
    if (wanted == Cursor)
        return;
    Cursor = wanted;
    MouseRect = tool == 2;
    target.ShowToolCursor(wanted, wanted == TakeoffCursor);
}

QRect ViewerToolGestures::NormalisedRectangle() const
{
    // The drag may run in any direction: corners (50, 40) and (10, 90) give left 10, top 40, right
    // 50, bottom 90.
    return MakeTRect(std::min(Corner0.x(), Corner1.x()), std::min(Corner0.y(), Corner1.y()),
                     std::max(Corner0.x(), Corner1.x()), std::max(Corner0.y(), Corner1.y()));
}

void ViewerToolGestures::EraseRectangle(ViewerGestureTarget &target)
{
    if (!RectDrawn)
        return;
    // Drawing the same corners again takes the outline off, so this must run before either corner
    // changes.
    target.DrawZoomRectangle(MakeTRect(Corner0.x(), Corner0.y(), Corner1.x(), Corner1.y()));
    RectDrawn = false;
}

void ViewerToolGestures::CancelRectangle(ViewerGestureTarget &target)
{
    if (!RectZooming)
        return;
    EraseRectangle(target);
    RectZooming = false;
}

void ViewerToolGestures::Handle(const ViewerMouseEvent &event, ViewerGestureTarget &target)
{
    switch (event.kind) {
    case ViewerMouseEvent::Down:
        down(event, target);
        break;
    case ViewerMouseEvent::Move:
        move(event, target);
        break;
    case ViewerMouseEvent::Up:
        up(event, target);
        break;
    }
}

void ViewerToolGestures::down(const ViewerMouseEvent &e, ViewerGestureTarget &target)
{
    // A press during a rectangle drag is dropped; otherwise a second button would move the
    // starting corner under a drawn outline.
    if (Mousing || RectZooming)
        return;
    if (e.button == Qt::MiddleButton)
        MiddleDown = true;
    UpdateCursor(ToolFor(e.modifiers, MiddleDown), target);
    if (Cursor == crZavHand && (e.button == Qt::LeftButton || MiddleDown)) {
        PanAnchor = e.pos;
        Panning = true;
    } else if (MouseRect && e.button == Qt::LeftButton) {
        Corner0 = Corner1 = e.pos;
        RectDrawn = false;
        RectZooming = true;
    } else if (Cursor != crZavZoomIn) {
        // The zoom-in tool acts on the release, so its press is not passed on.
        target.PassMouseDown(e.button, e.modifiers, e.pos);
    }
}

void ViewerToolGestures::move(const ViewerMouseEvent &e, ViewerGestureTarget &target)
{
    if (Mousing || e.pos == Last)
        return;
    // While the middle button is held, the tool chosen at its press stays, whatever the modifiers
    // do.
    if (!MiddleDown)
        UpdateCursor(ToolFor(e.modifiers, false), target);
    if (RectZooming) {
        EraseRectangle(target);
        Corner1 = e.pos;
        target.DrawZoomRectangle(MakeTRect(Corner0.x(), Corner0.y(), Corner1.x(), Corner1.y()));
        RectDrawn = true;
    } else if (Cursor == crZavHand && Panning) {
        target.MousePan(e.pos, PanAnchor);
    } else if (Cursor != crZavZoomIn && Cursor != crZavHand) {
        target.PassMouseMove(e.modifiers, e.pos);
    }
    Last = e.pos;
}

void ViewerToolGestures::up(const ViewerMouseEvent &e, ViewerGestureTarget &target)
{
    if (Mousing)
        return;
    Mousing = true;
    // The target's answer may bring in another event; until this guard runs, down, move and up all
    // return at once.
    const auto done = qScopeGuard([this] { Mousing = false; });
    if (e.button == Qt::MiddleButton) {
        MiddleDown = false;
        UpdateCursor(Tool, target);
    }
    // Letting go of the button that drags the picture always ends the drag, whatever the
    // modifiers now choose: a drag left running would move the picture with no button held.
    if (Panning && (e.button == Qt::LeftButton || e.button == Qt::MiddleButton)) {
        // The cursor may have changed since the press, even just above; then the last step is left
        // out but the drag still ends.
        if (Cursor == crZavHand)
            target.MousePan(e.pos, PanAnchor);
        Panning = false;
        target.PanDragEnded();
        return;
    }
    // So does letting go of a zoom rectangle: a rectangle left armed would ignore every press.
    if (RectZooming && e.button == Qt::LeftButton) {
        // The corners are still set here, so the target can read NormalisedRectangle. RectZooming
        // is cleared by CancelRectangle, not by this release.
        target.FinishZoomRectangle();
        return;
    }
    if (Cursor == crZavZoomIn) {
        // The factors are reciprocal, 1.2 and 1 / 1.2, so a left and then a right click return to
        // the same scale.
        if (e.button == Qt::LeftButton)
            target.ZoomByAt(e.pos, ZoomInFactor);
        else if (e.button == Qt::RightButton)
            target.ZoomByAt(e.pos, ZoomOutFactor);
    } else if (Cursor == crZavZoomRect) {
        // Only a left release ends a rectangle; a rectangle tool without one has nothing to do.
    } else if (Cursor != crZavHand) {
        target.PassMouseUp(e.button, e.modifiers, e.pos);
    }
}
