/*
 * Keeps one printer choice for the whole program and matches it against the printers installed at
 * the moment of asking. The choice is stored by name, and the index is worked out from it on each
 * call, so it follows changes in the list. The setup dialog starts from this choice and replaces
 * it only when accepted.
 */
#include "platform/report/SystemPrinter.h"

#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

namespace {

PrinterSettings &current()
{
    static PrinterSettings settings;
    return settings;
}

} // namespace

QStringList InstalledPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

// Refers to the live settings, so later changes show through a reference the caller keeps.
const PrinterSettings &CurrentPrinter()
{
    return current();
}

void SetCurrentPrinter(const PrinterSettings &settings)
{
    current() = settings;
}

int PrinterIndex()
{
    const QString &name = current().printerName;
    // A chosen printer that is no longer installed also gives -1, as indexOf finds nothing.
    return name.isEmpty() ? -1 : static_cast<int>(InstalledPrinters().indexOf(name));
}

void SetPrinterIndex(int index)
{
    const QStringList printers = InstalledPrinters();
    // With three printers, 0 to 2 choose one, while -1 or 3 clears the name and so means the
    // default.
    current().printerName = index >= 0 && index < printers.size() ? printers.at(index) : QString();
}

QString ResolvedPrinterName()
{
    const QStringList printers = InstalledPrinters();
    const QString &chosen = current().printerName;
    // A chosen name that is missing from the list is passed over but not cleared, so it counts
    // again once that printer is back.
    if (!chosen.isEmpty() && printers.contains(chosen))
        return chosen;
    const QString fallback = QPrinterInfo::defaultPrinterName();
    if (!fallback.isEmpty())
        return fallback;
    return printers.isEmpty() ? QString() : printers.first();
}

void SetLandscape(bool landscape)
{
    current().landscape = landscape;
}

QPageSize DefaultPaper()
{
    return QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                        : QPageSize::A4);
}

bool RunPrinterSetupDialog(QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    const PrinterSettings &settings = current();
    const QString name = ResolvedPrinterName();
    if (!name.isEmpty())
        printer.setPrinterName(name);
    printer.setCopyCount(settings.copies);
    printer.setPageSize(settings.pageSize.isValid() ? settings.pageSize : DefaultPaper());
    printer.setPageOrientation(settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    PrinterSettings chosen;
    // For output that is not native, such as PDF, the name is left empty, which stands for the
    // default printer.
    chosen.printerName = printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName() : QString();
    chosen.copies = printer.copyCount();
    chosen.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    chosen.pageSize = printer.pageLayout().pageSize();
    current() = chosen;
    return true;
}

} // namespace report
