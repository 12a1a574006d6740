// Invariants of the takeoff modes, driven through the controller's one entry with drawing
// coordinates (100 pixels to the inch, a quarter inch to the foot: 100 pixels are 4 feet):
// - each mode writes the point lines its rules give, and the quantity follows the lines;
// - the prompt names the next point to take, the actions are enabled only where they can act;
// - arcs, circles and rectangles run through their in-progress actions and a circle or
//   rectangle closes its own figure; a negative circle starts with the negative action;
// - a cell of another kind is cleared only when the user says so;
// - Delete Last Point after a closed area reopens it at the figure's start;
// - OK is refused while a figure is incomplete, with the texts the user reads;
// - the controller names the points a snap must keep the next point off, and an arc's middle.
#include "TakeoffFixture.h"

#include "model/ZavPointList.h"

#include <numbers>

namespace {
// The enabled state of five actions, in the order the tables list them. The rows fill it by
// position, so reordering the members would silently change what each row expects.
struct ActionsShown
{
    bool closeFigure, arc, circle, negative, deleteLast;
};
ActionsShown shown(const TakeoffDisplay &d)
{
    return {d.closeFigure, d.arc, d.circle, d.negative, d.deleteLast};
}
} // namespace

TEST_F(TakeoffTest, ModesWriteTheirPointLinesAndQuantities)
{
    struct Row
    {
        const char *name;
        TTabletAction mode;
        std::vector<Step> steps;
        QStringList lines;
        // The count is the number of point lines, not of figures: the closed area below has four
        // corners and a closing line, which makes 5.
        double count, length, area;
        QString prompt;
        ActionsShown actions;
    };
    // With 100 pixels to 4 feet, the line's legs of 300 and 400 pixels give 12 + 16 = 28 feet, and
    // the area of the same sides gives 12 * 16 = 192 with a perimeter of 56. The circle's points
    // lie 100 pixels from (200, 200), so its radius is 4 feet, its length 8 pi and its area 16 pi.
    // The arc is half of such a circle, 4 pi, added to a straight 4 feet.
    const Row rows[] = {
        {"count: one point per click",
         taCount,
         {Click(110, 110), Click(120, 120), Click(130.5, 130)},
         {"2,110,110", "2,120,120", "2,130.500,130"},
         3,
         0,
         0,
         "Select next point.",
         {false, false, false, true, true}},
        {"continuous line ended without a closing point",
         taContLine,
         {Click(100, 100), Click(400, 100), Click(400, 500), Do(TakeoffCommand::CloseFigure)},
         {"1,100,100", "3,400,100", "3,400,500"},
         3,
         28,
         0,
         "Select first point on line.",
         {true, false, true, true, true}},
        {"continuous line still open",
         taContLine,
         {Click(100, 100), Click(400, 100)},
         {"1,100,100", "3,400,100"},
         2,
         12,
         0,
         "Select next point on line.",
         {true, true, false, false, true}},
        {"sectional line: every second point ends a line",
         taSecLine,
         {Click(100, 100), Click(200, 100), Click(100, 200), Click(100, 400)},
         {"1,100,100", "3,200,100", "1,100,200", "3,100,400"},
         4,
         12,
         0,
         "Select start point of next line.",
         {true, false, false, true, true}},
        {"area closed at its first point",
         taArea,
         {Click(100, 100), Click(400, 100), Click(400, 500), Click(100, 500), Do(TakeoffCommand::CloseFigure)},
         {"1,100,100", "3,400,100", "3,400,500", "3,100,500", "4,100,100"},
         5,
         56,
         192,
         "Select first point on perimeter of area.",
         {true, false, true, true, true}},
        {"circle through three points in an area",
         taArea,
         {Do(TakeoffCommand::Circle), Click(100, 200), Click(200, 300), Click(300, 200)},
         {"8,100,200", "9,200,300", "10,300,200"},
         3,
         8 * std::numbers::pi,
         16 * std::numbers::pi,
         "Select first point on perimeter of area.",
         {true, false, true, true, true}},
        {"rectangle by three corners in an area",
         taArea,
         {Do(TakeoffCommand::Rectangle), Click(100, 100), Click(400, 100), Click(400, 500)},
         {"11,100,100", "12,400,100", "13,400,500"},
         3,
         56,
         192,
         "Select first point on perimeter of area.",
         {true, false, true, true, true}},
        {"negative circle starts with the negative action",
         taArea,
         {Do(TakeoffCommand::Negative), Do(TakeoffCommand::Circle), Click(100, 200), Click(200, 300), Click(300, 200)},
         {"14,100,200", "9,200,300", "10,300,200"},
         3,
         8 * std::numbers::pi,
         -16 * std::numbers::pi,
         "Select first point on perimeter of area.",
         {true, false, true, true, true}},
        {"arc continues the open line",
         taContLine,
         {Click(100, 100), Click(200, 100), Do(TakeoffCommand::Arc), Click(300, 200), Click(200, 300)},
         {"1,100,100", "3,200,100", "6,300,200", "7,200,300"},
         4,
         4 + 4 * std::numbers::pi,
         0,
         "Select next point on line.",
         {true, true, false, false, true}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The framework runs SetUp once per test, so each row calls it again to get an empty cell,
        // a new controller and no recorded messages.
        SetUp();
        ASSERT_EQ(start(row.mode), 0);
        play(row.steps);
        EXPECT_EQ(lines(), row.lines);
        EXPECT_EQ(draw->digCount(), row.count);
        // The zero length in the count row only fills the column and is not compared. The same
        // goes for the zero area in the line rows.
        if (row.mode != taCount) {
            EXPECT_NEAR(draw->digLength(), row.length, 0.01);
        }
        if (row.mode == taArea) {
            EXPECT_NEAR(draw->digArea(), row.area, 0.01);
        }
        EXPECT_EQ(takeoff->Display.prompt, row.prompt);
        const ActionsShown a = shown(takeoff->Display);
        EXPECT_EQ(a.closeFigure, row.actions.closeFigure);
        EXPECT_EQ(a.arc, row.actions.arc);
        EXPECT_EQ(a.circle, row.actions.circle);
        EXPECT_EQ(a.negative, row.actions.negative);
        EXPECT_EQ(a.deleteLast, row.actions.deleteLast);
        // None of these steps may raise a question, not even ending a line or closing an area.
        EXPECT_TRUE(messages.asked.empty());
    }
}

TEST_F(TakeoffTest, FigurePromptsFollowEachPoint)
{
    ASSERT_EQ(start(taArea), 0);
    struct Row
    {
        Step step;
        const char *prompt;
        // The circle action shows as checked only while a circle has one or two points: not yet
        // when the command is given, and no longer after the third point.
        bool circleChecked;
    } rows[] = {
        {Do(TakeoffCommand::Circle), "Select first point on circle.", false},
        {Click(100, 200), "Select second point on circle.", true},
        {Click(200, 300), "Select last point on circle.", true},
        {Click(300, 200), "Select first point on perimeter of area.", false},
        {Do(TakeoffCommand::Rectangle), "Select first corner of rectangle.", false},
        {Click(100, 100), "Select second corner of rectangle.", false},
        {Click(110, 100), "Select last corner of rectangle.", false},
        {Click(110, 110), "Select first point on perimeter of area.", false},
        {Click(600, 600), "Select next point on perimeter of area.", false},
        {Do(TakeoffCommand::Arc), "Select second point on arc.", false},
        {Click(700, 700), "Select last point of arc.", false},
        {Click(600, 800), "Select next point on perimeter of area.", false},
    };
    // The rows are one continuous takeoff, with no SetUp between them, so their order matters. The
    // arc, for example, needs the perimeter point at (600, 600) from the row before it.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.prompt);
        play({row.step});
        EXPECT_EQ(takeoff->Display.prompt, row.prompt);
        EXPECT_EQ(takeoff->Display.circleChecked, row.circleChecked);
    }
}

// What a snap must keep the next point off: the point just taken, and every point a three-point
// curve has so far; nothing when the next point starts a figure. Only the point after Arc is an
// arc's middle.
TEST_F(TakeoffTest, TheNextPointKnowsTheFiguresPointsTakenSoFar)
{
    ASSERT_EQ(start(taContLine), 0);
    using Points = std::vector<TZavRealPoint>;
    struct Row
    {
        const char *name;
        Step step;
        // The points expected after the step, in the order they were taken.
        Points taken;
        bool arcMiddle;
    } rows[] = {
        {"a line's first point", Click(100, 100), {{100, 100}}, false},
        {"its second point", Click(400, 100), {{400, 100}}, false},
        {"an arc begun there", Do(TakeoffCommand::Arc), {{400, 100}}, true},
        {"the arc's middle", Click(500, 200), {{400, 100}, {500, 200}}, false},
        {"the arc's end", Click(400, 300), {{400, 300}}, false},
        {"the line ended", Do(TakeoffCommand::CloseFigure), {}, false},
        {"a circle begun", Do(TakeoffCommand::Circle), {}, false},
        {"its first point", Click(100, 500), {{100, 500}}, false},
        {"its second point", Click(200, 600), {{100, 500}, {200, 600}}, false},
        {"its last point closes it", Click(300, 500), {}, false},
    };
    // Each row goes on from the state the rows before it left, so a row cannot be moved or removed
    // on its own. The point (400, 100) ends the first line and is also where the arc begins, so it
    // stays in the list until the arc has its end.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        play({row.step});
        // After the arc's middle the list holds (400, 100) and (500, 200). Once the arc ends, only
        // (400, 300) is left, the point from which the line goes on.
        EXPECT_EQ(takeoff->TakenFigurePoints(), row.taken);
        EXPECT_EQ(takeoff->NextPointIsArcMiddle(), row.arcMiddle);
    }
}

TEST_F(TakeoffTest, HeldButtonTracesOnlyWhereTheModeTraces)
{
    struct Row
    {
        const char *name;
        TTabletAction mode;
        // The area gets lines at x = 100, 120 and 140. The count keeps only the first, however far
        // the held button moves.
        int lines;
    } rows[] = {{"count takes one point per press", taCount, 1}, {"area traces the drag", taArea, 3}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        ASSERT_EQ(start(row.mode), 0);
        // The calls go to the controller directly because play releases the button after each
        // point, and a drag is a run of presses with no release between them. The move of 5 pixels
        // adds no line, while the later ones do.
        takeoff->ButtonAction(ba_Point, {100, 100});
        takeoff->ButtonAction(ba_Point, {105, 100}); // within the minimum move
        takeoff->ButtonAction(ba_Point, {120, 100});
        takeoff->ButtonAction(ba_Point, {140, 100});
        EXPECT_EQ(lines().size(), row.lines);
    }
}

TEST_F(TakeoffTest, CellOfAnotherKindIsClearedOnlyOnOk)
{
    struct Row
    {
        const char *name;
        int answer;
        // Start hands back the user's Cancel as its result, and 0 when the takeoff may go ahead.
        int result;
        int linesLeft;
    } rows[] = {{"Cancel keeps the count", rtl::mrCancel, rtl::mrCancel, 2}, {"OK clears it", rtl::mrOk, 0, 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        // The cell is given count lines without a takeoff, so it already holds another kind when
        // the area is started.
        setLines(taCount, {"2,110,110", "2,120,120"});
        // The answer has to be set after SetUp, which empties the script, and before Start, which
        // asks the question.
        messages.answers = {row.answer};
        // Start is called directly, since the fixture's own start would also prepare the takeoff
        // whenever the result is 0.
        EXPECT_EQ(takeoff->Start(QStringLiteral("Area"), taArea), row.result);
        // This stops the test when no message was recorded, before the lines below read the first
        // one.
        ASSERT_EQ(messages.asked.size(), 1u);
        EXPECT_EQ(messages.asked[0].caption, "Invalid Cell");
        EXPECT_EQ(messages.asked[0].message,
                  "This cell currently contains count information. You are trying to digitize area information.\n\n"
                  "Press OK to clear the current information and start digitizing. Press Cancel to save the current "
                  "information and return to the workbook.");
        EXPECT_EQ(messages.asked[0].type, rtl::TMsgDlgType::mtWarning);
        EXPECT_EQ(lines().size(), row.linesLeft);
    }
}

TEST_F(TakeoffTest, DeleteLastReopensAClosedArea)
{
    ASSERT_EQ(start(taArea), 0);
    play({Click(100, 100), Click(400, 100), Click(400, 500), Do(TakeoffCommand::CloseFigure)});
    // The closing line repeats the figure's first point with action 4. It is checked first so that
    // the deletion is known to begin from a closed area.
    ASSERT_EQ(lines().last(), "4,100,100");
    play({Do(TakeoffCommand::DeleteLast)});
    EXPECT_EQ(lines(), QStringList({"1,100,100", "3,400,100", "3,400,500"}));
    // With this flag off, the next click continues the perimeter instead of beginning a new
    // figure.
    EXPECT_FALSE(takeoff->State.firstPoint);
    EXPECT_EQ(takeoff->Display.prompt, "Select next point on perimeter of area.");
    // The figure goes on where it was, and closes at its start again.
    play({Click(100, 500), Do(TakeoffCommand::CloseFigure)});
    // Closing at (100, 100) again shows that the start point was restored along with the open
    // state.
    EXPECT_EQ(lines().last(), "4,100,100");
    // The fourth corner completes a rectangle of 300 by 400 pixels, which is 12 * 16 = 192 square
    // feet.
    EXPECT_NEAR(draw->digArea(), 192, 0.01);
}

TEST_F(TakeoffTest, DeleteLastReopensANegativeFigureAsNegative)
{
    ASSERT_EQ(start(taArea), 0);
    // A positive figure is closed first and a negative one second, and then the positive action is
    // chosen. The deletion therefore has to take the sign from the figure it reopens and not from
    // the current setting.
    play({Click(100, 100), Click(400, 100), Click(400, 500), Do(TakeoffCommand::CloseFigure),
          Do(TakeoffCommand::Negative), Click(200, 200), Click(300, 200), Click(300, 300),
          Do(TakeoffCommand::CloseFigure), Do(TakeoffCommand::Positive)});
    // The sign must be off at this point, or the check after the deletion would prove nothing.
    EXPECT_FALSE(draw->Negative);
    play({Do(TakeoffCommand::DeleteLast)});
    EXPECT_TRUE(draw->Negative);
    // The start is that of the second figure, (200, 200), and not the (100, 100) of the first.
    EXPECT_EQ(takeoff->State.first.X, 200);
    EXPECT_EQ(takeoff->State.first.Y, 200);
    // Only the closing line is gone; the corner taken just before it is now the last line.
    EXPECT_EQ(lines().last(), "3,300,300");
}

TEST_F(TakeoffTest, DeleteAllWaitsForTheFigureToClose)
{
    ASSERT_EQ(start(taArea), 0);
    // The perimeter is still open with two points, so the command leaves both of them in place.
    play({Click(100, 100), Click(400, 100), Do(TakeoffCommand::DeleteAll)});
    EXPECT_EQ(lines().size(), 2);
    // The same figure is continued and closed, after which the same command empties the cell.
    play({Click(400, 500), Do(TakeoffCommand::CloseFigure), Do(TakeoffCommand::DeleteAll)});
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(takeoff->Display.count, "0");
}

TEST_F(TakeoffTest, OkIsRefusedWhileAFigureIsIncomplete)
{
    struct Row
    {
        const char *name;
        TTabletAction mode;
        std::vector<Step> steps;
        QString caption, text;
        // The modal result after OK: 0 means the takeoff stays open, 1 that it was accepted.
        int result;
    };
    const Row rows[] = {
        {"area of two lines",
         taArea,
         {Click(100, 100), Click(400, 100)},
         "Area Takeoff",
         "Complete the area before ending the takeoff.",
         0},
        {"circle in progress",
         taArea,
         {Do(TakeoffCommand::Circle), Click(100, 200)},
         "Area Takeoff",
         "Complete the circle before ending the takeoff.",
         0},
        {"arc in progress on a line",
         taContLine,
         {Click(100, 100), Click(200, 100), Do(TakeoffCommand::Arc)},
         "Line Takeoff",
         "Complete the arc before ending the takeoff.",
         0},
        {"rectangle in progress",
         taContLine,
         {Do(TakeoffCommand::Rectangle), Click(100, 100), Click(110, 100)},
         "Line Takeoff",
         "Complete the rectangle before ending the takeoff.",
         0},
        {"area of three lines closes itself", taArea, {Click(100, 100), Click(400, 100), Click(400, 500)}, "", "", 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        ASSERT_EQ(start(row.mode), 0);
        play(row.steps);
        play({Do(TakeoffCommand::Ok)});
        // A refusal shows in two ways, the result left at 0 and exactly one warning.
        EXPECT_EQ(takeoff->State.modalResult, row.result);
        if (row.caption.isEmpty()) {
            EXPECT_TRUE(messages.asked.empty());
            // Three points are enough for OK to close the area itself, so the last line is a
            // closing one at the first point and the user is asked nothing.
            EXPECT_EQ(lines().last(), "4,100,100");
            EXPECT_EQ(takeoff->Close(rtl::mrOk), rtl::mrOk);
            // The triangle has legs of 12 and 16 feet, so its area is 12 * 16 / 2 = 96.
            EXPECT_NEAR(draw->digArea(), 96, 0.01);
        } else {
            ASSERT_EQ(messages.asked.size(), 1u);
            EXPECT_EQ(messages.asked[0].caption, row.caption);
            EXPECT_EQ(messages.asked[0].message, row.text);
            EXPECT_EQ(messages.asked[0].type, rtl::TMsgDlgType::mtWarning);
        }
    }
}

TEST_F(TakeoffTest, ClosingHandsBackTheModesResult)
{
    struct Row
    {
        const char *name;
        TTabletAction mode;
        std::vector<Step> steps;
        // The result can differ from the value passed in: a line or area of one point measures
        // nothing, so closing with OK still gives Cancel, while one point is a full count.
        int closeWith, result;
    };
    const Row rows[] = {
        {"count", taCount, {Click(101, 101)}, rtl::mrOk, rtl::mrOk},
        {"line of a single point", taContLine, {Click(101, 101)}, rtl::mrOk, rtl::mrCancel},
        {"area of one point is no area", taArea, {Click(100, 100)}, rtl::mrOk, rtl::mrCancel},
        {"abort is cancel", taCount, {Click(101, 101)}, rtl::mrAbort, rtl::mrCancel},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        ASSERT_EQ(start(row.mode), 0);
        play(row.steps);
        EXPECT_EQ(takeoff->Close(row.closeWith), row.result);
        // The mode is reset whatever the result, for cancelled takeoffs as for accepted ones.
        EXPECT_EQ(takeoff->State.mode, taNone);
    }
}

TEST_F(TakeoffTest, SelectingAnObjectAsksToCompleteAnOpenLine)
{
    struct Row
    {
        const char *name;
        int answer;
        bool selecting;
    } rows[] = {{"Cancel leaves selection off", rtl::mrCancel, false}, {"OK ends the line", rtl::mrOk, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        ASSERT_EQ(start(taContLine), 0);
        // Two points and no end leave the line open, which is what makes the selection ask first.
        play({Click(100, 100), Click(200, 100)});
        messages.answers = {row.answer};
        play({Do(TakeoffCommand::SelectObject)});
        ASSERT_EQ(messages.asked.size(), 1u);
        EXPECT_EQ(messages.asked[0].caption, "Complete Takeoff");
        // The draw list's point display and the checked action must agree: both on after OK, both
        // off after Cancel.
        EXPECT_EQ(draw->ShowPoints(), row.selecting);
        EXPECT_EQ(takeoff->Display.selectObjectChecked, row.selecting);
    }
}

TEST_F(TakeoffTest, HighlightIsATemporaryModeThatEndsWithItsFigure)
{
    ASSERT_EQ(start(taArea), 0);
    play({Do(TakeoffCommand::Highlight)});
    // The highlight replaces the area mode while it lasts.
    EXPECT_EQ(takeoff->State.mode, taHighlight);
    EXPECT_TRUE(takeoff->State.highlightChecked);
    EXPECT_EQ(takeoff->Display.prompt, "Highlighting");
    play({Click(100, 100), Click(300, 100), Click(300, 300), Do(TakeoffCommand::CloseFigure)});
    // Highlight lines carry the actions 23, 24 and 25 where an area's perimeter has 1, 3 and 4.
    EXPECT_EQ(lines(), QStringList({"23,100,100", "24,300,100", "24,300,300", "25,100,100"}));
    // Closing the highlight figure is enough to bring the area mode back; no further command is
    // given.
    EXPECT_EQ(takeoff->State.mode, taArea);
    EXPECT_FALSE(takeoff->State.highlightChecked);
    EXPECT_EQ(takeoff->Display.prompt, "Select first point on perimeter of area.");
    // The area goes on after the highlight.
    play({Click(500, 500), Click(600, 500), Click(600, 600), Do(TakeoffCommand::CloseFigure)});
    EXPECT_EQ(lines().last(), "4,500,500");
    // Only the second triangle counts: its legs of 100 pixels are 4 feet each, so 4 * 4 / 2 = 8.
    // The highlight, with legs of 8 feet, would have added 32.
    EXPECT_NEAR(draw->digArea(), 8, 0.01);
}

TEST_F(TakeoffTest, ReScaleGivesTheCellsQuantityAtTheNewScale)
{
    struct Row
    {
        const char *name;
        TTabletAction kind;
        QStringList lines;
        // Doubling the factor from 48 to 96 makes 100 pixels 8 feet instead of 4. Lengths double,
        // as from 28 to 56, areas grow fourfold, as from 96 to 384, and a count stays the same.
        double atQuarterInch, atEighthInch;
    } rows[] = {
        {"count", taCount, {"2,10,10", "2,20,20"}, 2, 2},
        {"continuous line", taContLine, {"1,100,100", "3,400,100", "3,400,500"}, 28, 56},
        {"sectional line", taSecLine, {"1,100,100", "3,200,100", "1,100,200", "3,100,400"}, 12, 24},
        {"area", taArea, {"1,100,100", "3,400,100", "3,400,500", "4,100,100"}, 96, 384},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        // The lines are put straight into the cell and no takeoff is started, so the quantity
        // comes from the stored lines alone.
        setLines(row.kind, row.lines);
        EXPECT_NEAR(takeoff->ReScale(), row.atQuarterInch, 1e-9);
        // Only the scale changes between the two calls; the point lines stay as they are.
        setScale(kUnitsArchitectural, 96);
        EXPECT_NEAR(takeoff->ReScale(), row.atEighthInch, 1e-9);
    }
}
