// The draw list stands apart: its header and the rubber band's name their point events alike.
#include "model/ZavAdvDrawlistN.h"
#include "workspace/manager/dlg_AdvDwgMgr_OS.h"

// Keeps one draw list for the dialog and passes it cursor, box, colour and canvas. The list asks
// back for pixels through whichever viewer is selected at that moment, getting 0, 0 when none is.
// createDrawList must run first, as the setters use fDrawList untested.
void TdlgAdvDwgMgr_OS::createDrawList()
{
    fDrawList = new TZavAdvDrawListN(this);
    fDrawList->setShowPoints(false);
    fDrawList->OnGetRasterPoint = [this](int &x, int &y, double dwgX, double dwgY, QObject *) {
        const QPoint p = fSelectedViewer ? fSelectedViewer->GetPoint(cad::TFPoint{dwgX, dwgY, 0}) : QPoint();
        x = p.x();
        y = p.y();
    };
    fDrawList->OnGetCADPoint = fDrawList->OnGetRasterPoint;
}

void TdlgAdvDwgMgr_OS::placementBox(bool show, const QRect &box)
{
    fDrawList->AnnotateCursor = box;
    fDrawList->DrawAnnotateCursor = show;
}

void TdlgAdvDwgMgr_OS::crossCursor(const TZavRealPoint &p)
{
    fDrawList->SetCursor(p.X, p.Y);
}

void TdlgAdvDwgMgr_OS::drawListShowPoints(bool show)
{
    fDrawList->setShowPoints(show);
}

void TdlgAdvDwgMgr_OS::drawListSelectionColor(rtl::TColor color)
{
    fDrawList->SelectionColor = color;
}

void TdlgAdvDwgMgr_OS::drawListOnViewer(TZavCustomViewer *viewer)
{
    // Testing viewer first keeps two null pointers from comparing equal and counting as CAD.
    fDrawList->IsCAD = viewer && viewer == fCADViewer;
    fDrawList->SetDrawCanvas(viewer ? viewer->DrawCanvas() : nullptr);
}
