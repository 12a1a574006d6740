#pragma once
#include "host/Workbook.h"
#include "platform/rtl/RtlException.h"

#include <QByteArray>
#include <QString>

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
// Writes to a temporary file beside the target and renames it over the target only when every
// byte is written, so a failure or a kill leaves the previous workbook whole. The temporary files
// an earlier save of this workbook left when it was killed are removed first: called while the
// workbook's WorkbookSaveLock is held, no other save of it can be under way. Throws
// WorkbookFileError when the file cannot be written, and when it is read-only
// (CheckWorkbookWritable).
void SaveWorkbookFile(const QString &path, const Workbook &workbook);

// Throws WorkbookFileError when the workbook exists and is read-only or not the user's to write: a
// save would put a new file of the saver's in its place, behind its permissions. A workbook not
// there yet passes.
void CheckWorkbookWritable(const QString &path);

// Held by a save from its look at the workbook on disk until the new file is in place, so two
// sessions saving one workbook at once take turns and the later one sees the earlier one's change.
// An advisory lock (flock) on a hidden file beside the workbook, ".<name>.lock", there only while
// a save holds it. Where the folder takes no new file no save can be made either, and the save
// itself says why: the lock is then not held.
class WorkbookSaveLock
{
public:
    // Waits while another session holds the lock, up to kWaitMs; throws WorkbookFileError after that.
    explicit WorkbookSaveLock(const QString &path);
    ~WorkbookSaveLock();
    WorkbookSaveLock(const WorkbookSaveLock &) = delete;
    WorkbookSaveLock &operator=(const WorkbookSaveLock &) = delete;

    static constexpr int kWaitMs = 30000;

private:
    QByteArray m_lockPath;
    int m_fd = -1;
};

// A fingerprint of a workbook file's bytes (SHA-256): what a session read or wrote, compared with
// the file before the next save to find out whether someone else saved it meanwhile.
QByteArray WorkbookDigest(const QByteArray &text);
// The fingerprint of the file as it is on disk now; empty when there is no regular file to read or
// it is larger than any workbook.
QByteArray WorkbookFileDigest(const QString &path);
