#pragma once
#include "model/PolygonHelpers.h"
#include "model/TakeoffConstants.h"
#include "model/ZavPointList.h"

#include <memory>
#include <vector>

// Edits one figure of a takeoff cell (a continuous line, an area or a highlight) on a working
// copy with unlimited undo, and repairs an area outline that crosses itself. The cell's point
// list changes only when the edit is finished with saving, or when the whole figure is moved,
// copied, rotated or mirrored.
//
// Every change to the working copy is checked whole before anything is written: a change whose
// point or whose neighbours lie outside the figure raises the point list's index error and leaves
// the copy and the undo stack as they were. Each undo entry keeps the actions the change took
// from its neighbours, so undoing puts the figure back exactly as it was.
//
// Nothing here paints: the draw list draws the working copy.

enum TZavUndoAction : int { uaAddPoint, uaMovePoint, uaDeletePoint, uaChangeToArc };

// One point action as it was before a change rewrote it.
struct TZavReplacedAction
{
    int Index = 0;
    TDrawAction Action = daNone;
};

struct TZavUndoEntry
{
    TZavUndoAction UAction = uaAddPoint;
    int UIndex = 0;
    TDrawAction ULastAction = daNone;
    TZavRealPoint UPoint; // uaAddPoint, uaMovePoint, uaDeletePoint
    TDrawAction ULastActionNext = daNone; // uaChangeToArc
    // The actions the change rewrote, at their indices in the copy as it was before the change.
    std::vector<TZavReplacedAction> replacedActions;
};

class TZavEditObject
{
public:
    TZavEditObject();
    ~TZavEditObject();
    TZavEditObject(const TZavEditObject &) = delete;
    TZavEditObject &operator=(const TZavEditObject &) = delete;

    void Initialize(TZavPointList &APointList, int AIndex, TTabletAction AObjectType, bool AEditing);
    void FinishEdit(bool SaveChanges);

    void AddPoint(TDrawAction AAction, const TZavRealPoint &APoint);
    void AddPoint(TDrawAction AAction, const TZavRealPoint &APoint, int AIndex);
    void NewPoint(const TZavRealPoint &APoint);
    void DeletePoint(int AIndex);
    void DeleteSelectedPoint();
    void UpdateSelectedPoint(const TZavRealPoint &Value);
    void ChangeToArc(int AIndex);
    void Undo();
    int FindPoint(const TZavRealPoint &APoint, int AStartIndex) const;

    void MoveObject(double AX, double AY);
    void CopyObject(double AX, double AY);
    void RotateObject(double AAngle, bool AMirrorHoriz, bool AMirrorVert);
    int RepairComplexPoly();

    bool AllowArc() const;
    bool AllowDelete() const;
    bool AllowInsert() const { return fAllowDelete; }
    bool AllowUndo() const { return !fUndoStack.empty(); }
    bool IsSimple();
    int PointCount() const;
    TZavRealPoint SelectedPointReal() const;

    int SelectedPoint() const { return fSelectedPoint; }
    void setSelectedPoint(int Value);
    TDrawAction SelectedAction() const { return fSelectedAction; }
    TDrawAction SelectedAction_Next() const { return fSelectedAction_Next; }
    TDrawAction SelectedAction_Previous() const { return fSelectedAction_Prev; }
    TZavRealPoint SelectedPoint_Next() const { return FSelectedPoint_Next; }
    TZavRealPoint SelectedPoint_Previous() const { return FSelectedPoint_Prev; }

    TTabletAction ObjectType() const { return fObjectType; }
    void setObjectType(TTabletAction Value) { fObjectType = Value; }
    const TZavFormatSettings &LocaleSettings() const { return fLocaleSettings; }
    void setLocaleSettings(const TZavFormatSettings &Value) { fLocaleSettings = Value; }
    bool Busy() const { return fBusy; }
    void setBusy(bool Value) { fBusy = Value; }
    bool Dragging() const { return fDragging; }
    void setDragging(bool Value) { fDragging = Value; }

    int StartIndex() const { return fStartIndex; }
    int EndIndex() const { return fEndIndex; }
    TZavPointList *PointList() const { return fPointList; }
    TZavEditPointList *WorkingPointList() const { return fWorkingPointList.get(); }
    int IntersectResult() const { return FIntersectResult; }
    int IntersectIndex1() const { return FIntersectIndex1; }
    int intersectIndex2() const { return FintersectIndex2; }

    TZavMessageDialogEvent OnMessageEvent;

private:
    struct PointChange;

    int workingCount() const;
    TDrawAction actionAt(int index) const;
    TZavRealPoint pointAt(int index) const;
    bool fits(const PointChange &change) const;
    bool tryApply(const PointChange &change, TZavUndoEntry entry);
    void applyOrRaise(const PointChange &change, TZavUndoEntry entry);
    PointChange deletionOf(int index, TZavUndoEntry &entry) const;
    bool tryDelete(int index);
    void rollBackTo(size_t depth);
    void insertLine(int index, TDrawAction action, const TZavRealPoint &point);
    void removeLine(int index);
    void afterChange();
    void refreshSelection();
    void checkFigureRange() const;
    void removeFigureLines();
    void appendWorkingPoints(double dx, double dy);
    int simplicityTest();
    int closedTest(bool leaveOpen);
    bool repairPass(int &fixes);
    void showRepairMessage(const QString &text, rtl::TMsgDlgType type);

    int fEndIndex = -1;
    TTabletAction fObjectType = taNone;
    int fStartIndex = 0;
    TZavPointList *fPointList = nullptr;
    std::unique_ptr<TZavEditPointList> fWorkingPointList;
    bool fAllowDelete = false;
    bool fDragging = false;
    int fSelectedPoint = -1;
    TZavRealPoint FSelectedPoint_Next;
    TZavRealPoint FSelectedPoint_Prev;
    TDrawAction fSelectedAction_Next = daNone;
    TDrawAction fSelectedAction = daNone;
    TDrawAction fSelectedAction_Prev = daNone;
    bool fBusy = false;
    std::vector<TZavUndoEntry> fUndoStack;
    TNewPolyArray FPoly;
    TLineArray FLines;
    int FIntersectResult = 0;
    int FIntersectIndex1 = 0;
    int FintersectIndex2 = 0;
    TZavFormatSettings fLocaleSettings;
};
