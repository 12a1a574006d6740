#pragma once
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class QPainter;

// The report's picture while a page is produced: the draw list paints the sheet onto it at the
// report's resolution. The painter's origin is the picture's top-left corner; the picture is
// upright on the paper (a landscape sheet is turned onto it by the painter of the sheet).
struct TQRImage
{
    QPainter *Painter = nullptr;
    QSize Size;
    // Colours the printer prints: 2 for black and white, -1 for more than 256.
    int NumColors = -1;
};

using TPrintQRepEvent = std::function<void(TQRImage &QRImage, int PPI, QObject *Sender)>;

// The one-page report form the draw list prints through. The display layer implements it; the
// draw list creates one per printed page through its factory, sets it up, prints or exports and
// frees it. Print and ExportToPDF raise on failure, the job being ended first.
class PrintTarget
{
public:
    virtual ~PrintTarget() = default;

    virtual void setPrinterIndex(int index) = 0;
    virtual void setPrintMetaFiles(bool value) = 0;
    virtual void setLandscape(bool value) = 0;
    // Margins of the sheet in inches.
    virtual void setMargins(double left, double right, double top, double bottom) = 0;
    virtual void setOnPrintQRep(TPrintQRepEvent handler) = 0;

    virtual void Print() = 0;
    virtual void ExportToPDF(const QString &fileName, bool compress) = 0;
};

using TPrintTargetFactory = std::function<std::unique_ptr<PrintTarget>(QObject *owner)>;
