/*
 * Copies the drawing a viewer shows into an entry and later puts it back, telling the surroundings
 * through callbacks. CacheDrawing picks the source viewer by the drawing's kind, evicts the oldest
 * entries when there is no room, then stamps and fills a new one; DeCacheDrawing picks the
 * put-back routine by the stored kind. Lookups give -1 for a missing key, and the index methods of
 * the collection accept that as nothing there, so results can be passed on unchecked. Removing an
 * entry moves the later ones down, so an index holds only until the next removal.
 */
#include "display/Drawing_Cache.h"

#include "display/VectorImage.h"
#include "display/ZavViewerAccess.h"

// Constructor and destructor are defined here because the header only forward-declares
// TZavVectorImage, and unique_ptr needs the complete type to delete it.
TDrawingCacheItem::TDrawingCacheItem() = default;

TDrawingCacheItem::~TDrawingCacheItem() = default;

void TDrawingCacheItem::setLEADImage(const TZavVectorImage *AImage)
{
    // A refresh reuses the image object, so a pointer obtained earlier from LEADImage() stays
    // valid.
    if (!fLEADImage)
        fLEADImage = std::make_unique<TZavVectorImage>();
    fLEADImage->Assign(AImage);
    // Only the picture and the PDF document are kept: the viewer rebuilds its drawing bitmap from
    // them when the entry is put back, so an entry holds one copy of the sheet, not two.
    fLEADImage->setDrawingBitmap(QImage());
}

TDrawingCacheItem *TDrawingCache::Items(int Index) const
{
    return Index >= 0 && Index < Count() ? m_items[size_t(Index)].get() : nullptr;
}

// The reference survives growth of the vector, since the entry itself lives on the heap; it ends
// when the entry is deleted.
TDrawingCacheItem &TDrawingCache::Add()
{
    m_items.push_back(std::make_unique<TDrawingCacheItem>());
    return *m_items.back();
}

int TDrawingCache::IndexOf(const QString &AFileName, int APage) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[size_t(i)]->FileName == AFileName && m_items[size_t(i)]->Page == APage)
            return i;
    return -1;
}

// Keeps the index of the lowest AccessOrder seen so far: for orders 4, 2, 7 it starts at index 0,
// moves to 1 and returns 1.
int TDrawingCache::Oldest() const
{
    int oldest = -1;
    for (int i = 0; i < Count(); ++i)
        if (oldest < 0 || m_items[size_t(i)]->AccessOrder < m_items[size_t(oldest)]->AccessOrder)
            oldest = i;
    return oldest;
}

void TDrawingCache::RemoveOldest()
{
    const int oldest = Oldest();
    if (oldest >= 0)
        Delete(oldest);
}

void TDrawingCache::Delete(int Index)
{
    if (Index >= 0 && Index < Count())
        m_items.erase(m_items.begin() + Index);
}

std::unique_ptr<TDrawingCacheItem> TDrawingCache::Extract(int Index)
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    // The move leaves a null slot, which has to be erased at once because IndexOf and Oldest
    // dereference every slot.
    std::unique_ptr<TDrawingCacheItem> item = std::move(m_items[size_t(Index)]);
    m_items.erase(m_items.begin() + Index);
    return item;
}

void TDrawingCache::Clear()
{
    while (!m_items.empty())
        m_items.pop_back();
}

TZavDrawingCache::TZavDrawingCache(QObject *AOwner)
    : QObject(AOwner), Clock([] { return QDateTime::currentDateTime(); })
{ }

TZavDrawingCache::~TZavDrawingCache() = default;

TZavVectorImage *TZavDrawingCache::viewerImage() const
{
    TZavVectorViewerAccess *access = VectorAccess(fVectorViewer);
    return access ? access->LEADImage() : nullptr;
}

bool TZavDrawingCache::viewerShows(TZavViewerType AViewerType) const
{
    if (AViewerType == tv_CAD) {
        TZavCADViewerAccess *access = CADAccess(fCADViewer);
        return access && access->CADGraphic();
    }
    return viewerImage() != nullptr;
}

// Uses the access object and the image without checking them, so viewerShows must have returned
// true for the same kind first.
void TZavDrawingCache::takeFromViewers(TDrawingCacheItem &AItem, TZavViewerType AViewerType) const
{
    if (AViewerType == tv_CAD) {
        AItem.CADGraphic = CADAccess(fCADViewer)->CADGraphic();
        return;
    }
    const TZavVectorImage *image = viewerImage();
    AItem.setLEADImage(image);
    AItem.PDFDocument = image->PDFDocument();
}

void TZavDrawingCache::touch(TDrawingCacheItem &AItem)
{
    // Clock is public and may be set empty; calling an empty std::function would throw.
    AItem.LastAccess = Clock ? Clock() : QDateTime::currentDateTime();
    // Eviction compares this counter, not LastAccess, so a clock set back cannot change the order.
    // Clear leaves the counter running.
    AItem.AccessOrder = ++fAccessCounter;
}

// Refreshes the entry if the key is already stored, else adds one. MaxCacheCount starts at 0, so
// nothing is kept until the owner sets it.
void TZavDrawingCache::CacheDrawing(const QString &AFileName, TZavViewerType AViewerType, int AIndex, int APage)
{
    // A cache without room keeps nothing.
    if (AIndex < 0 || MaxCacheCount < 1)
        return;
    const int found = IsInCache(AFileName, APage);
    if (found >= 0) {
        TDrawingCacheItem &item = *fDrawingCache.Items(found);
        // The stored kind decides what is refreshed; index and kind stay.
        if (viewerShows(item.ViewerType)) {
            takeFromViewers(item, item.ViewerType);
            touch(item);
        }
        return;
    }
    // Tested before the eviction, so a call with nothing to keep costs no stored entry. If the
    // capacity drops to 2 with five entries stored, the loop removes four and the new entry makes
    // two.
    if (!viewerShows(AViewerType))
        return;
    // Each entry holds a whole sheet, so the cache never holds more than its capacity, also
    // after the capacity was lowered.
    while (fDrawingCache.Count() >= MaxCacheCount)
        fDrawingCache.RemoveOldest();
    TDrawingCacheItem &added = fDrawingCache.Add();
    touch(added);
    added.DrawingIndex = AIndex;
    added.ViewerType = AViewerType;
    takeFromViewers(added, AViewerType);
    added.FileName = AFileName;
    added.Page = APage;
}

// Unlike putBackVector, selects no PDF document or page. The drawing bitmap must be rebuilt after
// Assign because the stored copy has an empty one.
void TZavDrawingCache::putBackRaster(const TDrawingCacheItem &AItem)
{
    TZavVectorImage *image = viewerImage();
    if (!image || !AItem.LEADImage())
        return;
    image->Assign(AItem.LEADImage());
    image->UpdateDrawingBitmap();
    if (OnChangeViewer)
        OnChangeViewer(this, AItem.ViewerType);
    if (OnHandlePDFToolbar)
        OnHandlePDFToolbar(this, AItem.ViewerType);
}

void TZavDrawingCache::putBackCAD(const TDrawingCacheItem &AItem)
{
    // A local QPointer turns null if a callback destroys the viewer, and it keeps the release
    // below on the viewer that was inhibited even if another one is linked meanwhile.
    QPointer<TZavCustomViewer> viewer = fCADViewer;
    if (!viewer)
        return;
    viewer->setPaintInhibit(true);
    try {
        viewer->setFileNamePaged(AItem.FileName, AItem.Page, AItem.CADGraphic);
        if (FileTypeOfName(AItem.FileName) != svft_CAD2 && OnUpdateLayout)
            OnUpdateLayout(this);
        if (OnHandleCADToolbar)
            OnHandleCADToolbar(this, AItem.ViewerType);
        if (OnChangeViewer)
            OnChangeViewer(this, AItem.ViewerType);
    } catch (...) {
        // Painting is allowed again before the exception goes on; otherwise the viewer would stay
        // inhibited.
        if (viewer)
            viewer->setPaintInhibit(false);
        throw;
    }
    if (viewer)
        viewer->setPaintInhibit(false);
}

void TZavDrawingCache::putBackVector(const TDrawingCacheItem &AItem)
{
    TZavVectorViewerAccess *access = VectorAccess(fVectorViewer);
    TZavVectorImage *image = access ? access->LEADImage() : nullptr;
    if (!image || !AItem.LEADImage())
        return;
    // Comes after the early return, so the timer is only switched off on paths that switch it on
    // again, the exception path included.
    access->setEnableResizeTimer(false);
    access->setSnapMatrixValid(false);
    try {
        image->Assign(AItem.LEADImage());
        image->SelectDocument(AItem.PDFDocument);
        image->setPage(AItem.Page);
        image->UpdateDrawingBitmap();
        if (OnChangeViewer)
            OnChangeViewer(this, AItem.ViewerType);
        if (OnHandlePDFToolbar)
            OnHandlePDFToolbar(this, AItem.ViewerType);
    } catch (...) {
        access->setEnableResizeTimer(true);
        throw;
    }
    access->setEnableResizeTimer(true);
}

// Does not touch the entry: showing a drawing from the cache leaves its place in the eviction
// order unchanged.
void TZavDrawingCache::DeCacheDrawing(int ACacheIndex)
{
    const TDrawingCacheItem *item = fDrawingCache.Items(ACacheIndex);
    if (!item)
        return;
    // Copied before the start callback, which may delete the entry and leave the pointer dangling.
    const TZavViewerType kind = item->ViewerType;
    const int drawingIndex = item->DrawingIndex;
    if (OnStartLoad)
        OnStartLoad(this, kind);
    // The start handler may have changed the cache.
    item = fDrawingCache.Items(ACacheIndex);
    if (item) {
        switch (kind) {
        case tv_Raster:
        case tv_Acrobat:
        case tv_RasterPDF:
            putBackRaster(*item);
            break;
        case tv_CAD:
            putBackCAD(*item);
            break;
        case tv_Vector:
            putBackVector(*item);
            break;
        default:
            // Other kinds cannot be shown again from a copy: only the start and finish are raised.
            break;
        }
    }
    // Raised even if the start callback removed the entry, with the index saved beforehand. An
    // exception from a put-back skips it.
    if (OnFinishLoad)
        OnFinishLoad(this, drawingIndex);
}

int TZavDrawingCache::IsInCache(const QString &AFileName, int APage) const
{
    return fDrawingCache.IndexOf(AFileName, APage);
}

std::unique_ptr<TDrawingCacheItem> TZavDrawingCache::RemoveEntry(const QString &AFileName, int APage)
{
    return fDrawingCache.Extract(IsInCache(AFileName, APage));
}

void TZavDrawingCache::DeleteEntry(const QString &AFileName, int APage)
{
    fDrawingCache.Delete(IsInCache(AFileName, APage));
}

void TZavDrawingCache::UpdateDrawingInfo(const QString &AOldFilename, const QString &ANewFilename, int AOldPage,
                                         int ANewPage)
{
    // Changes the key in place, so the copy, its age and its position stay.
    if (TDrawingCacheItem *item = fDrawingCache.Items(IsInCache(AOldFilename, AOldPage))) {
        item->FileName = ANewFilename;
        item->Page = ANewPage;
    }
}

void TZavDrawingCache::Clear()
{
    fDrawingCache.Clear();
}
