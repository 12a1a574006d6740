#include "model/ZavCustomDrawList.h"
#include "model/ZavPointList.h"

#include <cmath>

namespace {

// The last point strictly within the radius of (x, y) in both directions; -1 for none.
template <typename PointAt> int lastPointWithin(int count, double radius, double x, double y, PointAt pointAt)
{
    int index = -1;
    for (int i = 0; i < count; ++i) {
        const TZavRealPoint p = pointAt(i);
        if (radius > std::fabs(p.X - x) && radius > std::fabs(p.Y - y))
            index = i;
    }
    return index;
}

} // namespace

// The point under the pointer and the figure it belongs to. Marks are redrawn only where the
// selection changed: the old figure's (when it spans more than one line) as unselected, the new
// figure's as selected.
void TZavCustomDrawList::TestPoint(double x, double y)
{
    TZavPointList *list = CurrentList();
    const int count = list ? list->count() : 0;
    const int index = lastPointWithin(count, fSelectRad, x, y, [this](int i) { return pointAt(i); });
    auto markRange = [&](int first, int last, bool selected) {
        for (int i = std::max(0, first); i <= std::min(last, count - 1); ++i) {
            const TZavRealPoint p = pointAt(i);
            DrawSelectionMark(selected, DrawingToScreen(p.X, p.Y));
        }
    };
    if (index != SelectedPoint) {
        if (SelectedPoint >= 0 && SelectedPolyStart != SelectedPolyEnd)
            markRange(SelectedPolyStart, SelectedPolyEnd, false);
        if (index >= 0) {
            int first = SelectedPolyStart, last = SelectedPolyEnd;
            switch (actionAt(index)) {
            case daNone:
            case daPoint:
            case daAnnotateStart:
                first = last = index;
                break;
            case daMove:
            case daLine:
            case daClose:
            case daNegMove:
            case daArc2:
            case daArc3:
            case daHighlightStart:
            case daHighlightLine:
            case daHighlightEnd:
                first = list->FindFirst(index);
                last = list->FindLast(index);
                break;
            case daCircle1:
            case daRect1:
            case daNegCircle1:
            case daNegRect1:
                first = index;
                last = index + 2;
                break;
            case daCircle2:
            case daRect2:
                first = index - 1;
                last = index + 1;
                break;
            case daCircle3:
            case daRect3:
                first = index - 2;
                last = index;
                break;
            default:
                break;
            }
            SelectedPolyStart = first;
            SelectedPolyEnd = std::min(last, count - 1);
            markRange(SelectedPolyStart, SelectedPolyEnd, true);
        }
    }
    SelectedPoint = index;
}

// The same on the object editor's working copy, one point at a time.
void TZavCustomDrawList::TestEditPoint(double x, double y)
{
    TZavEditPointList *edit = EditPointList ? *EditPointList : nullptr;
    if (!edit)
        return;
    const int count = edit->count();
    const int index = lastPointWithin(count, fSelectRad, x, y, [edit](int i) { return edit->getPoint(i); });
    if (index != SelectedPoint) {
        if (SelectedPoint >= 0 && SelectedPoint < count) {
            const TZavRealPoint p = edit->getPoint(SelectedPoint);
            DrawSelectionMark(false, DrawingToScreen(p.X, p.Y));
        }
        if (index >= 0) {
            const TZavRealPoint p = edit->getPoint(index);
            DrawSelectionMark(true, DrawingToScreen(p.X, p.Y));
        }
    }
    SelectedPoint = index;
}
