#include "display/ZavAdvVectorViewer.h"
#include "display/fAdvPrntPrvwOSM.h"
#include "model/ZavAdvDrawlistN.h"

#include "platform/rtl/Rounding.h"

#include <cmath>

namespace {

// A span of the given length, moved (never cut) inside [lo, hi]; one longer than the bounds
// starts at lo and runs past hi.
void clampSpan(double &start, double &end, double length, double lo, double hi)
{
    start = std::max(start, lo);
    end = start + length;
    if (end > hi && start > lo) {
        end = hi;
        start = hi - length;
    }
    if (start < lo) {
        end += lo - start;
        start = lo;
    }
}

} // namespace

void TfrmAdvPrintPrvwOSM::CalcDrawingRect(cad::TFRect &R, double Factor)
{
    CalcDrawingRectAt(R, Factor, fCenterPoint.X, fCenterPoint.Y);
}

// The page's window of the drawing at a print factor, centred on (CX, CY) and kept inside the
// drawing: printer pixels of the page's drawing area (the page less the title block's inch)
// turned into drawing units.
void TfrmAdvPrintPrvwOSM::CalcDrawingRectAt(cad::TFRect &R, double Factor, double CX, double CY)
{
    R.TopLeft.Z = 0;
    R.BottomRight.Z = 0;
    if (TakesRasterWay()) {
        fAspectRatio = fPageWidth < 1 ? 1 : double(fPageHeight - iPPIY) / fPageWidth;
        if (!fLEADViewer || !fLEADViewer->LEADImage() || iPPIX == 0)
            return;
        const double W = (double(fLEADViewer->DpiX()) / iPPIX) * fPageWidth * (Factor / fTOFactor);
        const int w = rtl::TruncToInt(W);
        const int h = rtl::TruncToInt(W * fAspectRatio);
        if (double(fPageWidth) * 5 < w && double(fPageHeight) * 5 < h && !fSuppressScaleMsg)
            ZavAdvMsgDlg->ZavMessageDlg(QStringLiteral("Invald Scale"),
                                        QStringLiteral("Selected scale is too small. Please select a larger scale."),
                                        rtl::TMsgDlgType::mtWarning, rtl::TMsgDlgButtons{rtl::mbOK}, 0, rtl::mbOK);
        double left = CX - w / 2, right = 0;
        double top = CY - h / 2, bottom = 0;
        clampSpan(left, right, w, 0, fLEADViewer->SizeX());
        clampSpan(top, bottom, h, 0, fLEADViewer->SizeY());
        R = cad::MakeFRect(left, top, right, bottom);
        return;
    }
    if (!TakesCADWay() || iPPIX == 0 || iPPIY == 0)
        return;
    const double xRes = fDrawlist->XRes();
    const double k = (xRes / iPPIX) * (Factor / fTOFactor);
    pbCAD->setScale(k);
    const double w = fPageWidth * k;
    const double h = (fPageHeight - iPPIY) * (xRes / iPPIY) * (Factor / fTOFactor);
    // The window is fitted to the drawing unturned, whichever way round a turn has left the drawing
    // rectangle's corners. On a turned page (the window is turned about the origin afterwards,
    // keeping its sizes) the page's width runs along the drawing's Y and its height along X.
    const cad::TFRect drawing = pbCAD->DrawingRect();
    const double xLo = std::min(drawing.left(), drawing.right()), xHi = std::max(drawing.left(), drawing.right());
    const double yLo = std::min(drawing.bottom(), drawing.top()), yHi = std::max(drawing.bottom(), drawing.top());
    const double across = fRotated ? h : w, down = fRotated ? w : h;
    double left = CX - across / 2, right = 0;
    double bottom = CY - down / 2, top = 0;
    clampSpan(left, right, across, xLo, xHi);
    clampSpan(bottom, top, down, yLo, yHi);
    const double cx = (left + right) / 2, cy = (bottom + top) / 2;
    R = cad::MakeFRect(cx - w / 2, cy + h / 2, cx + w / 2, cy - h / 2);
    CellChanged();
}

void TfrmAdvPrintPrvwOSM::ShowDrawingRect(const cad::TFRect &R)
{
    pbCAD->setDestRect(MakeTRect(0, 0, pbCAD->width(), fTitleBlockRect.top() - 1));
    cad::TFRect rect = R;
    if (TakesCADWay()) {
        if (fRotated && fCADNav->Rotation() != 9000)
            fCADNav->DoRotation(9000 - fCADNav->Rotation());
        else if (!fRotated && fCADNav->Rotation() != 0)
            fCADNav->DoRotation(-fCADNav->Rotation());
        pbCAD->setRotated(fRotated);
        // A quarter-turned picture shows the drawing turned about its origin: the window turns
        // with it, keeping its size.
        if (fCADNav->Rotation() == 9000) {
            const double cx = (R.left() + R.right()) / 2, cy = (R.top() + R.bottom()) / 2;
            const double hw = (R.right() - R.left()) / 2, hh = (R.top() - R.bottom()) / 2;
            rect = cad::MakeFRect(-cy - hw, cx + hh, -cy + hw, cx - hh);
        }
        pbCAD->setSourceRect(rect);
    } else if (TakesRasterWay()) {
        turnSharedBitmap(fRotated ? -9000 : 0);
        pbCAD->setRotated(fRotated);
        pbCAD->setSourceRect(rect);
    }
    pbCAD->update();
}

void TfrmAdvPrintPrvwOSM::RotateCounterClockwise()
{
    fRotated = true;
    pbCAD->setRotated(true);
    cad::TFRect r;
    if (TakesCADWay()) {
        fCADNav->DoRotation(9000);
    } else if (TakesRasterWay()) {
        const TZavLEADImage *image = sharedImage();
        const double oldWidth = image ? image->BitmapWidth() : 0;
        const TZavRealPoint centre = fCenterPoint;
        if (turnSharedBitmap(-9000)) {
            fUnrotatedCenter = centre;
            fCenterPoint = TZavRealPoint{centre.Y, oldWidth - centre.X};
        }
        pbCAD->setDrawingRect(wholeDrawingRect());
    }
    CalcDrawingRect(r, fPrintFactor);
    ShowDrawingRect(r);
}

void TfrmAdvPrintPrvwOSM::RotateClockwise()
{
    fRotated = false;
    pbCAD->setRotated(false);
    cad::TFRect r;
    if (TakesCADWay()) {
        fCADNav->DoRotation(-9000);
    } else if (TakesRasterWay()) {
        if (fRasterRotation != 0)
            fCenterPoint = fUnrotatedCenter;
        turnSharedBitmap(0);
        pbCAD->setDrawingRect(wholeDrawingRect());
    }
    CalcDrawingRect(r, fPrintFactor);
    ShowDrawingRect(r);
}

// The draw list follows the preview's window of the drawing: its origin and the zoom at which
// the drawing is shown.
void TfrmAdvPrintPrvwOSM::CellChanged()
{
    double s = 0;
    if (TakesCADWay())
        s = pbCAD->Scale();
    else if (TakesRasterWay() && fLEADViewer)
        s = fLEADViewer->Scale();
    if (s == 0)
        return;
    TZavAdvDrawListN *list = DrawListN();
    list->setDrawScale(100 / s);
    list->setOrgX(rtl::RoundToInt(pbCAD->SourceRect().left()));
    list->setOrgY(rtl::RoundToInt(pbCAD->SourceRect().top()));
    list->setZoom(s);
}

// The factor at which the takeoff's extents fill the page's drawing area. A raster takeoff of a
// single point or a straight line still takes at least two inches of the drawing; a CAD takeoff
// without width or height takes the same two inches that way.
double TfrmAdvPrintPrvwOSM::FitFactor(double MinX, double MinY, double MaxX, double MaxY)
{
    const double cw = pbCAD->width(), ch = pbCAD->height();
    const double xRes = fDrawlist->XRes(), yRes = fDrawlist->YRes();
    auto across = [&](double dx) { return dx / (fPageWidth * (xRes / std::max(1, iPPIX)) / fTOFactor); };
    auto down = [&](double dy) { return dy / ((fPageHeight - iPPIY) * (yRes / std::max(1, iPPIY)) / fTOFactor); };
    if (loadsCADWay()) {
        double dx = MaxX - MinX, dy = MaxY - MinY;
        if (!(dx > 0))
            dx = 2 * xRes;
        if (!(dy > 0))
            dy = 2 * xRes;
        return std::fabs(ch / dy) > std::fabs(cw / dx) ? across(dx) : down(dy);
    }
    const double dx = std::max(MaxX - MinX, 2 * xRes);
    const double dy = std::max(MaxY - MinY, 2 * xRes);
    return std::fabs(ch / dy) > std::fabs(cw / dx) || MaxY == MinY ? across(dx) : down(dy);
}

cad::TFRect TfrmAdvPrintPrvwOSM::wholeDrawingRect() const
{
    if (TakesCADWay())
        return fCADNav->Picture() ? fCADNav->Extents() : pbCAD->DrawingRect();
    const TZavLEADImage *image = sharedImage();
    if (!image)
        return pbCAD->DrawingRect();
    return cad::MakeFRect(0, 0, image->BitmapWidth() - 1, image->BitmapHeight() - 1);
}

bool TfrmAdvPrintPrvwOSM::turnSharedBitmap(int angle)
{
    if (angle == fRasterRotation)
        return true;
    TZavLEADImage *image = fRasterRotation != 0 ? fTurnedImage.data() : sharedImage();
    if (!image) {
        // The image that was turned is gone with its window: nothing is left to turn back.
        fRasterRotation = 0;
        fTurnedImage = nullptr;
        return false;
    }
    if (!image->RotateBitmap(angle - fRasterRotation, rtl::clWhite))
        return false;
    fRasterRotation = angle;
    fTurnedImage = angle != 0 ? image : nullptr;
    return true;
}

void TfrmAdvPrintPrvwOSM::releaseSharedBitmap()
{
    turnSharedBitmap(0);
}
