#pragma once
#include "host/Workbook.h"
#include "platform/rtl/RtlException.h"

#include <QByteArray>
#include <QString>
#include <functional>

// The host's workbook file: versioned plain text in UTF-8, one record a line, fields separated by
// TAB, each line ending with LF. Texts keep every character: "\" is written "\\", TAB "\t",
// LF "\n" and CR "\r", so the control's CR LF texts come back byte for byte.
//
//   Scribvane Host Workbook
//   Version<TAB>1
//   Header<TAB>project header
//   Folders<TAB>drawing-folder lines
//   Drawing<TAB>information line            one per drawing, in drawing order
//   Sheet<TAB>name                          then the sheet's cells
//   Cell<TAB>reference<TAB>description<TAB>quantity<TAB>drawing data
//   End
//
// The quantity is empty or a number written with "." whatever the locale, in the fewest digits
// that read back to the same double (rtl::FloatToStrExact); a number in any other form is
// refused, so what is read is saved again unchanged. "End" closes the file, so a file cut short
// is found out. Anything else, text that is not UTF-8 included, is refused with the line it was
// met on.
RTL_DECLARE_EXCEPTION(WorkbookFileError, rtl::Exception)

inline constexpr int kWorkbookFormatVersion = 1;
// A workbook larger than this is not one the host wrote.
inline constexpr qint64 kMaxWorkbookFileSize = 256ll * 1024 * 1024;

QByteArray WriteWorkbookText(const Workbook &workbook);
// Throws WorkbookFileError naming the line and what is wrong with it.
Workbook ReadWorkbookText(const QByteArray &text);

// Reads a workbook file; a missing, unreadable or damaged file throws WorkbookFileError with a
// message for the estimator, and the file is never touched. `digest`, when given, receives the
// WorkbookDigest of the bytes read.
Workbook OpenWorkbookFile(const QString &path, QByteArray *digest = nullptr);
// Throws WorkbookFileError when the text is larger than any workbook: it could be written, but
// never opened again.
void CheckWorkbookSize(const QString &path, const QByteArray &text);
// Writes to a temporary file beside the target and renames it over the target only when every
// byte is written, so a failure or a kill leaves the previous workbook whole. The new file keeps
// the replaced one's owner where the saver may give it (an ordinary user cannot: the saver becomes
// the owner), its group, its mode, its ACL and its other extended attributes. The temporary
// files an earlier save of this workbook left when it was killed are removed first: called while
// the workbook's WorkbookSaveLock is held, no other save of it can be under way. Throws
// WorkbookFileError when the file cannot be written, when it may not be replaced
// (CheckWorkbookWritable) and when the workbook is too large (CheckWorkbookSize); nothing is
// written then.
void SaveWorkbookFile(const QString &path, const Workbook &workbook);
// The same for the text WriteWorkbookText gave.
void SaveWorkbookText(const QString &path, const QByteArray &text);

// Throws WorkbookFileError when the workbook exists and a save could not replace it or should
// not: its mode or the disk lets nobody write it ("read-only"), it is another user's that this
// one may not write, the folder lets only a file's owner replace it, or the folder takes no new
// file from this user. A workbook not there yet passes when its folder takes new files.
void CheckWorkbookWritable(const QString &path);

// Empty when a save by this user keeps the workbook's group; otherwise the question to put to the
// estimator before replacing it: the new file would belong to the saver's own group, and the
// members of the workbook's group might no longer be able to save it.
QString WorkbookGroupChangeQuestion(const QString &path);

// Held by a save from its look at the workbook on disk until the new file is in place, so two
// sessions saving one workbook at once take turns and the later one sees the earlier one's change.
// An advisory write lock (open file description lock) on the workbook file itself, which every
// session that may save it can take whatever its umask, and nothing is made for it: only a
// descriptor open for writing takes it, so one who may only read the workbook cannot hold it (a
// read lock such a one holds delays a save, and the save that gives up says so). A save puts a new file in place, so a
// lock got on the file just replaced is given up and taken on the new one. A workbook not there yet is locked through
// its folder. When the lock cannot be taken the constructor throws saying why: no save goes on without it.
class WorkbookSaveLock
{
public:
    // Called about every kPollMs while another session holds the lock; false gives the wait up.
    using Wait = std::function<bool()>;

    // Waits while another session holds the lock, up to kWaitMs; throws WorkbookFileError after
    // that, when `wait` gives up, and when the lock cannot be taken at all. Without `wait` the
    // calling thread sleeps between tries.
    explicit WorkbookSaveLock(const QString &path, const Wait &wait = {});
    ~WorkbookSaveLock();
    WorkbookSaveLock(const WorkbookSaveLock &) = delete;
    WorkbookSaveLock &operator=(const WorkbookSaveLock &) = delete;

    static constexpr int kWaitMs = 30000;
    static constexpr int kPollMs = 20;

private:
    int m_fd = -1;
};

// A fingerprint of a workbook file's bytes (SHA-256): what a session read or wrote, compared with
// the file before the next save to find out whether someone else saved it meanwhile.
QByteArray WorkbookDigest(const QByteArray &text);
// The fingerprint of the file as it is on disk now; empty only when nothing is at the name. What
// is there but cannot be read whole, or is larger than any workbook, or is no file, gets a
// fingerprint of its own that matches no workbook read or written, so a save over it is asked
// about like one over any other change.
QByteArray WorkbookFileDigest(const QString &path);
