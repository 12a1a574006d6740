#include "dialogs/StyleStringList.h"

#include "model/TextHelpers.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UserFile.h"
#include "platform/rtl/UserFileLock.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The companions of a style-sets file: the temporary file is written first, the backup keeps
// the file it replaces.
struct RotationNames
{
    QString file;
    QString temp;
    QString backup;
};

RotationNames rotationNames(const QString &fileName)
{
    const QString local = rtl::ToLocalPath(fileName);
    const QString folder = rtl::ExtractFilePath(local);
    const QString name = rtl::ExtractFileName(local);
    return {local, folder + rtl::ChangeFileExt(name, QStringLiteral(".tmp")),
            folder + rtl::ChangeFileExt(name, QStringLiteral(".~ini"))};
}

QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(path);
}

bool pathExists(const QString &path)
{
    struct stat st;
    return ::lstat(nativeName(path).constData(), &st) == 0;
}

[[noreturn]] void raiseWithCode(const QString &message, int code)
{
    // The code for those who look it up, the system's own words for the user.
    throw StyleFileError(message + QStringLiteral(" - Error ") + QString::number(code) + QStringLiteral(": ") +
                         qt_error_string(code));
}

void requireName(const QString &fileName)
{
    if (fileName.isEmpty())
        throw StyleFileError(QStringLiteral("No style-sets file is named."));
}

// A file shared by several users keeps its group, access rights, ACL and other attributes when
// it is replaced (its owner too where the writer may give it): a colleague's save must not take
// it from the team. 0 or the system's error code.
int keepAttributes(int fd, const QString &previous)
{
    struct stat st;
    if (::stat(nativeName(previous).constData(), &st) != 0)
        return 0;
    return rtl::GiveFileAttributesOf(previous, fd);
}

// Writes the temporary file new, never through a name planted there before (a link to some
// other file); 0 or the system's error code.
int writeTemp(const RotationNames &names, const QByteArray &bytes)
{
    const QByteArray temp = nativeName(names.temp);
    if (::unlink(temp.constData()) != 0 && errno != ENOENT)
        return errno;
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    int code = keepAttributes(fd, names.file);
    qsizetype done = 0;
    while (code == 0 && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n == 0 || errno != EINTR)
            code = n == 0 ? EIO : errno;
    }
    // On disk before the rename makes it the live file, so a crash cannot leave it empty.
    if (code == 0 && ::fsync(fd) != 0)
        code = errno;
    if (::close(fd) != 0 && code == 0)
        code = errno;
    // A part-written file is no copy of anything: it goes, and the file it was to replace stays.
    if (code != 0)
        (void)::unlink(temp.constData());
    return code;
}

// A pipe would wait in open() for a writer and a device never ends: neither is read.
void refuseIfNotAFile(const QString &message, const QString &path)
{
    if (rtl::ExistsButIsNotARegularFile(path))
        throw StyleFileError(message + QStringLiteral(" - ") + rtl::NotARegularFileReason(path));
}

// Reads a whole file of at most kMaxStyleFileBytes; 0, EFBIG for a larger file, or the system's
// error code.
int readCapped(const QString &path, QByteArray &bytes)
{
    const int fd = ::open(nativeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    bytes.clear();
    int code = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            code = errno;
            break;
        }
        if (bytes.size() + n > kMaxStyleFileBytes) {
            code = EFBIG;
            break;
        }
        bytes.append(buffer, n);
    }
    ::close(fd);
    return code;
}

// The written temporary file takes the place of the file; the previous file becomes the backup.
// The backup is made as a second name of the previous file where the file system allows, so the
// live file is never missing: the rename over it replaces it in one step.
void rotate(const RotationNames &names)
{
    if (pathExists(names.backup) && ::unlink(nativeName(names.backup).constData()) != 0)
        raiseWithCode(QStringLiteral("Unable to delete old backup file - ") + names.backup, errno);
    if (pathExists(names.file) &&
        ::link(nativeName(names.file).constData(), nativeName(names.backup).constData()) != 0 &&
        ::rename(nativeName(names.file).constData(), nativeName(names.backup).constData()) != 0)
        raiseWithCode(QStringLiteral("Unable to create backup file - ") + names.backup, errno);
    if (::rename(nativeName(names.temp).constData(), nativeName(names.file).constData()) != 0)
        raiseWithCode(QStringLiteral("Unable to rename temp file - ") + names.temp, errno);
}

int intField(const QString &text, int def)
{
    return rtl::StrToIntDef(text, def);
}

// The fields as the file table reads them; codes outside their type fall back as the cell
// records' readers do.
TZavStyleInfo readFields(QString rest, int position)
{
    TZavStyleInfo info;
    info.LineColor = intField(NextCommaField(rest), 0);
    const int point = intField(NextCommaField(rest), 0);
    info.PointStyle = point >= 0 && point < kPointStyleCount ? static_cast<TQyxPointStyle>(point) : qyxpsCross;
    const int line = intField(NextCommaField(rest), 0);
    info.LineStyle = line >= 0 && line <= 255 ? line : 0;
    info.LineWidth = intField(NextCommaField(rest), 1);
    info.FillStyle = intField(NextCommaField(rest), 4);
    info.StyleIndex = intField(NextCommaField(rest), position);
    NextCommaField(rest);
    info.PointText = NextCommaField(rest);
    return info;
}

} // namespace

bool IsStyleLine(const QString &line)
{
    return line.startsWith(QLatin1String("  "));
}

bool IsSetHeader(const QString &line)
{
    const QString head = StyleLineHead(line);
    return head.startsWith(u'[') && head.endsWith(u']');
}

QString StyleLineHead(const QString &line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? line : line.left(eq);
}

QString StyleLineRest(const QString &line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.mid(eq + 1);
}

QString StyleLineName(const QString &line)
{
    const QString head = StyleLineHead(line);
    if (IsStyleLine(line))
        return head.mid(2);
    if (IsSetHeader(line))
        return head.mid(1, head.size() - 2);
    return head;
}

int StyleLineIndex(const QString &line, int position)
{
    QString rest = StyleLineRest(line);
    if (!IsStyleLine(line))
        return intField(NextCommaField(rest), position);
    for (int i = 0; i < 5; ++i)
        NextCommaField(rest);
    return intField(NextCommaField(rest), position);
}

TZavStyleInfo ParseStyleLine(const QString &line, int position)
{
    return readFields(StyleLineRest(line), position);
}

void TStyleStringList::LoadFromFile(const QString &fileName)
{
    QByteArray bytes;
    refuseIfNotAFile(QStringLiteral("Unable to read style-sets file ") + fileName, rtl::ToLocalPath(fileName));
    const int code = readCapped(rtl::ToLocalPath(fileName), bytes);
    if (code == EFBIG)
        throw StyleFileError(
            QStringLiteral("The style-sets file %1 is larger than %2 bytes").arg(fileName).arg(kMaxStyleFileBytes));
    if (code != 0)
        raiseWithCode(QStringLiteral("Unable to read style-sets file ") + fileName, code);
    loadFromBytes(bytes);
}

void TStyleStringList::SaveToFile(const QString &fileName) const
{
    requireName(fileName);
    const RotationNames names = rotationNames(fileName);
    if (const int code = writeTemp(names, toBytes()))
        raiseWithCode(QStringLiteral("Unable to write temp file - ") + names.temp, code);
    rotate(names);
}

void TStyleStringList::SaveChangesToFile(const QString &fileName, const TStyleStringList &base)
{
    requireName(fileName);
    const RotationNames names = rotationNames(fileName);
    // The lock the settings take: no other session reads or replaces the file from this one's
    // read to its rename, so each merges over what the one before it wrote.
    const rtl::UserFileLock lock(names.file);
    if (!lock.locked())
        throw StyleFileError(QStringLiteral("Unable to lock style-sets file %1: %2; the file was left unchanged.")
                                 .arg(fileName, lock.error()));
    TStyleStringList merged(*this);
    if (pathExists(names.file)) {
        TStyleStringList now;
        now.LoadFromFile(fileName);
        now.prepareLoadedLines();
        merged = MergeStyleChanges(base, *this, now);
        merged.m_encoding = m_encoding;
    }
    if (const int code = writeTemp(names, merged.toBytes()))
        raiseWithCode(QStringLiteral("Unable to write temp file - ") + names.temp, code);
    rotate(names);
    *this = merged;
}

namespace {

// What a line of the list is, for the merge: a set by its name, a style by its set's name and
// its own, without regard to case; a line before any set by its text.
std::vector<QString> lineKeys(const TStyleStringList &lines)
{
    std::vector<QString> keys;
    keys.reserve(size_t(lines.count()));
    QString set;
    for (int i = 0; i < lines.count(); ++i) {
        const QString &line = lines[i];
        if (IsSetHeader(line)) {
            set = StyleLineName(line).toCaseFolded();
            keys.push_back(QStringLiteral("set\n") + set);
        } else if (IsStyleLine(line)) {
            keys.push_back(QStringLiteral("style\n") + set + u'\n' + StyleLineName(line).toCaseFolded());
        } else {
            keys.push_back(QStringLiteral("line\n") + line);
        }
    }
    return keys;
}

} // namespace

TStyleStringList MergeStyleChanges(const TStyleStringList &base, const TStyleStringList &mine,
                                   const TStyleStringList &now)
{
    const std::vector<QString> baseKeys = lineKeys(base), mineKeys = lineKeys(mine), nowKeys = lineKeys(now);
    QHash<QString, QString> baseLines, mineLines;
    for (int i = 0; i < base.count(); ++i)
        baseLines.insert(baseKeys[size_t(i)], base[i]);
    for (int i = 0; i < mine.count(); ++i)
        mineLines.insert(mineKeys[size_t(i)], mine[i]);
    // The file as it is now, less what was deleted here, with what was changed here.
    std::vector<std::pair<QString, QString>> merged;
    merged.reserve(size_t(now.count() + mine.count()));
    for (int i = 0; i < now.count(); ++i) {
        const QString &key = nowKeys[size_t(i)];
        const auto was = baseLines.constFind(key);
        const auto is = mineLines.constFind(key);
        if (was != baseLines.constEnd() && is == mineLines.constEnd())
            continue;
        const bool changedHere = is != mineLines.constEnd() && (was == baseLines.constEnd() || *was != *is);
        merged.emplace_back(key, changedHere ? *is : now[i]);
    }
    // What was added here (or changed here and deleted meanwhile) goes after the line it follows
    // here, so a new style joins its set and a new set keeps its styles.
    for (int i = 0; i < mine.count(); ++i) {
        const QString &key = mineKeys[size_t(i)];
        const auto was = baseLines.constFind(key);
        const bool added = was == baseLines.constEnd() || *was != mine[i];
        if (!added || std::any_of(merged.begin(), merged.end(), [&](const auto &entry) { return entry.first == key; }))
            continue;
        auto at = merged.begin();
        for (int before = i - 1; before >= 0; --before) {
            const QString &previous = mineKeys[size_t(before)];
            const auto found =
                std::find_if(merged.begin(), merged.end(), [&](const auto &entry) { return entry.first == previous; });
            if (found != merged.end()) {
                at = found + 1;
                // After the styles of the set it follows, when it starts a set of its own.
                if (IsSetHeader(mine[i]) && IsSetHeader(found->second))
                    while (at != merged.end() && IsStyleLine(at->second))
                        ++at;
                break;
            }
        }
        merged.insert(at, {key, mine[i]});
    }
    TStyleStringList result;
    for (const auto &entry : merged)
        result.add(entry.second);
    return result;
}

void TStyleStringList::RestoreFromFile(const QString &fileName, const QString &restoreFileName)
{
    requireName(fileName);
    const RotationNames names = rotationNames(fileName);
    // Copied byte for byte through the temporary file, so the file it replaces is kept as the
    // backup exactly as a save keeps it.
    QByteArray bytes;
    refuseIfNotAFile(QStringLiteral("Unable to copy backup file ") + restoreFileName + QStringLiteral(" to ") +
                         fileName,
                     rtl::ToLocalPath(restoreFileName));
    int code = readCapped(rtl::ToLocalPath(restoreFileName), bytes);
    if (code == 0)
        code = writeTemp(names, bytes);
    if (code != 0)
        raiseWithCode(
            QStringLiteral("Unable to copy backup file ") + restoreFileName + QStringLiteral(" to ") + fileName, code);
    rotate(names);
    LoadFromFile(fileName);
}

void TStyleStringList::loadFromBytes(const QByteArray &bytes)
{
    setText(ini::decodeText(bytes, &m_encoding));
    SwapPointStyleCode(kCustomMarkerInFile, kCustomMarkerInMemory);
}

QByteArray TStyleStringList::toBytes() const
{
    // The swap works on a copy, so the lines in memory stay exactly as they are.
    TStyleStringList written(*this);
    written.SwapPointStyleCode(kCustomMarkerInMemory, kCustomMarkerInFile);
    return ini::encodeText(written.text(), m_encoding);
}

void TStyleStringList::SwapPointStyleCode(int from, int to)
{
    for (QString &line : lines()) {
        if (!IsStyleLine(line))
            continue;
        QString rest = StyleLineRest(line);
        const QString first = NextCommaField(rest);
        const QString second = NextCommaField(rest);
        if (intField(second, 0) == from)
            line = StyleLineHead(line) + u'=' + first + u',' + QString::number(to) + u',' + rest;
    }
}

void TStyleStringList::prepareLoadedLines()
{
    QStringList &all = lines();
    all.removeIf([](const QString &line) { return !IsStyleLine(line) && !IsSetHeader(line); });
    if (all.size() <= 2)
        return;
    // The default set's header and the default style keep their lines and count for nothing.
    int64_t highest = 0;
    for (int p = 2; p < all.size(); ++p)
        if (IsStyleLine(all[p]))
            highest = std::max<int64_t>(highest, StyleLineIndex(all[p], p));
    for (int p = 2; p < all.size(); ++p) {
        if (!IsStyleLine(all[p]))
            continue;
        QString rest = StyleLineRest(all[p]);
        QString line = StyleLineHead(all[p]) + u'=';
        for (int i = 0; i < 5; ++i)
            line += NextCommaField(rest) + u',';
        int index = intField(NextCommaField(rest), p);
        if (index == 0) {
            // A style without a number gets the next one above all; at the top of the range the
            // last number is given again rather than wrapping to a negative one.
            highest = std::min<int64_t>(highest + 1, std::numeric_limits<int32_t>::max());
            index = static_cast<int>(highest);
        }
        all[p] = line + QString::number(index) + u',' + rest;
    }
}
