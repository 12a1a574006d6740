#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QIODevice;

// The version information of our binaries. The build lays one ELF note (owner "Brennaveld")
// into each program and library it makes, holding what a version resource holds: the fixed
// file and product versions, one translation (language and code page) and the "FileVersion" and
// "ProductVersion" texts. The readers take any file: they read only the ELF headers and note
// sections, check every size and offset against the file, and give nothing for a file without
// the note or one that is not ELF at all.
namespace rtl {

inline constexpr char kVersionNoteOwner[] = "Brennaveld";
inline constexpr uint32_t kVersionNoteType = 0x53524556; // "VERS"
inline constexpr uint32_t kVersionSignature = 0xFEEF04BD;
inline constexpr int kVersionStringBytes = 128;
inline constexpr uint16_t kVersionLanguage = 0x0409; // English (United States)
inline constexpr uint16_t kVersionCodePage = 0x04B0; // Unicode

// The note as it lies in the binary: the ELF note header, the owner's name, then the
// description (all little-endian on the machines we build for).
struct VersionNoteLayout
{
    uint32_t NameSize;
    uint32_t DescSize;
    uint32_t Type;
    char Name[12];
    uint32_t Signature;
    uint16_t FileVersion[4]; // major, minor, release, build
    uint16_t ProductVersion[4];
    uint16_t Language;
    uint16_t CodePage;
    uint32_t StringBytes;
    char Strings[kVersionStringBytes]; // name, zero, text, zero, ...; an empty name ends them
};
static_assert(sizeof(VersionNoteLayout) == 24 + 28 + kVersionStringBytes);

// The note of one binary, built at compile time by the generated source of each target.
constexpr VersionNoteLayout MakeVersionNote(uint16_t major, uint16_t minor, uint16_t release, uint16_t build,
                                            const char *fileVersion, const char *productVersion)
{
    VersionNoteLayout note{};
    note.NameSize = sizeof(kVersionNoteOwner);
    note.DescSize = sizeof(VersionNoteLayout) - 24;
    note.Type = kVersionNoteType;
    for (unsigned i = 0; i < sizeof(kVersionNoteOwner); ++i)
        note.Name[i] = kVersionNoteOwner[i];
    note.Signature = kVersionSignature;
    const uint16_t numbers[4] = {major, minor, release, build};
    for (int i = 0; i < 4; ++i)
        note.FileVersion[i] = note.ProductVersion[i] = numbers[i];
    note.Language = kVersionLanguage;
    note.CodePage = kVersionCodePage;
    int at = 0;
    auto put = [&](const char *text) {
        for (; *text; ++text)
            note.Strings[at++] = *text;
        note.Strings[at++] = 0;
    };
    put("FileVersion");
    put(fileVersion);
    put("ProductVersion");
    put(productVersion);
    note.StringBytes = static_cast<uint32_t>(at);
    return note;
}

struct FileVersionInfo
{
    struct Translation
    {
        uint16_t Language = 0;
        uint16_t CodePage = 0;
    };

    std::array<uint16_t, 4> FileVersion{};
    std::array<uint16_t, 4> ProductVersion{};
    std::vector<Translation> Translations;
    // The texts of the (one) translation, in their order.
    std::vector<std::pair<QString, QString>> Strings;

    // "LLLLCCCC": language and code page as four hexadecimal digits each.
    static QString TranslationKey(const Translation &translation);
    // The text `name` of the translation with that key; false when either is not there.
    bool QueryString(const QString &translationKey, const QString &name, QString &value) const;
};

std::optional<FileVersionInfo> ReadFileVersionInfo(const QString &fileName);
std::optional<FileVersionInfo> ReadFileVersionInfo(QIODevice &device);
// The note of the loaded program or library that holds `address`, read from its memory.
std::optional<FileVersionInfo> ModuleVersionInfo(const void *address);

} // namespace rtl
