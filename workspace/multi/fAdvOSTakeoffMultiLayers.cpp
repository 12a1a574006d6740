/*
 * Fills and shows the layer panel for CAD and PDF drawings and runs the mode in which layers are
 * picked on the drawing. The panel keeps no text of its own for the drawing: through its callbacks
 * it reads and writes visibility in the draw list and the frozen layers in the drawing list.
 * buildLayerSelection must run before the layer menu is used, because it creates the command
 * object that the menu items and the popup handler share. actSelectLayersExecute enters and leaves
 * the mode, keeping the earlier settings in fLayerSelectionMemory in between.
 */
#include "workspace/multi/fAdvOSTakeoffMulti.h"

#include "display/ZavAdvDXFViewer.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavLayerPanel_II.h"
#include "display/ZavRubberband.h"
#include "workspace/multi/CadDisplayRules.h"
#include "workspace/prompts/dlgXRefs.h"

#include <QAction>
#include <QMenu>
#include <QSplitter>

namespace {

// The rubber band has this colour only while layers are being selected; leaving the mode sets it
// to black.
constexpr rtl::TColor kLayerSelectionBand = 0x0000FF;

} // namespace

// The layer panel shows the layers of the drawing on show with the drawing's stored visibility.
void TfrmAdvOSTakeoffMulti::FillCADLayerPanel()
{
    // The display settings go first, so the check marks and the hatch state already belong to this
    // drawing when its layers are listed.
    ApplyCADDisplay();
    // The stored text is handed to the panel in a local variable, and what the variable holds
    // afterwards is stored back, so the draw list and the panel start from the same visibility.
    QString visibility = ZavDrawListOS1->LayersVisible();
    LayerPanel->HandleCADLayers(DXFViewer, visibility, false, actViewLayerList->isChecked());
    ZavDrawListOS1->setLayersVisible(visibility);
    // Without rows there is nothing to pick, so both layer actions are disabled.
    const bool rows = LayerPanel->ButtonCount() > 0;
    actLayers->setEnabled(rows);
    actSelectLayers->setEnabled(rows);
    ApplyLayerPanelVisibility();
    DXFViewer->Invalidate();
}

// A page that is not vector has no layers to list. In that case only the panel's visibility is
// refreshed, and the stored text and the layer actions stay untouched.
void TfrmAdvOSTakeoffMulti::FillPDFLayerPanel(bool AShow)
{
    if (!LEADViewer->IsVector()) {
        ApplyLayerPanelVisibility();
        return;
    }
    QString visibility = ZavDrawListOS1->LayersVisible();
    // The page is set before the panel is filled, so that the panel already knows which page the
    // layers belong to.
    LayerPanel->setPage(ZavDrawListOS1->Page());
    LayerPanel->HandlePDFLayers(LEADViewer, visibility, AShow);
    ZavDrawListOS1->setLayersVisible(visibility);
    const bool rows = LayerPanel->ButtonCount() > 0;
    actLayers->setEnabled(rows);
    actSelectLayers->setEnabled(rows);
    ApplyLayerPanelVisibility();
}

// The one place that shows or hides the panel. It has to be called again whenever the takeoff
// mode, the list's check mark or the kind of drawing changes, since it reads them all afresh.
// HasLayers is asked only of a vector page.
void TfrmAdvOSTakeoffMulti::ApplyLayerPanelVisibility()
{
    const bool visible =
        LayerPanelVisible(TabletAction() != taNone, actViewLayerList->isChecked(), ZavDrawListOS1->ViewerType(),
                          LEADViewer->IsVector() && LEADViewer->HasLayers());
    LayerPanel->setVisible(visible);
}

void TfrmAdvOSTakeoffMulti::buildLayerSelection()
{
    // The drawing keeps the layer texts the panel changes.
    LayerPanel->OnCloseClick = [this](QObject *) {
        // setChecked does not emit triggered, so the panel's visibility is applied here directly.
        actViewLayerList->setChecked(false);
        ApplyLayerPanelVisibility();
    };
    LayerPanel->OnGetLayerVisibility = [this](QString &visible, QObject *) {
        visible = ZavDrawListOS1->LayersVisible();
    };
    LayerPanel->OnUpdateLayerVisibility = [this](const QString &visible, QObject *) {
        ZavDrawListOS1->setLayersVisible(visible);
    };
    // Frozen layers belong to the drawing list, which can be absent: reading then gives an empty
    // text, and the update below is dropped.
    LayerPanel->OnGetLayerFreeze = [this](QString &frozen, QObject *) {
        frozen = DrawingList() ? DrawingList()->LayersFrozen() : QString();
    };
    LayerPanel->OnUpdateLayerFreeze = [this](const QString &frozen, QObject *) {
        if (DrawingList())
            DrawingList()->setLayersFrozen(frozen);
    };
    // Snap points worked out for the PDF page no longer hold once its layers change, so they are
    // marked for renewal. Nothing is done while another viewer is selected.
    LayerPanel->OnInvalidateSnapMatrix = [this](QObject *) {
        if (fSelectedViewer == LEADViewer)
            LEADViewer->setSnapMatrixValid(false);
    };
    // Shared by the three click callbacks below; it repaints only when the PDF viewer is the
    // selected one.
    const auto repaintPdf = [this](QObject *) {
        if (fSelectedViewer == LEADViewer)
            LEADViewer->Invalidate();
    };
    LayerPanel->OnLayerClick = [repaintPdf](int, bool, QObject *sender) { repaintPdf(sender); };
    LayerPanel->OnShowAllClick = repaintPdf;
    LayerPanel->OnShowNoneClick = repaintPdf;

    // The commands keep working on this panel and this draw list, so both must outlive them.
    fLayerCommands.emplace(*LayerPanel, *ZavDrawListOS1);
    fLayerCommands->RubberbandOff = [this] { RubberbandOff(); };
    // Builds one menu item for a command given as a member pointer. The viewer is chosen when the
    // item is clicked, not when the menu is built, so the same item serves CAD and PDF drawings.
    // The lambda copies the pointer and stays valid after this helper returns.
    auto item = [this](const QString &caption, void (LayerSelectionCommands::*command)()) {
        QAction *a = apmSelectLayer->addAction(caption);
        connect(a, &QAction::triggered, this, [this, command] {
            if (fSelectedViewer == DXFViewer)
                fLayerCommands->SelectCad(DXFViewer);
            else
                fLayerCommands->SelectPdf(LEADViewer);
            ((*fLayerCommands).*command)();
        });
        return a;
    };
    apmSelectLayerHideOtherLayers = item(QStringLiteral("Hide Other Layers"), &LayerSelectionCommands::HideOtherLayers);
    apmSelectLayerHideLayer = item(QStringLiteral("Hide Layer"), &LayerSelectionCommands::HideLayer);
    apmSelectLayerShowAll = item(QStringLiteral("Show All"), &LayerSelectionCommands::ShowAll);
    apmSelectLayerFreezeOtherLayers =
        item(QStringLiteral("Freeze Other Layers"), &LayerSelectionCommands::FreezeOtherLayers);
    apmSelectLayerFreezeLayer = item(QStringLiteral("Freeze Layer"), &LayerSelectionCommands::FreezeLayer);
    apmSelectLayerThawAllLayers = item(QStringLiteral("Thaw All Layers"), &LayerSelectionCommands::ThawAllLayers);
    apmSelectLayer->addSeparator();
    apmSelectLayerAddLayertoList =
        item(QStringLiteral("Add Layer to Display List"), &LayerSelectionCommands::AddLayerToList);
    apmSelectLayerClearList = item(QStringLiteral("Clear Display List"), &LayerSelectionCommands::ClearList);
    apmSelectLayer->addSeparator();
    apmSelectLayerShowList = item(QStringLiteral("Show Display List"), &LayerSelectionCommands::ShowList);
    apmSelectLayerHideDisplayList = item(QStringLiteral("Hide Display List"), &LayerSelectionCommands::HideList);
    apmSelectLayerThawDisplayList = item(QStringLiteral("Thaw Display List"), &LayerSelectionCommands::ThawList);
    apmSelectLayerFreezeDisplayList = item(QStringLiteral("Freeze Display List"), &LayerSelectionCommands::FreezeList);
    apmSelectLayer->addSeparator();
    apmSelectLayerCancel = apmSelectLayer->addAction(QStringLiteral("Cancel"));
    // Triggering the checkable action flips its mark to off, so actSelectLayersExecute takes its
    // restoring branch.
    connect(apmSelectLayerCancel, &QAction::triggered, this, [this] { actSelectLayers->trigger(); });
    connect(apmSelectLayer, &QMenu::aboutToShow, this, [this] { apmSelectLayerPopup(); });
    onExecute(actSelectLayers, [this] { actSelectLayersExecute(); });
}

// The layers dialog keeps its place in the window's settings file.
void TfrmAdvOSTakeoffMulti::ShowLayersDialog()
{
    LayerPanel->INIFile = INIFile();
    LayerPanel->INISection = QStringLiteral("Layers Dialog");
    LayerPanel->UseINI = true;
    LayerPanel->Theme = Theme();
    LayerPanel->ShowDialog();
}

// The external references of the CAD drawing on show, listed in a dialog of their own.
void TfrmAdvOSTakeoffMulti::ShowExternalReferences()
{
    // exec blocks until the dialog is closed, so it can live on the stack, and its list must be
    // complete before that call.
    Tdlg_XRefs dialog(this);
    dialog.setWindowTitle(QStringLiteral("External References"));
    dialog.setINIFile(INIFile());
    dialog.setUseINI(true);
    dialog.SetTheme(Theme());
    dialog.HelpFile = HelpFile;
    dialog.HelpContext = 7130;
    for (const TXRefInfo &reference : DXFViewer->ExternalReferences())
        dialog.XRefCollection.append({reference.FileName, reference.Loaded, reference.Path});
    dialog.exec();
}

// Runs just before the menu opens. The viewer must be chosen first, because MenuInputs describes
// the selection the commands currently work on. Show All, Thaw All Layers and Cancel are not given
// an enabled state here.
void TfrmAdvOSTakeoffMulti::apmSelectLayerPopup()
{
    if (fSelectedViewer == DXFViewer)
        fLayerCommands->SelectCad(DXFViewer);
    else
        fLayerCommands->SelectPdf(LEADViewer);
    const LayerMenuState s = LayerMenuFor(fLayerCommands->MenuInputs());
    apmSelectLayerAddLayertoList->setEnabled(s.addLayer);
    apmSelectLayerHideLayer->setEnabled(s.hideLayer);
    apmSelectLayerHideOtherLayers->setEnabled(s.hideOtherLayers);
    apmSelectLayerFreezeLayer->setEnabled(s.freezeLayer);
    apmSelectLayerFreezeOtherLayers->setEnabled(s.freezeOtherLayers);
    apmSelectLayerShowList->setEnabled(s.showList);
    apmSelectLayerHideDisplayList->setEnabled(s.hideList);
    apmSelectLayerClearList->setEnabled(s.clearList);
    apmSelectLayerFreezeDisplayList->setEnabled(s.freezeList);
    apmSelectLayerThawDisplayList->setEnabled(s.thawList);
    // The five freeze and thaw items appear or disappear together, apart from whether each is
    // enabled.
    for (QAction *a : {apmSelectLayerFreezeDisplayList, apmSelectLayerFreezeOtherLayers, apmSelectLayerFreezeLayer,
                       apmSelectLayerThawDisplayList, apmSelectLayerThawAllLayers})
        a->setVisible(s.freezeItemsVisible);
}

// The check mark of "Select Layers" has already moved when this runs.
void TfrmAdvOSTakeoffMulti::actSelectLayersExecute()
{
    TZavCustomViewer *v = fSelectedViewer;
    if (!v)
        return;
    if (actSelectLayers->isChecked()) {
        // Taken before anything else changes, because the lines below overwrite all four values.
        // Entering from taArea with point snapping on stores both; the mode then becomes
        // taSelectLayer with snapping off, and leaving brings back taArea and snapping.
        fLayerSelectionMemory = LayerSelectionMemory{TabletAction(), v->SelectEntity(), actSelectEntity->isChecked(),
                                                     actSnapEntityPoint->isChecked()};
        // Object selection is ended through its own action, so that its handler runs as if the
        // user had switched it off.
        if (actSelectObject->isChecked())
            actSelectObject->trigger();
        actZoomPanOff->trigger();
        ZavRubberband->setLineColor(kLayerSelectionBand);
        actSelectEntity->setChecked(true);
        actSnapEntityPoint->setChecked(false);
        // The viewer has its own snap and selection flags beside the check marks, so the two are
        // set together here and again on leaving.
        v->setEntitySnap(false);
        v->setSelectEntityEnable(true);
        v->setSelectEntity(kSelectEntityLayers);
        v->setViewPopupMenu(apmSelectLayer);
        Takeoff().State.mode = taSelectLayer;
        // Each selection starts with an empty display list; layers added in an earlier one are not
        // carried over.
        fLayerCommands->ClearList();
        v->setTakeoffMode(tm_SelectLayer);
        Takeoff().State.mouseAction = osm_Draw;
    } else {
        RubberbandOff();
        ZavRubberband->setLineColor(rtl::clBlack);
        // The usual view menu returns here; the menu is not part of the remembered state.
        v->setViewPopupMenu(popView);
        Takeoff().State.mode = fLayerSelectionMemory.mode;
        v->setSelectEntity(fLayerSelectionMemory.strictness);
        actSelectEntity->setChecked(fLayerSelectionMemory.selectEntity);
        v->setSelectEntityEnable(fLayerSelectionMemory.selectEntity);
        actSnapEntityPoint->setChecked(fLayerSelectionMemory.snapEntityPoint);
        v->setEntitySnap(fLayerSelectionMemory.snapEntityPoint);
        v->Invalidate();
    }
    // Both branches end here, after the mode has changed, so that the display and the drawing
    // actions follow the new mode.
    UpdateDisplay();
}
