/*
 * Works out a sheet's layout figures in device pixels from its size in inches and hands out the
 * provider that supplies them. The system provider reads the current printer settings afresh at
 * each call, so a change of printer shows in the next result. A provider put in the shared slot
 * takes precedence over it.
 */
#include "platform/report/PrinterMetrics.h"
#include "platform/report/SystemPrinter.h"

#include "platform/rtl/Rounding.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

namespace {

PrinterMetrics metricsOf(QSizeF paperInches, int dpiX, int dpiY, QMarginsF edgeInches, int numColors)
{
    PrinterMetrics m;
    m.dpiX = dpiX;
    m.dpiY = dpiY;
    m.physicalWidth = rtl::RoundToInt(paperInches.width() * dpiX);
    m.physicalHeight = rtl::RoundToInt(paperInches.height() * dpiY);
    m.offsetX = rtl::RoundToInt(edgeInches.left() * dpiX);
    m.offsetY = rtl::RoundToInt(edgeInches.top() * dpiY);
    // What is left after the rounded edges are taken off, not a rounding of its own, so the
    // offset, the printable part and the far edge add up exactly to the sheet: 8.5 inches at 600
    // dpi with edges of 0.25 give 5100 - 150 - 150 = 4800.
    m.printableWidth = m.physicalWidth - m.offsetX - rtl::RoundToInt(edgeInches.right() * dpiX);
    m.printableHeight = m.physicalHeight - m.offsetY - rtl::RoundToInt(edgeInches.bottom() * dpiY);
    m.numColors = numColors;
    return m;
}

// The resolution PDF files are laid out at when no printer decides it.
constexpr int kPdfDpi = 600;

class SystemPrinterMetrics : public PrinterMetricsProvider
{
public:
    PrinterMetrics metrics() const override
    {
        const PrinterSettings &settings = CurrentPrinter();
        const QString name = ResolvedPrinterName();
        const QPageSize paper = settings.pageSize.isValid() ? settings.pageSize : DefaultPaper();
        if (name.isEmpty())
            return metricsOf(paper.size(QPageSize::Inch), kPdfDpi, kPdfDpi, QMarginsF(), -1);
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(name);
        if (settings.pageSize.isValid())
            printer.setPageSize(settings.pageSize);
        // Upright whatever the landscape setting says, since the metrics describe the portrait
        // sheet.
        printer.setPageOrientation(QPageLayout::Portrait);
        QPageLayout layout = printer.pageLayout();
        // Converts the margins to inches as well; in another unit minimumMargins() would be
        // multiplied by the resolution as if it were inches.
        layout.setUnits(QPageLayout::Inch);
        const QPrinterInfo info(printer);
        const bool colour = info.supportedColorModes().contains(QPrinter::Color);
        const int dpi = printer.resolution() > 0 ? printer.resolution() : kPdfDpi;
        return metricsOf(layout.fullRect(QPageLayout::Inch).size(), dpi, dpi, layout.minimumMargins(), colour ? -1 : 2);
    }
};

std::shared_ptr<PrinterMetricsProvider> &installed()
{
    static std::shared_ptr<PrinterMetricsProvider> provider;
    return provider;
}

} // namespace

PrinterMetrics UniformPrinterMetrics(QSizeF paperInches, int dpi, double edgeInches, int numColors)
{
    return metricsOf(paperInches, dpi, dpi, QMarginsF(edgeInches, edgeInches, edgeInches, edgeInches), numColors);
}

const PrinterMetricsProvider &PrinterMetricsSource()
{
    static SystemPrinterMetrics system;
    const auto &provider = installed();
    // The reference shares no ownership: an installed provider must outlive its use, even when
    // SetPrinterMetrics replaces it meanwhile.
    return provider ? *provider : static_cast<const PrinterMetricsProvider &>(system);
}

std::shared_ptr<PrinterMetricsProvider> SetPrinterMetrics(std::shared_ptr<PrinterMetricsProvider> provider)
{
    // Null when none was installed; passing that back later restores the system printer's metrics.
    auto previous = installed();
    installed() = std::move(provider);
    return previous;
}

} // namespace report
