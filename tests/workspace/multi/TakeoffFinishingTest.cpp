// Invariants: the size warning appears above 75 % of the host's cell limit and says "Strongly"
// above 90 %; a deskew line is levelled by the rotation of its own angle, a level line turns
// nothing; Enter never closes a shape still waiting for points; printing from the takeoff hands
// out each cell of the filter once and then an empty text, and with the selection filter a
// selected cell missing from the drawing is passed over without ending the list.
#include "TakeoffObjectFixture.h"

#include "model/ZavCellList.h"
#include "workspace/multi/TakeoffFinishing.h"
#include "workspace/takeoff/TakeoffState.h"

// The limit is 32767 characters, so 75 % lies at 24575.25 and 90 % at 29490.3; the rows take the
// whole sizes on either side. The share is compared before it is rounded for display: 29490 is
// shown as 90.0 but still gets the milder wording, and 29491 is the first size to get the stronger
// one.
TEST(TakeoffFinishing, SizeWarningByShareOfTheCellLimit)
{
    struct Row
    {
        const char *name;
        qsizetype size;
        // A null pointer stands for an empty optional, which is a different result from a warning
        // with empty text.
        const char *expected; // nullptr: no warning
    };
    const std::vector<Row> rows{
        {"empty", 0, nullptr},
        {"74.9992 %", 24575, nullptr},
        {"75.0023 %", 24576,
         "Takeoff size is at 75.0%of Maximum. \n\nSuggest using an additional cell for more takeoffs."},
        {"89.9991 % shown as 90.0", 29490,
         "Takeoff size is at 90.0%of Maximum. \n\nSuggest using an additional cell for more takeoffs."},
        {"90.0021 %", 29491,
         "Takeoff size is at 90.0%of Maximum. \n\nStrongly suggest using an additional cell for more takeoffs."},
        {"full", 32767,
         "Takeoff size is at 100.0%of Maximum. \n\nStrongly suggest using an additional cell for more takeoffs."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<QString> warning = TakeoffSizeWarning(row.size);
        if (!row.expected) {
            EXPECT_FALSE(warning.has_value());
        } else {
            ASSERT_TRUE(warning.has_value());
            EXPECT_EQ(*warning, QString::fromUtf8(row.expected));
        }
    }
}

// The result is the line's angle in hundredths of a degree. A rise of 40 over 800 is atan(0.05),
// about 2.86 degrees, hence 286, and a vertical line gives 9000. The order of the points counts:
// the same line drawn right to left gives 180 + 2.86 degrees, 18286, while a falling line gives a
// negative value.
TEST(TakeoffFinishing, DeskewRotationLevelsTheLine)
{
    struct Row
    {
        const char *name;
        TZavRealPoint p1, p2;
        int rotation;
    };
    const std::vector<Row> rows{
        {"gently rising to the right", {100, 200}, {900, 240}, 286},
        {"level", {100, 200}, {900, 200}, 0},
        {"under the level tolerance", {100, 200}, {900, 200.00009}, 0},
        {"falling to the right", {100, 240}, {900, 200}, -286},
        {"vertical", {100, 100}, {100, 900}, 9000},
        {"drawn right to left", {900, 240}, {100, 200}, 18286},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DeskewRotation(row.p1, row.p2), row.rotation);
    }
}

// Circles and rectangles take three points, so they still wait after the first and second and are
// complete with the third. The values ending in 0 count as waiting too, while lines, moves,
// closes, single points and no action at all let Enter through.
TEST(TakeoffFinishing, EnterWaitsForUnfinishedShapes)
{
    struct Row
    {
        TDrawAction last;
        bool unfinished;
    };
    const std::vector<Row> rows{
        {daArc2, true},       {daCircle1, true},  {daCircle2, true}, {daRect1, true},   {daRect2, true},
        {daNegCircle1, true}, {daNegRect1, true}, {daArc0, true},    {daCircle0, true}, {daRect0, true},
        {daCircle3, false},   {daRect3, false},   {daArc3, false},   {daLine, false},   {daMove, false},
        {daClose, false},     {daPoint, false},   {daNone, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.last);
        EXPECT_EQ(IsFigureInProgress(row.last), row.unfinished);
    }
}

// Adds four filled cells to the base fixture and leaves C3, which is neither first nor last, as
// the current one. A printing run that moved the current cell and failed to restore it would
// therefore show up.
class PrintCellsTest : public TakeoffObjectTest
{
protected:
    void SetUp() override
    {
        // Must come first, because it creates the draw list that the lines below fill.
        TakeoffObjectTest::SetUp();
        const std::vector<std::pair<const char *, QStringList>> cells{
            {"A1", {"2,5,5"}},
            {"B2", {"2,10,10"}},
            {"C3", {"2,20,20", "2,30,30"}},
            {"D4", {"1,0,0", "3,100,0"}},
        };
        for (const auto &[ref, points] : cells) {
            // setLines() writes to the current cell, so the reference has to be set before it. A1
            // is the cell the base fixture already made as $A$1, which is why printing all of them
            // gives four cells and not five.
            draw->setSRC(QStringLiteral("Sheet1!") + ref);
            // The first code decides the kind, not the number of points: C3 and D4 both have two
            // lines, but only D4 starts with code 1 and becomes a continuous line.
            setLines(points.size() == 2 && points[0].startsWith("1,") ? taContLine : taCount, points);
        }
        draw->setSRC("Sheet1!C3");
    }
    std::vector<std::pair<QString, QString>> printAll(PrintFilter filter)
    {
        TakeoffPrintCells printing(*draw);
        printing.Reset();
        std::vector<std::pair<QString, QString>> out;
        // The bound turns a list that never ends into a failed comparison instead of a test that
        // hangs; at most four cells are expected.
        for (int guard = 0; guard < 20; ++guard) {
            QString text, ref;
            printing.GetNextPrintCell(filter, text, ref);
            if (text.isEmpty())
                break;
            // The reference goes first in the pair, although GetNextPrintCell() fills the text
            // before it.
            out.emplace_back(ref, text);
        }
        EXPECT_EQ(draw->CurrentCellList()->CellRef(), "Sheet1!C3") << "the current cell is current again";
        return out;
    }
    // The cells handed out, by the names they are filed under (sheet and reference).
    static std::vector<QString> refs(const std::vector<std::pair<QString, QString>> &printed)
    {
        std::vector<QString> out;
        for (const auto &p : printed)
            out.push_back(p.first);
        return out;
    }
    // Hides the base fixture's select(int) within this class. It adds to the draw list's selection
    // and does not clear what was selected earlier.
    void select(std::initializer_list<const char *> cells)
    {
        for (const char *ref : cells)
            draw->AddSelectedCell(QStringLiteral("Sheet1!") + QLatin1String(ref));
    }
};

TEST_F(PrintCellsTest, EachFilterHandsOutItsCellsOnceThenNothing)
{
    const auto all = printAll(PrintFilter::All);
    EXPECT_EQ(refs(all), (std::vector<QString>{"Sheet1!A1", "Sheet1!B2", "Sheet1!C3", "Sheet1!D4"}));
    // Stops the test before all[2] is read from a list that is too short.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_TRUE(all[2].second.contains("2,20,20")) << all[2].second.toStdString();
    EXPECT_FALSE(all[2].second.contains("2,10,10"));

    EXPECT_EQ(refs(printAll(PrintFilter::Current)), (std::vector<QString>{"Sheet1!C3"}));

    select({"B2", "C3", "D4"});
    EXPECT_EQ(refs(printAll(PrintFilter::Selection)), (std::vector<QString>{"Sheet1!B2", "Sheet1!C3", "Sheet1!D4"}));
}

TEST_F(PrintCellsTest, SelectionSkipsACellMissingFromTheDrawing)
{
    // The missing cell stands between two present ones, so a run that ended at Z99 would lose D4.
    select({"B2", "Z99", "D4"});
    const auto printed = printAll(PrintFilter::Selection);
    EXPECT_EQ(refs(printed), (std::vector<QString>{"Sheet1!B2", "Sheet1!D4"}));
    ASSERT_EQ(printed.size(), 2u);
    // Checks that the text handed out after the skipped cell is D4's own, not just that its
    // reference is right.
    EXPECT_TRUE(printed[1].second.contains("3,100,0")) << printed[1].second.toStdString();
}
