#include "platform/pdf/PdfKitRewrite.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

namespace pdfkit {

QByteArray WithPlainStreams(const QByteArray &pdf, QString *error)
{
    try {
        QPDF document;
        document.processMemoryFile("rewrite", pdf.constData(), static_cast<size_t>(pdf.size()));
        QPDFWriter writer(document);
        writer.setOutputMemory();
        writer.setCompressStreams(false);
        writer.setDecodeLevel(qpdf_dl_generalized);
        writer.write();
        auto buffer = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return {};
    }
}

} // namespace pdfkit
