// Invariants: a comment is a white box outlined in its colour around its text, stored as drawn;
// an arrow attached to a comment starts on the anchor of its box and ends in a filled head; when
// the zoom makes text unreadable, lines stand in for it; highlights are hatched in their colour;
// a cell's annotations take the cell's colour.
#include "PaintFixture.h"

#include "model/zavannotate.h"

#include "platform/rtl/Rounding.h"
#include "platform/shell/ScreenMetrics.h"

namespace {

const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

class AnnotationPainting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shell::SetScreenMetrics(std::make_shared<shell::FixedScreenMetrics>(96, QRect(0, 0, 1920, 1080)));
        image = QImage(400, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        canvas = std::make_unique<paint::TCanvas>(&image);
        annotation.Canvas = canvas.get();
        annotation.OffsetScalePointEvent = [](double x, double y, QPoint &p, QObject *) {
            p = QPoint(rtl::RoundToInt(x), rtl::RoundToInt(y));
        };
    }
    void TearDown() override { shell::SetScreenMetrics(nullptr); }

    const QImage &picture()
    {
        canvas->release();
        return image;
    }

    static TCommentInfo comment(double x, double y, QStringList lines, rtl::TColor color)
    {
        TCommentInfo c;
        c.X = x;
        c.Y = y;
        c.Width = 1;
        c.Font.Name = QStringLiteral("Arial");
        c.Font.setSize(12);
        c.Font.Color = color;
        c.Comment = std::move(lines);
        return c;
    }

    QImage image;
    std::unique_ptr<paint::TCanvas> canvas;
    TAnnotation annotation;
};

} // namespace

TEST_F(AnnotationPainting, CommentBoxAndAnArrowFromItsAnchor)
{
    annotation.AddComment(comment(50, 50, {"Wall A"}, rtl::clBlue));
    TArrowInfo arrow;
    arrow.PointList = {{0, 0}, {300, 200}};
    arrow.Associated = 0;
    arrow.AssociatedPosition = 5; // right edge, vertical centre
    arrow.Color = rtl::clRed;
    arrow.Width = 1;
    annotation.AddArrow(arrow);
    annotation.Draw();

    const QRect box = annotation.getCommentInfo(0).Box;
    ASSERT_FALSE(box.isEmpty());
    EXPECT_EQ(box.left(), 50 - 3) << "pen width and 2 pixels around the text";
    EXPECT_EQ(box.top(), 50 - 3);
    const QImage &p = picture();
    const int midY = box.top() + box.height() / 2;
    EXPECT_EQ(p.pixel(box.left(), midY), kBlue) << "outline";
    EXPECT_EQ(p.pixel(box.left() + 1, midY), kWhite) << "white inside";
    EXPECT_GT(box.width() * box.height() - probe::CountColor(p.copy(box.adjusted(2, 2, -2, -2)), kWhite), 10)
        << "the text";

    const QPoint anchor = annotation.getArrowStart(0, 5);
    EXPECT_EQ(anchor, QPoint(box.left() + box.width(), (2 * box.top() + box.height()) / 2));
    // The shaft leaves the anchor towards the tip...
    const int x = anchor.x() + 40;
    const double y = anchor.y() + (200.0 - anchor.y()) * 40 / (300 - anchor.x());
    bool shaft = false;
    for (int dy = -1; dy <= 1; ++dy)
        shaft = shaft || p.pixel(x, rtl::RoundToInt(y) + dy) == kRed;
    EXPECT_TRUE(shaft);
    // ...and ends in a filled head at least 6 pixels long.
    EXPECT_EQ(p.pixel(297, 198), kRed);
    EXPECT_EQ(p.pixel(302, 202), kWhite) << "nothing beyond the tip";
}

TEST_F(AnnotationPainting, AnchorsLieOnTheStoredBox)
{
    TCommentInfo c = comment(0, 0, {"x"}, rtl::clBlack);
    c.Box = QRect(10, 20, 100, 50); // left 10, top 20, right 110, bottom 70
    annotation.AddComment(c);
    struct Row
    {
        int code;
        QPoint anchor;
    };
    const Row rows[] = {{0, {10, 20}},  {1, {10, 45}},  {2, {10, 70}},  {3, {60, 70}},
                        {4, {110, 70}}, {5, {110, 45}}, {6, {110, 20}}, {7, {60, 20}}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(annotation.getArrowStart(0, row.code), row.anchor);
    }
}

TEST_F(AnnotationPainting, LinesStandInForTextTooSmallToRead)
{
    annotation.AddComment(comment(40, 40, {"First line of text", "Second line"}, rtl::clBlack));
    annotation.Zoom = 0.25; // a 12-point font shows 3 pixels high
    annotation.Draw();
    const QRect box = annotation.getCommentInfo(0).Box;
    const QImage &p = picture();
    const int h = box.height() / 3;
    ASSERT_GT(h, 0);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(p.pixel(40 + 4, 40 + k * h), qRgb(0, 0, 0)) << "line " << k;
    EXPECT_LT(box.width(), 60) << "the box shrinks with the zoom";
}

TEST_F(AnnotationPainting, HighlightsAreHatchedInTheirColour)
{
    THighlightInfo polygon;
    polygon.PointList = {{96, 96}, {200, 96}, {200, 200}, {96, 200}};
    polygon.Color = rtl::clRed;
    polygon.Width = 1;
    annotation.AddHighlight(polygon);
    THighlightInfo circle;
    circle.Action = daCircleCtr;
    circle.PointList = {{300, 100}, {340, 100}};
    circle.Color = rtl::clBlue;
    circle.Width = 1;
    annotation.AddHighlight(circle);
    annotation.Draw();
    const QImage &p = picture();
    // The light dotted hatch: in each 8x8 tile the pixels (0, 0) and (4, 0) are set, (1, 0) not.
    EXPECT_EQ(p.pixel(104, 104), kRed);
    EXPECT_EQ(p.pixel(108, 104), kRed);
    EXPECT_EQ(p.pixel(105, 104), kWhite);
    EXPECT_EQ(p.pixel(96, 150), kRed) << "outline";
    EXPECT_EQ(p.pixel(260, 100), kBlue) << "circle outline at its radius";
    EXPECT_EQ(p.pixel(304, 104), kBlue);
    EXPECT_EQ(probe::InkBounds(p).right(), 340);
}

TEST_F(AnnotationPainting, CellAnnotationsTakeTheCellColour)
{
    annotation.CellAnnotation = true;
    annotation.LineColor = rtl::clRed;
    annotation.AddComment(comment(50, 50, {"Cell note"}, rtl::clBlue));
    annotation.Draw();
    EXPECT_EQ(annotation.getCommentInfo(0).Font.Color, rtl::clRed);
    const QRect box = annotation.getCommentInfo(0).Box;
    EXPECT_EQ(picture().pixel(box.left(), box.top() + box.height() / 2), kRed);

    annotation.Canvas = nullptr; // nothing to draw on: nothing happens
    annotation.Draw();
}

// A cell's annotation lines are drawn with the cell, in the cell's colour.
TEST_F(PaintingTest, CellsDrawTheirAnnotations)
{
    setKind(taCount);
    setStyle(rtl::clRed, 1);
    TAnnotation source;
    TCommentInfo c;
    c.X = 60;
    c.Y = 60;
    c.Width = 1;
    c.Font.Name = QStringLiteral("Arial");
    c.Font.setSize(12);
    c.Comment = {QStringLiteral("Note")};
    source.AddComment(c);
    setPoints({{daPoint, 20, 20}});
    for (const QString &line : source.Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        draw->CurrentList()->add(line);
    draw->Draw();
    const QRect box = draw->Annotation()->getCommentInfo(0).Box;
    ASSERT_FALSE(box.isEmpty());
    EXPECT_EQ(picture().pixel(box.left(), box.top() + box.height() / 2), qRgb(255, 0, 0));
}
