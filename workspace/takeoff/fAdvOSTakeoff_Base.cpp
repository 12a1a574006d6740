#include "workspace/takeoff/fAdvOSTakeoff_Base.h"

#include "dialogs/ZavAdvControlsRounding.h"
#include "display/ZavCustomViewer.h"
#include "model/ZavAdvDrawlistOS.h"
#include "platform/shell/Sound.h"
#include "workspace/takeoff/TakeoffSnap.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

TfrmAdvOSTakeoff_Base::TfrmAdvOSTakeoff_Base(TZavAdvDrawListOS &drawList, QWidget *parent)
    : TfrmAdvDigCtrl_VB(drawList, parent)
{
    Takeoff().State.moveDelta = 10;
    setMinimumSize(640, 480);
    resize(1780, 656);

    lblCurrent = new QLabel(QStringLiteral("Current:"), this);
    edtCurrent = new QLineEdit(QStringLiteral("0.0"), this);
    edtCurrent->setReadOnly(true);
    edtCurrent->setFocusPolicy(Qt::NoFocus);
    edtCurrent->setMaximumWidth(120);
    const int at = toolBarLayout->indexOf(edtArea) + 1;
    toolBarLayout->insertWidget(at, lblCurrent);
    toolBarLayout->insertWidget(at + 1, edtCurrent);

    const QString zoom = QStringLiteral("Zoom");
    actZoom = makeAction(QStringLiteral("actZoom"), zoom, QStringLiteral("Zoom"), {});
    actZoomSelection = makeAction(QStringLiteral("actZoomSelection"), zoom, QStringLiteral("Zoom to Selection"),
                                  QKeySequence(Qt::ALT | Qt::Key_S));
    actZoomMax = makeAction(QStringLiteral("actZoomMax"), zoom, QStringLiteral("Restore to Full Size"),
                            QKeySequence(Qt::ALT | Qt::Key_F));
    actPan = makeAction(QStringLiteral("actPan"), zoom, QStringLiteral("Pan"), {});
    actZoomPanOff = makeAction(QStringLiteral("actZoomPanOff"), zoom, QStringLiteral("Zoom and Pan Off"),
                               QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z));
    actScrollBars = makeAction(QStringLiteral("actScrollBars"), zoom, QStringLiteral("Scroll Bars"), {});
    for (QAction *a : {actZoom, actZoomSelection, actPan, actScrollBars})
        a->setCheckable(true);
    Navigation.IdleMouseAction = [this] {
        const TakeoffState &s = Takeoff().State;
        return (s.mode != taNone && !(s.mode == taScale && s.scaleState != 1)) ? osm_Draw : osm_None;
    };
    auto navigated = [this] {
        actZoom->setChecked(Navigation.ZoomChecked);
        actZoomSelection->setChecked(Navigation.ZoomSelectionChecked);
        actPan->setChecked(Navigation.PanChecked);
        Takeoff().State.mouseAction = Navigation.MouseAction();
    };
    connect(actZoom, &QAction::triggered, this, [this, navigated] {
        Navigation.Zoom();
        navigated();
    });
    connect(actZoomSelection, &QAction::triggered, this, [this, navigated] {
        Navigation.ZoomToSelection();
        navigated();
    });
    connect(actPan, &QAction::triggered, this, [this, navigated] {
        Navigation.Pan();
        navigated();
    });
    connect(actZoomPanOff, &QAction::triggered, this, [this, navigated] {
        Navigation.ZoomAndPanOff();
        navigated();
    });
    connect(actZoomMax, &QAction::triggered, this, [this] { DoRestoreToFullSize(); });
    connect(actScrollBars, &QAction::triggered, this, [this] { Navigation.ScrollBars = actScrollBars->isChecked(); });
    QMenu *zoomMenu = mnuMain->addMenu(QStringLiteral("Zoom"));
    zoomMenu->addActions({actZoom, actZoomSelection, actZoomMax, actPan, actZoomPanOff});
    for (QAction *a : {actZoom, actPan, actZoomSelection, actZoomMax, actScrollBars})
        toolBarLayout->insertWidget(toolBarLayout->count() - 3, toolButton(a));

    cmbAngle = new QComboBox(this);
    cmbAngle->addItems(TakeoffController::SnapAngleItems());
    cmbAngle->setToolTip(QStringLiteral("Select Snap Angle"));
    cmbGrid = new QComboBox(this);
    cmbGrid->addItems(SnapGridNames(kUnitsArchitectural));
    cmbGrid->setToolTip(QStringLiteral("Select Snap Grid Size"));
    for (QComboBox *box : {cmbAngle, cmbGrid}) {
        box->setFocusPolicy(Qt::NoFocus);
        toolBarLayout->insertWidget(toolBarLayout->count() - 3, box);
    }
    connect(cmbAngle, &QComboBox::activated, this, [this](int index) {
        Takeoff().ChooseSnapAngle(index);
        if (index > 0)
            cmbGrid->setCurrentIndex(0);
        UpdateStatusPanels();
    });
    connect(cmbGrid, &QComboBox::activated, this, [this](int index) {
        Takeoff().ChooseSnapGrid(index);
        if (index > 0)
            cmbAngle->setCurrentIndex(0);
        UpdateStatusPanels();
    });

    pnlDrawing = new QWidget(pnlMain);
    pnlDrawing->setLayout(new QVBoxLayout);
    pnlDrawing->layout()->setContentsMargins(0, 0, 0, 0);
    pnlMainLayout->addWidget(pnlDrawing, 1);

    Takeoff().OnRubberBand = [this](const TZavRealPoint &p1, const TZavRealPoint &p2, const TZavRealPoint &p3,
                                    int count) { DrawRubberBand(p1, p2, p3, count); };
    Takeoff().OnRubberBandOff = [this] { RubberbandOff(); };
    Takeoff().DrawingLoaded = [this] { return DrawingLoaded(); };
    Takeoff().OnPointTaken = [this] {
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
    connect(actClose, &QAction::triggered, this, [this] {
        RubberbandOff();
        DrawList()->UsingBlank_or_NameChanged = false;
        if (!saveChangedDrawing())
            return;
        Takeoff().Handle({TakeoffCommand::Ok, ba_NoAction, {}});
    });
}

bool TfrmAdvOSTakeoff_Base::saveChangedDrawing()
{
    if (TabletAction() != taNone || !CanSaveDrawing() || (DrawList()->Rotation() == 0 && !DrawingResized()))
        return true;
    if (!Settings.showClosePrompt)
        return Settings.alwaysSaveChanges ? SaveDrawingChanges() : true;
    PromptSetup setup = Takeoff().PromptOptions;
    const SaveDrawingAnswer answer = Prompts.SaveDrawing(setup, Settings.showClosePrompt, Settings.alwaysSaveChanges);
    Settings.showClosePrompt = answer.showAgain;
    Settings.alwaysSaveChanges = answer.alwaysSave;
    return answer.save ? SaveDrawingChanges() : true;
}

int TfrmAdvOSTakeoff_Base::StartFunction(const QString &sCaption, TTabletAction tAction)
{
    sbInfo[3]->clear();
    if (tAction != taNone && !DrawingLoaded()) {
        const QPoint origin = DrawList()->ZoomOrigin();
        const double zoom = DrawList()->Zoom();
        if (!LoadDrawingFile(FileName(), PageNo(), false))
            return 3;
        DrawList()->setZoomOrigin(origin);
        DrawList()->setZoom(zoom);
        RestoreZoom();
    }
    const bool lengths = tAction != taCount;
    for (QWidget *w : std::initializer_list<QWidget *>{lblCurrent, edtCurrent})
        w->setVisible(lengths);
    PrepareViewer();
    Takeoff().State.snapEnabled = tAction != taNone;
    cmbAngle->setEnabled(tAction != taNone);
    cmbGrid->setEnabled(tAction != taNone);
    if (tAction == taScale) {
        SetCaption(sCaption);
        return Takeoff().StartScale();
    }
    edtCurrent->clear();
    return TfrmAdvDigCtrl_VB::StartFunction(sCaption, tAction);
}

void TfrmAdvOSTakeoff_Base::PrepareTakeoff()
{
    TfrmAdvDigCtrl_VB::PrepareTakeoff();
    Navigation.ZoomAndPanOff();
    actZoom->setChecked(false);
    actZoomSelection->setChecked(false);
    actPan->setChecked(false);
    Navigation.ResetMouseAction();
    Takeoff().State.mouseAction = Navigation.MouseAction();
    ApplyTakeoffCursor();
    UpdateStatusPanels();
}

void TfrmAdvOSTakeoff_Base::setUnits(int value)
{
    TfrmAdvDigCtrl_VB::setUnits(value);
    const int selected = cmbGrid->currentIndex();
    cmbGrid->clear();
    cmbGrid->addItems(SnapGridNames(value));
    cmbGrid->setCurrentIndex(selected < 0 ? 0 : selected);
}

void TfrmAdvOSTakeoff_Base::HandleButtonAction(TButtonAction AButton, Qt::KeyboardModifiers, int X, int Y)
{
    TZavRealPoint p;
    ScreenToDrawing(QPoint(X, Y), p);
    Takeoff().ButtonAction(AButton, p);
}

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
    UpdateStatusPanels();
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
    QString round = cmbRounding->currentIndex() <= 0 ? QStringLiteral("Round: None")
                                                     : QStringLiteral("Round: ") + cmbRounding->currentText();
    if (cbRoundUp->isChecked())
        round += QStringLiteral(" ^");
    sbDigitizer[2]->setText(round);
}

void TfrmAdvOSTakeoff_Base::FormPosSaver1Restoring()
{
    TfrmAdvDigCtrl_VB::FormPosSaver1Restoring();
    actScrollBars->setChecked(Settings.scrollBars);
    Navigation.ScrollBars = Settings.scrollBars;
    if (Settings.snapAngle > 0 && Settings.snapAngle < cmbAngle->count())
        cmbAngle->setCurrentIndex(Settings.snapAngle);
    if (Settings.snapGrid > 0 && Settings.snapGrid < cmbGrid->count())
        cmbGrid->setCurrentIndex(Settings.snapGrid);
    Takeoff().State.snapAngle = cmbAngle->currentIndex();
    Takeoff().State.snapGrid = cmbGrid->currentIndex();
}

// The window sees its keys before any control or shortcut does: End and Ctrl+F4 close with OK,
// Alt+F4 with Cancel, wherever the focus is inside the window.
bool TfrmAdvOSTakeoff_Base::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return TfrmAdvDigCtrl_VB::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return TfrmAdvDigCtrl_VB::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    QAction *action = nullptr;
    if (key->key() == Qt::Key_End || (key->key() == Qt::Key_F4 && mods == Qt::ControlModifier))
        action = actClose;
    else if (key->key() == Qt::Key_F4 && mods == Qt::AltModifier)
        action = actCancel;
    if (!action)
        return TfrmAdvDigCtrl_VB::eventFilter(watched, event);
    event->accept();
    if (event->type() == QEvent::KeyPress)
        action->trigger();
    return true;
}

void TfrmAdvOSTakeoff_Base::showEvent(QShowEvent *event)
{
    qApp->installEventFilter(this);
    TfrmAdvDigCtrl_VB::showEvent(event);
}

void TfrmAdvOSTakeoff_Base::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    TfrmAdvDigCtrl_VB::hideEvent(event);
}
