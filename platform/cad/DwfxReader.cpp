// The XPS library's headers come first: their GLib declarations name fields "signals", which Qt's
// object headers would otherwise turn into a keyword.
#include <cairo-pdf.h>
#include <cairo.h>
#include <libgxps/gxps.h>

#include "platform/cad/CadLimits.h"
#include "platform/cad/DwfxReader.h"
#include "platform/cad/PdfPageVectors.h"
#include "platform/rtl/LateLibrary.h"

#include <QFile>
#include <QTemporaryFile>
#include <cmath>

namespace cad {

namespace {

// Page sizes from the XPS library and the side limit in readPackage are in these units, so 1,000
// inches are 96,000 units. pageAsPdf turns them into points by 72 / 96 = 0.75.
constexpr double XpsUnitsPerInch = 96.0;
constexpr double PointsPerInch = 72.0;

// readData may be called without a name, and the messages would then quote an empty pair of marks.
QString shownName(const QString &fileName)
{
    return fileName.isEmpty() ? QStringLiteral("(unnamed)") : fileName;
}

// Never returns, so a caller may use the value it has just checked without an else branch.
[[noreturn]] void damaged(const QString &fileName, const QString &why)
{
    throw CadLoadError(
        QStringLiteral("The DWFx sheet set \"%1\" is damaged and cannot be opened: %2").arg(shownName(fileName), why));
}

// Put together byte by byte, so neither the machine's byte order nor alignment matters: 34 12
// gives 0x1234. The uchar casts keep bytes from 0x80 up from turning negative. The caller must
// already have shown that at and at + 1 lie within b; the same goes for the wider readers below.
quint32 le16(const QByteArray &b, qint64 at)
{
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8;
}
quint32 le32(const QByteArray &b, qint64 at)
{
    return le16(b, at) | le16(b, at + 2) << 16;
}
// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
quint64 le64(const QByteArray &b, qint64 at)
{
    return quint64(le32(b, at)) | quint64(le32(b, at + 4)) << 32;
}

// Checks the package's central directory before the XPS library unpacks anything: the parts'
// count and unpacked sizes stay within the limits, so a few bytes cannot unpack to gigabytes.
void checkDirectory(const QByteArray &zip, const QString &fileName)
{
    // Signed on purpose: for a package shorter than 22 bytes, size - 22 is negative and the search
    // below ends before it reads anything.
    const qint64 size = zip.size();
    qint64 end = -1;
    // The end record takes 22 bytes and may be followed by a comment of up to 65,535, so the
    // search goes backwards from the last place it can start and takes the match nearest the end.
    for (qint64 at = size - 22; at >= 0 && at >= size - 22 - 65535; --at)
        if (le32(zip, at) == 0x06054b50) {
            end = at;
            break;
        }
    if (end < 0)
        damaged(fileName, QStringLiteral("its table of contents is missing."));
    // The total number of entries stands at 10 and the directory's offset at 16, both inside the
    // 22 bytes the search left room for.
    quint64 entries = le16(zip, end + 10), directory = le32(zip, end + 16);
    // A field of all ones means that the value did not fit. One such field is enough to take both
    // values from the 64-bit record.
    if (entries == 0xffff || directory == 0xffffffffu) {
        // The large-package form keeps the real counts in a record of its own before this one.
        if (end < 20 || le32(zip, end - 20) != 0x07064b50)
            damaged(fileName, QStringLiteral("its table of contents is incomplete."));
        // The locator is 20 bytes long and ends where the end record begins. Its field at 8 gives
        // the offset of the 64-bit record.
        const quint64 record = le64(zip, end - 20 + 8);
        // The size is tested first because size - 56 would wrap below zero. Comparing record with
        // size - 56, not record + 56 with size, keeps a huge offset from wrapping past the test.
        // The 56 bytes cover the last field read, 48 + 8.
        if (quint64(size) < 56 || record > quint64(size) - 56 || le32(zip, qint64(record)) != 0x06064b50)
            damaged(fileName, QStringLiteral("its table of contents is incomplete."));
        entries = le64(zip, qint64(record) + 32);
        directory = le64(zip, qint64(record) + 48);
    }
    // Tested before the loop, whose length this number sets; exactly MaxParts parts still pass.
    if (entries > quint64(DwfxReader::MaxParts))
        throw CadLoadError(
            QStringLiteral("The DWFx sheet set \"%1\" holds too many parts to open.").arg(shownName(fileName)));
    quint64 at = directory, total = 0;
    for (quint64 i = 0; i < entries; ++i) {
        // An entry has 46 fixed bytes. The bound is tested before the signature is read, and only
        // after it is at small enough to be cast to qint64.
        if (quint64(size) < 46 || at > quint64(size) - 46 || le32(zip, qint64(at)) != 0x02014b50)
            damaged(fileName, QStringLiteral("its table of contents is cut short."));
        quint64 unpacked = le32(zip, qint64(at) + 24);
        const quint64 nameLength = le16(zip, qint64(at) + 28), extraLength = le16(zip, qint64(at) + 30),
                      commentLength = le16(zip, qint64(at) + 32);
        // The name, the extra data and the comment follow the fixed bytes in this order, and the
        // next entry comes straight after: a name of 19 bytes alone gives next = at + 65. Each
        // length is at most 65,535 and at is within the package, so the sums cannot wrap.
        const quint64 extra = at + 46 + nameLength, next = extra + extraLength + commentLength;
        if (next > quint64(size))
            damaged(fileName, QStringLiteral("its table of contents is cut short."));
        if (unpacked == 0xffffffffu) {
            // The real size stands first in the large-package field of the part's extra data.
            for (quint64 f = extra; f + 4 <= extra + extraLength;) {
                // The extra data is a row of fields, each a two-byte id, a two-byte length and
                // that many bytes. The loop's condition keeps these four header bytes inside the
                // entry's own extra data.
                const quint32 id = le16(zip, qint64(f)), length = le16(zip, qint64(f) + 2);
                // Twelve bytes are the field's header of 4 and the size of 8, which must lie
                // within the extra data as well.
                if (id == 0x0001 && length >= 8 && f + 12 <= extra + extraLength) {
                    unpacked = le64(zip, qint64(f) + 4);
                    break;
                }
                // Moves on by at least 4, so a field of length zero cannot hold the loop. If no
                // field gives the size, unpacked stays at 0xffffffff, which is above MaxPartSize,
                // and the package is refused below.
                f += 4 + length;
            }
        }
        // The part's own size is tested first, so total grows by at most MaxPartSize a step and
        // cannot wrap. A total of exactly MaxUnpackedSize passes.
        if (unpacked > quint64(DwfxReader::MaxPartSize) || (total += unpacked) > quint64(DwfxReader::MaxUnpackedSize))
            throw CadLoadError(QStringLiteral("The DWFx sheet set \"%1\" unpacks to more than can be opened.")
                                   .arg(shownName(fileName)));
        at = next;
    }
}

// The XPS library and the drawing libraries it brings (cairo, GLib), loaded by the first DWFx
// sheet set opened: a program that opens none starts without them. Their functions are called
// through these pointers.
struct XpsLibrary
{
    // Must be tested before any pointer below is called; readPackage does so once, ahead of
    // everything that uses them.
    bool loaded = false;
    void (*objectUnref)(gpointer object) = nullptr;
    void (*errorFree)(GError *error) = nullptr;
    GFile *(*fileForPath)(const char *path) = nullptr;
    GXPSFile *(*fileNew)(GFile *file, GError **error) = nullptr;
    guint (*documentCount)(GXPSFile *xps) = nullptr;
    GXPSDocument *(*document)(GXPSFile *xps, guint n, GError **error) = nullptr;
    guint (*pageCount)(GXPSDocument *document) = nullptr;
    GXPSPage *(*page)(GXPSDocument *document, guint n, GError **error) = nullptr;
    void (*pageSize)(GXPSPage *page, gdouble *width, gdouble *height) = nullptr;
    gboolean (*pageRender)(GXPSPage *page, cairo_t *cr, GError **error) = nullptr;
    cairo_surface_t *(*pdfSurfaceForStream)(cairo_write_func_t write, void *closure, double width,
                                            double height) = nullptr;
    cairo_t *(*create)(cairo_surface_t *surface) = nullptr;
    void (*scale)(cairo_t *cr, double sx, double sy) = nullptr;
    void (*destroy)(cairo_t *cr) = nullptr;
    void (*surfaceFinish)(cairo_surface_t *surface) = nullptr;
    cairo_status_t (*surfaceStatus)(cairo_surface_t *surface) = nullptr;
    void (*surfaceDestroy)(cairo_surface_t *surface) = nullptr;
    const char *(*statusToString)(cairo_status_t status) = nullptr;
};

// The libraries as loaded once per process; loaded is false when they are missing.
const XpsLibrary &xpsLibrary()
{
    // A static local is set up once, even when several threads arrive together. A failure is kept
    // too: the process does not try to load the library again.
    static const XpsLibrary library = [] {
        XpsLibrary l;
        // cairo's and GLib's functions are found among the XPS library's own dependencies.
        const rtl::LateLibrary gxps("libgxps.so.2");
        // The chain stops at the first take that fails, so the pointers after it stay null while
        // loaded is false.
        l.loaded = gxps.take(l.objectUnref, "g_object_unref") && gxps.take(l.errorFree, "g_error_free") &&
            gxps.take(l.fileForPath, "g_file_new_for_path") && gxps.take(l.fileNew, "gxps_file_new") &&
            gxps.take(l.documentCount, "gxps_file_get_n_documents") &&
            gxps.take(l.document, "gxps_file_get_document") && gxps.take(l.pageCount, "gxps_document_get_n_pages") &&
            gxps.take(l.page, "gxps_document_get_page") && gxps.take(l.pageSize, "gxps_page_get_size") &&
            gxps.take(l.pageRender, "gxps_page_render") &&
            gxps.take(l.pdfSurfaceForStream, "cairo_pdf_surface_create_for_stream") &&
            gxps.take(l.create, "cairo_create") && gxps.take(l.scale, "cairo_scale") &&
            gxps.take(l.destroy, "cairo_destroy") && gxps.take(l.surfaceFinish, "cairo_surface_finish") &&
            gxps.take(l.surfaceStatus, "cairo_surface_status") &&
            gxps.take(l.surfaceDestroy, "cairo_surface_destroy") &&
            gxps.take(l.statusToString, "cairo_status_to_string");
        return l;
    }();
    return library;
}

// Lets unique_ptr hold a GLib object: it gives up one reference instead of deleting.
template <typename T> struct GUnref
{
    void operator()(T *p) const
    {
        if (p)
            xpsLibrary().objectUnref(p);
    }
};
// Owns one reference. In readPackage the scopes release a page before its document and a document
// before the package.
template <typename T> using GPtr = std::unique_ptr<T, GUnref<T>>;

// Owns the error of the latest call, so one holder can serve a row of calls and is freed on every
// way out, exceptions included.
struct GErrorHolder
{
    GError *error = nullptr;
    ~GErrorHolder()
    {
        if (error)
            xpsLibrary().errorFree(error);
    }
    QString text() const
    {
        return error && error->message ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    }
    // GLib expects the error pointer to be null when a call starts, so the error of an earlier
    // call is freed and cleared first. After the call, text() speaks of that call only.
    GError **out()
    {
        if (error)
            xpsLibrary().errorFree(error);
        error = nullptr;
        return &error;
    }
};

// The PDF being written. full records that the size limit stopped it, which cairo's status alone
// would not tell from another write error.
struct PdfSink
{
    QByteArray bytes;
    bool full = false;
};

// cairo calls this with one piece of the PDF after another. A piece that would go past the limit
// is refused whole, and the error status returned then shows up in the surface's status.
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
    // Must outlive the surface, which writes into it through appendPdf until it is finished.
    PdfSink sink;
    // k is 0.75: a page of 816 by 1056 units, which is 8.5 by 11 inches, becomes 612 by 792
    // points.
    const double k = PointsPerInch / XpsUnitsPerInch;
    // cairo reports a failure here through the status of the object it returns, not by a null
    // pointer, and calls on such an object do nothing. One look at the status at the end therefore
    // covers all the steps.
    cairo_surface_t *surface = xpsLibrary().pdfSurfaceForStream(appendPdf, &sink, width * k, height * k);
    cairo_t *cr = xpsLibrary().create(surface);
    // With this scale the XPS library draws in its own units and the page still fills the PDF
    // page.
    xpsLibrary().scale(cr, k, k);
    GErrorHolder error;
    // A page that fails part of the way is no reason to refuse the set: what was drawn so far is
    // kept and the log names the sheet.
    if (!xpsLibrary().pageRender(page, cr, error.out()))
        log << QStringLiteral("Sheet %1 is not drawn whole: %2").arg(sheet).arg(error.text());
    // The order matters. The context goes first, as it holds a reference to the surface; finishing
    // then writes the rest of the PDF through appendPdf, so the status is read after that, to
    // catch late write errors, and before the surface is given up.
    xpsLibrary().destroy(cr);
    xpsLibrary().surfaceFinish(surface);
    const cairo_status_t status = xpsLibrary().surfaceStatus(surface);
    xpsLibrary().surfaceDestroy(surface);
    // Both throws wait until the cairo objects are released, since no guard would do it. full
    // comes first because a full sink also leaves an error status, with a less telling message.
    if (sink.full)
        throw CadLoadError(QStringLiteral("Sheet %1 holds more than can be shown.").arg(sheet));
    if (status != CAIRO_STATUS_SUCCESS)
        throw CadLoadError(QStringLiteral("Sheet %1 could not be drawn: %2")
                               .arg(sheet)
                               .arg(QString::fromUtf8(xpsLibrary().statusToString(status))));
    return sink.bytes;
}

// Builds the drawing from the package at path. zip holds the same package in memory, for the
// directory check and for the limits drawn from its size; fileName is for the messages and the
// drawing's name and may differ from path.
std::unique_ptr<CadDrawing> readPackage(const QString &path, const QByteArray &zip, const QString &fileName)
{
    // Runs before the library is looked for, so a damaged package is reported as such even where
    // the library is missing.
    checkDirectory(zip, fileName);
    if (!xpsLibrary().loaded)
        throw CadLoadError(QStringLiteral("The DWFx sheet set \"%1\" cannot be opened: the XPS library "
                                          "(libgxps.so.2) could not be loaded.")
                               .arg(shownName(fileName)));
    GPtr<GFile> file(xpsLibrary().fileForPath(QFile::encodeName(path).constData()));
    GErrorHolder error;
    GPtr<GXPSFile> xps(xpsLibrary().fileNew(file.get(), error.out()));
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
    // One budget for the whole set: the same variable is handed to the reading of every sheet.
    size_t budget = DrawnEntityLimit(size_t(zip.size()), PdfPageVectors::MaxEntities);
    // sheets runs on across documents: two documents of 3 and 2 pages give Sheet 1 to Sheet 5.
    // drawnSheets counts those that ended up with entities.
    int sheets = 0, drawnSheets = 0;
    const guint documents = xpsLibrary().documentCount(xps.get());
    for (guint doc = 0; doc < documents; ++doc) {
        GPtr<GXPSDocument> document(xpsLibrary().document(xps.get(), doc, error.out()));
        if (!document)
            damaged(fileName, error.text());
        const guint pages = xpsLibrary().pageCount(document.get());
        for (guint p = 0; p < pages; ++p) {
            // A set that is too long still opens, with its first MaxSheets sheets and a line in
            // the log.
            if (sheets >= DwfxReader::MaxSheets) {
                d->LoadLog << QStringLiteral("The sheet set has more than %1 sheets; the sheets after sheet %1 are not "
                                             "shown.")
                                  .arg(DwfxReader::MaxSheets);
                break;
            }
            ++sheets;
            GPtr<GXPSPage> page(xpsLibrary().page(document.get(), p, error.out()));
            if (!page)
                damaged(fileName, QStringLiteral("sheet %1: %2").arg(sheets).arg(error.text()));
            gdouble width = 0, height = 0;
            xpsLibrary().pageSize(page.get(), &width, &height);
            const double most = DwfxReader::MaxSheetInches * XpsUnitsPerInch;
            // Written as a negated "all is well" so that NaN is refused too: every comparison with
            // NaN is false.
            if (!(width > 0 && height > 0 && width <= most && height <= most))
                damaged(fileName, QStringLiteral("sheet %1 has no size that can be drawn.").arg(sheets));
            CadLayout layout;
            layout.Name = QStringLiteral("Sheet %1").arg(sheets);
            layout.TabOrder = sheets;
            layout.Block = d->addBlock(QStringLiteral("*Paper_Space%1").arg(sheets));
            // A page counted in sheets either gets its layout here or has ended the load by an
            // exception, so index and sheet number stay equal.
            d->Layouts.push_back(layout);
            // The PDF lives only for this call, so the PDFs of different sheets are not held in
            // memory together.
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
    // A set of scanned sheets holds pictures only: say so, as they are what is left out.
    if (drawnSheets == 0 && d->LoadLog.contains(PdfPageVectors::imagesNotShown()))
        throw CadLoadError(QStringLiteral("The DWFx sheet set \"%1\" shows nothing the viewer can draw: its sheets "
                                          "hold only images, which are not shown.")
                               .arg(shownName(fileName)));
    // One sheet with entities is enough to open the set; blank ones beside it stay as layouts,
    // each with its line in the log.
    if (drawnSheets == 0)
        throw CadLoadError(QStringLiteral("The DWFx sheet set \"%1\" shows nothing the viewer can draw: its sheets "
                                          "hold no lines, fills or words.")
                               .arg(shownName(fileName)));
    // The first sheet, which exists because a set without sheets was refused above.
    d->CurrentLayout = 1;
    d->MaxDrawnEntities = DrawnEntityLimit(size_t(zip.size()), d->MaxDrawnEntities);
    d->finish();
    return d;
}

} // namespace

// Tells only that a zip begins here, not what it holds: the four bytes are the signature of a
// zip's first part.
bool DwfxReader::looksLikePackage(const QByteArray &head)
{
    return head.startsWith("PK\x03\x04");
}

// The text stops before the version digits, so any version matches.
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
    // Tested before readAll, so a file over the limit is not brought into memory.
    if (f.size() > MaxFileSize)
        throw CadLoadError(QStringLiteral("The DWFx sheet set \"%1\" is too large to open.").arg(fileName));
    const QByteArray bytes = f.readAll();
    // Comes before the package check, which would call such a file damaged instead of saying what
    // to publish.
    if (looksLikeClassicDwf(bytes))
        throw CadLoadError(classicDwfMessage(fileName));
    // Running out of memory is turned into a CadLoadError, the one kind of failure callers have to
    // expect.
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
    // The flush is needed because the library opens the copy by name and would miss bytes still in
    // Qt's buffer. The copy is deleted when it goes out of scope, after readPackage has returned
    // or thrown.
    if (!copy.open() || copy.write(data) != data.size() || !copy.flush())
        throw CadLoadError(QStringLiteral("The DWFx sheet set \"%1\" could not be copied for reading: %2")
                               .arg(shownName(fileName), copy.errorString()));
    try {
        // The library gets the copy's path, while messages and the drawing carry the caller's
        // name.
        return readPackage(copy.fileName(), data, fileName);
    } catch (const std::bad_alloc &) {
        throw CadLoadError(QStringLiteral("The DWFx sheet set \"%1\" is too large to open.").arg(shownName(fileName)));
    }
}

} // namespace cad
