// Annotations on the manager's preview, driven by clicks through the mouse interface: a comment is
// placed by one click, an arrow may start at a comment's anchor and needs two points, each
// highlight kind finishes on its own click count (or by closing a polygon of three points), a
// selected object can be edited, moved and deleted, and each drawing keeps its own annotations.
#include "dialogs/ZavAdvAnnotateDlg.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavViewerMouseIF.h"
#include "workspace/manager/PreviewFixture.h"

#include <QMenu>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Answers both annotation dialogs from fields, so a tool started with Execute() goes on without
// waiting for a person. The callbacks capture this, so a copied or moved fixture would leave them
// pointing at the old object.
struct AnnotationFixture : PreviewFixture
{
    // One entry for each time a line style is asked for, so it shows both which tool asked and how
    // often.
    std::vector<QString> lineCaptions;
    // The tests below tie the third value to the line width, the fourth to whether an arrow is
    // attached, the fifth to the comment's index and the sixth to the anchor position on it. Here
    // the arrow is free, and the index -1 is what a stored unattached arrow reports.
    ManagerLineStyle lineAnswer{rtl::MakeColor(0x0000FF), 1, 3, false, -1, 0};
    QStringList commentText{"Door", "Check"};

    AnnotationFixture()
    {
        manager->ManagerPrompts.CommentDialog = [this](TZavAdvAnnotateDlg &dialog) {
            // Reads commentText when the dialog is asked for, so a test may change the field
            // between two commands. The lines are joined with a newline and come back as separate
            // entries: "Door" and "Check" are stored as a list of two.
            dialog.setText(commentText.join(u'\n'));
            // Differs from the width 3 in lineAnswer, so a comment that took the line style's
            // width would be noticed.
            dialog.LineWidth = 4;
            return true;
        };
        manager->ManagerPrompts.LineDialog = [this](const QString &caption, bool, const ManagerLineStyle &,
                                                    const QString &) -> std::optional<ManagerLineStyle> {
            lineCaptions.push_back(caption);
            // A style is returned each time, which counts as accepting the dialog. Returning
            // std::nullopt is how a test would give no style.
            return lineAnswer;
        };
    }

    // Two one-page drawings, the first shown on screen.
    void open()
    {
        fill({GeneratedDrawing(tiff("a.tif", 1)), GeneratedDrawing(tiff("b.tif", 1))});
        show(0);
        // The fixed size is set before the zoom is fitted. Clicks are given in drawing coordinates
        // and converted through that zoom, so fitting first and resizing afterwards could shift
        // where they land.
        manager->resize(900, 700);
        manager->pager->setCurrentIndex(1);
        manager->show();
        viewer()->RestoreToFullSize();
        viewer()->StatusChange();
    }

    TZavCustomViewer *viewer() const { return manager->RasterViewer(); }

    // A click at a drawing point, as the viewer reports it.
    void click(double x, double y)
    {
        // Screen points are whole pixels, so the conversion rounds. A click at (200, 150) may
        // reach the manager as a slightly different drawing point, which is why positions are
        // compared within 2 * pixel().
        const QPoint p = viewer()->PointDrawingToScreen(RealPoint(x, y));
        // Calls the viewer's handlers directly instead of posting Qt events, so the click has been
        // dealt with when this function returns and a test can assert on the next line.
        viewer()->OnMouseDown(viewer(), Qt::LeftButton, {}, p.x(), p.y());
        viewer()->OnMouseUp(viewer(), Qt::LeftButton, {}, p.x(), p.y());
    }
    void hover(double x, double y)
    {
        const QPoint p = viewer()->PointDrawingToScreen(RealPoint(x, y));
        viewer()->OnMouseMove(viewer(), {}, p.x(), p.y());
    }
    bool enabled(const char *action) const { return manager->Action(QLatin1String(action))->isEnabled(); }
    TAnnotation &annotations() const { return *manager->Annotation(); }
    // One screen pixel is this many drawing pixels at the fitted zoom.
    double pixel() const
    {
        // Maps two neighbouring screen points back to the drawing and takes their distance. With
        // the drawing shown at half size this is 2, so a tolerance of 2 * pixel() is 4 drawing
        // pixels. The tiny addend keeps the result above zero.
        const TZavRealPoint a = viewer()->PointScreenToDrawing(QPoint(0, 0));
        const TZavRealPoint b = viewer()->PointScreenToDrawing(QPoint(1, 0));
        return std::abs(b.X - a.X) + 1e-9;
    }
};

// Checks each axis on its own, so the accepted area is a square around the point, not a circle.
void expectNear(const TZavRealPoint &p, double x, double y, double tolerance)
{
    EXPECT_NEAR(p.X, x, tolerance);
    EXPECT_NEAR(p.Y, y, tolerance);
}

} // namespace

TEST(DrawingAnnotations, ACommentIsPlacedByOneClick)
{
    AnnotationFixture f;
    f.open();
    ASSERT_TRUE(f.enabled("actAddComment"));
    EXPECT_FALSE(f.enabled("actSelectObject")) << "nothing to select yet";
    f.manager->Execute("actAddComment");
    EXPECT_EQ(f.manager->AnnotationType(), at_Comment);
    // A running tool locks out opening a drawing and offers cancelling instead. Once the comment
    // is placed, opening is allowed again.
    EXPECT_FALSE(f.enabled("actOpenDrawing"));
    EXPECT_TRUE(f.enabled("actCancelAnnotation"));
    f.click(200, 150);
    ASSERT_EQ(f.annotations().commentCount(), 1);
    const TCommentInfo comment = f.annotations().getCommentInfo(0);
    EXPECT_EQ(comment.Action, daAnnotateStart);
    expectNear(RealPoint(comment.X, comment.Y), 200, 150, 2 * f.pixel());
    EXPECT_EQ(comment.Comment, (QStringList{"Door", "Check"}));
    EXPECT_EQ(comment.Width, 4);
    EXPECT_EQ(f.manager->AnnotationType(), at_None);
    EXPECT_TRUE(f.enabled("actOpenDrawing"));
    EXPECT_TRUE(f.enabled("actSelectObject"));
    // The tool serves one comment and then switches the mouse interface off, so a further click
    // would not place a second one.
    EXPECT_FALSE(f.manager->MouseIF()->Enabled());
}

TEST(DrawingAnnotations, AnArrowNeedsTwoPointsAndMayStartAtACommentsAnchor)
{
    AnnotationFixture f;
    f.open();
    f.manager->Execute("actAddArrow");
    f.click(50, 50);
    EXPECT_FALSE(f.enabled("actClose")) << "one point cannot be finished";
    // Running the disabled command must leave the arrow pending, neither storing nor dropping it.
    // The next click then supplies the second point, as the point count of 2 further down
    // confirms.
    f.manager->Execute("actClose");
    EXPECT_EQ(f.annotations().arrowCount(), 0);
    f.click(120, 60);
    EXPECT_TRUE(f.enabled("actClose"));
    f.manager->Execute("actClose");
    ASSERT_EQ(f.annotations().arrowCount(), 1);
    TArrowInfo arrow = f.annotations().getArrowInfo(0);
    EXPECT_EQ(arrow.PointList.size(), 2u);
    EXPECT_EQ(arrow.Associated, -1);
    EXPECT_EQ(arrow.Color, rtl::MakeColor(0x0000FF));
    EXPECT_EQ(arrow.Width, 3);

    // Attached to a comment: the first point is the comment's anchor.
    f.manager->Execute("actAddComment");
    f.click(200, 150);
    // repaint() paints at once, while update() would merely queue it. The comment has thus been
    // drawn before the arrow tool asks where its anchors are.
    f.viewer()->repaint();
    // Attaches the next arrow to comment 0 at anchor position 3, with width 2. It has to be set
    // before Execute(), which asks for the style straight away.
    f.lineAnswer = {rtl::MakeColor(0x00FF00), 0, 2, true, 0, 3};
    f.manager->Execute("actAddArrow");
    // The anchor has already supplied the first point before any click, so a single click
    // completes the two points an arrow needs.
    ASSERT_EQ(f.manager->PointList().size(), 1u);
    // getArrowStart() gives a screen position, so it is converted to drawing coordinates before
    // the comparison. Both sides come from the same anchor and no click is rounded in between, so
    // the tolerance can be 1e-6 instead of a pixel.
    const QPoint anchor = f.annotations().getArrowStart(0, 3);
    const TZavRealPoint start = f.manager->PointList().front();
    expectNear(start, f.viewer()->PointScreenToDrawing(anchor).X, f.viewer()->PointScreenToDrawing(anchor).Y, 1e-6);
    f.click(300, 250);
    f.manager->Execute("actClose");
    ASSERT_EQ(f.annotations().arrowCount(), 2);
    arrow = f.annotations().getArrowInfo(1);
    EXPECT_EQ(arrow.Associated, 0);
    EXPECT_EQ(arrow.AssociatedPosition, 3);
    EXPECT_EQ(arrow.PointList.size(), 2u);
}

TEST(DrawingAnnotations, EachHighlightFinishesOnItsClickCount)
{
    struct Row
    {
        const char *action;
        QString caption;
        // Serves twice: as the number of clicks to make and as the number of points expected in
        // the stored highlight.
        int clicks;
        bool needsClose;
        TDrawAction code;
    };
    const Row rows[] = {
        {"actAddHighlightCircleCR", "Circle (Ctr && Rad) Highlight Style", 2, false, daCircleCtr},
        {"actAddHighlightCircle3Pt", "Circle (3 pt) Highlight Style", 3, false, daCircle1},
        {"actAddHighlightRectangle", "Rectangle Highlight Style", 3, false, daRect1},
        {"actAddHighlightPolygon", "Polygon Highlight Style", 3, true, daHighlightStart},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.action);
        // A fresh fixture for each row, so the highlight count starts at 0 and lineCaptions holds
        // just this row's caption.
        AnnotationFixture f;
        f.open();
        f.manager->Execute(QLatin1String(row.action));
        // The style is asked for when the tool starts, before the first click.
        ASSERT_EQ(f.lineCaptions, std::vector<QString>{row.caption});
        for (int i = 0; i < row.clicks - 1; ++i) {
            // Gives (40, 40), then (100, 70). The last click of a three-point row goes to (220,
            // 120), so the three points do not lie on one line and can define a circle, a
            // rectangle or a polygon.
            f.click(40 + 60 * i, 40 + 30 * (i % 2));
            EXPECT_EQ(f.annotations().highlightCount(), 0) << "after click " << i + 1;
            EXPECT_FALSE(f.enabled("actClose"));
        }
        f.click(40 + 60 * row.clicks, 120);
        if (row.needsClose) {
            EXPECT_EQ(f.annotations().highlightCount(), 0);
            EXPECT_TRUE(f.enabled("actClose")) << "three points close a polygon";
            f.manager->Execute("actClose");
        }
        ASSERT_EQ(f.annotations().highlightCount(), 1);
        const THighlightInfo h = f.annotations().getHighlightInfo(0);
        EXPECT_EQ(h.Action, row.code);
        // One stored point for each click. Closing the polygon does not repeat its first point at
        // the end.
        EXPECT_EQ(static_cast<int>(h.PointList.size()), row.clicks);
        EXPECT_EQ(h.Color, rtl::MakeColor(0x0000FF));
        EXPECT_EQ(f.manager->AnnotationType(), at_None);
    }
}

TEST(DrawingAnnotations, ASelectedObjectIsEditedMovedAndDeleted)
{
    AnnotationFixture f;
    f.open();
    f.manager->Execute("actAddComment");
    f.click(200, 150);
    ASSERT_EQ(f.annotations().commentCount(), 1);

    // The hover at (0, 0) takes the pointer off the object first, so the second one is a fresh
    // arrival. Emitting aboutToShow runs the popup menu's handlers, which settle the selection
    // commands, without opening a menu that would wait for input.
    auto select = [&](double x, double y) {
        f.manager->Execute("actSelectObject");
        f.hover(0, 0);
        f.hover(x, y);
        emit f.manager->DrawingPopup()->aboutToShow();
    };
    select(200, 150);
    ASSERT_EQ(f.annotations().Selected(), ats_Comment);
    EXPECT_TRUE(f.enabled("actEditObject"));
    EXPECT_TRUE(f.enabled("actDeleteObject"));
    EXPECT_TRUE(f.enabled("actMoveObject"));
    EXPECT_EQ(f.manager->Action("actMoveObject")->text(), "Move Object");

    // Must be changed before Execute(), because the edit asks the comment dialog and that reads
    // this field.
    f.commentText = {"Window"};
    f.manager->Execute("actEditObject");
    EXPECT_EQ(f.annotations().getCommentInfo(0).Comment, QStringList{"Window"});

    // Each command gets its own selection, so no step relies on the selection surviving the
    // previous one.
    select(200, 150);
    f.manager->Execute("actMoveObject");
    f.click(320, 260);
    const TCommentInfo moved = f.annotations().getCommentInfo(0);
    expectNear(RealPoint(moved.X, moved.Y), 320, 260, 2 * f.pixel());

    // Picking the comment at its new place also shows that hit testing follows the move, not just
    // the stored coordinates.
    select(320, 260);
    ASSERT_EQ(f.annotations().Selected(), ats_Comment);
    f.manager->Execute("actDeleteObject");
    EXPECT_EQ(f.annotations().Count(), 0);
    EXPECT_FALSE(f.enabled("actSelectObject"));
}

TEST(DrawingAnnotations, EachDrawingKeepsItsOwnAnnotations)
{
    AnnotationFixture f;
    f.open();
    f.manager->Execute("actAddComment");
    f.click(200, 150);
    // Switching drawings has to save A's annotations before B's are loaded. The two checks below
    // look at both sides: nothing carried over to B, and A's text present in the drawing list.
    f.select(1);
    EXPECT_EQ(f.annotations().Count(), 0) << "drawing B has none";
    EXPECT_FALSE(f.manager->DrawingList()->getDrawingComments(0).isEmpty()) << "A's comment is stored";
    f.select(0);
    ASSERT_EQ(f.annotations().commentCount(), 1);
    // The comment went out to the list and back, so its division into two lines must survive being
    // stored.
    EXPECT_EQ(f.annotations().getCommentInfo(0).Comment, (QStringList{"Door", "Check"}));
}

TEST(DrawingAnnotations, TwoSelectedDrawingsHaveNoAnnotationTools)
{
    AnnotationFixture f;
    f.open();
    f.manager->SelectPositions({0, 1});
    for (const char *action : {"actAddComment", "actAddArrow", "actAddHighlightPolygon", "actSelectObject"})
        EXPECT_FALSE(f.enabled(action)) << action;
    EXPECT_FALSE(f.manager->tbAnnotate->isEnabled());
    EXPECT_EQ(f.manager->MouseIF()->PopupMenu(), nullptr);
}

TEST(DrawingAnnotations, AnArrowPointMovesUnlessItIsTheAnchorOfAnAttachedArrow)
{
    AnnotationFixture f;
    f.open();
    f.manager->Execute("actAddArrow");
    f.click(50, 50);
    f.click(150, 60);
    f.click(250, 50);
    f.manager->Execute("actClose");
    ASSERT_EQ(f.annotations().arrowCount(), 1);

    f.manager->Execute("actSelectObject");
    f.hover(0, 0);
    // Points at the middle of the three points, so index 1 is expected and the command reads "Move
    // Point", where a comment offers "Move Object".
    f.hover(150, 60);
    emit f.manager->DrawingPopup()->aboutToShow();
    ASSERT_EQ(f.annotations().Selected(), ats_Arrow);
    EXPECT_EQ(f.annotations().SelectedPoint(), 1);
    EXPECT_EQ(f.manager->Action("actMoveObject")->text(), "Move Point");
    ASSERT_TRUE(f.enabled("actMoveObject"));
    f.manager->Execute("actMoveObject");
    f.click(160, 200);
    const TArrowInfo arrow = f.annotations().getArrowInfo(0);
    expectNear(arrow.PointList[1], 160, 200, 2 * f.pixel());
    // The neighbouring point must stay where it was: only the selected point follows the click.
    expectNear(arrow.PointList[0], 50, 50, 2 * f.pixel());

    // An arrow attached to a comment keeps its first point on the comment.
    TArrowInfo attached = arrow;
    // Index 0 refers to the comment added next. The changed arrow is written back after that
    // comment exists, so the index names a real one.
    attached.Associated = 0;
    f.manager->Execute("actAddComment");
    f.click(400, 250);
    f.annotations().setArrowInfo(0, attached);
    f.manager->Execute("actSelectObject");
    f.hover(0, 0);
    // The arrow was attached by editing its data, so its first point is still near (50, 50), away
    // from the comment at (400, 250). Hovering there picks the arrow and not the comment.
    f.hover(arrow.PointList[0].X, arrow.PointList[0].Y);
    emit f.manager->DrawingPopup()->aboutToShow();
    ASSERT_EQ(f.annotations().Selected(), ats_Arrow);
    // The anchored point can still be selected, and it is the move command alone that is refused
    // here.
    EXPECT_EQ(f.annotations().SelectedPoint(), 0);
    EXPECT_FALSE(f.enabled("actMoveObject"));
}
