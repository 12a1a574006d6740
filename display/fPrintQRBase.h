#pragma once
#include "model/PrintTarget.h"

#include "platform/report/OnePageReport.h"
#include "platform/report/PrinterMetrics.h"

#include <QObject>
#include <QRect>

// The print form: a one-page report whose only content is one picture covering the printable
// page, printed or exported to a PDF file. It is never shown. While the report is produced it
// asks its caller, through OnPrintQRep, to paint the sheet into the picture.
class TfrmPrintQRBase : public QObject, public PrintTarget
{
    Q_OBJECT
public:
    explicit TfrmPrintQRBase(QObject *owner = nullptr);

    bool Landscape() const { return fLandscape; }
    double MarginTop() const { return fMarginTop; }
    double MarginLeft() const { return fMarginLeft; }
    double MarginRight() const { return fMarginRight; }
    double MarginBottom() const { return fMarginBottom; }
    void setMarginTop(double value) { fMarginTop = value; }
    void setMarginLeft(double value) { fMarginLeft = value; }
    void setMarginRight(double value) { fMarginRight = value; }
    void setMarginBottom(double value) { fMarginBottom = value; }
    TPrintQRepEvent OnPrintQRep() const { return fOnPrintQRep; }
    // The picture's place on the page and the report's pixels per inch, once the page is set up.
    QRect ImageRect() const { return fImageRect; }
    int QRepPPI() const;
    const report::OnePageReport &Report() const { return QuickRep1; }
    int PrinterIndex() const { return fPrinterIndex; }
    int Copies() const { return fCopies; }
    int NumColors() const { return fNumColors; }

    void setPrinterIndex(int index) override { fPrinterIndex = index; }
    void setPrintMetaFiles(bool value) override { fPrintMetaFiles = value; }
    void setLandscape(bool value) override { fLandscape = value; }
    void setMargins(double left, double right, double top, double bottom) override;
    void setOnPrintQRep(TPrintQRepEvent handler) override { fOnPrintQRep = std::move(handler); }
    void Print() override;
    void ExportToPDF(const QString &fileName, bool compress) override;

    // The report's step before it prints: the page set up from the printer, the picture fitted.
    void QuickRep1BeforePrint();

protected:
    virtual void FitImageToPage() = 0;
    virtual void SetupPageSize(bool Landscape) = 0;
    // Paints the picture while the report produces its page.
    virtual void PaintImage(QPainter &painter, const QSize &size, int ppi) = 0;
    // The report's colour option, from the printer.
    void QuickRep1GetPrinterSettings(const report::PrinterMetrics &metrics);

    bool fLandscape = false;
    double fMarginTop = 0, fMarginLeft = 0, fMarginRight = 0, fMarginBottom = 0;
    TPrintQRepEvent fOnPrintQRep;
    report::OnePageReport QuickRep1;
    QRect fImageRect;
    int fPrinterIndex = -1;
    int fCopies = 1;
    int fNumColors = -1;
    bool fPrintMetaFiles = false;
};
