#pragma once
#include <QSizeF>
#include <QString>
#include <memory>

// What a printer tells about the sheet it prints on, in its own device pixels, the sheet upright
// (portrait): its resolution, the whole sheet, the part of it the printer reaches and how many
// colours it prints. Page layout is computed from these, so it can be tested against any printer.
namespace report {

struct PrinterMetrics
{
    int dpiX = 600;
    int dpiY = 600;
    int physicalWidth = 5100; // the whole sheet
    int physicalHeight = 6600;
    int offsetX = 0; // the unprintable left and top edges
    int offsetY = 0;
    int printableWidth = 5100; // the part the printer reaches
    int printableHeight = 6600;
    // 2 for black and white; -1 for more than 256.
    int numColors = -1;
    bool operator==(const PrinterMetrics &) const = default;

    bool monochrome() const { return numColors >= 0 && numColors <= 2; }
};

// A printer with the same unprintable edge on every side.
PrinterMetrics UniformPrinterMetrics(QSizeF paperInches, int dpi, double edgeInches, int numColors = -1);

class PrinterMetricsProvider
{
public:
    virtual ~PrinterMetricsProvider() = default;
    // The metrics of the printer the system prints to now.
    virtual PrinterMetrics metrics() const = 0;
};

// The provider in use: the system printer unless one was installed.
const PrinterMetricsProvider &PrinterMetricsSource();
// Installs a provider (nullptr puts back the system printer's); returns the previous one.
std::shared_ptr<PrinterMetricsProvider> SetPrinterMetrics(std::shared_ptr<PrinterMetricsProvider> provider);

class FixedPrinterMetrics : public PrinterMetricsProvider
{
public:
    explicit FixedPrinterMetrics(const PrinterMetrics &metrics) : m_metrics(metrics) { }
    PrinterMetrics metrics() const override { return m_metrics; }

private:
    PrinterMetrics m_metrics;
};

} // namespace report
