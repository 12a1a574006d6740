#pragma once
// The structure library's objects behind the kit's PdfKitObject, inside the PDF module.
#include "platform/pdf/PdfKitEngine.h"

#include <qpdf/QPDFObjectHandle.hh>

namespace pdfkit {

class QpdfObjectEngine : public PdfKitObjectEngine
{
public:
    explicit QpdfObjectEngine(const QPDFObjectHandle &h) : m_h(h) { }

    bool isNull() const override;
    bool isDictionary() const override;
    bool isArray() const override;
    bool isName() const override;
    bool isNumber() const override;
    bool isString() const override;
    bool isStream() const override;
    bool isIndirect() const override;
    int objectNumber() const override;
    PdfKitObject get(const char *key) const override;
    int size() const override;
    PdfKitObject at(int index) const override;
    std::vector<std::string> keys() const override;
    double number(double fallback) const override;
    QByteArray name() const override;
    QByteArray stringBytes() const override;
    QByteArray streamData(qint64 limit, bool *tooLarge, qint64 *decodedBytes) const override;

    const QPDFObjectHandle &handle() const { return m_h; }

private:
    // The structure library reads through handles it does not declare const.
    mutable QPDFObjectHandle m_h;
};

// The kit's object for a handle of the structure library (null for an uninitialised handle).
PdfKitObject objectOf(const QPDFObjectHandle &h);
// The handle behind one of the module's objects; an uninitialised handle for a null object.
QPDFObjectHandle handleOf(const PdfKitObject &object);

} // namespace pdfkit
