#include "model/ZavCustomDrawList.h"
#include "model/ZavPointList.h"

namespace {

// The pen the cursor and the copy outline are drawn with: one white pixel in XOR mode, which
// inverts what lies below and gives it back when drawn again.
void setInvertingPen(paint::TCanvas &canvas)
{
    canvas.Pen.Color = rtl::clWhite;
    canvas.Pen.Width = 1;
    canvas.Pen.Style = paint::psSolid;
    canvas.Pen.Mode = paint::TPenMode::pmXor;
}

} // namespace

void TZavCustomDrawList::SetCursor(double x, double y)
{
    if (fCursorX != -1 && fCursorY != -1)
        DrawCursor();
    if (x == -1 || y == -1) {
        fCursorX = fCursorY = -1;
        return;
    }
    const QPoint s = DrawingToScreen(x, y);
    fCursorX = s.x();
    fCursorY = s.y();
    DrawCursor();
}

void TZavCustomDrawList::ResetCursor()
{
    fCursorX = fCursorY = -1;
}

void TZavCustomDrawList::DrawCursor()
{
    if (fCursorX == -1 || fCursorY == -1 || !fDrawCanvas)
        return;
    paint::TCanvas &canvas = *fDrawCanvas;
    const paint::TPen keep = canvas.Pen;
    const int x = fCursorX, y = fCursorY;
    if (!fCopyObject) {
        setInvertingPen(canvas);
        if (fShowPoints && ShowPointAction != taMovePoint) {
            const std::array<QPoint, 5> square{QPoint(x - 15, y - 15), QPoint(x + 15, y - 15), QPoint(x + 15, y + 15),
                                               QPoint(x - 15, y + 15), QPoint(x - 15, y - 15)};
            canvas.Polyline(square);
        } else {
            canvas.MoveTo(x, y - 15);
            canvas.LineTo(x, y + 15);
            canvas.MoveTo(x - 15, y);
            canvas.LineTo(x + 15, y);
        }
    } else if (fCopyCursor.Allocated) {
        setInvertingPen(canvas);
        std::vector<QPoint> outline;
        outline.reserve(fCopyCursor.Cursor.size());
        for (const QPoint &p : fCopyCursor.Cursor)
            outline.push_back(QPoint(x, y) + p);
        canvas.Polyline(outline);
    }
    canvas.Pen = keep;
}

void TZavCustomDrawList::InitCopyCursor()
{
    const TZavEditPointList *edit = EditPointList ? *EditPointList : nullptr;
    const int n = edit ? edit->count() : 0;
    fCopyCursor.Allocated = false;
    fCopyCursor.Count = n;
    fCopyCursor.Cursor.assign(static_cast<size_t>(n), QPoint());
}

void TZavCustomDrawList::AddCopyPoint(int index, const QPoint &point)
{
    if (index >= 0 && index < static_cast<int>(fCopyCursor.Cursor.size()))
        fCopyCursor.Cursor[static_cast<size_t>(index)] = point;
}

// An outline without points has no first point to be relative to; it stays unallocated, so
// nothing is drawn for it.
void TZavCustomDrawList::FinalizeCopyCursor()
{
    if (fCopyCursor.Cursor.empty())
        return;
    const QPoint first = fCopyCursor.Cursor.front();
    for (QPoint &p : fCopyCursor.Cursor)
        p -= first;
    fCopyCursor.Allocated = true;
}
