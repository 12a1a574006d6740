// Invariants of the scripted input a host hands the control (offscreen platform):
// - clicks reach the shown drawing at the drawing points given, whatever the view's zoom, and
//   wait for a drawing to be shown; keys reach the window that has the input, shortcuts included,
//   and printable keys type their character;
//   a screenshot saves that window as it is;
// - a question opened by a click takes the keys that follow it; keys wait for a window of the
//   control rather than go to the host's window that was active when they came;
// - while a progress window shows the control at work (a picture being resized as the window
//   loads it), input waits for the window beneath instead of going to the progress window;
// - an unknown kind queues nothing; leftovers are dropped when a method of the interface that
//   showed a window returns, not when the host reads or writes a property or fills a job.
// On the takeoff window the control builds, as a host's session drives it:
// - a click at a point the window does not show is not played: the takeoff window is closed
//   without keeping anything, the rest of the input dropped, and the reason told once, naming the
//   point and the part of the drawing shown; the next takeoff measures as before;
// - a click waits for the view to come to rest: a zoom of the wheel still to be made is made
//   first, so the click lands where the drawing is shown once it is;
// - wheel clicks not yet made into a zoom when the window closes are forgotten: they do not zoom
//   the next takeoff's drawing in the middle of its clicks.
#include "control/DispatchTestSupport.h"
#include "control/HostSession.h"
#include "control/ScriptedViewerInputQueue.h"
#include "dialogs/AdvBusyDialog.h"
#include "display/VectorImage.h"
#include "display/ZavAdvVectorViewer.h"
#include "platform/rtl/MessagePump.h"

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <vector>

extern "C" com::HRESULT ScribvaneQueueViewerInput(const ScribvaneViewerInput *events, com::UINT count);
extern "C" const com::OLECHAR *ScribvaneViewerInputFailure();

namespace {

struct Press
{
    Qt::MouseButton button;
    double x, y;
};

// A window like the takeoff window as far as the input sees it: a field that has the focus, a
// raster viewer whose sheet is twice the view (so a screen pixel is two drawing pixels) and a
// refresh shortcut.
class DrawingWindow : public QDialog
{
public:
    DrawingWindow()
    {
        resize(600, 450);
        auto *layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        layout->addWidget(field);
        viewer = new TZavAdvVectorViewer(this);
        viewer->setViewerType(tv_Raster);
        layout->addWidget(viewer, 1);
        auto *refresh = new QAction(this);
        refresh->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_F5));
        connect(refresh, &QAction::triggered, this, [this] { ++refreshes; });
        addAction(refresh);
        viewer->OnMouseUp = [this](QObject *, Qt::MouseButton button, Qt::KeyboardModifiers, int X, int Y) {
            const TZavRealPoint p = viewer->PointScreenToDrawing({X, Y});
            presses.push_back({button, p.X, p.Y});
            if (OnPress)
                OnPress();
        };
        field->setFocus();
    }
    void ShowSheet()
    {
        QImage sheet(viewer->PaintBox()->size() * 2, QImage::Format_Grayscale8);
        sheet.fill(255);
        image.SetDDB(sheet);
        image.UpdateDPI(100, 100);
        image.UpdateDrawingBitmap();
        viewer->setLEADImage(&image);
        viewer->setDrawingLoaded(true);
        viewer->RestoreToFullSize();
    }
    // Runs the window modally as the control does, ended by the input or after ten seconds.
    int Run()
    {
        QTimer::singleShot(10'000, this, [this] {
            timedOut = true;
            done(-1);
        });
        return exec();
    }

    QLineEdit *field;
    TZavAdvVectorViewer *viewer;
    TZavVectorImage image;
    std::vector<Press> presses;
    std::function<void()> OnPress;
    int refreshes = 0;
    bool timedOut = false;
};

ScribvaneViewerInput click(ScribvaneViewerInputKind kind, double x, double y)
{
    return {kind, 0, x, y, nullptr};
}

ScribvaneViewerInput key(QKeyCombination k)
{
    return {svi_Key, k.toCombined(), 0, 0, nullptr};
}

struct QueueGuard
{
    ~QueueGuard() { ScriptedViewerInputQueue::Instance().Drop(); }
};

} // namespace

TEST(ScriptedViewerInput, ClicksReachTheDrawingKeysTheWindowAndTheScreenshotIsSaved)
{
    QueueGuard guard;
    QTemporaryDir dir;
    const std::u16string shot = QDir(dir.path()).filePath("window.png").toStdU16String();
    DrawingWindow window;
    QTimer::singleShot(0, &window, [&] { window.ShowSheet(); });
    const std::vector<ScribvaneViewerInput> input = {
        click(svi_Click, 150, 150),      click(svi_RightClick, 300, 200),         key(Qt::ControlModifier | Qt::Key_F5),
        key(QKeyCombination(Qt::Key_A)), key(Qt::ShiftModifier | Qt::Key_B),      key(QKeyCombination(Qt::Key_Period)),
        key(QKeyCombination(Qt::Key_1)), {svi_Screenshot, 0, 0, 0, shot.c_str()}, key(QKeyCombination(Qt::Key_Escape)),
    };
    ASSERT_EQ(ScribvaneQueueViewerInput(input.data(), com::UINT(input.size())), com::S_OK);

    EXPECT_EQ(window.Run(), QDialog::Rejected);
    EXPECT_FALSE(window.timedOut);
    ASSERT_EQ(window.presses.size(), 2u);
    EXPECT_EQ(window.presses[0].button, Qt::LeftButton);
    EXPECT_NEAR(window.presses[0].x, 150, 2.0);
    EXPECT_NEAR(window.presses[0].y, 150, 2.0);
    EXPECT_EQ(window.presses[1].button, Qt::RightButton);
    EXPECT_NEAR(window.presses[1].x, 300, 2.0);
    EXPECT_NEAR(window.presses[1].y, 200, 2.0);
    EXPECT_EQ(window.refreshes, 1);
    EXPECT_EQ(window.field->text(), "aB.1");
    const QImage picture(QString::fromStdU16String(shot));
    EXPECT_EQ(picture.size(), window.size());
    EXPECT_TRUE(ScriptedViewerInputQueue::Instance().Empty());
}

TEST(ScriptedViewerInput, AClickWaitsForTheDrawingAndAQuestionItOpensTakesTheNextKey)
{
    QueueGuard guard;
    DrawingWindow window;
    // The sheet comes a while after the window shows, as a big drawing would.
    QTimer::singleShot(300, &window, [&] { window.ShowSheet(); });
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    window.OnPress = [&] {
        answer = QMessageBox::question(&window, "Close", "Close the window?", QMessageBox::Yes | QMessageBox::No,
                                       QMessageBox::No);
        if (answer == QMessageBox::Yes)
            window.accept();
    };
    const std::vector<ScribvaneViewerInput> input = {
        click(svi_Click, 80, 90),
        key(QKeyCombination(Qt::Key_Y)),
    };
    ASSERT_EQ(ScribvaneQueueViewerInput(input.data(), com::UINT(input.size())), com::S_OK);

    EXPECT_EQ(window.Run(), QDialog::Accepted);
    EXPECT_FALSE(window.timedOut);
    ASSERT_EQ(window.presses.size(), 1u);
    EXPECT_NEAR(window.presses[0].x, 80, 2.0);
    EXPECT_NEAR(window.presses[0].y, 90, 2.0);
    EXPECT_EQ(answer, QMessageBox::Yes);
}

// The host's own window is up and active when the input comes; the key waits for the control's
// window, shown a while later, instead of landing in the host's.
TEST(ScriptedViewerInput, AKeyWaitsForTheControlsWindowRatherThanTheHosts)
{
    QueueGuard guard;
    QLineEdit host;
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    const ScribvaneViewerInput input = key(QKeyCombination(Qt::Key_Escape));
    ASSERT_EQ(ScribvaneQueueViewerInput(&input, 1), com::S_OK);
    QTest::qWait(100);
    DrawingWindow window;
    EXPECT_EQ(window.Run(), QDialog::Rejected);
    EXPECT_FALSE(window.timedOut) << "the Escape closed the control's window";
}

// The window resizes its picture under a progress window as it loads, letting events run; the key
// queued for the window waits until the progress window has gone.
TEST(ScriptedViewerInput, AKeyWaitsUntilTheProgressWindowHasGone)
{
    QueueGuard guard;
    DrawingWindow window;
    QTemporaryDir settings;
    TAdvBusyDialog busy(&window);
    busy.setINIFile(settings.filePath("settings.ini"));
    busy.setINISection("Busy Dialog");
    bool worked = false;
    busy.OnExecute = [&](QObject *) {
        QElapsedTimer working;
        working.start();
        while (working.elapsed() < 500) {
            rtl::ProcessMessages();
            QThread::msleep(5);
        }
        worked = true;
        busy.CloseDialog();
    };
    QTimer::singleShot(0, &window, [&] {
        window.ShowSheet();
        try {
            busy.Execute();
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
            window.done(-1);
        }
    });
    const ScribvaneViewerInput input = key(QKeyCombination(Qt::Key_Escape));
    ASSERT_EQ(ScribvaneQueueViewerInput(&input, 1), com::S_OK);

    EXPECT_EQ(window.Run(), QDialog::Rejected);
    EXPECT_FALSE(window.timedOut) << "the key went to the progress window";
    EXPECT_TRUE(worked);
}

TEST(ScriptedViewerInput, AnUnknownKindOrAScreenshotWithoutANameQueuesNothing)
{
    QueueGuard guard;
    const std::vector<std::vector<ScribvaneViewerInput>> refused = {
        {click(svi_Click, 1, 2), {99, 0, 0, 0, nullptr}},
        {click(svi_Click, 1, 2), {0, 0, 0, 0, nullptr}},
        {{svi_Screenshot, 0, 0, 0, nullptr}},
    };
    for (const auto &input : refused) {
        SCOPED_TRACE(input.back().Kind);
        EXPECT_EQ(ScribvaneQueueViewerInput(input.data(), com::UINT(input.size())), com::E_INVALIDARG);
        EXPECT_TRUE(ScriptedViewerInputQueue::Instance().Empty());
    }
}

class ScriptedViewerInputDrop : public dispatchtest::ControlTest
{ };

TEST_F(ScriptedViewerInputDrop, LeftoversGoWhenAMethodThatShowedAWindowReturns)
{
    using namespace dispatchtest;
    QueueGuard guard;
    com::ComPtr<com::IDispatch> control;
    Make(control, com::IID_IDispatch);
    const ScribvaneViewerInput input = key(QKeyCombination(Qt::Key_Return));
    ASSERT_EQ(ScribvaneQueueViewerInput(&input, 1), com::S_OK);
    auto callTest = [&] {
        Call method;
        Invoke(method, control.Get(), IdOf(control.Get(), "digitize_Test"), com::DISPATCH_METHOD, {});
        EXPECT_EQ(method.hr, com::S_OK);
    };

    Call read;
    Invoke(read, control.Get(), IdOf(control.Get(), "SRC"), com::DISPATCH_PROPERTYGET, {});
    EXPECT_EQ(read.hr, com::S_OK);
    EXPECT_EQ(ScriptedViewerInputQueue::Instance().Pending(), 1u) << "a property read keeps the input";

    callTest();
    EXPECT_EQ(ScriptedViewerInputQueue::Instance().Pending(), 1u)
        << "a method that showed no window leaves the input for the one that does";

    // A window the method showed and closed again without taking the key.
    QWidget window;
    window.show();
    window.hide();
    callTest();
    EXPECT_TRUE(ScriptedViewerInputQueue::Instance().Empty());
}

namespace {

using hostsession::HostSession;
using hostsession::SampleRoom;
using hostsession::SampleRooms;

class ScriptedViewerInputOnTheTakeoffWindow : public hostsession::RealControlSessionTest
{
protected:
    void SetUp() override
    {
        hostsession::RealControlSessionTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(copySamplePlans());
    }
    void TearDown() override
    {
        ScriptedViewerInputQueue::Instance().Drop();
        ScriptedViewerInputQueue::Instance().TakeFailure();
        hostsession::RealControlSessionTest::TearDown();
    }

    struct Outcome
    {
        long result = -1;
        double quantity = 0;
    };
    // An area takeoff on the room's cell as the host runs it, the input queued before it; the
    // takeoff's result and quantity, whether it was finished or not.
    static Outcome area(HostSession &session, const SampleRoom &room, const std::vector<ScribvaneViewerInput> &input)
    {
        using namespace com;
        session.select(hostsession::cellOf(room));
        session.put(QStringLiteral("VisibleDrawingIndex"), {dispatchtest::Long(room.drawing)});
        if (!input.empty()) {
            EXPECT_EQ(ScribvaneQueueViewerInput(input.data(), UINT(input.size())), S_OK);
        }
        Outcome outcome;
        dispatchtest::Call call;
        dispatchtest::Invoke(call, session.dispatch(), dispatchtest::IdOf(session.dispatch(), "digitize_Area"),
                             DISPATCH_METHOD, {dispatchtest::Ref(VT_R8, &outcome.quantity)});
        EXPECT_EQ(call.hr, S_OK);
        outcome.result = call.result.vt == VT_I4 ? call.result.lVal : call.result.vt == VT_I2 ? call.result.iVal : -1;
        return outcome;
    }
    // Wheel clicks over the middle of the drawing shown, as a person turns the wheel to look
    // closer (up) or further (down); the viewer makes them into one zoom a moment later.
    static void turnTheWheel(TZavCustomViewer &viewer, int clicks)
    {
        QWidget *surface = viewer.PointerSurface();
        const QPointF at = surface->mapTo(&viewer, QPointF(surface->width() / 2.0, surface->height() / 2.0));
        QWheelEvent wheel(at, viewer.mapToGlobal(at), {}, {0, 120 * clicks}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&viewer, &wheel);
    }
    static bool shows(TZavCustomViewer &viewer, const QPointF &p)
    {
        return viewer.PointerSurface()->rect().contains(viewer.PointDrawingToScreen({p.x(), p.y()}));
    }
};

const SampleRoom &planRoom()
{
    const SampleRoom &room = SampleRooms()[0];
    EXPECT_EQ(QLatin1String(room.name), QLatin1String("plan.pdf"));
    return room;
}

} // namespace

TEST_F(ScriptedViewerInputOnTheTakeoffWindow, AClickOutsideTheShownPartOfTheDrawingIsRefusedWithItsReason)
{
    HostSession session(hostsession::sampleWorkbook(plans.path()));
    const SampleRoom &room = planRoom();
    // Far beyond the plan's right edge, level with the room's first corner; the room after it.
    const QPointF beyond(5000, room.corners[0].y());
    std::vector<ScribvaneViewerInput> input = hostsession::areaThrough(room.corners);
    input.insert(input.begin(), hostsession::click(beyond.x(), beyond.y()));
    QPointer<TfrmAdvOSTakeoffMulti> window;
    hostsession::whenShown<TfrmAdvOSTakeoffMulti>([&](TfrmAdvOSTakeoffMulti &w) { window = &w; });

    const Outcome refused = area(session, room, input);
    EXPECT_EQ(refused.result, 2) << "the takeoff was cancelled";
    EXPECT_EQ(refused.quantity, 0);
    ASSERT_TRUE(window) << "the takeoff window did not show";
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(ScriptedViewerInputQueue::Instance().Empty()) << "the input after the click was dropped";
    EXPECT_EQ(said, QStringList()) << "the window was left without a question";

    // The reason names the click and the part shown: the room, measured next, and not the point.
    const QString why = QString::fromUtf16(ScribvaneViewerInputFailure());
    const QRegularExpression told(QStringLiteral(
        R"(^the click at 5000\.0, (\S+) lies outside the part of the drawing the window shows \((\S+), (\S+) to )"
        R"((\S+), (\S+) at (\d+) x (\d+) pixels\): no point was taken and the window was closed$)"));
    const QRegularExpressionMatch match = told.match(why);
    ASSERT_TRUE(match.hasMatch()) << why.toStdString();
    EXPECT_EQ(match.captured(1), QString::number(beyond.y(), 'f', 1));
    const double left = match.captured(2).toDouble(), top = match.captured(3).toDouble();
    const double right = match.captured(4).toDouble(), bottom = match.captured(5).toDouble();
    for (const QPointF &corner : room.corners)
        EXPECT_TRUE(left <= corner.x() && corner.x() <= right && top <= corner.y() && corner.y() <= bottom)
            << why.toStdString();
    EXPECT_LT(right, beyond.x()) << why.toStdString();
    EXPECT_GT(match.captured(6).toInt(), 0);
    EXPECT_GT(match.captured(7).toInt(), 0);
    EXPECT_EQ(QString::fromUtf16(ScribvaneViewerInputFailure()), QString()) << "told once";

    // The next takeoff, with clicks the window shows, measures the room.
    const Outcome measured = area(session, room, hostsession::areaThrough(room.corners));
    EXPECT_EQ(measured.result, 1);
    EXPECT_NEAR(measured.quantity, room.area, room.tolerance);
    EXPECT_EQ(QString::fromUtf16(ScribvaneViewerInputFailure()), QString());
}

// The estimator has zoomed in (a corner of the room out of sight) and turns the wheel back as the
// input comes: the clicks wait for that zoom and land on the room's corners, all shown again.
TEST_F(ScriptedViewerInputOnTheTakeoffWindow, AClickWaitsForAZoomOfTheWheelStillToBeMade)
{
    HostSession session(hostsession::sampleWorkbook(plans.path()));
    const SampleRoom &room = planRoom();
    bool zoomedIn = false;
    hostsession::whenShown<TfrmAdvOSTakeoffMulti>([&](TfrmAdvOSTakeoffMulti &w) {
        TZavCustomViewer *viewer = w.SelectedViewer();
        ASSERT_TRUE(viewer && QTest::qWaitFor([&] { return viewer->DrawingLoaded(); }, 10'000));
        ASSERT_TRUE(shows(*viewer, room.corners[0]));
        turnTheWheel(*viewer, 4);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer->ViewChangePending(); }, 10'000));
        zoomedIn = !shows(*viewer, room.corners[0]);
        turnTheWheel(*viewer, -4);
        ASSERT_TRUE(viewer->ViewChangePending());
        std::vector<ScribvaneViewerInput> clicks;
        for (const QPointF &corner : room.corners)
            clicks.push_back(hostsession::click(corner.x(), corner.y()));
        EXPECT_EQ(ScribvaneQueueViewerInput(clicks.data(), com::UINT(clicks.size())), com::S_OK);
        // Keys queued now would wait for the next window; the area is closed and the takeoff
        // finished here once the clicks have been played.
        ASSERT_TRUE(QTest::qWaitFor([] { return ScriptedViewerInputQueue::Instance().Empty(); }, 10'000));
        if (w.isVisible()) {
            w.actCloseArea_EndLine->trigger();
            w.actClose->trigger();
        }
    });
    const Outcome measured = area(session, room, {});
    EXPECT_TRUE(zoomedIn) << "the zoom in took the first corner out of sight";
    EXPECT_EQ(QString::fromUtf16(ScribvaneViewerInputFailure()), QString());
    EXPECT_EQ(measured.result, 1);
    EXPECT_NEAR(measured.quantity, room.area, room.tolerance);
}

// A look at the plan, the wheel turned to zoom in and the window left with Exit (Cancel) at once,
// before the viewer made the zoom; then the room is measured in the next takeoff on the plan.
TEST_F(ScriptedViewerInputOnTheTakeoffWindow, AWheelZoomNotMadeWhenTheWindowClosesLeavesTheNextTakeoffAlone)
{
    HostSession session(hostsession::sampleWorkbook(plans.path()));
    const SampleRoom &room = planRoom();
    QPointer<TZavCustomViewer> looked;
    hostsession::whenShown<TfrmAdvOSTakeoffMulti>([&](TfrmAdvOSTakeoffMulti &w) {
        looked = w.SelectedViewer();
        ASSERT_TRUE(looked && QTest::qWaitFor([&] { return looked->DrawingLoaded(); }, 10'000));
        turnTheWheel(*looked, 4);
        ASSERT_TRUE(looked->ViewChangePending());
        w.actCancel->trigger();
    });
    EXPECT_NE(area(session, room, {}).result, 1);
    ASSERT_TRUE(looked) << "the takeoff window did not show";
    EXPECT_FALSE(looked->ViewChangePending()) << "the zoom is still to be made";

    const Outcome measured = area(session, room, hostsession::areaThrough(room.corners));
    EXPECT_EQ(QString::fromUtf16(ScribvaneViewerInputFailure()), QString());
    EXPECT_EQ(measured.result, 1);
    EXPECT_NEAR(measured.quantity, room.area, room.tolerance);
}
