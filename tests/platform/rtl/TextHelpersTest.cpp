// Invariants: 1-based string positions with an empty pattern not found; file-name helpers
// accept Windows and POSIX separators alike; colours keep red in the low byte.
#include "platform/rtl/Color.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/StringHelpers.h"
#include "platform/rtl/StringList.h"

#include <functional>
#include <gtest/gtest.h>

using namespace rtl;

TEST(StringHelpers, PositionsCountFromOne)
{
    EXPECT_EQ(Pos("", "abc"), 0);
    EXPECT_EQ(Pos("a", "abc"), 1);
    EXPECT_EQ(Pos("c", "abc"), 3);
    EXPECT_EQ(Pos("x", "abc"), 0);
    EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
    // A start below 1 is taken as 1 and the count is not shortened for it, so start 0 with count 2
    // gives "ab", not "a".
    EXPECT_EQ(Copy("abcdef", 0, 2), "ab");
    // A count that runs past the end is cut there; a start beyond the end or a negative count
    // gives an empty string.
    EXPECT_EQ(Copy("abcdef", 5, 100), "ef");
    EXPECT_EQ(Copy("abcdef", 7, 1), "");
    EXPECT_EQ(Copy("abcdef", 2, -1), "");
    QString s = "abcdef";
    // Delete edits the string in place: two characters from position 2 are "bc", which leaves
    // "adef". A start past the end changes nothing.
    Delete(s, 2, 2);
    EXPECT_EQ(s, "adef");
    Delete(s, 10, 2);
    EXPECT_EQ(s, "adef");
    // The second argument is a set of characters, not a sequence. The backslashes stand at 3 and 7
    // and the slash at 5, so the last match is 7.
    EXPECT_EQ(LastDelimiter("\\/", "C:\\a/b\\c.pdf"), 7);
}

TEST(FileNames, BothSeparators)
{
    struct Case
    {
        // folder keeps its trailing separator and dir drops it, except at a drive root: "C:\"
        // stays whole, because "C:" alone means the current directory of that drive.
        const char *path, *name, *folder, *dir, *ext;
    };
    const Case cases[] = {
        {"C:\\Plans\\A-101.pdf", "A-101.pdf", "C:\\Plans\\", "C:\\Plans", ".pdf"},
        {"/home/u/plans/a.b.tif", "a.b.tif", "/home/u/plans/", "/home/u/plans", ".tif"},
        {"C:\\a.dwg", "a.dwg", "C:\\", "C:\\", ".dwg"},
        {"noext", "noext", "", "", ""},
        {"\\\\server\\share\\x.dxf", "x.dxf", "\\\\server\\share\\", "\\\\server\\share", ".dxf"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFilePath(c.path), c.folder) << c.path;
        EXPECT_EQ(ExtractFileDir(c.path), c.dir) << c.path;
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
    }
    EXPECT_EQ(ChangeFileExt("C:\\x\\a.pdf", ".ini"), "C:\\x\\a.ini");
    // The dot belongs to the folder name, so the file has no extension to replace and ".ini" is
    // appended.
    EXPECT_EQ(ChangeFileExt("dir.v2/a", ".ini"), "dir.v2/a.ini");
    EXPECT_EQ(ToLocalPath("C:\\x\\a.pdf"), "C:/x/a.pdf");
}

TEST(StringList, NameValueAndCrLfText)
{
    StringList list;
    // Three different line ends in one text. The final CR closes "c" and does not open a fourth,
    // empty line.
    list.setText("a=1\r\nB=two\nc\r");
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.value("b"), "two");
    // Names match without regard to case, but "c" has no equals sign, so it is a plain line and
    // not a name.
    EXPECT_EQ(list.indexOfName("C"), -1);
    // An existing name keeps its place in the list but takes the new spelling, a new name goes to
    // the end, and an empty value removes the line.
    list.setValue("A", "3");
    list.setValue("d", "4");
    list.setValue("b", "");
    EXPECT_EQ(list.text(), "A=3\r\nc\r\nd=4\r\n");
}

TEST(StringList, LineEndsSplitAsCrLfCrOrLf)
{
    struct Row
    {
        const char *name;
        QString text;
        QStringList lines;
    };
    const QString longLine(5000, u'x');
    const std::vector<Row> rows = {
        {"empty", "", {}},
        {"one line without an end", "abc", {"abc"}},
        {"CR LF ends", "a\r\nb\r\n", {"a", "b"}},
        {"CR alone", "a\rb", {"a", "b"}},
        {"LF alone", "a\nb", {"a", "b"}},
        {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
        {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
        {"empty lines", "\n\n\r\n", {"", "", ""}},
        {"lone CR at the end", "\r", {""}},
        {"long lines", longLine + "\r\n" + longLine + "\n" + longLine, {longLine, longLine, longLine}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QStringList got;
        // The views do not own their characters, so row.text must outlive them; toString makes the
        // copies that are compared.
        for (const QStringView line : StringList::splitLines(row.text))
            got.push_back(line.toString());
        EXPECT_EQ(got, row.lines);
    }
}

TEST(StringList, AddedLinesKeepTheEarlierLinesKnown)
{
    StringList list;
    list.add("a");
    const quint64 first = list.stamp();
    list.add("b");
    const quint64 second = list.stamp();
    list.add("c");
    EXPECT_NE(first, second);
    EXPECT_TRUE(list.onlyAddedSince(first));
    EXPECT_TRUE(list.onlyAddedSince(second));
    EXPECT_TRUE(list.onlyAddedSince(list.stamp()));

    struct Change
    {
        const char *name;
        std::function<void(StringList &)> apply;
    };
    // Access through l[0] or lines() is covered too; the lines() row counts as a change although
    // it writes nothing.
    const Change changes[] = {
        {"replaced line", [](StringList &l) { l[0] = "x"; }},
        {"inserted line", [](StringList &l) { l.insert(0, "x"); }},
        {"removed line", [](StringList &l) { l.removeAt(0); }},
        {"cleared", [](StringList &l) { l.clear(); }},
        {"lines handed out", [](StringList &l) { l.lines(); }},
        {"text set", [](StringList &l) { l.setText("x"); }},
        {"copied over", [](StringList &l) { l = StringList(QStringList{"x"}); }},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        StringList l;
        l.add("a");
        const quint64 before = l.stamp();
        change.apply(l);
        // The add after the change must not hide it. After removeAt and this add the list has one
        // line again, as before, so a line count could not tell the difference.
        l.add("b");
        EXPECT_FALSE(l.onlyAddedSince(before));
        const quint64 after = l.stamp();
        l.add("c");
        EXPECT_TRUE(l.onlyAddedSince(after));
    }

    // A copy is a list of its own: no stamp of the original is one of its stamps.
    const StringList copy(list);
    EXPECT_FALSE(copy.onlyAddedSince(second));
    EXPECT_NE(copy.stamp(), list.stamp());
}

TEST(Color, LowByteIsRed)
{
    EXPECT_EQ(static_cast<uint32_t>(clRed), 0x0000FFu);
    EXPECT_EQ(static_cast<uint32_t>(clBlue), 0xFF0000u);
    // With red lowest, RGB(10, 20, 30) is 0x1E140A; swapped channels would show here as 30, 20,
    // 10.
    const QColor c = ToQColor(RGB(10, 20, 30));
    EXPECT_EQ(c, QColor(10, 20, 30));
    EXPECT_EQ(FromQColor(QColor(10, 20, 30)), RGB(10, 20, 30));
    // A system colour must resolve to a plain RGB value, and clNone resolves to white.
    EXPECT_FALSE(IsSystemColor(ColorToRGB(clBtnFace)));
    EXPECT_EQ(ColorToRGB(clNone), MakeColor(0xFFFFFF));
}
