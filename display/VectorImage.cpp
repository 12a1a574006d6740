#include "display/VectorImage.h"

#include "platform/rtl/Rounding.h"
#include "platform/shell/CursorGuard.h"

#include <QGuiApplication>
#include <QIODevice>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

using namespace rasterkit;

namespace {

// Longer side of a page picture at the automatic resolution, in pixels (about).
constexpr double PixelTarget = 10000;
// Highest render resolution.
constexpr int MaxDPI = 792;
// Extent beyond which the viewers may not magnify a picture, and the zoom cap in percent.
constexpr double ZoomExtent = 262144;
constexpr double ZoomCap = 400;

double roundToHundredths(double v)
{
    return double(rtl::Round(v * 100)) / 100;
}

int nearest(double v)
{
    return rtl::RoundToInt(v);
}

} // namespace

QString PDFErrorText(int code)
{
    const char *text = "Unknown error";
    switch (code) {
    case 101:
        text = "The Strength parameter passed to the Encrypt function was invalid";
        break;
    case 102:
        text = "The Permissions parameter passed to the Encrypt function was invalid. Use the "
               "EncodePermissions function to construct a value for this parameter";
        break;
    case 103:
        text = "The Encrypt function was used on a document that was already encrypted";
        break;
    case 104:
        text = "The Encrypt function failed for an unknown reason";
        break;
    case 201:
        text = "The SetInformation function failed because the document is encrypted";
        break;
    case 202:
        text = "The Key parameter passed to the SetInformation function was out of range";
        break;
    case 301:
        text = "An invalid combination of barcode and option was sent to the DrawBarcode function";
        break;
    case 302:
        text = "Non-numeric characters were sent to DrawBarcode using EAN-13";
        break;
    case 303:
        text = "The EAN-13 barcode has an invalid checksum character";
        break;
    case 401:
        text = "Could not open input file";
        break;
    case 402:
        text = "Output file already exists and could not be deleted";
        break;
    case 403:
        text = "Could not open output file";
        break;
    case 404:
        text = "Invalid password";
        break;
    case 405:
        text = "Document is not encrypted";
        break;
    case 406:
        text = "Document is already encrypted";
        break;
    case 407:
        text = "Invalid encryption strength";
        break;
    case 408:
        text = "Invalid permissions";
        break;
    case 409:
        text = "Invalid file structure, file is damaged";
        break;
    case 410:
        text = "One of the input files is encrypted";
        break;
    case 411:
        text = "File not found";
        break;
    case 412:
        text = "Invalid page range list";
        break;
    case 501:
        text = "The specified FileHandle was invalid";
        break;
    default:
        break;
    }
    return QString::fromLatin1(text) + QStringLiteral(" (") + QString::number(code) + QLatin1Char(')');
}

TZavVectorImage::TZavVectorImage(QWidget *parent) : TZavLEADImage(parent)
{
    fPDFDocument = -1;
    fUsingPDFLibrary = false;
    FDoNotParse = false;
}

TZavVectorImage::~TZavVectorImage() = default;

// ------------------------------------------------------------------------------ arithmetic

TZavPageResolution TZavVectorImage::AutomaticResolution(double pageWidth, double pageHeight, int rotation,
                                                        int screenPPI)
{
    const int turn = rotation / 90;
    const bool across = turn == 1 || turn == 3;
    const int w = nearest(across ? pageHeight : pageWidth);
    const int h = nearest(across ? pageWidth : pageHeight);
    double ratio = (w <= 0 || h <= 0) ? 1.5 : PixelTarget / std::max(w, h);
    if (ratio > 10)
        ratio = 8;
    if (screenPPI <= 0)
        screenPPI = 96;
    TZavPageResolution r;
    r.MaxZoom = roundToHundredths(72.0 / screenPPI * ratio * 100);
    r.DPI = nearest(screenPPI * r.MaxZoom / 100);
    r.DPI = r.DPI / 72 * 72;
    if (r.DPI <= 72)
        r.DPI = 72;
    if (r.DPI > MaxDPI) {
        r.DPI = MaxDPI;
        r.MaxZoom = roundToHundredths(MaxDPI / (screenPPI / 100.0));
    }
    return r;
}

double TZavVectorImage::ZoomLimit(int bitmapWidth, int bitmapHeight, double maxZoom)
{
    if (qint64(bitmapWidth) * bitmapHeight == 0)
        return maxZoom;
    const int longer = std::max(std::abs(bitmapWidth), std::abs(bitmapHeight));
    return std::min(roundToHundredths(ZoomExtent / longer) * 100, ZoomCap);
}

QSize TZavVectorImage::RenderedSize(double pageWidth, double pageHeight, int rotation, int dpi)
{
    const bool across = rotation == 90 || rotation == 270;
    const double w = across ? pageHeight : pageWidth;
    const double h = across ? pageWidth : pageHeight;
    return QSize(nearest(w * dpi / 72 + 0.4999), nearest(h * dpi / 72 + 0.4999));
}

int TZavVectorImage::ScreenPixelsPerInch() const
{
    QScreen *s = screen();
    if (!s)
        s = QGuiApplication::primaryScreen();
    const int ppi = s ? nearest(s->logicalDotsPerInch()) : 0;
    return ppi > 0 ? ppi : 96;
}

// ------------------------------------------------------------------------------ loading

void TZavVectorImage::freePictureKeepResolution()
{
    const int xRes = fhBitmap.xResolution, yRes = fhBitmap.yResolution;
    if (BitmapAllocated(&fhBitmap))
        fhBitmap.free();
    fhBitmap.xResolution = xRes;
    fhBitmap.yResolution = yRes;
}

void TZavVectorImage::storeLibraryError()
{
    const qint64 code = std::max(fQuickPDF->LastErrorCode(), 0);
    fLastError = int(std::max<qint64>(PDFLibraryErrorBase - code, qint64(INT_MIN)));
}

bool TZavVectorImage::LoadPDFFile(const QString &AFileName, int APage, int ADocument)
{
    freePictureKeepResolution();
    fFileInfo = rasterkit::FileInfo{};
    fPDFDocument = ADocument;
    if (!fQuickPDF)
        throw ePDFException(QStringLiteral("QuickPDF not assigned"));
    const bool loaded = ADocument < 0;
    if (loaded) {
        if (fQuickPDF->LoadFromFile(AFileName, QByteArray()) != 1) {
            storeLibraryError();
            return false;
        }
        fPDFDocument = fQuickPDF->SelectedDocument();
    }
    // The object's parse bookkeeping follows the selection only through its own selection call;
    // a reused document must be selected before its page is.
    if (fQuickPDF->SelectDocument(fPDFDocument) != 1) {
        fLastError = InvalidParameter;
        return false;
    }
    if (fUsingPDFLibrary || IsVector()) {
        fQuickPDF->SelectPage(APage);
        fFileInfo.pageNumber = -1;
        return true;
    }
    fLastError = PDFNotUsedError;
    // A document another control may still show is left in the shared object.
    if (loaded)
        fQuickPDF->RemoveDocument(fPDFDocument);
    return false;
}

bool TZavVectorImage::LoadPDFStream(QIODevice *AStream, int iPage)
{
    freePictureKeepResolution();
    fFileInfo = rasterkit::FileInfo{};
    fPDFDocument = -1;
    if (!fQuickPDF)
        throw ePDFException(QStringLiteral("QuickPDF not assigned"));
    if (fQuickPDF->LoadFromStream(AStream, QByteArray()) != 1) {
        storeLibraryError();
        return false;
    }
    const int document = fQuickPDF->SelectedDocument();
    fQuickPDF->SelectDocument(document);
    if (fUsingPDFLibrary || IsVector()) {
        fQuickPDF->SelectPage(iPage);
        fPDFDocument = fQuickPDF->SelectedDocument();
        fFileInfo.pageNumber = -1;
        return true;
    }
    fLastError = PDFNotUsedError;
    fQuickPDF->RemoveDocument(document);
    return false;
}

int TZavVectorImage::IsPDFLoaded(const QString &sFileName)
{
    if (!fQuickPDF || fQuickPDF->DocumentCount() == 0 || sFileName.isEmpty())
        return -1;
    const int previous = fQuickPDF->SelectedDocument();
    int result = -1;
    for (int i = 1; i <= fQuickPDF->DocumentCount(); ++i) {
        const int id = fQuickPDF->GetDocumentID(i);
        fQuickPDF->SelectDocument(id);
        if (fQuickPDF->GetDocumentFileName().compare(sFileName, Qt::CaseInsensitive) == 0) {
            result = id;
            break;
        }
    }
    fQuickPDF->SelectDocument(previous);
    return result;
}

void TZavVectorImage::SelectDocument(int Document)
{
    if (fQuickPDF)
        fQuickPDF->SelectDocument(Document);
    fPDFDocument = Document;
}

void TZavVectorImage::setPDFDocument(int v)
{
    SelectDocument(v);
    fFileInfo.pageNumber = -1;
}

bool TZavVectorImage::LoadFile(const QString &sFileName, int iPage)
{
    return TZavLEADImage::LoadFile(sFileName, iPage);
}

bool TZavVectorImage::Load(const QString &sFileName, int iBitsPerPixel, int iPage, int iPages)
{
    return TZavLEADImage::Load(sFileName, iBitsPerPixel, iPage, iPages);
}

// ------------------------------------------------------------------------------ rendering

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
        fQuickPDF->PDFParser()->SetPageString(fQuickPDF->GetPageContentToString());
        fQuickPDF->ParsePage(FDPI, page, fPDFDocument);
        // A page found parsed already leaves the handed text unused; it must not be taken for the
        // content of the next page parsed.
        fQuickPDF->PDFParser()->SetPageString(QByteArray());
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
        // stretched to full size: much faster on sheet-sized pages.
        QImage half = whiteImage(halfW, halfH, QImage::Format_RGB32);
        if (half.isNull()) {
            fLastError = NoMemory;
            return false;
        }
        int rendered;
        {
            QPainter dc(&half);
            rendered = fQuickPDF->RenderPageToDC(FDPI / 2, pageNumber, dc);
        }
        if (rendered != 1) {
            fLastError = PDFRenderError;
            return false;
        }
        bitmap = newImage(size.width(), size.height(), QImage::Format_RGB888);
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
        const QRgb *src = reinterpret_cast<const QRgb *>(half.constScanLine(y / 2));
        for (int x = 0; x < hw; ++x) {
            const QRgb p = src[x];
            dst[0] = dst[3] = uchar(qRed(p));
            dst[1] = dst[4] = uchar(qGreen(p));
            dst[2] = dst[5] = uchar(qBlue(p));
            dst += 6;
        }
        if (fw > 2 * hw)
            memset(dst, 0xff, size_t(fw - 2 * hw) * 3);
    }
}

bool TZavVectorImage::BitmapToLEAD(QImage &ABitmap, int ADPI)
{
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

// ------------------------------------------------------------------------------ questions

QString TZavVectorImage::ErrorMsg() const
{
    if (fLastError >= -100000)
        return TZavLEADImage::ErrorMsg();
    if (fLastError == PDFRenderError)
        return QStringLiteral("Error rendering image - ") + (fQuickPDF ? fQuickPDF->LastRenderError() : QString());
    if (fLastError == PDFNotUsedError)
        return QStringLiteral("Error converting TBitmap to Dib");
    return QStringLiteral("PDF Error ") + QString::number(-qint64(fLastError) + PDFLibraryErrorBase);
}

int TZavVectorImage::InfoTotalPages() const
{
    if (fUsingPDFLibrary && fQuickPDF)
        return fQuickPDF->PageCount();
    return TZavLEADImage::InfoTotalPages();
}

int TZavVectorImage::Page() const
{
    if (fUsingPDFLibrary && fQuickPDF)
        return fQuickPDF->SelectedPage();
    return TZavLEADImage::Page();
}

void TZavVectorImage::setPage(int v)
{
    TZavLEADImage::setPage(v);
    if (fUsingPDFLibrary && fQuickPDF && v >= 0)
        fQuickPDF->SelectPage(v);
}

int TZavVectorImage::DocumentIndex() const
{
    return fQuickPDF ? fQuickPDF->DocumentIndex() : 0;
}

int TZavVectorImage::EntityCount() const
{
    return fQuickPDF ? fQuickPDF->EntityCount() : 0;
}

QRect TZavVectorImage::ImageRect() const
{
    return QRect(QPoint(0, 0), QPoint(BitmapWidth() - 1, BitmapHeight() - 1));
}

bool TZavVectorImage::IsVector() const
{
    if (!fQuickPDF || fQuickPDF->DocumentCount() == 0)
        return false;
    const int pageIndex = Page() - 1;
    if (fQuickPDF->GetOptionalContentConfigOrderCount() <= 0) {
        if (PageParsed())
            return GetPageEntityCount(pageIndex) > 0;
        return true;
    }
    if (PageParsed() && (GetPageLayerCount(pageIndex) == 0 || GetPageEntityCount(pageIndex) == 0))
        return false;
    return true;
}

int TZavVectorImage::LayerCount() const
{
    if (!fQuickPDF)
        return 0;
    const int n = fQuickPDF->GetOptionalContentConfigOrderCount();
    if (n > 0)
        return n;
    return fQuickPDF->DocumentCount() > 0 ? 1 : 0;
}

bool TZavVectorImage::PageParsed() const
{
    return fQuickPDF ? fQuickPDF->GetPageParsed(Page()) : false;
}

int TZavVectorImage::PageRotation() const
{
    return fUsingPDFLibrary && fQuickPDF ? fQuickPDF->PageRotation() : 0;
}

double TZavVectorImage::PageWidth() const
{
    if (fUsingPDFLibrary) {
        if (!fQuickPDF)
            return 11;
        return double(rtl::Round(fQuickPDF->PageWidth() / 72));
    }
    // A picture without a resolution has no size in inches.
    const int res = InfoXRes();
    if (res <= 0)
        return 0;
    return double(rtl::Round(double(BitmapWidth()) / res));
}

bool TZavVectorImage::CanDelete(int ADocumentID, int APage) const
{
    if (!fQuickPDF)
        return false;
    const int index = fQuickPDF->FindDocument(ADocumentID);
    if (index == -1)
        return true;
    if (index == 0)
        return false;
    return !fQuickPDF->Parsed(index, APage);
}

bool TZavVectorImage::CanRemove(int ADocumentID) const
{
    return CanDelete(ADocumentID, -1);
}

void TZavVectorImage::DeleteDrawing(const QString &AFileName, int APage)
{
    if (fQuickPDF && AFileName == FullFileName() && CanDelete(fPDFDocument, APage))
        fQuickPDF->RemoveDocument(fPDFDocument);
}

int TZavVectorImage::GetPageEntityCount(int APage) const
{
    return fQuickPDF ? fQuickPDF->GetPageEntityCount(APage) : 0;
}

int TZavVectorImage::GetPageLayerCount(int APage) const
{
    return fQuickPDF ? fQuickPDF->PageLayerCount(APage) : 0;
}

QString TZavVectorImage::getLayerName(int Index) const
{
    return fQuickPDF ? fQuickPDF->GetOptionalContentConfigOrderItemLabel(1, Index) : QString();
}

int TZavVectorImage::GetPDFOCGItemID(int Layer) const
{
    return fQuickPDF ? fQuickPDF->GetOptionalContentConfigOrderItemID(1, Layer) : 0;
}

int TZavVectorImage::GetPDFLayer(int AOCGItemID) const
{
    if (!fQuickPDF)
        return -1;
    const int n = LayerCount();
    for (int i = 1; i <= n; ++i)
        if (GetPDFOCGItemID(i) == AOCGItemID)
            return i;
    return -1;
}

bool TZavVectorImage::getLayerVisible(int Layer) const
{
    if (!fQuickPDF)
        return false;
    if (fQuickPDF->GetOptionalContentConfigOrderCount() <= 0)
        return true;
    return fQuickPDF->GetOptionalContentGroupVisible(Layer) == 1;
}

void TZavVectorImage::setLayerVisible(int Layer, bool value)
{
    if (fQuickPDF && IsVector())
        fQuickPDF->SetOptionalContentGroupVisible(Layer, value ? 1 : 0);
}

void TZavVectorImage::IterateEntities(int Layer)
{
    if (!fQuickPDF)
        return;
    fQuickPDF->OnEnumerateEntity = OnEnumerateEntity;
    fQuickPDF->EnumerateEntities(Layer, Page(), fPDFDocument);
}

void TZavVectorImage::Assign(const TZavLEADImage *Value)
{
    TZavLEADImage::Assign(Value);
    const auto *other = qobject_cast<const TZavVectorImage *>(Value);
    if (!other || other == this)
        return;
    FMaxZoom = other->FMaxZoom;
    if (!fQuickPDF)
        fQuickPDF = other->fQuickPDF;
    fPDFPaintInhibit = other->fPDFPaintInhibit;
    if (other->fQuickPDF) {
        fPDFDocument = other->fPDFDocument;
        if (fQuickPDF) {
            fQuickPDF->SelectDocument(fPDFDocument);
            fQuickPDF->SelectPage(other->Page());
        }
        fUsingPDFLibrary = other->fUsingPDFLibrary;
    }
}
