#pragma once
// The takeoff modes as one state machine: the state in TakeoffState, every transition in Handle.
// It runs without widgets: points arrive in drawing coordinates, questions and messages go to
// the message route, the known-distance prompt to a replaceable prompt, and the window mirrors
// the display after every event.
#include "model/GeometryKernel.h"
#include "workspace/prompts/DrawingPrompts.h"
#include "workspace/takeoff/TakeoffState.h"

#include <QObject>
#include <functional>

class TZavAdvDrawListOS;

// A comment as the comment dialog holds it: its font as comma text and its lines.
struct TakeoffComment
{
    QString fontInfo;
    QStringList lines;
};

class TakeoffController : public QObject
{
    Q_OBJECT
public:
    explicit TakeoffController(TZavAdvDrawListOS &drawList, QObject *owner = nullptr);

    TZavAdvDrawListOS &DrawList() const { return m_draw; }
    TakeoffState State;
    TakeoffDisplay Display;

    // The window's message dialog.
    TZavMessageDialogEvent OnMessageEvent;
    DrawingPrompts Prompts = DrawingPrompts::Dialogs();
    PromptSetup PromptOptions;
    // Raised after every event so that the window can mirror the display.
    std::function<void()> OnChanged;
    // The modal result was set by an action (OK, Cancel, a finished scale).
    std::function<void(int result)> OnModalResult;
    // The rubber band from the last point to P2, with the figure's first point and its count of
    // points (an area's band also shows the closing edge), and taking it off.
    std::function<void(const TZavRealPoint &p1, const TZavRealPoint &p2, const TZavRealPoint &p3, int count)>
        OnRubberBand;
    std::function<void()> OnRubberBandOff;
    // A point was taken (the point sound).
    std::function<void()> OnPointTaken;
    // The two points of a deskew line, in drawing units.
    std::function<void(const RXYCoord &p0, const RXYCoord &p1)> OnDeskew;
    // After every area computation, with its code and whether errors are shown: the final window
    // may repair figures that cross themselves and answers the code to keep.
    std::function<int(int result, bool showErrors)> OnAreaCalculated;
    // Whether the selected viewer shows a drawing; the status panels depend on it.
    std::function<bool()> DrawingLoaded;
    // The comment dialog: the comment a point in comment mode writes, and editing a stored one
    // (true on OK, with the changed lines in the comment).
    std::function<TakeoffComment()> CommentText;
    std::function<bool(TakeoffComment &)> EditComment;

    // The one entry of every takeoff event.
    void Handle(const TakeoffEvent &event);
    // A button action with a point, as the viewer's pointer events and the keys deliver them.
    void ButtonAction(TButtonAction action, const TZavRealPoint &point);

    // The steps of starting a takeoff of a mode for the draw list's current cell, before the
    // window is shown: 0 to show it, else the answer (2 when the user keeps a cell of another
    // kind).
    int Start(const QString &caption, TTabletAction mode);
    // A scale takeoff: two points a known distance apart.
    int StartScale();
    int BeginTakeoff();
    // Before every show.
    void PrepareTakeoff();
    // Finishes the takeoff by its mode; may set the modal result.
    void EndTakeoff();
    // The window closes with a result: none, cancel or abort become cancel; a takeoff in progress
    // that is not cancelled is finished, which may replace the result. Answers the final result.
    int Close(int result);
    // The scale prompt the window posts once it is shown.
    void AskScalePrompt();

    // The point rules of the modes, in drawing coordinates; Close ends a figure.
    void HandlePoint(bool close, double x, double y);
    void SetLastDrawAction(TDrawAction action);
    // A comment at a drawing point: its start, font line, text lines and end; the mode saved
    // before comment mode returns.
    void AddAnnotation(double x, double y);
    // The selected comment run through the comment dialog and written again at its place on OK.
    void EditAnnotation();
    // The context menu's Move (the next point moves the selected comment) and Cancel (selection
    // ends).
    void MoveSelectedComment();
    void CancelSelection();
    void SetNegative(bool value);
    void SetFirstPoint(bool value) { State.firstPoint = value; }
    void UpdateTakeoffActions();
    void ReCalculate(TTabletAction mode);
    // The current cell's quantity computed anew for its kind (after a scale change): its count,
    // length or area; 0 for any other kind.
    double ReScale();
    int CalcArea(bool showErrors);
    int CalcContLength();
    int CalcSecLength();
    // The message a finishing takeoff needs first; empty when it may finish.
    QString CheckTakeoffComplete();
    // The status panels: the snap choice and the rounding.
    QString SnapStatus() const;
    // Names of the snap boxes' items for the current units.
    static QStringList SnapAngleItems();
    QStringList SnapGridItems() const;
    // A snap choice: an angle clears the grid and the reverse.
    void ChooseSnapAngle(int index);
    void ChooseSnapGrid(int index);
    // The pointer point snapped to an angle or the grid relative to the last point, where a
    // figure is open; the rubber band is drawn to it.
    TZavRealPoint SnapPoint(const TZavRealPoint &p);
    // The rubber band from its origin to P as the mode draws it.
    void DrawRubberBandTo(const TZavRealPoint &p) { drawRubberBand(p); }
    // The points the next point of the figure in progress must not land on: the point just
    // taken and, in a three-point arc, circle or rectangle, every point of it taken so far (a
    // curve through one point twice is no curve). Empty when the next point starts a figure.
    std::vector<TZavRealPoint> TakenFigurePoints() const;
    // The next point is the middle of a three-point arc.
    bool NextPointIsArcMiddle() const;

private:
    void pointer(TButtonAction button, const TZavRealPoint &p);
    void closeFigure();
    void deleteLast();
    void deleteAll();
    void figure(TDrawAction start);
    void arc();
    void highlight();
    void toggleSelectObject();
    void writeComment(const TZavRealPoint &at, const TakeoffComment &comment);
    void ok();
    void setModalResult(int result);
    void finishScale();
    void showFields();
    void clearFields();
    void addPoint(double x, double y, TDrawAction action);
    void startPoint(double x, double y);
    bool continueFigure(double x, double y);
    void measureSegment();
    void drawRubberBand(const TZavRealPoint &p);
    int lineCount() const;
    TDrawAction lineAction(int index) const;
    TZavRealPoint linePoint(int index) const;
    int message(const QString &caption, const QString &text, rtl::TMsgDlgType type, rtl::TMsgDlgButtons buttons);
    void changed();

    TZavAdvDrawListOS &m_draw;
};
