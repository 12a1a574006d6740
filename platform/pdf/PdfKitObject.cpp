/*
 * Puts a null-tolerant face on the engine's objects: a PdfKitObject without an engine object
 * answers as PDF null, and one that has it passes the question on. get() and at() return such
 * objects as well, so callers can chain lookups through missing keys and test only the end result.
 * Copies share one engine object, which is const to them.
 */
#include "platform/pdf/PdfKitObject.h"

#include "platform/pdf/PdfKitEngine.h"

#include <utility>

namespace pdfkit {

PdfKitObject::PdfKitObject(std::shared_ptr<const PdfKitObjectEngine> engine) : m_engine(std::move(engine)) { }

bool PdfKitObject::isNull() const
{
    return !m_engine || m_engine->isNull();
}
bool PdfKitObject::isDictionary() const
{
    return m_engine && m_engine->isDictionary();
}
bool PdfKitObject::isArray() const
{
    return m_engine && m_engine->isArray();
}
bool PdfKitObject::isName() const
{
    return m_engine && m_engine->isName();
}
bool PdfKitObject::isNumber() const
{
    return m_engine && m_engine->isNumber();
}
bool PdfKitObject::isString() const
{
    return m_engine && m_engine->isString();
}
bool PdfKitObject::isStream() const
{
    return m_engine && m_engine->isStream();
}
bool PdfKitObject::isIndirect() const
{
    return m_engine && m_engine->isIndirect();
}
int PdfKitObject::objectNumber() const
{
    return m_engine ? m_engine->objectNumber() : -1;
}

PdfKitObject PdfKitObject::get(const char *key) const
{
    return m_engine ? m_engine->get(key) : PdfKitObject();
}

// A key whose value is PDF null counts as absent, just like a missing one.
bool PdfKitObject::hasKey(const char *key) const
{
    return !get(key).isNull();
}

int PdfKitObject::size() const
{
    return m_engine ? m_engine->size() : 0;
}

PdfKitObject PdfKitObject::at(int index) const
{
    return m_engine ? m_engine->at(index) : PdfKitObject();
}

std::vector<std::string> PdfKitObject::keys() const
{
    return m_engine ? m_engine->keys() : std::vector<std::string>();
}

double PdfKitObject::number(double fallback) const
{
    return m_engine ? m_engine->number(fallback) : fallback;
}

QByteArray PdfKitObject::name() const
{
    return m_engine ? m_engine->name() : QByteArray();
}

QByteArray PdfKitObject::stringBytes() const
{
    return m_engine ? m_engine->stringBytes() : QByteArray();
}

QByteArray PdfKitObject::streamData(qint64 limit, bool *tooLarge, qint64 *decodedBytes) const
{
    if (m_engine)
        return m_engine->streamData(limit, tooLarge, decodedBytes);
    // Both results are written here too, so the caller never reads leftovers of an earlier call
    // when this object is null.
    if (tooLarge)
        *tooLarge = false;
    if (decodedBytes)
        *decodedBytes = 0;
    return QByteArray();
}

QByteArray PdfKitObject::typeName() const
{
    // A missing "Type" gives an empty name and so an empty result; "/Page" becomes "Page".
    QByteArray n = get("/Type").name();
    return n.startsWith('/') ? n.mid(1) : n;
}

} // namespace pdfkit
