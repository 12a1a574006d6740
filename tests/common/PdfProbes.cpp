/*
 * Reads finished PDF files back through other tools, so that a test can check what was written:
 * poppler for text and sizes, the pdftoppm and pdfimages commands for pictures, qpdf for the
 * structure. Each probe opens the file anew and keeps nothing between calls. Failures show in two
 * ways: the poppler and command probes answer an empty or null value, while qpdf throws an
 * exception for a file it cannot read. Inked and InkColor judge a picture already in memory around
 * a point.
 */
#ifndef POINTERHOLDER_TRANSITION
// Set before any qpdf header is included, since those headers read it to choose how PointerHolder
// relates to std::shared_ptr.
#define POINTERHOLDER_TRANSITION 4
#endif
#include "common/PdfProbes.h"

#include <QColor>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <poppler-qt6.h>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

namespace pdfprobe {

namespace {

// The caller owns the document through the second argument and must keep it alive as long as the
// page. The callers declare it before the page, so the page is destroyed first.
std::unique_ptr<Poppler::Page> firstPage(const QString &fileName, std::unique_ptr<Poppler::Document> &document)
{
    document = Poppler::Document::load(fileName);
    if (!document || document->numPages() < 1)
        return nullptr;
    return document->page(0);
}

} // namespace

QString PageText(const QString &fileName)
{
    std::unique_ptr<Poppler::Document> document;
    auto page = firstPage(fileName, document);
    return page ? page->text(QRectF()) : QString();
}

QRectF TextBox(const QString &fileName, const QString &text)
{
    std::unique_ptr<Poppler::Document> document;
    auto page = firstPage(fileName, document);
    if (!page)
        return QRectF();
    const QList<QRectF> found = page->search(text);
    return found.isEmpty() ? QRectF() : found.first();
}

QSizeF PageSize(const QString &fileName)
{
    std::unique_ptr<Poppler::Document> document;
    auto page = firstPage(fileName, document);
    return page ? page->pageSizeF() : QSizeF();
}

int PageCount(const QString &fileName)
{
    auto document = Poppler::Document::load(fileName);
    return document ? document->numPages() : 0;
}

QImage RenderPage(const QString &fileName, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    QProcess pdftoppm;
    // With -singlefile pdftoppm writes the first page to exactly prefix.png, without a page number
    // in the name.
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                    fileName, prefix});
    if (!pdftoppm.waitForFinished(120000) || pdftoppm.exitCode() != 0)
        return QImage();
    // Loaded before the return, which deletes the folder. A picture that cannot be read stays null
    // through the conversion.
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

std::vector<ImageObject> PageImages(const QString &fileName)
{
    std::vector<ImageObject> images;
    QPDF pdf;
    pdf.processFile(fileName.toLocal8Bit().constData());
    auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
    if (pages.empty())
        return images;
    // The images come from a map, so their order is that of the resource names and not that of
    // drawing.
    for (auto &[name, image] : pages.front().getImages()) {
        QPDFObjectHandle dict = image.getDict();
        ImageObject o;
        o.width = dict.getKey("/Width").getIntValueAsInt();
        o.height = dict.getKey("/Height").getIntValueAsInt();
        // The key may be absent, as for JPEG 2000 data; the field then stays 0.
        if (dict.getKey("/BitsPerComponent").isInteger())
            o.bitsPerComponent = dict.getKey("/BitsPerComponent").getIntValueAsInt();
        QPDFObjectHandle space = dict.getKey("/ColorSpace");
        if (space.isArray() && space.getArrayNItems() > 0 && space.getArrayItem(0).isName())
            space = space.getArrayItem(0);
        if (space.isName())
            o.colorSpace = QString::fromStdString(space.getName());
        if (dict.getKey("/Filter").isName())
            o.filter = QString::fromStdString(dict.getKey("/Filter").getName());
        images.push_back(o);
    }
    return images;
}

std::vector<QImage> StoredPictures(const QString &fileName)
{
    QTemporaryDir dir;
    QProcess pdfimages;
    pdfimages.start(QStringLiteral("pdfimages"),
                    {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                     QStringLiteral("-png"), fileName, dir.filePath(QStringLiteral("picture"))});
    std::vector<QImage> pictures;
    if (!pdfimages.waitForFinished(120000) || pdfimages.exitCode() != 0)
        return pictures;
    // The numbers in the names are zero-padded, so sorting by name keeps the order of extraction.
    for (const QString &name : QDir(dir.path()).entryList({QStringLiteral("picture-*.png")}, QDir::Files, QDir::Name))
        pictures.push_back(QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32));
    return pictures;
}

// Replays just q, Q, cm and Do of the page's content. It splits on white space alone, so operators
// and operands must be separated by it. Each Do is recorded, whatever kind of object it names, and
// the content of a form drawn that way is not entered.
std::vector<QTransform> PicturePlacements(const QString &fileName)
{
    QPDF pdf;
    pdf.processFile(fileName.toLocal8Bit().constData());
    auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
    std::vector<QTransform> placements;
    if (pages.empty())
        return placements;
    Pl_Buffer buffer("content");
    pages.front().pipeContents(&buffer);
    auto bytes = buffer.getBufferSharedPointer();
    const QString content =
        QString::fromLatin1(reinterpret_cast<const char *>(bytes->getBuffer()), qsizetype(bytes->getSize()));
    std::vector<QTransform> saved;
    QTransform ctm;
    std::vector<double> numbers;
    for (const QString &token : content.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        bool isNumber = false;
        const double value = token.toDouble(&isNumber);
        if (isNumber) {
            // Operands precede their operator in PDF, so numbers are gathered until another token
            // comes, which uses or drops them.
            numbers.push_back(value);
            continue;
        }
        if (token == QLatin1String("q")) {
            saved.push_back(ctm);
        } else if (token == QLatin1String("Q") && !saved.empty()) {
            ctm = saved.back();
            saved.pop_back();
        } else if (token == QLatin1String("cm") && numbers.size() >= 6) {
            const double *m = numbers.data() + numbers.size() - 6;
            // The new matrix applies first and then the one in force, hence its place on the left.
            // After "2 0 0 2 10 20 cm", a "50 0 0 50 5 5 cm" gives a scale of 100 and offsets of 2
            // * 5 + 10 = 20 and 2 * 5 + 20 = 30.
            ctm = QTransform(m[0], m[1], m[2], m[3], m[4], m[5]) * ctm;
        } else if (token == QLatin1String("Do")) {
            placements.push_back(ctm);
        }
        numbers.clear();
    }
    return placements;
}

bool HasFlateStreamsOtherThanImages(const QString &fileName)
{
    QPDF pdf;
    pdf.processFile(fileName.toLocal8Bit().constData());
    for (QPDFObjectHandle &object : pdf.getAllObjects()) {
        if (!object.isStream())
            continue;
        QPDFObjectHandle subtype = object.getDict().getKey("/Subtype");
        if (subtype.isName() && subtype.getName() == "/Image")
            continue;
        // A filter is either one name or an array of names, so both forms are looked at.
        QPDFObjectHandle filter = object.getDict().getKey("/Filter");
        if (filter.isName() && filter.getName() == "/FlateDecode")
            return true;
        if (filter.isArray())
            for (int i = 0; i < filter.getArrayNItems(); ++i)
                if (filter.getArrayItem(i).isName() && filter.getArrayItem(i).getName() == "/FlateDecode")
                    return true;
    }
    return false;
}

// One channel below the threshold is enough, so pure red (255, 0, 0) is inked although its red is
// full. Positions outside the picture are passed over.
bool Inked(const QImage &image, int x, int y, int radius, int threshold)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p(x + dx, y + dy);
            if (!image.rect().contains(p))
                continue;
            const QColor c = image.pixelColor(p);
            if (c.red() < threshold || c.green() < threshold || c.blue() < threshold)
                return true;
        }
    return false;
}

QColor InkColor(const QImage &image, int x, int y, int radius, int threshold)
{
    // Only inked pixels enter the mean, so white paper beside a thin line does not lighten it: red
    // values of 250, 240 and 230 in three such pixels give 240.
    long r = 0, g = 0, b = 0, n = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p(x + dx, y + dy);
            if (!image.rect().contains(p))
                continue;
            const QColor c = image.pixelColor(p);
            if (c.red() < threshold || c.green() < threshold || c.blue() < threshold) {
                r += c.red();
                g += c.green();
                b += c.blue();
                ++n;
            }
        }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

} // namespace pdfprobe
