#pragma once
// The PDF kit's engine: the structure and rendering libraries (qpdf and poppler, with the forty-odd
// libraries they bring) live in a module of their own, which the kit loads when the first PDF is
// opened; a process that never opens one does not load or set them up when it starts. The kit's
// classes are the faces its callers use; behind each stands an engine object the module made.
#include "platform/pdf/PdfKitDocument.h"
#include "platform/pdf/PdfKitRewrite.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pdfkit {

// One PDF object of the structure library, read only; never throws (see PdfKitObject).
class PdfKitObjectEngine
{
public:
    virtual ~PdfKitObjectEngine() = default;
    virtual bool isNull() const = 0;
    virtual bool isDictionary() const = 0;
    virtual bool isArray() const = 0;
    virtual bool isName() const = 0;
    virtual bool isNumber() const = 0;
    virtual bool isString() const = 0;
    virtual bool isStream() const = 0;
    virtual bool isIndirect() const = 0;
    virtual int objectNumber() const = 0;
    virtual PdfKitObject get(const char *key) const = 0;
    virtual int size() const = 0;
    virtual PdfKitObject at(int index) const = 0;
    virtual std::vector<std::string> keys() const = 0;
    virtual double number(double fallback) const = 0;
    virtual QByteArray name() const = 0;
    virtual QByteArray stringBytes() const = 0;
    virtual QByteArray streamData(qint64 limit, bool *tooLarge, qint64 *decodedBytes) const = 0;
};

// One open document (see PdfKitDocument for what each call does).
class PdfKitDocumentEngine
{
public:
    virtual ~PdfKitDocumentEngine() = default;
    virtual bool isEncrypted() const = 0;
    virtual int pageCount() const = 0;
    virtual PdfKitObject page(int pageNumber) const = 0;
    virtual QByteArray pageContent(int pageNumber, QString *error) const = 0;
    virtual PdfKitObject defaultConfig() const = 0;
    virtual const std::vector<PdfKitOrderItem> &orderItems() const = 0;
    virtual bool rendersFromCopy() const = 0;
    virtual const std::vector<int> &groups() const = 0;
    virtual bool groupVisible(int objectNumber) const = 0;
    virtual std::set<int> defaultHiddenGroups() const = 0;
    virtual QImage render(int pageNumber, double dpi, const std::set<int> &hiddenGroups, QString &error, int bands) = 0;
    virtual QImage renderPart(int pageNumber, double dpi, const QRect &part, const std::set<int> &hiddenGroups,
                              QString &error, bool antialias) = 0;
    virtual std::vector<PdfKitWord> words(int pageNumber, QString &error) = 0;
    virtual int lastRenderBands() const = 0;
};

// What the kit lends the module: its kept threads, so that a page's bands share the one set of
// threads every parallel loop of the library runs on.
struct PdfKitServices
{
    size_t (*workers)();
    size_t (*parts)(size_t count, size_t minimumCount, size_t maxParts);
    void (*forKept)(size_t count, size_t parts, const std::function<void(size_t part, size_t begin, size_t end)> &body);
};

// What the module offers.
struct PdfKitCalls
{
    // The document of the bytes (named fileName, empty for bytes from memory); null with
    // errorCode set (PdfKitError) when it cannot be opened.
    std::unique_ptr<PdfKitDocumentEngine> (*open)(const QByteArray &data, const QString &fileName,
                                                  const QByteArray &password, int &errorCode);
    PdfKitObject (*parse)(const QByteArray &text);
    QByteArray (*rewrite)(const QByteArray &pdf, const std::vector<StandInImage> &images, bool compress,
                          QString *error);
};

// Changes whenever the calls or the engines change: a module of another build is not used.
constexpr int PdfKitCallsVersion = 1;

// The module's entry, extern "C" const PdfKitCalls *entry(int version, const PdfKitServices *):
// null when the module was built for another version.
constexpr char PdfKitModuleEntry[] = "scribvane_pdf_calls";

// The module's calls, the module loaded on the first call; null when it cannot be loaded, with
// the reason in problem when given.
const PdfKitCalls *pdfKitCalls(QString *problem = nullptr);

} // namespace pdfkit
