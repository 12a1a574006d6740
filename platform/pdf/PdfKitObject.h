#pragma once
#include <QByteArray>
#include <QString>
#include <memory>
#include <string>
#include <vector>

namespace pdfkit {

class PdfKitObjectEngine;

// One PDF object as the content interpreter sees it: a read-only view that resolves indirect
// references on access and never throws. Missing keys and wrong types read as null.
class PdfKitObject
{
public:
    PdfKitObject() = default;
    // For the kit's engine, which makes the objects.
    explicit PdfKitObject(std::shared_ptr<const PdfKitObjectEngine> engine);

    bool isNull() const;
    bool isDictionary() const;
    bool isArray() const;
    bool isName() const;
    bool isNumber() const;
    bool isString() const;
    bool isStream() const;
    // True when this object was reached through an indirect reference.
    bool isIndirect() const;
    int objectNumber() const; // -1 for a direct object

    PdfKitObject get(const char *key) const;
    bool hasKey(const char *key) const;
    int size() const; // array items, 0 for anything else
    PdfKitObject at(int index) const;
    std::vector<std::string> keys() const;

    double number(double fallback = 0) const;
    QByteArray name() const; // with the leading "/"
    QByteArray stringBytes() const; // the decoded bytes of a string
    // Decoded stream data, empty on failure. Decoding stops once it passes limit bytes (a few KB of
    // compressed data can inflate to gigabytes): the result is then empty and *tooLarge set.
    // *decodedBytes receives what was decoded, also when the decode failed half-way: that work
    // was done all the same.
    QByteArray streamData(qint64 limit = MaxDecodedBytes, bool *tooLarge = nullptr,
                          qint64 *decodedBytes = nullptr) const;

    // Largest decoded stream, and largest decoded content of one page, that the kit accepts. The
    // densest plan sheets decode to a few tens of megabytes.
    static constexpr qint64 MaxDecodedBytes = qint64(64) << 20;

    // A dictionary's "Type" name without "/" (empty when none).
    QByteArray typeName() const;

    // Parses a PDF object written as text (a page dictionary in tests, for instance).
    static PdfKitObject parse(const QByteArray &text);

    // The engine's object, for the kit's engine; null when this object is null.
    const PdfKitObjectEngine *engine() const { return m_engine.get(); }

private:
    std::shared_ptr<const PdfKitObjectEngine> m_engine;
};

} // namespace pdfkit
