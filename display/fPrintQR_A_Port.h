#pragma once
#include "display/fPrintQRBase.h"

// The print form the draw list prints through: letter paper with half-inch margins until the
// printer and the caller's margins set the page up, the picture filling the printable page.
class TfrmPrintQR_A_Port : public TfrmPrintQRBase
{
    Q_OBJECT
public:
    explicit TfrmPrintQR_A_Port(QObject *owner = nullptr);

    // The page's own margins in inches (the sheet's turned for a landscape sheet) and its size.
    double PageMarginTop() const { return QuickRep1.Page.marginInches.top(); }
    double PageMarginLeft() const { return QuickRep1.Page.marginInches.left(); }
    double PageMarginBottom() const { return QuickRep1.Page.marginInches.bottom(); }
    double PageMarginRight() const { return QuickRep1.Page.marginInches.right(); }
    double PageLength() const { return QuickRep1.Page.paperInches.height(); }
    double PageWidth() const { return QuickRep1.Page.paperInches.width(); }

protected:
    void SetupPageSize(bool Landscape) override;
    void FitImageToPage() override;
    void PaintImage(QPainter &painter, const QSize &size, int ppi) override;
};
