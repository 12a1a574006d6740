// Invariants: a point line is "action,x,y" with exactly three fields and "." as the only
// decimal mark in any locale; whole coordinates are plain integers (saturated at the 64-bit
// ends), others have three decimals; unreadable fields read as 0 / daNone; a deletion removes
// exactly the figure of the deleted point, whichever of a circle's or rectangle's points it was;
// bad indexes raise "Invalid Point List index".
#include "common/CommaLocale.h"
#include "model/ZavPointList.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

void fill(TZavPointList &list, std::initializer_list<TDrawAction> codes)
{
    double x = 1;
    for (TDrawAction a : codes) {
        list.AddPoint(a, RealPoint(x, x * 2));
        x += 1;
    }
}

} // namespace

TEST(PointList, CoordinateTextInEveryLocale)
{
    struct Case
    {
        double value;
        const char *text;
    };
    const Case cases[] = {
        {-2, "-2"},
        {0.25, "0.250"},
        {120, "120"},
        {87.5, "87.500"},
        {120.0004, "120.000"},
        {-0.0005, "-0.001"},
        {12345678.25, "12345678.250"}, // eight whole digits keep two decimals
        {123456789.125, "123456789.100"}, // nine keep one
        {1234567890.5, "1234567891.000"}, // ten keep none
        {12345678901.5, "1.23456789E10"}, // more than ten come out in scientific notation
        {1e300, "9223372036854775807"}, // whole values saturate instead of overflowing
        {-1e300, "-9223372036854775808"},
    };
    InBothLocales([&] {
        TZavPointList list;
        for (const Case &c : cases) {
            const QString text = list.CoordToStr(c.value);
            EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.value;
            EXPECT_FALSE(text.contains(u','));
        }
    });
}

TEST(PointList, AddAndDecodeLinesByteExact)
{
    InBothLocales([] {
        TZavPointList list;
        list.AddPoint(daLine, RealPoint(120, 87.5));
        list.AddPoint(daLine, RealPoint(120.0004, 3));
        EXPECT_EQ(list[0], "3,120,87.500");
        EXPECT_EQ(list[1], "3,120.000,3");
        EXPECT_EQ(list.PointCount, 2);
        EXPECT_EQ(list.Index(), -1);
        list.setIndex(0);
        EXPECT_EQ(list.Action(), daLine);
        EXPECT_EQ(list.RealPoint(), RealPoint(120, 87.5));
        // Rewriting the decoded point gives back the same bytes.
        list.setAction(daMove);
        list.setAction(daLine);
        EXPECT_EQ(list[0], "3,120,87.500");
        list.setRealPoint(RealPoint(0.25, -2));
        EXPECT_EQ(list[0], "3,0.250,-2");
    });
}

TEST(PointList, DamagedLinesReadAsZero)
{
    struct Case
    {
        const char *line;
        TDrawAction action;
        double x;
        double y;
    };
    const Case cases[] = {
        {"x,y,z", daNone, 0, 0},   {"5", daNegMove, 0, 0},
        {"", daNone, 0, 0},        {"3,1e400,NAN", daLine, 0, 0},
        {"3,1,5,2", daLine, 1, 5}, // a comma-mark line reads as far as it can
        {"99,4,5", daNone, 4, 5}, // an action that names no code
        {"-1,4,5", daNone, 4, 5},  {"3,1.5E2,-7.25", daLine, 150, -7.25},
    };
    for (const Case &c : cases) {
        TZavPointList list;
        list.add(QString::fromLatin1(c.line));
        list.setIndex(0);
        EXPECT_EQ(list.Action(), c.action) << c.line;
        EXPECT_EQ(list.RealPoint(), RealPoint(c.x, c.y)) << c.line;
    }
}

TEST(PointList, IndexChecks)
{
    TZavPointList list;
    fill(list, {daMove, daLine});
    EXPECT_NO_THROW(list.setIndex(-1));
    try {
        list.setIndex(2);
        FAIL() << "no exception";
    } catch (const eCellRefException &e) {
        EXPECT_EQ(e.message(), "Invalid Point List index");
    }
    EXPECT_THROW(list.setIndex(-2), eCellRefException);
    EXPECT_THROW(list.DeletePoint(5), eCellRefException);
}

TEST(PointList, FiguresFindAndDelete)
{
    TZavPointList list;
    fill(list, {daMove, daLine, daLine, daClose, daPoint});
    EXPECT_EQ(list.FindFirst(2), 0);
    EXPECT_EQ(list.Index(), 2);
    EXPECT_EQ(list.FindLast(1), 3);
    EXPECT_EQ(list.Index(), 1);
    EXPECT_EQ(list.CurrentPointCount(), 0);
    list.DeletePoint(2);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(TZavPointList::LineAction(list[0]), daPoint);
    EXPECT_EQ(list.PointCount, 0);

    // At the first line or before it, that line becomes current again.
    for (int at : {0, -1}) {
        list.setIndex(list.Count() - 1);
        EXPECT_EQ(list.FindFirst(at), at);
        EXPECT_EQ(list.Index(), at);
    }

    TZavPointList open;
    fill(open, {daMove, daLine, daLine});
    EXPECT_EQ(open.CurrentPointCount(), 3);
    EXPECT_EQ(open.Index(), 0);

    struct Case
    {
        std::initializer_list<TDrawAction> codes;
        int del;
        int left;
    };
    const Case cases[] = {
        {{daCircle1, daCircle2, daCircle3, daPoint}, 1, 1},
        {{daPoint, daRect1, daRect2, daRect3}, 3, 1},
        {{daCircle2, daCircle3}, 0, 0}, // a run before the start is clipped
        {{daNegCircle1, daCircle2}, 0, 0}, // a run past the end is clipped
        {{daPoint, daPoint, daNegPoint}, 1, 2},
        {{daMove, daArc0, daLine}, 1, 3}, // control codes delete nothing
        {{daAnnotateFont, daPoint}, 0, 2},
    };
    for (const Case &c : cases) {
        TZavPointList l;
        fill(l, c.codes);
        l.DeletePoint(c.del);
        EXPECT_EQ(l.Count(), c.left) << "deleting " << c.del;
        EXPECT_LE(l.Index(), l.Count() - 1);
    }
}

// A circle or rectangle is deleted whole from whichever of its three points was picked: the
// figures before and after it stay, each with its own codes.
TEST(PointList, ACircleOrRectangleGoesWholeFromAnyOfItsPoints)
{
    struct Row
    {
        const char *name;
        std::initializer_list<TDrawAction> codes;
        int del;
        std::vector<TDrawAction> left;
    };
    const Row rows[] = {
        {"circle picked at its first point",
         {daPoint, daCircle1, daCircle2, daCircle3, daNegPoint},
         1,
         {daPoint, daNegPoint}},
        {"circle picked at its second point",
         {daPoint, daCircle1, daCircle2, daCircle3, daNegPoint},
         2,
         {daPoint, daNegPoint}},
        {"circle picked at its third point",
         {daPoint, daCircle1, daCircle2, daCircle3, daNegPoint},
         3,
         {daPoint, daNegPoint}},
        {"rectangle picked at its second point",
         {daNegPoint, daRect1, daRect2, daRect3, daPoint},
         2,
         {daNegPoint, daPoint}},
        {"rectangle picked at its third point",
         {daNegPoint, daRect1, daRect2, daRect3, daPoint},
         3,
         {daNegPoint, daPoint}},
        {"negative circle picked at its second point",
         {daNegCircle1, daCircle2, daCircle3, daRect1, daRect2, daRect3},
         1,
         {daRect1, daRect2, daRect3}},
        {"rectangle after a circle, picked at its second point",
         {daCircle1, daCircle2, daCircle3, daRect1, daRect2, daRect3},
         4,
         {daCircle1, daCircle2, daCircle3}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TZavPointList list;
        fill(list, row.codes);
        list.DeletePoint(row.del);
        std::vector<TDrawAction> left;
        for (int i = 0; i < list.Count(); ++i)
            left.push_back(TZavPointList::LineAction(list[i]));
        EXPECT_EQ(left, row.left);
    }
}

TEST(PointList, MinMaxSkipsTextAndUsesCircles)
{
    TZavPointList list;
    double minX, minY, maxX, maxY;
    list.AddPoint(daAnnotateLine, RealPoint(5, 5));
    list.GetMinMax(minX, minY, maxX, maxY);
    EXPECT_EQ(minX, std::numeric_limits<double>::max());
    EXPECT_EQ(maxY, -std::numeric_limits<double>::max());

    TZavPointList circle;
    circle.AddPoint(daCircle1, RealPoint(10, 0));
    circle.AddPoint(daCircle2, RealPoint(0, 10));
    circle.AddPoint(daCircle3, RealPoint(-10, 0));
    circle.GetMinMax(minX, minY, maxX, maxY);
    EXPECT_EQ(minX, -10);
    EXPECT_EQ(maxX, 10);
    EXPECT_EQ(minY, -10); // the circle reaches below its three points
    EXPECT_EQ(maxY, 10);
}

TEST(PointList, AssignCopiesLinesAndCurrentPoint)
{
    TZavPointList a;
    fill(a, {daMove, daLine});
    a.setIndex(1);
    TZavPointList b;
    b.Assign(a);
    EXPECT_EQ(b.lines(), a.lines());
    EXPECT_EQ(b.Index(), 1);
    EXPECT_EQ(b.RealPoint(), a.RealPoint());
    b.Clear();
    EXPECT_EQ(b.Index(), -1);
    EXPECT_EQ(b.PointCount, 0);
}

TEST(EditPointList, IndexedAccessKeepsOtherFields)
{
    TZavEditPointList list;
    list.add("3,1.5,2");
    list.add("junk,4,5");
    list.setPoint(1, RealPoint(7, 8.25));
    EXPECT_EQ(list[1], "junk,7,8.250");
    list.setPointAction(0, daClose);
    EXPECT_EQ(list[0], "4,1.5,2");
    EXPECT_EQ(list.getPoint(0), RealPoint(1.5, 2));
    EXPECT_EQ(list.getPointAction(1), daNone);
    EXPECT_THROW(list.getPoint(2), eCellRefException);
    list.InsertPoint(daMove, RealPoint(0, 0), 0);
    EXPECT_EQ(list[0], "1,0,0");
    EXPECT_EQ(list.Index(), 0);
    EXPECT_EQ(list.PointCount, 1);
    EXPECT_THROW(list.InsertPoint(daMove, RealPoint(0, 0), 9), eCellRefException);
}

TEST(EditPointList, NearestSegment)
{
    TZavEditPointList list;
    list.AddPoint(daMove, RealPoint(0, 0));
    list.AddPoint(daLine, RealPoint(10, 0));
    list.AddPoint(daLine, RealPoint(10, 10));
    list.AddPoint(daLine, RealPoint(0, 10));
    EXPECT_DOUBLE_EQ(list.PointLineDistance(RealPoint(5, 2), 0, 1), 2);
    EXPECT_EQ(list.PointLineDistance(RealPoint(20, 20), 0, 1), std::numeric_limits<double>::max());
    int s = -7, e = -7;
    EXPECT_DOUBLE_EQ(list.ClosestLineDistance(RealPoint(1, 7), s, e, taContLine), 3);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(e, 3);
    // Areas also test the closing segment.
    EXPECT_DOUBLE_EQ(list.ClosestLineDistance(RealPoint(1, 7), s, e, taArea), 1);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(e, 0);
    s = e = -7;
    EXPECT_EQ(list.ClosestLineDistance(RealPoint(50, 50), s, e, taArea), std::numeric_limits<double>::max());
    EXPECT_EQ(s, -7);
}

TEST(PointList, DrawActionNames)
{
    EXPECT_EQ(DrawActionName(daNegMove), " - Move");
    EXPECT_EQ(DrawActionName(daRect2), " - Rectangle 2");
    EXPECT_EQ(DrawActionName(daArrowPoint), "Arrow Line");
    EXPECT_EQ(DrawActionName(daBez4), " - Bezier 4");
    EXPECT_EQ(DrawActionName(daCloseArea), " - Other");
}
