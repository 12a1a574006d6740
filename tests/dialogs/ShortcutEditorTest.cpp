// Invariants: a shortcut code is the virtual key plus 8192 Shift, 16384 Ctrl and 32768 Alt, and
// maps to and from Qt's key sequences and to its text both ways; the capture field takes the
// key pressed with the modifiers of the dialog's toggles, never the keyboard's; a shortcut
// another command has, or a reserved one, is refused with its message; OK assigns the listed
// shortcuts to the commands and Cancel leaves them all.
#include "TestSupport.h"
#include "dialogs/AdvShortcutEditor.h"

#include <QTemporaryDir>
#include <QTest>

TEST(ShortcutCodes, CodesTextsAndKeySequences)
{
    struct Row
    {
        const char *name;
        TShortCut code;
        QString text;
        QKeySequence keys;
    };
    // The bits and the text order differ: 0xE041 is 0x8000 Alt, 0x4000 Ctrl and 0x2000 Shift over
    // 0x41, but it is written Ctrl, Alt, Shift. Function keys count on from 0x70, so F24 is 0x70 +
    // 23 = 0x87.
    const Row rows[] = {
        {"a letter", 0x53, "S", QKeySequence(Qt::Key_S)},
        {"Ctrl", 0x4053, "Ctrl+S", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"all three modifiers in their order", 0xE041, "Ctrl+Alt+Shift+A",
         QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_A)},
        {"a digit", 0x8031, "Alt+1", QKeySequence(Qt::ALT | Qt::Key_1)},
        {"a function key", 0x2070, "Shift+F1", QKeySequence(Qt::SHIFT | Qt::Key_F1)},
        {"F24", 0x87, "F24", QKeySequence(Qt::Key_F24)},
        {"backspace", 0x08, "BkSp", QKeySequence(Qt::Key_Backspace)},
        {"enter", 0x0D, "Enter", QKeySequence(Qt::Key_Return)},
        {"escape", 0x1B, "Esc", QKeySequence(Qt::Key_Escape)},
        {"space", 0x20, "Space", QKeySequence(Qt::Key_Space)},
        {"page up", 0x21, "PgUp", QKeySequence(Qt::Key_PageUp)},
        {"page down", 0x22, "PgDn", QKeySequence(Qt::Key_PageDown)},
        {"arrows", 0x4025, "Ctrl+Left", QKeySequence(Qt::CTRL | Qt::Key_Left)},
        {"insert", 0x2D, "Ins", QKeySequence(Qt::Key_Insert)},
        {"delete", 0xC02E, "Ctrl+Alt+Del", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Delete)},
        {"keypad", 0x6B, "Num +", QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)},
        {"punctuation", 0xBC, ",", QKeySequence(Qt::Key_Comma)},
        {"no shortcut", 0, "", QKeySequence()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ShortCutToText(row.code), row.text);
        EXPECT_EQ(ShortCutToKeySequence(row.code), row.keys);
        // The way back is checked from the same rows, so a key missing from one direction of the
        // mapping shows up even when the other is right.
        EXPECT_EQ(ShortCutFromKeySequence(row.keys), row.code);
    }
    // 0x4000 is Ctrl with no key under it. The text is empty as a whole, not "Ctrl+".
    EXPECT_EQ(ShortCutToText(0x4000), QString()) << "a key without a name gives no text";
    // Qt reports Shift with 1 as an exclamation mark, so the symbol has to be turned back into its
    // key: 0x2000 + 0x31 = 0x2031.
    EXPECT_EQ(ShortCutFromKeySequence(QKeySequence(Qt::SHIFT | Qt::Key_Exclam)), scShift | 0x31)
        << "a shifted symbol is its key";
}

TEST(ShortcutCapture, TheTogglesNotTheKeyboardGiveTheModifiers)
{
    TZavShortcutEditor field;
    QList<TShortCut> reported;
    field.OnShortCutChange = [&](TShortCut s, QObject *) { reported << s; };
    struct Row
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers held;
        bool forceCtrl, forceShift, forceAlt;
        TShortCut captured;
    };
    // The held modifiers go in with the key event and the toggles are fields of the editor. F5
    // with the Shift and Alt toggles is 0x2000 + 0x8000 + 0x74 = 0xA074.
    const Row rows[] = {
        {"Ctrl held, toggle off: S alone", Qt::Key_S, Qt::ControlModifier, false, false, false, 0x53},
        {"toggle on: Ctrl with S", Qt::Key_S, Qt::NoModifier, true, false, false, 0x4053},
        {"Shift and Alt toggles", Qt::Key_F5, Qt::NoModifier, false, true, true, 0xA074},
        {"a shifted digit is the digit", Qt::Key_Exclam, Qt::ShiftModifier, false, false, false, 0x31},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        field.ForceCtrl = row.forceCtrl;
        field.ForceShift = row.forceShift;
        field.ForceAlt = row.forceAlt;
        // In the last row Shift is held and its toggle is off, so the symbol is mapped to the
        // digit key and the Shift is dropped: 0x31, not 0x2031.
        QTest::keyClick(&field, row.key, row.held);
        EXPECT_EQ(field.ShortCut(), row.captured);
        EXPECT_EQ(field.text(), ShortCutToText(row.captured));
        EXPECT_EQ(reported.last(), row.captured);
    }
    const qsizetype before = reported.size();
    // Pressing Ctrl or Shift on its own sends a key event too. Taking it as a shortcut would
    // overwrite the captured key as soon as a modifier is touched.
    QTest::keyClick(&field, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(reported.size(), before) << "modifier keys alone are ignored";
}

TEST(ShortcutCapture, TheChangeDialogsToggles)
{
    ScopedScreen screen(96);
    QTemporaryDir dir;
    TdlgAdvShortcutChange change;
    change.setINIFile(dir.filePath(QStringLiteral("settings.ini")));
    change.setShortCut(0x4053);
    whenModal<TdlgAdvShortcutChange>([](TdlgAdvShortcutChange *f) {
        EXPECT_TRUE(f->btnCtrl->isChecked());
        EXPECT_FALSE(f->btnShift->isChecked());
        // A toggle changes the captured shortcut at once, without a new key press: 0x4053 + 0x2000
        // = 0x6053.
        f->btnShift->click();
        EXPECT_EQ(f->ShortCut(), 0x6053);
        EXPECT_EQ(f->edtShortCut->text(), QStringLiteral("Ctrl+Shift+S"));
        QTest::keyClick(f->edtShortCut, Qt::Key_P);
        EXPECT_EQ(f->ShortCut(), 0x6050) << "the toggles stay with a new key";
        // A Qt dialog closes on Escape by default, so the capture field has to take the key before
        // the dialog sees it.
        QTest::keyClick(f->edtShortCut, Qt::Key_Escape);
        EXPECT_TRUE(f->isVisible()) << "Escape is a key to capture, not Cancel";
        // Clearing resets the toggles as well as the code; otherwise the next key would silently
        // get the old modifiers.
        f->btnClear->click();
        EXPECT_EQ(f->ShortCut(), 0);
        EXPECT_EQ(f->edtShortCut->text(), QString());
        EXPECT_FALSE(f->btnCtrl->isChecked());
        f->btnOK->click();
    });
    EXPECT_EQ(change.exec(), rtl::mrOk);
}

namespace {

// The action is a child of the list, which owns and deletes it. Category and tag travel as dynamic
// properties, since QAction has no fields for them.
QAction *action(QObject *list, const QString &text, const QKeySequence &keys, const QString &category = {}, int tag = 0)
{
    auto *a = new QAction(text, list);
    a->setShortcut(keys);
    a->setProperty(kActionCategoryProperty, category);
    a->setProperty(kActionTagProperty, tag);
    return a;
}

// A window's actions: open and zoom with shortcuts, print without, one hidden and one reserved
// for the program.
class ShortcutEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The actions are created out of alphabetical order, so a list in order of creation would
        // fail the tests that expect a sorted one.
        open = action(&actions, QStringLiteral("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O), "File");
        zoom = action(&actions, QStringLiteral("Zoom &In"), QKeySequence(Qt::Key_F5), "View");
        print = action(&actions, QStringLiteral("Print"), QKeySequence(), "File");
        hidden = action(&actions, QStringLiteral("Hidden"), QKeySequence(Qt::Key_F9), "View");
        hidden->setVisible(false);
        // This action is visible and has a shortcut, yet it appears in none of the expected lists:
        // its tag of 1000 keeps it out, even when invisible actions are shown.
        action(&actions, QStringLiteral("Internal"), QKeySequence(Qt::Key_F12), "View", 1000);
        dlg.ActionList = &actions;
        dlg.setINIFile(dir.filePath(QStringLiteral("settings.ini")));
        dlg.OnMessageEvent = [this](const QString &caption, const QString &message, rtl::TMsgDlgType type,
                                    rtl::TMsgDlgButtons buttons, int, rtl::TMsgDlgBtn, int &result, QObject *) {
            EXPECT_EQ(caption, QStringLiteral("Change Shortcut"));
            EXPECT_EQ(type, rtl::TMsgDlgType::mtWarning);
            EXPECT_EQ(buttons, rtl::TMsgDlgButtons({rtl::mbOK}));
            messages << message;
            // The handler stands in for the message box, so it has to supply the answer itself
            // through the result.
            result = rtl::mrOk;
        };
    }

    QTemporaryDir dir;
    ScopedScreen screen{96};
    // Declared before the dialog component, which holds a plain pointer to it, so the actions are
    // destroyed after the component.
    QObject actions;
    QAction *open, *zoom, *print, *hidden;
    TAdvShortcutEditorDlg dlg{nullptr};
    QStringList messages;
};

// Entries count from 0 while the grid has its heading rows on top, so the fixed rows are added. A
// name that is not listed gives -1, which is no valid row.
int rowOf(TdlgAdvShortcutEditor *f, const QString &name)
{
    for (int i = 0; i < f->Table().Entries().size(); ++i)
        if (f->Table().Entries()[i].Name == name)
            return i + f->vleShortCut->fixedRows();
    return -1;
}

} // namespace

TEST_F(ShortcutEditor, ListsTheCommandsSorted)
{
    struct Row
    {
        const char *name;
        bool showNotVisible, useCategory;
        QStringList lines;
    };
    // Names lose the mnemonic mark and the trailing dots, and an empty shortcut is listed as a
    // single space. With categories the prefix becomes part of the listed name.
    const Row rows[] = {
        {"visible actions", false, false, {"Open=Ctrl+O", "Print= ", "Zoom In=F5"}},
        {"with the invisible", true, false, {"Hidden=F9", "Open=Ctrl+O", "Print= ", "Zoom In=F5"}},
        {"with categories", false, true, {"File: Open=Ctrl+O", "File: Print= ", "View: Zoom In=F5"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        dlg.ShowNotVisible = row.showNotVisible;
        dlg.UseCategory = row.useCategory;
        const QStringList expected = row.lines;
        whenModal<TdlgAdvShortcutEditor>([expected](TdlgAdvShortcutEditor *f) {
            EXPECT_EQ(f->vleShortCut->Strings().lines(), expected);
            EXPECT_EQ(f->vleShortCut->item(0, 0)->text(), QStringLiteral("Function"));
            f->btnCancel->click();
        });
        EXPECT_TRUE(dlg.Execute());
    }
}

TEST_F(ShortcutEditor, ConflictsAreRefusedWithTheirMessages)
{
    dlg.UsedShortCutsSize = 2;
    dlg.setUsedShortCuts(0, 0x4053);
    // A 0 in the reserved list makes "no shortcut" itself reserved, so clearing a command is
    // refused. The shortcut's text is empty, which is why the third message starts with a space.
    dlg.setUsedShortCuts(1, 0);
    dlg.setUsedShortCuts(300, 0x41);
    EXPECT_EQ(dlg.UsedShortCuts(300), 0) << "outside 0..255 nothing is kept";
    whenModal<TdlgAdvShortcutEditor>([this](TdlgAdvShortcutEditor *f) {
        f->ApplyCaptured(rowOf(f, "Print"), 0x4F | scCtrl);
        f->ApplyCaptured(rowOf(f, "Print"), 0x4053);
        f->ApplyCaptured(rowOf(f, "Zoom In"), 0);
        EXPECT_EQ(messages,
                  QStringList({"Ctrl+O is already used, please select another shortcut",
                               "Ctrl+S is reserved for another use, please select a different shortcut",
                               " is reserved for another use, please select a different shortcut"}));
        // The refused values must leave no trace in the list, because OK assigns whatever the list
        // holds.
        EXPECT_EQ(f->vleShortCut->Strings().lines(), QStringList({"Open=Ctrl+O", "Print= ", "Zoom In=F5"}));
        f->btnOK->click();
    });
    EXPECT_TRUE(dlg.Execute());
    EXPECT_EQ(print->shortcut(), QKeySequence());
    EXPECT_EQ(zoom->shortcut(), QKeySequence(Qt::Key_F5));
}

TEST_F(ShortcutEditor, OkAssignsAndCancelKeeps)
{
    auto changeAll = [](TdlgAdvShortcutEditor *f) {
        f->ApplyCaptured(rowOf(f, "Print"), 0x4050);
        f->ApplyCaptured(rowOf(f, "Open"), 0);
        // Open already has no shortcut at this point, so a plain comparison of codes would find 0
        // in use and refuse this second clearing.
        f->ApplyCaptured(rowOf(f, "Zoom In"), 0);
        EXPECT_EQ(f->vleShortCut->Strings().lines(), QStringList({"Open= ", "Print=Ctrl+P", "Zoom In= "}))
            << "clearing is no conflict with another command that has none";
    };
    whenModal<TdlgAdvShortcutEditor>([&](TdlgAdvShortcutEditor *f) {
        changeAll(f);
        f->btnCancel->click();
    });
    EXPECT_TRUE(dlg.Execute()) << "true whatever the user chose";
    // ApplyCaptured changes the dialog's list and not the actions. After Cancel they must
    // therefore be as before, and the second run starts again from the same state.
    EXPECT_EQ(open->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(print->shortcut(), QKeySequence());

    whenModal<TdlgAdvShortcutEditor>([&](TdlgAdvShortcutEditor *f) {
        changeAll(f);
        f->btnOK->click();
    });
    EXPECT_TRUE(dlg.Execute());
    EXPECT_EQ(open->shortcut(), QKeySequence());
    EXPECT_EQ(print->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ShortcutEditor, TheChangeButtonCapturesForTheSelectedRow)
{
    whenModal<TdlgAdvShortcutEditor>([](TdlgAdvShortcutEditor *f) {
        f->vleShortCut->setCurrentCell(rowOf(f, "Print"), 0);
        // Registered inside the outer handler and before the click on the change button, which
        // does not return until this inner dialog is closed.
        whenModal<TdlgAdvShortcutChange>([](TdlgAdvShortcutChange *change) {
            EXPECT_EQ(change->windowTitle(), QStringLiteral("\"Print\""));
            change->btnCtrl->click();
            // Alt is held but its toggle is off, and Ctrl is on by its toggle alone, so the result
            // is Ctrl+P.
            QTest::keyClick(change->edtShortCut, Qt::Key_P, Qt::AltModifier);
            change->btnOK->click();
        });
        f->btnChange->click();
        EXPECT_EQ(f->vleShortCut->GetValue(QStringLiteral("Print")), QStringLiteral("Ctrl+P"));
        f->btnOK->click();
    });
    EXPECT_TRUE(dlg.Execute());
    EXPECT_EQ(print->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
}

TEST(ShortcutMenus, MenuItemsWithTheirPaths)
{
    QMenu menu;
    QMenu *file = menu.addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Open..."))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    file->addSeparator();
    QMenu *recent = file->addMenu(QStringLiteral("Recent"));
    recent->addAction(QStringLiteral("Plan A"));
    menu.addAction(QStringLiteral("E&xit"))->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Gone"))->setVisible(false);

    struct Row
    {
        const char *name;
        bool recurse;
        QStringList lines;
    };
    // The path is built from the menu titles and the lines are sorted by it, so Exit comes before
    // File although it was added later. Separators and the hidden item give no line, and without
    // recursion the File submenu gives none either.
    const Row rows[] = {
        {"top items only", false, {"Exit=Alt+F4"}},
        {"submenus walked", true, {"Exit=Alt+F4", "File->Open=Ctrl+O", "File->Recent->Plan A= "}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ShortcutSources sources;
        sources.ShortcutMenu = &menu;
        sources.Recurse = row.recurse;
        ShortcutTable table;
        table.Load(sources);
        EXPECT_EQ(table.Lines(), row.lines);
    }
    ShortcutSources item;
    // Starting from a menu's own action lists that menu's items without its title in front.
    // Recurse is not set here, so Plan A in the submenu is left out.
    item.ShortcutItem = file->menuAction();
    ShortcutTable table;
    table.Load(item);
    EXPECT_EQ(table.Lines(), QStringList({"Open=Ctrl+O"}));
}
