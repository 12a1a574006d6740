// The drawing manager's list: hidden drawings are listed only with "Show Hidden", each item reads
// "<file>, Page <n>", the list keeps its position across Show Hidden, hiding, Hide All and Show
// All, a setting reaches every selected drawing and each CAD box sets only its own setting,
// commas never reach a description, and the index conversions fall back to the manager's own list
// when the owner assigned none.
#include "workspace/manager/ManagerFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Reads the action's check mark, so the tests follow the same state that a user's click would
// change.
bool showHidden(ManagerFixture &f)
{
    return f.manager->Action(QStringLiteral("actShowHidden"))->isChecked();
}

void setShowHidden(ManagerFixture &f, bool on)
{
    // Executing the action flips the state, so it runs only when the state differs. Without this
    // test, asking for a state that already holds would turn it into the opposite.
    if (showHidden(f) != on)
        f.manager->Execute(QStringLiteral("actShowHidden"));
}

} // namespace

TEST(DrawingManagerList, HiddenDrawingsAreListedOnlyWithShowHidden)
{
    ManagerFixture f;
    auto plans = Plans(4);
    plans[1].hidden = true;
    plans[3].page = 3;
    f.fill(plans);
    // Takes the drawing's index in the whole list, hidden ones included, not a row of the visible
    // list.
    f.manager->SetDrawingIndex(0);
    EXPECT_EQ(f.items(), (QStringList{"a.tif, Page 1", "c.tif, Page 1", "d.tif, Page 3"}));
    setShowHidden(f, true);
    EXPECT_EQ(f.items(), (QStringList{"a.tif, Page 1", "b.tif, Page 1", "c.tif, Page 1", "d.tif, Page 3"}));
    EXPECT_TRUE(f.manager->lbDrawings->item(1)->data(Qt::UserRole + 1).toBool()) << "the hidden image";
    EXPECT_TRUE(f.manager->Action(QStringLiteral("actDeleteAll"))->isEnabled());
    setShowHidden(f, false);
    // Hide All is available while hidden drawings are listed and goes off again with them, so
    // tests that use it first turn Show Hidden on.
    EXPECT_FALSE(f.manager->Action(QStringLiteral("actDeleteAll"))->isEnabled());
}

TEST(DrawingManagerList, ShowHiddenKeepsTheFocusedDrawing)
{
    struct Row
    {
        const char *name;
        bool from;
        // Positions are rows of the visible list, not drawing indices. With b hidden the rows are
        // a, c, d, so c is row 1; with hidden drawings listed they are a, b, c, d, and c is row 2.
        int focusedPosition;
        int expectedPosition;
    };
    // Drawing b (index 1) is hidden.
    const Row rows[] = {
        {"on: position of c among shown becomes its index", false, 1, 2},
        {"off: c keeps its place among shown drawings", true, 2, 1},
        {"off: a hidden drawing falls back to the first item", true, 1, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ManagerFixture f;
        auto plans = Plans(4);
        plans[1].hidden = true;
        f.fill(plans);
        // The starting state comes before the selection, because the same row number means a
        // different drawing once hidden ones are listed.
        setShowHidden(f, row.from);
        f.manager->SetDrawingIndex(0);
        f.manager->SelectPositions({row.focusedPosition});
        setShowHidden(f, !row.from);
        EXPECT_EQ(f.manager->FocusedPosition(), row.expectedPosition);
    }
}

TEST(DrawingManagerList, HideAllSparesDrawingsWithTakeoffsAndShowAllShowsEveryDrawing)
{
    ManagerFixture f;
    auto plans = Plans(4);
    // Drawing c has takeoffs and must be spared, while d is hidden from the start. Together with
    // two plain drawings this covers each case Hide All meets here.
    plans[2].cells = 5;
    plans[3].hidden = true;
    f.fill(plans);
    setShowHidden(f, true);
    // Makes b current, which is neither the first drawing nor the last one handled, so the check
    // that it stays current would catch a loop that leaves its own index behind.
    f.manager->SetDrawingIndex(1);

    // One answer is scripted, for the first question. The questions after it go ahead as accepted,
    // as the changed hidden flags show.
    f.messages.answers = {rtl::mrNo};
    f.manager->Execute(QStringLiteral("actDeleteAll"));
    EXPECT_FALSE(f.hidden(0)) << "No changes nothing";

    f.manager->Execute(QStringLiteral("actDeleteAll"));
    ASSERT_EQ(f.messages.asked.size(), 2u);
    EXPECT_EQ(f.messages.asked[1].caption, "Hide All");
    EXPECT_EQ(f.messages.asked[1].message,
              "This action will check (hide) all shown drawings. Do you want to hide all drawings?");
    EXPECT_TRUE(f.hidden(0));
    EXPECT_TRUE(f.hidden(1));
    EXPECT_FALSE(f.hidden(2)) << "a drawing with takeoffs stays shown";
    EXPECT_TRUE(f.hidden(3));
    EXPECT_EQ(f.manager->DrawingList()->DrawingNo(), 1) << "the current drawing stays current";

    f.manager->Execute(QStringLiteral("actUndeleteAll"));
    EXPECT_EQ(f.messages.asked.back().caption, "Show All");
    EXPECT_EQ(f.messages.asked.back().message,
              "This action will uncheck (show) all hidden drawings. Do you want to show all drawings?");
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(f.hidden(i)) << i;
}

TEST(DrawingManagerList, ASettingReachesEverySelectedDrawing)
{
    ManagerFixture f;
    f.fill(Plans(5));
    setShowHidden(f, true);
    f.manager->SetDrawingIndex(0);
    // Not in ascending order and with gaps: drawings 2 and 4 are left out and serve as the control
    // group below.
    f.manager->SelectPositions({3, 0, 1});
    EXPECT_FALSE(f.manager->tbAnnotate->isEnabled()) << "annotations need exactly one drawing";
    // QAbstractButton::click() does nothing on a disabled button, so the box is enabled by hand to
    // make sure the click counts.
    f.manager->cbRoundUp_Dwg->setEnabled(true);
    f.manager->cbRoundUp_Dwg->click();
    f.manager->rgUnits_Dwg->Button(2)->click();
    auto *list = f.manager->DrawingList();
    for (int i : {0, 1, 3}) {
        SCOPED_TRACE(i);
        // The getters ending in _Dwg read the list's current drawing, so each check must first
        // make its drawing current.
        list->setDrawingNo(i);
        EXPECT_TRUE(list->RoundUp_Dwg());
        EXPECT_EQ(list->Units_Dwg(), kUnitsMetric);
    }
    for (int i : {2, 4}) {
        SCOPED_TRACE(i);
        list->setDrawingNo(i);
        EXPECT_FALSE(list->RoundUp_Dwg());
        EXPECT_EQ(list->Units_Dwg(), kUnitsArchitectural);
    }
}

// Each CAD box sets its own display setting and no other: on the drawings page for the selected
// drawing, on the project page for the drawings opened afterwards.
TEST(DrawingManagerList, EachCadBoxSetsItsOwnSetting)
{
    using Getter = bool (TZavDrawingListOS::*)() const;
    struct Row
    {
        const char *name;
        // Pointers to members let a row name its box before any manager exists. They are applied
        // to each row's own manager with m.*.
        QCheckBox *TdlgAdvDwgMgr_OS::*drawingBox;
        QCheckBox *TdlgAdvDwgMgr_OS::*projectBox;
    };
    const Row rows[] = {
        {"Color", &TdlgAdvDwgMgr_OS::cbCADColor_Dwg, &TdlgAdvDwgMgr_OS::cbCADColor},
        {"Thick Lines", &TdlgAdvDwgMgr_OS::cbCADThickLines_Dwg, &TdlgAdvDwgMgr_OS::cbCADThickLines},
        {"Black on White", &TdlgAdvDwgMgr_OS::cbCADBonW_Dwg, &TdlgAdvDwgMgr_OS::cbCADBonW},
    };
    // The order must match the rows above, because the checks expect getter g to be true exactly
    // when g equals the row number. For "Thick Lines", row 1, that means false, true, false.
    const Getter getters[] = {&TZavDrawingListOS::ShowColors_Dwg, &TZavDrawingListOS::ShowThickLines_Dwg,
                              &TZavDrawingListOS::WhiteBackground_Dwg};
    for (size_t which = 0; which < std::size(rows); ++which) {
        // Has to stay a reference. The project page loop finds its row by comparing addresses, and
        // a copy would match none, leaving all three boxes unchecked.
        const Row &row = rows[which];
        SCOPED_TRACE(row.name);
        ManagerFixture f;
        TdlgAdvDwgMgr_OS &m = *f.manager;
        f.fill(Plans(2));
        auto *list = m.DrawingList();
        // Switches all three settings off for both drawings, so a true value found later must come
        // from the click and not from a default.
        for (int i = 0; i < 2; ++i) {
            list->setDrawingNo(i);
            list->setShowColors(false);
            list->setShowThickLines(false);
            list->setWhiteBackground(false);
        }
        m.SetDrawingIndex(0);
        m.SelectPositions({0});
        QCheckBox *box = m.*row.drawingBox;
        box->setEnabled(true);
        // Unchecked first, so the click that follows turns the box on whatever it showed for the
        // selected drawing.
        box->setChecked(false);
        box->click();
        list->setDrawingNo(0);
        for (size_t g = 0; g < std::size(getters); ++g)
            EXPECT_EQ((list->*getters[g])(), g == which) << "drawings page, setting " << g;

        // The project page's boxes give a drawing opened through the manager its settings.
        for (const Row &other : rows)
            (m.*other.projectBox)->setChecked(&other == &row);
        // Plays the owner's part in opening a file: it registers a drawing at index 2, the first
        // free place after the two already filled in. The manager then applies the project page's
        // settings to it.
        m.OnOpenDrawing = [&](QObject *) { m.setDrawingInfo(2, QStringLiteral("new.dxf,0,0=")); };
        m.Execute(QStringLiteral("actOpenDrawing"));
        // An assertion that stops the test, because the checks below make drawing 2 current and
        // mean nothing if it was not added.
        ASSERT_EQ(list->Count(), 3);
        list->setDrawingNo(2);
        for (size_t g = 0; g < std::size(getters); ++g)
            EXPECT_EQ((list->*getters[g])(), g == which) << "project page, setting " << g;
    }
}

TEST(DrawingManagerList, HidingTheSelectedDrawingSelectsTheSamePositionOrTheLast)
{
    struct Row
    {
        const char *name;
        int position;
        int expected;
        QString expectedItem;
    };
    // Hiding b in a, b, c leaves a, c, and row 1 is now c. Hiding c leaves a, b, where row 2 no
    // longer exists, so the selection falls back to the last row, 1, which is b.
    const Row rows[] = {
        {"middle", 1, 1, "c.tif, Page 1"},
        {"last", 2, 1, "b.tif, Page 1"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ManagerFixture f;
        f.fill(Plans(3));
        // With hidden drawings not listed, hiding one removes its row, and that is what forces the
        // manager to choose a new selection.
        setShowHidden(f, false);
        f.manager->SetDrawingIndex(0);
        f.manager->SelectPositions({row.position});
        f.manager->cbHidden->setEnabled(true);
        f.manager->cbHidden->click();
        EXPECT_EQ(f.items().size(), 2);
        EXPECT_EQ(f.manager->FocusedPosition(), row.expected);
        EXPECT_EQ(f.manager->lbDrawings->currentItem()->text(), row.expectedItem);
    }
}

TEST(DrawingManagerList, CommasNeverReachADescription)
{
    ManagerFixture f;
    f.fill(Plans(2));
    setShowHidden(f, true);
    f.manager->SetDrawingIndex(1);
    f.manager->edDescription->setFocus();
    // Sends one key at a time, so the comma is refused on its own and the b after it still
    // arrives.
    QTest::keyClicks(f.manager->edDescription, QStringLiteral("a,b"));
    EXPECT_EQ(f.manager->edDescription->text(), "ab");
    ASSERT_EQ(f.messages.asked.size(), 1u) << "the comma message once";
    EXPECT_EQ(f.messages.asked[0].caption, "Description");
    EXPECT_EQ(f.messages.asked[0].message, "Commas are not allowed in the description.");
    EXPECT_EQ(f.manager->DrawingList()->getDescription(1), "ab");

    // The text arrives in one piece without a key press, so the commas are stripped silently:
    // "x,y,,z" becomes "xyz" and the message count stays at 1.
    f.manager->edDescription->setText(QStringLiteral("x,y,,z")); // pasted
    EXPECT_EQ(f.messages.asked.size(), 1u);
    EXPECT_EQ(f.manager->edDescription->text(), "xyz");
    // The description is stored as the text changes. Nothing here leaves the field or confirms it.
    EXPECT_EQ(f.manager->DrawingList()->getDescription(1), "xyz");
}

TEST(DrawingManagerList, ConversionsFallBackToTheListWhenTheOwnerAssignedNone)
{
    // Drawing a is hidden, so list position 0 is drawing b. Without the owner's conversions the
    // manager converts through its own list instead of calling an empty handler.
    ManagerFixture f;
    auto plans = Plans(3);
    plans[0].hidden = true;
    f.fill(plans);
    setShowHidden(f, false);
    std::vector<int> scaledUnits;
    f.manager->OnScaleDrawing = [&](int units, QObject *) { scaledUnits.push_back(units); };
    // Drawing c has index 2 and, with a hidden, row 1. An unguarded call of an empty std::function
    // would throw, which is what the assertion watches for.
    ASSERT_NO_THROW(f.manager->SetDrawingIndex(2));
    EXPECT_EQ(f.manager->FocusedPosition(), 1);
    // Rows 0 and 1 stand for drawings b and c, indices 1 and 2. Mixing up rows and indices would
    // scale the hidden drawing a instead, and the last check looks for that.
    f.manager->SelectPositions({0, 1});
    f.manager->DrawingList()->setDrawingNo(1);
    f.manager->DrawingList()->setScale(QStringLiteral("1/8\" = 1'"));
    // At 1/8 inch to the foot, 12 inches divided by 1/8 gives 96. A scale of 1/4 inch gives 48 in
    // the same way.
    f.manager->DrawingList()->setFactor(96);
    f.manager->Action(QStringLiteral("actScaleDrawing"))->setEnabled(true);
    ASSERT_NO_THROW(f.manager->Execute(QStringLiteral("actScaleDrawing")));
    // Two drawings are selected, but the owner is asked once, and the result is then copied to the
    // other one.
    EXPECT_EQ(scaledUnits.size(), 1u);
    f.manager->DrawingList()->setDrawingNo(2);
    EXPECT_EQ(f.manager->DrawingList()->Scale_Dwg(), "1/8\" = 1'") << "the focused drawing's scale reached c";
    EXPECT_EQ(f.manager->DrawingList()->ScaleY_Dwg(), "1/8\" = 1'") << "single scale: vertical equals scale";
    EXPECT_DOUBLE_EQ(f.manager->DrawingList()->FactorY_Dwg(), 96);
    f.manager->DrawingList()->setDrawingNo(0);
    EXPECT_TRUE(f.manager->DrawingList()->Scale_Dwg().isEmpty()) << "the hidden drawing is untouched";
}

// Scaling several selected drawings at once: the scale the owner set on the focused drawing,
// horizontal and vertical apart, reaches every other selected drawing whole; a drawing left out of
// the selection keeps its own.
TEST(DrawingManagerList, ScalingSeveralDrawingsGivesEachTheFocusedDrawingsTwoScales)
{
    struct Row
    {
        const char *name;
        bool dual;
        QString scaleY;
        double factorY;
    };
    // The handler below writes the same vertical scale of 1/4 inch and 48 in both rows. With dual
    // scale off that value must not show, and the vertical getters give the horizontal 1/8 inch
    // and 96.
    const Row rows[] = {
        {"two scales", true, QStringLiteral("1/4\" = 1'"), 48},
        {"one scale: the vertical is the horizontal", false, QStringLiteral("1/8\" = 1'"), 96},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ManagerFixture f;
        f.fill(Plans(4));
        setShowHidden(f, true);
        f.manager->SetDrawingIndex(0);
        f.manager->SelectPositions({0, 1, 3});
        TZavDrawingListOS *list = f.manager->DrawingList();
        f.manager->OnScaleDrawing = [&](int, QObject *) {
            // Writes to the focused drawing alone, after making it current, since the setters act
            // on the current drawing. Whatever drawings 1 and 3 show afterwards was copied by the
            // manager.
            list->setDrawingNo(0);
            list->setUnits(2);
            list->setDualScale(row.dual);
            list->setScale(QStringLiteral("1/8\" = 1'"));
            list->setFactor(96);
            list->setScaleY(QStringLiteral("1/4\" = 1'"));
            list->setFactorY(48);
        };
        f.manager->Action(QStringLiteral("actScaleDrawing"))->setEnabled(true);
        f.manager->Execute(QStringLiteral("actScaleDrawing"));
        for (int drawing : {1, 3}) {
            SCOPED_TRACE(drawing);
            list->setDrawingNo(drawing);
            EXPECT_EQ(list->Units_Dwg(), 2);
            EXPECT_EQ(list->DualScale_Dwg(), row.dual);
            EXPECT_EQ(list->Scale_Dwg(), "1/8\" = 1'");
            EXPECT_DOUBLE_EQ(list->Factor_Dwg(), 96);
            EXPECT_EQ(list->ScaleY_Dwg(), row.scaleY);
            EXPECT_DOUBLE_EQ(list->FactorY_Dwg(), row.factorY);
        }
        // Drawing 2 lies between selected ones, so a copy that ran over a range instead of the
        // selection would reach it.
        list->setDrawingNo(2);
        EXPECT_TRUE(list->Scale_Dwg().isEmpty()) << "the drawing left out keeps its own scale";
        EXPECT_NE(list->FactorY_Dwg(), 48);
    }
}

TEST(DrawingManagerList, TheOwnersConversionsAreUsedWhenAssigned)
{
    ManagerFixture f;
    auto plans = Plans(3);
    plans[0].hidden = true;
    f.fill(plans);
    setShowHidden(f, false);
    std::vector<QString> calls;
    // The owner's conversions change the index in place through the reference. Shifting by one is
    // right here because the single hidden drawing is the first: index 2 is row 1 and back.
    f.manager->OnAbsoluteToVisible = [&](int &index, QObject *sender) {
        EXPECT_EQ(sender, f.manager.get());
        calls.push_back(QStringLiteral("toVisible %1").arg(index));
        index -= 1;
    };
    f.manager->OnVisibleToAbsolute = [&](int &index, QObject *) {
        calls.push_back(QStringLiteral("toAbsolute %1").arg(index));
        index += 1;
    };
    f.manager->SetDrawingIndex(2);
    // Pins down the exact sequence: 2 becomes row 1, row 1 goes back to 2, and 2 becomes row 1
    // again. A change that adds, drops or reorders a conversion in SetDrawingIndex() fails here
    // even if the focused row is still right.
    EXPECT_EQ(calls, (std::vector<QString>{"toVisible 2", "toAbsolute 1", "toVisible 2"}));
    EXPECT_EQ(f.manager->FocusedPosition(), 1);
}
