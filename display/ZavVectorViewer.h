#pragma once
// The viewer of raster and PDF drawings: the raster viewer with every zoom operation and its
// limits, panning by the mouse, the scroll bars, the wheel and automatic scrolling, the zoom
// rectangle, PDF pages and layers, the entity under the pointer with its highlight, and snapping
// to entity points through a snap index of the visible entity points by screen pixel.
#include "display/QuickPDFParse.h"
#include "display/VectorImage.h"
#include "display/ZavLEADViewer.h"
#include "display/ZavSnapMatrix.h"

#include <QPointer>
#include <bitset>

class QTimer;
#include "dialogs/ZavAdvControls.h"

using TZavPDFEntitySet = std::bitset<10>;

// The entity point found by the last pointer query and its entity (entity number -1: none).
struct TFClosestPoint
{
    double X = 0;
    double Y = 0;
    TZavPDFEntity Entity;
};

class TZavVectorViewer_Base : public TZavLEADViewer
{
    Q_OBJECT
public:
    explicit TZavVectorViewer_Base(QWidget *parent = nullptr);
    ~TZavVectorViewer_Base() override;

    // Contract operations.
    void Invalidate() override;
    bool SupportsEntitySnap() const override;
    bool SupportsZoomRectangle() const override { return true; }
    bool EntitySnap() const override;
    // The kind of takeoff and the strictness decide which entities the snap index holds: a
    // change to other kinds of entity leaves the index stale.
    void setTakeoffMode(TViewerTakeoffMode value) override;
    void setSelectEntity(int v) override;
    QString DrawingInfo() const override;
    QString EntityType() const override;
    double FitScale() const override;
    void setPageNo(int value) override;
    void InvalidateControl() override;
    QPoint ZoomOrigin() const override;
    int LayerCount() const override;
    QString getLayerName(int Index) const override;
    bool getLayerVisible(int Index) const override;
    void setLayerVisible(int Index, bool value) override;
    int EntityCount() const override;
    bool getHasEntities(int ALayer) const override;
    rtl::TColor getLayerColor(int Index) const override;
    void RestoreToFullSize() override;
    void StatusChange() override;
    void ZoomAt(double OrgX, double OrgY, double newZoom) override;
    void ZoomAtScreen(int OrgX, int OrgY, double newZoom) override;
    void ZoomCenter(double CtrX, double CtrY, double newZoom) override;
    void ZoomCenterScreen(int CtrX, int CtrY, double newZoom) override;
    void DoAutoScroll(TZavScrollMode AScrollMode) override;
    cad::TFPoint GetDrawingCoords(int ACoordX, int ACoordY, QString &AUnits) override;
    bool GetCurvePoint(int ACoordX, int ACoordY, cad::TFPoint &APoint) override;
    void IterateEntityPoints() override;
    void ResetSelectedEntity(bool APaint) override;
    void UpdateLayersVisible(QString &AVisibility) override;
    void DoMousePan(int X, int Y, int PanX, int PanY) override;
    void PaintDrawing() override;
    void PanBy(int DX, int DY, bool UpdateScrollBars) override;
    void ZoomRectangleFinish() override;
    bool ViewChangePending() const override;

    // Operations of its own.
    void ZoomAt(double OrgX, double OrgY, double newZoom, bool ANoCursor);
    void Zoom100(double AZoom);
    void ZoomFinish(const TZavRealPoint &ANewCenter, double AZoom, bool AIsPan, bool AScrollBars, bool ANoCursor);
    void ZoomProjectRect(const cad::TFRect &AProjRect);
    void PanTo(const TZavRealPoint &ANewCenter);
    // A wheel click at a position in the viewer's own pixels.
    void WheelUp(const QPoint &MousePos);
    void WheelDown(const QPoint &MousePos);
    void DeleteDrawing(const QString &AFileName, int APage);
    void DrawSelectedEntity(const TZavPDFEntity &theEntity);
    void SetWorkingEntity();
    int GetPageLayerCount(int APage) const;
    QString GetPageLayerName(int APage, int ALayer) const;
    int GetPageLayerLayer(int APage, int ALayer) const;
    int GetPageLayerOCG(int APage, int ALayer) const;
    int GetPDFOCGItemID(int Layer) const;
    void NextEntity(int Value);
    void ResetEntitySelection();
    void AddSelectedPath();
    // Builds the snap index of the view as it is now.
    void BuildSnapMatrix();
    // The largest zoom the image allows, in percent; an image that sets none allows any.
    double MaxZoom() const;

    TZavVectorImage *VectorImage() const { return qobject_cast<TZavVectorImage *>(fLEADImage.data()); }
    bool HasLayers() const { return LayerCount() > 1; }
    bool IsVector() const;
    int PDFDocument() const;
    bool PDFPaintInhibit() const;
    void setPDFPaintInhibit(bool value);
    TZavPDFEntity SelectedEntity() const { return fClosestPt.Entity; }
    void GetSelectedEntity(TZavPDFEntity &AEntity) const { AEntity = fClosestPt.Entity; }
    const TFClosestPoint &ClosestPoint() const { return fClosestPt; }
    const TZavPDFEntity &HighlightedEntity() const { return fLastEntity; }
    const TZavPDFEntity &WorkingEntity() const { return fWorkingEntity; }
    TZavSnapMatrix &SnapMatrix() { return fSnapMatrix; }
    // The index holds screen pixels of one page: it is valid only while that page is shown as it
    // was when the index was built.
    bool SnapMatrixValid() const;
    void setSnapMatrixValid(bool value) { fSnapMatrix.setValid(value); }
    TZavPDFEntitySet EntitySet() const { return fEntitySet; }
    int FirstEntity() const { return fFirstEntity; }
    void setFirstEntity(int value);
    int LastEntity() const { return fLastEntity.FEntityNumber; }
    void setLastEntity(int value);
    const std::vector<int> &EntityList() const { return fEntityList; }
    bool EnableResizeTimer() const { return FEnableResizeTimer; }
    void setEnableResizeTimer(bool value) { FEnableResizeTimer = value; }
    bool Zooming() const { return FZooming; }
    TAdvFormStyler *FormStyler() const { return fFormStyler; }
    void setFormStyler(TAdvFormStyler *value) { fFormStyler = value; }
    QTimer *WheelTimer() const { return fWheelTimer; }
    QTimer *SnapMatrixTimer() const { return fTimPanZoom; }
    QPoint WheelMousePos() const { return fWheelMousePos; }
    int WheelCount() const { return fWheelCount; }

protected:
    void wheelEvent(QWheelEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void wheelTimerFired();
    void snapTimerFired();
    void wheel(const QPoint &MousePos, int step);
    void wheelSteps(int delta, const QPoint &pos);
    // Forgets the wheel clicks collected and not yet made into a zoom.
    void dropPendingWheel();
    void forgetHighlight() { fLastEntity.FEntityNumber = -1; }
    // The kinds of entity the snap index holds for a strictness and a kind of takeoff.
    static TZavPDFEntitySet entitySetFor(int selectEntity, TViewerTakeoffMode mode);
    // Marks the snap index stale when that strictness and kind would index other entities.
    void forgetIndexOfOtherEntities(int selectEntity, TViewerTakeoffMode mode);
    void highlightClosest();
    void zoomResized(double newZoom, const QRect &screenRect);
    TZavPDFLibrary *library() const;

    // Where an indexed entity lies on screen, path and control points alike, so that the pointer
    // finds the curves it is on between their points.
    // What the snap index was built on: the page shown and where it lay on screen.
    struct SnapIndexView
    {
        QString File;
        int Document = -1;
        int Page = 0;
        int Rotation = 0;
        QRect Picture;
        QRect Dest;
        double Zoom = 0;
        // The index covers the viewer as large as it was: a wider one shows points it lacks.
        QSize Area;
        bool operator==(const SnapIndexView &) const = default;
    };
    SnapIndexView shownView() const;

    struct SnapOutline
    {
        int Layer = -1;
        int EntityNo = -1;
        QRect Box;
    };

    TFClosestPoint fClosestPt;
    TZavPDFEntitySet fEntitySet;
    std::vector<SnapOutline> fSnapOutlines;
    bool fGetting = false;
    int fFirstEntity = -1;
    TZavPDFEntity fLastEntity;
    std::vector<int> fEntityList;
    TZavPDFEntity fWorkingEntity;
    QPointer<TAdvFormStyler> fFormStyler;
    TZavSnapMatrix fSnapMatrix;
    SnapIndexView fSnapView;
    QTimer *fWheelTimer = nullptr;
    QTimer *fTimPanZoom = nullptr;
    bool FEnableResizeTimer = false;
    bool FZooming = false;
    QPoint fWheelMousePos{-1, -1};
    int fWheelCount = 0;
    int fWheelRemainder = 0;
};
