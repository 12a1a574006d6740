#pragma once
// The holder of one drawing page that may come from a PDF document: a raster image control that
// can also show a page of a document kept in the shared PDF document object. It renders the page
// into its drawing bitmap at a resolution it chooses itself, hands the picture to the raster kit,
// has the page's content parsed into vector entities when asked, and answers questions about the
// page's layers, rotation, size and entities. Without a PDF document it is the raster control.
#include "display/LeadImage.h"
#include "display/ZavPDFLibrary.h"
#include "platform/rtl/RtlException.h"

#include <QRect>
#include <QSize>

class QIODevice;

RTL_DECLARE_EXCEPTION(ePDFException, rtl::Exception)

// Result codes added to the raster kit's; PDF-library code c is stored as -(c + 100003).
constexpr int PDFRenderError = -100001;
constexpr int PDFNotUsedError = -100002;
constexpr int PDFLibraryErrorBase = -100003;

// The text of a PDF-library error code, followed by the code in parentheses.
QString PDFErrorText(int code);

// Render resolution and zoom limit chosen for a page.
struct TZavPageResolution
{
    int DPI = 0;
    double MaxZoom = 0;
};

class TZavVectorImage : public TZavLEADImage
{
    Q_OBJECT

public:
    explicit TZavVectorImage(QWidget *parent = nullptr);
    ~TZavVectorImage() override;

    bool LoadPDFFile(const QString &AFileName, int APage, int ADocument);
    bool LoadPDFStream(QIODevice *AStream, int iPage);
    int IsPDFLoaded(const QString &sFileName);
    void SelectDocument(int Document);
    bool QuickPDFToBitmap(bool ADraw, bool AParse);
    bool CanDelete(int ADocumentID, int APage) const;
    bool CanRemove(int ADocumentID) const;
    void DeleteDrawing(const QString &AFileName, int APage);
    int GetPageEntityCount(int APage) const;
    int GetPageLayerCount(int APage) const;
    QString getLayerName(int Index) const;
    int GetPDFOCGItemID(int Layer) const;
    int GetPDFLayer(int AOCGItemID) const;
    bool getLayerVisible(int Layer) const;
    void setLayerVisible(int Layer, bool value);
    void IterateEntities(int Layer);

    // The resolution arithmetic, kept apart so it can be checked without a document.
    // The automatic choice for a page of the given size in points and turn, on a screen of
    // screenPPI pixels per inch.
    static TZavPageResolution AutomaticResolution(double pageWidth, double pageHeight, int rotation, int screenPPI);
    // The zoom limit for a picture of the given size; maxZoom unchanged when the size is empty.
    static double ZoomLimit(int bitmapWidth, int bitmapHeight, double maxZoom);
    // Size of the drawing bitmap of a page rendered at dpi.
    static QSize RenderedSize(double pageWidth, double pageHeight, int rotation, int dpi);
    // Stretches an RGB888 or RGB32 picture to twice its size into an RGB888 one (odd extra side
    // white).
    static void StretchTwice(const QImage &half, QImage &full);
    // Pixels per inch of the screen the control is shown on (96 without a screen).
    int ScreenPixelsPerInch() const;
    // Paints the part source of the drawing bitmap into target as PaintDC does, but drawn from
    // the PDF page afresh at the painter's device resolution (at most maxDpi), so paper gets sharp
    // lines rather than the screen's pixels. False, with nothing painted, when the picture is not
    // the page as rendered (no PDF page, or a bitmap changed since) or the part cannot be drawn.
    bool PaintPagePart(QPainter &painter, const QRect &source, const QRect &target, int maxDpi = 400);

    // Overrides of the raster control.
    QString ErrorMsg() const override;
    int InfoTotalPages() const override;
    int Page() const override;
    void setPage(int v) override;
    bool LoadFile(const QString &sFileName, int iPage) override;
    bool Load(const QString &sFileName, int iBitsPerPixel, int iPage, int iPages) override;
    void Assign(const TZavLEADImage *Value) override;

    // Properties.
    TZavPDFLibrary *QuickPDF() const { return fQuickPDF; }
    void setQuickPDF(TZavPDFLibrary *v) { fQuickPDF = v; }
    int PDFDocument() const { return fPDFDocument; }
    void setPDFDocument(int v);
    bool PDFPaintInhibit() const { return fPDFPaintInhibit; }
    void setPDFPaintInhibit(bool v);
    bool UsingPDFLibrary() const { return fUsingPDFLibrary; }
    void setUsingPDFLibrary(bool v) { fUsingPDFLibrary = v; }
    bool QuickPDFError() const { return fQuickPDFError; }
    void setQuickPDFError(bool v) { fQuickPDFError = v; }
    bool DoNotParse() const { return FDoNotParse; }
    void setDoNotParse(bool v) { FDoNotParse = v; }
    double MaxZoom() const { return FMaxZoom; }
    void setMaxZoom(double v) { FMaxZoom = v; }
    int DPI() const { return FDPI; }
    int DocumentIndex() const;
    int EntityCount() const;
    QRect ImageRect() const;
    bool IsVector() const;
    // Whether the shared PDF object still holds the document this picture was read from.
    bool HoldsOwnDocument() const;
    int LayerCount() const;
    bool PageParsed() const;
    int PageRotation() const;
    double PageWidth() const;

    TZavEnumerateEntityEvent OnEnumerateEntity;

protected:
    // Copies the drawing bitmap into the raster kit's picture at the given resolution.
    bool BitmapToLEAD(QImage &ABitmap, int ADPI);

private:
    // Frees the picture but keeps its resolution: a resolution the owner set before a load is the
    // resolution the next render uses.
    void freePictureKeepResolution();
    void forgetDocument();
    void storeLibraryError();
    bool renderPage(int pageNumber, double pageWidth, double pageHeight, int rotation);

    TZavPDFLibrary *fQuickPDF = nullptr;
    int fPDFDocument = -1;
    bool fPDFPaintInhibit = false;
    bool fUsingPDFLibrary = false;
    bool fQuickPDFError = false;
    bool FDoNotParse = false;
    int FDPI = 0;
    double FMaxZoom = 0;
};
