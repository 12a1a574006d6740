#pragma once
// One open PDF document inside the PDF module: structure through qpdf, rendering through poppler.
#include "platform/pdf/PdfKitEngine.h"

#include <QBuffer>
#include <memory>

class QPDF;
namespace Poppler {
class Document;
}

namespace pdfkit {

class PopplerDocumentEngine : public PdfKitDocumentEngine
{
public:
    ~PopplerDocumentEngine() override;
    PopplerDocumentEngine(const PopplerDocumentEngine &) = delete;
    PopplerDocumentEngine &operator=(const PopplerDocumentEngine &) = delete;

    // An encrypted file opens with the password given (empty: the empty user password); anything
    // else is refused.
    static std::unique_ptr<PdfKitDocumentEngine> open(const QByteArray &data, const QString &fileName,
                                                      const QByteArray &password, int &errorCode);

    bool isEncrypted() const override;
    int pageCount() const override { return m_pageCount; }
    PdfKitObject page(int pageNumber) const override;
    QByteArray pageContent(int pageNumber, QString *error) const override;
    PdfKitObject defaultConfig() const override;
    const std::vector<PdfKitOrderItem> &orderItems() const override { return m_order; }
    bool rendersFromCopy() const override { return m_repaired; }
    const std::vector<int> &groups() const override { return m_groups; }
    bool groupVisible(int objectNumber) const override;
    std::set<int> defaultHiddenGroups() const override;
    QImage render(int pageNumber, double dpi, const std::set<int> &hiddenGroups, QString &error, int bands) override;
    QImage renderPart(int pageNumber, double dpi, const QRect &part, const std::set<int> &hiddenGroups, QString &error,
                      bool antialias) override;
    std::vector<PdfKitWord> words(int pageNumber, QString &error) override;
    int lastRenderBands() const override { return m_lastRenderBands; }

private:
    PopplerDocumentEngine();
    void readOptionalContent();
    // Sets the page count; true when the root's count could not be taken and the pages were counted.
    bool countPages(size_t objectCount);
    // Walks the page tree in document order until limit pages are found (or the tree ends).
    void walkPages(int limit) const;
    Poppler::Document *popplerFor(const std::set<int> &hiddenGroups, QString &error);
    // The bands render() uses for a page image of this size: 1 unless the renderer's own page size
    // at dpi fits that size and the page is tall enough to share out.
    int bandCount(Poppler::Document &doc, int pageNumber, double dpi, QSize size, int asked) const;
    QImage renderBanded(int pageNumber, double dpi, QSize size, int bands, QString &error);
    // The page at the renderer's own size for dpi (the bitmap's size give or take a row or column),
    // in 24-bit pixels.
    QImage renderWhole(int pageNumber, double dpi, QSize size, QString &error);
    // What every render asks first: the page's bitmap size at dpi, empty (with error said) for a
    // missing page or a resolution that is no number above 0.
    QSize checkedBitmapSize(int pageNumber, double dpi, QString &error);
    // Whether the page's content can go to the renderer: readable, and not nested too deeply.
    bool renderableContent(int pageNumber, QString &error);

    std::unique_ptr<QPDF> m_qpdf;
    QByteArray m_data;
    QByteArray m_password;
    QString m_fileName;
    std::vector<PdfKitOrderItem> m_order;
    std::vector<int> m_groups;
    std::set<int> m_defaultHidden;
    // What m_poppler reads, declared before it so that it outlives it: the renderers of the other
    // bands open the same bytes.
    QByteArray m_popplerBytes;
    QByteArray m_popplerPassword;
    std::unique_ptr<QBuffer> m_popplerDevice;
    std::unique_ptr<Poppler::Document> m_poppler;
    std::set<int> m_popplerHidden;
    int m_lastRenderBands = 0;
    // Set when the structure library had to repair the file: the renderer then reads the repaired
    // copy, never the damaged original (its own repair sizes tables by the largest object number).
    bool m_repaired = false;
    int m_pageCount = 0;
    // The pages found so far, in order, and where the walk stands: each node on the path with the
    // index of its next kid.
    struct WalkStep
    {
        PdfKitObject Node;
        int NextKid = 0;
    };
    mutable std::vector<PdfKitObject> m_pages;
    mutable std::vector<WalkStep> m_walk;
    mutable bool m_walkStarted = false;
    // Kids a walk may visit: a tree that shares nodes could otherwise name far more pages than the
    // file holds objects.
    mutable size_t m_walkBudget = 0;
    mutable int m_contentPage = 0;
    mutable QByteArray m_content;
    mutable QString m_contentError;
};

} // namespace pdfkit
