#pragma once
// The mouse tools of a raster or PDF viewer as one state machine: which tool the modifier keys
// choose (and so which cursor shows), and what a press, move or release does with it: zoom in or
// out about the pointer, drag a zoom rectangle, drag the picture, or pass the event on to the
// viewer's owner. The state lives here and every transition runs through Handle; the viewer
// carries the requests out, so a table of events drives the tools without a widget.
#include "display/ZavCustomViewer.h"

#include <QPoint>
#include <QRect>

struct ViewerMouseEvent
{
    enum Kind { Down, Move, Up };
    Kind kind = Move;
    Qt::MouseButton button = Qt::NoButton;
    Qt::KeyboardModifiers modifiers;
    QPoint pos;
};

// What the gestures ask of the viewer.
class ViewerGestureTarget
{
public:
    virtual ~ViewerGestureTarget() = default;
    // The drawing area shows another cursor (the takeoff cursor or one of a tool).
    virtual void ShowToolCursor(TCursor cursor, bool isTakeoffCursor) = 0;
    virtual void PassMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &pos) = 0;
    virtual void PassMouseMove(Qt::KeyboardModifiers modifiers, const QPoint &pos) = 0;
    virtual void PassMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &pos) = 0;
    // Zooms by the factor keeping the drawing point under pos where it is.
    virtual void ZoomByAt(const QPoint &pos, double factor) = 0;
    // One step of a pan-tool drag from the anchor to pos.
    virtual void MousePan(const QPoint &pos, const QPoint &anchor) = 0;
    // A pan drag is over: the takeoffs held back while it ran are drawn.
    virtual void PanDragEnded() = 0;
    // Draws the rectangle's outline in an inverting pen (a second drawing erases it).
    virtual void DrawZoomRectangle(const QRect &corners) = 0;
    // The zoom rectangle was let go.
    virtual void FinishZoomRectangle() = 0;
};

class ViewerToolGestures
{
public:
    static constexpr double ZoomInFactor = 1.2;
    static constexpr double ZoomOutFactor = 0.8333333333333334;

    TTool Tool = 0, ToolShift = 0, ToolControl = 0, ToolControlShift = 0;
    TCursor TakeoffCursor = crDefault;
    // The cursor the drawing area shows now.
    TCursor Cursor = crDefault;
    bool MouseRect = false;
    bool Panning = false;
    bool MiddleDown = false;
    bool RectDrawn = false;
    bool RectZooming = false;
    bool Mousing = false;
    QPoint Last{-1, -1};
    QPoint PanAnchor;
    // Corner 0 is where the rectangle was started, corner 1 follows the pointer.
    QPoint Corner0, Corner1;

    // The tool the modifiers choose; the middle button counts as Ctrl.
    TTool ToolFor(Qt::KeyboardModifiers modifiers, bool middle) const;
    static TCursor CursorOfTool(TTool tool, TCursor takeoffCursor);
    void UpdateCursor(TTool tool, ViewerGestureTarget &target);
    void Handle(const ViewerMouseEvent &event, ViewerGestureTarget &target);

    // The rectangle between the corners, left <= right and top <= bottom.
    QRect NormalisedRectangle() const;
    void EraseRectangle(ViewerGestureTarget &target);
    // Ends a rectangle drag, erasing what is drawn.
    void CancelRectangle(ViewerGestureTarget &target);

private:
    void down(const ViewerMouseEvent &e, ViewerGestureTarget &target);
    void move(const ViewerMouseEvent &e, ViewerGestureTarget &target);
    void up(const ViewerMouseEvent &e, ViewerGestureTarget &target);
};
