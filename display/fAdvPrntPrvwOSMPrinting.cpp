/*
 * Paints the preview page on screen and the drawing's part of the printed page. Both go through
 * paintDrawing, which takes its source rectangle and factor from pbCAD, so that mapping has to be
 * set before it is called. On screen the mapping is already in place; for paper PrintDrawingPart
 * puts its own into the same paint box. PrintSheet therefore stops screen painting for the length
 * of a print and restores the mapping afterwards.
 */
#include "display/VectorImage.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavCAD.h"
#include "display/fAdvPrntPrvwOSM.h"
#include "model/ZavAdvDrawlistN.h"

#include "platform/cad/CadRenderer.h"
#include "platform/paint/Canvas.h"
#include "platform/rtl/Rounding.h"
#include "platform/shell/CursorGuard.h"
#include "platform/shell/ScreenMetrics.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// The draw list paints on the canvas only while it is handed one.
class DrawCanvasScope
{
public:
    // The list is given the canvas's address, so the canvas must be declared before the scope and
    // outlive it.
    DrawCanvasScope(TZavCustomDrawList &list, paint::TCanvas &canvas) : m_list(list) { m_list.SetDrawCanvas(&canvas); }
    ~DrawCanvasScope() { m_list.SetDrawCanvas(nullptr); }
    DrawCanvasScope(const DrawCanvasScope &) = delete;
    DrawCanvasScope &operator=(const DrawCanvasScope &) = delete;

private:
    TZavCustomDrawList &m_list;
};

} // namespace

void TfrmAdvPrintPrvwOSM::pbCADPaint(QPainter &canvas)
{
    // While PrintSheet runs, pbCAD may hold the paper's mapping, and a repaint would show the page
    // in it.
    if (fInhibitPainting)
        return;
    const QRect client = pbCAD->rect();
    canvas.fillRect(client, Qt::white);
    const bool drawingShown = sbDrawing->isChecked() && sbDrawing->isEnabled();
    if (drawingShown)
        paintDrawing(canvas, pbCAD->DestRect());
    // Text is sized for the page as the screen shows it, so that the preview shows what fits on
    // the paper: a page drawn smaller than life would otherwise cut the title block's texts.
    const int pagePixelsPerInch = std::max(1, rtl::RoundToInt(PPIY() / ScrnToPrnt()));
    paint::TCanvas takeoff(&canvas);
    takeoff.Font = fPrintFont;
    takeoff.FontPixelsPerInch = pagePixelsPerInch;
    if (sbTakeoff->isChecked()) {
        // The scope ends with this block, so the list has let go of this canvas before the title
        // block and styles are printed on their own.
        const DrawCanvasScope scope(*fDrawlist, takeoff);
        DrawListN()->NewPreview(fRotated);
    }
    paint::TCanvas sheet(&canvas);
    sheet.Font = fPrintFont;
    sheet.FontPixelsPerInch = pagePixelsPerInch;
    fDrawlist->PrintTitleBlock(sheet, fTitleBlockRect, shell::ScreenMetrics().pixelsPerInch() / 24, fPrintScale);
    if (sbStyles->isEnabled() && sbStyles->isChecked())
        fDrawlist->PrintStyles(sheet, fStyleRect, !drawingShown && !sbTakeoff->isChecked());
    if (sbBorder->isChecked()) {
        canvas.save();
        canvas.setPen(QPen(Qt::black, 0));
        canvas.setBrush(Qt::NoBrush);
        // A hairline rectangle reaches one pixel past its width and height; without the cut its
        // right and bottom edges would fall outside the widget.
        canvas.drawRect(client.adjusted(0, 0, -1, -1));
        canvas.restore();
    }
}

// The drawing's source rectangle drawn into the destination at the paint box's factor, the same
// mapping the takeoff is drawn in: a raster page from the shared bitmap, a CAD drawing from the
// preview's own picture (turned with its panel).
void TfrmAdvPrintPrvwOSM::paintDrawing(QPainter &painter, const QRect &dest, bool onPaper)
{
    const cad::TFRect s = pbCAD->SourceRect();
    const double f = pbCAD->CnvFactor();
    if (TakesRasterWay()) {
        TZavLEADImage *image = sharedImage();
        if (!image)
            return;
        // The source is cut at whole bitmap pixels, and the target is moved by what the rounding
        // took, which keeps the page in line with the takeoff. With s.left() 10.4, factor 2 and
        // dest.left() 0, l is 10 and the target starts at -1; the clip removes the overhang.
        const int l = rtl::RoundToInt(s.left()), t = rtl::RoundToInt(s.top());
        const int r = rtl::RoundToInt(s.right()), b = rtl::RoundToInt(s.bottom());
        const QRect source(QPoint(l, t), QSize(r - l, b - t));
        const QRect target(
            QPoint(dest.left() + rtl::RoundToInt((l - s.left()) * f), dest.top() + rtl::RoundToInt((t - s.top()) * f)),
            QSize(rtl::RoundToInt((r - l) * f), rtl::RoundToInt((b - t) * f)));
        painter.save();
        painter.setClipRect(QRect(dest.topLeft(), QSize(TRectWidth(dest), TRectHeight(dest))), Qt::IntersectClip);
        // On a turned bitmap the source rectangle counts in turned pixels, so page stays null and
        // the bitmap itself is painted. The same happens for other image kinds and when
        // PaintPagePart returns false.
        auto *page = fRasterRotation == 0 ? qobject_cast<TZavVectorImage *>(image) : nullptr;
        if (!(onPaper && page && page->PaintPagePart(painter, source, target)))
            image->PaintDC(painter, source, target, target);
        painter.restore();
        return;
    }
    if (!TakesCADWay() || !fCADNav->Picture())
        return;
    TZavCustomNav *nav = fCADNav->Navigator();
    cad::CadViewTransform view;
    view.Scale = f;
    view.QuarterTurns = cad::CadViewTransform::quarterTurnsOf(fCADNav->Rotation());
    // These offsets bring the source's top left corner onto the destination's. The drawing's Y
    // runs up and the canvas's down, hence the opposite signs: with factor 2, s.top() 50 and
    // dest.top() 0, OffsetY is 100, and Y 50 lands on 0, Y 40 on 20.
    view.OffsetX = dest.left() - f * s.left();
    view.OffsetY = dest.top() + f * s.top();
    cad::CadRenderOptions options = nav->renderOptions();
    options.Layout = nav->layout();
    if (painter.device())
        options.Dpi = painter.device()->logicalDpiX();
    const QRectF area(dest.left(), dest.top(), TRectWidth(dest), TRectHeight(dest));
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    cad::CadRenderer::draw(painter, *fCADNav->Picture(), view, area, options);
    painter.restore();
}

void TfrmAdvPrintPrvwOSM::PrintSheet(bool ToFile, const QString &FileName)
{
    if (btnBusy)
        return;
    btnBusy = true;
    const shell::CursorGuard busy;
    fInhibitPainting = true;
    // Kept before printing starts, because PrintDrawingPart overwrites the destination.
    const QRect screenDest = pbCAD->DestRect();
    // The screen's mapping back and the chosen scale applied afresh, whether the print went
    // through or not.
    auto afterPrint = [this, screenDest] {
        pbCAD->setDestRect(screenDest);
        pbCAD->setSourceRect(pbCAD->OriginalSourceRect());
        DrawListN()->SourceRect = cad::TFRect{};
        fOldIndex = -1;
        fInhibitPainting = false;
        // Painting and the busy flag are released before the scale is applied, so that step runs
        // in the normal screen state.
        btnBusy = false;
        cmbScaleClick();
    };
    const cad::TFRect s = pbCAD->SourceRect();
    try {
        PrintDrawList(rtl::RoundToInt(s.left()), rtl::RoundToInt(s.top()), FileName, ToFile);
    } catch (...) {
        // The screen state is restored first and the error then goes on to the caller.
        afterPrint();
        throw;
    }
    afterPrint();
}

// View is changed in place, so the caller gets the fitted rectangle back. Without a DC nothing is
// painted, but the mapping and the list's source rectangle are still set.
void TfrmAdvPrintPrvwOSM::PrintDrawingPart(QPainter *DC, int, int, double, double, bool, double &, double &,
                                           QRect &View)
{
    const cad::TFRect s = pbCAD->SourceRect();
    const double sourceWidth = std::fabs(s.right() - s.left());
    const double viewWidth = std::abs(TRectWidth(View)), viewHeight = std::abs(TRectHeight(View));
    // Both widths are divisors below; if either is zero, View keeps its shape.
    if (sourceWidth > 0 && viewWidth > 0) {
        // The view takes the source's shape, centred across (or down) the page's drawing area.
        const double a = rtl::Round(std::fabs(s.top() - s.bottom()) * 1000 / sourceWidth) / 1000.0;
        const double v = rtl::Round(viewHeight * 1000 / viewWidth) / 1000.0;
        if (a > v) {
            // Source taller in shape than the view: a 100 by 100 source in a 1000 by 500 area
            // gives a = 1 and v = 0.5, so n is 500 and View runs from 250 to 750.
            const int n = rtl::RoundToInt(viewHeight / a);
            const int o = rtl::RoundToInt(viewWidth);
            View.setLeft((o - n) / 2);
            View.setRight(View.left() + n);
        } else if (a < v) {
            // Source flatter than the view: 100 by 20 in the same area gives a = 0.2, so n is 200
            // and View runs from 150 down to 350.
            const int n = rtl::RoundToInt(viewWidth * a);
            const int o = rtl::RoundToInt(viewHeight);
            View.setTop((o - n) / 2);
            View.setBottom(View.top() + n);
        }
    }
    pbCAD->setDestRect(View);
    pbCAD->setSourceRect(s);
    if (DC && sbDrawing->isChecked() && sbDrawing->isEnabled())
        paintDrawing(*DC, View, true);
    // The list keeps this rectangle until PrintSheet empties it after the print.
    DrawListN()->SourceRect = s;
}
