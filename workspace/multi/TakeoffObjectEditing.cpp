/*
 * Runs the object commands of a takeoff: edit, copy, move, rotate, change sign and clean up. A
 * command hands the selected figure to the editor, which changes a working copy, and m_drawnCopy
 * points to that copy while it is on show. The controller's mode says which command is active, and
 * on leaving it is taken back from the editor's ObjectType before the takeoff is recalculated.
 * View collects the cursor, menu and button states for the window, and OnRepaint asks for a
 * redraw.
 */
#include "workspace/multi/TakeoffObjectEditing.h"

#include "model/ZavAdvDrawlistOS.h"
#include "model/ZavObjectEdit.h"
#include "model/ZavPointList.h"
#include "workspace/takeoff/TakeoffController.h"

#include <numbers>

namespace {

constexpr TCursor kEditCursor = 1789;
constexpr TCursor kSelectCursor = 1784;

// Rotate uses this to leave circles as they are.
bool isCircleAction(TDrawAction a)
{
    return a == daCircle1 || a == daCircle2 || a == daCircle3 || a == daNegCircle1;
}

// The editor is busy while it changes the copy, so pointer moves leave it alone; cleared also when
// the change fails.
class EditorBusy
{
public:
    explicit EditorBusy(TZavEditObject &editor) : m_editor(editor) { m_editor.setBusy(true); }
    ~EditorBusy() { m_editor.setBusy(false); }
    EditorBusy(const EditorBusy &) = delete;
    EditorBusy &operator=(const EditorBusy &) = delete;

private:
    TZavEditObject &m_editor;
};

} // namespace

bool IsCommentAction(TDrawAction action)
{
    return action == daAnnotateStart || action == daAnnotateLine || action == daAnnotateEnd || action == daAnnotateFont;
}

// Swaps an action with its negative partner, so applying it twice gives the first action back.
// Actions without a pair here, such as daCircle2, come back unchanged.
TDrawAction SignChanged(TDrawAction action)
{
    switch (action) {
    case daMove:
        return daNegMove;
    case daNegMove:
        return daMove;
    case daCircle1:
        return daNegCircle1;
    case daNegCircle1:
        return daCircle1;
    case daRect1:
        return daNegRect1;
    case daNegRect1:
        return daRect1;
    default:
        return action;
    }
}

// drawnCopy is a reference to the caller's own pointer, so setting it here changes what the caller
// sees. That pointer, the controller and the editor must outlive this object. Nothing here deletes
// the copy it points to.
TakeoffObjectEditing::TakeoffObjectEditing(TakeoffController &takeoff, TZavEditObject &editor,
                                           TZavEditPointList *&drawnCopy)
    : m_takeoff(takeoff), m_editor(editor), m_drawnCopy(drawnCopy)
{ }

TZavCustomDrawList &TakeoffObjectEditing::DrawList() const
{
    return m_takeoff.DrawList();
}

void TakeoffObjectEditing::repaint()
{
    if (OnRepaint)
        OnRepaint();
}

// SelectedPoint must still name the figure when this runs, which is why the callers reset it to -1
// only afterwards. Without a current list it throws.
void TakeoffObjectEditing::initializeAtSelected(bool editing)
{
    TZavCustomDrawList &draw = DrawList();
    TZavPointList *list = draw.CurrentList();
    if (!list)
        throw eCellRefException(QStringLiteral("Invalid Point List index"));
    m_editor.Initialize(*list, draw.SelectedPoint, draw.TabletAction(), editing);
    m_drawnCopy = m_editor.WorkingPointList();
}

bool TakeoffObjectEditing::StartEdit()
{
    TZavCustomDrawList &draw = DrawList();
    // Comments are not edited as figures; returning here leaves all state untouched.
    if (IsCommentAction(draw.SelectedPointType()))
        return false;
    draw.setShowPoints(false);
    initializeAtSelected(true);
    m_takeoff.State.mode = taEditObject;
    draw.SelectedPoint = -1;
    draw.setEditObject(true);
    View.cursor = kEditCursor;
    View.deletePointEnabled = m_editor.AllowDelete();
    View.rubberBandEnabled = false;
    View.menu = ObjectMenu::Edit;
    repaint();
    return true;
}

// Ends editing and returns to the takeoff menu. When no object is being edited, the editor is not
// called and the mode stays as it is, but the view is still reset.
void TakeoffObjectEditing::FinishEdit(bool keepChanges)
{
    TZavCustomDrawList &draw = DrawList();
    if (draw.EditObject()) {
        m_editor.FinishEdit(keepChanges);
        // The mode must be back to the figure's own type before ReCalculate below uses it.
        m_takeoff.State.mode = m_editor.ObjectType();
    }
    // Cleared before the repaint, so the redraw finds no working copy.
    m_drawnCopy = nullptr;
    View.menu = ObjectMenu::Takeoff;
    draw.setEditObject(false);
    draw.setShowPoints(true);
    m_takeoff.State.button = ba_NoButton;
    m_takeoff.ReCalculate(m_takeoff.State.mode);
    View.cursor = kSelectCursor;
    repaint();
}

// Common start for copying and moving; mode tells them apart, here in the caption and later in
// Place.
bool TakeoffObjectEditing::StartCopyMove(TTabletAction mode)
{
    TZavCustomDrawList &draw = DrawList();
    if (IsCommentAction(draw.SelectedPointType()))
        return false;
    draw.setShowPoints(false);
    initializeAtSelected(false);
    m_takeoff.State.mode = mode;
    draw.SelectedPoint = -1;
    draw.setEditObject(false);
    View.cursor = kEditCursor;
    View.deletePointEnabled = false;
    View.rubberBandEnabled = false;
    draw.setCopyObject(true);
    // The drag cursor is built in a fixed order: start it, add the points of the working copy in
    // screen coordinates, then finalize it. Without DrawingToScreen, every point is added as (0,
    // 0).
    draw.InitCopyCursor();
    if (const TZavEditPointList *copy = m_editor.WorkingPointList())
        for (int i = 0; i < copy->Count(); ++i)
            draw.AddCopyPoint(i, DrawingToScreen ? DrawingToScreen(copy->getPoint(i)) : QPoint());
    draw.FinalizeCopyCursor();
    repaint();
    draw.ResetCursor();
    View.stopCaption = mode == taCopyObject ? QStringLiteral("Stop Copying") : QStringLiteral("Cancel Move");
    View.menu = ObjectMenu::CopyMove;
    return true;
}

// Copying stays active after each placement, so one start can place several copies until
// EndCopyMove. A move ends after its first placement. In other modes the call does nothing.
void TakeoffObjectEditing::Place(double x, double y)
{
    if (m_takeoff.State.mode == taCopyObject) {
        m_editor.CopyObject(x, y);
        repaint();
    } else if (m_takeoff.State.mode == taMoveObject) {
        m_editor.MoveObject(x, y);
        EndCopyMove();
    }
}

// Common way out of copying, moving and rotating. It relies on the editor having been initialized
// for the figure, since the mode to return to comes from there.
void TakeoffObjectEditing::backToSelection()
{
    TZavCustomDrawList &draw = DrawList();
    draw.SelectedPoint = -1;
    draw.setEditObject(false);
    View.cursor = kEditCursor;
    View.deletePointEnabled = false;
    View.rubberBandEnabled = false;
    draw.setCopyObject(false);
    draw.SetCursor(-1, -1);
    draw.setShowPoints(true);
    m_drawnCopy = nullptr;
    repaint();
    // During a copy or move State.mode holds that command, so the takeoff mode is taken from the
    // editor before recalculating.
    m_takeoff.State.mode = m_editor.ObjectType();
    View.menu = ObjectMenu::Takeoff;
    m_takeoff.State.button = ba_NoButton;
    m_takeoff.ReCalculate(m_takeoff.State.mode);
    View.cursor = kSelectCursor;
    repaint();
}

void TakeoffObjectEditing::EndCopyMove()
{
    backToSelection();
}

void TakeoffObjectEditing::Rotate(int tag)
{
    TZavCustomDrawList &draw = DrawList();
    const TDrawAction selected = draw.SelectedPointType();
    if (IsCommentAction(selected))
        return;
    draw.setShowPoints(false);
    draw.setEditObject(false);
    initializeAtSelected(false);
    // A circle is not turned, yet backToSelection still has to run to show the points again and
    // clear the drawn copy.
    if (!isCircleAction(selected)) {
        const bool horizontal = tag == kFlipVerticallyTag;
        const bool vertical = tag == kFlipHorizontallyTag;
        // The tag is an angle in degrees turned into radians, so 90 gives about 1.571. For the two
        // flip tags one of the flags is set as well: flipping vertically sets the horizontal flag,
        // and flipping horizontally the vertical one.
        m_editor.RotateObject(tag * 2 * std::numbers::pi / 360, horizontal, vertical);
    }
    backToSelection();
}

// Walks the current list figure by figure and removes areas with fewer than 3 points and lines
// with fewer than 2. Other modes remove nothing.
void TakeoffObjectEditing::DeleteInvalid()
{
    TZavCustomDrawList &draw = DrawList();
    TZavPointList *list = draw.CurrentList();
    if (!list)
        return;
    const TTabletAction mode = m_takeoff.State.mode;
    int index = 0;
    while (index < list->Count()) {
        m_editor.Initialize(*list, index, mode, false);
        const int points = m_editor.PointCount();
        const bool invalid =
            (mode == taArea && points < 3) || ((mode == taContLine || mode == taSecLine) && points < 2);
        // The count before deletion shows whether anything went. In area mode, a 4-point figure at
        // index 0 moves the walk to 4; if a 2-point figure there is deleted, the index stays at 4,
        // where the next figure now stands. The step is at least 1, even for a figure of 0 points.
        const int before = list->Count();
        if (invalid) {
            draw.SelectedPoint = index;
            draw.DeleteSelectedPoint();
            m_takeoff.SetLastDrawAction(draw.LastDrawAction);
        }
        // A figure that was not removed is passed over, so the walk always moves on.
        if (!invalid || list->Count() >= before)
            index += std::max(1, points);
        m_editor.FinishEdit(false);
        m_takeoff.ReCalculate(mode);
        m_takeoff.UpdateTakeoffActions();
    }
    m_drawnCopy = nullptr;
    repaint();
}

void TakeoffObjectEditing::ChangeSign()
{
    TZavCustomDrawList &draw = DrawList();
    TZavPointList *list = draw.CurrentList();
    if (!list || draw.SelectedPoint < 0 || draw.SelectedPoint >= list->Count())
        return;
    // The sign is held by the action of the figure's first point, so any selected point leads back
    // to it. A daRect1 there becomes daNegRect1.
    const int first = list->FindFirst(draw.SelectedPoint);
    list->setIndex(first);
    list->setAction(SignChanged(list->Action()));
    m_takeoff.ReCalculate(m_takeoff.State.mode);
    draw.SelectedPoint = -1;
    repaint();
}

void TakeoffObjectEditing::ChangeToArc()
{
    // The guard lasts until the method returns, so it also covers the repaint or the message.
    const EditorBusy busy(m_editor);
    // An arc's middle point needs a point before it, so only an index above 0 can be changed.
    if (m_editor.SelectedPoint() > 0) {
        m_editor.ChangeToArc(m_editor.SelectedPoint());
        repaint();
    } else if (OnMessageEvent) {
        int result = 0;
        OnMessageEvent(QStringLiteral("Draw Arc"),
                       QStringLiteral("The first point of a takeoff cannot be the middle point of an arc."),
                       rtl::TMsgDlgType::mtError, {rtl::mbOK}, 0, rtl::mbOK, result, nullptr);
    }
}

void TakeoffObjectEditing::DeletePoint()
{
    const EditorBusy busy(m_editor);
    m_editor.DeleteSelectedPoint();
    repaint();
}

void TakeoffObjectEditing::Undo()
{
    m_editor.Undo();
    repaint();
}

void TakeoffObjectEditing::RepairArea()
{
    const EditorBusy busy(m_editor);
    m_editor.RepairComplexPoly();
    repaint();
}

// Closes whichever object command is active and does nothing otherwise. keepChanges matters only
// for editing; a copy or move just ends, and copies already placed are not taken back here.
void TakeoffObjectEditing::EndObjectModes(bool keepChanges)
{
    if (DrawList().EditObject() || m_takeoff.State.mode == taEditObject)
        FinishEdit(keepChanges);
    else if (m_takeoff.State.mode == taCopyObject || m_takeoff.State.mode == taMoveObject)
        EndCopyMove();
}

TakeoffObjectEditing::EditMenuState TakeoffObjectEditing::EditMenu() const
{
    EditMenuState state;
    // Without a working copy the state keeps its initial values and the editor is asked nothing
    // more.
    if (!m_editor.WorkingPointList())
        return state;
    state.deletePoint = m_editor.AllowDelete();
    state.changeToArc = m_editor.AllowArc();
    state.undo = m_editor.AllowUndo();
    // Repair is offered only for an area for which the editor reports a nonzero intersect result.
    state.repairArea = m_editor.ObjectType() == taArea && m_editor.IntersectResult() != 0;
    return state;
}
