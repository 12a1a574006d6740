/*
 * Opens a PDF from a file or from memory and answers questions about it through an engine.
 * fromFile and fromData both end in open(), which gets the call table from pdfKitCalls and asks it
 * for an engine. A document is made only once that engine exists, so the other methods forward to
 * m_engine without checking it. The document owns the engine, which goes when the document does.
 */
#include "platform/pdf/PdfKitDocument.h"

#include "platform/pdf/PdfKitEngine.h"
#include "platform/rtl/UserFile.h"

#include <QFile>
#include <QFileInfo>
#include <utility>

namespace pdfkit {

namespace {

// 2^31 bytes; the test is "at least", so the largest file accepted has 2147483647 bytes.
constexpr qint64 MaxFileBytes = qint64(1) << 31;

} // namespace

PdfKitDocument::PdfKitDocument(std::unique_ptr<PdfKitDocumentEngine> engine, const QString &fileName)
    : m_engine(std::move(engine)), m_fileName(fileName)
{ }

// Defaulted here because deleting the engine through unique_ptr needs its complete type, which
// this source file has.
PdfKitDocument::~PdfKitDocument() = default;

std::unique_ptr<PdfKitDocument> PdfKitDocument::fromFile(const QString &fileName, const QByteArray &password,
                                                         int &errorCode)
{
    QFileInfo info(fileName);
    // Folders, pipes and devices are no documents; a pipe would wait in open() for a writer.
    if (fileName.isEmpty() || !info.exists() || rtl::ExistsButIsNotARegularFile(fileName)) {
        errorCode = pkeFileNotFound;
        return nullptr;
    }
    // Checked before reading, so an oversized file is never loaded into memory.
    if (info.size() >= MaxFileBytes) {
        errorCode = pkeCannotOpen;
        return nullptr;
    }
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        errorCode = pkeCannotOpen;
        return nullptr;
    }
    QByteArray data = f.readAll();
    // The absolute path keeps the stored name valid if the working directory changes later.
    return open(data, info.absoluteFilePath(), password, errorCode);
}

std::unique_ptr<PdfKitDocument> PdfKitDocument::fromData(const QByteArray &data, const QByteArray &password,
                                                         int &errorCode)
{
    // A document made from memory has an empty file name.
    return open(data, QString(), password, errorCode);
}

std::unique_ptr<PdfKitDocument> PdfKitDocument::open(const QByteArray &data, const QString &fileName,
                                                     const QByteArray &password, int &errorCode)
{
    // Without the call table no document can open; moduleProblem() gives the reason as text, which
    // the error code cannot.
    const PdfKitCalls *calls = pdfKitCalls();
    if (!calls) {
        errorCode = pkeCannotOpen;
        return nullptr;
    }
    // When this fails, errorCode stays as the engine's open left it. Nothing in this class writes
    // it on success, so callers should judge by the returned pointer.
    std::unique_ptr<PdfKitDocumentEngine> engine = calls->open(data, fileName, password, errorCode);
    if (!engine)
        return nullptr;
    return std::unique_ptr<PdfKitDocument>(new PdfKitDocument(std::move(engine), fileName));
}

QString PdfKitDocument::moduleProblem()
{
    QString problem;
    // Any text is dropped when the calls are available, so an empty result means there is no
    // problem to report.
    return pdfKitCalls(&problem) ? QString() : problem;
}

bool PdfKitDocument::isEncrypted() const
{
    return m_engine->isEncrypted();
}

int PdfKitDocument::pageCount() const
{
    return m_engine->pageCount();
}

PdfKitObject PdfKitDocument::page(int pageNumber) const
{
    return m_engine->page(pageNumber);
}

QByteArray PdfKitDocument::pageContent(int pageNumber, QString *error) const
{
    return m_engine->pageContent(pageNumber, error);
}

PdfKitObject PdfKitDocument::defaultConfig() const
{
    return m_engine->defaultConfig();
}

// The list belongs to the engine, so the reference must not be kept beyond the document's life.
const std::vector<PdfKitOrderItem> &PdfKitDocument::orderItems() const
{
    return m_engine->orderItems();
}

bool PdfKitDocument::rendersFromCopy() const
{
    return m_engine->rendersFromCopy();
}

const std::vector<int> &PdfKitDocument::groups() const
{
    return m_engine->groups();
}

bool PdfKitDocument::groupVisible(int objectNumber) const
{
    return m_engine->groupVisible(objectNumber);
}

std::set<int> PdfKitDocument::defaultHiddenGroups() const
{
    return m_engine->defaultHiddenGroups();
}

// Unlike the lookups above, render, renderPart and words are not const, so they cannot be called
// on a const document.
QImage PdfKitDocument::render(int pageNumber, double dpi, const std::set<int> &hiddenGroups, QString &error, int bands)
{
    return m_engine->render(pageNumber, dpi, hiddenGroups, error, bands);
}

QImage PdfKitDocument::renderPart(int pageNumber, double dpi, const QRect &part, const std::set<int> &hiddenGroups,
                                  QString &error, bool antialias)
{
    return m_engine->renderPart(pageNumber, dpi, part, hiddenGroups, error, antialias);
}

std::vector<PdfKitWord> PdfKitDocument::words(int pageNumber, QString &error)
{
    return m_engine->words(pageNumber, error);
}

int PdfKitDocument::lastRenderBands() const
{
    return m_engine->lastRenderBands();
}

} // namespace pdfkit
