#pragma once
// The kit's Rewrite inside the PDF module, written by the structure library.
#include "platform/pdf/PdfKitRewrite.h"

namespace pdfkit {

QByteArray rewriteWithQpdf(const QByteArray &pdf, const std::vector<StandInImage> &images, bool compress,
                           QString *error);

} // namespace pdfkit
