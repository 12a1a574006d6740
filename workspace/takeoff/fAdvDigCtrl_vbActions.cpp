/*
 * Sets up the window's actions and menus and ties them to the takeoff. buildActions creates the
 * actions under alMain, groups them and connects them; buildMenus then places these same objects
 * in the submenus of mnuMain, so it has to run second. A triggered drawing action passes through
 * onExecute, which in help mode opens a topic instead, and then through handle to fTakeoff. Items
 * for rounding and the style legend read their check marks from the controls or the settings as
 * their menu opens. setSelectionColor needs the menu item that buildMenus creates.
 */
#include "workspace/takeoff/fAdvDigCtrl_vb.h"

#include "dialogs/AdvShortcutEditor.h"
#include "dialogs/SelectColorDlg.h"
#include "dialogs/ZavAdvBaseDlgNPForm.h"
#include "dialogs/ZavAdvControlsRounding.h"
#include "model/ZavAdvDrawlistOS.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QPainter>

// The action becomes a child of alMain, which owns it and is where Actions() looks for it, so
// alMain must exist before the first call. Category and tag travel as dynamic properties because
// QAction has no fields for them.
QAction *TfrmAdvDigCtrl_VB::makeAction(const QString &name, const QString &category, const QString &caption,
                                       const QKeySequence &shortcut, int tag)
{
    auto *action = new QAction(caption, alMain);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setProperty(kActionCategoryProperty, category);
    action->setProperty(kActionTagProperty, tag);
    // A window shortcut fires only if the action belongs to a widget. Adding it to the form itself
    // keeps the key working for actions that sit in no menu or tool bar.
    addAction(action);
    return action;
}

// Collects the direct children of alMain in the order they were created, skipping any child that
// is not a QAction. The list is built anew on each call and the pointers stay owned by alMain.
QList<QAction *> TfrmAdvDigCtrl_VB::Actions() const
{
    QList<QAction *> out;
    for (QObject *child : alMain->children())
        if (auto *action = qobject_cast<QAction *>(child))
            out.append(action);
    return out;
}

// Sends a command that carries no button action and no further data, which is all that a menu item
// or a key has to tell the takeoff.
void TfrmAdvDigCtrl_VB::handle(TakeoffCommand command)
{
    fTakeoff->Handle({command, ba_NoAction, {}});
}

// Runs in a fixed order: create the actions, set their tips and help topics, make some checkable,
// group the two view actions, and connect the handlers last. Calling it twice would create a
// second alMain and a second set of actions.
void TfrmAdvDigCtrl_VB::buildActions()
{
    alMain = new QObject(this);
    alMain->setObjectName(QStringLiteral("alMain"));
    const QString takeoff = QStringLiteral("Takeoff");
    actCloseArea_EndLine = makeAction(QStringLiteral("actCloseArea_EndLine"), takeoff,
                                      QStringLiteral("&Close Area/End Line"), QKeySequence(Qt::Key_Return));
    // Qt tells the main Return key from the Enter key of the numeric pad. setShortcuts replaces
    // the single key given above, so Return has to be listed again next to Enter.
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
    const QString styles = QStringLiteral("Styles");
    actChangeStyles = makeAction(QStringLiteral("actChangeStyles"), styles, QStringLiteral("Edit Styles"), {});
    actStyleShowPalette =
        makeAction(QStringLiteral("actStyleShowPalette"), styles, QStringLiteral("Show Style Palette"), {});
    actStyleAutohidePalette =
        makeAction(QStringLiteral("actStyleAutohidePalette"), styles, QStringLiteral("Autohide Style Palette"), {});
    actStopTakeoff = makeAction(QStringLiteral("actStopTakeoff"), takeoff, QStringLiteral("Stop Takeoff"),
                                QKeySequence(Qt::Key_End));
    actSelectObject = makeAction(QStringLiteral("actSelectObject"), takeoff, QStringLiteral("Select Object"), {});
    actStyleHidePalette =
        makeAction(QStringLiteral("actStyleHidePalette"), styles, QStringLiteral("Hide Style Palette"), {});
    actTOHelp = makeAction(QStringLiteral("actTOHelp"), QString(), QStringLiteral("Help on Takeoff Window..."), {});
    actViewTakeoffAll =
        makeAction(QStringLiteral("actViewTakeoffAll"), QStringLiteral("View"), QStringLiteral("All"), {});
    actViewTakeoffCurrent =
        makeAction(QStringLiteral("actViewTakeoffCurrent"), QStringLiteral("View"), QStringLiteral("Current"), {});
    actTOEdit = makeAction(QStringLiteral("actTOEdit"), QString(), QStringLiteral("Edit Annotation..."), {});
    actToDelSelObj =
        makeAction(QStringLiteral("actToDelSelObj"), takeoff, QStringLiteral("Delete Selected Object"), {});
    actToDeleteInvalid =
        makeAction(QStringLiteral("actToDeleteInvalid"), takeoff, QStringLiteral("Delete Invalid Areas"), {});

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
    actChangeStyles->setToolTip(QStringLiteral("Add/Edit/Delete Styles"));
    // onExecute reads this number when the action is triggered in help mode. HelpContextOf gives 0
    // for an action that was never given one. Both signs share topic 1450.
    SetHelpContext(actNegative, 1450);
    SetHelpContext(actPositive, 1450);

    for (QAction *a : {actArc, actNegative, actCircle, actRectangle, actHighlight, actSelectObject, actAnnotate,
                       actViewTakeoffAll, actViewTakeoffCurrent})
        a->setCheckable(true);
    // A QActionGroup is exclusive by default, so checking one view unchecks the other. The group
    // must be in place before onExecute is called for these two, since onExecute looks it up at
    // once to remember which action lost its check. In help mode a click on Current first unchecks
    // All, and that memory lets All be checked again.
    auto *view = new QActionGroup(this);
    view->addAction(actViewTakeoffAll);
    view->addAction(actViewTakeoffCurrent);
    // Checked before any handler is connected, and setChecked emits toggled but not triggered, so
    // this sets only the mark and runs no view change.
    actViewTakeoffAll->setChecked(true);

    onExecute(actCloseArea_EndLine, [this] { handle(TakeoffCommand::CloseFigure); });
    onExecute(actDeleteLast, [this] { handle(TakeoffCommand::DeleteLast); });
    onExecute(actDeleteAll, [this] { handle(TakeoffCommand::DeleteAll); });
    onExecute(actArc, [this] { handle(TakeoffCommand::Arc); });
    onExecute(actCircle, [this] { handle(TakeoffCommand::Circle); });
    onExecute(actRectangle, [this] { handle(TakeoffCommand::Rectangle); });
    // The one Negative button, menu item and context item: pressed while the figures subtract,
    // they make the next figure add again.
    onExecute(actNegative, [this] {
        handle(Takeoff().Display.negativeChecked ? TakeoffCommand::Positive : TakeoffCommand::Negative);
    });
    onExecute(actPositive, [this] { handle(TakeoffCommand::Positive); });
    onExecute(actHighlight, [this] { handle(TakeoffCommand::Highlight); });
    onExecute(actSelectObject, [this] { handle(TakeoffCommand::SelectObject); });
    onExecute(actClose, [this] { handle(TakeoffCommand::Ok); });
    onExecute(actCancel, [this] { handle(TakeoffCommand::Cancel); });
    // The steps build on each other: the draw list removes the point first, its last draw action
    // is then handed to the takeoff, and only after that are the figures recalculated in the
    // current mode. The actions and the display come last so that they show the new result.
    onExecute(actToDelSelObj, [this] {
        fDrawList->DeleteSelectedPoint();
        fTakeoff->SetLastDrawAction(fDrawList->LastDrawAction);
        fTakeoff->ReCalculate(fTakeoff->State.mode);
        fTakeoff->UpdateTakeoffActions();
        UpdateDisplay();
    });
    // Keeps the takeoff state and the draw list on the same choice. The handlers below capture
    // this lambda by value because the local is gone once buildActions returns, long before a
    // click arrives.
    auto view_ = [this](bool all) {
        fTakeoff->State.viewAll = all;
        fDrawList->AllCells = all;
    };
    onExecute(actViewTakeoffAll, [view_] { view_(true); });
    onExecute(actViewTakeoffCurrent, [view_] { view_(false); });
    onExecute(actTOHelp, [this] { TdlgAdvBaseNP::OpenHelp(HelpFile, HelpContext); });
    onExecute(actTOEdit, [this] { fTakeoff->EditAnnotation(); });
    onExecute(actStyleShowPalette, [this] { ShowPalette(); });
    onExecute(actStyleHidePalette, [this] { HidePalette(); });
    onExecute(actChangeStyles, [this] { editStyles(); });
    for (QAction *a : {actAnnotate, actStopTakeoff, actStyleAutohidePalette, actToDeleteInvalid})
        onExecute(a, [] {});
}

// Uses the action pointers set by buildActions and adds to mnuMain, which must already exist. The
// controls and dialogs are touched only inside the handlers, when a menu opens or an item is
// chosen.
void TfrmAdvDigCtrl_VB::buildMenus()
{
    mnuEdit = mnuMain->addMenu(QStringLiteral("&Edit"));
    mnuEdit->addActions({actCloseArea_EndLine, actStopTakeoff, actNegative, actArc, actCircle, actRectangle,
                         actAnnotate, actHighlight, actDeleteLast, actDeleteAll, actSelectObject});
    // aboutToShow comes before the menu is drawn, so the shared actions are brought up to date
    // with the takeoff before the user sees them.
    connect(mnuEdit, &QMenu::aboutToShow, this, [this] {
        fTakeoff->UpdateTakeoffActions();
        UpdateDisplay();
    });
    mnuView = mnuMain->addMenu(QStringLiteral("&View"));
    QMenu *takeoffView = mnuView->addMenu(QStringLiteral("Takeoff"));
    takeoffView->addActions({actViewTakeoffAll, actViewTakeoffCurrent});
    mnuOpt = mnuMain->addMenu(QStringLiteral("&Options"));
    mnuOptRounding = mnuOpt->addMenu(QStringLiteral("Length &Rounding"));
    // The position in this list is what counts: item i stands for row i of cmbRounding. The
    // captions are only a start, since setUnits replaces them with the texts of the combo box, and
    // it hides items 5 to 7 for units that are not in inches.
    const QStringList items = {QStringLiteral("None"), QStringLiteral("2'"),  QStringLiteral("1'"),
                               QStringLiteral("8\""),  QStringLiteral("6\""), QStringLiteral("4\""),
                               QStringLiteral("3\""),  QStringLiteral("1\"")};
    for (int i = 0; i < items.size(); ++i) {
        QAction *item = mnuOptRounding->addAction(items.at(i));
        item->setCheckable(true);
        // The index is captured by value, so each item keeps its own row; the item reading 6"
        // passes 4. The items are in no action group, and ChooseRoundingItem is what leaves just
        // one of them checked.
        connect(item, &QAction::triggered, this, [this, i] { ChooseRoundingItem(i); });
        mnuOptRoundingItems.append(item);
    }
    mnuOptRounding->addSeparator();
    mnuOptRoundingRoundUp = mnuOptRounding->addAction(QStringLiteral("&Round Up"));
    mnuOptRoundingRoundUp->setCheckable(true);
    // The check box holds the state and the menu item only mirrors it. It must be flipped before
    // applyRoundUp, which reads the box and not the item.
    connect(mnuOptRoundingRoundUp, &QAction::triggered, this, [this] {
        cbRoundUp->setChecked(!cbRoundUp->isChecked());
        applyRoundUp();
    });
    // Rounding can also change outside this menu, so the marks are copied from the controls at
    // each opening. With no row selected the current index is -1 and no item is checked.
    connect(mnuOptRounding, &QMenu::aboutToShow, this, [this] {
        mnuOptRoundingRoundUp->setChecked(cbRoundUp->isChecked());
        const int current = cmbRounding->currentIndex();
        for (int i = 0; i < mnuOptRoundingItems.size(); ++i)
            mnuOptRoundingItems.at(i)->setChecked(i == current);
    });
    QAction *shortcuts = mnuOpt->addAction(QStringLiteral("Edit Keyboard Shortcuts..."));
    connect(shortcuts, &QAction::triggered, this, [this] {
        ShortcutEditor->SetFont(font());
        ShortcutEditor->HelpFile = HelpFile;
        ShortcutEditor->Execute();
    });
    mnuOptSelectionColor = mnuOpt->addAction(QStringLiteral("Selection Color..."));
    connect(mnuOptSelectionColor, &QAction::triggered, this, [this] {
        // The dialog starts from the colour in use, and the choice is taken over only when Execute
        // returns true; otherwise the draw list keeps its colour.
        ColorDlg->SelectedColor = fDrawList->SelectionColor;
        if (ColorDlg->Execute())
            setSelectionColor(ColorDlg->SelectedColor);
    });
    // The shortcut editor cannot be opened while ShowPoints() is true. The condition is tested
    // afresh each time the Options menu opens.
    connect(mnuOpt, &QMenu::aboutToShow, this, [this, shortcuts] { shortcuts->setEnabled(!fDrawList->ShowPoints()); });

    mnuStyles = mnuMain->addMenu(QStringLiteral("&Style"));
    mnuStylesStyleLegend = new QAction(QStringLiteral("Style &Legend"), this);
    mnuStylesStyleLegend->setCheckable(true);
    // The new value comes from the setting, not from the check mark that the click has just
    // flipped. The mark is set from the same setting when the menu next opens.
    connect(mnuStylesStyleLegend, &QAction::triggered, this, [this] { SetShowStyleLegend(!Settings.showStyleLegend); });
    mnuStyles->addAction(mnuStylesStyleLegend);
    connect(mnuStyles, &QMenu::aboutToShow, this,
            [this] { mnuStylesStyleLegend->setChecked(Settings.showStyleLegend); });

    buildSimpleStyleMenu();
    mnuHelp = mnuMain->addMenu(QStringLiteral("&Help"));
    // Takes a pointer to the member, not the std::function itself, so the event is looked up at
    // the click. A handler assigned after the menus were built is therefore still called, and an
    // empty one makes the item do nothing instead of throwing.
    auto helpEvent = [this](const QString &caption, std::function<void(QObject *)> TfrmAdvDigCtrl_VB::*event) {
        QAction *item = mnuHelp->addAction(caption);
        connect(item, &QAction::triggered, this, [this, event] {
            if (this->*event)
                (this->*event)(this);
        });
        return item;
    };
    helpEvent(QStringLiteral("&Contents..."), &TfrmAdvDigCtrl_VB::OnHelpContents);
    helpEvent(QStringLiteral("&Index..."), &TfrmAdvDigCtrl_VB::OnHelpIndex);
    mnuHelpDigitizerInfo = helpEvent(QStringLiteral("&Digitizer Info..."), &TfrmAdvDigCtrl_VB::OnHelpDigitizerInfo);
    mnuHelp->addAction(actTOHelp);
    helpEvent(QStringLiteral("&About..."), &TfrmAdvDigCtrl_VB::OnHelpAbout);
    mnuHelp1200x900 = mnuHelp->addAction(QStringLiteral("1200 X 900"));
    mnuHelp1200x900->setVisible(false);
    connect(mnuHelp1200x900, &QAction::triggered, this, [this] { resize(1200, 900); });
    // The main menu opened in help mode opens its topic instead; Shift shows the test size.
    connect(mnuMain, &QMenu::aboutToShow, this, [this] {
        if (HelpRequested(4000)) {
            // The menu is not yet visible while aboutToShow is being handled, so a direct close
            // would have no effect. The queued call runs once control is back in the event loop
            // and the menu is up.
            QMetaObject::invokeMethod(mnuMain, &QMenu::close, Qt::QueuedConnection);
            return;
        }
        mnuHelp1200x900->setVisible(QApplication::keyboardModifiers() & Qt::ShiftModifier);
    });
    QMenu *file = mnuMain->addMenu(QStringLiteral("&File"));
    file->addActions({actClose, actCancel});
    mnuFile = file;
}

// Stores the colour in the draw list and paints it as the icon of the menu item, so both agree
// whether the colour comes from the dialog or from the restored settings.
void TfrmAdvDigCtrl_VB::setSelectionColor(rtl::TColor value)
{
    fDrawList->SelectionColor = value;
    QPixmap swatch(20, 20);
    swatch.fill(rtl::ToQColor(value));
    QPainter painter(&swatch);
    painter.setPen(palette().color(QPalette::WindowText));
    // An outline drawn with a one pixel pen covers one pixel more than the given size, so 19 by 19
    // from the origin reaches pixels 0 to 19 and frames the whole 20 pixel swatch.
    painter.drawRect(0, 0, 19, 19);
    // The painter must let go of the pixmap before it is copied into the icon.
    painter.end();
    mnuOptSelectionColor->setIcon(QIcon(swatch));
}
