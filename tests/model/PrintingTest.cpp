// Invariants: a print lays the takeoff, the legend and the title block out on the page the
// print form hands over, at the form's resolution: the legend shares the takeoff's page unless it
// is asked for on a page of its own; a landscape sheet is painted upright and turned a quarter
// counter-clockwise onto the paper; a drawing length reaches the paper at the print scale; a
// black-and-white printer prints every takeoff in black. A print that fails anywhere after it
// started reports the failure through the message event, answers false and leaves no sub-total
// step behind, and the cursor is the one it found. The legend shows one row per style and kind.
#include "PrintFixture.h"

#include "model/ZavCellList.h"
#include "model/ZavDrawingList.h"
#include "model/ZavPointList.h"

#include "platform/rtl/Rounding.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <cmath>

namespace {

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kGreen = qRgb(0, 128, 0);

bool inked(const QImage &image, int x, int y)
{
    return image.rect().contains(x, y) && image.pixel(x, y) != qRgb(255, 255, 255);
}

// A straight line of ink along a row: from..to all inked.
bool inkedRow(const QImage &image, int y, int from, int to)
{
    for (int x = from; x <= to; ++x)
        if (!inked(image, x, y))
            return false;
    return true;
}

int countIn(const QImage &image, const QRect &area, QRgb colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.rect().contains(x, y) && image.pixel(x, y) == colour)
                ++n;
    return n;
}

} // namespace

TEST_F(PrintTest, TheLegendSharesTheTakeoffPageUnlessAskedForOnAPageOfItsOwn)
{
    struct Row
    {
        const char *name;
        bool secondPage, legend;
        size_t pages;
        bool takeoffOnFirst, legendOnFirst;
    };
    const Row rows[] = {
        {"legend on the takeoff page", false, true, 1, true, true},
        {"a second page asked for, no legend", true, false, 1, true, false},
        {"legend on a page of its own", true, true, 2, true, false},
    };
    FakeStyles styles;
    styles.styles[1] = TZavStyleInfo{1, rtl::RGB(0, 0, 255), qyxpsBox, 0, 1, 0, QString()};
    draw->setStyleControl(&styles);
    addCell("Sheet1!$A$1", taContLine, rtl::clRed, {{daMove, 300, 300}, {daLine, 600, 300}}, 1, 3);
    const QRect legendCorner(0, 0, 200, 200);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        pages.clear();
        draw->PrintStyle_2nd = row.secondPage;
        draw->PrintStyleLegend = row.legend;
        ASSERT_TRUE(print());
        ASSERT_EQ(pages.size(), row.pages);
        EXPECT_EQ(inked(page(0), 450, 300), row.takeoffOnFirst);
        EXPECT_EQ(countIn(page(0), legendCorner, kBlue) > 0, row.legendOnFirst);
        if (row.pages == 2) {
            EXPECT_FALSE(inked(page(1), 450, 300)) << "the legend page has no takeoff";
            EXPECT_GT(countIn(page(1), legendCorner, kBlue), 0);
            EXPECT_TRUE(inked(page(1), 425, 1000)) << "the legend page has its title block";
        }
    }
}

TEST_F(PrintTest, TheJobIsSetUpFromTheEngineAndLeavesTheCursorAsItFoundIt)
{
    draw->OnGetPrinterMargins = [](double &left, double &right, double &top, double &bottom, QObject *) {
        left = 0.25;
        right = 1;
        top = 0.5;
        bottom = 0.75;
    };
    draw->PrintLandscape = true;
    draw->CompressPDF = true;
    pictureSize = QSize(850, 1100);
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    const bool printed =
        draw->NewPrint(false, 0, 0, QStringLiteral("1/4\" = 1'-0\""), 48, true, QStringLiteral("/tmp/sheet.pdf"), 3);
    const Qt::CursorShape after =
        QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::BlankCursor;
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "no cursor is left on";
    ASSERT_TRUE(printed);
    ASSERT_EQ(pages.size(), 1u);
    const PrintedPage &p = pages[0];
    EXPECT_TRUE(p.landscape);
    EXPECT_EQ(p.left, 0.25);
    EXPECT_EQ(p.right, 1);
    EXPECT_EQ(p.top, 0.5);
    EXPECT_EQ(p.bottom, 0.75);
    EXPECT_EQ(p.printerIndex, 3);
    EXPECT_TRUE(p.exported);
    EXPECT_EQ(p.fileName.toStdString(), "/tmp/sheet.pdf");
    EXPECT_TRUE(p.compress);
    EXPECT_EQ(p.cursor, Qt::ArrowCursor) << "a printer or file dialog may come up";
    EXPECT_EQ(after, Qt::CrossCursor);
}

TEST_F(PrintTest, AFailedPrintIsReportedAndNeverTakenForDone)
{
    struct Row
    {
        const char *name;
        std::function<void()> arrange;
        std::string message;
    };
    const Row rows[] = {
        {"no print form", [this] { draw->PrintFormFactory = nullptr; }, "No print form is available."},
        {"the report fails",
         [this] { failReport = [] { throw rtl::Exception(QStringLiteral("The printer is out of paper.")); }; },
         "The printer is out of paper."},
        {"no printer position for a raster drawing", [this] { draw->OnGetRasterPoint = nullptr; },
         "OnGetRasterPoint event not assigned"},
        {"no printer position for a CAD drawing", [this] { draw->IsCAD = true; }, "OnGetCADPoint event not assigned"},
        {"the drawing image fails",
         [this] {
             draw->PrintDrawing = true;
             draw->OnPrintDrawing = [](QPainter *, int, int, double, double, bool, double &, double &, QRect &,
                                       QObject *) { throw rtl::Exception(QStringLiteral("The drawing is gone.")); };
         },
         "The drawing is gone."},
        {"no print scale", [this] { draw->setXRes(0); }, "XRes and/or YRes is 0."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        failReport = nullptr;
        addCell("Sheet1!$A$1", taContLine, rtl::clRed, {{daMove, 100, 100}, {daLine, 300, 100}});
        draw->PrintMeasure = true;
        draw->PrintStyle_2nd = true;
        draw->PrintStyleLegend = true;
        int forms = 0;
        if (auto factory = draw->PrintFormFactory)
            draw->PrintFormFactory = [&forms, factory](QObject *owner) {
                ++forms;
                return factory(owner);
            };
        messages.clear();
        row.arrange();
        EXPECT_FALSE(print());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption.toStdString(), "Print Error");
        EXPECT_EQ(messages[0].text.toStdString(), row.message);
        EXPECT_EQ(messages[0].type, rtl::TMsgDlgType::mtError);
        EXPECT_LE(forms, 1) << "no legend page after a failed takeoff page";
        EXPECT_FALSE(draw->OnSubCalculation) << "the sub-total step is not left behind";
        TearDown();
    }
}

TEST_F(PrintTest, TheTitleBlockTakesTheBottomInchAndSevenAndAHalfInchesOfAWidePage)
{
    struct Row
    {
        const char *name;
        QSize picture;
        int blockLeft;
    };
    const Row rows[] = {{"7 inches wide: the whole width", QSize(700, 1000), 0},
                        {"exactly 8 inches: the whole width", QSize(800, 1000), 0},
                        {"8.5 inches wide: 7.5 inches at the right", QSize(850, 1100), 100},
                        {"11 inches wide: 7.5 inches at the right", QSize(1100, 850), 350}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        pages.clear();
        pictureSize = row.picture;
        ASSERT_TRUE(print());
        const QImage &p = page();
        const int top = row.picture.height() - ppi, quarter = ppi / 4;
        // The block's top edge and the four rows' edges.
        for (int r = 0; r < 4; ++r)
            EXPECT_TRUE(inkedRow(p, top + r * quarter, row.blockLeft + 1, row.picture.width() - 2)) << r;
        EXPECT_TRUE(inkedRow(p, row.picture.height() - 1, row.blockLeft + 1, row.picture.width() - 2));
        if (row.blockLeft > 0) {
            EXPECT_FALSE(inked(p, row.blockLeft - 5, top));
        }
        // The last row is cut in a quarter, a half and a quarter.
        const int width = row.picture.width() - row.blockLeft;
        EXPECT_TRUE(inked(p, row.blockLeft + width / 4, row.picture.height() - 10));
        EXPECT_TRUE(inked(p, row.picture.width() - width / 4, row.picture.height() - 10));
        EXPECT_FALSE(inked(p, row.blockLeft + width / 4, top + quarter + quarter / 2)) << "only the last row is cut";
    }
}

TEST_F(PrintTest, ALandscapeSheetIsTurnedCounterClockwiseOntoThePaper)
{
    draw->PrintLandscape = true;
    pictureSize = QSize(850, 1100);
    // A line across the sheet's top, near its left edge.
    addCell("Sheet1!$A$1", taContLine, rtl::clRed, {{daMove, 100, 50}, {daLine, 300, 50}}, 0, 3);
    ASSERT_TRUE(print());
    const QImage &p = page();
    // Sheet (x, y) lies at paper (y, 1100 - x): the line runs up the paper's left side.
    EXPECT_TRUE(inked(p, 50, 990));
    EXPECT_TRUE(inked(p, 50, 850));
    EXPECT_FALSE(inked(p, 200, 50));
    // The sheet is 11 inches wide: its title block lies along the paper's right inch, over the
    // paper's top 7.5 inches.
    EXPECT_TRUE(inked(p, 750, 400));
    EXPECT_FALSE(inked(p, 750, 900));
}

// A drawing length reaches the paper as long as the print scale makes it: the engine's own
// printer positions, from the drawing's resolution and scale and the print factor.
class EnginePointsPrintTest : public PrintTest
{
protected:
    class EnginePoints : public TZavAdvDrawListN
    {
    public:
        using TZavAdvDrawListN::TZavAdvDrawListN;
        QPoint PrinterPoint(double x, double y) override { return TZavCustomDrawList::PrinterPoint(x, y); }
    };
    std::unique_ptr<TZavAdvDrawListN> makeDrawList() override { return std::make_unique<EnginePoints>(); }
};

TEST_F(EnginePointsPrintTest, ADrawingLengthReachesThePaperAtThePrintScale)
{
    struct Row
    {
        const char *name;
        int units;
        double dpi, factor, xRes, printFactor;
        bool pdfMode;
        double drawingLength, paperInches;
    };
    // 10 ft at a 1/8-inch scale is 1.25 inches of drawing: 250 pixels at 200 dpi.
    const Row rows[] = {
        {"1/8 inch scale printed at 1/8 inch", kUnitsArchitectural, 200, 96, 200, 96, false, 250, 1.25},
        {"1/8 inch scale printed at 1/4 inch", kUnitsArchitectural, 200, 96, 200, 48, false, 250, 2.5},
        {"1:100 printed at 1:100, 5 m", kUnitsMetric, 254, 100, 100, 100, false, 500, 5 / 2.54},
        {"1:100 on a PDF page layout", kUnitsMetric, 254, 100, 100, 100, true, 500, 5.0},
    };
    ppi = 300;
    pictureSize = QSize(2550, 3300);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        pages.clear();
        setScale(row.dpi, row.units, row.factor);
        draw->setXRes(row.xRes);
        draw->setYRes(row.xRes);
        draw->PDFMode = row.pdfMode;
        addCell("Sheet1!$A$1", taContLine, rtl::clBlack, {{daMove, 100, 100}, {daLine, 100 + row.drawingLength, 100}});
        ASSERT_TRUE(draw->NewPrint(false, 0, 0, QStringLiteral("scale"), row.printFactor, false, QString(), -1));
        QRect ink;
        const QImage &p = page();
        for (int x = 0; x < p.width(); ++x)
            for (int y = 0; y < 600; ++y)
                if (inked(p, x, y))
                    ink |= QRect(x, y, 1, 1);
        // The line's pixels, from its first to its last one, measure the length.
        EXPECT_NEAR((ink.width() - 1) / double(ppi), row.paperInches, 0.5 / 72);
    }
}

TEST_F(PrintTest, ABlackAndWhitePrinterPrintsEveryTakeoffInBlack)
{
    struct Row
    {
        const char *name;
        int colours;
        QRgb expected;
    };
    const Row rows[] = {
        {"black and white", 2, qRgb(0, 0, 0)}, {"256 colours", 256, kRed}, {"more than 256 colours", -1, kRed}};
    addCell("Sheet1!$A$1", taArea, rtl::clRed,
            {{daMove, 100, 100}, {daLine, 300, 100}, {daLine, 300, 300}, {daLine, 100, 300}, {daClose, 100, 100}}, 0, 2,
            0);
    addCell("Sheet1!$A$2", taCount, rtl::clRed, {{daPoint, 500, 500}}, 0, 2);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        pages.clear();
        colours = row.colours;
        ASSERT_TRUE(print());
        EXPECT_EQ(page().pixel(200, 200), row.expected) << "the area's fill";
        EXPECT_EQ(page().pixel(500, 500), row.expected) << "the count marker";
        EXPECT_EQ(countIn(page(), QRect(0, 0, 850, 900), kRed) > 0, row.expected == kRed);
    }
}

TEST_F(PrintTest, EveryPolygonOfAnAreaIsFilledAndAnOpenLastOneIsClosedInPrint)
{
    addCell("Sheet1!$A$1", taArea, rtl::clRed,
            {{daMove, 100, 100},
             {daLine, 200, 100},
             {daLine, 200, 200},
             {daLine, 100, 200},
             {daClose, 100, 100},
             {daMove, 400, 100},
             {daLine, 500, 100},
             {daLine, 500, 200},
             {daLine, 400, 200}},
            0, 1, 0);
    ASSERT_TRUE(print());
    EXPECT_EQ(page().pixel(150, 150), kRed);
    EXPECT_EQ(page().pixel(450, 150), kRed) << "the open polygon is drawn closed and filled";
}

TEST_F(PrintTest, MeasurementsArePrintedAsLabelsAtTheirPieces)
{
    addCell("Sheet1!$A$1", taContLine, rtl::clRed, {{daMove, 100, 400}, {daLine, 700, 400}}, 0, 1);
    for (const bool measure : {false, true}) {
        SCOPED_TRACE(measure ? "with measurements" : "without");
        pages.clear();
        draw->PrintMeasure = measure;
        ASSERT_TRUE(print());
        // The label is a white box over the line's middle, so the line is broken there.
        EXPECT_EQ(inkedRow(page(), 400, 300, 500), !measure);
        EXPECT_TRUE(inkedRow(page(), 400, 110, 250));
        EXPECT_FALSE(draw->OnSubCalculation);
    }
}

class LegendTest : public PrintTest
{
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        styles.styles[0] = TZavStyleInfo{0, rtl::RGB(0, 128, 0), qyxpsBox, 0, 1, 0, QString()};
        styles.styles[1] = TZavStyleInfo{1, rtl::RGB(0, 0, 255), qyxpsBox, 0, 1, 0, QString()};
        styles.styles[2] = TZavStyleInfo{2, rtl::RGB(255, 0, 0), qyxpsBox, 0, 1, 0, QString()};
        draw->setStyleControl(&styles);
        newPicture(600, 400);
    }
    // The colour of the sample in each row from the first, for rows of height h from the top
    // (downward) or from the bottom (upward) of the picture.
    std::vector<QRgb> rowColours(bool upward)
    {
        const int h = rtl::RoundToInt(std::abs(canvas->DeviceFont().pixelSize()) * 1.5);
        std::vector<QRgb> colours;
        for (int row = 0; row < 6; ++row) {
            const int top = upward ? 400 - (h + 4) * (row + 1) : 4 + (h + 4) * row;
            const QRect sample(8, top, h, h);
            QRgb found = 0;
            for (QRgb c : {kRed, kBlue, kGreen})
                if (countIn(picture(), sample, c) > 0)
                    found = c;
            colours.push_back(found);
        }
        return colours;
    }
    FakeStyles styles;
};

TEST_F(LegendTest, OneRowPerStyleAndKindInTheOrderOfTheCells)
{
    struct Row
    {
        const char *name;
        int location;
        bool upward;
    };
    const Row rows[] = {{"upper left: rows grow down", 0, false}, {"lower left: the first row is the lowest", 1, true}};
    addCell("Sheet1!$A$1", taCount, rtl::clBlack, {{daPoint, 10, 10}}, 2);
    addCell("Sheet1!$A$2", taArea, rtl::clBlack, {{daMove, 10, 10}, {daLine, 20, 10}, {daClose, 10, 10}}, 2);
    addCell("Sheet1!$A$3", taArea, rtl::clBlack, {{daMove, 10, 10}, {daLine, 20, 10}, {daClose, 10, 10}}, 1);
    addCell("Sheet1!$A$4", taArea, rtl::clBlack, {{daMove, 10, 10}, {daLine, 20, 10}, {daClose, 10, 10}}, 1);
    addCell("Sheet1!$A$5", taSecLine, rtl::clBlack, {{daMove, 10, 10}, {daLine, 20, 10}}, 2);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        newPicture(600, 400);
        draw->StyleLegendLocation = row.location;
        draw->PrintStyles(*canvas, QRect(0, 0, 600, 400), false);
        // A count and an area of style 2 are two rows; two areas of style 1 are one.
        const std::vector<QRgb> expected{kRed, kRed, kBlue, kRed, 0, 0};
        EXPECT_EQ(rowColours(row.upward), expected);
    }
}

// Style numbers come from the data: one outside the style set is shown as the nearest style it
// has, never used to size or index anything.
TEST_F(LegendTest, AStyleNumberOutsideTheStyleSetIsTakenAsTheNearestStyle)
{
    addCell("Sheet1!$A$1", taCount, rtl::clBlack, {{daPoint, 10, 10}}, -5);
    addCell("Sheet1!$A$2", taCount, rtl::clBlack, {{daPoint, 10, 10}}, 1000000);
    addCell("Sheet1!$A$3", taCount, rtl::clBlack, {{daPoint, 10, 10}}, 2);
    draw->StyleLegendLocation = 0;
    draw->PrintStyles(*canvas, QRect(0, 0, 600, 400), false);
    const std::vector<QRgb> expected{kGreen, kRed, 0, 0, 0, 0};
    EXPECT_EQ(rowColours(false), expected);
}

// The base preview fits every listed cell into the control with one origin.
class BasePreviewTest : public PrintTest
{
protected:
    class BasePreview : public TZavAdvDrawListN
    {
    public:
        using TZavAdvDrawListN::TZavAdvDrawListN;
        void Preview() override { TZavCustomDrawList::Preview(); }
    };
    std::unique_ptr<TZavAdvDrawListN> makeDrawList() override { return std::make_unique<BasePreview>(); }
};

TEST_F(BasePreviewTest, ASinglePointOrNoCellPreviewsAtAFiniteScale)
{
    struct Row
    {
        const char *name;
        QStringList cells;
        bool painted;
    };
    const Row rows[] = {{"one count point", {"Sheet1!$A$1"}, true},
                        {"a cell without points", {"Sheet1!$A$2"}, false},
                        {"no listed cells", {}, false}};
    addCell("Sheet1!$A$1", taCount, rtl::clRed, {{daPoint, 50, 60}}, 0, 1);
    addCell("Sheet1!$A$2", taCount, rtl::clRed, {}, 0, 1);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        newPicture(400, 300);
        draw->PrintCells.clear();
        for (const QString &cell : row.cells)
            draw->PrintCells.add(cell);
        draw->Preview();
        EXPECT_TRUE(std::isfinite(draw->DrawScaleValue()));
        EXPECT_GT(draw->DrawScaleValue(), 0);
        EXPECT_EQ(!probe::InkFree(picture()), row.painted);
    }
}

TEST_F(PrintTest, ThePreviewPaintsWhatPrintLeavesOutAndSizesItsPensForThePreview)
{
    // An area whose last polygon is open, and an arrow among the cell's lines.
    addCell("Sheet1!$A$1", taArea, rtl::clRed,
            {{daMove, 50, 50},
             {daLine, 150, 50},
             {daLine, 150, 150},
             {daLine, 50, 150},
             {daArrowStart, 250, 100},
             {daArrowPoint, 350, 100},
             {daArrowEnd, 0, 0}},
            0, 1, 1);
    draw->PrintUnitLength = 192;
    draw->NewPreview(false);
    const QImage &shown = picture();
    EXPECT_TRUE(inked(shown, 300, 100)) << "the arrow shows in the preview";
    EXPECT_FALSE(inked(shown, 50, 100)) << "the open polygon is not closed in the preview";
    // Twice the screen's resolution: lines two pixels wide.
    int across = 0;
    for (int y = 40; y <= 60; ++y)
        across += inked(shown, 100, y) ? 1 : 0;
    EXPECT_EQ(across, 2);

    ASSERT_TRUE(print());
    EXPECT_FALSE(inked(page(), 300, 100)) << "arrows are not printed";
    EXPECT_TRUE(inked(page(), 50, 100)) << "print closes the open polygon";
}

// The preview draws count markers at the size print gives them on the preview's scale: an
// eighth of the print unit for each half of a one-pixel line's marker, times the preview's pixels
// per screen pixel (192 / 96), so 48 pixels each way.
TEST_F(PrintTest, ThePreviewSizesCountMarkersForThePreview)
{
    addCell("Sheet1!$A$1", taCount, rtl::clRed, {{daPoint, 200, 150}}, 0, 1);
    draw->PrintUnitLength = 192;
    draw->NewPreview(false);
    const QImage &shown = picture();
    QRect ink;
    for (int x = 0; x < shown.width(); ++x)
        for (int y = 0; y < shown.height(); ++y)
            if (inked(shown, x, y))
                ink |= QRect(x, y, 1, 1);
    EXPECT_NEAR(ink.width(), 97, 2);
    EXPECT_NEAR(ink.height(), 97, 2);
    EXPECT_NEAR(ink.center().x(), 200, 1);
    EXPECT_NEAR(ink.center().y(), 150, 1);
}
