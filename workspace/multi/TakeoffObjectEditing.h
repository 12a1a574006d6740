#pragma once
// Editing, copying, moving, turning and deleting one figure of the cell's takeoff through the
// object point editor. The state of the three object modes lives here and every change of mode
// goes through one function, so the window only mirrors what it is told: the mode, the takeoff
// cursor, which context menu the viewer carries, and the rubber band and "Delete Point" states.
#include "display/ViewerCursors.h"
#include "model/TakeoffConstants.h"

#include <QPoint>
#include <functional>

class TakeoffController;
class TZavCustomDrawList;
class TZavEditObject;
class TZavEditPointList;

// The context menu of the viewer: the takeoff menu, the point-editing menu, the copy/move menu.
enum class ObjectMenu { Takeoff, Edit, CopyMove };

struct ObjectEditView
{
    TCursor cursor = 1784;
    ObjectMenu menu = ObjectMenu::Takeoff;
    bool deletePointEnabled = false;
    bool rubberBandEnabled = true;
    // The caption of the copy/move menu's one item.
    QString stopCaption;
};

// The tags of the turning actions: a quarter turn either way, a half turn and the two flips.
inline constexpr int kRotateCCW90Tag = -90;
inline constexpr int kRotateCW90Tag = 90;
inline constexpr int kRotateCW180Tag = 180;
inline constexpr int kFlipVerticallyTag = 10;
inline constexpr int kFlipHorizontallyTag = 20;

// A point of a comment: comments are edited as comments and never copied, moved or turned.
bool IsCommentAction(TDrawAction action);
// The sign of a figure's first line swapped (move, circle and rectangle starts); other actions as
// they are.
TDrawAction SignChanged(TDrawAction action);

class TakeoffObjectEditing
{
public:
    // DrawnCopy is what the draw list draws as the working copy (its EditPointList points at it).
    TakeoffObjectEditing(TakeoffController &takeoff, TZavEditObject &editor, TZavEditPointList *&drawnCopy);

    ObjectEditView View;
    // A drawing point to its viewer pixel, for the outline that follows the pointer.
    std::function<QPoint(const TZavRealPoint &)> DrawingToScreen;
    // Repaint after a change.
    std::function<void()> OnRepaint;
    // The window's message dialog, for the refused arc.
    TZavMessageDialogEvent OnMessageEvent;

    TZavCustomDrawList &DrawList() const;
    TZavEditObject &Editor() const { return m_editor; }

    // "Edit Selected Object": false when the selected point is a comment's, which the caller
    // edits as a comment instead.
    bool StartEdit();
    // "Finish Edit" (keeping the changes) and "Cancel Edit".
    void FinishEdit(bool keepChanges);
    // "Copy Selected Object" and "Move Selected Object": false for a comment.
    bool StartCopyMove(TTabletAction mode);
    // A point taken while copying (another copy at it) or moving (the figure moves there and the
    // move ends).
    void Place(double x, double y);
    // "Stop Copying", "Cancel Move", and the end of every move and turn.
    void EndCopyMove();
    // A turning action by its tag; a circle and a comment stay as they are.
    void Rotate(int tag);
    // "Delete Invalid Areas" / "Delete Invalid Lines".
    void DeleteInvalid();
    // "Change Sign" on the selected object.
    void ChangeSign();
    // "Change to Arc" on the editor's selected point: refused on the first point of a figure.
    void ChangeToArc();
    // "Delete Point", "Undo" and "Repair Complex Area" of the editing menu.
    void DeletePoint();
    void Undo();
    void RepairArea();
    // OK and Cancel of the window end an object mode first: an edit is finished (kept on OK,
    // dropped on Cancel), a copy or move is stopped.
    void EndObjectModes(bool keepChanges);

    // The editing menu's items as they open.
    struct EditMenuState
    {
        bool deletePoint = false, changeToArc = false, undo = false, repairArea = false;
    };
    EditMenuState EditMenu() const;

private:
    void initializeAtSelected(bool editing);
    void backToSelection();
    void repaint();

    TakeoffController &m_takeoff;
    TZavEditObject &m_editor;
    TZavEditPointList *&m_drawnCopy;
};
