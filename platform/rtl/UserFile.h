#pragma once
#include <QByteArray>
#include <QString>

// Files the user owns: read only when they are plain files, written whole or not at all.
namespace rtl {

// What became of writing a file: ok, or the system's own reason ("No space left on device").
struct FileWriteResult
{
    bool ok = false;
    QString reason;
    explicit operator bool() const { return ok; }
};

// Writes the bytes to a temporary file beside `fileName`, checks every write, flushes them to the
// disk and only then puts the new file in place of the old one. On any failure the old file is
// left exactly as it was, the temporary file is removed and the reason is the system's own. The
// folder must exist; an existing file keeps its permissions, its ACL and other extended attributes,
// its group where the writer is a member of it and its owner where the writer may give it (an
// ordinary user cannot: the writer becomes the owner), a new one gets `newFilePermissions`
// (unix mode bits) when that is not negative.
FileWriteResult WriteFileAtomically(const QString &fileName, const QByteArray &bytes, int newFilePermissions = -1);

// Gives the new file open as `fd` what the existing file `fileName` has besides its bytes, as
// WriteFileAtomically gives the file it puts in place of another: its owner where the writer may
// give it, its group where the writer is a member of it, its mode, its ACL and its other extended
// attributes. 0, or the system's error code.
int GiveFileAttributesOf(const QString &fileName, int fd);

// The file WriteFileAtomically replaces for a name: the file a link names, else the name itself
// (absolute).
QString WrittenFileName(const QString &fileName);

// Removes what writes of the file killed before their rename left beside it (".<name>.<8 hex
// digits>.tmp", beside the file a link names); files of any other name stay. Only a writer that
// keeps every other writer of the file out may call it, or it takes a live write's file away.
void RemoveStaleTemporaries(const QString &fileName);

// Empty when `fileName` names a regular file (or a link to one) that may be opened for reading
// without waiting; otherwise why not, in words for the user: missing, a folder, a device, a pipe
// or a socket. Opening a pipe waits for a writer and a device never ends, so every reader of a
// name the user gave asks this before opening it.
QString NotARegularFileReason(const QString &fileName);

// Moves a file that cannot be used (damaged, too large) out of the way under a name beside it that
// says so ("registry.json.kept-aside", then "registry.json.kept-aside-2" ...), so nothing of it is
// lost and a fresh file can take its place. keptAs is the name it now has; on failure the reason
// is the system's and the file stays where it was.
FileWriteResult KeepFileAside(const QString &fileName, QString &keptAs);

// True when the name exists and is something other than a regular file (a folder, device, pipe
// or socket). A missing name answers false: callers report missing files in their own words.
bool ExistsButIsNotARegularFile(const QString &fileName);

} // namespace rtl
