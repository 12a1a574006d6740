// Invariants: the editor works on a copy of one figure and touches the cell's point list only
// when an edit is saved or the whole figure is moved, copied or turned. An edit is applied whole
// or not at all: one that needs a neighbour beyond the figure's ends raises the point list's
// index error and leaves the copy and the undo stack as they were. A deleted point's role passes
// to its neighbours, and undo puts every point and action back exactly as it was. A
// self-crossing area is repaired into a simple one where the repair rules reach. The geometry
// tolerance is global: each test sets and restores it.
#include "model/GeometryKernel.h"
#include "model/PointLine.h"
#include "model/ZavObjectEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>

namespace {

// One point line of a figure in plain values, so that expected figures can be written as literals
// and compared with what the editor and the cell hold.
struct Pt
{
    // With these defaults an empty Pt equals an unreadable line at the origin, because daNone is
    // also what such a line reads as.
    TDrawAction a = daNone;
    double x = 0;
    double y = 0;
    // Equality is exact, coordinates included, with no tolerance. That suits points that are
    // stored and read back with short decimal values; results of sine and cosine have to be
    // rounded before they are compared.
    bool operator==(const Pt &) const = default;
};

// GoogleTest finds this function through the namespace of Pt and uses it when a comparison fails,
// so a wrong figure is printed as actions and coordinates instead of raw bytes. The name and
// signature must stay as they are for that.
void PrintTo(const Pt &p, std::ostream *os)
{
    *os << p.a << "(" << p.x << "," << p.y << ")";
}

using Figure = std::vector<Pt>;

// M, L and P keep the case tables short: M makes a move point, L a line point and P a point with
// whatever action is passed.
Pt M(double x, double y)
{
    return {daMove, x, y};
}
Pt L(double x, double y)
{
    return {daLine, x, y};
}
Pt P(TDrawAction a, double x, double y)
{
    return {a, x, y};
}

// Appends without clearing, so a caller that wants the figure alone clears the list first. The
// test that moves whole figures relies on this: it calls fill twice to put a count point behind a
// square.
void fill(TZavPointList &list, const Figure &figure)
{
    for (const Pt &p : figure)
        list.AddPoint(p.a, RealPoint(p.x, p.y));
}

// Reads a point list back into plain values through ReadPointLine, the counterpart of fill. A null
// list gives an empty figure, so a test that must tell "no list" from "no points" has to check the
// pointer itself.
Figure pointsOf(const TZavPointList *list)
{
    Figure out;
    if (!list)
        return out;
    for (int i = 0; i < list->Count(); ++i) {
        const TPointLineValues v = ReadPointLine((*list)[i]);
        out.push_back(Pt{static_cast<TDrawAction>(v.action), v.x, v.y});
    }
    return out;
}

// The editor's copy as it stands now. It is read afresh on each call, so a result kept in a
// variable is a snapshot that later edits do not change.
Figure working(const TZavEditObject &editor)
{
    return pointsOf(editor.WorkingPointList());
}

// One edit at a point of a figure and the figure it leaves.
struct EditAt
{
    const char *name;
    Figure figure;
    TTabletAction kind;
    // Index into the editor's copy. The figure is alone in the cell and starts at 0, so it is the
    // position in the figure literal as well.
    int index;
    Figure after;
};

// One call of the editor's message event, with what the bow-tie and repair tests need to check
// afterwards. The callback's last two arguments are not kept.
struct Message
{
    QString caption;
    QString text;
    // The defaults here and below differ from the type, help context and default button that the
    // bow-tie test expects, so a value that was not passed on would show up there.
    rtl::TMsgDlgType type = rtl::TMsgDlgType::mtCustom;
    rtl::TMsgDlgButtons buttons;
    int helpContext = -1;
    rtl::TMsgDlgBtn defaultButton = rtl::mbOK;
};

// GoogleTest builds a new fixture for each test, so the cell, the editor and the messages start
// fresh. Within one test they are shared by all rows of a case table, and each row has to set up
// the cell and the editor again.
class ObjectEdit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // FindingAPointOfTheCopy depends on this value: its points differ from the stored one by
        // about 0.00001 for a match and by 0.0001 for a miss.
        SetGeometryTolerance(0.00001);
        // The callback captures this, which is sound because the editor is a member of the same
        // fixture and does not outlive it. The int reference is left untouched, so the editor goes
        // on with whatever value it put there.
        editor.OnMessageEvent = [this](const QString &caption, const QString &text, rtl::TMsgDlgType type,
                                       rtl::TMsgDlgButtons buttons, int helpContext, rtl::TMsgDlgBtn defaultButton,
                                       int &, QObject *) {
            messages.push_back(Message{caption, text, type, buttons, helpContext, defaultButton});
        };
    }
    // Runs after a failed ASSERT as well, so the changed tolerance does not leak into tests that
    // run later in the same process.
    void TearDown() override { SetGeometryTolerance(0); }

    // The edit leaves the copy as given; one undo brings the figure back whole, with nothing
    // left to undo.
    void editThenUndo(const Figure &figure, TTabletAction kind, const std::function<void(TZavEditObject &)> &change,
                      const Figure &after)
    {
        edit(figure, kind);
        // The change receives the editor right after Initialize, when no point is selected. A
        // change that works on the selection must therefore set it first.
        change(editor);
        EXPECT_EQ(working(editor), after);
        EXPECT_EQ(editor.PointCount(), static_cast<int>(after.size()));
        // Ties the undo stack to the result: an edit that changed nothing must not leave an empty
        // step behind, and one that did change something must be undoable.
        EXPECT_EQ(editor.AllowUndo(), after != figure);
        // A single undo has to be enough even when the edit touched several points. Deleting the
        // middle of an arc, for example, removes one point and turns the next into a line point,
        // and both must come back together.
        editor.Undo();
        EXPECT_EQ(working(editor), figure);
        EXPECT_FALSE(editor.AllowUndo());
    }

    // The figure alone in the cell, edited from its first point.
    void edit(const Figure &figure, TTabletAction kind, bool editing = true)
    {
        // Clearing first lets the rows of a table reuse the same cell. Index 0 is then the first
        // point of the figure, whatever the previous row left.
        cell.Clear();
        fill(cell, figure);
        editor.Initialize(cell, 0, kind, editing);
    }

    // Declared before the editor, so it is destroyed after it and the editor never refers to a
    // list that is gone.
    TZavPointList cell;
    TZavEditObject editor;
    // Grows over the whole test. A test that checks the number of messages for each row must clear
    // it before the row.
    std::vector<Message> messages;
};

} // namespace

// Opens figures from an index that may lie in their middle and checks the range found in the cell,
// the copy, and the state a new session starts with: nothing selected, nothing to undo.
TEST_F(ObjectEdit, StartingTakesTheWholeFigureAndDropsItsClosingPoint)
{
    struct Case
    {
        const char *name;
        // The whole content of the cell, neighbours included. Inside the loop c.cell is this
        // expected content, while plain cell is the fixture's point list.
        Figure cell;
        int index;
        TTabletAction kind;
        bool editing;
        // First and last index in the cell, both inclusive. The closing point counts here even
        // when the copy drops it: the first area spans 1 to 4, four points, while its copy holds
        // three.
        int start, end;
        Figure copy;
        // May differ from the kind passed in: the highlight is opened as taArea and must report
        // taHighlight, because its first action decides.
        TTabletAction objectType;
        bool allowInsert;
    };
    // Serves as both cell content and expected copy in the row that moves an area: without
    // editing, the closing point stays in the copy.
    const Figure area{M(0, 0), L(10, 0), L(10, 10), P(daClose, 0, 0)};
    const Case cases[] = {
        {"area between count points, editing",
         {P(daPoint, 50, 50), M(0, 0), L(10, 0), L(10, 10), P(daClose, 0, 0), P(daPoint, 60, 60)},
         2,
         taArea,
         true,
         1,
         4,
         {M(0, 0), L(10, 0), L(10, 10)},
         taArea,
         true},
        {"area, moving keeps the closing point", area, 1, taArea, false, 0, 3, area, taArea, true},
        {"continuous line keeps a last point on its first",
         {M(0, 0), L(5, 0), L(0, 0)},
         2,
         taContLine,
         true,
         0,
         2,
         {M(0, 0), L(5, 0), L(0, 0)},
         taContLine,
         true},
        {"highlight found by its first action",
         {P(daHighlightStart, 0, 0), P(daHighlightLine, 4, 0), P(daHighlightEnd, 4, 4)},
         1,
         taArea,
         true,
         0,
         2,
         {P(daHighlightStart, 0, 0), P(daHighlightLine, 4, 0), P(daHighlightEnd, 4, 4)},
         taHighlight,
         true},
        {"three-point rectangle allows no insertion",
         {P(daRect1, 0, 0), P(daRect2, 5, 0), P(daRect3, 5, 5)},
         0,
         taArea,
         true,
         0,
         2,
         {P(daRect1, 0, 0), P(daRect2, 5, 0), P(daRect3, 5, 5)},
         taArea,
         false},
        {"count points allow no point operations",
         {P(daPoint, 1, 1)},
         0,
         taCount,
         true,
         0,
         0,
         {P(daPoint, 1, 1)},
         taCount,
         false},
        {"a one-point area keeps its only point", {M(3, 3)}, 0, taArea, true, 0, 0, {M(3, 3)}, taArea, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cell.Clear();
        fill(cell, c.cell);
        editor.Initialize(cell, c.index, c.kind, c.editing);
        EXPECT_EQ(editor.StartIndex(), c.start);
        EXPECT_EQ(editor.EndIndex(), c.end);
        EXPECT_EQ(working(editor), c.copy);
        EXPECT_EQ(editor.PointCount(), static_cast<int>(c.copy.size()));
        EXPECT_EQ(editor.ObjectType(), c.objectType);
        EXPECT_EQ(editor.AllowInsert(), c.allowInsert);
        EXPECT_EQ(editor.SelectedPoint(), -1);
        EXPECT_FALSE(editor.AllowUndo());
        // Initialize only reads the cell. Its content must be the same even though the copy may
        // already lack the closing point.
        EXPECT_EQ(pointsOf(&cell), c.cell);
    }
    // The cell still holds the last row's single point, so Count() is 1, the first index past the
    // end. It and -1 must both raise the index error.
    EXPECT_THROW(editor.Initialize(cell, cell.Count(), taArea, true), eCellRefException);
    EXPECT_THROW(editor.Initialize(cell, -1, taArea, true), eCellRefException);
}

// Deleting must leave a usable figure: the line of two and the area of three refuse it, the line
// of three and the area of four allow it. An arc also takes the next point as its end, so on a
// line the ends are refused, while the last point of an area may use the start.
TEST_F(ObjectEdit, DeletingAndArcsAllowedByKindSizeAndNeighbours)
{
    struct Case
    {
        const char *name;
        Figure figure;
        TTabletAction kind;
        // -1 stands for no selection. The row with 7 shows that an index past the end can be set
        // without an error and simply allows nothing.
        int selected;
        bool allowDelete;
        bool allowArc;
    };
    // Four corners without a closing point. Edited as an area, the segment from (0, 10) back to
    // (0, 0) is implied.
    const Figure square{M(0, 0), L(10, 0), L(10, 10), L(0, 10)};
    const Case cases[] = {
        {"line of three", {M(0, 0), L(5, 0), L(10, 0)}, taContLine, 1, true, true},
        {"line of two", {M(0, 0), L(5, 0)}, taContLine, 1, false, false},
        {"line, last point", {M(0, 0), L(5, 0), L(10, 0)}, taContLine, 2, true, false},
        {"line, first point", {M(0, 0), L(5, 0), L(10, 0)}, taContLine, 0, true, false},
        {"line, next point an arc", {M(0, 0), L(5, 0), P(daArc2, 7, 1), P(daArc3, 10, 0)}, taContLine, 1, true, false},
        {"area of four", square, taArea, 2, true, true},
        {"area, last point", square, taArea, 3, true, true},
        {"area of three", {M(0, 0), L(10, 0), L(10, 10)}, taArea, 1, false, true},
        {"highlight of four",
         {P(daHighlightStart, 0, 0), P(daHighlightLine, 4, 0), P(daHighlightLine, 4, 4), P(daHighlightEnd, 0, 4)},
         taArea,
         1,
         true,
         false},
        {"nothing selected", square, taArea, -1, false, false},
        {"selection beyond the figure", square, taArea, 7, false, false},
        {"rectangle", {P(daRect1, 0, 0), P(daRect2, 5, 0), P(daRect3, 5, 5), L(0, 5)}, taArea, 1, false, false},
        {"arc middle standing last has no point to pass its role to",
         {M(0, 0), L(5, 0), L(10, 0), P(daArc2, 12, 2)},
         taContLine,
         3,
         false,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        edit(c.figure, c.kind);
        // Must follow edit(), because Initialize resets the selection to -1.
        editor.setSelectedPoint(c.selected);
        EXPECT_EQ(editor.AllowDelete(), c.allowDelete);
        EXPECT_EQ(editor.AllowArc(), c.allowArc);
    }
}

// Moves one corner of a square and checks the neighbours the editor reports for it, which wrap
// around at both ends because the figure is an area.
TEST_F(ObjectEdit, MovingAPointReportsItsNeighboursAndUndoes)
{
    struct Case
    {
        const char *name;
        int selected;
        Figure after;
        // The neighbours are read before the move. For point 0 the previous one is the last point,
        // (0, 10); for point 3 the next one is the first, (0, 0), with its move action.
        Pt previous, next;
    };
    const Figure square{M(0, 0), L(10, 0), L(10, 10), L(0, 10)};
    const Case cases[] = {
        {"middle point", 1, {M(0, 0), L(12, -2), L(10, 10), L(0, 10)}, M(0, 0), L(10, 10)},
        {"first point, neighbours wrap to the last", 0, {M(12, -2), L(10, 0), L(10, 10), L(0, 10)}, L(0, 10), L(10, 0)},
        {"last point, neighbours wrap to the first", 3, {M(0, 0), L(10, 0), L(10, 10), L(12, -2)}, L(10, 10), M(0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        editThenUndo(
            square, taArea,
            [&](TZavEditObject &e) {
                e.setSelectedPoint(c.selected);
                EXPECT_EQ(e.SelectedPoint_Previous(), RealPoint(c.previous.x, c.previous.y));
                EXPECT_EQ(e.SelectedAction_Previous(), c.previous.a);
                EXPECT_EQ(e.SelectedPoint_Next(), RealPoint(c.next.x, c.next.y));
                EXPECT_EQ(e.SelectedAction_Next(), c.next.a);
                // Changes the coordinates and keeps the action: point 0 ends as a move point at
                // (12, -2), not as a line point.
                e.UpdateSelectedPoint(RealPoint(12, -2));
                EXPECT_EQ(e.SelectedPointReal(), RealPoint(12, -2));
            },
            c.after);
    }
    SCOPED_TRACE("nothing selected: nothing moves, nothing to undo");
    // The expected figure is the starting one, so the helper also checks that nothing went on the
    // undo stack and that an undo then does no harm.
    editThenUndo(
        square, taArea, [](TZavEditObject &e) { e.UpdateSelectedPoint(RealPoint(1, 1)); }, square);
}

// Covers the two ways to insert: NewPoint looks for the segment the point lies near, while
// AddPoint takes the place from an index or, without one, from the selection.
TEST_F(ObjectEdit, InsertingPointsAndUndoingThem)
{
    struct Case
    {
        const char *name;
        Figure figure;
        TTabletAction kind;
        std::function<void(TZavEditObject &)> insert;
        Figure after;
        // Selection after the insertion. NewPoint selects the point it made, so it can be moved at
        // once; when it inserts nothing the selection stays at -1. AddPoint with an explicit index
        // does not select its point.
        int selected;
    };
    const Figure line{M(0, 0), L(10, 0), L(10, 10)};
    const Figure square{M(0, 0), L(10, 0), L(10, 10), L(0, 10)};
    const Figure highlight{P(daHighlightStart, 0, 0), P(daHighlightLine, 10, 0), P(daHighlightLine, 10, 10),
                           P(daHighlightEnd, 0, 10)};
    // On the closing segment two points change. (-1, 5) lies near the segment from (0, 10) to (0,
    // 0), so it goes in at index 0 and takes over the starting action, and the old start becomes a
    // line point. Undo must reverse both. A highlight does the same with its own start and line
    // actions.
    const Case cases[] = {
        {"on the nearest segment of a line",
         line,
         taContLine,
         [](TZavEditObject &e) { e.NewPoint(RealPoint(5, 1)); },
         {M(0, 0), L(5, 1), L(10, 0), L(10, 10)},
         1},
        {"on the second segment",
         line,
         taContLine,
         [](TZavEditObject &e) { e.NewPoint(RealPoint(9, 5)); },
         {M(0, 0), L(10, 0), L(9, 5), L(10, 10)},
         2},
        {"on the closing segment the new point starts the area",
         square,
         taArea,
         [](TZavEditObject &e) { e.NewPoint(RealPoint(-1, 5)); },
         {M(-1, 5), L(0, 0), L(10, 0), L(10, 10), L(0, 10)},
         0},
        {"on a highlight",
         highlight,
         taHighlight,
         [](TZavEditObject &e) { e.NewPoint(RealPoint(5, -1)); },
         {P(daHighlightStart, 0, 0), P(daHighlightLine, 5, -1), P(daHighlightLine, 10, 0), P(daHighlightLine, 10, 10),
          P(daHighlightEnd, 0, 10)},
         1},
        {"on the closing segment of a highlight",
         highlight,
         taHighlight,
         [](TZavEditObject &e) { e.NewPoint(RealPoint(-1, 5)); },
         {P(daHighlightStart, -1, 5), P(daHighlightLine, 0, 0), P(daHighlightLine, 10, 0), P(daHighlightLine, 10, 10),
          P(daHighlightEnd, 0, 10)},
         0},
        {"beside every segment nothing is inserted", line, taContLine,
         [](TZavEditObject &e) { e.NewPoint(RealPoint(20, 20)); }, line, -1},
        {"at the selected point",
         line,
         taContLine,
         [](TZavEditObject &e) {
             // The new point takes the selected index and pushes the rest back: with 2 selected,
             // (7, 7) lands at index 2 and (10, 10) moves to 3.
             e.setSelectedPoint(2);
             e.AddPoint(daLine, RealPoint(7, 7));
         },
         {M(0, 0), L(10, 0), L(7, 7), L(10, 10)},
         2},
        {"appended at an index",
         line,
         taContLine,
         [](TZavEditObject &e) { e.AddPoint(daLine, RealPoint(0, 10), 3); },
         {M(0, 0), L(10, 0), L(10, 10), L(0, 10)},
         -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        editThenUndo(
            c.figure, c.kind,
            [&](TZavEditObject &e) {
                c.insert(e);
                EXPECT_EQ(e.SelectedPoint(), c.selected);
            },
            c.after);
    }
}

// Deletes one point of each role and checks what its neighbours become. Starts and ends hand their
// action to the next or previous point, while an arc or a Bezier group that loses a point falls
// back to line points.
TEST_F(ObjectEdit, DeletingPassesThePointsRoleOnAndUndoRestoresIt)
{
    // In the Bezier rows all three remaining points of the group change at once. If the group
    // begins the figure, its first remaining point becomes the move point: without (0, 0), (1, 1)
    // turns into a move and (2, 1) and (3, 0) into lines. Inside a figure all three become lines.
    // The closing point's role goes backwards: without (0, 1), (1, 1) gets daClose.
    const EditAt cases[] = {
        {"line point", {M(0, 0), L(1, 0), L(2, 0), L(3, 0)}, taContLine, 2, {M(0, 0), L(1, 0), L(3, 0)}},
        {"move point", {M(0, 0), L(1, 0), L(2, 0), L(3, 0)}, taArea, 0, {M(1, 0), L(2, 0), L(3, 0)}},
        {"negative move point",
         {P(daNegMove, 0, 0), L(1, 0), L(2, 0), L(3, 0)},
         taArea,
         0,
         {P(daNegMove, 1, 0), L(2, 0), L(3, 0)}},
        {"arc middle",
         {M(0, 0), L(1, 0), P(daArc2, 2, 1), P(daArc3, 3, 0), L(4, 0)},
         taContLine,
         2,
         {M(0, 0), L(1, 0), L(3, 0), L(4, 0)}},
        {"arc end",
         {M(0, 0), L(1, 0), P(daArc2, 2, 1), P(daArc3, 3, 0), L(4, 0)},
         taContLine,
         3,
         {M(0, 0), L(1, 0), L(2, 1), L(4, 0)}},
        {"arc start inside",
         {M(0, 0), L(1, 0), P(daArc0, 2, 0), P(daArc2, 3, 1), P(daArc3, 4, 0)},
         taContLine,
         2,
         {M(0, 0), L(1, 0), L(3, 1), L(4, 0)}},
        {"arc start first",
         {P(daArc0, 0, 0), P(daArc2, 1, 1), P(daArc3, 2, 0), L(3, 0)},
         taContLine,
         0,
         {M(1, 1), L(2, 0), L(3, 0)}},
        {"area closing point",
         {M(0, 0), L(1, 0), L(1, 1), P(daCloseArea, 0, 1), L(0, 2)},
         taArea,
         3,
         {M(0, 0), L(1, 0), P(daClose, 1, 1), L(0, 2)}},
        {"highlight start",
         {P(daHighlightStart, 0, 0), P(daHighlightLine, 1, 0), P(daHighlightLine, 1, 1), P(daHighlightEnd, 0, 1)},
         taHighlight,
         0,
         {P(daHighlightStart, 1, 0), P(daHighlightLine, 1, 1), P(daHighlightEnd, 0, 1)}},
        {"highlight end",
         {P(daHighlightStart, 0, 0), P(daHighlightLine, 1, 0), P(daHighlightLine, 1, 1), P(daHighlightEnd, 0, 1)},
         taHighlight,
         3,
         {P(daHighlightStart, 0, 0), P(daHighlightLine, 1, 0), P(daHighlightEnd, 1, 1)}},
        {"arrow start",
         {P(daArrowStart, 0, 0), P(daArrowPoint, 1, 0), P(daArrowPoint, 2, 0), P(daArrowEnd, 3, 0)},
         taContLine,
         0,
         {P(daArrowStart, 1, 0), P(daArrowPoint, 2, 0), P(daArrowEnd, 3, 0)}},
        {"arrow end",
         {P(daArrowStart, 0, 0), P(daArrowPoint, 1, 0), P(daArrowPoint, 2, 0), P(daArrowEnd, 3, 0)},
         taContLine,
         3,
         {P(daArrowStart, 0, 0), P(daArrowPoint, 1, 0), P(daArrowEnd, 2, 0)}},
        {"Bezier start beginning the figure: a move and two line points",
         {P(daBez1, 0, 0), P(daBez2, 1, 1), P(daBez3, 2, 1), P(daBez4, 3, 0), L(4, 0)},
         taContLine,
         0,
         {M(1, 1), L(2, 1), L(3, 0), L(4, 0)}},
        {"Bezier start inside the figure: three line points",
         {M(0, 0), L(1, 0), P(daBez1, 2, 0), P(daBez2, 3, 1), P(daBez3, 4, 1), P(daBez4, 5, 0)},
         taContLine,
         2,
         {M(0, 0), L(1, 0), L(3, 1), L(4, 1), L(5, 0)}},
        {"Bezier 2 of the first group",
         {P(daBez1, 0, 0), P(daBez2, 1, 1), P(daBez3, 2, 1), P(daBez4, 3, 0)},
         taContLine,
         1,
         {M(0, 0), L(2, 1), L(3, 0)}},
        {"Bezier 3 inside the figure",
         {M(0, 0), P(daBez1, 1, 0), P(daBez2, 2, 1), P(daBez3, 3, 1), P(daBez4, 4, 0)},
         taContLine,
         3,
         {M(0, 0), L(1, 0), L(2, 1), L(4, 0)}},
        {"Bezier 4 of the first group",
         {P(daBez1, 0, 0), P(daBez2, 1, 1), P(daBez3, 2, 1), P(daBez4, 3, 0), L(4, 0)},
         taContLine,
         3,
         {M(0, 0), L(1, 1), L(2, 1), L(4, 0)}},
        // Undo gives these back whole, not only what a fixed table of roles would restore.
        {"move point before an arc",
         {M(0, 0), P(daArc2, 1, 1), P(daArc3, 2, 0), L(3, 0)},
         taContLine,
         0,
         {M(1, 1), P(daArc3, 2, 0), L(3, 0)}},
        {"Bezier 2 inside the figure",
         {M(0, 0), P(daBez1, 1, 0), P(daBez2, 2, 1), P(daBez3, 3, 1), P(daBez4, 4, 0)},
         taContLine,
         2,
         {M(0, 0), L(1, 0), L(3, 1), L(4, 0)}},
    };
    for (const EditAt &c : cases) {
        SCOPED_TRACE(c.name);
        editThenUndo(
            c.figure, c.kind,
            [&](TZavEditObject &e) {
                // Works on the index it is given and needs no selection. None was set, and the
                // deletion must not make one.
                e.DeletePoint(c.index);
                EXPECT_EQ(e.SelectedPoint(), -1);
            },
            c.after);
    }
}

// ChangeToArc turns the point into the arc's middle and the next one into its end. At the last
// point of an area there is no next one, so a copy of the start is appended as the arc's end and
// the figure grows from four points to five.
TEST_F(ObjectEdit, ArcsAndTheirUndo)
{
    const EditAt cases[] = {
        {"middle of a line",
         {M(0, 0), L(5, 0), L(10, 0), L(15, 0)},
         taContLine,
         1,
         {M(0, 0), P(daArc2, 5, 0), P(daArc3, 10, 0), L(15, 0)}},
        {"last point of an area closes on the start",
         {M(0, 0), L(10, 0), L(10, 10), L(0, 10)},
         taArea,
         3,
         {M(0, 0), L(10, 0), L(10, 10), P(daArc2, 0, 10), P(daArc3, 0, 0)}},
        // An unreadable line reads as daNone; undo still puts it back rather than deleting it.
        {"next point unreadable",
         {M(0, 0), L(5, 0), P(daNone, 10, 0), L(15, 0)},
         taContLine,
         1,
         {M(0, 0), P(daArc2, 5, 0), P(daArc3, 10, 0), L(15, 0)}},
    };
    for (const EditAt &c : cases) {
        SCOPED_TRACE(c.name);
        editThenUndo(
            c.figure, c.kind, [&](TZavEditObject &e) { e.ChangeToArc(c.index); }, c.after);
    }
}

// Stacks up five edits of different kinds, each working on the result of the one before, and then
// takes them back one at a time.
TEST_F(ObjectEdit, UndoStepsBackThroughEveryEditInTurn)
{
    const Figure square{M(0, 0), L(10, 0), L(10, 10), L(0, 10)};
    edit(square, taArea);
    // states[0] is the figure before any edit and states[i] the figure after the i-th, so undoing
    // edit i must give states[i - 1].
    std::vector<Figure> states{working(editor)};
    editor.NewPoint(RealPoint(5, -1));
    states.push_back(working(editor));
    // Needs no new selection: NewPoint left the inserted point, index 1, selected, and this moves
    // it from (5, -1) to (5, -3).
    editor.UpdateSelectedPoint(RealPoint(5, -3));
    states.push_back(working(editor));
    // Makes (5, -3) the arc's middle and (10, 0) its end. Deleting point 0 next turns that middle
    // into the move point, so a later undo has to restore an arc action rather than a plain line.
    editor.ChangeToArc(1);
    states.push_back(working(editor));
    editor.DeletePoint(0);
    states.push_back(working(editor));
    editor.NewPoint(RealPoint(-1, 5));
    states.push_back(working(editor));
    // Confirms that the edits really built up before the way back is tested. The last NewPoint
    // lands on the closing segment, so (5, -3) is a line point again and (-1, 5) starts the area.
    // The parentheses keep the macro from splitting the braced list at its commas.
    ASSERT_EQ(states.back(), (Figure{M(-1, 5), L(5, -3), P(daArc3, 10, 0), L(10, 10), L(0, 10)}));
    // Runs from 5 down to 1. It stops at 1 because i - 1 is used as an index and i is unsigned.
    for (size_t i = states.size() - 1; i > 0; --i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(editor.AllowUndo());
        editor.Undo();
        EXPECT_EQ(working(editor), states[i - 1]);
    }
    EXPECT_FALSE(editor.AllowUndo());
    editor.Undo(); // an empty stack changes nothing
    EXPECT_EQ(working(editor), square);
}

// Each edit here needs a point that the figure does not have. The error must come before anything
// is changed, or the copy would be left half edited with no matching undo step.
TEST_F(ObjectEdit, AnEditReachingPastTheFiguresEndsChangesNothing)
{
    struct Case
    {
        const char *name;
        Figure figure;
        // Shares its name with the fixture's helper: edit(...) below loads the figure, while
        // c.edit(editor) runs this function.
        std::function<void(TZavEditObject &)> edit;
    };
    // The missing point can be on either side. The daBez2 at index 3 needs two more points behind
    // it, but the figure ends there; the daBez4 at index 2 needs its group's start three places
    // before, at -1. Inserting at 4 is refused with three points, whereas 3 would append.
    const Case cases[] = {
        {"deleting an arc middle that stands last",
         {M(0, 0), L(5, 0), L(10, 0), P(daArc2, 12, 2)},
         [](TZavEditObject &e) { e.DeletePoint(3); }},
        {"deleting an arc end that stands first",
         {P(daArc3, 0, 0), L(5, 0), L(10, 0), L(10, 5)},
         [](TZavEditObject &e) { e.DeletePoint(0); }},
        {"deleting an arc start without both arc points",
         {M(0, 0), L(5, 0), P(daArc0, 10, 0), P(daArc2, 12, 2)},
         [](TZavEditObject &e) { e.DeletePoint(2); }},
        {"deleting an area closing point that stands first",
         {P(daCloseArea, 0, 0), L(5, 0), L(10, 0), L(10, 5)},
         [](TZavEditObject &e) { e.DeletePoint(0); }},
        {"deleting a Bezier point of a group cut short",
         {M(0, 0), L(5, 0), P(daBez1, 10, 0), P(daBez2, 12, 2)},
         [](TZavEditObject &e) { e.DeletePoint(3); }},
        {"deleting a Bezier end whose group starts before the figure",
         {P(daBez3, 0, 0), L(5, 0), P(daBez4, 10, 0)},
         [](TZavEditObject &e) { e.DeletePoint(2); }},
        {"deleting the move point of a one-point figure", {M(0, 0)}, [](TZavEditObject &e) { e.DeletePoint(0); }},
        {"an arc on the first point", {M(0, 0), L(5, 0), L(10, 0)}, [](TZavEditObject &e) { e.ChangeToArc(0); }},
        {"an arc beyond the last point", {M(0, 0), L(5, 0), L(10, 0)}, [](TZavEditObject &e) { e.ChangeToArc(3); }},
        {"inserting beyond the end",
         {M(0, 0), L(5, 0), L(10, 0)},
         [](TZavEditObject &e) { e.AddPoint(daLine, RealPoint(1, 1), 4); }},
        {"inserting with nothing selected",
         {M(0, 0), L(5, 0), L(10, 0)},
         [](TZavEditObject &e) {
             // The loop has selected point 0 for the earlier edit, so the selection is cleared
             // again here. AddPoint without an index then has no place to insert at.
             e.setSelectedPoint(-1);
             e.AddPoint(daLine, RealPoint(1, 1));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        edit(c.figure, taContLine);
        // One earlier edit on the stack, to show the refused one leaves it as it was.
        editor.setSelectedPoint(0);
        editor.UpdateSelectedPoint(RealPoint(-7, -7));
        // The state the refused edit must leave behind, with point 0 at (-7, -7), and not the
        // figure as first loaded.
        const Figure moved = working(editor);
        EXPECT_THROW(c.edit(editor), eCellRefException);
        EXPECT_EQ(working(editor), moved);
        EXPECT_EQ(editor.PointCount(), static_cast<int>(c.figure.size()));
        ASSERT_TRUE(editor.AllowUndo());
        // One undo must take back the earlier move and empty the stack. If the refused edit had
        // pushed a step of its own, this would undo that one instead and the figure would still be
        // moved.
        editor.Undo();
        EXPECT_EQ(working(editor), c.figure);
        EXPECT_FALSE(editor.AllowUndo());
    }
}

// Moves point 1 of the copy, ends the session, and checks the whole cell, so the figure must land
// where it was with the points around it unchanged.
TEST_F(ObjectEdit, SavingWritesTheFigureBackInPlace)
{
    struct Case
    {
        const char *name;
        Figure cell;
        // Counts in the cell, while the point selected below counts in the copy. In the first row
        // cell index 2 and copy index 1 are the same point, (10, 0), because a count point stands
        // before the figure.
        int index;
        TTabletAction kind;
        bool save;
        Figure after;
    };
    const Pt count1 = P(daPoint, 50, 50), count2 = P(daPoint, 60, 60);
    // What is written at the end depends on the figure. The area lost its closing point on opening
    // and gets a daClose on its start, (0, 0). In the last row the end line lay on the start, so
    // after saving it sits on the last point that is left, (10, 10), and the figure still has four
    // points.
    const Case cases[] = {
        {"area with its closing point",
         {count1, M(0, 0), L(10, 0), L(10, 10), P(daClose, 0, 0), count2},
         2,
         taArea,
         true,
         {count1, M(0, 0), L(12, -2), L(10, 10), P(daClose, 0, 0), count2}},
        {"cancelled",
         {count1, M(0, 0), L(10, 0), L(10, 10), P(daClose, 0, 0), count2},
         2,
         taArea,
         false,
         {count1, M(0, 0), L(10, 0), L(10, 10), P(daClose, 0, 0), count2}},
        {"continuous line",
         {M(0, 0), L(10, 0), L(20, 0), count1},
         0,
         taContLine,
         true,
         {M(0, 0), L(12, -2), L(20, 0), count1}},
        {"rectangle gets no closing point",
         {P(daRect1, 0, 0), P(daRect2, 10, 0), P(daRect3, 10, 10)},
         0,
         taArea,
         true,
         {P(daRect1, 0, 0), P(daRect2, 12, -2), P(daRect3, 10, 10)}},
        // The copy still ends on its end line, so no second one is written.
        {"highlight keeps one end line",
         {P(daHighlightStart, 0, 0), P(daHighlightLine, 10, 0), P(daHighlightLine, 10, 10), P(daHighlightEnd, 0, 10)},
         0,
         taArea,
         true,
         {P(daHighlightStart, 0, 0), P(daHighlightLine, 12, -2), P(daHighlightLine, 10, 10), P(daHighlightEnd, 0, 10)}},
        {"highlight closed on its start gets its end line on its last point",
         {P(daHighlightStart, 0, 0), P(daHighlightLine, 10, 0), P(daHighlightLine, 10, 10), P(daHighlightEnd, 0, 0)},
         0,
         taArea,
         true,
         {P(daHighlightStart, 0, 0), P(daHighlightLine, 12, -2), P(daHighlightLine, 10, 10),
          P(daHighlightEnd, 10, 10)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cell.Clear();
        fill(cell, c.cell);
        editor.Initialize(cell, c.index, c.kind, true);
        editor.setSelectedPoint(1);
        editor.UpdateSelectedPoint(RealPoint(12, -2));
        // Ends the session whether it saves or not. Cancelling leaves the cell alone but clears
        // the copy, the reference to the cell and the undo stack just the same.
        editor.FinishEdit(c.save);
        EXPECT_EQ(pointsOf(&cell), c.after);
        // Checked as a pointer, because working() would return an empty figure for a missing copy
        // and for an empty one alike.
        EXPECT_EQ(editor.WorkingPointList(), nullptr);
        EXPECT_EQ(editor.PointList(), nullptr);
        EXPECT_FALSE(editor.AllowUndo());
    }
}

// These operations write to the cell at once, with no FinishEdit. The editor is opened with
// editing off, so the closing point stays in the copy and travels with the figure.
TEST_F(ObjectEdit, MovingCopyingAndTurningTheWholeFigure)
{
    const Pt count = P(daPoint, 50, 50);
    const Figure square{M(0, 0), L(10, 0), L(10, 10), L(0, 10), P(daClose, 0, 0)};
    struct Case
    {
        const char *name;
        std::function<void(TZavEditObject &)> change;
        Figure after;
    };
    const double quarter = std::numbers::pi / 2;
    // Both copies are taken from the original: the second starts at (-5, 0), not at (95, 200). For
    // the turns the centre is (5, 5), the mean of the four corners, so (0, 0) goes to (10, 0).
    // Counting the closing point too would put the centre at (4, 4) and send (0, 0) to (8, 0). The
    // flips mirror about the same centre: y becomes 10 - y, or x becomes 10 - x.
    const Case cases[] = {
        {"moved figures go last",
         [](TZavEditObject &e) { e.MoveObject(100, 200); },
         {count, M(100, 200), L(110, 200), L(110, 210), L(100, 210), P(daClose, 100, 200)}},
        {"copies are added last",
         [](TZavEditObject &e) {
             e.CopyObject(100, 200);
             e.CopyObject(-5, 0);
         },
         {M(0, 0), L(10, 0), L(10, 10), L(0, 10), P(daClose, 0, 0), count, M(100, 200), L(110, 200), L(110, 210),
          L(100, 210), P(daClose, 100, 200), M(-5, 0), L(5, 0), L(5, 10), L(-5, 10), P(daClose, -5, 0)}},
        // The closing point does not pull the centre: a quarter turn maps the corners onto
        // each other.
        {"a quarter turn about the centre",
         [=](TZavEditObject &e) { e.RotateObject(quarter, false, false); },
         {count, M(10, 0), L(10, 10), L(0, 10), L(0, 0), P(daClose, 10, 0)}},
        {"a turn of a full circle and a quarter",
         [=](TZavEditObject &e) { e.RotateObject(5 * quarter, false, false); },
         {count, M(10, 0), L(10, 10), L(0, 10), L(0, 0), P(daClose, 10, 0)}},
        {"flipped top to bottom, the angle ignored",
         [](TZavEditObject &e) { e.RotateObject(1, true, false); },
         {count, M(0, 10), L(10, 10), L(10, 0), L(0, 0), P(daClose, 0, 10)}},
        {"flipped left to right",
         [](TZavEditObject &e) { e.RotateObject(1, false, true); },
         {count, M(10, 0), L(0, 0), L(0, 10), L(10, 10), P(daClose, 10, 0)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cell.Clear();
        fill(cell, square);
        // The count point stands behind the square, at index 5. After a move or a turn it comes
        // first, which shows that the figure was taken out and added again at the end.
        fill(cell, {count});
        editor.Initialize(cell, 2, taArea, false);
        c.change(editor);
        Figure got = pointsOf(&cell);
        for (Pt &p : got) {
            // Turned points carry the rounding of sine and cosine.
            p.x = std::round(p.x * 1000) / 1000 + 0.0;
            // Adding 0.0 turns a rounded negative zero into a plain one, so a failure does not
            // print -0. The comparison itself treats the two as equal.
            p.y = std::round(p.y * 1000) / 1000 + 0.0;
        }
        EXPECT_EQ(got, c.after);
    }
}

// FindPoint searches the copy, so its results count from the figure's first point: (10, 10) is at
// 3 in the cell but is found at 2.
TEST_F(ObjectEdit, FindingAPointOfTheCopy)
{
    cell.Clear();
    // The first and last line points share (0, 0), which gives the search two matches to choose
    // from. A start of 0 finds index 0 and a start of 1 finds index 3.
    fill(cell, {P(daPoint, 9, 9), M(0, 0), L(10, 0), L(10, 10), L(0, 0), P(daPoint, 1, 1)});
    editor.Initialize(cell, 1, taContLine, false);
    struct Case
    {
        const char *name;
        TZavRealPoint point;
        int start;
        int found;
    };
    // The copy has four points, so a start of 4 is just past its end. This and a negative start
    // give -1 rather than the index error that the edits raise.
    const Case cases[] = {
        {"exact", {10, 10}, 0, 2},
        {"within the tolerance", {10.00001, 9.99999}, 0, 2},
        {"outside the tolerance", {10.0001, 10}, 0, -1},
        {"first match from the start", {0, 0}, 0, 0},
        {"later match from a later start", {0, 0}, 1, 3},
        {"negative start", {0, 0}, -1, -1},
        {"start beyond the copy", {0, 0}, 4, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(editor.FindPoint(c.point, c.start), c.found);
    }
}

TEST_F(ObjectEdit, ABowTieIsRepairedIntoASimpleArea)
{
    // The edges from (0, 0) to (10, 10) and from (10, 0) to (0, 10) cross at (5, 5), which makes
    // two triangles that touch at one point.
    const Figure bowTie{M(0, 0), L(10, 10), L(10, 0), L(0, 10)};
    edit(bowTie, taArea);
    EXPECT_FALSE(editor.IsSimple());
    EXPECT_EQ(editor.IntersectResult(), 3);

    EXPECT_EQ(editor.RepairComplexPoly(), 1);
    // The repair drops (0, 10), so the edge from (10, 0) now closes on (0, 0) and crosses nothing.
    EXPECT_EQ(working(editor), (Figure{M(0, 0), L(10, 10), L(10, 0)}));
    EXPECT_TRUE(editor.IsSimple());
    // An ASSERT, because the lines below read messages[0], which does not exist if no message
    // came.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption.toStdString(), "Repair Complex Area");
    EXPECT_EQ(messages[0].text.toStdString(), "Complex area repaired.");
    EXPECT_EQ(messages[0].type, rtl::TMsgDlgType::mtConfirmation);
    EXPECT_EQ(messages[0].buttons, rtl::TMsgDlgButtons{rtl::mbOK});
    EXPECT_EQ(messages[0].helpContext, 0);
    EXPECT_EQ(messages[0].defaultButton, rtl::mbRetry);

    // The repair's changes are on the undo stack like any other edit.
    while (editor.AllowUndo())
        editor.Undo();
    // The loop above does not count the steps, so the repair may use as many as it needs, provided
    // that together they lead back to the figure as it was.
    EXPECT_EQ(working(editor), bowTie);
}

// The result is 0 when there is nothing to repair, 1 when the area is simple afterwards and 2 when
// a crossing is left. The first is silent; the other two report through one message.
TEST_F(ObjectEdit, RepairResultsAndMessages)
{
    struct Case
    {
        const char *name;
        Figure figure;
        int result;
        Figure after;
        // Null means that no message may be sent at all.
        const char *message;
    };
    // The spike goes from (0, 0) to (10, 0) and straight back, so the tip and one of the two equal
    // points are removed, five points becoming three. In the crossing rows the edges to and from
    // (10, -10) cut the bottom edge at about x = 13.3 and x = 6.7. With a spike in front, that one
    // fix is kept and counted in the message although the result is 2.
    const Case cases[] = {
        {"a simple area needs nothing",
         {M(0, 0), L(10, 0), L(10, 10), L(0, 10)},
         0,
         {M(0, 0), L(10, 0), L(10, 10), L(0, 10)},
         nullptr},
        {"a spike running back over itself is cut off",
         {M(0, 0), L(10, 0), L(0, 0), L(0, 10), L(-10, 5)},
         1,
         {M(0, 0), L(0, 10), L(-10, 5)},
         "Complex area repaired."},
        {"crossing edges whose corners are all points of the figure stay",
         {M(0, 0), L(20, 0), L(20, 20), L(10, -10), L(0, 20)},
         2,
         {M(0, 0), L(20, 0), L(20, 20), L(10, -10), L(0, 20)},
         "Unable to repair complex area."},
        {"a spike is cut off, then the crossing stays",
         {M(0, 0), L(0, -5), L(0, 0), L(20, 0), L(20, 20), L(10, -10), L(0, 20)},
         2,
         {M(0, 0), L(20, 0), L(20, 20), L(10, -10), L(0, 20)},
         "Fixed 1 problems, but unable to completely repair complex area."},
        // Each pass puts the same arc vertex in again; when the passes run out the copy is given
        // back as it was instead of with five hundred stray points.
        {"an arc crossing an edge is beyond repair and left as it was",
         {M(0, 0), P(daArc2, 5, 5), P(daArc3, 10, 0), L(10, 10), L(5, -2), L(0, 10)},
         2,
         {M(0, 0), P(daArc2, 5, 5), P(daArc3, 10, 0), L(10, 10), L(5, -2), L(0, 10)},
         "Unable to repair complex area."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture keeps messages for the whole test, so without this the count below would
        // include those of earlier rows.
        messages.clear();
        edit(c.figure, taArea);
        EXPECT_EQ(editor.RepairComplexPoly(), c.result);
        EXPECT_EQ(working(editor), c.after);
        // A repair that gives up without a change must leave no undo steps, while one that fixed
        // only part of the area must be undoable although it returns 2.
        EXPECT_EQ(editor.AllowUndo(), c.after != c.figure);
        if (c.message) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text.toStdString(), c.message);
        } else {
            EXPECT_TRUE(messages.empty());
        }
    }
}
