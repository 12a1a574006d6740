/*
 * Edits one figure, a run of lines in a caller's point list, on a private working copy. Initialize
 * must come first, since it copies the lines and sets the range that later calls rely on;
 * FinishEdit writes the copy back, if asked, and drops it. Point edits are described as a
 * PointChange, checked by fits and carried out by tryApply, which records what Undo needs. Moving,
 * copying and rotating the whole figure write to the caller's list directly. The repair code
 * flattens the copy into edges, looks for a crossing, and fixes one per pass through the same
 * recorded edits.
 */
#include "model/ZavObjectEdit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const QString kBadIndex = QStringLiteral("Invalid Point List index");
const QString kRepairCaption = QStringLiteral("Repair Complex Area");
constexpr int kMaxRepairPasses = 500;
constexpr double kPi = std::numbers::pi;

// The first action of a figure decides this: such a shape gets no closing line in FinishEdit, and
// Initialize forbids deleting its points.
bool isThreePointShape(TDrawAction a)
{
    return a == daCircle1 || a == daRect1 || a == daNegCircle1 || a == daNegRect1;
}

bool isHighlightCode(TDrawAction a)
{
    return a == daHighlightStart || a == daHighlightLine || a == daHighlightEnd;
}

RXYCoord toCoord(const TZavRealPoint &p)
{
    return RXYCoord{p.X, p.Y};
}

TZavRealPoint toPoint(const RXYCoord &p)
{
    return TZavRealPoint{p.X, p.Y};
}

RXYCoord edgeStart(const TZavLine &l)
{
    return RXYCoord{l.X1, l.Y1};
}

RXYCoord edgeEnd(const TZavLine &l)
{
    return RXYCoord{l.X2, l.Y2};
}

} // namespace

// One change of the working copy: at most one point inserted, removed or moved, plus the
// actions it rewrites on other points, given at their indices before the change.
struct TZavEditObject::PointChange
{
    enum Kind { RewriteOnly, Insert, Remove, Move } kind = RewriteOnly;
    // For Insert this is the position the new point will take, so the count itself is valid and
    // appends. RewriteOnly ignores it.
    int index = 0;
    TDrawAction action = daNone;
    TZavRealPoint point;
    std::vector<TZavReplacedAction> rewrites;
};

TZavEditObject::TZavEditObject() = default;
TZavEditObject::~TZavEditObject() = default;

int TZavEditObject::workingCount() const
{
    return fWorkingPointList ? fWorkingPointList->Count() : 0;
}

TDrawAction TZavEditObject::actionAt(int index) const
{
    return fWorkingPointList->getPointAction(index);
}

TZavRealPoint TZavEditObject::pointAt(int index) const
{
    return fWorkingPointList->getPoint(index);
}

// The index is checked before any field changes, so a bad one raises and leaves a running edit as
// it was. AIndex may be any line of the figure; FindFirst and FindLast widen it to the whole
// range.
void TZavEditObject::Initialize(TZavPointList &APointList, int AIndex, TTabletAction AObjectType, bool AEditing)
{
    if (AIndex < 0 || AIndex >= APointList.Count())
        throw eCellRefException(kBadIndex);
    fPointList = &APointList;
    fWorkingPointList = std::make_unique<TZavEditPointList>();
    fStartIndex = APointList.FindFirst(AIndex);
    fEndIndex = APointList.FindLast(AIndex);
    fObjectType = AObjectType;
    fSelectedPoint = -1;
    fDragging = false;
    fBusy = false;
    fUndoStack.clear();
    fLocaleSettings = APointList.LocaleSettings;
    fWorkingPointList->LocaleSettings = fLocaleSettings;

    // The lines are copied as they are, so a figure saved unchanged keeps its text.
    for (int i = fStartIndex; i <= fEndIndex; ++i)
        fWorkingPointList->add(APointList[i]);
    fWorkingPointList->PointCount = fWorkingPointList->Count();

    const int n = workingCount();
    // The figure's own first action overrides the type the caller passed, so the later checks on
    // fObjectType treat it as a highlight.
    if (n > 0 && isHighlightCode(actionAt(0)))
        fObjectType = taHighlight;
    // This runs while the closing point is still in the copy, because the next step may remove it
    // and the test would then see an open outline.
    if (AObjectType == taArea)
        simplicityTest();
    // A one-point figure is its own first and last point; it has no closing point to drop.
    if (AEditing && (fObjectType == taArea || fObjectType == taHighlight) && n >= 2 && pointAt(0) == pointAt(n - 1))
        removeLine(n - 1);
    const bool editableKind = fObjectType == taContLine || fObjectType == taArea || fObjectType == taHighlight;
    // Evaluated once for the whole edit, and after the closing point is gone. AllowDelete still
    // adds its own test on the number of points.
    fAllowDelete = editableKind && (workingCount() == 0 || !isThreePointShape(actionAt(0)));
}

void TZavEditObject::FinishEdit(bool SaveChanges)
{
    if (SaveChanges && fPointList && fWorkingPointList) {
        // Raises before either list is touched, so a failed save loses nothing and the edit stays
        // open.
        checkFigureRange();
        TZavEditPointList &work = *fWorkingPointList;
        const int n = work.Count();
        if (n > 0 && fObjectType == taArea && !isThreePointShape(work.getPointAction(0))) {
            // Closing reuses the whole text of the first line and then changes only its action.
            // Since n was taken before the add, it is the index of the new line.
            const QString firstLine = work[0];
            work.add(firstLine);
            work.setPointAction(n, daClose);
        } else if (n > 0 && fObjectType == taHighlight && work.getPointAction(n - 1) != daHighlightEnd) {
            // A copy that still ends on its end line gets no second one: every save would
            // otherwise add a line to the cell.
            work.AddPoint(daHighlightEnd, work.getPoint(n - 1));
        }
        // The old lines go first, then the copy goes in at the same start, so the figure keeps its
        // place among the others. With a range of 4 to 8 and six lines in the copy, five lines are
        // removed at 4 and the new ones land on 4 to 9.
        removeFigureLines();
        for (int i = 0; i < work.Count(); ++i)
            fPointList->insert(fStartIndex + i, work[i]);
    }
    fWorkingPointList.reset();
    fPointList = nullptr;
    fUndoStack.clear();
    fSelectedPoint = -1;
}

// Checks a change without applying it, so callers can ask whether an edit is possible. Rewrite
// indices are measured against the count before the change. In a figure of five points, deleting
// the last one when its role must pass to index 5 is refused here.
bool TZavEditObject::fits(const PointChange &change) const
{
    if (!fWorkingPointList)
        return false;
    const int n = workingCount();
    switch (change.kind) {
    case PointChange::Insert:
        if (change.index < 0 || change.index > n)
            return false;
        break;
    case PointChange::Remove:
    case PointChange::Move:
        if (change.index < 0 || change.index >= n)
            return false;
        break;
    case PointChange::RewriteOnly:
        break;
    }
    for (const TZavReplacedAction &r : change.rewrites) {
        if (r.Index < 0 || r.Index >= n)
            return false;
        // A removed point cannot also carry a rewritten action, as the rewrite would vanish with
        // it and undo would have nothing to restore.
        if (change.kind == PointChange::Remove && r.Index == change.index)
            return false;
    }
    return true;
}

// Either the whole change happens and one undo entry is pushed, or false comes back with copy and
// stack untouched. The replaced actions in the entry are filled in here, whatever the caller put
// there.
bool TZavEditObject::tryApply(const PointChange &change, TZavUndoEntry entry)
{
    if (!fits(change))
        return false;
    entry.replacedActions.clear();
    // The old actions must be read before the rewrites below overwrite them.
    for (const TZavReplacedAction &r : change.rewrites)
        entry.replacedActions.push_back(TZavReplacedAction{r.Index, actionAt(r.Index)});
    fUndoStack.push_back(std::move(entry));
    // Rewrites come before the insertion or removal because their indices are those before the
    // change; afterwards the later points would have shifted by one.
    for (const TZavReplacedAction &r : change.rewrites)
        fWorkingPointList->setPointAction(r.Index, r.Action);
    switch (change.kind) {
    case PointChange::Insert:
        insertLine(change.index, change.action, change.point);
        break;
    case PointChange::Remove:
        removeLine(change.index);
        break;
    case PointChange::Move:
        fWorkingPointList->setPoint(change.index, change.point);
        break;
    case PointChange::RewriteOnly:
        break;
    }
    afterChange();
    return true;
}

void TZavEditObject::applyOrRaise(const PointChange &change, TZavUndoEntry entry)
{
    if (!tryApply(change, std::move(entry)))
        throw eCellRefException(kBadIndex);
}

void TZavEditObject::insertLine(int index, TDrawAction action, const TZavRealPoint &point)
{
    fWorkingPointList->InsertPoint(action, point, index);
}

// Keeps the list's own counters in step with its lines: PointCount drops but not below zero, and
// the current index is pulled back to the last line, or to -1 once the list is empty.
void TZavEditObject::removeLine(int index)
{
    TZavEditPointList &work = *fWorkingPointList;
    work.removeAt(index);
    work.PointCount = std::max(0, work.PointCount - 1);
    if (work.Index() > work.Count() - 1)
        work.setIndex(work.Count() - 1);
}

// Runs after every applied or undone change, as the neighbours of the selected point may have
// changed even when its index has not.
void TZavEditObject::afterChange()
{
    if (fSelectedPoint > workingCount() - 1)
        fSelectedPoint = -1;
    refreshSelection();
}

// Neighbours wrap round the ends: with five points and the first selected, the previous one is
// index 4 and the next is 1. With no valid selection the cached values are left as they were.
void TZavEditObject::refreshSelection()
{
    const int n = workingCount();
    const int s = fSelectedPoint;
    if (s < 0 || s >= n)
        return;
    const int prev = s == 0 ? n - 1 : s - 1;
    const int next = s == n - 1 ? 0 : s + 1;
    FSelectedPoint_Prev = pointAt(prev);
    fSelectedAction_Prev = actionAt(prev);
    FSelectedPoint_Next = pointAt(next);
    fSelectedAction_Next = actionAt(next);
    fSelectedAction = actionAt(s);
}

// The value is stored without a range check, so the methods that use it test it themselves.
void TZavEditObject::setSelectedPoint(int Value)
{
    if (Value == fSelectedPoint)
        return;
    fSelectedPoint = Value;
    refreshSelection();
}

// The new point takes the index of the selected one and pushes it back by one. With nothing
// selected the index is -1, which raises.
void TZavEditObject::AddPoint(TDrawAction AAction, const TZavRealPoint &APoint)
{
    AddPoint(AAction, APoint, fSelectedPoint);
}

void TZavEditObject::AddPoint(TDrawAction AAction, const TZavRealPoint &APoint, int AIndex)
{
    PointChange change{PointChange::Insert, AIndex, AAction, APoint, {}};
    applyOrRaise(change, TZavUndoEntry{uaAddPoint, AIndex, AAction, APoint, daNone, {}});
}

void TZavEditObject::NewPoint(const TZavRealPoint &APoint)
{
    if (!fWorkingPointList)
        return;
    int segmentStart = -1;
    int segmentEnd = -1;
    // segmentEnd is the index of the segment's far end, so inserting there puts the new point
    // between the two ends.
    fWorkingPointList->ClosestLineDistance(APoint, segmentStart, segmentEnd, fObjectType);
    if (segmentEnd < 0) {
        // No segment runs past the point: nothing is inserted, and nothing stays selected for
        // the drag that follows.
        fSelectedPoint = -1;
        return;
    }
    const TDrawAction lineAction = fObjectType == taHighlight ? daHighlightLine : daLine;
    PointChange change{PointChange::Insert, segmentEnd, lineAction, APoint, {}};
    if (segmentEnd == 0) {
        // On the closing segment the new point becomes the figure's first point and takes over
        // the first point's action.
        change.action = actionAt(0);
        // Index 0 is still the old first point when the rewrite is applied. If it was daMove in a
        // contour, it becomes daLine and moves to index 1, while the new point at 0 is daMove.
        change.rewrites.push_back(TZavReplacedAction{0, lineAction});
    }
    applyOrRaise(change, TZavUndoEntry{uaAddPoint, segmentEnd, change.action, APoint, daNone, {}});
    // The new point is selected so that a following UpdateSelectedPoint moves it.
    fSelectedPoint = segmentEnd;
    refreshSelection();
}

// Works out what deleting point s would do, including which neighbour inherits its role, but
// changes nothing. The index s must be valid. Neighbour indices may fall outside the figure, for
// example -1 for a daArrowEnd at the start; they are not tested here, and fits turns them down.
TZavEditObject::PointChange TZavEditObject::deletionOf(int s, TZavUndoEntry &entry) const
{
    const TDrawAction a = actionAt(s);
    entry = TZavUndoEntry{uaDeletePoint, s, a, pointAt(s), daNone, {}};
    PointChange change{PointChange::Remove, s, daNone, {}, {}};
    auto pass = [&](int index, TDrawAction action) { change.rewrites.push_back(TZavReplacedAction{index, action}); };
    switch (a) {
    case daMove:
        pass(s + 1, daMove);
        break;
    case daNegMove:
        pass(s + 1, daNegMove);
        break;
    // Without its middle point the arc cannot stand, so its end point becomes an ordinary line
    // point. Deleting the end, below, does the same to the middle.
    case daArc2:
        pass(s + 1, daLine);
        break;
    case daArc3:
        pass(s - 1, daLine);
        break;
    case daArc0:
        // The arc's other two points become line points, except that the next one must start the
        // figure when the deleted point was the first.
        pass(s + 1, s == 0 ? daMove : daLine);
        pass(s + 2, daLine);
        break;
    case daCloseArea:
        pass(s - 1, daClose);
        break;
    case daHighlightStart:
        pass(s + 1, daHighlightStart);
        break;
    case daHighlightEnd:
        pass(s - 1, daHighlightEnd);
        break;
    case daArrowStart:
        pass(s + 1, daArrowStart);
        break;
    case daArrowEnd:
        pass(s - 1, daArrowEnd);
        break;
    case daBez1:
    case daBez2:
    case daBez3:
    case daBez4: {
        // The three points left of the four-point group become line points, the first of them
        // the move point when the group begins the figure.
        const int group = s - (a - daBez1);
        bool first = true;
        for (int i = group; i < group + 4; ++i) {
            if (i == s)
                continue;
            pass(i, first && group == 0 ? daMove : daLine);
            first = false;
        }
        break;
    }
    default:
        break;
    }
    return change;
}

// An index outside the figure deletes nothing and raises nothing. A valid point whose role has no
// neighbour to pass to does raise.
void TZavEditObject::DeletePoint(int AIndex)
{
    setSelectedPoint(AIndex);
    DeleteSelectedPoint();
}

void TZavEditObject::DeleteSelectedPoint()
{
    if (fSelectedPoint < 0 || fSelectedPoint >= workingCount())
        return;
    if (!tryDelete(fSelectedPoint))
        throw eCellRefException(kBadIndex);
}

// The form that reports failure instead of raising, which the repair code needs to try a deletion
// and back out.
bool TZavEditObject::tryDelete(int index)
{
    if (index < 0 || index >= workingCount())
        return false;
    TZavUndoEntry entry;
    const PointChange change = deletionOf(index, entry);
    // Tested ahead of tryApply so that a refused deletion keeps the selection.
    if (!fits(change))
        return false;
    fSelectedPoint = -1;
    return tryApply(change, std::move(entry));
}

// Each call records its own entry with the old position, so a drag that reports several positions
// takes as many undo steps.
void TZavEditObject::UpdateSelectedPoint(const TZavRealPoint &Value)
{
    const int s = fSelectedPoint;
    if (s < 0 || s >= workingCount())
        return;
    PointChange change{PointChange::Move, s, daNone, Value, {}};
    applyOrRaise(change, TZavUndoEntry{uaMovePoint, s, actionAt(s), pointAt(s), daNone, {}});
}

// Turns a point into the middle of an arc and makes the following point its end. With five points,
// index 2 becomes daArc2 and index 3 daArc3. For index 4 there is no following point, so a daArc3
// with the first point's coordinates is appended at 5.
void TZavEditObject::ChangeToArc(int AIndex)
{
    // The arc runs from the point before through this one, so the first point cannot be its
    // middle.
    const int n = workingCount();
    if (AIndex < 1 || AIndex > n - 1)
        throw eCellRefException(kBadIndex);
    TZavUndoEntry entry{uaChangeToArc, AIndex, actionAt(AIndex), {}, daNone, {}};
    PointChange change{PointChange::RewriteOnly, AIndex, daNone, {}, {{AIndex, daArc2}}};
    if (AIndex < PointCount() - 1) {
        entry.ULastActionNext = actionAt(AIndex + 1);
        change.rewrites.push_back(TZavReplacedAction{AIndex + 1, daArc3});
    } else {
        // The arc closes on the figure's start.
        change.kind = PointChange::Insert;
        change.index = n;
        change.action = daArc3;
        change.point = pointAt(0);
    }
    applyOrRaise(change, std::move(entry));
}

// Reverses the last entry. All indices are checked before anything is altered, so when the copy no
// longer matches, it raises with copy and stack unchanged.
void TZavEditObject::Undo()
{
    if (fUndoStack.empty() || !fWorkingPointList)
        return;
    const TZavUndoEntry &entry = fUndoStack.back();
    const int n = workingCount();
    const int k = entry.UIndex;
    // An arc that closed on the start appended its end point; a rewritten next point is among
    // the replaced actions instead.
    const bool appendedArcEnd = entry.UAction == uaChangeToArc &&
        std::none_of(entry.replacedActions.begin(), entry.replacedActions.end(),
                     [k](const TZavReplacedAction &r) { return r.Index == k + 1; });
    // The number of points there will be once the step is undone. The replaced actions are put
    // back at that stage, so their indices are tested against it and not against n.
    int after = n;
    bool fitsNow = true;
    switch (entry.UAction) {
    case uaAddPoint:
        fitsNow = k >= 0 && k < n;
        after = n - 1;
        break;
    case uaDeletePoint:
        fitsNow = k >= 0 && k <= n;
        after = n + 1;
        break;
    case uaMovePoint:
        fitsNow = k >= 0 && k < n;
        break;
    case uaChangeToArc:
        if (appendedArcEnd) {
            fitsNow = k + 1 >= 0 && k + 1 < n;
            after = n - 1;
        }
        break;
    }
    for (const TZavReplacedAction &r : entry.replacedActions)
        fitsNow = fitsNow && r.Index >= 0 && r.Index < after;
    if (!fitsNow)
        throw eCellRefException(kBadIndex);

    switch (entry.UAction) {
    case uaAddPoint:
        removeLine(k);
        break;
    case uaDeletePoint:
        insertLine(k, entry.ULastAction, entry.UPoint);
        break;
    case uaMovePoint:
        fWorkingPointList->setPoint(k, entry.UPoint);
        break;
    case uaChangeToArc:
        if (appendedArcEnd)
            removeLine(k + 1);
        break;
    }
    // This must follow the insertion or removal above: the recorded indices are those before the
    // original change, and only now do they name the same points again.
    for (const TZavReplacedAction &r : entry.replacedActions)
        fWorkingPointList->setPointAction(r.Index, r.Action);
    // entry refers to the top of the stack, so it must not be popped until its last use.
    fUndoStack.pop_back();
    afterChange();
}

// A caller notes the stack size before a group of edits and passes it here to take back just that
// group.
void TZavEditObject::rollBackTo(size_t depth)
{
    while (fUndoStack.size() > depth)
        Undo();
}

// Returns the first match at or after AStartIndex, or -1. Where several points share a position, a
// later one is found only by starting beyond the earlier one.
int TZavEditObject::FindPoint(const TZavRealPoint &APoint, int AStartIndex) const
{
    if (!fPointList || !fWorkingPointList)
        return -1;
    if (AStartIndex < 0 || AStartIndex >= fPointList->Count() || AStartIndex >= workingCount())
        return -1;
    for (int i = AStartIndex; i < workingCount(); ++i)
        if (SamePolygonPoint(toCoord(pointAt(i)), toCoord(APoint)))
            return i;
    return -1;
}

bool TZavEditObject::AllowArc() const
{
    const int n = workingCount();
    const int s = fSelectedPoint;
    if (s < 1 || s > n - 1 || actionAt(s) != daLine)
        return false;
    switch (fObjectType) {
    case taArea:
        // The last point of an area may become an arc because ChangeToArc then closes it on the
        // start. A continuous line has no such closing, so there a line point must follow.
        return s == n - 1 || actionAt(s + 1) == daLine;
    case taContLine:
        return s < n - 1 && actionAt(s + 1) == daLine;
    default:
        return false;
    }
}

bool TZavEditObject::AllowDelete() const
{
    const int n = workingCount();
    const int s = fSelectedPoint;
    if (!fAllowDelete || s < 0 || s >= n)
        return false;
    // Smallest count from which one point may still go: a continuous line keeps at least two, an
    // area or highlight at least three.
    int fewest = 0;
    if (fObjectType == taContLine)
        fewest = 3;
    else if (fObjectType == taArea || fObjectType == taHighlight)
        fewest = 4;
    else
        return false;
    if (n < fewest)
        return false;
    // A point whose role would pass to a neighbour the figure does not have cannot go.
    TZavUndoEntry entry;
    return fits(deletionOf(s, entry));
}

int TZavEditObject::PointCount() const
{
    return fWorkingPointList ? fWorkingPointList->PointCount : 0;
}

TZavRealPoint TZavEditObject::SelectedPointReal() const
{
    if (!fWorkingPointList)
        return {};
    return pointAt(fSelectedPoint);
}

// The range may be empty, which is what the + 1 allows: start 5 with end 4 passes and removes
// nothing.
void TZavEditObject::checkFigureRange() const
{
    if (fStartIndex < 0 || fEndIndex > fPointList->Count() - 1 || fStartIndex > fEndIndex + 1)
        throw eCellRefException(kBadIndex);
}

void TZavEditObject::removeFigureLines()
{
    for (int i = fStartIndex; i <= fEndIndex; ++i) {
        // The index stays the same on every turn, because each removal moves the next line of the
        // figure up to fStartIndex.
        fPointList->removeAt(fStartIndex);
        fPointList->PointCount = std::max(0, fPointList->PointCount - 1);
    }
    if (fPointList->Index() > fPointList->Count() - 1)
        fPointList->setIndex(fPointList->Count() - 1);
}

void TZavEditObject::appendWorkingPoints(double dx, double dy)
{
    for (int i = 0; i < workingCount(); ++i) {
        const TZavRealPoint p = pointAt(i);
        fPointList->AddPoint(actionAt(i), TZavRealPoint{p.X + dx, p.Y + dy});
    }
}

// Replaces the figure by a shifted one whose first point lies at the given position. If the first
// point is (2, 3) and the target (10, 3), every point moves by (8, 0). The working copy keeps its
// old coordinates.
void TZavEditObject::MoveObject(double AX, double AY)
{
    if (!fPointList || workingCount() == 0)
        return;
    checkFigureRange();
    const TZavRealPoint first = pointAt(0);
    removeFigureLines();
    appendWorkingPoints(AX - first.X, AY - first.Y);
}

void TZavEditObject::CopyObject(double AX, double AY)
{
    if (!fPointList || workingCount() == 0)
        return;
    const TZavRealPoint first = pointAt(0);
    appendWorkingPoints(AX - first.X, AY - first.Y);
}

// Flips or turns the figure about the mean of its points, with AAngle in radians. The horizontal
// flag wins over the vertical one, and either makes the angle irrelevant.
void TZavEditObject::RotateObject(double AAngle, bool AMirrorHoriz, bool AMirrorVert)
{
    const int n = workingCount();
    if (!fPointList || n == 0)
        return;
    // An infinite or NaN angle would turn every coordinate into NaN. The mirrors do not use the
    // angle, so they go ahead.
    if (!AMirrorHoriz && !AMirrorVert && !std::isfinite(AAngle))
        return;
    checkFigureRange();
    // The closing copy of the first point would pull the centre towards the first corner, and
    // the figure would wander with every turn.
    const int distinct = n >= 2 && pointAt(n - 1) == pointAt(0) ? n - 1 : n;
    double cx = 0;
    double cy = 0;
    for (int i = 0; i < distinct; ++i) {
        cx += pointAt(i).X;
        cy += pointAt(i).Y;
    }
    cx /= distinct;
    cy /= distinct;
    for (int i = 0; i < n; ++i) {
        TZavRealPoint p = pointAt(i);
        if (AMirrorHoriz) {
            // Reflection about the centre line: with cy at 2, a Y of 5 becomes -1.
            p.Y = cy - (p.Y - cy);
        } else if (AMirrorVert) {
            p.X = cx - (p.X - cx);
        } else {
            const double r = std::hypot(p.X - cx, p.Y - cy);
            double angle = std::atan2(p.Y - cy, p.X - cx) + AAngle;
            // remainder yields a value from -pi to pi; the next step folds the lower end onto pi,
            // so each direction has one angle.
            angle = std::remainder(angle, 2 * kPi);
            if (angle <= -kPi)
                angle += 2 * kPi;
            p = TZavRealPoint{cx + r * std::cos(angle), cy + r * std::sin(angle)};
        }
        fWorkingPointList->setPoint(i, p);
    }
    removeFigureLines();
    appendWorkingPoints(0, 0);
}

// Rebuilds FPoly and FLines from the copy and returns 0 when no crossing is found. Arcs are
// replaced by short straight runs so that only straight edges need comparing. The edge indices it
// leaves behind hold only until the copy changes.
int TZavEditObject::simplicityTest()
{
    // Entry 0 is a placeholder: the points are numbered from 1, so FPoly[count] is the last one
    // added.
    FPoly.assign(1, TPolyArrayEntry{});
    FLines.clear();
    int count = 0;
    RXYCoord arcMiddle;
    bool haveArcMiddle = false;
    for (int i = 0; i < workingCount(); ++i) {
        const TZavRealPoint raw = pointAt(i);
        const RXYCoord p{RoundTo4Decimals(raw.X), RoundTo4Decimals(raw.Y)};
        const TDrawAction a = actionAt(i);
        if (a == daArc2) {
            // The middle is held back until its end point arrives, as the arc can be flattened
            // only with start, middle and end known.
            arcMiddle = p;
            haveArcMiddle = true;
            continue;
        }
        if (a == daArc3 && haveArcMiddle && count >= 1) {
            ArcToPolyline(FPoly, count, FPoly[static_cast<size_t>(count)].Coord, arcMiddle, p);
            haveArcMiddle = false;
            continue;
        }
        // A point equal to the one before it after rounding would give an edge of no length, so it
        // is dropped.
        if (count >= 1 && SamePolygonPoint(p, FPoly[static_cast<size_t>(count)].Coord))
            continue;
        ++count;
        FPoly.push_back(TPolyArrayEntry{p, false});
    }
    FIntersectResult = 0;
    // Fewer than three edges enclose nothing, and the result stays 0.
    if (BuildEdgeList(FLines, FPoly, count) >= 3)
        FIntersectResult = FindEdgeCrossing(FLines, FIntersectIndex1, FintersectIndex2);
    return FIntersectResult;
}

bool TZavEditObject::IsSimple()
{
    return simplicityTest() == 0;
}

int TZavEditObject::closedTest(bool leaveOpen)
{
    const int n = workingCount();
    const bool open = n >= 1 && pointAt(0) != pointAt(n - 1);
    // The closing line goes in and out directly, not through tryApply, because a temporary line
    // must leave no undo entry.
    if (open)
        insertLine(n, daClose, pointAt(0));
    simplicityTest();
    if (open) {
        removeLine(n);
    } else if (leaveOpen && n >= 2) {
        // The copy was closed: it is left open, as a recorded deletion so that undo stays in
        // step with the copy.
        tryDelete(n - 1);
    }
    return FIntersectResult;
}

// Tries one fix for the crossing found by the last test and reports whether the copy changed. It
// reads FLines as that test left it, so closedTest must run between passes.
bool TZavEditObject::repairPass(int &fixes)
{
    if (FIntersectResult != 1 && FIntersectResult != 3)
        return false;
    const int edges = static_cast<int>(FLines.size());
    if (FIntersectIndex1 < 0 || FintersectIndex2 < 0 || FIntersectIndex1 >= edges || FintersectIndex2 >= edges)
        return false;
    const TZavLine &edgeI = FLines[static_cast<size_t>(FIntersectIndex1)];
    const TZavLine &edgeJ = FLines[static_cast<size_t>(FintersectIndex2)];
    bool fixed = false;
    if (FIntersectResult == 1) {
        // Edge J runs back over edge I: the turning point and the point it returns to go.
        const int first = FindPoint(toPoint(edgeEnd(edgeI)), 0);
        const int second = first >= 0 ? FindPoint(toPoint(edgeStart(edgeJ)), first) : -1;
        if (first >= 0 && second >= 0) {
            const size_t depth = fUndoStack.size();
            // second is never below first, so removing it first leaves first valid. When the two
            // edges meet at the turning point, both searches give the same index, say 3: the first
            // call removes the turning point and the second removes the point that has moved into
            // its place.
            fixed = tryDelete(second) && tryDelete(first);
            if (!fixed)
                rollBackTo(depth);
        }
    } else if (FIntersectIndex1 == 0 && FintersectIndex2 == edges - 2) {
        fixed = tryDelete(workingCount() - 1);
    } else {
        const RXYCoord a = edgeStart(edgeI), b = edgeEnd(edgeI), c = edgeStart(edgeJ), d = edgeEnd(edgeJ);
        // A corner that arose from flattening an arc need not exist in the copy and then gives -1.
        // If all four corners are found, no branch below applies and the pass ends without a fix.
        const int ia = FindPoint(toPoint(a), 0);
        const int ib = FindPoint(toPoint(b), 0);
        const int ic = FindPoint(toPoint(c), 0);
        const int id = FindPoint(toPoint(d), 0);
        TZavUndoEntry entry{uaAddPoint, 0, daNone, {}, daNone, {}};
        PointChange change{PointChange::Insert, 0, daNone, {}, {}};
        if ((ic < 0 || id < 0) && ia >= 0 && ia < edges - 1) {
            if (ib >= 0) {
                // The inserted point takes over the action of ib, which itself becomes a line
                // point. With ib at 3, the corner d goes in at 4.
                change = PointChange{PointChange::Insert, ib + 1, actionAt(ib), toPoint(d), {{ib, daLine}}};
                fixed = true;
            }
        } else if ((ia < 0 || ib < 0) && id > 0) {
            change = PointChange{PointChange::Insert, id - 1, actionAt(id - 1), toPoint(a), {{id - 1, daLine}}};
            fixed = true;
        } else if ((ia < 0 || ib < 0) && id == 0) {
            change = PointChange{PointChange::Insert, 1, daLine, toPoint(b), {{0, daMove}}};
            fixed = true;
        }
        if (fixed) {
            entry.UIndex = change.index;
            entry.ULastAction = change.action;
            entry.UPoint = change.point;
            fixed = tryApply(change, std::move(entry));
        }
    }
    if (fixed)
        ++fixes;
    return fixed;
}

// Returns 0 when there was nothing to repair, 1 when the outline is now simple and 2 when it is
// not. A partial repair is kept, and its edits stay on the undo stack.
int TZavEditObject::RepairComplexPoly()
{
    // Taken before the first closedTest, which may itself delete the closing point, so that a
    // rollback restores that point too.
    const size_t depth = fUndoStack.size();
    if (!fWorkingPointList || closedTest(true) == 0)
        return 0;
    int passes = 0;
    int fixes = 0;
    bool fixed = false;
    do {
        ++passes;
        fixed = repairPass(fixes);
        // Refreshes the edges and the result that the next pass and the final verdict depend on.
        closedTest(true);
    } while (fixed && passes < kMaxRepairPasses);

    const int result = FIntersectResult == 0 ? 1 : 2;
    if (result == 1)
        showRepairMessage(QStringLiteral("Complex area repaired."), rtl::TMsgDlgType::mtConfirmation);
    else if (fixes >= 1 && passes < kMaxRepairPasses)
        showRepairMessage(QStringLiteral("Fixed ") + QString::number(fixes) +
                              QStringLiteral(" problems, but unable to completely repair complex area."),
                          rtl::TMsgDlgType::mtWarning);
    else {
        // Nothing was repaired, or the passes ran out going round in circles: what they left
        // is no repair, so the copy goes back to how it was.
        rollBackTo(depth);
        // The rollback changed the copy, so the test is run again to make the stored result
        // describe the restored figure, this time without opening it.
        closedTest(false);
        showRepairMessage(QStringLiteral("Unable to repair complex area."), rtl::TMsgDlgType::mtWarning);
    }
    FPoly.clear();
    FLines.clear();
    return result;
}

// Without a handler the message is dropped, and the caller still has the return value. The answer
// is not used.
void TZavEditObject::showRepairMessage(const QString &text, rtl::TMsgDlgType type)
{
    if (!OnMessageEvent)
        return;
    int answer = 0;
    OnMessageEvent(kRepairCaption, text, type, rtl::TMsgDlgButtons{rtl::mbOK}, 0, rtl::mbRetry, answer, nullptr);
}
