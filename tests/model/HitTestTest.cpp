// Invariants: a hit test selects the last point strictly within the radius and the whole figure
// it belongs to (a polyline from its start to its end, the three points of a circle or
// rectangle, a count point alone); marks change only where the selection changed; the object
// editor's copy is tested point by point; annotations are hit arrows first, then comments, then
// highlights.
#include "PaintFixture.h"

#include "model/ZavPointList.h"
#include "model/zavannotate.h"

namespace {

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kYellowSelection = qRgb(0, 255, 255); // $FFFF00: blue and green

} // namespace

TEST_F(PaintingTest, HitTestsSelectThePointAndItsFigure)
{
    setKind(taContLine);
    setPoints({{daMove, 0, 0}, // 0
               {daLine, 100, 0}, // 1
               {daLine, 100, 100}, // 2
               {daPoint, 200, 200}, // 3
               {daCircle1, 300, 0}, // 4
               {daCircle2, 350, 50}, // 5
               {daCircle3, 300, 100}, // 6
               {daRect1, 400, 0}, // 7
               {daRect2, 450, 0}, // 8
               {daRect3, 450, 50}, // 9
               {daMove, 0, 300}, // 10
               {daLine, 50, 300}, // 11
               {daClose, 0, 300}}); // 12
    struct Row
    {
        const char *name;
        double x, y, radius;
        int selected, first, last;
    };
    const Row rows[] = {
        {"a line point selects its polyline", 101, 2, 5, 1, 0, 2},
        {"the polyline's start", 0, 0, 5, 0, 0, 2},
        {"the radius is strict", 105, 0, 5, -1, -7, -7},
        {"outside the radius", 120, 0, 5, -1, -7, -7},
        {"a count point stands alone", 198, 203, 5, 3, 3, 3},
        {"a circle's first point", 300, 0, 5, 4, 4, 6},
        {"a circle's second point", 350, 50, 5, 5, 4, 6},
        {"a circle's third point", 300, 100, 5, 6, 4, 6},
        {"a rectangle's third point", 450, 50, 5, 9, 7, 9},
        {"a rectangle's second point", 450, 0, 5, 8, 7, 9},
        {"the last point within wins", 0, 300, 5, 12, 10, 12},
        {"a radius of 0 never selects", 100, 0, 0, -1, -7, -7},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        draw->SelectedPoint = -1;
        draw->SelectedPolyStart = draw->SelectedPolyEnd = -7;
        draw->SelectRadius = row.radius;
        draw->TestPoint(row.x, row.y);
        EXPECT_EQ(draw->SelectedPoint, row.selected);
        EXPECT_EQ(draw->SelectedPolyStart, row.first);
        EXPECT_EQ(draw->SelectedPolyEnd, row.last);
    }
}

// Selection marks are red on the selected figure and go back to the selection colour when the
// selection moves on; a count point's mark is left as it is.
TEST_F(PaintingTest, MarksFollowTheSelection)
{
    setKind(taContLine);
    setPoints({{daMove, 50, 50}, {daLine, 150, 50}, {daLine, 150, 150}, {daPoint, 250, 200}});
    draw->SelectRadius = 4;
    draw->SelectedPoint = -1;
    draw->TestPoint(150, 50);
    for (const QPoint p : {QPoint(50, 50), QPoint(150, 50), QPoint(150, 150)})
        EXPECT_EQ(picture().pixel(p), kRed);

    draw->TestPoint(250, 200);
    EXPECT_EQ(picture().pixel(50, 50), kYellowSelection);
    EXPECT_EQ(picture().pixel(250, 200), kRed);

    draw->TestPoint(0, 0); // nothing there: the count point's mark stays
    EXPECT_EQ(draw->SelectedPoint, -1);
    EXPECT_EQ(picture().pixel(250, 200), kRed);
}

TEST_F(PaintingTest, TheEditorsCopyIsHitPointByPoint)
{
    TZavEditPointList edit;
    edit.AddPoint(daMove, TZavRealPoint{10, 10});
    edit.AddPoint(daLine, TZavRealPoint{60, 10});
    edit.AddPoint(daLine, TZavRealPoint{60, 60});
    draw->TestEditPoint(60, 10); // no edit list: nothing happens
    EXPECT_EQ(draw->SelectedPoint, 0);

    TZavEditPointList *ref = &edit;
    draw->EditPointList = &ref;
    // The editor's test uses the radius the last point test took.
    draw->SelectRadius = 3;
    draw->TestPoint(-1000, -1000);
    struct Row
    {
        const char *name;
        double x, y;
        int selected;
    };
    for (const Row &row : {Row{"second point", 61, 11, 1}, Row{"third point", 60, 59, 2}, Row{"between", 35, 35, -1},
                           Row{"first point", 10, 10, 0}}) {
        SCOPED_TRACE(row.name);
        draw->TestEditPoint(row.x, row.y);
        EXPECT_EQ(draw->SelectedPoint, row.selected);
    }
    EXPECT_EQ(picture().pixel(10, 10), kRed);
    EXPECT_EQ(picture().pixel(60, 60), kYellowSelection) << "unselected again";
    draw->EditPointList = nullptr;
}

TEST(AnnotationHits, ArrowsBeforeCommentsBeforeHighlights)
{
    TAnnotation a;
    TArrowInfo arrow;
    arrow.PointList = {{10, 10}, {50, 50}};
    a.AddArrow(arrow);
    TCommentInfo comment;
    comment.X = 50;
    comment.Y = 50;
    a.AddComment(comment);
    comment.X = 120;
    comment.Y = 40;
    a.AddComment(comment);
    THighlightInfo highlight;
    highlight.PointList = {{120, 40}, {80, 80}, {90, 95}};
    a.AddHighlight(highlight);
    a.SelectionRadius = 2;
    struct Row
    {
        const char *name;
        TZavRealPoint at;
        TAnnotationSelection selected;
        int index, point;
    };
    const Row rows[] = {
        {"arrow point over a comment", {51, 49}, ats_Arrow, 0, 1},
        {"arrow start", {10, 12}, ats_Arrow, 0, 0},
        {"comment over a highlight point", {120, 40}, ats_Comment, 1, 0},
        {"highlight point", {89, 97}, ats_Highlight, 0, 2},
        {"nothing", {300, 300}, ats_None, -1, -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        a.ClearSelection();
        a.TestSelection(row.at, row.at);
        EXPECT_EQ(a.Selected(), row.selected);
        EXPECT_EQ(a.SelectedIndex(), row.index);
        EXPECT_EQ(a.SelectedPoint(), row.point);
    }
    // Another point of the selected arrow keeps the selection as it is.
    a.TestSelection({10, 10}, {10, 10});
    a.TestSelection({50, 50}, {50, 50});
    EXPECT_EQ(a.SelectedPoint(), 0);
}
