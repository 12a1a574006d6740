/*
 * Works out what the drawing manager lists and which drawing is current, converting between list
 * positions and drawing indexes. The list's setters act on its current drawing, so the methods
 * that change several drawings move the current one along and set it back at the end.
 */
#include "workspace/manager/DrawingListRules.h"

#include <algorithm>

// The list and both events are held by reference, so they must outlive this object; a temporary
// event would leave a dangling reference.
DrawingListRules::DrawingListRules(TZavDrawingListOS &list, const TOnVisibleToAbsoluteEvent &visibleToAbsolute,
                                   const TOnVisibleToAbsoluteEvent &absoluteToVisible, QObject *sender)
    : m_list(list), m_visibleToAbsolute(visibleToAbsolute), m_absoluteToVisible(absoluteToVisible), m_sender(sender)
{ }

int DrawingListRules::VisibleToAbsolute(int position) const
{
    if (!m_visibleToAbsolute)
        return m_list.VisibleToAbsolute(position);
    // The handler changes its argument in place, and the changed value is the answer.
    m_visibleToAbsolute(position, m_sender);
    return position;
}

int DrawingListRules::AbsoluteToVisible(int index) const
{
    if (!m_absoluteToVisible)
        return m_list.AbsoluteToVisible(index);
    m_absoluteToVisible(index, m_sender);
    return index;
}

int DrawingListRules::DrawingOfPosition(int position) const
{
    return ShowHidden ? position : VisibleToAbsolute(position);
}

DrawingListFill DrawingListRules::Fill(int drawingIndex) const
{
    DrawingListFill fill;
    for (int i = 0; i < m_list.Count(); ++i) {
        const bool hidden = m_list.getHidden(i);
        if (!ShowHidden && hidden)
            continue;
        fill.items << m_list.getDrawing_Page(i);
        // Keeps the drawing index beside each item. With drawings 0 to 2 and 1 hidden, the items
        // stand for drawings 0 and 2.
        fill.drawings.push_back(i);
        fill.hidden.push_back(hidden);
    }
    int k = drawingIndex;
    if (ShowHidden) {
        m_list.setDrawingNo(k);
    } else {
        // A hidden drawing has no position, so the first listed one is taken instead. With drawing
        // 1 of three hidden, index 2 becomes position 1, which converts back to drawing 2 as the
        // current one.
        k = m_list.getHidden(k) ? 0 : AbsoluteToVisible(k);
        m_list.setDrawingNo(VisibleToAbsolute(k));
    }
    // Falls back to 0 when the position is outside the items, also when the list is empty.
    fill.selected = k >= 0 && k < fill.items.size() ? k : 0;
    return fill;
}

int DrawingListRules::PositionAfterShowHiddenToggle(int focusedPosition, bool nowChecked) const
{
    // The list box just showed the other state, so its positions count by that state: the list's
    // own conversions match what the manager's copy lists.
    if (nowChecked)
        return m_list.VisibleToAbsolute(focusedPosition);
    if (m_list.getHidden(focusedPosition))
        return 0;
    return m_list.AbsoluteToVisible(focusedPosition);
}

int DrawingListRules::PositionAfterHiding(int previousPosition, int itemCount)
{
    // An empty list has no position to keep, and clamp needs an upper bound that is not below 0.
    // With 4 items left, previous position 4 becomes 3.
    if (itemCount <= 0)
        return -1;
    return std::clamp(previousPosition, 0, itemCount - 1);
}

void DrawingListRules::HideAll(const std::vector<int> &cellCounts)
{
    const int current = m_list.DrawingNo();
    for (int i = 0; i < m_list.Count(); ++i) {
        // Counts are matched by drawing index, so a vector shorter than the list is never read
        // past its end.
        const int cells = i < static_cast<int>(cellCounts.size()) ? cellCounts[i] : 0;
        if (cells == 0) {
            m_list.setDrawingNo(i);
            m_list.setHide(true);
        }
    }
    m_list.setDrawingNo(current);
}

void DrawingListRules::ShowAll()
{
    const int current = m_list.DrawingNo();
    for (int i = 0; i < m_list.Count(); ++i) {
        m_list.setDrawingNo(i);
        m_list.setHide(false);
    }
    m_list.setDrawingNo(current);
}

void DrawingListRules::ApplyToSelection(int focusedDrawing, const std::vector<int> &selectedDrawings,
                                        const std::function<void(TZavDrawingListOS &)> &set) const
{
    auto applyTo = [&](int drawing) {
        if (drawing < 0 || drawing >= m_list.Count())
            return;
        m_list.setDrawingNo(drawing);
        set(m_list);
    };
    // With drawing 2 focused and 1, 2 and 4 selected, the order is 2, 1, 4; the check in the loop
    // keeps 2 from being set twice.
    applyTo(focusedDrawing);
    for (int drawing : selectedDrawings)
        if (drawing != focusedDrawing)
            applyTo(drawing);
    m_list.setDrawingNo(focusedDrawing);
}
