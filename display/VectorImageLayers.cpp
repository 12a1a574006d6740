/*
 * Answers questions about the page's layers, entities, size and turn by passing them to the shared
 * PDF object, with neutral answers when there is none. Most of these calls name no document and so
 * depend on the current selection; IsVector is the one that switches to this picture's document
 * and back. Layers are numbered from 1, and a document without an order list counts as having one
 * layer.
 */
#include "display/VectorImage.h"

#include <QScopeGuard>

#include "platform/rtl/Rounding.h"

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
    // The second corner is inclusive: a 100 by 50 bitmap gives (0,0) to (99,49), and an empty one
    // gives an empty rectangle.
    return QRect(QPoint(0, 0), QPoint(BitmapWidth() - 1, BitmapHeight() - 1));
}

bool TZavVectorImage::HoldsOwnDocument() const
{
    if (!fQuickPDF || fPDFDocument <= 0)
        return false;
    for (int i = 1; i <= fQuickPDF->DocumentCount(); ++i)
        if (fQuickPDF->GetDocumentID(i) == fPDFDocument)
            return true;
    return false;
}

bool TZavVectorImage::IsVector() const
{
    // Asked of this picture's own document: any other the shared object holds (a file the open
    // dialog previewed, another window's drawing) says nothing of a scan shown here.
    if (!HoldsOwnDocument())
        return false;
    // The calls below read the current document, so this picture's own is selected for their
    // duration. The guard restores the other selection on every return, which lets a const query
    // leave the shared object as it was.
    const int selected = fQuickPDF->SelectedDocument();
    if (selected != fPDFDocument)
        fQuickPDF->SelectDocument(fPDFDocument);
    const auto reselect = qScopeGuard([this, selected] {
        if (selected != fPDFDocument)
            fQuickPDF->SelectDocument(selected);
    });
    // Read after the switch, since Page() may ask the PDF object for its selected page. The count
    // calls take a zero-based index, so page 3 is passed as 2, while PageParsed passes 3.
    const int pageIndex = Page() - 1;
    if (fQuickPDF->GetOptionalContentConfigOrderCount() <= 0) {
        if (PageParsed())
            return GetPageEntityCount(pageIndex) > 0;
        // Until the page is parsed its entities are unknown, so it counts as vector; a parse that
        // finds none turns the answer to false.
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
        // Points to whole inches: 595 points are 8.26 inches and give 8.
        return double(rtl::Round(fQuickPDF->PageWidth() / 72));
    }
    // A picture without a resolution has no size in inches.
    const int res = InfoXRes();
    if (res <= 0)
        return 0;
    return double(rtl::Round(double(BitmapWidth()) / res));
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
    if (!fQuickPDF)
        return QString();
    // A document without an order list has the one layer that holds all of its content, named
    // as the parse cache names it.
    if (Index == 1 && fQuickPDF->DocumentCount() > 0 && fQuickPDF->GetOptionalContentConfigOrderCount() <= 0)
        return QStringLiteral("Default");
    return fQuickPDF->GetOptionalContentConfigOrderItemLabel(1, Index);
}

int TZavVectorImage::GetPDFOCGItemID(int Layer) const
{
    return fQuickPDF ? fQuickPDF->GetOptionalContentConfigOrderItemID(1, Layer) : 0;
}

// The inverse of GetPDFOCGItemID, found by trying each layer from 1; the first match wins and -1
// means no layer has the id.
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
    // IsVector puts the earlier selection back before it returns, so this picture's document must
    // already be selected for the change to reach it.
    if (fQuickPDF && IsVector())
        fQuickPDF->SetOptionalContentGroupVisible(Layer, value ? 1 : 0);
}

void TZavVectorImage::IterateEntities(int Layer)
{
    if (!fQuickPDF)
        return;
    // The handler sits in the shared object, where another picture may have put its own, so it is
    // set again before each run.
    fQuickPDF->OnEnumerateEntity = OnEnumerateEntity;
    fQuickPDF->EnumerateEntities(Layer, Page(), fPDFDocument);
}
