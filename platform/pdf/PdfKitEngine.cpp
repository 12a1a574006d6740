/*
 * Loads the PDF module at the first request, lends it this library's thread services, and hands
 * out its table of calls; PdfKitObject::parse goes through the same table and yields a null object
 * when there is none.
 */
#include "platform/pdf/PdfKitEngine.h"

#include "platform/rtl/LateModule.h"
#include "platform/rtl/ParallelFor.h"

#include <QtGlobal>

namespace pdfkit {

namespace {

constexpr char ModuleFile[] = "libScribvaneXLPdf.so";

void forKept(size_t count, size_t parts, const std::function<void(size_t, size_t, size_t)> &body)
{
    rtl::ParallelForKept(count, parts, body);
}

const PdfKitServices Services = {rtl::ParallelWorkers, rtl::ParallelParts, forKept};

rtl::LateCalls<PdfKitCalls> loadModule()
{
    rtl::LateCalls<PdfKitCalls> loaded = rtl::LoadLateCalls<PdfKitCalls>(
        ModuleFile, PdfKitModuleEntry, QStringLiteral("The PDF module"), PdfKitCallsVersion, &Services);
    if (!loaded.calls)
        qWarning("%s", qUtf8Printable(loaded.module.problem));
    return loaded;
}

} // namespace

const PdfKitCalls *pdfKitCalls(QString *problem)
{
    // Initialised once, even when threads arrive together, and a failed load is kept too: later
    // calls get null and the same problem text without another attempt.
    static const rtl::LateCalls<PdfKitCalls> loaded = loadModule();
    if (problem)
        *problem = loaded.module.problem;
    return loaded.calls;
}

// Kept with the module's loader: the parse is the structure library's.
PdfKitObject PdfKitObject::parse(const QByteArray &text)
{
    const PdfKitCalls *calls = pdfKitCalls();
    return calls ? calls->parse(text) : PdfKitObject();
}

} // namespace pdfkit
