#pragma once
#include <QString>

// File-name helpers that accept "\" and "/" alike: stored paths may come from Windows.
namespace rtl {

bool IsPathDelimiter(QChar c);
QString ExtractFileName(const QString &path);
// The folder part with its trailing delimiter ("C:\Plans\" of "C:\Plans\a.pdf").
QString ExtractFilePath(const QString &path);
// The folder part without the trailing delimiter.
QString ExtractFileDir(const QString &path);
// The extension with its dot, "" when the name has none.
QString ExtractFileExt(const QString &path);
QString ChangeFileExt(const QString &path, const QString &extension);
QString IncludeTrailingPathDelimiter(const QString &path);
QString ExcludeTrailingPathDelimiter(const QString &path);
// A name that stays in its folder: letters, digits, ".", "_" and "-" only, no "..", not empty,
// at most 255 characters. Names that come from outside are checked with it before use.
bool IsPlainFileName(const QString &name);
// The path with every "\" turned to "/", for opening files on this system.
QString ToLocalPath(const QString &path);

} // namespace rtl
