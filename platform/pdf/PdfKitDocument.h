#pragma once
#include "platform/pdf/PdfKitObject.h"
#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace pdfkit {

class PdfKitDocumentEngine;

// Error codes of the kit, as its callers show them.
enum PdfKitError : int {
    pkeNone = 0,
    pkeCannotOpen = 401,
    pkeInvalidPassword = 404,
    pkeDamaged = 409,
    pkeFileNotFound = 411,
};

// One item of the default optional-content configuration's "Order" list, flattened depth-first:
// a group (IsGroup, Handle from 1 in the "OCGs" list, its object number) or a label.
struct PdfKitOrderItem
{
    bool IsGroup = false;
    int Handle = 0; // 0 when the item is no group or the group is not listed in "OCGs"
    int ObjectNumber = -1; // -1 when Handle is 0
    QString Name;
};

// The box a page is parsed and rendered with, in PDF user units, plus its turn.
struct PdfKitPageGeometry
{
    double Left = 0, Bottom = 0, Right = 612, Top = 792;
    int Rotation = 0; // 0, 90, 180 or 270, clockwise as displayed
    double width() const { return Right - Left; }
    double height() const { return Top - Bottom; }
};

// One word of a page's text as the renderer reads it: its box in points from the top-left corner
// of the page's crop box, and its direction in quarter turns clockwise (0: left to right).
struct PdfKitWord
{
    QString Text;
    QRectF Box;
    int QuarterTurns = 0;
};

// Page box names by their kit numbers: 1 MediaBox, 2 CropBox, 3 BleedBox, 4 TrimBox, 5 ArtBox.
enum PdfKitBoxType : int { pkbMediaBox = 1, pkbCropBox = 2, pkbBleedBox = 3, pkbTrimBox = 4, pkbArtBox = 5 };

// One open PDF document: structure through qpdf, rendering through poppler, both in the kit's PDF
// module (PdfKitEngine.h). An encrypted file opens with the password given (empty: the empty user
// password); anything else is refused.
class PdfKitDocument
{
public:
    ~PdfKitDocument();
    PdfKitDocument(const PdfKitDocument &) = delete;
    PdfKitDocument &operator=(const PdfKitDocument &) = delete;

    static std::unique_ptr<PdfKitDocument> fromFile(const QString &fileName, const QByteArray &password,
                                                    int &errorCode);
    static std::unique_ptr<PdfKitDocument> fromData(const QByteArray &data, const QByteArray &password, int &errorCode);
    // Why no PDF can be opened here (the kit's PDF module missing beside the library, or of another
    // version), naming the module; empty when PDFs can be opened. A document refused with
    // pkeCannotOpen for this reason was never read: the fault is not the drawing's.
    static QString moduleProblem();

    QString fileName() const { return m_fileName; }
    bool isEncrypted() const;
    // The root's page count when it is plausible, else the number of pages the tree holds (at most
    // one per object of the file).
    int pageCount() const;
    // The page dictionary of page 1..pageCount(); null outside. Pages are found in the order the
    // renderer finds them, walking the tree only as far as the page asked for: a document opens
    // and shows its first page without reading every page.
    PdfKitObject page(int pageNumber) const;
    // The page's content streams decoded and joined by newlines; empty when unreadable. Content
    // that decodes to more than PdfKitObject::MaxDecodedBytes is refused: empty, with error set.
    // The last page asked for is kept, so parsing and rendering a page decode it once.
    QByteArray pageContent(int pageNumber, QString *error = nullptr) const;

    // The default optional-content configuration ("D" of "OCProperties"); null when none.
    PdfKitObject defaultConfig() const;
    const std::vector<PdfKitOrderItem> &orderItems() const;
    // Whether the file had to be repaired, numbers its objects far beyond their count or claims more
    // pages than it has objects, so that pages are rendered from a clean copy written by the
    // structure library.
    bool rendersFromCopy() const;
    // Object numbers of the groups listed in "OCGs", in order (handle = position + 1).
    const std::vector<int> &groups() const;
    // Whether the default configuration shows the group with this object number.
    bool groupVisible(int objectNumber) const;
    // Object numbers of the groups the default configuration hides.
    std::set<int> defaultHiddenGroups() const;

    // Box and turn of a page: box type looked up with inheritance, falling back to the crop box and
    // the media box, ordered, then clipped to the media box (default 0 0 612 792).
    static PdfKitPageGeometry pageGeometry(const PdfKitObject &page, int boxType);
    static PdfKitObject inherited(const PdfKitObject &page, const char *key);
    // Size of the page bitmap at a resolution: each side rounded up, swapped for a quarter turn.
    static QSize bitmapSize(const PdfKitPageGeometry &g, double dpi);

    // Renders page 1..pageCount() at dpi with exactly the groups in hiddenGroups hidden (every other
    // group shown). The image is bitmapSize() of the crop box in 24-bit pixels, the form the viewer
    // keeps; a null image and error on failure. With bands other than 1 the page is rendered in
    // horizontal bands at once (0: a few for each thread the processor runs, as many as the page's
    // height is worth). The page's content is read once and each band's renderer gets only the paths
    // that can reach its rows; the threads take the next band as they come free and draw straight
    // into the page's rows. Each band is interpreted with the whole page's box and transform, so the
    // banded page is the whole page pixel for pixel. A page the renderer sizes larger than the
    // bitmap is always rendered whole.
    QImage render(int pageNumber, double dpi, const std::set<int> &hiddenGroups, QString &error, int bands = 1);
    // The part of the page that the rectangle part covers in its bitmap at dpi (bitmap pixels,
    // clipped to the page), drawn as render() draws it; for printing a sheet's piece at the paper's
    // resolution without a bitmap of the whole page. Without antialias, edges are not blended:
    // paper's own resolution needs none, and black line art stays black and white.
    QImage renderPart(int pageNumber, double dpi, const QRect &part, const std::set<int> &hiddenGroups, QString &error,
                      bool antialias = true);
    // The words of page 1..pageCount() in reading order, with the default configuration's layers;
    // empty with error set when the renderer cannot read the page.
    std::vector<PdfKitWord> words(int pageNumber, QString &error);
    // How many bands the last successful render() drew.
    int lastRenderBands() const;

    // Pixel limit of one rendered page (about 1 GiB of 32-bit pixels).
    static constexpr qint64 MaxBitmapPixels = 268'435'456;

private:
    PdfKitDocument(std::unique_ptr<PdfKitDocumentEngine> engine, const QString &fileName);
    static std::unique_ptr<PdfKitDocument> open(const QByteArray &data, const QString &fileName,
                                                const QByteArray &password, int &errorCode);

    std::unique_ptr<PdfKitDocumentEngine> m_engine;
    QString m_fileName;
};

} // namespace pdfkit
