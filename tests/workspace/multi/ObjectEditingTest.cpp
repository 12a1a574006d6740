// Invariants: an object mode changes the cell's stored lines only through the object point
// editor, and only by the one figure selected: a copy adds the figure again at each point taken,
// a move takes it out and adds it at the point, a turn or flip rewrites it in place about its
// centre, "Delete Invalid" removes exactly the figures too short for the mode. Editing works on a
// copy: finishing writes it back, cancelling leaves the cell as it was, and a refused change
// leaves the copy and its undo as they were. Comments and circles are never copied or turned.
// Every path back ends in selection with the takeoff menu and the selection cursor.
#include "TakeoffObjectFixture.h"

#include "model/ZavPointList.h"

namespace {

// Each line is a point code followed by x and y: in these figures 1 starts the outline, 3 draws to
// the next corner and 4 closes it on the starting point. At the fixture's scale, where 100 pixels
// are 4 feet, the square is 4 by 4 feet and covers 16 square feet.
const QStringList kSquare{"1,0,0", "3,100,0", "3,100,100", "3,0,100", "4,0,0"};
// Twice as wide as high, so a quarter turn gives new corners; a square turned about its centre
// would land on its own corners again. The area is 8 by 4 feet, 32 square feet.
const QStringList kRectangle{"1,0,0", "3,200,0", "3,200,100", "3,0,100", "4,0,0"};

// Turns the editor's copy into strings so that it can be compared as a whole. Without a working
// copy the result is an empty list.
QStringList workingLines(const TZavEditObject &editor)
{
    QStringList out;
    if (const TZavEditPointList *copy = editor.WorkingPointList())
        for (int i = 0; i < copy->count(); ++i)
            out.append((*copy)[i]);
    return out;
}

} // namespace

// Each click goes through Place(), which adds the figure shifted so that its first point lands on
// the click. For the square clicked at (300, 0) the shift is (300, 0), so corner (100, 100)
// becomes (400, 100). The original lines stay in front and the copies follow in click order.
TEST_F(TakeoffObjectTest, CopyPlacesTheFigureAtEveryPointTaken)
{
    struct Row
    {
        const char *name;
        TTabletAction kind;
        QStringList before;
        // Index of one point line, counted from 0 over the whole list; the figure holding that
        // line is the one copied.
        int selected;
        std::vector<TZavRealPoint> clicks;
        QStringList after;
    };
    // Count points stand alone: with index 1 selected, just 2,20,10 is repeated. The line row is
    // measured from its own start (0, 100), so a click at (500, 500) shifts it by (500, 400) and
    // its end (50, 150) becomes (550, 550).
    const std::vector<Row> rows{
        {"area copied twice",
         taArea,
         kSquare,
         2,
         {{300, 0}, {0, 300}},
         kSquare +
             QStringList{"1,300,0", "3,400,0", "3,400,100", "3,300,100", "4,300,0", "1,0,300", "3,100,300", "3,100,400",
                         "3,0,400", "4,0,300"}},
        {"count group copied three times",
         taCount,
         {"2,10,10", "2,20,10"},
         1,
         {{100, 100}, {200, 100}, {300, 100}},
         {"2,10,10", "2,20,10", "2,100,100", "2,200,100", "2,300,100"}},
        {"line from its second figure",
         taContLine,
         {"1,0,0", "3,50,0", "1,0,100", "3,50,150"},
         3,
         {{500, 500}},
         {"1,0,0", "3,50,0", "1,0,100", "3,50,150", "1,500,500", "3,550,550"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        setLines(row.kind, row.before);
        select(row.selected);
        ASSERT_TRUE(editing->StartCopyMove(taCopyObject));
        EXPECT_EQ(takeoff->State.mode, taCopyObject);
        EXPECT_EQ(editing->View.menu, ObjectMenu::CopyMove);
        EXPECT_EQ(editing->View.stopCaption, "Stop Copying");
        EXPECT_EQ(editing->View.cursor, 1789);
        // The draw list has a copy flag of its own beside the controller's mode, so both are
        // checked when copying starts and again after EndCopyMove().
        EXPECT_TRUE(draw->CopyObject());
        for (const TZavRealPoint &p : row.clicks)
            editing->Place(p.X, p.Y);
        EXPECT_EQ(takeoff->State.mode, taCopyObject) << "copying goes on after each copy";
        editing->EndCopyMove();
        EXPECT_EQ(lines(), row.after);
        EXPECT_EQ(takeoff->State.mode, row.kind);
        EXPECT_EQ(editing->View.menu, ObjectMenu::Takeoff);
        EXPECT_EQ(editing->View.cursor, 1784);
        EXPECT_FALSE(draw->CopyObject());
        EXPECT_TRUE(draw->ShowPoints());
    }
}

// The moved figure is appended, so its place in the list changes: in the area row the untouched
// figure comes first afterwards. EndCopyMove() is not called here because the placing click itself
// has to return to the cell's own mode.
TEST_F(TakeoffObjectTest, MoveTakesTheFigureToThePointAndEnds)
{
    struct Row
    {
        const char *name;
        TTabletAction kind;
        QStringList before;
        int selected;
        TZavRealPoint to;
        QStringList after;
        // Square feet for the area row, feet for the section line. The moved square gives 16 and
        // the other figure, 100 by 100 pixels, gives another 16, hence 32; a line of 100 pixels
        // gives 4.
        double quantity;
    };
    const std::vector<Row> rows{
        {"first of two areas",
         taArea,
         kSquare + QStringList{"11,500,500", "12,600,500", "13,600,600"},
         1,
         {1000, 1000},
         {"11,500,500", "12,600,500", "13,600,600", "1,1000,1000", "3,1100,1000", "3,1100,1100", "3,1000,1100",
          "4,1000,1000"},
         32.0},
        {"section line", taSecLine, {"1,0,0", "3,100,0"}, 0, {0, 50}, {"1,0,50", "3,100,50"}, 4.0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        setLines(row.kind, row.before);
        select(row.selected);
        ASSERT_TRUE(editing->StartCopyMove(taMoveObject));
        EXPECT_EQ(editing->View.stopCaption, "Cancel Move");
        editing->Place(row.to.X, row.to.Y);
        EXPECT_EQ(lines(), row.after);
        EXPECT_EQ(takeoff->State.mode, row.kind) << "a move ends with its placing click";
        EXPECT_EQ(editing->View.menu, ObjectMenu::Takeoff);
        EXPECT_DOUBLE_EQ(row.kind == taArea ? draw->digArea() : draw->digLength(), row.quantity);
    }
}

// Rotate() acts on the cell's lines at once, with no mode to finish. Tag 90 takes an offset (dx,
// dy) from the centre to (-dy, dx), and tag -90 takes it to (dy, -dx). Corner (0, 0) has the
// offset (-100, -50), so tag 90 puts it at (100 + 50, 50 - 100) = (150, -50). Codes and order of
// the lines stay as they were.
TEST_F(TakeoffObjectTest, TurnsAndFlipsRewriteTheFigureAboutItsCentre)
{
    struct Row
    {
        const char *name;
        // One number chooses the operation: 90, -90 and 180 are angles, while 10 and 20 stand for
        // the flips and not for turns of so many degrees. For this rectangle tag 10 replaces y by
        // 100 - y and tag 20 replaces x by 200 - x.
        int tag;
        QStringList after;
    };
    // The 200 x 100 rectangle's centre is (100, 50).
    const std::vector<Row> rows{
        {"clockwise 90", 90, {"1,150,-50", "3,150,150", "3,50,150", "3,50,-50", "4,150,-50"}},
        {"counterclockwise 90", -90, {"1,50,150", "3,50,-50", "3,150,-50", "3,150,150", "4,50,150"}},
        {"half turn", 180, {"1,200,100", "3,0,100", "3,0,0", "3,200,0", "4,200,100"}},
        {"flip vertically", 10, {"1,0,100", "3,200,100", "3,200,0", "3,0,0", "4,0,100"}},
        {"flip horizontally", 20, {"1,200,0", "3,0,0", "3,0,100", "3,200,100", "4,200,0"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        setLines(taArea, kRectangle);
        select(1);
        editing->Rotate(row.tag);
        EXPECT_EQ(lines(), row.after);
        EXPECT_EQ(takeoff->State.mode, taArea);
        EXPECT_EQ(editing->View.cursor, 1784);
        // A flip reverses the direction in which the corners run, so this also checks that the
        // area keeps its sign and size when that happens.
        EXPECT_DOUBLE_EQ(draw->digArea(), 32.0);
    }
}

TEST_F(TakeoffObjectTest, CommentsAndCirclesAreNeitherCopiedNorTurned)
{
    const QStringList comment{"20,10,10", "21,50,50", "27,Arial", "22,60,60"};
    setLines(taArea, kSquare + comment);
    // The square takes indexes 0 to 4, so 5 is the first line of the comment.
    select(5);
    EXPECT_FALSE(editing->StartCopyMove(taCopyObject));
    EXPECT_FALSE(editing->StartCopyMove(taMoveObject));
    EXPECT_FALSE(editing->StartEdit()) << "a comment is edited as a comment";
    editing->Rotate(90);
    EXPECT_EQ(lines(), kSquare + comment);
    EXPECT_EQ(takeoff->State.mode, taArea);

    const QStringList circle{"8,0,0", "9,100,0", "10,50,50"};
    setLines(taArea, circle);
    // The middle one of the circle's three lines, so the refusal has to work from a point that is
    // not the figure's first.
    select(1);
    editing->Rotate(10);
    EXPECT_EQ(lines(), circle);
    EXPECT_EQ(takeoff->State.mode, taArea);
    EXPECT_EQ(editing->View.menu, ObjectMenu::Takeoff);
}

// Nothing is selected beforehand: DeleteInvalid() goes through the whole list. An area needs three
// points and a continuous line two. The first two rows have short figures at both ends, so a
// removal that shifts the later lines must not make the scan skip a figure or stop early.
TEST_F(TakeoffObjectTest, DeleteInvalidRemovesOnlyFiguresTooShortForTheMode)
{
    struct Row
    {
        const char *name;
        TTabletAction mode;
        QStringList before;
        QStringList after;
    };
    const std::vector<Row> rows{
        {"area: two points go, three stay",
         taArea,
         {"1,0,0", "3,10,0", "1,0,0", "3,100,0", "3,100,100", "4,0,0", "1,5,5", "3,6,6"},
         {"1,0,0", "3,100,0", "3,100,100", "4,0,0"}},
        {"continuous line: a lone point goes",
         taContLine,
         {"1,0,0", "1,10,10", "3,20,10", "1,30,30"},
         {"1,10,10", "3,20,10"}},
        {"section line: nothing to remove", taSecLine, {"1,0,0", "3,10,0"}, {"1,0,0", "3,10,0"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        setLines(row.mode, row.before);
        editing->DeleteInvalid();
        EXPECT_EQ(lines(), row.after);
    }
}

// StartEdit() makes the copy and publishes it through drawnCopy, the pointer the draw list reads.
// FinishEdit() has to clear that pointer whether the copy is kept or dropped, or the draw list
// would go on drawing a finished edit.
TEST_F(TakeoffObjectTest, EditingWorksOnACopyUntilFinished)
{
    struct Row
    {
        const char *name;
        bool keep;
        QStringList after;
    };
    const std::vector<Row> rows{
        {"finish keeps the moved corner", true, {"1,0,0", "3,100,0", "3,150,150", "3,0,100", "4,0,0"}},
        {"cancel drops it", false, kSquare},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        setLines(taArea, kSquare);
        select(2);
        ASSERT_TRUE(editing->StartEdit());
        EXPECT_EQ(takeoff->State.mode, taEditObject);
        EXPECT_EQ(editing->View.menu, ObjectMenu::Edit);
        EXPECT_EQ(editing->View.cursor, 1789);
        EXPECT_FALSE(editing->View.deletePointEnabled) << "no point of the copy is selected yet";
        EXPECT_FALSE(editing->View.rubberBandEnabled);
        EXPECT_TRUE(draw->EditObject());
        EXPECT_FALSE(draw->ShowPoints());
        ASSERT_EQ(drawnCopy, editor.WorkingPointList()) << "the draw list draws the working copy";
        // The index counts lines of the working copy. The square is the only figure, so 2 is
        // corner (100, 100) in the copy and in the cell alike.
        editor.setSelectedPoint(2);
        editor.UpdateSelectedPoint({150, 150});
        EXPECT_EQ(lines(), kSquare) << "the cell is untouched while editing";
        editing->FinishEdit(row.keep);
        EXPECT_EQ(lines(), row.after);
        EXPECT_EQ(takeoff->State.mode, taArea);
        EXPECT_FALSE(draw->EditObject());
        EXPECT_EQ(drawnCopy, nullptr);
        EXPECT_EQ(editing->View.cursor, 1784);
    }
}

// One change is accepted, then two are refused at different levels: the first by the window's
// editing with a message, the second by the editor with an exception. Neither may alter the copy
// or add an undo step.
TEST_F(TakeoffObjectTest, RefusedEditLeavesFigureAndUndoUnchanged)
{
    setLines(taArea, kSquare);
    select(1);
    ASSERT_TRUE(editing->StartEdit());
    editor.setSelectedPoint(1);
    editor.UpdateSelectedPoint({120, 0});
    const QStringList copyBefore = workingLines(editor);
    ASSERT_TRUE(editor.AllowUndo());

    // The first point cannot be an arc's middle point.
    editor.setSelectedPoint(0);
    // Without clearing, messages from earlier steps would count in the size check below.
    messages.asked.clear();
    editing->ChangeToArc();
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].caption, "Draw Arc");
    EXPECT_EQ(messages.asked[0].message, "The first point of a takeoff cannot be the middle point of an arc.");
    EXPECT_EQ(messages.asked[0].type, rtl::TMsgDlgType::mtError);
    EXPECT_EQ(workingLines(editor), copyBefore);
    EXPECT_FALSE(editor.Busy());

    // An arc at a point outside the figure is refused by the editor itself.
    EXPECT_THROW(editor.ChangeToArc(42), eCellRefException);
    // The copy has five lines, so index 42 names none of them, and the exception must come before
    // anything is changed.
    EXPECT_EQ(workingLines(editor), copyBefore);

    // Undo still takes back exactly the one accepted change.
    editing->Undo();
    EXPECT_EQ(workingLines(editor).mid(0, 2), (QStringList{"1,0,0", "3,100,0"}));
    // A step recorded for either refusal would still be waiting here after the single Undo().
    EXPECT_FALSE(editor.AllowUndo());
    editing->FinishEdit(true);
    EXPECT_EQ(lines(), kSquare);
}

TEST_F(TakeoffObjectTest, OkAndCancelEndObjectModesFirst)
{
    struct Row
    {
        const char *name;
        TTabletAction objectMode;
        bool keep;
        QStringList after;
    };
    // The keep flag matters only to the edit rows. No point is placed in the copy and move rows,
    // so there is nothing to write and the square is expected back with either value.
    const std::vector<Row> rows{
        {"OK finishes an edit keeping it", taEditObject, true, {"1,0,0", "3,100,0", "3,150,150", "3,0,100", "4,0,0"}},
        {"Cancel drops an edit", taEditObject, false, kSquare},
        {"OK stops copying", taCopyObject, true, kSquare},
        {"Cancel stops a move", taMoveObject, false, kSquare},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        setLines(taArea, kSquare);
        select(2);
        if (row.objectMode == taEditObject) {
            ASSERT_TRUE(editing->StartEdit());
            editor.setSelectedPoint(2);
            editor.UpdateSelectedPoint({150, 150});
        } else {
            ASSERT_TRUE(editing->StartCopyMove(row.objectMode));
        }
        editing->EndObjectModes(row.keep);
        EXPECT_EQ(takeoff->State.mode, taArea);
        EXPECT_EQ(lines(), row.after);
        EXPECT_EQ(editing->View.menu, ObjectMenu::Takeoff);
    }
}

// EditMenu() reports the state at the time of the call, so it is asked again after DeletePoint()
// to see undo become available.
TEST_F(TakeoffObjectTest, EditMenuFollowsTheEditor)
{
    // The sides (0, 0) to (100, 100) and (100, 0) to (0, 100) cross at (50, 50), which is what
    // makes the repair command available.
    setLines(taArea, {"1,0,0", "3,100,100", "3,100,0", "3,0,100", "4,0,0"});
    select(1);
    ASSERT_TRUE(editing->StartEdit());
    editor.setSelectedPoint(2);
    auto menu = editing->EditMenu();
    EXPECT_TRUE(menu.deletePoint);
    EXPECT_FALSE(menu.undo);
    EXPECT_TRUE(menu.repairArea) << "the figure eight crosses itself";
    editing->DeletePoint();
    EXPECT_TRUE(editing->EditMenu().undo);
    editing->FinishEdit(false);
}
