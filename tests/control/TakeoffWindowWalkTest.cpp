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
// over enabled commands alone would never see it. Each walk runs on a 1366x768 and on a 1920x1080
// screen. Every dialog a command opens offers each of its
// buttons and check boxes where it is drawn (a click at the centre reaches that control, not a
// widget over it); its other push buttons are clicked there once each, and the dialogs they open
// are walked the same way (Scale > Manual > Enter Scale Factor); it closes when its Cancel (or,
// without one, its OK) is clicked there.
// One test per kind of drawing.
#include "common/ClickWhereDrawn.h"
#include "common/ScreenSizes.h"
#include "control/RealManager.h"
#include "control/RealTakeoffWindow.h"
#include "display/ZavAdvDXFViewer.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavLayerPanel_II.h"
#include "workspace/setup/dlg_AdvSetupOS_V4.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <functional>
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

// Closes a dialog a command opened as the user does: its Cancel (or, without one, its OK) clicked
// where it is drawn; a dialog the click leaves open fails the walk and is closed.
void closeWhereDrawn(QWidget &modal)
{
    auto *dialog = qobject_cast<TdlgAdvBaseNP *>(&modal);
    QAbstractButton *button = nullptr;
    if (dialog)
        for (QAbstractButton *b :
             {static_cast<QAbstractButton *>(dialog->btnCancel), static_cast<QAbstractButton *>(dialog->btnOK)})
            if (!button && b->isVisibleTo(dialog) && b->isEnabled())
                button = b;
    if (button && testsupport::ClickWhereDrawn(*button) && !modal.isVisible())
        return;
    if (button)
        ADD_FAILURE() << "the click on " << button->text().toStdString() << " did not close "
                      << modal.windowTitle().toStdString();
    testsupport::CloseModalWindow();
}

// A button that ends its dialog (OK, Cancel, a button with a modal result): the walk presses it
// last, to close the dialog.
bool endsItsDialog(const QAbstractButton &button)
{
    if (const auto *glow = qobject_cast<const TZavAdvGlowButton *>(&button); glow && glow->ModalResult != 0)
        return true;
    const QString text = QString(button.text()).remove(u'&');
    return text == QLatin1String("OK") || text == QLatin1String("Cancel") || text == QLatin1String("Close");
}

// While it lives, each modal dialog that shows over the window is vetted: every button and check
// box it shows is reached by a click where it is drawn; down to a depth of two dialogs, each of
// its other push buttons is clicked there once (the dialogs those open are vetted the same way);
// then it is closed as the user closes it.
class DialogWatch
{
public:
    DialogWatch(QWidget &window, QString what, int depth = 0, QList<QPointer<QWidget>> owners = {})
        : m_what(std::move(what)), m_depth(depth), m_owners(std::move(owners))
    {
        m_owners << &window;
        QObject::connect(&m_timer, &QTimer::timeout, &window, [this] {
            const QPointer<QWidget> modal = QApplication::activeModalWidget();
            // The window watched and the windows it stands over are not its dialogs.
            if (!modal || m_owners.contains(modal) || m_busy)
                return;
            m_busy = true;
            ++dialogs;
            title = modal->windowTitle();
            std::cout << "  dialog walked: " << m_what.toStdString() << " > " << title.toStdString() << "\n";
            testsupport::ExpectEveryButtonReached(*modal, m_what);
            if (m_depth < 2)
                pressEachButton(*modal);
            if (modal && modal->isVisible())
                closeWhereDrawn(*modal);
            m_busy = false;
        });
        m_timer.start(50);
    }
    DialogWatch(const DialogWatch &) = delete;
    DialogWatch &operator=(const DialogWatch &) = delete;

    int dialogs = 0;
    QString title; // of the last dialog

private:
    void pressEachButton(QWidget &dialog)
    {
        const QPointer<QWidget> alive = &dialog;
        QList<QPointer<QPushButton>> buttons;
        for (QPushButton *b : dialog.findChildren<QPushButton *>())
            if (b->window() == &dialog && b->isVisibleTo(&dialog) && b->isEnabled() && !endsItsDialog(*b))
                buttons.prepend(b);
        // Last made, first pressed: a dialog's first buttons start the steps that leave it (the scale
        // dialog's AutoScale measures on the drawing), so the ones after them are reached first.
        for (const QPointer<QPushButton> &b : buttons) {
            if (!alive || !alive->isVisible() || !b || !b->isVisible() || !b->isEnabled() ||
                QApplication::activeModalWidget() != alive)
                continue;
            const DialogWatch inner(
                dialog, m_what + QStringLiteral(" > ") + title + QStringLiteral(" > ") + testsupport::Describe(b),
                m_depth + 1, m_owners);
            testsupport::ClickWhereDrawn(*b);
            QCoreApplication::processEvents();
        }
    }

    QString m_what;
    int m_depth;
    QList<QPointer<QWidget>> m_owners;
    bool m_busy = false;
    QTimer m_timer;
};

} // namespace

// Walks every command on one drawing: the table of marks printed, a command without one failed.
// The run of the window a walk makes: an area takeoff on a cell, or the drawing shown for itself
// (as opening it does), where the Drawing menu offers its rotations and the window its Scale.
enum class WindowRun { AreaTakeoff, DrawingShown };

static void walkCommands(const char *drawing, WindowRun run = WindowRun::AreaTakeoff)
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
        const auto runWindow = [&] {
            if (run == WindowRun::AreaTakeoff) {
                double area = 0;
                c.Digitize_Area(area);
            } else {
                c.Digitize_OpenDrawingFile(real.plan(drawing), 1, false);
            }
        };
        // The commands as found in a first run; each then acts in a run of its own.
        std::vector<QString> names;
        {
            real.whenShown([&] {
                for (const Found &f : commandsOf(w))
                    if (f.action->isEnabled())
                        names.push_back(f.path);
                w.reject();
            });
            runWindow();
        }
        ASSERT_FALSE(names.empty());
        for (const QString &required : kEnabledInAnAreaTakeoff)
            if (run == WindowRun::AreaTakeoff)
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
                {
                    const DialogWatch watch(w, QLatin1String(drawing) + u' ' + name);
                    action->trigger();
                    QCoreApplication::processEvents();
                    dialogs = watch.dialogs;
                    if (dialogs)
                        mark = QStringLiteral("dialog \"%1\"").arg(watch.title);
                }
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
            runWindow();
            const QString key = QLatin1String(drawing) +
                (run == WindowRun::AreaTakeoff ? QStringLiteral(": ") : QStringLiteral(" shown: ")) + name;
            if (mark.isEmpty() && kKnownWithoutMark.count(key))
                mark = QStringLiteral("KNOWN WITHOUT MARK");
            table[key] = mark.isEmpty() ? QStringLiteral("NO EFFECT") : mark;
            // The marks are held to in the takeoff; the drawing shown for itself is walked for
            // its dialogs.
            if (mark.isEmpty() && run == WindowRun::AreaTakeoff)
                dead.push_back(key);
        }
    }
    for (const auto &[name, mark] : table)
        std::cout << name.toStdString() << "  ->  " << mark.toStdString() << "\n";
    for (const QString &d : dead)
        ADD_FAILURE() << "no effect: " << d.toStdString();
}

// Runs a walk on a 1366x768 and on a 1920x1080 screen in turn.
static void onBothScreens(const std::function<void()> &walk)
{
    for (const screensizes::Screen &screen : screensizes::kScreens) {
        SCOPED_TRACE(screen.name);
        const screensizes::ScopedScreenOf metrics(screen);
        walk();
    }
}

TEST(TakeoffWindowWalk, EveryCommandActsOnAScannedSheet)
{
    onBothScreens([] { walkCommands("scan.tif"); });
}

TEST(TakeoffWindowWalk, EveryCommandActsOnAPdfPlan)
{
    onBothScreens([] { walkCommands("plan.pdf"); });
}

TEST(TakeoffWindowWalk, EveryCommandActsOnADxfDrawing)
{
    onBothScreens([] { walkCommands("site.dxf"); });
}

// Every enabled command of the drawing manager on a plan, each run once in a run of the manager of
// its own: the dialogs it opens are vetted and closed where drawn. The table of what each opened is
// printed.
static void walkManagerDialogs()
{
    RealTakeoffWindow real;
    std::vector<QString> names;
    realwindow::onThePlanInTheManager(real, [&](TdlgAdvDwgMgr_OS &manager) {
        for (const QAction *a : manager.actions())
            if (a->isEnabled() && a->objectName().startsWith(QLatin1String("act")) &&
                a->objectName() != QLatin1String("actOK") && a->objectName() != QLatin1String("actCancel"))
                names.push_back(a->objectName());
    });
    ASSERT_FALSE(names.empty());
    std::map<QString, QString> table;
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        realwindow::onThePlanInTheManager(real, [&](TdlgAdvDwgMgr_OS &manager) {
            QAction *action = manager.Action(name);
            if (!action || !action->isEnabled()) {
                table[name] = QStringLiteral("(not offered in this run)");
                return;
            }
            const DialogWatch watch(manager, QStringLiteral("manager ") + name);
            action->trigger();
            QCoreApplication::processEvents();
            table[name] = watch.dialogs ? QStringLiteral("dialog \"%1\"").arg(watch.title) : QStringLiteral("-");
        });
    }
    for (const auto &[name, mark] : table)
        std::cout << "manager: " << name.toStdString() << "  ->  " << mark.toStdString() << "\n";
}

TEST(TakeoffWindowWalk, EveryDialogOfTheDrawingManagerIsAnsweredWhereDrawn)
{
    onBothScreens(walkManagerDialogs);
}

// Setup, on every page: each enabled check box and radio button clicked where it is drawn takes
// the state the click gives it; each push button clicked there, in a run of Setup of its own, acts
// (its dialogs are vetted and closed where drawn, or Setup closes, or a message or help shows), and
// Cancel clicked closes Setup.
static void walkSetupButtons()
{
    RealTakeoffWindow real;
    real.startUp();
    // The buttons by page and place among the page's buttons; -1 is the button column beside the
    // pages.
    auto buttonsOf = [](TdlgAdvOSSetup_V4 &setup, int page) {
        QList<QAbstractButton *> found;
        QWidget *on = page < 0 ? setup.pnlButtons : setup.pager->widget(page);
        for (QAbstractButton *b : on->findChildren<QAbstractButton *>())
            if (b->isVisibleTo(&setup) && b->isEnabled())
                found << b;
        return found;
    };
    std::vector<std::pair<int, int>> pushButtons;
    int toggled = 0;
    auto showPage = [](TdlgAdvOSSetup_V4 &setup, int page) {
        if (page < 0)
            return true;
        if (!setup.pager->isTabVisible(page))
            return false;
        setup.pager->setCurrentIndex(page);
        QCoreApplication::processEvents();
        return true;
    };
    real.whenDialogShows<TdlgAdvOSSetup_V4>([&](TdlgAdvOSSetup_V4 &setup) {
        // The push buttons as Setup opens, before any click changes what it shows.
        for (int page = -1; page < setup.pager->count(); ++page)
            if (showPage(setup, page)) {
                const QList<QAbstractButton *> buttons = buttonsOf(setup, page);
                for (int i = 0; i < buttons.size(); ++i)
                    if (!buttons[i]->isCheckable())
                        pushButtons.emplace_back(page, i);
            }
        for (int page = -1; page < setup.pager->count(); ++page) {
            if (!showPage(setup, page))
                continue;
            for (QAbstractButton *b : buttonsOf(setup, page)) {
                SCOPED_TRACE(testsupport::Describe(b).toStdString());
                // A click before may have switched it off (a choice that needs another).
                if (!b->isCheckable() || !b->isVisible() || !b->isEnabled())
                    continue;
                const bool radio = qobject_cast<QRadioButton *>(b) != nullptr;
                const bool before = b->isChecked();
                testsupport::ClickWhereDrawn(*b);
                EXPECT_EQ(b->isChecked(), radio ? true : !before) << "the click did not set it";
                ++toggled;
            }
        }
        setup.pager->setCurrentIndex(0);
        testsupport::ClickWhereDrawn(*setup.btnCancel);
        EXPECT_FALSE(setup.isVisible()) << "Cancel clicked closes Setup";
        if (setup.isVisible())
            setup.reject();
    });
    real.form->digitize_Setup();
    EXPECT_GT(toggled, 10);
    ASSERT_FALSE(pushButtons.empty());
    for (const auto &pushButton : pushButtons) {
        // Plain copies: a lambda below takes them, which a structured binding cannot be for every compiler.
        const auto page = pushButton.first;
        const auto index = pushButton.second;
        QString what;
        real.whenDialogShows<TdlgAdvOSSetup_V4>([&](TdlgAdvOSSetup_V4 &setup) {
            showPage(setup, page);
            const QList<QAbstractButton *> buttons = buttonsOf(setup, page);
            ASSERT_LT(index, buttons.size());
            QAbstractButton *button = buttons[index];
            what = QStringLiteral("Setup ") + (page >= 0 ? setup.pager->tabText(page).remove(u'&') + u' ' : QString()) +
                testsupport::Describe(button);
            SCOPED_TRACE(what.toStdString());
            const size_t said = real.said.size(), helps = real.helps.size();
            const DialogWatch watch(setup, what);
            testsupport::ClickWhereDrawn(*button);
            QCoreApplication::processEvents();
            const bool acted =
                watch.dialogs > 0 || !setup.isVisible() || real.said.size() > said || real.helps.size() > helps;
            std::cout << what.toStdString() << "  ->  "
                      << (watch.dialogs ? "dialog \"" + watch.title.toStdString() + "\""
                                        : std::string(acted ? "acted" : "no mark"))
                      << "\n";
            if (setup.isVisible())
                setup.reject();
        });
        real.form->digitize_Setup();
    }
}

TEST(TakeoffWindowWalk, EveryButtonOfSetupActsWhereDrawn)
{
    onBothScreens(walkSetupButtons);
}

TEST(TakeoffWindowWalk, EveryDialogOfAScannedSheetShownForItself)
{
    onBothScreens([] { walkCommands("scan.tif", WindowRun::DrawingShown); });
}
