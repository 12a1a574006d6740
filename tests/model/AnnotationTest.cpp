// Invariants: the annotation text reads back into the same records; a damaged line inside a
// block is skipped without losing the rest; deleting a comment takes its arrows along and
// renumbers the arrows of later comments; hit tests prefer arrows, then comments, then
// highlights.
#include "model/zavannotate.h"

#include <gtest/gtest.h>

namespace {

// Width 3 differs from the 2 that an unreadable width falls back to, so a round trip that lost the
// value would show. Box and font colour are left as a new record has them; a test that needs a box
// sets it itself.
TCommentInfo comment(double x, double y, QStringList lines)
{
    TCommentInfo c;
    c.X = x;
    c.Y = y;
    c.Width = 3;
    c.Style = 1;
    c.Font.Name = "Arial";
    c.Font.setSize(10);
    c.Font.Style = rtl::fsBold;
    c.Comment = std::move(lines);
    return c;
}

// The second argument is the index of the comment the arrow hangs on, or -1 for none. It is an
// index and not a pointer, which is why deleting a comment has to renumber arrows.
TArrowInfo arrow(std::vector<TZavRealPoint> points, int associated)
{
    TArrowInfo a;
    a.PointList = std::move(points);
    a.Associated = associated;
    a.AssociatedPosition = 5;
    a.Color = rtl::clBlue;
    return a;
}

} // namespace

// The records differ in action, point count and fill style, so a reader that mixed up two kinds of
// block or dropped a point would be caught.
TEST(Annotation, TextRoundTripKeepsEveryRecord)
{
    TAnnotation a;
    a.AddComment(comment(10.5, 20, {"Wall type A, 2 layers", "see note"}));
    a.AddArrow(arrow({{1, 2}, {3.25, 4}, {5, 6}}, 0));
    THighlightInfo poly;
    poly.PointList = {{0, 0}, {10, 0}, {10, 10}, {5, 15}, {0, 10}};
    poly.Color = rtl::clRed;
    a.AddHighlight(poly);
    THighlightInfo circle;
    circle.Action = daCircle1;
    circle.PointList = {{0, 0}, {5, 5}, {10, 0}};
    circle.FillStyle = 7;
    a.AddHighlight(circle);
    THighlightInfo rect;
    rect.Action = daRect1;
    rect.PointList = {{0, 0}, {4, 0}, {4, 3}};
    a.AddHighlight(rect);
    THighlightInfo ctr;
    ctr.Action = daCircleCtr;
    ctr.PointList = {{1, 1}, {2, 2}};
    a.AddHighlight(ctr);

    const QString text = a.Text();
    EXPECT_TRUE(text.startsWith("20,10.5,20,3,1\r\n27,0,0,"));
    // The comma inside the comment text is written as it stands, so the reader must take what
    // follows the third comma as one piece and not split it further.
    EXPECT_TRUE(text.contains("21,0,0,Wall type A, 2 layers\r\n"));
    EXPECT_TRUE(text.contains("29,3.25,4,\r\n"));
    EXPECT_TRUE(text.contains("24,10,0,\r\n"));

    TAnnotation b;
    b.setText(text);
    ASSERT_EQ(b.commentCount(), 1);
    ASSERT_EQ(b.arrowCount(), 1);
    ASSERT_EQ(b.highlightCount(), 4);
    const TCommentInfo c = b.getCommentInfo(0);
    EXPECT_EQ(c.X, 10.5);
    EXPECT_EQ(c.Width, 3);
    EXPECT_EQ(c.Style, 1);
    EXPECT_EQ(c.Font.Name, "Arial");
    EXPECT_EQ(c.Font.Style, unsigned(rtl::fsBold));
    EXPECT_EQ(c.Comment, QStringList({"Wall type A, 2 layers", "see note"}));
    EXPECT_EQ(b.getArrowInfo(0).PointList.size(), 3u);
    EXPECT_EQ(b.getArrowInfo(0).Associated, 0);
    EXPECT_EQ(b.getArrowInfo(0).AssociatedPosition, 5);
    EXPECT_EQ(b.getHighlightInfo(0).PointList.size(), 5u);
    EXPECT_EQ(b.getHighlightInfo(1).FillStyle, 7);
    EXPECT_EQ(b.getHighlightInfo(2).PointList.size(), 3u);
    EXPECT_EQ(b.getHighlightInfo(3).PointList.size(), 2u);
    // Writing the loaded records again also covers what is not compared above, such as the colours
    // and the highlight actions.
    EXPECT_EQ(b.Text(), text);
}

TEST(Annotation, DamagedAndUnfinishedBlocksStillLoad)
{
    TAnnotation a;
    a.setText("20,1,2,x,y\r\n21,0,0,first\r\n\r\nbad,0,0\r\n21,0,0,second\r\n22\r\n99,1,1\r\n28,5,5\r\n29,6,6,");
    ASSERT_EQ(a.commentCount(), 1);
    const TCommentInfo c = a.getCommentInfo(0);
    EXPECT_EQ(c.Width, 2); // unreadable width takes its default
    EXPECT_EQ(c.Comment, QStringList({"first", "second"}));
    ASSERT_EQ(a.arrowCount(), 1); // no end line: still appended
    EXPECT_EQ(a.getArrowInfo(0).PointList.size(), 2u);
    // The arrow's lines give neither colour nor comment, so it falls back to 255, which is red in
    // a TColor, and to -1, attached to nothing.
    EXPECT_EQ(a.getArrowInfo(0).Color, 255);
    EXPECT_EQ(a.getArrowInfo(0).Associated, -1);

    TAnnotation empty;
    EXPECT_EQ(empty.Text(), "");
    EXPECT_EQ(empty.Count(), 0);
    // An index outside the list throws and does not return an empty record.
    EXPECT_THROW(empty.getCommentInfo(0), rtl::Exception);
}

TEST(Annotation, DeletingACommentTakesItsArrowsAndRenumbers)
{
    TAnnotation a;
    a.AddComment(comment(0, 0, {"a"}));
    a.AddComment(comment(100, 0, {"b"}));
    a.AddComment(comment(200, 0, {"c"}));
    // The arrows hang on comments 1, 2 and 0 in that order, so one must go, one must be renumbered
    // and one must stay as it is.
    a.AddArrow(arrow({{0, 50}, {0, 60}}, 1));
    a.AddArrow(arrow({{0, 70}, {0, 80}}, 2));
    a.AddArrow(arrow({{0, 90}, {0, 95}}, 0));
    a.SelectionRadius = 1;
    // The point lies 0.5 from comment 1 and the radius is 1, while the arrows are about 100 away;
    // otherwise an arrow would win the hit. DeleteSelected works on this selection, so it is
    // asserted first.
    a.TestSelection({100, 0.5}, {});
    ASSERT_EQ(a.Selected(), ats_Comment);
    a.DeleteSelected();
    ASSERT_EQ(a.commentCount(), 2);
    ASSERT_EQ(a.arrowCount(), 2);
    // The arrow of comment 2 now names index 1, because its comment moved down by one; the arrow
    // of comment 0 keeps its number.
    EXPECT_EQ(a.getArrowInfo(0).Associated, 1);
    EXPECT_EQ(a.getArrowInfo(1).Associated, 0);
    EXPECT_EQ(a.Selected(), ats_None);
    EXPECT_EQ(a.SelectedIndex(), -1);
}

TEST(Annotation, HitTestOrderAndSelectionEvents)
{
    TAnnotation a;
    int events = 0;
    a.OnSelectionChange = [&](QObject *) { ++events; };
    a.AddComment(comment(10, 10, {"a"}));
    a.AddArrow(arrow({{10.5, 10.5}, {30, 30}}, -1));
    THighlightInfo h;
    h.PointList = {{10, 10}, {40, 40}, {10, 40}};
    a.AddHighlight(h);
    // Counting starts after the records are added, so only the hit tests below are measured.
    events = 0;
    a.SelectionRadius = 2;

    // The comment and the highlight both have a point exactly here and the arrow's first point is
    // about 0.7 away, yet the arrow wins: the kind decides before the distance does.
    a.TestSelection({10, 10}, {});
    EXPECT_EQ(a.Selected(), ats_Arrow);
    EXPECT_EQ(a.SelectedPoint(), 0);
    EXPECT_EQ(events, 1);

    a.TestSelection({30, 31}, {}); // the same arrow at another point: nothing changes
    EXPECT_EQ(a.SelectedPoint(), 0);
    EXPECT_EQ(events, 1);

    // The arrow's nearest end is about 14 away, far outside the radius of 2, so the highlight's
    // second point is found.
    a.TestSelection({40, 40}, {});
    EXPECT_EQ(a.Selected(), ats_Highlight);
    EXPECT_EQ(a.SelectedPoint(), 1);
    a.TestSelection({500, 500}, {});
    EXPECT_EQ(a.Selected(), ats_None);
    // One event each for the arrow, the highlight and the cleared selection; the repeated hit on
    // the arrow added none.
    EXPECT_EQ(events, 3);
}

TEST(Annotation, ArrowAnchorsOnTheCommentBox)
{
    TAnnotation a;
    TCommentInfo c = comment(0, 0, {"a"});
    // A QRect built from two corner points includes both, so this one is 20 wide and 40 high. The
    // anchors use left plus width, 30, and not QRect::right(), which is 29.
    c.Box = QRect(QPoint(10, 20), QPoint(29, 59)); // left 10, top 20, right 30, bottom 60
    a.AddComment(c);
    // The codes start at the top left corner, go down the left side, along the bottom, up the
    // right side and end at the middle of the top: code 1 is at height 20 + 40 / 2 = 40.
    const QPoint expected[] = {{10, 20}, {10, 40}, {10, 60}, {20, 60}, {30, 60}, {30, 40}, {30, 20}, {20, 20}};
    for (int code = 0; code < 8; ++code)
        EXPECT_EQ(a.getArrowStart(0, code), expected[code]) << code;
    EXPECT_EQ(a.CommentLines(), QString::number(c.Font.Color) + ",a\r\n");
}
