#include "platform/pdf/engine/QpdfRewrite.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <memory>

namespace pdfkit {

namespace {

QPDFObjectHandle colorSpaceOf(const StandInImage &picture)
{
    switch (picture.colors) {
    case StandInImage::Colors::Gray:
        return QPDFObjectHandle::newName("/DeviceGray");
    case StandInImage::Colors::Rgb:
        return QPDFObjectHandle::newName("/DeviceRGB");
    case StandInImage::Colors::Indexed:
        break;
    }
    // A palette entry takes 3 bytes and PDF wants the highest index, not the count: 768 bytes are
    // 256 entries, giving 255. An empty palette gives 0 instead of -1.
    const auto entries = static_cast<long long>(picture.palette.size() / 3);
    return QPDFObjectHandle::newArray({QPDFObjectHandle::newName("/Indexed"), QPDFObjectHandle::newName("/DeviceRGB"),
                                       QPDFObjectHandle::newInteger(std::max(0LL, entries - 1)),
                                       QPDFObjectHandle::newString(picture.palette)});
}

bool isImage(QPDFObjectHandle &stream)
{
    // The caller must have checked that this is a stream, as getDict() needs one.
    QPDFObjectHandle subtype = stream.getDict().getKey("/Subtype");
    return subtype.isName() && subtype.getName() == "/Image";
}

// Every stream but the pictures' stored plain. A stream whose filters the library cannot undo
// stays as it is.
void decodeAllButImages(QPDF &document)
{
    for (QPDFObjectHandle &object : document.getAllObjects()) {
        // Streams without a filter are already plain.
        if (!object.isStream() || isImage(object) || object.getDict().getKey("/Filter").isNull())
            continue;
        std::shared_ptr<Buffer> data;
        try {
            data = object.getStreamData(qpdf_dl_generalized);
        } catch (const std::runtime_error &) {
            continue;
        }
        // The null filter and parameters go with the decoded bytes; keeping the old filter would
        // make readers decode plain data.
        object.replaceStreamData(std::string(reinterpret_cast<const char *>(data->getBuffer()), data->getSize()),
                                 QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    }
}

void replaceStandIns(QPDF &document, const std::vector<StandInImage> &images)
{
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(document).getAllPages()) {
        for (auto &[key, image] : page.getImages()) {
            QPDFObjectHandle dict = image.getDict();
            // The type checks come before the values are read. An image shared by several pages is
            // the same object on each, so once it has a width other than 1 it is passed over on
            // later pages.
            if (!dict.getKey("/Width").isInteger() || dict.getKey("/Width").getIntValue() != 1 ||
                !dict.getKey("/Height").isInteger())
                continue;
            const long long height = dict.getKey("/Height").getIntValue();
            for (const StandInImage &picture : images) {
                // A 1 x 7 image takes the picture whose standInHeight is 7. The first match wins,
                // so heights need to be unique in the list.
                if (picture.standInHeight != height)
                    continue;
                dict.replaceKey("/Width", QPDFObjectHandle::newInteger(picture.width));
                dict.replaceKey("/Height", QPDFObjectHandle::newInteger(picture.height));
                dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(picture.bitsPerComponent));
                dict.replaceKey("/ColorSpace", colorSpaceOf(picture));
                dict.removeKey("/SMask");
                dict.removeKey("/Mask");
                dict.removeKey("/DecodeParms");
                // In DeviceGray a 0 bit is black. The reversed range maps 0 to 1, which is white;
                // other pictures use the default range.
                if (picture.zeroIsWhite && picture.colors == StandInImage::Colors::Gray &&
                    picture.bitsPerComponent == 1)
                    dict.replaceKey("/Decode", QPDFObjectHandle::parse("[1 0]"));
                else
                    dict.removeKey("/Decode");
                // flateRows() has to deliver data already deflated, since the bytes are stored as
                // given under this filter name.
                image.replaceStreamData(picture.flateRows(), QPDFObjectHandle::newName("/FlateDecode"),
                                        QPDFObjectHandle::newNull());
                break;
            }
        }
    }
}

} // namespace

QByteArray rewriteWithQpdf(const QByteArray &pdf, const std::vector<StandInImage> &images, bool compress,
                           QString *error)
{
    // The structure library reports damage as runtime or logic errors; anything else (a picture
    // that could not be compressed, no memory) is the caller's to report.
    try {
        QPDF document;
        // qpdf reads from this memory without copying it, so pdf must stay unchanged while
        // document is in use.
        document.processMemoryFile("rewrite", pdf.constData(), static_cast<size_t>(pdf.size()));
        replaceStandIns(document, images);
        if (!compress)
            decodeAllButImages(document);
        QPDFWriter writer(document);
        writer.setOutputMemory();
        // Existing filters are kept as they are, so picture data is passed on without being
        // decoded again.
        writer.setDecodeLevel(qpdf_dl_none);
        // The writer compresses unfiltered streams by default, which would undo
        // decodeAllButImages().
        if (!compress)
            writer.setCompressStreams(false);
        writer.write();
        auto buffer = writer.getBufferSharedPointer();
        // Copies the bytes, as the buffer is released on return.
        return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::logic_error &e) {
        // error is written only on failure, so a caller sees its earlier content after a success.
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
