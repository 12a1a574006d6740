// The PDF page image over arbitrary bytes: load from a stream, read the page's layers, size and
// turn, parse and render small pages, hide a layer and render again. Failures must be reported
// through results and texts, never crash or hang.
#include "display/VectorImage.h"

#include <QApplication>
#include <QBuffer>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_page_image";
    static char *argv[] = {name, nullptr};
    if (!qApp) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
    TZavPDFLibrary lib;
    TZavVectorImage img;
    img.setQuickPDF(&lib);
    img.setUsingPDFLibrary(true);
    QBuffer buf;
    buf.setData(reinterpret_cast<const char *>(data), qsizetype(size));
    buf.open(QIODevice::ReadOnly);
    if (!img.LoadPDFStream(&buf, 1)) {
        (void)img.ErrorMsg();
        return 0;
    }
    const int pages = std::min(img.InfoTotalPages(), 3);
    for (int page = 1; page <= pages; ++page) {
        img.setPage(page);
        (void)img.LayerCount();
        (void)img.PageRotation();
        (void)img.PageWidth();
        QSize s = TZavVectorImage::RenderedSize(lib.PageWidth(), lib.PageHeight(), lib.PageRotation(), 18);
        const bool draw = qint64(s.width()) * s.height() <= 4'000'000;
        img.UpdateDPI(18, 18);
        if (!img.QuickPDFToBitmap(draw, true))
            (void)img.ErrorMsg();
        (void)img.IsVector();
        if (img.LayerCount() > 1) {
            img.setLayerVisible(img.GetPDFOCGItemID(img.LayerCount()), false);
            if (draw && !img.QuickPDFToBitmap(true, false))
                (void)img.ErrorMsg();
        }
    }
    return 0;
}
