// The drawing's context menu while objects are selected, and the style legend, in the takeoff
// window as the control builds it. Invariants:
// - the editing command reads "Edit Selected Object"; it and "Rotate Selected Object" are offered
//   only with a point of the takeoff selected, and the command run without one does nothing and
//   says nothing; with a point selected both are offered;
// - the on-screen legend names a takeoff of style 0 (the default set's own number, which a takeoff
//   names until a style is chosen) by the set's name, "Default", as the printed legend does.
#include "control/RealTakeoffWindow.h"
#include "dialogs/AdvStyleLegend.h"
#include "display/ZavCustomViewer.h"

#include <QMenu>
#include <QTest>

using realwindow::Kind;
using realwindow::RealTakeoffWindow;

namespace {

// The context menu's item for the command (the item that stands in for it, or the command
// itself), after the menu opened as the user opens it.
QAction *contextItem(TfrmAdvOSTakeoffMulti &w, QAction *command)
{
    QMenu *menu = w.SelectedViewer()->ViewPopupMenu();
    if (!menu)
        return nullptr;
    Q_EMIT menu->aboutToShow();
    QAction *found = nullptr;
    for (QAction *item : menu->actions())
        if (item->isVisible() && (item == command || item->property("source").value<QObject *>() == command))
            found = item;
    Q_EMIT menu->aboutToHide();
    return found;
}

QAction *contextSubmenu(TfrmAdvOSTakeoffMulti &w, const QString &caption)
{
    QMenu *menu = w.SelectedViewer()->ViewPopupMenu();
    Q_EMIT menu->aboutToShow();
    QAction *found = nullptr;
    for (QAction *item : menu->actions())
        if (item->menu() && item->text() == caption)
            found = item;
    Q_EMIT menu->aboutToHide();
    return found;
}

} // namespace

TEST(TakeoffWindowObjectMenu, EditAndRotateAreOfferedOnlyForASelectedObject)
{
    RealTakeoffWindow real;
    real.startUp();
    ASSERT_TRUE(real.open("scan.tif"));
    struct Seen
    {
        QString caption;
        bool edit = true, rotate = true;
    } none, selected;
    bool openAfterEdit = false;
    realwindow::Takeoff1To100(real, Kind::Area, [&](TfrmAdvOSTakeoffMulti &w) {
        realwindow::DrawTriangle(w);
        w.actSelectObject->trigger();
        // A click on an empty place of the drawing selects nothing.
        TZavCustomViewer *viewer = w.SelectedViewer();
        QTest::mouseClick(viewer->PointerSurface(), Qt::LeftButton, Qt::NoModifier,
                          viewer->PointDrawingToScreen({900, 600}));
        ASSERT_FALSE(w.DrawList()->PointSelected());
        QAction *edit = contextItem(w, w.actTOEdit);
        QAction *rotate = contextSubmenu(w, QStringLiteral("Rotate Selected Object"));
        QStringList items;
        for (QAction *item : viewer->ViewPopupMenu()->actions())
            items << item->text() + (item->isVisible() ? QString() : QStringLiteral(" (hidden)"));
        ASSERT_NE(edit, nullptr) << items.join(u'|').toStdString();
        ASSERT_NE(rotate, nullptr) << items.join(u'|').toStdString();
        none = {QString(edit->text()).remove(u'&'), edit->isEnabled(), rotate->isEnabled()};
        // The command reached without the menu (its key) with nothing selected.
        w.actTOEdit->trigger();
        QCoreApplication::processEvents();
        openAfterEdit = w.isVisible();

        // A corner of the triangle picked.
        QTest::mouseClick(viewer->PointerSurface(), Qt::LeftButton, Qt::NoModifier,
                          viewer->PointDrawingToScreen({400, 100}));
        ASSERT_TRUE(w.DrawList()->PointSelected());
        edit = contextItem(w, w.actTOEdit);
        rotate = contextSubmenu(w, QStringLiteral("Rotate Selected Object"));
        selected = {QString(edit->text()).remove(u'&'), edit->isEnabled(), rotate->isEnabled()};
        w.actSelectObject->trigger();
    });
    EXPECT_EQ(none.caption, "Edit Selected Object");
    EXPECT_FALSE(none.edit);
    EXPECT_FALSE(none.rotate) << "nothing selected to turn";
    EXPECT_TRUE(openAfterEdit);
    EXPECT_TRUE(real.said.empty()) << "the edit without a selection said: " << real.said.front().message.toStdString();
    EXPECT_EQ(selected.caption, "Edit Selected Object");
    EXPECT_TRUE(selected.edit);
    EXPECT_TRUE(selected.rotate);
}

TEST(TakeoffWindowStyleLegend, NamesTheDefaultSetAsThePrintedLegendDoes)
{
    RealTakeoffWindow real;
    real.startUp();
    ASSERT_TRUE(real.open("plan.pdf"));
    QStringList names;
    realwindow::Takeoff1To100(real, Kind::Count, [&](TfrmAdvOSTakeoffMulti &w) {
        w.setStyle(0);
        TZavCustomViewer *viewer = w.SelectedViewer();
        QTest::mouseClick(viewer->PointerSurface(), Qt::LeftButton, Qt::NoModifier,
                          viewer->PointDrawingToScreen({300, 300}));
        w.mnuStylesStyleLegend->trigger();
        QCoreApplication::processEvents();
        TdlgAdvStyleLegend *legend = w.StyleLegend->Legend();
        ASSERT_NE(legend, nullptr);
        for (int row = 0; row < legend->RowStyles().size(); ++row)
            names << legend->RowName(row);
        w.mnuStylesStyleLegend->trigger();
    });
    EXPECT_EQ(names, QStringList{QStringLiteral("Default")});
}
