// The takeoff window the control builds has one of each of its menus, commands and tool bars:
// - one Drawing menu, whose Rotate submenu holds the rotations;
// - one Save... and one Save As... in the File menu, and the one Ctrl+S is the Save... shown there;
// - one CAD tool bar, shown only while a CAD drawing is shown (never on a scanned sheet or a PDF);
// - the host's hint switch reaches the dialogs the window opens;
// - the window's flags the component hands over (help file, theme, style files, hints, fast
//   comment scanning, the title dialog rule) are the window's own, and the window's scale and
//   print hooks reach the component.
#include "control/RealTakeoffWindow.h"
#include "dialogs/AdvShortcutEditor.h"
#include "dialogs/AdvStyleLegend.h"
#include "dialogs/SelectColorDlg.h"
#include "dialogs/ZavAdvAnnotateDlg.h"
#include "dialogs/ZavAdvStyleSet.h"
#include "display/ZavAdvDXFViewer.h"

#include <QAction>
#include <QFrame>
#include <QMap>
#include <QMenu>
#include <QToolButton>

using realwindow::RealTakeoffWindow;

namespace {

QList<QMenu *> topMenus(TfrmAdvOSTakeoffMulti &w)
{
    QList<QMenu *> menus;
    for (QAction *a : w.mnuMain->actions())
        if (a->menu())
            menus.append(a->menu());
    return menus;
}

int countTitled(const QList<QMenu *> &menus, const QString &title)
{
    int n = 0;
    for (QMenu *m : menus)
        n += QString(m->title()).remove(u'&') == title;
    return n;
}

// Every action of the window and its children that answers the key.
QList<QAction *> actionsWithShortcut(QWidget &w, const QKeySequence &key)
{
    QList<QAction *> found;
    for (QAction *a : w.findChildren<QAction *>())
        if (a->shortcuts().contains(key))
            found.append(a);
    return found;
}

QList<QWidget *> cadToolBars(TfrmAdvOSTakeoffMulti &w)
{
    QList<QWidget *> bars;
    for (QWidget *child : w.findChildren<QWidget *>(QStringLiteral("atbCAD")))
        bars.append(child);
    return bars;
}

} // namespace

TEST(TakeoffWindowComposition, TheWindowHasOneDrawingMenuWithItsRotations)
{
    RealTakeoffWindow real;
    const QList<QMenu *> menus = topMenus(real.window());
    EXPECT_EQ(countTitled(menus, QStringLiteral("Drawing")), 1);
    EXPECT_EQ(countTitled(menus, QStringLiteral("File")), 1);
    ASSERT_NE(real.window().mnuDrawingRotate, nullptr);
    EXPECT_FALSE(real.window().mnuDrawingRotate->actions().isEmpty()) << "the Rotate submenu is empty";
    EXPECT_TRUE(real.window().mnuDrawing->actions().contains(real.window().mnuDrawingRotate->menuAction()))
        << "Rotate belongs to the one Drawing menu";
}

// Each menu of the main menu is reached from the keyboard by a letter no other of them has.
TEST(TakeoffWindowComposition, EveryMainMenuHasItsOwnLetter)
{
    RealTakeoffWindow real;
    QMap<QChar, QString> letters;
    for (QMenu *menu : topMenus(real.window())) {
        const QString title = menu->title();
        SCOPED_TRACE(title.toStdString());
        const qsizetype amp = title.indexOf(u'&');
        ASSERT_GE(amp, 0) << "no Alt letter";
        ASSERT_LT(amp + 1, title.size());
        const QChar letter = title.at(amp + 1).toLower();
        // The simple tools' Style menu stands in for the style sets' one; they share a letter.
        if (letters.contains(letter) && letters.value(letter) == QString(title).remove(u'&'))
            continue;
        EXPECT_FALSE(letters.contains(letter)) << "the letter of " << letters.value(letter).toStdString();
        letters.insert(letter, QString(title).remove(u'&'));
    }
    EXPECT_GE(letters.size(), 8);
}

TEST(TakeoffWindowComposition, TheFileMenuHasOneSavePairAndCtrlSIsItsSave)
{
    RealTakeoffWindow real;
    TfrmAdvOSTakeoffMulti &w = real.window();
    int saves = 0, saveAs = 0;
    for (QAction *a : w.mnuFile->actions()) {
        saves += a->text() == QLatin1String("Save...");
        saveAs += a->text() == QLatin1String("Save As...");
    }
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(saveAs, 1);
    const QList<QAction *> ctrlS = actionsWithShortcut(w, QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_EQ(ctrlS.size(), 1);
    EXPECT_TRUE(w.mnuFile->actions().contains(ctrlS.first()));
    // The menu's rules reach the pair shown: nothing to save without a drawing.
    Q_EMIT w.mnuFile->aboutToShow();
    EXPECT_FALSE(ctrlS.first()->isEnabled());
}

TEST(TakeoffWindowComposition, TheCadToolBarShowsOnlyOnACadDrawing)
{
    RealTakeoffWindow real;
    TfrmAdvOSTakeoffMulti &w = real.window();
    w.show();
    struct Row
    {
        const char *name;
        const char *file;
        bool cad;
    };
    const Row rows[] = {
        {"scanned sheet", "scan.tif", false},
        {"CAD drawing", "site.dxf", true},
        {"PDF plan", "plan.pdf", false},
    };
    ASSERT_EQ(cadToolBars(w).size(), 1) << "one CAD tool bar";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(real.open(row.file));
        QCoreApplication::processEvents();
        EXPECT_EQ(cadToolBars(w).first()->isVisibleTo(&w), row.cad);
        EXPECT_EQ(w.SelectedViewer() == w.DXFViewer, row.cad);
    }
    w.hide();
}

// The flags pass through the component into the window itself, so the window's own code (its
// dialogs, its help, its style sets) sees them.
TEST(TakeoffWindowComposition, FlagsTheComponentHandsOverAreTheWindowsOwn)
{
    RealTakeoffWindow real;
    TZavAdvDigitizer_InterfaceOSM &c = real.component();
    TfrmAdvOSTakeoffMulti &w = real.window();
    const QString styles = real.plans.filePath(QStringLiteral("StyleSets.ini"));
    c.setHelpFile(QStringLiteral("/help/takeoff.qch"));
    c.setStyle(tsOffice2010Black);
    c.setStyleFile(QStringLiteral("S:/Shared/StyleSets.ini"));
    c.setInternalStyleFile(styles);
    c.setFastMode(true);
    c.setOnlyShowTitleNew(true);
    EXPECT_EQ(w.HelpFile, QStringLiteral("/help/takeoff.qch"));
    EXPECT_EQ(w.Theme(), tsOffice2010Black);
    EXPECT_EQ(w.StyleFile(), QStringLiteral("S:/Shared/StyleSets.ini"));
    EXPECT_EQ(w.InternalStyleFile(), styles);
    EXPECT_EQ(w.ZavStyleSet1->StyleFile, styles) << "the style set loads the file";
    EXPECT_TRUE(w.FastMode());
    EXPECT_TRUE(w.OnlyShowTitleNew());
    EXPECT_EQ(c.StyleSetControl(), w.ZavStyleSet1);
    EXPECT_EQ(c.EnableScrollbars(), w.actScrollBars->isChecked());
    w.actScrollBars->setChecked(!w.actScrollBars->isChecked());
    EXPECT_EQ(c.EnableScrollbars(), w.actScrollBars->isChecked());
    // The window's Print... asks the component to print.
    EXPECT_TRUE(static_cast<bool>(w.OnPrintFromTakeoff));
}

// What the window knows of its drawings reaches the control: the drawing already in the list,
// the drawing format that carries no scale of its own, and the drawing data set up for the list.
TEST(TakeoffWindowComposition, TheWindowAnswersForItsDrawings)
{
    RealTakeoffWindow real;
    TZavAdvDigitizer_InterfaceOSM &c = real.component();
    ASSERT_TRUE(real.open("scan.tif"));
    EXPECT_TRUE(c.UseAutoScale()) << "a scanned sheet has no scale of its own";
    EXPECT_EQ(c.IsAlreadyOpened(real.plan("scan.tif"), 1), 0);
    EXPECT_EQ(c.IsAlreadyOpened(real.plan("plan.pdf"), 1), -1);
    ASSERT_TRUE(real.open("site.dxf"));
    EXPECT_FALSE(c.UseAutoScale()) << "a DXF drawing carries its units";
    EXPECT_EQ(c.IsAlreadyOpened(real.plan("site.dxf"), 1), 1);
    // Drawing Info shows the drawing's information in a message.
    real.said.clear();
    c.Digitize_DrawingInfo();
    ASSERT_EQ(real.said.size(), 1u);
    EXPECT_EQ(real.said[0].caption, QStringLiteral("Drawing Information"));
}

// The host's hint switch, handed to the window before a takeoff, reaches the dialogs the window
// opens (style sets, style legend, comment, colour, shortcut editor), which show no hints without it.
TEST(TakeoffWindowComposition, TheHintSwitchReachesTheWindowsDialogs)
{
    RealTakeoffWindow real;
    TZavAdvDigitizer_InterfaceOSM &c = real.component();
    TfrmAdvOSTakeoffMulti &w = real.window();
    ASSERT_TRUE(real.open("plan.pdf"));
    for (const bool hints : {true, false}) {
        SCOPED_TRACE(hints ? "hints on" : "hints off");
        c.ShowHint = hints;
        c.setSRC(QStringLiteral("Sheet1!$B$2"));
        c.setUnits(kUnitsArchitectural);
        c.setScale(QStringLiteral("1/4\" = 1'"));
        w.Settings.scalePrompt = false;
        real.whenShown([&] { w.reject(); });
        double area = 0;
        c.Digitize_Area(area);
        EXPECT_EQ(w.ShowHint(), hints);
        for (const TZavAdvBaseDlgNP *dialog : std::initializer_list<const TZavAdvBaseDlgNP *>{
                 w.ZavStyleSet1, w.StyleLegend, w.AnnotateDlg, w.ColorDlg, w.ShortcutEditor})
            EXPECT_EQ(dialog->ShowHints, hints) << dialog->metaObject()->className();
    }
}
