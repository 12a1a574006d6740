// What the takeoff window the control builds shows during an area takeoff on the sample PDF plan
// (1:100, a room of 10 m by 6 m), with every click where the window draws its target:
// - "Round Up" chosen after a room is closed leaves the room's area in the Area field, as the
//   takeoff's quantity is, not the room's last side;
// - once a highlight ends, the prompt is the area takeoff's again at once.
#include "control/RealTakeoffWindow.h"
#include "control/WhereDrawn.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>

using realwindow::Kind;
using realwindow::RealTakeoffWindow;
using realwindow::Takeoff1To100;

namespace {

// The room from (50, 50) to (150, 110) mm, its last side the 6 m one.
void drawRoom(TfrmAdvOSTakeoffMulti &w)
{
    realwindow::ClickBesidePlanPoint(w, 50, 50);
    realwindow::ClickBesidePlanPoint(w, 150, 50);
    realwindow::ClickBesidePlanPoint(w, 150, 110);
    realwindow::ClickBesidePlanPoint(w, 50, 110);
    w.actCloseArea_EndLine->trigger();
}

} // namespace

TEST(TakeoffWindowAreaDisplay, RoundUpLeavesTheAreaInTheAreaField)
{
    RealTakeoffWindow real;
    real.startUp();
    ASSERT_TRUE(real.open("plan.pdf"));
    QString before, after;
    const double area = Takeoff1To100(real, Kind::Area, [&](TfrmAdvOSTakeoffMulti &w) {
        drawRoom(w);
        before = w.edtArea->text();
        const QStringList roundUp{QStringLiteral("Options"), QStringLiteral("Length Rounding"),
                                  QStringLiteral("Round Up")};
        QMap<QString, bool> checks;
        ASSERT_TRUE(wheredrawn::ChooseFromMenu(w.btnMenu, roundUp, &checks));
        ASSERT_FALSE(checks.value(QStringLiteral("Round Up")));
        after = w.edtArea->text();
        ASSERT_TRUE(wheredrawn::ChooseFromMenu(w.btnMenu, roundUp, &checks));
        EXPECT_TRUE(checks.value(QStringLiteral("Round Up"))) << "the choice ticked Round Up";
    });
    EXPECT_NEAR(area, 60, 1e-3);
    EXPECT_EQ(before.toStdString(), "60.00");
    EXPECT_EQ(after.toStdString(), "60.00") << "the area, not the last side";
}

TEST(TakeoffWindowAreaDisplay, TheAreaPromptComesBackWhenAHighlightEnds)
{
    RealTakeoffWindow real;
    real.startUp();
    ASSERT_TRUE(real.open("plan.pdf"));
    Takeoff1To100(real, Kind::Area, [&](TfrmAdvOSTakeoffMulti &w) {
        drawRoom(w);
        QLabel *prompt = w.sbDigitizer[3];
        const QString areaPrompt = prompt->text();
        ASSERT_FALSE(areaPrompt.isEmpty());
        QToolButton *highlight = wheredrawn::ButtonOf(w.atbTakeoff, w.actHighlight);
        ASSERT_TRUE(wheredrawn::Click(highlight));
        realwindow::ClickBesidePlanPoint(w, 60, 60);
        realwindow::ClickBesidePlanPoint(w, 100, 60);
        realwindow::ClickBesidePlanPoint(w, 100, 100);
        EXPECT_EQ(prompt->text().toStdString(), "Highlighting");
        ASSERT_TRUE(wheredrawn::Click(highlight));
        EXPECT_EQ(prompt->text().toStdString(), areaPrompt.toStdString()) << "the highlight has ended";
    });
}
