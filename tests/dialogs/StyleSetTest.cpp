// Invariants: selecting by index picks the first line with that index field (a set number counts
// like a style index) and falls back to the default line; menus and lists show every set and
// style in file order with their numbers, and a menu rebuilt twice is the same menu; look-ups see
// every change of the lines; a save
// without a file name or to a shared file that may not be written writes nothing; backup and
// restore report what they did with the texts users see, and a restore keeps the file it
// replaces as ".~ini"; a shared file that may not be written is shown read-only in the editor.
#include "StyleSetFiles.h"
#include "TestSupport.h"
#include "common/TestUsers.h"
#include "dialogs/AdvStyleSetDlg.h"
#include "dialogs/ZavAdvStyleSet.h"
#include "model/ZavAdvDrawlistN.h"
#include "model/ZavDrawingList.h"
#include "platform/shell/ShellFolders.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// Fields after "=" on a style line run: line color, point style, line style, line width, fill
// style, style index, one more number, point text. So Blue is color 16711680, point style 3, line
// style 0, width 1, fill 3, index 8. The Default line stops after its index, and its point text
// reads as empty. A set line holds just its number. Many tests address these lines by position, 0
// to 5, so inserting a line here shifts them.
const QByteArray kFile = "[Default]=0\r\n"
                         "  Default=0,0,0,1,2,1\r\n"
                         "[Mine]=5\r\n"
                         "  Red=255,0,0,2,1,7,4,\r\n"
                         "  Blue=16711680,3,0,1,3,8,4,\r\n"
                         "  Mark=65280,-1,2,3,17,9,4,AB\r\n";

// Separators come out as "-", so one string list comparison checks the order, the texts and the
// grouping of a menu together.
QStringList texts(const QList<QAction *> &actions)
{
    QStringList out;
    for (QAction *a : actions)
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// One message as the style set handed it to OnMessage. Tests count these as well as read them, so
// an extra or missing report fails too.
struct Message
{
    QString caption, text;
    rtl::TMsgDlgType type;
};

// A style set over its own style-sets file, with the shell folders (and so the backup) below a
// folder of the test's own.
class StyleSetTest : public ::testing::Test
{
protected:
    // The order matters: the folder root is set before any backup path is asked for, and the file
    // is written before it is loaded. Each test therefore starts with the six lines of kFile in
    // the list and nothing selected by the test itself.
    void SetUp() override
    {
        // The variable belongs to the whole process, not to this object, so TearDown has to unset
        // it or later tests would resolve their folders below a temporary directory that is gone.
        qputenv(shell::kFoldersRootVariable, QFile::encodeName(dir.path()));
        QDir().mkpath(dir.filePath("shared"));
        styles.StyleFile = dir.filePath("shared/StyleSets.ini");
        writeBytes(styles.StyleFile, kFile);
        styles.LoadStyleSets();
        // With a handler set, a failure arrives here as an mtError message; with OnMessage null
        // the same failure is thrown as StyleFileError. The expectations inside hold for all
        // messages: a lone OK button and help context 0.
        styles.OnMessage = [this](const QString &caption, const QString &text, rtl::TMsgDlgType type,
                                  rtl::TMsgDlgButtons buttons, int help, rtl::TMsgDlgBtn, int &result, QObject *) {
            EXPECT_EQ(buttons, rtl::TMsgDlgButtons({rtl::mbOK}));
            EXPECT_EQ(help, 0);
            messages.push_back({caption, text, type});
            result = rtl::mrOk;
        };
    }
    void TearDown() override { qunsetenv(shell::kFoldersRootVariable); }

    QTemporaryDir dir;
    TZavAdvStyleSet styles{nullptr};
    std::vector<Message> messages;
};

// styleName is the name as it stands in the file, with the brackets of a set or the two leading
// spaces of a style, because StyleName() does not trim it.
struct Selection
{
    const char *name;
    int index;
    QString styleName;
    TZavStyleInfo style;
};

} // namespace

TEST_F(StyleSetTest, SelectingByIndexPicksTheFirstLineWithThatIndex)
{
    // Style lines fill the fields directly. A set line has a single value, so for [Mine]=5 the 5
    // is expected as the line color, the fields it lacks take the values cross, 0, 1, 4 and empty
    // text, and the style index is 2, the zero-based position of that line in the list. Mark's
    // point style of -1 is expected as qyxpsCustom.
    const Selection rows[] = {
        {"a style", 8, "  Blue", {8, 16711680, qyxpsCircle, 0, 1, 3, ""}},
        {"the custom marker", 9, "  Mark", {9, 65280, qyxpsCustom, 2, 3, 17, "AB"}},
        {"an index no line has gives the default style", 42, "  Default", {1, 0, qyxpsCross, 0, 1, 2, ""}},
        {"0 is the default set's number", 0, "[Default]", {0, 0, qyxpsCross, 0, 1, 4, ""}},
        {"a set number counts like a style index", 5, "[Mine]", {2, 5, qyxpsCross, 0, 1, 4, ""}},
    };
    for (const Selection &row : rows) {
        SCOPED_TRACE(row.name);
        styles.setStyleIndex(row.index);
        EXPECT_EQ(styles.StyleName(), row.styleName);
        EXPECT_EQ(styles.CurrentStyle(), row.style);
        EXPECT_EQ(styles.StyleIndex(), row.style.StyleIndex);
    }
    // Style 7 is selected first so that the -1 has something to leave alone: name, color 255 and
    // width 2 must all still be Red's.
    styles.setStyleIndex(7);
    styles.setStyleIndex(-1); // changes nothing
    EXPECT_EQ(styles.StyleName(), "  Red");
    EXPECT_EQ(styles.LineColor(), 255);
    EXPECT_EQ(styles.LineWidth(), 2);
}

TEST_F(StyleSetTest, LookUpsByIndex)
{
    EXPECT_EQ(styles.MaxIndex(), 9);
    EXPECT_EQ(styles.GetPointText(9), "AB");
    EXPECT_EQ(styles.GetPointText(7), "");
    EXPECT_EQ(styles.GetPointText(5), ""); // a set
    EXPECT_EQ(styles.GetPointText(99), "");

    // Loading with no file name set still yields a default style with index 1, whereas a style set
    // that was never loaded has no lines and reports 0.
    TZavAdvStyleSet defaults(nullptr);
    defaults.LoadStyleSets();
    EXPECT_EQ(defaults.MaxIndex(), 1);
    EXPECT_EQ(defaults.GetPointText(1), "");
    TZavAdvStyleSet empty(nullptr);
    EXPECT_EQ(empty.MaxIndex(), 0);
}

// The look-ups are read once per version of the lines: every change of the lines, however it
// is made, is seen by the next look-up.
TEST_F(StyleSetTest, LookUpsFollowEveryChangeOfTheLines)
{
    // This look-up comes before the first change on purpose: it makes the style set read the lines
    // once, so a result kept from that reading would show up as a wrong answer in the rows below.
    ASSERT_EQ(styles.GetPointText(9), "AB");
    TStyleStringList &lines = *styles.SetList();
    struct Row
    {
        const char *name;
        std::function<void()> change;
        QString pointText9, pointText10;
        int maxIndex;
        QString nameOf8;
    };
    // The rows build on each other and must run in this order. Position 5 is Mark; "First" goes in
    // at position 2 with index 8, ahead of Blue, so it wins the look-up for 8 until the next row
    // removes position 2 again. The reload then drops the CD edit and the added index 10, since
    // none of it was saved.
    const Row rows[] = {
        {"a line rewritten in place", [&] { lines[5] = "  Mark=65280,-1,2,3,17,9,4,CD"; }, "CD", "", 9, "  Blue"},
        {"a line added", [&] { lines.add("  Tag=255,-1,0,1,2,10,4,EF"); }, "CD", "EF", 10, "  Blue"},
        {"a line inserted before the first with an index", [&] { lines.insert(2, "  First=0,-1,0,1,2,8,4,GH"); }, "CD",
         "EF", 10, "  First"},
        {"a line removed", [&] { lines.removeAt(2); }, "CD", "EF", 10, "  Blue"},
        {"the lines reloaded", [&] { styles.LoadStyleSets(); }, "AB", "", 9, "  Blue"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        EXPECT_EQ(styles.GetPointText(9), row.pointText9);
        EXPECT_EQ(styles.GetPointText(10), row.pointText10);
        EXPECT_EQ(styles.MaxIndex(), row.maxIndex);
        styles.setStyleIndex(8);
        EXPECT_EQ(styles.StyleName(), row.nameOf8);
    }
}

TEST_F(StyleSetTest, TheMenuHoldsEverySetAndStyleThenTheChangeItemAndTheMenusLastCommand)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Open"));
    bool closed = false;
    QAction *close = menu.addAction(QStringLiteral("Close"), [&] { closed = true; });
    close->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
    QAction change(QStringLiteral("Change Styles..."));
    styles.ChangeStylesAction = &change;
    QList<std::pair<int, QObject *>> clicks;
    // The sender is recorded along with the index, so the test can tell that the clicked action
    // itself is passed on.
    styles.OnStyleMenuClick = [&](int index, QObject *sender) { clicks.append({index, sender}); };

    // The second pass runs on the menu the first one filled. It has to find Close as the last
    // command again and must not stack up a second set of items or separators.
    for (int build = 1; build <= 2; ++build) {
        SCOPED_TRACE(build == 1 ? "first build" : "rebuilt");
        styles.CreateMenu(&menu);
        const QList<QAction *> items = menu.actions();
        EXPECT_EQ(texts(items), QStringList({"Default", "Mine", "-", "Change Styles...", "-", "Close"}));
        ASSERT_EQ(items.size(), 6);
        // The Default set holds one style and appears as a plain item carrying that style's index,
        // 1, not the set's number, 0. Mine has three styles and becomes a submenu, whose own item
        // carries the set number 5.
        EXPECT_EQ(items[0]->data().toInt(), 1);
        ASSERT_NE(items[1]->menu(), nullptr);
        EXPECT_EQ(items[1]->data().toInt(), 5);
        EXPECT_EQ(texts(items[1]->menu()->actions()), QStringList({"Red", "Blue", "Mark"}));
        // The same action objects are put back, not copies with equal texts, so shortcuts and
        // connections made by the menu's owner keep working.
        EXPECT_EQ(items[3], &change);
        EXPECT_EQ(items[5], close);
        EXPECT_EQ(items[5]->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
    }
    // The test has selected nothing yet, so these values come from the default line: index 1 and
    // fill style 2.
    EXPECT_EQ(styles.DefaultStyleIndex(), 1);
    EXPECT_EQ(styles.StyleName(), "  Default");
    EXPECT_EQ(styles.DefaultFillStyle(), 2);

    // Item 1 of the menu is Mine and item 1 of its submenu is Blue, which has index 8. The action
    // is fetched after the last build, so it belongs to the current submenu.
    QAction *blue = menu.actions()[1]->menu()->actions()[1];
    blue->trigger();
    // One click must give one call even though the menu was built twice; a handler left over from
    // the first build would make it two.
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0], std::make_pair(8, static_cast<QObject *>(blue)));
    EXPECT_EQ(styles.StyleIndex(), 8);
    EXPECT_EQ(styles.LineColor(), 16711680);
    menu.actions().last()->trigger();
    EXPECT_TRUE(closed);

    // A menu with a single command does not get it back: "Only" is gone and no separator follows
    // the change item. In the larger menu above, the last command was kept.
    QMenu bare;
    bare.addAction(QStringLiteral("Only"));
    styles.CreateMenu(&bare);
    EXPECT_EQ(texts(bare.actions()), QStringList({"Default", "Mine", "-", "Change Styles..."}));
}

TEST_F(StyleSetTest, ListsShowSetsAndStylesInFileOrder)
{
    // Names are listed without brackets or leading spaces, so the two "Default" entries differ
    // just by number: 0 is the set and 1 its style.
    QList<TStyleListItem> list;
    styles.CreateList(list);
    EXPECT_EQ(
        list,
        (QList<TStyleListItem>{{"Default", 0}, {"Default", 1}, {"Mine", 5}, {"Red", 7}, {"Blue", 8}, {"Mark", 9}}));

    QComboBox combo;
    combo.addItem(QStringLiteral("stale"));
    styles.CreateListEx(&combo);
    ASSERT_EQ(combo.count(), 6);
    // 0 marks a set and 1 a style. The same number is expected for the indent and the image, and
    // only the style rows carry item data, so choosing a set row yields no style index.
    const int indents[] = {0, 1, 0, 1, 1, 1};
    for (int i = 0; i < combo.count(); ++i) {
        SCOPED_TRACE(combo.itemText(i).toStdString());
        EXPECT_EQ(combo.itemData(i, kStyleIndentRole).toInt(), indents[i]);
        EXPECT_EQ(combo.itemData(i, kStyleImageRole).toInt(), indents[i]);
        EXPECT_EQ(combo.itemData(i).isValid(), indents[i] == 1);
    }
    EXPECT_EQ(combo.itemData(4).toInt(), 8);
}

TEST_F(StyleSetTest, TheTreeHasTheRootThenSetsWithTheirStyles)
{
    QComboBox combo;
    styles.CreateListTree(&combo);
    styles.CreateListTree(&combo); // filled again, not added to
    auto *model = qobject_cast<QStandardItemModel *>(combo.model());
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->rowCount(), 1);
    auto *root = dynamic_cast<TStyleNode *>(model->item(0));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(), "Style Sets");
    EXPECT_TRUE(root->IsGroup);
    ASSERT_EQ(root->rowCount(), 2);

    // The nodes are TStyleNode items in a standard item model, so the casts also check the node
    // type. Child 1 is the second set and its child 2 the third style, Mark, whose fields must
    // arrive in the node unmixed; its values are all different from one another for that reason.
    auto *mine = dynamic_cast<TStyleNode *>(root->child(1));
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->text(), "Mine");
    EXPECT_TRUE(mine->IsGroup);
    EXPECT_EQ(mine->StyleIndex, 5);
    ASSERT_EQ(mine->rowCount(), 3);
    auto *mark = dynamic_cast<TStyleNode *>(mine->child(2));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->text(), "Mark");
    EXPECT_FALSE(mark->IsGroup);
    EXPECT_EQ(mark->LineColor, 65280);
    EXPECT_EQ(mark->PointStyle, qyxpsCustom);
    EXPECT_EQ(mark->LineStyle, 2);
    EXPECT_EQ(mark->LineWidth, 3);
    EXPECT_EQ(mark->FillStyle, 17);
    EXPECT_EQ(mark->StyleIndex, 9);
    EXPECT_EQ(mark->PointText, "AB");
    EXPECT_EQ(root->child(0)->rowCount(), 1);
}

TEST_F(StyleSetTest, ASaveWithoutAFileNameKeepsTheLinesAndWritesNothing)
{
    const QString previous = QDir::currentPath();
    // A write to a relative or bare name would land in the current folder. Making that the test's
    // own folder lets the comparison of folder entries catch it.
    QDir::setCurrent(dir.path());
    styles.OnMessage = nullptr; // a failure would reach the test
    styles.SetList()->add("  Edited=1");
    const QStringList edited = styles.SetList()->lines();
    const QStringList before = folderEntries(dir.path());
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared, writing off" : "not shared");
        styles.ShareStyles = shared;
        // Cleared on each pass, so the second pass also starts without a name whatever the first
        // one left there.
        styles.StyleFile.clear();
        EXPECT_NO_THROW(styles.SaveStyleSets());
        EXPECT_EQ(styles.SetList()->lines(), edited);
        EXPECT_EQ(folderEntries(dir.path()), before);
    }
    // The checks in the loop do not abort the test, so this line is reached even when they fail,
    // and the process is not left in a folder that is about to be deleted.
    QDir::setCurrent(previous);
}

TEST_F(StyleSetTest, ASharedFileThatMayNotBeWrittenIsOnlyReloaded)
{
    styles.ShareStyles = true;
    styles.AllowWriting = false;
    styles.SetList()->add("  Edited=1");
    styles.SaveStyleSets();
    EXPECT_EQ(readBytes(styles.StyleFile), kFile);
    EXPECT_FALSE(QFile::exists(dir.filePath("shared/StyleSets.~ini")));
    // Six lines means the added seventh was dropped by the reload. The point style of Mark shows
    // as 12 because loading turns the -1 in the file into 12 in the list.
    EXPECT_EQ(styles.SetList()->count(), 6);
    EXPECT_EQ(styles.SetList()->lines().last(), "  Mark=65280,12,2,3,17,9,4,AB");

    styles.AllowWriting = true;
    styles.SetList()->add("  Edited=1");
    styles.SaveStyleSets();
    // Mark is 12 in the list, yet the file keeps its -1: a line the user did not touch is left as
    // the file has it, and just the new line is added.
    EXPECT_EQ(readBytes(styles.StyleFile), kFile + "  Edited=1\r\n");
}

TEST_F(StyleSetTest, ASaveFailureIsReportedUnderItsCaption)
{
    // A folder with something in it sits where the old backup file would be, so deleting it as a
    // file fails with EISDIR. That happens for root as well, which a test based on permissions
    // could not rely on.
    QDir(dir.path()).mkpath("shared/StyleSets.~ini/inside");
    styles.SaveStyleSets();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Save Style Sets");
    EXPECT_EQ(messages[0].text,
              "Unable to delete old backup file - " + dir.filePath("shared/StyleSets.~ini") + " - Error " +
                  QString::number(EISDIR) + ": " + qt_error_string(EISDIR));
    EXPECT_EQ(messages[0].type, rtl::TMsgDlgType::mtError);

    styles.OnMessage = nullptr;
    EXPECT_THROW(styles.SaveStyleSets(), StyleFileError);
}

// Two estimators share the style-sets file, each with the sets as their session read them: a
// style or set one adds, changes or deletes survives the other's save a moment later, and what
// neither touched stays as it was.
TEST_F(StyleSetTest, AColleaguesSaveKeepsTheStylesAnotherSessionSaved)
{
    struct Row
    {
        const char *name;
        std::function<void(TStyleStringList &)> first, second;
        QByteArray expected;
    };
    // Positions refer to the lines of kFile. In the first row Green goes in at 4, between Red and
    // Blue, and must keep that place in the saved file while Black ends up last. In the second row
    // Red's width goes from 2 to 5.
    const Row rows[] = {
        {"each adds a style to one set",
         [](TStyleStringList &l) { l.insert(4, QStringLiteral("  Green=65280,0,0,1,3,10,4,")); },
         [](TStyleStringList &l) { l.add(QStringLiteral("  Black=0,0,0,1,3,11,4,")); },
         "[Default]=0\r\n  Default=0,0,0,1,2,1\r\n[Mine]=5\r\n  Red=255,0,0,2,1,7,4,\r\n"
         "  Green=65280,0,0,1,3,10,4,\r\n  Blue=16711680,3,0,1,3,8,4,\r\n  Mark=65280,-1,2,3,17,9,4,AB\r\n"
         "  Black=0,0,0,1,3,11,4,\r\n"},
        {"one changes a style, the other deletes another and adds a set",
         [](TStyleStringList &l) { l[3] = QStringLiteral("  Red=255,0,0,5,1,7,4,"); },
         [](TStyleStringList &l) {
             // Position 4 is Blue in this session's list. The list still has Red with the old
             // width 2, and saving it must not put that back over the 5 the first session saved.
             l.removeAt(4);
             l.add(QStringLiteral("[Site]=6"));
             l.add(QStringLiteral("  Fence=0,0,0,1,3,12,4,"));
         },
         "[Default]=0\r\n  Default=0,0,0,1,2,1\r\n[Mine]=5\r\n  Red=255,0,0,5,1,7,4,\r\n"
         "  Mark=65280,-1,2,3,17,9,4,AB\r\n[Site]=6\r\n  Fence=0,0,0,1,3,12,4,\r\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        writeBytes(styles.StyleFile, kFile);
        styles.LoadStyleSets();
        // Loaded before either session saves, so the colleague's list knows nothing of the first
        // save. This object has no message handler, so a failed save would throw and fail the
        // test.
        TZavAdvStyleSet colleague(nullptr);
        colleague.StyleFile = styles.StyleFile;
        colleague.LoadStyleSets();
        row.first(*styles.SetList());
        styles.SaveStyleSets();
        row.second(*colleague.SetList());
        colleague.SaveStyleSets();
        EXPECT_EQ(readBytes(styles.StyleFile).toStdString(), row.expected.toStdString());
        EXPECT_TRUE(messages.empty());
        // Nothing but the file and its backup may remain, so a temporary or lock file left by a
        // save fails here.
        EXPECT_EQ(folderEntries(dir.filePath("shared")),
                  QStringList({QStringLiteral("StyleSets.ini"), QStringLiteral("StyleSets.~ini")}));
    }
}

// The team's style-sets file (the owner's, of the team's group, mode 0664) in a folder of the
// team's: a member saves a style as that user, and the file keeps its group and mode, so the
// owner still saves it afterwards; the member becomes its owner.
TEST_F(StyleSetTest, AMembersSaveKeepsTheStyleSetsFilesGroupAndMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "makes two users and a group: run as root";
    TestUsers users;
    const std::optional<gid_t> team = users.addGroup("sty");
    ASSERT_TRUE(team) << "groupadd failed";
    const std::optional<TestUser> owner = users.addUser("styown", {TestUsers::uniqueName("sty")});
    const std::optional<TestUser> member = users.addUser("stymem", {TestUsers::uniqueName("sty")});
    ASSERT_TRUE(owner && member) << "useradd failed";
    const QByteArray folder = QFile::encodeName(dir.filePath("shared"));
    // Group write on the folder is what lets a member create and replace files in it, since the
    // folder's owner is root.
    ASSERT_EQ(::chown(folder.constData(), 0, *team), 0);
    ASSERT_EQ(::chmod(folder.constData(), 0775), 0);
    // QTemporaryDir makes its folder accessible to its owner alone. Without this the two users
    // could not even pass through it to reach the shared folder.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QByteArray file = QFile::encodeName(styles.StyleFile);
    ASSERT_EQ(::chown(file.constData(), owner->Uid, *team), 0);
    ASSERT_EQ(::chmod(file.constData(), 0664), 0);

    struct Step
    {
        const char *name;
        const TestUser &by;
        QString style;
    };
    const Step steps[] = {{"the member saves", *member, QStringLiteral("  ByMember=0,0,0,1,3,10,4,")},
                          {"the owner saves again", *owner, QStringLiteral("  ByOwner=0,0,0,1,3,11,4,")}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // The save runs in a child process because giving up root cannot be undone in the test
        // itself, which needs it for the next step and for cleaning up the users.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Exit code 2 means the user could not be changed, 1 that the save reported a failure,
            // 0 success. _exit skips destructors, so the child does not remove the temporary
            // folder or the users the parent still needs.
            if (!BecomeUser(step.by))
                _exit(2);
            TZavAdvStyleSet session(nullptr);
            session.StyleFile = styles.StyleFile;
            session.LoadStyleSets();
            bool failed = false;
            session.OnMessage = [&failed](const QString &, const QString &, rtl::TMsgDlgType, rtl::TMsgDlgButtons, int,
                                          rtl::TMsgDlgBtn, int &, QObject *) { failed = true; };
            session.SetList()->add(step.style);
            session.SaveStyleSets();
            _exit(failed ? 1 : 0);
        }
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the save failed";
        struct stat st = {};
        ASSERT_EQ(::stat(file.constData(), &st), 0);
        EXPECT_EQ(st.st_gid, *team);
        // The mask drops the file type bits. A file newly created under a umask of 022 would be
        // 0644, so 0664 shows that the mode was carried over.
        EXPECT_EQ(st.st_mode & 07777, 0664u);
        // The owner changing with each save shows that the file is replaced by a new one, not
        // rewritten in place, which is why group and mode have to be carried over at all.
        EXPECT_EQ(st.st_uid, step.by.Uid);
    }
    // The owner's session loaded after the member had saved, so both styles must be present at the
    // end.
    const QByteArray saved = readBytes(styles.StyleFile);
    EXPECT_TRUE(saved.contains("  ByMember=") && saved.contains("  ByOwner=")) << saved.constData();
}

TEST_F(StyleSetTest, BackupAndRestoreKeepTheReplacedFile)
{
    const QString backup = dir.filePath("local/Brennaveld/Scribvane XL/StyleSets.ini");
    EXPECT_EQ(TZavAdvStyleSet::BackupFileName(), backup);

    // No backup has been made yet. This is reported as information, not as an error, and the
    // restore goes no further.
    styles.RestoreStyles();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Restore Styles");
    EXPECT_EQ(messages[0].text, "Backup file " + backup + " does not exist.");
    EXPECT_EQ(messages[0].type, rtl::TMsgDlgType::mtInformation);

    styles.BackupStyles();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].caption, "Backup Style Sets");
    EXPECT_EQ(messages[1].text, "Styles are backed up in " + backup + ".");
    EXPECT_EQ(messages[1].type, rtl::TMsgDlgType::mtInformation);
    // The backup has the bytes of the file, with Mark's -1, and not the loaded list, where that
    // value is 12.
    EXPECT_EQ(readBytes(backup), kFile);

    // Written to disk without loading it, so the list and the file differ until the restore brings
    // both back to the backup's content.
    const QByteArray edited = "[Default]=0\r\n  Default=255,0,0,1,2,1\r\n";
    writeBytes(styles.StyleFile, edited);
    styles.RestoreStyles();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2].caption, "Restore Styles");
    EXPECT_EQ(messages[2].text, "Styles have been restored from " + backup + ".");
    EXPECT_EQ(readBytes(styles.StyleFile), kFile);
    EXPECT_EQ(readBytes(dir.filePath("shared/StyleSets.~ini")), edited);
    EXPECT_FALSE(QFile::exists(dir.filePath("shared/StyleSets.tmp")));
    EXPECT_EQ(styles.SetList()->lines().last(), "  Mark=65280,12,2,3,17,9,4,AB");
}

TEST_F(StyleSetTest, BackupAndRestoreFailuresAreReported)
{
    // The backup must exist first, or the restore would stop at the missing backup and never reach
    // the copy that is to fail.
    styles.BackupStyles();
    messages.clear();
    // The style-sets file's folder is a regular file: nothing can be written there.
    writeBytes(dir.filePath("blocked"), "x");
    styles.StyleFile = dir.filePath("blocked/StyleSets.ini");
    styles.RestoreStyles();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Restore Styles");
    // ENOTDIR is the system's answer when a part of the path, here "blocked", is not a folder. The
    // message names both ends of the copy.
    EXPECT_EQ(messages[0].text,
              "Unable to copy backup file " + TZavAdvStyleSet::BackupFileName() + " to " + styles.StyleFile +
                  " - Error " + QString::number(ENOTDIR) + ": " + qt_error_string(ENOTDIR));
    EXPECT_EQ(messages[0].type, rtl::TMsgDlgType::mtError);

    styles.OnMessage = nullptr;
    EXPECT_THROW(styles.RestoreStyles(), StyleFileError);
}

TEST_F(StyleSetTest, ASharedFileThatMayNotBeWrittenIsNotRestored)
{
    styles.BackupStyles();
    messages.clear();
    const QByteArray edited = "[Default]=0\r\n  Default=255,0,0,1,2,1\r\n";
    writeBytes(styles.StyleFile, edited);
    // AllowWriting is left at its initial value, which does not permit writing. A backup exists,
    // so the refusal comes from the sharing rule and is reported as a warning.
    styles.ShareStyles = true;
    styles.RestoreStyles();
    EXPECT_EQ(readBytes(styles.StyleFile), edited);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Restore Styles");
    EXPECT_EQ(messages[0].type, rtl::TMsgDlgType::mtWarning);
}

namespace {

// Stands in for the editor: records how it was opened and answers as scripted.
class ScriptedEditor : public StyleSetEditor
{
public:
    // Holds both the answers the editor is to give and what it was opened with, outside the
    // editor, so a test can read it after Execute has returned.
    struct Script
    {
        bool ok = true;
        int selected = -1;
        bool changed = false;
        std::function<void(ScriptedEditor &)> whileOpen;
        TStyleStringList *list = nullptr;
        // -2 is neither a style index nor the -1 used for no style, so an editor that was never
        // initialized cannot pass for one opened at some style.
        int openedAt = -2;
        bool allowEdit = true;
        bool ran = false;
    };
    explicit ScriptedEditor(Script &script) : m_script(script) { }
    void Initialize(TStyleStringList *list, int styleIndex, bool allowEdit) override
    {
        m_script.list = list;
        m_script.openedAt = styleIndex;
        m_script.allowEdit = allowEdit;
    }
    bool run() override
    {
        m_script.ran = true;
        if (m_script.whileOpen)
            m_script.whileOpen(*this);
        return m_script.ok;
    }
    // -1 stands for a set being selected in the editor, in which case the style set keeps its
    // present style.
    int StyleIndex() const override { return m_script.selected; }
    bool StylesChanged() const override { return m_script.changed; }

private:
    Script &m_script;
};

// Replaces just the creation of the editor, so Execute itself runs as it does in the program,
// without a window.
class EditableStyleSet : public TZavAdvStyleSet
{
public:
    using TZavAdvStyleSet::TZavAdvStyleSet;
    ScriptedEditor::Script script;

protected:
    std::unique_ptr<StyleSetEditor> CreateEditor() override { return std::make_unique<ScriptedEditor>(script); }
};

// Style sets over their own file with style 7 selected, run with a scripted editor.
class StyleSetEditing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv(shell::kFoldersRootVariable, QFile::encodeName(dir.path()));
        styles.StyleFile = dir.filePath("StyleSets.ini");
        writeBytes(styles.StyleFile, kFile);
        styles.LoadStyleSets();
        styles.setStyleIndex(7);
    }
    void TearDown() override { qunsetenv(shell::kFoldersRootVariable); }

    QTemporaryDir dir;
    EditableStyleSet styles{nullptr};
};

} // namespace

TEST_F(StyleSetEditing, AnEditorThatCannotSaveOpensReadOnly)
{
    struct Row
    {
        const char *name;
        bool share, allowWriting, editable;
    };
    const Row rows[] = {
        {"not shared", false, false, true},
        {"shared and writable", true, true, true},
        {"shared, writing off", true, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        styles.ShareStyles = row.share;
        styles.AllowWriting = row.allowWriting;
        // Assigning a fresh script clears ran and openedAt, so values from the previous row cannot
        // satisfy this one.
        styles.script = {};
        styles.script.ok = false;
        EXPECT_FALSE(styles.Execute());
        EXPECT_TRUE(styles.script.ran);
        // The editor gets the style set's own list, not a copy, so edits made in it are already in
        // the lines that a save then writes.
        EXPECT_EQ(styles.script.list, styles.SetList());
        EXPECT_EQ(styles.script.openedAt, 7);
        EXPECT_EQ(styles.script.allowEdit, row.editable);
    }
}

TEST_F(StyleSetEditing, OkSelectsTheEditorsStyleAndSavesOnlyChanges)
{
    styles.script.selected = -1; // a set was selected: the style stays
    styles.script.whileOpen = [](ScriptedEditor &) {};
    EXPECT_TRUE(styles.Execute());
    EXPECT_EQ(styles.StyleIndex(), 7);
    // A save moves the previous file to ".~ini", so its absence shows that OK without changes
    // wrote nothing.
    EXPECT_FALSE(QFile::exists(dir.filePath("StyleSets.~ini")));

    styles.script = {};
    styles.script.selected = 9;
    styles.script.changed = true;
    styles.script.whileOpen = [this](ScriptedEditor &) { styles.SetList()->add("  New=255,0,0,1,3,10,4,"); };
    EXPECT_TRUE(styles.Execute());
    EXPECT_EQ(styles.StyleIndex(), 9);
    EXPECT_EQ(readBytes(styles.StyleFile), kFile + "  New=255,0,0,1,3,10,4,\r\n");
    EXPECT_EQ(readBytes(dir.filePath("StyleSets.~ini")), kFile);

    // The style sets' own editor is the style-set dialog; Cancel there is no OK.
    TZavAdvStyleSet plain(nullptr);
    plain.setINIFile(dir.filePath("settings.ini"));
    // Set up before Execute, which does not return until the dialog is closed; the click has to be
    // waiting by then.
    whenModal<TdlgAdvStyleSet>([](TdlgAdvStyleSet *form) { form->btnCancel->click(); });
    EXPECT_FALSE(plain.Execute());
    EXPECT_EQ(plain.Form(), nullptr);
}

TEST_F(StyleSetEditing, TheEditorsBackupAndRestoreButtonsReachTheStyleSets)
{
    QStringList captions;
    styles.OnMessage = [&](const QString &caption, const QString &, rtl::TMsgDlgType, rtl::TMsgDlgButtons, int,
                           rtl::TMsgDlgBtn, int &, QObject *) { captions << caption; };
    styles.script.ok = false;
    // Execute must have connected both callbacks before run is called. Backup comes first so that
    // the restore finds a file to bring back.
    styles.script.whileOpen = [](ScriptedEditor &editor) {
        editor.OnBackup(nullptr);
        editor.OnRestore(nullptr);
    };
    styles.Execute();
    EXPECT_EQ(captions, QStringList({"Backup Style Sets", "Restore Styles"}));
    // The restore kept the file it replaced, which shows that it went through although the editor
    // itself was cancelled.
    EXPECT_EQ(readBytes(dir.filePath("StyleSets.~ini")), kFile);
}

TEST(StyleSetDrawList, ChangeStyleCopiesTheSelectedStyleIntoTheDrawList)
{
    QTemporaryDir dir;
    // Held by pointer so that it can be destroyed while the draw list is still in use, as the end
    // of the test does.
    auto styles = std::make_unique<TZavAdvStyleSet>(nullptr);
    styles->StyleFile = dir.filePath("StyleSets.ini");
    writeBytes(styles->StyleFile, kFile);
    styles->LoadStyleSets();

    TZavAdvDrawListN draw;
    draw.setDrawingFileInfo("/plans/A-101.tif", 1, 100, 100, 3400, 4400);
    draw.setSRC("Sheet1!$A$1");
    draw.setStyleControl(styles.get());
    draw.UseStyles = true;
    EXPECT_EQ(draw.ChangeStyle(9), 1);
    EXPECT_EQ(styles->StyleIndex(), 9);
    // The pointer is kept across the next ChangeStyle, which must update this same cell list; the
    // values expected here are Mark's.
    TZavCustomCellList *cells = draw.CurrentCellList();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->LineColor(), 65280);
    EXPECT_EQ(cells->PointStyle(), qyxpsCustom);
    EXPECT_EQ(cells->LineStyle(), 2);
    EXPECT_EQ(cells->LineWidth(), 3);
    EXPECT_EQ(cells->FillStyle(), 17);
    EXPECT_EQ(draw.DrawingListOS()->Style(), 9);

    EXPECT_EQ(draw.ChangeStyle(42), 1); // unknown: the default style
    EXPECT_EQ(cells->LineColor(), 0);
    EXPECT_EQ(cells->FillStyle(), 2);

    // The draw list must notice that its style control is gone and return null for it. ChangeStyle
    // still returns 1 then, so the caller gets the same answer with or without a control.
    styles.reset();
    EXPECT_EQ(draw.StyleControl(), nullptr);
    EXPECT_EQ(draw.ChangeStyle(7), 1);
}
