// Invariants: a figure whose outline crosses itself is reported and never measured; the repair
// walk takes the figures in order, stops at the first that cannot be repaired and keeps the ones
// repaired before it; an answer outside 0..2 is an error that leaves the editor's message route
// as it was; the area computation answers its own code whatever the window's modal result, and
// after a repair the quantity is the repaired figure's. Change Sign turns a figure's start
// between positive and negative and the quantity follows.
#include "TakeoffObjectFixture.h"

#include "model/ZavPointList.h"
#include "workspace/multi/ComplexAreaRepair.h"

#include <deque>

namespace {

// Answers each figure from a script and records what the walk asked.
class ScriptedRepairer : public FigureRepairer
{
public:
    explicit ScriptedRepairer(std::deque<int> answers) : m_answers(std::move(answers)) { }
    void Begin(int last) override { begun.push_back(last); }
    int RepairComplexPoly() override
    {
        const int a = m_answers.empty() ? 0 : m_answers.front();
        if (!m_answers.empty())
            m_answers.pop_front();
        return a;
    }
    void FinishEdit(bool save) override { saved.push_back(save); }

    std::vector<int> begun;
    std::vector<bool> saved;

private:
    std::deque<int> m_answers;
};

const QStringList kSquare{"1,0,0", "3,100,0", "3,100,100", "3,0,100", "4,0,0"};
const QStringList kFigureEight{"1,0,0", "3,100,100", "3,100,0", "3,0,100", "4,0,0"};

QStringList concat(std::initializer_list<QStringList> parts)
{
    QStringList out;
    for (const QStringList &p : parts)
        out += p;
    return out;
}

} // namespace

TEST_F(TakeoffObjectTest, CheckComplexAreaTellsCrossedFromSimpleFigures)
{
    struct Row
    {
        const char *name;
        QStringList lines;
        int selected;
        QString expected;
    };
    const std::vector<Row> rows{
        {"figure eight", kFigureEight, 2, "Complex area detected - can't calculate area."},
        {"rectangle", kSquare, 1, "Area is OK."},
        {"three-point rectangle", {"11,0,0", "12,100,0", "13,100,100"}, 0, "Area is OK."},
        // An arc bulging out of the square's bottom edge: one vertex per step of its sweep.
        {"square with an arc edge",
         {"1,0,0", "6,50,-30", "7,100,0", "3,100,100", "3,0,100", "4,0,0"},
         3,
         "Area is OK."},
        // An arc from (100, 100) down through (50, 0) to (0, 100) cuts the edge along y = 50 at
        // x = -11.2 and 111.2.
        {"arc crossing an edge",
         {"1,-50,50", "3,150,50", "3,100,100", "6,50,0", "7,0,100", "4,-50,50"},
         2,
         "Complex area detected - can't calculate area."},
        {"second figure of two", concat({kSquare, kFigureEight}), 7, "Complex area detected - can't calculate area."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        messages.asked.clear();
        setLines(taArea, row.lines);
        CheckComplexArea(*draw, *draw->CurrentList(), row.selected, messages.route());
        ASSERT_EQ(messages.asked.size(), 1u);
        EXPECT_EQ(messages.asked[0].caption, "Complex Area Check");
        EXPECT_EQ(messages.asked[0].message, row.expected);
        EXPECT_EQ(messages.asked[0].type, rtl::TMsgDlgType::mtWarning);
        EXPECT_EQ(messages.asked[0].buttons, (rtl::TMsgDlgButtons{rtl::mbOK}));
    }
}

TEST_F(TakeoffObjectTest, RepairWalkFollowsEveryAnswerOfTheEditor)
{
    struct Row
    {
        const char *name;
        std::deque<int> answers;
        std::vector<int> begun;
        std::vector<bool> saved;
        QString summaryCaption;
        QString summary;
        rtl::TMsgDlgType type;
    };
    // Three figures of five lines each: they end at lines 4, 9 and 14.
    const std::vector<Row> rows{
        {"none complex",
         {0, 0, 0},
         {4, 9, 14},
         {false, false, false},
         "Complex Area Error",
         "No complex area(s) found.",
         rtl::TMsgDlgType::mtInformation},
        {"second repaired",
         {0, 1, 0},
         {4, 9, 14},
         {false, true, false},
         "Complex Area Repair",
         "Complex area(s) successfully repaired.",
         rtl::TMsgDlgType::mtInformation},
        {"second beyond repair stops the walk",
         {1, 2, 1},
         {4, 9},
         {true, false},
         "Complex Area Repair",
         "Unable to repair complex area. Try fixing it manually.",
         rtl::TMsgDlgType::mtWarning},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        setLines(taArea, concat({kFigureEight, kSquare, kFigureEight}));
        draw->CalcArea(true);
        ASSERT_TRUE(draw->ComplexAreaDetected());
        messages.asked.clear();
        messages.answers = {rtl::mrYes};
        ScriptedRepairer repairer(row.answers);
        OfferComplexAreaRepair(1, true, *draw, repairer, messages.route());
        EXPECT_EQ(repairer.begun, row.begun);
        EXPECT_EQ(repairer.saved, row.saved);
        ASSERT_EQ(messages.asked.size(), 2u);
        EXPECT_EQ(messages.asked[0].caption, "Complex Area Error");
        EXPECT_EQ(messages.asked[0].message, "Complex area(s) detected - can't calculate area. Attempt to repair?");
        EXPECT_EQ(messages.asked[0].buttons, (rtl::TMsgDlgButtons{rtl::mbYes, rtl::mbNo, rtl::mbHelp}));
        EXPECT_EQ(messages.asked[0].helpContext, 7310);
        EXPECT_EQ(messages.asked[1].caption, row.summaryCaption);
        EXPECT_EQ(messages.asked[1].message, row.summary);
        EXPECT_EQ(messages.asked[1].type, row.type);
        EXPECT_EQ(messages.asked[1].buttons, (rtl::TMsgDlgButtons{rtl::mbOK, rtl::mbHelp}));
    }
}

TEST_F(TakeoffObjectTest, RepairWalkRefusesAnUnknownAnswer)
{
    setLines(taArea, concat({kFigureEight, kSquare}));
    draw->CalcArea(true);
    messages.answers = {rtl::mrYes};
    ScriptedRepairer repairer({3});
    EXPECT_THROW(OfferComplexAreaRepair(1, true, *draw, repairer, messages.route()), eInvalidRepairReturn);
    EXPECT_EQ(repairer.saved, std::vector<bool>{false});

    // The real editor's route is held back during the walk and given back on the way out.
    int editorMessages = 0;
    editor.OnMessageEvent = [&](auto &&...) { ++editorMessages; };
    {
        EditorFigureRepairer held(editor, *draw, drawnCopy);
        EXPECT_FALSE(editor.OnMessageEvent);
    }
    ASSERT_TRUE(editor.OnMessageEvent);
}

TEST_F(TakeoffObjectTest, RepairQuestionOnlyWhenErrorsAreShownAndAnswerIsYes)
{
    struct Row
    {
        const char *name;
        QStringList lines;
        bool showErrors;
        int answer;
        size_t asked;
        size_t begun;
    };
    const std::vector<Row> rows{
        {"errors not shown", kFigureEight, false, rtl::mrYes, 0, 0},
        {"all figures simple", kSquare, true, rtl::mrYes, 0, 0},
        {"user says no", kFigureEight, true, rtl::mrNo, 1, 0},
        {"user asks for help", kFigureEight, true, rtl::mrHelp, 1, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        setLines(taArea, row.lines);
        draw->CalcArea(row.showErrors);
        messages.asked.clear();
        messages.answers = {row.answer};
        ScriptedRepairer repairer({1});
        EXPECT_EQ(OfferComplexAreaRepair(1, row.showErrors, *draw, repairer, messages.route()), 1);
        EXPECT_EQ(messages.asked.size(), row.asked);
        EXPECT_EQ(repairer.begun.size(), row.begun);
    }
}

TEST_F(TakeoffObjectTest, AreaComputationAnswersItsOwnCodeAndTheRepairedArea)
{
    takeoff->OnAreaCalculated = [this](int result, bool showErrors) {
        EditorFigureRepairer repairer(editor, *draw, drawnCopy);
        return OfferComplexAreaRepair(result, showErrors, *draw, repairer, messages.route());
    };
    // The window's modal result stands at OK; an area of two points still answers 2.
    takeoff->State.modalResult = rtl::mrOk;
    setLines(taArea, {"1,0,0", "3,100,0"});
    EXPECT_EQ(takeoff->CalcArea(true), 2);

    // The figure eight measures nothing until repaired; the repaired outline is a simple one.
    setLines(taArea, concat({kSquare, kFigureEight}));
    messages.asked.clear();
    messages.answers = {rtl::mrNo};
    EXPECT_EQ(takeoff->CalcArea(true), 1);
    EXPECT_DOUBLE_EQ(draw->digArea(), 16.0);

    messages.asked.clear();
    messages.answers = {rtl::mrYes};
    EXPECT_EQ(takeoff->CalcArea(true), 1);
    ASSERT_GE(messages.asked.size(), 2u);
    EXPECT_EQ(messages.asked.back().message, "Complex area(s) successfully repaired.");
    EXPECT_FALSE(draw->ComplexAreaDetected());
    EXPECT_EQ(lines().mid(0, 5), kSquare);
    TZavPointList *list = draw->CurrentList();
    const int first = 5;
    EXPECT_TRUE(FigureIsSimple(*draw, *list, first, list->FindLast(first)));
    EXPECT_GT(draw->digArea(), 16.0);
    EXPECT_EQ(takeoff->Display.area, draw->digAreaString());
    EXPECT_EQ(drawnCopy, nullptr);
}

TEST_F(TakeoffObjectTest, ChangeSignSwapsTheFigureStartAndRecomputes)
{
    struct Row
    {
        const char *name;
        QStringList lines;
        int selected;
        QString firstLineAfter;
        double areaAfter;
    };
    // A 100 x 100 square is 16 square feet; the second figure is a 50 x 50 hole or addition.
    const QStringList big{"11,0,0", "12,100,0", "13,100,100"};
    const std::vector<Row> rows{
        {"negative rectangle becomes positive", big + QStringList{"15,0,0", "12,50,0", "13,50,50"}, 5, "11,0,0", 20.0},
        {"positive rectangle becomes negative", big + QStringList{"11,0,0", "12,50,0", "13,50,50"}, 4, "15,0,0", 12.0},
        {"area outline becomes a hole", big + QStringList{"1,0,0", "3,50,0", "3,50,50", "3,0,50", "4,0,0"}, 7, "5,0,0",
         12.0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        setLines(taArea, row.lines);
        select(row.selected);
        editing->ChangeSign();
        EXPECT_EQ(lines()[3], row.firstLineAfter);
        EXPECT_DOUBLE_EQ(draw->digArea(), row.areaAfter);
        EXPECT_EQ(draw->SelectedPoint, -1);
    }
}
