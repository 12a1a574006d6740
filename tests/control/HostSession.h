#pragma once
// A host's session on the real control, for tests that take a workbook through several sessions:
// the control made through the class factory and driven through IDispatch, told the workbook's
// texts in the host's order; takeoffs run with queued viewer input, the drawing manager answered
// by scripted clicks, and the workbook read back as a save writes it.
#include "DispatchTestSupport.h"
#include "InstalledControl.h"

#include "common/ChildTestRun.h"
#include "common/ModalWait.h"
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
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <functional>
#include <map>
#include <utility>
#include <vector>

extern "C" com::HRESULT ScribvaneQueueViewerInput(const ScribvaneViewerInput *events, com::UINT count);

namespace hostsession {

using namespace com;
using namespace dispatchtest;

// The texts a host keeps for a workbook: the project's header, folders and drawing lines, and each
// cell's drawing data.
struct WorkbookTexts
{
    QString header;
    QString folders;
    QStringList drawings;
    std::map<QString, QString> cells;
};

inline QString unescaped(const QString &text)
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
inline WorkbookTexts sampleWorkbook(const QString &folder)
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

// A drawing line without its view values (zoom, zoom origin, first-open mark): what an action on
// another drawing, or a look at the drawing, must leave as it was.
inline QString withoutView(const QString &line)
{
    const QString key = line.section(u'=', 0, 0);
    QStringList values = line.section(u'=', 1).split(u',');
    for (int i : {22, 23, 24, 36})
        if (i < values.size())
            values[i].clear();
    return key + u'=' + values.join(u',');
}

// A workbook's texts as JSON, to hand to a new process, and back.
inline QJsonObject workbookJson(const WorkbookTexts &texts)
{
    QJsonObject cells;
    for (const auto &[cell, data] : texts.cells)
        cells.insert(cell, data);
    return {{"header", texts.header},
            {"folders", texts.folders},
            {"drawings", QJsonArray::fromStringList(texts.drawings)},
            {"cells", cells}};
}

inline WorkbookTexts workbookFromJson(const QJsonObject &o)
{
    WorkbookTexts texts;
    texts.header = o.value("header").toString();
    texts.folders = o.value("folders").toString();
    for (const QJsonValue &line : o.value("drawings").toArray())
        texts.drawings << line.toString();
    const QJsonObject cells = o.value("cells").toObject();
    for (auto it = cells.begin(); it != cells.end(); ++it)
        texts.cells[it.key()] = it.value().toString();
    return texts;
}

// Runs the disabled test of this program in a new process, the variables set and the test
// runner's own cleared (a sharded run would otherwise run nothing there); fails when the process
// does not end within four minutes or ends with a failure.
inline void runInNewProcess(const QString &test, const std::vector<std::pair<const char *, QString>> &variables)
{
    QProcess child;
    QProcessEnvironment environment = testsupport::ChildTestEnvironment();
    for (const auto &[name, value] : variables)
        environment.insert(QLatin1String(name), value);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + test});
    ASSERT_TRUE(child.waitForFinished(240000)) << "the new process did not finish";
    EXPECT_EQ(child.exitCode(), 0);
}

// Runs this test program again as a new process on the disabled test `test`, handing it the saved
// workbooks in a file of `folder` named by workbooksVariable and reading back the JSON array it
// wrote to the file named by measuredVariable. Fails the running test when it did not finish or
// wrote nothing.
inline void measureInNewProcess(const QJsonArray &workbooks, const QString &folder, const char *workbooksVariable,
                                const char *measuredVariable, const QString &test, QJsonArray &measured)
{
    const QString workbooksFile = folder + QStringLiteral("/workbooks.json");
    const QString measuredFile = folder + QStringLiteral("/measured.json");
    {
        QFile out(workbooksFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(workbooks).toJson());
    }
    ASSERT_NO_FATAL_FAILURE(
        runInNewProcess(test, {{workbooksVariable, workbooksFile}, {measuredVariable, measuredFile}}));
    QFile in(measuredFile);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "the new process measured nothing";
    measured = QJsonDocument::fromJson(in.readAll()).array();
}

// In the new process: the workbooks handed to it, false when it was not started by such a test.
inline bool handedWorkbooks(const char *workbooksVariable, QJsonArray &workbooks)
{
    const QByteArray file = qgetenv(workbooksVariable);
    if (file.isEmpty())
        return false;
    QFile in(QString::fromLocal8Bit(file));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    workbooks = QJsonDocument::fromJson(in.readAll()).array();
    return true;
}

// Values 1 to 4 of a drawing line: its resolution across and up and its picture's size.
inline QStringList storedPicture(const QString &line)
{
    return line.section(u'=', 1).split(u',').mid(1, 4);
}

inline ScribvaneViewerInput click(double x, double y)
{
    return {svi_Click, 0, x, y, nullptr};
}

inline ScribvaneViewerInput key(Qt::Key k)
{
    return {svi_Key, QKeyCombination(k).toCombined(), 0, 0, nullptr};
}

// An area through the corners given, closed with Return and finished with End (OK).
inline std::vector<ScribvaneViewerInput> areaThrough(const std::vector<QPointF> &corners)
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
inline QString cellOf(const SampleRoom &room)
{
    return QStringLiteral("Takeoff!") + QLatin1String(room.cell);
}

// Runs step on the first modal window of type Window that shows (see testsupport::WhenWindow); the
// poll deletes itself then. A session's window may come only after its drawing has loaded: the
// wait is long.
template <class Window> inline QPointer<QTimer> whenShown(std::function<void(Window &)> step)
{
    return testsupport::WhenWindow(
        nullptr,
        [] {
            auto *window = dynamic_cast<Window *>(QApplication::activeModalWidget());
            return window && window->isVisible();
        },
        [step = std::move(step)] { step(*dynamic_cast<Window *>(QApplication::activeModalWidget())); },
        std::string("the window ") + Window::staticMetaObject.className(), testsupport::WindowWait::MustShow,
        testsupport::WindowEndMilliseconds);
}

// Answers the first modal window of type Window that shows with step, for as long as it lives.
template <class Window> class Answer
{
public:
    explicit Answer(std::function<void(Window &)> step)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this, step = std::move(step)] {
            auto *window = dynamic_cast<Window *>(QApplication::activeModalWidget());
            if (!window || !window->isVisible())
                return;
            m_poll.stop();
            ++shown;
            testsupport::RunWindowStep([&] { step(*window); });
        });
        m_poll.start(10);
    }
    int shown = 0;

private:
    QTimer m_poll;
};

// One session of a host on one control: made through the class factory, started as the host
// starts it, told the workbook's texts in the host's order.
class HostSession
{
public:
    explicit HostSession(const WorkbookTexts &texts)
    {
        ComPtr<IClassFactory> factory;
        EXPECT_EQ(DllGetClassObject(CLSID_IScribvane_IF, IID_IClassFactory, factory.OutVoid()), S_OK);
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, m_control.OutVoid()), S_OK);
        method(QStringLiteral("digitize_setVersion"), {String(QStringLiteral("16.0")), Bool(VARIANT_TRUE)});
        open(texts);
    }
    ~HostSession()
    {
        ScriptedViewerInputQueue::Instance().Drop();
        m_control.Reset();
        QCoreApplication::processEvents();
    }

    // A workbook opened in this host, as the host tells the control of it: its header, folders
    // and drawing lines, then each cell's data. The control stays the one it was.
    void open(const WorkbookTexts &texts)
    {
        m_texts = texts;
        put(QStringLiteral("DefaultHeader"), {String(texts.header)});
        put(QStringLiteral("PathData"), {String(texts.folders)});
        for (int i = 0; i < texts.drawings.size(); ++i)
            put(QStringLiteral("DrawingInfo"), {Long(i), String(texts.drawings[i])});
        for (const auto &[cell, data] : texts.cells)
            method(QStringLiteral("Append"), {String(cell), String(data)});
        method(QStringLiteral("ApplyDefaults"));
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

    // The control's dispatch interface, for entries called with arguments of their own.
    IDispatch *dispatch() { return m_control.Get(); }

    HRESULT method(const QString &name, std::vector<VARIANT> args = {})
    {
        Call call;
        InvokeOwning(call, m_control.Get(), IdOf(m_control.Get(), name), DISPATCH_METHOD, std::move(args));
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
        InvokeOwning(call, m_control.Get(), IdOf(m_control.Get(), name), DISPATCH_PROPERTYGET, std::move(args));
        EXPECT_EQ(call.hr, S_OK) << name.toStdString();
        return call.result.vt == VT_BSTR ? FromBstr(call.result.bstrVal) : QString();
    }
    LONG number(const QString &name)
    {
        Call call;
        Invoke(call, m_control.Get(), IdOf(m_control.Get(), name), DISPATCH_PROPERTYGET, {});
        return call.result.vt == VT_I4 ? call.result.lVal : call.result.vt == VT_I2 ? call.result.iVal : -1;
    }

    // The host pastes a copied cell: the cell's drawing data becomes data, which the control is
    // told when the cell is next selected.
    void paste(const QString &cell, const QString &data) { m_texts.cells[cell] = data; }

    // The cell chosen as the host chooses it: its reference, then its drawing data.
    void select(const QString &cell)
    {
        put(QStringLiteral("SRC"), {String(cell)});
        const auto stored = m_texts.cells.find(cell);
        put(QStringLiteral("DrawingData"), {String(stored == m_texts.cells.end() ? QString() : stored->second)});
    }

private:
    WorkbookTexts m_texts;
    ComPtr<IDispatch> m_control;
};

// A test of host sessions on the real control: the control installed where the host finds it, new
// settings folders, a folder for the test's plans, and every message the control shows written
// down and answered OK; a message the test did not take from `said` fails it.
class RealControlSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_NO_FATAL_FAILURE(InstallTheRealControl());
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

    // The sample project's plans, copied into `plans`.
    void copySamplePlans()
    {
        for (const char *name : {"scan.tif", "plan.pdf", "site.dxf", "section.pdf"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(SCRIBVANE_SAMPLE_DIR "/Plans/") + QLatin1String(name),
                                    plans.filePath(QLatin1String(name))));
    }

    // The sample's rooms measured in a first session: the workbook as then saved.
    WorkbookTexts measuredWorkbook(const std::vector<SampleRoom> &rooms = SampleRooms())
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

// A photo of a sheet, width x height pixels at ppi pixels to the inch, with a line across its
// middle, written to path as PNG.
inline void writeSheetPhoto(const QString &path, int width, int height, int ppi)
{
    QImage png(width, height, QImage::Format_Grayscale8);
    png.fill(255);
    for (int x = width / 10; x < width - width / 10; ++x)
        png.setPixel(x, height / 2, qRgb(0, 0, 0));
    png.setDotsPerMeterX(qRound(ppi / 0.0254));
    png.setDotsPerMeterY(qRound(ppi / 0.0254));
    ASSERT_TRUE(png.save(path));
}

// Clicks the manager's DRAWINGS tab as the user does.
inline void showDrawingsTab(TdlgAdvDwgMgr_OS &m)
{
    QTabBar *tabs = m.pager->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCoreApplication::processEvents();
}

// Clicks the drawing's row of the manager's list.
inline void showDrawing(TdlgAdvDwgMgr_OS &m, int row)
{
    QListWidget *list = m.lbDrawings;
    ASSERT_LT(row, list->count());
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QCoreApplication::processEvents();
}

// The visible tool button of the window's action named action, as the user finds it; null when
// none shows.
inline QToolButton *shownButtonOf(QWidget &window, const char *action)
{
    for (QToolButton *button : window.findChildren<QToolButton *>())
        if (button->defaultAction() && button->defaultAction()->objectName() == QLatin1String(action) &&
            button->isVisible())
            return button;
    return nullptr;
}

// Exit (OK) on the DRAWINGS tab.
inline void exitOk(TdlgAdvDwgMgr_OS &m)
{
    auto *button =
        qobject_cast<QAbstractButton *>(m.tbFinishDrawings->widgetForAction(m.Action(QStringLiteral("actOK"))));
    ASSERT_NE(button, nullptr);
    button->click();
}

} // namespace hostsession
