// Invariants: the round buttons are as large as the width allows with the arrow beside them, and
// the height follows them; a click reports its button only when released over it and when the
// button is enabled; the arrow opens the menu only while a shown button is enabled, by mouse and
// by F4; the arrow keys move the focus between the buttons and Enter clicks the focused one;
// each part has its own hint.
#include "display/AeroWizardButton.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Part = AeroButtonLayout::Part;

// Integer division rounds down, so the drop-down {45, 1, 61, 20} gives (53, 10), well inside the
// part.
QPoint centre(const Part &part)
{
    return QPoint((part.Left + part.Right) / 2, (part.Top + part.Bottom) / 2);
}

} // namespace

// Checks the pure layout function row by row, then that a live widget arrives at the same geometry
// and hit-tests by it.
TEST(AeroWizardButton, LayoutForEachKind)
{
    struct Row
    {
        const char *name;
        int width, height;
        bool autoHeight;
        TButtonType type;
        bool arrow;
        // Each is given as left, top, right, bottom. Right and bottom lie one past the last pixel:
        // {45, 1, 61, 20} is the QRect(45, 1, 16, 19) checked below.
        Part back, forward, dropDown;
    };
    // The expected value for a part that the row's kind does not show.
    const Part none;
    // With the arrow, 62 pixels hold 22 + 1 + 22 + 16 = 61. Without it the circles grow to 30 with
    // a gap of 2. In the last row the height of 20 caps the circles at 19, though the width would
    // allow 22.
    const Row rows[] = {
        {"both with the arrow, 62 wide",
         62,
         0,
         true,
         btBackForward,
         true,
         {0, 0, 22, 22},
         {23, 0, 45, 22},
         {45, 1, 61, 20}},
        {"both without the arrow", 62, 0, true, btBackForward, false, {0, 0, 30, 30}, {32, 0, 62, 30}, none},
        {"back with the arrow", 40, 0, true, btBack, true, {0, 0, 23, 23}, none, {23, 1, 38, 21}},
        {"forward alone", 30, 0, true, btForward, false, none, {0, 0, 30, 30}, none},
        {"a fixed height limits the circles",
         62,
         20,
         false,
         btBackForward,
         true,
         {0, 0, 19, 19},
         {20, 0, 39, 19},
         {39, 1, 53, 17}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const AeroButtonLayout l = LayoutAeroButton(row.width, row.height, row.autoHeight, row.type, row.arrow);
        EXPECT_EQ(l.Back, row.back);
        EXPECT_EQ(l.Forward, row.forward);
        EXPECT_EQ(l.DropDown, row.dropDown);
    }

    TAeroWizardButton button;
    // Shown first, because Qt holds back the resize event of a hidden widget until it is shown.
    button.show();
    button.resize(62, 10);
    // The requested height of 10 is overridden: circles of 22 pixels give 23.
    EXPECT_EQ(button.height(), 23) << "the height follows the circles";
    EXPECT_EQ(button.GetPartRect(bpDropDown), QRect(45, 1, 16, 19));
    // x = 22 is already past the back circle, whose right edge is exclusive, and the forward
    // circle starts at 23.
    EXPECT_EQ(button.PartAt(QPoint(22, 10)), bpNone) << "the gap between the circles";
    EXPECT_EQ(button.PartAt(QPoint(21, 10)), bpBack);
    EXPECT_EQ(button.PartAt(QPoint(23, 10)), bpForward);
}

namespace {

// A 62-pixel button on a window, with its clicks and drop-downs counted.
class WizardButton : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(200, 100);
        // The window is the parent and deletes the button, so the fixture keeps only a plain
        // pointer.
        button = new TAeroWizardButton(&window);
        button->resize(62, 23);
        button->DropDownMenu = &menu;
        menu.addAction(QStringLiteral("C:\\Plans"));
        button->OnClick = [this](QObject *sender, TWizButton which) {
            EXPECT_EQ(sender, button);
            clicks << which;
        };
        button->OnDropDown = [this](QObject *) { ++dropDowns; };
        window.show();
        window.activateWindow();
        // A widget reports keyboard focus only in an active window, so the tests that use
        // hasFocus() depend on this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // A test can end with the menu still open, as after the last F4 of the drop-down test.
    void TearDown() override { menu.hide(); }

    QWidget window;
    TAeroWizardButton *button;
    QMenu menu;
    QList<TWizButton> clicks;
    int dropDowns = 0;
};

} // namespace

TEST_F(WizardButton, AClickCountsWhenReleasedOverItsButton)
{
    const AeroButtonLayout l = button->Layout();
    QTest::mouseClick(button, Qt::LeftButton, {}, centre(l.Back));
    QTest::mouseClick(button, Qt::LeftButton, {}, centre(l.Forward));
    EXPECT_EQ(clicks, QList<TWizButton>({wbBack, wbForward}));

    QTest::mousePress(button, Qt::LeftButton, {}, centre(l.Back));
    EXPECT_EQ(button->DownPart(), bpBack);
    QTest::mouseRelease(button, Qt::LeftButton, {}, centre(l.Forward));
    // Still the two clicks counted above; the press on Back followed by a release on Forward added
    // neither button.
    EXPECT_EQ(clicks.size(), 2) << "released elsewhere: no click";
    EXPECT_EQ(button->DownPart(), bpNone);

    button->setBackEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton, {}, centre(l.Back));
    EXPECT_EQ(clicks.size(), 2) << "a disabled button does not click";
}

// A dialog opened with no folders visited yet shows both buttons disabled: their arrows must
// still be seen on the window's light face, only fainter than the enabled white ones on blue.
TEST_F(WizardButton, ADisabledButtonStillShowsItsArrow)
{
    const AeroButtonLayout l = button->Layout();
    const QRect back = l.Back.toRect();
    // The middle of the circle, where only the arrow is drawn.
    const QRect middle(back.center() - QPoint(back.width() / 5, back.height() / 8),
                       QSize(2 * back.width() / 5, back.height() / 4));
    // Paints the button afresh on each call, so the result follows the enabled state set just
    // before. Lower means darker, and 255 is the starting value that any darker pixel replaces.
    const auto darkest = [&] {
        const QImage img = button->grab(middle).toImage();
        int least = 255;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                least = std::min(least, qGray(img.pixel(x, y)));
        return least;
    };
    // The limit for the disabled arrow is relative to the palette, since the face's grey depends
    // on the platform's style. A face of 240 would need a pixel below 180.
    const int face = qGray(window.palette().color(QPalette::Window).rgb());
    button->setBackEnabled(false);
    EXPECT_LT(darkest(), face - 60) << "the disabled arrow is lost in the window's face";
    button->setBackEnabled(true);
    // Here the darkest pixel belongs to the blue around the white arrow, so a fixed limit is
    // enough.
    EXPECT_LT(darkest(), 150) << "the enabled button is a dark circle";
}

TEST_F(WizardButton, TheArrowOpensTheMenuWhileAButtonIsEnabled)
{
    const AeroButtonLayout l = button->Layout();
    // The press alone opens the menu; the count is checked before any release.
    QTest::mousePress(button, Qt::LeftButton, {}, centre(l.DropDown));
    EXPECT_EQ(dropDowns, 1);
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
    QTest::mouseRelease(button, Qt::LeftButton, {}, centre(l.DropDown));

    const QImage enabledArrow = button->grab(l.DropDown.toRect()).toImage();
    // Both have to be disabled, because one enabled button is enough to keep the arrow working.
    button->setBackEnabled(false);
    button->setForwardEnabled(false);
    EXPECT_FALSE(button->CanDropDown());
    EXPECT_NE(button->grab(l.DropDown.toRect()).toImage(), enabledArrow) << "the arrow is drawn disabled";
    QTest::mousePress(button, Qt::LeftButton, {}, centre(l.DropDown));
    QTest::mouseRelease(button, Qt::LeftButton, {}, centre(l.DropDown));
    button->setFocus();
    // Makes sure that the unchanged count below is due to the disabled arrow and not to missing
    // focus.
    ASSERT_TRUE(button->hasFocus());
    QTest::keyClick(button, Qt::Key_F4);
    EXPECT_EQ(dropDowns, 1) << "neither the mouse nor F4 opens a disabled arrow";

    // Forward alone brings the arrow back while Back stays disabled.
    button->setForwardEnabled(true);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_F4);
    EXPECT_EQ(dropDowns, 2);
}

TEST_F(WizardButton, TheKeyboardMovesTheFocusAndClicks)
{
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    EXPECT_EQ(button->FocusedPart(), bpBack);
    QTest::keyClick(button, Qt::Key_Right);
    EXPECT_EQ(button->FocusedPart(), bpForward);
    QTest::keyClick(button, Qt::Key_Return);
    // Up steps back to the previous button, undoing what Right did.
    QTest::keyClick(button, Qt::Key_Up);
    EXPECT_EQ(button->FocusedPart(), bpBack);
    QTest::keyClick(button, Qt::Key_Space);
    // The order proves that each key clicked the button focused at that moment: Return on Forward,
    // then Space on Back.
    EXPECT_EQ(clicks, QList<TWizButton>({wbForward, wbBack}));
}

TEST_F(WizardButton, EachPartHasItsHint)
{
    button->BackHint = QStringLiteral("Back");
    button->ForwardHint = QStringLiteral("Forward");
    button->DropDownButtonHint = QStringLiteral("Recent Folders");
    button->setToolTip(QStringLiteral("Navigate"));
    const AeroButtonLayout l = button->Layout();
    EXPECT_EQ(button->HintAt(centre(l.Back)), QStringLiteral("Back"));
    EXPECT_EQ(button->HintAt(centre(l.Forward)), QStringLiteral("Forward"));
    EXPECT_EQ(button->HintAt(centre(l.DropDown)), QStringLiteral("Recent Folders"));
    // The gap between the circles belongs to no part, so the widget's own tool tip is given.
    EXPECT_EQ(button->HintAt(QPoint(22, 10)), QStringLiteral("Navigate"));

    // Moving the pointer over the arrow makes it the hot part, and the grab below then paints the
    // button in that state.
    QTest::mouseMove(button, centre(l.DropDown));
    EXPECT_EQ(button->HotPart(), bpDropDown);
    const QImage plain = button->grab().toImage();
    EXPECT_FALSE(plain.isNull());
}
