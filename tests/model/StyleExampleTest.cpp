// Invariants: a style sample is white with the outline of its rectangle in the line style, the
// marker a quarter in and the square at five eighths filled by the fill code (0 solid in the line
// colour, 1 nothing, any other code the hatch that code names); the large layout puts the square
// in the right half and sizes the marker from the height; a printed sample shows a marker for
// counts (custom markers low at the left), a line for lengths and a square for areas; a fill
// sample is the fill code's brush on white.
#include "model/ZavStyleExample.h"

#include "model/DrawingHelpers.h"
#include "platform/paint/HatchPatterns.h"
#include "platform/shell/ScreenMetrics.h"

#include "common/PaintProbes.h"

#include <gtest/gtest.h>

namespace {

QRect corners(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Every sample is painted at 96 pixels per inch, where a marker's half size is 3 x (width + 1).
class StyleExample : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = shell::SetScreenMetrics(std::make_shared<shell::FixedScreenMetrics>(96, QRect(0, 0, 1920, 1080)));
    }
    void TearDown() override { shell::SetScreenMetrics(previous); }

    QImage paint(StyleExamplePainter &sample, const QRect &rect, QSize size = QSize(120, 40))
    {
        QImage image = probe::WhiteImage(size.width(), size.height());
        image.fill(Qt::gray);
        QPainter painter(&image);
        paint::TCanvas canvas(&painter);
        sample.PaintExample(canvas, rect);
        return image;
    }

    std::shared_ptr<shell::ScreenMetricsProvider> previous;
};

} // namespace

TEST_F(StyleExample, TheSquaresFillFollowsTheFillCode)
{
    // Rect 0..96 x 0..32: the square runs from (60, 8) to (84, 24).
    const QRect rect = corners(0, 0, 96, 32);
    StyleExamplePainter sample;
    sample.LineColor = rtl::clRed;
    ASSERT_EQ(sample.InnerSquare(rect), corners(60, 8, 84, 24));
    const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
    struct Row
    {
        const char *name;
        int fillCode;
    };
    const Row rows[] = {{"no fill", 1}, {"solid", 0}, {"hatch of code 10", 10}, {"first hatch", 2}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        sample.FillStyle = row.fillCode;
        const QImage image = paint(sample, rect);
        EXPECT_EQ(image.pixel(60, 16), red) << "the square's border";
        EXPECT_EQ(image.pixel(0, 30), red) << "the outline of the rectangle";
        EXPECT_EQ(image.pixel(1, 30), white) << "inside the rectangle is white";
        for (int y = 9; y < 24; ++y)
            for (int x = 61; x < 84; ++x) {
                bool set = false;
                if (row.fillCode == 0)
                    set = true;
                else if (row.fillCode != 1)
                    set = paint::HatchPattern(HatchStyleOfFillStyle(row.fillCode))[y % 8] & (0x80 >> (x % 8));
                ASSERT_EQ(image.pixel(x, y), set ? red : white) << x << "," << y;
            }
    }
}

TEST_F(StyleExample, TheMarkerSitsAQuarterInAndGrowsWithTheWidth)
{
    StyleExamplePainter sample;
    sample.PointStyle = qyxpsBox;
    sample.FillStyle = 1;
    struct Row
    {
        const char *name;
        int lineWidth;
        bool large;
        int half;
    };
    // Ordinary: 96 x (width + 1) div 32; large: height div 2 - 1.
    const Row rows[] = {{"width 1", 1, false, 6}, {"width 2", 2, false, 9}, {"large", 1, true, 15}};
    const QRect rect = corners(0, 0, 96, 32);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        sample.LineWidth = row.lineWidth;
        sample.LargeExample = row.large;
        EXPECT_EQ(sample.MarkerHalfSize(rect), row.half);
        // Paint the marker alone: the box is centred on (24, 16).
        QImage image = probe::WhiteImage(120, 40);
        QPainter painter(&image);
        paint::TCanvas canvas(&painter);
        {
            paint::Graphics graphics(canvas);
            sample.DrawPointSample(graphics, rect, canvas);
        }
        painter.end();
        const QRect ink = probe::InkBounds(image);
        EXPECT_EQ(ink.center().x(), 24 - (row.lineWidth > 1 ? 1 : 0)) << "box centred a quarter in";
        EXPECT_NEAR(ink.width(), 2 * row.half + row.lineWidth, 1);
    }
}

TEST_F(StyleExample, TheLargeLayoutPutsTheSquareInTheRightHalf)
{
    StyleExamplePainter sample;
    sample.LargeExample = true;
    EXPECT_EQ(sample.InnerSquare(corners(0, 0, 100, 40)), corners(51, 1, 99, 39));
}

TEST_F(StyleExample, APrintedSampleShowsItsKind)
{
    TZavPrintStyleExample sample;
    sample.LineColor = rtl::clBlue;
    sample.FillStyle = 0;
    const QRect rect = corners(10, 10, 50, 30);
    struct Row
    {
        const char *name;
        int kind;
        TQyxPointStyle marker;
        QRect ink;
    };
    const Row rows[] = {
        // Half size 9 around the middle (30, 20); the cross lines run one pixel further.
        {"count", 0, qyxpsCross, QRect(QPoint(21, 11), QPoint(39, 29))},
        {"line", 1, qyxpsCross, QRect(QPoint(11, 20), QPoint(48, 20))},
        {"area", 2, qyxpsCross, QRect(QPoint(11, 11), QPoint(49, 29))},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        sample.TOType = row.kind;
        sample.PointStyle = row.marker;
        QImage image = probe::WhiteImage(60, 40);
        image.fill(Qt::gray);
        QPainter painter(&image);
        paint::TCanvas canvas(&painter);
        sample.PaintExample(canvas, rect, corners(0, 0, 60, 40));
        painter.end();
        EXPECT_EQ(probe::InkBounds(image), row.ink);
    }
}

TEST_F(StyleExample, APrintedCustomMarkerSitsLowAtTheLeft)
{
    TZavPrintStyleExample sample;
    sample.PointStyle = qyxpsCustom;
    sample.PointText = QStringLiteral("AB");
    QImage image = probe::WhiteImage(120, 60);
    QPainter painter(&image);
    paint::TCanvas canvas(&painter);
    canvas.Font.setSize(10);
    sample.PaintExample(canvas, corners(0, 0, 120, 60), corners(0, 0, 120, 60));
    painter.end();
    // The point is at (20, 40): the text box stands on it, the cross centred on it.
    EXPECT_NE(image.pixel(20, 40), qRgb(255, 255, 255));
    const QRect ink = probe::InkBounds(image);
    EXPECT_LT(ink.left(), 20);
    EXPECT_LE(ink.bottom(), 40 + ink.height() / 2 + 1);
    EXPECT_LT(ink.top(), 40);
}

TEST_F(StyleExample, AFillSampleIsTheCodesBrushOnWhite)
{
    struct Row
    {
        const char *name;
        int code;
        int inked; // pixels of an 8 x 8 tile in the colour
    };
    const Row rows[] = {{"solid", 0, 64}, {"none", 1, 0}, {"horizontal", 2, 8}, {"50 percent", 13, 32}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::gray);
        QPainter painter(&image);
        PaintFillSample(painter, corners(0, 0, 8, 8), row.code, rtl::clGreen);
        painter.end();
        EXPECT_EQ(probe::CountColor(image, qRgb(0, 128, 0)), row.inked);
        EXPECT_EQ(probe::CountColor(image, qRgb(255, 255, 255)), 64 - row.inked);
    }
}
