#include "display/fAdvPrntPrvw.h"

#include "platform/report/PrinterMetrics.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"
#include "platform/shell/ScreenMetrics.h"
#include "platform/shell/WindowFit.h"

#include <QLayout>
#include <algorithm>
#include <cmath>

namespace {

int nearest(double value)
{
    return rtl::RoundToInt(value);
}

int truncated(double value)
{
    return rtl::TruncToInt(value);
}

} // namespace

// The paper at screen scale: the form is as high as most of the screen (a landscape sheet about
// a thousand pixels wide), never beyond the screen's work area, the page keeps the paper's
// proportion, and the margins, never inside the printer's unprintable edge, become white bands
// round the printable area. A form narrower than its toolbar's row wraps the toolbar in two.
void TfrmAdvPrintPrvw::UpdatePageLayout()
{
    const auto &screen = shell::ScreenMetrics();
    const int screenHeight = screen.screenRect().height();
    const QRect area = screen.workArea();
    const QMargins frame = shell::WindowFrameAllowance(this);
    const int roomWide = area.width() - frame.left() - frame.right();
    const int roomHigh = area.height() - frame.top() - frame.bottom();

    const report::PrinterMetrics m = report::PrinterMetricsSource().metrics();
    iPPIX = m.dpiX;
    iPPIY = m.dpiY;
    const int physicalWidth = m.physicalWidth, physicalHeight = m.physicalHeight;
    // A landscape sheet lies across the upright paper: its top and bottom margins meet the
    // paper's side edges and its side margins the paper's top and bottom edges.
    const int verticalEdge = fPortrait ? m.offsetY : m.offsetX;
    const int horizontalEdge = fPortrait ? m.offsetX : m.offsetY;
    const int top = std::max(nearest(iPPIY * fMargin_T), verticalEdge);
    const int bottom = std::max(nearest(iPPIY * fMargin_B), verticalEdge);
    const int left = std::max(nearest(iPPIX * fMargin_L), horizontalEdge);
    const int right = std::max(nearest(iPPIX * fMargin_R), horizontalEdge);
    fPageWidth = (fPortrait ? physicalWidth : physicalHeight) - left - right;
    fPageHeight = (fPortrait ? physicalHeight : physicalWidth) - top - bottom;
    const int pageWide = fPortrait ? physicalWidth : physicalHeight;
    const int pageHigh = fPortrait ? physicalHeight : physicalWidth;

    int W0 = 0, H0 = 0, newWidth = 0, newHeight = 0;
    for (int rows = 1; rows <= 2; ++rows) {
        pnlControl->setFixedHeight(rows * kToolbarRowHeight);
        layout()->activate();
        W0 = width() - pnlPage->width();
        H0 = height() - pnlPage->height();
        if (fPortrait) {
            const int formHeight = std::min(nearest(screenHeight * 0.95), roomHigh);
            fScrnToPrnt = static_cast<double>(physicalHeight) / (formHeight - H0);
        } else {
            const int across = std::min(H0 + nearest(1000.0 * screen.pixelsPerInch() / 96), screenHeight);
            fScrnToPrnt = static_cast<double>(physicalHeight) / (across - W0);
        }
        // The whole page on the work area, whichever side limits it.
        if (roomWide > W0)
            fScrnToPrnt = std::max(fScrnToPrnt, static_cast<double>(pageWide) / (roomWide - W0));
        if (roomHigh > H0)
            fScrnToPrnt = std::max(fScrnToPrnt, static_cast<double>(pageHigh) / (roomHigh - H0));
        if (!(fScrnToPrnt > 0) || !std::isfinite(fScrnToPrnt))
            fScrnToPrnt = 1;
        newWidth = W0 + nearest(pageWide / fScrnToPrnt);
        newHeight = H0 + nearest(pageHigh / fScrnToPrnt);
        if (newWidth >= toolbarOneRowWidth())
            break;
    }
    resize(newWidth, newHeight);
    pnlControlResize();
    // Not placed yet (the stored or default corner is -1): centred on that axis.
    if (x() == -1)
        move(area.x() + (area.width() - newWidth) / 2, y());
    if (y() == -1)
        move(x(), area.y() + (area.height() - newHeight) / 2);

    const int topBand = nearest(top / fScrnToPrnt), bottomBand = nearest(bottom / fScrnToPrnt);
    const int leftBand = nearest(left / fScrnToPrnt), rightBand = nearest(right / fScrnToPrnt);
    pnlMarginTop->resize(pnlMarginTop->width(), topBand);
    pnlMarginBottom->resize(pnlMarginBottom->width(), bottomBand);
    pnlMarginLeft->resize(leftBand, pnlMarginLeft->height());
    pnlMarginRight->resize(rightBand, pnlMarginRight->height());
    layout()->activate();
    pnlPage->Realign();

    const int areaWidth = newWidth - W0 - leftBand - rightBand;
    const int areaHeight = newHeight - H0 - topBand - bottomBand;
    const int blockTop = areaHeight - truncated(iPPIY / fScrnToPrnt);
    const int blockLeft =
        truncated(8 * iPPIX / fScrnToPrnt) >= areaWidth ? 0 : areaWidth - truncated(7.5 * iPPIX / fScrnToPrnt);
    fTitleBlockRect = QRect(QPoint(blockLeft, blockTop), QPoint(areaWidth - 1, areaHeight - 1));
    fStyleRect = QRect(QPoint(0, 0), QPoint(areaWidth - 1, blockTop - 1));

    const QChar mark = rtl::LocaleDecimalMark();
    const QString orientation = !sbPort_Land->isEnabled() ? QStringLiteral(" (Printer)")
        : fPortrait                                       ? QStringLiteral(" (Portrait)")
                                                          : QStringLiteral(" (Landscape)");
    StatusPanel1->setText(
        QStringLiteral("Paper: ") + rtl::FormatFixed(static_cast<double>(physicalWidth) / std::max(1, iPPIX), 1, mark) +
        QStringLiteral(" X ") + rtl::FormatFixed(static_cast<double>(physicalHeight) / std::max(1, iPPIY), 1, mark) +
        orientation);
    // The paper's line shows whole wherever the form leaves it room; the drawing's name gives way.
    StatusPanel1->setMinimumWidth(
        std::min(StatusPanel1->fontMetrics().horizontalAdvance(StatusPanel1->text()) + 8, newWidth / 2));
    // A sheet turned while the form shows stays on the screen.
    if (isVisible())
        shell::FitWindowToWorkArea(this);
}

bool TfrmAdvPrintPrvw::toolbarWrapped() const
{
    return pnlControl->height() >= 2 * kToolbarRowHeight;
}

int TfrmAdvPrintPrvw::scaleListWidth() const
{
    return nearest(80.0 * shell::ScreenMetrics().pixelsPerInch() / 96);
}

int TfrmAdvPrintPrvw::toolbarOneRowWidth() const
{
    // The edges, the gap after the PDF button and a gap either side of the drawing's group.
    int needed = 1 + 4 + 2 * 2 + 1;
    // A button hidden now keeps its place for when it shows.
    for (QWidget *control : pnlControl->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        needed += control == cmbScale ? scaleListWidth() + 1 : control->width() + 1;
    }
    return needed;
}

// The form's own group (print, file, printer, options, margins, orientation, font) from the
// left of the first row, help and close at its right; a derived form's group follows on the same
// row, or starts the second when the toolbar wraps.
void TfrmAdvPrintPrvw::pnlControlResize()
{
    const int w = sbPrint->width();
    const int y = (kToolbarRowHeight - sbPrint->height()) / 2;
    sbPrint->move(1, y);
    sbPDF->move(sbPrint->x() + w, y);
    int x = sbPDF->x() + w + 4;
    for (QWidget *b :
         {static_cast<QWidget *>(sbPrintSetup), static_cast<QWidget *>(sbOptions), static_cast<QWidget *>(sbMargins),
          static_cast<QWidget *>(sbPort_Land), static_cast<QWidget *>(sbFont)}) {
        b->move(x, y);
        x += w + 1;
    }
    sbClose->move(pnlControl->width() - sbClose->width() - 1, y);
    sbHelp->move(sbClose->x() - sbHelp->width(), y);
}
