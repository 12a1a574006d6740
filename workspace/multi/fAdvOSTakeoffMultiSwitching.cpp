#include "workspace/multi/fAdvOSTakeoffMulti.h"

#include "display/ZavAdvDXFViewer.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavLayerPanel_II.h"
#include "display/ZavRubberband.h"
#include "model/zavannotate.h"
#include "workspace/scale/ScaleFormModel.h"
#include "workspace/takeoff/TakeoffSnap.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <algorithm>

void TfrmAdvOSTakeoffMulti::SelectViewer(TZavCustomViewer *Value)
{
    if (!Value)
        return;
    LEADViewer->setVisible(Value == LEADViewer);
    DXFViewer->setVisible(Value == DXFViewer);
    const bool cad = Value == DXFViewer;
    const bool vector = ZavDrawListOS1->ViewerType() == tv_Vector && LEADViewer->IsVector();
    atbCAD->setVisible(cad);
    mnuCAD->menuAction()->setVisible(cad);
    atbVector->setVisible(vector && !cad);
    mnuVector->menuAction()->setVisible(vector && !cad);
    actViewLayerList->setEnabled(cad || vector);
    actSelectLayers->setEnabled(actViewLayerList->isEnabled());
    actLayers->setEnabled(actViewLayerList->isEnabled() && !actViewLayerList->isChecked());

    fSelectedViewer = Value;
    if (LayerPanel->Viewer() != Value)
        LayerPanel->setViewer(Value);
    LayerPanel->setVisible(actViewLayerList->isEnabled() && actViewLayerList->isChecked());
    LayerPanel->setProperty("helpContext", cad ? 7260 : 6870);
    actSelectEntity->setEnabled(actLayers->isEnabled());
    actSnapEntityPoint->setEnabled(actLayers->isEnabled());
    ApplyTakeoffCursor();

    ZavDrawListOS1->setPaintBox(TZavLinkedControl{[Value] { return Value->size(); }, [Value] { Value->Invalidate(); }});
    ZavDrawListOS1->SetDrawCanvas(Value->DrawCanvas());

    UpdateDrawingActions();
    Value->setShowTakeoffWhilePanning(mnuOptPanningShowTakeoff->isChecked());
    Value->setVisible(true);

    actSelectEntity->setChecked(Value->SelectEntityEnable());
    actSnapEntityPoint->setChecked(Value->EntitySnap());
    if (!Value->SupportsEntitySnap()) {
        if (actSnapEntityPoint->isChecked())
            actSnapEntityPoint->trigger();
        else if (actSelectEntity->isChecked())
            actSelectEntity->trigger();
    }
    Value->raise();
    Value->setDithering(false);
    Value->setAllTools(0, 1, 3, 0);
    Value->setViewScrollBars(actScrollBars->isChecked());

    Annotation1->Canvas = Value->DrawCanvas();
    // The band is painted over the viewer's picture at each paint (connectViewer), not into it.
    ZavRubberband->setCanvas(nullptr);
    ZavRubberband->setBandCount(0);
    if (TZavDrawingListOS *list = DrawingList(); list && list->DrawingIndex() >= 0) {
        Value->setPanWindowHeight(list->PanWindowHeight());
        Value->setPanWindowWidth(list->PanWindowWidth());
    }
    ZavDrawListOS1->IsCAD = cad;
    UpdateTraceSpacing();
    Value->setViewPopupMenu(popView);
    actScrollBars->setEnabled(Value->Enable_ScrollBars());
}

void TfrmAdvOSTakeoffMulti::connectNavigation()
{
    // A button pressed in gives the viewer its tool whatever modifier is held; with none in, the
    // plain pointer takes points again and Shift zooms, Ctrl pans, Ctrl+Shift zooms.
    Navigation.OnViewerTool = [this](ViewerTool tool) {
        if (!fSelectedViewer)
            return;
        const auto t = static_cast<TTool>(tool);
        if (tool == ViewerTool::None)
            fSelectedViewer->setAllTools(0, 1, 3, 1);
        else
            fSelectedViewer->setAllTools(t, t, t, t);
    };
    Navigation.OnZoomRectangle = [this](bool on) {
        if (fSelectedViewer && (!on || fSelectedViewer->SupportsZoomRectangle()))
            fSelectedViewer->setZoomRectangle(on);
    };
}

void TfrmAdvOSTakeoffMulti::ApplyTakeoffCursor()
{
    if (!fSelectedViewer)
        return;
    // Cross/Box 1783, Shadow Cross 1781, Thin Cross 1782, as chosen in the settings.
    TCursor cursor = 1782;
    if (Settings.cursors[0])
        cursor = 1783;
    else if (Settings.cursors[1])
        cursor = 1781;
    fSelectedViewer->setTakeoffCursor(cursor);
}

void TfrmAdvOSTakeoffMulti::SaveEntitySnap()
{
    if (!fSelectedViewer)
        return;
    FSnapToEntityPoint = fSelectedViewer->EntitySnap();
    FSelectEntity = fSelectedViewer->SelectEntityEnable();
}

void TfrmAdvOSTakeoffMulti::ApplyEntitySnap()
{
    if (!fSelectedViewer)
        return;
    fSelectedViewer->setEntitySnap(FSnapToEntityPoint);
    fSelectedViewer->setSelectEntityEnable(FSelectEntity);
    const bool supports = fSelectedViewer->SupportsEntitySnap();
    actSelectEntity->setChecked(fSelectedViewer->SelectEntityEnable() && supports);
    actSnapEntityPoint->setChecked(fSelectedViewer->EntitySnap() && supports);
}

void TfrmAdvOSTakeoffMulti::SnapPoint(TZavRealPoint &P, double X, double Y)
{
    P = {X, Y};
    fEntitySnapBand = false;
    if (!ZavRubberband->Enabled() || DXFViewer->PaintInhibit() || !fSelectedViewer)
        return;
    TZavCustomViewer *v = fSelectedViewer;
    if ((v->EntitySnap() || v->SelectEntityEnable()) && v->SupportsEntitySnap()) {
        ensureSnapIndex();
        const QPoint s = v->PointDrawingToScreen(P);
        QString description;
        const cad::TFPoint snapped = v->GetDrawingCoords(s.x(), s.y(), description);
        P = {snapped.X, snapped.Y};
        sbDigitizer[3]->setText(v->EntityType());
        // The band goes to the snapped point with the square that marks it, before the first
        // point of a figure too.
        fEntitySnapBand = true;
        Takeoff().DrawRubberBandTo(P);
    }
    v->UpdateMagWindow(P);
}

void TfrmAdvOSTakeoffMulti::ensureSnapIndex()
{
    // The raster/PDF viewer builds its index of entity points a moment after the view settles; a
    // point taken before then is snapped against the view as it is now, not left unsnapped.
    if (fSelectedViewer == LEADViewer && LEADViewer->IsVector() && !LEADViewer->SnapMatrixValid())
        LEADViewer->BuildSnapMatrix();
}

void TfrmAdvOSTakeoffMulti::SnapMousePoint(bool Close, TTabletAction Mode, TZavRealPoint &P, double X, double Y)
{
    P = {X, Y};
    if (!fSelectedViewer)
        return;
    TZavCustomViewer *v = fSelectedViewer;
    if (SnapEntityPoint() && v->SupportsEntitySnap() && Mode >= taScale && Mode <= taArea && !Close) {
        ensureSnapIndex();
        const QPoint s = v->PointDrawingToScreen(P);
        QString description;
        const cad::TFPoint snapped = v->GetDrawingCoords(s.x(), s.y(), description);
        P = {snapped.X, snapped.Y};
        // A release takes no point: it only shows where the press went.
        if (fButton != ba_NoButton)
            KeepFigureApart(s, P, {X, Y});
        return;
    }
    const TakeoffState &state = Takeoff().State;
    if ((Mode == taContLine || Mode == taSecLine || Mode == taArea) && !state.firstPoint && !Close) {
        if (cmbAngle->currentIndex() > 0 && cmbAngle->isEnabled())
            P = SnapToAngle(state.rubberBand, X, Y, SnapAngleStep(cmbAngle->currentIndex()));
        else if (cmbGrid->currentIndex() > 0 && cmbGrid->isEnabled())
            P = SnapToGrid(state.rubberBand, X, Y,
                           SnapGridStep(cmbGrid->currentIndex(), ZavDrawListOS1->Units(), ZavDrawListOS1->XRes()));
    }
}

void TfrmAdvOSTakeoffMulti::KeepFigureApart(const QPoint &pointer, TZavRealPoint &P, const TZavRealPoint &raw)
{
    TZavCustomViewer *v = fSelectedViewer;
    const TakeoffController &takeoff = Takeoff();
    const std::vector<TZavRealPoint> taken = takeoff.TakenFigurePoints();
    // Points a screen pixel apart are one point to the user.
    auto onTaken = [&](const TZavRealPoint &p) {
        const QPoint at = v->PointDrawingToScreen(p);
        return std::any_of(taken.begin(), taken.end(), [&](const TZavRealPoint &t) {
            const QPoint d = v->PointDrawingToScreen(t) - at;
            return std::abs(d.x()) <= 1 && std::abs(d.y()) <= 1;
        });
    };
    const bool clash = onTaken(P);
    // A drawn point right under the pointer is the one meant: a vertex of an arc drawn as lines.
    const QPoint off = v->PointDrawingToScreen(P) - pointer;
    const bool underPointer = std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1;
    const bool arcMiddle = takeoff.NextPointIsArcMiddle() && !underPointer;
    if (!arcMiddle && !clash)
        return;
    // An arc's middle is a point on the curve under the pointer, never one of the curve's ends
    // nearby, and no snap puts a figure's point on one it already has.
    cad::TFPoint onCurve;
    if (v->GetCurvePoint(pointer.x(), pointer.y(), onCurve) && !onTaken({onCurve.X, onCurve.Y}))
        P = {onCurve.X, onCurve.Y};
    else if (clash)
        P = raw;
}

bool TfrmAdvOSTakeoffMulti::selectsEntity(TTabletAction mode) const
{
    const bool drawingWithEntities = fSelectedViewer == DXFViewer || ZavDrawListOS1->ViewerType() == tv_Vector;
    return mode >= taCount && mode <= taArea && drawingWithEntities && fSelectedViewer &&
        fSelectedViewer->SelectEntityEnable() && fSelectedViewer->SupportsEntitySnap() && !ZavDrawListOS1->ShowPoints();
}

void TfrmAdvOSTakeoffMulti::HandlePoint(bool Close, double X, double Y)
{
    const TTabletAction mode = TabletAction();
    if (mode == taDeskew) {
        Takeoff().HandlePoint(Close, X, Y);
        return;
    }
    if (selectsEntity(mode)) {
        SelectEntityAsTakeoff();
        return;
    }
    TZavRealPoint p;
    SnapMousePoint(Close, mode, p, X, Y);
    Takeoff().HandlePoint(Close, p.X, p.Y);
    if (mode == taCount && ZavDrawListOS1->NumberPoints)
        InvalidateDrawing();
    if (mode == taCount || mode == taSecLine)
        CheckTakeoffSize();
}

void TfrmAdvOSTakeoffMulti::ScreenToDrawing(const QPoint &screenPoint, TZavRealPoint &p)
{
    p = fSelectedViewer ? fSelectedViewer->PointScreenToDrawing(screenPoint)
                        : TZavRealPoint{double(screenPoint.x()), double(screenPoint.y())};
}

void TfrmAdvOSTakeoffMulti::ViewChanged()
{
    if (fIgnoreSizeChange || !fSelectedViewer)
        return;
    TZavCustomViewer *v = fSelectedViewer;
    ZavDrawListOS1->setZoom(fRestoring ? -1 : v->Scale());
    if (v->Scale() != 0)
        ZavDrawListOS1->setDrawScale(100 / v->Scale());
    ZavDrawListOS1->setOrgX(v->OriginX());
    ZavDrawListOS1->setOrgY(v->OriginY());
    ZavDrawListOS1->setZoomOrigin(v->ZoomOrigin());
    UpdateMultiStatusPanels();
}

void TfrmAdvOSTakeoffMulti::RestoreZoom()
{
    DoRestoreToFullSize();
    if (ZavDrawListOS1->Zoom() != -1 && fSelectedViewer)
        fSelectedViewer->ZoomAt(ZavDrawListOS1->ZoomOrigin().x(), ZavDrawListOS1->ZoomOrigin().y(),
                                ZavDrawListOS1->Zoom());
}

bool TfrmAdvOSTakeoffMulti::WaitForViewer()
{
    mnuDrawing->menuAction()->setVisible(mnuDrawing->menuAction()->isVisible() && LEADViewer->isVisible());
    // A viewer that reports neither a drawing nor an error ends the wait after ViewerWaitMs with
    // a message, instead of holding the window for ever.
    if (!waitForDrawing()) {
        message(QStringLiteral("Open Drawing"),
                QStringLiteral("The drawing did not finish loading in time. Please try opening it again."),
                rtl::TMsgDlgType::mtError, {rtl::mbOK});
        return false;
    }
    return true;
}

void TfrmAdvOSTakeoffMulti::PrepareViewer()
{
    if (fFileType == svft_PDF) {
        if (ZavDrawListOS1->ViewerType() == tv_Vector && !LEADViewer->IsVector())
            ZavDrawListOS1->setViewerType(tv_RasterPDF);
        if (ZavDrawListOS1->ViewerType() == tv_Default) {
            if (LEADViewer->IsVector())
                ZavDrawListOS1->setViewerType(tv_Vector);
            else if (ZavDrawListOS1->ViewerVersion() != 1 && UseAcrobat())
                ZavDrawListOS1->setViewerType(tv_Acrobat);
            else
                ZavDrawListOS1->setViewerType(tv_RasterPDF);
        }
        LEADViewer->setViewerType(ZavDrawListOS1->ViewerType());
        ZavDrawListOS1->ConvertPDF();
    }
    cmbAngle->setCurrentIndex(Settings.snapAngle < cmbAngle->count() ? Settings.snapAngle : 0);
    Takeoff().ChooseSnapAngle(cmbAngle->currentIndex());
    cmbGrid->setCurrentIndex(Settings.snapGrid < cmbGrid->count() ? Settings.snapGrid : 0);
    Takeoff().ChooseSnapGrid(cmbGrid->currentIndex());
    // The measuring resolution follows the drawing now shown.
    OpenTabletContext();
}

void TfrmAdvOSTakeoffMulti::PrepareTakeoff()
{
    TfrmAdvOSTakeoff_Base::PrepareTakeoff();
    if (fSelectedViewer == DXFViewer) {
        const bool metric = ZavDrawListOS1->Units() == kUnitsMetric;
        const double factor = ZavDrawListOS1->Factor();
        QString label;
        if (metric) {
            label = factor == 0 ? QStringLiteral("Factor: Unknown")
                                : QStringLiteral("Factor: ") + ShownFixed(1 / (factor / 1200 / 3.280833), 6, 4);
            if (ZavDrawListOS1->DualScale() && ZavDrawListOS1->FactorY() != 0)
                label += QStringLiteral("-") + ShownFixed(1 / (ZavDrawListOS1->FactorY() / 1200 / 3.280833), 6, 4);
        } else {
            label = QStringLiteral("Factor: ") + ShownFixed(factor / 1200, 10, 4);
            if (ZavDrawListOS1->DualScale())
                label += QStringLiteral("-") + ShownFixed(ZavDrawListOS1->FactorY() / 1200, 10, 4);
        }
        // The display the window mirrors after every event keeps the CAD form, or the next
        // mirror would put the general one back.
        Takeoff().Display.factorLabel = label;
        lblFactor->setText(label);
        sbInfo[3]->setText(lblScale->text() + QStringLiteral("  ") + label);
    }
    fFileSaved = false;
    zoomToolMenu();
    const bool active = TabletAction() != taNone;
    mnuViewPanWindow->setEnabled(active);
    mnuViewMagnifierWindow->setEnabled(active);
    // Every takeoff on a drawing with entities can snap to them and take them whole, whether or
    // not the layer list shows; a scan has nothing to snap to.
    const bool entities = fSelectedViewer && fSelectedViewer->SupportsEntitySnap();
    actSnapEntityPoint->setEnabled(active && entities);
    actSelectEntity->setEnabled(active && entities);
    if (fSelectedViewer) {
        // Re-applied to the viewer by switching off and on again.
        if (actSnapEntityPoint->isEnabled() && actSnapEntityPoint->isChecked())
            fSelectedViewer->setEntitySnap(true);
        if (actSelectEntity->isEnabled() && actSelectEntity->isChecked())
            fSelectedViewer->setSelectEntityEnable(true);
        fSelectedViewer->setPanWindowVisible(false);
        fSelectedViewer->setMagWindowVisible(false);
    }
    fIgnoreViewChanges = false;
    RubberbandOff();
}

void TfrmAdvOSTakeoffMulti::UpdateMultiStatusPanels()
{
    UpdateStatusPanels();
    if (!fSelectedViewer)
        return;
    TZavCustomViewer *v = fSelectedViewer;
    if (v->DrawingLoaded()) {
        v->UpdatePanWindow();
        sbDigitizer[0]->setText(QStringLiteral("Zoom: ") + ShownFixed(v->Scale(), 15, 2));
    }
    if (v->SupportsEntitySnap() && v->SelectEntityEnable())
        sbDigitizer[1]->setText(QStringLiteral("Select Entity"));
    else if (v->SupportsEntitySnap() && v->EntitySnap())
        sbDigitizer[1]->setText(QStringLiteral("Snap: Entity Pt."));
}
