/*
 * Fits printing and print preview to this draw list: it adjusts the print scale, hands the page
 * image to the owner's event, decides when the style legend is painted, and sizes pens and markers
 * from PrintUnitLength. Sizes changed for a preview cell are put back before control returns.
 */
#include "model/ZavAdvDrawlistOS.h"
#include "model/ZavCellList.h"

#include "platform/rtl/Rounding.h"
#include "platform/shell/ScreenMetrics.h"

void TZavAdvDrawListOS::getPrintScale(int iPPIX, int iPPIY, double nScale)
{
    // The inherited call comes first because the division adjusts its result in place: 254 per
    // inch becomes 100 per centimetre.
    TZavAdvCustomDrawListVB::getPrintScale(iPPIX, iPPIY, nScale);
    if (Units() == kUnitsMetric && !PDFMode) {
        fPixelX /= 2.54;
        fPixelY /= 2.54;
    }
}

// The owner draws straight onto the page, at the page's resolution, whether it goes to a printer
// or into a PDF file.
void TZavAdvDrawListOS::PrintDrawingImage(int lPageWidth, int lPageHeight, QRect &view, double &OriginX,
                                          double &OriginY, bool bRotate, double nPixelX, double nPixelY)
{
    // The event takes view by reference, so the whole page is what remains when no handler changes
    // it.
    view = QRect(0, 0, lPageWidth, lPageHeight);
    if (OnPrintDrawing && fPrintCanvas)
        OnPrintDrawing(fPrintCanvas->painter(), lPageWidth, lPageHeight, nPixelX, nPixelY, bRotate, OriginX, OriginY,
                       view, this);
}

void TZavAdvDrawListOS::doPrintStyles(paint::TCanvas &canvas, const QRect &rect)
{
    if (StyleControl() && PrintStyleLegend)
        PrintStyles(canvas, rect, !PrintDrawing && !PrintTakeoff);
}

void TZavAdvDrawListOS::paintPreviewCell()
{
    TZavCustomCellList *cells = CurrentCellList();
    if (!cells)
        return;
    if (UseStyles)
        TakeCellStyleValues(cells->Style());
    const double screenPpi = std::max(1, shell::ScreenMetrics().pixelsPerInch());
    const int width = LineWidth();
    const double thickness = width / 2.0 + 0.5;
    // Line width 2 at PrintUnitLength 288 on a 96 ppi screen gives a pen of 6.
    const int penWidth = std::max(1, rtl::RoundToInt(width * PrintUnitLength / screenPpi));
    const int half = std::max(1, rtl::RoundToInt(PrintUnitLength / 8 * thickness * PrintUnitLength / screenPpi));
    const DrawStyleScope style(*this, std::nullopt, penWidth);
    const std::optional<int> keepHalf = fDrawMarkerHalf;
    fDrawMarkerHalf = half;
    int keepFontSize = 0;
    if (fDrawCanvas) {
        keepFontSize = fDrawCanvas->Font.size();
        fDrawCanvas->Font.setSize(keepFontSize + rtl::RoundToInt(2 * thickness));
    }
    // The destructor puts marker size and font back even if drawing the cell throws.
    struct Restore
    {
        TZavAdvDrawListOS &list;
        std::optional<int> half;
        int fontSize;
        ~Restore()
        {
            list.fDrawMarkerHalf = half;
            if (list.fDrawCanvas)
                list.fDrawCanvas->Font.setSize(fontSize);
        }
    } restore{*this, keepHalf, keepFontSize};
    // Goes straight to the inherited DrawCell, since this class's own would widen the pen again by
    // the zoom.
    TZavAdvCustomDrawListVB::DrawCell();
}

// With line width 2 and PrintUnitLength 160 the result is 160 / 8 * 1.5 = 30.
int TZavAdvDrawListOS::printMarkerHalf()
{
    return std::max(1, rtl::RoundToInt(PrintUnitLength / 8 * (LineWidth() / 2.0 + 0.5)));
}
