// Invariants: every hatch style paints its 8x8 pattern pixel for pixel from the device origin,
// set bits in the foreground colour and clear ones in the background colour; graphics pens dash
// in multiples of their width and leave out the end pixel of a line; pieces drawn in an XOR pen
// mode and drawn again leave every byte of the picture as it was; even-odd paths leave holes
// empty.
#include "platform/paint/Canvas.h"
#include "platform/paint/DirectLines.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/HatchPatterns.h"
#include "platform/paint/ImageList.h"
#include "platform/paint/TileFill.h"
#include "platform/paint/XorOverlay.h"

#include "common/PaintProbes.h"

#include <gtest/gtest.h>

namespace {

// One hatch style beside the picture it must produce. A pixel at (x, y) is looked up as rows[y %
// 8][x % 8], so each string needs its full eight characters; a shorter one would be read at or
// past its terminator.
struct HatchRow
{
    const char *name;
    // Handed to HatchBrush as it stands. The position in the table plays no part, so entries may
    // be reordered, but a style entered twice would still satisfy the count check while another
    // went untested.
    int style;
    std::array<const char *, 8> rows;
};

// The patterns as pictures: "x" is a foreground pixel, "." a background one.
const HatchRow kHatches[] = {
    {"horizontal",
     paint::HatchHorizontal,
     {"........", "........", "........", "........", "xxxxxxxx", "........", "........", "........"}},
    {"vertical",
     paint::HatchVertical,
     {"....x...", "....x...", "....x...", "....x...", "....x...", "....x...", "....x...", "....x..."}},
    {"forward diagonal",
     paint::HatchForwardDiagonal,
     {"x.......", ".x......", "..x.....", "...x....", "....x...", ".....x..", "......x.", ".......x"}},
    {"backward diagonal",
     paint::HatchBackwardDiagonal,
     {".......x", "......x.", ".....x..", "....x...", "...x....", "..x.....", ".x......", "x......."}},
    {"cross",
     paint::HatchCross,
     {"....x...", "....x...", "....x...", "....x...", "xxxxxxxx", "....x...", "....x...", "....x..."}},
    {"diagonal cross",
     paint::HatchDiagonalCross,
     {"x......x", ".x....x.", "..x..x..", "...xx...", "...xx...", "..x..x..", ".x....x.", "x......x"}},
    {"5 percent",
     paint::Hatch05Percent,
     {"x.......", "........", "........", "....x...", "........", "........", "........", "........"}},
    {"10 percent",
     paint::Hatch10Percent,
     {"x.......", "........", "....x...", "........", "x.......", "........", "....x...", "........"}},
    {"20 percent",
     paint::Hatch20Percent,
     {"x...x...", "........", "..x...x.", "........", "x...x...", "........", "..x...x.", "........"}},
    {"25 percent",
     paint::Hatch25Percent,
     {"x...x...", "..x...x.", "x...x...", "..x...x.", "x...x...", "..x...x.", "x...x...", "..x...x."}},
    {"30 percent",
     paint::Hatch30Percent,
     {"x.x.x.x.", ".x...x..", "x.x.x.x.", "...x...x", "x.x.x.x.", ".x...x..", "x.x.x.x.", "...x...x"}},
    {"40 percent",
     paint::Hatch40Percent,
     {"x.x.x.x.", ".x.x.x.x", "x.x.x.x.", ".x.x...x", "x.x.x.x.", ".x.x.x.x", "x.x.x.x.", "...x.x.x"}},
    {"50 percent",
     paint::Hatch50Percent,
     {"x.x.x.x.", ".x.x.x.x", "x.x.x.x.", ".x.x.x.x", "x.x.x.x.", ".x.x.x.x", "x.x.x.x.", ".x.x.x.x"}},
    {"60 percent",
     paint::Hatch60Percent,
     {"xxx.xxx.", ".x.x.x.x", "x.xxx.xx", ".x.x.x.x", "xxx.xxx.", ".x.x.x.x", "x.xxx.xx", ".x.x.x.x"}},
    {"70 percent",
     paint::Hatch70Percent,
     {".xxx.xxx", "xx.xxx.x", ".xxx.xxx", "xx.xxx.x", ".xxx.xxx", "xx.xxx.x", ".xxx.xxx", "xx.xxx.x"}},
    {"75 percent",
     paint::Hatch75Percent,
     {".xxx.xxx", "xxxxxxxx", "xx.xxx.x", "xxxxxxxx", ".xxx.xxx", "xxxxxxxx", "xx.xxx.x", "xxxxxxxx"}},
    {"80 percent",
     paint::Hatch80Percent,
     {"xxx.xxxx", "xxxxxxxx", "xxxxxxx.", "xxxxxxxx", "xxx.xxxx", "xxxxxxxx", "xxxxxxx.", "xxxxxxxx"}},
    {"90 percent",
     paint::Hatch90Percent,
     {".xxxxxxx", "xxxxxxxx", "xxxxxxxx", "xxxxxxxx", "xxxx.xxx", "xxxxxxxx", "xxxxxxxx", "xxxxxxxx"}},
    {"light downward diagonal",
     paint::HatchLightDownwardDiagonal,
     {"x...x...", ".x...x..", "..x...x.", "...x...x", "x...x...", ".x...x..", "..x...x.", "...x...x"}},
    {"light upward diagonal",
     paint::HatchLightUpwardDiagonal,
     {"...x...x", "..x...x.", ".x...x..", "x...x...", "...x...x", "..x...x.", ".x...x..", "x...x..."}},
    {"dark downward diagonal",
     paint::HatchDarkDownwardDiagonal,
     {"xx..xx..", ".xx..xx.", "..xx..xx", "x..xx..x", "xx..xx..", ".xx..xx.", "..xx..xx", "x..xx..x"}},
    {"dark upward diagonal",
     paint::HatchDarkUpwardDiagonal,
     {"x..xx..x", "..xx..xx", ".xx..xx.", "xx..xx..", "x..xx..x", "..xx..xx", ".xx..xx.", "xx..xx.."}},
    {"wide downward diagonal",
     paint::HatchWideDownwardDiagonal,
     {"xxx.....", ".xxx....", "..xxx...", "...xxx..", "....xxx.", ".....xxx", "x.....xx", "xx.....x"}},
    {"wide upward diagonal",
     paint::HatchWideUpwardDiagonal,
     {"xx.....x", "x.....xx", ".....xxx", "....xxx.", "...xxx..", "..xxx...", ".xxx....", "xxx....."}},
    {"light vertical",
     paint::HatchLightVertical,
     {"x...x...", "x...x...", "x...x...", "x...x...", "x...x...", "x...x...", "x...x...", "x...x..."}},
    {"light horizontal",
     paint::HatchLightHorizontal,
     {"xxxxxxxx", "........", "........", "........", "xxxxxxxx", "........", "........", "........"}},
    {"narrow vertical",
     paint::HatchNarrowVertical,
     {"x.x.x.x.", "x.x.x.x.", "x.x.x.x.", "x.x.x.x.", "x.x.x.x.", "x.x.x.x.", "x.x.x.x.", "x.x.x.x."}},
    {"narrow horizontal",
     paint::HatchNarrowHorizontal,
     {"xxxxxxxx", "........", "xxxxxxxx", "........", "xxxxxxxx", "........", "xxxxxxxx", "........"}},
    {"dark vertical",
     paint::HatchDarkVertical,
     {"xx..xx..", "xx..xx..", "xx..xx..", "xx..xx..", "xx..xx..", "xx..xx..", "xx..xx..", "xx..xx.."}},
    {"dark horizontal",
     paint::HatchDarkHorizontal,
     {"xxxxxxxx", "xxxxxxxx", "........", "........", "xxxxxxxx", "xxxxxxxx", "........", "........"}},
    {"dashed downward diagonal",
     paint::HatchDashedDownwardDiagonal,
     {"x...x...", ".x...x..", "..x...x.", "...x...x", "........", "........", "........", "........"}},
    {"dashed upward diagonal",
     paint::HatchDashedUpwardDiagonal,
     {"...x...x", "..x...x.", ".x...x..", "x...x...", "........", "........", "........", "........"}},
    {"dashed horizontal",
     paint::HatchDashedHorizontal,
     {"xxxx....", "........", "........", "........", "....xxxx", "........", "........", "........"}},
    {"dashed vertical",
     paint::HatchDashedVertical,
     {"x.......", "x.......", "x.......", "x.......", "....x...", "....x...", "....x...", "....x..."}},
    {"small confetti",
     paint::HatchSmallConfetti,
     {"x.......", "....x...", ".x......", "......x.", "...x....", ".......x", "..x.....", ".....x.."}},
    {"large confetti",
     paint::HatchLargeConfetti,
     {"x.xx...x", "..xx....", "......xx", "...xx.xx", "xx.xx...", "xx......", "....xx..", "x...xx.x"}},
    {"zigzag",
     paint::HatchZigZag,
     {"x......x", ".x....x.", "..x..x..", "...xx...", "x......x", ".x....x.", "..x..x..", "...xx..."}},
    {"wave",
     paint::HatchWave,
     {"........", "...xx...", "..x..x.x", "xx......", "........", "...xx...", "..x..x.x", "xx......"}},
    {"diagonal brick",
     paint::HatchDiagonalBrick,
     {".......x", "......x.", ".....x..", "....x...", "...xx...", "..x..x..", ".x....x.", "x......x"}},
    {"horizontal brick",
     paint::HatchHorizontalBrick,
     {"xxxxxxxx", "x.......", "x.......", "x.......", "xxxxxxxx", "....x...", "....x...", "....x..."}},
    {"weave",
     paint::HatchWeave,
     {"x...x...", ".x.x.x..", "..x...x.", ".x...x.x", "x...x...", "...x.x..", "..x...x.", ".x.x...x"}},
    {"plaid",
     paint::HatchPlaid,
     {"x.x.x.x.", ".x.x.x.x", "x.x.x.x.", ".x.x.x.x", "xxxx....", "xxxx....", "xxxx....", "xxxx...."}},
    {"divot",
     paint::HatchDivot,
     {"x.......", ".x......", "x.......", "........", ".....x..", "....x...", ".....x..", "........"}},
    {"dotted grid",
     paint::HatchDottedGrid,
     {"x.x.x.x.", "........", "x.......", "........", "x.......", "........", "x.......", "........"}},
    {"dotted diamond",
     paint::HatchDottedDiamond,
     {"x.......", "........", "..x...x.", "........", "....x...", "........", "..x...x.", "........"}},
    {"shingle",
     paint::HatchShingle,
     {"......xx", "x....x..", ".x..x...", "..xx....", "....xx..", "......x.", ".......x", ".......x"}},
    {"trellis",
     paint::HatchTrellis,
     {"xxxxxxxx", ".xx..xx.", "xxxxxxxx", "x..xx..x", "xxxxxxxx", ".xx..xx.", "xxxxxxxx", "x..xx..x"}},
    {"sphere",
     paint::HatchSphere,
     {".xxx.xxx", "x..xx...", "xxxxx...", "xxxxx...", ".xxx.xxx", "x...x..x", "x...xxxx", "x...xxxx"}},
    {"small grid",
     paint::HatchSmallGrid,
     {"xxxxxxxx", "x...x...", "x...x...", "x...x...", "xxxxxxxx", "x...x...", "x...x...", "x...x..."}},
    {"small checker board",
     paint::HatchSmallCheckerBoard,
     {"xx..xx..", "xx..xx..", "..xx..xx", "..xx..xx", "xx..xx..", "xx..xx..", "..xx..xx", "..xx..xx"}},
    {"large checker board",
     paint::HatchLargeCheckerBoard,
     {"xxxx....", "xxxx....", "xxxx....", "xxxx....", "....xxxx", "....xxxx", "....xxxx", "....xxxx"}},
    {"outlined diamond",
     paint::HatchOutlinedDiamond,
     {"x.......", ".x.....x", "..x...x.", "...x.x..", "....x...", "...x.x..", "..x...x.", ".x.....x"}},
    {"solid diamond",
     paint::HatchSolidDiamond,
     {"...x....", "..xxx...", ".xxxxx..", "xxxxxxx.", ".xxxxx..", "..xxx...", "...x....", "........"}},
};

// A picture with something on it everywhere, so flipped pixels cannot hide.
QImage busyPicture()
{
    // Red is x * 4 (at most 252) and green is y * 5 (at most 235), so no two pixels share a
    // colour. Blue wraps: at (63, 47) the product 2961 becomes 145. The size has to hold the
    // coordinates used by the XOR test, which reach x = 60 and y = 47.
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) & 0xFF));
    return image;
}

} // namespace

TEST(HatchPatterns, EveryStylePaintsItsPatternFromTheOrigin)
{
    // Ties the table to the enumeration: a style added without a picture here stops the test
    // before anything is painted.
    ASSERT_EQ(std::size(kHatches), size_t(paint::HatchStyleCount));
    for (const HatchRow &row : kHatches) {
        SCOPED_TRACE(row.name);
        // 19 by 17 is two whole tiles plus a remainder in both directions, so the repeat and the
        // cut-off tile at the right and bottom edges are checked along with the first tile.
        QImage image = probe::WhiteImage(19, 17);
        {
            QPainter painter(&image);
            paint::Graphics graphics(&painter);
            // The background has alpha 0 over a white image, so clear bits must leave white
            // behind, and black marks the set bits alone.
            graphics.FillRectangle(paint::HatchBrush(row.style, Qt::black, QColor(255, 255, 255, 0)),
                                   QRectF(0, 0, 19, 17));
        }
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // The modulo starts at image pixel (0, 0), which pins the pattern's origin. Pixel
                // (10, 12) reads rows[4][2]: "x" for the horizontal hatch, "." for the dashed
                // vertical one.
                const bool set = row.rows[static_cast<size_t>(y % 8)][x % 8] == 'x';
                // A fatal check, because one shifted pattern would otherwise report hundreds of
                // pixels. It also ends the whole test, so styles later in the table are not looked
                // at until this one passes.
                ASSERT_EQ(image.pixel(x, y), set ? 0xFF000000u : 0xFFFFFFFFu) << "pixel " << x << "," << y;
            }
    }
}

TEST(HatchPatterns, ForegroundAndBackgroundColoursAndUnknownStyles)
{
    QImage image = probe::WhiteImage(8, 8);
    {
        QPainter painter(&image);
        // Here the brush goes straight to QPainter, without Graphics in between, and the
        // background is opaque, so clear bits have to be painted too.
        painter.fillRect(QRect(0, 0, 8, 8), paint::HatchBrush(paint::HatchSolidDiamond, Qt::red, Qt::blue));
    }
    // Row 3 of the solid diamond is "xxxxxxx.", so (3, 3) is foreground; row 0 is "...x....", so
    // (0, 0) is background.
    EXPECT_EQ(image.pixel(3, 3), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 255));

    // One number below the range, one equal to the 53 entries of the table, and one far beyond.
    // When a style is added, the 53 has to be looked at again.
    for (int style : {-1, 53, 1000}) {
        SCOPED_TRACE(style);
        // An unknown style gives a brush that paints nothing and a pattern with no bits set,
        // rather than a read outside the pattern table.
        EXPECT_EQ(paint::HatchBrush(style, Qt::black, Qt::white).style(), Qt::NoBrush);
        EXPECT_EQ(paint::HatchPattern(style), paint::HatchBits{});
    }
}

TEST(GraphicsPen, DashesAreMultiplesOfTheWidthAndLinesLeaveOutTheirEndPixel)
{
    struct Row
    {
        const char *name;
        qreal width;
        // Alternating lengths of ink and gap, counted in pen widths, not pixels; an empty list
        // means a solid line.
        QList<qreal> dashes;
        int y;
        const char *expected; // pixels 0..23 of the row
    };
    // The line runs from x = 0 to x = 19, so ink may reach pixel 18 at most. With {6, 2} at width
    // 1 the dashes cover 0 to 5, 8 to 13 and 16 to 18. At width 2 the same list gives 12 pixels of
    // ink and 4 of gap, so the second dash starts at 16 and is cut after 18.
    const Row rows[] = {
        {"solid", 1, {}, 2, "xxxxxxxxxxxxxxxxxxx....."},
        {"dash", 1, {6, 2, 6, 2}, 2, "xxxxxx..xxxxxx..xxx....."},
        {"dot", 1, {2, 2}, 2, "xx..xx..xx..xx..xx......"},
        {"dash dot", 1, {6, 2, 2, 2}, 2, "xxxxxx..xx..xxxxxx......"},
        {"dash dot dot", 1, {6, 2, 2, 2, 2, 2}, 2, "xxxxxx..xx..xx..xxx....."},
        {"dash, two wide", 2, {6, 2}, 2, "xxxxxxxxxxxx....xxx....."},
        {"dash, two wide, second row", 2, {6, 2}, 1, "xxxxxxxxxxxx....xxx....."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QImage image = probe::WhiteImage(24, 5);
        {
            QPainter painter(&image);
            paint::Graphics graphics(&painter);
            graphics.DrawLine(paint::GraphicsPen(Qt::black, row.width, row.dashes), QPointF(0, 2), QPointF(19, 2));
        }
        EXPECT_EQ(probe::RowText(image, row.y, 0, 23), row.expected);
    }
}

TEST(Canvas, ThinPenStylesKeepTheirPixelRhythmAndThickOnesAreSolid)
{
    struct Row
    {
        const char *name;
        int style;
        int width;
        const char *expected; // pixels 0..29
    };
    // The canvas styles have pixel lengths of their own: a dash is 18 on and 6 off, a dot 3 on and
    // 3 off, and the two mixed styles repeat after 24 pixels. The line ends at x = 29, which stays
    // white, so the dash that begins at 24 shows five pixels. At width 3 the dash style gives
    // unbroken ink.
    const Row rows[] = {
        {"dash", paint::psDash, 1, "xxxxxxxxxxxxxxxxxx......xxxxx."},
        {"dot", paint::psDot, 1, "xxx...xxx...xxx...xxx...xxx..."},
        {"dash dot", paint::psDashDot, 1, "xxxxxxxxx......xxx......xxxxx."},
        {"dash dot dot", paint::psDashDotDot, 1, "xxxxxxxxx...xxx...xxx...xxxxx."},
        {"dash, wide", paint::psDash, 3, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxx."},
        {"clear", paint::psClear, 1, ".............................."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QImage image = probe::WhiteImage(30, 5);
        paint::TCanvas canvas(&image);
        canvas.Pen.Style = row.style;
        canvas.Pen.Width = row.width;
        canvas.MoveTo(0, 2);
        canvas.LineTo(29, 2);
        // The canvas lets go of the image before its pixels are read. PenPos is still readable
        // afterwards.
        canvas.release();
        EXPECT_EQ(probe::RowText(image, 2, 0, 29), row.expected);
        // The position moves to the end of the line even though that pixel is not drawn, and also
        // for the clear style, which draws nothing at all.
        EXPECT_EQ(canvas.PenPos, QPoint(29, 2));
    }
}

TEST(Canvas, PiecesDrawnTwiceInAnXorModeRestoreEveryByte)
{
    struct Row
    {
        const char *name;
        paint::TPenMode mode;
        rtl::TColor color;
        int width;
    };
    const Row rows[] = {
        {"inverting", paint::TPenMode::pmXor, rtl::clWhite, 1},
        {"not-xor in a colour", paint::TPenMode::pmNotXor, rtl::clYellow, 1},
        {"not-xor, three wide", paint::TPenMode::pmNotXor, rtl::clRed, 3},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        paint::XorOverlay overlay;
        overlay.reset(busyPicture());
        // Taken before the first stroke, as the reference for both comparisons below. It is held
        // by value, since a reference would follow the overlay as it changes.
        const QImage before = overlay.image();
        // Both passes must touch the same pixels with the same pen. That is why the lambda sets
        // the pen and moves to the start each time instead of relying on what the previous pass
        // left. Applying a value twice cancels it: 0x3C xor 0xFF is 0xC3, and xor 0xFF again is
        // 0x3C. The line also crosses the box, so pixels shared by two pieces are covered as well.
        auto drawPiece = [&] {
            paint::TCanvas &canvas = overlay.canvas();
            canvas.Pen = paint::TPen{row.color, row.width, paint::psSolid, row.mode};
            canvas.MoveTo(3, 3);
            canvas.LineTo(60, 40);
            // The first point is repeated at the end, because a polyline does not close itself.
            const std::array<QPoint, 5> box{QPoint(10, 10), QPoint(40, 10), QPoint(40, 30), QPoint(10, 30),
                                            QPoint(10, 10)};
            canvas.Polyline(box);
            // Four points make one cubic curve: the start, two control points and the end.
            const std::array<QPoint, 4> curve{QPoint(5, 40), QPoint(20, 0), QPoint(40, 47), QPoint(60, 5)};
            canvas.PolyBezier(curve);
        };
        drawPiece();
        // Without this, a canvas that drew nothing would pass the byte comparison below.
        EXPECT_NE(overlay.image(), before);
        drawPiece();
        const QImage &after = overlay.image();
        // Fatal, because memcmp reads this many bytes from both images and would run past a
        // smaller one.
        ASSERT_EQ(after.sizeInBytes(), before.sizeInBytes());
        // Compares raw bytes, since QImage's own == ignores the unused fourth byte of RGB32 pixels
        // and would miss a change there.
        EXPECT_EQ(std::memcmp(after.constBits(), before.constBits(), static_cast<size_t>(before.sizeInBytes())), 0);
    }
}

TEST(Canvas, NotXorShowsThePenColourOverWhite)
{
    paint::XorOverlay overlay;
    overlay.reset(QSize(10, 10));
    paint::TCanvas &canvas = overlay.canvas();
    // Not-xor stores the complement of (picture xor pen). Over white, a channel p gives ~(0xFF ^
    // p) = p, so yellow comes out as yellow: blue is ~(0xFF ^ 0x00) = 0x00. Over other colours the
    // result differs from the pen.
    canvas.Pen = paint::TPen{rtl::clYellow, 1, paint::psSolid, paint::TPenMode::pmNotXor};
    canvas.MoveTo(0, 5);
    canvas.LineTo(9, 5);
    EXPECT_EQ(overlay.image().pixel(4, 5), qRgb(255, 255, 0));
    // The row above the line stays white, so the colour comes from the stroke and not from the
    // background.
    EXPECT_EQ(overlay.image().pixel(4, 4), qRgb(255, 255, 255));
}

TEST(Graphics, EvenOddPathsLeaveHolesEmpty)
{
    QImage image = probe::WhiteImage(40, 40);
    {
        QPainter painter(&image);
        paint::Graphics graphics(&painter);
        QPainterPath area;
        area.addPolygon(QPolygonF(QRectF(2, 2, 36, 36)));
        // Both squares run in the same direction, so a winding fill would count 2 inside the inner
        // one and paint it. Only the even-odd rule leaves it empty, which makes the check able to
        // tell the two rules apart.
        area.addPolygon(QPolygonF(QRectF(12, 12, 16, 16)));
        graphics.FillPath(QBrush(Qt::black), area);
    }
    // (5, 5) lies in the outer square alone, (20, 20) in both, and (35, 20) to the right of the
    // hole, which ends at x = 28, but still inside the outer edge at 38.
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(20, 20), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(35, 20), qRgb(0, 0, 0));
}

TEST(Graphics, AntialiasingIsTheCanvasChoice)
{
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth);
        QImage image = probe::WhiteImage(40, 40);
        paint::TCanvas canvas(&image);
        // Set before Graphics is built on the canvas; the drawing code below makes no smoothing
        // choice of its own.
        canvas.Antialiased = smooth;
        {
            paint::Graphics graphics(canvas);
            // The line falls one pixel in three, so a smoothed version must cover some pixels
            // partly. A level line could come out without any grey and prove nothing.
            graphics.DrawLine(paint::GraphicsPen(Qt::black, 1), QPointF(0, 0), QPointF(39, 13));
        }
        canvas.release();
        bool grey = false;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const QRgb c = image.pixel(x, y);
                grey = grey || (c != 0xFFFFFFFFu && c != 0xFF000000u);
            }
        // Works in both directions: grey must appear with smoothing on and must be absent with it
        // off.
        EXPECT_EQ(grey, smooth);
    }
}

TEST(Graphics, FontsFallBackToTheNamedFamily)
{
    const QFont missing = paint::GraphicsFont("No Such Family 1234", 12, rtl::fsBold | rtl::fsItalic);
    // QFont::family() returns the name that was asked for, not the font finally matched, so this
    // holds even on a machine without Arial.
    EXPECT_EQ(missing.family(), "Arial");
    EXPECT_EQ(missing.pixelSize(), 12);
    EXPECT_TRUE(missing.bold());
    EXPECT_TRUE(missing.italic());
    // Needs DejaVu Sans to be found on the test machine; otherwise the fallback shown above would
    // take its place.
    EXPECT_EQ(paint::GraphicsFont("DejaVu Sans", 9.6, 0).family(), "DejaVu Sans");
    // Pixel sizes are whole numbers in QFont, so 9.6 must be rounded to 10 and not cut to 9.
    EXPECT_EQ(paint::GraphicsFont("DejaVu Sans", 9.6, 0).pixelSize(), 10);
}

TEST(Canvas, FontHeightFollowsTheDeviceResolution)
{
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        QImage image = probe::WhiteImage(10, 10);
        // QImage stores the resolution as whole dots per metre, so the inch value does not survive
        // exactly: 144 dpi becomes 5669, which is 143.99 dpi when turned back. PixelsPerInch has
        // to round, as cutting off would give 143.
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        paint::TCanvas canvas(&image);
        canvas.Font.setSize(12);
        EXPECT_EQ(canvas.PixelsPerInch(), dpi);
        // A point is 1/72 inch, so 12 points are 16 pixels at 96 dpi and 24 at 144. Multiplying
        // before dividing keeps the integer arithmetic exact.
        EXPECT_EQ(canvas.DeviceFont().pixelSize(), 12 * dpi / 72);
    }
    paint::TCanvas headless;
    EXPECT_EQ(headless.painter(), nullptr);
    headless.LineTo(5, 5); // nothing to paint on, and no failure
    // The position is kept up to date without a device, just as with one.
    EXPECT_EQ(headless.PenPos, QPoint(5, 5));
}

TEST(ImageList, NewSizeEmptiesTheListAndMaskColoursBecomeTransparent)
{
    paint::ImageList list(4, 4);
    QImage glyph(4, 4, QImage::Format_RGB32);
    glyph.fill(QColor(128, 128, 0));
    // One pixel that differs from the mask colour, to show that masking removes the matching
    // pixels and leaves the others opaque.
    glyph.setPixel(1, 1, qRgb(255, 0, 0));
    EXPECT_EQ(list.add(glyph, QColor(128, 128, 0)), 0);
    EXPECT_EQ(qAlpha(list.image(0).pixel(0, 0)), 0);
    EXPECT_EQ(list.image(0).pixel(1, 1), qRgb(255, 0, 0));
    // The pixels are left unset on purpose of the check: just the size matters, and an 8 by 8
    // picture must end up in the list's own 4 by 4 size.
    list.add(QImage(8, 8, QImage::Format_RGB32));
    EXPECT_EQ(list.image(1).size(), QSize(4, 4));
    // Pictures held in the old size are dropped, so indices handed out by add() before this call
    // no longer refer to anything.
    list.setSize(6, 6);
    EXPECT_EQ(list.count(), 0);
}

// Whichever way a line runs, its first pixel is drawn and its last one left out, so joined lines
// touch each pixel once.
TEST(Graphics, LinesDrawTheirStartAndLeaveOutTheirEnd)
{
    struct Row
    {
        const char *name;
        QPoint from, to;
    };
    const Row rows[] = {
        {"right", {5, 10}, {12, 10}},    {"left", {12, 10}, {5, 10}},      {"down", {10, 5}, {10, 12}},
        {"up", {10, 12}, {10, 5}},       {"down right", {5, 5}, {12, 12}}, {"up left", {12, 12}, {5, 5}},
        {"down left", {12, 5}, {5, 12}}, {"up right", {5, 12}, {12, 5}},   {"steep", {8, 14}, {5, 5}},
        {"shallow", {14, 5}, {5, 8}},    {"one step", {7, 7}, {8, 8}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Runs each line through Graphics first and then through the canvas's own MoveTo and
        // LineTo, which must agree on the end-pixel rule.
        for (int via = 0; via < 2; ++via) {
            QImage image = probe::WhiteImage(20, 20);
            paint::TCanvas canvas(&image);
            if (via == 0) {
                paint::Graphics graphics(canvas);
                graphics.DrawLine(paint::GraphicsPen(Qt::black, 1), row.from, row.to);
            } else {
                canvas.MoveTo(row.from.x(), row.from.y());
                canvas.LineTo(row.to.x(), row.to.y());
            }
            canvas.release();
            const QPoint d = row.to - row.from;
            int ink = 0;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x)
                    ink += image.pixel(x, y) != 0xFFFFFFFFu;
            EXPECT_EQ(image.pixel(row.from), qRgb(0, 0, 0));
            EXPECT_EQ(image.pixel(row.to), qRgb(255, 255, 255));
            // One pixel per step along the longer axis, with the end left out. From (8, 14) to (5,
            // 5) the differences are 3 and 9, so 9 pixels; counting both ends would give 10. The
            // total also catches gaps and doubled pixels that the two end checks cannot see.
            EXPECT_EQ(ink, std::max(std::abs(d.x()), std::abs(d.y())));
        }
    }
}

// The direct tile fill paints what Qt paints, pixel for pixel, and steps aside where it cannot.
TEST(TileFill, PaintsWhatQtPaintsAndStepsAsideWhereItCannot)
{
    struct Row
    {
        const char *name;
        QList<QPointF> points;
    };
    // The shapes cover the awkward cases of a scanline fill: several spans in one row, edges that
    // cross, corners outside the image on different sides, and corners that do not sit on whole
    // pixels.
    const Row rows[] = {
        {"square", {{10, 10}, {90, 10}, {90, 70}, {10, 70}}},
        {"triangle", {{5, 75}, {50, 3}, {97, 60}}},
        {"concave", {{10, 10}, {90, 10}, {50, 40}, {90, 70}, {10, 70}}},
        {"self-crossing star", {{50, 2}, {62, 78}, {3, 28}, {97, 28}, {38, 78}}},
        {"partly outside", {{-30, -20}, {70, 5}, {130, 90}, {20, 60}}},
        {"fractional", {{10.4, 10.6}, {80.5, 12.5}, {70.25, 66.75}, {12.5, 60.5}}},
    };
    const QBrush brush = paint::HatchBrush(paint::HatchWeave, Qt::red, QColor(255, 255, 255, 0));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
            QImage direct(100, 80, format);
            direct.fill(Qt::white);
            // A copy of the white image, so both ways of painting start from the same pixels and
            // format.
            QImage byQt = direct.copy();
            {
                QPainter painter(&direct);
                painter.translate(1, 2); // a shifted view keeps the pattern on the device grid
                // Fatal, because a refusal leaves the image white and the comparison below would
                // then just report the whole shape.
                ASSERT_TRUE(paint::FillPolygonWithTile(painter, brush, row.points));
            }
            {
                QPainter painter(&byQt);
                painter.translate(1, 2);
                // The default pen would add an outline that the tile fill does not draw.
                painter.setPen(Qt::NoPen);
                painter.setBrush(brush);
                // The fill rule must be named, since it decides whether the middle of the
                // self-crossing star is empty.
                painter.drawPolygon(row.points.data(), static_cast<int>(row.points.size()), Qt::OddEvenFill);
            }
            int differ = 0;
            for (int y = 0; y < 80; ++y)
                for (int x = 0; x < 100; ++x)
                    differ += direct.pixel(x, y) != byQt.pixel(x, y);
            EXPECT_EQ(differ, 0);
        }
    }

    // Shared by the four refusals below. A refusal must leave the image untouched, so that a
    // caller can still paint the shape through Qt without finding half of it there; the ink check
    // after the last one confirms this for all four.
    QImage image = probe::WhiteImage(20, 20);
    const QList<QPointF> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        EXPECT_FALSE(paint::FillPolygonWithTile(painter, brush, square)) << "smoothing";
    }
    {
        QPainter painter(&image);
        painter.scale(2, 2);
        EXPECT_FALSE(paint::FillPolygonWithTile(painter, brush, square)) << "scaled";
    }
    {
        QPainter painter(&image);
        painter.setClipRect(0, 0, 5, 5);
        EXPECT_FALSE(paint::FillPolygonWithTile(painter, brush, square)) << "clipped";
    }
    {
        QPainter painter(&image);
        EXPECT_FALSE(paint::FillPolygonWithTile(painter, QBrush(Qt::red), square)) << "solid brush";
    }
    EXPECT_TRUE(probe::InkFree(image));
    {
        QPainter painter(&image);
        const QImage copy = image; // Qt copies an image being painted on deeply
        EXPECT_TRUE(paint::FillPolygonWithTile(painter, brush, square));
        // The direct fill writes into pixel memory, so it must not reach a buffer that another
        // QImage is using.
        EXPECT_TRUE(probe::InkFree(copy)) << "the copy keeps its pixels";
    }
    EXPECT_FALSE(probe::InkFree(image));
}

// Lines drawn straight into the pixels cover what Qt covers for a wide pen, dashes included.
TEST(DirectLines, WideLinesCoverWhatQtCovers)
{
    struct Row
    {
        const char *name;
        qreal width;
        QList<qreal> dashes;
        QPointF from, to;
    };
    const Row rows[] = {
        {"two wide, level", 2, {}, {5, 20}, {90, 20}},
        {"three wide, steep", 3, {}, {40, 5}, {52, 75}},
        {"three wide, diagonal", 3, {}, {5, 5}, {75, 75}},
        {"two wide, dashed, shallow", 2, {6, 2, 2, 2}, {3, 60}, {95, 40}},
        {"three wide, dashed, backwards", 3, {6, 2}, {95, 70}, {10, 10}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QPen pen = paint::GraphicsPen(Qt::black, row.width, row.dashes);
        QImage direct = probe::WhiteImage(100, 80);
        QImage byQt = direct.copy();
        {
            QPainter painter(&direct);
            paint::DirectLines lines(painter, pen);
            ASSERT_TRUE(lines.usable());
            // Passed by reference and carried along the line: it starts at 0 and comes back as the
            // length covered, which lets a dash pattern run on from one line to the next.
            qreal dashDone = 0;
            lines.line(row.from, row.to, dashDone);
        }
        {
            QPainter painter(&byQt);
            painter.setPen(pen);
            painter.drawLine(row.from, row.to);
        }
        int differ = 0, ink = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x) {
                differ += direct.pixel(x, y) != byQt.pixel(x, y);
                ink += byQt.pixel(x, y) != 0xFFFFFFFFu;
            }
        // Guards the tolerance below: if Qt drew nothing, two empty images would agree perfectly.
        EXPECT_GT(ink, 0);
        // Allows 2 percent of the inked pixels to differ at the edges. The division is whole, so
        // 170 inked pixels permit 3 differences.
        EXPECT_LE(differ, ink / 50) << differ << " of " << ink << " pixels differ";
    }

    // A dashed line far longer than the image is walked only where it shows.
    QImage image = probe::WhiteImage(100, 80);
    {
        QPainter painter(&image);
        paint::DirectLines lines(painter, paint::GraphicsPen(Qt::black, 2, {6, 2}));
        qreal dashDone = 0;
        lines.line(QPointF(-1e9, 30), QPointF(1e9, 30), dashDone);
        // The full length counts, including the part outside the image, so the dash phase stays
        // right for whatever follows. Both ends and their distance are exact in a double, so
        // comparing for equality is sound.
        EXPECT_EQ(dashDone, 2e9);
    }
    // At width 2 the pattern is 12 pixels on and 4 off, a period of 16. The line starts 1e9 pixels
    // left of the image, a multiple of 16, so a dash begins exactly at x = 0. Pixels 0 to 11 are
    // inked in rows 29 and 30, which makes 24.
    EXPECT_EQ(probe::RowText(image, 30, 0, 15).count(u'x') + probe::RowText(image, 29, 0, 15).count(u'x'), 24);
}

// Wide outlines drawn the direct way keep their mitred corners, as Qt draws them.
TEST(DirectLines, WideOutlinesKeepTheirMitredCorners)
{
    struct Row
    {
        const char *name;
        qreal width;
        QList<QPointF> points;
    };
    // Right angles along the axes, right angles turned against the pixel grid, and the narrow tips
    // of a star, where the mitre would grow past its limit and has to be cut.
    const Row rows[] = {
        {"rectangle", 3, {{10, 10}, {90, 10}, {90, 70}, {10, 70}}},
        {"turned square", 3, {{50, 5}, {95, 40}, {50, 75}, {5, 40}}},
        {"star, sharp corners cut at the limit", 2, {{50, 5}, {62, 75}, {5, 30}, {95, 30}, {38, 75}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QPen pen = paint::GraphicsPen(Qt::black, row.width);
        QImage direct = probe::WhiteImage(100, 80);
        QImage byQt = direct.copy();
        {
            QPainter painter(&direct);
            paint::DirectLines lines(painter, pen);
            // The second argument closes the outline back to its first point, which drawPolygon
            // does by itself in the picture it is compared with.
            ASSERT_TRUE(lines.polyline(row.points, true));
        }
        {
            QPainter painter(&byQt);
            painter.setPen(pen);
            painter.drawPolygon(row.points.data(), static_cast<int>(row.points.size()));
        }
        int differ = 0, ink = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x) {
                differ += direct.pixel(x, y) != byQt.pixel(x, y);
                ink += byQt.pixel(x, y) != 0xFFFFFFFFu;
            }
        EXPECT_LE(differ, ink / 50) << differ << " of " << ink << " pixels differ";
    }
    QImage image = probe::WhiteImage(10, 10);
    QPainter painter(&image);
    paint::DirectLines dashed(painter, paint::GraphicsPen(Qt::black, 2, {6, 2}));
    // A dashed pen is refused for connected lines, although DirectLines accepts dashes for single
    // ones.
    EXPECT_FALSE(dashed.polyline(std::vector<QPointF>{{1, 1}, {8, 1}, {8, 8}}, false)) << "Qt joins dashes";
}
