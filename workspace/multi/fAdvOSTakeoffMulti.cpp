/*
 * Puts together a takeoff window around two viewers, one for raster and PDF sheets and one for CAD
 * drawings, that share a single draw list and a single rubber band. Viewer events arrive through
 * callbacks and go to common handlers; the draw list calls back for screen positions, repaints and
 * the loading of a cell's drawing. fSelectedViewer names the viewer in front and may be null, so
 * code that uses it checks first. Construction order matters, because the builders hand each other
 * objects made earlier. Showing the window completes the setup, while hiding, closing and
 * destroying it undo the modes and callbacks step by step.
 */
#include "workspace/multi/fAdvOSTakeoffMulti.h"

#include "dialogs/AdvBusyDialog.h"
#include "dialogs/ZavAdvStyleSet.h"
#include "display/Drawing_Cache.h"
#include "display/ZavAdvDXFViewer.h"
#include "display/ZavAdvMagPan.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavLayerPanel_II.h"
#include "display/ZavRubberband.h"
#include "display/dlg_ShellOpenAdv.h"
#include "model/ZavObjectEdit.h"
#include "model/zavannotate.h"
#include "platform/paint/Canvas.h"
#include "platform/rtl/MessagePump.h"
#include "workspace/multi/DrawingNameLabel.h"
#include "workspace/takeoff/WindowPromptSetup.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TfrmAdvOSTakeoffMulti::TfrmAdvOSTakeoffMulti(QWidget *parent) : TfrmAdvOSTakeoff_Base(*new TZavAdvDrawListN(), parent)
{
    // The layers below are handed the draw list before anything else exists; the window owns it
    // from here on.
    setObjectName(QStringLiteral("frmAdvOSTakeoffMulti"));
    // A static cast is enough, since the initializer above created the list as exactly this type
    // and the base only hands the same object back. From the next line on the smart pointer is the
    // owner, so nothing else may delete it.
    ZavDrawListOS1 = static_cast<TZavAdvDrawListN *>(DrawList());
    fOwnedDrawList.reset(ZavDrawListOS1);
    ZavDrawListOS1->UseStyles = false;
    // The draw list looks its cells' styles up in the window's style set; the print preview is
    // handed the same set for its legend and the texts of custom count markers.
    ZavDrawListOS1->setStyleControl(ZavStyleSet1);
    ZavDrawListOS1->setDrawScale(1.0);
    // Stays set while the viewers are built and is first cleared in showEvent, after the view has
    // been restored there.
    fIgnoreViewChanges = true;

    DrawingCache = new TZavDrawingCache(this);
    DrawingCache->MaxCacheCount = 2;
    fEditObject = std::make_unique<TZavEditObject>();
    Annotation1 = new TAnnotation(this);
    timScroll = new QTimer(this);
    timScroll->setSingleShot(false);
    timSelect = new QTimer(this);
    timSelect->setInterval(100);
    BusyDialog1 = new TAdvBusyDialog(this);
    BusyDialog1->setINISection(QStringLiteral("Busy Dialog"));

    // The cache and timers come before this call because buildViewers hands the cache both
    // viewers. The viewers in turn must exist before the actions, menus and connections that
    // follow, and before SelectViewer at the end.
    buildViewers();
    buildActions();
    buildMenus();
    buildEditingActions();
    buildLayerSelection();
    buildCadDisplay();
    buildFinishing();
    connectNavigation();
    connectDrawList();
    connectCache();

    connect(timScroll, &QTimer::timeout, this, [this] { timScrollTimer(); });
    // The timer is left repeating but stops itself at its first timeout, so each start gives one
    // active span of about 100 ms.
    connect(timSelect, &QTimer::timeout, timSelect, &QTimer::stop);
    ZavRubberband->OnGetScaledPoint = [this](double X, double Y, QPoint &P, QObject *) {
        // Without a selected viewer there is no view to map through, so the drawing coordinates
        // are rounded to pixels as they are: 10.6 by 4.2 becomes 11 by 4.
        P = fSelectedViewer ? fSelectedViewer->GetPoint(cad::TFPoint{X, Y, 0}) : QPoint(qRound(X), qRound(Y));
    };
    ZavRubberband->OnBandChanged = [this](QObject *) {
        if (fSelectedViewer)
            fSelectedViewer->RepaintOver();
    };

    Takeoff().State.mouseAction = osm_None;
    SelectViewer(LEADViewer);
    // The band stays off until showEvent knows the takeoff mode and decides whether it is needed.
    ZavRubberband->setEnabled(false);
    BlankSheetFolder = DefaultBlankSheetFolder();
}

TfrmAdvOSTakeoffMulti::~TfrmAdvOSTakeoffMulti()
{
    // Raised before anything else, so that code called back during the steps below can tell that
    // the window is going away.
    fDestroying = true;
    timScroll->stop();
    timSelect->stop();
    // IsInCache answers with an index, so 0 is a hit and only a negative number means absent. The
    // CAD viewer's current entry is taken out by itself before the whole cache is cleared.
    if (DXFViewer && DrawingCache->IsInCache(DXFViewer->FullFileName(), DXFViewer->PageNo()) >= 0)
        DrawingCache->DeleteEntry(DXFViewer->FullFileName(), DXFViewer->PageNo());
    DrawingCache->Clear();
    fOpenDialog = nullptr;
    // The draw list outlives the widgets that paint it; its events must not reach them.
    ZavDrawListOS1->OnGetScaledPoint = nullptr;
    ZavDrawListOS1->OnTestDrawingLoaded = nullptr;
    ZavDrawListOS1->OnChangeCell = nullptr;
    ZavDrawListOS1->OnClearBitMap = nullptr;
    ZavDrawListOS1->OnStatusChange = nullptr;
    ZavDrawListOS1->OnGetStyle = nullptr;
    ZavDrawListOS1->setOnDescriptionChange(nullptr);
    ZavDrawListOS1->SetDrawCanvas(nullptr);
    ZavDrawListOS1->setPaintBox({});
    // The viewers are child widgets, which Qt deletes only after this body has run and the members
    // of this class are gone. A paint or mouse callback still set at that point would run on a
    // window already half taken down.
    for (TZavCustomViewer *viewer : std::initializer_list<TZavCustomViewer *>{LEADViewer, DXFViewer}) {
        viewer->OnDraw = nullptr;
        viewer->OnStatusChange = nullptr;
        viewer->OnSizeChange = nullptr;
        viewer->OnMouseDown = nullptr;
        viewer->OnMouseMove = nullptr;
        viewer->OnMouseUp = nullptr;
        viewer->OnMouseEnter = nullptr;
        viewer->OnMouseExit = nullptr;
        viewer->OnMouseLeave = nullptr;
        viewer->OnPaintOver = nullptr;
    }
}

// Lays out the layer panel on the left of a splitter and both viewers, one above the other in a
// single layout, on the right. Callbacks are connected before Initialize is called on either
// viewer, so whatever a viewer reports from then on reaches the window.
void TfrmAdvOSTakeoffMulti::buildViewers()
{
    splLayers = new QSplitter(Qt::Horizontal, pnlDrawing);
    splLayers->setChildrenCollapsible(false);
    pnlDrawing->layout()->addWidget(splLayers);
    LayerPanel = new TZavLayerPanel_II(splLayers);
    LayerPanel->setMinimumWidth(80);
    LayerPanel->resize(80, LayerPanel->height());
    auto *viewers = new QWidget(splLayers);
    auto *stack = new QVBoxLayout(viewers);
    stack->setContentsMargins(0, 0, 0, 0);
    splLayers->addWidget(LayerPanel);
    splLayers->addWidget(viewers);
    // Only the viewer side has a stretch factor, so extra width goes to the drawing and the layer
    // panel keeps its size as the window grows.
    splLayers->setStretchFactor(1, 1);

    LEADViewer = new TZavAdvVectorViewer(viewers);
    LEADViewer->setObjectName(QStringLiteral("LEADViewer"));
    DXFViewer = new TZavAdvDXFViewer(viewers);
    DXFViewer->setObjectName(QStringLiteral("DXFViewer"));
    stack->addWidget(LEADViewer, 1);
    stack->addWidget(DXFViewer, 1);
    for (TZavCustomViewer *viewer : std::initializer_list<TZavCustomViewer *>{LEADViewer, DXFViewer}) {
        viewer->setUseRegistry(false);
        viewer->setTakeoffCursor(1781);
        viewer->setSubWindowCaption(QStringLiteral("Scribvane XL"));
        viewer->setAppColor(afsTakeoff->AppColor);
        connectViewer(*viewer);
    }
    LEADViewer->Initialize();
    LEADViewer->setViewScrollBars(true);
    DXFViewer->setShowElevation(false);
    DXFViewer->setViewScrollBars(false);
    DXFViewer->Initialize();
    LEADViewer->OnResize = [this](QObject *sender) { ViewerResize(sender); };
    LEADViewer->OnResetDrawing = [this](bool &result, QObject *) { result = LEADViewerResetDrawing(); };
    LEADViewer->OnDrawSelectedCurve = [this](const cad::TFPoint &P0, const cad::TFPoint &P1, const cad::TFPoint &A0,
                                             const cad::TFPoint &A1, QObject *) {
        // The viewer reports both ends first and then the two control points, while the draw list
        // is given them in curve order: start, first control, second control, end. Passing them on
        // in the order received would bend the highlight wrongly.
        const std::array<QPoint, 4> pts = {
            LEADViewer->PointDrawingToScreen({P0.X, P0.Y}), LEADViewer->PointDrawingToScreen({A0.X, A0.Y}),
            LEADViewer->PointDrawingToScreen({A1.X, A1.Y}), LEADViewer->PointDrawingToScreen({P1.X, P1.Y})};
        ZavDrawListOS1->DrawSelectedCurve(pts);
    };
    LEADViewer->OnDrawSelectedLine = [this](const cad::TFPoint &P0, const cad::TFPoint &P1, QObject *) {
        ZavDrawListOS1->DrawSelectedLine(LEADViewer->PointDrawingToScreen({P0.X, P0.Y}),
                                         LEADViewer->PointDrawingToScreen({P1.X, P1.Y}));
    };
    DXFViewer->OnDrawSelectedCurve = [this](const cad::TFPoint &P0, const cad::TFPoint &P1, const cad::TFPoint &A0,
                                            const cad::TFPoint &, QObject *) {
        // A CAD curve is highlighted as an arc through three points, with A0 passed between the
        // two ends; the fourth point of the callback is not used, which is why it has no name.
        ZavDrawListOS1->DrawSelectedArc(DXFViewer->PointDrawingToScreen({P0.X, P0.Y}),
                                        DXFViewer->PointDrawingToScreen({A0.X, A0.Y}),
                                        DXFViewer->PointDrawingToScreen({P1.X, P1.Y}));
    };
    DXFViewer->OnDrawSelectedLine = [this](const cad::TFPoint &P0, const cad::TFPoint &P1, QObject *) {
        ZavDrawListOS1->DrawSelectedLine(DXFViewer->PointDrawingToScreen({P0.X, P0.Y}),
                                         DXFViewer->PointDrawingToScreen({P1.X, P1.Y}), DXFViewer->PenWidth());
    };
    DrawingCache->setCADViewer(DXFViewer);
    DrawingCache->setVectorViewer(LEADViewer);
    LayerPanel->setViewer(LEADViewer);
}

// Gives both viewers the same set of handlers. The sender goes along with the mouse, draw and
// status events, so a handler can tell which viewer called it.
void TfrmAdvOSTakeoffMulti::connectViewer(TZavCustomViewer &viewer)
{
    viewer.OnMouseDown = [this](QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        ViewerMouseDown(sender, button, shift, x, y);
    };
    viewer.OnMouseMove = [this](QObject *sender, Qt::KeyboardModifiers shift, int x, int y) {
        ViewerMouseMove(sender, shift, x, y);
    };
    viewer.OnMouseUp = [this](QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        ViewerMouseUp(sender, button, shift, x, y);
    };
    viewer.OnMouseEnter = [this](QObject *sender) { ViewerMouseEnter(sender); };
    viewer.OnMouseExit = [this](QObject *sender) { ViewerMouseExit(sender); };
    // Exit and leave run the same handler, so it has to cope with being called for either one, or
    // for both in turn.
    viewer.OnMouseLeave = [this](QObject *sender) { ViewerMouseExit(sender); };
    viewer.OnDraw = [this](QObject *sender) { ViewerDraw(sender); };
    viewer.OnStatusChange = [this](QObject *sender) { ViewerStatusChange(sender); };
    viewer.OnSizeChange = [this](QObject *sender) { ViewerStatusChange(sender); };
    viewer.OnIteratePoint = [this](cad::TFPoint &p, bool first, bool last, int type, QObject *) {
        ViewerIteratePoint(p, first, last, type);
    };
    // The rubber band follows the pointer over the picture: painted at each paint of the selected
    // viewer, so that a repaint of the picture never leaves half a band behind.
    viewer.OnPaintOver = [this](QPainter &painter, QObject *sender) {
        // The band's points are mapped through the selected viewer, so painting it over the other
        // one would put it in the wrong place.
        if (sender != fSelectedViewer.data())
            return;
        paint::TCanvas canvas(&painter);
        ZavRubberband->PaintBand(canvas);
    };
}

void TfrmAdvOSTakeoffMulti::connectDrawList()
{
    ZavDrawListOS1->OnGetScaledPoint = [this](double X, double Y, bool, QPoint &P, QObject *) {
        P = fSelectedViewer ? fSelectedViewer->GetPoint(cad::TFPoint{X, Y, 0}) : QPoint(qRound(X), qRound(Y));
    };
    ZavDrawListOS1->OnClearBitMap = [this](QObject *) {
        // The band is taken off before the repaint is asked for, so the new picture does not start
        // with a band that belongs to the old one.
        RubberbandOff();
        if (fSelectedViewer)
            fSelectedViewer->Invalidate();
    };
    ZavDrawListOS1->setOnDescriptionChange([this](int, const QString &, QObject *) { fDwgFileUpdateType = 1; });
    ZavDrawListOS1->OnTestDrawingLoaded = [this](bool &loaded, QObject *) { ZavDrawListOS1TestDrawingLoaded(loaded); };
    ZavDrawListOS1->OnChangeCell = [this](QObject *) { ZavDrawListOS1ChangeCell(); };
    ZavDrawListOS1->OnChangeLastPoint = [this](QObject *) {
        // Keeps the band anchored where the draw list now says the last point is, also when that
        // point changed without a click.
        ZavRubberband->setRubberbandStart(ZavDrawListOS1->LastPoint());
    };
}

// Answers the draw list's question whether its drawing is on view, by trying to open it. The
// takeoff mode is parked at taNone meanwhile and put back on success or on an exception; when
// OpenDrawing merely returns false the mode stays taNone. For example, a cell in taArea whose
// drawing opens ends in taArea again.
void TfrmAdvOSTakeoffMulti::ZavDrawListOS1TestDrawingLoaded(bool &bLoaded)
{
    const TTabletAction mode = ZavDrawListOS1->TabletAction();
    ZavDrawListOS1->setTabletAction(taNone);
    try {
        if (OpenDrawing(ZavDrawListOS1->FileName(), ZavDrawListOS1->Page()))
            ZavDrawListOS1->setTabletAction(mode);
    } catch (const std::exception &) {
        // A drawing that cannot be shown leaves the answer to the viewer's own state.
        ZavDrawListOS1->setTabletAction(mode);
    }
    // The answer comes from the viewer's state and not from OpenDrawing's result, so the two may
    // differ.
    bLoaded = DrawingLoaded();
}

void TfrmAdvOSTakeoffMulti::setOpenDialog(TdlgShellOpenAdv *value)
{
    fOpenDialog = value;
}

void TfrmAdvOSTakeoffMulti::setTraceResolution(int value)
{
    FTraceResolution = value;
    UpdateTraceSpacing();
}

bool TfrmAdvOSTakeoffMulti::HideEmptyLayers() const
{
    return actHideEmpty->isChecked();
}

void TfrmAdvOSTakeoffMulti::setHideEmptyLayers(bool value)
{
    // Panel and action are set together, because the getter above reads only the action.
    LayerPanel->setHideEmptyLayers(value);
    actHideEmpty->setChecked(value);
}

int TfrmAdvOSTakeoffMulti::RubberbandWidth() const
{
    return ZavRubberband->LineWidth();
}

void TfrmAdvOSTakeoffMulti::setRubberbandWidth(int value)
{
    ZavRubberband->setLineWidth(value);
}

bool TfrmAdvOSTakeoffMulti::ShowLayerPanel() const
{
    return actViewLayerList->isChecked();
}

void TfrmAdvOSTakeoffMulti::setShowLayerPanel(bool value)
{
    actViewLayerList->setChecked(value);
}

bool TfrmAdvOSTakeoffMulti::UseAcrobat() const
{
    // The stored wish counts only while an open dialog is attached and has Acrobat enabled.
    // EnableAcrobat below leaves the wish out and tells only whether the choice is possible.
    return fUseAcrobat && fOpenDialog && fOpenDialog->AcrobatEnabled();
}

int TfrmAdvOSTakeoffMulti::ViewBufferID() const
{
    return LEADViewer->ViewBufferID();
}

bool TfrmAdvOSTakeoffMulti::UsingBlank_or_NameChanged() const
{
    return ZavDrawListOS1->UsingBlank_or_NameChanged;
}

int TfrmAdvOSTakeoffMulti::PageNo() const
{
    return ZavDrawListOS1->Page();
}

QString TfrmAdvOSTakeoffMulti::FileName() const
{
    return ZavDrawListOS1->FileName();
}

int TfrmAdvOSTakeoffMulti::DPI() const
{
    // 0 means that no viewer is selected, so a caller must check it before dividing by it.
    return fSelectedViewer ? fSelectedViewer->DpiX() : 0;
}

bool TfrmAdvOSTakeoffMulti::CADScaling() const
{
    return fSelectedViewer == DXFViewer;
}

int TfrmAdvOSTakeoffMulti::DrawingIndex() const
{
    return ZavDrawListOS1->DrawingIndex();
}

void TfrmAdvOSTakeoffMulti::setDrawingIndex(int value)
{
    ZavDrawListOS1->setDrawingIndex(value);
}

QString TfrmAdvOSTakeoffMulti::DrawingScale() const
{
    return ZavDrawListOS1->DrawingScale();
}

bool TfrmAdvOSTakeoffMulti::EnableAcrobat() const
{
    return fOpenDialog && fOpenDialog->AcrobatEnabled();
}

bool TfrmAdvOSTakeoffMulti::SnapEntityPoint() const
{
    // A ticked but disabled action counts as off. The setter changes only the tick, so reading the
    // property back right after setting it to true can still give false.
    return actSnapEntityPoint->isChecked() && actSnapEntityPoint->isEnabled();
}

void TfrmAdvOSTakeoffMulti::setSnapEntityPoint(bool value)
{
    actSnapEntityPoint->setChecked(value);
}

bool TfrmAdvOSTakeoffMulti::UseStyles() const
{
    return ZavDrawListOS1->UseStyles;
}

void TfrmAdvOSTakeoffMulti::setUseStyles(bool value)
{
    ZavDrawListOS1->UseStyles = value;
    mnuViewStylePalette->setVisible(value);
    UpdateStylePalette();
    // The base shows the style tools that go with the choice and enables Edit Styles by it.
    TfrmAdvOSTakeoff_Base::setUseStyles(value);
}

int TfrmAdvOSTakeoffMulti::Style() const
{
    return ZavDrawListOS1->Style();
}

void TfrmAdvOSTakeoffMulti::setStyle(int value)
{
    // Setting the style that is already current never reaches the draw list, so it sets off none
    // of the work a change would.
    if (ZavDrawListOS1->Style() != value)
        ZavDrawListOS1->setStyle(value);
}

QString TfrmAdvOSTakeoffMulti::DrawingData()
{
    return ZavDrawListOS1->DrawingData();
}

TZavDrawingListOS *TfrmAdvOSTakeoffMulti::DrawingList() const
{
    return ZavDrawListOS1->DrawingListOS();
}

// The window offers no choice of drawing: it answers that none was chosen (-1), so the cell keeps
// its drawing, whatever number was asked for.
int TfrmAdvOSTakeoffMulti::SelectDrawing(int)
{
    return -1;
}

void TfrmAdvOSTakeoffMulti::PurgeCache()
{
    DrawingCache->Clear();
}

void TfrmAdvOSTakeoffMulti::ZoomAt(int X, int Y, double Zoom)
{
    if (fSelectedViewer)
        fSelectedViewer->ZoomAt(X, Y, Zoom);
}

void TfrmAdvOSTakeoffMulti::ShowDrawingName(const QString &Text, int Page, TZavViewerType ViewerKind)
{
    // The label is fitted to the width of the first status panel, measured in the window's own
    // font, so it has to be made anew when that width changes. The tooltip takes the hint made
    // along with it.
    const QFontMetrics metrics(font());
    const int pages = fSelectedViewer ? fSelectedViewer->Pages() : 1;
    const DrawingNameText name = MakeDrawingNameLabel(
        Text, Page, pages, sbInfo[0]->width(), [&metrics](const QString &s) { return metrics.horizontalAdvance(s); });
    sbInfo[0]->setText(name.label);
    sbInfo[0]->setToolTip(name.hint);
    sbInfo[2]->setText(ViewerTypeName(ViewerKind, LEADViewer->IsVector()));
}

void TfrmAdvOSTakeoffMulti::RubberbandOff()
{
    // The flag is true only when snapping or entity selection is on, the viewer supports snapping
    // and the magnifier is hidden; all three parts must hold. With the magnifier open it is false
    // whatever the snap settings are.
    const bool snapSquare = fSelectedViewer &&
        (fSelectedViewer->EntitySnap() || fSelectedViewer->SelectEntityEnable()) &&
        fSelectedViewer->SupportsEntitySnap() && !fSelectedViewer->MagWindowVisible();
    ZavRubberband->BandOff(snapSquare);
}

void TfrmAdvOSTakeoffMulti::InvalidateDrawing()
{
    ZavRubberband->BandOff();
    if (fSelectedViewer)
        fSelectedViewer->Invalidate();
}

// The common path of the style setters below: refuse if changes are not allowed, take the band
// off, apply the change, store it as the default for new cells, repaint. The keep step runs after
// the change because its callers read the value back from the draw list. ChangeLineWidth(3) thus
// stores the width the list then holds, not the 3 it was passed.
void TfrmAdvOSTakeoffMulti::changeStyle(const std::function<void()> &change,
                                        const std::function<void(TZavDrawingListOS &)> &keepForNewCells)
{
    if (!styleChangesAllowed())
        return;
    RubberbandOff();
    change();
    if (TZavDrawingListOS *list = DrawingList())
        keepForNewCells(*list);
    if (fSelectedViewer)
        fSelectedViewer->Invalidate();
}

void TfrmAdvOSTakeoffMulti::ChangeLineColor(rtl::TColor Value)
{
    changeStyle(
        [&] {
            TfrmAdvOSTakeoff_Base::ChangeLineColor(Value);
            // Coloured inside the change step, so a refused change leaves the band in its old
            // colour too.
            ZavRubberband->setLineColor(Value);
        },
        [this](TZavDrawingListOS &list) { list.setDefaultLineColor(ZavDrawListOS1->LineColor()); });
}

void TfrmAdvOSTakeoffMulti::ChangeFillStyle(int Value)
{
    changeStyle([&] { TfrmAdvOSTakeoff_Base::ChangeFillStyle(Value); },
                [this](TZavDrawingListOS &list) { list.setDefaultFillStyle(ZavDrawListOS1->FillStyle()); });
}

void TfrmAdvOSTakeoffMulti::ChangeLineWidth(int Value)
{
    changeStyle([&] { TfrmAdvOSTakeoff_Base::ChangeLineWidth(Value); },
                [this](TZavDrawingListOS &list) { list.setDefaultLineWidth(ZavDrawListOS1->LineWidth()); });
}

void TfrmAdvOSTakeoffMulti::ChangeLineStyle(int Value)
{
    changeStyle([&] { TfrmAdvOSTakeoff_Base::ChangeLineStyle(Value); },
                [this](TZavDrawingListOS &list) { list.setDefaultLineStyle(ZavDrawListOS1->LineStyle()); });
}

void TfrmAdvOSTakeoffMulti::ChangePointStyle(int Value)
{
    changeStyle([&] { TfrmAdvOSTakeoff_Base::ChangePointStyle(Value); },
                [this](TZavDrawingListOS &list) { list.setDefaultPointStyle(ZavDrawListOS1->PointStyle()); });
}

void TfrmAdvOSTakeoffMulti::DrawRubberBand(const TZavRealPoint &p1, const TZavRealPoint &p2, const TZavRealPoint &p3,
                                           int count)
{
    ZavRubberband->Rubberband(p1, p2, p3, true, fEntitySnapBand, count);
}

// Finishes the setup that needs a real window size and a known mode: the pending restore, the
// band, the layer panel, the takeoff filter, then the tool windows. It runs again each time the
// window is shown, so its steps must bear repeating.
void TfrmAdvOSTakeoffMulti::showEvent(QShowEvent *event)
{
    TfrmAdvOSTakeoff_Base::showEvent(event);
    fShown = true;
    // A restore asked for earlier is carried out now, once; the flag is dropped first so that it
    // cannot run a second time.
    if (FRestoreAfterShow) {
        FRestoreAfterShow = false;
        DoRestoreToFullSize();
    }
    // A stored view applied before the window had its size leaves the drawing at a zoom of
    // nothing: a blank view where every click lands on one point. The whole sheet is shown then.
    if (fSelectedViewer && fSelectedViewer->DrawingLoaded() && !(fSelectedViewer->Scale() > 0))
        DoRestoreToFullSize();
    fScrollMode = 0;
    const TTabletAction mode = TabletAction();
    // Only the modes in which points are placed on the sheet get a band; with any other mode, such
    // as taNone, it is switched off.
    ZavRubberband->setEnabled(mode == taScale || mode == taCount || mode == taContLine || mode == taSecLine ||
                              mode == taArea || mode == taDeskew || mode == taHighlight);
    // Cleared only after the restores above, so on the first showing the view changes they cause
    // are still ignored.
    fIgnoreViewChanges = false;
    ApplyLayerPanelVisibility();
    const bool selection = ZavDrawListOS1->CellSelection.count() > 0;
    actViewTakeoffSelection->setEnabled(selection);
    // With no cells selected, a filter left on the selection would have nothing to show, so it
    // falls back to the whole takeoff. The three actions are set one by one to leave exactly one
    // of them ticked.
    if (!selection && actViewTakeoffSelection->isChecked()) {
        actViewTakeoffSelection->setChecked(false);
        actViewTakeoffAll->setChecked(true);
        actViewTakeoffCurrent->setChecked(false);
    }
    // Read after the fallback above, so the draw list gets the corrected choice. Both flags false
    // means the current cell only.
    ZavDrawListOS1->AllCells = actViewTakeoffAll->isChecked();
    ZavDrawListOS1->SelectedCells = actViewTakeoffSelection->isChecked();
    for (TZavCustomViewer *viewer : std::initializer_list<TZavCustomViewer *>{LEADViewer, DXFViewer})
        viewer->setMagPanMessageHandle(this);
    // Done here rather than posted: opening a CAD pan window lets events run, and a request that
    // closes the window meanwhile would leave the pan window half built.
    afterShown();
}

void TfrmAdvOSTakeoffMulti::afterShown()
{
    // Leaves everything alone when the window is not visible or has no viewer to set up.
    if (!isVisible() || !fSelectedViewer)
        return;
    showToolWindows(true);
    // "Recommended" entity selection is strict in a count and takes any outline in the other
    // takeoffs; the strictness the viewer brought from the settings or from the takeoff before
    // would otherwise stay, a count's in a length.
    const TTabletAction mode = TabletAction();
    // Layer selection is left out because it is not a takeoff and must keep the entity strictness
    // it already has.
    if (mnuOptEntitySelectionRecommended->isChecked() && mode != taSelectLayer)
        fSelectedViewer->setSelectEntity(SelectEntityCode(EntitySelectionOption::Recommended, mode));
    fSelectedViewer->setTakeoffMode(ViewerModeFor(mode));
}

// Reduces the takeoff mode to what the viewer needs to know: points, lines, areas or nothing. Both
// length modes become tm_Line, and a mode such as taScale falls to the default.
TViewerTakeoffMode TfrmAdvOSTakeoffMulti::ViewerModeFor(TTabletAction action)
{
    switch (action) {
    case taCount:
        return tm_Point;
    case taContLine:
    case taSecLine:
        return tm_Line;
    case taArea:
        return tm_Area;
    default:
        return tm_None;
    }
}

// Shows the pan and magnifier windows whose menu items are both ticked and enabled. Passing false
// hides them without touching the ticks, so a later call with true brings back the same ones.
void TfrmAdvOSTakeoffMulti::showToolWindows(bool allowed)
{
    if (!fSelectedViewer)
        return;
    fSelectedViewer->setPanWindowVisible(allowed && mnuViewPanWindow->isChecked() && mnuViewPanWindow->isEnabled());
    fSelectedViewer->setMagWindowVisible(allowed && mnuViewMagnifierWindow->isChecked() &&
                                         mnuViewMagnifierWindow->isEnabled());
}

void TfrmAdvOSTakeoffMulti::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange && fSelectedViewer && isVisible()) {
        if (isMinimized()) {
            fSelectedViewer->HideWindows();
        } else {
            const TTabletAction mode = TabletAction();
            // The range test relies on the order of the enum: only the modes from taScale to
            // taArea get their tool windows back after the window was minimized. A mode added
            // between those two would be included as well.
            showToolWindows(mode >= taScale && mode <= taArea);
        }
    }
    TfrmAdvOSTakeoff_Base::changeEvent(event);
}

bool TfrmAdvOSTakeoffMulti::event(QEvent *event)
{
    // The type is tested before the cast, since events of every kind pass through here and only
    // this one carries Msg.
    if (event->type() == TWindowMessageEvent::EventType() &&
        static_cast<TWindowMessageEvent *>(event)->Msg == kMagPanClosedMessage) {
        for (QAction *item : {mnuViewPanWindow, mnuViewMagnifierWindow})
            if (item->isChecked()) {
                item->trigger();
                break;
            }
        return true;
    }
    // Escape is bound to no command of the window: as a dialog's key it would close the window and
    // throw the points taken away without a question. It ends the zoom or pan tool, or an object
    // edit, copy or move, and otherwise does nothing.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel)) {
        event->accept();
        // The tool is checked before the object modes, so one Escape ends one thing. With the pan
        // tool on during a copy, the key ends the panning and the copy goes on; pressed again with
        // no tool on, it stops the copy.
        const TOSMouseAction tool = Takeoff().State.mouseAction;
        const TTabletAction mode = Takeoff().State.mode;
        if (tool == osm_ZoomIn || tool == osm_ZoomOut || tool == osm_ZoomSel || tool == osm_Pan)
            actZoomPanOff->trigger();
        else if (ZavDrawListOS1->EditObject() || mode == taEditObject)
            actTOEditCancel->trigger();
        else if (mode == taMoveObject)
            actTOCancelMove->trigger();
        else if (mode == taCopyObject)
            actTOStopCopy->trigger();
        return true;
    }
    return TfrmAdvOSTakeoff_Base::event(event);
}

void TfrmAdvOSTakeoffMulti::hideEvent(QHideEvent *event)
{
    // Hiding the tool windows can itself report view changes; the flag keeps those from being
    // taken for the user's own.
    fIgnoreViewChanges = true;
    RubberbandOff();
    if (fSelectedViewer)
        fSelectedViewer->HideWindows();
    fIgnoreViewChanges = false;
    fShown = false;
    TfrmAdvOSTakeoff_Base::hideEvent(event);
}

// Ends whatever mode is still running before the base class handles the close. The two selection
// actions are triggered only while ticked, since triggering an unticked one would switch its mode
// on.
void TfrmAdvOSTakeoffMulti::closeEvent(QCloseEvent *event)
{
    if (actSelectLayers->isChecked())
        actSelectLayers->trigger();
    if (actSelectObject->isChecked())
        actSelectObject->trigger();
    // False drops the changes of an unfinished edit.
    fEditObject->FinishEdit(false);
    RubberbandOff();
    if (ZavDrawListOS1->CopyObject()) {
        // Ending the copy changes only the editing object's View, so mirrorObjectView must follow
        // to bring the cursor, menu and band of the window into line with it.
        fObjectEditing->EndCopyMove();
        fButton = ba_NoButton;
        mirrorObjectView();
    }
    TfrmAdvOSTakeoff_Base::closeEvent(event);
}

// While Shift is held in this window, the viewer has no context menu; releasing the key puts it
// back. The filter only watches, and each event still goes on to the base class.
bool TfrmAdvOSTakeoffMulti::eventFilter(QObject *watched, QEvent *event)
{
    const bool press = event->type() == QEvent::KeyPress;
    if ((press || event->type() == QEvent::KeyRelease) && fSelectedViewer) {
        auto *widget = qobject_cast<QWidget *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        if (widget && widget->window() == this && key->key() == Qt::Key_Shift && !key->isAutoRepeat()) {
            // The menu is saved only on the change from up to down. A second press while the key
            // is down would save the null set here, and the real menu would be lost.
            if (press && !fShiftDown) {
                fShiftDown = true;
                fSavedPopup = fSelectedViewer->ViewPopupMenu();
                fSelectedViewer->setViewPopupMenu(nullptr);
            } else if (!press && fShiftDown) {
                fSelectedViewer->setViewPopupMenu(fSavedPopup);
                fShiftDown = false;
            }
        }
    }
    return TfrmAdvOSTakeoff_Base::eventFilter(watched, event);
}

int TfrmAdvOSTakeoffMulti::message(const QString &caption, const QString &text, rtl::TMsgDlgType type,
                                   rtl::TMsgDlgButtons buttons)
{
    return MessageDlg->ZavMessageDlg(caption, text, type, buttons, 0);
}

PromptSetup TfrmAdvOSTakeoffMulti::promptSetup() const
{
    // The cast is needed because this method is const while WindowPromptSetup takes a window it
    // may change.
    return WindowPromptSetup(*const_cast<TfrmAdvOSTakeoffMulti *>(this));
}

// Waits until the selected viewer has loaded its drawing or given up, for at most ViewerWaitMs.
// True means only that the waiting is over: a load error also ends the loop, so a caller must
// still check that there is a drawing. False means no viewer or a timeout.
bool TfrmAdvOSTakeoffMulti::waitForDrawing()
{
    if (!fSelectedViewer)
        return false;
    QElapsedTimer waited;
    waited.start();
    while (!fSelectedViewer->DrawingLoaded() && !fSelectedViewer->DrawingLoadError()) {
        if (waited.elapsed() > ViewerWaitMs)
            return false;
        // Events are handled between the checks so that the window stays alive while it waits,
        // which also means other handlers can run before this returns. The short sleep keeps the
        // loop from using a whole processor core.
        rtl::ProcessMessages();
        QThread::msleep(5);
    }
    return true;
}
