// The XPS library's headers come first: their GLib declarations name fields "signals", which Qt's
// object headers would otherwise turn into a keyword.
#include <cairo-pdf.h>
#include <cairo.h>
#include <libgxps/gxps.h>

#include "platform/cad/CadLimits.h"
#include "platform/cad/DwfxReader.h"
#include "platform/cad/PdfPageVectors.h"

#include <QFile>
#include <QTemporaryFile>
#include <cmath>

namespace cad {

namespace {

constexpr double XpsUnitsPerInch = 96.0;
constexpr double PointsPerInch = 72.0;

QString shownName(const QString &fileName)
{
    return fileName.isEmpty() ? QStringLiteral("(unnamed)") : fileName;
}

[[noreturn]] void damaged(const QString &fileName, const QString &why)
{
    throw CadLoadError(
        QStringLiteral("The DWFx sheet set \"%1\" is damaged and cannot be opened: %2").arg(shownName(fileName), why));
}

quint32 le16(const QByteArray &b, qint64 at)
{
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8;
}
quint32 le32(const QByteArray &b, qint64 at)
{
    return le16(b, at) | le16(b, at + 2) << 16;
}
quint64 le64(const QByteArray &b, qint64 at)
{
    return quint64(le32(b, at)) | quint64(le32(b, at + 4)) << 32;
}

// Checks the package's central directory before the XPS library unpacks anything: the parts'
// count and unpacked sizes stay within the limits, so a few bytes cannot unpack to gigabytes.
void checkDirectory(const QByteArray &zip, const QString &fileName)
{
    const qint64 size = zip.size();
    qint64 end = -1;
    for (qint64 at = size - 22; at >= 0 && at >= size - 22 - 65535; --at)
        if (le32(zip, at) == 0x06054b50) {
            end = at;
            break;
        }
    if (end < 0)
        damaged(fileName, QStringLiteral("its table of contents is missing."));
    quint64 entries = le16(zip, end + 10), directory = le32(zip, end + 16);
    if (entries == 0xffff || directory == 0xffffffffu) {
        // The large-package form keeps the real counts in a record of its own before this one.
        if (end < 20 || le32(zip, end - 20) != 0x07064b50)
            damaged(fileName, QStringLiteral("its table of contents is incomplete."));
        const quint64 record = le64(zip, end - 20 + 8);
        if (quint64(size) < 56 || record > quint64(size) - 56 || le32(zip, qint64(record)) != 0x06064b50)
            damaged(fileName, QStringLiteral("its table of contents is incomplete."));
        entries = le64(zip, qint64(record) + 32);
        directory = le64(zip, qint64(record) + 48);
    }
    if (entries > quint64(DwfxReader::MaxParts))
        throw CadLoadError(
            QStringLiteral("The DWFx sheet set \"%1\" holds too many parts to open.").arg(shownName(fileName)));
    quint64 at = directory, total = 0;
    for (quint64 i = 0; i < entries; ++i) {
        if (quint64(size) < 46 || at > quint64(size) - 46 || le32(zip, qint64(at)) != 0x02014b50)
            damaged(fileName, QStringLiteral("its table of contents is cut short."));
        quint64 unpacked = le32(zip, qint64(at) + 24);
        const quint64 nameLength = le16(zip, qint64(at) + 28), extraLength = le16(zip, qint64(at) + 30),
                      commentLength = le16(zip, qint64(at) + 32);
        const quint64 extra = at + 46 + nameLength, next = extra + extraLength + commentLength;
        if (next > quint64(size))
            damaged(fileName, QStringLiteral("its table of contents is cut short."));
        if (unpacked == 0xffffffffu) {
            // The real size stands first in the large-package field of the part's extra data.
            for (quint64 f = extra; f + 4 <= extra + extraLength;) {
                const quint32 id = le16(zip, qint64(f)), length = le16(zip, qint64(f) + 2);
                if (id == 0x0001 && length >= 8 && f + 12 <= extra + extraLength) {
                    unpacked = le64(zip, qint64(f) + 4);
                    break;
                }
                f += 4 + length;
            }
        }
        if (unpacked > quint64(DwfxReader::MaxPartSize) || (total += unpacked) > quint64(DwfxReader::MaxUnpackedSize))
            throw CadLoadError(QStringLiteral("The DWFx sheet set \"%1\" unpacks to more than can be opened.")
                                   .arg(shownName(fileName)));
        at = next;
    }
}

template <typename T> struct GUnref
{
    void operator()(T *p) const
    {
        if (p)
            g_object_unref(p);
    }
};
template <typename T> using GPtr = std::unique_ptr<T, GUnref<T>>;

struct GErrorHolder
{
    GError *error = nullptr;
    ~GErrorHolder()
    {
        if (error)
            g_error_free(error);
    }
    QString text() const
    {
        return error && error->message ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    }
    GError **out()
    {
        if (error)
            g_error_free(error);
        error = nullptr;
        return &error;
    }
};

struct PdfSink
{
    QByteArray bytes;
    bool full = false;
};

cairo_status_t appendPdf(void *closure, const unsigned char *data, unsigned int length)
{
    auto *sink = static_cast<PdfSink *>(closure);
    if (sink->bytes.size() + qint64(length) > DwfxReader::MaxSheetPdfBytes) {
        sink->full = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    sink->bytes.append(reinterpret_cast<const char *>(data), qsizetype(length));
    return CAIRO_STATUS_SUCCESS;
}

// Draws one page onto a PDF page of its own size: XPS units are 1/96 inch, PDF points 1/72.
QByteArray pageAsPdf(GXPSPage *page, double width, double height, int sheet, QStringList &log)
{
    PdfSink sink;
    const double k = PointsPerInch / XpsUnitsPerInch;
    cairo_surface_t *surface = cairo_pdf_surface_create_for_stream(appendPdf, &sink, width * k, height * k);
    cairo_t *cr = cairo_create(surface);
    cairo_scale(cr, k, k);
    GErrorHolder error;
    if (!gxps_page_render(page, cr, error.out()))
        log << QStringLiteral("Sheet %1 is not drawn whole: %2").arg(sheet).arg(error.text());
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (sink.full)
        throw CadLoadError(QStringLiteral("Sheet %1 holds more than can be shown.").arg(sheet));
    if (status != CAIRO_STATUS_SUCCESS)
        throw CadLoadError(QStringLiteral("Sheet %1 could not be drawn: %2")
                               .arg(sheet)
                               .arg(QString::fromUtf8(cairo_status_to_string(status))));
    return sink.bytes;
}

std::unique_ptr<CadDrawing> readPackage(const QString &path, const QByteArray &zip, const QString &fileName)
{
    checkDirectory(zip, fileName);
    GPtr<GFile> file(g_file_new_for_path(QFile::encodeName(path).constData()));
    GErrorHolder error;
    GPtr<GXPSFile> xps(gxps_file_new(file.get(), error.out()));
    if (!xps)
        damaged(fileName, error.text());

    auto d = std::make_unique<CadDrawing>();
    d->FileName = fileName;
    d->Version = QStringLiteral("DWFx");
    d->Units = 1; // inches: a sheet keeps its printed size
    d->addLayer(QStringLiteral("0"));
    // Layout n is sheet n, as the owners select a sheet set's pages: layout 0 is an empty model
    // space, which is not a sheet and is not listed among the layouts worth showing.
    CadLayout model;
    model.Name = QStringLiteral("Model");
    model.Block = d->addBlock(QStringLiteral("*Model_Space"));
    d->Layouts.push_back(model);
    size_t budget = DrawnEntityLimit(size_t(zip.size()), PdfPageVectors::MaxEntities);
    int sheets = 0, drawnSheets = 0;
    const guint documents = gxps_file_get_n_documents(xps.get());
    for (guint doc = 0; doc < documents; ++doc) {
        GPtr<GXPSDocument> document(gxps_file_get_document(xps.get(), doc, error.out()));
        if (!document)
            damaged(fileName, error.text());
        const guint pages = gxps_document_get_n_pages(document.get());
        for (guint p = 0; p < pages; ++p) {
            if (sheets >= DwfxReader::MaxSheets) {
                d->LoadLog << QStringLiteral("The sheet set has more than %1 sheets; the sheets after sheet %1 are not "
                                             "shown.")
                                  .arg(DwfxReader::MaxSheets);
                break;
            }
            ++sheets;
            GPtr<GXPSPage> page(gxps_document_get_page(document.get(), p, error.out()));
            if (!page)
                damaged(fileName, QStringLiteral("sheet %1: %2").arg(sheets).arg(error.text()));
            gdouble width = 0, height = 0;
            gxps_page_get_size(page.get(), &width, &height);
            const double most = DwfxReader::MaxSheetInches * XpsUnitsPerInch;
            if (!(width > 0 && height > 0 && width <= most && height <= most))
                damaged(fileName, QStringLiteral("sheet %1 has no size that can be drawn.").arg(sheets));
            CadLayout layout;
            layout.Name = QStringLiteral("Sheet %1").arg(sheets);
            layout.TabOrder = sheets;
            layout.Block = d->addBlock(QStringLiteral("*Paper_Space%1").arg(sheets));
            d->Layouts.push_back(layout);
            PdfPageVectors::read(pageAsPdf(page.get(), width, height, sheets, d->LoadLog), 1, *d, layout.Block, budget,
                                 d->LoadLog);
            // A sheet of images only (or of what the XPS library skips) opens blank: say so
            // rather than show an empty sheet as if it were the drawing.
            if (d->Blocks[size_t(layout.Block)].Content.Entities.empty())
                d->LoadLog << QStringLiteral("Sheet %1 shows nothing the viewer can draw.").arg(sheets);
            else
                ++drawnSheets;
        }
    }
    if (sheets == 0)
        throw CadLoadError(QStringLiteral("The DWFx sheet set \"%1\" holds no sheets.").arg(shownName(fileName)));
    if (drawnSheets == 0)
        throw CadLoadError(QStringLiteral("The DWFx sheet set \"%1\" shows nothing the viewer can draw: its sheets "
                                          "hold no lines, fills or words.")
                               .arg(shownName(fileName)));
    d->CurrentLayout = 1;
    d->MaxDrawnEntities = DrawnEntityLimit(size_t(zip.size()), d->MaxDrawnEntities);
    d->finish();
    return d;
}

} // namespace

bool DwfxReader::looksLikePackage(const QByteArray &head)
{
    return head.startsWith("PK\x03\x04");
}

bool DwfxReader::looksLikeClassicDwf(const QByteArray &head)
{
    return head.startsWith("(DWF V");
}

QString DwfxReader::classicDwfMessage(const QString &fileName)
{
    return QStringLiteral("\"%1\" is a classic DWF drawing, which cannot be opened. Publish the sheets as DWFx, PDF "
                          "or DXF and open that file instead.")
        .arg(shownName(fileName));
}

std::unique_ptr<CadDrawing> DwfxReader::readFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw CadLoadError(QStringLiteral("The drawing \"%1\" cannot be opened: %2").arg(fileName, f.errorString()));
    if (f.size() > MaxFileSize)
        throw CadLoadError(QStringLiteral("The DWFx sheet set \"%1\" is too large to open.").arg(fileName));
    const QByteArray bytes = f.readAll();
    if (looksLikeClassicDwf(bytes))
        throw CadLoadError(classicDwfMessage(fileName));
    try {
        return readPackage(fileName, bytes, fileName);
    } catch (const std::bad_alloc &) {
        throw CadLoadError(QStringLiteral("The DWFx sheet set \"%1\" is too large to open.").arg(fileName));
    }
}

std::unique_ptr<CadDrawing> DwfxReader::readData(const QByteArray &data, const QString &fileName)
{
    if (looksLikeClassicDwf(data))
        throw CadLoadError(classicDwfMessage(fileName));
    if (data.size() > MaxFileSize)
        throw CadLoadError(QStringLiteral("The DWFx sheet set \"%1\" is too large to open.").arg(shownName(fileName)));
    // The XPS library reads packages from files only.
    QTemporaryFile copy;
    if (!copy.open() || copy.write(data) != data.size() || !copy.flush())
        throw CadLoadError(QStringLiteral("The DWFx sheet set \"%1\" could not be copied for reading: %2")
                               .arg(shownName(fileName), copy.errorString()));
    try {
        return readPackage(copy.fileName(), data, fileName);
    } catch (const std::bad_alloc &) {
        throw CadLoadError(QStringLiteral("The DWFx sheet set \"%1\" is too large to open.").arg(shownName(fileName)));
    }
}

} // namespace cad
