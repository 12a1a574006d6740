#include "platform/pdf/PdfKitObject.h"

#include <algorithm>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace pdfkit {

namespace {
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
        if (qint64(len) > m_limit - m_bytes.size()) {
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

PdfKitObject::PdfKitObject(const QPDFObjectHandle &h)
{
    if (h.isInitialized())
        m_h = std::make_shared<QPDFObjectHandle>(h);
}

bool PdfKitObject::isNull() const
{
    return guarded([&] { return !m_h || m_h->isNull(); }, true);
}
bool PdfKitObject::isDictionary() const
{
    return guarded([&] { return m_h && m_h->isDictionary(); }, false);
}
bool PdfKitObject::isArray() const
{
    return guarded([&] { return m_h && m_h->isArray(); }, false);
}
bool PdfKitObject::isName() const
{
    return guarded([&] { return m_h && m_h->isName(); }, false);
}
bool PdfKitObject::isNumber() const
{
    return guarded([&] { return m_h && m_h->isNumber(); }, false);
}
bool PdfKitObject::isString() const
{
    return guarded([&] { return m_h && m_h->isString(); }, false);
}
bool PdfKitObject::isStream() const
{
    return guarded([&] { return m_h && m_h->isStream(); }, false);
}
bool PdfKitObject::isIndirect() const
{
    return guarded([&] { return m_h && m_h->isIndirect(); }, false);
}
int PdfKitObject::objectNumber() const
{
    return guarded([&] { return m_h && m_h->isIndirect() ? m_h->getObjectID() : -1; }, -1);
}

PdfKitObject PdfKitObject::get(const char *key) const
{
    return guarded(
        [&] {
            if (!isDictionary() && !isStream())
                return PdfKitObject();
            QPDFObjectHandle dict = m_h->isStream() ? m_h->getDict() : *m_h;
            return PdfKitObject(dict.getKey(key));
        },
        PdfKitObject());
}

bool PdfKitObject::hasKey(const char *key) const
{
    return !get(key).isNull();
}

int PdfKitObject::size() const
{
    return guarded([&] { return isArray() ? m_h->getArrayNItems() : 0; }, 0);
}

PdfKitObject PdfKitObject::at(int index) const
{
    return guarded(
        [&] {
            if (index < 0 || index >= size())
                return PdfKitObject();
            return PdfKitObject(m_h->getArrayItem(index));
        },
        PdfKitObject());
}

std::vector<std::string> PdfKitObject::keys() const
{
    return guarded(
        [&] {
            std::vector<std::string> out;
            if (isDictionary())
                for (const auto &k : m_h->getKeys())
                    out.push_back(k);
            return out;
        },
        std::vector<std::string>());
}

double PdfKitObject::number(double fallback) const
{
    return guarded([&] { return isNumber() ? m_h->getNumericValue() : fallback; }, fallback);
}

QByteArray PdfKitObject::name() const
{
    return guarded([&] { return isName() ? QByteArray::fromStdString(m_h->getName()) : QByteArray(); }, QByteArray());
}

QByteArray PdfKitObject::stringBytes() const
{
    return guarded([&] { return isString() ? QByteArray::fromStdString(m_h->getStringValue()) : QByteArray(); },
                   QByteArray());
}

QByteArray PdfKitObject::streamData(qint64 limit, bool *tooLarge, qint64 *decodedBytes) const
{
    if (tooLarge)
        *tooLarge = false;
    if (decodedBytes)
        *decodedBytes = 0;
    if (!isStream())
        return QByteArray();
    LimitedSink sink(std::max<qint64>(limit, 0));
    bool ok = false;
    try {
        ok = m_h->pipeStreamData(&sink, 0, qpdf_dl_generalized, true, false);
    } catch (...) { }
    if (sink.m_overflow && tooLarge)
        *tooLarge = true;
    if (decodedBytes)
        *decodedBytes = sink.m_bytes.size();
    return ok && !sink.m_overflow ? sink.m_bytes : QByteArray();
}

QByteArray PdfKitObject::typeName() const
{
    QByteArray n = get("/Type").name();
    return n.startsWith('/') ? n.mid(1) : n;
}

PdfKitObject PdfKitObject::parse(const QByteArray &text)
{
    return guarded([&] { return PdfKitObject(QPDFObjectHandle::parse(text.toStdString())); }, PdfKitObject());
}

} // namespace pdfkit
