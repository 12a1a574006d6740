#ifndef POINTERHOLDER_TRANSITION
#define POINTERHOLDER_TRANSITION 4
#endif
#include "common/PdfProbes.h"

#include <QColor>
#include <QProcess>
#include <QTemporaryDir>
#include <poppler-qt6.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

namespace pdfprobe {

namespace {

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
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                    fileName, prefix});
    if (!pdftoppm.waitForFinished(120000) || pdftoppm.exitCode() != 0)
        return QImage();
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
    for (auto &[name, image] : pages.front().getImages()) {
        QPDFObjectHandle dict = image.getDict();
        ImageObject o;
        o.width = dict.getKey("/Width").getIntValueAsInt();
        o.height = dict.getKey("/Height").getIntValueAsInt();
        if (dict.getKey("/BitsPerComponent").isInteger())
            o.bitsPerComponent = dict.getKey("/BitsPerComponent").getIntValueAsInt();
        if (dict.getKey("/ColorSpace").isName())
            o.colorSpace = QString::fromStdString(dict.getKey("/ColorSpace").getName());
        if (dict.getKey("/Filter").isName())
            o.filter = QString::fromStdString(dict.getKey("/Filter").getName());
        images.push_back(o);
    }
    return images;
}

bool HasFlateStreams(const QString &fileName)
{
    QPDF pdf;
    pdf.processFile(fileName.toLocal8Bit().constData());
    for (QPDFObjectHandle &object : pdf.getAllObjects()) {
        if (!object.isStream())
            continue;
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
