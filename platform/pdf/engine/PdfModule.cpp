// The PDF module's entry, and the kit's threads as the module's code asks for them: the module
// runs its parallel loops on the kit's one set of kept threads, lent at the entry.
#include "platform/pdf/PdfKitEngine.h"
#include "platform/pdf/engine/PopplerDocumentEngine.h"
#include "platform/pdf/engine/QpdfObjectEngine.h"
#include "platform/pdf/engine/QpdfRewrite.h"
#include "platform/rtl/ParallelFor.h"

#include <QtGlobal>

namespace {

const pdfkit::PdfKitServices *g_services = nullptr;

pdfkit::PdfKitObject parseObject(const QByteArray &text)
{
    try {
        return pdfkit::objectOf(QPDFObjectHandle::parse(text.toStdString()));
    } catch (...) {
        return pdfkit::PdfKitObject();
    }
}

const pdfkit::PdfKitCalls Calls = {pdfkit::PopplerDocumentEngine::open, parseObject, pdfkit::rewriteWithQpdf};

} // namespace

// The module is built with hidden symbols: these stand in for the kit's own within it.
namespace rtl {

size_t ParallelWorkers()
{
    return g_services->workers();
}

size_t ParallelParts(size_t count, size_t minimumCount, size_t maxParts)
{
    return g_services->parts(count, minimumCount, maxParts);
}

void ParallelForKept(size_t count, size_t parts, const std::function<void(size_t part, size_t begin, size_t end)> &body)
{
    g_services->forKept(count, parts, body);
}

} // namespace rtl

extern "C" Q_DECL_EXPORT const pdfkit::PdfKitCalls *scribvane_pdf_calls(int version,
                                                                        const pdfkit::PdfKitServices *services)
{
    if (version != pdfkit::PdfKitCallsVersion || !services)
        return nullptr;
    g_services = services;
    return &Calls;
}
