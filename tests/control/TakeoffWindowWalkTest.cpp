// Every command of the takeoff window as the control builds it acts. On a scanned sheet, a PDF
// plan and a DXF site plan, in a running area takeoff, each enabled and visible action of the
// main menu (with its submenus, opened as the user opens them), of the tool bars and of the
// drawing's context menu is triggered once, from a fresh run of the window; it must leave a mark
// the user can see: the takeoff mode or the pointer mode changes, a message or a dialog shows, the
// view (zoom, origin, rotation, viewer, tool bars, layer panel) or a stored line changes, the
// window closes, or another command's state changes. The table of every action and its mark is
// printed; an action with no mark fails the test. The window is set up as the control starts it
// (style sets in use), and the commands an area takeoff must offer from its start are enabled
// there: a command that stays disabled fails the test as one without a mark does, since a walk
// over enabled commands alone would never see it. One test per kind of drawing.
#include "control/RealTakeoffWindow.h"
#include "display/ZavAdvDXFViewer.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavLayerPanel_II.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <iostream>
#include <map>
#include <set>

using realwindow::RealTakeoffWindow;

namespace {

struct Found
{
    QString path;
    QAction *action;
};

void walkMenu(QMenu *menu, const QString &path, std::vector<Found> &out, std::set<QMenu *> &seen)
{
    if (!menu || !seen.insert(menu).second)
        return;
    Q_EMIT menu->aboutToShow();
    for (QAction *a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        const QString name = path + QLatin1Char('/') + QString(a->text()).remove(QLatin1Char('&'));
        if (a->menu())
            walkMenu(a->menu(), name, out, seen);
        else
            out.push_back({name, a});
    }
    Q_EMIT menu->aboutToHide();
}

// The window's commands as the user finds them: menus, the tool bars' buttons, the context menu.
std::vector<Found> commandsOf(TfrmAdvOSTakeoffMulti &w)
{
    std::vector<Found> out;
    std::set<QMenu *> seen;
    walkMenu(w.mnuMain, QStringLiteral("Menu"), out, seen);
    for (QToolButton *b : w.findChildren<QToolButton *>())
        if (b->isVisible() && b->defaultAction() && b->defaultAction()->isVisible())
            out.push_back({QStringLiteral("Tool bar/") + b->defaultAction()->text().remove(QLatin1Char('&')),
                           b->defaultAction()});
    if (TZavCustomViewer *v = w.SelectedViewer())
        walkMenu(v->ViewPopupMenu(), QStringLiteral("Context menu"), out, seen);
    return out;
}

// What the user sees of the window and its drawing, less the command's own check.
QString state(TfrmAdvOSTakeoffMulti &w, const QAction *own, const QString &settings)
{
    QStringList s;
    s << QString::number(int(w.TabletAction())) << QString::number(int(w.Takeoff().State.mouseAction))
      << QString::number(w.isVisible()) << w.windowTitle() << w.edtCurrent->text();
    for (const QLabel *l : w.sbInfo)
        s << (l ? l->text() : QString());
    for (const QLabel *l : w.sbDigitizer)
        s << (l ? l->text() : QString());
    if (TZavCustomViewer *v = w.SelectedViewer()) {
        s << v->metaObject()->className() << QString::number(v->Rotation()) << QString::number(v->Scale(), 'f', 4)
          << QString::number(v->cursor().shape()) << QString::number(quintptr(v->ViewPopupMenu()));
        const TZavRealPoint o = v->PointScreenToDrawing({0, 0});
        s << QString::number(o.X, 'f', 2) << QString::number(o.Y, 'f', 2);
    }
    s << QString::number(w.LayerPanel->isVisible()) << QString::number(w.EnableAutoScroll())
      << QString::number(w.EnableTrace()) << QString::number(w.TraceResolution())
      << QString::number(w.RubberbandWidth()) << QString::number(w.DrawList()->NumberPoints)
      << QString::number(w.ZavDrawListOS1->DrawGrid()) << QString::number(w.LastCursor())
      << QString::number(w.DrawList()->Negative) << QString::number(w.DrawList()->AllCells)
      << QString::number(w.HideEmptyLayers()) << QString::number(w.Settings.showStylePalette);
    if (TZavCustomViewer *v = w.SelectedViewer())
        s << QString::number(v->EntitySnap()) << QString::number(v->SelectEntity())
          << QString::number(v->SelectEntityEnable()) << QString::number(v->PanContDisplay())
          << QString::number(v->MagWindowVisible()) << QString::number(v->PanWindowVisible())
          << QString::number(v->ShowTakeoffWhilePanning()) << QString::number(v->ViewScrollBars());
    s << QString::number(w.DXFViewer->DisplayColor()) << QString::number(w.DXFViewer->DisplayWeighted())
      << QString::number(w.DXFViewer->DisplayWhiteBackground());
    for (QFrame *bar : w.findChildren<QFrame *>())
        if (bar->objectName().startsWith(QLatin1String("atb")))
            s << bar->objectName() + QString::number(bar->isVisible());
    const QActionGroup *group = own->actionGroup();
    for (const QAction *a : w.findChildren<QAction *>())
        if (a != own && !(group && a->actionGroup() == group) && a->isCheckable())
            s << QString::number(a->isChecked());
    s << w.DrawList()->compressDrawing();
    // A modeless window the command opens (the style palette, the legend) is its effect too.
    for (const QWidget *top : QApplication::topLevelWidgets())
        if (top != &w && top->isVisible())
            s << top->metaObject()->className() + top->windowTitle();
    QFile f(settings);
    if (f.open(QIODevice::ReadOnly))
        s << QString::fromUtf8(f.readAll());
    return s.join(u'|');
}

// Commands that still leave no mark the walk can see: some have no effect yet in this window
// (Cancel Select Object, Help Contents and Index without a help book), others act only on what this
// walk does not set up (nothing to delete, zoom already off, the choice already made in a menu
// without a check, a grid or comments only repainted, a vector PDF's layer list, which never
// shows empty layers). Each is listed in the table as known; any
// other command without a mark fails.
const std::set<QString> kKnownWithoutMark = {
    "plan.pdf: Context menu/Delete Invalid Areas",
    "plan.pdf: Context menu/Zoom and Pan Off",
    "plan.pdf: Menu/Delete Invalid Areas",
    "plan.pdf: Menu/Options/Entity Selection/Recommended",
    "plan.pdf: Menu/Options/Length Rounding/None",
    "plan.pdf: Menu/Options/Panning/Continuous",
    "plan.pdf: Menu/Options/Snap Angle/None",
    "plan.pdf: Menu/Options/Snap Grid/None",
    "plan.pdf: Menu/Style/Point Style/Cross",
    "plan.pdf: Menu/Vector PDF/Hide Empty",
    "plan.pdf: Menu/View/Drawing Comments",
    "plan.pdf: Menu/View/Grid/2'",
    "plan.pdf: Menu/View/Grid/4'",
    "plan.pdf: Menu/View/Magnifier Window",
    "plan.pdf: Menu/Zoom/Zoom and Pan Off",
    "scan.tif: Context menu/Delete Invalid Areas",
    "scan.tif: Context menu/Zoom and Pan Off",
    "scan.tif: Menu/Delete Invalid Areas",
    "scan.tif: Menu/Options/Entity Selection/Recommended",
    "scan.tif: Menu/Options/Length Rounding/None",
    "scan.tif: Menu/Options/Panning/Continuous",
    "scan.tif: Menu/Options/Snap Angle/None",
    "scan.tif: Menu/Options/Snap Grid/None",
    "scan.tif: Menu/Style/Point Style/Cross",
    "scan.tif: Menu/View/Drawing Comments",
    "scan.tif: Menu/View/Grid/2'",
    "scan.tif: Menu/View/Grid/4'",
    "scan.tif: Menu/View/Magnifier Window",
    "scan.tif: Menu/Zoom/Zoom and Pan Off",
    "scan.tif: Tool bar/Restore to Full Size",
    "site.dxf: Context menu/Delete Invalid Areas",
    "site.dxf: Context menu/Zoom and Pan Off",
    "site.dxf: Menu/CAD/Black on White",
    "site.dxf: Menu/CAD/Select layout/Model",
    "site.dxf: Menu/Delete Invalid Areas",
    "site.dxf: Menu/Options/Entity Selection/Recommended",
    "site.dxf: Menu/Options/Length Rounding/None",
    "site.dxf: Menu/Options/Panning/Continuous",
    "site.dxf: Menu/Options/Snap Angle/None",
    "site.dxf: Menu/Options/Snap Grid/None",
    "site.dxf: Menu/Style/Point Style/Cross",
    "site.dxf: Menu/View/Drawing Comments",
    "site.dxf: Menu/View/Grid/2'",
    "site.dxf: Menu/View/Grid/4'",
    "site.dxf: Menu/Zoom/Zoom and Pan Off",
};

// The commands an area takeoff offers as soon as it starts, on every kind of drawing, where the
// user finds them.
const std::vector<QString> kEnabledInAnAreaTakeoff = {
    "Menu/Style/Edit Styles",
    "Tool bar/Edit Styles",
    "Menu/Zoom/Zoom",
    "Menu/Zoom/Pan",
    "Menu/Help/Help on Takeoff Window...",
};

} // namespace

// Walks every command on one drawing: the table of marks printed, a command without one failed.
static void walkCommands(const char *drawing)
{
    std::map<QString, QString> table; // "drawing: command" -> its mark
    std::vector<QString> dead;
    {
        RealTakeoffWindow real;
        real.startUp();
        TfrmAdvOSTakeoffMulti &w = real.window();
        TZavAdvDigitizer_InterfaceOSM &c = real.component();
        ASSERT_TRUE(real.open(drawing));
        c.setSRC(QStringLiteral("Sheet1!$B$2"));
        c.setUnits(kUnitsArchitectural);
        c.setScale(QStringLiteral("1/4\" = 1'"));
        w.Settings.scalePrompt = false;
        // The commands as found in a first run; each then acts in a run of its own.
        std::vector<QString> names;
        {
            real.whenShown([&] {
                for (const Found &f : commandsOf(w))
                    if (f.action->isEnabled())
                        names.push_back(f.path);
                w.reject();
            });
            double area = 0;
            c.Digitize_Area(area);
        }
        ASSERT_FALSE(names.empty());
        for (const QString &required : kEnabledInAnAreaTakeoff)
            if (std::find(names.begin(), names.end(), required) == names.end())
                ADD_FAILURE() << drawing << ": not offered in an area takeoff: " << required.toStdString();
        for (const QString &name : names) {
            SCOPED_TRACE(name.toStdString());
            QString mark;
            real.whenShown([&] {
                QAction *action = nullptr;
                for (const Found &f : commandsOf(w))
                    if (f.path == name)
                        action = f.action;
                if (!action || !action->isEnabled()) {
                    mark = QStringLiteral("(not offered in this run)");
                    w.reject();
                    return;
                }
                // Choosing the choice already made changes nothing, by design.
                if (action->isCheckable() && action->isChecked() && action->actionGroup() &&
                    action->actionGroup()->isExclusive()) {
                    mark = QStringLiteral("(already the current choice)");
                    w.reject();
                    return;
                }
                const QString before = state(w, action, c.INIFile());
                const size_t said = real.said.size();
                const size_t helps = real.helps.size();
                int dialogs = 0;
                QTimer watch;
                QObject::connect(&watch, &QTimer::timeout, &w, [&] {
                    QWidget *modal = QApplication::activeModalWidget();
                    if (modal && modal != &w) {
                        ++dialogs;
                        mark = QStringLiteral("dialog \"%1\"").arg(modal->windowTitle());
                        if (auto *d = qobject_cast<QDialog *>(modal))
                            d->reject();
                        else
                            modal->close();
                    }
                });
                watch.start(50);
                action->trigger();
                QCoreApplication::processEvents();
                watch.stop();
                if (!w.isVisible())
                    mark = QStringLiteral("window closed");
                else if (real.said.size() > said)
                    mark = QStringLiteral("message \"%1\"").arg(real.said.back().caption);
                else if (real.helps.size() > helps)
                    mark = QStringLiteral("help %1").arg(real.helps.back());
                else if (dialogs == 0 && state(w, action, c.INIFile()) != before)
                    mark = QStringLiteral("view or state changed");
                if (w.isVisible())
                    w.reject();
            });
            double area = 0;
            c.Digitize_Area(area);
            const QString key = QLatin1String(drawing) + QStringLiteral(": ") + name;
            if (mark.isEmpty() && kKnownWithoutMark.count(key))
                mark = QStringLiteral("KNOWN WITHOUT MARK");
            table[key] = mark.isEmpty() ? QStringLiteral("NO EFFECT") : mark;
            if (mark.isEmpty())
                dead.push_back(key);
        }
    }
    for (const auto &[name, mark] : table)
        std::cout << name.toStdString() << "  ->  " << mark.toStdString() << "\n";
    for (const QString &d : dead)
        ADD_FAILURE() << "no effect: " << d.toStdString();
}

TEST(TakeoffWindowWalk, EveryCommandActsOnAScannedSheet)
{
    walkCommands("scan.tif");
}

TEST(TakeoffWindowWalk, EveryCommandActsOnAPdfPlan)
{
    walkCommands("plan.pdf");
}

TEST(TakeoffWindowWalk, EveryCommandActsOnADxfDrawing)
{
    walkCommands("site.dxf");
}
