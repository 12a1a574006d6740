// Invariants: finding a cell by reference follows every change of the lines — a renamed cell,
// a deleted one, duplicates (the first wins) and letter case.
#include "model/ZavCellList.h"

#include <gtest/gtest.h>

TEST(CellLookup, FollowsRenamesDeletionsAndDuplicates)
{
    TZavCellListOS cells;
    for (const char *ref : {"A1", "B2", "b2", "D4"})
        cells.newCellInfo(ref);
    EXPECT_EQ(cells.FindCellInfo("B2"), 1); // the first of two equal references
    EXPECT_EQ(cells.FindCellInfo("d4"), 3);

    cells.setCellIndex(1);
    cells.setCellRef("C3");
    EXPECT_EQ(cells.FindCellInfo("C3"), 1);
    EXPECT_EQ(cells.FindCellInfo("B2"), 2); // now only the lower-case one is left

    cells.Delete(0);
    EXPECT_EQ(cells.FindCellInfo("C3"), 0);
    EXPECT_EQ(cells.FindCellInfo("A1"), -1);
    EXPECT_EQ(cells.CellIndex(), -1);

    cells.setCellIndex(2);
    cells.setCellString("E5=1,2,3,4");
    EXPECT_EQ(cells.FindCellInfo("e5"), 2);
    EXPECT_EQ(cells.FindCellInfo("D4"), -1);
    EXPECT_EQ(cells.FindCellInfo(""), -1);

    cells.Clear();
    EXPECT_EQ(cells.FindCellInfo("C3"), -1);
    cells.newCellInfo("C3");
    EXPECT_EQ(cells.FindCellInfo("C3"), 0);
}
