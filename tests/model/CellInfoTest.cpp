// Invariants: the cell-information line is written with "." in any locale and reads back to the
// same bytes (extents being whole numbers); a short, older or damaged line reads its missing or
// bad values as their defaults; fill styles below version 2 are renumbered and layer flags are
// decoded only from version 4; assign copies every value and never frees a point list the record
// only observes; a default line carries the record's values with kind 0.
#include "common/CommaLocale.h"
#include "model/ZavCellInfo.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// The largest double, rounded to 15 significant digits. A default line uses it with swapped signs,
// the minimum at +max and the maximum at -max, so the extents are inverted and enclose nothing.
const QString kMax = QStringLiteral("1.79769313486232E308");
// What follows the four extents in a new on-screen record's line. The empty places are fields too:
// the reader goes by position, so dropping one would shift the values after it. The closing 4 is
// the version that decides how the layer flags are read.
const QString kDefaultTail =
    QStringLiteral("255,0,0,0,4,0,,0,2,RFU,,,-1.000,,,,,,0,,0,0,-1,1,,1,3,1,80,,0,0,0,1,0,0,,0,4");

} // namespace

// The written extents do not survive reading, because a text with an exponent is not accepted as a
// whole number; they come back as -1. That is why the second line differs from the first in its
// extents only.
TEST(CellInfo, FreshOnScreenDefaultLine)
{
    InBothLocales([] {
        TZavCellInfoOS info(1);
        const QString line = info.MakeDefaultString(4, "A1");
        EXPECT_EQ(line, "A1=" + kMax + ",-" + kMax + "," + kMax + ",-" + kMax + "," + kDefaultTail);
        TZavCellInfoOS back(0);
        // The return value is the part of the line left over after the version value, here
        // nothing.
        EXPECT_EQ(back.ExtractFromString(4, line), "");
        EXPECT_EQ(back.MinX, -1);
        EXPECT_EQ(back.MaxX, -1);
        EXPECT_EQ(back.MinY, -1);
        EXPECT_EQ(back.MaxY, -1);
        // The flags are written as hexadecimal, one bit a layer from the left: 80 is 1000 0000, so
        // only the first layer is on.
        EXPECT_EQ(back.LayersVisible, "10000000");
        // Everything after the extents comes back byte for byte.
        const QString again = back.MakeCellInfoString(4);
        EXPECT_EQ(again, "A1=-1,-1,-1,-1," + kDefaultTail);
    });
}

// Nearly all fields get a value unlike their default, so two swapped fields would change the
// expected line. Running in both locales guards the decimals: a decimal comma would split one
// value into two fields.
TEST(CellInfo, WriteReadWriteIsByteExact)
{
    InBothLocales([] {
        TZavCellInfoOS info(2);
        info.CellRef = "Sheet1!B7";
        info.MinX = 10;
        info.MaxX = 250;
        info.MinY = -3;
        // Too large for a 32-bit integer, so extents must not pass through one on the way out or
        // back.
        info.MaxY = 4000000000.0;
        info.LineColor = 0x00FF8040;
        info.TabletAction = taArea;
        info.PointStyle = qyxpsDiamondX;
        info.LineStyle = 2;
        info.FillStyle = 52;
        info.Rounding = 3;
        info.Scale = "1/4\"";
        info.Factor = 48.125;
        info.LineWidth = 5;
        info.Zoom = 1.23456;
        info.RoundUp = true;
        info.SnapAngle = 15;
        info.SnapGrid = 7;
        info.DrawingIndex = 3;
        info.Style = 9;
        info.ShowColors = false;
        info.ShowThickLines = false;
        info.LayersVisible = "101";
        info.ZoomOrigin = QPoint(-40, 1200);
        info.SnapObject = true;
        info.PDFConverted = false;
        info.DualScale = true;
        info.ScaleSkew = 0.5;
        info.ScaleY = "1:50";
        info.FactorY = 1e-7;
        const QString line = info.MakeCellInfoString(4);
        // A comma inside a text value is written as ";", so its absence shows that no text was
        // altered here.
        EXPECT_FALSE(line.contains(u';'));
        // Derived values: 0x00FF8040 is 16744512 in decimal; the zoom 1.23456 is rounded to three
        // decimals, 1.235; the layers "101" are filled up with zeros to 10100000, which is A0.
        // Switching off ShowColors turns the default 3 into 2, since it shares that number with
        // another flag.
        EXPECT_EQ(line,
                  "Sheet1!B7=10,250,-3,4000000000,16744512,5,11,2,52,3,1/4\",48.125,5,RFU,,,1.235,"
                  ",,,,,1,,15,7,3,9,,2,2,0,A0,,-40,1200,1,0,1,0.5,1:50,1E-7,4");
        TZavCellInfoOS back(0);
        back.ExtractFromString(4, line);
        // The rounding of the zoom happens at the first write only; from then on reading and
        // writing keep the bytes.
        EXPECT_EQ(back.MakeCellInfoString(4), line);
        EXPECT_EQ(back.Factor, 48.125);
        EXPECT_EQ(back.Zoom, 1.235);
        EXPECT_EQ(back.LayersVisible, "10100000");
        EXPECT_EQ(back.FactorY, 1e-7);

        // The base record has a shorter line: after the line width come drawing index, style,
        // round-up and units, then the second scale's values. It has no zoom, layers or version
        // value at the end.
        TZavCellInfo print(1);
        print.CellRef = "C3";
        print.MinX = print.MinY = 1;
        print.MaxX = print.MaxY = 2;
        print.Factor = 0.125;
        print.Scale = "1:8";
        print.ScaleSkew = -2.5;
        print.DualScale = true;
        print.RoundUp = true;
        const QString pline = print.MakeCellInfoString(4);
        EXPECT_EQ(pline, "C3=1,2,1,2,255,0,0,0,4,0,1:8,0.125,2,0,1,1,1,1,-2.5,,0");
        TZavCellInfo pback(0);
        pback.ExtractFromString(4, pline);
        EXPECT_EQ(pback.MakeCellInfoString(4), pline);
    });
}

// A missing field is set to its default and does not keep what the record held: the record is made
// with units 2 and reads back 1. Scale and factor are the exception, so both are given values
// first.
TEST(CellInfo, ShortLineReadsDefaults)
{
    InBothLocales([] {
        TZavCellInfoOS info(2);
        info.Scale = "kept";
        info.Factor = 7;
        info.ExtractFromString(4, "B2=1,2,3,4");
        EXPECT_EQ(info.CellRef, "B2");
        EXPECT_EQ(info.MinX, 1);
        EXPECT_EQ(info.MaxX, 2);
        EXPECT_EQ(info.MinY, 3);
        EXPECT_EQ(info.MaxY, 4);
        EXPECT_EQ(info.LineColor, 0);
        EXPECT_EQ(info.TabletAction, taNone);
        EXPECT_EQ(info.LineWidth, 1);
        EXPECT_EQ(info.Style, 1);
        EXPECT_EQ(info.Units, 1);
        EXPECT_TRUE(info.ShowColors);
        EXPECT_TRUE(info.WhiteBackground);
        EXPECT_TRUE(info.ShowThickLines);
        EXPECT_EQ(info.LayersVisible, "");
        EXPECT_EQ(info.Zoom, -1);
        EXPECT_EQ(info.Scale, "kept"); // an empty scale leaves scale and factor alone
        EXPECT_EQ(info.Factor, 7);
        // Here the factor field holds 99, but the scale before it is empty, so 99 is ignored and 7
        // stays.
        info.ExtractFromString(4, "B2=1,2,3,4,0,0,0,0,4,0,,99,2");
        EXPECT_EQ(info.Factor, 7);
    });
}

TEST(CellInfo, DamagedValuesTakeDefaults)
{
    TZavCellInfoOS info(0);
    // The line has its full number of fields with a bad value in most of them. The good ones
    // between them, the scale "s" and the round-up 1, prove that a bad value costs only its own
    // field.
    info.ExtractFromString(4,
                           "X=1.5,abc,1e3,,NAN,77,40,-3,junk,r,s,INF,w,RFU,,,zz,,,,,,1,,a,b,c,d,,e,f,g,"
                           "hh,,p,q,1,1,1,k,,m,n");
    EXPECT_EQ(info.MinX, -1);
    EXPECT_EQ(info.MaxX, -1);
    EXPECT_EQ(info.MinY, -1); // an exponent is not a whole number text
    EXPECT_EQ(info.MaxY, -1);
    EXPECT_EQ(info.LineColor, 0);
    EXPECT_EQ(info.TabletAction, taNone); // 77 names no kind
    EXPECT_EQ(info.PointStyle, qyxpsCross); // 40 names no style
    EXPECT_EQ(info.LineStyle, 0);
    EXPECT_EQ(info.FillStyle, 0);
    EXPECT_EQ(info.Scale, "s");
    // INF is refused although a floating-point parser may accept it; the factor becomes 0.
    EXPECT_EQ(info.Factor, 0);
    EXPECT_EQ(info.LineWidth, 1);
    EXPECT_EQ(info.Zoom, -1);
    EXPECT_TRUE(info.RoundUp);
    EXPECT_EQ(info.SnapAngle, 0);
    EXPECT_EQ(info.Style, 1);
    EXPECT_EQ(info.Units, 1);
    EXPECT_TRUE(info.ShowColors);
    EXPECT_TRUE(info.ShowThickLines);
    EXPECT_EQ(info.LayersVisible, "hh"); // version value unreadable: not decoded
    EXPECT_EQ(info.ZoomOrigin, QPoint(0, 0));
    EXPECT_EQ(info.ScaleSkew, 0);
    EXPECT_EQ(info.FactorY, 0);
    EXPECT_EQ(info.CellInfoVersion(), 0);
}

// Two different versions are at work: the fill style goes by the version passed to
// ExtractFromString, the layer flags by the version value at the end of the line itself.
TEST(CellInfo, OlderVersions)
{
    struct Fill
    {
        int version;
        int stored;
        int read;
    };
    // Below version 2 a stored 0 becomes 52 and the other numbers move down by one, so 5 reads as
    // 4. From version 2 on the number is taken as it stands.
    const Fill fills[] = {{1, 0, 52}, {1, 1, 0}, {1, 5, 4}, {2, 0, 0}, {2, 5, 5}, {4, 1, 1}};
    for (const Fill &f : fills) {
        TZavCellInfo info(0);
        info.ExtractFromString(f.version, "A1=1,2,3,4,0,0,0,0," + QString::number(f.stored));
        EXPECT_EQ(info.FillStyle, f.read) << f.version << " " << f.stored;
    }
    struct Layers
    {
        const char *tail;
        const char *flags;
    };
    // With no version value, or 3, the text "A0" is kept undecoded. From 4 on it is read as
    // hexadecimal: A is 1010 and 0 is 0000. The call passes 4 each time, so only the tail makes
    // the difference.
    const Layers layers[] = {
        {"", "A0"},
        {",3", "A0"},
        {",4", "10100000"},
        {",5", "10100000"},
    };
    for (const Layers &l : layers) {
        TZavCellInfoOS info(0);
        const QString line = "A1=1,2,3,4,0,5,0,0,4,0,,0,2,RFU,,,1,,,,,,0,,0,0,0,1,,1,3,1,A0,,0,0,0,1,0,0,,0" +
            QString::fromLatin1(l.tail);
        info.ExtractFromString(4, line);
        EXPECT_EQ(info.LayersVisible, QString::fromLatin1(l.flags)) << l.tail;
    }
    // Fields after the version value are handed back unread, with their commas.
    TZavCellInfoOS rest(0);
    EXPECT_EQ(rest.ExtractFromString(
                  4, "A1=1,2,3,4,0,5,0,0,4,0,,0,2,RFU,,,1,,,,,,0,,0,0,0,1,,1,3,1,A0,,0,0,0,1,0,0,,0,4,more,x"),
              "more,x");
}

// The extents are reset to the inverted pair and the kind is written as 0 although the record
// holds an area. After the rounding come the kept values: scale, factor 48, line width 2, drawing
// index 2, style 3, round-up 1 and units 2.
TEST(CellInfo, DefaultStringCarriesPreviousValuesWithKindNone)
{
    TZavCellInfo info(2);
    info.TabletAction = taArea;
    info.Style = 3;
    info.Scale = "1/4 in";
    info.Factor = 48;
    info.DrawingIndex = 2;
    info.RoundUp = true;
    EXPECT_EQ(info.MakeDefaultString(4, "B7"),
              "B7=" + kMax + ",-" + kMax + "," + kMax + ",-" + kMax + ",255,0,0,0,4,0,1/4 in,48,2,2,3,1,2");
    TZavCellInfoOS os(1);
    os.TabletAction = taCount;
    EXPECT_TRUE(os.MakeDefaultString(4, "Q1").contains(",255,0,0,0,4,"));
}

TEST(CellInfo, AssignCopiesAllExtentsAndOwnsACopyOfThePoints)
{
    TZavPointList cellOwned;
    cellOwned.AddPoint(daPoint, RealPoint(1, 2));
    TZavCellInfoOS working(0);
    // setPointListRef makes the record observe the list without owning it; cellOwned lives on the
    // stack, so freeing it through the record would be an error.
    working.setPointListRef(&cellOwned);
    working.MinX = 1;
    working.MaxX = 2;
    working.MinY = 3;
    working.MaxY = 4;
    working.Zoom = 2.5;
    working.LayersVisible = "0101";

    TZavCellInfoOS current(1);
    current.assign(working);
    EXPECT_EQ(current.MinX, 1);
    EXPECT_EQ(current.MaxX, 2);
    EXPECT_EQ(current.MinY, 3);
    EXPECT_EQ(current.MaxY, 4);
    EXPECT_EQ(current.Zoom, 2.5);
    EXPECT_EQ(current.LayersVisible, "0101");
    ASSERT_NE(current.pointlist(), nullptr);
    // Same lines at another address: assign made a copy, so the assigned record does not depend on
    // the life of the cell's list.
    EXPECT_NE(current.pointlist(), &cellOwned);
    EXPECT_TRUE(current.ownsPointList());
    EXPECT_EQ(current.pointlist()->lines(), cellOwned.lines());

    // A record that only observes a list never frees it: assigning into it and initializing it
    // leave the cell's list whole (a sanitizer build would catch a free here).
    TZavCellInfoOS other(0);
    working.assign(other);
    // The assignment may have replaced the reference, so it is set again to have Initialize meet
    // an observing record too.
    working.setPointListRef(&cellOwned);
    working.Initialize(0);
    EXPECT_EQ(working.pointlist(), nullptr);
    EXPECT_EQ(cellOwned.Count(), 1);
    current.Initialize(1);
    EXPECT_EQ(current.pointlist(), nullptr);
}

// Layers count from 0 at the left. Hiding layer 5 in a one-character text first fills the gap with
// "1", so the layers in between stay visible. An index below 0 or past the end reads as visible,
// and setting a negative one changes nothing.
TEST(CellInfo, LayerFlags)
{
    TZavCellInfoOS info(0);
    info.LayersVisible = "1";
    info.setLayerVisible(5, false);
    EXPECT_EQ(info.LayersVisible, "111110");
    EXPECT_FALSE(info.getLayerVisible(5));
    EXPECT_TRUE(info.getLayerVisible(-1));
    EXPECT_TRUE(info.getLayerVisible(99));
    info.setLayerVisible(-3, false);
    EXPECT_EQ(info.LayersVisible, "111110");
}

TEST(CellInfo, TextValuesCannotShiftLaterValues)
{
    InBothLocales([] {
        TZavCellInfoOS info(1);
        info.CellRef = "A1";
        info.Scale = "1,5:100";
        info.ScaleY = "a,b\r\nc";
        info.Factor = 150;
        const QString line = info.MakeCellInfoString(4);
        // A new record's line has the full set of fields, so an equal number of commas means the
        // texts added none.
        EXPECT_EQ(line.count(u','), TZavCellInfoOS(1).MakeCellInfoString(4).count(u','));
        TZavCellInfoOS back(0);
        back.ExtractFromString(4, line);
        EXPECT_EQ(back.Scale, "1;5:100");
        // The carriage return and the line feed each become a space, hence two. The replacement is
        // one-way: reading does not bring the comma or the line break back.
        EXPECT_EQ(back.ScaleY, "a;b  c");
        EXPECT_EQ(back.Factor, 150);
        EXPECT_EQ(back.CellInfoVersion(), 4);
    });
}
