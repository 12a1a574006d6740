// Feeds arbitrary bytes to the INI reader and exercises every read and a few writes; the
// document must parse, answer and serialise without crashing, and re-parse to the same text.
#include "platform/ini/IniFile.h"

#include <QStringDecoder>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > static_cast<size_t>(ini::kMaxIniFileBytes))
        return 0;
    ini::IniDocument doc;
    doc.parse(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    // Text that is already UTF-8 (no byte-order mark) comes back byte for byte.
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString decoded = utf8(input);
    if (!utf8.hasError() && !input.startsWith("\xEF\xBB\xBF") && !input.startsWith("\xFF\xFE") &&
        doc.serialize() != input)
        std::abort();
    const QStringList sections = doc.sectionNames();
    for (const QString &s : sections)
        for (const QString &k : doc.keyNames(s))
            (void)doc.readString(s, k, QString());
    try {
        doc.writeString(QStringLiteral("Main"), QStringLiteral("Show Layer Panel"), QStringLiteral("1"));
        if (!sections.isEmpty() && !sections.first().isEmpty())
            doc.writeString(sections.first(), QStringLiteral("Top"), QStringLiteral("C:\\Plans"));
    } catch (const ini::IniError &) {
        // Names that cannot be stored in one line are refused; that is the expected answer.
    }
    const QByteArray once = doc.serialize();
    ini::IniDocument again;
    again.parse(once);
    if (again.serialize() != once)
        std::abort();
    return 0;
}
