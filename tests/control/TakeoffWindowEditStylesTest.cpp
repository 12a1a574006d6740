// Edit Styles in the takeoff window as the control builds it, on a fresh installation (the shared
// style-sets file made from the installed one at start-up). Invariants:
// - in a count, a section length, a continuous length and an area takeoff, on a scanned sheet, a
//   PDF plan and a DXF site plan, Edit Styles is enabled on the Style tool bar and in the Style
//   menu;
// - Edit Styles opens the style editor; a colour typed into it and accepted with OK is kept in
//   the shared style-sets file, and the next takeoff is drawn in it.
#include "control/RealTakeoffWindow.h"
#include "dialogs/AdvStyleSetDlg.h"
#include "dialogs/AdvStyleSetFrame.h"
#include "dialogs/ZavAdvColorLookup.h"
#include "dialogs/ZavAdvStyleSet.h"

#include <QMenu>
#include <QTest>
#include <QToolButton>

using realwindow::Kind;
using realwindow::RealTakeoffWindow;

namespace {

QToolButton *buttonOf(QWidget *bar, QAction *action)
{
    for (QToolButton *b : bar->findChildren<QToolButton *>())
        if (b->defaultAction() == action)
            return b;
    return nullptr;
}

// The Style menu's item for the action, as the user finds it once the menu opens.
QAction *styleMenuItem(TfrmAdvOSTakeoffMulti &w, QAction *action)
{
    Q_EMIT w.mnuMain->aboutToShow();
    Q_EMIT w.mnuStyles->aboutToShow();
    const bool found = w.mnuStyles->menuAction()->isVisible() && w.mnuStyles->menuAction()->isEnabled() &&
        w.mnuStyles->actions().contains(action);
    Q_EMIT w.mnuStyles->aboutToHide();
    Q_EMIT w.mnuMain->aboutToHide();
    return found ? action : nullptr;
}

bool reddish(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
}

// Red pixels in the square of 2 * half + 1 pixels around the point.
int redAround(const QImage &image, QPoint at, int half)
{
    int n = 0;
    for (int y = at.y() - half; y <= at.y() + half; ++y)
        for (int x = at.x() - half; x <= at.x() + half; ++x)
            if (image.rect().contains(x, y))
                n += reddish(image.pixel(x, y));
    return n;
}

std::string said(const RealTakeoffWindow &real)
{
    std::string out;
    for (const TMessageRequest &m : real.said)
        out += (m.caption + QStringLiteral(": ") + m.message).toStdString() + '\n';
    return out;
}

QByteArray fileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(TakeoffWindowEditStyles, EnabledOnTheStyleToolBarAndMenuInEveryTakeoffOnEveryDrawing)
{
    struct Row
    {
        const char *name;
        const char *drawing;
        Kind kind;
    };
    const Row rows[] = {
        {"count on the scan", "scan.tif", Kind::Count},
        {"section length on the scan", "scan.tif", Kind::SectionLength},
        {"continuous length on the PDF", "plan.pdf", Kind::ContinuousLength},
        {"area on the PDF", "plan.pdf", Kind::Area},
        {"count on the DXF", "site.dxf", Kind::Count},
        {"area on the DXF", "site.dxf", Kind::Area},
    };
    RealTakeoffWindow real;
    real.startUp();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(real.open(row.drawing));
        realwindow::Takeoff1To100(real, row.kind, [&](TfrmAdvOSTakeoffMulti &w) {
            EXPECT_TRUE(w.UseStyles()) << "a fresh installation uses style sets";
            QToolButton *button = buttonOf(w.atbStyle, w.actChangeStyles);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible()) << "the Style tool bar shows";
            EXPECT_TRUE(button->isEnabled());
            EXPECT_NE(styleMenuItem(w, w.actChangeStyles), nullptr) << "Style > Edit Styles is offered";
            EXPECT_TRUE(w.actChangeStyles->isEnabled());
        });
    }
}

TEST(TakeoffWindowEditStyles, AColourAcceptedInTheEditorDrawsTheNextTakeoff)
{
    RealTakeoffWindow real;
    real.startUp();
    const QString shared = real.window().ZavStyleSet1->StyleFile;
    ASSERT_TRUE(QFileInfo::exists(shared)) << "start-up made the shared style-sets file";
    ASSERT_TRUE(real.open("plan.pdf"));

    bool editorShown = false;
    int redBefore = -1, redAfter = -1;
    const double counted = realwindow::Takeoff1To100(real, Kind::Count, [&](TfrmAdvOSTakeoffMulti &w) {
        real.whenDialogShows<TdlgAdvStyleSet>([&](TdlgAdvStyleSet &editor) {
            editorShown = true;
            TfrmAdvStyleSet *frame = editor.StyleFrame();
            ASSERT_NE(frame->Selected(), nullptr) << "the editor starts on the window's style";
            ASSERT_GE(frame->StyleIndex(), 0);
            // The colour typed by its name, as the field offers.
            frame->ColorBox1->setFocus();
            QTest::keyClick(frame->ColorBox1, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(frame->ColorBox1, QStringLiteral("Red"));
            EXPECT_EQ(frame->ColorBox1->SelectedColor(), rtl::RGB(255, 0, 0));
            QTest::mouseClick(editor.btnOK, Qt::LeftButton);
        });
        QToolButton *button = buttonOf(w.atbStyle, w.actChangeStyles);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(editorShown) << "Edit Styles opened the style editor";
        EXPECT_EQ(w.DrawList()->LineColor(), rtl::RGB(255, 0, 0)) << "the edited style is the window's";

        TZavCustomViewer *viewer = w.SelectedViewer();
        const QPoint at = viewer->PointDrawingToScreen({300, 300});
        redBefore = redAround(viewer->PointerSurface()->grab().toImage(), at, 12);
        QTest::mouseClick(viewer->PointerSurface(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseClick(viewer->PointerSurface(), Qt::LeftButton, Qt::NoModifier,
                          viewer->PointDrawingToScreen({500, 300}));
        QCoreApplication::processEvents();
        redAfter = redAround(viewer->PointerSurface()->grab().toImage(), at, 12);
    });
    EXPECT_TRUE(editorShown);
    EXPECT_EQ(counted, 2);
    EXPECT_EQ(redBefore, 0);
    EXPECT_GT(redAfter, 10) << "the count's marker is drawn in the edited style's colour";
    EXPECT_TRUE(fileBytes(shared).contains("Default=255,")) << fileBytes(shared).toStdString();
    EXPECT_EQ(said(real), "");
}
