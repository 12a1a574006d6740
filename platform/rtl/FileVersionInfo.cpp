/*
 * Finds the version note in an ELF file or in a module already loaded and turns it into a
 * FileVersionInfo. For a file, readElf collects note blocks from the section and program header
 * tables, and parseNotes searches each block and passes a matching note to parseDescription. For a
 * loaded module, searchModule feeds the mapped note segments to the same parser. A missing or
 * refused note gives an empty optional.
 */
#include "platform/rtl/FileVersionInfo.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <cstring>
#include <link.h>

namespace rtl {

namespace {

// Bounds on what a reader of any file takes in.
constexpr quint64 kMaxHeaderTableBytes = 4 * 1024 * 1024;
constexpr quint64 kMaxNoteBlockBytes = 1024 * 1024;
constexpr int kMaxNoteBlocks = 256;
constexpr uint32_t kSectionNote = 7; // SHT_NOTE
constexpr uint32_t kSegmentNote = 4; // PT_NOTE

class Bytes
{
public:
    Bytes(const char *data, quint64 size, bool bigEndian) : m_data(data), m_size(size), m_big(bigEndian) { }
    // Subtracting from the size instead of adding at and count keeps huge values from wrapping
    // round and passing.
    bool has(quint64 at, quint64 count) const { return at <= m_size && count <= m_size - at; }
    // Does no bounds check: callers establish the range first, with has() or a size test. The most
    // significant byte is taken first, so the little-endian bytes 34 12 give 0x1234.
    uint64_t read(quint64 at, int width) const
    {
        uint64_t value = 0;
        for (int i = 0; i < width; ++i) {
            const auto byte = static_cast<unsigned char>(m_data[at + (m_big ? i : width - 1 - i)]);
            value = (value << 8) | byte;
        }
        return value;
    }
    const char *data() const { return m_data; }
    quint64 size() const { return m_size; }
    bool bigEndian() const { return m_big; }

private:
    const char *m_data;
    quint64 m_size;
    bool m_big;
};

quint64 alignUp(quint64 value, quint64 alignment)
{
    // The alignment must not be zero. With 4, 23 becomes 26 / 4 * 4 = 24.
    return (value + alignment - 1) / alignment * alignment;
}

std::optional<FileVersionInfo> parseDescription(const Bytes &d, quint64 at, quint64 size)
{
    // The fixed part takes 28 bytes: signature 4, two versions of 8, language and code page 2
    // each, string length 4. The caller has already checked that the whole description lies inside
    // d.
    if (size < 28 || d.read(at, 4) != kVersionSignature)
        return std::nullopt;
    FileVersionInfo info;
    for (int i = 0; i < 4; ++i) {
        info.FileVersion[i] = static_cast<uint16_t>(d.read(at + 4 + 2 * i, 2));
        info.ProductVersion[i] = static_cast<uint16_t>(d.read(at + 12 + 2 * i, 2));
    }
    info.Translations.push_back({static_cast<uint16_t>(d.read(at + 20, 2)), static_cast<uint16_t>(d.read(at + 22, 2))});
    const quint64 stringBytes = d.read(at + 24, 4);
    if (stringBytes > size - 28)
        return std::nullopt;
    const char *strings = d.data() + at + 28;
    quint64 pos = 0;
    // Takes the text up to the next zero and steps past it. Without a zero in the remaining bytes
    // it fails, so no text runs beyond the string area.
    auto next = [&](QString &text) {
        const void *end = std::memchr(strings + pos, 0, stringBytes - pos);
        if (!end)
            return false;
        const quint64 length = static_cast<const char *>(end) - (strings + pos);
        text = QString::fromUtf8(strings + pos, static_cast<qsizetype>(length));
        pos += length + 1;
        return true;
    };
    // An empty name or an incomplete pair ends the list; the pairs read before it are kept.
    while (pos < stringBytes) {
        QString name, value;
        if (!next(name) || name.isEmpty() || !next(value))
            break;
        info.Strings.emplace_back(name, value);
    }
    return info;
}

// Walks the notes of one note section or segment.
std::optional<FileVersionInfo> parseNotes(const Bytes &d, quint64 alignment)
{
    // Any alignment other than 8, including 0 and 1, is treated as 4, so alignUp never divides by
    // zero.
    const quint64 align = alignment == 8 ? 8 : 4;
    quint64 at = 0;
    while (d.has(at, 12)) {
        const quint64 nameSize = d.read(at, 4), descSize = d.read(at + 4, 4), type = d.read(at + 8, 4);
        const quint64 nameAt = at + 12;
        if (!d.has(nameAt, nameSize))
            return std::nullopt;
        // The padding counts from the start of the block. For our note at offset 0 the name ends
        // at 12 + 11 = 23, so the description starts at 24.
        const quint64 descAt = alignUp(nameAt + nameSize, align);
        if (!d.has(descAt, descSize))
            return std::nullopt;
        // The size is compared first, so memcmp stays inside the name, whose closing zero is part
        // of the match. The first matching note decides, even if its description is refused.
        if (type == kVersionNoteType && nameSize == sizeof(kVersionNoteOwner) &&
            std::memcmp(d.data() + nameAt, kVersionNoteOwner, sizeof(kVersionNoteOwner)) == 0)
            return parseDescription(d, descAt, descSize);
        at = alignUp(descAt + descSize, align);
    }
    return std::nullopt;
}

bool readAt(QIODevice &device, quint64 at, quint64 count, QByteArray &out)
{
    // The limit comes before the read, so a size claimed by the file cannot cause a large
    // allocation.
    if (count > kMaxHeaderTableBytes)
        return false;
    const qint64 total = device.size();
    if (total < 0 || at > quint64(total) || count > quint64(total) - at)
        return false;
    if (!device.seek(static_cast<qint64>(at)))
        return false;
    out = device.read(static_cast<qint64>(count));
    return quint64(out.size()) == count;
}

// Where a note block lies in the file, as its header states it; readAt checks the range when the
// block is read.
struct Block
{
    quint64 offset;
    quint64 size;
    quint64 alignment;
};

std::optional<FileVersionInfo> readElf(QIODevice &device)
{
    QByteArray ident;
    // A 64-bit ELF header has 64 bytes, a 32-bit one 52. The class is not known yet, so the
    // shorter read lets a very small 32-bit file through, and the size is tested again once the
    // class is known.
    if (!readAt(device, 0, 64, ident) && !readAt(device, 0, 52, ident))
        return std::nullopt;
    // The literal is split because "E" is a hexadecimal digit and would otherwise become part of
    // the \x escape.
    if (!ident.startsWith("\x7F"
                          "ELF"))
        return std::nullopt;
    const int elfClass = ident[4], encoding = ident[5];
    if ((elfClass != 1 && elfClass != 2) || (encoding != 1 && encoding != 2))
        return std::nullopt;
    const bool wide = elfClass == 2;
    const Bytes header(ident.constData(), quint64(ident.size()), encoding == 2);
    if (quint64(ident.size()) < (wide ? 64u : 52u))
        return std::nullopt;
    const int word = wide ? 8 : 4;
    const quint64 phoff = header.read(wide ? 32 : 28, word);
    const quint64 shoff = header.read(wide ? 40 : 32, word);
    const quint64 phentsize = header.read(wide ? 54 : 42, 2), phnum = header.read(wide ? 56 : 44, 2);
    const quint64 shentsize = header.read(wide ? 58 : 46, 2), shnum = header.read(wide ? 60 : 48, 2);

    // Sections first: they survive in files whose segments do not list the note.
    std::vector<Block> sections, segments;
    QByteArray table;
    // The field offsets below hold only for the standard entry size, so a table with another size
    // is passed over. Count and entry size are 16-bit values, so their product cannot overflow.
    if (shoff != 0 && shnum != 0 && shentsize == (wide ? 64u : 40u) &&
        readAt(device, shoff, shnum * shentsize, table)) {
        const Bytes t(table.constData(), quint64(table.size()), header.bigEndian());
        for (quint64 i = 0; i < shnum && int(sections.size()) < kMaxNoteBlocks; ++i) {
            const quint64 at = i * shentsize;
            if (t.read(at + 4, 4) != kSectionNote)
                continue;
            sections.push_back({t.read(at + (wide ? 24 : 16), word), t.read(at + (wide ? 32 : 20), word),
                                t.read(at + (wide ? 48 : 32), word)});
        }
    }
    if (phoff != 0 && phnum != 0 && phentsize == (wide ? 56u : 32u) &&
        readAt(device, phoff, phnum * phentsize, table)) {
        const Bytes t(table.constData(), quint64(table.size()), header.bigEndian());
        for (quint64 i = 0; i < phnum && int(segments.size()) < kMaxNoteBlocks; ++i) {
            const quint64 at = i * phentsize;
            if (t.read(at, 4) != kSegmentNote)
                continue;
            segments.push_back({t.read(at + (wide ? 8 : 4), word), t.read(at + (wide ? 32 : 16), word),
                                t.read(at + (wide ? 48 : 28), word)});
        }
    }
    // Segments are tried only when no section gave a note. A block that is too large or cannot be
    // read is skipped, not treated as a failure of the whole file.
    for (const std::vector<Block> *blocks : {&sections, &segments}) {
        for (const Block &block : *blocks) {
            QByteArray bytes;
            if (block.size > kMaxNoteBlockBytes || !readAt(device, block.offset, block.size, bytes))
                continue;
            if (auto info =
                    parseNotes(Bytes(bytes.constData(), quint64(bytes.size()), header.bigEndian()), block.alignment))
                return info;
        }
    }
    return std::nullopt;
}

struct ModuleSearch
{
    uintptr_t address;
    std::optional<FileVersionInfo> found;
};

// Callback of dl_iterate_phdr: 0 moves on to the next module, any other value stops the walk.
int searchModule(dl_phdr_info *info, size_t, void *data)
{
    auto *search = static_cast<ModuleSearch *>(data);
    bool holds = false;
    for (int i = 0; i < info->dlpi_phnum && !holds; ++i) {
        const ElfW(Phdr) &ph = info->dlpi_phdr[i];
        const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        // Compares the distance from the start, so the end of the segment is never computed and
        // cannot overflow.
        holds = ph.p_type == PT_LOAD && search->address >= start && search->address - start < ph.p_memsz;
    }
    if (!holds)
        return 0;
    for (int i = 0; i < info->dlpi_phnum && !search->found; ++i) {
        const ElfW(Phdr) &ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE)
            continue;
        const Bytes notes(reinterpret_cast<const char *>(info->dlpi_addr + ph.p_vaddr), ph.p_memsz,
                          Q_BYTE_ORDER == Q_BIG_ENDIAN);
        search->found = parseNotes(notes, ph.p_align);
    }
    // Stops even when no note was found, since the module holding the address has been searched.
    return 1;
}

} // namespace

QString FileVersionInfo::TranslationKey(const Translation &translation)
{
    // Language 0x0409 with code page 0x04B0 gives "040904B0".
    return QStringLiteral("%1%2")
        .arg(translation.Language, 4, 16, QLatin1Char('0'))
        .arg(translation.CodePage, 4, 16, QLatin1Char('0'))
        .toUpper();
}

bool FileVersionInfo::QueryString(const QString &translationKey, const QString &name, QString &value) const
{
    bool known = false;
    // The key only has to match one of the translations; the texts are a single list not divided
    // by translation. When the result is false, value is left untouched.
    for (const Translation &t : Translations)
        known = known || TranslationKey(t).compare(translationKey, Qt::CaseInsensitive) == 0;
    if (!known)
        return false;
    for (const auto &[key, text] : Strings) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            value = text;
            return true;
        }
    }
    return false;
}

std::optional<FileVersionInfo> ReadFileVersionInfo(QIODevice &device)
{
    // The reader jumps between header tables and note blocks, which a sequential device cannot do.
    if (!device.isOpen() || device.isSequential())
        return std::nullopt;
    return readElf(device);
}

std::optional<FileVersionInfo> ReadFileVersionInfo(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ReadFileVersionInfo(file);
}

std::optional<FileVersionInfo> ModuleVersionInfo(const void *address)
{
    // The result stays empty both when no module holds the address and when the one that does has
    // no usable note.
    ModuleSearch search{reinterpret_cast<uintptr_t>(address), std::nullopt};
    dl_iterate_phdr(searchModule, &search);
    return search.found;
}

} // namespace rtl
