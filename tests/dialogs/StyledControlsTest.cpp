// Invariants: the styled controls take the form's style through one interface (border and font
// colours per style, the border shown round each entry field); the range edit accepts only whole numbers inside its
// range; the rounding list maps items to rounding codes both ways and reloads only for other units; the negative label
// shows its text yellow exactly on red; style list items show an image except "Custom"; aligned panels keep the height
// or width they were given, also in a panel too small for them, and hidden ones take no room.
#include "dialogs/ZavAdvControls.h"
#include "dialogs/ZavAdvControlsLabels.h"
#include "dialogs/ZavAdvControlsLists.h"
#include "dialogs/ZavAdvControlsRounding.h"
#include "dialogs/ZavAdvControlsToolbar.h"
#include "platform/rtl/Rounding.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

TEST(StyledControls, RangeEditAcceptsOnlyNumbersInRange)
{
    // One edit serves the whole table, so the order of the cases matters: "100" follows "abc",
    // which shows that a passing text clears the error mark the failing one left.
    TZavAdvEdit edit;
    edit.MinValue = 0;
    edit.MaxValue = 100;
    edit.MinMaxEnable = true;
    struct Case
    {
        const char *text;
        bool ok;
    };
    // Both ends belong to the range, so 0 and 100 pass while 150 and -0.5 fail. The text as a
    // whole must read as a number: "12abc" fails for its tail and an empty text fails too.
    // Fractions are accepted, as 99.5 shows.
    const Case cases[] = {{"150", false},  {"abc", false},   {"100", true}, {"0", true},
                          {"-0.5", false}, {"12abc", false}, {"", false},   {"99.5", true}};
    for (const Case &c : cases) {
        edit.setText(QString::fromLatin1(c.text));
        EXPECT_EQ(edit.Validate(), c.ok) << c.text;
        EXPECT_EQ(edit.ErrorMarked(), !c.ok) << c.text;
    }
    // MinMaxEnable switches off more than the range: without it even "abc" validates.
    edit.MinMaxEnable = false;
    edit.setText(QStringLiteral("abc"));
    EXPECT_TRUE(edit.Validate());
}

TEST(StyledControls, RoundingListMapsItemsToCodes)
{
    TZavAdvRoundingCombo combo;
    combo.LoadList(1);
    ASSERT_EQ(combo.count(), 8);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("None"));
    EXPECT_EQ(combo.itemText(4), QStringLiteral("6\""));
    // The codes do not follow the item order: item 1 holds code 7 and item 4 holds code 2. Code
    // that stores the item index in place of Rounding() would therefore save a wrong rounding for
    // every item but the first.
    const int codes[] = {0, 7, 1, 5, 2, 3, 4, 6};
    for (int i = 0; i < 8; ++i) {
        combo.setCurrentIndex(i);
        EXPECT_EQ(combo.Rounding(), codes[i]) << i;
        combo.setRounding(codes[i]);
        EXPECT_EQ(combo.currentIndex(), i) << codes[i];
    }
    // The loop left item 7 selected, so this call has to move the selection: code 7 belongs to
    // item 1, shown as 2'.
    combo.setRounding(7);
    EXPECT_EQ(combo.currentText(), QStringLiteral("2'"));
    // An unknown code raises nothing and selects "None", so reading Rounding() afterwards gives 0
    // and not 99.
    combo.setRounding(99);
    EXPECT_EQ(combo.currentText(), QStringLiteral("None"));

    combo.setCurrentIndex(3);
    combo.LoadList(1); // same units: the selection stays
    EXPECT_EQ(combo.currentIndex(), 3);
    combo.LoadList(-3); // counts as 1
    EXPECT_EQ(combo.currentIndex(), 3);
    // Other units replace the items and drop the selection: item 3 was chosen, and after the
    // reload "None" is.
    combo.LoadList(2);
    EXPECT_EQ(combo.count(), 5);
    EXPECT_EQ(combo.currentText(), QStringLiteral("None"));
    // The same position stands for another code in this list: item 2 is code 2 here, but code 1 in
    // the list for units 1.
    combo.setCurrentIndex(2);
    EXPECT_EQ(combo.Rounding(), 2);
    // Unknown units above the known ones are not read as 1, unlike the negative -3 before; they
    // leave a list of one item.
    combo.LoadList(9);
    EXPECT_EQ(combo.count(), 1);

    QComboBox plain;
    // The loader also works on an ordinary combo box. With -2 already in its tag property, a call
    // for units -4 still fills the empty box, with as many items as units 1 give.
    plain.setProperty("tag", -2);
    LoadRoundingChoices(&plain, -4);
    EXPECT_EQ(plain.count(), 8);
}

TEST(StyledControls, NegativeLabelTurnsYellowOnRed)
{
    TZavNegLabel label(QStringLiteral("-12.5"));
    label.setFontColor(rtl::clNavy);
    EXPECT_EQ(label.ShownFontColor(), rtl::clNavy);
    // The lowest byte of a colour is red and the next one green, so 0x0000FF is pure red and
    // 0x00FFFF, red plus green, is yellow.
    label.setColor(rtl::MakeColor(0x0000FF));
    EXPECT_EQ(label.ShownFontColor(), rtl::MakeColor(0x00FFFF));
    // The navy set at the start comes back, so the yellow must be worked out for showing and must
    // not overwrite the label's own font colour.
    label.setColor(rtl::clWhite);
    EXPECT_EQ(label.ShownFontColor(), rtl::clNavy);
}

TEST(StyledControls, StyleListItemsShowImagesExceptCustom)
{
    const QRect item(0, 0, 200, 20);
    // The item text ends at the tab, and the "3" behind it plays no part in the image number,
    // which is the first image plus the item index: 10 + 2 = 12. Text and image are inset by 2
    // pixels, so the image starts at 200 - 2 - 16 = 182. The text rectangle keeps its full 196
    // pixels and runs beneath the image.
    const auto plain = LayoutStyleItem(QStringLiteral("Dashed\t3"), 2, item, 10, QSize(16, 16), true);
    EXPECT_EQ(plain.text, QStringLiteral("Dashed"));
    EXPECT_EQ(plain.textRect, QRect(2, 2, 196, 16));
    EXPECT_EQ(plain.imageIndex, 12);
    EXPECT_EQ(plain.imageRect, QRect(182, 2, 16, 16));
    // "Custom" is recognised by the text before the tab, so what follows the tab does not matter.
    // By index alone the item would get image 5; it gets -1 and an empty rectangle.
    const auto custom = LayoutStyleItem(QStringLiteral("Custom\tx"), 5, item, 0, QSize(16, 16), true);
    EXPECT_EQ(custom.text, QStringLiteral("Custom"));
    EXPECT_TRUE(custom.imageRect.isEmpty());
    EXPECT_EQ(custom.imageIndex, -1);
    // With the last argument false there is no image either, although the item is not "Custom" and
    // its index would give image 0.
    EXPECT_EQ(LayoutStyleItem(QStringLiteral("Solid"), 0, item, 0, QSize(16, 16), false).imageIndex, -1);
}

TEST(StyledControls, StylesSetBorderAndFontColours)
{
    TZavAdvGroupBox box;
    box.SetComponentStyle(tsOffice2019Gray);
    EXPECT_EQ(box.BorderColor, rtl::MakeColor(0xD4D4D4));
    EXPECT_EQ(box.FontColor, rtl::MakeColor(0x232425));
    // A second style replaces both colours of the first. The font goes back to the system's window
    // text colour here, so nothing of the earlier grey may linger.
    box.SetComponentStyle(tsOffice2016Gray);
    EXPECT_EQ(box.BorderColor, rtl::MakeColor(0xE4E3E2));
    EXPECT_EQ(box.FontColor, rtl::clWindowText);

    TZavAdvLabel label;
    const std::pair<TTMSStyle, rtl::TColor> cases[] = {
        {tsOffice2016White, rtl::MakeColor(0x505050)}, {tsOffice2019White, rtl::MakeColor(0x505050)},
        {tsOffice2016Black, rtl::MakeColor(0xA6A6A6)}, {tsOffice2019Black, rtl::MakeColor(0xA6A6A6)},
        {tsOffice2019Gray, rtl::MakeColor(0x424242)},  {tsWindows10, rtl::clWindowText}};
    for (const auto &[style, colour] : cases) {
        label.SetComponentStyle(style);
        EXPECT_EQ(label.FontColor, colour) << style;
    }

    // The form's styler reaches every styled control below the form.
    QWidget form;
    // The styler is attached before the form has children. The controls made afterwards are still
    // reached, so they must be looked up when the style is set, and at depth: the combo box sits
    // inside the group box.
    TAdvFormStyler styler(&form);
    auto *inner = new TZavAdvGroupBox(&form);
    auto *combo = new TZavAdvComboBox(inner);
    styler.setStyle(tsOffice2019Gray);
    EXPECT_EQ(inner->BorderColor, rtl::MakeColor(0xD4D4D4));
    EXPECT_EQ(combo->TextColor, rtl::MakeColor(0x232425));
    EXPECT_EQ(combo->FaceColor, rtl::MakeColor(0xB8BBBE));

    TZavAdvTreeCombo tree;
    tree.SetComponentStyle(tsOffice2019Gray); // the interface does nothing here
    EXPECT_EQ(tree.BorderColor, rtl::MakeColor(0xE4E3E2));
    // A tree combo has to be styled through SetStyle; code that walks the controls and calls the
    // common interface leaves its border as it was.
    tree.SetStyle(tsOffice2019Gray);
    EXPECT_EQ(tree.BorderColor, rtl::MakeColor(0xD4D4D4));
    EXPECT_EQ(tree.ButtonColor, GetStyleButtonColor(tsOffice2019Gray));
}

TEST(StyledControls, LabelFontScalesFromTheRememberedHeight)
{
    TZavCustomLabel label;
    const int h0 = label.RememberedFontHeight();
    ASSERT_GT(h0, 0);
    label.ScaleBy(5, 4);
    // The remembered height is itself rounded, and the next scaling starts from it. A height of 13
    // becomes 16.25 and so 16; scaled back, 16 * 0.8 = 12.8 rounds to 13. The rounding is off by
    // at most 0.5, which shrinks to 0.4 on the way back, so the first height returns.
    const int h1 = rtl::RoundToInt(h0 * 1.25);
    EXPECT_EQ(label.RememberedFontHeight(), h1);
    EXPECT_EQ(label.font().pixelSize(), h1);
    label.ScaleBy(4, 5);
    EXPECT_EQ(label.RememberedFontHeight(), rtl::RoundToInt(h1 * 0.8));
}

TEST(StyledControls, ToolbarButtonAreaLeavesTheScaledCaption)
{
    TZavAdvToolbar bar;
    bar.resize(300, 60);
    bar.CaptionHeight = 20;
    // The caption height is given for 96 dots per inch: at 144 it takes 20 * 144 / 96 = 30 pixels,
    // which leaves the lower 30 of 60.
    EXPECT_EQ(bar.ButtonArea(144), QRect(0, 30, 300, 30));
    bar.CaptionPosition = TZavAdvToolbar::cpLeft;
    // With the caption on the left the same height counts as a width: 20 pixels go from the left
    // edge and 280 remain.
    EXPECT_EQ(bar.ButtonArea(96), QRect(20, 0, 280, 60));
}

TEST(StyledControls, AlignPanelLaysChildrenOutLikeForms)
{
    TZavAlignPanel panel;
    panel.resize(400, 300);
    auto *bottom = new QWidget(&panel);
    bottom->resize(10, 49);
    SetAlign(bottom, alBottom);
    auto *right = new QWidget(&panel);
    right->resize(88, 10);
    SetAlign(right, alRight);
    auto *client = new QWidget(&panel);
    SetAlign(client, alClient);
    // The bottom strip is taken first over the full width, at 300 - 49 = 251. The right one keeps
    // its 88 pixels of width but gets only the 251 rows above it, and the client fills the rest.
    // Of the sizes set before, just the one across the docking side survives.
    panel.Realign();
    EXPECT_EQ(bottom->geometry(), QRect(0, 251, 400, 49));
    EXPECT_EQ(right->geometry(), QRect(312, 0, 88, 251));
    EXPECT_EQ(client->geometry(), QRect(0, 0, 312, 251));
}

TEST(StyledControls, AlignedPanelsKeepTheSizeTheirFormGivesThem)
{
    TZavAlignPanel panel;
    panel.resize(400, 300);
    auto *top = new QWidget(&panel);
    top->resize(10, 40);
    SetAlign(top, alTop);
    auto *left = new QWidget(&panel);
    left->resize(120, 10);
    SetAlign(left, alLeft);
    auto *client = new QWidget(&panel);
    SetAlign(client, alClient);
    struct Step
    {
        const char *name;
        std::function<void()> change;
        QRect top, left, client;
    };
    // The steps build on each other, since every change works on the state the step before left,
    // so reordering them changes the expected rectangles. In the narrow panel the left child keeps
    // 120 of only 100 pixels, and the client gets width 0 instead of 100 - 120 = -20. Widening
    // again gives the old layout back because the 120 was not squeezed.
    const Step steps[] = {
        {"as aligned", [] {}, {0, 0, 400, 40}, {0, 40, 120, 260}, {120, 40, 280, 260}},
        {"the top panel made taller",
         [&] { top->resize(top->width(), 60); },
         {0, 0, 400, 60},
         {0, 60, 120, 240},
         {120, 60, 280, 240}},
        {"the left panel hidden", [&] { left->hide(); }, {0, 0, 400, 60}, {0, 60, 120, 240}, {0, 60, 400, 240}},
        {"shown again in a narrow panel",
         [&] { left->show(), panel.resize(100, 300); },
         {0, 0, 100, 60},
         {0, 60, 120, 240},
         {120, 60, 0, 240}},
        {"the panel wide again",
         [&] { panel.resize(400, 300); },
         {0, 0, 400, 60},
         {0, 60, 120, 240},
         {120, 60, 280, 240}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        panel.Realign();
        EXPECT_EQ(top->geometry(), step.top);
        // A hidden child's rectangle is not checked; the row merely repeats the earlier one.
        // isHidden() is the right question here, because the panel is not shown and isVisible()
        // would be false for all its children.
        if (!left->isHidden()) {
            EXPECT_EQ(left->geometry(), step.left);
        }
        EXPECT_EQ(client->geometry(), step.client);
    }
    EXPECT_EQ(GetAlign(left), alLeft);
    SetAlign(left, alNone); // taken out: it stays where it is put
    left->setGeometry(5, 5, 20, 20);
    panel.Realign();
    EXPECT_EQ(left->geometry(), QRect(5, 5, 20, 20));
    // A child without alignment takes no room, so the client starts at the left edge again, below
    // the top panel's 60 pixels.
    EXPECT_EQ(client->geometry(), QRect(0, 60, 400, 240));
}

// The style's border colour is what the control shows round its edge, for each kind of styled
// entry field, under a grey and a light style.
TEST(StyledControls, EntryFieldsShowTheStylesBorder)
{
    struct Row
    {
        const char *name;
        // Each row makes and styles its own control, because the call that sets the style differs:
        // the tree combo needs SetStyle, the others take SetComponentStyle.
        std::function<std::unique_ptr<QWidget>(TTMSStyle)> make;
    };
    const Row rows[] = {
        {"combo box",
         [](TTMSStyle style) {
             auto w = std::make_unique<TZavAdvComboBox>();
             w->SetComponentStyle(style);
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"tree combo",
         [](TTMSStyle style) {
             auto w = std::make_unique<TZavAdvTreeCombo>();
             w->SetStyle(style);
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"edit",
         [](TTMSStyle style) {
             auto w = std::make_unique<TZavAdvEdit>();
             w->setText(QStringLiteral("Site"));
             w->SetComponentStyle(style);
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"style combo",
         [](TTMSStyle style) {
             auto w = std::make_unique<TZavAdvStyleComboBox>();
             w->addItem(QStringLiteral("Solid"));
             w->SetComponentStyle(style);
             return std::unique_ptr<QWidget>(std::move(w));
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        for (const TTMSStyle style : {tsOffice2019Gray, tsWindows10}) {
            SCOPED_TRACE(int(style));
            const std::unique_ptr<QWidget> control = row.make(style);
            control->resize(120, 24);
            // grab() draws the widget into a pixmap without showing it, so no window has to
            // appear.
            const QImage picture = control->grab().toImage();
            const QColor expected = ZavColor(GetStyleBorderColor(style));
            // These points are the middles of the left, top, right and bottom edges of the 120 by
            // 24 control; the corners are left out. They are the outermost pixels, so a border
            // drawn one pixel further in fails.
            for (const QPoint edge : {QPoint(0, 12), QPoint(60, 0), QPoint(119, 12), QPoint(60, 23)})
                EXPECT_EQ(picture.pixelColor(edge), expected) << edge.x() << "," << edge.y();
        }
    }
}
