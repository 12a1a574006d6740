#include "platform/pdf/engine/PopplerDocumentEngine.h"

#include "platform/pdf/PdfBandContent.h"
#include "platform/pdf/engine/QpdfObjectEngine.h"
#include "platform/rtl/ParallelFor.h"

#include <Annot.h>
#include <Gfx.h>
#include <Object.h>
#include <PDFDoc.h>
#include <Page.h>
#include <QBuffer>
#include <SplashOutputDev.h>
#include <Stream.h>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <goo/GooString.h>
#include <goo/gmem.h>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <poppler/qt6/poppler-qt6.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFWriter.hh>
#include <splash/Splash.h>
#include <splash/SplashBitmap.h>
#include <sys/mman.h>
#include <unistd.h>

namespace pdfkit {

namespace {

// Depth and size caps for walking outside structures: page-tree parents, nested "Order" arrays.
constexpr int MaxParentDepth = 64;
constexpr int MaxOrderDepth = 32;
constexpr int MaxOrderItems = 100000;

QString textOf(QPDFObjectHandle h)
{
    try {
        if (h.isString())
            return QString::fromStdString(h.getUTF8Value());
        if (h.isName())
            return QString::fromStdString(h.getName()).mid(1);
    } catch (...) { }
    return QString();
}

// Deepest nesting of saved graphics states the renderer is given: it keeps a full state per level.
constexpr int MaxRenderNesting = 16384;

bool isDelimiter(char c)
{
    return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32 || c == '(' || c == ')' || c == '<' ||
        c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' || c == '%';
}

// Deepest "q" nesting of a content stream, strings skipped.
int saveDepth(const QByteArray &content)
{
    int depth = 0, deepest = 0, paren = 0;
    const char *d = content.constData();
    const qsizetype n = content.size();
    for (qsizetype i = 0; i < n; ++i) {
        char c = d[i];
        if (paren > 0) {
            if (c == '\\')
                ++i;
            else if (c == '(')
                ++paren;
            else if (c == ')')
                --paren;
            continue;
        }
        if (c == '(') {
            paren = 1;
            continue;
        }
        if ((c == 'q' || c == 'Q') && (i == 0 || isDelimiter(d[i - 1])) && (i + 1 == n || isDelimiter(d[i + 1]))) {
            depth = c == 'q' ? depth + 1 : std::max(depth - 1, 0);
            deepest = std::max(deepest, depth);
        }
    }
    return deepest;
}

// Rows below which a band is not worth its renderer: each band interprets the page's state and
// text again and strokes every path that crosses its edges.
constexpr int MinBandRows = 64;
constexpr size_t MaxBands = 64;
constexpr size_t BandsPerThread = 2;
// Rows of a band on a tall page: few enough paths cross the edges of bands this thin to be drawn
// twice, and a thread slowed by a busy machine leaves most of the page to the others.
constexpr int BandRows = 160;

// A document of the renderer's own core over the bytes m_poppler reads, for one band thread.
std::unique_ptr<PDFDoc> bandDocument(const QByteArray &bytes, const QByteArray &password)
{
    std::optional<GooString> pass;
    if (!password.isEmpty())
        pass = GooString(password.constData(), size_t(password.size()));
    auto doc = std::make_unique<PDFDoc>(new MemStream(bytes.constData(), 0, bytes.size(), Object(objNull)), pass, pass);
    if (!doc->isOk())
        return nullptr;
    return doc;
}

// The paper every page is drawn on.
constexpr uchar PaperValue = 0xff;

// The renderer's device as this kit draws every page: 24-bit pixels, the form the viewer keeps, on
// white paper, with shapes and text antialiased and text unhinted.
void configure(SplashOutputDev &device, PDFDoc &doc)
{
    device.setFontAntialias(true);
    device.setFreeTypeHinting(false, false);
    device.setVectorAntialias(true);
    device.startDoc(&doc);
}

// The device for a page drawn whole into a bitmap of the renderer's own.
std::unique_ptr<SplashOutputDev> pageDevice(PDFDoc &doc)
{
    SplashColor paper = {PaperValue, PaperValue, PaperValue};
    auto device = std::make_unique<SplashOutputDev>(splashModeRGB8, 4, false, paper);
    configure(*device, doc);
    return device;
}

// The renderer's bitmap keeps where its rows and its coverage lie, their lengths and its height to
// itself. These give a band's device the page's own rows: explicit instantiation is the one place
// the language lets a member pointer be named without access to it.
template <typename Tag, typename Tag::type Member> struct MemberAccess
{
    friend typename Tag::type member(Tag) { return Member; }
};
struct BitmapRows
{
    using type = SplashColorPtr SplashBitmap::*;
    friend type member(BitmapRows);
};
struct BitmapCoverage
{
    using type = unsigned char *SplashBitmap::*;
    friend type member(BitmapCoverage);
};
struct BitmapHeight
{
    using type = int SplashBitmap::*;
    friend type member(BitmapHeight);
};
struct BitmapRowSize
{
    using type = int SplashBitmap::*;
    friend type member(BitmapRowSize);
};
template struct MemberAccess<BitmapRows, &SplashBitmap::data>;
template struct MemberAccess<BitmapCoverage, &SplashBitmap::alpha>;
template struct MemberAccess<BitmapHeight, &SplashBitmap::height>;
template struct MemberAccess<BitmapRowSize, &SplashBitmap::rowSize>;

// Memory for a page's coverage, one byte a pixel, reserved for the whole page but taken from the
// system only where a band writes it, and given back after each band.
class CoverageRows
{
public:
    explicit CoverageRows(QSize size) : m_bytes(size_t(size.width()) * size_t(size.height()))
    {
        void *p = mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        m_rows = p == MAP_FAILED ? nullptr : static_cast<uchar *>(p);
    }
    ~CoverageRows()
    {
        if (m_rows)
            munmap(m_rows, m_bytes);
    }
    CoverageRows(const CoverageRows &) = delete;
    CoverageRows &operator=(const CoverageRows &) = delete;

    uchar *rows() const { return m_rows; }
    size_t bytes() const { return m_bytes; }
    // Gives the bytes [begin, end) back: read again they are zero, as the paper's coverage is.
    void release(size_t begin, size_t end)
    {
        const size_t pageSize = size_t(sysconf(_SC_PAGESIZE));
        begin = begin / pageSize * pageSize;
        end = std::min(m_bytes, (end + pageSize - 1) / pageSize * pageSize);
        if (m_rows && end > begin)
            madvise(m_rows + begin, end - begin, MADV_DONTNEED);
    }

private:
    size_t m_bytes;
    uchar *m_rows = nullptr;
};

// The renderer's device for one band of a page. The page is interpreted exactly as when it is drawn
// whole, with the whole page's box and transform, so every device coordinate is computed as the
// whole page computes it; only the bitmap differs: it is the page image itself, clipped to the
// band's rows, so the band is drawn where it belongs without a picture of its own. Anything that
// reaches past the band (a transparency group's backdrop) reads other rows of the page, which the
// band's clip never lets back into the page.
class BandDevice : public SplashOutputDev
{
public:
    BandDevice() : SplashOutputDev(splashModeRGB8, 4, false, paper()) { }

    // The page image (row 0, its size and its row length in bytes), its coverage rows, and the rows
    // [top, bottom) this device draws next.
    void setBand(uchar *page, QSize size, qsizetype stride, CoverageRows *coverage, int top, int bottom)
    {
        m_page = page;
        m_size = size;
        m_stride = stride;
        m_coverage = coverage;
        m_top = top;
        m_bottom = bottom;
    }
    // Whether the band was drawn into the page: false when the renderer's page did not fit the
    // page image or its bitmap did not take the page's form.
    bool drewBand() const { return m_drew; }

    void startPage(int pageNum, GfxState *state, XRef *xref) override
    {
        m_drew = false;
        m_swapped = false;
        // The renderer's own page size, rounded as it rounds it: the page image is as large or a
        // row or column larger, which stays paper as it does when the page is drawn whole.
        const double pageWidth = state->getPageWidth() + 0.5, pageHeight = state->getPageHeight() + 0.5;
        const bool fits = pageWidth >= 1 && pageHeight >= 1 && pageWidth < m_size.width() + 1 &&
            pageHeight < m_size.height() + 1 && m_page && m_coverage && m_coverage->rows() &&
            m_coverage->bytes() >= size_t(m_size.width()) * size_t(m_size.height());
        m_width = fits ? int(pageWidth) : 1;
        m_height = fits ? int(pageHeight) : 1;
        // The renderer's own bitmap is one row of the page's width: what the renderer sizes by the
        // width (its antialiasing buffer) is sized as for the page, and nothing of the height is
        // allocated. The transform is the whole page's.
        const PDFRectangle row(0, 0, m_width * 72.0 / state->getHDPI(), 72.0 / state->getVDPI());
        GfxState rowState(state->getHDPI(), state->getVDPI(), &row, 0, upsideDown());
        const double *ctm = state->getCTM();
        rowState.setCTM(ctm[0], ctm[1], ctm[2], ctm[3], ctm[4], ctm[5]);
        SplashOutputDev::startPage(pageNum, &rowState, xref);
        SplashBitmap *bitmap = getBitmap();
        if (!fits || !bitmap || !getSplash() || bitmap->getWidth() != m_width || bitmap->getHeight() != 1 ||
            bitmap->getMode() != splashModeRGB8 || bitmap->getRowSize() <= 0 || !bitmap->getAlphaPtr())
            return;
        m_drew = true;
        // The band starts as paper, as the whole page does, its rows past the renderer's page too.
        // Its coverage is none already: the coverage rows come zero from the system and are given
        // back after each band, so only the rows the renderer inks are ever held.
        m_drawnBottom = std::min(m_bottom, m_height);
        for (int y = m_top; y < m_bottom; ++y)
            memset(m_page + m_stride * y, PaperValue, size_t(m_size.width()) * 3);
        if (m_top >= m_drawnBottom) {
            // Nothing of the renderer's page lies in the band: the renderer draws nowhere.
            getSplash()->clipResetToRect(0, 0, 0, 0);
            return;
        }
        m_ownRows = bitmap->*member(BitmapRows{});
        m_ownCoverage = bitmap->*member(BitmapCoverage{});
        m_ownRowSize = bitmap->*member(BitmapRowSize{});
        bitmap->*member(BitmapRows{}) = m_page;
        bitmap->*member(BitmapCoverage{}) = m_coverage->rows();
        bitmap->*member(BitmapRowSize{}) = int(m_stride);
        bitmap->*member(BitmapHeight{}) = m_height;
        m_swapped = true;
        // The whole page's clip, narrowed to the band's rows.
        getSplash()->clipResetToRect(0, m_top, m_width - 0.001,
                                     m_drawnBottom < m_height ? m_drawnBottom : m_height - 0.001);
    }

    void endPage() override
    {
        SplashBitmap *bitmap = getBitmap();
        if (m_swapped) {
            // Laying the drawing on the paper covers the band's rows only.
            bitmap->*member(BitmapRows{}) = m_page + m_stride * m_top;
            bitmap->*member(BitmapCoverage{}) = m_coverage->rows() + qsizetype(m_width) * m_top;
            bitmap->*member(BitmapHeight{}) = m_drawnBottom - m_top;
        }
        SplashOutputDev::endPage();
        if (m_swapped) {
            bitmap->*member(BitmapRows{}) = m_ownRows;
            bitmap->*member(BitmapCoverage{}) = m_ownCoverage;
            bitmap->*member(BitmapRowSize{}) = m_ownRowSize;
            bitmap->*member(BitmapHeight{}) = 1;
            m_swapped = false;
        }
        if (m_drew)
            m_coverage->release(size_t(m_width) * size_t(m_top), size_t(m_width) * size_t(m_bottom));
    }

private:
    static SplashColorPtr paper()
    {
        static SplashColor white = {PaperValue, PaperValue, PaperValue};
        return white;
    }

    uchar *m_page = nullptr;
    QSize m_size;
    qsizetype m_stride = 0;
    CoverageRows *m_coverage = nullptr;
    int m_top = 0, m_bottom = 0;
    // The renderer's own page size and the last row of the band it draws.
    int m_width = 0, m_height = 0, m_drawnBottom = 0;
    bool m_drew = false;
    // Whether the renderer's bitmap holds the page's rows in place of its own.
    bool m_swapped = false;
    SplashColorPtr m_ownRows = nullptr;
    uchar *m_ownCoverage = nullptr;
    int m_ownRowSize = 0;
};

// Draws the page as the renderer draws it, with the whole page's box and transform: the content
// given, then the page's annotations. Ending the drawing lays it on the paper.
void drawPage(PDFDoc &doc, Page &page, SplashOutputDev &device, double dpi, Object &contents,
              const QRect &slice = QRect(-1, -1, -1, -1))
{
    std::unique_ptr<Gfx> gfx(page.createGfx(&device, dpi, dpi, 0, false, true, slice.x(), slice.y(), slice.width(),
                                            slice.height(), false, nullptr, nullptr, doc.getXRef()));
    if (!contents.isNull()) {
        gfx->saveState();
        gfx->display(&contents);
        gfx->restoreState();
    }
    if (Annots *annots = page.getAnnots())
        for (Annot *annot : annots->getAnnots())
            annot->draw(gfx.get(), false);
}

std::unique_ptr<Poppler::Document> configured(std::unique_ptr<Poppler::Document> doc)
{
    if (!doc || doc->isLocked())
        return nullptr;
    doc->setRenderBackend(Poppler::Document::SplashBackend);
    doc->setRenderHint(Poppler::Document::Antialiasing, true);
    doc->setRenderHint(Poppler::Document::TextAntialiasing, true);
    return doc;
}

// Object numbers far beyond the objects a file has: a renderer that sizes its tables by the
// largest number would allocate for every number never used.
bool sparselyNumbered(const std::map<QPDFObjGen, QPDFXRefEntry> &table)
{
    if (table.empty())
        return false;
    const size_t largest = size_t(std::max(table.rbegin()->first.getObj(), 0));
    return largest > 4096 && largest / 8 > table.size();
}

} // namespace

PopplerDocumentEngine::PopplerDocumentEngine() = default;
PopplerDocumentEngine::~PopplerDocumentEngine() = default;

std::unique_ptr<PdfKitDocumentEngine> PopplerDocumentEngine::open(const QByteArray &data, const QString &fileName,
                                                                  const QByteArray &password, int &errorCode)
{
    std::unique_ptr<PopplerDocumentEngine> doc(new PopplerDocumentEngine());
    doc->m_data = data;
    doc->m_password = password;
    doc->m_fileName = fileName;
    doc->m_qpdf = std::make_unique<QPDF>();
    try {
        doc->m_qpdf->setSuppressWarnings(true);
        doc->m_qpdf->processMemoryFile(fileName.isEmpty() ? "memory" : fileName.toUtf8().constData(),
                                       doc->m_data.constData(), size_t(doc->m_data.size()), password.constData());
        const auto table = doc->m_qpdf->getXRefTable();
        const bool counted = doc->countPages(table.size());
        // A first page that cannot be found makes the load fail instead of a later call.
        if (doc->m_pageCount < 1 || !doc->page(1).isDictionary()) {
            errorCode = pkeDamaged;
            return nullptr;
        }
        doc->readOptionalContent();
        // The renderer trusts the root's count and shows nothing when it claims more pages than
        // objects: such a file is rendered from a copy that carries the count of pages found.
        doc->m_repaired = doc->m_qpdf->anyWarnings() || sparselyNumbered(table) || counted;
    } catch (const QPDFExc &e) {
        errorCode = e.getErrorCode() == qpdf_e_password ? pkeInvalidPassword : pkeDamaged;
        return nullptr;
    } catch (...) {
        errorCode = pkeDamaged;
        return nullptr;
    }
    errorCode = pkeNone;
    return doc;
}

bool PopplerDocumentEngine::isEncrypted() const
{
    try {
        return m_qpdf->isEncrypted();
    } catch (...) {
        return false;
    }
}

bool PopplerDocumentEngine::countPages(size_t objectCount)
{
    m_walkBudget = 4 * objectCount + 1024;
    // Every page is an object of its own, so a root count beyond the objects cannot be right (and
    // would size the callers' per-page tables by it): the tree is then counted page by page, and
    // a tree that shares its nodes counts no more pages than the file has objects.
    try {
        QPDFObjectHandle count = m_qpdf->getRoot().getKey("/Pages").getKey("/Count");
        if (count.isInteger() && count.getIntValue() >= 1 && size_t(count.getIntValue()) <= objectCount) {
            m_pageCount = int(count.getIntValue());
            return false;
        }
    } catch (...) { }
    walkPages(int(std::min<size_t>(objectCount, size_t(std::numeric_limits<int>::max()))));
    m_pageCount = int(m_pages.size());
    return true;
}

void PopplerDocumentEngine::walkPages(int limit) const
{
    // The renderer finds its pages the same way, kid after kid in document order, so a page number
    // names the same page here and there even in a tree whose counts are wrong. Each kid is visited
    // once per walk; a node already on the path (a loop) and kids that are no dictionaries are left
    // out, and the depth is capped.
    try {
        if (!m_walkStarted) {
            m_walkStarted = true;
            PdfKitObject root = objectOf(m_qpdf->getRoot().getKey("/Pages"));
            if (root.get("/Kids").isArray())
                m_walk.push_back(WalkStep{root, 0});
        }
        while (!m_walk.empty() && int(m_pages.size()) < limit && m_walkBudget > 0) {
            WalkStep &step = m_walk.back();
            QPDFObjectHandle node = handleOf(step.Node);
            QPDFObjectHandle kids = node.getKey("/Kids");
            if (!kids.isArray() || step.NextKid >= kids.getArrayNItems()) {
                m_walk.pop_back();
                continue;
            }
            QPDFObjectHandle kid = kids.getArrayItem(step.NextKid++);
            --m_walkBudget;
            if (!kid.isDictionary())
                continue;
            if (kid.getKey("/Kids").isArray()) {
                const int id = kid.isIndirect() ? kid.getObjectID() : -1;
                const bool onPath = id >= 0 && std::any_of(m_walk.begin(), m_walk.end(), [&](const WalkStep &s) {
                                        return s.Node.objectNumber() == id;
                                    });
                if (!onPath && m_walk.size() < size_t(MaxParentDepth))
                    m_walk.push_back(WalkStep{objectOf(kid), 0});
                continue;
            }
            m_pages.push_back(objectOf(kid));
        }
    } catch (...) {
        m_walk.clear();
    }
}

PdfKitObject PopplerDocumentEngine::page(int pageNumber) const
{
    if (pageNumber < 1 || pageNumber > m_pageCount)
        return PdfKitObject();
    if (size_t(pageNumber) > m_pages.size())
        walkPages(pageNumber);
    return size_t(pageNumber) <= m_pages.size() ? m_pages[size_t(pageNumber - 1)] : PdfKitObject();
}

QByteArray PopplerDocumentEngine::pageContent(int pageNumber, QString *error) const
{
    if (m_contentPage != pageNumber) {
        m_content.clear();
        m_contentError.clear();
        m_contentPage = pageNumber;
        PdfKitObject p = page(pageNumber);
        PdfKitObject contents = p.get("/Contents");
        // A page may list one stream many times; every copy counts against the one limit, and so
        // does what a damaged stream inflated before it failed. A stream listed again is taken
        // from its first decode rather than inflated once more.
        qint64 left = PdfKitObject::MaxDecodedBytes;
        struct Decoded
        {
            QByteArray piece;
            qint64 bytes = 0;
        };
        std::map<int, Decoded> decodedStreams;
        auto append = [&](const PdfKitObject &s) {
            const int number = s.objectNumber();
            auto known = number >= 0 ? decodedStreams.find(number) : decodedStreams.end();
            bool tooLarge = false;
            Decoded decoded;
            if (known != decodedStreams.end()) {
                decoded = known->second;
                tooLarge = decoded.bytes > left;
            } else {
                decoded.piece = s.streamData(left, &tooLarge, &decoded.bytes);
                if (number >= 0 && !tooLarge)
                    decodedStreams[number] = decoded;
            }
            left -= decoded.bytes;
            if (tooLarge || left < 0) {
                m_content.clear();
                m_contentError =
                    QStringLiteral("Page content larger than %1 MB").arg(PdfKitObject::MaxDecodedBytes >> 20);
                return false;
            }
            // An undecodable piece leaves the rest of the page readable.
            if (s.isStream()) {
                m_content.append(decoded.piece);
                m_content.append('\n');
                left -= 1;
            }
            return true;
        };
        if (contents.isArray()) {
            for (int i = 0, n = contents.size(); i < n && append(contents.at(i)); ++i) { }
        } else {
            append(contents);
        }
    }
    if (error)
        *error = m_contentError;
    return m_content;
}

PdfKitObject PopplerDocumentEngine::defaultConfig() const
{
    try {
        QPDFObjectHandle ocp = m_qpdf->getRoot().getKey("/OCProperties");
        if (!ocp.isDictionary())
            return PdfKitObject();
        QPDFObjectHandle d = ocp.getKey("/D");
        return d.isDictionary() ? objectOf(d) : PdfKitObject();
    } catch (...) {
        return PdfKitObject();
    }
}

void PopplerDocumentEngine::readOptionalContent()
{
    m_order.clear();
    m_groups.clear();
    m_defaultHidden.clear();
    QPDFObjectHandle ocp = m_qpdf->getRoot().getKey("/OCProperties");
    if (!ocp.isDictionary())
        return;
    QPDFObjectHandle ocgs = ocp.getKey("/OCGs");
    if (ocgs.isArray()) {
        int n = std::min(ocgs.getArrayNItems(), MaxOrderItems);
        for (int i = 0; i < n; ++i) {
            QPDFObjectHandle g = ocgs.getArrayItem(i);
            m_groups.push_back(g.isIndirect() ? g.getObjectID() : -1);
        }
    }
    QPDFObjectHandle d = ocp.getKey("/D");
    if (!d.isDictionary())
        return;
    std::set<int> listedOn, listedOff;
    auto collect = [](QPDFObjectHandle arr, std::set<int> &into) {
        if (!arr.isArray())
            return;
        int n = std::min(arr.getArrayNItems(), MaxOrderItems);
        for (int i = 0; i < n; ++i) {
            QPDFObjectHandle g = arr.getArrayItem(i);
            if (g.isIndirect())
                into.insert(g.getObjectID());
        }
    };
    collect(d.getKey("/ON"), listedOn);
    collect(d.getKey("/OFF"), listedOff);
    QPDFObjectHandle base = d.getKey("/BaseState");
    bool baseOff = base.isName() && base.getName() == "/OFF";
    for (int g : m_groups) {
        if (g < 0)
            continue;
        bool hidden = baseOff ? !listedOn.count(g) : listedOff.count(g) > 0;
        if (hidden)
            m_defaultHidden.insert(g);
    }

    auto handleOf = [this](int objectNumber) {
        for (size_t i = 0; i < m_groups.size(); ++i)
            if (m_groups[i] == objectNumber && objectNumber >= 0)
                return int(i) + 1;
        return 0;
    };
    // Arrays may repeat or contain themselves: every visit counts against the item cap.
    int visits = 0;
    std::function<void(QPDFObjectHandle, int)> walk = [&](QPDFObjectHandle arr, int depth) {
        if (depth > MaxOrderDepth || ++visits > MaxOrderItems)
            return;
        int n = arr.getArrayNItems();
        for (int i = 0; i < n && int(m_order.size()) < MaxOrderItems && visits <= MaxOrderItems; ++i) {
            QPDFObjectHandle item = arr.getArrayItem(i);
            ++visits;
            if (item.isArray()) {
                walk(item, depth + 1);
            } else if (item.isDictionary()) {
                PdfKitOrderItem entry;
                entry.IsGroup = true;
                entry.Name = textOf(item.getKey("/Name"));
                int objectNumber = item.isIndirect() ? item.getObjectID() : -1;
                entry.Handle = handleOf(objectNumber);
                entry.ObjectNumber = entry.Handle ? objectNumber : -1;
                m_order.push_back(entry);
            } else if (item.isString()) {
                PdfKitOrderItem entry;
                entry.Name = textOf(item);
                m_order.push_back(entry);
            }
        }
    };
    QPDFObjectHandle order = d.getKey("/Order");
    if (order.isArray())
        walk(order, 0);
}

bool PopplerDocumentEngine::groupVisible(int objectNumber) const
{
    return !m_defaultHidden.count(objectNumber);
}

std::set<int> PopplerDocumentEngine::defaultHiddenGroups() const
{
    return m_defaultHidden;
}

std::vector<PdfKitWord> PopplerDocumentEngine::words(int pageNumber, QString &error)
{
    std::vector<PdfKitWord> found;
    try {
        Poppler::Document *doc = popplerFor(m_defaultHidden, error);
        if (!doc)
            return found;
        std::unique_ptr<Poppler::Page> page =
            pageNumber >= 1 && pageNumber <= m_pageCount ? doc->page(pageNumber - 1) : nullptr;
        if (!page) {
            error = QStringLiteral("Page %1 could not be read by the renderer").arg(pageNumber);
            return found;
        }
        for (const std::unique_ptr<Poppler::TextBox> &box : page->textList()) {
            if (!box || box->text().trimmed().isEmpty())
                continue;
            // The direction from the first character to the last; a single character reads upright.
            int turns = 0;
            const int last = int(box->text().size()) - 1;
            if (last > 0) {
                const QPointF d = box->charBoundingBox(last).center() - box->charBoundingBox(0).center();
                if (std::abs(d.y()) > std::abs(d.x()))
                    turns = d.y() > 0 ? 1 : 3;
                else
                    turns = d.x() < 0 ? 2 : 0;
            }
            found.push_back({box->text(), box->boundingBox(), turns});
        }
    } catch (const std::bad_alloc &) {
        throw;
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
        found.clear();
    }
    return found;
}

Poppler::Document *PopplerDocumentEngine::popplerFor(const std::set<int> &hiddenGroups, QString &error)
{
    if (m_poppler && m_popplerHidden == hiddenGroups)
        return m_poppler.get();
    m_poppler.reset();
    QByteArray bytes = m_data;
    QByteArray password = m_password;
    if (m_repaired || hiddenGroups != m_defaultHidden) {
        // The renderer reads a copy written by the structure library: its cross-reference table is
        // clean and its layer visibility is written into the default configuration, so exactly the
        // groups asked for are hidden, identified by object number, never by name.
        try {
            QPDF copy;
            copy.setSuppressWarnings(true);
            copy.processMemoryFile("layers", m_data.constData(), size_t(m_data.size()), m_password.constData());
            QPDFObjectHandle pages = copy.getRoot().getKey("/Pages");
            if (pages.isDictionary() &&
                !(pages.getKey("/Count").isInteger() && pages.getKey("/Count").getIntValue() == m_pageCount))
                pages.replaceKey("/Count", QPDFObjectHandle::newInteger(m_pageCount));
            QPDFObjectHandle ocp = copy.getRoot().getKey("/OCProperties");
            if (ocp.isDictionary()) {
                QPDFObjectHandle d = ocp.getKey("/D");
                if (!d.isDictionary()) {
                    d = QPDFObjectHandle::newDictionary();
                    ocp.replaceKey("/D", d);
                }
                QPDFObjectHandle on = QPDFObjectHandle::newArray(), off = QPDFObjectHandle::newArray();
                QPDFObjectHandle ocgs = ocp.getKey("/OCGs");
                int n = ocgs.isArray() ? ocgs.getArrayNItems() : 0;
                for (int i = 0; i < n; ++i) {
                    QPDFObjectHandle g = ocgs.getArrayItem(i);
                    if (!g.isIndirect())
                        continue;
                    (hiddenGroups.count(g.getObjectID()) ? off : on).appendItem(g);
                }
                d.replaceKey("/BaseState", QPDFObjectHandle::newName("/ON"));
                d.replaceKey("/ON", on);
                d.replaceKey("/OFF", off);
                d.removeKey("/AS");
            }
            QPDFWriter w(copy);
            w.setOutputMemory();
            w.setPreserveEncryption(false);
            w.setDecodeLevel(qpdf_dl_none);
            w.write();
            auto buf = w.getBufferSharedPointer();
            bytes = QByteArray(reinterpret_cast<const char *>(buf->getBuffer()), qsizetype(buf->getSize()));
            password.clear();
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
            return nullptr;
        }
    }
    // The renderer reads the bytes through a device: given the bytes themselves it keeps a copy,
    // and the renderers of the other bands open the same bytes.
    m_popplerDevice.reset();
    m_popplerBytes = bytes;
    m_popplerPassword = password;
    auto device = std::make_unique<QBuffer>(&m_popplerBytes);
    std::unique_ptr<Poppler::Document> doc;
    if (device->open(QIODevice::ReadOnly))
        doc = configured(Poppler::Document::load(device.get(), password, password));
    if (!doc) {
        m_popplerBytes.clear();
        error = QStringLiteral("The renderer could not open the document");
        return nullptr;
    }
    m_popplerDevice = std::move(device);
    m_poppler = std::move(doc);
    m_popplerHidden = hiddenGroups;
    return m_poppler.get();
}

int PopplerDocumentEngine::bandCount(Poppler::Document &doc, int pageNumber, double dpi, QSize size, int asked) const
{
    if (asked == 1)
        return 1;
    std::unique_ptr<Poppler::Page> pp = doc.page(pageNumber - 1);
    if (!pp)
        return 1;
    // The renderer rounds its page size half up where the bitmap rounds up: the bands draw the
    // renderer's page into the bitmap and leave the rest paper, as the whole page does. A page the
    // renderer sizes larger than the bitmap (boxes read otherwise) is rendered whole.
    const QSizeF points = pp->pageSizeF();
    const double scale = dpi / 72.0;
    const double w = scale * points.width() + 0.5, h = scale * points.height() + 0.5;
    if (!(w >= 1 && w < 1e9 && h >= 1 && h < 1e9) || int(w) > size.width() || int(h) > size.height())
        return 1;
    if (asked > 1)
        return std::min(asked, size.height());
    // A few bands for each thread, so that a thread slowed by a busy machine leaves its share to the
    // others, and on a tall page bands of about BandRows rows.
    const size_t threads = rtl::ParallelParts(size_t(size.height()), size_t(2 * MinBandRows), MaxBands);
    if (threads <= 1)
        return 1;
    const size_t bands = std::max(threads * BandsPerThread, size_t(size.height() / BandRows));
    return int(std::min({bands, MaxBands, size_t(size.height() / MinBandRows)}));
}

QImage PopplerDocumentEngine::renderBanded(int pageNumber, double dpi, QSize size, int bands, QString &error)
{
    // The page image is kept as the viewer keeps it, 24-bit pixels, and every band's renderer draws
    // straight into its rows: no picture of a band beside the page.
    QImage out(size, QImage::Format_RGB888);
    if (out.isNull()) {
        error = QStringLiteral("Page bitmap too large");
        return QImage();
    }
    // The rows are reached through one pointer taken here: the image's own row access counts
    // detaches and must not run on several threads.
    uchar *const rows = out.bits();
    const qsizetype stride = out.bytesPerLine();
    std::mutex failureLock;
    QString failure;
    auto fail = [&](const QString &text) {
        const std::lock_guard<std::mutex> lock(failureLock);
        if (failure.isEmpty())
            failure = text;
    };
    const QString unreadable = QStringLiteral("Page %1 could not be read by the renderer").arg(pageNumber);

    // The page's content is read once here and shared out: each band's renderer interprets only
    // the paths that can reach its rows. Content this kit could not decode is left to the renderer
    // whole, band by band.
    std::unique_ptr<PDFDoc> first = bandDocument(m_popplerBytes, m_popplerPassword);
    Page *firstPage =
        first && pageNumber >= 1 && pageNumber <= first->getNumPages() ? first->getPage(pageNumber) : nullptr;
    if (!firstPage) {
        error = unreadable;
        return QImage();
    }
    double pageToImage[6] = {};
    firstPage->getDefaultCTM(pageToImage, dpi, dpi, 0, false, true);
    QString contentError;
    const QByteArray content = pageContent(pageNumber, &contentError);
    const PdfBandContent shared(
        contentError.isEmpty() ? content : QByteArray(),
        {pageToImage[0], pageToImage[1], pageToImage[2], pageToImage[3], pageToImage[4], pageToImage[5]});
    const bool split = contentError.isEmpty() && shared.isSplit();

    // Bands go to whichever thread is free next, so a thread slowed by a busy machine draws fewer.
    // Each thread reads the bytes through a document of its own: one document must not be used by
    // two threads at once.
    std::atomic<int> nextBand{0};
    // A part that starts once every band is taken (its thread was late) opens no document.
    const size_t threads = std::min<size_t>(size_t(bands), rtl::ParallelWorkers());
    rtl::ParallelForKept(threads, threads, [&](size_t thread, size_t, size_t) {
        int band = nextBand++;
        if (band >= bands)
            return;
        std::unique_ptr<PDFDoc> own = thread == 0 ? std::move(first) : bandDocument(m_popplerBytes, m_popplerPassword);
        Page *page = own && pageNumber <= own->getNumPages() ? own->getPage(pageNumber) : nullptr;
        if (!page) {
            fail(unreadable);
            return;
        }
        CoverageRows coverage(size);
        BandDevice device;
        configure(device, *own);
        for (; band < bands; band = nextBand++) {
            const int top = int(qint64(size.height()) * band / bands);
            const int bottom = int(qint64(size.height()) * (band + 1) / bands);
            const QByteArray bandContent = split ? shared.band(top, bottom) : QByteArray();
            Object contents = split
                ? Object(static_cast<Stream *>(
                      new MemStream(bandContent.constData(), 0, bandContent.size(), Object(new Dict(own->getXRef())))))
                : page->getContents();
            device.setBand(rows, size, stride, &coverage, top, bottom);
            drawPage(*own, *page, device, dpi, contents);
            if (!device.drewBand()) {
                fail(QStringLiteral("Rendering page %1 failed").arg(pageNumber));
                return;
            }
        }
    });
    if (!failure.isEmpty()) {
        error = failure;
        return QImage();
    }
    m_lastRenderBands = bands;
    return out;
}

QImage PopplerDocumentEngine::renderWhole(int pageNumber, double dpi, QSize size, QString &error)
{
    std::unique_ptr<PDFDoc> doc = bandDocument(m_popplerBytes, m_popplerPassword);
    Page *page = doc && pageNumber >= 1 && pageNumber <= doc->getNumPages() ? doc->getPage(pageNumber) : nullptr;
    if (!page) {
        error = QStringLiteral("Page %1 could not be read by the renderer").arg(pageNumber);
        return QImage();
    }
    const std::unique_ptr<SplashOutputDev> device = pageDevice(*doc);
    Object contents = page->getContents();
    drawPage(*doc, *page, *device, dpi, contents);
    // The image takes the renderer's pixels over, so the page is never held twice. A bitmap the
    // renderer could not allocate comes back as a single pixel.
    const std::unique_ptr<SplashBitmap> bitmap(device->takeBitmap());
    const int width = bitmap ? bitmap->getWidth() : 0, height = bitmap ? bitmap->getHeight() : 0;
    const bool tooLarge = width == 1 && height == 1 && (size.width() > 2 || size.height() > 2);
    uchar *data = bitmap && !tooLarge && bitmap->getMode() == splashModeRGB8 && bitmap->getRowSize() > 0
        ? bitmap->takeData()
        : nullptr;
    QImage img =
        data ? QImage(data, width, height, bitmap->getRowSize(), QImage::Format_RGB888, gfree, data) : QImage();
    if (img.isNull()) {
        if (data)
            gfree(data);
        error = QStringLiteral("Rendering page %1 failed").arg(pageNumber);
    }
    return img;
}

QSize PopplerDocumentEngine::checkedBitmapSize(int pageNumber, double dpi, QString &error)
{
    error.clear();
    PdfKitObject p = page(pageNumber);
    if (!p.isDictionary()) {
        error = QStringLiteral("Page %1 does not exist").arg(pageNumber);
        return QSize();
    }
    if (!(dpi > 0) || !std::isfinite(dpi)) {
        error = QStringLiteral("Invalid resolution");
        return QSize();
    }
    return PdfKitDocument::bitmapSize(PdfKitDocument::pageGeometry(p, pkbCropBox), dpi);
}

bool PopplerDocumentEngine::renderableContent(int pageNumber, QString &error)
{
    QString contentError;
    const QByteArray content = pageContent(pageNumber, &contentError);
    if (!contentError.isEmpty()) {
        error = contentError;
        return false;
    }
    if (saveDepth(content) > MaxRenderNesting) {
        error = QStringLiteral("Page content nested too deeply");
        return false;
    }
    return true;
}

QImage PopplerDocumentEngine::render(int pageNumber, double dpi, const std::set<int> &hiddenGroups, QString &error,
                                     int bands)
{
    const QSize size = checkedBitmapSize(pageNumber, dpi, error);
    if (!error.isEmpty())
        return QImage();
    if (size.isEmpty() || qint64(size.width()) * size.height() > PdfKitDocument::MaxBitmapPixels) {
        error = QStringLiteral("Page bitmap too large");
        return QImage();
    }
    if (!renderableContent(pageNumber, error))
        return QImage();
    Poppler::Document *doc = popplerFor(hiddenGroups, error);
    if (!doc)
        return QImage();
    bands = bandCount(*doc, pageNumber, dpi, size, bands);
    if (bands > 1)
        return renderBanded(pageNumber, dpi, size, bands, error);
    QImage img = renderWhole(pageNumber, dpi, size, error);
    if (img.isNull())
        return QImage();
    m_lastRenderBands = 1;
    if (img.size() == size)
        return img;
    // The renderer rounds the page size to whole pixels; the parse rounds up. The bitmap takes the
    // parse's size so entity pixels and bitmap pixels share one grid.
    QImage out(size, img.format());
    out.fill(Qt::white);
    for (int y = 0; y < std::min(size.height(), img.height()); ++y)
        memcpy(out.scanLine(y), img.constScanLine(y),
               size_t(std::min(size.width(), img.width())) * size_t(img.depth() / 8));
    return out;
}

QImage PopplerDocumentEngine::renderPart(int pageNumber, double dpi, const QRect &part,
                                         const std::set<int> &hiddenGroups, QString &error, bool antialias)
{
    const QSize size = checkedBitmapSize(pageNumber, dpi, error);
    if (!error.isEmpty())
        return QImage();
    const QRect slice = part & QRect(QPoint(0, 0), size);
    if (slice.isEmpty() || qint64(slice.width()) * slice.height() > PdfKitDocument::MaxBitmapPixels) {
        error = QStringLiteral("Page bitmap too large");
        return QImage();
    }
    if (!renderableContent(pageNumber, error))
        return QImage();
    if (!popplerFor(hiddenGroups, error))
        return QImage();
    std::unique_ptr<PDFDoc> doc = bandDocument(m_popplerBytes, m_popplerPassword);
    Page *own = doc && pageNumber >= 1 && pageNumber <= doc->getNumPages() ? doc->getPage(pageNumber) : nullptr;
    if (!own) {
        error = QStringLiteral("Page %1 could not be read by the renderer").arg(pageNumber);
        return QImage();
    }
    const std::unique_ptr<SplashOutputDev> device = pageDevice(*doc);
    if (!antialias) {
        device->setFontAntialias(false);
        device->setVectorAntialias(false);
    }
    Object contents = own->getContents();
    drawPage(*doc, *own, *device, dpi, contents, slice);
    const std::unique_ptr<SplashBitmap> bitmap(device->takeBitmap());
    const int width = bitmap ? bitmap->getWidth() : 0, height = bitmap ? bitmap->getHeight() : 0;
    if (!bitmap || bitmap->getMode() != splashModeRGB8 || width < 1 || height < 1 ||
        (width == 1 && height == 1 && slice.width() * slice.height() > 1)) {
        error = QStringLiteral("Rendering page %1 failed").arg(pageNumber);
        return QImage();
    }
    // The renderer may size the slice a pixel off; the part keeps the size asked for, white
    // beyond what was drawn.
    QImage out(slice.size(), QImage::Format_RGB888);
    if (out.isNull()) {
        error = QStringLiteral("Page bitmap too large");
        return QImage();
    }
    out.fill(Qt::white);
    const SplashColorPtr data = bitmap->getDataPtr();
    const int rowSize = bitmap->getRowSize();
    for (int y = 0; y < std::min(height, out.height()); ++y)
        memcpy(out.scanLine(y), data + qsizetype(y) * rowSize, size_t(std::min(width, out.width())) * 3);
    return out;
}

} // namespace pdfkit
