// Invariants of the drawing cache:
// - entries are keyed by exact file name and page; a negative drawing index caches nothing;
// - a full cache evicts the entry added or refreshed longest ago, also when the clock shows the
//   same time for every entry, and never holds more entries (each a whole sheet) than its
//   capacity, also after the capacity was lowered;
// - putting an entry back raises the start, viewer, toolbar and finish events in that order
//   for each kind, and leaves the entry in the cache;
// - a CAD picture that an evicted entry shared with a viewer stays alive until the viewer lets
//   go of it.
#include "common/PdfFixtures.h"
#include "display/Drawing_Cache.h"
#include "display/FakeViewers.h"

#include <QBuffer>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A cache linked to two fake viewers, with a clock that stands still unless moved.
struct CacheRig
{
    // Both viewers are declared before the cache, so they are destroyed after it and the pointers
    // handed over in the constructor outlive their user.
    FakeVectorViewer vector;
    FakeCADViewer cad;
    TZavDrawingCache cache;
    QDateTime now = QDateTime(QDate(2024, 3, 1), QTime(9, 0));
    QStringList events;

    // The callbacks capture this, so a rig has to stay at the address where it was built. With the
    // default capacity of two, the third sheet cached is the first to push one out.
    explicit CacheRig(int capacity = 2)
    {
        cache.setVectorViewer(&vector);
        cache.setCADViewer(&cad);
        cache.MaxCacheCount = capacity;
        // Reads now at each call, so a test moves time by assigning to it; left alone, entries get
        // equal time stamps.
        cache.Clock = [this] { return now; };
        // The number is the enumerator value of the viewer kind, and the expected lists below rely
        // on it: raster is 1, CAD 3, unknown 4, vector 5 and raster PDF 7.
        cache.OnStartLoad = [this](QObject *s, TZavViewerType t) { record(s, QStringLiteral("start %1").arg(int(t))); };
        cache.OnChangeViewer = [this](QObject *s, TZavViewerType t) {
            record(s, QStringLiteral("viewer %1").arg(int(t)));
        };
        cache.OnHandlePDFToolbar = [this](QObject *s, TZavViewerType t) {
            record(s, QStringLiteral("pdf bar %1").arg(int(t)));
        };
        cache.OnHandleCADToolbar = [this](QObject *s, TZavViewerType t) {
            record(s, QStringLiteral("cad bar %1").arg(int(t)));
        };
        cache.OnUpdateLayout = [this](QObject *s) { record(s, QStringLiteral("layout")); };
        // The index is the drawing index once given to CacheDrawing, not the entry's position: a
        // sheet cached with index 7 at position 0 reports "finish 7".
        cache.OnFinishLoad = [this](QObject *s, int index) { record(s, QStringLiteral("finish %1").arg(index)); };
    }
    // All callbacks append to one list, so comparing that list checks the order between different
    // events and not just their arguments.
    void record(QObject *sender, const QString &what)
    {
        EXPECT_EQ(sender, &cache);
        events << what;
    }
    // Shows a raster sheet of the given width in the raster/PDF viewer.
    void showRaster(int width)
    {
        // Height and fill are the same for every sheet; the width alone tells later which sheet a
        // picture came from.
        QImage img(width, 10, QImage::Format_Grayscale8);
        img.fill(255);
        // A failed assertion leaves only this helper, so cacheRaster would still go on to cache
        // what the viewer holds.
        ASSERT_TRUE(vector.image->SetDDB(img));
        vector.image->UpdateDrawingBitmap();
    }
    // The drawing index comes last here so that it can default to 0, whereas CacheDrawing takes it
    // before the page.
    void cacheRaster(const QString &name, int page, int width, int index = 0)
    {
        showRaster(width);
        cache.CacheDrawing(name, tv_Raster, index, page);
    }
    // Lists the entries by position. The tests compare whole lists, so a change in where the cache
    // places an entry fails them even when the same entries are held.
    QStringList keys() const
    {
        QStringList out;
        for (int i = 0; i < cache.DrawingCache().Count(); ++i) {
            const TDrawingCacheItem *item = cache.DrawingCache().Items(i);
            out << QStringLiteral("%1:%2").arg(item->FileName).arg(item->Page);
        }
        return out;
    }
};

std::shared_ptr<cad::CadDrawing> cadPicture(const QString &name)
{
    auto d = std::make_shared<cad::CadDrawing>();
    d->FileName = name;
    d->addLayer(QStringLiteral("0"));
    return d;
}

} // namespace

TEST(DrawingCache, KeysEvictionAndRemovalCases)
{
    struct Case
    {
        const char *name;
        // An ASSERT inside a step list returns from that lambda only; the keys are still compared
        // afterwards.
        std::function<void(CacheRig &)> steps;
        QStringList keys;
    };
    const std::vector<Case> cases = {
        {"caching C evicts A, cached first",
         [](CacheRig &r) {
             r.cacheRaster("A.tif", 1, 10);
             r.cacheRaster("B.tif", 1, 20);
             r.cacheRaster("C.tif", 1, 30);
         },
         {"B.tif:1", "C.tif:1"}},
        {"caching C evicts B when A was refreshed after it",
         [](CacheRig &r) {
             r.cacheRaster("A.tif", 1, 10);
             r.cacheRaster("B.tif", 1, 20);
             // Caching A again makes B the oldest. The clock has not moved, so all stamps are
             // equal and only the order of caching can tell the cache to drop B.
             r.cacheRaster("A.tif", 1, 11);
             r.cacheRaster("C.tif", 1, 30);
         },
         {"A.tif:1", "C.tif:1"}},
        {"caching A again adds no entry",
         [](CacheRig &r) {
             r.cacheRaster("A.tif", 1, 10);
             r.cacheRaster("A.tif", 1, 12);
         },
         {"A.tif:1"}},
        {"a negative drawing index caches nothing", [](CacheRig &r) { r.cacheRaster("A.tif", 1, 10, -1); }, {}},
        {"two pages of one file are two entries",
         [](CacheRig &r) {
             r.cacheRaster("A.pdf", 1, 10);
             r.cacheRaster("A.pdf", 2, 10);
         },
         {"A.pdf:1", "A.pdf:2"}},
        {"names differing in letter case are two entries",
         [](CacheRig &r) {
             r.cacheRaster("plan.tif", 1, 10);
             r.cacheRaster("PLAN.tif", 1, 10);
         },
         {"plan.tif:1", "PLAN.tif:1"}},
        {"an updated entry is found under its new name only",
         [](CacheRig &r) {
             r.cacheRaster("old.pdf", 1, 10);
             r.cache.UpdateDrawingInfo("old.pdf", "new.pdf", 1, 2);
             // IsInCache answers a position, so 0 means found as the first entry and -1 means
             // absent.
             EXPECT_EQ(r.cache.IsInCache("new.pdf", 2), 0);
             EXPECT_EQ(r.cache.IsInCache("old.pdf", 1), -1);
         },
         {"new.pdf:2"}},
        {"lowering the capacity shrinks the cache at the next add",
         [](CacheRig &r) {
             r.cache.MaxCacheCount = 3;
             r.cacheRaster("A.tif", 1, 10);
             r.cacheRaster("B.tif", 1, 10);
             r.cacheRaster("C.tif", 1, 10);
             // Three entries are held at this point, so adding D has to evict all three and not
             // just one to get down to the new capacity.
             r.cache.MaxCacheCount = 1;
             r.cacheRaster("D.tif", 1, 10);
         },
         {"D.tif:1"}},
        {"a cache without room keeps nothing",
         [](CacheRig &r) {
             r.cache.MaxCacheCount = 0;
             r.cacheRaster("A.tif", 1, 10);
         },
         {}},
        {"delete and remove drop their entry",
         [](CacheRig &r) {
             r.cacheRaster("A.tif", 1, 10);
             r.cacheRaster("B.tif", 1, 10);
             r.cache.DeleteEntry("A.tif", 1);
             // RemoveEntry hands the entry over to the caller with its picture intact, and gives
             // null once the key is gone. DeleteEntry above drops the entry outright.
             const std::unique_ptr<TDrawingCacheItem> kept = r.cache.RemoveEntry("B.tif", 1);
             ASSERT_NE(kept, nullptr);
             EXPECT_EQ(kept->LEADImage()->BitmapWidth(), 10);
             EXPECT_EQ(r.cache.RemoveEntry("B.tif", 1), nullptr);
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig for each case keeps entries, capacity and events of one case out of the
        // next.
        CacheRig rig;
        c.steps(rig);
        EXPECT_EQ(rig.keys(), c.keys);
    }
}

TEST(DrawingCache, EvictsWhenEveryEntryWasMadeInOneClockTick)
{
    // The clock never moves: the order of caching alone decides which entry is oldest.
    CacheRig rig(2);
    for (int i = 0; i < 6; ++i)
        rig.cacheRaster(QStringLiteral("S%1.tif").arg(i), 1, 10 + i);
    // Six sheets pass through two places: S0 to S3 have been evicted, each by the sheet cached two
    // steps later.
    EXPECT_EQ(rig.keys(), (QStringList{"S4.tif:1", "S5.tif:1"}));
    EXPECT_EQ(rig.cache.DrawingCache().Items(0)->LastAccess, rig.now);
    EXPECT_EQ(rig.cache.DrawingCache().Oldest(), 0);
}

TEST(DrawingCache, FiftyLoadsIntoACacheOfFourHoldAtMostFourSheets)
{
    CacheRig rig(4);
    // A QPointer turns null when its object is destroyed, so the pointers that are not null count
    // the sheets still in memory. This finds a picture that outlived its entry, which Count cannot
    // show.
    std::vector<QPointer<TZavVectorImage>> copies;
    QStringList evictionOrder;
    const QDateTime start = rig.now;
    for (int i = 0; i < 50; ++i) {
        const QStringList before = rig.keys();
        // The integer division gives loads 0 to 4 the start time, 5 to 9 one second more, and so
        // on up to nine seconds, so evictions are tried both among equal stamps and across
        // different ones.
        rig.now = start.addSecs(i / 5); // five loads in each clock tick
        rig.cacheRaster(QStringLiteral("sheet%1.tif").arg(i), 1, 100 + i);
        ASSERT_LE(rig.cache.DrawingCache().Count(), 4) << "after load " << i;
        // A key present before the load and absent after it was evicted by that load.
        for (const QString &key : before)
            if (!rig.keys().contains(key))
                evictionOrder << key;
        // The sheet just cached is a new key, and new keys stand at the last position.
        copies.emplace_back(rig.cache.DrawingCache().Items(rig.cache.DrawingCache().Count() - 1)->LEADImage());
        int alive = 0;
        for (const QPointer<TZavVectorImage> &copy : copies)
            alive += copy ? 1 : 0;
        ASSERT_LE(alive, 4) << "sheets still held after load " << i;
    }
    // 50 loads less the 4 sheets still held make 46 evictions. The size is asserted because the
    // loop below indexes that many elements.
    ASSERT_EQ(evictionOrder.size(), 46);
    for (int i = 0; i < 46; ++i)
        EXPECT_EQ(evictionOrder[i], QStringLiteral("sheet%1.tif:1").arg(i));
    // Each entry keeps only the picture: its drawing bitmap is empty.
    EXPECT_TRUE(rig.cache.DrawingCache().Items(0)->LEADImage()->DrawingBitmap().isNull());
}

TEST(DrawingCache, PutBackRaisesTheEventsOfEachKindInOrder)
{
    struct Case
    {
        const char *name;
        TZavViewerType kind;
        QStringList events;
    };
    // For these kinds the viewer event comes before the toolbar. The unknown kind still raises
    // start and finish, so a listener that waits for the finish gets it.
    const Case cases[] = {
        {"raster", tv_Raster, {"start 1", "viewer 1", "pdf bar 1", "finish 7"}},
        {"raster PDF", tv_RasterPDF, {"start 7", "viewer 7", "pdf bar 7", "finish 7"}},
        {"vector PDF", tv_Vector, {"start 5", "viewer 5", "pdf bar 5", "finish 7"}},
        {"a kind that cannot be put back", tv_Unknown, {"start 4", "finish 7"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CacheRig rig;
        rig.showRaster(40);
        rig.cache.CacheDrawing("a.tif", c.kind, 7, 1);
        // The viewer moves on to a sheet 60 wide, so finding width 40 afterwards shows that the
        // picture came back from the cache's own copy.
        rig.showRaster(60);
        rig.cache.DeCacheDrawing(0);
        EXPECT_EQ(rig.events, c.events);
        if (c.kind != tv_Unknown) {
            EXPECT_EQ(rig.vector.image->DrawingBitmap().width(), 40);
        }
        EXPECT_EQ(rig.cache.DrawingCache().Count(), 1);
    }
}

TEST(DrawingCache, VectorPutBackSelectsThePageAndPausesTheSnapIndex)
{
    CacheRig rig;
    TZavPDFLibrary library;
    rig.vector.image->setQuickPDF(&library);
    rig.vector.image->setUsingPDFLibrary(true);
    // Both pages share this text. Its parent reference and the references in the list below count
    // on the four objects being numbered 1 to 4 in list order.
    const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << >> >>";
    QBuffer pdf;
    pdf.setData(pdffixtures::MakePdf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>", page, page}));
    pdf.open(QIODevice::ReadOnly);
    ASSERT_TRUE(rig.vector.image->LoadPDFStream(&pdf, 2));
    ASSERT_TRUE(rig.vector.image->QuickPDFToBitmap(true, false));
    // Kept to show that the put-back goes on with the document already loaded and does not open
    // another one.
    const int document = rig.vector.image->PDFDocument();
    rig.cache.CacheDrawing("set.pdf", tv_Vector, 3, 2);
    // Leaves page 2, so that the put-back has to select it again; the cleared log then holds only
    // what the put-back does.
    rig.vector.image->setPage(1);
    rig.vector.log.clear();

    rig.cache.DeCacheDrawing(rig.cache.IsInCache("set.pdf", 2));
    EXPECT_EQ(rig.vector.image->Page(), 2);
    EXPECT_EQ(rig.vector.image->PDFDocument(), document);
    EXPECT_FALSE(rig.vector.image->DrawingBitmap().isNull());
    // The snap index is marked stale while the resize timer is off, and the timer is running again
    // at the end.
    EXPECT_EQ(rig.vector.log, (QStringList{"timer off", "snap stale", "timer on"}));
    EXPECT_EQ(rig.events, (QStringList{"start 5", "viewer 5", "pdf bar 5", "finish 3"}));
}

TEST(DrawingCache, CADPutBackLoadsTheSharedPictureWhilePaintingIsHeld)
{
    struct Case
    {
        const char *name;
        QString file;
        QStringList events;
    };
    // For CAD the toolbar event comes before the viewer event, the reverse of the raster and PDF
    // kinds. The layout event depends on the file: plan.dxf raises it, set.dwf does not.
    const Case cases[] = {
        {"drawing", "plan.dxf", {"start 3", "layout", "cad bar 3", "viewer 3", "finish 2"}},
        {"sheet set: no layout update", "set.dwf", {"start 3", "cad bar 3", "viewer 3", "finish 2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CacheRig rig;
        const std::shared_ptr<cad::CadDrawing> picture = cadPicture(c.file);
        rig.cad.picture = picture;
        rig.cache.CacheDrawing(c.file, tv_CAD, 2, 1);
        // The viewer lets go of the picture, so it can only get it back from the cache. The
        // comparison below is of pointers: the very same object must return, not a copy.
        rig.cad.picture.reset();
        rig.cache.DeCacheDrawing(0);
        EXPECT_EQ(rig.cad.picture, picture);
        // The load has to fall between holding and releasing the painting.
        EXPECT_EQ(rig.cad.log, (QStringList{"inhibit", QStringLiteral("load %1 1").arg(c.file), "paint"}));
        EXPECT_EQ(rig.events, c.events);
    }
}

TEST(DrawingCache, NoEventsForAnIndexNotInTheCache)
{
    CacheRig rig;
    rig.cacheRaster("a.tif", 1, 10);
    // The cache holds one entry, at position 0: 1 is just past the end, and -1 is what IsInCache
    // gives for an absent key.
    for (int index : {-1, 1, -5}) {
        rig.cache.DeCacheDrawing(index);
        EXPECT_TRUE(rig.events.isEmpty()) << index;
    }
}

TEST(DrawingCache, EvictedCADPictureLivesUntilTheViewerLetsGo)
{
    CacheRig rig(1);
    // A weak pointer watches the picture without keeping it alive, so expired tells exactly when
    // the last owner let go.
    std::weak_ptr<cad::CadDrawing> first;
    {
        // The local pointer is moved from and gone before the caching. Were it still held, the
        // picture could not expire and the checks below would fail.
        std::shared_ptr<cad::CadDrawing> picture = cadPicture("a.dxf");
        first = picture;
        rig.cad.picture = std::move(picture);
    }
    rig.cache.CacheDrawing("a.dxf", tv_CAD, 0, 1);
    // The viewer still shows a.dxf when b.dxf evicts its entry.
    FakeCADViewer other;
    other.picture = cadPicture("b.dxf");
    // With a second viewer linked, the cache takes b.dxf from it while the first viewer goes on
    // holding a.dxf. The capacity of 1 makes this evict a.dxf.
    rig.cache.setCADViewer(&other);
    rig.cache.CacheDrawing("b.dxf", tv_CAD, 1, 1);
    EXPECT_EQ(rig.cache.IsInCache("a.dxf", 1), -1);
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(rig.cad.picture->FileName, QStringLiteral("a.dxf"));
    // The viewer was the last owner, so the picture goes at once; any reference left behind in the
    // cache would show here.
    rig.cad.picture.reset();
    EXPECT_TRUE(first.expired());

    // Clearing frees what no viewer shows any more.
    std::weak_ptr<cad::CadDrawing> second = other.picture;
    // From here on the cache entry alone owns b.dxf, until Clear drops it.
    other.picture.reset();
    ASSERT_FALSE(second.expired());
    rig.cache.Clear();
    EXPECT_TRUE(second.expired());
}

TEST(DrawingCache, NothingIsCachedFromAViewerThatShowsNothing)
{
    CacheRig rig;
    rig.cache.CacheDrawing("a.dxf", tv_CAD, 0, 1);
    TZavDrawingCache unlinked;
    // Room is given so that the missing viewer is the only reason left for caching nothing.
    unlinked.MaxCacheCount = 2;
    unlinked.CacheDrawing("a.tif", tv_Raster, 0, 1);
    EXPECT_EQ(rig.cache.DrawingCache().Count(), 0);
    EXPECT_EQ(unlinked.DrawingCache().Count(), 0);
}
