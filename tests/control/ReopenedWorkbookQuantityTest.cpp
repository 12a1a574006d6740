// A workbook measured, saved and opened again keeps every quantity, through the control as the host
// makes it (class factory, IDispatch, the host's order of texts, scripted clicks and keys):
// - the drawing manager showing a PDF of the project on its DRAWINGS tab, accepted with Exit (OK),
//   leaves the drawing's stored resolution and page size as they were (the points of its takeoffs
//   are in those units), and OK on a takeoff of the reopened workbook without an edit gives the
//   room's true area again;
// - the same holds for a PDF, a scan and a DXF drawing after the open dialog previewed drawings
//   of the project, the manager showed each one and the takeoff windows were zoomed.
// Every session starts as a new process does: a control of its own, its open dialog holding no
// drawing; the settings folders start empty as on a fresh install.
#include "HostSession.h"

using namespace hostsession;

namespace {

class ReopenedWorkbook : public RealControlSessionTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RealControlSessionTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(copySamplePlans());
    }
};

} // namespace

TEST_F(ReopenedWorkbook, APdfShownByTheManagerKeepsItsStoredResolutionAndItsRoomItsArea)
{
    const SampleRoom &room = SampleRooms().front();
    const WorkbookTexts measured = measuredWorkbook({room});
    const QStringList stored = storedPicture(measured.drawings[0]);
    ASSERT_EQ(stored, (QStringList{"72", "72", "1191", "842"})) << "the plan's line as the sample stores it";

    WorkbookTexts managed;
    {
        HostSession session(measured);
        const bool accepted = session.manager(cellOf(room), [](TdlgAdvDwgMgr_OS &m) {
            showDrawingsTab(m);
            EXPECT_TRUE(m.SelectedViewer() && m.SelectedViewer()->DrawingLoaded()) << "the plan is shown";
            exitOk(m);
        });
        EXPECT_TRUE(accepted);
        managed = session.saved();
    }
    EXPECT_EQ(storedPicture(managed.drawings[0]), stored) << managed.drawings[0].toStdString();

    HostSession reopened(managed);
    EXPECT_NEAR(reopened.area(cellOf(room), room.drawing, {key(Qt::Key_End)}), room.area, room.tolerance);
}

// The open dialog previews the project's plan and scan, the manager shows every drawing, and each
// takeoff window is zoomed before its OK: the saved workbook measures every room the same.
TEST_F(ReopenedWorkbook, EveryKindOfDrawingKeepsItsQuantitiesAfterTheOpenDialogTheManagerAndZooming)
{
    const WorkbookTexts measured = measuredWorkbook(SampleRooms());
    WorkbookTexts used;
    {
        HostSession session(measured);
        bool browsed = false;
        whenShown<TdlgShellOpenAdv>([&](TdlgShellOpenAdv &open) {
            for (const char *name : {"plan.pdf", "scan.tif", "section.pdf"}) {
                ASSERT_TRUE(open.JamShellList1->SelectPath(plans.filePath(QLatin1String(name)))) << name;
                emit open.JamShellList1->itemReleased();
                QCoreApplication::processEvents();
            }
            browsed = true;
            open.reject();
        });
        session.put(QStringLiteral("SRC"), {String(QStringLiteral("Takeoff!B20"))});
        session.method(QStringLiteral("digitize_OpenDwgFile"));
        EXPECT_TRUE(browsed) << "the open dialog did not show";

        EXPECT_TRUE(session.manager(QStringLiteral("Takeoff!B4"), [](TdlgAdvDwgMgr_OS &m) {
            showDrawingsTab(m);
            for (int row = 0; row < m.lbDrawings->count(); ++row)
                showDrawing(m, row);
            showDrawing(m, 0);
            exitOk(m);
        }));

        for (const SampleRoom &room : SampleRooms()) {
            SCOPED_TRACE(room.name);
            const double again = session.area(cellOf(room), room.drawing, {}, [] {
                whenShown<TfrmAdvOSTakeoffMulti>([](TfrmAdvOSTakeoffMulti &w) {
                    // Two clicks of the wheel over the drawing, then End (OK).
                    QWidget *viewer = w.SelectedViewer();
                    ASSERT_NE(viewer, nullptr);
                    const QPointF at(viewer->width() / 3.0, viewer->height() / 3.0);
                    QWheelEvent wheel(at, viewer->mapToGlobal(at), {}, {0, 240}, Qt::NoButton, Qt::NoModifier,
                                      Qt::NoScrollPhase, false);
                    QApplication::sendEvent(viewer, &wheel);
                    QTest::keyClick(w.focusWidget() ? w.focusWidget() : &w, Qt::Key_End);
                });
            });
            EXPECT_NEAR(again, room.area, room.tolerance) << "OK after zooming";
        }
        used = session.saved();
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(storedPicture(used.drawings[i]), storedPicture(measured.drawings[i]))
            << used.drawings[i].toStdString();

    HostSession reopened(used);
    for (const SampleRoom &room : SampleRooms()) {
        SCOPED_TRACE(room.name);
        EXPECT_NEAR(reopened.area(cellOf(room), room.drawing, {key(Qt::Key_End)}), room.area, room.tolerance);
    }
}

// The manager asks to save a drawing's changes only for a drawing really turned (a turn stored in
// its line) or loaded at another size, and names it; switching between the sample's drawings
// (whose scan records no size) and Exit (OK) ask nothing.
TEST_F(ReopenedWorkbook, TheManagerAsksToSaveOnlyATurnedDrawingAndNamesIt)
{
    struct Row
    {
        const char *name;
        int turnedDrawing; // -1: none
        QStringList asked;
    };
    const Row rows[] = {
        {"nothing turned", -1, {}},
        {"the scan turned", 1, {"scan.tif, Page 1"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        WorkbookTexts texts = sampleWorkbook(plans.path());
        if (row.turnedDrawing >= 0) {
            QStringList values = texts.drawings[row.turnedDrawing].section(u'=', 1).split(u',');
            values[5] = QStringLiteral("9000");
            texts.drawings[row.turnedDrawing] =
                texts.drawings[row.turnedDrawing].section(u'=', 0, 0) + u'=' + values.join(u',');
        }
        QStringList asked;
        QTimer answers;
        QObject::connect(&answers, &QTimer::timeout, [&] {
            if (auto *prompt = qobject_cast<Tdlg_AdvSaveDrawing *>(QApplication::activeModalWidget())) {
                const QString text = prompt->lblMessage->text();
                asked << text.section(u'"', 1, 1);
                EXPECT_TRUE(text.startsWith(QStringLiteral("You have rotated or resized the drawing")))
                    << text.toStdString();
                prompt->btnNo->click();
            }
        });
        answers.start(10);
        HostSession session(texts);
        EXPECT_TRUE(session.manager(QStringLiteral("Takeoff!B4"), [](TdlgAdvDwgMgr_OS &m) {
            showDrawingsTab(m);
            for (int row = 0; row < m.lbDrawings->count(); ++row)
                showDrawing(m, row);
            showDrawing(m, 1);
            exitOk(m);
        }));
        // The turned scan is left twice: for the next drawing, and by Exit (OK) while shown.
        QStringList expected;
        for (const QString &name : row.asked)
            expected << name << name;
        EXPECT_EQ(asked, expected);
        const WorkbookTexts after = session.saved();
        EXPECT_EQ(after.drawings[1].section(u'=', 0, 0), QStringLiteral("scan.tif,1,0")) << "the scan is not replaced";
    }
}
