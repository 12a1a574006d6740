// Invariants: the editor's tree holds every set with its styles as the lines give them and writes
// them back in the same order, each style line with the reserved field "4"; the root, the first
// set and that set's first style are locked, and nothing moves above them; new sets and styles
// are numbered above every index; moving keeps a node's values and its styles; the dialog's OK
// rewrites the lines and the style sets save them only when changed; Cancel leaves the lines and
// the file exactly as they were.
#include "StyleSetFiles.h"
#include "TestSupport.h"
#include "dialogs/AdvFillStyle.h"
#include "dialogs/AdvStyleSetDlg.h"
#include "dialogs/StyleSetTree.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// A style line reads colour, marker, line style, width, fill, index, the reserved 4 and the marker
// text, so Mark is style 7 with marker 12, width 3, fill 17 and text AB. Indexes 3 and 4 are
// unused, and the numbering tests count on 7 being the highest.
const QStringList kLines{QStringLiteral("[Default]=0"),
                         QStringLiteral("  Default=0,0,0,1,2,1"),
                         QStringLiteral("  Second=255,1,0,2,3,2,4,"),
                         QStringLiteral("[Mine]=5"),
                         QStringLiteral("  Red=255,0,0,2,1,6,4,"),
                         QStringLiteral("  Mark=65280,12,2,3,17,7,4,AB")};

// The tree as "name:index" per node, sets in brackets, in tree order (root left out).
QStringList shape(const StyleSetTree &tree)
{
    // Nodes come with each set ahead of its own styles, so one flat list pins both the order and
    // the set a style belongs to.
    QStringList out;
    for (const TStyleNode *node : tree.Nodes())
        if (node != tree.Root())
            out << (node->IsGroup ? u'[' + node->text() + u']' : node->text()) + u':' +
                    QString::number(node->StyleIndex);
    return out;
}

// Returns the first match in tree order, or null when there is none. A name shared by a set and
// its style finds the set, so "Default" does not reach the style of that name.
TStyleNode *named(const StyleSetTree &tree, const QString &text)
{
    for (TStyleNode *node : tree.Nodes())
        if (node->text() == text)
            return node;
    return nullptr;
}

} // namespace

TEST(StyleSetTree, BuildsSetsAndStylesAndWritesThemBack)
{
    StyleSetTree tree;
    tree.Build(listOf(kLines));
    EXPECT_EQ(shape(tree), QStringList({"[Default]:0", "Default:1", "Second:2", "[Mine]:5", "Red:6", "Mark:7"}));
    EXPECT_EQ(tree.LastIndex(), 7);
    const TStyleNode *mark = named(tree, "Mark");
    EXPECT_EQ(mark->LineColor, 65280);
    EXPECT_EQ(mark->PointStyle, qyxpsCustom);
    EXPECT_EQ(mark->LineStyle, 2);
    EXPECT_EQ(mark->LineWidth, 3);
    EXPECT_EQ(mark->FillStyle, 17);
    EXPECT_EQ(mark->PointText, QStringLiteral("AB"));

    // Unchanged, every style line still gains the reserved field.
    TStyleStringList written;
    tree.WriteBack(written);
    EXPECT_EQ(written.lines(),
              QStringList({"[Default]=0", "  Default=0,0,0,1,2,1,4,", "  Second=255,1,0,2,3,2,4,", "[Mine]=5",
                           "  Red=255,0,0,2,1,6,4,", "  Mark=65280,12,2,3,17,7,4,AB"}));
}

TEST(StyleSetTree, LockedNodesKeepTheirPlace)
{
    StyleSetTree tree;
    tree.Build(listOf(kLines));
    struct Row
    {
        const char *node;
        bool locked, up, down;
    };
    // Red and Mark are the two styles of the last set, so each can move just towards the other.
    // Mine has no set below it, and Second is unlocked yet stuck between the locked first style
    // and the end of its set.
    const Row rows[] = {
        {"Style Sets", true, false, false}, {"Default", true, false, false}, // the set, met first in tree order
        {"Second", false, false, false}, // never above the first set's first style
        {"Mine", false, false, false}, // never above the first set
        {"Red", false, false, true},        {"Mark", false, true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.node);
        TStyleNode *node = named(tree, row.node);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(tree.IsLocked(node), row.locked);
        EXPECT_EQ(tree.CanMoveUp(node), row.up);
        EXPECT_EQ(tree.CanMoveDown(node), row.down);
    }
    TStyleNode *defaultStyle =
        named(tree, "Default")->child(0) ? StyleSetTree::NodeOf(named(tree, "Default")->child(0)) : nullptr;
    ASSERT_NE(defaultStyle, nullptr);
    EXPECT_TRUE(tree.IsLocked(defaultStyle));
    // Refusals are quiet: Delete returns false and MoveDown hands back the node it was given.
    // Second lies below the default style, so it is the lock that stops this move, not a lack of
    // room.
    EXPECT_FALSE(tree.Delete(defaultStyle));
    EXPECT_FALSE(tree.Delete(tree.Root()));
    EXPECT_EQ(tree.MoveDown(defaultStyle), defaultStyle);
    EXPECT_EQ(shape(tree), QStringList({"[Default]:0", "Default:1", "Second:2", "[Mine]:5", "Red:6", "Mark:7"}));

    // The second style of the first set moves down, never up; a second set may go down.
    StyleSetTree two;
    // Third joins Mine because it follows Mine's lines, and Last is an empty set to swap with.
    // Moving Mine down has to take Red, Mark and Third along.
    two.Build(listOf(kLines + QStringList{"  Third=0,0,0,1,2,8,4,", "[Last]=9"}));
    two.MoveUp(named(two, "Second"));
    EXPECT_EQ(shape(two).mid(0, 3), QStringList({"[Default]:0", "Default:1", "Second:2"}));
    two.MoveDown(named(two, "Mine"));
    EXPECT_EQ(
        shape(two),
        QStringList({"[Default]:0", "Default:1", "Second:2", "[Last]:9", "[Mine]:5", "Red:6", "Mark:7", "Third:8"}));
}

TEST(StyleSetTree, NewSetsAndStylesAreNumberedAboveEveryIndex)
{
    // The rows share one tree and build on each other, so their order matters: the highest index
    // starts at 7 and the additions get 8, 9 and 10. Sets and styles draw from the same numbers.
    StyleSetTree tree;
    tree.Build(listOf(kLines));
    struct Row
    {
        const char *name;
        const char *selected;
        bool group;
        QStringList shape;
    };
    const Row rows[] = {
        {"a style after the selected style",
         "Red",
         false,
         {"[Default]:0", "Default:1", "Second:2", "[Mine]:5", "Red:6", "New:8", "Mark:7"}},
        {"a set after the selection's set",
         "Default",
         true,
         {"[Default]:0", "Default:1", "Second:2", "[New]:9", "[Mine]:5", "Red:6", "New:8", "Mark:7"}},
        {"a style at the end of the selected set",
         "Mine",
         false,
         {"[Default]:0", "Default:1", "Second:2", "[New]:9", "[Mine]:5", "Red:6", "New:8", "Mark:7", "New:10"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TStyleNode *selected = named(tree, row.selected);
        // With a style selected the new style goes right behind it; with a set selected it goes
        // last in that set. A new set goes behind the whole set holding the selection, here after
        // Second.
        TStyleNode *made = row.group ? tree.AddGroup(selected) : tree.AddStyle(selected);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(shape(tree), row.shape);
        if (!row.group) {
            EXPECT_EQ(made->LineColor, 255) << "new styles are red";
            EXPECT_EQ(made->PointStyle, qyxpsCross);
            EXPECT_EQ(made->LineWidth, 1);
            EXPECT_EQ(made->FillStyle, 3);
        }
    }
    EXPECT_EQ(tree.AddStyle(tree.Root()), nullptr) << "the root holds no styles";
}

TEST(StyleSetTree, MovingKeepsValuesAndStyles)
{
    StyleSetTree tree;
    tree.Build(listOf(kLines + QStringList{"[Last]=9", "  Only=1,2,3,4,5,10,4,"}));
    TStyleNode *mark = tree.MoveUp(named(tree, "Mark"));
    EXPECT_EQ(mark->PointText, QStringLiteral("AB"));
    EXPECT_EQ(mark->StyleIndex, 7);
    TStyleNode *mine = tree.MoveDown(named(tree, "Mine"));
    EXPECT_EQ(mine->StyleIndex, 5);
    EXPECT_EQ(
        shape(tree),
        QStringList({"[Default]:0", "Default:1", "Second:2", "[Last]:9", "Only:10", "[Mine]:5", "Mark:7", "Red:6"}));
    TStyleStringList written;
    tree.WriteBack(written);
    EXPECT_EQ(written.lines().mid(5),
              QStringList({"[Mine]=5", "  Mark=65280,12,2,3,17,7,4,AB", "  Red=255,0,0,2,1,6,4,"}));
}

TEST(StyleSetFrame, EditsReachTheSelectedNode)
{
    ScopedScreen screen(96);
    TStyleStringList list = listOf(kLines);
    TfrmAdvStyleSet frame;
    // Initialize needs SetList first. The inner catch reads the message and throws again, because
    // EXPECT_THROW checks just the type.
    EXPECT_THROW(
        {
            try {
                frame.Initialize();
            } catch (const eStyleSetException &e) {
                EXPECT_EQ(e.message(), QStringLiteral("StringList not assigned"));
                throw;
            }
        },
        eStyleSetException);
    frame.SetList = &list;
    frame.Initialize();
    frame.setStyleIndex(7);
    ASSERT_EQ(frame.StyleIndex(), 7);
    EXPECT_FALSE(frame.Changed());
    // The frame is not shown in this test, so isVisible would be false whatever the marker;
    // isVisibleTo asks whether the field would appear along with the frame.
    EXPECT_TRUE(frame.edtPointText->isVisibleTo(&frame)) << "a custom marker shows its text";

    // A marker text is cut to three characters: the node gets ABC at once, and the field is
    // checked for it once editing finishes. The signal is emitted by hand, as no Enter key or loss
    // of focus occurs here.
    frame.edtPointText->setText(QStringLiteral("ABCD"));
    EXPECT_EQ(frame.Selected()->PointText, QStringLiteral("ABC"));
    emit frame.edtPointText->editingFinished();
    EXPECT_EQ(frame.edtPointText->text(), QStringLiteral("ABC"));
    frame.edtPointText->setText(QStringLiteral("A"));
    // Keys are typed here because setText does not pass through the field's key handling; the
    // comma is dropped and B joins the A already there.
    QTest::keyClicks(frame.edtPointText, QStringLiteral(",B"));
    EXPECT_EQ(frame.Selected()->PointText, QStringLiteral("AB"));
    // ABC must survive the change to a box marker below: the field is hidden then, but the text
    // still ends the written line.
    frame.edtPointText->setText(QStringLiteral("ABC"));

    frame.ColorBox1->setSelectedColor(rtl::RGB(0, 0, 255));
    frame.cmbLineStyle->setCurrentIndex(4);
    frame.seWidth->setValue(6);
    frame.cmbPointStyle->setCurrentIndex(qyxpsBox);
    EXPECT_FALSE(frame.edtPointText->isVisibleTo(&frame));
    frame.edtCaption->setText(QStringLiteral("Marked"));
    const TStyleNode *node = frame.Selected();
    EXPECT_EQ(node->LineColor, rtl::RGB(0, 0, 255));
    EXPECT_EQ(node->LineStyle, 4);
    EXPECT_EQ(node->LineWidth, 6);
    EXPECT_EQ(node->PointStyle, qyxpsBox);
    EXPECT_EQ(node->text(), QStringLiteral("Marked"));
    EXPECT_TRUE(frame.Changed());
    EXPECT_EQ(list.lines(), kLines) << "the lines change only when written back";

    // A name holds no "=" and a marker text no ",": either would end its field early.
    QTest::keyClicks(frame.edtCaption, QStringLiteral("=x"));
    EXPECT_EQ(frame.Selected()->text(), QStringLiteral("Markedx"));

    // ReloadList copies the tree into the lines. Position 5 is Mark's: blue is 255 * 65536 =
    // 16711680, then marker 2, line style 4 and width 6, while fill 17 and index 7 stay.
    frame.ReloadList();
    EXPECT_EQ(list[5], QStringLiteral("  Markedx=16711680,2,4,6,17,7,4,ABC"));
}

TEST(StyleSetFrame, TheFillButtonRunsThePickerInTheStylesColour)
{
    ScopedScreen screen(96);
    QTemporaryDir dir;
    TStyleStringList list = listOf(kLines);
    TfrmAdvStyleSet frame;
    frame.INIFile = dir.filePath(QStringLiteral("settings.ini"));
    frame.SetList = &list;
    frame.Initialize();
    frame.setStyleIndex(6);
    ASSERT_EQ(frame.Selected()->FillStyle, 1);

    // The handler has to be set up before the click, since the click does not return until the
    // picker has closed.
    whenModal<TdlgAdvFillStyle>([](TdlgAdvFillStyle *picker) {
        EXPECT_EQ(picker->FillPattern(), 1);
        EXPECT_EQ(picker->LineColor, 255) << "the samples in the style's colour";
        EXPECT_EQ(picker->HelpContext, 5830);
        // With eight samples across, three eighths of the width plus 2 pixels falls in the fourth
        // column of the top row. Codes count from 1 there, so this click picks 4.
        picker->ClickAt(QPoint(picker->PaintBox1->width() / 8 * 3 + 2, 2));
        picker->btnCancel->click();
    });
    frame.cmbFillStyle->Button()->click();
    EXPECT_EQ(frame.Selected()->FillStyle, 1) << "Cancel keeps the code";
    EXPECT_FALSE(frame.Changed());

    whenModal<TdlgAdvFillStyle>([](TdlgAdvFillStyle *picker) {
        picker->ClickAt(QPoint(picker->PaintBox1->width() / 8 * 3 + 2, 2));
        picker->btnOK->click();
    });
    frame.cmbFillStyle->Button()->click();
    EXPECT_EQ(frame.Selected()->FillStyle, 4);
    EXPECT_EQ(frame.cmbFillStyle->SelectedFill(), 4);
    EXPECT_TRUE(frame.Changed());
}

TEST(StyleSetFrame, LockedAndReadOnlyNodes)
{
    ScopedScreen screen(96);
    TStyleStringList list = listOf(kLines);
    TfrmAdvStyleSet frame;
    frame.SetList = &list;
    frame.Initialize();
    struct Row
    {
        const char *name;
        int styleIndex; // -1: the first set
        bool allowEdit;
        bool captionReadOnly, remove, add;
    };
    // The remove column serves both btnDelete and btnMoveUp. The lock covers name, deletion and
    // moving, while adding and the colour depend on AllowEdit alone and stay possible on locked
    // nodes.
    const Row rows[] = {
        {"the first set", -1, true, true, false, true},
        {"the default style", 1, true, true, false, true},
        {"another style", 6, true, false, true, true},
        {"nothing may change", 6, false, true, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        frame.setStyleIndex(row.styleIndex);
        frame.setAllowEdit(row.allowEdit);
        EXPECT_EQ(frame.edtCaption->isReadOnly(), row.captionReadOnly);
        EXPECT_EQ(frame.btnDelete->isEnabled(), row.remove);
        EXPECT_EQ(frame.btnMoveUp->isEnabled(), row.remove);
        EXPECT_EQ(frame.btnAddStyle->isEnabled(), row.add);
        EXPECT_EQ(frame.ColorBox1->isEnabled(), row.allowEdit);
    }
    frame.setAllowEdit(false);
    // The value is set from code, which works even on a disabled spin box, so the frame itself
    // must refuse it; 2 is the width in Red's line.
    frame.seWidth->setValue(5);
    EXPECT_EQ(frame.Selected()->LineWidth, 2) << "a read-only editor changes nothing";
    EXPECT_FALSE(frame.Changed());
}

TEST(StyleSetFrame, FramePanelStyleFollowsTheFormTheme)
{
    struct Row
    {
        TTMSStyle theme, panel;
    };
    // The panel style is not simply the theme: 2010 Blue and Silver map to themselves, but 2010
    // Black gives 2003 Blue, and the 2016 and 2019 themes listed land on 2013 styles.
    const Row rows[] = {{tsOffice2010Blue, tsOffice2010Blue},
                        {tsOffice2010Silver, tsOffice2010Silver},
                        {tsOffice2010Black, tsOffice2003Blue},
                        {tsWindows8, tsOffice2010Black},
                        {tsOffice2016White, tsOffice2013White},
                        {tsOffice2019Gray, tsOffice2013LightGray},
                        {tsOffice2016Black, tsOffice2013Gray},
                        {tsOffice2013Gray, tsOffice2013Gray},
                        {tsWindows7, tsWindows10}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.theme);
        EXPECT_EQ(StyleFramePanelStyle(row.theme), row.panel);
    }
}

namespace {

// Red's 7 is the highest index, so a style added in the dialog becomes 8. The Default line lacks
// the reserved field, so a save shows in the bytes even without an edit.
const QByteArray kFile = "[Default]=0\r\n"
                         "  Default=0,0,0,1,2,1\r\n"
                         "[Mine]=5\r\n"
                         "  Red=255,0,0,2,1,7,4,\r\n";

// Style sets over their own file, run with the style-set dialog.
class StyleSetDialog : public ::testing::Test
{
protected:
    // The file path is set before loading, and the current style last, because style 7 exists only
    // once the file has been read.
    void SetUp() override
    {
        styles.StyleFile = dir.filePath(QStringLiteral("StyleSets.ini"));
        styles.setINIFile(dir.filePath(QStringLiteral("settings.ini")));
        writeBytes(styles.StyleFile, kFile);
        styles.LoadStyleSets();
        styles.setStyleIndex(7);
    }

    QTemporaryDir dir;
    ScopedScreen screen{96};
    TZavAdvStyleSet styles{nullptr};
};

} // namespace

TEST_F(StyleSetDialog, CancelLeavesTheSetsAsTheyWere)
{
    const QStringList before = styles.SetList()->lines();
    whenModal<TdlgAdvStyleSet>([](TdlgAdvStyleSet *form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Style Sets"));
        EXPECT_EQ(form->StyleIndex(), 7) << "opened at the current style";
        form->StyleFrame()->btnAddStyle->click();
        form->StyleFrame()->btnDelete->click();
        form->StyleFrame()->setStyleIndex(7);
        form->StyleFrame()->edtCaption->setText(QStringLiteral("Renamed"));
        EXPECT_TRUE(form->StylesChanged());
        form->btnCancel->click();
    });
    EXPECT_FALSE(styles.Execute());
    EXPECT_EQ(styles.SetList()->lines(), before);
    EXPECT_EQ(readBytes(styles.StyleFile), kFile);
    // A save over an existing file leaves a backup, so its absence shows that nothing was written,
    // not even the same bytes.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("StyleSets.~ini"))));
    EXPECT_EQ(styles.Form(), nullptr);
}

TEST_F(StyleSetDialog, OkSavesTheEditedSetsAndSelectsTheStyle)
{
    whenModal<TdlgAdvStyleSet>([](TdlgAdvStyleSet *form) {
        form->StyleFrame()->btnAddStyle->click();
        EXPECT_EQ(form->StyleIndex(), 8);
        form->StyleFrame()->edtCaption->setText(QStringLiteral("Green"));
        form->StyleFrame()->ColorBox1->setSelectedColor(rtl::RGB(0, 128, 0));
        form->btnOK->click();
    });
    ASSERT_TRUE(styles.Execute());
    EXPECT_EQ(styles.StyleIndex(), 8);
    // StyleName keeps the two blanks that indent the line. In the file the green is 128 * 256 =
    // 32768, followed by a new style's starting values: marker 0, line style 0, width 1 and fill
    // 3.
    EXPECT_EQ(styles.StyleName(), QStringLiteral("  Green"));
    EXPECT_EQ(readBytes(styles.StyleFile),
              "[Default]=0\r\n"
              "  Default=0,0,0,1,2,1,4,\r\n"
              "[Mine]=5\r\n"
              "  Red=255,0,0,2,1,7,4,\r\n"
              "  Green=32768,0,0,1,3,8,4,\r\n");

    // OK without a change rewrites the lines but leaves the file alone.
    const QByteArray saved = readBytes(styles.StyleFile);
    whenModal<TdlgAdvStyleSet>([](TdlgAdvStyleSet *form) { form->btnOK->click(); });
    ASSERT_TRUE(styles.Execute());
    // A second save would have replaced the backup with the bytes in saved, so finding kFile there
    // shows the file was not rewritten.
    EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("StyleSets.~ini"))), kFile) << "no second save";
    EXPECT_EQ(readBytes(styles.StyleFile), saved);
}
