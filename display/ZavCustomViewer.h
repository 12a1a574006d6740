#pragma once
#include "display/ViewerCursors.h"
#include "model/TakeoffConstants.h"
#include "platform/cad/CadDrawing.h"
#include "platform/rtl/Color.h"
#include "platform/rtl/RtlException.h"

#include "model/FileKinds.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>

class QFont;
class QMenu;
class QPainter;
namespace paint {
class TCanvas;
}

// A mouse tool: 0 takeoff, 1 and 4 zoom by clicking, 2 zoom to a dragged rectangle, 3 and 5 pan.
using TTool = int16_t;

enum TViewerTakeoffMode : int { tm_None, tm_Line, tm_Point, tm_Area, tm_SelectLayer };

// How near a drawn line or curve the pointer must be to be on it, in screen pixels: a twelfth of
// an inch of screen (8 pixels at 96 dpi), a sixth of the reach of snapping to entity points.
inline double EntityAperture(int logicalDpi)
{
    return logicalDpi / 12.0;
}

// The standard mouse events of a control; the sender comes first, as in the toolkit's own.
using TMouseEvent =
    std::function<void(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(QObject *Sender, Qt::KeyboardModifiers Shift, int X, int Y)>;
// Paints over the picture as the drawing area is shown, in the area's pixels.
using TPaintOverEvent = std::function<void(QPainter &Painter, QObject *Sender)>;

using TZavDrawSelectedPointEvent = std::function<void(const cad::TFPoint &P0, QObject *Sender)>;
using TZavDrawSelectedLineEvent = std::function<void(const cad::TFPoint &P0, const cad::TFPoint &P1, QObject *Sender)>;
using TZavDrawSelectedCurveEvent = std::function<void(const cad::TFPoint &P0, const cad::TFPoint &P1,
                                                      const cad::TFPoint &A0, const cad::TFPoint &A1, QObject *Sender)>;
using TIteratePointEvent =
    std::function<void(cad::TFPoint &thePoint, bool FirstPoint, bool LastPoint, int PointType, QObject *Sender)>;

// Rectangles of the views keep their corners as given (Right and Bottom are corners, not the
// pixels past them), so a rectangle's width is Right - Left, as the view arithmetic counts it.
inline QRect MakeTRect(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}
inline int TRectWidth(const QRect &r)
{
    return r.right() - r.left();
}
inline int TRectHeight(const QRect &r)
{
    return r.bottom() - r.top();
}

// Raised by a viewer for an operation its kind does not offer.
RTL_DECLARE_EXCEPTION(eInvalidMethod, rtl::Exception)

// The viewer contract: every drawing view is driven through these operations only. The base
// keeps the shared state and answers each operation with a stored field, a constant, a
// size-changed notification or nothing; the rest every concrete viewer supplies.
class TZavCustomViewer : public QWidget
{
    Q_OBJECT
public:
    explicit TZavCustomViewer(QWidget *parent = nullptr);
    ~TZavCustomViewer() override;

    // The sum of two rotations brought into -18000..18000.
    static int addRotations(int Angle1, int Angle2);

    // Virtual operations, in declared order.
    // The control's invalidate.
    virtual void Invalidate() { update(); }
    virtual int PaletteSize() const { return 255; }
    virtual int ViewBufferID() const { return 0; }
    virtual bool SupportsEntitySnap() const { return false; }
    virtual bool SupportsTrace() const { return false; }
    virtual bool SupportsZoomRectangle() const { return false; }
    virtual bool EntitySnap() const { return fEntitySnap; }
    virtual void setEntitySnap(bool value) { fEntitySnap = value; }
    virtual bool ZoomRectangle() const { return fZoomRectangle; }
    virtual void setZoomRectangle(bool value) { fZoomRectangle = value; }
    virtual bool Allow_Anti_Aliasing() const { return false; }
    virtual bool Anti_Aliasing() const { return fAnti_Aliasing; }
    virtual void setAnti_Aliasing(bool value) { fAnti_Aliasing = value; }
    virtual bool Allow_Dithering() const { return false; }
    virtual bool Dithering() const { return fDithering; }
    virtual void setDithering(bool value) { fDithering = value; }
    virtual bool Allow_Deskew() const { return false; }
    virtual bool Allow_Rotation() const { return false; }
    virtual int Rotation() const { return 0; }
    virtual void setRotation(int) { }
    virtual bool Allow_Save() const { return false; }
    virtual int ColorCount() const { return fColorCount; }
    virtual void setColorCount(int value) { fColorCount = value; }
    virtual void setFont(QFont *value) { fFont = value; }
    virtual void setSubWindowCaption(const QString &value) { fSubWindowCaption = value; }
    virtual void setTakeoffMode(TViewerTakeoffMode value) { fTakeoffMode = value; }
    // The window told when the user closes a tool window (a posted message).
    virtual void setMagPanMessageHandle(QObject *value) { FMagPanMessageHandle = value; }
    virtual void setDrawingLoaded(bool value) { fDrawingLoaded = value; }
    virtual bool DrawingLoaded() const { return fDrawingLoaded; }
    virtual bool PanEnable() const { return true; }
    virtual QPoint ViewerSize() const { return QPoint(width(), height()); }
    virtual void setSelectEntityEnable(bool value) { fSelectEntityEnable = value; }
    virtual void setSelectEntity(int v) { fSelectEntity = v; }
    virtual bool PaintInhibit() const { return fPaintInhibit; }
    virtual void setPaintInhibit(bool value);
    virtual bool ShowTakeoffWhilePanning() const = 0;
    virtual void setShowTakeoffWhilePanning(bool value) = 0;
    virtual cad::TFRect DrawingRectangle() const = 0;
    // Where takeoffs and temporary figures are drawn: the viewer's overlay, shown as it stands.
    virtual paint::TCanvas *DrawCanvas() = 0;
    // What follows the pointer (OnPaintOver) is painted again over the picture as it stands,
    // without painting the picture again.
    virtual void RepaintOver() = 0;
    virtual int DpiX() const = 0;
    virtual void setDpiX(int value) = 0;
    virtual int DpiY() const = 0;
    virtual void setDpiY(int value) = 0;
    virtual QString DrawingInfo() const = 0;
    virtual bool DrawingLoadError() const = 0;
    virtual bool Enable_ScrollBars() const = 0;
    virtual QString EntityType() const = 0;
    virtual QString FileName() const = 0;
    virtual double FitScale() const = 0;
    virtual void setFileName(const QString &value) = 0;
    virtual int LogicalHeight() const = 0;
    virtual int LogicalWidth() const = 0;
    virtual bool MagWindowVisible() const = 0;
    virtual void setMagWindowVisible(bool value) = 0;
    virtual void setMagWindowZoom(double value) = 0;
    virtual double MagWindowZoom() const = 0;
    virtual int OriginX() const = 0;
    virtual int OriginY() const = 0;
    virtual bool PanWindowVisible() const = 0;
    virtual void setPanWindowVisible(bool value) = 0;
    virtual int Pages() const = 0;
    virtual void setPages(int value) = 0;
    virtual int PageNo() const = 0;
    virtual void setPageNo(int value) = 0;
    virtual double Scale() const = 0;
    virtual void setScale(double value) = 0;
    virtual int SizeX() const = 0;
    virtual int SizeY() const = 0;
    virtual bool ViewScrollBars() const = 0;
    virtual void setViewScrollBars(bool value) = 0;
    virtual QMenu *ViewPopupMenu() const = 0;
    virtual void setViewPopupMenu(QMenu *value) = 0;
    virtual TCursor TakeoffCursor() const = 0;
    virtual void setTakeoffCursor(TCursor value) = 0;
    virtual void InvalidateControl() = 0;
    virtual QPoint ZoomOrigin() const = 0;
    virtual TZavRealPoint DrawingExtents() const = 0;
    virtual TZavRealPoint DrawingOrigin() const = 0;
    virtual void setININame(const QString &value) { fININame = value; }
    virtual void setRegistryKey(const QString &value) { fRegistryKey = value; }
    virtual void setUseRegistry(bool value) { fUseRegistry = value; }
    virtual QRect PictureRect() const = 0;
    virtual void setPictureRect(const QRect &value) = 0;
    virtual QPoint PictureRectCenter() const = 0;
    virtual int LayerCount() const = 0;
    virtual QString getLayerName(int Index) const = 0;
    virtual bool getLayerVisible(int Index) const = 0;
    virtual void setLayerVisible(int Index, bool value) = 0;
    virtual int EntityCount() const = 0;
    virtual QString FullFileName() const = 0;
    virtual void setFullFileName(const QString &value) = 0;
    virtual int PanWindowHeight() const = 0;
    virtual void setPanWindowHeight(int value) = 0;
    virtual int PanWindowWidth() const = 0;
    virtual void setPanWindowWidth(int value) = 0;
    virtual bool getHasEntities(int ALayer) const;
    virtual void setPanContDisplay(bool value) { fPanContDisplay = value; }
    virtual TZavViewerType ViewerType() const { return fViewerType; }
    virtual rtl::TColor getLayerColor(int Index) const = 0;
    virtual int ImageHeight() const = 0;
    virtual int ImageWidth() const = 0;
    virtual void setMinZoom(double value) { fMinZoom = value; }
    virtual void BeginUpdate() { }
    virtual void ChangeBuffer() { }
    virtual void EndUpdate() { }
    virtual bool Error(QString &ErrorMess);
    virtual TZavRealPoint GetObjectPoint(const TZavRealPoint &InPoint) { return InPoint; }
    virtual void KeyPressed(Qt::KeyboardModifiers Shift);
    virtual void RegisterCallbacks() { }
    virtual void ResetDrawing() { setRotation(0); }
    virtual void ResetView() { }
    virtual void RestoreToFullSize() { SizeChange(); }
    virtual void SizeChange();
    virtual void StatusChange();
    virtual void ZoomAt(double OrgX, double OrgY, double newZoom);
    virtual void ZoomAtScreen(int OrgX, int OrgY, double newZoom);
    virtual void ZoomCenter(double CtrX, double CtrY, double Zoom);
    virtual void ZoomCenterScreen(int CtrX, int CtrY, double Zoom);
    virtual void ChangeTakeoffCursor(TCursor Value) = 0;
    virtual void CloseWindows() = 0;
    virtual void DoAutoScroll(TZavScrollMode AScrollMode) = 0;
    virtual QPoint FindTracePoint(double x, double y, rtl::TColor BackColor) = 0;
    virtual cad::TFPoint GetDrawingCoords(int ACoordX, int ACoordY, QString &AUnits) = 0;
    // The point nearest the pointer on the drawn line or curve it is on (within EntityAperture),
    // in drawing coordinates; false when it is on none. Unlike the snap of GetDrawingCoords it
    // never moves to a point that marks something: a point taken on a curve stays on the curve.
    virtual bool GetCurvePoint(int ACoordX, int ACoordY, cad::TFPoint &APoint) = 0;
    virtual QPoint GetPoint(const cad::TFPoint &P) = 0;
    virtual void HideWindows() = 0;
    virtual void Initialize() { }
    virtual void IterateEntityPoints() = 0;
    virtual QPoint PointDrawingToScreen(TZavRealPoint inPoint) = 0;
    virtual TZavRealPoint PointScreenToDrawing(QPoint InPoint) = 0;
    // The widget that takes the pointer, in whose pixels the two conversions above work.
    virtual QWidget *PointerSurface() { return this; }
    // True while the view is still to change by work already under way (a zoom collected from
    // the wheel and not made yet, a zoom being made): a point converted now may not be where the
    // drawing shows it once that work is done.
    virtual bool ViewChangePending() const { return false; }
    virtual void ReloadDrawing() = 0;
    virtual void ResetSelectedEntity(bool APaint) = 0;
    virtual void RestoreWindows() = 0;
    virtual void doRotate(int newRotation, rtl::TColor Color);
    virtual void setAllTools(TTool newTool, TTool newToolShift, TTool newToolControl, TTool newToolControlShift) = 0;
    virtual void setFileNamePaged(const QString &AFileName, int APage) = 0;
    virtual void setFileNamePaged(const QString &AFileName, int APage,
                                  std::shared_ptr<cad::CadDrawing> ACADGraphic) = 0;
    virtual void UpdateLayersVisible(QString &AVisibility) = 0;
    virtual void UpdatePanWindow() = 0;
    virtual void UpdateMagWindow(const TZavRealPoint &AMagCenter) = 0;

    // Plain properties.
    bool AddFileInfo() const { return fAddFileInfo; }
    void setAddFileInfo(bool v) { fAddFileInfo = v; }
    QFont *Font() const { return fFont; }
    QString ININame() const { return fININame; }
    QString RegistryKey() const { return fRegistryKey; }
    QString SubWindowCaption() const { return fSubWindowCaption; }
    bool UseRegistry() const { return fUseRegistry; }
    bool ShowMagPanCloseButton() const { return FShowMagPanCloseButton; }
    void setShowMagPanCloseButton(bool v) { FShowMagPanCloseButton = v; }
    bool AllowShowHide() const { return fAllowShowHide; }
    void setAllowShowHide(bool v) { fAllowShowHide = v; }
    rtl::TColor AppColor() const { return FAppColor; }
    // The colour theme's colour; a viewer with tool windows hands it on to them.
    virtual void setAppColor(rtl::TColor v) { FAppColor = v; }
    int DrawingIndex() const { return fDrawingIndex; }
    void setDrawingIndex(int v) { fDrawingIndex = v; }
    QString HelpFile() const { return fHelpFile; }
    void setHelpFile(const QString &v) { fHelpFile = v; }
    bool HideEmptyLayers() const { return FHideEmptyLayers; }
    void setHideEmptyLayers(bool v) { FHideEmptyLayers = v; }
    bool Resized() const { return FResized; }
    void setResized(bool v) { FResized = v; }
    int SelectEntity() const { return fSelectEntity; }
    QObject *MagPanMessageHandle() const { return FMagPanMessageHandle; }
    double MinZoom() const { return fMinZoom; }
    bool PanContDisplay() const { return fPanContDisplay; }
    bool SelectEntityEnable() const { return fSelectEntityEnable; }
    TViewerTakeoffMode TakeoffMode() const { return fTakeoffMode; }
    void setViewerType(TZavViewerType v) { fViewerType = v; }

    TNotifyEvent OnDraw;
    TNotifyEvent OnStatusChange;
    TNotifyEvent OnSizeChange;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseExit;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnPaint;
    // Raised at every paint of the drawing area, after the picture and the overlay: what follows
    // the pointer is painted here, so it shows whatever the picture does meanwhile.
    TPaintOverEvent OnPaintOver;
    // The mouse on the drawing, in the drawing area's pixels, for what the viewer leaves to its owner.
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TZavDrawSelectedCurveEvent OnDrawSelectedCurve;
    TZavDrawSelectedLineEvent OnDrawSelectedLine;
    TZavDrawSelectedPointEvent OnDrawSelectedPoint;
    TIteratePointEvent OnIteratePoint;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    // Drops the popup menu when it goes away.
    void watchPopupMenu(QMenu *menu);

    bool fAnti_Aliasing = true;
    bool fDithering = false;
    bool fZoomRectangle = false;
    bool fAddFileInfo = true;
    int fColorCount = 0;
    QFont *fFont = nullptr;
    QString fHelpFile;
    bool fPanContDisplay = true;
    bool FShowMagPanCloseButton = false;
    QPointer<QObject> FMagPanMessageHandle;
    int fDrawingIndex = 0;
    rtl::TColor FAppColor = 0;
    TZavViewerType fViewerType = tv_Default;
    bool fPaintInhibit = false;
    bool fDrawingLoaded = false;
    int fSelectEntity = 0;
    bool fSelectEntityEnable = false;
    bool fUseRegistry = false;
    QString fRegistryKey;
    QString fININame;
    QString fSubWindowCaption;
    bool fAllowShowHide = true;
    TViewerTakeoffMode fTakeoffMode = tm_None;
    bool fEntitySnap = false;
    double fMinZoom = 0;
    bool FHideEmptyLayers = false;
    bool FResized = false;

private:
    QMetaObject::Connection m_menuWatch;
};
