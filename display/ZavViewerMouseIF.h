#pragma once
// Sits between a viewer and the window that works with the mouse on it: takes over the viewer's
// mouse events and turns them into takeoff events (a point with the button state and whether the
// pointer moved far enough, a request to take the rubber band off, plain moves, entering and
// leaving), carries the tool's cursors, popup menu and enabled state, and snaps points to angles,
// a grid or the drawing's entities relative to the rubber band's origin.
#include "display/ZavCustomViewer.h"
#include "model/GeometryKernel.h"

#include <QCursor>
#include <QMenu>
#include <QObject>
#include <QPointer>

using TMousePointEvent =
    std::function<void(int Button, Qt::KeyboardModifiers Shift, int X, int Y, bool Moved, QObject *Sender)>;
using TOnOpenChange = std::function<void(bool Open, QObject *Sender)>;

enum TZavButtonType : int { Scribvane, Fennical };

class TZavViewerMouseIF : public QObject
{
    Q_OBJECT
public:
    explicit TZavViewerMouseIF(QObject *owner = nullptr);
    ~TZavViewerMouseIF() override;

    TZavCustomViewer *Viewer() const { return fViewer; }
    void setViewer(TZavCustomViewer *value);
    bool Enabled() const { return fEnabled; }
    void setEnabled(bool value);
    void Disable();
    void Enable();
    TCursor TakeOffCursor() const { return fTakeOffCursor; }
    void setTakeOffCursor(TCursor value);
    void ChangeTakeoffCursor(TCursor Value);
    TOSMouseAction MouseAction() const { return FMouseAction; }
    void setMouseAction(TOSMouseAction value);
    QMenu *PopupMenu() const { return fPopupMenu; }
    void setPopupMenu(QMenu *value);
    TZavZoomMode ZoomMode() const { return fZoomMode; }
    void setZoomMode(TZavZoomMode value);
    bool CopyArea() const { return fCopyArea; }
    void setCopyArea(bool value);
    TCopyAreaCursor &CopyAreaCursor() { return fCopyAreaCursor; }
    QPoint CursorXY() const { return fCursor; }
    void setCursorXY(const QPoint &value);
    void Invalidate();
    int MinimumMove() const { return fMinMove; }
    void setMinimumMove(int value);
    bool AutoMinMove() const { return fAutoMinMove; }
    void setAutoMinMove(bool value);
    void UpdateMinMove();
    double MinMovePixels() const { return dMinMove; }
    double Zoom() const;

    TZavRealPoint PointScreenToDrawing(const QPoint &P);
    TZavRealPoint PointScreenToDrawingSnap(const QPoint &P);
    QPoint PointDrawingToScreen(const TZavRealPoint &P);
    RXYCoord MakeRXY(const TZavRealPoint &thePoint) const;
    // The drawing point (X, Y) snapped to an angle, the grid or an entity, relative to the rubber
    // band's origin; the magnifier is then shown at the result.
    TZavRealPoint TestRubberBand(double X, double Y);
    void ZoomAt(int OrgX, int OrgY, double Zoom);
    void ResetButton() { fButton = 0; }
    void setOld(int X, int Y);
    void TransferInformation(const TZavViewerMouseIF *SourceIF);

    int Button() const { return fButton; }
    bool MouseBusy() const { return fMouseBusy; }
    TZavRealPoint RubberBandOrigin() const { return fRubberBand; }
    void setRubberBandOrigin(const TZavRealPoint &value) { fRubberBand = value; }
    TZavButtonType ButtonType() const { return fButtonType; }
    void setButtonType(TZavButtonType value) { fButtonType = value; }
    bool SnapObject() const { return fSnapObject; }
    void setSnapObject(bool value) { fSnapObject = value; }
    int SnapAngleIndex() const { return fSnapAngleIndex; }
    void setSnapAngleIndex(int value) { fSnapAngleIndex = value; }
    int SnapGridIndex() const { return fSnapGridIndex; }
    void setSnapGridIndex(int value) { fSnapGridIndex = value; }
    int Units() const { return fUnits; }
    void setUnits(int value) { fUnits = value; }
    bool FirstPoint() const { return fFirstPoint; }
    void setFirstPoint(bool value) { fFirstPoint = value; }
    bool AllowTrace() const { return fAllowTrace; }
    void setAllowTrace(bool value) { fAllowTrace = value; }
    TCursor SelectionCursor() const { return fSelectionCursor; }
    void setSelectionCursor(TCursor value) { fSelectionCursor = value; }
    bool ShowCursor() const { return fShowCursor; }
    void setShowCursor(bool value) { fShowCursor = value; }
    int Old_X() const { return fOld_X; }
    int Old_Y() const { return fOld_Y; }
    int LastButtonAction() const { return fLastButtonAction; }
    void setLastButtonAction(int value) { fLastButtonAction = value; }
    TZavRealPoint Origin() const { return fOrigin; }
    void setOrigin(const TZavRealPoint &value) { fOrigin = value; }
    double XRes() const { return fXRes; }
    void setXRes(double value) { fXRes = value; }
    double YRes() const { return fYRes; }
    void setYRes(double value) { fYRes = value; }
    bool EditMode() const { return FEditMode; }
    void setEditMode(bool value) { FEditMode = value; }

    TNotifyEvent OnRubberBandOff;
    TMousePointEvent OnMousePoint;
    TMousePointEvent OnMouseDown;
    TMousePointEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TOnOpenChange OnOpenChange;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseExit;

    // The viewer's mouse events, as the component receives them.
    void ViewerMouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void ViewerMouseMove(QObject *Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void ViewerMouseUp(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void ViewerMouseEnter(QObject *Sender);
    void ViewerMouseExit(QObject *Sender);

private:
    void drawCopyAreaCursor(const QPoint &at);
    void deliver(const std::function<void()> &body);

    QPointer<TZavCustomViewer> fViewer;
    // The viewer's events hold this, so that they do nothing once the component is gone.
    std::shared_ptr<TZavViewerMouseIF *> fSelf = std::make_shared<TZavViewerMouseIF *>(this);
    int fButton = 0;
    TZavRealPoint fRubberBand;
    bool fMouseBusy = false;
    TZavButtonType fButtonType = Scribvane;
    bool fSnapObject = false;
    int fSnapAngleIndex = 0;
    int fSnapGridIndex = 0;
    int fUnits = kUnitsArchitectural;
    bool fFirstPoint = false;
    bool fEnabled = false;
    TCopyAreaCursor fCopyAreaCursor;
    bool fCopyArea = false;
    bool fAllowTrace = true;
    TCursor fSelectionCursor = crDefault;
    bool fShowCursor = false;
    QPoint fCursor{-1, -1};
    QCursor fSavedCursor;
    bool fCursorVisible = true;
    TZavZoomMode fZoomMode = zm_None;
    int fMinMove = 10;
    double dMinMove = 0;
    int fOld_X = -1, fOld_Y = -1;
    int fLast_X = -1, fLast_Y = -1;
    TCursor fTakeOffCursor = crDefault;
    int fLastButtonAction = 0;
    TZavRealPoint fOrigin;
    QPointer<QMenu> fPopupMenu;
    double fXRes = 0, fYRes = 0;
    TOSMouseAction FMouseAction = osm_None;
    bool fAutoMinMove = false;
    bool FEditMode = false;
    bool FTempDisable = false;
};
