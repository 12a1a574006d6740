// Invariants of the snap index's matrix:
// - the nearest filled cell within the find radius wins, first found on ties (columns outer);
//   cells of the square around the probe nearer than the radius + 1 count, cells outside the
//   matrix are never looked at;
// - reads outside the matrix are empty and writes there are dropped (the last column of the
//   view has no cell);
// - every resize empties all cells and leaves the index stale.
#include "display/ZavSnapMatrix.h"

#include <gtest/gtest.h>

namespace {

TZavSnapMatrixEntry entry(int layer, int number)
{
    return TZavSnapMatrixEntry{layer, number, TZavRealPoint{double(number), double(layer)}};
}

} // namespace

TEST(SnapMatrix, FindsTheNearestFilledCellWithinTheRadius)
{
    struct Cell
    {
        int col, row, number;
    };
    struct Case
    {
        const char *name;
        int radius;
        std::vector<Cell> cells;
        QPoint probe;
        int found; // entity number, -1 for none
    };
    const Case cases[] = {
        {"nearer of two", 2, {{7, 5, 1}, {6, 7, 2}}, {5, 5}, 1},
        {"on the probe", 2, {{5, 5, 3}, {6, 5, 4}}, {5, 5}, 3},
        {"tie: first column wins", 3, {{7, 5, 5}, {3, 5, 6}}, {5, 5}, 6},
        {"tie in one column: first row wins", 3, {{5, 7, 7}, {5, 3, 8}}, {5, 5}, 8},
        {"exactly the radius away", 2, {{5, 3, 9}}, {5, 5}, 9},
        {"corner of the square, nearer than the radius + 1", 2, {{7, 7, 10}}, {5, 5}, 10},
        {"outside the square", 2, {{8, 5, 11}}, {5, 5}, -1},
        {"near the matrix edge", 4, {{0, 0, 12}}, {1, 2}, 12},
        {"empty matrix", 4, {}, {5, 5}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TZavSnapMatrix m;
        m.Resize(20, 10);
        m.setFindRadius(c.radius);
        for (const Cell &cell : c.cells)
            m.setMatrixEntry(cell.col, cell.row, entry(1, cell.number));
        const TZavSnapMatrixEntry e = m.FindClosest(c.probe.x(), c.probe.y());
        if (c.found < 0) {
            EXPECT_EQ(e.Layer, -1);
        } else {
            EXPECT_EQ(e.Layer, 1);
            EXPECT_EQ(e.EntityNo, c.found);
        }
    }
}

TEST(SnapMatrix, OutsideTheMatrixReadsEmptyAndDropsWrites)
{
    TZavSnapMatrix m;
    m.Resize(5, 4);
    for (QPoint p : {QPoint(5, 0), QPoint(0, 4), QPoint(-1, 2), QPoint(2, -1)}) {
        SCOPED_TRACE(p.x() * 10 + p.y());
        m.setMatrixEntry(p.x(), p.y(), entry(2, 3));
        EXPECT_EQ(m.getMatrixEntry(p.x(), p.y()).Layer, -1);
    }
    m.setMatrixEntry(4, 3, entry(2, 3));
    EXPECT_EQ(m.getMatrixEntry(4, 3).EntityNo, 3);
    m.ClearCell(4, 3);
    EXPECT_EQ(m.getMatrixEntry(4, 3).Layer, -1);
}

TEST(SnapMatrix, EveryResizeEmptiesAndMarksStale)
{
    TZavSnapMatrix m;
    m.Resize(5, 4);
    m.setMatrixEntry(1, 1, entry(2, 3));
    m.setValid(true);
    m.Resize(5, 4);
    EXPECT_FALSE(m.Valid());
    EXPECT_EQ(m.getMatrixEntry(1, 1).Layer, -1);
    m.setColCount(7);
    EXPECT_EQ(m.ColCount(), 7);
    EXPECT_EQ(m.RowCount(), 4);
    m.setMatrixEntry(6, 3, entry(1, 1));
    m.Clear();
    EXPECT_EQ(m.getMatrixEntry(6, 3).Layer, -1);
}
