#include "platform/pdf/PdfKitRewrite.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace pdfkit {

namespace {

void replaceStandIns(QPDF &document, const std::vector<BilevelImage> &images)
{
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(document).getAllPages()) {
        for (auto &[key, image] : page.getImages()) {
            QPDFObjectHandle dict = image.getDict();
            if (!dict.getKey("/Width").isInteger() || dict.getKey("/Width").getIntValue() != 1 ||
                !dict.getKey("/Height").isInteger())
                continue;
            const long long height = dict.getKey("/Height").getIntValue();
            for (const BilevelImage &picture : images) {
                if (picture.standInHeight != height)
                    continue;
                dict.replaceKey("/Width", QPDFObjectHandle::newInteger(picture.width));
                dict.replaceKey("/Height", QPDFObjectHandle::newInteger(picture.height));
                dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(1));
                dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceGray"));
                dict.removeKey("/SMask");
                dict.removeKey("/Mask");
                dict.removeKey("/DecodeParms");
                if (picture.zeroIsWhite)
                    dict.replaceKey("/Decode", QPDFObjectHandle::parse("[1 0]"));
                else
                    dict.removeKey("/Decode");
                image.replaceStreamData(picture.flateRows(), QPDFObjectHandle::newName("/FlateDecode"),
                                        QPDFObjectHandle::newNull());
                break;
            }
        }
    }
}

} // namespace

QByteArray Rewrite(const QByteArray &pdf, const std::vector<BilevelImage> &images, bool compress, QString *error)
{
    // The structure library reports damage as runtime or logic errors; anything else (a picture
    // that could not be compressed, no memory) is the caller's to report.
    try {
        QPDF document;
        document.processMemoryFile("rewrite", pdf.constData(), static_cast<size_t>(pdf.size()));
        replaceStandIns(document, images);
        QPDFWriter writer(document);
        writer.setOutputMemory();
        if (compress) {
            writer.setDecodeLevel(qpdf_dl_none);
        } else {
            writer.setCompressStreams(false);
            writer.setDecodeLevel(qpdf_dl_generalized);
        }
        writer.write();
        auto buffer = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::logic_error &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return {};
    } catch (const std::runtime_error &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return {};
    }
}

} // namespace pdfkit
