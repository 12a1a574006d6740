#pragma once
#include "platform/rtl/RtlException.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// INI files with the semantics of the Windows profile functions: sections and keys matched
// without regard to case, keys kept verbatim (blanks inside them included), values raw
// (backslashes are data, not escapes), comments, blank lines and order kept. Files written by
// older versions in an 8-bit code page are read as CP1252; everything is written as UTF-8.
namespace ini {

RTL_DECLARE_EXCEPTION(IniError, rtl::Exception)

// Upper bound on a settings file read into memory; a larger file is refused, never truncated.
inline constexpr qsizetype kMaxIniFileBytes = 16 * 1024 * 1024;

// The parsed lines of one INI text. Pure data: no file access.
class IniDocument
{
public:
    enum class Encoding { Utf8, Utf8Bom, Cp1252, Utf16Le };

    // Never fails: bytes that are not valid UTF-8 are taken as CP1252.
    void parse(const QByteArray &bytes);
    QByteArray serialize() const;
    Encoding sourceEncoding() const { return m_encoding; }

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    // The first matching key of the first matching section wins, as with the profile functions.
    QString readString(const QString &section, const QString &key, const QString &def) const;
    QStringList sectionNames() const;
    QStringList keyNames(const QString &section) const;

    // Raise IniError for names or values that cannot be stored in one line.
    void writeString(const QString &section, const QString &key, const QString &value);
    bool deleteKey(const QString &section, const QString &key);
    bool eraseSection(const QString &section);

    // Every value a reader sees, in file order: of each section the first of its name, of each
    // key in it the first. One pass over the lines.
    struct Entry
    {
        QString section, key, value;
    };
    std::vector<Entry> entries() const;
    // Many writes and deletions in one pass over the lines, with the result of writeString for
    // each write in turn and deleteKey for each deletion after them. Raises IniError as
    // writeString does, before anything changes.
    struct Change
    {
        QString section, key, value;
        bool remove = false;
    };
    void applyChanges(const std::vector<Change> &changes);

private:
    enum class Kind { Blank, Comment, Section, Key, Other };
    struct Line
    {
        Kind kind = Kind::Other;
        QString text; // without its line end
        QString eol; // "\r\n", "\n", "\r" or "" (last line without one)
        QString name; // section or key, trimmed
        QString value; // key's value, trimmed
    };

    int findSection(const QString &section) const;
    int sectionEnd(int header) const; // one past the section's last line
    int findKey(int header, const QString &key) const;
    QString newLineEol() const;
    void ensureLastLineEnded();

    std::vector<Line> m_lines;
    Encoding m_encoding = Encoding::Utf8;
    QString m_defaultEol = QStringLiteral("\r\n");
};

// The text of a file written by any version: one byte-order mark (UTF-8 or UTF-16 LE) taken
// off, else UTF-8 when the bytes are valid UTF-8, else each line that is not valid UTF-8 read as
// CP1252. Never fails. The encoding found goes to `encoding` when given.
QString decodeText(const QByteArray &bytes, IniDocument::Encoding *encoding = nullptr);
// UTF-8, with a byte-order mark when the text was read with one (or begins with U+FEFF, which a
// reader would otherwise take for the mark).
QByteArray encodeText(const QString &text, IniDocument::Encoding source);

class IniFile;

// What one writer of a settings file knows it held: each value as the writer first read the
// file, then as it last wrote it, and for a key the file lacked the default this process read in
// its place. A save through it puts into the file only the values that differ from these and
// the keys deleted here, the changes that writer made, and leaves every other value as the file
// holds it by then (another session's or an administrator's): a key another session deleted
// stays deleted, and a key this writer set that the file lacked when it was read is this
// writer's (its default written back unchanged only fills the gap where the file lacks the key).
// A file removed altogether gets all of this writer's values again.
class KnownValues
{
public:
    // The file's values as read now; only the first read counts.
    void noteRead(const IniFile &file);

private:
    friend class IniFile;
    struct Value
    {
        QString section, key, value;
    };
    bool m_read = false;
    QHash<QString, Value> m_values; // by section and key, without regard to case
    // For keys the file lacked when they were read: the value the reader took in their place (its
    // default). Written back unchanged it is no change of this writer's.
    QHash<QString, QString> m_taken;
};

// One INI file on disk. Handles on the same file inside this process share one document, so a
// value written through one handle is seen through every other at once (as with the profile
// functions), and whichever handle writes the file writes all of it.
class IniFile
{
public:
    // A missing file reads as empty. A file that cannot be read (no access, too large) reads as
    // empty too, but is never overwritten: updateFile() then fails with the reason.
    explicit IniFile(const QString &fileName);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    const QString &fileName() const { return m_fileName; }
    QString loadError() const;

    QString readString(const QString &section, const QString &key, const QString &def) const;
    // Decimal, or hexadecimal after "0x"; anything else gives the default.
    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    bool deleteKey(const QString &section, const QString &key);
    bool eraseSection(const QString &section);
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList readSection(const QString &section) const;
    QStringList readSections() const;

    bool isModified() const;
    // Writes the document when it changed: to a temporary file beside the old one, renamed
    // over it, so a failure leaves the old file whole. Only the values changed here go into the
    // file as it is by then (see KnownValues; this process's first read of the file is what it
    // knows, unless a writer keeps its own), and no other writer of the file comes between that
    // read and the rename (rtl::UserFileLock); what writes killed before their rename left is
    // removed. A file marked read-only or that this user may not write, or whose lock cannot be
    // taken, is refused, never replaced. False with the reason on failure.
    bool updateFile(QString *error = nullptr);
    bool updateFile(KnownValues &known, QString *error = nullptr);

    // Creates an empty file when none exists (the folders too). False with the reason.
    static bool createEmpty(const QString &fileName, QString *error = nullptr);

    struct Shared;

private:
    // Notes the value a reader took for a key the file lacks, for the process's knowledge.
    void noteTaken(const QString &section, const QString &key, const QString &value) const;
    friend class KnownValues;
    QString m_fileName;
    std::shared_ptr<Shared> m_shared;
};

} // namespace ini
