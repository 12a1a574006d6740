#pragma once
#include <QPageSize>
#include <QString>
#include <QStringList>

class QWidget;

// The printer the system prints to, as the platform's printer object keeps it for the whole
// program: one of the installed printers chosen by index (-1: the default one), the number of
// copies, the orientation it is driven in and the paper chosen for it. Without an installed
// printer, prints go to PDF files on the paper chosen here.
namespace report {

struct PrinterSettings
{
    QString printerName; // empty: the default printer
    int copies = 1;
    bool landscape = false;
    QPageSize pageSize;
};

// The installed printers (CUPS queues), in the order their indexes count.
QStringList InstalledPrinters();

const PrinterSettings &CurrentPrinter();
void SetCurrentPrinter(const PrinterSettings &settings);

// The chosen printer's position among the installed ones; -1 when it is the default one or none
// is installed.
int PrinterIndex();
// Chooses the installed printer at that position; any other index chooses the default printer.
void SetPrinterIndex(int index);
// The name of the printer prints go to; empty when no printer is installed.
QString ResolvedPrinterName();
void SetLandscape(bool landscape);

// The paper a PDF file gets when no printer decides it: letter where the user's locale measures
// in inches, else A4.
QPageSize DefaultPaper();

// The platform's printer setup dialog on the current printer; true when the user accepted it,
// the choice then being the current printer.
bool RunPrinterSetupDialog(QWidget *parent);

} // namespace report
