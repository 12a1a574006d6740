/*
 * Prints the takeoff, with the style legend on the same page or on one of its own, and draws the
 * preview of the listed cells. NewPrint stores scale and origin in fields and starts one or two
 * runs of runPrintJob; the form made there calls back printPageImage with an image, which hands
 * the stored values to PrintPage. PrintPage sets the pixel factors and the origin first, because
 * PrinterPoint turns coordinates into page pixels through those fields. Standard exceptions inside
 * a job end as a message and a false result. Preview takes another path: it fits the box around
 * the listed cells into the linked control and draws cell by cell.
 */
#include "model/ZavCellList.h"
#include "model/ZavCustomDrawList.h"
#include "model/ZavDrawingList.h"
#include "model/ZavPointList.h"

#include "platform/paint/Graphics.h"
#include "platform/rtl/Rounding.h"
#include "platform/shell/CursorGuard.h"

#include <QPainter>
#include <cmath>
#include <limits>

namespace {

// Puts the print canvas and the painter's state back when a page ends, also when painting it
// raised.
class PrintCanvasScope
{
public:
    // m_previous copies the pointer while m_slot refers to the caller's own variable, so the old
    // canvas is known before the slot is overwritten.
    PrintCanvasScope(paint::TCanvas *&slot, paint::TCanvas &canvas, QPainter &painter)
        : m_slot(slot), m_previous(slot), m_painter(painter)
    {
        m_painter.save();
        m_slot = &canvas;
    }
    ~PrintCanvasScope()
    {
        m_slot = m_previous;
        m_painter.restore();
    }
    PrintCanvasScope(const PrintCanvasScope &) = delete;
    PrintCanvasScope &operator=(const PrintCanvasScope &) = delete;

private:
    paint::TCanvas *&m_slot;
    paint::TCanvas *m_previous;
    QPainter &m_painter;
};

QString failureText(const std::exception &e)
{
    if (const auto *own = dynamic_cast<const rtl::Exception *>(&e))
        return own->message();
    return QString::fromUtf8(e.what());
}

} // namespace

bool TZavCustomDrawList::NewPrint(bool bRotate, int OriginX, int OriginY, const QString &sScale, double nScale,
                                  bool bExport, const QString &sFileName, int PrinterIndex)
{
    fQRRotate = bRotate;
    fQROriginX = OriginX;
    fQROriginY = OriginY;
    fQRScale = sScale;
    fQRScale_N = nScale;
    // The legend shares the takeoff's page unless it is asked for on a page of its own.
    if (!runPrintJob(true, !PrintStyle_2nd, bExport, sFileName, PrinterIndex))
        return false;
    // Reached only after the first job succeeded, so a failed takeoff page is not followed by a
    // legend page.
    if (PrintStyle_2nd && PrintStyleLegend)
        return runPrintJob(false, true, bExport, sFileName, PrinterIndex);
    return true;
}

bool TZavCustomDrawList::runPrintJob(bool firstPage, bool secondPage, bool bExport, const QString &sFileName,
                                     int PrinterIndex)
{
    try {
        if (!PrintFormFactory)
            throw eZavCalcEngineException(QStringLiteral("No print form is available."));
        std::unique_ptr<PrintTarget> form = PrintFormFactory(this);
        if (!form)
            throw eZavCalcEngineException(QStringLiteral("No print form is available."));
        form->setPrinterIndex(PrinterIndex);
        form->setPrintMetaFiles(false);
        form->setLandscape(PrintLandscape);
        if (OnGetPrinterMargins) {
            double left = 0, right = 0, top = 0, bottom = 0;
            OnGetPrinterMargins(left, right, top, bottom, this);
            form->setMargins(left, right, top, bottom);
        }
        form->setOnPrintQRep([this](TQRImage &image, int ppi, QObject *) { printPageImage(image, ppi); });
        // Set before the form runs, since PrintPage reads both flags to choose what goes on the
        // page.
        fFirstPage = firstPage;
        fSecondPage = secondPage;
        // A printer or file dialog of the report may come up: the arrow, and afterwards the cursor
        // that was there before.
        const shell::CursorGuard arrow(Qt::ArrowCursor);
        if (bExport)
            form->ExportToPDF(sFileName, CompressPDF);
        else
            form->Print();
        return true;
    } catch (const std::exception &e) {
        raiseMessage(QStringLiteral("Print Error"), failureText(e), rtl::TMsgDlgType::mtError);
        return false;
    }
}

// The sheet is painted upright; a landscape sheet is turned a quarter counter-clockwise onto the
// upright paper, so the sheet's left edge runs along the paper's bottom.
void TZavCustomDrawList::printPageImage(TQRImage &image, int PPI)
{
    if (!image.Painter)
        return;
    QPainter &painter = *image.Painter;
    paint::TCanvas canvas(&painter);
    // Declared after canvas, so it is destroyed first: fPrintCanvas stops pointing at the canvas
    // before that canvas is gone.
    const PrintCanvasScope scope(fPrintCanvas, canvas, painter);
    QSize sheet = image.Size;
    if (PrintLandscape) {
        // A sheet point (x, y) lands at (y, height - x). On paper of 850 by 1100 the sheet is 1100
        // by 850; its corner (0, 0) goes to (0, 1100) and its corner (1100, 0) to (0, 0).
        painter.translate(0, image.Size.height());
        painter.rotate(-90);
        sheet.transpose();
    }
    fPrintNumColors = image.NumColors;
    PrintPage(canvas, QRect(QPoint(0, 0), sheet), fQRScale_N, fQRScale, fQROriginX, fQROriginY, PPI, PPI, fQRRotate);
}

rtl::TFont TZavCustomDrawList::drawCanvasFont() const
{
    return fDrawCanvas ? fDrawCanvas->Font : rtl::TFont();
}

void TZavCustomDrawList::PrintPage(paint::TCanvas &canvas, const QRect &pageRect, double nScale, const QString &sScale,
                                   int OriginX, int OriginY, int iPPIX, int iPPIY, bool bRotate)
{
    fPageWidth = pageRect.x() + pageRect.width();
    fPageHeight = pageRect.y() + pageRect.height();
    // The title block takes the bottom inch: 7.5 inches at the right of a page wider than 8, else
    // the whole width.
    const int titleLeft = fPageWidth > 8 * iPPIX ? fPageWidth - rtl::RoundToInt(7.5 * iPPIX) : 0;
    // QRect counts its second corner as inside, hence the - 1. At 300 pixels per inch a page of
    // 2550 by 3300 is wider than 2400, so the block runs from (300, 3000) to (2549, 3299).
    const QRect titleBlock(QPoint(titleLeft, fPageHeight - iPPIY), QPoint(fPageWidth - 1, fPageHeight - 1));
    canvas.FontPixelsPerInch = iPPIY;
    canvas.Font = drawCanvasFont();
    // Throws for a zero resolution or an unusable scale, here still before this method paints
    // anything.
    getPrintScale(iPPIX, iPPIY, nScale);
    fPointUnitLength = iPPIY;
    PointUnitLength = iPPIY;
    fRotate = bRotate;
    fPOrgX = 0;
    fPOrgY = 0;
    const int spacing = iPPIY / 8;
    fView = QRect(QPoint(0, 0), QPoint(fPageWidth - 1, fPageHeight - iPPIY - 1));
    fMinX = OriginX;
    fMinY = OriginY;
    if (PrintDrawing && fFirstPage)
        PrintDrawingImage(fPageWidth, fPageHeight, fView, fMinX, fMinY, bRotate, fPixelX, fPixelY);
    // PrinterPoint adds this origin. It is taken from fView after the drawing step, so the steps
    // below follow the view as it stands then.
    fPOrgX = fView.left();
    fPOrgY = fView.top();
    if (PrintBorders) {
        canvas.Pen = paint::TPen{rtl::clBlack, 1, paint::psSolid, paint::TPenMode::pmCopy};
        const std::array<QPoint, 5> border{QPoint(0, 0), QPoint(fPageWidth - 1, 0),
                                           QPoint(fPageWidth - 1, fPageHeight - 1), QPoint(0, fPageHeight - 1),
                                           QPoint(0, 0)};
        canvas.Polyline(border);
    }
    if (PrintMarkup && fFirstPage && OnPrintMarkup)
        OnPrintMarkup(&canvas, 1.0, bRotate, this);
    if (PrintTakeoff && fFirstPage)
        doPrintTakeoff(fMinX, fMinY, fPageHeight, fView.left(), fView.top(), bRotate, fPixelX, fPixelY);
    // The legend gets the whole area above the bottom inch, whatever fView holds by now.
    if (fSecondPage)
        doPrintStyles(canvas, QRect(QPoint(0, 0), QPoint(fPageWidth - 1, fPageHeight - iPPIY - 1)));
    canvas.Font = drawCanvasFont();
    PrintTitleBlock(canvas, titleBlock, spacing, sScale);
    fMinX = OriginX;
    fMinY = OriginY;
}

// A resolution or print factor of 0 would put every point at infinity.
void TZavCustomDrawList::getPrintScale(int iPPIX, int iPPIY, double nScale)
{
    if (fXRes == 0 || fYRes == 0)
        throw eZavCalcEngineException(QStringLiteral("XRes and/or YRes is 0."));
    // Written as a negation so that NaN is refused too.
    if (!(nScale > 0) || !std::isfinite(nScale))
        throw eZavCalcEngineException(QStringLiteral("The print scale is not set."));
    // With a factor of 1, 300 pixels per inch, a scale of 1 and a resolution of 1000, one device
    // unit is 0.3 pixels, so 2000 units become 600.
    fPixelX = Factor() * iPPIX / (nScale * fXRes);
    fPixelY = Factor() * iPPIY / (nScale * fYRes);
}

QPoint TZavCustomDrawList::PrinterPoint(double x, double y)
{
    const QPoint p(fPOrgX + rtl::TruncToInt((x - fMinX) * fPixelX), fPOrgY + rtl::TruncToInt((y - fMinY) * fPixelY));
    return RotatePrinterPoint(p);
}

QPoint TZavCustomDrawList::PrinterPointOfLine(int i)
{
    const TZavRealPoint p = pointAt(i);
    return PrinterPoint(p.X, p.Y);
}

void TZavCustomDrawList::AddCellExtents(double &MinX, double &MaxX, double &MinY, double &MaxY)
{
    TZavPointList *points = CurrentList();
    if (!points || points->count() == 0)
        return;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    // GetMinMax wants both minima first, unlike this method's own order of arguments.
    points->GetMinMax(minX, minY, maxX, maxY);
    MinX = std::min(MinX, minX);
    MinY = std::min(MinY, minY);
    // One unit is added to the maxima, so a single point at (5, 5) yields a box from 5 to 6 on
    // both axes.
    MaxX = std::max(MaxX, maxX + 1);
    MaxY = std::max(MaxY, maxY + 1);
}

// Listed cells without points leave the box inverted: nothing is painted then. A box with no
// width or no height is scaled by its other side alone, and a point's box at scale 1.
void TZavCustomDrawList::Preview()
{
    constexpr double kMax = std::numeric_limits<double>::max();
    double minX = kMax, maxX = -kMax, minY = kMax, maxY = -kMax;
    for (int i = 0; i < PrintCells.count(); ++i) {
        setSRC(PrintCells[i]);
        AddCellExtents(minX, maxX, minY, maxY);
    }
    ClearCanvas();
    Redraw = false;
    if (!(minX <= maxX && minY <= maxY))
        return;
    const double width = maxX - minX, height = maxY - minY;
    double scale = kMax;
    // The tighter side wins, with 5 percent left free: a box of 400 by 100 in a control of 800 by
    // 600 gives 1.9 across and 5.7 down, so 1.9 is used.
    if (width > 0 && std::isfinite(width))
        scale = 0.95 * fLinkedControl.width() / width;
    if (height > 0 && std::isfinite(height))
        scale = std::min(scale, 0.95 * fLinkedControl.height() / height);
    if (scale == kMax || !(scale > 0))
        scale = 1.0;
    // A second pass, because the scale and the common minimum are known only after all listed
    // cells were measured.
    for (int i = 0; i < PrintCells.count(); ++i) {
        setSRC(PrintCells[i]);
        fDrawScale = scale;
        if (TZavCustomCellList *cells = CurrentCellList(); cells && cells->CellIndex() >= 0) {
            cells->setMinX(minX);
            cells->setMinY(minY);
        }
        DrawCell();
    }
}
