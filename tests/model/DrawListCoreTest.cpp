// Invariants: a cell becomes current by its host reference (sheet and "$" signs dropped);
// AddPoint stores the point before pending events run and redraws everything only when a
// redraw was asked for meanwhile; deletions keep annotations safe; cell lookups across
// drawings answer without side effects on unknown references.
#include "EngineFixture.h"

#include <QTimer>

namespace {

// Counts full redraws while leaving behaviour alone: the override adds one and then forwards to
// the base Draw. This lets a test tell a complete redraw from AddPoint drawing only the new
// pieces, which does not go through Draw.
class CountingDrawList : public TZavAdvDrawListN
{
public:
    using TZavAdvDrawListN::TZavAdvDrawListN;
    void Draw() override
    {
        ++draws;
        TZavAdvDrawListN::Draw();
    }
    int draws = 0;
};

} // namespace

TEST(DrawListCore, CellReferencesSplitIntoSheetAndCell)
{
    struct Case
    {
        const char *ref;
        const char *sheet;
        const char *cell;
    };
    // The split falls at the last "!", so "A!B!C3" gives sheet "A!B" and cell "C3". Without a "!"
    // the whole text is the cell and the sheet stays empty, and empty input gives two empty
    // strings.
    const Case cases[] = {
        {"Sheet1!$A$1", "Sheet1", "A1"},
        {"A!B!C3", "A!B", "C3"},
        {"Book!Sheet!$C$12", "Book!Sheet", "C12"},
        {"$B$7", "", "B7"},
        {"Sheet1!$XFD$1048576", "Sheet1", "XFD1048576"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        QString sheet, cell;
        TZavCustomDrawList::ParseCellRef(c.ref, sheet, cell);
        EXPECT_EQ(sheet, c.sheet) << c.ref;
        EXPECT_EQ(cell, c.cell) << c.ref;
    }
}

TEST_F(EngineTest, NewCellsAreCreatedWithTheirFullReference)
{
    int styles = 0, changes = 0;
    draw->OnGetStyle = [&](QObject *) { ++styles; };
    draw->OnChangeCell = [&](QObject *) { ++changes; };
    draw->setSRC("Sheet1!$XFD$1048576");
    EXPECT_EQ(cells()->CellRef(), "Sheet1!XFD1048576"); // filed with its sheet
    draw->setSRC("Sheet1!$XFD$1048576"); // the same reference again: nothing happens
    // A third entry here would mean the repeated reference had been filed as another cell.
    EXPECT_EQ(cells()->Count(), 2);

    // With no drawing file set, the reference is still remembered as given, but no drawing is
    // current, hence index -1.
    TZavAdvDrawListN empty;
    empty.setSRC("**");
    EXPECT_EQ(empty.SRC(), "**");
    EXPECT_EQ(empty.DrawingIndex(), -1);
}

TEST_F(EngineTest, AddPointStoresDrawsAndReports)
{
    int lastPoint = 0;
    draw->OnChangeLastPoint = [&](QObject *) { ++lastPoint; };
    setKind(taCount);
    draw->AddPoint(120, 87.5, daPoint);
    // A stored point is a text line of type code, x and y. Whole numbers are written plainly and
    // fractions with three decimals, so 120 stays "120" and 87.5 becomes "87.500".
    EXPECT_EQ((*draw->CurrentList())[0], "2,120,87.500");
    EXPECT_EQ(draw->PointCount(), 1);
    EXPECT_EQ(draw->LastDrawAction, daPoint);
    EXPECT_EQ(lastPoint, 1);
    EXPECT_EQ(draw->LastPoint(), (TZavRealPoint{120, 87.5}));

    // Read after the first point is in, so the comparison isolates the circle point. At 1e6 it
    // lies far outside, and any widening would show.
    const double maxX = cells()->MaxX();
    draw->AddPoint(1e6, 1e6, daCircle3); // the third circle point never widens the extents
    EXPECT_EQ(cells()->MaxX(), maxX);
}

TEST_F(EngineTest, AddPointRedrawsWhenTheLinkedControlChangesMeanwhile)
{
    CountingDrawList counting;
    // The drawing comes first, then the cell reference, because CurrentCellList below needs a
    // current cell to set the kind on.
    counting.setDrawingFileInfo("/plans/A.tif", 1, 100, 100, 10, 10);
    counting.setSRC("A1");
    counting.CurrentCellList()->setTabletAction(taContLine);
    counting.AddPoint(0, 0, daMove);
    counting.AddPoint(10, 0, daLine);
    EXPECT_EQ(counting.draws, 0); // only the new pieces

    const TZavLinkedControl control{[] { return QSize(640, 480); }, {}};
    // A zero timer fires only once events are processed, and nothing in this test does that except
    // AddPoint itself. The control change therefore lands in the middle of the next AddPoint. The
    // lambda holds references to locals, so it has to run before the test returns.
    QTimer::singleShot(0, [&] { counting.setLinkedControl(control); });
    counting.AddPoint(20, 0, daLine);
    EXPECT_EQ(counting.draws, 1);
    // The interrupted point is stored exactly once: neither lost to the redraw nor added again by
    // it.
    EXPECT_EQ(counting.CurrentList()->count(), 3);
}

TEST_F(EngineTest, DeleteLastRefusesAnnotations)
{
    setKind(taArea);
    setPoints({{daMove, 0, 0}, {daLine, 1, 0}});
    // These two lines follow the two points, so the last entry is no longer a point and DeleteLast
    // must refuse. The count of 4 checked below is the two points plus these two lines.
    draw->CurrentList()->add("23,5,5,2,0,255,255");
    draw->CurrentList()->add("25,6,6");
    draw->DeleteLast();
    EXPECT_EQ(draw->CurrentList()->count(), 4);
    // An assertion rather than an expectation, since messages[0] is read next and must exist.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Annotation");
    EXPECT_EQ(messages[0].text,
              "You can not delete an annotation or highlight using delete last point. Select the "
              "annotation or highlight and use Delete Object.");
    EXPECT_EQ(messages[0].defaultButton, rtl::mbRetry);

    draw->setOnMessageEvent(nullptr); // no handler: nothing shown, nothing deleted
    draw->DeleteLast();
    EXPECT_EQ(draw->CurrentList()->count(), 4);

    // setPoints replaces the list, including the annotation lines left above: three points minus
    // one deleted gives the 2 expected below.
    setPoints({{daMove, 0, 0}, {daLine, 1, 0}, {daLine, 2, 0}});
    draw->DeleteLast();
    EXPECT_EQ(draw->CurrentList()->count(), 2);
    EXPECT_EQ(draw->LastDrawAction, daLine);
}

TEST_F(EngineTest, DeletingAnnotationsAndFigures)
{
    setPoints({{daPoint, 1, 1}});
    for (const char *line : {"20,5,5,2,0", "27,0,0,1,0,-13,Arial,0,0,10,0,0,0,0", "21,0,0,a", "22"})
        draw->CurrentList()->add(line);
    draw->CurrentList()->add("2,3,3");
    // An annotation spans several lines, here from the "20" line at index 1 to its "22" end line.
    // All four go, so six lines become two and the point after them moves up to index 1.
    draw->DeleteAnnotation(1);
    ASSERT_EQ(draw->CurrentList()->count(), 2);
    EXPECT_EQ((*draw->CurrentList())[1], "2,3,3");

    // A comment right after another stays when the first goes: deleting stops at the end line.
    setPoints({{daPoint, 1, 1}});
    for (const char *line : {"20,5,5,2,0", "21,0,0,a", "22", "20,7,7,2,0", "21,0,0,b", "22"})
        draw->CurrentList()->add(line);
    draw->DeleteAnnotation(1);
    // Seven lines less the first comment's three leave four, with the second comment now at
    // indexes 1 to 3.
    ASSERT_EQ(draw->CurrentList()->count(), 4);
    EXPECT_EQ((*draw->CurrentList())[1], "20,7,7,2,0");
    EXPECT_EQ((*draw->CurrentList())[3], "22");

    setKind(taArea);
    setPoints({{daMove, 0, 0}, {daLine, 100, 0}, {daLine, 100, 100}, {daClose, 0, 0}, {daPoint, 500, 500}});
    draw->SelectRadius = 5;
    // The click is one unit off the corner (100, 100) on each axis, inside the radius of 5.
    // Hitting one corner removes the whole closed figure, four entries, and leaves the distant
    // count point. The last action then follows what remains, and the selection is cleared because
    // its index would be stale.
    draw->DeletePoint(101, 99);
    ASSERT_EQ(draw->CurrentList()->count(), 1);
    EXPECT_EQ(draw->LastDrawAction, daPoint);
    EXPECT_EQ(draw->SelectedPoint, -1);

    draw->DeleteAll();
    EXPECT_EQ(draw->CurrentList()->count(), 0);
    EXPECT_EQ(draw->digAreaString(), "");
}

TEST_F(EngineTest, HitTestingSelectsTheLastPointInRange)
{
    setPoints({{daMove, 0, 0}, {daLine, 10, 0}, {daLine, 10, 10}, {daPoint, 10.5, 0.5}});
    draw->SelectRadius = 0;
    draw->TestPoint(10, 0);
    EXPECT_EQ(draw->SelectedPoint, -1); // a radius of 0 never selects
    draw->SelectRadius = 1;
    draw->TestPoint(10, 0);
    // Index 1 lies exactly on the click, yet index 3 at (10.5, 0.5), about 0.71 away, is chosen:
    // the last point in range wins, not the nearest.
    EXPECT_EQ(draw->SelectedPoint, 3);
    EXPECT_EQ(draw->SelectedPointType(), daPoint);
    draw->TestPoint(10, 9.5);
    EXPECT_EQ(draw->SelectedPoint, 2);
    // The selected range covers the open line's entries 0 to 2 and stops before the count point at
    // 3.
    EXPECT_EQ(draw->SelectedPolyStart, 0);
    EXPECT_EQ(draw->SelectedPolyEnd, 2);

    // Deleting the open line keeps the count point that follows it.
    draw->DeleteSelectedPoint();
    ASSERT_EQ(draw->CurrentList()->count(), 1);
    EXPECT_EQ((*draw->CurrentList())[0], "2,10.500,0.500");
}

TEST_F(EngineTest, CellLookupsAcrossDrawings)
{
    // The first drawing's cell gets a point and a kind before the switch to a second drawing, so
    // the lookups below have to reach across drawings to find it.
    setPoints({{daPoint, 1, 1}});
    cells()->setTabletAction(taCount);
    draw->setDrawingFileInfo("/plans/B.tif", 1, 100, 100, 10, 10);
    draw->setSRC("Sheet1!B7");
    EXPECT_EQ(draw->DrawingIndex(), 1);
    EXPECT_FALSE(draw->IsNewCell("Sheet1!$A$1")); // held by the other drawing
    EXPECT_TRUE(draw->IsNewCell(""));
    EXPECT_TRUE(draw->IsNewCell("Z99"));

    QString scale, file, type;
    rtl::TColor colour = 1;
    // isNew and index start with values the lookup must overwrite, so a result left untouched
    // fails the checks.
    bool isNew = false;
    int index = 7;
    draw->get_CellInfo("Q5", scale, file, type, colour, isNew, index);
    EXPECT_EQ(type, "None");
    EXPECT_TRUE(isNew);
    EXPECT_EQ(index, -1);
    // The index was 1 after setSRC and is -1 after these lookups, so callers must not count on the
    // current drawing surviving them.
    EXPECT_EQ(draw->DrawingIndex(), -1);

    draw->get_CellInfo("Sheet1!$A$1", scale, file, type, colour, isNew, index);
    EXPECT_EQ(type, "Count");
    EXPECT_FALSE(isNew);
    // Index 0 is the first drawing, found although B.tif was set last; the "$" signs do not
    // prevent the match.
    EXPECT_EQ(index, 0);
    EXPECT_EQ(scale, "test");
}

TEST_F(EngineTest, OriginsAndDrawingFiles)
{
    draw->setOrgY(12.6);
    EXPECT_EQ(draw->OrgY(), 12.6);
    // OrgY keeps the exact 12.6, while the zoom origin is in whole units and rounds it to 13.
    EXPECT_EQ(draw->ZoomOrigin().y(), 13);
    EXPECT_EQ(draw->ZoomOrigin().x(), 0);

    const int before = draw->DrawingListOS()->Count();
    draw->setDrawingFileInfo("/plans/A-101.tif", 1, 300, 300, 5000, 6000);
    EXPECT_EQ(draw->DrawingListOS()->Count(), before);
    EXPECT_EQ(draw->DpiX(), 300);
    // A drawing is identified by its path together with the second argument. The same path with 1
    // reused an entry and only refreshed its resolution; with 2 it adds one.
    draw->setDrawingFileInfo("/plans/A-101.tif", 2, 300, 300, 5000, 6000);
    EXPECT_EQ(draw->DrawingListOS()->Count(), before + 1);
    EXPECT_EQ(draw->XRes(), 300);
}

TEST_F(EngineTest, StylesOffAnswerThree)
{
    draw->UseStyles = false;
    // The argument is not echoed back: 5 goes in and 3 comes out.
    EXPECT_EQ(draw->ChangeStyle(5), 3);
}
