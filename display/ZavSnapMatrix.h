#pragma once
// The snap index of a PDF view: one cell per screen pixel, holding the entity point drawn at that
// pixel (its layer, entity number and drawing point), so that the entity point nearest the
// pointer is found by looking at a small square of cells around it.
#include "model/TakeoffConstants.h"

#include <vector>

struct TZavSnapMatrixEntry
{
    int Layer = -1; // -1: an empty cell
    int EntityNo = 0;
    TZavRealPoint DrawingPoint;
};

class TZavSnapMatrix
{
public:
    TZavSnapMatrix() = default;

    int RowCount() const { return fRowCount; }
    void setRowCount(int value) { Resize(fColCount, value); }
    int ColCount() const { return fColCount; }
    void setColCount(int value) { Resize(value, fRowCount); }
    int FindRadius() const { return fFindRadius; }
    void setFindRadius(int value) { fFindRadius = value; }
    bool Valid() const { return fValid; }
    void setValid(bool value) { fValid = value; }

    // Empties every cell.
    void Clear();
    void ClearCell(int ACol, int ARow);
    // Every resize empties all cells and leaves the index stale.
    void Resize(int AColCount, int ARowCount);
    // Cells outside the matrix read as empty, and writes to them are dropped.
    TZavSnapMatrixEntry getMatrixEntry(int ACol, int ARow) const;
    void setMatrixEntry(int ACol, int ARow, const TZavSnapMatrixEntry &Value);
    // The filled cell nearest (ACol, ARow) within the find radius (the first found on ties,
    // columns outer and rows inner); an empty entry when there is none.
    TZavSnapMatrixEntry FindClosest(int ACol, int ARow) const;

private:
    bool inside(int col, int row) const { return col >= 0 && row >= 0 && col < fColCount && row < fRowCount; }

    int fRowCount = 0;
    int fColCount = 0;
    std::vector<TZavSnapMatrixEntry> fCells;
    int fFindRadius = 10;
    bool fValid = false;
};
