// Invariants: a splitter never returns its separator and leaves an empty source after the
// last field, so short lines read as empty fields; tag extraction never slices outside a tag.
#include "model/TextHelpers.h"

#include <gtest/gtest.h>

TEST(TextHelpers, SplittersWithAndWithoutSeparator)
{
    struct Case
    {
        // Takes the source by reference: it returns the head and leaves the remainder in the same
        // string, so each row checks both the result and what src holds afterwards.
        QString (*split)(QString &);
        const char *src;
        const char *head;
        const char *rest;
    };
    // The plain splitters cut at the first separator and the Last variant at the final one:
    // "a,b,c" gives "a" and "b,c" with NextCommaField but "a,b" and "c" with NextCommaFieldLast.
    // "5," and "12" both leave an empty rest, so a caller cannot tell a trailing separator from a
    // missing one.
    const Case cases[] = {
        {NextCommaField, "12", "12", ""},
        {NextCommaField, "", "", ""},
        {NextCommaField, ",5", "", "5"},
        {NextCommaField, "5,", "5", ""},
        {NextCommaField, "a,b,c", "a", "b,c"},
        {NextEqualsField, "A1=3,4", "A1", "3,4"},
        {NextEqualsField, "novalue", "novalue", ""},
        {NextTabField, "x\ty\tz", "x", "y\tz"},
        {NextBarField, "job|loc|4", "job", "loc|4"},
        {NextDotField, "3.14", "3", "14"},
        {NextCommaFieldLast, "a,b,c", "a,b", "c"},
        {NextCommaFieldLast, "abc", "abc", ""},
        {NextCommaFieldLast, ",", "", ""},
    };
    for (const auto &c : cases) {
        QString src = QString::fromLatin1(c.src);
        EXPECT_EQ(c.split(src), QString::fromLatin1(c.head)) << c.src;
        EXPECT_EQ(src, QString::fromLatin1(c.rest)) << c.src;
    }
    QString src = "12";
    NextCommaField(src);
    EXPECT_EQ(NextCommaField(src), "");
    EXPECT_TRUE(src.isEmpty());
}

TEST(TextHelpers, FieldLastCutsTheRestTo999Characters)
{
    // The 1500 characters after the comma shrink to 999 in src, so 501 are lost; the head comes
    // back whole.
    QString src = "head," + QString(1500, u'x');
    EXPECT_EQ(NextFieldLast(src, ","), "head");
    EXPECT_EQ(src.size(), 999);
}

TEST(TextHelpers, DrawingKeyLines)
{
    struct Case
    {
        const char *text;
        const char *name;
        int page;
        int pathIdx;
        const char *rest;
    };
    // The key ends at the first equals sign, so the comma in "1,200" stays in the rest. Page and
    // path index are taken from the end of the key, which lets "Plan, rev 2.pdf" keep its own
    // comma. Absent or non-numeric numbers give page 0 and path -1, yet "x" and "y" are still cut
    // from the name.
    const Case cases[] = {
        {"Plan, rev 2.pdf,3,0=1,200", "Plan, rev 2.pdf", 3, 0, "1,200"},
        {"Plan.pdf=x", "Plan.pdf", 0, -1, "x"},
        {"a.tif,2,5", "a.tif", 2, 5, ""},
        {"b.pdf,x,y=r", "b.pdf", 0, -1, "r"},
    };
    for (const auto &c : cases) {
        QString name, rest;
        // -9 is no expected result, so an output the function leaves unset fails the row.
        int page = -9, pathIdx = -9;
        SplitNamePagePath(c.text, name, rest, page, pathIdx);
        EXPECT_EQ(name, c.name) << c.text;
        EXPECT_EQ(page, c.page) << c.text;
        EXPECT_EQ(pathIdx, c.pathIdx) << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
    }
}

TEST(TextHelpers, SmallUtilities)
{
    EXPECT_EQ(StripTrailingCRLF("a\r\n"), "a");
    EXPECT_EQ(StripTrailingCRLF("a\n"), "a\n");
    EXPECT_EQ(StripTrailingCRLF("a\r"), "a\r");
    EXPECT_EQ(StripTrailingCRLF(""), "");

    struct Sig
    {
        int digits;
        double value;
        const char *text;
    };
    // Digits are counted from the first non-zero one: 123456 to four becomes 123500, and 9999.5
    // carries over to 10000. Exact ties go to the even digit, so 1250 to two digits drops to 1200
    // while 1350 rises to 1400.
    const Sig sig[] = {
        {4, 0.5, "0.5000"},
        {4, 123.456, "123.5"},
        {4, 123456, "123500"},
        {4, 0, "0.000"},
        {4, -0.001234567, "-0.001235"},
        {4, 9999.5, "10000"},
        {2, 1250, "1200"},
        {2, 1350, "1400"},
    };
    for (const auto &c : sig)
        EXPECT_EQ(FormatSignificant(c.digits, c.value), c.text) << c.value;
    EXPECT_EQ(FormatSignificant(4, 0.5, u','), "0,5000");

    EXPECT_EQ(MakePageFileName("C:\\Plans\\A1.pdf", 3), "C:\\Plans\\A1 - Page 3.pdf");
    EXPECT_EQ(MakePageFileName("plan", 1), "plan - Page 1");
    EXPECT_EQ(MakePageFileName("/p/v1.2/a.b.tif", 2), "/p/v1.2/a.b - Page 2.tif");
}

TEST(TextHelpers, TagsFromWebReplies)
{
    struct Case
    {
        const char *name;
        const char *text;
        const char *value;
        const char *after;
    };
    // A value needs an opening tag before the first closing one, but the text after is whatever
    // follows that closing tag, opened or not: "</R><R>" has no value and leaves "<R>". Without a
    // closing tag both are empty.
    const Case cases[] = {
        {"Result", "<Result>30</Result>", "30", ""},
        {"Result", "<Result></Result>", "", ""},
        {"Result", "x<Result>1</Result><Result>2</Result>", "1", "<Result>2</Result>"},
        {"Result", "garbage before</Result>tail", "", "tail"}, // no opening tag: no value
        {"Result", "<Result>open only", "", ""},
        {"R", "</R><R>", "", "<R>"},
        {"", "<>x</>", "x", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ExtractTagValue(c.name, c.text), QByteArray(c.value)) << c.text;
        EXPECT_EQ(ExtractAfterTag(c.name, c.text), QByteArray(c.after)) << c.text;
    }
    // Positions count from 1, leaving 0 to mean not found; an empty needle also gives 0, and case
    // matters.
    EXPECT_EQ(AnsiTextPos("", "abc"), 0);
    EXPECT_EQ(AnsiTextPos("abcd", "abc"), 0);
    EXPECT_EQ(AnsiTextPos("C", "abc"), 0);
    EXPECT_EQ(AnsiTextPos("c", "abc"), 3);
}
