// Invariants: a fill style code names one hatch (or solid, or nothing) and its brush paints that
// hatch in the colour, white for holes; pens are white for negative pieces; labels stand on their
// point; an image list is rebuilt only when it grows, centred for small steps and stretched for
// larger ones, olive showing through as transparency.
#include "model/DrawingHelpers.h"

#include "platform/paint/HatchPatterns.h"
#include "platform/rtl/MessageService.h"

#include "common/PaintProbes.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Fills a small white image with the brush, so pixels the brush leaves untouched can be recognised
// as white.
QImage filled(const QBrush &brush)
{
    QImage image = probe::WhiteImage(16, 16);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 16, 16), brush);
    return image;
}

} // namespace

TEST(FillStyles, EachCodeNamesItsHatch)
{
    struct Row
    {
        int fillStyle;
        int hatchStyle;
    };
    // Among these rows, codes 3 and 9 map to the code less two, and 10 onwards to the code less
    // one. Hatch 8, skipped between 9 and 10, is reached through 255. Codes 0 to 2 all give 0.
    // Nothing is range checked here: 54 gives 53 and -5 gives -6, so callers must cope with
    // numbers that name no hatch.
    const Row rows[] = {{0, 0},   {1, 0},   {2, 0},   {3, 1},   {9, 7},  {10, 9},
                        {11, 10}, {53, 52}, {255, 8}, {54, 53}, {-5, -6}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.fillStyle);
        EXPECT_EQ(HatchStyleOfFillStyle(row.fillStyle), row.hatchStyle);
    }
}

TEST(FillStyles, BrushesPaintTheHatchInTheColourOrWhite)
{
    // Code 10 is the 25 percent hatch: set at (0, 0), clear at (1, 0).
    const QImage red = filled(CreateHatchBrush(rtl::clRed, 10));
    EXPECT_EQ(red.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(red.pixel(1, 0), qRgb(255, 255, 255)) << "transparent background";
    // A black ground is needed for the hole case: on white, the white hatch could not be told from
    // its transparent gaps.
    const QImage black = [] {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.fillRect(QRect(0, 0, 16, 16), FillStyleBrush(rtl::clRed, 10, true));
        return image;
    }();
    EXPECT_EQ(black.pixel(0, 0), qRgb(255, 255, 255)) << "a hole's hatch is white";
    EXPECT_EQ(black.pixel(1, 0), qRgb(0, 0, 0));

    EXPECT_EQ(filled(FillStyleBrush(rtl::clBlue, 0)).pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(filled(FillStyleBrush(rtl::clBlue, 0, true)).pixel(5, 5), qRgb(255, 255, 255));
    // Code 1 also maps to hatch 0 above, so the brush must treat it separately to paint nothing.
    // Code 54 maps to 53, and there the missing hatch ends in no brush instead of a wrong pattern.
    EXPECT_EQ(FillStyleBrush(rtl::clBlue, 1).style(), Qt::NoBrush);
    EXPECT_EQ(FillStyleBrush(rtl::clBlue, 54).style(), Qt::NoBrush) << "no such hatch";
}

TEST(StylePens, NegativePiecesAreWhiteAndWidthZeroIsOnePixel)
{
    EXPECT_EQ(CreateStylePen(rtl::clRed, 2, 0).color(), QColor(255, 0, 0));
    EXPECT_EQ(CreateStylePenWhite(rtl::clRed, 2, 1, true).color(), QColor(255, 255, 255));
    // Qt would take a width of 0 as a cosmetic pen, so the width is raised to a real 1.0.
    EXPECT_EQ(CreateStylePen(rtl::clRed, 0, 0).widthF(), 1.0);
    // Qt counts dash lengths in pen widths: at width 3 this is 18 on, 6 off, 6 on, 6 off. An
    // unknown style such as 7 falls back to a solid line.
    EXPECT_EQ(CreateStylePen(rtl::clRed, 3, 3).dashPattern(), QList<qreal>({6, 2, 2, 2}));
    EXPECT_EQ(CreateStylePen(rtl::clRed, 3, 7).style(), Qt::SolidLine);
    EXPECT_EQ(ColorToARGB(rtl::RGB(1, 2, 3)), QColor(1, 2, 3, 255));
}

TEST(PointText, LabelsStandOnTheirPoint)
{
    QImage image = probe::WhiteImage(200, 100);
    rtl::TFont font;
    font.Name = QStringLiteral("Arial");
    font.setSize(14);
    {
        // The inner scope ends the painter before the pixels are read back.
        QPainter painter(&image);
        paint::Graphics graphics(&painter);
        DrawPointText(QPoint(50, 60), false, rtl::clBlack, font, QStringLiteral("A-12"), graphics);
        DrawPointText(QPoint(150, 60), false, rtl::clBlack, font, QString(), graphics);
    }
    // Bounding box of everything that is not pure white, so faint antialiased edges count too. The
    // start values lie outside the image range, so the first painted pixel replaces them.
    int top = 100, bottom = -1, right = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (image.pixel(x, y) != 0xFFFFFFFFu) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                right = std::max(right, x);
            }
    EXPECT_LT(bottom, 60) << "the text stands above the point";
    EXPECT_GT(top, 60 - 25);
    // The empty label was placed at x = 150, well right of the real one, so anything it drew from
    // its point onwards would push this bound out.
    EXPECT_LT(right, 150) << "an empty label draws nothing";
}

TEST(ImageListForDpi, RebuiltOnlyWhenItGrows)
{
    // Each row needs a fresh list because scaling changes the list in place. One solid red glyph
    // makes any added margin easy to see.
    auto makeList = [] {
        paint::ImageList list(16, 16);
        QImage glyph(16, 16, QImage::Format_ARGB32);
        glyph.fill(Qt::red);
        list.add(glyph);
        return list;
    };
    struct Row
    {
        const char *name;
        int from, to;
        int size;
        QPoint transparent; // a pixel olive shows through at; (-1, -1) for none
        QPoint red;
    };
    // Sizes scale by to / from: 16 * 120 / 96 = 20, and 16 * 110 / 96 = 18.33, cut to 18. Centring
    // 16 in 18 leaves one pixel on each side, so (0, 0) is clear and (1, 1) red. Stretching to 20
    // starts red at the top left and leaves only the far edge clear. Going from 120 to 96 would
    // give 12.8, so the list stays at 16.
    const Row rows[] = {
        {"same resolution", 96, 96, 16, {-1, -1}, {0, 0}},
        {"a quarter larger: stretched", 96, 120, 20, {19, 19}, {18, 18}},
        {"about a sixth larger: centred", 96, 110, 18, {0, 0}, {1, 1}},
        {"smaller: unchanged", 120, 96, 16, {-1, -1}, {0, 0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        paint::ImageList list = makeList();
        ScaleImageListForDpi(list, row.from, row.to, false);
        EXPECT_EQ(list.width(), row.size);
        EXPECT_EQ(list.height(), row.size);
        ASSERT_EQ(list.count(), 1);
        if (row.transparent.x() >= 0) {
            EXPECT_EQ(qAlpha(list.image(0).pixel(row.transparent)), 0);
        }
        // qRgb carries full alpha, so this also checks that the glyph itself stays opaque.
        EXPECT_EQ(list.image(0).pixel(row.red), qRgb(255, 0, 0));
    }
}

TEST(ImageListForDpi, ShowsTheSizesWhenAsked)
{
    QString shown;
    // The service is shared by the whole program and this handler refers to the local variable
    // shown, so it must be replaced before the test returns.
    rtl::SetMessageService([&](const QString &, const QString &text, rtl::TMsgDlgType type, rtl::TMsgDlgButtons) {
        EXPECT_EQ(type, rtl::TMsgDlgType::mtInformation);
        shown = text;
        return static_cast<int>(rtl::mrOk);
    });
    paint::ImageList list(16, 24);
    ScaleImageListForDpi(list, 96, 144, true);
    // The message puts height before width, so a list 16 wide and 24 high reads "24 X 16". These
    // are the sizes before scaling; the factor 144 / 96 = 1.5 then gives 24 by 36.
    EXPECT_EQ(shown, "Input ImageSize: 24 X 16\nInputDPI: 96\nOutputDPI: 144");
    EXPECT_EQ(list.width(), 24);
    EXPECT_EQ(list.height(), 36);
    // From here on, any message box fails the test that triggers it. The handler captures nothing,
    // so it can outlive this test.
    rtl::SetMessageService([](const QString &caption, const QString &text, rtl::TMsgDlgType, rtl::TMsgDlgButtons) {
        ADD_FAILURE() << "unexpected message box: " << caption.toStdString() << ": " << text.toStdString();
        return static_cast<int>(rtl::mrOk);
    });
}
