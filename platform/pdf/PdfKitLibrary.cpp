/*
 * Keeps the open documents in m_docs and forwards page, layer and render requests to the selected
 * one. A load goes through a PdfKitDocument factory into addDocument, which appends an entry and
 * selects it. m_page is the live page of the selected document; its entry's Page may lag behind
 * and is brought up to date just before a load or SelectDocument selects another one. Layer
 * changes stay in the entry's Hidden set, which the renders read, and leave the document's default
 * configuration as it was. Document() returns null when nothing is selected, and its callers here
 * test for that.
 */
#include "platform/pdf/PdfKitLibrary.h"

#include <QPainter>

namespace pdfkit {

PdfKitLibrary::PdfKitLibrary() = default;
PdfKitLibrary::~PdfKitLibrary() = default;

// Records the code on success as well, so a good load replaces an earlier error. A null document
// uses up no ID and leaves the selection and page alone.
int PdfKitLibrary::addDocument(std::unique_ptr<PdfKitDocument> doc, int errorCode)
{
    m_lastError = errorCode;
    if (!doc)
        return 0;
    int id = m_nextID++;
    // The outgoing document's page is written back before m_selected and m_page change; otherwise
    // coming back to it would show an old page.
    for (auto &e : m_docs)
        if (e.ID == m_selected)
            e.Page = m_page;
    std::set<int> hidden = doc->defaultHiddenGroups();
    m_docs.push_back(Entry{id, std::move(doc), 1, std::move(hidden)});
    m_selected = id;
    m_page = 1;
    return 1;
}

int PdfKitLibrary::LoadFromFile(const QString &fileName, const QByteArray &password)
{
    int code = 0;
    auto doc = PdfKitDocument::fromFile(fileName, password, code);
    return addDocument(std::move(doc), code);
}

int PdfKitLibrary::LoadFromString(const QByteArray &data, const QByteArray &password)
{
    int code = 0;
    auto doc = PdfKitDocument::fromData(data, password, code);
    return addDocument(std::move(doc), code);
}

int PdfKitLibrary::LoadFromStream(QIODevice *stream, const QByteArray &password)
{
    constexpr qint64 MaxStreamBytes = (qint64(1) << 31) - 1;
    if (!stream || !stream->isReadable()) {
        m_lastError = pkeCannotOpen;
        return 0;
    }
    QByteArray data;
    while (!stream->atEnd()) {
        QByteArray chunk = stream->read(1 << 20);
        // An empty read ends the loop unless the device has more ready at once; the zero timeout
        // keeps this check from waiting.
        if (chunk.isEmpty() && !stream->waitForReadyRead(0))
            break;
        // Tested before appending, so data never grows past the limit; an oversized stream is
        // refused whole, not cut short.
        if (data.size() + chunk.size() > MaxStreamBytes) {
            m_lastError = pkeCannotOpen;
            return 0;
        }
        data += chunk;
    }
    return LoadFromString(data, password);
}

// Positions shift when a document is removed, IDs do not: with IDs 1, 2 and 3 loaded, removing 1
// makes index 1 return 2.
int PdfKitLibrary::GetDocumentID(int index) const
{
    if (index < 1 || index > int(m_docs.size()))
        return 0;
    return m_docs[size_t(index - 1)].ID;
}

QString PdfKitLibrary::GetDocumentFileName() const
{
    PdfKitDocument *d = Document();
    return d ? d->fileName() : QString();
}

int PdfKitLibrary::SelectDocument(int documentID)
{
    for (const auto &e : m_docs)
        if (e.ID == documentID) {
            if (m_selected != documentID) {
                for (auto &old : m_docs)
                    if (old.ID == m_selected)
                        old.Page = m_page;
                m_selected = documentID;
                m_page = e.Page;
            }
            return 1;
        }
    return 0;
}

int PdfKitLibrary::SelectPage(int pageNumber)
{
    PdfKitDocument *d = Document();
    if (!d || pageNumber < 1 || pageNumber > d->pageCount())
        return 0;
    m_page = pageNumber;
    return 1;
}

int PdfKitLibrary::RemoveDocument(int documentID)
{
    for (auto it = m_docs.begin(); it != m_docs.end(); ++it)
        if (it->ID == documentID) {
            m_docs.erase(it);
            if (m_selected == documentID) {
                // The last entry left takes over with its stored page. With documents 1, 2 and 3
                // loaded and 3 selected, removing 3 selects 2; removing 1 instead changes neither
                // selection nor page.
                m_selected = m_docs.empty() ? 0 : m_docs.back().ID;
                m_page = m_docs.empty() ? 0 : m_docs.back().Page;
            }
            return 1;
        }
    return 0;
}

int PdfKitLibrary::PageCount() const
{
    PdfKitDocument *d = Document();
    return d ? d->pageCount() : 0;
}

// The box's own width, before the page's turn: a 612 by 792 crop box with Rotation 90 still gives
// 612 here.
double PdfKitLibrary::PageWidth() const
{
    PdfKitPageGeometry g = PdfKitDocument::pageGeometry(PageDictionary(), pkbCropBox);
    return g.width();
}

double PdfKitLibrary::PageHeight() const
{
    PdfKitPageGeometry g = PdfKitDocument::pageGeometry(PageDictionary(), pkbCropBox);
    return g.height();
}

int PdfKitLibrary::PageRotation() const
{
    return PdfKitDocument::pageGeometry(PageDictionary(), pkbCropBox).Rotation;
}

PdfKitObject PdfKitLibrary::PageResources() const
{
    return PdfKitDocument::inherited(PageDictionary(), "/Resources");
}

PdfKitDocument *PdfKitLibrary::Document() const
{
    for (const auto &e : m_docs)
        if (e.ID == m_selected)
            return e.Doc.get();
    return nullptr;
}

PdfKitObject PdfKitLibrary::PageDictionary() const
{
    PdfKitDocument *d = Document();
    return d ? d->page(m_page) : PdfKitObject();
}

QByteArray PdfKitLibrary::PageContent(QString *error) const
{
    PdfKitDocument *d = Document();
    // Cleared first, so that an old text is not taken for this call's failure when no document is
    // selected.
    if (error)
        error->clear();
    return d ? d->pageContent(m_page, error) : QByteArray();
}

PdfKitObject PdfKitLibrary::OptionalContentConfigDictionary() const
{
    PdfKitDocument *d = Document();
    return d ? d->defaultConfig() : PdfKitObject();
}

int PdfKitLibrary::GetOptionalContentConfigOrderCount() const
{
    PdfKitDocument *d = Document();
    return d ? int(d->orderItems().size()) : 0;
}

// Reports the document's default visibility, not changes made through
// SetOptionalContentGroupVisible. Groups with a negative object number are left out, so positions
// here need not match handles: from {12, -1, 15} the second state is 15, whose handle is 3.
std::vector<PdfKitGroupState> PdfKitLibrary::OptionalContentGroupStates() const
{
    std::vector<PdfKitGroupState> out;
    if (PdfKitDocument *d = Document())
        for (int g : d->groups())
            if (g >= 0)
                out.push_back(PdfKitGroupState{g, d->groupVisible(g)});
    return out;
}

std::vector<PdfKitOrderItem> PdfKitLibrary::OptionalContentConfigOrderItems() const
{
    PdfKitDocument *d = Document();
    return d ? d->orderItems() : std::vector<PdfKitOrderItem>();
}

QImage PdfKitLibrary::RenderPageToImage(double dpi, const std::set<int> &hiddenGroups)
{
    m_lastRenderError.clear();
    PdfKitDocument *d = Document();
    if (!d) {
        m_lastRenderError = QStringLiteral("No document selected");
        return QImage();
    }
    // In bands on every core: the banded page is the page drawn whole, pixel for pixel.
    return d->render(m_page, dpi, hiddenGroups, m_lastRenderError, 0);
}

// Without a selection the empty set is only a filler; the other overload then reports the error.
QImage PdfKitLibrary::RenderPageToImage(double dpi)
{
    const Entry *e = selectedEntry();
    return RenderPageToImage(dpi, e ? e->Hidden : std::set<int>());
}

QImage PdfKitLibrary::RenderPagePartToImage(double dpi, const QRect &part, bool antialias)
{
    m_lastRenderError.clear();
    const Entry *e = selectedEntry();
    if (!e) {
        m_lastRenderError = QStringLiteral("No document selected");
        return QImage();
    }
    return e->Doc->renderPart(m_page, dpi, part, e->Hidden, m_lastRenderError, antialias);
}

int PdfKitLibrary::RenderPageToDC(double dpi, int pageNumber, QPainter &dc)
{
    m_lastRenderError.clear();
    const Entry *e = selectedEntry();
    if (!e) {
        m_lastRenderError = QStringLiteral("No document selected");
        return 0;
    }
    if (pageNumber < 1 || pageNumber > e->Doc->pageCount()) {
        m_lastRenderError = QStringLiteral("Page %1 does not exist").arg(pageNumber);
        return 0;
    }
    // No band count is passed, so the default of 1 applies. The selected page stays as it was,
    // since pageNumber is used directly.
    QImage img = e->Doc->render(pageNumber, dpi, e->Hidden, m_lastRenderError);
    if (img.isNull())
        return 0;
    dc.drawImage(QPoint(0, 0), img);
    return 1;
}

PdfKitLibrary::Entry *PdfKitLibrary::selectedEntry()
{
    for (auto &e : m_docs)
        if (e.ID == m_selected)
            return &e;
    return nullptr;
}

const PdfKitLibrary::Entry *PdfKitLibrary::selectedEntry() const
{
    for (const auto &e : m_docs)
        if (e.ID == m_selected)
            return &e;
    return nullptr;
}

QString PdfKitLibrary::GetOptionalContentConfigOrderItemLabel(int config, int item) const
{
    PdfKitDocument *d = Document();
    if (!d || config != 1 || item < 1 || item > int(d->orderItems().size()))
        return QString();
    return d->orderItems()[size_t(item - 1)].Name;
}

int PdfKitLibrary::GetOptionalContentConfigOrderItemID(int config, int item) const
{
    PdfKitDocument *d = Document();
    if (!d || config != 1 || item < 1 || item > int(d->orderItems().size()))
        return 0;
    const PdfKitOrderItem &o = d->orderItems()[size_t(item - 1)];
    return o.IsGroup ? o.Handle : 0;
}

int PdfKitLibrary::GetOptionalContentGroupVisible(int groupHandle) const
{
    const Entry *e = selectedEntry();
    if (!e || groupHandle < 1 || groupHandle > int(e->Doc->groups().size()))
        return 0;
    int objectNumber = e->Doc->groups()[size_t(groupHandle - 1)];
    return e->Hidden.count(objectNumber) ? 0 : 1;
}

// Edits only the entry's Hidden set, by object number: handle 2 in groups {12, 15} reaches object
// 15. Hiding a hidden group or showing a shown one also returns 1.
int PdfKitLibrary::SetOptionalContentGroupVisible(int groupHandle, int visible)
{
    Entry *e = selectedEntry();
    if (!e || groupHandle < 1 || groupHandle > int(e->Doc->groups().size()))
        return 0;
    int objectNumber = e->Doc->groups()[size_t(groupHandle - 1)];
    // Such a group has no object number to keep in Hidden, so its visibility cannot be changed.
    if (objectNumber < 0)
        return 0;
    if (visible)
        e->Hidden.erase(objectNumber);
    else
        e->Hidden.insert(objectNumber);
    return 1;
}

} // namespace pdfkit
