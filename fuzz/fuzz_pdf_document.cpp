// Document loading through the kit over arbitrary bytes: load, read the layer structure, parse
// every page (up to a few) and render small pages. Failures must be reported, never crash or hang.
#include "display/ZavPDFLibrary.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TZavPDFLibrary lib;
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (lib.LoadFromString(bytes, QByteArray()) != 1)
        return 0;
    int id = lib.SelectedDocument();
    int pages = std::min(lib.PageCount(), 4);
    for (int page = 1; page <= pages; ++page) {
        lib.ParsePage(36, page, id);
        for (int i = 0; i < lib.PageLayerCount(page - 1); ++i)
            (void)lib.PageLayerName(page - 1, i);
        pdfkit::PdfKitPageGeometry g = pdfkit::PdfKitDocument::pageGeometry(lib.PageDictionary(), pdfkit::pkbCropBox);
        QSize size = pdfkit::PdfKitDocument::bitmapSize(g, 18);
        if (qint64(size.width()) * size.height() <= 4'000'000) {
            lib.SelectPage(page);
            (void)lib.RenderPageToImage(18);
        }
    }
    return 0;
}
