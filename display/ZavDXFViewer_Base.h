#pragma once
// The CAD viewer over a picture the open dialog loaded: the page (a sheet set's layout), the
// contract's layer, layout, entity and drawing-information answers, object snapping kept in step
// with the viewer's snap settings, the entity under the pointer with its highlight drawn through
// the owner, its outline points handed to the owner, and the drawing's external references.
#include "display/ZavCustomDXFViewer.h"
#include "display/ZavViewerAccess.h"

#include <vector>

#include "dialogs/ZavAdvControls.h"

struct TXRefInfo
{
    QString FileName; // without folder
    bool Loaded = false;
    QString Path; // its folder
};
using TXRefCollection = std::vector<TXRefInfo>;

using TOnImportEntity = std::function<void(const cad::CadEntity *AEntity, bool &UseEntity, QObject *Sender)>;
using TOnAfterImportEntity = std::function<void(const cad::CadEntity *AEntity, int AIndex, QObject *Sender)>;
using TOnHandleFeet = std::function<void(double AInput, double &AOutput, QObject *Sender)>;

class TZavDXFViewer_Base : public TZavCustomDXFViewer, public TZavCADViewerAccess
{
    Q_OBJECT
public:
    // The entity under the pointer at the last conversion, with its transform into the drawing.
    struct TFClosestPoint
    {
        const cad::CadEntity *Entity = nullptr;
        const cad::CadContainer *Container = nullptr;
        cad::TFMatrix Matrix;
        int Layer = -1; // the layer it is drawn on
        int Flag = 0;
        double X = 0, Y = 0, Z = 0;
        cad::TFPoint ptReal() const { return cad::TFPoint{X, Y, Z}; }
    };

    explicit TZavDXFViewer_Base(QWidget *parent = nullptr);

    // Added virtual operations.
    virtual void CountEntitiesByLayer();
    virtual void setFormStyler(TAdvFormStyler *value) { fFormStyler = value; }

    // The CAD line.
    int LayoutCount() const override;
    int DefaultLayoutIndex() const override;
    const cad::CadLayout *getLayouts(int Index) const override;
    const cad::CadLayout *CurrentLayout() const override;
    void ChangeLayout(const cad::CadLayout *newLayout) override;
    bool DisplayColor() const override;
    void setDisplayColor(bool value) override;
    bool DisplayWeighted() const override;
    void setDisplayWeighted(bool value) override;
    void DrawRect(QPainter &theCanvas, const cad::TFRect &SourceRect, const QRect &DestRect, bool Rotated) override;

    // The contract.
    void setFileNamePaged(const QString &AFileName, int APage, std::shared_ptr<cad::CadDrawing> ACADGraphic) override;
    using TZavCustomDXFViewer::setFileNamePaged;
    cad::TFRect DrawingRectangle() const override;
    TZavRealPoint DrawingExtents() const override;
    TZavRealPoint DrawingOrigin() const override;
    QString DrawingInfo() const override;
    bool DrawingLoadError() const override { return !fLoadError.isEmpty(); }
    bool Error(QString &ErrorMess) override;
    int DpiX() const override { return 100; }
    void setDpiX(int) override { }
    int DpiY() const override { return 100; }
    void setDpiY(int) override { }
    double FitScale() const override { return 1; }
    QPoint ViewerSize() const override;
    void setEntitySnap(bool value) override;
    void setSelectEntityEnable(bool value) override;
    void setTakeoffMode(TViewerTakeoffMode value) override;
    void setRotation(int value) override;
    void ResetDrawing() override;
    void BeginUpdate() override;
    void EndUpdate() override;
    void Invalidate() override;
    void InvalidateControl() override;
    void setPaintInhibit(bool value) override;
    int LayerCount() const override;
    QString getLayerName(int Index) const override;
    bool getLayerVisible(int Index) const override;
    void setLayerVisible(int Index, bool value) override;
    rtl::TColor getLayerColor(int Index) const override;
    bool getHasEntities(int ALayer) const override;
    void UpdateLayersVisible(QString &AVisibility) override;
    cad::TFPoint GetDrawingCoords(int ACoordX, int ACoordY, QString &AUnits) override;
    bool GetCurvePoint(int ACoordX, int ACoordY, cad::TFPoint &APoint) override;
    void ResetSelectedEntity(bool APaint) override;
    void IterateEntityPoints() override;
    QString EntityType() const override;
    int EntityCount() const override;
    void DoAutoScroll(TZavScrollMode AScrollMode) override;

    // What the layer panel and the drawing cache ask.
    std::shared_ptr<cad::CadDrawing> CADGraphic() const override;
    bool getIsFrozen(int Index) const override;
    void FreezeLayer(int ALayer, bool AFreeze) override;
    void UpdateLayout() override;
    bool LayerChangeInhibit() const override { return FLayerChangeInhibit; }
    void setLayerChangeInhibit(bool value) override;

    QString CreateFrozenLayerString() const;
    void FreezeLayers(QString ALayersFrozen);
    const cad::CadLayer *getLayer(int Index) const;
    int getLayerIndex(const cad::CadLayer *ALayer) const;
    bool EnableHatches() const;
    void setEnableHatches(bool value);
    int EntitiesCount() const;
    bool DisplayWhiteBackground() const;
    void setDisplayWhiteBackground(bool value);
    bool CustomDraw() const { return false; }
    void setCustomDraw(bool) { }
    const TXRefCollection &ExternalReferences();
    QString XRefSearchPaths() const;
    double getSelectedEntityElevation(bool AIsContour) const;
    // The elevation of an entity of the entity walk under way (in its transform), or of the
    // layout shown.
    double getEntityElevation(const cad::CadEntity *AEntity, bool AIsContour) const;
    void SetClosestEntity(const cad::CadEntity *AEntity);
    void IterateEntities();

    const TFClosestPoint &ClosestPoint() const { return fClosestPt; }
    const cad::CadEntity *SelectedEntity() const { return fClosestPt.Entity; }
    const TFClosestPoint &HighlightedEntity() const { return fLastEntity; }
    bool ShowElevation() const { return FShowElevation; }
    void setShowElevation(bool value) { FShowElevation = value; }
    int PenWidth() const { return FPenWidth; }
    TAdvFormStyler *FormStyler() const { return fFormStyler; }
    // The starting matrix of entity walks, turned with the view.
    const cad::TFMatrix &IterationMatrix() const { return fIterationMatrix; }

    TNotifyEvent OnEntityCountChange;
    TOnHandleFeet OnHandleFeet;
    TOnImportEntity OnImportEntity;
    TOnAfterImportEntity OnAfterImportEntity;

protected:
    // The entity's outline points after its transform, for highlighting, walks and counts.
    std::vector<cad::TFPoint> OutlinePoints(const TFClosestPoint &pick) const;
    void Highlight(const TFClosestPoint &pick);
    void SetSnapMode();
    void SetIterationMatrix(int rotation);
    bool LayerShown(int layer) const;
    bool HasPicture() const;
    // Re-lays the picture after its layers changed, unless that is held back.
    void LayersChanged();

    TFClosestPoint fClosestPt;
    TFClosestPoint fLastEntity;
    bool fDisplayWeighted = true;
    bool FLayerChangeInhibit = false;
    QPointer<TAdvFormStyler> fFormStyler;
    bool FShowElevation = true;
    TXRefCollection fXRefCollection;
    std::vector<int> FEntitiesByLayer;
    int FPenWidth = 0;
    cad::TFMatrix fIterationMatrix;
    // The entity walk's current container and transform, while a walk runs.
    const cad::CadContainer *fWalkContainer = nullptr;
    cad::TFMatrix fWalkMatrix;
    bool fHatches = true;
    bool fMonochrome = false;
    QString fLoadError;
};
