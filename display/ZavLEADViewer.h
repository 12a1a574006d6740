#pragma once
// The viewer of raster drawings: shows the bitmap of a raster image control that somebody else
// owns and loads, at a zoom, in a drawing area with two scroll bars; turns the zoom and pan tools'
// gestures into view changes, converts between screen and drawing pixels, rotates the bitmap and
// describes the drawing. Where the bitmap lies on screen is kept in a RasterViewMap; the mouse
// tools are a ViewerToolGestures machine. Its PDF-capable descendant supplies the zooming and
// panning operations left open here.
#include "display/DrawingFrameCache.h"
#include "display/LeadImage.h"
#include "display/RasterTrace.h"
#include "display/RasterViewMap.h"
#include "display/ScrollBarEvents.h"
#include "display/ViewPaintBox.h"
#include "display/ViewerToolGestures.h"
#include "display/ZavCustomViewer.h"

#include <QPointer>

class QScrollBar;
class TBusyDialog;

RTL_DECLARE_EXCEPTION(eLEADViewerException, rtl::Exception)

using TResetDrawingEvent = std::function<void(bool &result, QObject *Sender)>;
using TOnUpdateCursorEvent = std::function<void(bool IsTakeoffCursor, QObject *Sender)>;

class TZavLEADViewer : public TZavCustomViewer, protected ViewerGestureTarget
{
    Q_OBJECT
public:
    explicit TZavLEADViewer(QWidget *parent = nullptr);
    ~TZavLEADViewer() override;

    // Contract operations.
    int PaletteSize() const override { return 8; }
    int ViewBufferID() const override { return 1000; }
    bool SupportsTrace() const override { return true; }
    void setZoomRectangle(bool value) override;
    bool Allow_Anti_Aliasing() const override { return true; }
    bool Allow_Dithering() const override { return true; }
    bool Allow_Deskew() const override { return true; }
    bool Allow_Rotation() const override { return true; }
    bool Allow_Save() const override { return true; }
    bool Anti_Aliasing() const override { return true; }
    void setAnti_Aliasing(bool value) override;
    bool Dithering() const override { return true; }
    void setDithering(bool value) override;
    int Rotation() const override { return fRotation; }
    void setRotation(int value) override { fRotation = value; }
    QPoint ViewerSize() const override;
    bool ShowTakeoffWhilePanning() const override { return FShowTakeoffWhilePanning; }
    void setShowTakeoffWhilePanning(bool value) override { FShowTakeoffWhilePanning = value; }
    cad::TFRect DrawingRectangle() const override;
    paint::TCanvas *DrawCanvas() override;
    void RepaintOver() override;
    int DpiX() const override;
    void setDpiX(int value) override;
    int DpiY() const override;
    void setDpiY(int value) override;
    QString DrawingInfo() const override;
    bool DrawingLoadError() const override { return false; }
    bool Enable_ScrollBars() const override { return true; }
    QString FileName() const override;
    void setFileName(const QString &value) override;
    int LogicalHeight() const override;
    int LogicalWidth() const override;
    int OriginX() const override { return fView.PictureRect.left(); }
    int OriginY() const override { return fView.PictureRect.top(); }
    int Pages() const override;
    void setPages(int value) override;
    int PageNo() const override;
    void setPageNo(int value) override;
    double Scale() const override { return fView.Zoom * 100; }
    void setScale(double value) override;
    int SizeX() const override;
    int SizeY() const override;
    bool ViewScrollBars() const override { return fViewScrollBars; }
    void setViewScrollBars(bool value) override;
    QMenu *ViewPopupMenu() const override;
    void setViewPopupMenu(QMenu *value) override;
    TCursor TakeoffCursor() const override;
    void setTakeoffCursor(TCursor value) override;
    void InvalidateControl() override;
    QPoint ZoomOrigin() const override { return fView.PictureRect.topLeft(); }
    TZavRealPoint DrawingExtents() const override;
    TZavRealPoint DrawingOrigin() const override;
    QRect PictureRect() const override { return fView.PictureRect; }
    void setPictureRect(const QRect &value) override { fView.PictureRect = value; }
    QPoint PictureRectCenter() const override;
    QString FullFileName() const override;
    void setFullFileName(const QString &value) override;
    int ImageHeight() const override;
    int ImageWidth() const override;
    bool Error(QString &ErrorMess) override;
    void ResetDrawing() override;
    void RestoreToFullSize() override;
    void ChangeTakeoffCursor(TCursor Value) override;
    QPoint FindTracePoint(double x, double y, rtl::TColor BackColor) override;
    QPoint GetPoint(const cad::TFPoint &P) override;
    QPoint PointDrawingToScreen(TZavRealPoint inPoint) override;
    TZavRealPoint PointScreenToDrawing(QPoint InPoint) override;
    void ReloadDrawing() override;
    void doRotate(int newRotation, rtl::TColor Color) override;
    void setAllTools(TTool newTool, TTool newToolShift, TTool newToolControl, TTool newToolControlShift) override;
    void setFileNamePaged(const QString &AFileName, int APage) override;
    void setFileNamePaged(const QString &AFileName, int APage, std::shared_ptr<cad::CadDrawing> ACADGraphic) override;
    void UpdateMagWindow(const TZavRealPoint &AMagCenter) override;

    // Operations of its own, the first five for its descendant.
    virtual void DoMousePan(int X, int Y, int PanX, int PanY) = 0;
    virtual void PaintDrawing();
    virtual void setLEADImage(TZavLEADImage *value);
    virtual void PanBy(int DX, int DY, bool UpdateScrollBars) = 0;
    virtual void ZoomRectangleFinish() = 0;

    bool CopyToClipboard();
    rtl::TColor GetColor(const QPoint &thePoint);
    void LoadFromBitmap(const QImage &theBitmap, int XRes, int YRes);
    void SaveToBMP(const QString &FileName);
    void InitializeDrawingRects();
    void UpdateDrawingBitmap();
    int AutoTrace(const TZavRealPoint &AStart, const TZavRealPoint &ADir, const TZavRealPoint &AEnd, int ATraceRes,
                  rtl::TColor BackColor, std::vector<QPoint> &APoints);
    static THSV RGBToHSV(rtl::TColor theColor);

    TZavLEADImage *LEADImage() const { return fLEADImage; }
    bool MouseRect() const { return fGestures.MouseRect; }
    int BitsPerPixel() const;
    QPoint Center() const;
    QRect DrawingRect() const;
    QRect PanRect() const;
    QRect DestRect() const { return fView.DestRect; }
    const RasterViewMap &View() const { return fView; }
    const ViewerToolGestures &Gestures() const { return fGestures; }
    bool Restored() const { return fRestored; }
    bool PanInProgress() const { return fPanInProgress; }

    // The parts of the viewer, for its owner's layout and for tests.
    QWidget *ImagePanel() const { return fImagePanel; }
    TZavViewPaintBox *PaintBox() const { return fPaintBox; }
    // The drawing as last painted, which a pan moves.
    DrawingFrameCache &DrawingFrame() { return fDrawingFrame; }
    QWidget *PointerSurface() override;
    QScrollBar *HorzScrollBar() const { return fHorzScrollBar; }
    QScrollBar *VertScrollBar() const { return fVertScrollBar; }

    TResetDrawingEvent OnResetDrawing;
    TOnUpdateCursorEvent OnUpdateCursor;
    // The standard resize event of the control (see the image panel's resize).
    TNotifyEvent OnResize;

    // The scroll events of the two bars.
    void HorzScroll(TScrollCode ScrollCode, int ScrollPos);
    void VertScroll(TScrollCode ScrollCode, int ScrollPos);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

    // The scroll bars follow the view.
    void ReconfigureScrollBars();
    // Paints the drawing area now, unless painting is inhibited.
    void PaintNow();
    void FireDraw();
    // Paints the frame; false when painting is skipped.
    virtual bool PaintFrame();

    // What the tool gestures ask of the viewer.
    void ShowToolCursor(TCursor cursor, bool isTakeoffCursor) override;
    void PassMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &pos) override;
    void PassMouseMove(Qt::KeyboardModifiers modifiers, const QPoint &pos) override;
    void PassMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &pos) override;
    void ZoomByAt(const QPoint &pos, double factor) override;
    void MousePan(const QPoint &pos, const QPoint &anchor) override;
    void PanDragEnded() override;
    void DrawZoomRectangle(const QRect &corners) override;
    void FinishZoomRectangle() override { ZoomRectangleFinish(); }

    bool fViewScrollBars = false;
    QPointer<TZavLEADImage> fLEADImage;
    int fRotation = 0;
    ViewerToolGestures fGestures;
    TBusyDialog *BusyDialog = nullptr;
    int FHTrackPos = -1, FVTrackPos = -1;
    RasterViewMap fView;
    bool fIgnoreScrollBar = false;
    bool fPanInProgress = false;
    bool fRestored = false;
    bool FShowTakeoffWhilePanning = false;

private:
    void layoutChildren();
    void scroll(bool horizontal, TScrollCode code, int pos);
    void imagePanelResized();

    QWidget *fImagePanel = nullptr;
    TZavViewPaintBox *fPaintBox = nullptr;
    DrawingFrameCache fDrawingFrame;
    QScrollBar *fHorzScrollBar = nullptr;
    QScrollBar *fVertScrollBar = nullptr;
};
