// Invariants: the on-screen draw list answers drawing and cell questions across drawings
// without side effects on unknown references, converts a PDF drawing's points only once, and
// draws other cells only when asked (all, or the selected ones), the current cell last; a cell
// named without a current drawing files the drawing shown, a drawing entered is looked for under
// every entry of its folder, and deleting a point clears the owner's picture.
#include "EngineFixture.h"

namespace {

class RecordingDrawList : public TZavAdvDrawListN
{
public:
    using TZavAdvDrawListN::TZavAdvDrawListN;
    QStringList drawn;

    using TZavAdvDrawListN::fPageHeight;
    using TZavAdvDrawListN::fRotate;
    using TZavAdvDrawListN::RotatePrinterPoint;

protected:
    void DrawCell() override { drawn.append(CurrentCellList()->CellRef()); }
};

} // namespace

TEST(OnScreenDrawList, OtherCellsAreDrawnOnlyWhenAsked)
{
    RecordingDrawList draw;
    draw.setDrawingFileInfo("/plans/A.tif", 1, 100, 100, 10, 10);
    for (const char *ref : {"A1", "B2", "C3"}) {
        draw.setSRC(ref);
        draw.CurrentCellList()->setTabletAction(taCount);
    }
    draw.setSRC("B2");
    draw.Draw();
    EXPECT_EQ(draw.drawn, QStringList({"B2"}));

    draw.drawn.clear();
    draw.AllCells = true;
    draw.Draw();
    EXPECT_EQ(draw.drawn, QStringList({"A1", "C3", "B2"}));

    // Only the selected ones of the others, the current cell last.
    draw.AllCells = false;
    draw.SelectedCells = true;
    draw.AddSelectedCell("C3");
    draw.AddSelectedCell("Z9"); // a cell this drawing has not
    draw.drawn.clear();
    draw.Draw();
    EXPECT_EQ(draw.drawn, QStringList({"C3", "B2"}));
    draw.SelectedCells = false;

    draw.AllCells = true;
    draw.drawn.clear();
    draw.setShowPoints(true); // the point-editing view shows the current cell alone
    draw.drawn.clear();
    draw.Draw();
    EXPECT_EQ(draw.drawn, QStringList({"B2"}));
}

TEST_F(EngineTest, PdfPointsConvertOnce)
{
    auto *list = draw->DrawingListOS();
    setPoints({{daPoint, 10.4, 20}});
    auto *cellsOS = dynamic_cast<TZavCellListOS *>(cells());
    ASSERT_NE(cellsOS, nullptr);
    cellsOS->setPDFConverted(false);

    list->setViewerType(tv_Raster);
    draw->ConvertPDF(); // not an Acrobat drawing: left alone
    EXPECT_EQ((*draw->CurrentList())[0], "2,10.400,20");

    list->setViewerType(tv_Acrobat);
    list->setAcrobat_Multiplier(2.5);
    draw->ConvertPDF();
    draw->ConvertPDF();
    EXPECT_EQ((*draw->CurrentList())[0], "2,26,50");
    EXPECT_EQ(draw->DpiX(), 250);
    EXPECT_EQ(draw->SizeX(), 8500);
}

TEST_F(EngineTest, DrawingNamesAndScaleInformation)
{
    EXPECT_EQ(draw->ExtDrawingName("Sheet1!$A$1"), "A-101.tif, Page 1");
    EXPECT_EQ(draw->ExtFileName("Sheet1!$A$1"), "/plans/A-101.tif");
    EXPECT_EQ(draw->ExtDescription("nowhere"), "");

    QString scale;
    int units = 0;
    double factor = 0;
    bool isNew = false;
    draw->get_ScaleInfo("Sheet1!$A$1", scale, units, factor, isNew);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(scale, "test");
    EXPECT_EQ(units, kUnitsArchitectural);
    EXPECT_EQ(factor, 48);

    scale = "kept";
    draw->get_ScaleInfo("", scale, units, factor, isNew);
    EXPECT_EQ(scale, "kept"); // an empty reference sets nothing

    QString file;
    int page = -1, rotation = -1;
    draw->getFileInfo("Sheet1!A1", file, page, rotation);
    EXPECT_EQ(file, "/plans/A-101.tif");
    EXPECT_EQ(page, 1);
}

TEST_F(EngineTest, ReplacingADrawingFileKeepsItsCells)
{
    setPoints({{daPoint, 1, 1}});
    draw->ReplaceDrawingFileInfo("/plans/A-101.tif", "/plans/rev2/A-101.pdf", 1, 3, tv_Vector);
    auto *list = draw->DrawingListOS();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->getDrawingAndPath(0), "/plans/rev2/A-101.pdf");
    EXPECT_EQ(list->getPage(0), 3);
    EXPECT_EQ(draw->ViewerType(), tv_Vector);
    EXPECT_EQ(list->getCellCount(0), 1);
    EXPECT_EQ(draw->FullDrawingFileName(), "/plans/rev2/A-101.pdf");
}

// Without a cell, or with a cell without points, the last point is (-1, -1); otherwise it is the
// cell's last point, and the point list's current line stays where it was.
TEST_F(EngineTest, LastPointOfACellWithoutPointsIsMinusOne)
{
    TZavAdvDrawListN none;
    EXPECT_EQ(none.LastPoint().X, -1);
    EXPECT_EQ(none.LastPoint().Y, -1);
    setKind(taArea);
    EXPECT_EQ(draw->LastPoint().X, -1);
    EXPECT_EQ(draw->LastPoint().Y, -1);
    setPoints({{daMove, 3, 4}, {daLine, 7, 9}});
    draw->CurrentList()->setIndex(0);
    EXPECT_EQ(draw->LastPoint().X, 7);
    EXPECT_EQ(draw->LastPoint().Y, 9);
    EXPECT_EQ(draw->CurrentList()->Index(), 0);
}

// A quarter-turned page runs x down the page: (x, y) becomes (y, page height - x).
TEST(OnScreenDrawList, PrinterPointsTurnWithThePage)
{
    RecordingDrawList draw;
    draw.fPageHeight = 1000;
    EXPECT_EQ(draw.RotatePrinterPoint(QPoint(30, 40)), QPoint(30, 40));
    draw.fRotate = true;
    EXPECT_EQ(draw.RotatePrinterPoint(QPoint(30, 40)), QPoint(40, 970));
}

// The pen takes the colour, style and width, and the not-xor mode only when asked.
TEST(OnScreenDrawList, SetPenStyleSetsThePenAndItsMode)
{
    RecordingDrawList draw;
    paint::TCanvas canvas;
    draw.SetPenStyle(&canvas, true, 2, 3, rtl::clBlue);
    EXPECT_EQ(canvas.Pen.Color, rtl::clBlue);
    EXPECT_EQ(canvas.Pen.Style, 2);
    EXPECT_EQ(canvas.Pen.Width, 3);
    EXPECT_EQ(canvas.Pen.Mode, paint::TPenMode::pmNotXor);
    draw.SetPenStyle(&canvas, false, 0, 1, rtl::clRed);
    EXPECT_EQ(canvas.Pen.Mode, paint::TPenMode::pmCopy);
    EXPECT_EQ(canvas.Pen.Color, rtl::clRed);
    draw.SetPenStyle(nullptr, true, 0, 1, rtl::clRed); // no canvas: nothing to set
}

namespace {

// A style set of two styles: index 7 and the default, index 1, for anything else.
class FakeStyles : public QObject, public StyleSource
{
public:
    void setStyleIndex(int index) override
    {
        if (index < 0)
            return;
        FindStyle(index == 7 ? 7 : 1, m_current);
        ++moves;
    }
    bool FindStyle(int index, TZavStyleInfo &info) const override
    {
        if (index != 7 && index != 1)
            return false;
        info = index == 7 ? TZavStyleInfo{7, rtl::RGB(255, 0, 0), qyxpsDiamondX, 3, 5, 17, "R"}
                          : TZavStyleInfo{1, rtl::RGB(0, 0, 0), qyxpsCross, 0, 1, 2, ""};
        return true;
    }
    int StyleIndex() const override { return m_current.StyleIndex; }
    TZavStyleInfo CurrentStyle() const override { return m_current; }
    QString StyleName() const override { return QString(); }
    int MaxIndex() const override { return 7; }
    QString GetPointText(int) const override { return QString(); }
    int moves = 0;

private:
    TZavStyleInfo m_current;
};

struct CellLook
{
    rtl::TColor color;
    TQyxPointStyle point;
    int line, width, fill;
    bool operator==(const CellLook &) const = default;
};

CellLook lookOf(const TZavCustomCellList &cells)
{
    return {cells.LineColor(), cells.PointStyle(), cells.LineStyle(), cells.LineWidth(), cells.FillStyle()};
}

} // namespace

TEST_F(EngineTest, ChangeStyleTakesTheStyleSetsValuesUnderUseStyles)
{
    FakeStyles styles;
    draw->setStyleControl(&styles);
    const CellLook before = lookOf(*cells());

    draw->UseStyles = false;
    EXPECT_EQ(draw->ChangeStyle(7), 3);
    EXPECT_EQ(styles.moves, 0);
    EXPECT_EQ(lookOf(*cells()), before);

    draw->UseStyles = true;
    EXPECT_EQ(draw->ChangeStyle(7), 1);
    EXPECT_EQ(draw->DrawingListOS()->Style(), 7);
    EXPECT_EQ(styles.StyleIndex(), 7);
    const CellLook red{rtl::RGB(255, 0, 0), qyxpsDiamondX, 3, 5, 17};
    EXPECT_EQ(lookOf(*cells()), red);
    EXPECT_EQ(draw->LineColor(), rtl::RGB(255, 0, 0));
    EXPECT_EQ(draw->LineWidth(), 5);
    EXPECT_EQ(draw->FillStyle(), 17);
}

TEST_F(EngineTest, ApplyingACellsSettingsUnderUseStylesTakesItsStyle)
{
    FakeStyles styles;
    draw->setStyleControl(&styles);
    draw->UseStyles = true;
    cells()->setStyle(7);
    draw->ApplySettings();
    EXPECT_EQ(styles.StyleIndex(), 7);
    EXPECT_EQ(draw->Style(), 7);
    EXPECT_EQ(lookOf(*cells()), (CellLook{rtl::RGB(255, 0, 0), qyxpsDiamondX, 3, 5, 17}));
}

// Under style sets a cell is drawn and printed in the style it names, whichever style the set
// has selected for the user; a cell naming a style the set lacks keeps the look it was taken in.
TEST_F(EngineTest, UnderUseStylesACellKeepsTheLookOfItsOwnStyle)
{
    FakeStyles styles;
    draw->setStyleControl(&styles);
    draw->UseStyles = true;
    cells()->setStyle(7);
    styles.setStyleIndex(1);
    EXPECT_EQ(draw->LineColor(), rtl::RGB(255, 0, 0)) << "its own style's colour, not the selected one's";

    cells()->setStyle(3);
    cells()->setLineColor(rtl::RGB(0, 160, 0));
    cells()->setLineWidth(4);
    const CellLook own = lookOf(*cells());
    draw->ApplySettings();
    EXPECT_EQ(lookOf(*cells()), own) << "no style 3: the cell is not given the default style";
    EXPECT_EQ(draw->LineColor(), rtl::RGB(0, 160, 0));
    EXPECT_EQ(draw->LineWidth(), 4);
}

TEST_F(EngineTest, ADestroyedStyleSetIsNeverAsked)
{
    auto styles = std::make_unique<FakeStyles>();
    draw->setStyleControl(styles.get());
    draw->UseStyles = true;
    EXPECT_EQ(draw->StyleControl(), styles.get());
    styles.reset();
    EXPECT_EQ(draw->StyleControl(), nullptr);
    EXPECT_EQ(draw->ChangeStyle(7), 1);
    EXPECT_EQ(draw->DrawingListOS()->Style(), 7);
}

// A cell named while no drawing is current files the drawing shown, then the cell under it;
// the placeholder "**" files nothing.
TEST(OnScreenDrawList, NamingACellWithoutACurrentDrawingFilesTheDrawingShown)
{
    TZavAdvDrawListN draw;
    draw.setFileInfo("/plans/A-101.tif", 2, true); // shown, not filed
    auto *list = draw.DrawingListOS();
    ASSERT_EQ(list->Count(), 0);
    draw.setSRC("**");
    EXPECT_EQ(list->Count(), 0);
    draw.setSRC("Sheet1!B4");
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->getDrawingAndPath(0), "/plans/A-101.tif");
    EXPECT_EQ(list->getPage(0), 2);
    ASSERT_NE(draw.CurrentCellList(), nullptr);
    EXPECT_GE(draw.CurrentCellList()->FindCellInfo("Sheet1!B4"), 0);
}

// A folder listed twice (as a saved takeoff may list it): the drawing filed under the earlier
// entry is found again rather than filed a second time.
TEST(OnScreenDrawList, EnteringADrawingSearchesEveryEntryOfItsFolder)
{
    TZavAdvDrawListN draw;
    auto *list = draw.DrawingListOS();
    list->LoadPathInfo("/plans/");
    list->LoadPathInfo("/plans/");
    list->AddDrawingEntry("A-101.tif", 1, 200, 200, 17000, 22000, 0);
    list->AddDrawingEntry("A-102.tif", 1, 200, 200, 17000, 22000, 1);
    draw.setFileInfo("/plans/A-101.tif", 1, false);
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(list->DrawingIndex(), 0);
    draw.setFileInfo("/plans/A-102.tif", 1, false);
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(list->DrawingIndex(), 1);
}

// Deleting a point asks the owner to clear its picture of the takeoff.
TEST_F(EngineTest, DeletingAPointClearsTheOwnersPicture)
{
    int clears = 0;
    draw->OnClearBitMap = [&](QObject *) { ++clears; };
    setKind(taCount);
    setPoints({{daPoint, 10, 10}, {daPoint, 50, 50}});
    draw->SelectRadius = 5;
    draw->DeletePoint(11, 9);
    EXPECT_EQ(draw->CurrentList()->count(), 1);
    EXPECT_EQ(clears, 1);
}
