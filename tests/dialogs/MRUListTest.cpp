// Invariants: the recent-items list keeps entries most recent first, unique without regard to
// case (the first spelling kept) and at most Maximum long; its menu entries are numbered in
// list order and placed at the end of a menu with children or before a childless item; long
// captions lose their leading folders to "..."; the list survives a save and load.
#include "dialogs/MRUList.h"
#include "platform/registry/RegistryStore.h"

#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives 7 pixels a character so that the expected captions do not depend on an installed font: an
// 18-character path is 126 wide.
int fakeWidth(const QString &s)
{
    return 7 * static_cast<int>(s.size());
}

// Writes a separator as "-", so one list comparison checks the order, the texts and the place of
// the separator together.
QStringList texts(const QList<QAction *> &actions)
{
    QStringList out;
    for (QAction *a : actions)
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

} // namespace

TEST(MRUList, EntriesAreUniqueMostRecentFirstAndCapped)
{
    TMRUFileList mru(nullptr);
    // A list with AutoSave on writes itself when destroyed; this one has neither a Store nor an
    // AutoSaveName to write to.
    mru.AutoSave = false;
    // The strings go in one after the other, each at the top, so the last one given ends up first.
    // Five entries also fill the default Maximum, which the later steps rely on.
    mru.AddStrings({"C:\\a.pdf", "C:\\b.pdf", "C:\\c.pdf", "C:\\d.pdf", "C:\\e.pdf"});
    EXPECT_EQ(mru.Items(), (QStringList{"C:\\e.pdf", "C:\\d.pdf", "C:\\c.pdf", "C:\\b.pdf", "C:\\a.pdf"}));
    // A match in another case moves the stored entry to the top instead of adding a sixth, leaving
    // c, e, d, b, a.
    mru.AddItem(QStringLiteral("c:\\C.PDF"));
    EXPECT_EQ(mru.Items().first(), QStringLiteral("C:\\c.pdf"));
    EXPECT_EQ(mru.Items().size(), 5);
    // A real sixth entry pushes out the oldest, a.pdf.
    mru.AddItem(QStringLiteral("C:\\f.pdf"));
    EXPECT_EQ(mru.Items(), (QStringList{"C:\\f.pdf", "C:\\c.pdf", "C:\\e.pdf", "C:\\d.pdf", "C:\\b.pdf"}));
    // Inserting in the middle also drops from the end: f, c, g, e, d, with b.pdf gone.
    mru.InsertItem(2, QStringLiteral("C:\\g.pdf"));
    EXPECT_EQ(mru.Items()[2], QStringLiteral("C:\\g.pdf"));
    EXPECT_EQ(mru.Items().size(), 5);
    mru.ReplaceItem(QStringLiteral("C:\\G.pdf"), QStringLiteral("C:\\h.pdf"));
    EXPECT_EQ(mru.Items()[2], QStringLiteral("C:\\h.pdf"));
    mru.RemoveItem(QStringLiteral("c:\\h.pdf"));
    EXPECT_EQ(mru.Items().size(), 4);
    // Lowering the limit trims the list at once, without waiting for the next addition.
    mru.setMaximum(2);
    EXPECT_EQ(mru.Items(), (QStringList{"C:\\f.pdf", "C:\\c.pdf"}));
}

TEST(MRUList, EntriesGoBeforeAChildlessItem)
{
    QMenu file;
    file.addAction(QStringLiteral("Open"));
    QAction *exit = file.addAction(QStringLiteral("Exit"));
    TMRUFileList mru(nullptr);
    mru.AutoSave = false;
    // With a width of 0 the captions stay whole, so the menu texts can be compared with full
    // paths.
    mru.setMaxCaptionWidth(0);
    mru.setFileMenu(exit);
    mru.AddStrings({"C:\\Plans\\b.pdf", "C:\\Plans\\a.pdf"});
    EXPECT_EQ(texts(file.actions()), (QStringList{"Open", "-", "&1 C:\\Plans\\a.pdf", "&2 C:\\Plans\\b.pdf", "Exit"}));
    EXPECT_EQ(mru.ADDMenu(), &file);
    // Takes the entries and their separator out of the menu, leaving the menu as it was before the
    // list was attached.
    mru.RemoveAllItems();
    EXPECT_EQ(texts(file.actions()), (QStringList{"Open", "Exit"}));
    EXPECT_EQ(mru.Items().size(), 2); // the list itself is kept
}

TEST(MRUList, EntriesGoAtTheEndOfAMenuWithChildrenOrIntoASubmenu)
{
    QMenu bar;
    QMenu *recent = bar.addMenu(QStringLiteral("Recent"));
    recent->addAction(QStringLiteral("Clear"));
    TMRUFileList mru(nullptr);
    mru.AutoSave = false;
    mru.setMaxCaptionWidth(0);
    mru.setInsertSeparator(false);
    // The action passed here owns a menu, so the entries go inside that menu, after "Clear", and
    // not beside the action.
    mru.setFileMenu(recent->menuAction());
    mru.AddItem(QStringLiteral("x.pdf"));
    EXPECT_EQ(texts(recent->actions()), (QStringList{"Clear", "&1 x.pdf"}));
    // Switching the mode rebuilds the menu at once: the entry moves from "Recent" into a new
    // submenu that takes its place after "Clear".
    mru.setUseSubmenu(true);
    ASSERT_EQ(recent->actions().size(), 2);
    QMenu *sub = recent->actions()[1]->menu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->title(), QStringLiteral("Reopen"));
    EXPECT_EQ(texts(sub->actions()), (QStringList{"&1 x.pdf"}));
    EXPECT_EQ(mru.ADDMenu(), sub);
}

TEST(MRUList, LongCaptionsLoseTheirMiddleFolders)
{
    struct Case
    {
        const char *path;
        int width;
        const char *expected;
    };
    // At 7 a character the full Tower path is 35 * 7 = 245. Without Projects and Tower it is 24 *
    // 7 = 168, which fits 200 but not 120; without Level 2 it is 112, which does not fit 70, so
    // the bare name of 63 is left. Keeping Tower would give 210, already too wide for 200.
    const Case cases[] = {
        {"C:\\Plans\\A-101.pdf", 200, "C:\\Plans\\A-101.pdf"},
        {"C:\\Projects\\Tower\\Level 2\\A-201.pdf", 200, "C:\\...\\Level 2\\A-201.pdf"},
        {"C:\\Projects\\Tower\\Level 2\\A-201.pdf", 120, "C:\\...\\A-201.pdf"},
        {"C:\\Projects\\Tower\\Level 2\\A-201.pdf", 70, "A-201.pdf"},
        {"/home/est/plans/site/A-1.pdf", 120, "/.../site/A-1.pdf"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MinimizeName(QString::fromUtf8(c.path), fakeWidth, c.width), QString::fromUtf8(c.expected)) << c.path;

    QMenu file;
    QAction *exit = file.addAction(QStringLiteral("Exit"));
    TMRUFileList mru(nullptr);
    mru.AutoSave = false;
    mru.CaptionWidth = fakeWidth;
    mru.setInsertSeparator(false);
    mru.setFileMenu(exit);
    mru.AddItem(QStringLiteral("C:\\Projects\\Tower\\Level 2\\A-201.pdf"));
    EXPECT_EQ(file.actions()[0]->text(), QStringLiteral("C:\\...\\Level 2\\A-201.pdf"));
    // The full path with its number stays in FullCaption when the visible text is shortened.
    EXPECT_EQ(static_cast<TMRUMenuItem *>(file.actions()[0])->FullCaption,
              QStringLiteral("&1 C:\\Projects\\Tower\\Level 2\\A-201.pdf"));
}

TEST(MRUList, ClickingAnEntryReportsAndRemovesIt)
{
    QMenu file;
    QAction *exit = file.addAction(QStringLiteral("Exit"));
    TMRUFileList mru(nullptr);
    mru.AutoSave = false;
    mru.setFileMenu(exit);
    mru.AddStrings({"b.pdf", "a.pdf"});
    QStringList clicked;
    mru.OnMRUItemClick = [&](QObject *sender, const QString &name) {
        EXPECT_NE(qobject_cast<TMRUMenuItem *>(sender), nullptr);
        clicked << name;
    };
    mru.AddedActions()[2]->trigger(); // separator, a, b
    EXPECT_EQ(clicked, QStringList{QStringLiteral("b.pdf")});
    EXPECT_EQ(mru.Items(), QStringList{QStringLiteral("a.pdf")});
    mru.RemoveOnClick = false;
    // The actions are fetched again because the first click removed b.pdf from the menu; a.pdf
    // follows the separator at index 1.
    mru.AddedActions()[1]->trigger();
    EXPECT_EQ(mru.Items(), QStringList{QStringLiteral("a.pdf")});
}

TEST(MRUList, SavesAndLoadsThroughTheRegistry)
{
    QTemporaryDir dir;
    // Declared outside the inner block because the first list still writes to the store while it
    // is being destroyed.
    reg::RegistryStore store(dir.filePath(QStringLiteral("registry.json")));
    {
        TMRUFileList mru(nullptr);
        mru.Store = &store;
        mru.AutoSaveName = QStringLiteral("Software\\Brennaveld\\Open");
        // The "=" inside a file name checks that it is not taken for the end of a value name.
        mru.AddStrings({"C:\\x=y.pdf", "C:\\b.pdf", "C:\\a.pdf"});
    } // AutoSave writes on destruction
    QStringList names;
    ASSERT_TRUE(
        store.valueNames(reg::HKEY_CURRENT_USER, QStringLiteral("Software\\Brennaveld\\Open\\MRU Items"), names));
    EXPECT_EQ(names, (QStringList{"F0", "F1", "F2"}));
    TMRUFileList loaded(nullptr);
    loaded.AutoSave = false;
    loaded.Store = &store;
    EXPECT_FALSE(loaded.Load()); // no name: nothing changes
    loaded.AutoSaveName = QStringLiteral("Software\\Brennaveld\\Open");
    EXPECT_TRUE(loaded.Load());
    // Loading keeps the saved order; it does not reverse it as adding the strings one by one
    // would.
    EXPECT_EQ(loaded.Items(), (QStringList{"C:\\a.pdf", "C:\\b.pdf", "C:\\x=y.pdf"}));
}
