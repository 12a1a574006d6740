#include "host/WorkbookFile.h"

#include "platform/rtl/NumberText.h"
#include "platform/rtl/UserFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QThread>
#include <QVarLengthArray>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kMagic = "Scribvane Host Workbook";

QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// One line of the file: its first fields, unescaped, and how many fields it has. Only as many
// fields as the longest record has are kept, so a line of a million tabs costs no more memory
// than a short one.
struct Record
{
    static constexpr qsizetype kKeptFields = 5;
    QStringList fields;
    qsizetype count = 0;

    const QString &tag() const { return fields.first(); }
};

class LineReader
{
public:
    explicit LineReader(const QByteArray &text) : m_text(text) { }

    bool atEnd() const { return m_pos >= m_text.size(); }
    int lineNumber() const { return m_line; }

    [[noreturn]] void fail(const QString &why) const
    {
        throw WorkbookFileError(QStringLiteral("line %1: %2").arg(m_line).arg(why));
    }

    // The next line's fields, unescaped; a line without its LF is a file cut short. The line is
    // read in place and each field decoded once, so a line costs about its own text in memory
    // and time, however long it is.
    Record next()
    {
        ++m_line;
        const qsizetype end = m_text.indexOf('\n', m_pos);
        if (end < 0)
            fail(QStringLiteral("the file ends in the middle of a line"));
        const QByteArrayView raw(m_text.constData() + m_pos, end - m_pos);
        m_pos = end + 1;
        // Each line is whole UTF-8 on its own: a sequence cut off at the line's end is damage, not
        // something to carry over. A byte order mark is kept as the text it is, which the writer
        // never puts there.
        if (!raw.isValidUtf8())
            fail(QStringLiteral("the text is not UTF-8"));
        // TAB, "\" and CR are single bytes that no UTF-8 sequence contains, so the line is split
        // and unescaped on its bytes, and only the fields kept are decoded.
        Record record;
        const char *const bytes = raw.data();
        const qsizetype size = raw.size();
        qsizetype fieldStart = 0;
        bool fieldHasEscapes = false;
        for (qsizetype i = 0;; ++i) {
            if (i == size || bytes[i] == '\t') {
                if (record.count++ < Record::kKeptFields)
                    record.fields << decodeField(QByteArrayView(bytes + fieldStart, i - fieldStart), fieldHasEscapes);
                if (i == size)
                    break;
                fieldStart = i + 1;
                fieldHasEscapes = false;
            } else if (bytes[i] == '\\') {
                if (++i >= size)
                    fail(QStringLiteral("a \"\\\" ends the line"));
                switch (bytes[i]) {
                case '\\':
                case 't':
                case 'n':
                case 'r':
                    fieldHasEscapes = true;
                    break;
                default:
                    fail(QStringLiteral("unknown escape \"\\%1\"").arg(firstCharacter(raw.sliced(i))));
                }
            } else if (bytes[i] == '\r') {
                fail(QStringLiteral("a carriage return stands outside a text"));
            }
        }
        return record;
    }

    // The next line's fields; the file ending here is the failure `missing`.
    Record nextOr(const QString &missing)
    {
        if (atEnd()) {
            ++m_line;
            fail(missing);
        }
        return next();
    }

    Record expect(const QString &tag, int fieldCount)
    {
        Record record = nextOr(QStringLiteral("the file ends before \"%1\"").arg(tag));
        if (record.tag() != tag)
            fail(QStringLiteral("\"%1\" expected").arg(tag));
        if (record.count != fieldCount)
            fail(QStringLiteral("\"%1\" needs %2 fields, not %3").arg(tag).arg(fieldCount).arg(record.count));
        return record;
    }

private:
    // A field of a line already found to be UTF-8 whose escapes are all known.
    QString decodeField(QByteArrayView field, bool hasEscapes) const
    {
        if (!hasEscapes)
            return utf8Text(field);
        QByteArray plain;
        plain.reserve(field.size());
        const char *const bytes = field.data();
        qsizetype copied = 0;
        for (qsizetype i = 0; i < field.size(); ++i) {
            if (bytes[i] != '\\')
                continue;
            plain.append(bytes + copied, i - copied);
            switch (bytes[++i]) {
            case '\\':
                plain += '\\';
                break;
            case 't':
                plain += '\t';
                break;
            case 'n':
                plain += '\n';
                break;
            default:
                plain += '\r';
            }
            copied = i + 1;
        }
        plain.append(bytes + copied, field.size() - copied);
        return utf8Text(plain);
    }

    // A byte order mark is kept as the character it is (QString::fromUtf8 would drop one that
    // opens the text): the writer never puts one there, so it must not vanish unseen.
    static QString utf8Text(QByteArrayView bytes)
    {
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return decoder.decode(bytes);
    }

    // The character the bytes begin with, as one UTF-16 unit like the rest of the messages.
    static QChar firstCharacter(QByteArrayView bytes)
    {
        const auto lead = static_cast<unsigned char>(bytes.front());
        const qsizetype length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        return utf8Text(bytes.first(std::min(length, bytes.size()))).at(0);
    }

    const QByteArray &m_text;
    qsizetype m_pos = 0;
    int m_line = 0;
};

void checkFieldCount(const LineReader &reader, const Record &record, int count)
{
    if (record.count != count)
        reader.fail(QStringLiteral("\"%1\" needs %2 fields, not %3").arg(record.tag()).arg(count).arg(record.count));
}

// The file a save replaces: a link is followed, as the atomic write follows it.
QString savedFilePath(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString resolved = info.canonicalFilePath();
        if (!resolved.isEmpty())
            return resolved;
    }
    return info.absoluteFilePath();
}

// Reads up to the cap and one byte more, whatever size the file reports: a link to a kernel file
// reports 0 bytes and never ends, so only what was read tells. More than the cap is no workbook.
QByteArray readAtMostCapAndOne(QFile &file)
{
    constexpr qint64 limit = kMaxWorkbookFileSize + 1;
    constexpr qint64 chunk = 1 << 20;
    QByteArray text;
    text.reserve(qsizetype(std::clamp<qint64>(file.size(), 0, limit)));
    while (text.size() < limit) {
        const qsizetype at = text.size();
        const qint64 want = std::min(chunk, limit - at);
        text.resize(at + want);
        const qint64 got = file.read(text.data() + at, want);
        text.resize(at + std::max<qint64>(got, 0));
        if (got <= 0)
            break;
    }
    return text;
}

// What a refused save left on disk: the workbook as it was, or, where none was there yet (a Save
// As to a new name), nothing at all.
QString untouchedOnDisk(const QString &path)
{
    return QFileInfo::exists(path) ? QStringLiteral("The file on disk is as it was.")
                                   : QStringLiteral("Nothing was written.");
}

QString notSavedTail(const QString &path)
{
    return QFileInfo::exists(path)
        ? QStringLiteral("It was not saved; the file on disk is as it was. Save As can save the workbook under "
                         "another name.")
        : QStringLiteral("It was not saved; nothing was written. Save As can save the workbook under another name.");
}

QString userName(uid_t uid)
{
    const passwd *entry = ::getpwuid(uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(uid);
}

QString groupName(gid_t gid)
{
    const group *entry = ::getgrgid(gid);
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(gid);
}

bool isMemberOf(gid_t gid)
{
    if (gid == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    QVarLengthArray<gid_t, 32> groups(count);
    const int got = ::getgroups(count, groups.data());
    return std::find(groups.begin(), groups.begin() + std::max(got, 0), gid) != groups.begin() + std::max(got, 0);
}

WorkbookFileError notSaved(const QString &path, const QString &why)
{
    return WorkbookFileError(QStringLiteral("The workbook \"%1\" was not saved: %2. %3")
                                 .arg(QFileInfo(path).fileName(), why, untouchedOnDisk(path)));
}

// Takes the save lock without waiting: on the workbook an open-file-description write lock over
// the whole file, which a descriptor open only for reading cannot take (one who may only read the
// workbook cannot keep everyone's saves out with it); on the folder of a workbook not there yet,
// which no descriptor can open for writing, flock. 0, or -1 with errno set (EWOULDBLOCK or EACCES
// while someone else holds it).
int lockExclusively(int fd, bool onFolder)
{
    if (onFolder)
        return ::flock(fd, LOCK_EX | LOCK_NB);
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &whole);
}

// Who keeps the lock on the workbook from this save, in words for the estimator; empty when that
// is another save (a write lock) or cannot be told. A read lock is no save's: a program that only
// reads the workbook holds it, named by its process and user where the kernel tells them.
QString lockHolder(int fd)
{
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_GETLK, &whole) != 0 || whole.l_type != F_RDLCK)
        return QString();
    if (whole.l_pid <= 0)
        return QStringLiteral("a program reading it");
    struct stat process = {};
    const QByteArray proc = "/proc/" + QByteArray::number(whole.l_pid);
    const QString user = ::stat(proc.constData(), &process) == 0
        ? QStringLiteral(" of the user \"%1\"").arg(userName(process.st_uid))
        : QString();
    return QStringLiteral("a program reading it (process %1%2)").arg(whole.l_pid).arg(user);
}

} // namespace

QByteArray WriteWorkbookText(const Workbook &workbook)
{
    QString out;
    auto line = [&out](std::initializer_list<QString> fields) {
        bool first = true;
        for (const QString &field : fields) {
            if (!first)
                out += u'\t';
            out += first ? field : escaped(field);
            first = false;
        }
        out += u'\n';
    };
    out += QString::fromLatin1(kMagic) + u'\n';
    line({QStringLiteral("Version"), QString::number(kWorkbookFormatVersion)});
    line({QStringLiteral("Header"), workbook.ProjectHeader});
    line({QStringLiteral("Folders"), workbook.PathData});
    for (const QString &drawing : workbook.DrawingLines)
        line({QStringLiteral("Drawing"), drawing});
    for (const WorkbookSheet &sheet : workbook.Sheets) {
        line({QStringLiteral("Sheet"), sheet.Name});
        for (const WorkbookCell &cell : sheet.Cells)
            line({QStringLiteral("Cell"), cell.Reference, cell.Description,
                  cell.Quantity ? rtl::FloatToStrExact(*cell.Quantity) : QString(), cell.DrawingData});
    }
    out += QStringLiteral("End\n");
    return out.toUtf8();
}

Workbook ReadWorkbookText(const QByteArray &text)
{
    if (text.size() > kMaxWorkbookFileSize)
        throw WorkbookFileError(QStringLiteral("the file is larger than any workbook"));
    LineReader reader(text);
    const Record first = reader.nextOr(QStringLiteral("the file is empty"));
    if (first.count != 1 || first.tag() != QLatin1String(kMagic))
        reader.fail(QStringLiteral("this is not a workbook of this program"));
    const QString version = reader.expect(QStringLiteral("Version"), 2).fields.at(1);
    int number = 0;
    // Only the form the writer gives: "01", "+1" or " 1" would not be written back as read.
    if (!rtl::TryStrToInt(version, number) || number < 1 || QString::number(number) != version)
        reader.fail(QStringLiteral("the format version \"%1\" is not a number").arg(version));
    if (number > kWorkbookFormatVersion)
        reader.fail(QStringLiteral("the workbook was written in format %1 by a newer program; this one reads format %2")
                        .arg(number)
                        .arg(kWorkbookFormatVersion));

    Workbook workbook;
    workbook.ProjectHeader = reader.expect(QStringLiteral("Header"), 2).fields.at(1);
    workbook.PathData = reader.expect(QStringLiteral("Folders"), 2).fields.at(1);
    WorkbookSheet *sheet = nullptr;
    // The names and references met so far, so that finding one twice costs the same however many
    // came before.
    QSet<QString> sheetNames;
    QSet<QString> sheetReferences;
    for (;;) {
        Record record = reader.nextOr(QStringLiteral("the file ends before \"End\""));
        const QString &tag = record.tag();
        if (tag == QLatin1String("End")) {
            checkFieldCount(reader, record, 1);
            break;
        }
        if (tag == QLatin1String("Drawing")) {
            checkFieldCount(reader, record, 2);
            if (!workbook.Sheets.empty())
                reader.fail(QStringLiteral("a drawing stands after the sheets"));
            workbook.DrawingLines << record.fields.at(1);
        } else if (tag == QLatin1String("Sheet")) {
            checkFieldCount(reader, record, 2);
            const QString &name = record.fields.at(1);
            if (!IsValidSheetName(name))
                reader.fail(QStringLiteral("\"%1\" is not a sheet name").arg(name));
            if (sheetNames.contains(name))
                reader.fail(QStringLiteral("the sheet \"%1\" stands twice").arg(name));
            sheetNames.insert(name);
            sheetReferences.clear();
            workbook.Sheets.push_back({name, {}});
            sheet = &workbook.Sheets.back();
        } else if (tag == QLatin1String("Cell")) {
            checkFieldCount(reader, record, 5);
            if (!sheet)
                reader.fail(QStringLiteral("a cell stands before any sheet"));
            QStringList &fields = record.fields;
            WorkbookCell cell{std::move(fields[1]), std::move(fields[2]), std::nullopt, std::move(fields[4])};
            if (!IsValidCellReference(cell.Reference))
                reader.fail(QStringLiteral("\"%1\" is not a cell reference").arg(cell.Reference));
            if (sheetReferences.contains(cell.Reference))
                reader.fail(
                    QStringLiteral("the cell %1 stands twice on sheet \"%2\"").arg(cell.Reference, sheet->Name));
            sheetReferences.insert(cell.Reference);
            const QString &quantityText = fields.at(3);
            if (!quantityText.isEmpty()) {
                double quantity = 0;
                // Only the writer's own form of the number it reads: "01", "+2" or "1e0" would be
                // written back otherwise, and a digit more or less would not be the same double.
                if (!rtl::TryStrToFloat(quantityText, quantity) || !std::isfinite(quantity) ||
                    rtl::FloatToStrExact(quantity) != quantityText)
                    reader.fail(QStringLiteral("the quantity \"%1\" is not a number").arg(quantityText));
                cell.Quantity = quantity;
            }
            sheet->Cells.push_back(std::move(cell));
        } else {
            reader.fail(QStringLiteral("unknown record \"%1\"").arg(tag.left(40)));
        }
    }
    if (!reader.atEnd())
        reader.fail(QStringLiteral("text follows \"End\""));
    return workbook;
}

Workbook OpenWorkbookFile(const QString &path, QByteArray *digest)
{
    const QString name = QFileInfo(path).fileName();
    // A pipe would wait in open() for a writer and a device never ends; the size cap below holds
    // only for regular files.
    if (rtl::ExistsButIsNotARegularFile(path))
        throw WorkbookFileError(
            QStringLiteral("The workbook \"%1\" cannot be opened: %2").arg(name, rtl::NotARegularFileReason(path)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw WorkbookFileError(
            QStringLiteral("The workbook \"%1\" cannot be opened: %2").arg(name, file.errorString()));
    const QByteArray text = readAtMostCapAndOne(file);
    if (file.error() != QFileDevice::NoError)
        throw WorkbookFileError(QStringLiteral("The workbook \"%1\" cannot be read: %2").arg(name, file.errorString()));
    if (text.size() > kMaxWorkbookFileSize)
        throw WorkbookFileError(
            QStringLiteral("The workbook \"%1\" is damaged: the file is larger than any workbook").arg(name));
    if (digest)
        *digest = WorkbookDigest(text);
    try {
        return ReadWorkbookText(text);
    } catch (const WorkbookFileError &error) {
        throw WorkbookFileError(
            QStringLiteral("The workbook \"%1\" is damaged (%2). It was left as it is.").arg(name, error.message()));
    }
}

void CheckWorkbookSize(const QString &path, const QByteArray &text)
{
    constexpr qint64 kMegabyte = 1024 * 1024;
    // The exact sizes: a workbook a byte over the cap rounds to as many megabytes as one under it.
    if (text.size() > kMaxWorkbookFileSize)
        throw notSaved(path,
                       QStringLiteral("at %1 bytes it is larger than the %2 bytes (%3 MB) a workbook may have, and "
                                      "could not be opened again")
                           .arg(text.size())
                           .arg(kMaxWorkbookFileSize)
                           .arg(kMaxWorkbookFileSize / kMegabyte));
}

void SaveWorkbookFile(const QString &path, const Workbook &workbook)
{
    SaveWorkbookText(path, WriteWorkbookText(workbook));
}

void SaveWorkbookText(const QString &path, const QByteArray &text)
{
    CheckWorkbookSize(path, text);
    CheckWorkbookWritable(path);
    rtl::RemoveStaleTemporaries(savedFilePath(path));
    const rtl::FileWriteResult written = rtl::WriteFileAtomically(path, text);
    if (!written)
        throw WorkbookFileError(QStringLiteral("The workbook \"%1\" could not be saved: %2. %3")
                                    .arg(QFileInfo(path).fileName(), written.reason, untouchedOnDisk(path)));
}

QByteArray WorkbookDigest(const QByteArray &text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256);
}

QByteArray WorkbookFileDigest(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st = {};
    if (::stat(name.constData(), &st) != 0) {
        if (errno == ENOENT)
            return QByteArray();
        return QByteArrayLiteral("not readable: ") + qt_error_string(errno).toUtf8();
    }
    // What cannot be read is known by where and what it is: when that changes, the question is
    // asked again.
    const QByteArray identity = QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino)) +
        ':' + QByteArray::number(qint64(st.st_size)) + ':' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' +
        QByteArray::number(qint64(st.st_mtim.tv_nsec));
    // Only a regular file is read: a pipe or device named as the workbook would never end.
    if (!S_ISREG(st.st_mode))
        return QByteArrayLiteral("not a file: ") + identity;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("not readable: ") + identity;
    const QByteArray text = readAtMostCapAndOne(file);
    if (file.error() != QFileDevice::NoError)
        return QByteArrayLiteral("not readable: ") + identity;
    if (text.size() > kMaxWorkbookFileSize)
        return QByteArrayLiteral("larger than any workbook: ") + WorkbookDigest(text).toHex();
    return WorkbookDigest(text);
}

void CheckWorkbookWritable(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const QString target = savedFilePath(path);
    const QByteArray file = QFile::encodeName(target);
    const QString folderName = QFileInfo(target).absolutePath();
    const QByteArray folder = QFile::encodeName(folderName);
    const uid_t me = ::geteuid();
    struct stat st = {};
    // A folder or device in the workbook's place is refused by the write.
    const bool exists = ::stat(file.constData(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
        return;
    if (exists) {
        // The write bits count even for the administrator: a file marked read-only stays as it is.
        const bool writable = ::access(file.constData(), W_OK) == 0;
        const int error = writable ? 0 : errno;
        if ((st.st_mode & 0222) == 0 || error == EROFS || (!writable && st.st_uid == me))
            throw WorkbookFileError(
                QStringLiteral("The workbook \"%1\" is read-only. %2").arg(name, notSavedTail(path)));
        if (!writable)
            throw WorkbookFileError(
                QStringLiteral("The workbook \"%1\" belongs to the user \"%2\", and its permissions do not let you "
                               "change it. %3")
                    .arg(name, userName(st.st_uid), notSavedTail(path)));
    }
    // The new file is made beside the old one and takes its name.
    if (::access(folder.constData(), W_OK | X_OK) != 0) {
        const int error = errno;
        if (error == EROFS)
            throw WorkbookFileError(QStringLiteral("The workbook \"%1\" is read-only: its folder \"%2\" is on a disk "
                                                   "that takes no changes. %3")
                                        .arg(name, QDir::toNativeSeparators(folderName), notSavedTail(path)));
        throw WorkbookFileError(
            QStringLiteral("The workbook \"%1\" cannot be saved in its folder \"%2\": %3. %4")
                .arg(name, QDir::toNativeSeparators(folderName), qt_error_string(error), notSavedTail(path)));
    }
    // In a folder marked like /tmp only a file's owner (or the folder's) may replace it.
    struct stat dir = {};
    if (exists && me != 0 && st.st_uid != me && ::stat(folder.constData(), &dir) == 0 && (dir.st_mode & S_ISVTX) &&
        dir.st_uid != me)
        throw WorkbookFileError(QStringLiteral("The workbook \"%1\" belongs to the user \"%2\", and its folder "
                                               "lets only a file's owner replace it. %3")
                                    .arg(name, userName(st.st_uid), notSavedTail(path)));
}

QString WorkbookGroupChangeQuestion(const QString &path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(savedFilePath(path)).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        ::geteuid() == 0 || isMemberOf(st.st_gid))
        return QString();
    return QStringLiteral("The workbook \"%1\" belongs to the group \"%2\", which you are not a member of: saved "
                          "by you it would belong to your group \"%3\", and members of \"%2\" might no longer be "
                          "able to change it.\n\nSave the workbook anyway?")
        .arg(QFileInfo(path).fileName(), groupName(st.st_gid), groupName(::getegid()));
}

WorkbookSaveLock::WorkbookSaveLock(const QString &path, const Wait &wait)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Resolved again on every try: a save may have put a new file in place meanwhile.
        const QString target = savedFilePath(path);
        const QByteArray file = QFile::encodeName(target);
        struct stat named = {};
        bool onFolder = false;
        if (::stat(file.constData(), &named) != 0) {
            // Nothing there yet, or a link to nothing, which a save replaces: the first file is
            // made under the folder's lock.
            if (errno != ENOENT)
                throw notSaved(path,
                               QStringLiteral("the save lock cannot be taken on it: %1").arg(qt_error_string(errno)));
            onFolder = true;
        } else if (!S_ISREG(named.st_mode)) {
            throw notSaved(path, rtl::NotARegularFileReason(target));
        }
        int fd = -1;
        if (onFolder) {
            fd = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        } else {
            // Read-write: the lock is a write lock, which only a descriptor open for writing may
            // take, so only someone who may save the workbook can hold it. A link put at the name
            // meanwhile is not followed.
            fd = ::open(file.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        }
        if (fd < 0) {
            const int error = errno;
            // Replaced or removed between the look and the opening: look again.
            if (!onFolder && (error == ENOENT || error == ELOOP))
                continue;
            throw notSaved(
                path,
                QStringLiteral("the save lock cannot be taken on %1: %2")
                    .arg(onFolder ? QStringLiteral("its folder") : QStringLiteral("it"), qt_error_string(error)));
        }
        struct stat held = {};
        if (::fstat(fd, &held) != 0 || (!onFolder && !S_ISREG(held.st_mode))) {
            ::close(fd);
            continue;
        }
        if (lockExclusively(fd, onFolder) == 0) {
            // Held on what the name still stands for: the file itself, or no file yet. A lock got
            // on a file another save has just replaced guards nothing, so it is taken again.
            struct stat now = {};
            const QByteArray current = QFile::encodeName(savedFilePath(path));
            const bool stands = ::stat(current.constData(), &now) == 0;
            const bool stillCurrent = onFolder ? !stands && errno == ENOENT && current == file
                                               : stands && now.st_dev == held.st_dev && now.st_ino == held.st_ino;
            if (stillCurrent) {
                m_fd = fd;
                return;
            }
            ::close(fd);
            continue;
        }
        const int error = errno;
        const QString holder = onFolder ? QString() : lockHolder(fd);
        ::close(fd);
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK && error != EACCES)
            throw notSaved(path, QStringLiteral("the save lock cannot be taken on it: %1").arg(qt_error_string(error)));
        if (waited.elapsed() > kWaitMs)
            throw notSaved(
                path,
                holder.isEmpty()
                    ? QStringLiteral("another session has been saving it for %1 seconds").arg(kWaitMs / 1000)
                    : QStringLiteral("%1 has held a lock on it for %2 seconds").arg(holder).arg(kWaitMs / 1000));
        if (!wait) {
            QThread::msleep(kPollMs);
        } else if (!wait()) {
            throw notSaved(
                path,
                holder.isEmpty()
                    ? QStringLiteral("the wait for another session's save of it was cancelled")
                    : QStringLiteral("the wait for %1 to let go of its lock on it was cancelled").arg(holder));
        }
    }
}

WorkbookSaveLock::~WorkbookSaveLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
