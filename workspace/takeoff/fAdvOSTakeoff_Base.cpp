/*
 * Runs the takeoff window for measuring on a drawing shown on screen, adding viewer navigation,
 * snapping, a rubber band and closing with a save to the base window. Pointer events from a viewer
 * pass through HandleButtonAction, are turned into drawing coordinates and go on to
 * Takeoff().ButtonAction; UpdateDisplay then shows the results. Zoom, pan and drawing share the
 * mouse, and Navigation decides which has it, so its mouse action is copied to the takeoff state
 * after each change of tool. StartFunction sets up the toolbars for each kind of takeoff. Settings
 * carries the window's choices between sessions through the two FormPosSaver1 methods.
 */
#include "workspace/takeoff/fAdvOSTakeoff_Base.h"

#include "dialogs/ZavAdvControlsRounding.h"
#include "display/ZavCustomViewer.h"
#include "model/ZavAdvDrawlistOS.h"
#include "platform/rtl/FileNames.h"
#include "platform/shell/Sound.h"
#include "workspace/takeoff/TakeoffSnap.h"
#include "workspace/takeoff/WindowPromptSetup.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TfrmAdvOSTakeoff_Base::TfrmAdvOSTakeoff_Base(TZavAdvDrawListOS &drawList, QWidget *parent)
    : TfrmAdvDigCtrl_VB(drawList, parent)
{
    Takeoff().State.moveDelta = 10;
    setMinimumSize(640, 480);
    resize(1780, 656);

    HelpContext = 3500;
    setWindowTitle(QStringLiteral("Scriibvane XL Takeoff Window"));
    btnMenu->setText(QStringLiteral("Scribvane XL"));
    lblCurrent = new QLabel(QStringLiteral("Current:"), this);
    edtCurrent = new QLineEdit(QStringLiteral("0.0"), this);
    edtCurrent->setReadOnly(true);
    edtCurrent->setFocusPolicy(Qt::NoFocus);
    edtCurrent->setMaximumWidth(120);
    addToToolBar(atbMeasurement, lblCurrent);
    addToToolBar(atbMeasurement, edtCurrent);

    buildOnScreenActions();
    // Tells Navigation what the mouse does when no zoom or pan tool is on: it draws in every mode
    // but taNone, and in taScale only once scaleState is 1.
    Navigation.IdleMouseAction = [this] {
        const TakeoffState &s = Takeoff().State;
        return (s.mode != taNone && !(s.mode == taScale && s.scaleState != 1)) ? osm_Draw : osm_None;
    };
    // The three tools depend on each other, so after any of them runs, all three check marks are
    // read back from Navigation. The copy in the takeoff state has to follow, as
    // HandleButtonAction tests that one.
    auto navigated = [this] {
        actZoom->setChecked(Navigation.ZoomChecked);
        actZoomSelection->setChecked(Navigation.ZoomSelectionChecked);
        actPan->setChecked(Navigation.PanChecked);
        Takeoff().State.mouseAction = Navigation.MouseAction();
    };
    onExecute(actZoom, [this, navigated] {
        Navigation.Zoom();
        navigated();
    });
    onExecute(actZoomSelection, [this, navigated] {
        Navigation.ZoomToSelection();
        navigated();
    });
    onExecute(actPan, [this, navigated] {
        Navigation.Pan();
        navigated();
    });
    onExecute(actZoomPanOff, [this, navigated] {
        Navigation.ZoomAndPanOff();
        navigated();
    });
    onExecute(actZoomMax, [this] { DoRestoreToFullSize(); });
    onExecute(actScrollBars, [this] { Navigation.ScrollBars = actScrollBars->isChecked(); });
    // Selecting objects needs the pointer: the zoom and pan tools go off first.
    disconnect(actSelectObject, &QAction::triggered, this, nullptr);
    onExecute(actSelectObject, [this, navigated] {
        Navigation.ZoomAndPanOff();
        navigated();
        Takeoff().Handle({TakeoffCommand::SelectObject, ba_NoAction, {}});
    });

    cmbAngle = new QComboBox(this);
    cmbAngle->addItems(TakeoffController::SnapAngleItems());
    cmbAngle->setToolTip(QStringLiteral("Select Snap Angle"));
    cmbGrid = new QComboBox(this);
    cmbGrid->addItems(SnapGridNames(kUnitsArchitectural));
    cmbGrid->setToolTip(QStringLiteral("Select Snap Grid Size"));
    addToToolBar(atbSnap, new QLabel(QStringLiteral("Angle:"), this));
    addToToolBar(atbSnap, cmbAngle);
    addToToolBar(atbSnap, new QLabel(QStringLiteral("Grid:"), this));
    addToToolBar(atbSnap, cmbGrid);
    for (QComboBox *box : {cmbAngle, cmbGrid})
        box->setFocusPolicy(Qt::NoFocus);
    // Only a user's choice sends activated. Code that sets these boxes, as FormPosSaver1Restoring
    // does, must therefore write the snap state itself.
    connect(cmbAngle, &QComboBox::activated, this, [this](int index) { chooseSnapAngle(index); });
    connect(cmbGrid, &QComboBox::activated, this, [this](int index) { chooseSnapGrid(index); });
    buildOnScreenMenus();
    buildViewPopup();

    pnlDrawing = new QWidget(pnlMain);
    pnlDrawing->setLayout(new QVBoxLayout);
    pnlDrawing->layout()->setContentsMargins(0, 0, 0, 0);
    pnlMainLayout->addWidget(pnlDrawing, 1);

    createRubberband();
    timDraw = new QTimer(this);
    timDraw->setInterval(200);
    // The timer repeats by nature, so the handler stops it. The drawing is invalidated once, and
    // only if Scrolling was set in the meantime.
    connect(timDraw, &QTimer::timeout, this, [this] {
        timDraw->stop();
        if (Scrolling) {
            Scrolling = false;
            InvalidateDrawing();
        }
    });
    Takeoff().OnRubberBand = [this](const TZavRealPoint &p1, const TZavRealPoint &p2, const TZavRealPoint &p3,
                                    int count) { DrawRubberBand(p1, p2, p3, count); };
    Takeoff().OnRubberBandOff = [this] { RubberbandOff(); };
    Takeoff().DrawingLoaded = [this] { return DrawingLoaded(); };
    Takeoff().OnPointTaken = [this] {
        // Values 1 to 7 pick a system sound and 8 plays the user's file if one is named; any other
        // value, such as 0, is silent.
        switch (Settings.soundAction) {
        case 1:
            shell::PlaySystemSound(shell::SystemSound::Asterisk);
            break;
        case 2:
            shell::PlaySystemSound(shell::SystemSound::Question);
            break;
        case 3:
            shell::PlaySystemSound(shell::SystemSound::Hand);
            break;
        case 4:
            shell::PlaySystemSound(shell::SystemSound::Exit);
            break;
        case 5:
            shell::PlaySystemSound(shell::SystemSound::Start);
            break;
        case 6:
            shell::PlaySystemSound(shell::SystemSound::Exclamation);
            break;
        case 7:
            shell::PlaySystemSound(shell::SystemSound::Default);
            break;
        case 8:
            if (!Settings.soundFile.isEmpty())
                shell::PlaySoundFile(Settings.soundFile);
            break;
        default:
            break;
        }
    };
    // OK without a takeoff may first save a changed drawing; a refusal keeps the window open.
    disconnect(actClose, &QAction::triggered, this, nullptr);
    onExecute(actClose, [this] { actCloseExecute(); });
}

void TfrmAdvOSTakeoff_Base::actCloseExecute()
{
    RubberbandOff();
    DrawList()->UsingBlank_or_NameChanged = false;
    if (!saveChangedDrawing())
        return;
    Takeoff().Handle({TakeoffCommand::Ok, ba_NoAction, {}});
}

// The result says whether closing may go on, not whether something was saved. It is also true when
// there is nothing to save and when the user declines; only a failed SaveDrawingChanges gives
// false, which makes actCloseExecute return before OK is handled.
bool TfrmAdvOSTakeoff_Base::saveChangedDrawing()
{
    // A drawing counts as changed when it is rotated or resized. With rotation 0 and the size
    // unchanged the window closes without a question.
    if (TabletAction() != taNone || !CanSaveDrawing() || (DrawList()->Rotation() == 0 && !DrawingResized()))
        return true;
    // With the prompt switched off, the stored choice decides silently: save each time or never.
    if (!Settings.showClosePrompt)
        return Settings.alwaysSaveChanges ? SaveDrawingChanges() : true;
    const PromptSetup setup = WindowPromptSetup(*this);
    const QString drawing = rtl::ExtractFileName(FileName()) + QStringLiteral(", Page ") + QString::number(PageNo());
    const SaveDrawingAnswer answer =
        Prompts.SaveDrawing(setup, drawing, Settings.showClosePrompt, Settings.alwaysSaveChanges);
    // Both choices are stored even if the user declines to save, so they already govern the next
    // close.
    Settings.showClosePrompt = answer.showAgain;
    Settings.alwaysSaveChanges = answer.alwaysSave;
    return answer.save ? SaveDrawingChanges() : true;
}

// Loads the drawing if needed, arranges the toolbars for the kind of takeoff and then starts it.
// Returns 3 if the drawing can't be loaded, before any toolbar is changed; otherwise the result
// comes from StartScale or the base class.
int TfrmAdvOSTakeoff_Base::StartFunction(const QString &sCaption, TTabletAction tAction)
{
    sbInfo[3]->clear();
    if (tAction != taNone && !DrawingLoaded()) {
        // Origin and zoom are read before the load and set again after it, so that reloading the
        // drawing keeps the view the user had.
        const QPoint origin = DrawList()->ZoomOrigin();
        const double zoom = DrawList()->Zoom();
        if (!LoadDrawingFile(FileName(), PageNo(), false))
            return 3;
        DrawList()->setZoomOrigin(origin);
        DrawList()->setZoom(zoom);
        RestoreZoom();
    }
    // Counting has no running length, so the Current box is hidden for it.
    const bool lengths = tAction != taCount;
    for (QWidget *w : std::initializer_list<QWidget *>{lblCurrent, edtCurrent})
        w->setVisible(lengths);
    mnuDrawing->menuAction()->setVisible(tAction == taNone);
    mnuOpt->setEnabled(tAction != taNone);
    PrepareViewer();
    Takeoff().State.snapEnabled = tAction != taNone;
    cmbAngle->setEnabled(tAction != taNone);
    cmbGrid->setEnabled(tAction != taNone);

    // taRotateDeskew gets the toolbars of an idle window, although the menu and snap tests above
    // treat it as a running function. For taScale both flags are false and of these bars only
    // atbScale shows; for taArea the measuring bars show beside it.
    const bool idle = tAction == taNone || tAction == taRotateDeskew;
    const bool measuring = !idle && tAction != taScale;
    atbMeasurement->setVisible(measuring);
    atbTakeoff->setVisible(measuring);
    atbDrawing->setVisible(idle);
    atbScale->setVisible(!idle);
    atbStyle->setVisible(measuring && UseStyles());
    atbStyle_Simple->setVisible(measuring && !UseStyles());
    atbRounding->setVisible(measuring && Settings.showRoundingToolbar);
    atbSnap->setVisible(measuring && Settings.showSnapToolbar);
    atbView->setVisible(measuring && Settings.showViewToolbar);
    if (tAction == taScale || tAction == taDeskew)
        setRubberbandColor(255);

    // Setting the scale doesn't go through the base class's StartFunction, so the caption is set
    // here.
    if (tAction == taScale) {
        SetCaption(sCaption);
        return Takeoff().StartScale();
    }
    if (tAction != taNone)
        DrawList()->ChangeSRC(DrawList()->SRC());
    edtCurrent->clear();
    return TfrmAdvDigCtrl_VB::StartFunction(sCaption, tAction);
}

void TfrmAdvOSTakeoff_Base::PrepareTakeoff()
{
    TfrmAdvDigCtrl_VB::PrepareTakeoff();
    // Saving the drawing from the menu is possible only while no takeoff runs.
    actFileSave->setEnabled(TabletAction() == taNone);
    actFileSaveAs->setEnabled(TabletAction() == taNone);
    // Each takeoff starts with the zoom and pan tools off. The check marks and the mouse action
    // kept in the takeoff state are brought along here, as a leftover zoom action there would not
    // count as drawing.
    Navigation.ZoomAndPanOff();
    actZoom->setChecked(false);
    actZoomSelection->setChecked(false);
    actPan->setChecked(false);
    Navigation.ResetMouseAction();
    Takeoff().State.mouseAction = Navigation.MouseAction();
    SelectCursor();
    UpdateStatusPanels();
}

void TfrmAdvOSTakeoff_Base::setUnits(int value)
{
    TfrmAdvDigCtrl_VB::setUnits(value);
    // The grid sizes are named anew for the units, but the position is kept: the third size stays
    // the third under its new name. With nothing selected before, the first is taken. The menu
    // entries get the same texts, as far as both lists reach.
    const int selected = cmbGrid->currentIndex();
    cmbGrid->clear();
    cmbGrid->addItems(SnapGridNames(value));
    cmbGrid->setCurrentIndex(selected < 0 ? 0 : selected);
    for (int i = 0; i < mnuOptSnapGridItems.size() && i < cmbGrid->count(); ++i)
        mnuOptSnapGridItems.at(i)->setText(cmbGrid->itemText(i));
}

// The rubber band is red while a known distance or a deskew line is taken, else in the line
// colour of the takeoff.
void TfrmAdvOSTakeoff_Base::UpdateStyleControls()
{
    const TTabletAction mode = TabletAction();
    setRubberbandColor(mode == taScale || mode == taDeskew ? 255 : DrawList()->LineColor());
    TfrmAdvDigCtrl_VB::UpdateStyleControls();
}

void TfrmAdvOSTakeoff_Base::HandleButtonAction(TButtonAction AButton, Qt::KeyboardModifiers, int X, int Y)
{
    TZavRealPoint p;
    ScreenToDrawing(QPoint(X, Y), p);
    // Any other button while objects are selectable ends selecting and gives the drawing its
    // context menu back.
    const TakeoffState &state = Takeoff().State;
    if (state.mouseAction == osm_Draw && DrawList()->ShowPoints() && state.mode != taMovePoint &&
        AButton != ba_NoAction && AButton != ba_Point && AButton != ba_NoButton) {
        if (fSelectedViewer)
            fSelectedViewer->setViewPopupMenu(popView);
        DrawList()->setShowPoints(false);
        ApplyTakeoffCursor();
        DrawList()->SetCursor(p.X, p.Y);
        // Returning here uses up the button: it ends selecting and is not also carried out as a
        // takeoff action.
        return;
    }
    // Moves without a button go through TrackPointer, which keeps UpdateDisplay from repainting
    // the drawing for each of them.
    if (AButton == ba_NoButton)
        TrackPointer(p);
    else
        Takeoff().ButtonAction(AButton, p);
}

// Marks the time in which a plain pointer move is handled. Only the outermost call clears the
// mark, so a nested call can't end it early, and the scope guard clears it on every way out, an
// exception included.
void TfrmAdvOSTakeoff_Base::TrackPointer(const TZavRealPoint &P)
{
    const bool outer = !fTrackingPointer;
    fTrackingPointer = true;
    const auto done = qScopeGuard([this, outer] {
        if (outer)
            fTrackingPointer = false;
    });
    Takeoff().ButtonAction(ba_NoButton, P);
}

// fPointerButton remembers the left button between press and release. Moves are thus reported as
// ba_Point during a drag and as ba_NoButton otherwise. Presses of other buttons are ignored, while
// the release of any button ends the drag.
void TfrmAdvOSTakeoff_Base::ConnectViewerPointer(TZavCustomViewer &viewer)
{
    viewer.OnMouseDown = [this](QObject *, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        if (button != Qt::LeftButton)
            return;
        fPointerButton = ba_Point;
        HandleButtonAction(ba_Point, shift, x, y);
    };
    viewer.OnMouseMove = [this](QObject *, Qt::KeyboardModifiers shift, int x, int y) {
        HandleButtonAction(fPointerButton, shift, x, y);
    };
    viewer.OnMouseUp = [this](QObject *, Qt::MouseButton, Qt::KeyboardModifiers shift, int x, int y) {
        fPointerButton = ba_NoButton;
        HandleButtonAction(ba_NoButton, shift, x, y);
    };
}

void TfrmAdvOSTakeoff_Base::UpdateDisplay()
{
    TfrmAdvDigCtrl_VB::UpdateDisplay();
    edtCurrent->setText(Takeoff().Display.current);
    sbDigitizer[3]->setText(Takeoff().Display.prompt);
    cmbAngle->setEnabled(Takeoff().Display.snapTools);
    cmbGrid->setEnabled(Takeoff().Display.snapTools);
    // Comes after the prompt is written, because without a loaded drawing it clears panels 1 to 3,
    // the prompt's panel among them.
    UpdateStatusPanels();
    // During a plain move only the texts are refreshed; repainting the whole drawing at each step
    // of the pointer would be wasted work.
    if (!fTrackingPointer)
        InvalidateDrawing();
}

void TfrmAdvOSTakeoff_Base::UpdateStatusPanels()
{
    if (!DrawingLoaded()) {
        for (int i = 1; i <= 3; ++i)
            sbDigitizer[static_cast<size_t>(i)]->clear();
        return;
    }
    sbDigitizer[1]->setText(Takeoff().SnapStatus());
    // Index 0 and the empty selection, -1, both read as no rounding. A later entry with rounding
    // up checked gives "Round: ", the entry's text and then " ^".
    QString round = cmbRounding->currentIndex() <= 0 ? QStringLiteral("Round: None")
                                                     : QStringLiteral("Round: ") + cmbRounding->currentText();
    if (cbRoundUp->isChecked())
        round += QStringLiteral(" ^");
    sbDigitizer[2]->setText(round);
}

// The base class goes first, then this window's controls are set from Settings and the values
// copied to where they are used, Navigation and the takeoff state.
void TfrmAdvOSTakeoff_Base::FormPosSaver1Restoring()
{
    TfrmAdvDigCtrl_VB::FormPosSaver1Restoring();
    actScrollBars->setChecked(Settings.scrollBars);
    Navigation.ScrollBars = Settings.scrollBars;
    // Cross/Box, Shadow Cross, Thin Cross; Thin Cross when none is stored as checked.
    const std::array<QAction *, 3> cursors{actCursorCrossBox, actCursorShadowCross, actCursorThinCross};
    int checked = 2;
    for (int i = 0; i < 3; ++i)
        if (Settings.cursors[static_cast<size_t>(i)]) {
            // The first stored cursor wins, so one action is checked even if several flags are
            // set.
            checked = i;
            break;
        }
    cursors[static_cast<size_t>(checked)]->setChecked(true);
    // A stored index is used only if the list still has it; 0 or one beyond the end leaves the box
    // as it is. The same holds for the grid.
    if (Settings.snapAngle > 0 && Settings.snapAngle < cmbAngle->count())
        cmbAngle->setCurrentIndex(Settings.snapAngle);
    if (Settings.snapGrid > 0 && Settings.snapGrid < cmbGrid->count())
        cmbGrid->setCurrentIndex(Settings.snapGrid);
    // Setting the boxes from code sends no activated signal, so the snap state is filled here,
    // from the boxes rather than Settings, to include an index that was turned down.
    Takeoff().State.snapAngle = cmbAngle->currentIndex();
    Takeoff().State.snapGrid = cmbGrid->currentIndex();
    setTakeoffSelection(Settings.takeoffViewSelection);
}

// Settings is filled before the base class is called, so that the base class's saving step finds
// the current values there. FormPosSaver1Restoring runs in the opposite order.
void TfrmAdvOSTakeoff_Base::FormPosSaver1Saving()
{
    Settings.scrollBars = actScrollBars->isChecked();
    Settings.cursors = {actCursorCrossBox->isChecked(), actCursorShadowCross->isChecked(),
                        actCursorThinCross->isChecked()};
    Settings.snapAngle = cmbAngle->currentIndex();
    Settings.snapGrid = cmbGrid->currentIndex();
    Settings.takeoffViewSelection = actViewTakeoffSelection->isChecked();
    TfrmAdvDigCtrl_VB::FormPosSaver1Saving();
}

// The window sees its keys before any control or shortcut does: End and Ctrl+F4 close with OK,
// Alt+F4 with Cancel, wherever the focus is inside the window.
bool TfrmAdvOSTakeoff_Base::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return TfrmAdvDigCtrl_VB::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    // Widgets of other windows, such as an open dialog, keep their own End and F4 keys.
    if (!widget || widget->window() != this)
        return TfrmAdvDigCtrl_VB::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Shift and the keypad flag are left out of the comparison. F4 needs exactly one of Ctrl and
    // Alt, so Ctrl+Alt+F4 matches neither action, whereas End counts with any modifier.
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    QAction *action = nullptr;
    if (key->key() == Qt::Key_End || (key->key() == Qt::Key_F4 && mods == Qt::ControlModifier))
        action = actClose;
    else if (key->key() == Qt::Key_F4 && mods == Qt::AltModifier)
        action = actCancel;
    if (!action)
        return TfrmAdvDigCtrl_VB::eventFilter(watched, event);
    // Qt asks with ShortcutOverride before it looks for shortcuts; accepting it makes the key
    // arrive as an ordinary KeyPress. The action is triggered only on that second event, so one
    // key press doesn't run it twice.
    event->accept();
    if (event->type() == QEvent::KeyPress)
        action->trigger();
    return true;
}
