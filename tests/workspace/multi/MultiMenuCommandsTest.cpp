// Invariants of the multi-drawing window's own keys and menu commands (offscreen, the window as
// the takeoff component builds it, over a PNG opened through its opener):
// - Backspace deletes the last point of the open figure, so the figure finished afterwards
//   measures without it;
// - View > Point Numbers numbers the points while checked and stops when unchecked;
// - each size of View > Grid switches the grid on at that size, and None switches it off;
// - Finish Edit keeps an object edit's changes, Cancel Edit drops them, and the edit menu's
//   Delete Point takes the selected point out of the figure.
#include "MultiWindowFixture.h"

#include "display/ZavAdvVectorViewer.h"
#include "model/ZavObjectEdit.h"
#include "model/ZavPointList.h"
#include "workspace/multi/GridMenuSizes.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void setAreaLines(TZavAdvDrawListN &draw, std::initializer_list<const char *> lines)
{
    draw.CurrentCellList()->setTabletAction(taArea);
    draw.CurrentList()->Clear();
    for (const char *line : lines)
        draw.CurrentList()->add(line);
}

QStringList currentLines(TZavAdvDrawListN &draw)
{
    QStringList lines;
    const TZavPointList *list = draw.CurrentList();
    for (int i = 0; list && i < list->count(); ++i)
        lines << (*list)[i];
    return lines;
}

QAction *menuItem(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Starts an edit of the square's figure at its third point, as the context menu does.
void startEdit(MultiWindow &m)
{
    TfrmAdvOSTakeoffMulti &w = *m.window;
    setAreaLines(*m.draw, {"1,0,0", "3,100,0", "3,100,100", "3,0,100", "4,0,0"});
    w.Takeoff().State.mode = taArea;
    m.draw->setShowPoints(true);
    m.draw->SelectedPoint = 2;
    Q_EMIT w.popView->aboutToShow();
    ASSERT_TRUE(w.actTOEdit->isEnabled());
    w.actTOEdit->trigger();
    ASSERT_EQ(w.TabletAction(), taEditObject);
    ASSERT_EQ(w.SelectedViewer()->ViewPopupMenu(), w.apmViewEdit);
}

} // namespace

TEST(MultiMenuCommands, BackspaceDeletesTheLastPointOfTheOpenLine)
{
    DrawingFiles files;
    MultiWindow m;
    ASSERT_TRUE(m.open(files.png(), 1));
    TfrmAdvOSTakeoffMulti &w = *m.window;
    int before = -1, after = -1;
    w.ModalRunner = [&](TfrmAdvDigCtrl_VB &dialog) {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        w.LEADViewer->Zoom100(1.0);
        m.click(200, 200);
        m.click(800, 200);
        m.click(800, 600);
        before = m.draw->CurrentList()->count();
        QTest::keyClick(m.clickTarget(), Qt::Key_Backspace);
        after = m.draw->CurrentList()->count();
        QTest::keyClick(m.clickTarget(), Qt::Key_Return);
        QTest::keyClick(m.clickTarget(), Qt::Key_End);
        return dialog.result();
    };
    EXPECT_EQ(w.StartFunction(QStringLiteral("Continuous Length"), taContLine), 1);
    EXPECT_EQ(before, 3);
    EXPECT_EQ(after, 2);
    // Six inches of drawing at a quarter inch to the foot; the deleted leg would add 16 feet.
    EXPECT_NEAR(w.digLength(), 24, 0.05);
}

TEST(MultiMenuCommands, PointNumbersFollowTheViewMenuItem)
{
    DrawingFiles files;
    MultiWindow m;
    ASSERT_TRUE(m.open(files.png(), 1));
    TfrmAdvOSTakeoffMulti &w = *m.window;
    ASSERT_EQ(menuItem(w.mnuView, QStringLiteral("Point Numbers")), w.mnuViewPointNumbers);
    m.draw->NumberPoints = false;
    Q_EMIT w.mnuView->aboutToShow();
    ASSERT_FALSE(w.mnuViewPointNumbers->isChecked());
    w.mnuViewPointNumbers->trigger();
    EXPECT_TRUE(m.draw->NumberPoints);
    w.mnuViewPointNumbers->trigger();
    EXPECT_FALSE(m.draw->NumberPoints);
}

TEST(MultiMenuCommands, GridSizesSwitchTheGridOnAndNoneSwitchesItOff)
{
    DrawingFiles files;
    MultiWindow m;
    ASSERT_TRUE(m.open(files.png(), 1));
    TfrmAdvOSTakeoffMulti &w = *m.window;
    const int units = m.draw->Units();
    for (size_t item = 1; item < w.mnuViewGridItems.size(); ++item) {
        SCOPED_TRACE(item);
        m.draw->setDrawGrid(false);
        Q_EMIT w.mnuViewGrid->aboutToShow();
        EXPECT_TRUE(w.mnuViewGridItems[0]->isChecked());
        QAction *size = w.mnuViewGridItems[item];
        size->trigger();
        EXPECT_TRUE(m.draw->DrawGrid());
        EXPECT_DOUBLE_EQ(m.draw->GridSize(), GridSizeOfTag(units, size->data().toInt()));
        Q_EMIT w.mnuViewGrid->aboutToShow();
        EXPECT_TRUE(size->isChecked()) << "the menu shows the size in use";

        w.mnuViewGridItems[0]->trigger();
        EXPECT_FALSE(m.draw->DrawGrid());
    }
}

TEST(MultiMenuCommands, FinishEditKeepsTheChangeAndCancelEditDropsIt)
{
    struct Row
    {
        const char *name;
        const char *item;
        const char *third; // the third line afterwards
    };
    const Row rows[] = {
        {"Finish Edit", "Finish Edit", "3,150,150"},
        {"Cancel Edit", "Cancel Edit", "3,100,100"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DrawingFiles files;
        MultiWindow m;
        ASSERT_TRUE(m.open(files.png(), 1));
        TfrmAdvOSTakeoffMulti &w = *m.window;
        startEdit(m);
        w.ObjectEditing().Editor().setSelectedPoint(2);
        w.ObjectEditing().Editor().UpdateSelectedPoint({150, 150});
        Q_EMIT w.apmViewEdit->aboutToShow();
        QAction *item = menuItem(w.apmViewEdit, QString::fromLatin1(row.item));
        ASSERT_NE(item, nullptr);
        item->trigger();
        EXPECT_FALSE(m.draw->EditObject());
        EXPECT_EQ(w.SelectedViewer()->ViewPopupMenu(), w.popView);
        const QStringList lines = currentLines(*m.draw);
        ASSERT_EQ(lines.size(), 5);
        EXPECT_EQ(lines[2], QString::fromLatin1(row.third));
    }
}

TEST(MultiMenuCommands, TheEditMenusDeletePointTakesTheSelectedPointOut)
{
    DrawingFiles files;
    MultiWindow m;
    ASSERT_TRUE(m.open(files.png(), 1));
    TfrmAdvOSTakeoffMulti &w = *m.window;
    startEdit(m);
    w.ObjectEditing().Editor().setSelectedPoint(2);
    Q_EMIT w.apmViewEdit->aboutToShow();
    QAction *deletePoint = menuItem(w.apmViewEdit, QStringLiteral("Delete Point"));
    ASSERT_NE(deletePoint, nullptr);
    ASSERT_TRUE(deletePoint->isEnabled());
    deletePoint->trigger();
    menuItem(w.apmViewEdit, QStringLiteral("Finish Edit"))->trigger();
    const QStringList lines = currentLines(*m.draw);
    EXPECT_EQ(lines.size(), 4) << lines.join(u' ').toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("3,100,100")));
    EXPECT_TRUE(lines.contains(QStringLiteral("3,100,0")));
    EXPECT_TRUE(lines.contains(QStringLiteral("3,0,100")));
}
