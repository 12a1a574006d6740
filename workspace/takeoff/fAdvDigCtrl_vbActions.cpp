#include "workspace/takeoff/fAdvDigCtrl_vb.h"

#include "dialogs/AdvShortcutEditor.h"
#include "dialogs/ZavAdvControlsRounding.h"
#include "model/ZavAdvDrawlistOS.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

QAction *TfrmAdvDigCtrl_VB::makeAction(const QString &name, const QString &category, const QString &caption,
                                       const QKeySequence &shortcut, int tag)
{
    auto *action = new QAction(caption, alMain);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setProperty(kActionCategoryProperty, category);
    action->setProperty(kActionTagProperty, tag);
    addAction(action);
    return action;
}

QList<QAction *> TfrmAdvDigCtrl_VB::Actions() const
{
    QList<QAction *> out;
    for (QObject *child : alMain->children())
        if (auto *action = qobject_cast<QAction *>(child))
            out.append(action);
    return out;
}

void TfrmAdvDigCtrl_VB::handle(TakeoffCommand command)
{
    fTakeoff->Handle({command, ba_NoAction, {}});
}

void TfrmAdvDigCtrl_VB::buildActions()
{
    alMain = new QObject(this);
    alMain->setObjectName(QStringLiteral("alMain"));
    const QString takeoff = QStringLiteral("Takeoff");
    actCloseArea_EndLine = makeAction(QStringLiteral("actCloseArea_EndLine"), takeoff,
                                      QStringLiteral("&Close Area/End Line"), QKeySequence(Qt::Key_Return));
    actCloseArea_EndLine->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    actDeleteLast = makeAction(QStringLiteral("actDeleteLast"), takeoff, QStringLiteral("&Delete Last Point"),
                               QKeySequence(Qt::Key_Backspace));
    actDeleteAll = makeAction(QStringLiteral("actDeleteAll"), takeoff, QStringLiteral("Delete &All Points"), {});
    actArc = makeAction(QStringLiteral("actArc"), takeoff, QStringLiteral("Arc"), QKeySequence(Qt::ALT | Qt::Key_A));
    actNegative = makeAction(QStringLiteral("actNegative"), takeoff, QStringLiteral("Negative area or line"),
                             QKeySequence(Qt::KeypadModifier | Qt::Key_Minus));
    actCircle =
        makeAction(QStringLiteral("actCircle"), takeoff, QStringLiteral("Circle"), QKeySequence(Qt::ALT | Qt::Key_C));
    actRectangle = makeAction(QStringLiteral("actRectangle"), takeoff, QStringLiteral("Rectangle"),
                              QKeySequence(Qt::ALT | Qt::Key_R));
    actClose = makeAction(QStringLiteral("actClose"), QStringLiteral("File"), QStringLiteral("&Close (OK)"),
                          QKeySequence(Qt::CTRL | Qt::Key_F4), -1);
    actCancel = makeAction(QStringLiteral("actCancel"), QStringLiteral("File"), QStringLiteral("E&xit (Cancel)"),
                           QKeySequence(Qt::ALT | Qt::Key_F4), -1);
    actAnnotate = makeAction(QStringLiteral("actAnnotate"), takeoff, QStringLiteral("Comment"),
                             QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
    actHighlight = makeAction(QStringLiteral("actHighlight"), takeoff, QStringLiteral("Highlight"), {});
    actPositive = makeAction(QStringLiteral("actPositive"), takeoff, QStringLiteral("Positive area or line"),
                             QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
    actStopTakeoff = makeAction(QStringLiteral("actStopTakeoff"), takeoff, QStringLiteral("Stop Takeoff"),
                                QKeySequence(Qt::Key_End));
    actSelectObject = makeAction(QStringLiteral("actSelectObject"), takeoff, QStringLiteral("Select Object"), {});
    actTOHelp = makeAction(QStringLiteral("actTOHelp"), QString(), QStringLiteral("Help on Takeoff Window..."), {});
    actViewTakeoffAll =
        makeAction(QStringLiteral("actViewTakeoffAll"), QStringLiteral("View"), QStringLiteral("All"), {});
    actViewTakeoffCurrent =
        makeAction(QStringLiteral("actViewTakeoffCurrent"), QStringLiteral("View"), QStringLiteral("Current"), {});
    actToDelSelObj =
        makeAction(QStringLiteral("actToDelSelObj"), takeoff, QStringLiteral("Delete Selected Object"), {});

    actDeleteLast->setToolTip(QStringLiteral("Delete last point"));
    actArc->setToolTip(QStringLiteral("Draw an arc"));
    actNegative->setToolTip(QStringLiteral("Negative area or line "));
    actPositive->setToolTip(QStringLiteral("Positive area or line "));
    actCircle->setToolTip(QStringLiteral("Draw a circle"));
    actRectangle->setToolTip(QStringLiteral("Draw a rectangle"));
    actClose->setToolTip(QStringLiteral("Close window and accept changes"));
    actCancel->setToolTip(QStringLiteral("Close window and cancel changes"));
    actAnnotate->setToolTip(QStringLiteral("Add a comment to the takeoff"));
    actHighlight->setToolTip(QStringLiteral("Highlight area on drawing"));
    actSelectObject->setToolTip(QStringLiteral("Select Object"));

    for (QAction *a : {actArc, actNegative, actCircle, actRectangle, actHighlight, actSelectObject, actViewTakeoffAll,
                       actViewTakeoffCurrent})
        a->setCheckable(true);
    auto *view = new QActionGroup(this);
    view->addAction(actViewTakeoffAll);
    view->addAction(actViewTakeoffCurrent);
    actViewTakeoffAll->setChecked(true);

    connect(actCloseArea_EndLine, &QAction::triggered, this, [this] { handle(TakeoffCommand::CloseFigure); });
    connect(actDeleteLast, &QAction::triggered, this, [this] { handle(TakeoffCommand::DeleteLast); });
    connect(actDeleteAll, &QAction::triggered, this, [this] { handle(TakeoffCommand::DeleteAll); });
    connect(actArc, &QAction::triggered, this, [this] { handle(TakeoffCommand::Arc); });
    connect(actCircle, &QAction::triggered, this, [this] { handle(TakeoffCommand::Circle); });
    connect(actRectangle, &QAction::triggered, this, [this] { handle(TakeoffCommand::Rectangle); });
    connect(actNegative, &QAction::triggered, this, [this] { handle(TakeoffCommand::Negative); });
    connect(actPositive, &QAction::triggered, this, [this] { handle(TakeoffCommand::Positive); });
    connect(actHighlight, &QAction::triggered, this, [this] { handle(TakeoffCommand::Highlight); });
    connect(actSelectObject, &QAction::triggered, this, [this] { handle(TakeoffCommand::SelectObject); });
    connect(actClose, &QAction::triggered, this, [this] { handle(TakeoffCommand::Ok); });
    connect(actCancel, &QAction::triggered, this, [this] { handle(TakeoffCommand::Cancel); });
    connect(actToDelSelObj, &QAction::triggered, this, [this] {
        fDrawList->DeleteSelectedPoint();
        fTakeoff->SetLastDrawAction(fDrawList->LastDrawAction);
        fTakeoff->ReCalculate(fTakeoff->State.mode);
        fTakeoff->UpdateTakeoffActions();
        UpdateDisplay();
    });
    auto view_ = [this](bool all) {
        fTakeoff->State.viewAll = all;
        fDrawList->AllCells = all;
    };
    connect(actViewTakeoffAll, &QAction::triggered, this, [view_] { view_(true); });
    connect(actViewTakeoffCurrent, &QAction::triggered, this, [view_] { view_(false); });
}

void TfrmAdvDigCtrl_VB::buildMenus()
{
    mnuEdit = mnuMain->addMenu(QStringLiteral("Edit"));
    mnuEdit->addActions({actCloseArea_EndLine, actStopTakeoff, actNegative, actArc, actCircle, actRectangle,
                         actAnnotate, actHighlight, actDeleteLast, actDeleteAll, actSelectObject});
    connect(mnuEdit, &QMenu::aboutToShow, this, [this] {
        fTakeoff->UpdateTakeoffActions();
        UpdateDisplay();
    });
    mnuView = mnuMain->addMenu(QStringLiteral("View"));
    QMenu *takeoffView = mnuView->addMenu(QStringLiteral("Takeoff"));
    takeoffView->addActions({actViewTakeoffAll, actViewTakeoffCurrent});
    mnuOpt = mnuMain->addMenu(QStringLiteral("Options"));
    mnuOptRounding = mnuOpt->addMenu(QStringLiteral("Length &Rounding"));
    const QStringList items = {QStringLiteral("None"), QStringLiteral("2'"),  QStringLiteral("1'"),
                               QStringLiteral("8\""),  QStringLiteral("6\""), QStringLiteral("4\""),
                               QStringLiteral("3\""),  QStringLiteral("1\"")};
    for (int i = 0; i < items.size(); ++i) {
        QAction *item = mnuOptRounding->addAction(items.at(i));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, i] { ChooseRoundingItem(i); });
        mnuOptRoundingItems.append(item);
    }
    mnuOptRounding->addSeparator();
    mnuOptRoundingRoundUp = mnuOptRounding->addAction(QStringLiteral("&Round Up"));
    mnuOptRoundingRoundUp->setCheckable(true);
    connect(mnuOptRoundingRoundUp, &QAction::triggered, this, [this] {
        cbRoundUp->setChecked(!cbRoundUp->isChecked());
        applyRoundUp();
    });
    connect(mnuOptRounding, &QMenu::aboutToShow, this, [this] {
        mnuOptRoundingRoundUp->setChecked(cbRoundUp->isChecked());
        const int current = cmbRounding->currentIndex();
        for (int i = 0; i < mnuOptRoundingItems.size(); ++i)
            mnuOptRoundingItems.at(i)->setChecked(i == current);
    });
    QAction *shortcuts = mnuOpt->addAction(QStringLiteral("Edit Keyboard Shortcuts..."));
    connect(shortcuts, &QAction::triggered, this, [this] {
        ShortcutEditor->SetFont(font());
        ShortcutEditor->Execute();
    });
    connect(mnuOpt, &QMenu::aboutToShow, this, [this, shortcuts] { shortcuts->setEnabled(!fDrawList->ShowPoints()); });
    QMenu *help = mnuMain->addMenu(QStringLiteral("Help"));
    help->addAction(actTOHelp);
    QMenu *file = mnuMain->addMenu(QStringLiteral("File"));
    file->addActions({actClose, actCancel});
}
