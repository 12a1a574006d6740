#include "dialogs/AdvShortcutEditor.h"
#include "display/ZavCustomViewer.h"
#include "model/ZavAdvDrawlistOS.h"
#include "workspace/takeoff/TakeoffSnap.h"
#include "workspace/takeoff/fAdvOSTakeoff_Base.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

// Expects the inherited actions, tool bars and the All and Current group to exist already, since
// it gives them hints and help topics, adds to them and puts the bars in a new order.
void TfrmAdvOSTakeoff_Base::buildOnScreenActions()
{
    const QString cursor = QStringLiteral("Cursor"), zoom = QStringLiteral("Zoom"), cad = QStringLiteral("CAD"),
                  cadPdf = QStringLiteral("CAD/PDF"), file = QStringLiteral("File");
    // The number at the end of each cursor action is its tag, which SelectCursor reads back and
    // hands to the viewer as the cursor.
    actCursorShadowCross =
        makeAction(QStringLiteral("actCursorShadowCross"), cursor, QStringLiteral("Shadow Cross"), {}, 1781);
    actCursorThinCross =
        makeAction(QStringLiteral("actCursorThinCross"), cursor, QStringLiteral("Thin Cross"), {}, 1782);
    actCursorCrossBox = makeAction(QStringLiteral("actCursorCrossBox"), cursor, QStringLiteral("Cross/Box"), {}, 1783);
    actScrollBars = makeAction(QStringLiteral("actScrollBars"), zoom, QStringLiteral("Scroll Bars"), {});
    actZoomPanOff = makeAction(QStringLiteral("actZoomPanOff"), zoom, QStringLiteral("Zoom and Pan Off"),
                               QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z));
    actZoom = makeAction(QStringLiteral("actZoom"), zoom, QStringLiteral("Zoom"), {});
    actZoomSelection = makeAction(QStringLiteral("actZoomSelection"), zoom, QStringLiteral("Zoom to Selection"),
                                  QKeySequence(Qt::ALT | Qt::Key_S));
    actZoomMax = makeAction(QStringLiteral("actZoomMax"), zoom, QStringLiteral("Restore to Full Size"),
                            QKeySequence(Qt::ALT | Qt::Key_F));
    actPan = makeAction(QStringLiteral("actPan"), zoom, QStringLiteral("Pan"), {});
    actSnapEntityPoint =
        makeAction(QStringLiteral("actSnapEntityPoint"), cadPdf, QStringLiteral("Snap to Entity Pt."), {});
    actCADColor = makeAction(QStringLiteral("actCADColor"), cad, QStringLiteral("Color"), {}, 1);
    actCADMono = makeAction(QStringLiteral("actCADMono"), cad, QStringLiteral("Monochrome"), {}, 0);
    ACTCADThickLines = makeAction(QStringLiteral("ACTCADThickLines"), cad, QStringLiteral("Thick Lines"), {}, 1);
    actCADThinLines = makeAction(QStringLiteral("actCADThinLines"), cad, QStringLiteral("Thin Lines"), {}, 0);
    actLayers = makeAction(QStringLiteral("actLayers"), cadPdf, QStringLiteral("Layers"), {});
    actCADBonW = makeAction(QStringLiteral("actCADBonW"), cad, QStringLiteral("Black on White"), {});
    actCADWonB = makeAction(QStringLiteral("actCADWonB"), cad, QStringLiteral("White on Black"), {});
    actFileSave =
        makeAction(QStringLiteral("actFileSave"), file, QStringLiteral("Save..."), QKeySequence(Qt::CTRL | Qt::Key_S));
    actFileSaveAs = makeAction(QStringLiteral("actFileSaveAs"), file, QStringLiteral("Save As..."), {});
    actSelectEntity = makeAction(QStringLiteral("actSelectEntity"), cadPdf, QStringLiteral("Select Entity"), {});
    actViewTakeoffSelection =
        makeAction(QStringLiteral("actViewTakeoffSelection"), QStringLiteral("View"), QStringLiteral("Selection"), {});

    // The texts are converted with fromLatin1, so a hint with characters outside Latin-1 would
    // come out wrong. The last two entries belong to inherited actions.
    const std::initializer_list<std::pair<QAction *, const char *>> hints = {
        {actCursorShadowCross, "Change takeoff cursor to shadowed cross"},
        {actCursorThinCross, "Change takeoff cursor to thin cross"},
        {actCursorCrossBox, "Change takeoff cursor to cross/box"},
        {actScrollBars, "Enable/disable scroll bars"},
        {actZoomPanOff, "Turn off zoom and pan"},
        {actZoom, "Zoom In/Out"},
        {actZoomSelection, "Zoom to selection"},
        {actZoomMax, "Restore to full size"},
        {actPan, "Pan"},
        {actSnapEntityPoint, "Enable/disable snap to entity point"},
        {actCADColor, "Show drawing in color"},
        {actCADMono, "Show drawing in black and white."},
        {ACTCADThickLines, "Show drawing with designed line widths."},
        {actCADThinLines, "Show drawing with thin lines"},
        {actLayers, "Select displayed layers"},
        {actCADBonW, "Change background to white"},
        {actCADWonB, "Change background to black"},
        {actCloseArea_EndLine, "Close area or end line"},
        {actDeleteAll, "Delete all points"},
    };
    for (const auto &[action, hint] : hints)
        action->setToolTip(QString::fromLatin1(hint));

    // Actions that are alternatives of one setting share a topic, as Color and Monochrome do with
    // 4880. Inherited actions get their topics for this window here as well.
    const std::initializer_list<std::pair<QAction *, int>> topics = {
        {actScrollBars, 4490},
        {actZoom, 4420},
        {actZoomSelection, 4430},
        {actZoomMax, 4440},
        {actPan, 4410},
        {actSnapEntityPoint, 4590},
        {actCADColor, 4880},
        {actCADMono, 4880},
        {ACTCADThickLines, 4890},
        {actCADThinLines, 4890},
        {actLayers, 4870},
        {actCADBonW, 4900},
        {actCADWonB, 4900},
        {actFileSave, 4120},
        {actFileSaveAs, 4120},
        {actSelectEntity, 6680},
        {actViewTakeoffSelection, 2390},
        {actArc, 1410},
        {actCircle, 1420},
        {actRectangle, 1430},
        {actAnnotate, 1440},
        {actHighlight, 1460},
        {actClose, 1500},
        {actCancel, 1510},
        {actStopTakeoff, 1500},
        {actSelectObject, 1600},
        {actChangeStyles, 2500},
        {actViewTakeoffAll, 2390},
        {actViewTakeoffCurrent, 2390},
    };
    for (const auto &[action, topic] : topics)
        SetHelpContext(action, topic);

    // Needed before anything asks for a state: isChecked() is false for an action that is not
    // checkable, and CursorStyle, EnableScrollBars and TakeoffSelection depend on it. The two
    // background actions are left out and stay plain commands.
    for (QAction *a :
         {actZoom, actZoomSelection, actPan, actScrollBars, actCursorShadowCross, actCursorThinCross, actCursorCrossBox,
          actCADColor, actCADMono, ACTCADThickLines, actCADThinLines, actViewTakeoffSelection, actSnapEntityPoint})
        a->setCheckable(true);
    // A QActionGroup is exclusive by default, so checking one action unchecks the others in its
    // group. The window owns the groups as their parent.
    auto group = [this](std::initializer_list<QAction *> actions) {
        auto *g = new QActionGroup(this);
        for (QAction *a : actions)
            g->addAction(a);
    };
    group({actCursorShadowCross, actCursorThinCross, actCursorCrossBox});
    group({actCADColor, actCADMono});
    group({ACTCADThickLines, actCADThinLines});
    // Selection joins the All and Current group.
    actViewTakeoffAll->actionGroup()->addAction(actViewTakeoffSelection);
    // Matches the starting value of fLastCursor, 1782, so that the checked action and the
    // remembered cursor agree before the user has chosen one.
    actCursorThinCross->setChecked(true);

    // One handler serves all three, because SelectCursor finds the checked action itself instead
    // of being told which was chosen.
    for (QAction *a : {actCursorShadowCross, actCursorThinCross, actCursorCrossBox})
        onExecute(a, [this] { SelectCursor(); });
    for (QAction *a : {actViewTakeoffAll, actViewTakeoffCurrent, actViewTakeoffSelection})
        onExecute(a, [this] { UpdateViewButtons(); });
    // Their work is the final class's; help mode is answered here.
    for (QAction *a : {actSnapEntityPoint, actCADColor, actCADMono, ACTCADThickLines, actCADThinLines, actLayers,
                       actCADBonW, actCADWonB, actFileSave, actFileSaveAs, actSelectEntity})
        onExecute(a, [] {});

    atbDrawing = makeToolBar(QStringLiteral("atbDrawing"), QStringLiteral("Drawing"), 3670);
    atbZoom = makeToolBar(QStringLiteral("atbZoom"), QStringLiteral("Zoom"), 0);
    for (QAction *a : {actZoom, actPan, actZoomSelection, actZoomMax, actScrollBars})
        addToToolBar(atbZoom, toolButton(a));
    atbSnap = makeToolBar(QStringLiteral("atbSnap"), QStringLiteral("Snap"), 0);
    atbCAD = makeToolBar(QStringLiteral("atbCAD"), QStringLiteral("CAD"), 0);
    for (QAction *a : {actCADColor, actCADMono, ACTCADThickLines, actCADThinLines, actLayers})
        addToToolBar(atbCAD, toolButton(a));
    addToToolBar(atbCAD, new QLabel(QStringLiteral("Layouts:"), this));
    cmbLayouts = new QComboBox(this);
    cmbLayouts->setToolTip(QStringLiteral("Select layout"));
    cmbLayouts->setFocusPolicy(Qt::NoFocus);
    addToToolBar(atbCAD, cmbLayouts);
    addToToolBar(atbView, toolButton(actViewTakeoffSelection));
    cbRoundUp->setToolTip(QStringLiteral("Enable/disable roundup"));

    // The pager's order: Menu, Measurement, Scale, Drawing, Takeoff, Zoom, Style, simple Style,
    // View, Rounding, Snap, CAD, Finish.
    const QList<QFrame *> order = {atbMenu,  atbMeasurement,  atbScale, atbDrawing,  atbTakeoff, atbZoom,
                                   atbStyle, atbStyle_Simple, atbView,  atbRounding, atbSnap,    atbCAD};
    // After step i the positions 0 to i are final: atbDrawing, for example, is taken out and put
    // back at 3. A widget that is not in the list is pushed behind these twelve, which is how
    // Finish comes last.
    for (int i = 0; i < order.size(); ++i) {
        toolBarLayout->removeWidget(order.at(i));
        toolBarLayout->insertWidget(i, order.at(i));
    }
}

// Run this after buildOnScreenActions and once cmbGrid has its entries: the menus take their
// actions from the first and the grid items from the second.
void TfrmAdvOSTakeoff_Base::buildOnScreenMenus()
{
    mnuZoom = new QMenu(QStringLiteral("&Zoom"), this);
    mnuZoom->addActions({actZoom, actZoomSelection, actZoomMax, actPan, actZoomPanOff});
    mnuMain->insertMenu(mnuOpt->menuAction(), mnuZoom);
    mnuView->addAction(actScrollBars);
    // Takes the first entry of the View menu to be a submenu. An entry without a submenu placed
    // before it would make menu() return null here.
    mnuView->actions().first()->menu()->addAction(actViewTakeoffSelection);

    mnuOptSnapAngle = mnuOpt->addMenu(QStringLiteral("&Snap Angle"));
    // The order must be that of cmbAngle, because the position is used as its index: "45" has tag
    // 2, so choosing it selects entry 2 of the box.
    const QStringList angles = {QStringLiteral("None"), QStringLiteral("30"), QStringLiteral("45"),
                                QStringLiteral("90")};
    for (int tag = 0; tag < angles.size(); ++tag) {
        QAction *item = mnuOptSnapAngle->addAction(angles.at(tag));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, tag] { chooseSnapAngle(tag); });
        mnuOptSnapAngleItems.append(item);
    }
    mnuOptSnapGrid = mnuOpt->addMenu(QStringLiteral("Snap &Grid"));
    // The texts are copied once, so entries added to cmbGrid later would not show up in this menu.
    for (int tag = 0; tag < cmbGrid->count(); ++tag) {
        QAction *item = mnuOptSnapGrid->addAction(cmbGrid->itemText(tag));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, tag] { chooseSnapGrid(tag); });
        mnuOptSnapGridItems.append(item);
    }
    // The check marks are set on opening because the box can change without the menu, and because
    // a click toggles the clicked item by itself. With no entry selected (-1) all items are
    // unchecked.
    connect(mnuOptSnapAngle, &QMenu::aboutToShow, this, [this] {
        for (int i = 0; i < mnuOptSnapAngleItems.size(); ++i)
            mnuOptSnapAngleItems.at(i)->setChecked(i == cmbAngle->currentIndex());
    });
    connect(mnuOptSnapGrid, &QMenu::aboutToShow, this, [this] {
        for (int i = 0; i < mnuOptSnapGridItems.size(); ++i)
            mnuOptSnapGridItems.at(i)->setChecked(i == cmbGrid->currentIndex());
    });
    mnuOptCursor = mnuOpt->addMenu(QStringLiteral("Cursor"));
    mnuOptCursor->addActions({actCursorCrossBox, actCursorShadowCross, actCursorThinCross});
    // The submenu titles carry a check mark while a snap is on, so the user sees it without
    // opening them. They can be opened only while the angle box is enabled and a takeoff or a
    // mouse action is under way.
    connect(mnuOpt, &QMenu::aboutToShow, this, [this] {
        mnuOptSnapAngle->menuAction()->setCheckable(true);
        mnuOptSnapGrid->menuAction()->setCheckable(true);
        mnuOptSnapAngle->menuAction()->setChecked(cmbAngle->currentIndex() > 0);
        mnuOptSnapGrid->menuAction()->setChecked(cmbGrid->currentIndex() > 0);
        const bool enabled =
            cmbAngle->isEnabled() && (TabletAction() != taNone || Takeoff().State.mouseAction != osm_None);
        mnuOptSnapAngle->setEnabled(enabled);
        mnuOptSnapGrid->setEnabled(enabled);
    });

    mnuDrawing = new QMenu(QStringLiteral("&Drawing"), this);
    mnuDrawingRotate = mnuDrawing->addMenu(QStringLiteral("&Rotate"));
    mnuMain->insertMenu(mnuStyles->menuAction(), mnuDrawing);
    // Goes through the items on each opening, so those added after this build are covered too. It
    // overwrites their enabled state, so an item of this menu cannot keep a condition of its own.
    connect(mnuDrawing, &QMenu::aboutToShow, this, [this] {
        const bool idle = TabletAction() == taNone && Takeoff().State.mouseAction == osm_None;
        for (QAction *item : mnuDrawing->actions())
            item->setEnabled(idle);
    });

    mnuHelpDrawingInfo = new QAction(QStringLiteral("&Drawing Info..."), this);
    // The digitizer entry is hidden but stays in the menu, where it marks the place for Drawing
    // Info.
    mnuHelp->insertAction(mnuHelpDigitizerInfo, mnuHelpDrawingInfo);
    mnuHelpDigitizerInfo->setVisible(false);
    connect(mnuHelpDrawingInfo, &QAction::triggered, this, [this] { ShowDrawingInfo(); });
    mnuFile->insertActions(actClose, {actFileSave, actFileSaveAs});

    for (QAction *item : mnuOptRoundingItems)
        SetHelpContext(item, 74);
    SetHelpContext(mnuOptRounding->menuAction(), 74);
    SetHelpContext(mnuOptCursor->menuAction(), 75);
}

// The context menu holds stand-ins of the window's actions, so that hiding an item when the menu
// opens leaves the tool bars and the main menu as they are.
void TfrmAdvOSTakeoff_Base::buildViewPopup()
{
    popView = new QMenu(this);
    popView->setObjectName(QStringLiteral("popView"));
    auto standIn = [this](QAction *source) {
        auto *item = new QAction(source->text(), popView);
        item->setCheckable(source->isCheckable());
        item->setProperty("source", QVariant::fromValue<QObject *>(source));
        connect(item, &QAction::triggered, source, [source] { source->trigger(); });
        popView->addAction(item);
        return item;
    };
    // The order matters, since popViewPopup shows and hides by position. Counted from 0, Select
    // Object is item 10, Edit 11, Move 12, delete selected 13, Cancel 14, the separator 15 and the
    // zoom commands 16 to 20.
    for (QAction *a : {actCloseArea_EndLine, actStopTakeoff, actNegative, actArc, actCircle, actRectangle, actAnnotate,
                       actHighlight, actDeleteLast, actDeleteAll, actSelectObject, actTOEdit})
        standIn(a);
    popViewMove = popView->addAction(QStringLiteral("Move"));
    // Move and Cancel have no source action, so they do their work here. The viewer pointer is a
    // QPointer that turns null when the viewer is deleted, hence the test.
    connect(popViewMove, &QAction::triggered, this, [this] {
        Takeoff().MoveSelectedComment();
        if (fSelectedViewer)
            fSelectedViewer->setTakeoffCursor(fLastCursor);
    });
    standIn(actToDelSelObj);
    popViewCancel = popView->addAction(QStringLiteral("Cancel"));
    connect(popViewCancel, &QAction::triggered, this, [this] {
        Takeoff().CancelSelection();
        if (fSelectedViewer)
            fSelectedViewer->setViewPopupMenu(popView);
        ApplyTakeoffCursor();
        InvalidateDrawing();
    });
    popView->addSeparator();
    for (QAction *a : {actZoom, actZoomSelection, actZoomMax, actPan, actZoomPanOff})
        standIn(a);
    connect(popView, &QMenu::aboutToShow, this, [this] { popViewPopup(); });
}

// Prepares the context menu just before it appears, in two passes: the first copies the state of
// the source actions and picks the visible items, the second replaces the enabled state where the
// selected point or the mode decides.
void TfrmAdvOSTakeoff_Base::popViewPopup()
{
    // The actions are brought up to date first, because the loop below copies their state; in the
    // other order the menu would show that of an earlier moment.
    Takeoff().UpdateTakeoffActions();
    UpdateDisplay();
    const QList<QAction *> items = popView->actions();
    const qsizetype cancelAt = items.indexOf(popViewCancel);
    const qsizetype selectAt = [&] {
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items.at(i)->property("source").value<QObject *>() == actSelectObject)
                return i;
        return qsizetype(-1);
    }();
    const TTabletAction mode = TabletAction();
    const bool shown = DrawList()->ShowPoints();
    // Without shown points, items 0 to 10 are visible and 11 to 14 hidden; with shown points it is
    // the reverse. While a point is moved or an object edited, only Cancel remains of these. The
    // separator and zoom commands after Cancel are visible in every case.
    for (qsizetype i = 0; i < items.size(); ++i) {
        QAction *item = items.at(i);
        // Move, Cancel and the separator have no "source", so the cast gives null and they keep
        // their own text and state.
        if (auto *source = qobject_cast<QAction *>(item->property("source").value<QObject *>())) {
            // An upper layer may rename the command after the menu was built.
            item->setText(source->text());
            item->setEnabled(source->isEnabled());
            item->setChecked(source->isChecked());
        }
        if (i > cancelAt)
            item->setVisible(true);
        else if (mode == taMovePoint || mode == taEditObject)
            item->setVisible(i == cancelAt);
        else
            item->setVisible(i <= selectAt ? !shown : shown);
    }
    const bool selected = DrawList()->PointSelected();
    // The point type is asked for only when a point is selected; otherwise daNone stands in.
    const TDrawAction kind = selected ? DrawList()->SelectedPointType() : daNone;
    // The range test includes both ends and relies on the annotation kinds lying together in the
    // enum. The font kind is tested on its own.
    const bool comment = selected && ((kind >= daAnnotateStart && kind <= daAnnotateEnd) || kind == daAnnotateFont);
    for (QAction *item : items) {
        QObject *source = item->property("source").value<QObject *>();
        if (source == actToDelSelObj || source == actTOEdit)
            item->setEnabled(selected);
        else if (source == actNegative)
            item->setEnabled(IsMeasuringMode(mode) && mode != taCount);
    }
    popViewMove->setEnabled(comment);
}

int TfrmAdvOSTakeoff_Base::CursorStyle() const
{
    if (actCursorShadowCross->isChecked())
        return 1;
    if (actCursorThinCross->isChecked())
        return 2;
    return 0;
}

// Values other than 1 and 2 choose Cross/Box, which CursorStyle reports as 0, so a stored 5 reads
// back as 0. This only checks the action; fLastCursor and the viewer are set in SelectCursor.
void TfrmAdvOSTakeoff_Base::setCursorStyle(int value)
{
    (value == 1 ? actCursorShadowCross : value == 2 ? actCursorThinCross : actCursorCrossBox)->setChecked(true);
}

void TfrmAdvOSTakeoff_Base::SelectCursor()
{
    // The number comes from the action's tag, so Thin Cross gives 1782. If none were checked, the
    // previous cursor would be kept.
    for (QAction *a : {actCursorShadowCross, actCursorThinCross, actCursorCrossBox})
        if (a->isChecked())
            fLastCursor = a->property(kActionTagProperty).toInt();
    // Without a viewer the choice is still remembered in fLastCursor.
    if (fSelectedViewer)
        fSelectedViewer->setTakeoffCursor(fLastCursor);
    ApplyTakeoffCursor();
}

bool TfrmAdvOSTakeoff_Base::EnableScrollBars() const
{
    return actScrollBars->isChecked();
}

bool TfrmAdvOSTakeoff_Base::TakeoffSelection() const
{
    return actViewTakeoffSelection->isChecked();
}

void TfrmAdvOSTakeoff_Base::setTakeoffSelection(bool value)
{
    actViewTakeoffSelection->setChecked(value);
    // Switching Selection off may leave no view checked, so Current takes over unless All is
    // already on.
    if (!value && !actViewTakeoffAll->isChecked())
        actViewTakeoffCurrent->setChecked(true);
    UpdateViewButtons();
}

// The choice is kept in the takeoff state and in the draw list, and both must agree. Current has
// no flag of its own: it is the case where AllCells and SelectedCells are both false. Nothing is
// redrawn here.
void TfrmAdvOSTakeoff_Base::UpdateViewButtons()
{
    Takeoff().State.viewAll = actViewTakeoffAll->isChecked();
    DrawList()->AllCells = actViewTakeoffAll->isChecked();
    DrawList()->SelectedCells = actViewTakeoffSelection->isChecked();
}

// For values handed over by code: one outside the box's entries is ignored, so with four entries 0
// to 3 are taken. Unlike chooseSnapAngle it writes the state directly and does not call
// SnapAngleChanged.
void TfrmAdvOSTakeoff_Base::setSnapAngle(int value)
{
    if (value < 0 || value >= cmbAngle->count())
        return;
    cmbAngle->setCurrentIndex(value);
    Takeoff().State.snapAngle = value;
    UpdateStatusPanels();
}

// Follows the same rule as setSnapAngle: -1 or a value past the last entry changes nothing, and
// SnapGridChanged is not called.
void TfrmAdvOSTakeoff_Base::setSnapGrid(int value)
{
    if (value < 0 || value >= cmbGrid->count())
        return;
    cmbGrid->setCurrentIndex(value);
    Takeoff().State.snapGrid = value;
    UpdateStatusPanels();
}

// Angle and grid exclude each other when chosen by the user: an angle above 0 puts the grid box on
// "None", while choosing "None" leaves the grid alone. The hook runs last, when both boxes and the
// panels are settled.
void TfrmAdvOSTakeoff_Base::chooseSnapAngle(int index)
{
    cmbAngle->setCurrentIndex(index);
    Takeoff().ChooseSnapAngle(index);
    if (index > 0)
        cmbGrid->setCurrentIndex(0);
    UpdateStatusPanels();
    SnapAngleChanged(index);
}

// The mirror of chooseSnapAngle: with angle entry 2 active, choosing grid entry 1 sets the angle
// box to 0, but choosing grid entry 0 leaves the angle at 2.
void TfrmAdvOSTakeoff_Base::chooseSnapGrid(int index)
{
    cmbGrid->setCurrentIndex(index);
    Takeoff().ChooseSnapGrid(index);
    if (index > 0)
        cmbAngle->setCurrentIndex(0);
    UpdateStatusPanels();
    SnapGridChanged(index);
}
