#pragma once
#include "model/TakeoffConstants.h"

#include <QString>

// What a takeoff event asks of the window. Pointer events carry the button state the viewer
// reported (a press or a held button is ba_Point, a move without a button ba_NoButton); the others
// are the takeoff actions, whichever button, key or menu item ran them.
enum class TakeoffCommand : int {
    Pointer,
    CloseFigure,
    DeleteLast,
    DeleteAll,
    Negative,
    Positive,
    Arc,
    Circle,
    Rectangle,
    Highlight,
    SelectObject,
    Ok,
    Cancel,
};

// One event in drawing coordinates.
struct TakeoffEvent
{
    TakeoffCommand command = TakeoffCommand::Pointer;
    TButtonAction button = ba_Point;
    TZavRealPoint point{};
};

// The whole state of a running takeoff that is not kept by the draw list (which holds the
// point lines, the last point action and the negative flag).
struct TakeoffState
{
    TTabletAction mode = taNone;
    // The mode a temporary mode (highlight, moving a comment) returns to.
    TTabletAction savedMode = taNone;
    TOSMouseAction mouseAction = osm_None;
    // The next point starts a new figure.
    bool firstPoint = true;
    // The first point of the figure in progress.
    TZavRealPoint first{};
    bool tabletOpen = false;
    bool endingHighlight = false;
    bool highlightChecked = false;
    // The Edit menu: enabled for the modes above scale while a takeoff runs.
    bool editEnabled = false;
    TButtonAction lastButton = ba_NoAction;
    TButtonAction button = ba_NoButton;
    // The last traced point; (-1, -1) when none.
    TZavRealPoint traced{-1, -1};
    // Traced points closer than this (drawing units) to the last one are not taken.
    double moveDelta = 10;
    // 1 once a scale takeoff has started or its prompt was confirmed.
    int scaleState = 0;
    // Skew of the last scale line, radians.
    double skew = 0;
    // Start of the rubber band: the last point taken.
    TZavRealPoint rubberBand{};
    // Item indexes of the snap angle ("None", "30 deg", "45 deg", "90 deg") and grid boxes.
    int snapAngle = 0;
    int snapGrid = 0;
    bool snapEnabled = false;
    // The All view action (else Current).
    bool viewAll = true;
    // The modal result the window closes with: 0 none, 1 OK, 2 Cancel.
    int modalResult = 0;
};

// What the window shows of a takeoff: the measurement fields, the prompt and the state of the
// takeoff actions.
struct TakeoffDisplay
{
    QString count = QStringLiteral("0");
    QString length = QStringLiteral("0.0");
    QString area = QStringLiteral("0.0");
    QString current = QStringLiteral("0.0");
    QString areaLabel = QStringLiteral("Area:");
    QString prompt;
    QString caption;
    QString scaleLabel;
    QString factorLabel;
    bool lengthRed = false;
    bool areaRed = false;
    bool lengthVisible = true;

    bool closeFigure = false;
    bool deleteLast = false;
    bool deleteAll = false;
    bool arc = false, arcChecked = false;
    bool circle = false, circleChecked = false;
    bool rectangle = false, rectangleChecked = false;
    bool negative = false, negativeChecked = false;
    bool comment = false, commentChecked = false;
    bool highlight = false;
    bool selectObject = false, selectObjectChecked = false;
    // The Measurement, Scale and Style tool bars' controls; the Rounding and Snap tool bars'.
    bool measuringTools = false;
    bool roundingTools = false;
    bool snapTools = false;
};

// The point actions of a figure still being drawn (those that end one: IsFinishedAction).
bool IsFigureInProgress(TDrawAction action);
// The modes that measure (count to area), and the two that draw figures.
inline bool IsMeasuringMode(TTabletAction mode)
{
    return mode >= taCount && mode <= taArea;
}
inline bool IsLineOrAreaMode(TTabletAction mode)
{
    return mode == taContLine || mode == taArea;
}
// The name a takeoff kind goes by in the Invalid Cell question.
QString TakeoffKindName(TTabletAction kind);
