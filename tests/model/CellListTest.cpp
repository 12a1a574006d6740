// Invariants: every property setter writes the current cell's line, so the lines are the
// persisted truth; making a cell current leaves the working record exactly as decoding its line
// then does, however often it was made current before and whatever changed its line between; cells are found by
// reference without regard to case; phantom cells ("**" or kind none) are purged and the current cell passes back; each
// line owns its point list and the working record never outlives it; bad indexes raise the exact messages.
#include "common/CommaLocale.h"
#include "model/ZavCellList.h"

#include <gtest/gtest.h>

namespace {

template <typename List> void addCell(List &list, const QString &ref, TTabletAction kind)
{
    list.newCellInfo(ref);
    list.setTabletAction(kind);
}

QString messageOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const eCellRefException &e) {
        return e.message();
    }
    return QStringLiteral("<no exception>");
}

} // namespace

TEST(CellList, FindByReferenceIgnoresCase)
{
    TZavCellListOS list;
    addCell(list, "A1", taArea);
    addCell(list, "B2", taCount);
    list.pointlist()->AddPoint(daPoint, RealPoint(1, 1));
    list.pointlist()->AddPoint(daPoint, RealPoint(2, 2));
    list.pointlist()->setIndex(1);
    EXPECT_EQ(list.FindCellInfo("a1"), 0);
    EXPECT_EQ(list.CellRef(), "A1");
    EXPECT_EQ(list.TabletAction(), taArea);
    EXPECT_EQ(list.FindCellInfo("b2"), 1);
    EXPECT_EQ(list.pointlist()->Index(), 1); // finding keeps the current point
    EXPECT_EQ(list.FindCellInfo("Z9"), -1);
    EXPECT_EQ(list.CellIndex(), -1);
    EXPECT_EQ(list.CellString(), "");
    list.setCellIndex(1);
    EXPECT_EQ(list.pointlist()->Index(), 0); // making a cell current starts at its first point
}

TEST(CellList, NewCellTakesOverPreviousSettings)
{
    InBothLocales([] {
        TZavCellListOS list;
        addCell(list, "A1", taArea);
        list.setStyle(3);
        list.setScaleInfo(1, "1/4 in", 48.5);
        list.pointlist()->AddPoint(daMove, RealPoint(0.5, 1));
        list.newCellInfo("B7");
        EXPECT_EQ(list.CellIndex(), 1);
        EXPECT_EQ(list.CellRef(), "B7");
        EXPECT_EQ(list.Style(), 3);
        EXPECT_EQ(list.Scale(), "1/4 in");
        EXPECT_EQ(list.Factor(), 48.5);
        EXPECT_EQ(list.TabletAction(), taNone);
        ASSERT_NE(list.pointlist(), nullptr);
        EXPECT_EQ(list.pointlist()->Count(), 0);
        EXPECT_NE(list.Objects(0), list.Objects(1));
        EXPECT_TRUE(list.Strings(1).startsWith("B7="));
        EXPECT_TRUE(list.Strings(0).contains(",1/4 in,48.5,"));
    });
}

TEST(CellList, SettersWriteTheLine)
{
    TZavCellListOS list;
    addCell(list, "C3", taContLine);
    const QString before = list.CellString();
    list.setLineColor(list.LineColor());
    EXPECT_EQ(list.CellString(), before);
    list.setLineColor(0x123456);
    EXPECT_NE(list.CellString(), before);
    list.setZoom(2);
    list.setZoomOrigin(QPoint(5, -6));
    list.setShowColors(false);
    list.setSnapObject(true);
    list.setRoundingInfo(4, true);
    // Decoding the stored line again gives what the setters stored.
    list.setCellIndex(0);
    EXPECT_EQ(list.LineColor(), 0x123456);
    EXPECT_EQ(list.Zoom(), 2);
    EXPECT_EQ(list.ZoomOrigin(), QPoint(5, -6));
    EXPECT_FALSE(list.ShowColors());
    EXPECT_TRUE(list.WhiteBackground());
    EXPECT_TRUE(list.SnapObject());
    EXPECT_EQ(list.Rounding(), 4);
    EXPECT_TRUE(list.RoundUp());

    list.pointlist()->AddPoint(daMove, RealPoint(3, 4));
    list.pointlist()->AddPoint(daLine, RealPoint(-7, 40));
    list.updateMinMax();
    list.setCellIndex(0);
    EXPECT_EQ(list.MinX(), -7);
    EXPECT_EQ(list.MaxY(), 40);

    // Without a current cell the record takes values but no line changes.
    list.setCellIndex(-1);
    const QString line = list.Strings(0);
    list.setStyle(42);
    EXPECT_EQ(list.Style(), 42);
    EXPECT_EQ(list.Strings(0), line);
}

TEST(CellList, PrintListMarksStyleChanges)
{
    TZavCellList list;
    list.setDrawingIndex(5); // no cell reference: ignored
    EXPECT_EQ(list.DrawingIndex(), 0);
    addCell(list, "D4", taCount);
    EXPECT_FALSE(list.StyleModified());
    list.setLineColor(list.LineColor());
    EXPECT_FALSE(list.StyleModified());
    list.setFillStyle(9);
    EXPECT_TRUE(list.StyleModified());
    list.setDrawingIndex(5);
    list.setCellIndex(0);
    EXPECT_EQ(list.DrawingIndex(), 5);
    EXPECT_EQ(list.FillStyle(), 9);
}

TEST(CellList, PurgePhantomsPassesTheCurrentCellBack)
{
    struct Case
    {
        int current;
        int expectCurrent;
        const char *expectRef;
    };
    const Case cases[] = {{3, 1, "D4"}, {1, 0, "A1"}, {2, 0, "A1"}, {0, 0, "A1"}, {-1, -1, ""}};
    for (const Case &c : cases) {
        TZavCellListOS list;
        addCell(list, "A1", taArea);
        addCell(list, "**", taArea);
        addCell(list, "C3", taNone);
        addCell(list, "D4", taCount);
        list.setCellIndex(c.current);
        list.PurgePhantoms();
        ASSERT_EQ(list.Count(), 2);
        EXPECT_EQ(list.Names(0), "A1");
        EXPECT_EQ(list.Names(1), "D4");
        EXPECT_EQ(list.CellIndex(), c.expectCurrent) << c.current;
        if (c.expectCurrent >= 0) {
            EXPECT_EQ(list.CellRef(), c.expectRef);
        }
    }
    TZavCellListOS only;
    addCell(only, "**", taArea);
    only.PurgePhantoms();
    EXPECT_EQ(only.Count(), 0);
    EXPECT_EQ(only.CellIndex(), -1);
    EXPECT_EQ(only.pointlist(), nullptr);
}

TEST(CellList, ErrorTexts)
{
    TZavCellListOS list;
    addCell(list, "A1", taArea);
    EXPECT_EQ(messageOf([&] { list.setCellIndex(1); }), "Invalid Cell List index: 1");
    EXPECT_EQ(messageOf([&] { list.setCellIndex(-2); }), "Invalid Cell List index: -2");
    EXPECT_EQ(messageOf([&] { list.Delete(3); }), "Invalid Cell List index: 3");
    EXPECT_EQ(messageOf([&] { list.Delete(-1); }), "Invalid Cell List index: -1");
    EXPECT_EQ(list.Count(), 1);
    list.setCellIndex(-1);
    EXPECT_EQ(messageOf([&] { list.extractCellInfo(); }), "Sheet List entry does not exist");
    EXPECT_NO_THROW(list.setCellIndex(-1));
}

// Each list makes working records of its own kind, with the default units given.
TEST(CellList, CreateCellInfoMakesARecordOfTheListsKind)
{
    TZavCellListOS os;
    TZavCellList print;
    const auto a = os.CreateCellInfo(2);
    const auto b = print.CreateCellInfo(3);
    EXPECT_NE(dynamic_cast<TZavCellInfoOS *>(a.get()), nullptr);
    EXPECT_NE(dynamic_cast<TZavCellInfo *>(b.get()), nullptr);
    EXPECT_EQ(dynamic_cast<TZavCellInfoOS *>(b.get()), nullptr);
    EXPECT_EQ(a->Units, 2);
    EXPECT_EQ(b->Units, 3);
}

TEST(CellList, DeleteAndClearFreeTheLists)
{
    TZavCellListOS list;
    addCell(list, "A1", taArea);
    addCell(list, "B2", taArea);
    addCell(list, "C3", taArea);
    list.setPointlist(nullptr); // a line without a point list
    EXPECT_EQ(list.pointlist(), nullptr);
    list.setCellIndex(1);
    list.Delete(1);
    EXPECT_EQ(list.CellIndex(), -1);
    EXPECT_EQ(list.pointlist(), nullptr); // the record lets go of the freed list
    list.setCellIndex(1);
    list.Delete(0);
    EXPECT_EQ(list.CellIndex(), 0);
    EXPECT_EQ(list.CellRef(), "C3");
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.CellIndex(), -1);
    EXPECT_EQ(list.CellString(), "");
}

TEST(CellList, CellStringReplacesAndDecodes)
{
    InBothLocales([] {
        TZavCellListOS list;
        list.setCellString("A1=1,2,3,4"); // no current cell: nothing happens
        EXPECT_EQ(list.Count(), 0);
        addCell(list, "A1", taArea);
        const QString line = "A1=1,2,3,4,0,3,0,0,4,0,1:50,50,2,RFU,,,1.500,,,,,,0,,0,0,2,7,,2,1,0,FF,,0,0,0,1,0,0,,0,4";
        list.setCellString(line);
        EXPECT_EQ(list.CellString(), line);
        EXPECT_EQ(list.TabletAction(), taContLine);
        EXPECT_EQ(list.Style(), 7);
        EXPECT_EQ(list.Info()->LayersVisible, "11111111");
        list.WriteCellLine();
        EXPECT_EQ(list.CellString(), line);
    });
}

TEST(CellList, OlderListVersionRenumbersFills)
{
    TZavCellListOS list;
    list.setVersion(1);
    addCell(list, "A1", taArea);
    list.setCellString("A1=1,2,3,4,0,5,0,0,0");
    EXPECT_EQ(list.FillStyle(), 52);
}

namespace {

// Makes the list's cells current in the order given, each time comparing the working record with
// a record of the list's kind that decodes the same lines in the same order: a value the line
// gives, and one decoding leaves as it was (an empty scale text keeps the scale and factor).
template <typename List>
void expectCurrentCellsDecodeAsTheirLines(List &list, TZavCustomCellInfo &reference, std::initializer_list<int> order)
{
    for (const int i : order) {
        SCOPED_TRACE(i);
        list.setCellIndex(i);
        reference.ExtractFromString(list.Version(), list.Strings(i));
        const TZavCustomCellInfo &record = *list.CellInfo();
        EXPECT_EQ(record.MakeCellInfoString(4), reference.MakeCellInfoString(4));
        EXPECT_EQ(record.Scale, reference.Scale);
        EXPECT_EQ(record.Factor, reference.Factor);
        EXPECT_EQ(record.StyleModified, reference.StyleModified);
        EXPECT_EQ(record.pointlist(), list.Objects(i));
        if (const auto *os = dynamic_cast<const TZavCellInfoOS *>(&record)) {
            const auto &expected = dynamic_cast<const TZavCellInfoOS &>(reference);
            EXPECT_EQ(os->CellInfoVersion(), expected.CellInfoVersion());
            EXPECT_EQ(os->LayersVisible, expected.LayersVisible);
        }
    }
}

template <typename List> void checkCellsMadeCurrentAgain(const QStringList &lines)
{
    List list;
    const std::unique_ptr<TZavCustomCellInfo> reference = list.CreateCellInfo(0);
    for (const QString &line : lines) {
        list.AddCell(line, u'.');
        reference->ExtractFromString(list.Version(), line);
    }
    // Cells with and without a scale text in turn, each made current many times.
    expectCurrentCellsDecodeAsTheirLines(list, *reference, {0, 1, 2, 3, 1, 0, 2, 3, 3, 0, 1});
    // A setter rewrites the current cell's line; the record keeps what it set.
    list.setCellIndex(2);
    reference->ExtractFromString(list.Version(), list.Strings(2));
    list.setLineWidth(7);
    list.setFillStyle(30);
    list.setLineColor(0x00FF00);
    reference->LineWidth = 7;
    reference->FillStyle = 30;
    reference->LineColor = 0x00FF00;
    reference->StyleModified = list.CellInfo()->StyleModified;
    expectCurrentCellsDecodeAsTheirLines(list, *reference, {0, 2, 1, 2, 2});
    EXPECT_EQ(list.LineWidth(), 7);
    EXPECT_EQ(list.LineColor(), 0x00FF00);
    // A new line for a cell, and a line changed in place, are decoded anew.
    list.setCellIndex(1);
    list.setCellString(lines[0]);
    reference->ExtractFromString(list.Version(), lines[0]);
    expectCurrentCellsDecodeAsTheirLines(list, *reference, {1, 3, 1, 0});
    // The list's format version renumbers fills: the same text reads otherwise.
    list.setVersion(1);
    expectCurrentCellsDecodeAsTheirLines(list, *reference, {0, 1, 2, 3, 0});
    list.setVersion(4);
    expectCurrentCellsDecodeAsTheirLines(list, *reference, {3, 2, 1, 0});
    // The point lists stay with their lines when one goes.
    list.Delete(1);
    expectCurrentCellsDecodeAsTheirLines(list, *reference, {0, 1, 2, 0, 2});
}

} // namespace

TEST(CellList, CellsMadeCurrentAgainDecodeAsTheirLines)
{
    const QStringList lines = {
        "A1=1,2,3,4,255,3,0,0,4,0,1:50,50,2,RFU,,,1.500,,,,,,0,,0,0,2,7,,2,1,0,FF,,0,0,0,1,0,0,,0,4",
        "B2=5,6,7,8,65280,4,2,3,17,2,,,3,RFU,,,-1,,,,,,1,,15,8,2,1,,1,2,1,0F,,10,-20,1,0,1,0.5,1:20,20,4",
        "C3=0,0,0,0,16711680,1,1,1,9,0,1/8\",96,1", "D4=-3,9,-4,12,128,4,0,2,44,0,,75,2,1,5,1,2,1,0.25,1:10,10"};
    {
        SCOPED_TRACE("on-screen list");
        checkCellsMadeCurrentAgain<TZavCellListOS>(lines);
    }
    {
        SCOPED_TRACE("printing list");
        checkCellsMadeCurrentAgain<TZavCellList>(lines);
    }
}
