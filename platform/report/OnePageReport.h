#pragma once
#include "platform/rtl/RtlException.h"

#include <QImage>
#include <QMarginsF>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <functional>

class QPainter;

// A report of one page whose only content is one picture covering the page within its margins:
// printed on a printer or written to a PDF file. The picture is painted by the caller straight
// onto the page at the page's resolution, so lines and texts stay vectors and text stays text.
namespace report {

RTL_DECLARE_EXCEPTION(ReportError, rtl::Exception)

struct ReportPage
{
    QSizeF paperInches{8.5, 11}; // upright
    QMarginsF marginInches{0.5, 0.5, 0.5, 0.5}; // left, top, right, bottom
    int dpi = 600;
    // The picture's rectangle in page pixels: the paper within the margins.
    QRect imageRect() const;
};

class OnePageReport
{
public:
    // Paints the picture: the painter's origin is the picture's top-left corner, the picture is
    // Width x Height pixels at Ppi pixels per inch, and nothing outside it reaches the page.
    using PagePainter = std::function<void(QPainter &painter, const QSize &size, int ppi)>;

    ReportPage Page;
    PagePainter OnPaintPage;

    // Prints one page on the named printer (empty: the default one). A failure raises
    // ReportError; the job is ended (aborted) either way.
    void print(const QString &printerName, int copies);
    // Writes the page to a PDF file. The file appears only when the page was written whole: it
    // is written beside its place under another name and renamed at the end, so a failure leaves
    // what was there before and no partial file. Uncompressed asks for plain content streams.
    void exportPdf(const QString &fileName, bool compress);

private:
    void paintPage(QPainter &painter);
};

// Draws a picture of the page onto a painter. On a PDF page an opaque picture is stored with the
// fewest bits a pixel that keep every pixel (a black-and-white one 1 bit, however its colour table
// is ordered; one of few colours as indexes into them) and compressed losslessly, rather than as a
// full-colour one.
void DrawPageImage(QPainter &painter, const QRectF &target, const QImage &image, const QRectF &source);

} // namespace report
