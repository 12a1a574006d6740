/*
 * Creates the takeoff window's commands, fills its menus and tool bars with them, and keeps their
 * check marks, captions and enabled states in step with the viewers, the draw list and the
 * settings. Building comes in two steps, and buildActions must run before buildMenus, which places
 * the actions the first step made. After that, control comes from Qt signals: a triggered command
 * changes the viewer or the draw list, and a menu about to open reads the state back into its
 * items. The handlers share fSelectedViewer, which may be null and is tested before use, and
 * TabletAction(), which decides what the current mode permits.
 */
#include "workspace/multi/fAdvOSTakeoffMulti.h"

#include "dialogs/AdvShortcutEditor.h"
#include "dialogs/AdvStyleLegend.h"
#include "dialogs/SelectColorDlg.h"
#include "dialogs/ZavAdvMessageDlg.h"
#include "display/ZavAdvDXFViewer.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavLayerPanel_II.h"
#include "display/ZavRubberband.h"
#include "display/dlg_ShellOpenAdv.h"
#include "platform/report/SystemPrinter.h"
#include "platform/rtl/Color.h"
#include "workspace/multi/GridMenuSizes.h"
#include "workspace/prompts/dlg_AdvRotate.h"
#include "workspace/takeoff/WindowPromptSetup.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QToolButton>

namespace {
// Help topics of the dialogs this window opens.
constexpr int kGridColorHelpContext = 6940;
constexpr int kShortcutEditorHelpContext = 2395;
constexpr int kStyleLegendHelpContext = 4830;

// The tag is stored as the action's data, and handlers read it back with data().toInt(), so one
// handler can serve several items. The menu becomes the parent of the new action and deletes it
// with itself.
QAction *checkItem(QMenu *menu, const QString &caption, int tag = 0)
{
    QAction *item = menu->addAction(caption);
    item->setCheckable(true);
    item->setData(tag);
    return item;
}
} // namespace

// Actions such as actLayers, actSnapEntityPoint, actScrollBars and actZoom are used here without
// being created, and so are the tool bar layout and the layout combo box. They must exist before
// this method is called.
void TfrmAdvOSTakeoffMulti::buildActions()
{
    // This category string is what groups the commands in the shortcut editor, where buildMenus
    // turns UseCategory on.
    const QString cad = QStringLiteral("CAD");
    actHideEmpty = makeAction(QStringLiteral("actHideEmpty"), cad, QStringLiteral("Hide Empty"), {});
    actViewLayerList = makeAction(QStringLiteral("actViewLayerList"), cad, QStringLiteral("Layer List"), {});
    actSelectLayers = makeAction(QStringLiteral("actSelectLayers"), cad, QStringLiteral("Select Layers"), {});
    actLayers->setText(QStringLiteral("Layers..."));
    actToDeleteInvalid->setText(QStringLiteral("Delete Invalid Lines"));
    for (QAction *a : {actHideEmpty, actViewLayerList, actSnapEntityPoint, actSelectEntity, actSelectLayers})
        a->setCheckable(true);
    actViewLayerList->setChecked(true);

    // The entity options act on the selected viewer (the CAD display concern adds the strictness
    // and the snap boxes). Nothing changes while the window fills its controls itself.
    onExecute(actSnapEntityPoint, [this] {
        // Qt has already flipped the check mark by the time the handler runs, so a refused command
        // flips it back. setChecked does not emit triggered, so the handler is not entered again.
        if (ChangesInhibited() || !fSelectedViewer) {
            actSnapEntityPoint->setChecked(!actSnapEntityPoint->isChecked());
            return;
        }
        const bool checked = actSnapEntityPoint->isChecked();
        fSelectedViewer->setEntitySnap(checked);
        // Snapping to entity points and selecting entities exclude each other. Switching one on
        // clears the other both in the viewer and in its check mark; switching one off leaves the
        // other alone.
        if (checked && fSelectedViewer->SelectEntityEnable()) {
            fSelectedViewer->setSelectEntityEnable(false);
            actSelectEntity->setChecked(false);
        }
        entityOptionChanged(actSnapEntityPoint);
    });
    onExecute(actSelectEntity, [this] {
        if (ChangesInhibited() || !fSelectedViewer) {
            actSelectEntity->setChecked(!actSelectEntity->isChecked());
            return;
        }
        const bool checked = actSelectEntity->isChecked();
        fSelectedViewer->setSelectEntityEnable(checked);
        // Mirror image of the snap handler: with snapping on, checking Select Entity sets the
        // viewer's snap to false and unchecks actSnapEntityPoint.
        if (checked && fSelectedViewer->EntitySnap()) {
            fSelectedViewer->setEntitySnap(false);
            actSnapEntityPoint->setChecked(false);
        }
        entityOptionChanged(actSelectEntity);
    });
    // Drops the triggered connections this action already has to the window, so that an earlier
    // handler does not run beside the new one. It has to come before the onExecute below, or it
    // could remove that connection too.
    disconnect(actScrollBars, &QAction::triggered, this, nullptr);
    onExecute(actScrollBars, [this] {
        // The choice is stored in Navigation even when no viewer is selected; just the immediate
        // change to the view depends on having one.
        Navigation.ScrollBars = actScrollBars->isChecked();
        if (fSelectedViewer)
            fSelectedViewer->setViewScrollBars(actScrollBars->isChecked());
    });
    // The panel may keep its choice (a vector PDF lists every layer): the check shows what it did.
    onExecute(actHideEmpty, [this] {
        // The new value is the opposite of the panel's own state, not of the check mark, which Qt
        // has already flipped.
        LayerPanel->setHideEmptyLayers(!LayerPanel->HideEmptyLayers());
        actHideEmpty->setChecked(LayerPanel->HideEmptyLayers());
    });
    onExecute(actViewLayerList, [this] {
        // The layers dialog stands in for the panel: actLayers is enabled while the layer list is
        // available but unchecked. Checking the list shows the panel and disables the dialog
        // command.
        actLayers->setEnabled(actViewLayerList->isEnabled() && !actViewLayerList->isChecked());
        ApplyLayerPanelVisibility();
    });
    onExecute(actLayers, [this] { ShowLayersDialog(); });
    // After the layers' zoom and pan tools have switched.
    for (QAction *tool : {actZoom, actZoomSelection, actPan, actZoomPanOff})
        connect(tool, &QAction::triggered, this, [this] {
            // Qt calls slots in the order they were connected, and both calls read the tools'
            // check marks. These connections must therefore be made after the ones that switch the
            // tools, or the menu and the rotation commands would follow the previous tool.
            zoomToolMenu();
            UpdateDrawingActions();
        });
    actSnap90 = makeAction(QStringLiteral("actSnap90"), QStringLiteral("Snap"), QStringLiteral("90 Degree Snap"),
                           QKeySequence(Qt::ALT | Qt::Key_9));
    onExecute(actSnap90, [this] { actSnap90Execute(); });

    atbVector = new QWidget(this);
    atbVector->setObjectName(QStringLiteral("atbVector"));
    auto *vectorBar = new QHBoxLayout(atbVector);
    vectorBar->setContentsMargins(0, 0, 0, 0);
    // Buttons are requested separately for the two bars because a widget can sit in just one
    // layout. The buttons share their action, so a change of its check mark or enabled state shows
    // in both places.
    for (QAction *a : {actViewLayerList, actLayers, actSelectLayers, actSelectEntity, actSnapEntityPoint})
        vectorBar->addWidget(toolButton(a));
    // The CAD tool bar of the layers takes the layer and entity buttons after its own.
    for (QAction *a : {actViewLayerList, actSelectLayers, actSelectEntity, actSnapEntityPoint})
        addToToolBar(atbCAD, toolButton(a));
    // Places the bar in front of the last three items of the layout: with eight items the index is
    // 5, and items 5 to 7 move behind it. With fewer than three items the index is negative, and
    // Qt appends the bar at the end.
    toolBarLayout->insertWidget(toolBarLayout->count() - 3, atbVector);
    atbVector->hide();
    atbCAD->hide();
    // The activated signal comes from a choice by the user, not from code that fills the box or
    // sets its index, so loading the list of layouts does not switch the drawing.
    connect(cmbLayouts, &QComboBox::activated, this, [this](int index) {
        // The item data holds a bare pointer to the layout, so the layouts must outlive their
        // entries in the box. An entry without a pointer yields null and changes nothing.
        const auto *layout = static_cast<const cad::CadLayout *>(cmbLayouts->itemData(index).value<const void *>());
        if (layout) {
            DXFViewer->ChangeLayout(layout);
            ZavDrawListOS1->setLayoutIndex(index);
        }
    });
}

// Needs the actions from buildActions and the existing menus mnuMain, mnuView, mnuOpt, mnuFile and
// mnuDrawing. Many items get their check mark or enabled state not here but in the aboutToShow
// handlers connected below.
void TfrmAdvOSTakeoffMulti::buildMenus()
{
    // This window's shortcut editor lists the commands under their categories.
    ShortcutEditor->UseCategory = true;
    ShortcutEditor->HelpContext = kShortcutEditorHelpContext;
    StyleLegend->HelpContext = kStyleLegendHelpContext;
    apmViewEdit = new QMenu(this);
    apmCopyMove = new QMenu(this);
    apmSelectLayer = new QMenu(this);

    mnuViewMagnifierWindow = checkItem(mnuView, QStringLiteral("&Magnifier Window"));
    mnuViewPanWindow = checkItem(mnuView, QStringLiteral("&Pan Window"));
    mnuViewStylePalette = checkItem(mnuView, QStringLiteral("Style Palette"));
    // Hidden until mnuViewClick finds that styles are in use; that handler sets the visibility
    // again whenever the View menu opens.
    mnuViewStylePalette->setVisible(false);
    mnuViewDrawingComments = checkItem(mnuView, QStringLiteral("Drawing Comments"));
    mnuViewDrawingComments->setChecked(true);
    mnuViewPointNumbers = checkItem(mnuView, QStringLiteral("Point Numbers"));
    mnuViewGrid = mnuView->addMenu(QStringLiteral("Grid"));
    const QStringList gridCaptions = {QStringLiteral("None"), QStringLiteral("1'"), QStringLiteral("2'"),
                                      QStringLiteral("5'")};
    // A tag is the caption's size in hundredths, so 2' carries 200, and 0 stands for no grid.
    // These are starting values: mnuViewGridClick replaces the last three captions and tags when
    // sizes for the drawing's units are available.
    const std::array<int, 4> gridTags = {0, 100, 200, 500};
    auto *gridGroup = new QActionGroup(this);
    for (size_t i = 0; i < mnuViewGridItems.size(); ++i) {
        mnuViewGridItems[i] = checkItem(mnuViewGrid, gridCaptions.at(static_cast<qsizetype>(i)), gridTags[i]);
        gridGroup->addAction(mnuViewGridItems[i]);
        // The tag is read at the moment of the click rather than captured here, because opening
        // the menu may have replaced it. A captured value would go on setting the initial size.
        connect(mnuViewGridItems[i], &QAction::triggered, this,
                [this, i] { mnuViewGridItemClick(mnuViewGridItems[i]->data().toInt()); });
    }
    mnuViewGrid->addSeparator();
    mnuViewGridColor = mnuViewGrid->addAction(QStringLiteral("Color"));
    mnuViewGridColor->setToolTip(QStringLiteral("Select the grid color"));
    connect(mnuViewGrid, &QMenu::aboutToShow, this, [this] { mnuViewGridClick(); });
    connect(mnuViewGridColor, &QAction::triggered, this, [this] { mnuViewGridColorClick(); });
    mnuView->addSeparator()->setVisible(false);
    mnuViewAliasing = checkItem(mnuView, QStringLiteral("&Anti-Aliasing"));
    mnuViewAliasing->setVisible(false);
    // A plain item of its own that passes the click on to actViewLayerList. That way mnuViewClick
    // can disable the menu entry for other kinds of drawing without touching the shared action,
    // its shortcut or its buttons.
    mnuViewLayerPanel = mnuView->addAction(actViewLayerList->text());
    connect(mnuViewLayerPanel, &QAction::triggered, actViewLayerList, &QAction::trigger);

    // Makes the magnifier and pan windows exclusive. With the pan window open, choosing the
    // magnifier unchecks the pan item, closes its window and then opens the magnifier. The item's
    // check mark has already changed when this runs, so own->isChecked() is the wanted state.
    auto magPan = [this](QAction *own, QAction *other, bool magnifier) {
        other->setChecked(false);
        if (fSelectedViewer) {
            if (magnifier)
                fSelectedViewer->setPanWindowVisible(false);
            else
                fSelectedViewer->setMagWindowVisible(false);
            // Unchecked, the item's own window goes too: it would otherwise stay open under an
            // unchecked item and not open again when the item is checked.
            if (magnifier)
                fSelectedViewer->setMagWindowVisible(own->isChecked());
            else
                fSelectedViewer->setPanWindowVisible(own->isChecked());
            // The entity snap is written to the viewer again from the window's own choice after
            // the two windows have switched.
            fSelectedViewer->setEntitySnap(SnapEntityPoint());
        }
    };
    connect(mnuViewMagnifierWindow, &QAction::triggered, this,
            [this, magPan] { magPan(mnuViewMagnifierWindow, mnuViewPanWindow, true); });
    connect(mnuViewPanWindow, &QAction::triggered, this,
            [this, magPan] { magPan(mnuViewPanWindow, mnuViewMagnifierWindow, false); });
    connect(mnuViewDrawingComments, &QAction::triggered, this, [this] { InvalidateDrawing(); });
    // Negates the stored setting rather than reading the check mark; mnuViewClick brings the mark
    // back in line when the menu next opens.
    connect(mnuViewStylePalette, &QAction::triggered, this,
            [this] { setShowStylePalette(!Settings.showStylePalette); });
    connect(mnuViewPointNumbers, &QAction::triggered, this, [this](bool checked) {
        ZavDrawListOS1->NumberPoints = checked;
        InvalidateDrawing();
    });
    connect(mnuViewAliasing, &QAction::triggered, this,
            [this] { LEADViewer->setAnti_Aliasing(!mnuViewAliasing->isChecked()); });
    connect(mnuView, &QMenu::aboutToShow, this, [this] { mnuViewClick(); });

    mnuOptRubberbandWidth = mnuOpt->addMenu(QStringLiteral("Rubberband Width"));
    auto *widths = new QActionGroup(this);
    for (int w = 1; w <= 3; ++w) {
        QAction *item = checkItem(mnuOptRubberbandWidth, QString::number(w), w);
        widths->addAction(item);
        // Widths 1 to 3 go into slots 0 to 2. mnuOptClick finds the item to check by its tag, not
        // by its slot.
        mnuOptRubberbandWidths[static_cast<size_t>(w - 1)] = item;
        connect(item, &QAction::triggered, this, [this, w] { ZavRubberband->setLineWidth(w); });
    }
    mnuOptEntitySelection = mnuOpt->addMenu(QStringLiteral("Entity Selection"));
    // The tags 1 and 2 are the values handed to setSelectEntity, and the submenu compares them
    // with the viewer's SelectEntity() when it sets the marks.
    mnuOptEntitySelectionRelaxed = checkItem(mnuOptEntitySelection, QStringLiteral("Relaxed"), 1);
    mnuOptEntitySelectionStrict = checkItem(mnuOptEntitySelection, QStringLiteral("Strict"), 2);
    mnuOptEntitySelectionRecommended = checkItem(mnuOptEntitySelection, QStringLiteral("Recommended"));
    mnuOptEntitySelectionRecommended->setChecked(true);
    // The options set the strictness; they leave the check marks as they were (the menu shows the
    // viewer's strictness as it opens), so "Recommended" stays the choice of the next takeoff.
    auto keepCheck = [](QAction *item) { item->setChecked(!item->isChecked()); };
    for (QAction *item : {mnuOptEntitySelectionRelaxed, mnuOptEntitySelectionStrict}) {
        connect(item, &QAction::triggered, this, [this, item, keepCheck] {
            keepCheck(item);
            // Both viewers get the strictness, so it still holds after switching from one to the
            // other. "Recommended" below sets the selected viewer alone.
            LEADViewer->setSelectEntity(item->data().toInt());
            DXFViewer->setSelectEntity(item->data().toInt());
        });
    }
    connect(mnuOptEntitySelectionRecommended, &QAction::triggered, this, [this, keepCheck] {
        keepCheck(mnuOptEntitySelectionRecommended);
        // The recommendation depends on the mode at the time of the click: counting gives 2
        // (strict), any other mode gives 1 (relaxed). A later change of mode does not reapply it
        // here.
        if (fSelectedViewer)
            fSelectedViewer->setSelectEntity(TabletAction() == taCount ? 2 : 1);
    });
    connect(mnuOptEntitySelection, &QMenu::aboutToShow, this, [this] {
        if (mnuOptEntitySelectionRecommended->isChecked() || !fSelectedViewer)
            return;
        mnuOptEntitySelectionStrict->setChecked(fSelectedViewer->SelectEntity() == 2);
        mnuOptEntitySelectionRelaxed->setChecked(fSelectedViewer->SelectEntity() == 1);
    });
    mnuOptPanning = mnuOpt->addMenu(QStringLiteral("Panning"));
    mnuOptPanningContinuous = checkItem(mnuOptPanning, QStringLiteral("Continuous"), 1);
    mnuOptPanningContinuous->setChecked(true);
    mnuOptPanningDelayed = checkItem(mnuOptPanning, QStringLiteral("Delayed"), 0);
    mnuOptPanningShowTakeoff = checkItem(mnuOptPanning, QStringLiteral("Show Takeoff"));
    for (QAction *item : {mnuOptPanningContinuous, mnuOptPanningDelayed}) {
        connect(item, &QAction::triggered, this, [this, item] {
            // The second viewer receives the value read back from the first instead of the tag, so
            // it follows what the first one actually took.
            LEADViewer->setPanContDisplay(item->data().toInt() == 1);
            DXFViewer->setPanContDisplay(LEADViewer->PanContDisplay());
        });
    }
    connect(mnuOptPanningShowTakeoff, &QAction::triggered, this, [this](bool checked) {
        if (fSelectedViewer)
            fSelectedViewer->setShowTakeoffWhilePanning(checked);
    });
    connect(mnuOptPanning, &QMenu::aboutToShow, this, [this] {
        // These two items belong to no action group, so both marks are set by hand. Without a
        // selected viewer, "Delayed" is the one shown as checked.
        const bool continuous = fSelectedViewer && fSelectedViewer->PanContDisplay();
        mnuOptPanningContinuous->setChecked(continuous);
        mnuOptPanningDelayed->setChecked(!continuous);
    });
    mnuOptAutoScroll = checkItem(mnuOpt, QStringLiteral("AutoScroll"));
    connect(mnuOptAutoScroll, &QAction::triggered, this, [this] { fEnableAutoScroll = !fEnableAutoScroll; });
    mnuOptEnableTracing = checkItem(mnuOpt, QStringLiteral("Enable Tracing"));
    connect(mnuOptEnableTracing, &QAction::triggered, this, [this] {
        // The flag is the authority and the mark is set from it, so a mark that had drifted from
        // the flag is corrected by the click.
        FEnableTrace = !FEnableTrace;
        mnuOptEnableTracing->setChecked(FEnableTrace);
    });
    mnuOptSnapAngle->addSeparator();
    mnuOptSnapAngle->addAction(actSnap90);
    mnuOptTraceResolution = mnuOpt->addMenu(QStringLiteral("Trace Resolution"));
    const QStringList traceCaptions = {QStringLiteral("0.05\" - 12mm"), QStringLiteral("0.1\" - 25mm"),
                                       QStringLiteral("0.2\" - 50mm")};
    auto *traces = new QActionGroup(this);
    // The loop index is at once the position of the caption, the item's tag and the value given to
    // setTraceResolution; index 1, for example, is 0.1" - 25mm. The main menu compares the same
    // index with FTraceResolution to set the marks.
    for (int i = 0; i < 3; ++i) {
        QAction *item = checkItem(mnuOptTraceResolution, traceCaptions.at(i), i);
        traces->addAction(item);
        mnuOptTraceResolutions[static_cast<size_t>(i)] = item;
        connect(item, &QAction::triggered, this, [this, i] { setTraceResolution(i); });
    }
    connect(mnuOpt, &QMenu::aboutToShow, this, [this] { mnuOptClick(); });
    connect(mnuMain, &QMenu::aboutToShow, this, [this] {
        mnuOptEnableTracing->setChecked(FEnableTrace);
        for (size_t i = 0; i < mnuOptTraceResolutions.size(); ++i)
            mnuOptTraceResolutions[i]->setChecked(static_cast<int>(i) == FTraceResolution);
        const TTabletAction mode = TabletAction();
        // Styles belong to takeoffs: no style to choose while the window only shows the drawing,
        // measures a scale, prints or straightens the sheet.
        const bool styles =
            mode != taNone && mode != taScale && mode != taPrint && mode != taDeskew && mode != taRotateDeskew;
        mnuStyles->setEnabled(styles);
        mnuStyleSimple->setEnabled(styles);
        // Invalid lines or areas can be deleted just in the two line modes and the area mode. The
        // caption follows the mode too, and outside area mode it reads "Lines", even while the
        // action is disabled.
        actToDeleteInvalid->setEnabled(mode == taContLine || mode == taSecLine || mode == taArea);
        actToDeleteInvalid->setText(mode == taArea ? QStringLiteral("Delete Invalid Areas")
                                                   : QStringLiteral("Delete Invalid Lines"));
    });

    connect(mnuFile, &QMenu::aboutToShow, this, [this] { mnuFileClick(); });
    onExecute(actFileSaveAs, [this] {
        // The flag is set after a successful Save As and not after a failed one. mnuFileClick
        // requires it before enabling plain Save, so the first save has to go through Save As.
        if (SaveDrawingChanges())
            fFileSaved = true;
    });
    onExecute(actFileSave, [this] { actFileSaveExecute(); });

    // The File menu prints the takeoffs from the window and sets the printer up.
    const QString fileCategory = QStringLiteral("File");
    actFilePrint = makeAction(QStringLiteral("actFilePrint"), fileCategory, QStringLiteral("Print..."), {});
    actFilePrintSetup =
        makeAction(QStringLiteral("actFilePrintSetup"), fileCategory, QStringLiteral("Print Setup..."), {});
    onExecute(actFilePrint, [this] {
        actFilePrintExecute();
        // Runs after printing whatever its outcome: the rubberband is switched off first, then the
        // viewer is redrawn without it.
        RubberbandOff();
        if (fSelectedViewer)
            fSelectedViewer->Invalidate();
    });
    onExecute(actFilePrintSetup, [this] { report::RunPrinterSetupDialog(this); });
    // Both insertions go directly in front of actClose, so their order matters: the result is
    // Print, Print Setup, separator, Close.
    mnuFile->insertActions(actClose, {actFilePrint, actFilePrintSetup});
    mnuFile->insertSeparator(actClose);

    // Rotations in hundredths of a degree, counterclockwise positive. The Drawing menu and the
    // Drawing tool bar share the actions.
    const QString drawingCategory = QStringLiteral("Drawing");
    actRotCCW90 = makeAction(QStringLiteral("actRotCCW90"), drawingCategory, QStringLiteral("Counterclockwise 90"), {});
    actRotCW90 = makeAction(QStringLiteral("actRotCW90"), drawingCategory, QStringLiteral("Clockwise 90"), {});
    actRotCW180 = makeAction(QStringLiteral("actRotCW180"), drawingCategory, QStringLiteral("Clockwise 180"), {});
    actRotOther = makeAction(QStringLiteral("actRotOther"), drawingCategory, QStringLiteral("Other..."), {});
    actRotReset = makeAction(QStringLiteral("actRotReset"), drawingCategory, QStringLiteral("Reset"), {});
    actDeskew = makeAction(QStringLiteral("actDeskew"), drawingCategory, QStringLiteral("&Deskew..."), {});
    // Clockwise 90 thus calls RotateDrawing(-9000). The half turn can be positive in spite of its
    // caption, since 180 degrees either way gives the same picture. The angle is captured with an
    // initializer because C++17 lambdas cannot capture a structured binding directly.
    for (const auto &[turn, angle] : std::initializer_list<std::pair<QAction *, int>>{
             {actRotCCW90, 9000}, {actRotCW90, -9000}, {actRotCW180, 18000}})
        onExecute(turn, [this, angle = angle] { RotateDrawing(angle); });
    onExecute(actRotOther, [this] {
        TdlgAdvRotate prompt(this);
        PromptSetup setup = WindowPromptSetup(*this);
        // Replaces the help topic that came with the window's setup, so it must be assigned before
        // the setup is applied to the prompt.
        setup.helpContext = 5660;
        ApplyPromptSetup(prompt, setup);
        // Cancelling leaves the drawing as it is. The prompt's value is passed on without
        // conversion, so it has to be in the same hundredths of a degree, with the same sign, as
        // the fixed turns.
        if (prompt.exec() == QDialog::Accepted)
            RotateDrawing(prompt.Rotation());
    });
    onExecute(actRotReset, [this] {
        if (!fSelectedViewer)
            return;
        // The reset comes first so that the full-size view and keepViewerTurn work on the unturned
        // drawing; the redraw comes last and shows the result of all the steps.
        fSelectedViewer->ResetDrawing();
        DoRestoreToFullSize();
        keepViewerTurn();
        InvalidateDrawing();
    });
    onExecute(actDeskew, [this] { actDeskewExecute(); });
    mnuDrawingRotate->addActions({actRotCCW90, actRotCW90, actRotCW180, actRotOther, actRotReset});
    mnuDrawing->addAction(actDeskew);
    // Reset is left out of the tool bar and stays a menu command.
    for (QAction *a : {actRotCCW90, actRotCW90, actRotCW180, actRotOther, actDeskew})
        addToToolBar(atbDrawing, toolButton(a));
    mnuDrawingModifyPalette = mnuDrawing->addAction(QStringLiteral("Modify Palette..."));
    mnuDrawingRestorePalette = mnuDrawing->addAction(QStringLiteral("Restore Palette"));
    mnuDrawingModifyPalette->setVisible(false);
    mnuDrawingRestorePalette->setVisible(false);
    mnuDrawingInfo = mnuDrawing->addAction(QStringLiteral("Drawing Info..."));
    connect(mnuDrawing, &QMenu::aboutToShow, this, [this] { mnuDrawingClick(); });
    connect(mnuDrawingInfo, &QAction::triggered, this, [this] { ShowDrawingInfo(); });

    mnuCAD = mnuMain->addMenu(QStringLiteral("&CAD"));
    mnuSelectLayout = mnuCAD->addMenu(QStringLiteral("Select layout"));
    // The CAD and Vector PDF menus hold the same action objects, so a check mark or enabled state
    // set once is right in both.
    mnuCAD->addActions(
        {actViewLayerList, actHideEmpty, actLayers, actSelectLayers, actSelectEntity, actSnapEntityPoint});
    mnuCADExternalReferences = mnuCAD->addAction(QStringLiteral("External References..."));
    mnuCADExternalReferences->setEnabled(false);
    onExecute(mnuCADExternalReferences, [this] { ShowExternalReferences(); });
    mnuVector = mnuMain->addMenu(QStringLiteral("Vector &PDF"));
    mnuVector->addActions(
        {actViewLayerList, actHideEmpty, actLayers, actSelectLayers, actSelectEntity, actSnapEntityPoint});
    // A submenu is shown in its parent through its menuAction, so that is what must be hidden.
    // mnuOptClick reads the same visibility to decide whether Entity Selection is enabled.
    mnuCAD->menuAction()->setVisible(false);
    mnuVector->menuAction()->setVisible(false);
    mnuMain->addAction(actToDeleteInvalid);
}

// While the zoom tool is on a right click belongs to it: the viewer offers no context menu. Off
// again, the menu comes back: the editing menu while an object is edited, the takeoff menu else.
void TfrmAdvOSTakeoffMulti::zoomToolMenu()
{
    if (!fSelectedViewer)
        return;
    // A context menu already in place is kept; a new one is chosen just where the viewer has none,
    // which is the state the zoom tool leaves. Switching between pan and the other tools therefore
    // does not replace the current menu.
    if (actZoom->isChecked())
        fSelectedViewer->setViewPopupMenu(nullptr);
    else if (!fSelectedViewer->ViewPopupMenu())
        fSelectedViewer->setViewPopupMenu(ZavDrawListOS1->EditObject() ? apmViewEdit : popView);
}

// "90 Degree Snap" switches the snap angle between 90 degrees and none.
void TfrmAdvOSTakeoffMulti::actSnap90Execute()
{
    // Matches on the beginning of the text because the entry may have more after the number. If
    // the list has no such entry, findText returns -1 and the command does nothing.
    const int right = cmbAngle->findText(QStringLiteral("90"), Qt::MatchStartsWith);
    if (right < 0)
        return;
    // Index 0 is the entry for no snap angle. With 90 selected the command goes to index 0; from
    // any other angle it goes to 90, and the earlier angle is not remembered.
    chooseSnapAngle(cmbAngle->currentIndex() == right ? 0 : right);
}

void TfrmAdvOSTakeoffMulti::ShowDrawingInfo()
{
    // Holding Shift while choosing the command switches to the memory report. The key is read
    // here, before the dialog opens, and the one value selects the width, the title and the text.
    const bool memory = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    const bool wasWide = MessageDlg->Wide;
    MessageDlg->Wide = memory;
    // The message dialog object is used beyond this call, so the guard puts its previous width
    // back however the method is left.
    const auto narrow = qScopeGuard([this, wasWide] { MessageDlg->Wide = wasWide; });
    MessageDlg->ZavMessageDlg(memory ? QStringLiteral("Memory Information") : QStringLiteral("Drawing Information"),
                              DrawingInfoText(memory), rtl::TMsgDlgType::mtInformation, {rtl::mbOK}, 0);
}

void TfrmAdvOSTakeoffMulti::mnuViewClick()
{
    // The marks are read back from where the settings live, so changes made outside this menu show
    // up as well.
    mnuViewPointNumbers->setChecked(ZavDrawListOS1->NumberPoints);
    mnuViewStylePalette->setVisible(UseStyles());
    mnuViewStylePalette->setChecked(Settings.showStylePalette);
    mnuViewAliasing->setEnabled(LEADViewer->Allow_Anti_Aliasing());
    mnuViewAliasing->setChecked(LEADViewer->Anti_Aliasing());
    // The layer panel entry is available for CAD and vector drawings alone.
    const TZavViewerType kind = ZavDrawListOS1->ViewerType();
    mnuViewLayerPanel->setEnabled(kind == tv_CAD || kind == tv_Vector);
}

void TfrmAdvOSTakeoffMulti::mnuOptClick()
{
    mnuOptAutoScroll->setChecked(fEnableAutoScroll);
    const int width = ZavRubberband->LineWidth();
    // A width without a menu item is shown as 1: a band 5 wide checks item "1". This affects the
    // marks and leaves the band's width unchanged.
    const int checked = (width == 2 || width == 3) ? width : 1;
    for (QAction *item : mnuOptRubberbandWidths)
        item->setChecked(item->data().toInt() == checked);
    const bool entityMenus = mnuCAD->menuAction()->isVisible() || mnuVector->menuAction()->isVisible();
    mnuOptEntitySelection->setEnabled(entityMenus);
}

void TfrmAdvOSTakeoffMulti::mnuFileClick()
{
    actFileSaveAs->setEnabled(CanSaveDrawing());
    // Save needs both conditions: the drawing can be saved now, and a Save As has already
    // succeeded.
    actFileSave->setEnabled(actFileSaveAs->isEnabled() && fFileSaved);
}

// The zoom and pan tools call the same update when triggered, because the Drawing tool bar shares
// these actions and must be right without the menu being opened.
void TfrmAdvOSTakeoffMulti::mnuDrawingClick()
{
    UpdateDrawingActions();
}

// The drawing is turned only while nothing else uses the pointer: the window shows the drawing
// for itself (or to rotate and deskew it) with no zoom or pan tool on. A CAD drawing of the
// second kind and a vector PDF are not turned; only a raster or PDF picture is turned by any
// angle or deskewed.
void TfrmAdvOSTakeoffMulti::UpdateDrawingActions()
{
    const TTabletAction mode = TabletAction();
    const bool toolOn = actZoom->isChecked() || actZoomSelection->isChecked() || actPan->isChecked();
    // In taNone the mouse action decides and the tools' marks are not consulted; in taRotateDeskew
    // it is the three tool marks that count. Any other mode blocks turning.
    const bool idle =
        (mode == taNone && Takeoff().State.mouseAction == osm_None) || (mode == taRotateDeskew && !toolOn);
    const bool turns = idle && fFileType != svft_CAD2 && !(fSelectedViewer == LEADViewer && LEADViewer->IsVector());
    mnuDrawingRotate->menuAction()->setEnabled(turns);
    for (QAction *turn : {actRotCCW90, actRotCW90, actRotCW180, actRotReset})
        turn->setEnabled(turns);
    const bool picture = idle && fSelectedViewer == LEADViewer && LEADViewer->DrawingLoaded();
    // A drawing in the other viewer can have its quarter turns enabled while this stays disabled,
    // since a free angle also needs a picture loaded in LEADViewer.
    actRotOther->setEnabled(turns && picture);
    actDeskew->setEnabled(picture);
    const int palette = LEADViewer->PaletteSize();
    // Needs a palette of 3 to 256 entries and at most 256 colours, so a two-colour picture leaves
    // it disabled. Restoring further requires that the palette has been modified.
    mnuDrawingModifyPalette->setEnabled(picture && fColorCount <= 256 && palette >= 3 && palette <= 256);
    mnuDrawingRestorePalette->setEnabled(mnuDrawingModifyPalette->isEnabled() && fPaletteModified);
}

void TfrmAdvOSTakeoffMulti::mnuViewGridClick()
{
    const int units = ZavDrawListOS1->Units();
    // Without sizes for these units and this factor, the items keep their former captions and
    // tags. Item 0 is "None" and is skipped, so sizes[0] goes to item 1; there may be no more
    // sizes than items after "None".
    if (const auto sizes = GridMenuSizes(units, ZavDrawListOS1->Factor())) {
        for (size_t i = 0; i < sizes->size(); ++i) {
            mnuViewGridItems[i + 1]->setText((*sizes)[i].caption);
            mnuViewGridItems[i + 1]->setData((*sizes)[i].tag);
        }
    }
    if (!ZavDrawListOS1->DrawGrid()) {
        mnuViewGridItems[0]->setChecked(true);
        return;
    }
    // The current size is turned into a tag with the same units and compared with the tags just
    // written. The refresh above must therefore come first, or the comparison would use those of
    // the previous units.
    const int tag = GridTagOfSize(units, ZavDrawListOS1->GridSize());
    for (size_t i = 1; i < mnuViewGridItems.size(); ++i)
        mnuViewGridItems[i]->setChecked(mnuViewGridItems[i]->data().toInt() == tag);
}

// The grid colour is chosen in the window's own colour dialog, under the grid colour's help topic;
// the dialog keeps its own topic for the other colours it chooses.
void TfrmAdvOSTakeoffMulti::mnuViewGridColorClick()
{
    // The dialog is shared with other colour choices, so its topic is swapped for this call and
    // the guard restores it on cancel as well as on acceptance.
    const int helpContext = std::exchange(ColorDlg->HelpContext, kGridColorHelpContext);
    const auto restoreHelp = qScopeGuard([&] { ColorDlg->HelpContext = helpContext; });
    ColorDlg->HelpFile = HelpFile;
    ColorDlg->SelectedColor = ZavDrawListOS1->GridColor;
    // Choosing the colour already in use counts as no change and saves a redraw.
    if (ColorDlg->Execute() && ColorDlg->SelectedColor != ZavDrawListOS1->GridColor) {
        ZavDrawListOS1->GridColor = ColorDlg->SelectedColor;
        InvalidateDrawing();
    }
}

void TfrmAdvOSTakeoffMulti::mnuViewGridItemClick(int tag)
{
    // Tag 0 switches the grid off and leaves its size untouched. Another tag is converted to a
    // size in the drawing's units, the reverse of the GridTagOfSize call that mnuViewGridClick
    // uses to find the checked item.
    ZavDrawListOS1->setDrawGrid(tag != 0);
    if (tag != 0)
        ZavDrawListOS1->setGridSize(GridSizeOfTag(ZavDrawListOS1->Units(), tag));
    InvalidateDrawing();
}
