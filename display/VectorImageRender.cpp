#include "display/VectorImage.h"
#include "platform/report/OnePageReport.h"
#include "platform/shell/CursorGuard.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>

using namespace rasterkit;

namespace {

// The picture without transparency, laid over white where it has any: 24-bit and 32-bit pictures
// without transparency are taken as they are.
QImage onWhite(const QImage &img)
{
    if (img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_RGB888)
        return img;
    QImage out(img.size(), QImage::Format_RGB32);
    if (out.isNull())
        return out;
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, img);
    return out;
}

// The resolution a printed page's drawing gets on paper.
constexpr int kPaperPixelsPerInch = 300;

// Every pixel pure black or pure white.
bool blackAndWhiteOnly(const QImage &img)
{
    if (img.format() != QImage::Format_RGB888)
        return false;
    for (int y = 0; y < img.height(); ++y) {
        const uchar *row = img.constScanLine(y);
        for (int i = 0; i < img.width() * 3; i += 3) {
            const uchar r = row[i];
            if ((r != 0 && r != 0xff) || row[i + 1] != r || row[i + 2] != r)
                return false;
        }
    }
    return true;
}

} // namespace

bool TZavVectorImage::PaintPagePart(QPainter &painter, const QRect &source, const QRect &target, int maxDpi)
{
    if (!fUsingPDFLibrary || !fQuickPDF || FDPI <= 0 || source.isEmpty() || target.isEmpty() ||
        !BitmapAllocated(&fhBitmap))
        return false;
    if (fQuickPDF->SelectDocument(fPDFDocument) != 1 || fQuickPDF->SelectPage(Page()) != 1)
        return false;
    const QSize pageBitmap =
        RenderedSize(fQuickPDF->PageWidth(), fQuickPDF->PageHeight(), fQuickPDF->PageRotation(), FDPI);
    if (fhBitmap.image().size() != pageBitmap)
        return false;
    // Device pixels per bitmap pixel, whatever scaling the painter carries.
    const QTransform &device = painter.deviceTransform();
    const double deviceScale = std::hypot(device.m11(), device.m12());
    const double perPixel = deviceScale * target.width() / source.width();
    // Paper pixels per inch of the page as printed; a finer device still gets the paper's own
    // resolution of line art, which keeps the file a size a printer and a mail take.
    double dpi = FDPI * perPixel;
    const QPaintDevice *paper = painter.device();
    if (paper && paper->logicalDpiX() > kPaperPixelsPerInch)
        dpi *= double(kPaperPixelsPerInch) / paper->logicalDpiX();
    dpi = std::min<double>(maxDpi, dpi);
    if (dpi <= FDPI)
        return false;
    const QRect part = source & QRect(QPoint(0, 0), pageBitmap);
    if (part.isEmpty())
        return false;
    const double k = dpi / FDPI;
    // A part as large as the kit allows at most; finer than the bitmap is all that matters.
    const double pixels = double(part.width()) * k * double(part.height()) * k;
    if (pixels > double(pdfkit::PdfKitDocument::MaxBitmapPixels) / 4) {
        dpi = FDPI * std::sqrt(double(pdfkit::PdfKitDocument::MaxBitmapPixels) / 4 / part.width() / part.height());
        if (dpi <= FDPI)
            return false;
    }
    const double s = dpi / FDPI;
    const QRect fine(QPoint(int(std::floor(part.left() * s)), int(std::floor(part.top() * s))),
                     QPoint(int(std::ceil((part.right() + 1) * s)) - 1, int(std::ceil((part.bottom() + 1) * s)) - 1));
    // Drawn at the paper's resolution, edges need no blending; black line art then stays black and
    // white and reaches the paper as a 1-bit picture, a fraction of the size of a colour one.
    QImage drawn = fQuickPDF->RenderPagePartToImage(dpi, fine, false);
    if (drawn.isNull())
        return false;
    if (blackAndWhiteOnly(drawn))
        drawn = drawn.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    const double kx = double(target.width()) / source.width();
    const double ky = double(target.height()) / source.height();
    const QRectF placed(target.left() + (fine.left() / s - source.left()) * kx,
                        target.top() + (fine.top() / s - source.top()) * ky, fine.width() / s * kx,
                        fine.height() / s * ky);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    report::DrawPageImage(painter, placed, drawn, QRectF(drawn.rect()));
    painter.restore();
    return true;
}

bool TZavVectorImage::QuickPDFToBitmap(bool ADraw, bool AParse)
{
    const shell::CursorGuard busy;
    const rtl::TMsgDlgButtons ok{rtl::mbOK};
    if (!fQuickPDF || fQuickPDF->SelectDocument(fPDFDocument) != 1) {
        DoMessage(QStringLiteral("PDF Library"), QStringLiteral("Error selecting document."), rtl::TMsgDlgType::mtError,
                  ok, 0, rtl::mbOK);
        return false;
    }
    const int page = Page();
    if (fQuickPDF->SelectPage(page) != 1) {
        DoMessage(QStringLiteral("PDF Library"), QStringLiteral("Error selecting page."), rtl::TMsgDlgType::mtError, ok,
                  0, rtl::mbOK);
        return false;
    }

    // A resolution already in the picture record (the owner's, or the previous render's) is kept.
    if (fhBitmap.xResolution >= 1) {
        // Entities are measured in pixels of the resolution they were parsed at: a page parsed
        // before the owner chose another resolution is parsed again.
        if (fhBitmap.xResolution != FDPI)
            fQuickPDF->SetPageParsed(page, false);
        FDPI = fhBitmap.xResolution;
    } else {
        const TZavPageResolution r = AutomaticResolution(fQuickPDF->PageWidth(), fQuickPDF->PageHeight(),
                                                         fQuickPDF->PageRotation(), ScreenPixelsPerInch());
        FDPI = r.DPI;
        FMaxZoom = r.MaxZoom;
        fQuickPDF->SetPageParsed(page, false);
    }
    FMaxZoom = ZoomLimit(BitmapWidth(), BitmapHeight(), FMaxZoom);

    if (AParse && fQuickPDF->PDFParser()) {
        // The document object hands the page's content, decoded once for parse and render alike,
        // to the parse cache with the rest of what the interpreter reads.
        fQuickPDF->ParsePage(FDPI, page, fPDFDocument);
        fQuickPDF->SelectDocument(fPDFDocument);
        fQuickPDF->SelectPage(page);
    }
    fQuickPDF->SelectRenderer(4);
    if (!ADraw)
        return true;
    if (!renderPage(page, fQuickPDF->PageWidth(), fQuickPDF->PageHeight(), fQuickPDF->PageRotation()))
        return false;
    return BitmapToLEAD(FDrawingBitmap, FDPI);
}

bool TZavVectorImage::renderPage(int pageNumber, double pageWidth, double pageHeight, int rotation)
{
    const QSize size = RenderedSize(pageWidth, pageHeight, rotation, FDPI);
    if (!sizeAllowed(size.width(), size.height(), 32)) {
        fLastError = InvalidImageDimensions;
        return false;
    }
    auto whiteImage = [](int w, int h, QImage::Format format) {
        QImage img = newImage(w, h, format);
        if (!img.isNull())
            img.fill(Qt::white);
        return img;
    };
    const int halfW = size.width() / 2, halfH = size.height() / 2;
    QImage bitmap;
    if (FDPI <= 72 || halfW < 1 || halfH < 1) {
        bitmap = whiteImage(size.width(), size.height(), QImage::Format_RGB888);
        if (bitmap.isNull()) {
            fLastError = NoMemory;
            return false;
        }
        QPainter dc(&bitmap);
        // A failed render is reported: a blank sheet shown as the drawing would be measured on.
        if (fQuickPDF->RenderPageToDC(FDPI, pageNumber, dc) != 1) {
            fLastError = PDFRenderError;
            return false;
        }
    } else {
        // The renderer works at half the resolution into a quarter-size picture that is then
        // stretched to full size: much faster on sheet-sized pages. Its picture is taken as it
        // comes: where it is smaller than half the drawing bitmap the stretch leaves white, where
        // larger the excess is cut, as drawing it on a white half-size bitmap would.
        const QImage rendered = fQuickPDF->RenderPageToImage(FDPI / 2);
        if (rendered.isNull()) {
            fLastError = PDFRenderError;
            return false;
        }
        const QImage half = onWhite(rendered);
        bitmap = half.isNull() ? QImage() : newImage(size.width(), size.height(), QImage::Format_RGB888);
        if (bitmap.isNull()) {
            fLastError = NoMemory;
            return false;
        }
        StretchTwice(half, bitmap);
    }
    FDrawingBitmap = std::move(bitmap);
    return true;
}

void TZavVectorImage::StretchTwice(const QImage &half, QImage &full)
{
    // Each pixel of the half-resolution picture covers exactly two by two pixels of the full one,
    // so a pixel of the page at FDPI / 2 lies where the entities measured at FDPI place it. An odd
    // last column or row of the full picture stays white.
    const int hw = std::min(half.width(), full.width() / 2), hh = std::min(half.height(), full.height() / 2);
    const int fw = full.width();
    for (int y = 0; y < full.height(); ++y) {
        uchar *dst = full.scanLine(y);
        if (y >= 2 * hh) {
            memset(dst, 0xff, size_t(fw) * 3);
            continue;
        }
        if (y % 2 == 1) {
            memcpy(dst, full.constScanLine(y - 1), size_t(fw) * 3);
            continue;
        }
        if (half.format() == QImage::Format_RGB888) {
            const uchar *src = half.constScanLine(y / 2);
            for (int x = 0; x < hw; ++x, src += 3, dst += 6) {
                dst[0] = dst[3] = src[0];
                dst[1] = dst[4] = src[1];
                dst[2] = dst[5] = src[2];
            }
        } else {
            const QRgb *src = reinterpret_cast<const QRgb *>(half.constScanLine(y / 2));
            for (int x = 0; x < hw; ++x, dst += 6) {
                const QRgb p = src[x];
                dst[0] = dst[3] = uchar(qRed(p));
                dst[1] = dst[4] = uchar(qGreen(p));
                dst[2] = dst[5] = uchar(qBlue(p));
            }
        }
        if (fw > 2 * hw)
            memset(dst, 0xff, size_t(fw - 2 * hw) * 3);
    }
}

bool TZavVectorImage::BitmapToLEAD(QImage &ABitmap, int ADPI)
{
    notePictureReplaced();
    fLastError = NoMemory;
    if (ABitmap.format() != QImage::Format_RGB888)
        ABitmap = ABitmap.convertToFormat(QImage::Format_RGB888);
    if (BitmapAllocated(&fhBitmap))
        fhBitmap.free();
    if (ABitmap.isNull() || ABitmap.width() <= 0 || ABitmap.height() <= 0) {
        fLastError = InvalidParameter;
        return false;
    }
    // The picture shares the drawing bitmap's pixels until either is changed, so a sheet is not
    // held twice.
    fhBitmap.setImage(ABitmap);
    fhBitmap.viewPerspective = TopLeft;
    fLastError = Success;
    UpdateDPI(ADPI, ADPI);
    return true;
}

void TZavVectorImage::setPDFPaintInhibit(bool v)
{
    if (v == fPDFPaintInhibit)
        return;
    fPDFPaintInhibit = v;
    if (!v)
        QuickPDFToBitmap(true, false);
}
