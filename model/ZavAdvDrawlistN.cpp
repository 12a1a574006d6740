/*
 * Passes the grid switch and spacing through to the drawing list, which holds them, and turns
 * printing over to callbacks assigned by the owner. Printer positions need a callback and throw
 * without one, while the drawing image is skipped when its callback or the print canvas is absent.
 */
#include "model/ZavAdvDrawlistN.h"
#include "model/ZavDrawingList.h"

TZavAdvDrawListN::TZavAdvDrawListN(QObject *owner) : TZavAdvDrawListOS(owner) { }

bool TZavAdvDrawListN::DrawGrid() const
{
    return DrawingListOS() && DrawingListOS()->DrawGrid();
}

void TZavAdvDrawListN::setDrawGrid(bool value)
{
    if (auto *list = DrawingListOS())
        list->setDrawGrid(value);
}

double TZavAdvDrawListN::GridSize() const
{
    return DrawingListOS() ? DrawingListOS()->GridSize() : 1.0;
}

void TZavAdvDrawListN::setGridSize(double value)
{
    if (auto *list = DrawingListOS())
        list->setGridSize(value);
}

void TZavAdvDrawListN::ChangeDrawingIndex(int) { }

void TZavAdvDrawListN::TestPoint(double x, double y)
{
    // Copied ahead of the base call on each test, so a changed SelectRadius counts from the next
    // test on.
    fSelectRad = SelectRadius;
    TZavAdvDrawListOS::TestPoint(x, y);
}

QPoint TZavAdvDrawListN::PrinterPoint(double x, double y)
{
    const TGetCADPointEvent &handler = IsCAD ? OnGetCADPoint : OnGetRasterPoint;
    // There is no sensible fallback position, so a missing handler throws.
    if (!handler)
        throw eMyException(IsCAD ? QStringLiteral("OnGetCADPoint event not assigned")
                                 : QStringLiteral("OnGetRasterPoint event not assigned"));
    int px = 0, py = 0;
    handler(px, py, x, y, this);
    return QPoint(px, py);
}

void TZavAdvDrawListN::PrintDrawingImage(int lPageWidth, int lPageHeight, QRect &view, double &OriginX, double &OriginY,
                                         bool bRotate, double nPixelX, double nPixelY)
{
    if (OnPrintDrawing && fPrintCanvas)
        OnPrintDrawing(fPrintCanvas->painter(), lPageWidth, lPageHeight, nPixelX, nPixelY, bRotate, OriginX, OriginY,
                       view, this);
}
