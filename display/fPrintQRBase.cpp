#include "display/fPrintQRBase.h"

#include "platform/report/SystemPrinter.h"

TfrmPrintQRBase::TfrmPrintQRBase(QObject *owner) : QObject(owner) { }

void TfrmPrintQRBase::setMargins(double left, double right, double top, double bottom)
{
    fMarginLeft = left;
    fMarginRight = right;
    fMarginTop = top;
    fMarginBottom = bottom;
}

// The report is laid out at the printer's own resolution, so its page is that many pixels per
// inch of its length.
int TfrmPrintQRBase::QRepPPI() const
{
    return QuickRep1.Page.dpi;
}

void TfrmPrintQRBase::QuickRep1GetPrinterSettings(const report::PrinterMetrics &metrics)
{
    fNumColors = metrics.numColors;
}

void TfrmPrintQRBase::QuickRep1BeforePrint()
{
    SetupPageSize(fLandscape);
    FitImageToPage();
    QuickRep1.OnPaintPage = [this](QPainter &painter, const QSize &size, int ppi) { PaintImage(painter, size, ppi); };
}

void TfrmPrintQRBase::Print()
{
    QuickRep1BeforePrint();
    QuickRep1.print(report::ResolvedPrinterName(), fCopies);
}

void TfrmPrintQRBase::ExportToPDF(const QString &fileName, bool compress)
{
    QuickRep1BeforePrint();
    QuickRep1.exportPdf(fileName, compress);
}
