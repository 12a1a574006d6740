/*
 * Checks, closes and finishes a takeoff, turning its points into a result. The OK command goes
 * through CheckTakeoffComplete, which can refuse it, before mrOk is reported. Close takes the
 * window's result and, unless it is a cancel, lets EndTakeoff finish by mode; the answer travels
 * back in State.modalResult. For a scale, finishScale turns two points and a distance entered by
 * the user into the draw list's factor.
 */
#include "workspace/takeoff/TakeoffController.h"

#include "model/ZavAdvDrawlistOS.h"
#include "model/ZavPointList.h"
#include "platform/rtl/MessagePump.h"

#include <cmath>
#include <utility>

// More than a check: an open area with at least three lines is closed here instead of being
// refused. Modes other than taContLine and taArea pass without a test.
QString TakeoffController::CheckTakeoffComplete()
{
    QString msg;
    const TTabletAction mode = State.mode;
    if ((mode == taContLine || mode == taArea) && !State.firstPoint) {
        const TDrawAction last = m_draw.LastDrawAction;
        // Tested before the area rule, so that a half-drawn arc, circle or rectangle is refused
        // and not closed as an outline.
        if (IsFigureInProgress(last)) {
            QString figure = QStringLiteral("rectangle");
            if (last == daArc0 || last == daArc2)
                figure = QStringLiteral("arc");
            else if (last == daCircle0 || last == daCircle1 || last == daCircle2 || last == daNegCircle1)
                figure = QStringLiteral("circle");
            msg = QStringLiteral("Complete the ") + figure + QStringLiteral(" before ending the takeoff.");
        } else if (mode == taArea) {
            if (lineCount() >= 3)
                closeFigure();
            else
                msg = QStringLiteral("Complete the area before ending the takeoff.");
        }
    }
    if (!msg.isEmpty())
        message(mode == taArea ? QStringLiteral("Area Takeoff") : QStringLiteral("Line Takeoff"), msg,
                rtl::TMsgDlgType::mtWarning, {rtl::mbOK});
    return msg;
}

void TakeoffController::ok()
{
    if (OnRubberBandOff)
        OnRubberBandOff();
    m_draw.UsingBlank_or_NameChanged = false;
    // The message has already been shown; returning without a modal result lets the takeoff go on.
    if (!CheckTakeoffComplete().isEmpty())
        return;
    setModalResult(rtl::mrOk);
}

int TakeoffController::Close(int result)
{
    if (result == rtl::mrNone || result == rtl::mrCancel || result == rtl::mrAbort)
        result = rtl::mrCancel;
    // Stored before EndTakeoff, because modes such as taDeskew set no result of their own and so
    // keep the window's.
    State.modalResult = result;
    if (State.tabletOpen && result != rtl::mrCancel) {
        EndTakeoff();
        result = State.modalResult;
    }
    State.mode = taNone;
    State.mouseAction = osm_None;
    UpdateTakeoffActions();
    changed();
    return result;
}

void TakeoffController::EndTakeoff()
{
    // The flag is cleared before the mode's work below, so that work runs once per BeginTakeoff; a
    // repeated call answers cancel.
    if (!State.tabletOpen) {
        State.modalResult = rtl::mrCancel;
        return;
    }
    State.tabletOpen = false;
    State.editEnabled = false;
    switch (State.mode) {
    case taScale:
        if (OnRubberBandOff)
            OnRubberBandOff();
        // Cleared first because finishScale sets taScale again when the points have to be
        // digitized anew.
        State.mode = taNone;
        finishScale();
        break;
    case taCount:
        State.modalResult = rtl::mrOk;
        break;
    case taContLine:
    case taSecLine:
        // A single point measures nothing and counts as cancel; an empty list is still OK.
        State.modalResult = lineCount() == 1 ? rtl::mrCancel : rtl::mrOk;
        break;
    case taArea:
        rtl::ProcessMessages();
        // An open area is closed at its first point before the area is computed from it.
        if (!State.firstPoint)
            HandlePoint(true, State.first.X, State.first.Y);
        State.modalResult = CalcArea(false);
        break;
    case taDeskew:
        rtl::ProcessMessages();
        State.mode = taNone;
        State.mouseAction = osm_None;
        // Both points are converted before the list is cleared. The clearing happens with fewer
        // points too, as a deskew line is no measurement to keep.
        if (lineCount() > 1) {
            const RXYCoord p0 = m_draw.PointRXY(linePoint(0));
            const RXYCoord p1 = m_draw.PointRXY(linePoint(1));
            if (OnDeskew)
                OnDeskew(p0, p1);
            Display.prompt.clear();
        }
        m_draw.Clear();
        break;
    default:
        break;
    }
    State.button = ba_NoButton;
}

// The two points give the drawing length of the known distance. Two clicks on one spot give no
// length and a distance of zero or less no scale: each is refused with a message and asked again
// (the points anew, or the distance), so that no infinite, zero or negative factor is stored.
void TakeoffController::finishScale()
{
    if (lineCount() < 2) {
        State.modalResult = rtl::mrCancel;
        return;
    }
    RXYCoord p0 = m_draw.PointRXY(linePoint(0));
    RXYCoord p1 = m_draw.PointRXY(linePoint(1));
    // Ordering by X makes the skew independent of which point came first: (10,0) and (0,10) give
    // atan2(-10, 10), or -45 degrees, where the unswapped order would give 135.
    if (p0.X > p1.X)
        std::swap(p0, p1);
    const double length = std::hypot(p1.X - p0.X, p1.Y - p0.Y);
    // The negated comparison also catches NaN, which a test for length <= 0 would let through.
    if (!(length > 0) || !std::isfinite(length)) {
        message(QStringLiteral("Scale"),
                QStringLiteral("The two points are at the same place. Digitize 2 points a known distance apart."),
                rtl::TMsgDlgType::mtWarning, {rtl::mbOK});
        if (TZavPointList *list = m_draw.CurrentList())
            list->Clear();
        State.mode = taScale;
        BeginTakeoff();
        SetLastDrawAction(daNone);
        UpdateTakeoffActions();
        return;
    }
    State.skew = p0.Y == p1.Y ? 0 : std::atan2(p1.Y - p0.Y, p1.X - p0.X);

    const int units = m_draw.Units();
    double distance = 0;
    for (;;) {
        // A missing prompt counts as a cancelled one, so the loop ends without a factor.
        const std::optional<ScaleDistanceAnswer> answer = Prompts.ScaleDistance
            ? Prompts.ScaleDistance(PromptOptions, ScaleDistanceRequest{units, true})
            : std::nullopt;
        if (!answer) {
            State.modalResult = rtl::mrCancel;
            return;
        }
        if (!answer->isNumber) {
            message(QString(), QStringLiteral("Number can only contain digits and decimal."),
                    rtl::TMsgDlgType::mtWarning, {rtl::mbOK});
            continue;
        }
        if (!(answer->distance > 0) || !std::isfinite(answer->distance)) {
            message(QStringLiteral("Scale Distance"),
                    QStringLiteral("The distance must be greater than zero. Please enter the known distance again."),
                    rtl::TMsgDlgType::mtWarning, {rtl::mbOK});
            continue;
        }
        distance = answer->distance;
        break;
    }
    double factor = 0;
    // A distance of 20 over a drawn length of 5 gives 20 / 5 * 12 = 48 here and 20 / 5 * 100 = 400
    // in metric units. Other units throw before a factor is stored.
    if (units == kUnitsArchitectural || units == kUnitsEngineering)
        factor = distance / length * 12;
    else if (units == kUnitsMetric)
        factor = distance / length * 100;
    else
        throw eMyException(QStringLiteral("Units not set"));
    m_draw.setFactor(factor);
    // The two points only served to find the factor, so they are not left behind as lines of the
    // list.
    if (TZavPointList *list = m_draw.CurrentList())
        list->Clear();
    State.modalResult = rtl::mrOk;
}
