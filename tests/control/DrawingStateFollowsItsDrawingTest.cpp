// Invariants: what a session keeps for a drawing (the takeoff window's copies of pictures, the
// picture its viewer shows, the PDF documents it holds) is that drawing's alone, whatever was
// shown, opened, cancelled or loaded since:
// - after Open Drawing from the cell of another drawing than the one shown last (the file
//   accepted, its window cancelled, or the open dialog cancelled after a preview), and after a
//   second workbook opened in the same host, every stored room measures its true area again and a
//   new room on each drawing of the second workbook measures its true area;
// - a scan can be turned in the rotate window after a PDF was shown in the process (by the
//   manager, or previewed by the open dialog).
// All through the control as the host makes it (class factory, IDispatch), the real open dialog
// and the takeoff window's and the manager's own buttons.
#include "HostSession.h"

#include "workspace/scale/ZavAdvScale_Base.h"

using namespace hostsession;

namespace {

QString withValue(const QString &line, int index, const QString &value)
{
    QStringList values = line.section(u'=', 1).split(u',');
    values[index] = value;
    return line.section(u'=', 0, 0) + u'=' + values.join(u',');
}

// Clicks the tool button of the window's action where it is drawn.
void clickShown(QWidget &window, const char *action)
{
    QToolButton *button = shownButtonOf(window, action);
    ASSERT_NE(button, nullptr) << "no visible button for " << action;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

const SampleRoom &roomOn(int drawing)
{
    for (const SampleRoom &room : SampleRooms())
        if (room.drawing == drawing)
            return room;
    return SampleRooms().front();
}

class DrawingState : public RealControlSessionTest
{
public:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RealControlSessionTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(copySamplePlans());
        // A photo of a sheet at 150 pixels to the inch, a size no sample drawing has.
        ASSERT_NO_FATAL_FAILURE(writeSheetPhoto(plans.filePath(QStringLiteral("photo.png")), 1800, 1200, 150));
    }

    // The host's Open Drawing on the cell: the file chosen in the open dialog and its window
    // closed with Close (OK) or Exit (Cancel), the scale asked for a new drawing left unset; or,
    // with no window answer, the file only previewed and the open dialog cancelled.
    enum class Ending { Accept, CancelWindow, CancelDialog };
    void openDrawingFrom(HostSession &session, const QString &cell, const char *name, Ending ending)
    {
        session.select(cell);
        const QString path = plans.filePath(QLatin1String(name));
        Answer<TdlgShellOpenAdv> open([&](TdlgShellOpenAdv &d) {
            ASSERT_TRUE(d.JamShellList1->SelectPath(path)) << name;
            if (ending != Ending::CancelDialog) {
                emit d.JamShellList1->itemActivated();
                return;
            }
            emit d.JamShellList1->itemReleased();
            QCoreApplication::processEvents();
            d.reject();
        });
        Answer<TfrmAdvOSTakeoffMulti> window(
            [&](TfrmAdvOSTakeoffMulti &w) { clickShown(w, ending == Ending::Accept ? "actClose" : "actCancel"); });
        Answer<TdlgAdvScale_base> scale([](TdlgAdvScale_base &d) { d.reject(); });
        session.method(QStringLiteral("digitize_OpenDwgFile"));
        EXPECT_EQ(open.shown, 1) << "the open dialog did not show";
        EXPECT_EQ(window.shown, ending == Ending::CancelDialog ? 0 : 1) << "the takeoff window";
        // A drawing accepted without a scale is told to set one from a known dimension.
        said.removeIf([](const QString &m) { return m.startsWith(QStringLiteral("AutoScale: ")); });
    }

    // Every stored room of the sample measured again with End (OK).
    void everyRoomMeasures(HostSession &session)
    {
        for (const SampleRoom &room : SampleRooms()) {
            SCOPED_TRACE(room.name);
            EXPECT_NEAR(session.area(cellOf(room), room.drawing, {key(Qt::Key_End)}), room.area, room.tolerance);
        }
    }

    // The sample's scan and plan, in that order, as a workbook of its own with no takeoffs.
    WorkbookTexts scanAndPlan()
    {
        WorkbookTexts texts = sampleWorkbook(plans.path());
        texts.header.replace(QStringLiteral("DrawingCount=4"), QStringLiteral("DrawingCount=2"));
        texts.drawings = {withValue(texts.drawings[1], 0, QStringLiteral("0")),
                          withValue(texts.drawings[0], 0, QStringLiteral("1"))};
        return texts;
    }
};

} // namespace

TEST_F(DrawingState, TheDrawingShownLastMeasuresAfterOpenDrawingFromAnotherCellAndASecondWorkbook)
{
    struct Row
    {
        const char *name;
        std::function<void(DrawingState &, HostSession &)> step;
    };
    const Row rows[] = {
        {"a photo opened from the scan's cell and accepted",
         [](DrawingState &t, HostSession &s) {
             t.openDrawingFrom(s, cellOf(roomOn(1)), "photo.png", DrawingState::Ending::Accept);
         }},
        {"a photo opened from the scan's cell, its window cancelled",
         [](DrawingState &t, HostSession &s) {
             t.openDrawingFrom(s, cellOf(roomOn(1)), "photo.png", DrawingState::Ending::CancelWindow);
         }},
        {"the section previewed from the site's cell, the open dialog cancelled",
         [](DrawingState &t, HostSession &s) {
             t.openDrawingFrom(s, cellOf(roomOn(2)), "section.pdf", DrawingState::Ending::CancelDialog);
         }},
        {"a photo opened from a new cell, its window cancelled",
         [](DrawingState &t, HostSession &s) {
             t.openDrawingFrom(s, QStringLiteral("Takeoff!B30"), "photo.png", DrawingState::Ending::CancelWindow);
         }},
        {"a second workbook opened in the same host and measured",
         [](DrawingState &t, HostSession &s) {
             s.open(t.scanAndPlan());
             const SampleRoom &scan = roomOn(1), &plan = roomOn(0);
             EXPECT_NEAR(s.area(QStringLiteral("Takeoff!C7"), 0, areaThrough(scan.corners)), scan.area, scan.tolerance);
             EXPECT_NEAR(s.area(QStringLiteral("Takeoff!C4"), 1, areaThrough(plan.corners)), plan.area, plan.tolerance);
         }},
    };
    const WorkbookTexts measured = measuredWorkbook();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        HostSession session(measured);
        // The plan is the drawing shown last.
        const SampleRoom &plan = roomOn(0);
        EXPECT_NEAR(session.area(cellOf(plan), plan.drawing, {key(Qt::Key_End)}), plan.area, plan.tolerance);
        row.step(*this, session);
        session.open(measured);
        everyRoomMeasures(session);
    }
}

// The rotate window turns a scan whatever PDF the open dialog has shown before.
TEST_F(DrawingState, AScanTurnsInTheRotateWindowAfterAPdfWasPreviewed)
{
    for (const bool previewed : {false, true}) {
        // The manager shows the plan before the scan in either case.
        SCOPED_TRACE(previewed ? "the open dialog previewed the plan before" : "the manager showed the plan");
        HostSession session(sampleWorkbook(plans.path()));
        if (previewed)
            openDrawingFrom(session, QStringLiteral("Takeoff!B30"), "plan.pdf", Ending::CancelDialog);
        bool turned = false;
        EXPECT_TRUE(session.manager(QStringLiteral("Takeoff!B30"), [&](TdlgAdvDwgMgr_OS &m) {
            showDrawingsTab(m);
            showDrawing(m, 1);
            Answer<TfrmAdvOSTakeoffMulti> window([&](TfrmAdvOSTakeoffMulti &w) {
                QToolButton *clockwise = nullptr;
                for (QToolButton *button : w.atbDrawing->findChildren<QToolButton *>())
                    if (button->defaultAction() == w.actRotCW90)
                        clockwise = button;
                ASSERT_NE(clockwise, nullptr);
                EXPECT_TRUE(clockwise->isVisible() && clockwise->isEnabled()) << "Clockwise 90 is offered";
                const int before = w.SelectedViewer()->Rotation();
                QTest::mouseClick(clockwise, Qt::LeftButton, {}, clockwise->rect().center());
                turned = w.SelectedViewer()->Rotation() == before - 9000;
                clickShown(w, "actCancel");
            });
            auto *rotate = qobject_cast<QAbstractButton *>(
                m.tbDrawing->widgetForAction(m.Action(QStringLiteral("actRotateDrawing"))));
            ASSERT_NE(rotate, nullptr);
            ASSERT_TRUE(rotate->isEnabled()) << "Rotate... is offered for the scan";
            QTest::mouseClick(rotate, Qt::LeftButton, {}, rotate->rect().center());
            EXPECT_EQ(window.shown, 1) << "the rotate window did not show";
            exitOk(m);
        }));
        EXPECT_TRUE(turned) << "the scan turned";
    }
}
