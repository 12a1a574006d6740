/*
 * Turns each point taken on the drawing into a stored point, fresh measurements and a prompt for
 * the next one. HandlePoint branches on State.mode; m_draw.LastDrawAction records how far the
 * current figure has come, and State.firstPoint whether the next point starts something new. Arcs,
 * circles and rectangles are armed first by arc or figure, then continueFigure advances them one
 * point at a time. Closing, deleting and highlighting rewrite the same two values, so a change to
 * one path has to keep them in agreement with the others.
 */
#include "workspace/takeoff/TakeoffController.h"

#include "model/ZavAdvDrawlistOS.h"
#include "model/ZavPointList.h"
#include "platform/rtl/MessagePump.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"

#include <QMetaObject>

namespace {
// The action is the one last set, so each text asks for the point that follows it: at daCircle1
// one circle point is in, and the prompt asks for the second. An action with no case here, such as
// daPoint, gives an empty prompt.
QString figurePrompt(TDrawAction action, const QString &noun)
{
    switch (action) {
    case daNone:
    case daClose:
    case daCircle3:
    case daRect3:
        return QStringLiteral("Select first point on ") + noun + u'.';
    case daMove:
    case daLine:
    case daNegMove:
    case daArc3:
        return QStringLiteral("Select next point on ") + noun + u'.';
    case daArc0:
        return QStringLiteral("Select second point on arc.");
    case daArc2:
        return QStringLiteral("Select last point of arc.");
    case daCircle0:
        return QStringLiteral("Select first point on circle.");
    case daCircle1:
    case daNegCircle1:
        return QStringLiteral("Select second point on circle.");
    case daCircle2:
        return QStringLiteral("Select last point on circle.");
    case daRect0:
        return QStringLiteral("Select first corner of rectangle.");
    case daRect1:
    case daNegRect1:
        return QStringLiteral("Select second corner of rectangle.");
    case daRect2:
        return QStringLiteral("Select last corner of rectangle.");
    default:
        return {};
    }
}

// The action that continues a figure in progress.
TDrawAction nextFigureAction(TDrawAction last, bool negative)
{
    // The chains run daArc0, daArc2, daArc3 and from daCircle0 to daCircle3, with rectangles like
    // circles. A negative figure differs only in its first point: daNegCircle1 joins the common
    // chain at daCircle2. The default stands for daRect2, so the caller must check
    // IsFigureInProgress first; an unrelated action would come out as the end of a rectangle.
    switch (last) {
    case daArc0:
        return daArc2;
    case daArc2:
        return daArc3;
    case daCircle0:
        return negative ? daNegCircle1 : daCircle1;
    case daCircle1:
    case daNegCircle1:
        return daCircle2;
    case daCircle2:
        return daCircle3;
    case daRect0:
        return negative ? daNegRect1 : daRect1;
    case daRect1:
    case daNegRect1:
        return daRect2;
    default:
        return daRect3;
    }
}
} // namespace

// Changes the action together with the prompt and button states that depend on it, so they stay in
// step. A mode without a case keeps its prompt, which is why HandlePoint writes the deskew prompt
// itself.
void TakeoffController::SetLastDrawAction(TDrawAction action)
{
    m_draw.LastDrawAction = action;
    switch (State.mode) {
    case taScale:
        Display.prompt = action == daMove ? QStringLiteral("Select end of known distance.")
                                          : QStringLiteral("Select beginning of known distance.");
        break;
    case taCount:
        Display.prompt = QStringLiteral("Select next point.");
        break;
    case taSecLine:
        Display.prompt = action == daMove ? QStringLiteral("Select end point of line.")
                                          : QStringLiteral("Select start point of next line.");
        break;
    case taContLine:
        Display.prompt = figurePrompt(action, QStringLiteral("line"));
        break;
    case taArea:
        Display.prompt = figurePrompt(action, QStringLiteral("perimeter of area"));
        break;
    case taHighlight:
        Display.prompt = QStringLiteral("Highlighting");
        break;
    default:
        break;
    }
    Display.arcChecked = action == daArc2 || action == daArc0;
    Display.circleChecked = action == daCircle1 || action == daCircle2;
    Display.rectangleChecked = action == daRect1 || action == daRect2;
}

// The red marks go by the kind of takeoff held in m_draw rather than by State.mode, which
// highlight switches to taHighlight for a while.
void TakeoffController::SetNegative(bool value)
{
    m_draw.Negative = value;
    const TTabletAction kind = m_draw.TabletAction();
    Display.lengthRed = value && (kind == taContLine || kind == taSecLine);
    Display.areaRed = value && kind == taArea;
    Display.negativeChecked = value;
}

void TakeoffController::addPoint(double x, double y, TDrawAction action)
{
    m_draw.AddPoint(x, y, action);
    SetLastDrawAction(action);
    State.rubberBand = {x, y};
}

// The sign of a run is marked on its first point, and deleteLast reads it back from there.
// HandlePoint then sets the last action to plain daMove, because the prompt for taSecLine tests
// for daMove and would otherwise ask for the start of the next line.
void TakeoffController::startPoint(double x, double y)
{
    addPoint(x, y, m_draw.Negative ? daNegMove : daMove);
}

void TakeoffController::measureSegment()
{
    // For an area takeoff in area mode the negative flag is held back, so its sides are measured
    // alike whether the area is added or negative. Lines pass the flag on.
    const bool negative = State.mode == taArea ? m_draw.Negative && m_draw.TabletAction() != taArea : m_draw.Negative;
    m_draw.LineLength(lineCount() - 1, negative);
    Display.length = m_draw.digLengthString();
    const TTabletAction kind = m_draw.TabletAction();
    // A line takeoff has no area to show, so the area field carries the segment text instead.
    if (kind == taContLine || kind == taSecLine)
        Display.area = m_draw.digSegmentString();
}

// Returns false and changes nothing when no figure is under way, which tells HandlePoint to treat
// the point as an ordinary one. True means the point has been used up.
bool TakeoffController::continueFigure(double x, double y)
{
    if (!IsFigureInProgress(m_draw.LastDrawAction))
        return false;
    SetFirstPoint(false);
    const TDrawAction next = nextFigureAction(m_draw.LastDrawAction, m_draw.Negative);
    SetLastDrawAction(next);
    m_draw.AddPoint(x, y, next);
    State.rubberBand = {x, y};
    if (State.mode != taHighlight) {
        // The third point of a circle or rectangle ends the figure, so the totals are taken and
        // the next point starts afresh. An arc is part of a longer run: after daArc3 only the
        // length is renewed and firstPoint stays false, so the run goes on from the arc's end.
        if (next == daCircle3 || next == daRect3) {
            CalcContLength();
            if (State.mode == taArea)
                CalcArea(true);
            SetFirstPoint(true);
        } else if (next == daArc3) {
            CalcContLength();
        }
    }
    Display.closeFigure = next == daArc3 || next == daCircle3 || next == daRect3;
    return true;
}

std::vector<TZavRealPoint> TakeoffController::TakenFigurePoints() const
{
    const int lines = lineCount();
    const bool figureModes = State.mode == taScale || State.mode == taDeskew || State.mode == taSecLine ||
        IsLineOrAreaMode(State.mode) || State.mode == taHighlight;
    if (!figureModes || State.firstPoint || lines == 0)
        return {};
    // One point is enough unless two of a figure's three points are already in. With 5 stored
    // points and daArc2 last, taken is 2 and the loop returns points 3 and 4, the arc's start and
    // middle.
    int taken = 1;
    switch (m_draw.LastDrawAction) {
    case daArc2:
    case daCircle2:
    case daRect2:
        taken = 2;
        break;
    default:
        break;
    }
    std::vector<TZavRealPoint> points;
    for (int i = std::max(0, lines - taken); i < lines; ++i)
        points.push_back(linePoint(i));
    return points;
}

// At daArc0 the arc is armed but has no point of its own yet. The last stored point serves as its
// start, so the next one is its middle.
bool TakeoffController::NextPointIsArcMiddle() const
{
    return (IsLineOrAreaMode(State.mode) || State.mode == taHighlight) && !State.firstPoint &&
        m_draw.LastDrawAction == daArc0;
}

void TakeoffController::HandlePoint(bool close, double x, double y)
{
    if (State.mode == taSelectLayer)
        return;
    // Called before the point is stored, so the handler runs while the takeoff still has its
    // earlier state.
    if (OnPointTaken)
        OnPointTaken();
    if (State.mode == taDeskew) {
        addPoint(x, y, daMove);
        Display.prompt = QStringLiteral("Digitize second point on horizontal line.");
        // The end of the takeoff waits for the event loop, so this handler has finished, with
        // SetFirstPoint below, before EndTakeoff runs.
        if (lineCount() > 1)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    rtl::ProcessMessages();
                    EndTakeoff();
                    changed();
                },
                Qt::QueuedConnection);
        SetFirstPoint(false);
        return;
    }

    switch (State.mode) {
    case taScale:
        addPoint(x, y, daMove);
        if (lineCount() == 2) {
            // Messages are pumped before the lambda is queued, so this pump cannot run EndTakeoff
            // while the second point is still being handled.
            rtl::ProcessMessages();
            QMetaObject::invokeMethod(
                this,
                [this] {
                    rtl::ProcessMessages();
                    // Only a result that changed during EndTakeoff, and is not 0, is passed on. A
                    // value that was already there before is not sent again.
                    const int before = State.modalResult;
                    EndTakeoff();
                    if (State.modalResult != before && State.modalResult != 0)
                        setModalResult(State.modalResult);
                    changed();
                },
                Qt::QueuedConnection);
        }
        State.first = {x, y};
        SetFirstPoint(false);
        break;
    case taCount:
        addPoint(x, y, daPoint);
        m_draw.setdigCountString(rtl::IntToStr(rtl::Round(m_draw.digCount())));
        Display.count = m_draw.digCountString();
        SetLastDrawAction(daPoint);
        break;
    case taContLine:
    case taArea: {
        if (continueFigure(x, y))
            break;
        Display.closeFigure = true;
        // State.first keeps the start of the run, because closeFigure puts the closing point
        // there.
        if (lineCount() == 0 || State.firstPoint) {
            startPoint(x, y);
            SetLastDrawAction(daMove);
            State.first = {x, y};
        } else {
            addPoint(x, y, close ? daClose : daLine);
        }
        // State.firstPoint still has its value from before this point. The start of a second run
        // has no side leading to it, so it is not measured; SetFirstPoint must therefore stay at
        // the end of the case.
        if (lineCount() <= 1)
            m_draw.setdigLength(0);
        else if (!State.firstPoint)
            measureSegment();
        // A closing point is not counted. For a triangle A, B, C the three points add 3 here;
        // closeFigure then sends A again with close set, which measures the last side and computes
        // the area but adds nothing to the count.
        if (State.mode == taArea && close)
            CalcArea(true);
        else if (!close)
            m_draw.setdigCount(m_draw.digCount() + 1);
        Display.count = m_draw.digCountString();
        SetFirstPoint(close);
        break;
    }
    case taSecLine:
        if (lineCount() == 1)
            m_draw.setdigLength(0);
        if (State.firstPoint) {
            startPoint(x, y);
            SetLastDrawAction(daMove);
        } else {
            addPoint(x, y, daLine);
            measureSegment();
            SetLastDrawAction(daLine);
        }
        // Points come in pairs and firstPoint flips with each one, so digCount is the number of
        // points, not of lines: two finished lines give 4. Closing is offered once a line has both
        // its ends.
        m_draw.setdigCount(lineCount());
        Display.count = m_draw.digCountString();
        SetFirstPoint(!State.firstPoint);
        Display.closeFigure = State.firstPoint;
        break;
    case taHighlight:
        if (continueFigure(x, y))
            break;
        if (lineCount() == 0 || State.firstPoint) {
            addPoint(x, y, daHighlightStart);
            State.first = {x, y};
        } else {
            addPoint(x, y, close ? daHighlightEnd : daHighlightLine);
        }
        SetFirstPoint(close);
        break;
    case taAnnotate:
        AddAnnotation(x, y);
        break;
    default:
        break;
    }
    UpdateTakeoffActions();
}

// Does nothing when no run is open or while an arc, circle or rectangle is half drawn. An area or
// highlight gets a closing point at State.first; other modes add no point and only record daClose.
void TakeoffController::closeFigure()
{
    if (State.firstPoint || IsFigureInProgress(m_draw.LastDrawAction))
        return;
    if (OnRubberBandOff)
        OnRubberBandOff();
    if (State.mode == taArea) {
        HandlePoint(true, State.first.X, State.first.Y);
    } else if (State.mode == taHighlight) {
        HandlePoint(true, State.first.X, State.first.Y);
        // Closing a highlight also leaves highlight mode, unless highlight itself made this call;
        // endingHighlight keeps the two from calling each other again. After highlight returns,
        // State.mode is that of the interrupted takeoff, so the next line brings up its prompt.
        if (!State.endingHighlight)
            highlight();
        SetLastDrawAction(daClose);
    } else {
        SetLastDrawAction(daClose);
    }
    SetFirstPoint(true);
    Display.current = QStringLiteral("0.0");
    UpdateTakeoffActions();
}

void TakeoffController::arc()
{
    if (!IsLineOrAreaMode(State.mode) && State.mode != taHighlight)
        return;
    const TDrawAction last = m_draw.LastDrawAction;
    // An arc grows out of the last point of an open run, so it needs one. No point is added here,
    // only the action changes, and an arc already begun is left as it is rather than started over.
    if (!State.firstPoint && last != daArc2 && last != daArc0)
        SetLastDrawAction(daArc0);
    UpdateTakeoffActions();
}

void TakeoffController::figure(TDrawAction start)
{
    if (!IsLineOrAreaMode(State.mode) && State.mode != taHighlight)
        return;
    const TDrawAction last = m_draw.LastDrawAction;
    // Unlike an arc, a circle or rectangle stands by itself and can be armed only when no run is
    // open.
    if ((IsFinishedAction(last) || last == daPoint) && (lineCount() == 0 || State.firstPoint))
        SetLastDrawAction(start);
    UpdateTakeoffActions();
}

// Takes back one point, then works out from the points that remain whether the next one starts a
// run or continues it, and renews the totals, prompt and rubber band point to match.
void TakeoffController::deleteLast()
{
    if (OnRubberBandOff)
        OnRubberBandOff();
    const int lines = lineCount();
    auto afterDelete = [this] {
        CalcContLength();
        if (State.mode == taArea)
            CalcArea(false);
        m_draw.setdigCount(lineCount());
    };
    switch (State.mode) {
    case taScale:
        if (lines > 0) {
            m_draw.DeleteLast();
            m_draw.setdigCount(m_draw.digCount() - 1);
            SetFirstPoint(true);
        }
        break;
    case taCount:
        if (lines > 0) {
            m_draw.DeleteLast();
            m_draw.setdigCount(m_draw.digCount() - 1);
        }
        break;
    case taSecLine:
        if (lines > 0) {
            m_draw.DeleteLast();
            m_draw.setdigCount(lineCount());
            CalcSecLength();
            const int left = lineCount();
            const TDrawAction a = left > 0 ? lineAction(left - 1) : daNone;
            // A remaining move is a line still waiting for its end. From move, line, move, the
            // first deletion leaves a line last, so firstPoint is true; the second leaves a move,
            // so it is false.
            SetFirstPoint(!(a == daMove || a == daNegMove));
        }
        break;
    case taContLine:
    case taArea:
        if (lines == 0)
            break;
        if (lines <= 1) {
            m_draw.DeleteLast();
            afterDelete();
            SetFirstPoint(true);
            break;
        }
        {
            TDrawAction decides = lineAction(lines - 1);
            // Removing a close reopens its run, so the run's start and sign are looked up again.
            // For move, line, line, close the search stops at point 0, which becomes State.first
            // for the next close. The switch below then sees daMove, finds a line before the close
            // and sets firstPoint to false.
            if (decides == daClose) {
                int start = 0;
                for (int j = lines - 2; j >= 0; --j) {
                    const TDrawAction a = lineAction(j);
                    if (a == daMove || a == daNegMove || j == 0) {
                        start = j;
                        break;
                    }
                }
                State.first = linePoint(start);
                SetFirstPoint(true);
                decides = lineAction(start);
                SetNegative(decides == daNegMove);
            }
            switch (decides) {
            // Removing one of these leaves earlier points of the same figure in place, so the run
            // is still open.
            case daArc3:
            case daCircle2:
            case daCircle3:
            case daRect2:
            case daRect3:
                m_draw.DeleteLast();
                afterDelete();
                SetFirstPoint(false);
                break;
            case daMove:
            case daLine:
            case daClose:
            case daNegMove:
            case daArc2:
            case daCircle1:
            case daRect1:
            case daNegCircle1:
            case daNegRect1: {
                // If the point before ended a figure, the deleted one was the first of a new run
                // and the next point has to start that run again. Otherwise the current run goes
                // on.
                const TDrawAction before = lineAction(lines - 2);
                SetFirstPoint(before == daClose || before == daCircle3 || before == daRect3);
                m_draw.DeleteLast();
                afterDelete();
                break;
            }
            default:
                break;
            }
        }
        break;
    default:
        break;
    }
    Display.count = rtl::IntToStr(static_cast<int64_t>(m_draw.digCount()));
    m_draw.Draw();
    // Passing the current action through the setter renews the prompt and the button states after
    // the deletion.
    SetLastDrawAction(m_draw.LastDrawAction);
    const int left = lineCount();
    if (left > 0)
        State.rubberBand = linePoint(left - 1);
    UpdateTakeoffActions();
}

void TakeoffController::deleteAll()
{
    if (OnRubberBandOff)
        OnRubberBandOff();
    const TDrawAction last = m_draw.LastDrawAction;
    // Clearing is refused while a run is open or a circle or rectangle is half drawn; that has to
    // be finished or taken back first.
    if (!State.editEnabled || !State.firstPoint || last == daCircle1 || last == daCircle2 || last == daRect1 ||
        last == daRect2)
        return;
    Display.count = QStringLiteral("0");
    Display.length = QStringLiteral("0.0");
    Display.area = QStringLiteral("0.0");
    Display.current = QStringLiteral("0.0");
    m_draw.DeleteAll();
    SetLastDrawAction(daNone);
    SetNegative(false);
    UpdateTakeoffActions();
}

void TakeoffController::highlight()
{
    State.endingHighlight = true;
    closeFigure();
    // State.mode is still the old one here, so the button is checked exactly when the branch below
    // enters highlight mode.
    State.highlightChecked = State.mode != taHighlight;
    if (State.mode == taHighlight) {
        State.mode = State.savedMode;
        // The prompt of the takeoff the highlight interrupted, not "Highlighting" until its next
        // point.
        SetLastDrawAction(m_draw.LastDrawAction);
    } else {
        State.savedMode = State.mode;
        State.mode = taHighlight;
        SetLastDrawAction(daNone);
    }
    State.endingHighlight = false;
    UpdateTakeoffActions();
}

void TakeoffController::toggleSelectObject()
{
    // Only an unfinished line or area raises the question. Any answer but OK leaves both the
    // takeoff and the display of points as they were.
    if (IsLineOrAreaMode(State.mode) && !IsFinishedAction(m_draw.LastDrawAction)) {
        if (message(QStringLiteral("Complete Takeoff"),
                    QStringLiteral("Selecting an object requires closing the current area or ending the current line. "
                                   "Press OK to have Scribvane XL complete the current area or line.Press Cancel to "
                                   "complete the current area or line manually."),
                    rtl::TMsgDlgType::mtConfirmation, {rtl::mbOK, rtl::mbCancel}) != rtl::mrOk)
            return;
        closeFigure();
    }
    m_draw.setShowPoints(!m_draw.ShowPoints());
    Display.selectObjectChecked = m_draw.ShowPoints();
    UpdateTakeoffActions();
}
