#include "workspace/multi/fAdvOSTakeoffMulti.h"

#include "dialogs/ZavAdvAnnotateDlg.h"
#include "display/ZavAdvDXFViewer.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavRubberband.h"
#include "platform/rtl/Rounding.h"
#include "platform/shell/CursorGuard.h"
#include "platform/shell/ScreenMetrics.h"

#include <QAction>
#include <QLabel>

void TfrmAdvOSTakeoffMulti::buildFinishing()
{
    fPrintCells.emplace(*ZavDrawListOS1);
    // OK, Stop and Cancel end an object being edited, copied or moved before the takeoff
    // finishes, so the window never closes in those modes. OK is the layers' action, which runs
    // actCloseExecute; Stop is the same.
    disconnect(actStopTakeoff, &QAction::triggered, this, nullptr);
    onExecute(actStopTakeoff, [this] { actCloseExecute(); });
    disconnect(actCancel, &QAction::triggered, this, nullptr);
    onExecute(actCancel, [this] {
        fObjectEditing->EndObjectModes(false);
        mirrorObjectView();
        Takeoff().Handle({TakeoffCommand::Cancel, ba_NoAction, {}});
    });
    disconnect(actCloseArea_EndLine, &QAction::triggered, this, nullptr);
    connect(actCloseArea_EndLine, &QAction::triggered, this, [this] {
        if (Takeoff().State.firstPoint || IsFigureInProgress(ZavDrawListOS1->LastDrawAction))
            return;
        if (Takeoff().State.mouseAction == osm_Draw) {
            Takeoff().Handle({TakeoffCommand::CloseFigure, ba_NoAction, {}});
            if (TabletAction() == taArea) {
                RubberbandOff();
                InvalidateDrawing();
            }
        }
        CheckTakeoffSize();
    });
    disconnect(actAnnotate, &QAction::triggered, this, nullptr);
    connect(actAnnotate, &QAction::triggered, this, [this] { AnnotateCell(); });
    Takeoff().OnDeskew = [this](const RXYCoord &p0, const RXYCoord &p1) {
        DeskewByLine(TZavRealPoint{p0.X, p0.Y}, TZavRealPoint{p1.X, p1.Y});
    };
}

// A comment on the cell: the figure in progress is closed, the comment is written in the
// comment dialog, and the next click places it where the box that follows the pointer shows.
void TfrmAdvOSTakeoffMulti::AnnotateCell()
{
    ZavDrawListOS1->SetCursor(-1, -1);
    actCloseArea_EndLine->trigger();
    actAnnotate->setChecked(true);
    AnnotateDlg->Clear();
    AnnotateDlg->LineColor = ZavDrawListOS1->LineColor();
    AnnotateDlg->TakeoffCell = true;
    if (fSelectedViewer) {
        // The dialog shows the comment at the size it will have on the drawing at this zoom.
        const double factor =
            fSelectedViewer == LEADViewer ? fSelectedViewer->Scale() / 100 * 2 : fSelectedViewer->Scale() * 0.5;
        const double ppi = std::max(1, shell::ScreenMetrics().pixelsPerInch());
        AnnotateDlg->Zoom = factor * (fSelectedViewer->DpiX() / ppi);
    }
    if (AnnotateDlg->Execute() && AnnotateDlg->Count() > 0 && TabletAction() != taAnnotate) {
        Takeoff().State.savedMode = Takeoff().State.mode;
        Takeoff().State.mode = taAnnotate;
    }
    if (TabletAction() == taAnnotate) {
        ZavDrawListOS1->AnnotateCursor = AnnotateDlg->AnnotateRect();
        ZavDrawListOS1->DrawAnnotateCursor = true;
    }
    Takeoff().UpdateTakeoffActions();
    UpdateDisplay();
}

void TfrmAdvOSTakeoffMulti::actCloseExecute()
{
    fObjectEditing->EndObjectModes(true);
    mirrorObjectView();
    actZoomPanOff->trigger();
    if (showsCurrentDrawing()) {
        keepViewerTurn();
        if (TZavDrawingListOS *drawings = DrawingList()) {
            drawings->setPanWindowHeight(fSelectedViewer->PanWindowHeight());
            drawings->setPanWindowWidth(fSelectedViewer->PanWindowWidth());
        }
    }
    // A sheet shown for itself that was turned or resized: its picture as now shown becomes the
    // one the drawing is painted and saved from.
    if (fSelectedViewer == LEADViewer && TabletAction() == taNone && CanSaveDrawing() &&
        (ZavDrawListOS1->Rotation() != 0 || DrawingResized()))
        LEADViewer->UpdateDrawingBitmap();
    TfrmAdvOSTakeoff_Base::actCloseExecute();
}

// A raster sheet loaded at another size than its file's. A multiplier of 0 or -1 records no
// resize at all (an entry from before sizes were kept, or one never measured), so such a sheet
// is not offered for saving.
bool TfrmAdvOSTakeoffMulti::DrawingResized()
{
    TZavDrawingListOS *drawings = DrawingList();
    if (fFileType != svft_LEAD || !drawings)
        return false;
    const double multiplier = drawings->Acrobat_Multiplier();
    return multiplier > 0 && multiplier != 1;
}

void TfrmAdvOSTakeoffMulti::UpdateDisplay()
{
    // The box that shows where a comment goes lives only while the comment waits for its click.
    if (TabletAction() != taAnnotate)
        ZavDrawListOS1->DrawAnnotateCursor = false;
    TfrmAdvOSTakeoff_Base::UpdateDisplay();
    UpdateDrawingActions();
}

// Angle and grid snapping do not combine with snapping to the drawing's points: choosing either
// switches the point snapping off through its own action.
void TfrmAdvOSTakeoffMulti::SnapAngleChanged(int index)
{
    if (index > 0 && actSnapEntityPoint->isChecked())
        actSnapEntityPoint->trigger();
}

void TfrmAdvOSTakeoffMulti::SnapGridChanged(int index)
{
    SnapAngleChanged(index);
}

// The warning for a cell whose takeoff grows too large to store.
void TfrmAdvOSTakeoffMulti::CheckTakeoffSize()
{
    if (!ZavDrawListOS1->CurrentList())
        return;
    if (const std::optional<QString> warning = TakeoffSizeWarning(ZavDrawListOS1->compressDrawing().size()))
        MessageDlg->ZavMessageDlg(kTakeoffSizeCaption, *warning, rtl::TMsgDlgType::mtWarning, {rtl::mbOK}, 0);
}

void TfrmAdvOSTakeoffMulti::actFilePrintExecute()
{
    fCurrentPrintCell = 0;
    fPrintCells->Reset();
    if (OnPrintFromTakeoff)
        OnPrintFromTakeoff();
}

void TfrmAdvOSTakeoffMulti::GetNextPrintCell(QString &APrintCell, QString &ASRC)
{
    PrintFilter filter = PrintFilter::Current;
    if (actViewTakeoffAll->isChecked())
        filter = PrintFilter::All;
    else if (actViewTakeoffSelection->isChecked())
        filter = PrintFilter::Selection;
    fPrintCells->GetNextPrintCell(filter, APrintCell, ASRC);
    fCurrentPrintCell = fPrintCells->Position();
}

void TfrmAdvOSTakeoffMulti::actDeskewExecute()
{
    if (MessageDlg->ZavMessageDlg(QStringLiteral("Align Drawing"),
                                  QStringLiteral("Digitize two points on a horizontal line. A large distance between "
                                                 "the points results in the best alignment."),
                                  rtl::TMsgDlgType::mtConfirmation, {rtl::mbOK, rtl::mbCancel}, 0) != rtl::mrOk)
        return;
    // The line is taken on no cell of the workbook: the two points are a phantom cell's, which
    // the draw list drops again.
    ZavDrawListOS1->setSRC(QStringLiteral("**"));
    if (TZavPointList *points = ZavDrawListOS1->CurrentList())
        points->Clear();
    TakeoffController &takeoff = Takeoff();
    takeoff.State.scaleState = 1;
    takeoff.Display.prompt = QStringLiteral("Digitize first point on horizontal line.");
    takeoff.State.mode = taDeskew;
    ZavRubberband->setLineColor(255);
    ZavRubberband->setEnabled(true);
    ApplyTakeoffCursor();
    OpenTabletContext();
    takeoff.BeginTakeoff();
    Navigation.ResetMouseAction();
    takeoff.State.mouseAction = Navigation.MouseAction();
    takeoff.UpdateTakeoffActions();
    UpdateDisplay();
}

void TfrmAdvOSTakeoffMulti::DeskewByLine(const TZavRealPoint &P1, const TZavRealPoint &P2)
{
    RotateDrawing(DeskewRotation(P1, P2));
}

void TfrmAdvOSTakeoffMulti::RotateDrawing(int Angle)
{
    TZavCustomViewer *v = fSelectedViewer;
    if (Angle == 0 || fbtnBusy || !v)
        return;
    struct Running
    {
        TfrmAdvOSTakeoffMulti &w;
        ~Running()
        {
            w.sbInfo[0]->clear();
            w.fbtnBusy = false;
        }
    } running{*this};
    fbtnBusy = true;
    const shell::CursorGuard busy;
    sbInfo[0]->setText(QStringLiteral("Rotating Image"));
    v->doRotate(Angle, rtl::clWhite);
    DoRestoreToFullSize();
    v->Invalidate();
    if (OnAfterRotate && TabletAction() != taRotateDeskew)
        OnAfterRotate(this);
    // A file previewed while several are added takes its turn into its own line when accepted.
    if (showsCurrentDrawing()) {
        keepViewerTurn();
        const TZavRealPoint extents = v->DrawingExtents();
        ZavDrawListOS1->setSizeX(rtl::RoundToInt(extents.X));
        ZavDrawListOS1->setSizeY(rtl::RoundToInt(extents.Y));
    }
    setGridFromViewer();
}
