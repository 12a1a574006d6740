/*
 * Reads qpdf objects through the kit's interface without letting a qpdf exception reach the
 * caller. Queries go through guarded(), which turns a throw into a neutral answer such as false, 0
 * or a null object. objectOf() and handleOf() convert between the two object worlds, and get() and
 * at() use the first to wrap what they find, so a caller can descend step by step without checking
 * each level. Stream bytes take their own path, through a sink with a size limit.
 */
#include "platform/pdf/engine/QpdfObjectEngine.h"

#include <algorithm>
#include <qpdf/Pipeline.hh>

namespace pdfkit {

namespace {
// A query can throw because qpdf may read and parse an indirect object only when it is first asked
// about it.
template <typename F, typename T> T guarded(F &&f, T fallback)
{
    try {
        return f();
    } catch (...) {
        return fallback;
    }
}
// Collects decoded bytes up to a limit; beyond it the decode is abandoned by throwing.
class LimitedSink : public Pipeline
{
public:
    struct Overflow
    { };
    LimitedSink(qint64 limit) : Pipeline("limited sink", nullptr), m_limit(limit) { }
    void write(unsigned char const *data, size_t len) override
    {
        // Subtracting from the limit avoids overflow in a sum. With a limit of 10 and 8 bytes
        // held, 2 more fit, while 3 are refused whole.
        if (qint64(len) > m_limit - m_bytes.size()) {
            // Set before the throw, so streamData() learns of the overflow whoever catches the
            // exception.
            m_overflow = true;
            throw Overflow();
        }
        m_bytes.append(reinterpret_cast<const char *>(data), qsizetype(len));
    }
    void finish() override { }
    QByteArray m_bytes;
    qint64 m_limit;
    bool m_overflow = false;
};
} // namespace

PdfKitObject objectOf(const QPDFObjectHandle &h)
{
    return h.isInitialized() ? PdfKitObject(std::make_shared<QpdfObjectEngine>(h)) : PdfKitObject();
}

QPDFObjectHandle handleOf(const PdfKitObject &object)
{
    // Every engine object in this process comes from this module.
    const auto *engine = static_cast<const QpdfObjectEngine *>(object.engine());
    return engine ? engine->handle() : QPDFObjectHandle();
}

bool QpdfObjectEngine::isNull() const
{
    // True on failure: an object that cannot be read counts as null.
    return guarded([&] { return m_h.isNull(); }, true);
}
bool QpdfObjectEngine::isDictionary() const
{
    return guarded([&] { return m_h.isDictionary(); }, false);
}
bool QpdfObjectEngine::isArray() const
{
    return guarded([&] { return m_h.isArray(); }, false);
}
bool QpdfObjectEngine::isName() const
{
    return guarded([&] { return m_h.isName(); }, false);
}
bool QpdfObjectEngine::isNumber() const
{
    return guarded([&] { return m_h.isNumber(); }, false);
}
bool QpdfObjectEngine::isString() const
{
    return guarded([&] { return m_h.isString(); }, false);
}
bool QpdfObjectEngine::isStream() const
{
    return guarded([&] { return m_h.isStream(); }, false);
}
bool QpdfObjectEngine::isIndirect() const
{
    return guarded([&] { return m_h.isIndirect(); }, false);
}
int QpdfObjectEngine::objectNumber() const
{
    return guarded([&] { return m_h.isIndirect() ? m_h.getObjectID() : -1; }, -1);
}

PdfKitObject QpdfObjectEngine::get(const char *key) const
{
    return guarded(
        [&] {
            if (!isDictionary() && !isStream())
                return PdfKitObject();
            // A stream's entries live in its dictionary, so streams answer get() too, though
            // keys() is empty for them.
            QPDFObjectHandle dict = m_h.isStream() ? m_h.getDict() : m_h;
            return objectOf(dict.getKey(key));
        },
        PdfKitObject());
}

int QpdfObjectEngine::size() const
{
    return guarded([&] { return isArray() ? m_h.getArrayNItems() : 0; }, 0);
}

PdfKitObject QpdfObjectEngine::at(int index) const
{
    return guarded(
        [&] {
            // size() is 0 for anything but an array, which rejects every index here.
            if (index < 0 || index >= size())
                return PdfKitObject();
            return objectOf(m_h.getArrayItem(index));
        },
        PdfKitObject());
}

std::vector<std::string> QpdfObjectEngine::keys() const
{
    return guarded(
        [&] {
            std::vector<std::string> out;
            if (isDictionary())
                for (const auto &k : m_h.getKeys())
                    out.push_back(k);
            return out;
        },
        std::vector<std::string>());
}

double QpdfObjectEngine::number(double fallback) const
{
    return guarded([&] { return isNumber() ? m_h.getNumericValue() : fallback; }, fallback);
}

QByteArray QpdfObjectEngine::name() const
{
    return guarded([&] { return isName() ? QByteArray::fromStdString(m_h.getName()) : QByteArray(); }, QByteArray());
}

QByteArray QpdfObjectEngine::stringBytes() const
{
    return guarded([&] { return isString() ? QByteArray::fromStdString(m_h.getStringValue()) : QByteArray(); },
                   QByteArray());
}

QByteArray QpdfObjectEngine::streamData(qint64 limit, bool *tooLarge, qint64 *decodedBytes) const
{
    if (tooLarge)
        *tooLarge = false;
    if (decodedBytes)
        *decodedBytes = 0;
    if (!isStream())
        return QByteArray();
    // A negative limit becomes 0, which lets only an empty stream through.
    LimitedSink sink(std::max<qint64>(limit, 0));
    bool ok = false;
    try {
        // The generalized level undoes general filters such as Flate but not image codecs such as
        // JPEG. ok stays false if the call throws.
        ok = m_h.pipeStreamData(&sink, 0, qpdf_dl_generalized, true, false);
    } catch (...) { }
    if (sink.m_overflow && tooLarge)
        *tooLarge = true;
    // Reported even when the result is empty. With a limit of 10 and chunks of 8 and 3 bytes, this
    // gives 8, tooLarge is true and no bytes are returned.
    if (decodedBytes)
        *decodedBytes = sink.m_bytes.size();
    return ok && !sink.m_overflow ? sink.m_bytes : QByteArray();
}

} // namespace pdfkit
