#include "platform/pdf/PdfKitLibrary.h"

namespace pdfkit {

PdfKitLibrary::PdfKitLibrary() = default;
PdfKitLibrary::~PdfKitLibrary() = default;

int PdfKitLibrary::addDocument(std::unique_ptr<PdfKitDocument> doc, int errorCode)
{
    m_lastError = errorCode;
    if (!doc)
        return 0;
    int id = m_nextID++;
    for (auto &e : m_docs)
        if (e.ID == m_selected)
            e.Page = m_page;
    m_docs.push_back(Entry{id, std::move(doc), 1});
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
        if (chunk.isEmpty() && !stream->waitForReadyRead(0))
            break;
        if (data.size() + chunk.size() > MaxStreamBytes) {
            m_lastError = pkeCannotOpen;
            return 0;
        }
        data += chunk;
    }
    return LoadFromString(data, password);
}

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

QByteArray PdfKitLibrary::PageContent() const
{
    PdfKitDocument *d = Document();
    return d ? d->pageContent(m_page) : QByteArray();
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
    return d->render(m_page, dpi, hiddenGroups, m_lastRenderError);
}

QImage PdfKitLibrary::RenderPageToImage(double dpi)
{
    PdfKitDocument *d = Document();
    return RenderPageToImage(dpi, d ? d->defaultHiddenGroups() : std::set<int>());
}

} // namespace pdfkit
