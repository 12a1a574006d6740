/*
 * Turns the bytes of an INI file into a list of lines and that list back into bytes. Each line
 * keeps its exact text and line end beside a parsed kind, name and value. Look-ups work on the
 * parsed fields and serialize() joins only text and line ends, so every edit has to change both
 * sides together. Sections are not objects of their own: a section is its header's index plus the
 * lines up to the next header, so an index is good only until lines are inserted or erased. Edits
 * come one at a time or as a batch merged in one pass.
 */
#include "platform/ini/IniFile.h"

#include "platform/rtl/NumberText.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

namespace ini {

namespace {

// Whole input at once (a cut-off sequence is an error, not pending state), and a byte-order
// mark inside the text is kept as text.
constexpr QStringDecoder::Flags kDecodeFlags =
    QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;

// CP1252 code points for bytes 0x80..0x9F; the rest of the page equals Latin-1.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Each byte gives exactly one UTF-16 unit, so the result is sized once and filled by index. Every
// byte has a code point, so this decoding cannot fail and can serve as the last resort.
QString decodeCp1252(QByteArrayView bytes)
{
    QString out;
    out.resize(bytes.size());
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and miss the range test. As
        // unsigned, 0x80 gives index 0 and U+20AC, while 0xE9 lies outside the table's range and
        // becomes U+00E9.
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = (b >= 0x80 && b <= 0x9F) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return out;
}

// A file edited by versions of both kinds: each line that is valid UTF-8 is read as UTF-8,
// every other line as CP1252, so neither kind of text is garbled.
QString decodeMixed(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    qsizetype start = 0;
    while (start < bytes.size()) {
        // Splitting raw bytes at CR and LF before decoding is sound because neither byte occurs
        // inside a multi-byte UTF-8 sequence or stands for anything else in CP1252.
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        const QByteArrayView line = QByteArrayView(bytes).sliced(start, end - start);
        // A new decoder for each line, so an error in one line does not count against the next.
        QStringDecoder dec(QStringDecoder::Utf8, kDecodeFlags);
        // The call gives only a lazy result; the conversion to QString does the decoding.
        // hasError() therefore has a meaning only after this statement, and holding the result in
        // an auto variable would break the test below.
        const QString asUtf8 = dec(line);
        out += dec.hasError() ? decodeCp1252(line) : asUtf8;
        qsizetype next = end;
        // Line-end bytes are copied one for one, a whole run at a time, so empty lines and mixed
        // line ends reach parse() unchanged.
        while (next < bytes.size() && (bytes[next] == '\n' || bytes[next] == '\r'))
            out += QLatin1Char(bytes[next++]);
        start = next;
    }
    return out;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Takes off spaces and tabs only, where QString::trimmed() would also remove other white space
// such as a no-break space. "  a b\t" gives "a b"; a text of blanks alone gives an empty string,
// as the second loop stops where the first one did.
QString trimBlanks(QStringView s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && isBlank(s[a]))
        ++a;
    while (b > a && isBlank(s[b - 1]))
        --b;
    return s.mid(a, b - a).toString();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasLineBreak(const QString &s)
{
    return s.contains(u'\n') || s.contains(u'\r');
}

// Refuses names that parse() would not read back as they were given: a key "a=b" would come back
// as "a", ";a" as a comment, "[a" as a header, and outer blanks would be trimmed away. A value may
// have outer blanks; they are stored in the line's text but not in the parsed value.
void checkWritable(const QString &section, const QString &key, const QString &value)
{
    if (hasLineBreak(section) || section.contains(u']') || trimBlanks(section) != section || section.isEmpty())
        throw IniError(QStringLiteral("Invalid section name '%1'").arg(section));
    if (hasLineBreak(key) || key.contains(u'=') || key.isEmpty() || trimBlanks(key) != key || key.startsWith(u';') ||
        key.startsWith(u'['))
        throw IniError(QStringLiteral("Invalid key name '%1'").arg(key));
    if (hasLineBreak(value))
        throw IniError(QStringLiteral("Value for '%1' contains a line break").arg(key));
}

// Names matched without regard to case, as sameName matches them, for look-ups by hash.
QString nameId(const QString &name)
{
    return name.toCaseFolded();
}

} // namespace

// A mark decides the encoding at once. Without one, the whole input is tried as UTF-8, and only an
// error there leads to the decoding line by line. The decoders are told to keep a mark as text,
// which is why it is cut off by hand: three bytes for UTF-8, two for UTF-16.
QString decodeText(const QByteArray &bytes, IniDocument::Encoding *encoding)
{
    IniDocument::Encoding found = IniDocument::Encoding::Utf8;
    QString text;
    // Exactly one byte-order mark is taken off; a second one is text and stays.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        found = IniDocument::Encoding::Utf8Bom;
        QStringDecoder dec(QStringDecoder::Utf8, kDecodeFlags);
        text = dec(QByteArrayView(bytes).sliced(3));
    } else if (bytes.startsWith("\xFF\xFE")) {
        found = IniDocument::Encoding::Utf16Le;
        QStringDecoder dec(QStringDecoder::Utf16LE, kDecodeFlags);
        text = dec(QByteArrayView(bytes).sliced(2));
    } else {
        QStringDecoder dec(QStringDecoder::Utf8, kDecodeFlags);
        text = dec(bytes);
        if (dec.hasError()) {
            // One invalid line is enough for the file to be reported as CP1252, even if its other
            // lines were read as UTF-8.
            found = IniDocument::Encoding::Cp1252;
            text = decodeMixed(bytes);
        }
    }
    if (encoding)
        *encoding = found;
    return text;
}

// The source encoding decides only about the mark. Text read as CP1252 or UTF-16 also leaves here
// as UTF-8, so the first save converts such a file.
QByteArray encodeText(const QString &text, IniDocument::Encoding source)
{
    QByteArray out = text.toUtf8();
    // Text that begins with U+FEFF gets a mark in front, or reading it back would take that
    // character for the mark and lose it.
    if (source == IniDocument::Encoding::Utf8Bom || text.startsWith(QChar(0xFEFF)))
        out.prepend("\xEF\xBB\xBF");
    return out;
}

// Replaces whatever the document held. A line's kind is judged on a trimmed copy while its text
// stays verbatim, and the order of the tests matters: "; a=b" is a comment although it contains an
// equals sign.
void IniDocument::parse(const QByteArray &bytes)
{
    m_lines.clear();
    m_defaultEol = QStringLiteral("\r\n");
    const QString text = decodeText(bytes, &m_encoding);

    bool eolSeen = false;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // Text that finishes with a line end gives no extra empty line: "a\n" is one line, and empty
    // input is none.
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        Line line;
        line.text = text.mid(start, end - start);
        qsizetype next = end;
        if (end < n) {
            // CR followed by LF is one line end, any other CR or LF is one by itself. "\n\r"
            // therefore ends two lines, the second of them empty.
            if (text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n')
                next = end + 2;
            else
                next = end + 1;
            line.eol = text.mid(end, next - end);
            if (!eolSeen) {
                // The first line end in the text becomes the one for lines added later; a text
                // without any keeps the CR LF set above.
                m_defaultEol = line.eol;
                eolSeen = true;
            }
        }
        const QString t = trimBlanks(line.text);
        if (t.isEmpty()) {
            line.kind = Kind::Blank;
        } else if (t.startsWith(u';')) {
            line.kind = Kind::Comment;
        } else if (t.startsWith(u'[')) {
            line.kind = Kind::Section;
            // "[ Main ] x" has its bracket at 7, so six characters from 1 are taken and trimmed to
            // "Main"; what follows the bracket stays only in the text. Without a closing bracket
            // the length is -1, which takes the rest of the line.
            const qsizetype close = t.indexOf(u']');
            line.name = trimBlanks(QStringView(t).mid(1, close < 0 ? -1 : close - 1));
        } else if (const qsizetype eq = line.text.indexOf(u'='); eq >= 0) {
            line.kind = Kind::Key;
            // The first equals sign divides the line, so "a=b=c" is key "a" with value "b=c".
            line.name = trimBlanks(QStringView(line.text).left(eq));
            line.value = trimBlanks(QStringView(line.text).mid(eq + 1));
        } else {
            // A line without an equals sign is kept and written back but is never found as a key.
            // It still counts when the place for a new key is chosen.
            line.kind = Kind::Other;
        }
        m_lines.push_back(std::move(line));
        start = next;
    }
}

QByteArray IniDocument::serialize() const
{
    QString text;
    for (const Line &l : m_lines) {
        text += l.text;
        text += l.eol;
    }
    return encodeText(text, m_encoding);
}

// Gives the index of the first header with this name, or -1. Later sections of the same name are
// not reached through it.
int IniDocument::findSection(const QString &section) const
{
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Kind::Section && sameName(m_lines[i].name, section))
            return static_cast<int>(i);
    return -1;
}

// For a header at 2 and the next one at 6 this gives 6, so the section's own lines are 3 to 5. For
// the last section it is the number of lines.
int IniDocument::sectionEnd(int header) const
{
    size_t i = static_cast<size_t>(header) + 1;
    while (i < m_lines.size() && m_lines[i].kind != Kind::Section)
        ++i;
    return static_cast<int>(i);
}

// The header must be a valid index from findSection(). The search stops at the next header, so
// keys under a repeated section of the same name are not found.
int IniDocument::findKey(int header, const QString &key) const
{
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (m_lines[i].kind == Kind::Key && sameName(m_lines[i].name, key))
            return i;
    return -1;
}

bool IniDocument::sectionExists(const QString &section) const
{
    return findSection(section) >= 0;
}

bool IniDocument::valueExists(const QString &section, const QString &key) const
{
    const int h = findSection(section);
    return h >= 0 && findKey(h, key) >= 0;
}

QString IniDocument::readString(const QString &section, const QString &key, const QString &def) const
{
    const int h = findSection(section);
    if (h < 0)
        return def;
    // A key that is present with an empty value gives the empty string; the default is only for a
    // missing key or section.
    const int k = findKey(h, key);
    return k < 0 ? def : m_lines[k].value;
}

// Lists every header, repeated names included, unlike entries(), which reports a name once.
QStringList IniDocument::sectionNames() const
{
    QStringList names;
    for (const Line &l : m_lines)
        if (l.kind == Kind::Section)
            names.append(l.name);
    return names;
}

QStringList IniDocument::keyNames(const QString &section) const
{
    QStringList names;
    const int h = findSection(section);
    if (h < 0)
        return names;
    const int end = sectionEnd(h);
    for (int i = h + 1; i < end; ++i)
        if (m_lines[i].kind == Kind::Key)
            names.append(m_lines[i].name);
    return names;
}

QString IniDocument::newLineEol() const
{
    return m_defaultEol;
}

// Only the last line can lack a line end. Unless it gets one before another line follows, "a=1"
// and "b=2" would be written as "a=1b=2".
void IniDocument::ensureLastLineEnded()
{
    if (!m_lines.empty() && m_lines.back().eol.isEmpty())
        m_lines.back().eol = newLineEol();
}

void IniDocument::writeString(const QString &section, const QString &key, const QString &value)
{
    // Checked before the first change, so a refused name or value leaves the document as it was.
    checkWritable(section, key, value);
    int h = findSection(section);
    if (h < 0) {
        // This has to come before the header is appended, as it works on whatever line is last.
        ensureLastLineEnded();
        Line header;
        header.kind = Kind::Section;
        header.text = QLatin1Char('[') + section + QLatin1Char(']');
        header.name = section;
        header.eol = newLineEol();
        m_lines.push_back(header);
        h = static_cast<int>(m_lines.size()) - 1;
    }
    const int k = findKey(h, key);
    if (k >= 0) {
        Line &l = m_lines[k];
        // Keep the key exactly as the file spells it; only the value changes.
        const qsizetype eq = l.text.indexOf(u'=');
        // Everything up to and including the equals sign stays: writing "y" over "Name = x" gives
        // "Name =y". The line end is a separate field and is not touched.
        l.text = l.text.left(eq + 1) + value;
        // Trimmed as parse() would do it, so a reader gets the same value now as after a reload.
        l.value = trimBlanks(value);
        return;
    }
    // A new key goes after the section's last key, before trailing blank lines and comments.
    int insertAt = h + 1;
    const int end = sectionEnd(h);
    for (int i = h + 1; i < end; ++i)
        if (m_lines[i].kind == Kind::Key || m_lines[i].kind == Kind::Other)
            insertAt = i + 1;
    Line line;
    line.kind = Kind::Key;
    line.text = key + QLatin1Char('=') + value;
    line.name = key;
    line.value = trimBlanks(value);
    line.eol = newLineEol();
    if (insertAt == static_cast<int>(m_lines.size())) {
        ensureLastLineEnded();
    }
    m_lines.insert(m_lines.begin() + insertAt, std::move(line));
}

bool IniDocument::deleteKey(const QString &section, const QString &key)
{
    const int h = findSection(section);
    if (h < 0)
        return false;
    const int k = findKey(h, key);
    if (k < 0)
        return false;
    // Only the first match goes. If the same key stands again further down the section, that line
    // becomes the one readers see.
    m_lines.erase(m_lines.begin() + k);
    return true;
}

// Removes every section of this name, each from its header up to the next one, comments and blank
// lines included. The search starts afresh after each removal because the indexes have moved.
bool IniDocument::eraseSection(const QString &section)
{
    bool any = false;
    for (int h = findSection(section); h >= 0; h = findSection(section)) {
        m_lines.erase(m_lines.begin() + h, m_lines.begin() + sectionEnd(h));
        any = true;
    }
    return any;
}

// Keys before the first header are left out, since reading starts as false. For "[A] x=1 x=2 [a]
// y=3", each on its own line, only x=1 comes out: the second x is a repeat, and the second header
// is the same name in another case.
std::vector<IniDocument::Entry> IniDocument::entries() const
{
    std::vector<Entry> out;
    QSet<QString> sectionsSeen;
    QSet<QString> keysSeen;
    bool reading = false; // inside the first section of its name
    QString section;
    for (const Line &l : m_lines) {
        if (l.kind == Kind::Section) {
            const QString id = nameId(l.name);
            reading = !sectionsSeen.contains(id);
            sectionsSeen.insert(id);
            section = l.name;
            keysSeen.clear();
        } else if (l.kind == Kind::Key && reading) {
            const QString id = nameId(l.name);
            if (keysSeen.contains(id))
                continue;
            keysSeen.insert(id);
            out.push_back({section, l.name, l.value});
        }
    }
    return out;
}

void IniDocument::applyChanges(const std::vector<Change> &changes)
{
    // All writes are checked before anything else, so an IniError leaves the document untouched.
    // Deletions need no check because they put no text into the file.
    for (const Change &c : changes)
        if (!c.remove)
            checkWritable(c.section, c.key, c.value);

    // One change per key: the last write, or a deletion, which comes after every write.
    struct Pending
    {
        // Points into the caller's vector, which must stay unchanged during the call.
        const Change *change = nullptr;
        bool done = false;
    };
    struct SectionChanges
    {
        QHash<QString, size_t> keys; // key id -> index in pending
        std::vector<size_t> order; // in the order their first change came
    };
    std::vector<Pending> pending;
    QHash<QString, SectionChanges> bySection;
    QStringList sectionOrder; // section ids in the order their first change came
    for (const Change &c : changes) {
        const QString sectionId = nameId(c.section);
        auto sectionIt = bySection.find(sectionId);
        if (sectionIt == bySection.end()) {
            sectionIt = bySection.insert(sectionId, {});
            sectionOrder.append(sectionId);
        }
        const QString keyId = nameId(c.key);
        const auto known = sectionIt->keys.constFind(keyId);
        if (known == sectionIt->keys.constEnd()) {
            sectionIt->keys.insert(keyId, pending.size());
            sectionIt->order.push_back(pending.size());
            pending.push_back({&c, false});
        } else if (c.remove || !pending[*known].change->remove) {
            // A later change replaces the earlier one unless that would turn a deletion back into
            // a write. Writes of 1 and then 2 leave 2; a write, a deletion and another write leave
            // the deletion. The key keeps the place of its first change in the order.
            pending[*known].change = &c;
        }
    }

    // One pass: values replaced and keys dropped in place; where each section's last key or
    // other line is, new keys go after it.
    QSet<QString> sectionsSeen;
    QHash<QString, int> insertAfter; // section id -> line after which its new keys go
    // Lines are only marked here, not erased, so the line numbers collected in insertAfter stay
    // right until the new list is built.
    std::vector<bool> dropped(m_lines.size(), false);
    {
        const SectionChanges *current = nullptr;
        QString currentId;
        QSet<QString> keysSeen;
        for (size_t i = 0; i < m_lines.size(); ++i) {
            Line &l = m_lines[i];
            if (l.kind == Kind::Section) {
                currentId = nameId(l.name);
                current = nullptr;
                keysSeen.clear();
                // In a repeated section no change applies: current stays null, and the lines below
                // are skipped up to the next header.
                if (sectionsSeen.contains(currentId))
                    continue;
                sectionsSeen.insert(currentId);
                // Starts at the header itself, so new keys of a section without any key go
                // directly under it.
                insertAfter.insert(currentId, int(i));
                const auto it = bySection.constFind(currentId);
                if (it != bySection.constEnd())
                    current = &*it;
                continue;
            }
            if (!current)
                continue;
            if (l.kind == Kind::Other)
                insertAfter[currentId] = int(i);
            if (l.kind != Kind::Key)
                continue;
            // Moves on for repeated keys and for keys about to be dropped too, so a new key goes
            // after the last key line the section had before the deletions.
            insertAfter[currentId] = int(i);
            const QString keyId = nameId(l.name);
            if (keysSeen.contains(keyId))
                continue;
            keysSeen.insert(keyId);
            const auto it = current->keys.constFind(keyId);
            if (it == current->keys.constEnd())
                continue;
            Pending &p = pending[*it];
            // Set for deletions as well as writes. What is still not done after the pass is a key
            // the file lacks.
            p.done = true;
            if (p.change->remove) {
                dropped[i] = true;
            } else {
                // Keep the key exactly as the file spells it; only the value changes.
                const qsizetype eq = l.text.indexOf(u'=');
                l.text = l.text.left(eq + 1) + p.change->value;
                l.value = trimBlanks(p.change->value);
            }
        }
    }

    auto newKey = [this](const Change &c) {
        Line line;
        line.kind = Kind::Key;
        line.text = c.key + QLatin1Char('=') + c.value;
        line.name = c.key;
        line.value = trimBlanks(c.value);
        line.eol = newLineEol();
        return line;
    };
    // New keys of the sections the file has, after the line found for each.
    std::vector<std::vector<Line>> after(m_lines.size());
    std::vector<Line> appended;
    for (const Pending &p : pending) {
        // A deletion of a key the file lacks needs nothing further.
        if (p.done || p.change->remove)
            continue;
        const auto at = insertAfter.constFind(nameId(p.change->section));
        if (at != insertAfter.constEnd())
            after[size_t(*at)].push_back(newKey(*p.change));
    }
    // New sections at the end, in the order of their first write, each with its keys.
    for (const QString &sectionId : sectionOrder) {
        if (sectionsSeen.contains(sectionId))
            continue;
        // The header is made just before the first key that is written, so a section with nothing
        // but deletions adds no empty header.
        bool headed = false;
        for (const size_t index : bySection.value(sectionId).order) {
            const Pending &p = pending[index];
            if (p.change->remove)
                continue;
            if (!headed) {
                Line header;
                header.kind = Kind::Section;
                header.text = QLatin1Char('[') + p.change->section + QLatin1Char(']');
                header.name = p.change->section;
                header.eol = newLineEol();
                appended.push_back(std::move(header));
                headed = true;
            }
            appended.push_back(newKey(*p.change));
        }
    }
    std::vector<Line> lines;
    lines.reserve(m_lines.size() + appended.size() + pending.size());
    // Works on the new list, whose last line may differ from the old one if that was dropped.
    auto endLast = [&] {
        if (!lines.empty() && lines.back().eol.isEmpty())
            lines.back().eol = newLineEol();
    };
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (!after[i].empty()) {
            // A key added after the last line ends that line first, even when it goes.
            if (m_lines[i].eol.isEmpty())
                m_lines[i].eol = newLineEol();
        }
        if (!dropped[i])
            lines.push_back(std::move(m_lines[i]));
        for (Line &added : after[i])
            lines.push_back(std::move(added));
    }
    if (!appended.empty()) {
        endLast();
        for (Line &added : appended)
            lines.push_back(std::move(added));
    }
    // The old lines were moved from while the new list was built, so m_lines holds usable content
    // again only after this.
    m_lines = std::move(lines);
}

} // namespace ini
