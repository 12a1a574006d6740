// Invariants: count markers of every point style sit centred on their point and grow with the
// screen resolution, and those of points beyond the integer range stay off the picture, numbers
// and all; line styles dash in multiples of the width; a hole is white inside its outline; an arc
// through three points on a line is that line; an area keeps every vertex of its arcs however few
// lines it has; the cursor and the copy outline drawn and erased leave the picture byte for byte;
// the grid lies one real unit apart and is left out where its step cannot be drawn; extents hold
// points at the ends of the integer range.
#include "PaintFixture.h"

#include "model/ZavCellList.h"
#include "model/ZavPointList.h"

#include "platform/rtl/Rounding.h"

#include <climits>
#include <cmath>

namespace {

// qRgb sets alpha to 255, so these compare equal to what QImage::pixel gives for an opaque image.
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kWhite = qRgb(255, 255, 0xFF);
const QRgb kGrid = qRgb(0xC0, 0xDC, 0xC0);

// Reaches the engine's own cursor (the on-screen layer leaves the cross-hair to the viewer) and
// its own extents.
class BaseEngineDrawList : public TZavAdvDrawListN
{
public:
    using TZavAdvDrawListN::TZavAdvDrawListN;
    // The qualified call skips virtual dispatch, so the override of the class in between does not
    // run; extendBase below uses the same means for the extents.
    void DrawCursor() override { TZavCustomDrawList::DrawCursor(); }
    void extendBase(int x, int y)
    {
        TZavCustomDrawList::ExtendExtentX(x);
        TZavCustomDrawList::ExtendExtentY(y);
    }
};

} // namespace

TEST_F(PaintingTest, CountMarkersAreCentredOnTheirPointAndGrowWithTheResolution)
{
    setKind(taCount);
    for (int style = qyxpsCross; style <= qyxpsDiamondX; ++style) {
        for (int width : {1, 3}) {
            // Declared outside the resolution loop because the 144 dpi pass compares its marker
            // with the one measured at 96 dpi; the order 96, then 144 matters.
            int half96 = 0;
            for (int dpi : {96, 144}) {
                SCOPED_TRACE(QStringLiteral("style %1, width %2, %3 dpi").arg(style).arg(width).arg(dpi).toStdString());
                newPicture(200, 200, dpi);
                setStyle(rtl::clBlack, width, 0, 0, static_cast<TQyxPointStyle>(style));
                setPoints({{daPoint, 100, 100}});
                draw->Draw();
                // Half a marker is one and a half times the width of a "G" in the canvas font.
                const int half = rtl::RoundToInt(1.5 * canvas->TextWidth(QStringLiteral("G")));
                // QRect counts both end pixels. With half = 9 a thin marker covers 91 to 109: left
                // plus right is 200, twice the centre, and the width is 19 = 2 * 9 + 1. At width 3
                // up to 22 pixels are allowed.
                const QRect ink = probe::InkBounds(picture());
                ASSERT_FALSE(ink.isEmpty());
                // A wide diagonal cannot be centred to the pixel: its far end runs one pixel on.
                const int slack = width == 1 ? 0 : 1;
                EXPECT_NEAR(ink.left() + ink.right(), 200, slack);
                EXPECT_NEAR(ink.top() + ink.bottom(), 200, slack);
                // From one end to the other, plus what a wide pen adds beyond the ends.
                EXPECT_GE(ink.width(), 2 * half + 1);
                EXPECT_LE(ink.width(), 2 * half + width + 1);
                if (dpi == 96)
                    half96 = half;
                else
                    EXPECT_GT(half, half96);
            }
        }
    }
}

// A point far off the drawing lands at the end of the integer range: its marker's ends lie
// further out still, never wrapped round to the far side, where they would draw a line right
// across the picture.
TEST_F(PaintingTest, CountMarkersOfPointsBeyondTheIntegerRangeStayOffThePicture)
{
    struct Row
    {
        const char *name;
        double x, y;
    };
    // Converting a double this large straight to int is undefined in C++, so the value has to be
    // limited before it becomes a pixel position, and adding half a marker to the limited value
    // must not overflow either.
    constexpr double big = 1e300;
    const Row rows[] = {
        {"far right", big, 100},  {"far left", -big, 100},           {"far below", 100, big},
        {"far above", 100, -big}, {"far right and below", big, big}, {"far left and above", -big, -big},
    };
    setKind(taCount);
    // Numbers are switched on so that a label placed from a wrapped coordinate would leave ink as
    // well.
    draw->NumberPoints = true;
    for (const Row &row : rows) {
        for (int style = qyxpsCross; style <= qyxpsDiamondX; ++style) {
            SCOPED_TRACE(QStringLiteral("%1, style %2").arg(QLatin1String(row.name)).arg(style).toStdString());
            newPicture(200, 200);
            setStyle(rtl::clBlack, 1, 0, 0, static_cast<TQyxPointStyle>(style));
            setPoints({{daPoint, row.x, row.y}});
            draw->Draw();
            EXPECT_TRUE(probe::InkBounds(picture()).isEmpty()) << probe::InkBounds(picture()).width() << " wide";
        }
    }
}

TEST_F(PaintingTest, CustomMarkersStandTheirTextOnThePoint)
{
    setKind(taCount);
    setStyle(rtl::clBlack, 1, 0, 0, qyxpsCustom);
    setPoints({{daPoint, 100, 100}});
    draw->Draw();
    EXPECT_TRUE(probe::InkBounds(picture()).isEmpty()) << "no text handler, no label";

    // The handler hands back the label through its reference argument. The picture is still blank
    // after the first Draw, so the second can go onto it and its ink is the marker's alone.
    draw->OnGetPointText = [](int, QString &text, QObject *) { text = QStringLiteral("W2"); };
    draw->Draw();
    const QRect ink = probe::InkBounds(picture());
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LT(ink.top(), 95) << "the label stands above the point";
    EXPECT_EQ(image.pixel(100, 100), qRgb(0, 0, 0)) << "its cross is on the point";
    // Three pixels to either side of the point must be inked too, which shows an arm of the cross
    // and not just a stray dot at the centre.
    EXPECT_NE(image.pixel(97, 100), kWhite);
    EXPECT_NE(image.pixel(103, 100), kWhite);
}

TEST_F(PaintingTest, LineStylesDashInMultiplesOfTheWidth)
{
    struct Row
    {
        const char *name;
        int lineStyle;
        int width;
        const char *expected; // row 50, x 10..41
    };
    // At width 1 a dash is 6 pixels, a dot 2 and a gap 2, so "dash dot" repeats after 6 + 2 + 2 +
    // 2 = 12 pixels. At width 2 each part doubles: a dash is 12 and its gap 4. The pattern starts
    // with the line, so the first character is its first pixel at x = 10.
    const Row rows[] = {
        {"solid", 0, 1, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
        {"dash", 1, 1, "xxxxxx..xxxxxx..xxxxxx..xxxxxx.."},
        {"dot", 2, 1, "xx..xx..xx..xx..xx..xx..xx..xx.."},
        {"dash dot", 3, 1, "xxxxxx..xx..xxxxxx..xx..xxxxxx.."},
        {"dash dot dot", 4, 1, "xxxxxx..xx..xx..xxxxxx..xx..xx.."},
        {"dash, two wide", 1, 2, "xxxxxxxxxxxx....xxxxxxxxxxxx...."},
        {"dot, two wide", 2, 2, "xxxx....xxxx....xxxx....xxxx...."},
    };
    setKind(taContLine);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        newPicture(200, 100);
        setStyle(rtl::clBlack, row.width, row.lineStyle);
        setPoints({{daMove, 10, 50}, {daLine, 110, 50}});
        draw->Draw();
        // Both column limits are inclusive, which makes 32 characters. The line runs on to 110, so
        // its end does not disturb the pattern.
        EXPECT_EQ(probe::RowText(picture(), 50, 10, 41), row.expected);
    }
}

TEST_F(PaintingTest, HolesAreWhiteInsideTheirOutline)
{
    struct Row
    {
        const char *name;
        int fillStyle;
    };
    // Both fills are tried because a hatch leaves gaps: the hole must lose the hatch lines too,
    // not only a solid colour.
    for (const Row &row : {Row{"solid", 0}, Row{"hatched", 10}}) {
        SCOPED_TRACE(row.name);
        newPicture(200, 200);
        setKind(taArea);
        setStyle(rtl::clRed, 1, 0, row.fillStyle);
        // Two loops in one list: daMove opens the outer square and daNegMove the hole, and each
        // ends with a daClose that repeats its starting point.
        setPoints({{daMove, 20, 20},
                   {daLine, 180, 20},
                   {daLine, 180, 180},
                   {daLine, 20, 180},
                   {daClose, 20, 20},
                   {daNegMove, 60, 60},
                   {daLine, 140, 60},
                   {daLine, 140, 140},
                   {daLine, 60, 140},
                   {daClose, 60, 60}});
        draw->Draw();
        const QImage &p = picture();
        EXPECT_EQ(p.pixel(20, 100), kRed) << "outer outline";
        EXPECT_EQ(p.pixel(60, 100), kRed) << "the hole keeps its outline";
        // This pixel has to be a set one in the hatch of code 10 as well as in the solid fill;
        // another spot could fall into a gap of the pattern.
        EXPECT_EQ(p.pixel(24, 24), kRed) << "filled area";
        int holeInk = 0;
        // The hole's outline is at 60 and 140, so the scan from 62 to 138 keeps clear of it and
        // covers 77 x 77 pixels.
        for (int y = 62; y < 139; ++y)
            for (int x = 62; x < 139; ++x)
                holeInk += p.pixel(x, y) != kWhite;
        EXPECT_EQ(holeInk, 0);
    }
}

TEST_F(PaintingTest, AnArcThroughThreePointsOnALineIsThatLine)
{
    // Three points on a line have no circle: ArcThroughPoints reports a radius of -1 and leaves
    // the angles alone, so the painting has to take another way for them.
    setKind(taContLine);
    setStyle(rtl::clBlack, 1);
    setPoints({{daMove, 10, 50}, {daArc2, 60, 50}, {daArc3, 110, 50}});
    draw->Draw();
    EXPECT_EQ(probe::RowText(picture(), 50, 10, 109), QString(100, u'x'));
    // The end point is left out: from 10 to 110 the ink covers columns 10 to 109, which is 100
    // pixels.
    EXPECT_EQ(probe::InkBounds(picture()), QRect(10, 50, 100, 1));

    // A fresh picture removes the straight line first. The new points lie on a circle around (60,
    // 100) with radius 50, so the arc's top is at y = 50.
    newPicture();
    setPoints({{daMove, 10, 100}, {daArc2, 60, 50}, {daArc3, 110, 100}});
    draw->Draw();
    const QRect ink = probe::InkBounds(picture());
    EXPECT_EQ(ink.top(), 50) << "a true arc bulges through its middle point";
    // Just above the circle's centre the picture stays white: an arc in a line object is not
    // filled.
    EXPECT_EQ(picture().pixel(60, 99), kWhite);
}

// Two half circles make a round area of six lines and over 700 arc vertices.
TEST_F(PaintingTest, AreaKeepsEveryArcVertexHoweverFewLinesItHas)
{
    setKind(taArea);
    setStyle(rtl::clRed, 1, 0, 0);
    // The first arc's end point is also the start of the second. Both belong to the circle around
    // (150, 150) with radius 100: the first runs down the right side, the second back up the left.
    setPoints({{daMove, 150, 50},
               {daArc2, 250, 150},
               {daArc3, 150, 250},
               {daArc2, 50, 150},
               {daArc3, 150, 50},
               {daClose, 150, 50}});
    draw->Draw();
    const QImage &p = picture();
    EXPECT_EQ(p.pixel(150, 150), kRed);
    // This point belongs to the second arc's half. If the vertex storage were sized by the six
    // lines, vertices would be lost and the left side would be missing.
    EXPECT_EQ(p.pixel(60, 150), kRed) << "the second half circle is there";
    EXPECT_EQ(p.pixel(240, 150), kRed);
    EXPECT_EQ(p.pixel(60, 60), kWhite) << "outside the circle";
    // Columns and rows 50 to 250, both included, make 201.
    EXPECT_EQ(probe::InkBounds(p), QRect(50, 50, 201, 201));
}

TEST_F(PaintingTest, CursorsDrawnAndErasedLeaveThePictureByteForByte)
{
    auto engine = std::make_unique<BaseEngineDrawList>();
    engine->setDrawingFileInfo("/plans/A-101.tif", 1, 100, 100, 3400, 4400);
    engine->setSRC("Sheet1!$A$1");
    // The engine borrows the fixture's point mapping, so its coordinates land on the picture as
    // those of draw do.
    engine->OnGetScaledPoint = draw->OnGetScaledPoint;
    engine->CurrentCellList()->setTabletAction(taArea);
    engine->CurrentCellList()->setFillStyle(5);
    engine->CurrentList()->AddPoint(daMove, TZavRealPoint{20, 20});
    engine->CurrentList()->AddPoint(daLine, TZavRealPoint{300, 40});
    engine->CurrentList()->AddPoint(daLine, TZavRealPoint{200, 250});
    engine->CurrentList()->AddPoint(daClose, TZavRealPoint{20, 20});
    TZavEditPointList edit;
    TZavEditPointList *editRef = &edit;
    // EditPointList takes the address of a pointer to the list, not the list itself, so both edit
    // and editRef have to stay alive while the engine draws.
    engine->EditPointList = &editRef;
    // The edit points are (0, 0), (10, 7), (20, 28) and (30, 63); being off one straight line,
    // they give the copy outline slanting pieces to erase.
    for (int i = 0; i < 4; ++i)
        edit.AddPoint(i == 0 ? daMove : daLine, TZavRealPoint{10.0 * i, 7.0 * i * i});

    struct Row
    {
        const char *name;
        bool showPoints;
        bool copyObject;
    };
    for (const Row &row : {Row{"cross", false, false}, Row{"square", true, false}, Row{"copy outline", false, true}}) {
        SCOPED_TRACE(row.name);
        newPicture();
        // Each row gets its own picture, so the canvas is attached again here and detached at the
        // end of the row, before the next newPicture.
        engine->SetDrawCanvas(canvas.get());
        engine->setShowPoints(row.showPoints);
        engine->setCopyObject(row.copyObject);
        if (row.copyObject) {
            // The outline is built in a fixed order: InitCopyCursor, one AddCopyPoint for each
            // edit point by index, then FinalizeCopyCursor. The points are the edit coordinates
            // plus 100, ending at (130, 163).
            engine->InitCopyCursor();
            for (int i = 0; i < edit.count(); ++i)
                engine->AddCopyPoint(i, QPoint(100 + 10 * i, 100 + 7 * i * i));
            engine->FinalizeCopyCursor();
        }
        // The cursor left from the row before is forgotten before the drawing, so the reference
        // picture holds no cursor.
        engine->ResetCursor();
        engine->Draw();
        // The copy owns its pixels, so later painting cannot change the reference.
        const QImage before = picture().copy();
        // The first call draws, the second must erase at the old place before drawing at the new
        // one, and (-1, -1) erases without drawing again. The check in between matters: with
        // nothing drawn, the final comparison would hold for no reason.
        engine->SetCursor(100, 100);
        EXPECT_FALSE(probe::SameBytes(picture(), before));
        engine->SetCursor(150, 120);
        engine->SetCursor(-1, -1);
        EXPECT_TRUE(probe::SameBytes(picture(), before));
        EXPECT_EQ(engine->CursorPosition(), QPoint(-1, -1));
        engine->SetDrawCanvas(nullptr);
    }
}

TEST_F(PaintingTest, AnEmptyCopyOutlineDrawsNothing)
{
    auto engine = std::make_unique<BaseEngineDrawList>();
    engine->SetDrawCanvas(canvas.get());
    engine->OnGetScaledPoint = draw->OnGetScaledPoint;
    engine->setCopyObject(true);
    engine->InitCopyCursor(); // no edit list: no points
    engine->FinalizeCopyCursor();
    // Without points the outline stays unallocated, and moving the cursor afterwards has to cope
    // with that.
    EXPECT_FALSE(engine->CopyCursor().Allocated);
    engine->SetCursor(50, 50);
    engine->SetCursor(-1, -1);
    EXPECT_TRUE(probe::InkBounds(picture()).isEmpty());
    engine->SetDrawCanvas(nullptr);
}

TEST_F(PaintingTest, CommentAndCopyOutlinesAroundTheCursorEraseThemselves)
{
    setKind(taCount);
    setPoints({{daPoint, 100, 100}});
    draw->Draw();
    const QImage before = picture().copy();
    draw->DrawAnnotateCursor = true;
    // The rectangle is relative to the cursor. At (100, 100) its left edge falls on 90 and its top
    // on 95, and it is 60 wide, so (140, 95) is on the top edge.
    draw->AnnotateCursor = QRect(-10, -5, 60, 20);
    draw->SetCursor(100, 100);
    EXPECT_NE(picture().pixel(140, 95), kWhite) << "top edge of the comment box";
    draw->SetCursor(-1, -1);
    EXPECT_TRUE(probe::SameBytes(picture(), before));

    draw->setShowPoints(true); // no comment outline in the point-editing view
    // Switching the view repaints the picture, so the earlier copy no longer serves as the
    // reference.
    const QImage editing = picture().copy();
    draw->SetCursor(100, 100);
    EXPECT_TRUE(probe::SameBytes(picture(), editing));
    draw->SetCursor(-1, -1);
}

TEST_F(PaintingTest, SelectedLinesArcsAndCurvesShowInTheSelectionColourAndEraseThemselves)
{
    draw->SelectionColor = rtl::clBlue;
    // Taken before the first line, so the comparison at the end covers that line as well as the
    // arcs and the curve.
    const QImage before = picture().copy();
    draw->DrawSelectedLine(QPoint(10, 10), QPoint(200, 10));
    EXPECT_EQ(picture().pixel(100, 10), qRgb(0, 0, 255));
    // Drawing is its own inverse: the same call with the same points removes the line. A caller
    // that wants to erase has to repeat the coordinates exactly.
    draw->DrawSelectedLine(QPoint(10, 10), QPoint(200, 10));
    const std::array<QPoint, 4> curve{QPoint(10, 200), QPoint(60, 100), QPoint(140, 280), QPoint(300, 150)};
    // All three shapes are drawn before any is repeated, so pixels where they cross must come back
    // too.
    for (int twice = 0; twice < 2; ++twice) {
        draw->DrawSelectedArc(QPoint(50, 150), QPoint(150, 50), QPoint(250, 150));
        // The three points share y = 250, so this call takes the straight-line case of an arc,
        // which must erase itself just the same.
        draw->DrawSelectedArc(QPoint(50, 250), QPoint(100, 250), QPoint(150, 250));
        draw->DrawSelectedCurve(curve);
        if (twice == 0) {
            EXPECT_EQ(picture().pixel(150, 50), qRgb(0, 0, 255));
        }
    }
    EXPECT_TRUE(probe::SameBytes(picture(), before));
    EXPECT_EQ(canvas->Pen.Mode, paint::TPenMode::pmCopy) << "the canvas pen is given back";
}

TEST_F(PaintingTest, GridLinesLieOneRealUnitApart)
{
    struct Row
    {
        const char *name;
        double dpi;
        int units;
        double factor;
        QList<int> columns;
    };
    // One foot takes dpi * 12 / factor pixels: 200 * 12 / 48 = 50. In metric, 254 dpi is 100
    // pixels to the centimetre, and a metre at 1:100 is one centimetre.
    const Row rows[] = {
        // A quarter inch to the foot at 200 dpi: a foot is 50 pixels.
        {"architectural", 200, kUnitsArchitectural, 48, {0, 50, 100, 150, 200, 250, 300, 350}},
        // 1:100 at 254 dpi: a metre is 100 pixels.
        {"metric", 254, kUnitsMetric, 100, {0, 100, 200, 300}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        newPicture();
        setScale(row.dpi, row.units, row.factor);
        draw->setDrawGrid(true);
        draw->setGridSize(1);
        draw->GridStart = TZavRealPoint{0, 0};
        draw->GridEnd = TZavRealPoint{399, 299};
        draw->Draw();
        QList<int> columns;
        // Row 25 lies between the horizontal grid lines, so only vertical ones are met; on row 0
        // or 50 a horizontal line would fill the list with columns.
        for (int x = 0; x < 400; ++x)
            if (picture().pixel(x, 25) == kGrid)
                columns.append(x);
        EXPECT_EQ(columns, row.columns);
        // The reverse probe: x = 25 lies between the vertical lines, so grid colour at the height
        // of the second step can only come from a horizontal one.
        EXPECT_EQ(picture().pixel(25, row.columns[1]), kGrid) << "rows as far apart";
    }
}

// Steps of zero, below zero, not a number or far below a pixel would never end or paint the area
// solid: the grid is left out.
TEST_F(PaintingTest, GridStepsThatCannotBeDrawnLeaveTheGridOut)
{
    struct Row
    {
        const char *name;
        double gridSize;
        double factor;
    };
    // Not a number fails every ordered comparison, so a check for "zero or less" alone would let
    // it through. The billionth is positive, yet at 50 pixels a foot its step is 5e-8 pixels, or
    // 8e9 lines across 400 pixels.
    const Row rows[] = {
        {"zero", 0, 48},           {"negative", -1, 48},      {"not a number", std::nan(""), 48},
        {"a billionth", 1e-9, 48}, {"no scale factor", 1, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        newPicture();
        setScale(200, kUnitsArchitectural, row.factor);
        draw->setDrawGrid(true);
        draw->setGridSize(row.gridSize);
        draw->GridStart = TZavRealPoint{0, 0};
        draw->GridEnd = TZavRealPoint{399, 299};
        draw->Draw();
        EXPECT_EQ(probe::CountColor(picture(), kGrid), 0);
    }
}

TEST_F(PaintingTest, ExtentsHoldPointsAtTheEndsOfTheIntegerRange)
{
    struct Row
    {
        const char *name;
        double x, y;
        bool openBox; // the cell's box is still unset (-1): the first point opens it
        double minX, maxX, minY, maxY;
    };
    constexpr double big = 1e300;
    // Coordinates are first limited to the integer range. An unset box opens 400 x 300 with the
    // point 100 in from its left and top, hence -100, +300 and +200. A set box widens to nine
    // tenths and eleven tenths of the coordinate, rounded: 2147483647 * 0.9 gives 1932735282. Not
    // a number counts as 0.
    const Row rows[] = {
        {"beyond the range, box opened around the point", big, -big, true, 2147483647.0 - 100, 2147483647.0 + 300,
         -2147483648.0 - 100, -2147483648.0 + 200},
        {"beyond the range, box widened", big, big, false, 1932735282, 2362232012, 1932735282, 2362232012},
        {"not a number", std::nan(""), std::nan(""), false, 0, 0, 0, 0},
    };
    setKind(taCount);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        setPoints({});
        // A minimum of 1e300 and a maximum of -1e300 form an inverted box, so the point added next
        // sets all four sides.
        cells()->setMinX(row.openBox ? -1 : 1e300);
        cells()->setMaxX(row.openBox ? -1 : -1e300);
        cells()->setMinY(row.openBox ? -1 : 1e300);
        cells()->setMaxY(row.openBox ? -1 : -1e300);
        draw->AddPoint(row.x, row.y, daPoint);
        EXPECT_EQ(cells()->MinX(), row.minX);
        EXPECT_EQ(cells()->MaxX(), row.maxX);
        EXPECT_EQ(cells()->MinY(), row.minY);
        EXPECT_EQ(cells()->MaxY(), row.maxY);
    }

    // The engine's own box, opened from the unset marker, around points at both ends.
    BaseEngineDrawList engine;
    engine.setDrawingFileInfo("/plans/A-101.tif", 1, 100, 100, 3400, 4400);
    engine.setSRC("Sheet1!$A$1");
    TZavLinkedControl control;
    // The control's size gives the opened box its extent: 400 - 100 = 300 to the right of the
    // point and 300 - 100 = 200 below it.
    control.ClientSize = [] { return QSize(400, 300); };
    engine.setLinkedControl(control);
    TZavCustomCellList *c = engine.CurrentCellList();
    // Only the maxima carry the unset marker here, and it is -2147483648, not the -1 used for the
    // cell above; the minima must follow from opening the box.
    c->setMaxX(-2147483648.0);
    c->setMaxY(-2147483648.0);
    // INT_MAX + 300 and INT_MIN - 100 do not fit an int, so the sums have to be made in double, as
    // the expected values are.
    engine.extendBase(INT_MAX, INT_MIN);
    EXPECT_EQ(c->MaxX(), 2147483647.0 + 300);
    EXPECT_EQ(c->MinX(), 2147483647.0 - 100);
    EXPECT_EQ(c->MaxY(), -2147483648.0 + 200);
    EXPECT_EQ(c->MinY(), -2147483648.0 - 100);
}

TEST_F(PaintingTest, TheEditedObjectIsDrawnAloneAndClosedWithAMarkOnEachPoint)
{
    setKind(taArea);
    setStyle(rtl::clRed, 1);
    // The cell's own triangle lies well away from the edited points, so ink at either place tells
    // which of the two was drawn.
    setPoints({{daMove, 300, 250}, {daLine, 380, 250}, {daLine, 380, 290}, {daClose, 300, 250}});
    TZavEditPointList edit;
    // The list has no closing point. The check at (100, 100) lies on the diagonal from (150, 150)
    // back to (50, 50), which the painting has to add by itself for an area.
    edit.AddPoint(daMove, TZavRealPoint{50, 50});
    edit.AddPoint(daLine, TZavRealPoint{150, 50});
    edit.AddPoint(daLine, TZavRealPoint{150, 150});
    TZavEditPointList *ref = &edit;
    draw->EditPointList = &ref;
    draw->setEditObject(true);
    draw->Draw();
    const QImage &p = picture();
    EXPECT_EQ(p.pixel(100, 50), kRed);
    EXPECT_EQ(p.pixel(150, 100), kRed);
    EXPECT_EQ(p.pixel(100, 100), kRed) << "an area's outline is closed";
    EXPECT_EQ(p.pixel(50, 44), qRgb(0, 255, 255)) << "a mark on the first point";
    EXPECT_EQ(p.pixel(340, 250), kWhite) << "the cell itself waits";
    // Edit mode ends while the list is still attached, and the list is detached before edit and
    // ref go out of scope, since draw belongs to the fixture and outlives them.
    draw->setEditObject(false);
    draw->EditPointList = nullptr;
}

TEST_F(PaintingTest, ThePointEditingViewShowsTheCellThinInTheSelectionColour)
{
    setKind(taContLine);
    setStyle(rtl::clRed, 4);
    setPoints({{daMove, 50, 100}, {daLine, 250, 100}});
    // No Draw call follows: the setter repaints the picture itself.
    draw->setShowPoints(true);
    EXPECT_EQ(picture().pixel(150, 100), qRgb(0, 255, 255));
    EXPECT_EQ(picture().pixel(150, 102), kWhite) << "one pixel wide";
    EXPECT_EQ(picture().pixel(250, 94), qRgb(0, 255, 255)) << "a mark on each point";
    // Colour and width are replaced for the painting only. Were they written to the cell, leaving
    // this view would lose the user's style.
    EXPECT_EQ(cells()->LineColor(), rtl::clRed) << "the cell keeps its style";
    EXPECT_EQ(cells()->LineWidth(), 4);
}

TEST_F(PaintingTest, LinesGrowWithTheZoom)
{
    setKind(taContLine);
    setStyle(rtl::clRed, 1);
    setPoints({{daMove, 50, 100}, {daLine, 250, 100}});
    // At 400 percent a width of 1 becomes 4 pixels, which cover rows 98 to 101: two above the
    // line's y of 100, that row, and one below. The stored width stays 1, so repeated drawing does
    // not widen the line further.
    draw->setZoom(400);
    draw->Draw();
    QString column;
    for (int y = 95; y <= 104; ++y)
        column += picture().pixel(150, y) == kRed ? u'x' : u'.';
    EXPECT_EQ(column, "...xxxx...");
    EXPECT_EQ(cells()->LineWidth(), 1);
}
