// The dialogs and choices of the takeoff window's View and Options menus, in the window the
// control builds, each chosen where the menu draws it. Invariants:
// - View > Grid > Color opens the window's own colour dialog, whose help is the grid colour's
//   topic; a colour picked there and accepted is the grid's;
// - Options > Edit Keyboard Shortcuts lists the window's commands grouped by their category;
// - Options > Entity Selection > Strict makes the viewers strict but leaves the check marks where
//   they were: "Recommended" stays ticked.
#include "control/RealTakeoffWindow.h"
#include "control/WhereDrawn.h"
#include "dialogs/AdvShortcutEditor.h"
#include "dialogs/SelectColorDlg.h"
#include "display/ZavAdvVectorViewer.h"

#include <QTest>

using realwindow::DuringAreaTakeoff;
using realwindow::RealTakeoffWindow;

TEST(TakeoffWindowOptionDialogs, TheGridColourIsChosenInTheWindowsOwnColourDialog)
{
    RealTakeoffWindow real;
    real.startUp();
    ASSERT_TRUE(real.open("plan.pdf"));
    bool shown = false;
    rtl::TColor picked = 0;
    DuringAreaTakeoff(real, [&](TfrmAdvOSTakeoffMulti &w) {
        const rtl::TColor before = w.ZavDrawListOS1->GridColor;
        real.whenDialogShows<Tdlg_SelectColor>([&](Tdlg_SelectColor &dialog) {
            shown = true;
            QTest::keyClick(dialog.windowHandle(), Qt::Key_F1);
            ColorCellGrid *grid = dialog.DrawGrid1;
            int cell = 0;
            while (!grid->CellColor(cell) || *grid->CellColor(cell) == before)
                ++cell;
            picked = *grid->CellColor(cell);
            const QPoint inside =
                grid->CellOrigin(cell) + QPoint(ColorCellGrid::kCellSize / 2, ColorCellGrid::kCellSize / 2);
            EXPECT_TRUE(wheredrawn::Click(grid, inside));
            EXPECT_EQ(dialog.SelectedColor(), picked);
            EXPECT_TRUE(wheredrawn::Click(dialog.btnOK));
        });
        ASSERT_TRUE(wheredrawn::ChooseFromMenu(
            w.btnMenu, {QStringLiteral("View"), QStringLiteral("Grid"), QStringLiteral("Color")}));
        EXPECT_TRUE(shown) << "the window's colour dialog opened";
        EXPECT_EQ(w.ZavDrawListOS1->GridColor, picked);
    });
    ASSERT_FALSE(real.helps.empty());
    EXPECT_TRUE(real.helps.back().endsWith(QStringLiteral(" #6940"))) << real.helps.back().toStdString();
}

TEST(TakeoffWindowOptionDialogs, TheShortcutEditorGroupsTheCommandsByCategory)
{
    RealTakeoffWindow real;
    real.startUp();
    ASSERT_TRUE(real.open("plan.pdf"));
    QStringList names;
    DuringAreaTakeoff(real, [&](TfrmAdvOSTakeoffMulti &w) {
        real.whenDialogShows<TdlgAdvShortcutEditor>([&](TdlgAdvShortcutEditor &editor) {
            TZavAdvValueListEditor *list = editor.vleShortCut;
            for (int row = editor.vleShortCut->fixedRows(); row < list->rowCount(); ++row)
                if (const QTableWidgetItem *item = list->item(row, 0))
                    names << item->text();
            EXPECT_TRUE(wheredrawn::Click(editor.btnCancel));
        });
        ASSERT_TRUE(wheredrawn::ChooseFromMenu(
            w.btnMenu, {QStringLiteral("Options"), QStringLiteral("Edit Keyboard Shortcuts...")}));
    });
    ASSERT_GT(names.size(), 10);
    // Each category's commands stand together, under its name; the few commands of no category
    // stand by their names alone.
    QStringList seen;
    int categorised = 0;
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const qsizetype colon = name.indexOf(QStringLiteral(": "));
        EXPECT_NE(colon, 0) << "no empty category";
        if (colon < 0)
            continue;
        ++categorised;
        const QString category = name.left(colon);
        if (seen.isEmpty() || seen.last() != category) {
            EXPECT_FALSE(seen.contains(category)) << "the category's commands stand together";
            seen << category;
        }
    }
    EXPECT_GT(seen.size(), 2);
    EXPECT_GT(categorised, names.size() - 3) << "the commands have their categories";
}

TEST(TakeoffWindowOptionDialogs, StrictEntitySelectionLeavesRecommendedTicked)
{
    RealTakeoffWindow real;
    real.startUp();
    ASSERT_TRUE(real.open("plan.pdf"));
    DuringAreaTakeoff(real, [&](TfrmAdvOSTakeoffMulti &w) {
        const QStringList menu{QStringLiteral("Options"), QStringLiteral("Entity Selection")};
        QMap<QString, bool> checks;
        ASSERT_TRUE(wheredrawn::ChooseFromMenu(w.btnMenu, menu + QStringList{QStringLiteral("Strict")}, &checks));
        EXPECT_TRUE(checks.value(QStringLiteral("Recommended")));
        EXPECT_EQ(w.SelectedViewer()->SelectEntity(), 2) << "the viewer is strict";
        // The menu as it opens next; "Recommended" chosen there.
        checks.clear();
        ASSERT_TRUE(wheredrawn::ChooseFromMenu(w.btnMenu, menu + QStringList{QStringLiteral("Recommended")}, &checks));
        EXPECT_TRUE(checks.value(QStringLiteral("Recommended"))) << "Strict did not move the check";
        EXPECT_FALSE(checks.value(QStringLiteral("Strict")));
        EXPECT_EQ(w.SelectedViewer()->SelectEntity(), 1) << "recommended in an area";
    });
}
