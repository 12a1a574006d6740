/*
 * Shows a CAD drawing in a Qt widget with scroll bars around it. The navigator holds the view
 * state (scale, position, rotation, tools and cursor) and converts between drawing points and its
 * own client pixels. The panel wraps one navigator, and its inline methods mostly pass straight
 * through, so a change made through either is seen by both. A few plain fields exist on both
 * classes separately and do not follow each other. Outward notice goes through std::function
 * members, which an owner assigns before it expects events. The forwarding methods use FNav
 * without a test, so they need a navigator that exists.
 */
#pragma once
#include "display/ScrollBarEvents.h"
#include "display/ZavCustomViewer.h"
#include "platform/cad/CadNavigator.h"

#include <QRect>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QScrollBar;

using TOnUpdateCursorEvent = std::function<void(bool IsTakeoffCursor, QObject *Sender)>;
using TZavNavPaintEvent = std::function<void(QPainter &Canvas, const QRect &ClientRect, QObject *Sender)>;

// The CAD navigator: the kit's navigator with rotation bookkeeping, the initial picture
// rectangle its owner's scroll bars measure against, wheel zoom rules with a minimum zoom,
// cursors per mouse tool and a delayed repaint after resizing.
class TZavCustomNav : public cad::CadNavigator
{
    Q_OBJECT
public:
    explicit TZavCustomNav(QWidget *parent = nullptr);

    // With AIsAbsolute the factor is the new scale itself, otherwise it multiplies the present
    // one. The viewer passes 1.5 with true for 150 percent, and 1.2 with false for one zoom-in
    // click. APosition is in the navigator's client pixels.
    bool AlterScale(double AFactor, bool AIsAbsolute, const QPoint &APosition);
    void FitToSize();
    bool OpenVPort();
    void DoRotation(int NewRotation);
    int Rotation() const { return fRotate; }
    void setRotation(int value);
    // Goes the opposite way to ZavGetPoint, but that one answers in whole pixels, so a drawing
    // point taken to the screen and back may return slightly moved. At ScaleX 0.5 one pixel spans
    // 2 drawing units, which bounds how exact a picked point can be.
    TZavRealPoint PointScreenToDrawing(const QPoint &inPoint) const;
    QPoint IntGetPoint(const cad::TFPoint &Pt) const;
    QPoint ZavGetPoint(const cad::TFPoint &APoint) const;
    QRect GetZavPictureRect() const;
    cad::TFRect TransformRectangle(const cad::TFRect &InRect) const;
    void RestoreScale();
    bool ZoomToProject(const QRect &ProjRect);
    bool ZoomRect(const QRect &ARect);
    void UnFreezeAllLayers();
    void UpdateCursor(Qt::KeyboardModifiers KeyState);
    void IncludeState(int AState) { includeState(AState); }
    void ExcludeState(int AState) { excludeState(AState); }
    void SetScrollsPosition();
    cad::TFPoint GetDrawingCoords(int ACoordX, int ACoordY, QString &AUnits) const;
    // The deltas are the wanted position minus the present one, in whole pixels: to bring a centre
    // from x 300 to x 250 the caller passes -50. MovePictureRect2D takes fractions of a pixel.
    void MovePictureRect(int ADeltaX, int ADeltaY);
    bool MovePictureRect2D(double ADeltaX, double ADeltaY);
    bool ShowRect(const cad::TFRect &ARect);

    // The drawing the navigator shows (its "picture").
    void setPicture(std::shared_ptr<cad::CadDrawing> picture);
    // Returned by reference, so a caller that needs the drawing to live on across a setPicture
    // must copy the pointer.
    const std::shared_ptr<cad::CadDrawing> &Picture() const { return drawing(); }

    // One tool for each combination of Shift and Ctrl. These are plain fields, so writing one does
    // not touch the cursor; UpdateCursor has to be called with the current keys afterwards.
    TTool Tool = 0, ToolShift = 0, ToolControl = 0, ToolControlShift = 0;
    TCursor TakeoffCursor() const { return fTakeoffCursor; }
    void setTakeoffCursor(TCursor value);
    // Has no public setter. The viewer's mouse handlers call UpdateCursor first and then read this
    // to decide whether an event pans, zooms or goes to the owner, so a stale cursor would send
    // the event the wrong way.
    TCursor Cursor() const { return fCursor; }
    bool MouseRect() const { return fMouseRect; }
    int PageNo = 1, Pages = 1;
    int DpiX = 0, DpiY = 0;
    QString FullFileName;
    bool VportOpened() const { return FVportOpened; }
    cad::TFRect InitPictureRect() const { return FInitPictureRect; }
    cad::TFRect InitPictureRectExp() const { return FInitPictureRectExp; }
    bool AllowWheelZoom = true;
    bool ContinuousPanning = false;
    double InitScale() const { return FInitScale; }
    QPoint ptInversion{1, 1};
    double MinZoom = 0;
    bool UsingFit() const { return FUsingFit; }
    // The picture's screen rectangle in whole pixels (the pixels it covers) and as it is.
    QRect PictureRect() const;
    // Keeps the fractions that PictureRect gives up for whole pixels, so calculations that add up
    // over several steps should start from this one.
    QRectF PictureRect2D() const { return pictureRect(); }
    QPoint PictureRectCenter() const;
    double PictureRectWidth() const { return pictureRect().width(); }
    double PictureRectHeight() const { return pictureRect().height(); }
    // The left edge of the whole-pixel rectangle; it turns negative once the picture's left edge
    // lies beyond the control's.
    int OriginX() const { return PictureRect().left(); }
    int OriginY() const { return PictureRect().top(); }
    // The picture's size in pixels at scale 1, after its rotation.
    double AbsWidth() const { return absWidth(); }
    double AbsHeight() const { return absHeight(); }
    // The control's size.
    int PictureWidth() const { return width(); }
    int PictureHeight() const { return height(); }
    // Screen pixels per drawing unit along each axis; drawings are never stretched, so the two agree.
    double ScaleX() const { return pixelsPerUnit(); }
    double ScaleY() const { return pixelsPerUnit(); }
    cad::TFRect Extents() const { return extents().toRect(); }
    // The active model-space viewport of the picture (not Present without one).
    cad::CadActiveViewport VPort() const;
    cad::TFRect VPortRect() const { return activeViewportRect().toRect(); }
    // Follows FUsingFit, which starts false, so the active viewport's rectangle is the answer
    // until a fit sets the flag. Code that changes the view has to keep the flag true to what is
    // shown, or callers get the wrong one of the two rectangles.
    cad::TFRect ViewingRect() const { return FUsingFit ? Extents() : VPortRect(); }
    const cad::CadControlTool &ControlTool() const { return controlTool(); }
    bool RectZooming() const { return controlTool().RectZooming; }
    bool MouseDragging() const { return controlTool().MouseDragging; }
    cad::CadSnapControl &SnapControl() { return snapControl(); }
    const cad::CadSnapControl &SnapControl() const { return snapControl(); }
    // Tells the picture's owner that the picture changed, as loading a new one does.
    void DoPictureChange() { emit pictureChanged(); }
    QTimer *ResizeTimer() const { return FTimResize; }

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseExit;
    TOnUpdateCursorEvent OnUpdateCursor;
    TNotifyEvent OnSetScrollsRange;
    TNotifyEvent OnSetScrollsPosition;
    std::function<void(QObject *Sender)> OnPictureChange;

    // The wheel guard: true when the step is taken (and maybe replaced by fitting).
    bool WheelGuard(Qt::KeyboardModifiers modifiers, int delta);

protected:
    void updateScrollBars() override;
    bool doMouseWheelUp(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, const QPoint &pos) override;
    bool doMouseWheelDown(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, const QPoint &pos) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool wheelStep(bool up, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, const QPoint &pos);
    void setInitialRectangle();
    cad::TFRect visibleDrawingRect() const;
    // Passes the navigator itself as the sender, not the panel around it.
    void raise(const TNotifyEvent &e)
    {
        // An event nobody assigned is skipped here, because calling an empty std::function throws
        // std::bad_function_call.
        if (e)
            e(this);
    }

    TCursor fTakeoffCursor = 0;
    TCursor fCursor = 0;
    bool fMouseRect = false;
    bool FVportOpened = false;
    cad::TFRect FInitPictureRect;
    cad::TFRect FInitPictureRectExp;
    double FInitScale = 0;
    QTimer *FTimResize = nullptr;
    int fRotate = 0;
    bool FUsingFit = false;
};

// What a scroll bar of the panel shows, in the units the panel computes.
struct TZavScrollBarState
{
    // Held apart from the QScrollBar widgets, so the values can be read through HScroll and
    // VScroll even when no bar is on the screen. A new state is hidden, with a range of 0 to 100.
    bool Visible = false;
    int Min = 0, Max = 100, Position = 0, PageSize = 0, LargeChange = 1, SmallChange = 1;
};

// The CAD image panel: one navigator with two scroll bars of its own, kept in step with the
// picture; loads drawings and hands each new picture the font and external-reference resolvers.
class TZavsgImage : public QWidget
{
    Q_OBJECT
public:
    explicit TZavsgImage(QWidget *parent = nullptr);
    ~TZavsgImage() override;

    // Handed out so that an owner can install event filters or call update on the widget that
    // really receives the mouse. The pointer is of no use once the panel is deleted, so filters
    // have to come off before that.
    TZavCustomNav *Navigator() const { return FNav; }
    void Loaded();
    void LoadFromFile(const QString &AFileName, bool ADraw);
    bool OpenDrawing();
    bool OpenVPort() { return FNav->OpenVPort(); }
    void FitToSize() { FNav->FitToSize(); }
    void RestoreScale() { FNav->RestoreScale(); }
    QPoint IntGetPoint(const cad::TFPoint &Pt) const { return FNav->IntGetPoint(Pt); }
    QPoint ZavGetPoint(const cad::TFPoint &P) const { return FNav->ZavGetPoint(P); }
    TZavRealPoint PointScreenToDrawing(const QPoint &P) const { return FNav->PointScreenToDrawing(P); }
    cad::TFRect TransformRectangle(const cad::TFRect &R) const { return FNav->TransformRectangle(R); }
    bool ZoomToProject(const QRect &R) { return FNav->ZoomToProject(R); }
    void UnFreezeAllLayers() { FNav->UnFreezeAllLayers(); }
    void UpdateCursor(Qt::KeyboardModifiers K) { FNav->UpdateCursor(K); }
    bool AlterScale(double F, bool A, const QPoint &P) { return FNav->AlterScale(F, A, P); }
    // Differs from setRotation below, which leaves the layout alone. A quarter turn exchanges the
    // picture's width and height, for example 800 by 600 becomes 600 by 800, so the children are
    // laid out again.
    void DoRotation(int R)
    {
        FNav->DoRotation(R);
        // Has to come after the turn, so that the layout works with the turned picture's size.
        layoutChildren();
    }
    cad::TFPoint GetDrawingCoords(int X, int Y, QString &U) const { return FNav->GetDrawingCoords(X, Y, U); }
    void MovePictureRect(int DX, int DY) { FNav->MovePictureRect(DX, DY); }
    bool MovePictureRect2D(double DX, double DY) { return FNav->MovePictureRect2D(DX, DY); }
    bool ShowRect(const cad::TFRect &R) { return FNav->ShowRect(R); }
    void DoPictureChange() { FNav->DoPictureChange(); }
    void UpdateScrollBars();
    void Invalidate();
    // The viewer passes the pointer's present position first and the one the drag last reached
    // second. Keep that order in new calls, since the pair stands for a movement and not for a
    // rectangle.
    void DoMousePan(int X0, int Y0, int X1, int Y1);

    bool ShowScrollBars() const { return FShowScrollBars; }
    void setShowScrollBars(bool value);
    bool HScrollVisible() const { return FHScrollVisible; }
    bool VScrollVisible() const { return FVScrollVisible; }
    bool Panning() const { return FPanning; }
    // Only stores the flag. The viewer sets it when the hand is pressed, tests it while the
    // pointer moves and clears it on release.
    void setPanning(bool value) { FPanning = value; }
    const TZavScrollBarState &HScroll() const { return m_h; }
    const TZavScrollBarState &VScroll() const { return m_v; }
    int HScrollBarHeight() const { return m_hBarHeight; }
    int VScrollBarWidth() const { return m_vBarWidth; }
    QScrollBar *HScrollBar() const { return FHScrollBar; }
    QScrollBar *VScrollBar() const { return FVScrollBar; }

    // The scroll events of the two bars.
    void HScrollEvent(TScrollCode ScrollCode, int ScrollPos);
    void VScrollEvent(TScrollCode ScrollCode, int ScrollPos);

    // Forwards to the navigator.
    double Scale() const { return FNav->scale(); }
    // Pixels per drawing unit, unlike Scale above, which is the zoom factor measured against
    // AbsWidth and AbsHeight. The two are not interchangeable.
    double ScaleX() const { return FNav->ScaleX(); }
    double ScaleY() const { return FNav->ScaleY(); }
    int Rotation() const { return FNav->Rotation(); }
    void setRotation(int value) { FNav->setRotation(value); }
    double AbsWidth() const { return FNav->AbsWidth(); }
    double AbsHeight() const { return FNav->AbsHeight(); }
    QRect PictureRect() const { return FNav->PictureRect(); }
    QRectF PictureRect2D() const { return FNav->PictureRect2D(); }
    QPoint PictureRectCenter() const { return FNav->PictureRectCenter(); }
    double PictureRectWidth() const { return FNav->PictureRectWidth(); }
    double PictureRectHeight() const { return FNav->PictureRectHeight(); }
    int PictureWidth() const { return FNav->PictureWidth(); }
    int PictureHeight() const { return FNav->PictureHeight(); }
    int OriginX() const { return FNav->OriginX(); }
    int OriginY() const { return FNav->OriginY(); }
    cad::TFRect Extents() const { return FNav->Extents(); }
    cad::TFRect InitPictureRect() const { return FNav->InitPictureRect(); }
    cad::CadActiveViewport VPort() const { return FNav->VPort(); }
    cad::TFRect VPortRect() const { return FNav->VPortRect(); }
    bool VportOpened() const { return FNav->VportOpened(); }
    // Gives the same number as PictureWidth: both read the width of the navigator widget. The
    // picture's own size is AbsWidth at scale 1 and PictureRectWidth at the present scale.
    int ImageWidth() const { return FNav->width(); }
    int ImageHeight() const { return FNav->height(); }
    const std::shared_ptr<cad::CadDrawing> &Picture() const { return FNav->Picture(); }
    // The setter itself writes neither FGraphic nor FImage, so do not take it for granted that
    // Picture, Graphic and Image are the same drawing.
    void setPicture(std::shared_ptr<cad::CadDrawing> picture) { FNav->setPicture(std::move(picture)); }
    bool ContinuousPanning() const { return FNav->ContinuousPanning; }
    void setContinuousPanning(bool v) { FNav->ContinuousPanning = v; }
    const cad::CadControlTool &ControlTool() const { return FNav->ControlTool(); }
    bool RectZooming() const { return FNav->RectZooming(); }
    void setRectZooming(bool v) { FNav->setRectZooming(v); }
    bool MouseDragging() const { return FNav->MouseDragging(); }
    void setMouseDragging(bool v) { FNav->setMouseDragging(v); }
    bool CenterAlignment() const { return FNav->CenterAlignment; }
    void setCenterAlignment(bool v) { FNav->CenterAlignment = v; }
    bool AutoFocus() const { return FNav->AutoFocus; }
    void setAutoFocus(bool v) { FNav->AutoFocus = v; }
    cad::CadSnapControl &SnapControl() { return FNav->SnapControl(); }
    TTool Tool() const { return FNav->Tool; }
    // The cursor follows only at the next UpdateCursor. The viewer's setAllTools stores all four
    // tools first and updates once, so no half-changed set is ever acted on.
    void setTool(TTool v) { FNav->Tool = v; }
    TTool ToolShift() const { return FNav->ToolShift; }
    void setToolShift(TTool v) { FNav->ToolShift = v; }
    TTool ToolControl() const { return FNav->ToolControl; }
    void setToolControl(TTool v) { FNav->ToolControl = v; }
    TTool ToolControlShift() const { return FNav->ToolControlShift; }
    void setToolControlShift(TTool v) { FNav->ToolControlShift = v; }
    TCursor TakeoffCursor() const { return FNav->TakeoffCursor(); }
    void setTakeoffCursor(TCursor v) { FNav->setTakeoffCursor(v); }
    TCursor Cursor() const { return FNav->Cursor(); }
    // The wheel's zoom factors, in single precision.
    float ZoomInChange() const { return float(FNav->ZoomInChange); }
    // A float 1.2f is about 1.20000005 and not the double 1.2, so compare these factors as floats
    // or with a tolerance.
    void setZoomInChange(float v) { FNav->ZoomInChange = v; }
    float ZoomOutChange() const { return float(FNav->ZoomOutChange); }
    void setZoomOutChange(float v) { FNav->ZoomOutChange = v; }

    // These belong to the panel and are not forwarded: the navigator has fields of the same names
    // with other starting values, such as PageNo 1 there and 0 here. Writing one leaves the other
    // as it was.
    int PageNo = 0, Pages = 0;
    double MinZoom = 0;
    // Starts false here but true in the navigator, so the two disagree until someone sets them.
    bool AllowWheelZoom = false;
    QString FullFileName() const { return FFullFileName; }
    // Records the name and loads nothing. The navigator's own FullFileName is a separate field
    // that is not written here.
    void setFullFileName(const QString &value) { FFullFileName = value; }
    int DpiX = 0, DpiY = 0;
    // Returns a shared pointer by value, so the caller's copy keeps the drawing alive even if the
    // panel moves on to another one.
    std::shared_ptr<cad::CadDrawing> Graphic() const { return FGraphic; }
    std::shared_ptr<cad::CadDrawing> Image() const { return FImage; }
    // Null until an owner sets it. The list has to live as long as the panel may use it, or the
    // pointer has to be set back to null first.
    QStringList *XRefSearchPath = nullptr; // not owned
    cad::CadFontResolver CADSHXResolver;
    cad::CadXRefResolver CADXRefResolver;
    bool ShowTakeoffWhilePanning = true;

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseExit;
    TNotifyEvent OnStatusChange;
    TZavNavPaintEvent OnPaint;
    // Forwarded from the navigator; coordinates are the navigator's client pixels.
    TNotifyEvent OnChangeScale;
    TNotifyEvent OnPictureMove;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TOnUpdateCursorEvent OnUpdateCursor;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetScrollsRange();
    void SetScrollsPosition();
    void PictureChange();
    void layoutChildren();
    void applyBar(QScrollBar *bar, const TZavScrollBarState &s);
    void scrollEvent(bool horizontal, TScrollCode code, int pos);
    void moveTowardsStart(bool horizontal, int d);
    void moveTowardsEnd(bool horizontal, int d);

    QScrollBar *FHScrollBar = nullptr;
    QScrollBar *FVScrollBar = nullptr;
    TZavCustomNav *FNav = nullptr;
    QString FFullFileName;
    bool FShowScrollBars = false;
    int FHTrackPos = -1, FVTrackPos = -1;
    int FHScrollOffset = 0, FVScrollOffset = 0;
    bool FHScrollVisible = false, FVScrollVisible = false;
    bool FPanning = false;
    std::shared_ptr<cad::CadDrawing> FGraphic;
    std::shared_ptr<cad::CadDrawing> FImage;
    TZavScrollBarState m_h, m_v;
    int m_hBarHeight = 16, m_vBarWidth = 16;
    bool m_syncing = false;
    bool m_layingOut = false;
};
