/*
 * Writes, edits and moves comments stored as runs of lines in the current point list. New and
 * edited comments both go through writeComment; an edit reads the old run, deletes it and writes a
 * new one at the same place. State.savedMode carries the mode to return to, and a move is
 * completed by the next press in the controller's pointer handling.
 */
#include "model/TextHelpers.h"
#include "model/ZavAdvDrawlistOS.h"
#include "model/ZavPointList.h"
#include "workspace/takeoff/TakeoffController.h"

namespace {
bool isCommentAction(TDrawAction action)
{
    return action == daAnnotateStart || action == daAnnotateLine || action == daAnnotateEnd || action == daAnnotateFont;
}

void addRawLine(TZavPointList &list, TDrawAction action, const QString &text)
{
    list.add(QString::number(static_cast<int>(action)) + QStringLiteral(",0,0,") + text);
    list.setIndex(list.count() - 1);
}
} // namespace

// A comment is one run of lines: the start at its place, the font line, one line per text line
// and the end; the font and text lines carry their text after the third comma.
void TakeoffController::writeComment(const TZavRealPoint &at, const TakeoffComment &comment)
{
    m_draw.AddPoint(at.X, at.Y, daAnnotateStart);
    TZavPointList *list = m_draw.CurrentList();
    if (!list)
        return;
    addRawLine(*list, daAnnotateFont, comment.fontInfo);
    for (const QString &line : comment.lines)
        addRawLine(*list, daAnnotateLine, line);
    m_draw.AddPoint(0, 0, daAnnotateEnd);
}

void TakeoffController::AddAnnotation(double x, double y)
{
    // Without a CommentText callback an empty comment is still written: start, empty font line and
    // end.
    writeComment({x, y}, CommentText ? CommentText() : TakeoffComment{});
    SetFirstPoint(true);
    SetLastDrawAction(daClose);
    State.mode = State.savedMode;
    Display.commentChecked = State.mode == taAnnotate;
}

void TakeoffController::EditAnnotation()
{
    State.savedMode = State.mode;
    m_draw.setShowPoints(false);
    const int selected = m_draw.SelectedPoint;
    if (!m_draw.PointSelected() || !isCommentAction(m_draw.SelectedPointType()))
        return;
    TakeoffComment comment;
    bool more = false;
    // The font line follows the start and the text follows the font: a start at 4 has its font at
    // 5 and text from 6. Each read updates the flag that ends the loop.
    comment.fontInfo = m_draw.GetAnnotateLine(selected + 1, more);
    for (int line = selected + 2; more; ++line)
        comment.lines.append(m_draw.GetAnnotateLine(line, more));
    // Read before the deletion below, which removes the point it comes from.
    const TZavRealPoint at = m_draw.SelectedPointXY();
    if (EditComment && EditComment(comment)) {
        m_draw.DeleteAnnotation(selected);
        // OK with no text lines left amounts to deleting the comment.
        if (!comment.lines.isEmpty())
            writeComment(at, comment);
    }
    State.mode = State.savedMode;
    if (!m_draw.EditObject())
        CancelSelection();
}

void TakeoffController::MoveSelectedComment()
{
    State.savedMode = State.mode;
    // Stays in force until the next press, when pointer moves the point and restores the saved
    // mode.
    State.mode = taMovePoint;
    m_draw.ShowPointAction = taMovePoint;
    Display.prompt = QStringLiteral("Select new point for annotation.");
    UpdateTakeoffActions();
    changed();
}

void TakeoffController::CancelSelection()
{
    m_draw.setShowPoints(false);
    Display.selectObjectChecked = false;
    UpdateTakeoffActions();
    changed();
}
