/*
 * Carries out the editing, copying, moving and turning of a takeoff object already drawn.
 * buildEditingActions makes the actions, fills the context menus and connects them to
 * fObjectEditing, which does the work and leaves the wanted cursor, menu and rubber band state in
 * its View. mirrorObjectView then copies that View to the selected viewer and the menu items, so
 * it has to follow calls that start or end an operation. The three EditPointer methods share one
 * selected point: a move finds it, a press grabs it, and the release stores its new place or
 * deletes it.
 */
#include "workspace/multi/fAdvOSTakeoffMulti.h"

#include "dialogs/AdvShortcutEditor.h"
#include "display/ZavAdvDXFViewer.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavRubberband.h"
#include "model/ZavObjectEdit.h"
#include "model/ZavPointList.h"
#include "platform/shell/CursorGuard.h"
#include "workspace/multi/ComplexAreaRepair.h"
#include "workspace/multi/ViewerMenuRules.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace {

// EditPointerDown uses this to leave the rubber band off for counts: a dragged count point has no
// neighbours to stretch lines to, and EditPointerMove draws none for it.
bool isCount(TTabletAction type)
{
    return type == taCount;
}

} // namespace

// The context menus, the draw list, fEditObject and the actions actTOEdit, actSelectLayers,
// actToDeleteInvalid and popViewCancel have to exist before this runs, because it uses them
// straight away. fObjectEditing is created here, and the handlers connected further down use it
// without a test.
void TfrmAdvOSTakeoffMulti::buildEditingActions()
{
    const QString select = QStringLiteral("Takeoff Select");
    const QString edit = QStringLiteral("Takeoff Edit");
    actTOEdit->setText(QStringLiteral("Edit Selected Object"));
    actTOCopy = makeAction(QStringLiteral("actTOCopy"), select, QStringLiteral("Copy Selected Object"), {});
    actTOMove = makeAction(QStringLiteral("actTOMove"), select, QStringLiteral("Move Selected Object"), {});
    actTORotateCCW90 =
        makeAction(QStringLiteral("actTORotateCCW90"), select, QStringLiteral("Rotate CCW 90"), {}, kRotateCCW90Tag);
    actTORotateCW90 =
        makeAction(QStringLiteral("actTORotateCW90"), select, QStringLiteral("Rotate CW 90"), {}, kRotateCW90Tag);
    actTORotateCW180 =
        makeAction(QStringLiteral("actTORotateCW180"), select, QStringLiteral("Rotate CW 180"), {}, kRotateCW180Tag);
    // Name and caption cross over for the two mirror actions: Horiz carries the "Flip Vertically"
    // tag and Vert the "Flip Horizontally" one. The shared handler passes just the tag to Rotate,
    // so the tag decides what happens, not the name.
    actTOMirrorHoriz = makeAction(QStringLiteral("actTOMirrorHoriz"), select, QStringLiteral("Flip Vertically"), {},
                                  kFlipVerticallyTag);
    actTOMirrorVert = makeAction(QStringLiteral("actTOMirrorVert"), select, QStringLiteral("Flip Horizontally"), {},
                                 kFlipHorizontallyTag);
    // The last argument is the tag that the shared finish handler reads: 0 keeps the edit, 1 drops
    // it. Changing either number changes what the action does.
    actTOEditFinish = makeAction(QStringLiteral("actTOEditFinish"), edit, QStringLiteral("Finish Edit"), {}, 0);
    actTOEditCancel = makeAction(QStringLiteral("actTOEditCancel"), edit, QStringLiteral("Cancel Edit"), {}, 1);
    actTOEditDeletePoint = makeAction(QStringLiteral("actTOEditDeletePoint"), edit, QStringLiteral("Delete Point"), {});
    actTOEditArc = makeAction(QStringLiteral("actTOEditArc"), edit, QStringLiteral("Change to Arc"), {});
    actTOEditUndo =
        makeAction(QStringLiteral("actTOEditUndo"), edit, QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    actTOEditMoveToFirstPoint =
        makeAction(QStringLiteral("actTOEditMoveToFirstPoint"), edit, QStringLiteral("Move To First Point"), {});
    actTOEditRepairArea =
        makeAction(QStringLiteral("actTOEditRepairArea"), edit, QStringLiteral("Repair Complex Area"), {});
    actTOCancelMove = makeAction(QStringLiteral("actTOCancelMove"), edit, QStringLiteral("Cancel Move"), {});
    actTOStopCopy = makeAction(QStringLiteral("actTOStopCopy"), edit, QStringLiteral("Stop Copying"), {});

    fObjectEditing.emplace(Takeoff(), *fEditObject, fEditCopy);
    // The draw list gets the address of the pointer, not the list it points to. It therefore sees
    // each new value of fEditCopy, including null, without being told, and the member has to stay
    // valid for as long as the draw list uses it.
    ZavDrawListOS1->EditPointList = &fEditCopy;
    fObjectEditing->OnMessageEvent = [this](const QString &caption, const QString &text, rtl::TMsgDlgType type,
                                            rtl::TMsgDlgButtons buttons, int help, rtl::TMsgDlgBtn def, int &result,
                                            QObject *) {
        result = MessageDlg->ZavMessageDlg(caption, text, type, buttons, help, def);
    };
    fObjectEditing->OnRepaint = [this] { InvalidateDrawing(); };
    // Without a selected viewer there is no zoom or offset to apply, so the drawing coordinates
    // are just rounded: (10.6, 3.2) gives (11, 3).
    fObjectEditing->DrawingToScreen = [this](const TZavRealPoint &p) {
        return fSelectedViewer ? fSelectedViewer->PointDrawingToScreen(p) : QPoint(qRound(p.X), qRound(p.Y));
    };
    // The computation's own code goes back unchanged unless errors are to be shown and the draw
    // list has found a complex area. Only then is a repair offered, and the answer of
    // OfferComplexAreaRepair replaces the code. A silent recalculation thus raises no question.
    Takeoff().OnAreaCalculated = [this](int result, bool showErrors) {
        if (!showErrors || !ZavDrawListOS1->ComplexAreaDetected())
            return result;
        // The repairer lives just for this call and works on the window's own edit object, draw
        // list and edit copy.
        EditorFigureRepairer repairer(*fEditObject, *ZavDrawListOS1, fEditCopy);
        return OfferComplexAreaRepair(
            result, showErrors, *ZavDrawListOS1, repairer,
            [this](const QString &caption, const QString &text, rtl::TMsgDlgType type, rtl::TMsgDlgButtons buttons,
                   int help, rtl::TMsgDlgBtn def, int &answer,
                   QObject *) { answer = MessageDlg->ZavMessageDlg(caption, text, type, buttons, help, def); });
    };

    popViewChangeSign = new QAction(QStringLiteral("Change Sign"), this);
    popViewCheckComplexArea = new QAction(QStringLiteral("Check Complex Area"), this);
    // The layers' Cancel of the selection is the menu's last item, named for what it ends.
    popViewCancel->setText(QStringLiteral("Cancel Select Object"));
    // This is a second name for the same action, not a copy: enabling or disabling one does it to
    // the other.
    popViewSelectLayer = actSelectLayers;
    // The layers' context menu holds the takeoff items; the object and layer commands follow.
    popView->addSeparator();
    popView->addActions({actToDeleteInvalid, actSelectLayers, actTOCopy, actTOMove});
    QMenu *rotate = popView->addMenu(QStringLiteral("Rotate Selected Object"));
    // popViewPopup finds the submenu by this name among the direct children of popView, so both
    // places have to use the same text.
    rotate->setObjectName(QStringLiteral("popViewRotate"));
    rotate->addActions({actTORotateCCW90, actTORotateCW90, actTORotateCW180, actTOMirrorHoriz, actTOMirrorVert});
    popView->addActions({popViewChangeSign, popViewCheckComplexArea});
    // Item states are worked out anew each time the menu is about to open, since the selection and
    // mode may have changed since the last time.
    connect(popView, &QMenu::aboutToShow, this, [this] { popViewPopup(); });

    apmViewEdit->addActions({actTOEditMoveToFirstPoint, actTOEditDeletePoint, actTOEditArc, actTOEditRepairArea});
    apmViewEdit->addSeparator();
    apmViewEdit->addAction(actTOEditUndo);
    apmViewEdit->addSeparator();
    apmViewEdit->addActions({actTOEditCancel, actTOEditFinish});
    apmCopyMoveStop = apmCopyMove->addAction(QStringLiteral("Stop Copying"));
    connect(apmViewEdit, &QMenu::aboutToShow, this, [this] { apmViewEditPopup(); });
    connect(apmCopyMove, &QMenu::aboutToShow, this, [this] { apmViewEditPopup(); });

    // Editing the selected object replaces the layers' comment editing: a comment is still edited
    // as a comment.
    disconnect(actTOEdit, &QAction::triggered, this, nullptr);
    // The disconnect above removes this window's handlers from the signal, so it has to come
    // before the new one is attached.
    onExecute(actTOEdit, [this] {
        // Without a selected point there is nothing to edit (a shortcut still reaches the command).
        if (!ZavDrawListOS1->PointSelected())
            return;
        const shell::CursorGuard busy;
        // A comment is edited as a comment, not point by point.
        if (IsCommentAction(ZavDrawListOS1->SelectedPointType())) {
            Takeoff().EditAnnotation();
            return;
        }
        // The view is mirrored only when the edit really started; after a refusal the cursor, menu
        // and rubber band stay as they were.
        if (fObjectEditing->StartEdit())
            mirrorObjectView();
    });
    for (QAction *finish : {actTOEditFinish, actTOEditCancel})
        connect(finish, &QAction::triggered, this, [this, finish] {
            const shell::CursorGuard busy;
            // Tag 0 from "Finish Edit" passes true, tag 1 from "Cancel Edit" passes false.
            fObjectEditing->FinishEdit(finish->property(kActionTagProperty).toInt() == 0);
            fButton = ba_NoButton;
            mirrorObjectView();
        });
    connect(actTOEditDeletePoint, &QAction::triggered, this, [this] { fObjectEditing->DeletePoint(); });
    connect(actTOEditArc, &QAction::triggered, this, [this] { fObjectEditing->ChangeToArc(); });
    connect(actTOEditUndo, &QAction::triggered, this, [this] { fObjectEditing->Undo(); });
    connect(actTOEditRepairArea, &QAction::triggered, this, [this] {
        const shell::CursorGuard busy;
        fObjectEditing->RepairArea();
    });
    connect(actTOEditMoveToFirstPoint, &QAction::triggered, this, [this] {
        // The first point is read from the working list of the edit, so it is where the edit has
        // put it so far. An empty list has no point 0, hence the count test before it is fetched.
        const TZavEditPointList *copy = fEditObject->WorkingPointList();
        if (!copy || copy->Count() == 0 || !fSelectedViewer)
            return;
        // Setting the cursor can itself cause mouse moves. While the edit object is busy,
        // EditPointerMove swallows them, so a move arriving during the call neither drags a point
        // nor changes the selected one.
        fEditObject->setBusy(true);
        QCursor::setPos(fSelectedViewer->mapToGlobal(fSelectedViewer->PointDrawingToScreen(copy->getPoint(0))));
        fEditObject->setBusy(false);
    });
    connect(actTOCopy, &QAction::triggered, this, [this] {
        if (fObjectEditing->StartCopyMove(taCopyObject))
            mirrorObjectView();
    });
    connect(actTOMove, &QAction::triggered, this, [this] {
        if (fObjectEditing->StartCopyMove(taMoveObject))
            mirrorObjectView();
    });
    for (QAction *stop : {actTOCancelMove, actTOStopCopy})
        connect(stop, &QAction::triggered, this, [this] {
            fObjectEditing->EndCopyMove();
            fButton = ba_NoButton;
            mirrorObjectView();
        });
    // One menu item serves both operations. The mode at the time of the click picks the action to
    // trigger, so the ending itself is written once, in the handler above.
    connect(apmCopyMoveStop, &QAction::triggered, this,
            [this] { (TabletAction() == taCopyObject ? actTOStopCopy : actTOCancelMove)->trigger(); });
    for (QAction *turn : {actTORotateCCW90, actTORotateCW90, actTORotateCW180, actTOMirrorHoriz, actTOMirrorVert})
        connect(turn, &QAction::triggered, this, [this, turn] {
            // Turns and flips share this path: the tag given when the action was made tells Rotate
            // which one is meant.
            fObjectEditing->Rotate(turn->property(kActionTagProperty).toInt());
            fButton = ba_NoButton;
            mirrorObjectView();
        });
    connect(actToDeleteInvalid, &QAction::triggered, this, [this] {
        fObjectEditing->DeleteInvalid();
        UpdateDisplay();
    });
    connect(popViewChangeSign, &QAction::triggered, this, [this] {
        fObjectEditing->ChangeSign();
        UpdateDisplay();
    });
    connect(popViewCheckComplexArea, &QAction::triggered, this, [this] {
        TZavPointList *list = ZavDrawListOS1->CurrentList();
        // A selected point of -1 means none, and there may be no current list; in both cases the
        // command does nothing.
        if (list && ZavDrawListOS1->SelectedPoint >= 0)
            CheckComplexArea(
                *ZavDrawListOS1, *list, ZavDrawListOS1->SelectedPoint,
                [this](const QString &caption, const QString &text, rtl::TMsgDlgType type, rtl::TMsgDlgButtons buttons,
                       int help, rtl::TMsgDlgBtn def, int &answer,
                       QObject *) { answer = MessageDlg->ZavMessageDlg(caption, text, type, buttons, help, def); });
    });
}

// The offer to repair is not made here but in the OnAreaCalculated handler set in
// buildEditingActions.
int TfrmAdvOSTakeoffMulti::CalcArea(bool ShowErrors)
{
    return Takeoff().CalcArea(ShowErrors);
}

// Copies the state that fObjectEditing left in its View to the screen. Nothing here decides
// anything; a different cursor, menu or caption has to come from the View. With no viewer
// selected, the actions and the rubber band are still brought up to date.
void TfrmAdvOSTakeoffMulti::mirrorObjectView()
{
    const ObjectEditView &view = fObjectEditing->View;
    if (fSelectedViewer) {
        fSelectedViewer->ChangeTakeoffCursor(view.cursor);
        // The viewer holds one pop-up menu at a time, so this choice decides what a right click
        // offers during the operation and puts the normal takeoff menu back afterwards.
        switch (view.menu) {
        case ObjectMenu::Takeoff:
            fSelectedViewer->setViewPopupMenu(popView);
            break;
        case ObjectMenu::Edit:
            fSelectedViewer->setViewPopupMenu(apmViewEdit);
            break;
        case ObjectMenu::CopyMove:
            fSelectedViewer->setViewPopupMenu(apmCopyMove);
            break;
        }
    }
    apmCopyMoveStop->setText(view.stopCaption);
    actTOEditDeletePoint->setEnabled(view.deletePointEnabled);
    // The band is taken off while it is still enabled, and disabled only afterwards; EditPointerUp
    // keeps the same order.
    if (!view.rubberBandEnabled)
        RubberbandOff();
    ZavRubberband->setEnabled(view.rubberBandEnabled);
    UpdateDisplay();
    InvalidateDrawing();
}

// Gathers the facts about selection, mode and both viewers and leaves the decisions to
// TakeoffMenuFor. A new rule for an item belongs there, with any further fact it needs added to
// the inputs here.
void TfrmAdvOSTakeoffMulti::popViewPopup()
{
    TakeoffMenuInputs in;
    in.showPoints = ZavDrawListOS1->ShowPoints();
    in.selectedType = ZavDrawListOS1->SelectedPointType();
    in.mode = TabletAction();
    in.cadViewerSelected = fSelectedViewer == DXFViewer;
    in.cadEntitySelected = DXFViewer->SelectedEntity() != nullptr;
    in.vectorPdf = LEADViewer->IsVector();
    in.pdfEntityNumber = LEADViewer->SelectedEntity().FEntityNumber;
    const TakeoffMenuState s = TakeoffMenuFor(in);
    actToDelSelObj->setEnabled(s.deleteSelected);
    actTOEdit->setEnabled(s.edit);
    actTOMove->setEnabled(s.move);
    for (QAction *turn : {actTORotateCCW90, actTORotateCW90, actTORotateCW180, actTOMirrorHoriz, actTOMirrorVert})
        turn->setEnabled(s.rotate);
    // The submenu itself is offered only when its turns are.
    if (auto *rotate = popView->findChild<QMenu *>(QStringLiteral("popViewRotate"), Qt::FindDirectChildrenOnly))
        rotate->menuAction()->setEnabled(s.rotate);
    actTOCopy->setEnabled(s.copy);
    actToDeleteInvalid->setEnabled(s.deleteInvalid);
    // The caption comes with the state because the wording depends on the same inputs as the
    // enabling.
    actToDeleteInvalid->setText(s.deleteInvalidCaption);
    actSelectLayers->setEnabled(s.selectLayers);
    popViewChangeSign->setEnabled(s.changeSign);
    ViewChanged();
    popViewCheckComplexArea->setEnabled(s.checkComplexArea);
}

// Asks the running edit what is possible at this moment. Delete Point is also set by
// mirrorObjectView; the value set here replaces that one when the menu opens.
void TfrmAdvOSTakeoffMulti::apmViewEditPopup()
{
    const TakeoffObjectEditing::EditMenuState s = fObjectEditing->EditMenu();
    actTOEditDeletePoint->setEnabled(s.deletePoint);
    actTOEditArc->setEnabled(s.changeToArc);
    actTOEditUndo->setEnabled(s.undo);
    actTOEditRepairArea->setEnabled(s.repairArea);
}

// While an object of the takeoff is edited, copied or moved, the pointer belongs to the edit.
bool TfrmAdvOSTakeoffMulti::EditPointerDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    // The mode is kept from before the press is handled, because Place may change it and the
    // comparison below needs the old one.
    const TTabletAction mode = TabletAction();
    if (mode == taCopyObject || mode == taMoveObject) {
        if (Button == Qt::LeftButton && !(Shift & Qt::AltModifier)) {
            TZavRealPoint raw, p;
            ScreenToDrawing(QPoint(X, Y), raw);
            // While copying or moving, the window's mode says nothing about the figure, so
            // snapping goes by the type of the object being placed.
            SnapMousePoint(false, fEditObject->ObjectType(), p, raw.X, raw.Y);
            fObjectEditing->Place(p.X, p.Y);
            // Placing the object can end the operation. Only then do the cursor, menu and rubber
            // band no longer fit and need mirroring.
            if (TabletAction() != mode)
                mirrorObjectView();
            UpdateDisplay();
        }
        return true;
    }
    if (!ZavDrawListOS1->EditObject())
        return false;
    // Other buttons and Alt clicks are taken but start no drag: Alt with the left button deletes a
    // point, which EditPointerUp does on release.
    if ((Shift & Qt::AltModifier) || Button != Qt::LeftButton)
        return true;
    const TTabletAction type = fEditObject->ObjectType();
    // The point grabbed is the one that TestEditPoint found under the pointer during the last
    // move; -1 means there was none.
    if (ZavDrawListOS1->SelectedPoint != -1) {
        fEditObject->setSelectedPoint(ZavDrawListOS1->SelectedPoint);
        fEditObject->setDragging(true);
        ZavRubberband->setEnabled(!isCount(type));
    } else if (fEditObject->AllowInsert() && (type == taContLine || type == taArea || type == taHighlight)) {
        // A press beside the existing points adds one to a line, area or highlight and drags it at
        // once. It starts at the unsnapped position; the release in EditPointerUp stores the
        // snapped one.
        TZavRealPoint p;
        ScreenToDrawing(QPoint(X, Y), p);
        fEditObject->NewPoint(p);
        fEditObject->setDragging(true);
        ZavRubberband->setEnabled(true);
        InvalidateDrawing();
    }
    return true;
}

bool TfrmAdvOSTakeoffMulti::EditPointerMove(Qt::KeyboardModifiers, int X, int Y)
{
    const TTabletAction mode = TabletAction();
    if (mode == taCopyObject || mode == taMoveObject) {
        TZavRealPoint p;
        ScreenToDrawing(QPoint(X, Y), p);
        // The object follows the bare pointer here; snapping is applied when EditPointerDown
        // places it.
        ZavDrawListOS1->SetCursor(p.X, p.Y);
        return true;
    }
    if (!ZavDrawListOS1->EditObject())
        return false;
    // Set while "Move To First Point" moves the cursor: the move is taken but has no effect.
    if (fEditObject->Busy())
        return true;
    TZavRealPoint raw;
    ScreenToDrawing(QPoint(X, Y), raw);
    if (fSelectedViewer)
        fSelectedViewer->UpdateMagWindow(raw);
    const TTabletAction type = fEditObject->ObjectType();
    if (fEditObject->Dragging()) {
        TZavRealPoint p;
        SnapMousePoint(false, type, p, raw.X, raw.Y);
        const int index = fEditObject->SelectedPoint();
        // Points of this type belong together in pairs: 0 with 1, 2 with 3. An odd index is the
        // second of its pair, so point 3 is drawn from the previous one, 2; an even index is the
        // first, so point 2 is drawn from the next one, 3.
        if (type == taSecLine) {
            const TZavRealPoint from =
                index % 2 == 1 ? fEditObject->SelectedPoint_Previous() : fEditObject->SelectedPoint_Next();
            DrawRubberBand(from, p, from, 1);
        } else if (type == taContLine || type == taArea || type == taHighlight) {
            // A point of a connected figure has a side towards each neighbour, so the band is
            // given both neighbours with the snapped pointer between them.
            DrawRubberBand(fEditObject->SelectedPoint_Previous(), p, fEditObject->SelectedPoint_Next(), 3);
        }
        return true;
    }
    // Leaves its hit in the draw list's SelectedPoint, where the next press or Alt release picks
    // it up. The edit object gets the same value, also when it is -1, so an earlier selection does
    // not linger.
    ZavDrawListOS1->TestEditPoint(raw.X, raw.Y);
    const int hit = ZavDrawListOS1->SelectedPoint;
    fEditObject->setSelectedPoint(hit);
    // Indexes count from 0 but the panel counts from 1: a hit on index 0 shows "Point Number: 1".
    if (hit >= 0 && fEditObject->WorkingPointList())
        sbInfo[0]->setText(QStringLiteral("Point Number: ") + QString::number(hit + 1) +
                           DrawActionName(fEditObject->WorkingPointList()->getPointAction(hit)));
    else
        sbInfo[0]->clear();
    return true;
}

bool TfrmAdvOSTakeoffMulti::EditPointerUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    const TTabletAction mode = TabletAction();
    // The press has already placed the object, so the release is just taken.
    if (mode == taCopyObject || mode == taMoveObject)
        return true;
    if (!ZavDrawListOS1->EditObject())
        return false;
    if (Button != Qt::LeftButton)
        return true;
    if ((Shift & Qt::AltModifier) && ZavDrawListOS1->SelectedPoint != -1 && fEditObject->AllowDelete()) {
        fEditObject->setSelectedPoint(ZavDrawListOS1->SelectedPoint);
        fObjectEditing->DeletePoint();
        ZavRubberband->setEnabled(false);
        InvalidateDrawing();
    } else if (fEditObject->Dragging()) {
        TZavRealPoint raw, p;
        ScreenToDrawing(QPoint(X, Y), raw);
        // Snaps with the same object type as the moves did, so the point lands where the rubber
        // band showed it.
        SnapMousePoint(false, fEditObject->ObjectType(), p, raw.X, raw.Y);
        fEditObject->UpdateSelectedPoint(p);
        // With dragging off, the next EditPointerMove goes back to looking for a point under the
        // pointer.
        fEditObject->setDragging(false);
        RubberbandOff();
        ZavRubberband->setEnabled(false);
        InvalidateDrawing();
    }
    return true;
}
