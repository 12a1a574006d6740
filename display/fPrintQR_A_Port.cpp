#include "display/fPrintQR_A_Port.h"

#include "platform/report/SystemPrinter.h"

#include <algorithm>

TfrmPrintQR_A_Port::TfrmPrintQR_A_Port(QObject *owner) : TfrmPrintQRBase(owner)
{
    QuickRep1.Page.paperInches = QSizeF(8.5, 11);
    QuickRep1.Page.marginInches = QMarginsF(0.5, 0.5, 0.5, 0.5);
    QuickRep1.Page.dpi = 96;
    fImageRect = QRect(48, 48, 720, 960);
}

// Margins never reach into the printer's unprintable top and left edges. The printer is driven
// upright: a landscape sheet lies on the paper turned a quarter counter-clockwise, so its top
// margin lies along the paper's left edge and its right margin along the paper's top.
void TfrmPrintQR_A_Port::SetupPageSize(bool Landscape)
{
    const report::PrinterSettings &printer = report::CurrentPrinter();
    fCopies = printer.copies;
    fPrinterIndex = report::PrinterIndex();
    const report::PrinterMetrics m = report::PrinterMetricsSource().metrics();
    QuickRep1GetPrinterSettings(m);
    const double dpiX = std::max(1, m.dpiX), dpiY = std::max(1, m.dpiY);
    const double offsetLeft = m.offsetX / dpiX, offsetTop = m.offsetY / dpiY;
    if (Landscape) {
        fMarginTop = std::max(fMarginTop, offsetLeft);
        fMarginLeft = std::max(fMarginLeft, offsetTop);
    } else {
        fMarginTop = std::max(fMarginTop, offsetTop);
        fMarginLeft = std::max(fMarginLeft, offsetLeft);
    }
    if (fMarginRight <= 0)
        fMarginRight = fMarginLeft;
    if (fMarginBottom <= 0)
        fMarginBottom = fMarginTop;
    report::ReportPage &page = QuickRep1.Page;
    page.paperInches = QSizeF(m.physicalWidth / dpiX, m.physicalHeight / dpiY);
    page.dpi = m.dpiY;
    if (Landscape)
        page.marginInches = QMarginsF(fMarginTop, fMarginRight, fMarginBottom, fMarginLeft);
    else
        page.marginInches = QMarginsF(fMarginLeft, fMarginTop, fMarginRight, fMarginBottom);
}

void TfrmPrintQR_A_Port::FitImageToPage()
{
    fImageRect = QuickRep1.Page.imageRect();
}

void TfrmPrintQR_A_Port::PaintImage(QPainter &painter, const QSize &size, int ppi)
{
    if (!fOnPrintQRep)
        return;
    TQRImage image{&painter, size, fNumColors};
    fOnPrintQRep(image, ppi, this);
}
