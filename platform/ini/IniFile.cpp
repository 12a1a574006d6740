/*
 * Gives the handles on one settings file a common in-memory document and saves it by merging, not
 * by overwriting. Reads and writes touch only that document; updateFile() reads the file again
 * under a lock, works out which values differ from what the writer knew, puts those into the fresh
 * copy and replaces the file. Two process-wide tables carry this: one finds the live document for
 * a path, the other remembers the values the file was known to hold and outlasts the handles. A
 * file that could not be read leaves an empty document with an error text, which blocks every
 * save.
 */
#include "platform/ini/IniFile.h"

#include "platform/rtl/NumberText.h"
#include "platform/rtl/ReadOnlyFile.h"
#include "platform/rtl/UserFile.h"
#include "platform/rtl/UserFileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>

namespace ini {

// The state all handles on one file have in common. A non-empty loadError means doc is empty
// because reading failed, not because the file was; modified tells that doc has edits not yet
// saved.
struct IniFile::Shared
{
    QString path;
    IniDocument doc;
    QString loadError;
    bool modified = false;
};

namespace {

QMutex g_cacheMutex;
// Holds weak pointers, so the handles alone keep a document alive and the table does not.
QHash<QString, std::weak_ptr<IniFile::Shared>> &cache()
{
    static QHash<QString, std::weak_ptr<IniFile::Shared>> c;
    return c;
}

// What this process knows each file held, for the writers that keep no knowledge of their own.
QHash<QString, KnownValues> &processKnown()
{
    static QHash<QString, KnownValues> known;
    return known;
}

// A line break cannot occur in a name read from a file, so it keeps the two parts apart: section
// "ab" with key "c" and section "a" with key "bc" get different ids.
QString valueId(const QString &section, const QString &key)
{
    return section.toCaseFolded() + u'\n' + key.toCaseFolded();
}

// Different spellings of the path of an existing file lead to one key. A missing file has no
// canonical path, so its absolute path is used.
QString cacheKey(const QString &fileName)
{
    const QFileInfo fi(fileName);
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? fi.absoluteFilePath() : canonical;
}

// The file's bytes, refused when they cannot be read whole; a missing file reads as none.
bool readBytes(const QString &fileName, QByteArray &bytes, QString &error)
{
    QFile f(fileName);
    if (!f.exists())
        return true;
    // A pipe or device under the settings name would block or never end: refused before opening.
    if (rtl::ExistsButIsNotARegularFile(fileName)) {
        error =
            QStringLiteral("Unable to read settings file %1: %2").arg(fileName, rtl::NotARegularFileReason(fileName));
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Unable to read settings file %1: %2").arg(fileName, f.errorString());
        return false;
    }
    // Asks for one byte more than the limit, so a file that is too large, or grew after it was
    // opened, shows itself by the length read and is refused instead of cut off.
    bytes = f.read(kMaxIniFileBytes + 1);
    if (f.size() > kMaxIniFileBytes || bytes.size() > kMaxIniFileBytes) {
        error = QStringLiteral("Settings file %1 is larger than %2 bytes").arg(fileName).arg(kMaxIniFileBytes);
        return false;
    }
    // read() returns what it got before a failure, so the error state has to be checked before the
    // bytes count as the whole file.
    if (f.error() != QFileDevice::NoError) {
        error = QStringLiteral("Unable to read settings file %1: %2").arg(fileName, f.errorString());
        return false;
    }
    return true;
}

// Always returns an object. On failure the reason is in loadError and the document stays empty.
std::shared_ptr<IniFile::Shared> load(const QString &fileName)
{
    auto shared = std::make_shared<IniFile::Shared>();
    shared->path = fileName;
    QByteArray bytes;
    if (readBytes(fileName, bytes, shared->loadError))
        shared->doc.parse(bytes);
    return shared;
}

} // namespace

IniFile::IniFile(const QString &fileName) : m_fileName(fileName)
{
    // Held through both look-up and load, so two threads opening the same file cannot each create
    // a document for it.
    QMutexLocker lock(&g_cacheMutex);
    const QString key = cacheKey(fileName);
    // An unknown path gives an empty weak pointer and a closed document an expired one; both lock
    // to null and lead to a fresh load.
    m_shared = cache().value(key).lock();
    if (!m_shared) {
        m_shared = load(fileName);
        cache().insert(key, m_shared);
        if (m_shared->loadError.isEmpty())
            processKnown()[key].noteRead(*this);
    }
}

IniFile::~IniFile()
{
    QMutexLocker lock(&g_cacheMutex);
    const QString key = cacheKey(m_fileName);
    // Must come before the expired() test, as this handle's own reference would keep the document
    // alive. Nothing is saved here: when the last handle goes, unsaved edits go with it.
    m_shared.reset();
    auto it = cache().find(key);
    if (it != cache().end() && it->expired())
        cache().erase(it);
}

QString IniFile::loadError() const
{
    return m_shared->loadError;
}

// Records only the first default taken for a key, and none for a key already known from the file,
// so later reads with another default change nothing.
void IniFile::noteTaken(const QString &section, const QString &key, const QString &value) const
{
    QMutexLocker lock(&g_cacheMutex);
    KnownValues &known = processKnown()[cacheKey(m_fileName)];
    const QString id = valueId(section, key);
    if (!known.m_values.contains(id) && !known.m_taken.contains(id))
        known.m_taken.insert(id, value);
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    // Presence is tested separately because a stored value may equal the default, and only a
    // missing key may be noted as taken.
    if (!m_shared->doc.valueExists(section, key)) {
        noteTaken(section, key, def);
        return def;
    }
    return m_shared->doc.readString(section, key, def);
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    if (!m_shared->doc.valueExists(section, key)) {
        // Noted in the same text form writeInteger() stores, so that updateFile() can recognise
        // the default when it is written back.
        noteTaken(section, key, rtl::IntToStr(def));
        return def;
    }
    const QString s = m_shared->doc.readString(section, key, QString());
    if (s.isEmpty())
        return def;
    int32_t v;
    return rtl::TryStrToInt(s, v) ? v : def;
}

// Any number other than 0 counts as true, and text that is not a number gives the default. The
// default passes on as 1 or 0, the same texts writeBool() stores.
bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

// Changes memory only; the file follows with updateFile(). If the document throws IniError, the
// modified flag is not reached and keeps its state.
void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    m_shared->doc.writeString(section, key, value);
    m_shared->modified = true;
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, rtl::IntToStr(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::deleteKey(const QString &section, const QString &key)
{
    const bool done = m_shared->doc.deleteKey(section, key);
    // Combined with the old flag, so a deletion that finds nothing does not hide an earlier edit.
    m_shared->modified |= done;
    return done;
}

bool IniFile::eraseSection(const QString &section)
{
    const bool done = m_shared->doc.eraseSection(section);
    m_shared->modified |= done;
    return done;
}

bool IniFile::sectionExists(const QString &section) const
{
    return m_shared->doc.sectionExists(section);
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return m_shared->doc.valueExists(section, key);
}

QStringList IniFile::readSection(const QString &section) const
{
    return m_shared->doc.keyNames(section);
}

QStringList IniFile::readSections() const
{
    return m_shared->doc.sectionNames();
}

bool IniFile::isModified() const
{
    return m_shared->modified;
}

void KnownValues::noteRead(const IniFile &file)
{
    // A failed read does not use up the one read that counts; a later successful one can still
    // fill the values.
    if (m_read || !file.loadError().isEmpty())
        return;
    m_read = true;
    for (IniDocument::Entry &e : file.m_shared->doc.entries()) {
        const QString id = valueId(e.section, e.key);
        m_values.insert(id, {std::move(e.section), std::move(e.key), std::move(e.value)});
    }
}

bool IniFile::updateFile(QString *error)
{
    if (!m_shared->modified)
        return true;
    KnownValues *known = nullptr;
    {
        QMutexLocker lock(&g_cacheMutex);
        known = &processKnown()[cacheKey(m_fileName)];
    }
    return updateFile(*known, error);
}

// Every return with false comes before the document and its modified flag are replaced, so the
// edits stay in memory and the save can be tried again.
bool IniFile::updateFile(KnownValues &known, QString *error)
{
    if (!m_shared->modified)
        return true;
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!m_shared->loadError.isEmpty())
        return fail(m_shared->loadError + QStringLiteral("; the file was left unchanged."));
    const QFileInfo fi(m_fileName);
    if (!QDir().mkpath(fi.absolutePath()))
        return fail(QStringLiteral("Unable to create folder %1").arg(fi.absolutePath()));
    // No other writer reads or replaces the file from this one's read to its rename: each merges
    // over the file the one before it wrote.
    const rtl::UserFileLock lock(m_fileName);
    if (!lock.locked())
        return fail(QStringLiteral("Unable to lock settings file %1: %2; the file was left unchanged.")
                        .arg(m_fileName, lock.error()));
    rtl::RemoveStaleTemporaries(m_fileName);
    // The file as it is now, with only the values changed here put into it.
    const bool fileThere = QFileInfo::exists(m_fileName);
    QByteArray bytes;
    QString readError;
    if (!readBytes(m_fileName, bytes, readError))
        return fail(readError + QStringLiteral("; the file was left unchanged."));
    IniDocument merged;
    merged.parse(bytes);
    QSet<QString> inFile;
    for (const IniDocument::Entry &e : merged.entries())
        inFile.insert(valueId(e.section, e.key));
    // Makes a later noteRead() return at once, so it cannot mix its values with those recorded by
    // this save.
    known.m_read = true;
    const KnownValues &process = processKnown()[cacheKey(m_fileName)];
    QSet<QString> kept;
    std::vector<IniDocument::Change> changes;
    for (IniDocument::Entry &e : m_shared->doc.entries()) {
        const QString id = valueId(e.section, e.key);
        kept.insert(id);
        // Only what this writer changed: a value as it was read is left as the file holds it now,
        // deleted meanwhile included; a value it set for a key the file lacked when it was read
        // is its own. The default it read for such a key, written back unchanged, only fills the
        // gap where the file still lacks the key. A file removed meanwhile gets this writer's
        // values again.
        bool changed = !fileThere;
        // If the value was read as 1 and is still 1 here, a 2 now in the file stays. If it is 3
        // here, 3 is written over it.
        if (const auto was = known.m_values.constFind(id); was != known.m_values.constEnd()) {
            changed = changed || was->value != e.value;
        } else {
            // The writer's own note of a default goes before the process's. If there is neither,
            // the value was set here and counts as changed. With a default of 5 written back as 5,
            // a 7 that has since come into the file is kept.
            const QString *taken = nullptr;
            if (const auto own = known.m_taken.constFind(id); own != known.m_taken.constEnd())
                taken = &own.value();
            else if (const auto read = process.m_taken.constFind(id); read != process.m_taken.constEnd())
                taken = &read.value();
            changed = changed || !taken || *taken != e.value || !inFile.contains(id);
        }
        if (!changed)
            continue;
        changes.push_back({std::move(e.section), std::move(e.key), std::move(e.value), false});
    }
    // A key known from before but gone from this document was deleted here. Keys that only the
    // file has are unknown to this writer and stay.
    for (auto it = known.m_values.constBegin(); it != known.m_values.constEnd(); ++it)
        if (!kept.contains(it.key()) && inFile.contains(it.key()))
            changes.push_back({it->section, it->key, QString(), true});
    merged.applyChanges(changes);
    // What this writer now knows the file holds: the file as written.
    QHash<QString, KnownValues::Value> written;
    for (IniDocument::Entry &e : merged.entries()) {
        const QString id = valueId(e.section, e.key);
        written.insert(id, {std::move(e.section), std::move(e.key), std::move(e.value)});
    }
    const QByteArray text = merged.serialize();
    // Bytes are compared, not values, so a file whose encoding changes is rewritten even if no
    // value did. The second test creates a missing file when there is nothing to put in it, as
    // both sides are then empty.
    if (text != bytes || !QFileInfo::exists(m_fileName)) {
        // A file marked read-only, or one this user may not write, is refused, not replaced.
        if (rtl::FileIsReadOnly(m_fileName))
            return fail(QStringLiteral("The settings file %1 is read-only").arg(m_fileName));
        const rtl::FileWriteResult result = rtl::WriteFileAtomically(m_fileName, text);
        if (!result)
            return fail(QStringLiteral("Unable to write settings file %1: %2").arg(m_fileName, result.reason));
    }
    // What this process wrote is what it knows the file holds, also for its other writers.
    KnownValues &processWriters = processKnown()[cacheKey(m_fileName)];
    // A writer with its own knowledge passes on only what this save changed against it. This must
    // happen before its old values are replaced below, since they are what the comparison uses.
    if (&processWriters != &known) {
        for (auto it = written.constBegin(); it != written.constEnd(); ++it)
            if (known.m_values.value(it.key()).value != it->value || !known.m_values.contains(it.key()))
                processWriters.m_values.insert(it.key(), *it);
        for (auto it = known.m_values.constBegin(); it != known.m_values.constEnd(); ++it)
            if (!written.contains(it.key()))
                processWriters.m_values.remove(it.key());
    }
    known.m_values = std::move(written);
    // All handles on the file now see the merged state, with values that other writers had put
    // there.
    m_shared->doc = std::move(merged);
    m_shared->modified = false;
    return true;
}

bool IniFile::createEmpty(const QString &fileName, QString *error)
{
    if (QFileInfo::exists(fileName))
        return true;
    const QFileInfo fi(fileName);
    if (!QDir().mkpath(fi.absolutePath())) {
        if (error)
            *error = QStringLiteral("Unable to create folder %1").arg(fi.absolutePath());
        return false;
    }
    QFile f(fileName);
    // NewOnly makes the open fail if the file has appeared since the check above, so its content
    // is not cut to nothing. The check after a failure then counts that file as success.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFileInfo::exists(fileName))
            return true;
        if (error)
            *error = QStringLiteral("Unable to create settings file %1: %2").arg(fileName, f.errorString());
        return false;
    }
    return true;
}

} // namespace ini
