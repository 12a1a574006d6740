// Invariants: the version note is found through the section table and, without one, through
// the program headers, in 32- and 64-bit files of either byte order; the fixed versions, the
// translation and the texts come back as written; our own library carries the build's version;
// a file that is not ELF, lacks the note or lies about its sizes gives nothing and never reads
// outside the file.
#include "platform/rtl/FileVersionInfo.h"
#include "platform/rtl/ModuleInfo.h"

#include <QBuffer>
#include <QtEndian>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace rtl;

namespace {

// Builds test files byte by byte in either byte order, whatever the host's own order. The 16-, 32-
// and 64-bit writers pass through put(), so the flag given at construction decides the layout of
// the whole file.
class Writer
{
public:
    explicit Writer(bool big) : m_big(big) { }
    void u8(int v) { m_bytes.append(char(v)); }
    void u16(uint32_t v) { put(v, 2); }
    void u32(uint32_t v) { put(v, 4); }
    void u64(uint64_t v) { put(v, 8); }
    // Writes a field whose width depends on the ELF class: eight bytes in a 64-bit file, four in a
    // 32-bit one, where the upper half of the value is dropped.
    void word(bool wide, uint64_t v) { wide ? u64(v) : u32(uint32_t(v)); }
    void bytes(const QByteArray &b) { m_bytes.append(b); }
    // Fills with zeros up to an absolute size, not by a count. Data already that long stays as it
    // is and is never cut.
    void padTo(int size) { m_bytes.append(QByteArray(std::max(0, size - int(m_bytes.size())), '\0')); }
    QByteArray &data() { return m_bytes; }

private:
    void put(uint64_t v, int width)
    {
        // The shift picks which byte goes out next. For 0x0409 in two bytes, big-endian shifts by
        // 8 then 0 and gives 04 09; little-endian shifts by 0 then 8 and gives 09 04.
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (m_big ? width - 1 - i : i);
            m_bytes.append(char((v >> shift) & 0xFF));
        }
    }
    QByteArray m_bytes;
    bool m_big;
};

// One version note in the given byte order.
QByteArray versionNote(bool big, uint16_t build, const char *fileVersion)
{
    Writer w(big);
    QByteArray strings =
        QByteArray("FileVersion") + '\0' + fileVersion + '\0' + "ProductVersion" + '\0' + "9.0 Pro" + '\0';
    while (strings.size() % 4)
        strings.append('\0');
    w.u32(sizeof(kVersionNoteOwner));
    // 28 is the fixed part of the description: signature 4, two versions of 8 each, translation 4,
    // string length 4. It must change along with the fields written below.
    w.u32(uint32_t(28 + strings.size()));
    w.u32(kVersionNoteType);
    w.bytes(QByteArray(kVersionNoteOwner, sizeof(kVersionNoteOwner)));
    // The description has to start at offset 24, after the 12-byte note header and the padded
    // owner name; the damage tests patch at offsets counted from there.
    w.padTo(24);
    w.u32(kVersionSignature);
    // The cast keeps the list's elements all int, without which its type could not be deduced.
    // Only the last part varies, so the fixed version can differ from the text in fileVersion.
    for (uint16_t v : {9, 0, 1, int(build)})
        w.u16(v);
    for (uint16_t v : {9, 0, 0, 0})
        w.u16(v);
    w.u16(0x0409);
    w.u16(0x04B0);
    w.u32(uint32_t(strings.size()));
    w.bytes(strings);
    return w.data();
}

// An ELF file holding `notes` in a note section (withSections) or only in a note segment.
QByteArray elf(bool wide, bool big, const QByteArray &notes, bool withSections)
{
    // The header, program header and section header sizes that the ELF format lays down for each
    // class. The fields written below must add up to them, or the offsets derived here point to
    // the wrong place.
    const int ehsize = wide ? 64 : 52, phentsize = wide ? 56 : 32, shentsize = wide ? 64 : 40;
    const int phoff = ehsize, notesAt = phoff + phentsize;
    // Rounds the section table's offset up to a multiple of 8. In a 64-bit file with 116 bytes of
    // notes, 120 + 116 = 236 becomes 240.
    const int shoff = (notesAt + int(notes.size()) + 7) / 8 * 8;
    Writer w(big);
    // The literal is split because E is a hex digit: joined, it would be read as part of the \x
    // escape.
    w.bytes(QByteArray("\x7F"
                       "ELF"));
    w.u8(wide ? 2 : 1);
    w.u8(big ? 2 : 1);
    w.u8(1);
    w.padTo(16);
    w.u16(3); // shared object
    w.u16(wide ? 62 : 3);
    w.u32(1);
    w.word(wide, 0); // entry
    w.word(wide, phoff);
    // Without sections both this offset and the section count below are zero, which leaves the
    // program header as the only way to the notes.
    w.word(wide, withSections ? shoff : 0);
    w.u32(0);
    w.u16(ehsize);
    w.u16(phentsize);
    w.u16(1);
    w.u16(shentsize);
    w.u16(withSections ? 2 : 0);
    w.u16(0);
    // The note segment.
    w.u32(4);
    // The two classes order the program header differently: flags come second in 64-bit files, but
    // next to last, just before the alignment, in 32-bit ones.
    if (wide) {
        w.u32(4); // flags
        w.u64(notesAt);
        w.u64(notesAt);
        w.u64(notesAt);
        w.u64(notes.size());
        w.u64(notes.size());
        w.u64(4);
    } else {
        w.u32(notesAt);
        w.u32(notesAt);
        w.u32(notesAt);
        w.u32(notes.size());
        w.u32(notes.size());
        w.u32(4);
        w.u32(4);
    }
    w.bytes(notes);
    if (withSections) {
        w.padTo(shoff);
        // Section 0 is reserved in ELF and stays all zeros, so the note section is entry 1 and the
        // count in the header is 2.
        w.padTo(shoff + shentsize); // the null section
        w.u32(0);
        w.u32(7); // SHT_NOTE
        w.word(wide, 2);
        w.word(wide, notesAt);
        w.word(wide, notesAt);
        w.word(wide, notes.size());
        w.u32(0);
        w.u32(0);
        w.word(wide, 4);
        w.word(wide, 0);
    }
    return w.data();
}

// Runs the device overload of the reader on bytes in memory, so damaged files need not be written
// to disk.
std::optional<FileVersionInfo> readBytes(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadFileVersionInfo(buffer);
}

} // namespace

TEST(FileVersionInfo, TheNoteIsFoundInEveryLayout)
{
    struct Row
    {
        const char *name;
        bool wide, big, sections;
    };
    const Row rows[] = {
        {"64-bit little-endian, sections", true, false, true},
        {"64-bit little-endian, segment only", true, false, false},
        {"32-bit big-endian, sections", false, true, true},
        {"32-bit big-endian, segment only", false, true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray note = versionNote(row.big, 14, "9.0.1.14");
        // The foreign note takes 20 bytes: a 12-byte header, "ABC" with its zero, and a 4-byte
        // description. The reader has to step over it by its own sizes to reach ours.
        Writer other(row.big); // a note of someone else first
        other.u32(4);
        other.u32(4);
        other.u32(1);
        other.bytes(QByteArray("ABC", 4));
        other.u32(0);
        const auto info = readBytes(elf(row.wide, row.big, other.data() + note, row.sections));
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->FileVersion, (std::array<uint16_t, 4>{9, 0, 1, 14}));
        EXPECT_EQ(info->ProductVersion, (std::array<uint16_t, 4>{9, 0, 0, 0}));
        ASSERT_EQ(info->Translations.size(), 1u);
        // The key is the language and then the code page, four hex digits each: 0x0409 and 0x04B0.
        // The lookups below show that it matches in either letter case, while another language or
        // an absent name fails.
        EXPECT_EQ(FileVersionInfo::TranslationKey(info->Translations[0]), QStringLiteral("040904B0"));
        QString text;
        EXPECT_TRUE(info->QueryString(QStringLiteral("040904b0"), QStringLiteral("FileVersion"), text));
        EXPECT_EQ(text, QStringLiteral("9.0.1.14"));
        EXPECT_TRUE(info->QueryString(QStringLiteral("040904B0"), QStringLiteral("ProductVersion"), text));
        EXPECT_EQ(text, QStringLiteral("9.0 Pro"));
        EXPECT_FALSE(info->QueryString(QStringLiteral("040704B0"), QStringLiteral("FileVersion"), text));
        EXPECT_FALSE(info->QueryString(QStringLiteral("040904B0"), QStringLiteral("Comments"), text));
    }
}

// Each row spoils one thing in a file first shown to be readable, so a refusal comes from that
// damage and not from a mistake in the builder.
TEST(FileVersionInfo, DamagedOrForeignFilesGiveNothing)
{
    const QByteArray good = elf(true, false, versionNote(false, 1, "1.0.0.1"), true);
    ASSERT_TRUE(readBytes(good).has_value());
    // Overwrites in place and keeps the length, so the offsets stored elsewhere in the file still
    // hold.
    auto patched = [&](int at, const QByteArray &bytes) {
        QByteArray copy = good;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    // The notes begin at 120 in this 64-bit file. From there the name size is at +0, the note size
    // at +4, the owner at +12, the signature at +24 and the string length at +48.
    const int noteAt = 64 + 56;
    struct Row
    {
        const char *name;
        QByteArray bytes;
    };
    // The patched numbers are little-endian. The name size becomes 0x7FFFFFFF, which would
    // overflow a signed 32-bit integer if rounded up to a multiple of four; the string length
    // becomes 65535. For the tables, offsets 32 and 40 hold the program and section table
    // positions, and both must be spoiled because either one alone leads to the note.
    const Row rows[] = {
        {"empty", QByteArray()},
        {"text file", QByteArray("FileVersion=1.0.0.0\n")},
        {"bad magic",
         patched(0,
                 "\x7F"
                 "ELG")},
        {"unknown class", patched(4, QByteArray(1, '\x09'))},
        {"truncated header", good.left(40)},
        {"both tables past the end",
         patched(32, QByteArray::fromHex("0000ffff00000000") + QByteArray::fromHex("00000000ffff0000"))},
        {"note size larger than its section", patched(noteAt + 4, QByteArray::fromHex("ffffff00"))},
        {"name size larger than its section", patched(noteAt, QByteArray::fromHex("ffffff7f"))},
        {"wrong signature", patched(noteAt + 24, QByteArray(4, '\0'))},
        {"texts longer than the note", patched(noteAt + 24 + 24, QByteArray::fromHex("ffff0000"))},
        {"file cut inside the note", good.left(noteAt + 30)},
        {"other owner", patched(noteAt + 12, "Brennavelt")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(readBytes(row.bytes).has_value());
    }
    EXPECT_FALSE(ReadFileVersionInfo(QStringLiteral("/nonexistent/file.so")).has_value());
    // A damaged section table still leaves the note segment to read.
    EXPECT_TRUE(readBytes(patched(40, QByteArray::fromHex("00000000ffff0000"))).has_value());
}

TEST(FileVersionInfo, AnUnendedTextIsDroppedWithTheRestKept)
{
    QByteArray note = versionNote(false, 2, "1.0.0.2");
    // Cut the last text's zero: the string block now ends inside "9.0 Pro".
    const int stringBytesAt = 24 + 24;
    uint32_t stringBytes = 0;
    std::memcpy(&stringBytes, note.constData() + stringBytesAt, 4);
    // Two bytes go, one of padding and one terminator: 44 becomes 42, which ends right after the
    // "o" of "9.0 Pro". Taking off one would remove only the padding. The note's own size stays,
    // so the note still fits its section.
    const uint32_t shorter = qToLittleEndian(stringBytes - 2);
    std::memcpy(note.data() + stringBytesAt, &shorter, 4);
    const auto info = readBytes(elf(true, false, note, true));
    ASSERT_TRUE(info.has_value());
    ASSERT_EQ(info->Strings.size(), 1u);
    EXPECT_EQ(info->Strings[0].second, QStringLiteral("1.0.0.2"));
}

// The address of an exported function identifies the loaded module, which is then read twice, from
// its file on disk and from its image in memory. Both must give the same version and texts.
TEST(FileVersionInfo, OurLibraryCarriesTheBuildsVersionInFileAndMemory)
{
    // Any function of the control library will do; one of its exports is easy to find.
    const void *inLibrary = dlsym(RTLD_DEFAULT, "DllGetClassObject");
    ASSERT_NE(inLibrary, nullptr);
    const QString library = ModuleFileName(inLibrary);
    ASSERT_FALSE(library.isEmpty());
    const auto fromFile = ReadFileVersionInfo(library);
    const auto fromMemory = ModuleVersionInfo(inLibrary);
    ASSERT_TRUE(fromFile.has_value()) << library.toStdString();
    ASSERT_TRUE(fromMemory.has_value());
    QString text;
    ASSERT_TRUE(fromFile->QueryString(QStringLiteral("040904B0"), QStringLiteral("FileVersion"), text));
    EXPECT_EQ(text, QStringLiteral(SCRIBVANE_FILE_VERSION));
    EXPECT_EQ(fromMemory->FileVersion, fromFile->FileVersion);
    EXPECT_EQ(fromMemory->Strings, fromFile->Strings);
}
