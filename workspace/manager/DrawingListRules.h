#pragma once
// The rules of the drawing manager's list box, apart from the widgets: which drawings are listed
// (hidden ones only with "Show Hidden"), how list positions and drawing indexes convert, which
// position stays selected after a change, and how a setting reaches every selected drawing.
#include "model/ZavDrawingList.h"
#include "workspace/manager/DrawingManagerEvents.h"

#include <QStringList>
#include <vector>

// What the list box shows: one item per listed drawing, its drawing index and its image (the
// drawing's hidden flag), and the item to select.
struct DrawingListFill
{
    QStringList items;
    std::vector<int> drawings;
    std::vector<bool> hidden;
    int selected = 0;
};

class DrawingListRules
{
public:
    // The events are the manager's own members, read at each conversion (they may be assigned
    // later); sender is what they are raised with.
    DrawingListRules(TZavDrawingListOS &list, const TOnVisibleToAbsoluteEvent &visibleToAbsolute,
                     const TOnVisibleToAbsoluteEvent &absoluteToVisible, QObject *sender);

    // "Show Hidden": every drawing is listed, so positions are drawing indexes.
    bool ShowHidden = true;

    // The owner's conversions while hidden drawings are not listed; an owner that assigned none
    // leaves them to the list's own, which follows the hidden flags of the manager's copy.
    int VisibleToAbsolute(int position) const;
    int AbsoluteToVisible(int index) const;
    // The drawing index of a list position under the current "Show Hidden".
    int DrawingOfPosition(int position) const;

    // Fills the list for the drawing shown and makes the right drawing current.
    DrawingListFill Fill(int drawingIndex) const;
    // The position to keep when "Show Hidden" has just been switched to nowChecked.
    int PositionAfterShowHiddenToggle(int focusedPosition, bool nowChecked) const;
    // After hiding the selected drawing: the same position, or the last item when the list got
    // shorter than that.
    static int PositionAfterHiding(int previousPosition, int itemCount);

    // Hides every drawing without takeoff cells (a drawing past the counts has none), or shows
    // every drawing; the current drawing stays current.
    void HideAll(const std::vector<int> &cellCounts);
    void ShowAll();

    // Applies a setting to the focused drawing first and then to every other selected one,
    // making each current in turn; the focused drawing is current again afterwards.
    void ApplyToSelection(int focusedDrawing, const std::vector<int> &selectedDrawings,
                          const std::function<void(TZavDrawingListOS &)> &set) const;

    // The description rule: commas are refused when typed and dropped when pasted.
    static bool RefusesDescriptionKey(const QString &typed) { return typed.contains(u','); }
    static QString WithoutCommas(QString text) { return text.remove(u','); }

private:
    TZavDrawingListOS &m_list;
    const TOnVisibleToAbsoluteEvent &m_visibleToAbsolute;
    const TOnVisibleToAbsoluteEvent &m_absoluteToVisible;
    QObject *m_sender;
};
