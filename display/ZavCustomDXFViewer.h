#pragma once
// The CAD half of the viewer contract up to what needs the drawing itself: one CAD image panel
// filling the viewer answers display, zoom, rotation, page and conversion operations; the mouse
// on the panel becomes zoom clicks, panning and the owner's mouse events; the CAD pan window's
// requests are served here.
#include "display/ZavCAD.h"
#include "display/ZavCustomViewer.h"
#include "platform/paint/XorOverlay.h"

#include <QMenu>
#include <QPointer>

RTL_DECLARE_EXCEPTION(eNoGoException, rtl::Exception)

using TOnUpdatePanWindowEventCAD = std::function<void(double Scale, const cad::TFRect &PanRect, QObject *Sender)>;
using TOnChangePanWindowBufferEventCAD = std::function<void(const cad::TFRect &Extents, QObject *Sender)>;
using TRotateImageEvent = std::function<void(int Rotation, QObject *Sender)>;

class TZavCustomDXFViewer : public TZavCustomViewer
{
    Q_OBJECT
public:
    explicit TZavCustomDXFViewer(QWidget *parent = nullptr);
    ~TZavCustomDXFViewer() override;

    // Added virtual operations, in order.
    virtual void setZavImage(TZavsgImage *value);
    virtual int LayoutCount() const = 0;
    virtual int DefaultLayoutIndex() const = 0;
    // The layout at Index, or null.
    virtual const cad::CadLayout *getLayouts(int Index) const = 0;
    virtual bool DisplayColor() const = 0;
    virtual void setDisplayColor(bool value) = 0;
    virtual bool DisplayWeighted() const = 0;
    virtual void setDisplayWeighted(bool value) = 0;
    virtual const cad::CadLayout *CurrentLayout() const = 0;
    // Called after every mouse release with the drawing point under the pointer.
    virtual void UpdateMagWindowAtPoint(const TZavRealPoint &APoint) = 0;
    virtual void ChangeLayout(const cad::CadLayout *newLayout) = 0;
    // Draws the part SourceRect of the drawing into DestRect of the painter's device.
    virtual void DrawRect(QPainter &theCanvas, const cad::TFRect &SourceRect, const QRect &DestRect, bool Rotated) = 0;
    virtual void NewImage();

    // Contract operations.
    bool SupportsEntitySnap() const override { return true; }
    bool SupportsZoomRectangle() const override { return true; }
    bool Allow_Rotation() const override { return true; }
    bool Enable_ScrollBars() const override { return true; }
    bool DrawingLoadError() const override { return false; }
    bool ZoomRectangle() const override;
    void setZoomRectangle(bool value) override;
    int Rotation() const override;
    void setRotation(int value) override;
    bool DrawingLoaded() const override { return fDrawingLoaded; }
    bool ShowTakeoffWhilePanning() const override;
    void setShowTakeoffWhilePanning(bool value) override;
    paint::TCanvas *DrawCanvas() override;
    void RepaintOver() override;
    QString FileName() const override;
    void setFileName(const QString &value) override;
    QString FullFileName() const override { return FileName(); }
    void setFullFileName(const QString &value) override { setFileName(value); }
    int LogicalHeight() const override;
    int LogicalWidth() const override;
    int ImageHeight() const override;
    int ImageWidth() const override;
    int OriginX() const override;
    int OriginY() const override;
    int Pages() const override;
    void setPages(int value) override;
    int PageNo() const override;
    void setPageNo(int value) override;
    double Scale() const override;
    void setScale(double value) override;
    int SizeX() const override;
    int SizeY() const override;
    bool ViewScrollBars() const override;
    void setViewScrollBars(bool value) override;
    QMenu *ViewPopupMenu() const override { return fPopupMenu; }
    void setViewPopupMenu(QMenu *value) override;
    TCursor TakeoffCursor() const override;
    void setTakeoffCursor(TCursor value) override;
    void InvalidateControl() override;
    QPoint ZoomOrigin() const override { return PictureRectCenter(); }
    QPoint PictureRectCenter() const override;
    QRect PictureRect() const override;
    void setPictureRect(const QRect &value) override;
    void setPanContDisplay(bool value) override;
    void setMinZoom(double value) override;
    void KeyPressed(Qt::KeyboardModifiers Shift) override;
    void ChangeTakeoffCursor(TCursor) override { }
    QPoint FindTracePoint(double, double, rtl::TColor) override { return QPoint(-1, -1); }
    QPoint GetPoint(const cad::TFPoint &P) override;
    QPoint PointDrawingToScreen(TZavRealPoint inPoint) override;
    TZavRealPoint PointScreenToDrawing(QPoint InPoint) override;
    void ResetDrawing() override { RestoreToFullSize(); }
    void RestoreToFullSize() override;
    void ReloadDrawing() override;
    void doRotate(int newRotation, rtl::TColor Color) override;
    void setAllTools(TTool newTool, TTool newToolShift, TTool newToolControl, TTool newToolControlShift) override;
    void StatusChange() override;
    void ZoomAt(double OrgX, double OrgY, double newZoom) override;
    void ZoomAtScreen(int OrgX, int OrgY, double newZoom) override;
    void ZoomCenter(double CtrX, double CtrY, double Zoom) override;
    void Initialize() override;
    void setFileNamePaged(const QString &AFileName, int APage) override;
    using TZavCustomViewer::setFileNamePaged;

    // Handlers of the CAD pan window.
    void ZavCPanPan(const cad::TFPoint &PanOrigin, QObject *Sender);
    void ZavCPanZoom(double AFactor);
    void ZavCPanResize();
    void SaveToBMP(const QString &) { }

    TZavsgImage *ZavImage() const { return fDXFImage; }
    QWidget *PointerSurface() override;
    cad::TFRect Extents() const;
    QRectF PictureRect2D() const;
    // The takeoff cursor is current, so the view menu may pop up.
    bool PopupAllowed() const { return fPopupAllowed; }

    TRotateImageEvent OnRotateImage;
    TOnUpdatePanWindowEventCAD OnUpdatePanWindow;
    TOnChangePanWindowBufferEventCAD OnChangePanBuffer;

protected:
    // The panel's mouse, in the navigator's pixels.
    void PanelMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void PanelMouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    void PanelMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    // The panel painted its picture: takeoffs go on the overlay drawn over it.
    void PanelPaint(QPainter &p, const QRect &clientRect, QObject *Sender);
    // The overlay starts again from the picture at the next paint, and the owner draws again.
    void refreshOverlay();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    QPoint panelCentre() const;

    int fPanX = -1;
    int fPanY = -1;
    bool fMousing = false;
    bool fMiddleDown = false;
    TZavsgImage *fDXFImage = nullptr;
    QString fFileName;
    int fPage = 0;
    bool fLoading = false;
    QPointer<QMenu> fPopupMenu;
    bool fPopupAllowed = true;
    paint::XorOverlay fOverlay;
    quint64 fOverlayPicture = 0;
    bool fOverlayStale = true;
    bool fPaintingFrame = false;
    bool fOverlayDrawn = false;
};
