#include "workspace/multi/fAdvOSTakeoffMulti.h"

#include "display/ZavAdvDXFViewer.h"
#include "display/ZavAdvVectorViewer.h"

// A whole drawing entity taken as a takeoff: its outline points become the figure's points.
void TfrmAdvOSTakeoffMulti::SelectEntityAsTakeoff()
{
    TZavCustomViewer *v = fSelectedViewer;
    if (!v)
        return;
    const TTabletAction mode = TabletAction();
    const int count = v->EntityCount();
    QString ending;
    bool fits = false;
    TViewerTakeoffMode viewerMode = tm_Line;
    switch (mode) {
    case taCount:
        fits = count == 1;
        ending = QStringLiteral(") is invalid for a count.");
        viewerMode = tm_Point;
        break;
    case taContLine:
        fits = count >= 2;
        ending = QStringLiteral(") is invalid for an continuous line.");
        break;
    case taSecLine:
        fits = count >= 2;
        ending = QStringLiteral(") is invalid for a section line.");
        break;
    case taArea:
        fits = count >= 3;
        ending = QStringLiteral(") is invalid for an area.");
        viewerMode = tm_Area;
        break;
    default:
        return;
    }
    if (!fits) {
        message(QStringLiteral("Select Entity"), QStringLiteral("The selected entity (") + v->EntityType() + ending,
                rtl::TMsgDlgType::mtError, {rtl::mbOK});
        fButton = ba_NoButton;
        RubberbandOff();
        return;
    }
    v->setPaintInhibit(true);
    Takeoff().SetFirstPoint(true);
    v->setTakeoffMode(viewerMode);
    if (v == LEADViewer)
        LEADViewer->SetWorkingEntity();
    v->IterateEntityPoints();
    v->setPaintInhibit(false);
    v->Invalidate();
}

void TfrmAdvOSTakeoffMulti::ViewerIteratePoint(cad::TFPoint &thePoint, bool FirstPoint, bool LastPoint, int)
{
    switch (TabletAction()) {
    case taCount:
    case taContLine:
        Takeoff().HandlePoint(false, thePoint.X, thePoint.Y);
        break;
    case taArea:
        if (LastPoint && !FirstPoint)
            Takeoff().Handle({TakeoffCommand::CloseFigure, ba_Stop, {thePoint.X, thePoint.Y}});
        else
            Takeoff().HandlePoint(false, thePoint.X, thePoint.Y);
        break;
    case taSecLine:
        // Every interior point ends one segment and starts the next.
        Takeoff().HandlePoint(false, thePoint.X, thePoint.Y);
        if (!FirstPoint && !LastPoint)
            Takeoff().HandlePoint(false, thePoint.X, thePoint.Y);
        break;
    default:
        break;
    }
}
