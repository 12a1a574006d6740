// The workbook window with the real control, activated through the registry as the host does,
// on the sample project (a PDF plan, a scan and a DXF site plan). Invariants: a takeoff window
// that is only looked at (zoomed with the wheel) and left with its Cancel changes nothing of the
// workbook: the cell keeps its text, the title gains no "*" and Quit asks nothing, on every kind
// of drawing and on an empty cell as on a measured one; a takeoff that is done in a window
// cancelled before gives the room's true area, marks the workbook modified and Quit asks to save.
#include "host/ControlClient.h"
#include "host/HostScript.h"
#include "host/HostSession.h"
#include "host/StuckWindowWatch.h"
#include "host/WorkbookFile.h"
#include "host/WorkbookWindow.h"

#include "common/ModalWait.h"
#include "common/SampleRooms.h"
#include "common/ScopedFoldersRoot.h"
#include "control/ScribvaneXL_TLB.h"
#include "platform/com/ComActivation.h"
#include "platform/com/ComErrorInfo.h"
#include "platform/rtl/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using testsupport::SampleRoom;
using testsupport::SampleRooms;

// The project texts of after that differ from before's, each named; empty when none does. The
// drawing the project last showed follows the selected cell and is left out.
std::string changedTexts(const Workbook &before, const Workbook &after)
{
    QString out;
    const QStringList headerBefore = before.ProjectHeader.split(QStringLiteral("\r\n"));
    const QStringList headerAfter = after.ProjectHeader.split(QStringLiteral("\r\n"));
    for (const QString &line : headerBefore)
        if (!headerAfter.contains(line) && !line.startsWith(QStringLiteral("LastDrawing=")))
            out += QStringLiteral("header line gone: %1\n").arg(line);
    for (const QString &line : headerAfter)
        if (!headerBefore.contains(line) && !line.startsWith(QStringLiteral("LastDrawing=")))
            out += QStringLiteral("header line new: %1\n").arg(line);
    if (before.PathData != after.PathData)
        out += QStringLiteral("folders:\n  %1\n  %2\n").arg(before.PathData, after.PathData);
    for (qsizetype i = 0; i < std::max(before.DrawingLines.size(), after.DrawingLines.size()); ++i)
        if (before.DrawingLines.value(i) != after.DrawingLines.value(i))
            out += QStringLiteral("drawing %1:\n  %2\n  %3\n")
                       .arg(i)
                       .arg(before.DrawingLines.value(i), after.DrawingLines.value(i));
    return out.toStdString();
}

// The takeoff window's drawing: the viewer shown in the modal window.
QWidget *shownViewer(QWidget *window)
{
    for (QWidget *child : window->findChildren<QWidget *>())
        if (child->inherits("TZavCustomViewer") && child->isVisible())
            return child;
    return nullptr;
}

// Two notches of the wheel over the drawing, as the estimator zooms in to look closer.
void zoomWithTheWheel(QWidget &viewer)
{
    const QPointF at(viewer.width() / 3.0, viewer.height() / 3.0);
    QWheelEvent wheel(at, viewer.mapToGlobal(at), {}, {0, 240}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&viewer, &wheel);
    QCoreApplication::processEvents();
}

// The window's Exit (Cancel) button.
void clickCancel(QWidget &window)
{
    for (QToolButton *button : window.findChildren<QToolButton *>()) {
        if (button->defaultAction() && button->defaultAction()->objectName() == QLatin1String("actCancel") &&
            button->isVisible()) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "the takeoff window shows no Cancel button";
}

class RealControlWorkbook : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // A suite run as one process may have the recording stand-in handed to the library: the
        // real form takes its place again.
        if (void *fake = dlopen(SCRIBVANE_HOST_TEST_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD)) {
            auto release = reinterpret_cast<void (*)()>(dlsym(fake, "HostFakeControlRelease"));
            ASSERT_NE(release, nullptr);
            release();
            dlclose(fake);
        }
        for (const char *name : {"plan.pdf", "scan.tif", "site.dxf", "section.pdf"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(SCRIBVANE_SAMPLE_DIR "/Plans/") + QLatin1String(name),
                                    folder.filePath(QLatin1String(name))));
        path = folder.filePath(QStringLiteral("job.svwb"));
        Workbook sample = OpenWorkbookFile(QStringLiteral(SCRIBVANE_SAMPLE_DIR "/Sample Project.svwb"));
        sample.PathData = folder.path() + QStringLiteral("/\r\n");
        SaveWorkbookFile(path, sample);

        rtl::SetMessageService([this](const QString &, const QString &text, rtl::TMsgDlgType, rtl::TMsgDlgButtons) {
            asked << text;
            return static_cast<int>(rtl::mrCancel);
        });
        ASSERT_EQ(com::RegisterServerLibrary(QStringLiteral(SCRIBVANE_LIBRARY_PATH)), com::S_OK);
        // The control's release notes come once a version at a moment no test foresees, as a
        // modal window: they are taken as read, and any other window nobody answers within the
        // limit is closed and fails the test instead of waiting for ever.
        watch = std::make_unique<StuckWindowWatch>(kNoAnswerMs);
        control = ControlClient::Activate(QString::fromLatin1(kScribvaneProgId));
        session = std::make_unique<HostSession>(*control);
        session->StartControl();
        session->NewWorkbook();
        window = std::make_unique<WorkbookWindow>(*session);
        window->resize(900, 600);
        window->show();
        ASSERT_TRUE(window->openWorkbook(path));
        ASSERT_EQ(window->windowTitle(), QStringLiteral("job.svwb - Scribvane Host"));
        // Start-up is done and no dialog is open: the notes come now, a fifth of a second apart at
        // most, and not in the middle of a takeoff (once a process: later tests wait briefly).
        QElapsedTimer waited;
        waited.start();
        while (watch->NotesTaken() == 0 && waited.elapsed() < kNotesWaitMs)
            QTest::qWait(20);
        QCoreApplication::processEvents();
        asked.clear();
    }
    void TearDown() override
    {
        if (watch) {
            EXPECT_EQ(watch->TakeClosed().toStdString(), "") << "a window nobody answered was closed";
        }
        rtl::SetMessageService([](const QString &, const QString &text, rtl::TMsgDlgType, rtl::TMsgDlgButtons) {
            ADD_FAILURE() << "unexpected message box: " << text.toStdString();
            return static_cast<int>(rtl::mrOk);
        });
        window.reset();
        session.reset();
        control.reset();
        QCoreApplication::processEvents();
        com::Uninitialize();
    }

    // An area takeoff on the cell's row as the Takeoff menu runs it, the drawing chosen first as a
    // script's "put VisibleDrawingIndex" does; inWindow acts once the takeoff window shows.
    void area(const SampleRoom &room, const std::function<void(QWidget &window, QWidget &viewer)> &inWindow)
    {
        const QString cell = QLatin1String(room.cell);
        ASSERT_TRUE(window->selectCell(cell));
        session->SelectCell(QStringLiteral("Takeoff"), cell);
        control->Put(QStringLiteral("VisibleDrawingIndex"), room.drawing);
        bool shown = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            QWidget *viewer = modal ? shownViewer(modal) : nullptr;
            if (!viewer)
                return;
            poll.stop();
            shown = true;
            testsupport::RunWindowStep([&] { inWindow(*modal, *viewer); });
        });
        poll.start(10);
        window->findChild<QAction *>(QStringLiteral("area"))->trigger();
        EXPECT_TRUE(shown) << "the takeoff window did not show";
    }
    // A look at the drawing, zoomed, and Cancel.
    void lookAndCancel(const SampleRoom &room)
    {
        area(room, [](QWidget &w, QWidget &viewer) {
            zoomWithTheWheel(viewer);
            clickCancel(w);
        });
    }
    const WorkbookCell &cell(const char *reference)
    {
        return session->workbook().CellAt(QStringLiteral("Takeoff"), QLatin1String(reference));
    }
    bool titleMarked() const { return window->windowTitle().contains(u'*'); }
    // File > Quit as the estimator chooses it; every question is answered Cancel, so the window
    // stays. True when Quit asked to save.
    bool quitAsks()
    {
        asked.clear();
        QAction *quit = nullptr;
        for (QAction *action : window->findChildren<QAction *>())
            if (action->text() == QStringLiteral("&Quit"))
                quit = action;
        EXPECT_NE(quit, nullptr);
        if (quit)
            quit->trigger();
        QCoreApplication::processEvents();
        const bool question = asked.contains(QStringLiteral("Save the changes to the workbook?"));
        if (!window->isVisible())
            window->show();
        asked.clear();
        return question;
    }

    static constexpr int kNoAnswerMs = 60000;
    static constexpr int kNotesWaitMs = 3000;
    ScopedFoldersRoot root;
    QTemporaryDir folder;
    QString path;
    std::unique_ptr<ControlClient> control;
    std::unique_ptr<HostSession> session;
    std::unique_ptr<WorkbookWindow> window;
    std::unique_ptr<StuckWindowWatch> watch;
    QStringList asked;
};

} // namespace

TEST_F(RealControlWorkbook, ATakeoffWindowZoomedAndCancelledChangesNothingAndADoneTakeoffMarksTheWorkbook)
{
    const Workbook opened = session->workbook();
    for (const SampleRoom &room : SampleRooms()) {
        SCOPED_TRACE(room.name);
        lookAndCancel(room);
        EXPECT_EQ(cell(room.cell).DrawingData, QString());
        EXPECT_FALSE(cell(room.cell).Quantity.has_value());
        EXPECT_FALSE(titleMarked()) << window->windowTitle().toStdString();
        EXPECT_EQ(changedTexts(opened, session->workbook()), "");
        EXPECT_FALSE(quitAsks());
    }

    // Each room measured and OK'ed, in the windows just cancelled: a change, of the true area.
    for (const SampleRoom &room : SampleRooms()) {
        SCOPED_TRACE(std::string("measured: ") + room.name);
        std::vector<ScribvaneViewerInput> input;
        for (const QPointF &corner : room.corners)
            input.push_back({svi_Click, 0, corner.x(), corner.y(), nullptr});
        input.push_back({svi_Key, QKeyCombination(Qt::Key_Return).toCombined(), 0, 0, nullptr});
        input.push_back({svi_Key, QKeyCombination(Qt::Key_End).toCombined(), 0, 0, nullptr});
        ASSERT_EQ(LibraryViewerInputSink(control->LibraryPath())(input), QString());
        area(room, [](QWidget &, QWidget &) {});
        ASSERT_TRUE(cell(room.cell).Quantity.has_value());
        // The clicks land on whole pixels of the window as the wheel left it, not fitted.
        EXPECT_NEAR(*cell(room.cell).Quantity, room.area, std::max(room.tolerance, 0.1));
        EXPECT_TRUE(titleMarked()) << window->windowTitle().toStdString();
        EXPECT_TRUE(quitAsks());
    }

    // Saved, then each measured cell looked at again and cancelled.
    ASSERT_TRUE(window->saveWorkbook(path));
    ASSERT_FALSE(titleMarked());
    const Workbook saved = session->workbook();
    for (const SampleRoom &room : SampleRooms()) {
        SCOPED_TRACE(std::string("after the save: ") + room.name);
        lookAndCancel(room);
        EXPECT_EQ(cell(room.cell).DrawingData,
                  saved.FindSheet(QStringLiteral("Takeoff"))->Find(QLatin1String(room.cell))->DrawingData);
        EXPECT_FALSE(titleMarked()) << window->windowTitle().toStdString();
        EXPECT_EQ(changedTexts(saved, session->workbook()), "");
        EXPECT_FALSE(quitAsks());
    }
}

// A setting of the drawing chosen in the takeoff window is kept when the takeoff is cancelled: the
// site plan shown in one colour (CAD > Monochrome) is a change of the workbook.
TEST_F(RealControlWorkbook, ACancelledTakeoffKeepsAChangeOfItsDrawing)
{
    const Workbook opened = session->workbook();
    const SampleRoom &site = SampleRooms()[2];
    ASSERT_EQ(QLatin1String(site.name), QLatin1String("site.dxf"));
    area(site, [](QWidget &w, QWidget &) {
        QAction *monochrome = w.findChild<QAction *>(QStringLiteral("actCADMono"));
        ASSERT_NE(monochrome, nullptr);
        monochrome->trigger();
        clickCancel(w);
    });
    EXPECT_FALSE(cell(site.cell).Quantity.has_value());
    EXPECT_TRUE(titleMarked()) << window->windowTitle().toStdString();
    const QString line = session->workbook().DrawingLines.value(site.drawing);
    EXPECT_EQ(line.section(u'=', 1).section(u',', 18, 18), QStringLiteral("2"))
        << "white background, no colours: " << line.toStdString();
    EXPECT_EQ(session->workbook().DrawingLines.value(0), opened.DrawingLines.value(0));
    EXPECT_TRUE(quitAsks());
}

// Print on a workbook that holds no drawing prints nothing and adds no drawing: the workbook saved
// afterwards and opened again holds no drawing line, so the drawing manager has no nameless
// drawing to report missing.
TEST_F(RealControlWorkbook, PrintOnAWorkbookWithNoDrawingAddsNoDrawing)
{
    const QString empty = folder.filePath(QStringLiteral("empty.svwb"));
    Workbook blank;
    blank.CellAt(QStringLiteral("Takeoff"), QStringLiteral("B4"));
    SaveWorkbookFile(empty, blank);
    // A new session of the host, as the estimator starts it for the empty workbook.
    window.reset();
    session.reset();
    control.reset();
    QCoreApplication::processEvents();
    control = ControlClient::Activate(QString::fromLatin1(kScribvaneProgId));
    session = std::make_unique<HostSession>(*control);
    session->StartControl();
    session->NewWorkbook();
    window = std::make_unique<WorkbookWindow>(*session);
    window->show();
    ASSERT_TRUE(window->openWorkbook(empty));
    ASSERT_TRUE(session->workbook().DrawingLines.isEmpty());
    ASSERT_TRUE(window->selectCell(QStringLiteral("B4")));
    session->SelectCell(QStringLiteral("Takeoff"), QStringLiteral("B4"));
    QAction *print = window->findChild<QAction *>(QStringLiteral("print"));
    ASSERT_NE(print, nullptr);
    print->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(control->GetLong(QStringLiteral("DrawingCount")), 0);

    const QString saved = folder.filePath(QStringLiteral("printed.svwb"));
    ASSERT_TRUE(window->saveWorkbook(saved));
    EXPECT_EQ(OpenWorkbookFile(saved).DrawingLines, QStringList());
    for (const QString &text : asked)
        ADD_FAILURE() << "unexpected message box: " << text.toStdString();
}
