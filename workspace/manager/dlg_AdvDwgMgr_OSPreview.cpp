/*
 * Builds the preview half of the drawing manager and shows the drawing selected in the list.
 * ShowSelectedDrawing drives it: it stores the drawing shown before, drops the viewer, loads the
 * new file through the open dialog, then selects a viewer and fills in the properties. The drawing
 * list's accessors work on its current drawing, so the number has to be set before anything is
 * read or stored. The selected viewer, the last drawing and the file kind are shared state that
 * the toolbars, the layer panel and the saving code depend on.
 */
#include "display/VectorImage.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavLayerPanel_II.h"
#include "display/ZavViewerAccess.h"
#include "display/ZavViewerMouseIF.h"
#include "display/dlg_ShellOpenAdv.h"
#include "model/FileKinds.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/NumberText.h"
#include "workspace/manager/DrawingPreviewRules.h"
#include "workspace/manager/dlg_AdvDwgMgr_OS.h"
#include "workspace/prompts/dlg_AdvNoFile.h"
#include "workspace/prompts/dlg_AdvUpdateDrawing.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// List items carry their drawing number under this role. Code that needs a drawing reads it from
// the item and does not take the row for it.
constexpr int kDrawingRole = Qt::UserRole;

QString folderOf(const QString &fileName)
{
    return rtl::ExtractFilePath(fileName);
}

} // namespace

// Needs the list splitter, both toolbars and the CAD group to exist already. The handlers set here
// look up the viewer and the current drawing when they run, so they stay right as the selection
// changes.
void TdlgAdvDwgMgr_OS::createPreview()
{
    auto *right = new QWidget;
    auto *rightLayout = new QHBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    fLayerSplitter = new QSplitter(Qt::Horizontal, right);
    rightLayout->addWidget(fLayerSplitter);
    LayerPanel = new TZavLayerPanel_II;
    LayerPanel->setMinimumWidth(120);
    setHelpContext(LayerPanel, 4210);
    fLayerSplitter->addWidget(LayerPanel);
    pnlViewers = new QWidget;
    setHelpContext(pnlViewers, 6190);
    auto *viewerLayout = new QVBoxLayout(pnlViewers);
    viewerLayout->setContentsMargins(0, 0, 0, 0);
    // One page shows at a time: the raster viewer, the missing-file label, or the CAD viewer that
    // setCADViewer adds later. FileNotFoundShown reads its answer from the current page.
    fViewerStack = new QStackedWidget(pnlViewers);
    viewerLayout->addWidget(fViewerStack);
    fRasterViewer = new TZavAdvVectorViewer;
    fRasterViewer->setViewScrollBars(false);
    fRasterViewer->setSubWindowCaption(QStringLiteral("Scribvane XL"));
    fRasterViewer->setTakeoffCursor(crZavShadowCross);
    fViewerStack->addWidget(fRasterViewer);
    pnlFileNotFound = new QLabel(QStringLiteral("File not found"));
    static_cast<QLabel *>(pnlFileNotFound)->setAlignment(Qt::AlignCenter);
    fViewerStack->addWidget(pnlFileNotFound);
    fLayerSplitter->addWidget(pnlViewers);
    fListSplitter->addWidget(right);
    fListSplitter->setSizes({330, 405});
    fRasterViewer->OnStatusChange = [this](QObject *) { viewerStatusChanged(); };

    lblLayouts = new QLabel(QStringLiteral("Layouts:"));
    cmbLayouts = new QComboBox;
    cmbLayouts->setToolTip(QStringLiteral("Select layout"));
    setHelpContext(lblLayouts, 4860);
    setHelpContext(cmbLayouts, 4860);
    tbCAD->addWidget(lblLayouts);
    tbCAD->addAction(Action(QStringLiteral("actLayers")));
    tbCAD->addWidget(cmbLayouts);
    tbCAD->addAction(Action(QStringLiteral("actShowLayers")));
    tbCAD->addAction(Action(QStringLiteral("actHideEmpty")));
    tbCAD->addAction(Action(QStringLiteral("actCADShowHatches")));
    // These are the same action objects as on the CAD toolbar, so their checked and enabled states
    // are shared by both toolbars.
    tbVectorPDF->addAction(Action(QStringLiteral("actLayers")));
    tbVectorPDF->addAction(Action(QStringLiteral("actShowLayers")));
    tbCAD->setVisible(false);
    tbVectorPDF->setVisible(false);
    gbCAD_Dwg->setVisible(false);
    // The signal activated comes from a user's choice only, so loadCAD can set the row without
    // coming back here. The graphic takes the layout number kept in the item, the drawing list the
    // row. With layouts 0, 2 and 5 listed, choosing the second row sets CurrentLayout to 2 and
    // stores 1.
    connect(cmbLayouts, &QComboBox::activated, this, [this](int index) {
        if (!fCADViewer)
            return;
        if (auto *cad = CADAccess(fCADViewer); cad && cad->CADGraphic()) {
            cad->CADGraphic()->CurrentLayout = cmbLayouts->itemData(index).toInt();
            fCADViewer->Invalidate();
        }
        fDrawingList->setLayoutIndex(index);
    });

    // Visibility and freezing are read from and written to the drawing list's current drawing, so
    // the panel's changes land on whichever drawing was last set there.
    LayerPanel->OnGetLayerVisibility = [this](QString &v, QObject *) { v = fDrawingList->LayersVisible(); };
    LayerPanel->OnUpdateLayerVisibility = [this](const QString &v, QObject *) { fDrawingList->setLayersVisible(v); };
    LayerPanel->OnGetLayerFreeze = [this](QString &v, QObject *) { v = fDrawingList->LayersFrozen(); };
    LayerPanel->OnUpdateLayerFreeze = [this](const QString &v, QObject *) { fDrawingList->setLayersFrozen(v); };
    LayerPanel->OnInvalidateSnapMatrix = [this](QObject *) {
        if (fSelectedViewer == fRasterViewer)
            fRasterViewer->setSnapMatrixValid(false);
    };
    auto repaintRaster = [this] {
        if (fSelectedViewer == fRasterViewer)
            fRasterViewer->Invalidate();
    };
    LayerPanel->OnLayerClick = [repaintRaster](int, bool, QObject *) { repaintRaster(); };
    LayerPanel->OnShowAllClick = [repaintRaster](QObject *) { repaintRaster(); };
    LayerPanel->OnShowNoneClick = [repaintRaster](QObject *) { repaintRaster(); };
    LayerPanel->OnCloseClick = [this](QObject *) {
        Action(QStringLiteral("actShowLayers"))->setChecked(false);
        UpdateLayerPanel();
    };

    setActionHandler(QStringLiteral("actDrawingInfo"), [this] { showDrawingInfo(); });
    setActionHandler(QStringLiteral("actZoomInOut"), [this] { zoomTool(Action(QStringLiteral("actZoomInOut")), 1); });
    setActionHandler(QStringLiteral("actZoomSel"), [this] { zoomTool(Action(QStringLiteral("actZoomSel")), 2); });
    setActionHandler(QStringLiteral("actPan"), [this] { zoomTool(Action(QStringLiteral("actPan")), 3); });
    setActionHandler(QStringLiteral("actFitInWindow"), [this] { fitInWindow(); });
    setActionHandler(QStringLiteral("actScrollBars"), [this] {
        if (fSelectedViewer)
            fSelectedViewer->setViewScrollBars(Action(QStringLiteral("actScrollBars"))->isChecked());
    });
    // The layers dialog is offered only while the docked panel is switched off, so the two are not
    // offered together.
    setActionHandler(QStringLiteral("actShowLayers"), [this] {
        QAction *show = Action(QStringLiteral("actShowLayers"));
        Action(QStringLiteral("actLayers"))->setEnabled(show->isEnabled() && !show->isChecked());
        UpdateLayerPanel();
    });
    setActionHandler(QStringLiteral("actLayers"), [this] {
        LayerPanel->INIFile = INIFile();
        LayerPanel->INISection = QStringLiteral("Layers Dialog");
        LayerPanel->ShowDialog();
    });
    setActionHandler(QStringLiteral("actHideEmpty"), [this] {
        LayerPanel->setHideEmptyLayers(!LayerPanel->HideEmptyLayers());
        Action(QStringLiteral("actHideEmpty"))->setChecked(LayerPanel->HideEmptyLayers());
    });
    setActionHandler(QStringLiteral("actCADShowHatches"), [this] {
        const bool on = Action(QStringLiteral("actCADShowHatches"))->isChecked();
        if (fCADViewer)
            fCADViewer->Invalidate();
        fDrawingList->setEnableHatches(on);
    });
}

// Removing the old viewer from the stack does not delete it; it stays with its owner. Null is
// accepted and leaves the dialog without a CAD viewer, in which case ShowSelectedDrawing falls
// back to the raster one.
void TdlgAdvDwgMgr_OS::setCADViewer(TZavCustomViewer *viewer)
{
    if (fCADViewer)
        fViewerStack->removeWidget(fCADViewer);
    fCADViewer = viewer;
    if (viewer) {
        viewer->setViewScrollBars(false);
        viewer->setTakeoffCursor(crZavShadowCross);
        fViewerStack->addWidget(viewer);
        viewer->OnStatusChange = [this](QObject *) { viewerStatusChanged(); };
        viewer->OnSizeChange = [this](QObject *) { viewerStatusChanged(); };
        viewer->OnDraw = [this](QObject *) { paintAnnotations(); };
    }
}

void TdlgAdvDwgMgr_OS::setOpenDialog(TdlgShellOpenAdv *v)
{
    fOpenDialog = v;
    fRasterViewer->setLEADImage(v ? v->LeadImage() : nullptr);
}

void TdlgAdvDwgMgr_OS::setSelectColorDlg(TSelectColorDlg *v)
{
    fSelectColorDlg = v;
}

bool TdlgAdvDwgMgr_OS::HideEmptyLayers() const
{
    return Action(QStringLiteral("actHideEmpty"))->isChecked();
}

void TdlgAdvDwgMgr_OS::setHideEmptyLayers(bool v)
{
    // Put to the opposite and executed, so that it toggles to the value and the panel follows.
    QAction *hide = Action(QStringLiteral("actHideEmpty"));
    // For v true both start at false. The handler then flips the panel to true and copies the
    // panel's state to the action. Since the handler flips the panel and not the action, setting
    // the action alone would leave the panel to decide the result.
    hide->setChecked(!v);
    LayerPanel->setHideEmptyLayers(!v);
    hide->trigger();
}

bool TdlgAdvDwgMgr_OS::ShowScrollBars() const
{
    return Action(QStringLiteral("actScrollBars"))->isChecked();
}

void TdlgAdvDwgMgr_OS::setShowScrollBars(bool v)
{
    Action(QStringLiteral("actScrollBars"))->setChecked(v);
    if (fSelectedViewer)
        fSelectedViewer->setViewScrollBars(v);
}

bool TdlgAdvDwgMgr_OS::FileNotFoundShown() const
{
    return fViewerStack->currentWidget() == pnlFileNotFound;
}

// The setup holds a callback that captures this dialog, so it must not outlive it. The const_cast
// is there because a prompt's owner has to be a non-const widget.
PromptSetup TdlgAdvDwgMgr_OS::promptSetup() const
{
    PromptSetup setup;
    setup.owner = const_cast<TdlgAdvDwgMgr_OS *>(this);
    setup.iniFile = INIFile();
    setup.useRegistry = !UseINI();
    setup.regKey = GetRegKey();
    setup.theme = fStyle;
    setup.font = font();
    setup.helpFile = HelpFile;
    setup.onMessage = [this](const QString &caption, const QString &message, rtl::TMsgDlgType type,
                             rtl::TMsgDlgButtons buttons, int helpContext, rtl::TMsgDlgBtn def, int &result,
                             QObject *) {
        result = ZavMessageDlg->ZavMessageDlg(caption, message, type, buttons, helpContext, def);
    };
    return setup;
}

// Leaves early in several places: nothing to show, the same drawing again, a missing file or a
// failed load. By then the previous viewer has been dropped, so only the paths that select one
// again end with a viewer. Reload forces the file to be loaded even if the drawing has not
// changed.
void TdlgAdvDwgMgr_OS::ShowSelectedDrawing(bool Reload)
{
    // An empty selection counts as one drawing, so the toolbars stay enabled for it; two or more
    // disable them and take the popup menu away.
    FSelectedCount = std::max<int>(1, static_cast<int>(SelectedDrawings().size()));
    const bool single = FSelectedCount == 1;
    tbAnnotate->setEnabled(single);
    tbCAD->setEnabled(single);
    tbVectorPDF->setEnabled(single);
    fMouseIF->setPopupMenu(single ? fDrawingPopup : nullptr);
    fDrawingLoaded = true;

    // This has to come before the viewer is dropped and the drawing number moves on.
    // SaveDrawingChanges works only while the raster viewer is still selected and the list still
    // stands on the drawing being left.
    if (fLastDrawing != -1) {
        storeShownDrawing();
        if (!fIgnoreSaveTest)
            SaveDrawingChanges(fLastDrawing);
    }
    // Kept so that a repeated selection of the same drawing can put its viewer back without
    // loading.
    TZavCustomViewer *previousViewer = fSelectedViewer;
    SelectViewer(nullptr);
    // The flag skips the save test for one call only.
    fIgnoreSaveTest = false;

    if (fIgnoreLBChange || lbDrawings->count() == 0 || !lbDrawings->currentItem()) {
        UpdateLayerPanel();
        return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Makes a nested call stop at the test above while this one is changing the list and its
    // controls. The guard below undoes all three settings on every return path.
    fIgnoreLBChange = true;
    tabDrawings->setUpdatesEnabled(false);
    const auto restore = qScopeGuard([this] {
        tabDrawings->setUpdatesEnabled(true);
        fIgnoreLBChange = false;
        QApplication::restoreOverrideCursor();
    });

    const int drawing = lbDrawings->currentItem()->data(kDrawingRole).toInt();
    fDrawingIndex = drawing;
    fDrawingList->setDrawingNo(drawing);
    QString file = fDrawingList->FileName();
    int page = fDrawingList->Page();
    fFileType = FileTypeOfName(file);
    EnableAnnotationActions(false);
    ShowDrawingProperties(false);

    // The picture is still in its viewer, so only the selection and the properties are put back.
    // The drawing number was set again above, because the properties are read from the current
    // drawing.
    if (drawing == fLastDrawing && !Reload) {
        SelectViewer(previousViewer);
        EnableAnnotationActions(true);
        ShowDrawingProperties(true);
        return;
    }

    // Remembered before the file is looked for, so choosing a missing drawing again does not ask
    // again unless Reload is set.
    fLastDrawing = drawing;
    fAnnotation->Clear();
    if (!QFileInfo::exists(file)) {
        // A missing prompt counts as a refusal. The label is shown unless the user both agrees to
        // browse and RelocateDrawing succeeds.
        const bool browse = ManagerPrompts.MissingFile && ManagerPrompts.MissingFile(promptSetup(), file);
        if (!browse || !RelocateDrawing()) {
            UpdateLayerPanel();
            fViewerStack->setCurrentWidget(pnlFileNotFound);
            return;
        }
        if (fOpenDialog)
            fOpenDialog->setLoadedPage(-1);
        // RelocateDrawing has changed the stored path and perhaps the page, so name, page and kind
        // are all read afresh; the values taken above describe the file that was not found.
        fDrawingList->setDrawingNo(drawing);
        file = fDrawingList->FileName();
        page = fDrawingList->Page();
        fFileType = FileTypeOfName(file);
    }

    // Stays true without an open dialog or for another kind of file; the raster viewer is then
    // selected with whatever it holds.
    bool loaded = true;
    if (fOpenDialog) {
        switch (fFileType) {
        case svft_LEAD:
            loaded = loadRaster(file, page, Reload, fFileType);
            break;
        case svft_CAD:
        case svft_CAD2:
            loaded = loadCAD(file, page, fFileType);
            break;
        case svft_PDF:
            loaded = loadPDF(file, page, Reload);
            break;
        default:
            break;
        }
    }
    if (!loaded)
        return;

    TZavCustomViewer *viewer =
        (fFileType == svft_CAD || fFileType == svft_CAD2) && fCADViewer ? fCADViewer.data() : fRasterViewer;
    // Selected only after loading, because the toolbars are chosen from the viewer type and vector
    // state that the load has just set.
    SelectViewer(viewer);
    restoreToFullSize(viewer);
    // Loading may have left the viewer at 0 or already at the stored rotation. Only a difference
    // is applied, so a picture that is already turned is not turned twice.
    const int stored = fDrawingList->Rotation();
    if (viewer->Rotation() != stored)
        viewer->doRotate(RotationToApply(stored, viewer->Rotation()), rtl::MakeColor(0xFFFFFF));
    viewer->setDpiX(fDrawingList->DpiX());
    viewer->setDpiY(fDrawingList->DpiY());
    cbHidden->setEnabled(true);
    fAnnotation->setText(fDrawingList->getDrawingComments(drawing));
    EnableAnnotationActions(true);
    // This enables scaling and rotating whenever a viewer is selected. The narrower conditions
    // below must therefore follow it, or they would be overwritten.
    ShowDrawingProperties(fSelectedViewer != nullptr);
    // A drawing beyond the end of the counts has no takeoffs: with three counts, drawing 3 gives
    // true. Scaling and rotating are allowed only without takeoffs; rotating also needs a single
    // selection and a kind other than svft_CAD2.
    const bool noTakeoffs = drawing < static_cast<int>(fCellCounts.size()) ? fCellCounts[drawing] == 0 : true;
    QAction *scale = Action(QStringLiteral("actScaleDrawing"));
    scale->setEnabled(fSelectedViewer != nullptr && noTakeoffs);
    Action(QStringLiteral("actRotateDrawing"))->setEnabled(scale->isEnabled() && fFileType != svft_CAD2 && single);
    // Cleared only now, because the load functions still need to know whether this is the first
    // opening when they decide to resize and to store the picture's size.
    fDrawingList->setFirstOpen(false);
    EnableDrawingSettings(noTakeoffs);
    // Comes last, since the panel's visibility depends on the stack's page, the viewer type and
    // the layers found by the load.
    UpdateLayerPanel();
}

// A drawing's stored resolution and size are those its points were measured in: a preview only
// fills them in for a drawing that was never shown, never changes them.
bool TdlgAdvDwgMgr_OS::drawingHasStoredPicture() const
{
    return !fDrawingList->FirstOpen() && fDrawingList->DpiX() > 0 && fDrawingList->DpiY() > 0 &&
        fDrawingList->SizeX() > 0 && fDrawingList->SizeY() > 0;
}

void TdlgAdvDwgMgr_OS::storeImageInfo()
{
    if (drawingHasStoredPicture())
        return;
    TZavVectorImage *image = fOpenDialog->LeadImage();
    fDrawingList->setAcrobat_Multiplier(fOpenDialog->AcrobatMultiplier());
    fDrawingList->setDpiX(image->BitmapXRes());
    fDrawingList->setDpiY(image->BitmapYRes());
    fDrawingList->setSizeX(image->BitmapWidth());
    fDrawingList->setSizeY(image->BitmapHeight());
}

// The limit is worked out from the bitmap's size, so this has to run after loading and any
// resizing.
void TdlgAdvDwgMgr_OS::setImageMaxZoom()
{
    TZavVectorImage *image = fOpenDialog->LeadImage();
    image->setMaxZoom(PreviewMaxZoom(image->BitmapWidth(), image->BitmapHeight()));
}

bool TdlgAdvDwgMgr_OS::loadRaster(const QString &file, int page, bool reload, TsvFileType)
{
    // Cleared first, so a failed load leaves the viewer marked as holding no drawing.
    fRasterViewer->setDrawingLoaded(false);
    if (!fOpenDialog->LoadLead(file, page))
        return false;
    // On a reload of a picture the dialog still holds, the viewer starts at the stored rotation
    // and ShowSelectedDrawing finds nothing to turn. A file read again is set back to 0 below and
    // is turned there.
    fRasterViewer->setRotation(reload ? fDrawingList->Rotation() : 0);
    if (fOpenDialog->Reloaded() || fDrawingList->FirstOpen()) {
        fRasterViewer->setRotation(0);
        // A file put in the drawing's place at another resolution is shown in the drawing's grid,
        // as the takeoff window shows it.
        double multiplier = fDrawingList->FirstOpen()
            ? -1.0
            : RasterGridMultiplier(fDrawingList->DpiX(), fDrawingList->Acrobat_Multiplier(),
                                   fOpenDialog->LeadImage()->InfoXRes());
        // A stored multiplier of 0 or -1 records no resize: the sheet is shown at its file's size,
        // as the takeoff window shows it.
        if (OnResizeTif && (multiplier > 0 || fDrawingList->FirstOpen()))
            OnResizeTif(multiplier, this);
        // storeImageInfo copies the multiplier from the dialog, so it must be set there first.
        // Both follow the resize, so that the sizes stored are those of the resulting bitmap.
        fOpenDialog->setAcrobatMultiplier(multiplier);
        storeImageInfo();
    }
    fRasterViewer->setLEADImage(fOpenDialog->LeadImage());
    // A drawing the dialog still held is as loaded as one it read again.
    fRasterViewer->setDrawingLoaded(true);
    setImageMaxZoom();
    return true;
}

bool TdlgAdvDwgMgr_OS::loadCAD(const QString &file, int page, TsvFileType kind)
{
    // Referenced drawings are looked for while the file loads, so the search paths have to be in
    // place beforehand.
    fOpenDialog->SetXRefSearchPath(fDrawingList->getXRefSearchPaths(fDrawingIndex));
    if (!fOpenDialog->LoadCAD(file, page, true))
        return false;
    // Without a CAD viewer the load still counts as done, and the caller shows the raster viewer.
    if (!fCADViewer)
        return true;
    fCADViewer->BeginUpdate();
    const auto end = qScopeGuard([this] { fCADViewer->EndUpdate(); });
    fCADViewer->setFileNamePaged(file, page, fOpenDialog->CADGraphic());
    Action(QStringLiteral("actCADShowHatches"))->setChecked(fDrawingList->EnableHatches());
    // For svft_CAD2 the layout box is hidden but still filled, because the row for the loaded page
    // is looked up in it below.
    const bool layouts = kind != svft_CAD2;
    lblLayouts->setVisible(layouts);
    cmbLayouts->setVisible(layouts);
    cmbLayouts->clear();
    if (auto graphic = fOpenDialog->CADGraphic()) {
        for (int i : graphic->nonEmptyLayouts())
            cmbLayouts->addItem(graphic->Layouts[i].Name, i);
    }
    // Pages count from 1 and rows from 0, so loaded page 3 gives row 2. Where layouts are offered
    // the stored row replaces this; a stored -1 means none was chosen yet, and the dialog's
    // default is stored first.
    int item = fOpenDialog->LoadedPageCAD() - 1;
    if (layouts) {
        if (fDrawingList->LayoutIndex() == -1)
            fDrawingList->setLayoutIndex(fOpenDialog->DefaultLayout());
        item = fDrawingList->LayoutIndex();
    }
    // A row outside the box is passed over, for instance when the file now has fewer layouts than
    // when the row was stored. The graphic then keeps the layout it was loaded with.
    if (item >= 0 && item < cmbLayouts->count()) {
        cmbLayouts->setCurrentIndex(item);
        if (auto graphic = fOpenDialog->CADGraphic())
            graphic->CurrentLayout = cmbLayouts->itemData(item).toInt();
    }
    fCADViewer->setDrawingLoaded(true);
    applyCADLayers();
    if (fOpenDialog->Reloaded())
        fCADViewer->setRotation(0);
    return true;
}

// The drawing's stored viewer type chooses how the page is read. Each branch that succeeds goes on
// to the common end, which stores the picture's data where needed, hands the image to the raster
// viewer and records the type used.
bool TdlgAdvDwgMgr_OS::loadPDF(const QString &file, int page, bool reload)
{
    fRasterViewer->setDrawingLoaded(false);
    fRasterViewer->setRotation(reload ? fDrawingList->Rotation() : 0);
    // Acrobat needs both its own availability and fUseAcrobat, which a Yes to the question below
    // switches off.
    fOpenDialog->EnableAcrobat = fOpenDialog->AcrobatEnabled() && fUseAcrobat;
    fOpenDialog->setAcrobatMultiplier(fDrawingList->Acrobat_Multiplier());
    // The page is previewed at the resolution its points were measured at; a drawing never shown
    // yet is rendered at the automatic one.
    const int dpi = drawingHasStoredPicture() ? fDrawingList->DpiX() : -1;
    // Only a result of exactly 1 counts as success. The page, the resolution and the file are
    // captured by reference, so this must be used inside this call.
    auto loadVector = [&] { return fOpenDialog->LoadVector(file, page, dpi, false) == 1; };
    // A page shown as a vector document lists its layers whatever kind the drawing was stored as:
    // a drawing never shown in the takeoff window is stored with the default kind, and its panel
    // would otherwise say it has no layers.
    auto vectorLayers = [&] {
        fRasterViewer->setLEADImage(fOpenDialog->LeadImage());
        applyPDFLayers(page);
    };
    switch (fDrawingList->ViewerType()) {
    case tv_Default:
        if (!loadVector())
            return false;
        fRasterViewer->setViewerType(tv_Vector);
        vectorLayers();
        break;
    case tv_Acrobat:
        if (fOpenDialog->AcrobatEnabled()) {
            const QString text = QStringLiteral("The drawing you have selected (") + file +
                QStringLiteral(") was previously opened with Adobe Acrobat. ") +
                QStringLiteral("Opening drawings with Acrobat does not provide vector capablities. ") +
                QStringLiteral("Brennaveld recommends opening all PDF's with vector capabilities. ") +
                QStringLiteral("Press Yes to open PDF's with vector capabilities.") +
                QStringLiteral("Press No to continue to use Acrobat to open PDF's.");
            // Any answer but No counts as Yes: Acrobat is switched off and the page is loaded as
            // vector by the next case. fUseAcrobat keeps the choice for later PDFs.
            if (ZavMessageDlg->ZavMessageDlg(QStringLiteral("Open Drawing"), text, rtl::TMsgDlgType::mtConfirmation,
                                             {rtl::mbYes, rtl::mbNo}, 0, rtl::mbYes) == rtl::mrNo) {
                if (!fOpenDialog->LoadPDF(file, page))
                    return false;
                fRasterViewer->setViewerType(tv_Acrobat);
                // Leaves the switch only; the steps after it run for an Acrobat page too.
                break;
            }
            fUseAcrobat = false;
            fOpenDialog->EnableAcrobat = false;
        }
        // Reached after Yes, and also with no question asked when Acrobat is not enabled.
        [[fallthrough]];
    case tv_RasterPDF:
        if (!loadVector())
            return false;
        fRasterViewer->setViewerType(tv_Vector);
        vectorLayers();
        restoreToFullSize(fRasterViewer);
        break;
    case tv_Vector:
        fOpenDialog->setDoNotParse(false);
        if (!loadVector())
            return false;
        fRasterViewer->setLEADImage(fOpenDialog->LeadImage());
        fRasterViewer->setRotation(0);
        fRasterViewer->setDrawingLoaded(true);
        fRasterViewer->setViewerType(tv_Vector);
        applyPDFLayers(page);
        break;
    default:
        fOpenDialog->setUsePDFEngine(false);
        if (!fOpenDialog->LoadLead(file, page))
            return false;
        fRasterViewer->setViewerType(tv_Raster);
        if (fDrawingList->Acrobat_Multiplier() > 0 && !fDrawingList->FirstOpen()) {
            const int xres = fOpenDialog->LeadImage()->BitmapXRes();
            // Scales the stored multiplier by the ratio of the stored resolution to the loaded
            // one. With 300 stored, 200 loaded and a multiplier of 2 the result is 3. The cast
            // matters: whole-number division would make the ratio 1 and the result 2. A loaded
            // resolution of 0 cannot be divided by, so the stored multiplier is used alone.
            double multiplier = xres > 0
                ? static_cast<double>(fDrawingList->DpiX()) / xres * fDrawingList->Acrobat_Multiplier()
                : fDrawingList->Acrobat_Multiplier();
            fOpenDialog->ResizeTIF(multiplier, false);
        }
        break;
    }
    // A multiplier of -1 lets the data be stored even if the dialog did not read the file again.
    // storeImageInfo itself leaves a drawing alone that already has its values.
    if (fOpenDialog->Reloaded() || fDrawingList->Acrobat_Multiplier() == -1.0)
        storeImageInfo();
    if (fOpenDialog->Reloaded()) {
        fRasterViewer->setRotation(0);
        fOpenDialog->LeadImage()->QueryNewPalette();
        if (!fOpenDialog->LeadImage()->ChangeTo8Bit())
            return false;
    }
    fRasterViewer->setLEADImage(fOpenDialog->LeadImage());
    fRasterViewer->setDrawingLoaded(true);
    setImageMaxZoom();
    // Records the type really used, so a page stored as tv_Default that was loaded as vector gets
    // the vector toolbar in SelectViewer and its layers in UpdateLayerPanel. A failed load returns
    // earlier and leaves the stored type as it was.
    fDrawingList->setViewerType(fRasterViewer->ViewerType());
    return true;
}

// The panel gets its viewer and page before it handles the layers. Whatever HandleCADLayers leaves
// in the visibility string is stored with the drawing, and the guard repaints once that is done.
void TdlgAdvDwgMgr_OS::applyCADLayers()
{
    if (!fCADViewer)
        return;
    const auto repaint = qScopeGuard([this] {
        LayerPanel->update();
        fCADViewer->Invalidate();
    });
    LayerPanel->setViewer(fCADViewer);
    LayerPanel->setPage(fDrawingList->Page());
    QString visible = fDrawingList->LayersVisible();
    LayerPanel->HandleCADLayers(fCADViewer, visible, false, true);
    fDrawingList->setLayersVisible(visible);
}

// The page is turned into a bitmap before the image is asked whether it is vector. If it is not,
// the panel's viewer and the stored visibility stay unchanged and the panel is only repainted.
void TdlgAdvDwgMgr_OS::applyPDFLayers(int page)
{
    TZavVectorImage *image = fOpenDialog->LeadImage();
    image->QuickPDFToBitmap(false, true);
    if (image->IsVector()) {
        LayerPanel->setViewer(fRasterViewer);
        LayerPanel->setPage(page);
        QString visible = fDrawingList->LayersVisible();
        LayerPanel->HandlePDFLayers(fRasterViewer, visible, true);
        fDrawingList->setLayersVisible(visible);
    }
    LayerPanel->update();
}

// Toolbars and layer actions are refreshed even if the viewer stays the same, because one raster
// viewer serves both pictures and vector PDFs.
void TdlgAdvDwgMgr_OS::SelectViewer(TZavCustomViewer *Viewer)
{
    const bool cad = Viewer && Viewer == fCADViewer;
    gbCAD_Dwg->setVisible(cad);
    tbCAD->setVisible(cad);
    const bool vector =
        Viewer && Viewer == fRasterViewer && fDrawingList->ViewerType() == tv_Vector && fRasterViewer->IsVector();
    tbVectorPDF->setVisible(vector);
    ArrangeDrawingToolbars();
    QAction *showLayers = Action(QStringLiteral("actShowLayers"));
    showLayers->setEnabled(cad || vector);
    Action(QStringLiteral("actLayers"))->setEnabled(showLayers->isEnabled() && !showLayers->isChecked());
    for (QWidget *w : std::initializer_list<QWidget *>{cmbRounding_Dwg, cbRoundUp_Dwg, rgUnits_Dwg, cbDualScale_Dwg})
        w->setVisible(Viewer != nullptr);
    if (Viewer && LayerPanel->Viewer() != Viewer)
        LayerPanel->setViewer(Viewer);
    // ShowSelectedDrawing selects null first, so showing another drawing in the same viewer still
    // passes this test and gets its tools, mouse handling and draw list set up again.
    if (Viewer == fSelectedViewer)
        return;
    fSelectedViewer = Viewer;
    // With null the stack, the mouse handling and the draw list keep their former viewer; only
    // fSelectedViewer tells that none is selected.
    if (!Viewer)
        return;
    fViewerStack->setCurrentWidget(Viewer);
    Viewer->setAllTools(0, 1, 0, 3);
    Viewer->setViewScrollBars(Action(QStringLiteral("actScrollBars"))->isChecked());
    fMouseIF->setViewer(Viewer);
    drawListOnViewer(Viewer);
}

void TdlgAdvDwgMgr_OS::restoreToFullSize(TZavCustomViewer *viewer)
{
    // A viewer on the hidden tab has no size yet: it fits once it shows.
    if (viewer->isVisible())
        viewer->RestoreToFullSize();
    else
        FRestoreOnShow = true;
}

void TdlgAdvDwgMgr_OS::UpdateLayerPanel()
{
    const bool show = Action(QStringLiteral("actShowLayers"))->isChecked();
    bool visible = false;
    if (fLastDrawing != -1 && !FileNotFoundShown()) {
        // The file kind is tested as well as the stored type, because loadCAD does not store a
        // viewer type.
        if (fDrawingList->ViewerType() == tv_CAD || (fFileType == svft_CAD || fFileType == svft_CAD2))
            visible = show && fCADViewer;
        else if (fDrawingList->ViewerType() == tv_Vector)
            visible = show && fRasterViewer->IsVector() && fRasterViewer->HasLayers();
    }
    LayerPanel->setVisible(visible);
}

// Works on the drawing list's current drawing and returns true only if its path was updated. No
// handler, or a cancelled dialog or prompt, leaves the stored paths alone.
bool TdlgAdvDwgMgr_OS::RelocateDrawing()
{
    if (!OnBrowseDrawingFile)
        return false;
    QString file = fDrawingList->FileName();
    int page = fDrawingList->Page();
    const QString oldName = rtl::ExtractFileName(file).toLower();
    const int oldPage = page;
    int result = 0;
    OnBrowseDrawingFile(file, page, result, true, true, this);
    if (result == 0)
        return false;
    // Another file name or page is taken as a different drawing and updated at once with type 0.
    // The same name in another folder, such as plan.pdf moved from one folder to the next, is a
    // moved file, and the user is asked how far the change should reach. Case is ignored in the
    // names.
    if (rtl::ExtractFileName(file).toLower() != oldName || page != oldPage) {
        fDrawingList->UpdateDrawingPaths(file, page, 0);
        return true;
    }
    if (!ManagerPrompts.UpdateLocation)
        return false;
    const std::optional<int> type = ManagerPrompts.UpdateLocation(promptSetup(), fDrawingList->PathCount() == 1);
    if (!type)
        return false;
    fDrawingList->UpdateDrawingPaths(file, page, *type);
    return true;
}

// Only a drawing in the raster viewer that may be rotated is considered, which leaves out those
// with takeoffs. With the prompt switched off it is saved silently if fAlwaysSaveChanges is set,
// and otherwise not at all.
void TdlgAdvDwgMgr_OS::SaveDrawingChanges(int ADrawing)
{
    if (fSelectedViewer != fRasterViewer || !Action(QStringLiteral("actRotateDrawing"))->isEnabled() ||
        ADrawing != fDrawingList->DrawingNo())
        return;
    if (!DrawingChangedForSave(fDrawingList->Rotation(), FileTypeOfName(fDrawingList->FileName()),
                               fDrawingList->Acrobat_Multiplier()))
        return;
    if (fShowClosePrompt) {
        if (!Prompts.SaveDrawing)
            return;
        const SaveDrawingAnswer answer = Prompts.SaveDrawing(promptSetup(), fDrawingList->getDrawing_Page(ADrawing),
                                                             fShowClosePrompt, fAlwaysSaveChanges);
        // The new prompt settings are taken after a successful save or a plain refusal. If the
        // save fails or is cancelled they are dropped, so the user is asked again next time.
        if (answer.save && !SaveDrawingAsPNG(ADrawing))
            return;
        fShowClosePrompt = answer.showAgain;
        fAlwaysSaveChanges = answer.alwaysSave;
    } else if (fAlwaysSaveChanges) {
        SaveDrawingAsPNG(ADrawing);
    }
}

// Returns true only once the file is written and the drawing points to it. A cancelled name or a
// failed write returns before the drawing list is touched.
bool TdlgAdvDwgMgr_OS::SaveDrawingAsPNG(int ADrawing)
{
    if (!fOpenDialog || !ManagerPrompts.SavePngName)
        return false;
    const QString proposed =
        ProposedPngName(fDrawingList->FileName(), fDrawingList->Page(), fOpenDialog->MultiplePage());
    std::optional<QString> chosen;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        chosen = ManagerPrompts.SavePngName(this, proposed);
    }
    // Nothing was saved: the prompt's choices are not to be taken.
    if (!chosen)
        return false;
    TZavVectorImage *image = fOpenDialog->LeadImage();
    if (!image->Save(*chosen, 75, image->BitmapBits(), 0, 0)) {
        ZavMessageDlg->ZavMessageDlg(
            QStringLiteral("Save Drawing"),
            QStringLiteral("The drawing \"%1\" could not be saved: %2").arg(*chosen, image->ErrorMsg()),
            rtl::TMsgDlgType::mtError, {rtl::mbOK}, 0);
        return false;
    }
    // From here on the drawing is page 1 of the new PNG, so dialog, drawing list and viewer are
    // all moved over together. The viewer's rotation goes back to 0 because the saved picture is
    // the new starting point.
    fOpenDialog->ConvertToRaster(*chosen, 1);
    fDrawingList->ReplaceDrawingFileInfo(*chosen, 1, tv_Raster);
    fDrawingList->UpdateAfterSave(image->BitmapWidth(), image->BitmapHeight(), image->BitmapXRes(), image->BitmapYRes(),
                                  tv_Raster, 1, 0);
    fRasterViewer->setRotation(0);
    // The row is found by drawing number, and its text is renewed because it is made from the file
    // name and page that have just changed.
    for (int row = 0; row < lbDrawings->count(); ++row)
        if (lbDrawings->item(row)->data(kDrawingRole).toInt() == ADrawing)
            lbDrawings->item(row)->setText(fDrawingList->getDrawing_Page(ADrawing));
    return true;
}

void TdlgAdvDwgMgr_OS::ShowDrawingProperties(bool On)
{
    // The old value is put back rather than false, because ShowSelectedDrawing calls this with the
    // flag already set and still relies on it afterwards.
    const bool wasIgnoring = fIgnoreLBChange;
    fIgnoreLBChange = true;
    const auto restore = qScopeGuard([this, wasIgnoring] { fIgnoreLBChange = wasIgnoring; });
    const bool single = FSelectedCount == 1;
    for (const char *name :
         {"actDrawingInfo", "actFitInWindow", "actPan", "actZoomInOut", "actZoomSel", "actScrollBars"})
        Action(QLatin1String(name))->setEnabled(On && single);
    const QString file = fDrawingList->FileName();
    const QString folder = folderOf(file);
    edPath->setToolTip(folder);
    // The text is shortened in the middle to fit the field less 4 pixels, so a width of 200 leaves
    // 196. A field not laid out yet could give a negative width, which is raised to 0; the tooltip
    // keeps the full folder.
    edPath->setText(edPath->fontMetrics().elidedText(folder, Qt::ElideMiddle, std::max(0, edPath->width() - 4)));
    edDescription->setText(fDrawingList->Description());
    lbDrawings->setToolTip(fDrawingList->getDrawing_Page(fDrawingList->DrawingNo()));
    cbHidden->setChecked(fDrawingList->Hide());
    Action(QStringLiteral("actRotateDrawing"))->setEnabled(On);
    Action(QStringLiteral("actScaleDrawing"))->setEnabled(On);
    cbHidden->setEnabled(On);
    const int units = fDrawingList->Units_Dwg();
    rgUnits_Dwg->setItemIndex(RadioIndexFromUnits(units));
    fUnits_DwgIndex = RadioIndexFromUnits(units);
    // The choices depend on the units, so the list is loaded before the stored rounding is
    // selected in it.
    cmbRounding_Dwg->LoadList(units);
    cmbRounding_Dwg->setRounding(fDrawingList->Rounding_Dwg());
    cbRoundUp_Dwg->setChecked(fDrawingList->RoundUp_Dwg());
    cbCADColor_Dwg->setChecked(fDrawingList->ShowColors_Dwg());
    cbCADThickLines_Dwg->setChecked(fDrawingList->ShowThickLines_Dwg());
    cbCADBonW_Dwg->setChecked(fDrawingList->WhiteBackground_Dwg());
    cbDualScale_Dwg->setChecked(fDrawingList->DualScale_Dwg());
    const ScaleLabels labels = MakeScaleLabels(
        fDrawingList->Scale_Dwg(), fDrawingList->ScaleY_Dwg(), fDrawingList->Factor_Dwg(), fDrawingList->FactorY_Dwg(),
        fDrawingList->DualScale_Dwg(), FileTypeOfName(file), units, rtl::LocaleDecimalMark());
    lblScale->setText(labels.scale);
    lblFactor->setText(labels.factor);
}

void TdlgAdvDwgMgr_OS::showDrawingInfo()
{
    // The message dialog is shared with the other messages here, so the guard makes it narrow
    // again on return.
    ZavMessageDlg->SetWide(true);
    const auto narrow = qScopeGuard([this] { ZavMessageDlg->SetWide(false); });
    const QString text = fSelectedViewer && fSelectedViewer->DrawingLoaded() ? fSelectedViewer->DrawingInfo()
                                                                             : QStringLiteral("No drawing loaded.");
    ZavMessageDlg->ZavMessageDlg(QStringLiteral("Drawing Information"), text, rtl::TMsgDlgType::mtInformation,
                                 {rtl::mbOK}, 0);
}

void TdlgAdvDwgMgr_OS::SetViewerTools(QAction *Action, TOSMouseAction, int Tool)
{
    if (!fSelectedViewer)
        return;
    if (Action && Action->isChecked())
        fSelectedViewer->setAllTools(Tool, Tool, Tool, Tool);
    else
        fSelectedViewer->setAllTools(0, 1, 1, 3);
}

// The three tools exclude each other. The others are unchecked with setChecked, which does not
// emit triggered, so their handlers do not run and disturb the tool being chosen. Checking actPan,
// for example, puts tool 3 on all four positions; unchecking it restores the usual tools and the
// mouse action.
void TdlgAdvDwgMgr_OS::zoomTool(QAction *action, int tool)
{
    for (const char *name : {"actZoomInOut", "actPan", "actZoomSel"}) {
        QAction *other = Action(QLatin1String(name));
        if (other != action)
            other->setChecked(false);
    }
    if (fSelectedViewer && fSelectedViewer->SupportsZoomRectangle())
        fSelectedViewer->setZoomRectangle(tool == 2 && action->isChecked());
    const TOSMouseAction mode = tool == 1 ? osm_ZoomIn : tool == 2 ? osm_ZoomSel : osm_Pan;
    SetViewerTools(action, mode, tool);
    if (!action->isChecked())
        UpdateMouseAction();
}

void TdlgAdvDwgMgr_OS::fitInWindow()
{
    for (const char *name : {"actZoomInOut", "actPan", "actZoomSel"}) {
        QAction *tool = Action(QLatin1String(name));
        // Triggered rather than unchecked, so that zoomTool runs and gives the viewer its usual
        // tools back.
        if (tool->isChecked())
            tool->trigger();
    }
    if (fSelectedViewer)
        fSelectedViewer->RestoreToFullSize();
}

void TdlgAdvDwgMgr_OS::viewerStatusChanged()
{
    QAction *zoomSel = Action(QStringLiteral("actZoomSel"));
    // A status change, such as one after zooming, ends the zoom selection. Triggering the checked
    // action unchecks it and lets zoomTool clear the rectangle.
    if (zoomSel->isChecked())
        zoomSel->trigger();
    if (fSelectedViewer) {
        // Measures 8 screen pixels in drawing units, so the selection radius looks the same at any
        // zoom. At half a unit per pixel it is 4. The absolute value allows for an axis that runs
        // the other way.
        const TZavRealPoint a = fSelectedViewer->PointScreenToDrawing(QPoint(0, 0));
        const TZavRealPoint b = fSelectedViewer->PointScreenToDrawing(QPoint(8, 0));
        fAnnotation->SelectionRadius = std::abs(b.X - a.X);
        fAnnotation->Zoom = annotationZoom();
    }
}

// Supplies the prompts as real dialogs. They are replaceable functions, and the callers here test
// each one and treat an empty one as a refusal. The prompts with a result return nullopt for
// cancel, which keeps it apart from a valid update type of 0.
DrawingManagerPrompts DrawingManagerPrompts::Dialogs()
{
    DrawingManagerPrompts prompts;
    prompts.MissingFile = [](const PromptSetup &setup, const QString &fileName) {
        TdlgAdvNoFile form(setup.owner);
        ApplyPromptSetup(form, setup);
        form.setFileName(fileName);
        form.setShowBlank(false);
        return form.exec() == rtl::mrOk;
    };
    prompts.UpdateLocation = [](const PromptSetup &setup, bool allDrawings) -> std::optional<int> {
        TdlgAdvUpdateDrawing form(setup.owner);
        ApplyPromptSetup(form, setup);
        form.setAllDrawings(allDrawings);
        if (form.exec() != rtl::mrOk)
            return std::nullopt;
        return form.updateType();
    };
    prompts.SavePngName = [](QWidget *owner, const QString &proposed) -> std::optional<QString> {
        QFileDialog dialog(owner);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The suffix is added to a name typed without one, so plan becomes plan.png.
        dialog.setDefaultSuffix(QStringLiteral("png"));
        dialog.setNameFilter(QStringLiteral("Portable Network Graphics (*.png)"));
        dialog.setDirectory(QFileInfo(proposed).absolutePath());
        dialog.selectFile(QFileInfo(proposed).fileName());
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().front();
    };
    return prompts;
}
