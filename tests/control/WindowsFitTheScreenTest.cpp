// Invariants: on a 1366x768 and on a 1920x1080 screen, each with a panel along its bottom edge,
// the windows an estimator meets first (the takeoff window on a PDF plan, a scan and a DXF site,
// setup on every page, the drawing manager, the scale dialog and the print preview in portrait and
// in landscape, the open dialog on a fresh install) lie inside the screen's work area
// as they show, and every button, check box, radio button, combo box and edit they show lies whole
// inside the window (no control cut by an edge of the window or of a panel it sits on) and is the
// widget a click at its centre reaches (no widget lies over it); a takeoff
// window last closed at a size larger than the screen opens fitted to the work area. The small
// dialogs the takeoff window opens (the rotation dialog from the Drawing menu and the Drawing tool
// bar, the save-changes prompt, the style editor) show at a real size, at least their least size,
// inside the work area, with the window's settings file, theme and font.
// With SCRIBVANE_SCREENSHOTS naming a folder, a picture of the screen with each window where it
// stands is saved there for a person to look at ("<width>x<height>-<window>.png").
#include "common/ClickWhereDrawn.h"
#include "common/PdfFixtures.h"
#include "common/ScreenSizes.h"
#include "control/RealTakeoffWindow.h"
#include "dialogs/AdvBusyDialogForm.h"
#include "dialogs/AdvStyleSetDlg.h"
#include "display/ZavCustomViewer.h"
#include "display/ZavLayerPanel_II.h"
#include "display/dlg_ShellOpenAdv.h"
#include "display/fAdvPrntPrvwOSM.h"
#include "display/zavAdvTitle.h"
#include "model/ZavDrawingList.h"
#include "platform/ini/IniFile.h"
#include "platform/report/PrinterMetrics.h"
#include "platform/shell/ScreenMetrics.h"
#include "workspace/manager/dlg_AdvDwgMgr_OS.h"
#include "workspace/prompts/dlgAdvSaveDrawing.h"
#include "workspace/prompts/dlg_AdvRotate.h"
#include "workspace/scale/dlg_AdvGetFactor.h"
#include "workspace/scale/zavAdvscale_v2.h"
#include "workspace/setup/dlg_AdvSetupOS_V4.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using realwindow::RealTakeoffWindow;

namespace {

using screensizes::kScreens;
using screensizes::ScopedScreenOf;
using screensizes::Screen;

// The control lies whole inside each widget it sits on, up to the window.
bool wholeInside(const QWidget &control, const QWidget &window)
{
    const QWidget *w = &control;
    QRect r = control.rect();
    while (w != &window) {
        r.translate(w->pos());
        w = w->parentWidget();
        if (!w)
            return false;
        if (!w->rect().contains(r))
            return false;
    }
    return true;
}

// What a person would miss: a control of the window that shows but is cut; the window beyond the
// work area.
void expectWhole(QWidget &window, const Screen &screen, const QString &what)
{
    SCOPED_TRACE(what.toStdString());
    EXPECT_TRUE(screen.workArea.contains(window.frameGeometry()))
        << "window at " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " size "
        << window.frameGeometry().width() << "x" << window.frameGeometry().height();
    QList<QWidget *> controls;
    for (QWidget *w : window.findChildren<QWidget *>())
        if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w))
            controls << w;
    for (QWidget *c : controls) {
        if (!c->isVisibleTo(&window) || c->window() != &window || c->size().isEmpty())
            continue;
        // A combo box's own edit is its business.
        if (qobject_cast<QComboBox *>(c->parentWidget()))
            continue;
        const auto *button = qobject_cast<QAbstractButton *>(c);
        const QString name = c->objectName().isEmpty() ? (button ? button->text() : QString()) : c->objectName();
        EXPECT_TRUE(wholeInside(*c, window))
            << "cut: " << c->metaObject()->className() << " \"" << name.toStdString() << "\"";
    }
    // A click where each button is drawn reaches that button, not a widget lying over it.
    testsupport::ExpectEveryButtonReached(window, what);
    const QString folder = qEnvironmentVariable("SCRIBVANE_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // The screen as a person sees it: the window where it stands, the panel below the work area.
    QImage picture(screen.screen.size(), QImage::Format_RGB32);
    picture.fill(QColor(58, 110, 165));
    QPainter painter(&picture);
    painter.fillRect(QRect(screen.workArea.bottomLeft() + QPoint(0, 1), screen.screen.bottomRight()),
                     QColor(40, 40, 40));
    painter.drawPixmap(window.geometry().topLeft(), window.grab());
    painter.end();
    QDir().mkpath(folder);
    picture.save(QDir(folder).filePath(QLatin1String(screen.name) + u'-' + what + QStringLiteral(".png")));
}

// Opens a sample drawing in the takeoff window and looks at the window while it shows.
bool lookAtTakeoffWindow(RealTakeoffWindow &real, const char *name, const std::function<void()> &look)
{
    bool looked = false;
    const QPointer<QTimer> step = real.whenShown([&] {
        looked = true;
        look();
        real.window().actClose->trigger();
    });
    const bool opened = real.component().Digitize_OpenDrawingFile(real.plan(name), 1, false);
    delete step.data();
    return opened && looked;
}

// Runs open, which shows a dialog of the kind, and looks at the dialog as it shows; true when it
// showed.
template <class Dialog>
bool lookAtDialog(RealTakeoffWindow &real, const std::function<void()> &open, const std::function<void(Dialog &)> &look)
{
    bool seen = false;
    const QPointer<QTimer> poll = real.whenDialogShows<Dialog>([&](Dialog &dialog) {
        seen = true;
        look(dialog);
    });
    open();
    delete poll.data();
    return seen;
}

// Runs the test on each screen in turn, with a control started afresh on it.
void onEachScreen(const std::function<void(const Screen &, RealTakeoffWindow &)> &test)
{
    for (const Screen &screen : kScreens) {
        SCOPED_TRACE(screen.name);
        const ScopedScreenOf metrics(screen);
        RealTakeoffWindow real;
        real.startUp();
        test(screen, real);
    }
}

} // namespace

TEST(WindowsFitTheScreen, TheTakeoffWindowOnEveryKindOfDrawing)
{
    onEachScreen([&](const Screen &screen, RealTakeoffWindow &real) {
        for (const char *name : {"plan.pdf", "scan.tif", "site.dxf"}) {
            SCOPED_TRACE(name);
            // During an area takeoff, with every tool bar the takeoff brings.
            ASSERT_TRUE(real.open(name));
            const QString what = QStringLiteral("takeoff-") + QFileInfo(QLatin1String(name)).suffix();
            realwindow::DuringAreaTakeoff(real, [&](TfrmAdvOSTakeoffMulti &window) {
                QCoreApplication::processEvents();
                expectWhole(window, screen, what);
            });
        }
    });
}

TEST(WindowsFitTheScreen, ATakeoffWindowClosedLargerThanTheScreenOpensFitted)
{
    const Screen &screen = kScreens[0];
    const ScopedScreenOf metrics(screen);
    RealTakeoffWindow real;
    real.startUp();
    // The window left as a larger screen had it: wider and taller than this one.
    ASSERT_TRUE(lookAtTakeoffWindow(real, "plan.pdf", [&] { real.window().setGeometry(40, 60, 2400, 1500); }));
    real.restart();
    real.startUp();
    QRect shown;
    ASSERT_TRUE(lookAtTakeoffWindow(real, "plan.pdf", [&] {
        shown = real.window().frameGeometry();
        expectWhole(real.window(), screen, QStringLiteral("takeoff-restored"));
    }));
    EXPECT_TRUE(screen.workArea.contains(shown));
    EXPECT_GE(shown.width(), screen.workArea.width() * 9 / 10) << "it keeps as much as the screen allows";
}

TEST(WindowsFitTheScreen, SetupOnEveryPage)
{
    onEachScreen([&](const Screen &screen, RealTakeoffWindow &real) {
        int pages = 0;
        const QPointer<QTimer> poll = real.whenDialogShows<TdlgAdvOSSetup_V4>([&](TdlgAdvOSSetup_V4 &dialog) {
            for (int i = 0; i < dialog.pager->count(); ++i) {
                if (!dialog.pager->isTabVisible(i))
                    continue;
                dialog.pager->setCurrentIndex(i);
                QCoreApplication::processEvents();
                ++pages;
                const QString tab = dialog.pager->tabText(i).remove(u'&').replace(u' ', u'-').toLower();
                expectWhole(dialog, screen, QStringLiteral("setup-") + tab);
            }
            dialog.btnCancel->click();
        });
        real.form->digitize_Setup();
        delete poll.data();
        EXPECT_GE(pages, 3);
    });
}

TEST(WindowsFitTheScreen, TheDrawingManagerAndTheScaleDialog)
{
    onEachScreen([&](const Screen &screen, RealTakeoffWindow &real) {
        real.form->NewProject();
        TZavDrawingListOS list;
        list.AddPath(real.plans.path() + u'/');
        int index = 0;
        for (const char *name : {"plan.pdf", "scan.tif", "site.dxf"}) {
            list.AddDrawingEntry(QLatin1String(name), 0, 150, 150, 3000, 2000, 0);
            ++index;
        }
        real.form->setPathData(list.PathData());
        for (int i = 0; i < index; ++i)
            real.form->setDrawingInfo(i, list.Strings(i));
        real.form->ApplyDefaults();
        EXPECT_TRUE(lookAtDialog<TdlgAdvDwgMgr_OS>(
            real, [&] { real.form->digitize_ManageDrawings(false); },
            [&](TdlgAdvDwgMgr_OS &dialog) {
                for (int tab = 0; tab < dialog.pager->count(); ++tab) {
                    dialog.pager->setCurrentIndex(tab);
                    if (tab == 1)
                        dialog.SetDrawingIndex(0);
                    QCoreApplication::processEvents();
                    expectWhole(dialog, screen,
                                QStringLiteral("drawing-manager-%1").arg(tab == 0 ? "project" : "drawings"));
                }
                dialog.reject();
            }));

        ASSERT_TRUE(real.open("plan.pdf"));
        EXPECT_TRUE(lookAtDialog<TdlgAdvScale_v2>(
            real, [&] { real.form->RunScaleDialog(true, false, false); },
            [&](TdlgAdvScale_v2 &dialog) {
                expectWhole(dialog, screen, QStringLiteral("scale"));
                dialog.reject();
            }));
    });
}

// The layer panel shows each layer's whole name on a PDF plan and on a DXF site.
TEST(WindowsFitTheScreen, TheLayerPanelShowsWholeNames)
{
    const ScopedScreenOf metrics(kScreens[0]);
    RealTakeoffWindow real;
    real.startUp();
    for (const char *name : {"plan.pdf", "site.dxf"}) {
        SCOPED_TRACE(name);
        QStringList cut, names;
        bool shown = false;
        ASSERT_TRUE(real.open(name));
        realwindow::DuringAreaTakeoff(real, [&](TfrmAdvOSTakeoffMulti &) {
            QCoreApplication::processEvents();
            TZavLayerPanel_II *panel = real.window().LayerPanel;
            shown = panel->isVisible();
            const TZavLayerGrid &grid = *panel->Grid;
            const QFontMetrics metrics(grid.font());
            for (int r = 0; r < grid.rowCount(); ++r) {
                names << grid.Name(r);
                if (grid.columnWidth(grid.NameColumn()) < metrics.horizontalAdvance(grid.Name(r)) ||
                    !wholeInside(*grid.viewport(), real.window()))
                    cut << grid.Name(r);
            }
        });
        EXPECT_TRUE(shown);
        EXPECT_GE(names.size(), 2);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u',').toStdString();
    }
}

// The print preview opened from the takeoff window: on the screen, every toolbar control whole
// (the scale list included), and the page at the paper's proportions in either orientation.
// Each text of the title block's bottom row (the print scale, the program line, the date) ends
// short of its cell's right edge: text cut by the cell would run dark into the cell's last pixels.
void expectTitleBlockTextsWhole(TfrmAdvPrintPrvwOSM &preview)
{
    const QImage page = preview.pbCAD->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    const QRect block = preview.TitleBlockRect();
    const int left = block.x(), right = block.x() + block.width(), top = block.y(), bottom = block.y() + block.height();
    const int rowTop = top + 3 * ((bottom - top) / 4);
    const int x1 = left + (right - left) / 4, x2 = right - (right - left) / 4;
    const int space = shell::ScreenMetrics().pixelsPerInch() / 24;
    const struct
    {
        const char *name;
        int cellLeft, cellRight;
    } cells[] = {{"print scale", left, x1}, {"program", x1, x2}, {"date", x2, right}};
    for (const auto &cell : cells) {
        SCOPED_TRACE(cell.name);
        const int clipLeft = cell.cellLeft + space, clipRight = cell.cellRight - space - 1;
        auto darkIn = [&](int fromX, int toX) {
            int dark = 0;
            for (int y = rowTop + 2; y < bottom - 2; ++y)
                for (int x = std::max(0, fromX); x < std::min(toX, page.width()); ++x)
                    dark += qGray(page.pixel(x, y)) < 128;
            return dark;
        };
        EXPECT_GT(darkIn(clipLeft, clipRight - 2), 0) << "the text shows";
        EXPECT_EQ(darkIn(clipRight - 2, clipRight), 0) << "the text runs to the cell's edge";
    }
}

TEST(WindowsFitTheScreen, ThePrintPreviewInBothOrientations)
{
    onEachScreen([&](const Screen &screen, RealTakeoffWindow &real) {
        ASSERT_TRUE(real.open("plan.pdf"));
        int looked = 0;
        realwindow::DuringAreaTakeoff(real, [&](TfrmAdvOSTakeoffMulti &w) {
            realwindow::DrawTriangle(w);
            real.whenDialogShows<TfrmAdvPrintPrvwOSM>([&](TfrmAdvPrintPrvwOSM &preview) {
                for (const char *orientation : {"portrait", "landscape"}) {
                    SCOPED_TRACE(orientation);
                    QCoreApplication::processEvents();
                    ++looked;
                    expectWhole(preview, screen, QStringLiteral("print-preview-") + QLatin1String(orientation));
                    EXPECT_GE(preview.cmbScale->width(), 60) << "the scale list shows its scale";
                    expectTitleBlockTextsWhole(preview);
                    const QSize page = preview.pnlPage->size();
                    const report::PrinterMetrics m = report::PrinterMetricsSource().metrics();
                    const double upright = static_cast<double>(m.physicalWidth) / m.physicalHeight;
                    const double paper = preview.Portrait() ? upright : 1 / upright;
                    EXPECT_NEAR(static_cast<double>(page.width()) / page.height(), paper, 0.01)
                        << "page " << page.width() << "x" << page.height();
                    if (preview.Portrait())
                        preview.sbPort_Land->click();
                }
                preview.sbClose->click();
            });
            // The titles are asked for once a project.
            real.whenDialogShows<TfrmAdvTitle>([](TfrmAdvTitle &title) { title.btnOK->click(); },
                                               testsupport::WindowWait::MayNotShow);
            w.actFilePrintExecute();
        });
        EXPECT_EQ(looked, 2);
    });
}

// The open dialog opens on the screen the first time: whole inside the work area and about its
// middle, not in a corner with its title bar beyond the edge.
TEST(WindowsFitTheScreen, TheOpenDialogOpensOnTheScreen)
{
    onEachScreen([&](const Screen &screen, RealTakeoffWindow &real) {
        EXPECT_TRUE(lookAtDialog<TdlgShellOpenAdv>(
            real, [&] { real.form->AddDrawing(false, false); },
            [&](TdlgShellOpenAdv &open) {
                QCoreApplication::processEvents();
                expectWhole(open, screen, QStringLiteral("open-dialog"));
                const QPoint off = open.frameGeometry().center() - screen.workArea.center();
                EXPECT_LE(std::abs(off.x()), screen.workArea.width() / 10) << "placed at x " << open.x();
                EXPECT_LE(std::abs(off.y()), screen.workArea.height() / 10) << "placed at y " << open.y();
                open.reject();
            }));
    });
}

namespace {

// A small dialog as it shows: a real size, at least the size its contents need, inside the work
// area, with the takeoff window's settings file and theme, and (a prompt the window makes for
// itself) its font.
void expectSmallDialogShown(TdlgAdvBaseNP &dialog, TfrmAdvOSTakeoffMulti &window, const Screen &screen,
                            const QString &what, bool windowsFont = true)
{
    SCOPED_TRACE(what.toStdString());
    QCoreApplication::processEvents();
    const QSize least = dialog.minimumSizeHint().expandedTo(dialog.minimumSize());
    EXPECT_GE(dialog.width(), std::max(least.width(), 100)) << "width " << dialog.width();
    EXPECT_GE(dialog.height(), std::max(least.height(), 60)) << "height " << dialog.height();
    EXPECT_EQ(dialog.INIFile(), window.INIFile());
    EXPECT_EQ(dialog.Theme(), window.Theme());
    if (windowsFont) {
        EXPECT_EQ(dialog.font(), window.font());
    }
    expectWhole(dialog, screen, what);
}

// A dialog its button did not close (a button of a dialog without a size cannot be clicked) fails
// the test and is closed, so the run goes on.
void closeRefused(QDialog &dialog)
{
    if (!dialog.isVisible())
        return;
    ADD_FAILURE() << "the click on its button did not close " << dialog.windowTitle().toStdString();
    dialog.reject();
}

// Runs open; a dialog of the kind still up ten seconds later (one the test could not answer, such
// as a dialog shown without a size) fails the test with its size and is closed.
template <class Dialog> void openWithinTenSeconds(const std::function<void()> &open)
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<Dialog *>(w); dialog && dialog->isVisible()) {
                ADD_FAILURE() << dialog->windowTitle().toStdString() << " left open at " << dialog->width() << "x"
                              << dialog->height();
                dialog->reject();
            }
    });
    watchdog.start(10'000);
    open();
}

QToolButton *toolButtonOf(QWidget *bar, QAction *action)
{
    for (QToolButton *b : bar->findChildren<QToolButton *>())
        if (b->defaultAction() == action)
            return b;
    return nullptr;
}

} // namespace

TEST(WindowsFitTheScreen, TheSmallDialogsOfTheTakeoffWindow)
{
    onEachScreen([&](const Screen &screen, RealTakeoffWindow &real) {
        TfrmAdvOSTakeoffMulti &w = real.window();
        ASSERT_TRUE(real.open("scan.tif"));
        // The drawing shown for itself: the Drawing menu and tool bar offer the rotations.
        int rotationsShown = 0, savePromptsShown = 0;
        int rotated = 0;
        ASSERT_TRUE(lookAtTakeoffWindow(real, "scan.tif", [&] {
            struct Route
            {
                const char *name;
                std::function<void()> open;
                const char *angle; // typed into the prompt
                bool ok; // then OK clicked, else Cancel
            };
            const Route routes[] = {
                {"rotation-from-the-drawing-menu",
                 [&] {
                     Q_EMIT w.mnuMain->aboutToShow();
                     Q_EMIT w.mnuDrawing->aboutToShow();
                     ASSERT_TRUE(w.actRotOther->isEnabled());
                     ASSERT_TRUE(w.mnuDrawingRotate->actions().contains(w.actRotOther));
                     w.actRotOther->trigger();
                 },
                 "12.5", false},
                {"rotation-from-the-drawing-tool-bar",
                 [&] {
                     QToolButton *button = toolButtonOf(w.atbDrawing, w.actRotOther);
                     ASSERT_NE(button, nullptr);
                     ASSERT_TRUE(button->isVisible());
                     testsupport::ClickWhereDrawn(*button);
                 },
                 "90", true},
            };
            for (const Route &route : routes) {
                SCOPED_TRACE(route.name);
                const auto open = [&] { openWithinTenSeconds<TdlgAdvRotate>(route.open); };
                EXPECT_TRUE(lookAtDialog<TdlgAdvRotate>(real, open, [&](TdlgAdvRotate &dialog) {
                    ++rotationsShown;
                    expectSmallDialogShown(dialog, w, screen, QLatin1String(route.name));
                    EXPECT_EQ(dialog.HelpContext, 5660);
                    EXPECT_EQ(dialog.HelpFile, w.HelpFile);
                    dialog.edtRotation->selectAll();
                    QTest::keyClicks(dialog.edtRotation, QLatin1String(route.angle));
                    testsupport::ClickWhereDrawn(route.ok ? *dialog.btnOK : *dialog.btnCancel);
                    closeRefused(dialog);
                }));
            }
            rotated = w.SelectedViewer()->Rotation();
            // Closing a rotated drawing asks whether to save it.
            real.whenDialogShows<Tdlg_AdvSaveDrawing>([&](Tdlg_AdvSaveDrawing &prompt) {
                ++savePromptsShown;
                expectSmallDialogShown(prompt, w, screen, QStringLiteral("save-drawing-changes"));
                testsupport::ClickWhereDrawn(*prompt.btnNo);
                closeRefused(prompt);
            });
        }));
        EXPECT_EQ(rotationsShown, 2);
        EXPECT_EQ(rotated, 9000) << "OK turns the sheet by the angle typed, Cancel not";
        EXPECT_EQ(savePromptsShown, 1);

        // The style editor from the Style tool bar, in a count.
        int editorsShown = 0;
        realwindow::Takeoff1To100(real, realwindow::Kind::Count, [&](TfrmAdvOSTakeoffMulti &) {
            EXPECT_TRUE(lookAtDialog<TdlgAdvStyleSet>(
                real,
                [&] {
                    QToolButton *button = toolButtonOf(w.atbStyle, w.actChangeStyles);
                    ASSERT_NE(button, nullptr);
                    testsupport::ClickWhereDrawn(*button);
                },
                [&](TdlgAdvStyleSet &dialog) {
                    ++editorsShown;
                    expectSmallDialogShown(dialog, w, screen, QStringLiteral("style-editor"), false);
                    testsupport::ClickWhereDrawn(*dialog.btnCancel);
                    closeRefused(dialog);
                }));
        });
        EXPECT_EQ(editorsShown, 1);
        EXPECT_TRUE(real.said.empty());
    });
}

// Pages of the open dialog with the preview on: the progress window stands over the takeoff
// window while each page is loaded and shown for acceptance, with the window's settings file.
TEST(WindowsFitTheScreen, TheProgressWindowOfALoadOfSeveralPages)
{
    onEachScreen([&](const Screen &screen, RealTakeoffWindow &real) {
        TfrmAdvOSTakeoffMulti &w = real.window();
        {
            ini::IniFile settings(TScrib_IF_Adv::UserSettingsFileName());
            settings.writeBool(QStringLiteral("Main"), QStringLiteral("Multiiple Drawing Preview"), true);
            ASSERT_TRUE(settings.updateFile());
        }
        ASSERT_TRUE(real.open("plan.pdf"));
        ASSERT_TRUE(w.Settings.multiPreview);
        const QString sheets = real.plans.filePath(QStringLiteral("sheets.pdf"));
        QFile file(sheets);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdffixtures::TwoSheets());
        file.close();
        int looked = 0, previews = 0;
        // Each page shown for acceptance is accepted; the progress window is looked at under the
        // first.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (QApplication::activeModalWidget() != &w || !w.isVisible())
                return;
            if (looked == 0)
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (auto *progress = qobject_cast<TdlgAdvBusy *>(top); progress && progress->isVisible()) {
                        ++looked;
                        expectSmallDialogShown(*progress, w, screen, QStringLiteral("progress-of-several-pages"));
                    }
            ++previews;
            w.actClose->trigger();
        });
        answer.start(20);
        const int before = w.DrawingList()->Count();
        w.OpenPages(sheets, 2, false);
        answer.stop();
        EXPECT_EQ(looked, 1) << "the progress window did not show";
        EXPECT_EQ(previews, 2);
        EXPECT_EQ(w.DrawingList()->Count(), before + 2);
        EXPECT_TRUE(real.said.empty());
    });
}

namespace {

// Types the factor into the factor dialog of the kind once it shows and takes it with OK clicked
// where it is drawn, or with Return.
template <class FactorDialog>
QPointer<QTimer> typeFactorWhenShown(RealTakeoffWindow &real, const Screen &screen, const QString &typed, bool byReturn,
                                     int &shown)
{
    return real.whenDialogShows<FactorDialog>([&screen, typed, byReturn, &shown](FactorDialog &factor) {
        ++shown;
        expectWhole(factor, screen, QStringLiteral("enter-scale-factor"));
        EXPECT_EQ(factor.windowTitle(), QStringLiteral("Enter Scale Factor"));
        factor.edtFactor->setFocus();
        factor.edtFactor->selectAll();
        QTest::keyClicks(factor.edtFactor, typed);
        if (byReturn)
            QTest::keyClick(factor.edtFactor, Qt::Key_Return);
        else
            testsupport::ClickWhereDrawn(*factor.btnOK);
        closeRefused(factor);
    });
}

// A section length from 2 in to 12 in across the sheet, 3 in down, taken into a new cell on the
// drawing shown with the scale the drawing has.
double lengthOfTenInchesOnTheSheet(RealTakeoffWindow &real, const QString &cell)
{
    TZavAdvDigitizer_InterfaceOSM &c = real.component();
    TfrmAdvOSTakeoffMulti &w = real.window();
    c.setSRC(cell);
    w.Settings.scalePrompt = false;
    real.whenShown([&] {
        TZavCustomViewer *viewer = w.SelectedViewer();
        ASSERT_NE(viewer, nullptr);
        const double perIn = viewer->DpiX();
        for (double in : {2.0, 12.0})
            QTest::mouseClick(viewer->PointerSurface(), Qt::LeftButton, Qt::NoModifier,
                              viewer->PointDrawingToScreen({in * perIn, 3 * perIn}));
        w.actClose->trigger();
    });
    double length = 0;
    EXPECT_EQ(c.Digitize_SecLength(length), 1);
    return length;
}

} // namespace

// Manual in the scale dialog of an English drawing opens "Enter Scale Factor"; the factor typed
// there is taken by its OK clicked where it is drawn, or by Return; the scale dialog's OK clicked
// keeps it for the drawing, and the next takeoff measures with it: 10 inches on the sheet at a
// factor of 12.5 are 12.5 x 10 / 12 feet.
TEST(WindowsFitTheScreen, TheFactorTypedInEnterScaleFactorMeasuresTheNextTakeoff)
{
    struct Row
    {
        const char *name;
        const char *typed;
        bool byReturn;
        double factor;
        const char *cell;
    };
    const Row rows[] = {
        {"OK clicked", "12.5", false, 12.5, "Sheet1!$B$4"},
        {"Return", "24", true, 24, "Sheet1!$B$5"},
    };
    onEachScreen([&](const Screen &screen, RealTakeoffWindow &real) {
        ASSERT_TRUE(real.open("plan.pdf"));
        TZavAdvDigitizer_InterfaceOSM &component = real.component();
        for (const Row &row : rows) {
            SCOPED_TRACE(row.name);
            component.setUnits(kUnitsArchitectural);
            component.setScale(QStringLiteral("1/8\""));
            component.setFactor(96);
            int factorShown = 0;
            double factorInTheScaleDialog = 0;
            const QPointer<QTimer> poll = real.whenDialogShows<TdlgAdvScale_v2>([&](TdlgAdvScale_v2 &dialog) {
                const QPointer<QTimer> typing = typeFactorWhenShown<TdlgAdvGetFactor>(
                    real, screen, QLatin1String(row.typed), row.byReturn, factorShown);
                testsupport::ClickWhereDrawn(*dialog.btnManual);
                delete typing.data();
                factorInTheScaleDialog = dialog.Factor();
                testsupport::ClickWhereDrawn(*dialog.btnOK);
                closeRefused(dialog);
            });
            const int result = real.form->RunScaleDialog(true, false, false);
            delete poll.data();
            EXPECT_EQ(factorShown, 1);
            EXPECT_DOUBLE_EQ(factorInTheScaleDialog, row.factor);
            EXPECT_EQ(result, 1) << "OK clicked accepts the scale";
            EXPECT_DOUBLE_EQ(component.Factor(), row.factor);
            // Within the rounding of the two clicks to whole pixels.
            const double feet = row.factor * 10 / 12;
            EXPECT_NEAR(lengthOfTenInchesOnTheSheet(real, QLatin1String(row.cell)), feet, feet / 1000);
        }
    });
}
