/*
 * Turns pointer actions and commands into points and figures on one draw list, keeping progress in
 * State and what the window shows in Display. ButtonAction translates button actions into events,
 * and Handle dispatches each event and then raises OnChanged. A press goes through pointer to
 * HandlePoint, while a move without a button only snaps and redraws the rubber band. A takeoff
 * runs Start first and then PrepareTakeoff, which switches on the drawing state that pointer and
 * CloseFigure depend on. UpdateTakeoffActions derives the tool flags from State and the draw list,
 * so it has to run again whenever either changes.
 */
#include "workspace/takeoff/TakeoffController.h"

#include "model/ZavAdvDrawlistOS.h"
#include "model/ZavPointList.h"
#include "platform/rtl/MessagePump.h"
#include "platform/rtl/NumberText.h"
#include "workspace/scale/ScaleFormModel.h"
#include "workspace/takeoff/TakeoffSnap.h"

#include <QMetaObject>
#include <cmath>

namespace {
// The steps of a circle or rectangle after its start. UpdateTakeoffActions uses this to keep the
// arc tool and the sign change off while such a figure is half drawn.
bool figureCorner(TDrawAction action)
{
    return action == daCircle1 || action == daCircle2 || action == daRect1 || action == daRect2;
}
} // namespace

TakeoffController::TakeoffController(TZavAdvDrawListOS &drawList, QObject *owner) : QObject(owner), m_draw(drawList) { }

void TakeoffController::Handle(const TakeoffEvent &event)
{
    switch (event.command) {
    case TakeoffCommand::Pointer:
        pointer(event.button, event.point);
        break;
    case TakeoffCommand::CloseFigure:
        // Outside drawing the command is ignored, but changed() below still runs.
        if (State.mouseAction == osm_Draw)
            closeFigure();
        break;
    case TakeoffCommand::DeleteLast:
        deleteLast();
        break;
    case TakeoffCommand::DeleteAll:
        deleteAll();
        break;
    case TakeoffCommand::Negative:
    case TakeoffCommand::Positive:
        // Both signs share this case; the comparison yields true for Negative and false for
        // Positive.
        SetNegative(event.command == TakeoffCommand::Negative);
        UpdateTakeoffActions();
        break;
    case TakeoffCommand::Arc:
        arc();
        break;
    case TakeoffCommand::Circle:
        figure(daCircle0);
        break;
    case TakeoffCommand::Rectangle:
        figure(daRect0);
        break;
    case TakeoffCommand::Highlight:
        highlight();
        break;
    case TakeoffCommand::SelectObject:
        toggleSelectObject();
        break;
    case TakeoffCommand::Ok:
        ok();
        break;
    case TakeoffCommand::Cancel:
        // Cancel takes off the band and records the answer; it deletes no points itself.
        if (OnRubberBandOff)
            OnRubberBandOff();
        m_draw.UsingBlank_or_NameChanged = false;
        setModalResult(rtl::mrCancel);
        break;
    }
    changed();
}

// Actions without a case here are dropped and do not raise OnChanged. ba_NoAction is one of them,
// so it reaches pointer only through an event passed directly to Handle.
void TakeoffController::ButtonAction(TButtonAction action, const TZavRealPoint &point)
{
    switch (action) {
    case ba_Point:
    case ba_NoButton:
        Handle({TakeoffCommand::Pointer, action, point});
        break;
    case ba_Stop:
        Handle({TakeoffCommand::CloseFigure, action, point});
        break;
    case ba_Close:
        Handle({TakeoffCommand::Ok, action, point});
        break;
    case ba_Suspend:
        Handle({TakeoffCommand::Cancel, action, point});
        break;
    case ba_Backspace:
        Handle({TakeoffCommand::DeleteLast, action, point});
        break;
    case ba_NegArea:
        // One button serves both signs, so the command is chosen as the opposite of the draw
        // list's current sign.
        Handle({m_draw.Negative ? TakeoffCommand::Positive : TakeoffCommand::Negative, action, point});
        break;
    case ba_Arc:
        Handle({TakeoffCommand::Arc, action, point});
        break;
    case ba_Circle:
        Handle({TakeoffCommand::Circle, action, point});
        break;
    case ba_Rectangle:
        Handle({TakeoffCommand::Rectangle, action, point});
        break;
    default:
        break;
    }
}

// Works in one of three ways while drawing: it tests for a point to select when points are shown,
// takes a point on ba_Point, or previews the next segment on ba_NoButton. Outside drawing it only
// sets the cursor.
void TakeoffController::pointer(TButtonAction button, const TZavRealPoint &p)
{
    if (State.mouseAction == osm_Draw) {
        // Read before it is overwritten, because a press is recognised by the button before it:
        // the sequence NoButton, Point, Point is one fresh press followed by one held point.
        const TButtonAction prev = State.lastButton;
        State.lastButton = button;
        m_draw.SetCursor(-1, -1);
        // Shown points mean that the pointer selects instead of drawing. taMovePoint is excepted
        // because its press has to reach the move branch below even while points are shown.
        if (m_draw.ShowPoints() && State.mode != taMovePoint) {
            if (button == ba_NoAction || button == ba_Point || button == ba_NoButton)
                m_draw.TestPoint(p.X, p.Y);
            else
                m_draw.setShowPoints(false);
        } else if (button == ba_Point) {
            if (OnRubberBandOff)
                OnRubberBandOff();
            Display.current = QStringLiteral("0.0");
            // The press is used up by the move: the selected point gets the new place, the mode
            // saved by MoveSelectedComment returns, and the return keeps HandlePoint from adding a
            // point as well.
            if (State.mode == taMovePoint) {
                m_draw.ChangeSelectedPointXY(p);
                State.mode = State.savedMode;
                m_draw.setShowPoints(false);
                UpdateTakeoffActions();
                return;
            }
            switch (State.mode) {
            case taScale:
            case taCount:
            case taSecLine:
            case taDeskew:
            case taCopyObject:
            case taMoveObject:
                // These modes take one point per press. Without the test on the previous button,
                // holding it down would add a further point with each event.
                if (prev == ba_NoAction || prev == ba_NoButton)
                    HandlePoint(false, p.X, p.Y);
                break;
            default:
                // A fresh press always takes its point; only a held button's further points keep
                // the trace spacing, so a figure may start anywhere, the drawing's origin too.
                if (prev == ba_NoAction || prev == ba_NoButton ||
                    std::hypot(p.X - State.traced.X, p.Y - State.traced.Y) > State.moveDelta) {
                    HandlePoint(false, p.X, p.Y);
                    // Advances only when a point is taken, so small moves add up. With a moveDelta
                    // of 5, held points 3 and then 6 away from the last traced point give one new
                    // point, at the second.
                    State.traced = p;
                }
                break;
            }
        } else if (button == ba_NoButton) {
            // SnapPoint also draws the rubber band, so it is called even in modes that show no
            // distance.
            const TZavRealPoint snapped = SnapPoint(p);
            State.traced = {-1, -1};
            // The distance runs from the last line in the list to the snapped place, so it needs
            // an open figure; the lineCount() test also keeps linePoint from being asked for index
            // -1.
            if (IsMeasuringMode(State.mode) && State.mode != taCount && !State.firstPoint && lineCount() > 0) {
                const double distance =
                    m_draw.DualDistance(m_draw.PointRXY(linePoint(lineCount() - 1)), m_draw.PointRXY(snapped));
                Display.current = ShownFixed(distance, 16, m_draw.NumDecimals);
            }
        }
    }
    m_draw.SetCursor(p.X, p.Y);
}

// Both kinds of snap work relative to State.rubberBand, so the point comes back unchanged when no
// figure is open. It is also unchanged in modes that do not snap, such as taScale, which still get
// their band drawn.
TZavRealPoint TakeoffController::SnapPoint(const TZavRealPoint &p)
{
    TZavRealPoint snapped = p;
    const TTabletAction mode = State.mode;
    const bool open = !State.firstPoint;
    if ((mode == taContLine || mode == taSecLine || mode == taArea || mode == taHighlight) && open &&
        State.snapEnabled) {
        // The two choosers clear each other's setting; should both be set anyway, the angle wins.
        if (State.snapAngle > 0)
            snapped = SnapToAngle(State.rubberBand, p.X, p.Y, SnapAngleStep(State.snapAngle));
        else if (State.snapGrid > 0)
            snapped =
                SnapToGrid(State.rubberBand, p.X, p.Y, SnapGridStep(State.snapGrid, m_draw.Units(), m_draw.XRes()));
    }
    // Drawn to the snapped point, so that the band ends where the distance shown by pointer is
    // measured.
    if ((mode == taScale || IsMeasuringMode(mode) || mode == taDeskew || mode == taHighlight) && open)
        drawRubberBand(snapped);
    return snapped;
}

void TakeoffController::drawRubberBand(const TZavRealPoint &p)
{
    if (!OnRubberBand)
        return;
    const int lines = lineCount();
    switch (State.mode) {
    case taScale:
    case taDeskew:
        // Points come in pairs here, and an odd number of lines means a pair still waits for its
        // second point: 1 line passes 1, 2 lines pass 0.
        OnRubberBand(State.rubberBand, p, {0, 0}, lines % 2 == 1 ? 1 : 0);
        break;
    case taCount:
    case taSelectLayer:
        OnRubberBand(State.rubberBand, p, {0, 0}, 0);
        break;
    case taContLine:
    case taSecLine:
        OnRubberBand(State.rubberBand, p, {0, 0}, State.firstPoint ? 0 : 1);
        break;
    case taArea:
    case taHighlight: {
        TZavPointList *list = m_draw.CurrentList();
        OnRubberBand(State.rubberBand, p, m_draw.StartPoint, list ? list->CurrentPointCount() : 0);
        break;
    }
    default:
        break;
    }
}

QStringList TakeoffController::SnapAngleItems()
{
    return {QStringLiteral("None"), QStringLiteral("30 deg"), QStringLiteral("45 deg"), QStringLiteral("90 deg")};
}

QStringList TakeoffController::SnapGridItems() const
{
    return SnapGridNames(m_draw.Units());
}

// Only a real choice clears the grid. Index 0 switches the angle off and leaves the grid setting
// as it is.
void TakeoffController::ChooseSnapAngle(int index)
{
    State.snapAngle = index;
    if (index > 0)
        State.snapGrid = 0;
}

void TakeoffController::ChooseSnapGrid(int index)
{
    State.snapGrid = index;
    if (index > 0)
        State.snapAngle = 0;
}

// Empty when DrawingLoaded answers false; with no such callback the status is shown. The grid
// names depend on the current units, so the stored index is checked against the list's size before
// it is used.
QString TakeoffController::SnapStatus() const
{
    if (DrawingLoaded && !DrawingLoaded())
        return {};
    if (State.snapAngle > 0 && State.snapAngle < SnapAngleItems().size())
        return QStringLiteral("Snap: ") + SnapAngleItems().at(State.snapAngle);
    const QStringList grid = SnapGridItems();
    if (State.snapGrid > 0 && State.snapGrid < grid.size())
        return QStringLiteral("Snap: ") + grid.at(State.snapGrid);
    return QStringLiteral("Snap: None");
}

// Sets up the display, settles a conflict with what the cell already holds, and only then switches
// State.mode. A refusal therefore returns with the previous mode and the cell's points untouched.
int TakeoffController::Start(const QString &caption, TTabletAction mode)
{
    State.modalResult = 0;
    if (mode == taScale) {
        Display.caption = caption;
        return StartScale();
    }
    if (mode != taNone)
        m_draw.ChangeSRC(m_draw.SRC());
    Display.current.clear();
    Display.lengthVisible = mode != taCount;

    const bool isMeasuring = IsMeasuringMode(mode);
    m_draw.AllCells = State.viewAll && (isMeasuring || mode == taDisplay);
    Display.areaLabel = (mode == taContLine || mode == taSecLine) ? QStringLiteral("Last:") : QStringLiteral("Area:");
    Display.caption = caption;
    // Each takeoff starts positive, whatever sign the last one ended with.
    SetNegative(false);

    if (mode != taNone && mode != taScale && mode != taPrint && mode != taDisplay) {
        const TTabletAction kind = m_draw.TabletAction();
        // Only a cell holding another kind of takeoff asks: starting taCount on a taArea cell
        // does, while a cell of kind taNone or taDisplay does not. OK deletes everything in the
        // cell and goes on. With no message handler the answer is 0, which counts as a refusal, so
        // nothing is deleted.
        if (kind != taNone && kind != taDisplay && kind != mode) {
            const QString text = QStringLiteral("This cell currently contains ") + TakeoffKindName(kind) +
                QStringLiteral(" information. You are trying to digitize ") + TakeoffKindName(mode) +
                QStringLiteral(" information.") + QStringLiteral("\n\n") +
                QStringLiteral("Press OK to clear the current information and start digitizing. ") +
                QStringLiteral("Press Cancel to save the current information and return to the "
                               "workbook.");
            if (message(QStringLiteral("Invalid Cell"), text, rtl::TMsgDlgType::mtWarning,
                        {rtl::mbOK, rtl::mbCancel}) != rtl::mrOk)
                return rtl::mrCancel;
            m_draw.DeleteAll();
        }
    }

    State.mode = mode;
    // Relies on the order of the enum: modes after taScale allow Delete All and the sign change.
    State.editEnabled = mode > taScale;
    if (!isMeasuring) {
        Display.scaleLabel.clear();
        Display.factorLabel.clear();
    }

    if (mode == taNone || mode == taPrint) {
        // State.mode already holds the new mode, so EndTakeoff runs none of the finishing steps of
        // the earlier one. It answers mrCancel when no takeoff was open, and the reset to 0 drops
        // that.
        EndTakeoff();
        State.modalResult = 0;
        clearFields();
        Display.scaleLabel.clear();
        Display.factorLabel.clear();
    } else {
        m_draw.setTabletAction(mode);
        Display.count = m_draw.digCountString();
        Display.length.clear();
        Display.area.clear();
        if (TZavPointList *list = m_draw.CurrentList()) {
            // An empty list has its quantities set to zero directly, except that taCount keeps its
            // count and length and taContLine its length. A list with points is computed anew.
            if (list->count() == 0) {
                if (mode != taCount)
                    m_draw.setdigCount(0);
                if (mode != taCount && mode != taContLine)
                    m_draw.setdigLength(0);
                m_draw.setdigArea(0);
            } else {
                ReCalculate(mode);
            }
        }
        if (const int r = BeginTakeoff(); r != 0)
            return r;
    }
    UpdateTakeoffActions();
    changed();
    return 0;
}

int TakeoffController::StartScale()
{
    // The last measurement's answer must not stand for this one: the window closes when the
    // answer changes after the known distance is entered.
    State.modalResult = 0;
    clearFields();
    Display.current.clear();
    // PrepareTakeoff switches drawing on for taScale only while this is 1.
    State.scaleState = 1;
    State.mode = taScale;
    State.editEnabled = false;
    if (TZavPointList *list = m_draw.CurrentList())
        list->Clear();
    BeginTakeoff();
    State.button = ba_NoButton;
    UpdateTakeoffActions();
    changed();
    return 1;
}

// Opens the takeoff so that Close will finish it, and resets the pointer state so that the next
// press counts as fresh and starts a figure. It leaves the points alone; the scale steps call it
// again to start over, and those that need an empty list clear it themselves.
int TakeoffController::BeginTakeoff()
{
    State.tabletOpen = true;
    State.lastButton = ba_NoButton;
    State.button = ba_NoButton;
    State.traced = {-1, -1};
    State.firstPoint = true;
    return 0;
}

// Needs State.mode and State.scaleState as Start leaves them, and ends any selection or highlight
// left from the last show.
void TakeoffController::PrepareTakeoff()
{
    SetLastDrawAction(daNone);
    State.endingHighlight = false;
    State.highlightChecked = false;
    m_draw.setShowPoints(false);
    Display.selectObjectChecked = false;
    UpdateTakeoffActions();

    if (IsMeasuringMode(State.mode)) {
        QString scale = QStringLiteral("Scale: ") + m_draw.Scale();
        QString factor = QStringLiteral("Factor: ") + ShownFixed(m_draw.Factor(), 10, 4);
        // With separate scales for the two axes both values are shown, joined by a hyphen.
        if (m_draw.DualScale()) {
            scale += QStringLiteral("-") + m_draw.YScale();
            factor += QStringLiteral("-") + ShownFixed(m_draw.FactorY(), 10, 4);
        }
        if (m_draw.Units() == kUnitsMetric)
            scale += QStringLiteral("(Metric)");
        else if (m_draw.Units() == kUnitsEngineering)
            scale += QStringLiteral("(English)");
        Display.scaleLabel = scale;
        Display.factorLabel = factor;
    }

    State.mouseAction =
        (State.mode != taNone && !(State.mode == taScale && State.scaleState != 1)) ? osm_Draw : osm_None;
    // Queued so that this call returns first and the question opens from the event loop. Asked
    // directly, it would hold up the show that follows.
    if (State.mode == taScale)
        QMetaObject::invokeMethod(this, &TakeoffController::AskScalePrompt, Qt::QueuedConnection);
    changed();
}

void TakeoffController::AskScalePrompt()
{
    // The mode may have changed between posting and running, for example through Close, and then
    // the question no longer applies.
    if (State.mode != taScale)
        return;
    if (message(QStringLiteral("Scale"), QStringLiteral("Digitize 2 points a known distance apart."),
                rtl::TMsgDlgType::mtConfirmation, {rtl::mbOK, rtl::mbCancel}) == rtl::mrOk) {
        State.scaleState = 1;
        BeginTakeoff();
        State.mouseAction = osm_Draw;
    } else {
        setModalResult(rtl::mrCancel);
    }
    changed();
}

// Derives the tool flags in an order that matters: selection is settled first, and later flags
// build on earlier ones, such as comment on circle and highlight on comment.
void TakeoffController::UpdateTakeoffActions()
{
    TZavPointList *list = m_draw.CurrentList();
    const bool hasList = list != nullptr;
    const int lines = hasList ? list->count() : 0;
    const bool cellRef = m_draw.SRC() != QStringLiteral("**");
    // With the cell's last line gone there is nothing left to select, so selection is toggled off
    // before the flags are worked out.
    if (Display.selectObjectChecked && cellRef && hasList && lines == 0)
        toggleSelectObject();
    // Kept in a local because the display flag is overwritten with ShowPoints() a few lines down,
    // while the tests after that need the earlier value.
    const bool selecting = Display.selectObjectChecked;
    const bool shown = m_draw.ShowPoints();
    const TDrawAction last = m_draw.LastDrawAction;
    const TTabletAction mode = State.mode;

    Display.selectObject = cellRef && hasList && lines > 0;
    Display.selectObjectChecked = shown;
    const TTabletAction kind = m_draw.TabletAction();
    // For the kinds from taContLine to taArea the flag is not computed here and keeps its value.
    if (!(kind >= taContLine && kind <= taArea))
        Display.closeFigure = hasList && !shown && (last == daHighlightStart || last == daHighlightLine);
    Display.deleteLast = Display.selectObject && !shown;
    Display.deleteAll = State.editEnabled;
    // An arc continues from a point already taken, hence the need for lines and an open figure.
    Display.arc =
        hasList && IsLineOrAreaMode(mode) && lines > 0 && !State.firstPoint && !selecting && !figureCorner(last);
    // A circle or rectangle starts only on an empty list or after a finished action.
    Display.circle = hasList && IsLineOrAreaMode(mode) && (IsFinishedAction(last) || lines == 0) && !selecting;
    Display.rectangle = Display.circle;
    // The sign can change only between figures, so that one figure does not mix both.
    Display.negative = hasList && State.editEnabled && State.firstPoint && !figureCorner(last) && !selecting;
    Display.negativeChecked = m_draw.Negative;
    Display.comment = hasList && !selecting &&
        (Display.circle || mode == taAnnotate || (mode == taSecLine && State.firstPoint) ||
         (mode == taCount &&
          (last == daNone || last == daPoint || last == daClose || last == daAnnotateStart || last == daAnnotateEnd ||
           last == daHighlightEnd)));
    Display.highlight = Display.comment || State.highlightChecked;
    Display.measuringTools = IsMeasuringMode(mode);
    Display.roundingTools = mode >= taContLine && mode <= taArea;
    Display.snapTools = IsMeasuringMode(mode);
}

void TakeoffController::ReCalculate(TTabletAction mode)
{
    switch (mode) {
    case taCount:
        m_draw.CalcCount();
        break;
    case taContLine:
        CalcContLength();
        break;
    case taSecLine:
        CalcSecLength();
        break;
    case taArea:
        // The length has to come first: it fills Display.area with the last segment, which
        // CalcArea then replaces with the area. In the reverse order the segment would stay in the
        // area field.
        CalcContLength();
        CalcArea(true);
        break;
    default:
        break;
    }
    Display.count = m_draw.digCountString();
}

// Goes by the kind stored in the cell and not by State.mode, so it also works when no takeoff is
// running.
double TakeoffController::ReScale()
{
    if (!m_draw.CurrentList())
        m_draw.ChangeSRC(m_draw.SRC());
    const TTabletAction kind = m_draw.TabletAction();
    ReCalculate(kind);
    switch (kind) {
    case taCount:
        return m_draw.digCount();
    case taContLine:
    case taSecLine:
        return m_draw.digLength();
    case taArea:
        return m_draw.digArea();
    default:
        return 0;
    }
}

int TakeoffController::CalcArea(bool showErrors)
{
    int result = m_draw.CalcArea(showErrors);
    // The callback runs before the area text is read, so a repair it makes shows in the display.
    // Its answer replaces the code, which EndTakeoff uses as the modal result.
    if (OnAreaCalculated)
        result = OnAreaCalculated(result, showErrors);
    Display.area = m_draw.digAreaString();
    return result;
}

int TakeoffController::CalcContLength()
{
    const int result = m_draw.CalcContLength();
    showFields();
    return result;
}

int TakeoffController::CalcSecLength()
{
    const int result = m_draw.CalcSecLength();
    showFields();
    return result;
}

void TakeoffController::showFields()
{
    Display.count = m_draw.digCountString();
    Display.length = m_draw.digLengthString();
    // The area field doubles as the last segment's length for line takeoffs, where Start labels it
    // "Last:".
    Display.area = m_draw.digSegmentString();
    Display.current = QStringLiteral("0.0");
}

void TakeoffController::clearFields()
{
    Display.count.clear();
    Display.length.clear();
    Display.area.clear();
}

// For answers given by an action. EndTakeoff and Close write State.modalResult directly, so their
// result arrives as Close's return value and not through the callback.
void TakeoffController::setModalResult(int result)
{
    State.modalResult = result;
    if (OnModalResult)
        OnModalResult(result);
}

int TakeoffController::message(const QString &caption, const QString &text, rtl::TMsgDlgType type,
                               rtl::TMsgDlgButtons buttons)
{
    // Stays 0 unless a handler sets it, so a question compared with mrOk counts as declined when
    // nobody answers.
    int result = 0;
    if (OnMessageEvent)
        OnMessageEvent(caption, text, type, buttons, 0, rtl::mbOK, result, this);
    return result;
}

void TakeoffController::changed()
{
    if (OnChanged)
        OnChanged();
}

int TakeoffController::lineCount() const
{
    const TZavPointList *list = m_draw.CurrentList();
    return list ? list->count() : 0;
}

TDrawAction TakeoffController::lineAction(int index) const
{
    return m_draw.GetAction(index);
}

// Needs a current list and a valid index, so lineCount() is to be tested first, as pointer does.
// The line's action is parsed too but dropped.
TZavRealPoint TakeoffController::linePoint(int index) const
{
    int action = 0;
    TZavRealPoint point;
    m_draw.ParsePointLine((*m_draw.CurrentList())[index], action, point);
    return point;
}
