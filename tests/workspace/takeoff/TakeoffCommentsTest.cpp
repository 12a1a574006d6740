// Invariants of comments on a takeoff, driven through the controller:
// - a point in comment mode writes one run of lines: the start at the point, the font line, one
//   line per text line and the end, and the mode taken before comment mode returns;
// - editing a selected comment writes it again with the changed text at the same place, and
//   leaves it as it was when the dialog is cancelled or the selected point is no comment;
// - Move makes the next press move the selected comment, and the mode comes back after it.
#include "TakeoffFixture.h"

#include "model/ZavPointList.h"

namespace {
const QString kFont = QStringLiteral("Arial,12,0,0");

struct CommentTest : TakeoffTest
{
    void SetUp() override
    {
        TakeoffTest::SetUp();
        takeoff->CommentText = [this] { return comment; };
        takeoff->EditComment = [this](TakeoffComment &c) {
            edited = c;
            if (!editAnswer)
                return false;
            c.lines = editedLines;
            return true;
        };
    }
    // A count takeoff with one point, then a comment at (300, 400).
    void countWithComment()
    {
        ASSERT_EQ(start(taCount), 0);
        play({Click(100, 100)});
        takeoff->State.savedMode = taCount;
        takeoff->State.mode = taAnnotate;
        play({Click(300, 400)});
    }
    TakeoffComment comment{kFont, {QStringLiteral("Check the beam"), QStringLiteral("at grid C")}};
    TakeoffComment edited;
    bool editAnswer = true;
    QStringList editedLines;
};
} // namespace

TEST_F(CommentTest, CommentPointWritesOneRunAndReturnsToTheMode)
{
    countWithComment();
    EXPECT_EQ(lines(),
              QStringList({"2,100,100", "20,300,400", "27,0,0,Arial,12,0,0", "21,0,0,Check the beam",
                           "21,0,0,at grid C", "22,0,0"}));
    EXPECT_EQ(takeoff->State.mode, taCount);
    EXPECT_TRUE(takeoff->State.firstPoint);
    EXPECT_EQ(draw->LastDrawAction, daClose);
    EXPECT_FALSE(takeoff->Display.commentChecked);
}

TEST_F(CommentTest, EditingASelectedComment)
{
    struct Row
    {
        const char *name;
        int selected;
        bool answer;
        QStringList newLines;
        QStringList expected;
        QStringList shownToTheDialog;
    };
    const QStringList before = {"2,100,100",        "20,300,400", "27,0,0,Arial,12,0,0", "21,0,0,Check the beam",
                                "21,0,0,at grid C", "22,0,0"};
    const Row rows[] = {
        {"OK writes the new text at the same place",
         1,
         true,
         {QStringLiteral("Beam checked")},
         {"2,100,100", "20,300,400", "27,0,0,Arial,12,0,0", "21,0,0,Beam checked", "22,0,0"},
         {"Check the beam", "at grid C"}},
        {"OK with no lines removes the comment", 1, true, {}, {"2,100,100"}, {"Check the beam", "at grid C"}},
        {"Cancel leaves it", 1, false, {QStringLiteral("ignored")}, before, {"Check the beam", "at grid C"}},
        {"a count point is no comment", 0, true, {QStringLiteral("ignored")}, before, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        countWithComment();
        edited = {};
        editAnswer = row.answer;
        editedLines = row.newLines;
        draw->setShowPoints(true);
        draw->SelectedPoint = row.selected;
        takeoff->EditAnnotation();
        EXPECT_EQ(lines(), row.expected);
        EXPECT_EQ(edited.lines, row.shownToTheDialog);
        if (!row.shownToTheDialog.isEmpty()) {
            EXPECT_EQ(edited.fontInfo, kFont);
        }
        EXPECT_EQ(takeoff->State.mode, taCount);
        EXPECT_FALSE(draw->ShowPoints());
    }
}

TEST_F(CommentTest, MoveTakesTheNextPressAsTheCommentsNewPlace)
{
    countWithComment();
    takeoff->State.mouseAction = osm_Draw;
    draw->setShowPoints(true);
    draw->SelectedPoint = 1;
    takeoff->MoveSelectedComment();
    EXPECT_EQ(takeoff->State.mode, taMovePoint);
    EXPECT_EQ(takeoff->Display.prompt, "Select new point for annotation.");
    play({Click(500, 600)});
    EXPECT_EQ(lines().at(1), "20,500,600");
    EXPECT_EQ(lines().size(), 6);
    EXPECT_EQ(takeoff->State.mode, taCount);
}
