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
#include "DispatchTestSupport.h"
#include "InstalledControl.h"

#include "common/SampleRooms.h"
#include "common/ScopedFoldersRoot.h"
#include "control/ScribvaneIF_Adv.h"
#include "control/ScriptedViewerInput.h"
#include "control/ScriptedViewerInputQueue.h"
#include "dialogs/ZavAdvMessageDlg.h"
#include "display/ZavCustomViewer.h"
#include "display/ZavShellFileList.h"
#include "display/dlg_ShellOpenAdv.h"
#include "workspace/manager/dlg_AdvDwgMgr_OS.h"
#include "workspace/multi/fAdvOSTakeoffMulti.h"
#include "workspace/prompts/dlgAdvSaveDrawing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <functional>
#include <map>

extern "C" com::HRESULT ScribvaneQueueViewerInput(const ScribvaneViewerInput *events, com::UINT count);

using namespace com;
using namespace dispatchtest;

namespace {

// The texts a host keeps for a workbook: the project's header, folders and drawing lines, and each
// cell's drawing data.
struct WorkbookTexts
{
    QString header;
    QString folders;
    QStringList drawings;
    std::map<QString, QString> cells;
};

QString unescaped(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar next = text[++i];
        out += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next == u't' ? QChar(u'\t') : next;
    }
    return out;
}

// The sample workbook as the host reads it, its drawings in folder.
WorkbookTexts sampleWorkbook(const QString &folder)
{
    QFile file(QStringLiteral(SCRIBVANE_SAMPLE_DIR "/Sample Project.svwb"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    WorkbookTexts texts;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString key = line.section(u'\t', 0, 0);
        const QString value = unescaped(line.section(u'\t', 1));
        if (key == QLatin1String("Header"))
            texts.header = value;
        else if (key == QLatin1String("Drawing"))
            texts.drawings << value;
    }
    texts.folders = folder + QStringLiteral("/\r\n");
    return texts;
}

// Values 1 to 4 of a drawing line: its resolution across and up and its picture's size.
QStringList storedPicture(const QString &line)
{
    return line.section(u'=', 1).split(u',').mid(1, 4);
}

ScribvaneViewerInput click(double x, double y)
{
    return {svi_Click, 0, x, y, nullptr};
}

ScribvaneViewerInput key(Qt::Key k)
{
    return {svi_Key, QKeyCombination(k).toCombined(), 0, 0, nullptr};
}

// An area through the corners given, closed with Return and finished with End (OK).
std::vector<ScribvaneViewerInput> areaThrough(const std::vector<QPointF> &corners)
{
    std::vector<ScribvaneViewerInput> input;
    for (const QPointF &p : corners)
        input.push_back(click(p.x(), p.y()));
    input.push_back(key(Qt::Key_Return));
    input.push_back(key(Qt::Key_End));
    return input;
}

using testsupport::SampleRoom;
using testsupport::SampleRooms;

// A room's cell as the host names it.
QString cellOf(const SampleRoom &room)
{
    return QStringLiteral("Takeoff!") + QLatin1String(room.cell);
}

// Runs step on the first modal window of type Window that shows.
template <class Window> void whenShown(std::function<void(Window &)> step)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, step = std::move(step)] {
        auto *window = dynamic_cast<Window *>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        step(*window);
    });
    poll->start(10);
}

// One session of a host on one control: made through the class factory, started as the host
// starts it, told the workbook's texts in the host's order.
class HostSession
{
public:
    explicit HostSession(const WorkbookTexts &texts) : m_texts(texts)
    {
        ComPtr<IClassFactory> factory;
        EXPECT_EQ(DllGetClassObject(CLSID_IScribvane_IF, IID_IClassFactory, factory.OutVoid()), S_OK);
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, m_control.OutVoid()), S_OK);
        method(QStringLiteral("digitize_setVersion"), {String(QStringLiteral("16.0")), Bool(VARIANT_TRUE)});
        put(QStringLiteral("DefaultHeader"), {String(texts.header)});
        put(QStringLiteral("PathData"), {String(texts.folders)});
        for (int i = 0; i < texts.drawings.size(); ++i)
            put(QStringLiteral("DrawingInfo"), {Long(i), String(texts.drawings[i])});
        for (const auto &[cell, data] : texts.cells)
            method(QStringLiteral("Append"), {String(cell), String(data)});
        method(QStringLiteral("ApplyDefaults"));
    }
    ~HostSession()
    {
        ScriptedViewerInputQueue::Instance().Drop();
        m_control.Reset();
        QCoreApplication::processEvents();
    }

    // The workbook as a save writes it.
    WorkbookTexts saved()
    {
        WorkbookTexts texts = m_texts;
        texts.header = text(QStringLiteral("DefaultHeader"));
        texts.folders = text(QStringLiteral("PathData"));
        texts.drawings.clear();
        const LONG count = number(QStringLiteral("DrawingCount"));
        for (LONG i = 0; i < count; ++i)
            texts.drawings << text(QStringLiteral("DrawingInfo"), {Long(i)});
        return texts;
    }

    // An area takeoff on the cell as the host runs it: the cell chosen with its drawing data, the
    // drawing shown, the input queued; a finished takeoff's data goes into the cell.
    double area(const QString &cell, int drawing, const std::vector<ScribvaneViewerInput> &input,
                const std::function<void()> &beforeTakeoff = {})
    {
        select(cell);
        put(QStringLiteral("VisibleDrawingIndex"), {Long(drawing)});
        if (beforeTakeoff)
            beforeTakeoff();
        if (!input.empty()) {
            EXPECT_EQ(ScribvaneQueueViewerInput(input.data(), UINT(input.size())), S_OK);
        }
        double quantity = 0;
        Call call;
        Invoke(call, m_control.Get(), IdOf(m_control.Get(), QStringLiteral("digitize_Area")), DISPATCH_METHOD,
               {Ref(VT_R8, &quantity)});
        EXPECT_EQ(call.hr, S_OK);
        const LONG result = call.result.vt == VT_I4 ? call.result.lVal
            : call.result.vt == VT_I2               ? call.result.iVal
                                                    : -1;
        EXPECT_EQ(result, 1) << "the takeoff was not finished";
        if (result == 1)
            m_texts.cells[cell] = text(QStringLiteral("DrawingData"));
        return quantity;
    }

    // The drawing manager on the cell, answered by run.
    bool manager(const QString &cell, std::function<void(TdlgAdvDwgMgr_OS &)> run)
    {
        select(cell);
        bool ran = false;
        whenShown<TdlgAdvDwgMgr_OS>([&ran, run = std::move(run)](TdlgAdvDwgMgr_OS &m) {
            ran = true;
            run(m);
        });
        Call call;
        Invoke(call, m_control.Get(), IdOf(m_control.Get(), QStringLiteral("digitize_ManageDrawings")), DISPATCH_METHOD,
               {Bool(VARIANT_FALSE)});
        EXPECT_TRUE(ran) << "the manager did not show";
        return call.result.vt == VT_BOOL && call.result.boolVal == VARIANT_TRUE;
    }

    HRESULT method(const QString &name, std::vector<VARIANT> args = {})
    {
        Call call;
        Invoke(call, m_control.Get(), IdOf(m_control.Get(), name), DISPATCH_METHOD, std::move(args));
        EXPECT_EQ(call.hr, S_OK) << name.toStdString();
        return call.hr;
    }
    void put(const QString &name, std::vector<VARIANT> args)
    {
        Call call;
        Invoke(call, m_control.Get(), IdOf(m_control.Get(), name), DISPATCH_PROPERTYPUT, args);
        for (VARIANT &v : args)
            VariantClear(&v);
        EXPECT_EQ(call.hr, S_OK) << name.toStdString();
    }
    QString text(const QString &name, std::vector<VARIANT> args = {})
    {
        Call call;
        Invoke(call, m_control.Get(), IdOf(m_control.Get(), name), DISPATCH_PROPERTYGET, std::move(args));
        EXPECT_EQ(call.hr, S_OK) << name.toStdString();
        return call.result.vt == VT_BSTR ? FromBstr(call.result.bstrVal) : QString();
    }
    LONG number(const QString &name)
    {
        Call call;
        Invoke(call, m_control.Get(), IdOf(m_control.Get(), name), DISPATCH_PROPERTYGET, {});
        return call.result.vt == VT_I4 ? call.result.lVal : call.result.vt == VT_I2 ? call.result.iVal : -1;
    }

private:
    void select(const QString &cell)
    {
        put(QStringLiteral("SRC"), {String(cell)});
        const auto stored = m_texts.cells.find(cell);
        put(QStringLiteral("DrawingData"), {String(stored == m_texts.cells.end() ? QString() : stored->second)});
    }

    WorkbookTexts m_texts;
    ComPtr<IDispatch> m_control;
};

// Clicks the manager's DRAWINGS tab as the user does.
void showDrawingsTab(TdlgAdvDwgMgr_OS &m)
{
    QTabBar *tabs = m.pager->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCoreApplication::processEvents();
}

// Clicks the drawing's row of the manager's list.
void showDrawing(TdlgAdvDwgMgr_OS &m, int row)
{
    QListWidget *list = m.lbDrawings;
    ASSERT_LT(row, list->count());
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QCoreApplication::processEvents();
}

// Exit (OK) on the DRAWINGS tab.
void exitOk(TdlgAdvDwgMgr_OS &m)
{
    auto *button =
        qobject_cast<QAbstractButton *>(m.tbFinishDrawings->widgetForAction(m.Action(QStringLiteral("actOK"))));
    ASSERT_NE(button, nullptr);
    button->click();
}

class ReopenedWorkbook : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_NO_FATAL_FAILURE(InstallTheRealControl());
        for (const char *name : {"scan.tif", "plan.pdf", "site.dxf", "section.pdf"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(SCRIBVANE_SAMPLE_DIR "/Plans/") + QLatin1String(name),
                                    plans.filePath(QLatin1String(name))));
        m_previous = TZavAdvMessageDlg::SetMessageScript([this](const TMessageRequest &request) {
            said.push_back(request.caption + QStringLiteral(": ") + request.message);
            return int(rtl::mrOk);
        });
    }
    void TearDown() override
    {
        TZavAdvMessageDlg::SetMessageScript(m_previous);
        UninstallTheRealControl();
        for (const QString &message : said)
            ADD_FAILURE() << "unexpected message: " << message.toStdString();
    }

    // The sample's rooms measured in a first session: the workbook as then saved.
    WorkbookTexts measuredWorkbook(const std::vector<SampleRoom> &rooms)
    {
        HostSession session(sampleWorkbook(plans.path()));
        for (const SampleRoom &room : rooms) {
            SCOPED_TRACE(room.name);
            EXPECT_NEAR(session.area(cellOf(room), room.drawing, areaThrough(room.corners)), room.area, room.tolerance);
        }
        return session.saved();
    }

    ScopedFoldersRoot root;
    QTemporaryDir plans;
    QStringList said;

private:
    TZavAdvMessageDlg::TMessageScript m_previous;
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
