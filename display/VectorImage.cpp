/*
 * Ties one picture to a document inside a PDF object that other pictures may share, from loading
 * and selection to release and copying. The loads drop the old picture, store the document id and
 * then decide whether the page is accepted; success leaves a selected document and page, not
 * rendered pixels. After that, fUsingPDFLibrary decides whether page questions go to the PDF
 * object or to the raster base. Page calls act on the object's current document, so the document
 * has to be selected before its page.
 */
#include "display/VectorImage.h"

#include <QIODevice>
#include <algorithm>
#include <climits>

using namespace rasterkit;

TZavVectorImage::TZavVectorImage(QWidget *parent) : TZavLEADImage(parent)
{
    fPDFDocument = -1;
    fUsingPDFLibrary = false;
    FDoNotParse = false;
}

TZavVectorImage::~TZavVectorImage() = default;

// The resolution is read before free() and written back after it, so it survives whatever free()
// does to the record. A kept value below 1 makes QuickPDFToBitmap choose a resolution itself.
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
    // Library code 404 is stored as -100407. A negative code counts as 0, which keeps the result
    // at or below -100003, clear of PDFRenderError and PDFNotUsedError; the 64-bit arithmetic and
    // the clamp keep a huge code from wrapping.
    const qint64 code = std::max(fQuickPDF->LastErrorCode(), 0);
    fLastError = int(std::max<qint64>(PDFLibraryErrorBase - code, qint64(INT_MIN)));
}

bool TZavVectorImage::LoadPDFFile(const QString &AFileName, int APage, int ADocument)
{
    notePictureReplaced();
    freePictureKeepResolution();
    fFileInfo = rasterkit::FileInfo{};
    fPDFDocument = ADocument;
    if (!fQuickPDF)
        throw ePDFException(QStringLiteral("QuickPDF not assigned"));
    // A negative ADocument means the file is read here; otherwise the id names a document already
    // in the shared object and AFileName is not used.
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
    // The loads do not turn fUsingPDFLibrary on. While it is off, IsVector decides, and it looks
    // the document up by fPDFDocument, so the id must be stored before this test.
    if (fUsingPDFLibrary || IsVector()) {
        fQuickPDF->SelectPage(APage);
        fFileInfo.pageNumber = -1;
        return true;
    }
    fLastError = PDFNotUsedError;
    // A document another control may still show is left in the shared object.
    if (loaded)
        fQuickPDF->RemoveDocument(fPDFDocument);
    fPDFDocument = -1;
    return false;
}

bool TZavVectorImage::LoadPDFStream(QIODevice *AStream, int iPage)
{
    notePictureReplaced();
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
    fPDFDocument = document;
    if (fUsingPDFLibrary || IsVector()) {
        fQuickPDF->SelectPage(iPage);
        fPDFDocument = fQuickPDF->SelectedDocument();
        fFileInfo.pageNumber = -1;
        return true;
    }
    fLastError = PDFNotUsedError;
    fPDFDocument = -1;
    fQuickPDF->RemoveDocument(document);
    return false;
}

// Returns a document id, not an index, or -1, which passed to LoadPDFFile as ADocument makes it
// read the file. A name can be asked only of the selected document, so each is selected in turn
// and the earlier selection is put back.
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
    // Stored even without a PDF object or when the selection fails; QuickPDFToBitmap selects the
    // id again and reports a failure then.
    fPDFDocument = Document;
}

void TZavVectorImage::setPDFDocument(int v)
{
    SelectDocument(v);
    fFileInfo.pageNumber = -1;
}

void TZavVectorImage::forgetDocument()
{
    // The picture is read from a file now: the PDF document shown before (which the shared object
    // may keep for another picture) is no longer this picture's, so its page and layers are not
    // asked for it.
    fPDFDocument = -1;
    fUsingPDFLibrary = false;
}

bool TZavVectorImage::LoadFile(const QString &sFileName, int iPage)
{
    // Done before the base load, so a call to Page or InfoTotalPages during it takes the raster
    // branch. A failed load does not bring the PDF link back.
    forgetDocument();
    return TZavLEADImage::LoadFile(sFileName, iPage);
}

bool TZavVectorImage::Load(const QString &sFileName, int iBitsPerPixel, int iPage, int iPages)
{
    forgetDocument();
    return TZavLEADImage::Load(sFileName, iBitsPerPixel, iPage, iPages);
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

bool TZavVectorImage::CanDelete(int ADocumentID, int APage) const
{
    if (!fQuickPDF)
        return false;
    // An id that is not found (-1) counts as deletable and index 0 is refused; at other indexes a
    // parsed page blocks deletion.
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
            // The document is selected before other->Page() is evaluated: when both pictures share
            // one PDF object and use it, that call reads the page selected there.
            fQuickPDF->SelectDocument(fPDFDocument);
            fQuickPDF->SelectPage(other->Page());
        }
        fUsingPDFLibrary = other->fUsingPDFLibrary;
    }
}
