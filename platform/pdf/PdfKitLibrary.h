#pragma once
#include "platform/pdf/PdfKitDocument.h"
#include <QIODevice>
#include <QImage>
#include <QString>
class QPainter;
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace pdfkit {

// Render settings the kit hands to its content readers: progress reporting, gamma, direct fonts and
// the path combine mode. OnProgress receives (message, data, value) when assigned.
struct PdfKitRenderSettings
{
    std::function<void(int, int, int)> OnProgress;
    int ProgressMessage = 0;
    int ProgressData = 0;
    double Gamma = 1.0;
    bool DirectFonts = false;
    int PathCombineMode = 0;
};

// Visibility of one optional-content group in the default configuration.
struct PdfKitGroupState
{
    int ObjectNumber = -1;
    bool Visible = true;
};

// The kit's document object: holds any number of open documents by ID, one of them selected, with
// one selected page. Loading selects the new document and its first page. Results follow the kit's
// convention: 1 for success, 0 for failure with LastErrorCode() telling why.
class PdfKitLibrary
{
public:
    PdfKitLibrary();
    virtual ~PdfKitLibrary();
    PdfKitLibrary(const PdfKitLibrary &) = delete;
    PdfKitLibrary &operator=(const PdfKitLibrary &) = delete;

    int LoadFromFile(const QString &fileName, const QByteArray &password);
    int LoadFromString(const QByteArray &data, const QByteArray &password);
    // Reads the device from its current position to its end (at most 2 GiB) and loads that.
    int LoadFromStream(QIODevice *stream, const QByteArray &password);
    int LastErrorCode() const { return m_lastError; }
    QString LastRenderError() const { return m_lastRenderError; }

    int DocumentCount() const { return int(m_docs.size()); }
    int GetDocumentID(int index) const; // index from 1; 0 when out of range
    int SelectedDocument() const { return m_selected; }
    QString GetDocumentFileName() const;

    virtual int SelectDocument(int documentID);
    virtual int SelectPage(int pageNumber);
    virtual int RemoveDocument(int documentID);
    int SelectedPage() const { return m_page; }
    int PageCount() const;
    // Size of the selected page's crop box (clipped to its media box) in points, and its turn.
    double PageWidth() const;
    double PageHeight() const;
    int PageRotation() const;
    // The selected page's resources, inherited from the page tree when the page has none.
    PdfKitObject PageResources() const;

    // The selected document (nullptr when none) and the selected page's dictionary and content.
    PdfKitDocument *Document() const;
    PdfKitObject PageDictionary() const;
    // The selected page's decoded content; empty with error set when it is refused as too large.
    QByteArray PageContent(QString *error = nullptr) const;
    QByteArray GetPageContentToString() const { return PageContent(); }

    // Optional-content configuration 1 (the default one) and its flattened "Order" list.
    PdfKitObject OptionalContentConfigDictionary() const;
    int GetOptionalContentConfigOrderCount() const;
    // The groups of the selected document with their default visibility.
    std::vector<PdfKitGroupState> OptionalContentGroupStates() const;
    std::vector<PdfKitOrderItem> OptionalContentConfigOrderItems() const;
    // Item 1..count of the flattened "Order" list of configuration 1: its label (a group's name or
    // a label's text) and its group handle (0 for a label). Empty / 0 out of range or for another
    // configuration.
    QString GetOptionalContentConfigOrderItemLabel(int config, int item) const;
    int GetOptionalContentConfigOrderItemID(int config, int item) const;
    // Current visibility of a group of the selected document by its handle (1 visible, 0 hidden or
    // unknown). It starts as the default configuration says; a change applies to the next render.
    int GetOptionalContentGroupVisible(int groupHandle) const;
    int SetOptionalContentGroupVisible(int groupHandle, int visible);

    // Renders the selected page with the given groups (object numbers) hidden; the default
    // configuration's hidden groups when hiddenGroups is omitted; in bands on every core where the
    // page is tall enough. Null image and LastRenderError on failure.
    QImage RenderPageToImage(double dpi, const std::set<int> &hiddenGroups);
    // Renders with the selected document's current group visibility.
    QImage RenderPageToImage(double dpi);
    // Draws page pageNumber of the selected document at dpi with the current group visibility, its
    // top-left corner at the painter's origin. 1 on success, 0 with LastRenderError on failure.
    int RenderPageToDC(double dpi, int pageNumber, QPainter &dc);
    // The part (pixels of the page's bitmap at dpi) of the selected page, with the selected
    // document's current group visibility. Null image and LastRenderError on failure.
    QImage RenderPagePartToImage(double dpi, const QRect &part, bool antialias = true);

private:
    int addDocument(std::unique_ptr<PdfKitDocument> doc, int errorCode);

    struct Entry
    {
        int ID;
        std::unique_ptr<PdfKitDocument> Doc;
        int Page = 1; // each document keeps its selected page
        std::set<int> Hidden; // object numbers of the groups hidden now
    };
    Entry *selectedEntry();
    const Entry *selectedEntry() const;

    std::vector<Entry> m_docs;
    int m_nextID = 1;
    int m_selected = 0;
    int m_page = 0;
    int m_lastError = 0;
    QString m_lastRenderError;
};

} // namespace pdfkit
