#pragma once
// Copies of recently shown drawings, so the takeoff window can switch back to one without
// reading its file again. Entries are keyed by file name (exact) and page; when the cache is
// full the entry cached or refreshed longest ago gives way.
#include "display/ZavCustomViewer.h"
#include "model/FileKinds.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class TZavVectorImage;

// The drawing cache's events pass the sender first.
using TChangeViewerEvent = std::function<void(QObject *Sender, TZavViewerType AViewerType)>;
using THandleToolbarEvent = std::function<void(QObject *Sender, TZavViewerType AViewerType)>;
using TFinishLoadEvent = std::function<void(QObject *Sender, int ADrawingIndex)>;

// One cached drawing. It owns its copy of the raster/PDF image and shares the CAD picture with
// every viewer still showing it, so the picture lives until the last of them lets go.
class TDrawingCacheItem
{
public:
    TDrawingCacheItem();
    ~TDrawingCacheItem();
    TDrawingCacheItem(const TDrawingCacheItem &) = delete;
    TDrawingCacheItem &operator=(const TDrawingCacheItem &) = delete;

    QString FileName;
    int Page = 0;
    int DrawingIndex = 0;
    TZavViewerType ViewerType = tv_Default;
    // When the entry was added or last refreshed, as the cache's clock told it.
    QDateTime LastAccess;
    // Rises with every add and refresh: the order the entries were touched in, even when the
    // clock shows the same time for all of them.
    quint64 AccessOrder = 0;
    std::shared_ptr<cad::CadDrawing> CADGraphic;
    int PDFDocument = -1;

    // The entry's own image; null until one is set.
    TZavVectorImage *LEADImage() const { return fLEADImage.get(); }
    // Copies the image and then empties the copy's drawing bitmap: only the image data and the
    // PDF document stay.
    void setLEADImage(const TZavVectorImage *AImage);

private:
    std::unique_ptr<TZavVectorImage> fLEADImage;
};

// The entries, in the order they were added.
class TDrawingCache
{
public:
    int Count() const { return int(m_items.size()); }
    TDrawingCacheItem *Items(int Index) const;
    TDrawingCacheItem &Add();
    int IndexOf(const QString &AFileName, int APage) const;
    // The least recently touched entry; -1 when there is none.
    int Oldest() const;
    // Frees the oldest entry with its objects.
    void RemoveOldest();
    // Frees entry Index with its objects.
    void Delete(int Index);
    // Takes entry Index out of the collection and hands it to the caller.
    std::unique_ptr<TDrawingCacheItem> Extract(int Index);
    void Clear();

private:
    std::vector<std::unique_ptr<TDrawingCacheItem>> m_items;
};

class TZavDrawingCache : public QObject
{
    Q_OBJECT
public:
    explicit TZavDrawingCache(QObject *AOwner = nullptr);
    ~TZavDrawingCache() override;

    // The linked viewers: the CAD viewer offers TZavCADViewerAccess, the raster/PDF viewer
    // TZavVectorViewerAccess (ZavViewerAccess.h). Each is forgotten when it is destroyed.
    TZavCustomViewer *CADViewer() const { return fCADViewer; }
    void setCADViewer(TZavCustomViewer *AViewer) { fCADViewer = AViewer; }
    TZavCustomViewer *VectorViewer() const { return fVectorViewer; }
    void setVectorViewer(TZavCustomViewer *AViewer) { fVectorViewer = AViewer; }

    TDrawingCache &DrawingCache() { return fDrawingCache; }
    const TDrawingCache &DrawingCache() const { return fDrawingCache; }
    int MaxCacheCount = 0;
    // Tells the time for the entries' access stamps; the wall clock unless replaced.
    std::function<QDateTime()> Clock;

    TChangeViewerEvent OnStartLoad;
    TChangeViewerEvent OnChangeViewer;
    THandleToolbarEvent OnHandlePDFToolbar;
    THandleToolbarEvent OnHandleCADToolbar;
    TNotifyEvent OnUpdateLayout;
    TFinishLoadEvent OnFinishLoad;

    // Keeps the drawing now in the viewers: the CAD viewer's picture for tv_CAD, else a copy of
    // the raster/PDF viewer's image with its PDF document.
    void CacheDrawing(const QString &AFileName, TZavViewerType AViewerType, int AIndex, int APage);
    // Puts entry ACacheIndex back into its viewer; -1 (or any index not in the cache) does
    // nothing.
    void DeCacheDrawing(int ACacheIndex);
    int IsInCache(const QString &AFileName, int APage) const;
    // Drops the entry and hands it, with its objects, to the caller; null when there is none.
    std::unique_ptr<TDrawingCacheItem> RemoveEntry(const QString &AFileName, int APage);
    // Drops the entry and frees its objects (a CAD picture a viewer still shows stays with it).
    void DeleteEntry(const QString &AFileName, int APage);
    void UpdateDrawingInfo(const QString &AOldFilename, const QString &ANewFilename, int AOldPage, int ANewPage);
    void Clear();

private:
    // Whether the viewer a kind of drawing is kept from shows something to keep.
    bool viewerShows(TZavViewerType AViewerType) const;
    void takeFromViewers(TDrawingCacheItem &AItem, TZavViewerType AViewerType) const;
    void touch(TDrawingCacheItem &AItem);
    void putBackRaster(const TDrawingCacheItem &AItem);
    void putBackCAD(const TDrawingCacheItem &AItem);
    void putBackVector(const TDrawingCacheItem &AItem);
    TZavVectorImage *viewerImage() const;

    QPointer<TZavCustomViewer> fCADViewer;
    QPointer<TZavCustomViewer> fVectorViewer;
    TDrawingCache fDrawingCache;
    quint64 fAccessCounter = 0;
};
