#pragma once
#include "model/ZavStyleInfo.h"
#include "platform/ini/IniFile.h"
#include "platform/rtl/RtlException.h"
#include "platform/rtl/StringList.h"

#include <QByteArray>
#include <QString>

// Reading, writing, backing up and restoring the style-sets file failed.
RTL_DECLARE_EXCEPTION(StyleFileError, rtl::Exception)

// Upper bound on a style-sets file read into memory (some twenty thousand styles); a larger
// file is refused, never cut.
inline constexpr qsizetype kMaxStyleFileBytes = 1024 * 1024;

// The custom marker's point-style code in memory and in the file.
inline constexpr int kCustomMarkerInMemory = 12;
inline constexpr int kCustomMarkerInFile = -1;

// The lines of a style-sets file, in file order. Each line is split at its first "=": a set
// header "[name]=number", or a style line "  name=colour,point,line,width,fill,index,4,text".
// In memory the custom marker has point-style code 12; the file has -1.
class TStyleStringList : public rtl::StringList
{
public:
    // Reads the file whole (-1 becomes 12). Raises StyleFileError when it cannot be read or is
    // larger than kMaxStyleFileBytes; the lines are then left as they were.
    void LoadFromFile(const QString &fileName);
    // Writes the lines to the file through "<name>.tmp", keeping the previous file as
    // "<name>.~ini". Raises StyleFileError; the lines in memory never change.
    void SaveToFile(const QString &fileName) const;
    // Writes only the changes made to these lines since they were `base` (added, changed and
    // deleted sets and styles) over the file as it is now, under the lock its other writers
    // take, keeping the previous file as "<name>.~ini"; the file keeps its group, mode and ACL.
    // The lines then are the file as written. Raises StyleFileError; the file is then as it was.
    void SaveChangesToFile(const QString &fileName, const TStyleStringList &base);
    // Puts the backup in place of the file, the previous file kept as "<name>.~ini" as a save
    // keeps it, then loads the file.
    void RestoreFromFile(const QString &fileName, const QString &restoreFileName);

    // The file's bytes: a byte-order mark and UTF-8 or UTF-16 LE, else UTF-8 when valid, else
    // CP1252 line by line. Never fails.
    void loadFromBytes(const QByteArray &bytes);
    // UTF-8 with CR LF after every line and -1 for the custom marker; a byte-order mark when
    // the lines were read with one.
    QByteArray toBytes() const;

    // Every style line whose second field reads as `from` gets `to` there.
    void SwapPointStyleCode(int from, int to);

    // Drops every line that is neither a set header nor a style line, then gives every style
    // line from the third on its index (a new one above all others where it reads 0).
    void prepareLoadedLines();

private:
    ini::IniDocument::Encoding m_encoding = ini::IniDocument::Encoding::Utf8;
};

// The lines `now` with the changes that made `mine` of `base` put into them: lines deleted from
// base are deleted, lines changed or added are put in (an added one after the line it follows in
// mine); every other line is as `now` has it. Sets are told apart by name, styles by their set's
// name and their own.
TStyleStringList MergeStyleChanges(const TStyleStringList &base, const TStyleStringList &mine,
                                   const TStyleStringList &now);

// What one line of the list is.
bool IsStyleLine(const QString &line);
bool IsSetHeader(const QString &line);
// The part before the first "=" and the part after it (empty without "=").
QString StyleLineHead(const QString &line);
QString StyleLineRest(const QString &line);
// A set header's name without its brackets, a style line's name without its two blanks.
QString StyleLineName(const QString &line);
// The number a line is looked up by: a style's sixth field, a set's number; the line's
// position when that field is missing or not a number.
int StyleLineIndex(const QString &line, int position);
// All fields of a line read with the file's defaults; the index defaults to the position.
TZavStyleInfo ParseStyleLine(const QString &line, int position);
