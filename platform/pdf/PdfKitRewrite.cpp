/*
 * Forwards a rewrite to the engine's call table; without a table the result is empty and a
 * non-null `error` receives the reason.
 */
#include "platform/pdf/PdfKitRewrite.h"

#include "platform/pdf/PdfKitEngine.h"

namespace pdfkit {

QByteArray Rewrite(const QByteArray &pdf, const std::vector<StandInImage> &images, bool compress, QString *error)
{
    QString problem;
    const PdfKitCalls *calls = pdfKitCalls(&problem);
    if (!calls) {
        if (error)
            *error = problem;
        return QByteArray();
    }
    return calls->rewrite(pdf, images, compress, error);
}

} // namespace pdfkit
