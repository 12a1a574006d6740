/*
 * Splits and rebuilds path texts by position alone, without asking the file system. The functions
 * that take a path apart share one search for the last delimiter, so the folder part plus the name
 * gives back the whole path. The others adjust a trailing delimiter, check a name or convert
 * separators.
 */
#include "platform/rtl/FileNames.h"

namespace rtl {

namespace {
qsizetype lastDelimiter(const QString &path)
{
    // A colon counts only at index 1, after a drive letter: "C:a.txt" splits into "C:" and
    // "a.txt".
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (IsPathDelimiter(path[i]) || (path[i] == u':' && i == 1))
            return i;
    return -1;
}
} // namespace

bool IsPathDelimiter(QChar c)
{
    return c == u'\\' || c == u'/';
}

QString ExtractFileName(const QString &path)
{
    return path.mid(lastDelimiter(path) + 1);
}

QString ExtractFilePath(const QString &path)
{
    return path.left(lastDelimiter(path) + 1);
}

QString ExtractFileDir(const QString &path)
{
    const qsizetype i = lastDelimiter(path);
    if (i < 0)
        return {};
    // Cutting the delimiter here would turn "C:\a" into "C:", which is no longer the root, and
    // "/a" into an empty text.
    if (i == 0 || (i > 0 && path[i - 1] == u':') || path[i] == u':')
        return path.left(i + 1); // a root keeps its delimiter
    return path.left(i);
}

QString ExtractFileExt(const QString &path)
{
    const QString name = ExtractFileName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 ? name.mid(dot) : QString();
}

QString ChangeFileExt(const QString &path, const QString &extension)
{
    // The dot is sought in the name only, so dots in folder names stay. The extension has to bring
    // its own dot.
    const QString name = ExtractFileName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString folder = ExtractFilePath(path);
    return folder + (dot >= 0 ? name.left(dot) : name) + extension;
}

QString IncludeTrailingPathDelimiter(const QString &path)
{
    if (!path.isEmpty() && IsPathDelimiter(path.back()))
        return path;
    // Only a path with "\" and no "/" gets "\"; an empty one becomes "/".
    return path + (path.contains(u'\\') && !path.contains(u'/') ? u'\\' : u'/');
}

QString ExcludeTrailingPathDelimiter(const QString &path)
{
    QString p = path;
    if (p.size() > 1 && IsPathDelimiter(p.back()))
        p.chop(1);
    return p;
}

bool IsPlainFileName(const QString &name)
{
    if (name.isEmpty() || name.size() > 255 || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' ||
            u == '_' || u == '-';
        if (!plain)
            return false;
    }
    return true;
}

QString ToLocalPath(const QString &path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    return p;
}

} // namespace rtl
