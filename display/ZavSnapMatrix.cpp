/*
 * Keeps a grid as one vector, row after row, in which Layer -1 marks an empty cell. Resize must
 * give it a size before writes can land, and FindClosest then scans a square of cells around a
 * position for the nearest filled one. Resize clears the valid flag; Clear and the cell writes
 * leave it alone.
 */
#include "display/ZavSnapMatrix.h"

#include <cmath>

void TZavSnapMatrix::Clear()
{
    for (TZavSnapMatrixEntry &e : fCells)
        e.Layer = -1;
}

void TZavSnapMatrix::ClearCell(int ACol, int ARow)
{
    if (inside(ACol, ARow))
        fCells[size_t(ACol) + size_t(ARow) * size_t(fColCount)].Layer = -1;
}

void TZavSnapMatrix::Resize(int AColCount, int ARowCount)
{
    AColCount = std::max(AColCount, 0);
    ARowCount = std::max(ARowCount, 0);
    if (AColCount != fColCount || ARowCount != fRowCount) {
        fColCount = AColCount;
        fRowCount = ARowCount;
        // Old contents are not carried over, as a new column count changes the index at which a
        // cell lies.
        fCells.assign(size_t(fColCount) * size_t(fRowCount), TZavSnapMatrixEntry{});
    } else {
        Clear();
    }
    fValid = false;
}

TZavSnapMatrixEntry TZavSnapMatrix::getMatrixEntry(int ACol, int ARow) const
{
    if (!inside(ACol, ARow))
        return TZavSnapMatrixEntry{};
    return fCells[size_t(ACol) + size_t(ARow) * size_t(fColCount)];
}

void TZavSnapMatrix::setMatrixEntry(int ACol, int ARow, const TZavSnapMatrixEntry &Value)
{
    if (inside(ACol, ARow))
        fCells[size_t(ACol) + size_t(ARow) * size_t(fColCount)] = Value;
}

TZavSnapMatrixEntry TZavSnapMatrix::FindClosest(int ACol, int ARow) const
{
    const int R = fFindRadius;
    // Starting at R + 1 admits a cell exactly R away and shuts out the corners of the square: with
    // R = 10, an offset of (8, 8) is about 11.3 away and loses.
    double best = R + 1;
    TZavSnapMatrixEntry answer;
    for (int col = std::max(ACol - R, 0); col <= std::min(ACol + R, fColCount - 1); ++col)
        for (int row = std::max(ARow - R, 0); row <= std::min(ARow + R, fRowCount - 1); ++row) {
            const TZavSnapMatrixEntry &e = fCells[size_t(col) + size_t(row) * size_t(fColCount)];
            if (e.Layer == -1)
                continue;
            const double d = std::hypot(double(col - ACol), double(row - ARow));
            if (d < best) {
                best = d;
                answer = e;
            }
        }
    return answer;
}
