// Invariants: adding a drawing to a project changes no other drawing's line. Whatever drawing is
// current (a PDF, a scan or a DXF site plan of the sample project) and whatever kind of file is
// added (a PDF, a raster, a DXF), accepted or cancelled in the takeoff window, through the host's
// Open Drawing or the drawing manager's Load..., once or twice in a row: every line the project
// held reads as before apart from its view (zoom, its origin, the first-open mark); an accepted
// file is a drawing of its own at the end of the list, a cancelled one leaves the list and the
// project's folders as they were.
// Files and Pages of the open dialog, each file previewed in the takeoff window first (or, without
// previews, all at once), add every
// file or page that was no drawing yet and nothing else.
// Replace Drawing changes only the replaced drawing's key (and its viewer kind for a file of
// another kind); its takeoffs measure as before on the new file, whatever its resolution.
// The workbook as then saved is opened by a new process, which measures every stored takeoff of
// every drawing again: each gives the room's true area.
// All through the control as the host makes it (class factory, IDispatch), the real open dialog,
// the takeoff window's and the manager's own buttons.
#include "HostSession.h"

#include "common/PdfFixtures.h"
#include "platform/ini/IniFile.h"
#include "workspace/scale/ZavAdvScale_Base.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QToolButton>

using namespace hostsession;

namespace {

// The variable that hands a child process the saved workbooks to measure, and where it writes
// what it measured.
constexpr char kWorkbooksVariable[] = "SCRIBVANE_TEST_REOPEN_WORKBOOKS";
constexpr char kMeasuredVariable[] = "SCRIBVANE_TEST_REOPEN_MEASURED";

// Answers every showing of a modal window of type Window with step: a window shown again (the
// takeoff window previewing one file after another) is answered again.
template <class Window> class AnswerEach : public QObject
{
public:
    explicit AnswerEach(std::function<void(Window &)> step)
    {
        qApp->installEventFilter(this);
        QObject::connect(&m_poll, &QTimer::timeout, [this, step = std::move(step)] {
            auto *window = dynamic_cast<Window *>(QApplication::activeModalWidget());
            if (!window || !window->isVisible() || answered >= m_showings)
                return;
            ++answered;
            testsupport::RunWindowStep([&] { step(*window); });
        });
        m_poll.start(10);
    }
    ~AnswerEach() override { qApp->removeEventFilter(this); }
    int answered = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && dynamic_cast<Window *>(watched))
            ++m_showings;
        return false;
    }

private:
    QTimer m_poll;
    int m_showings = 0;
};

// Clicks the window's tool button for the action.
void clickButtonOf(QWidget &window, const char *action)
{
    if (QToolButton *button = shownButtonOf(window, action))
        button->click();
    else
        ADD_FAILURE() << "no visible button for " << action;
}

// A drawing's key after its file name: its page (a DXF has none) and its folder.
QString keyEnd(const char *name)
{
    return QLatin1String(name).endsWith(QLatin1String(".dxf")) ? QStringLiteral(",0,0") : QStringLiteral(",1,0");
}

enum class Through { OpenDrawing, ManagerLoad, Replace, AllFiles, AllPages };

struct Row
{
    const char *name;
    int current; // the drawing shown before (0 plan.pdf, 1 scan.tif, 2 site.dxf)
    std::vector<const char *> added; // in the plans' folder, or a folder below it the project does not hold
    bool accept;
    Through through = Through::OpenDrawing;
    bool preview = true; // each file or page previewed in the takeoff window before it is added
};

class AddedDrawing : public RealControlSessionTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RealControlSessionTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(copySamplePlans());
    }

    // The files a user adds, each of a size and resolution no drawing of the sample has: an A2
    // PDF sheet, a 300 pixels-per-inch PNG of 3000 x 2000 pixels, and a DXF site plan.
    void writeAddedFiles()
    {
        const QByteArray pdf = pdffixtures::MakePdf({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1191 1684] /Contents 4 0 R /Resources << >> >>",
            pdffixtures::Stream("0 G 2 w 100 100 m 1000 100 l 1000 1500 l S\n"),
        });
        QFile a2(plans.filePath(QStringLiteral("a2.pdf")));
        ASSERT_TRUE(a2.open(QIODevice::WriteOnly));
        a2.write(pdf);
        a2.close();
        ASSERT_NO_FATAL_FAILURE(writeSheetPhoto(plans.filePath(QStringLiteral("photo.png")), 3000, 2000, 300));
        ASSERT_TRUE(QFile::copy(QStringLiteral(SCRIBVANE_SAMPLE_DIR "/Plans/site.dxf"),
                                plans.filePath(QStringLiteral("yard.dxf"))));
        // The A2 sheet again, in a folder the project does not hold.
        ASSERT_TRUE(QDir(plans.path()).mkpath(QStringLiteral("elsewhere")));
        ASSERT_TRUE(
            QFile::copy(plans.filePath(QStringLiteral("a2.pdf")), plans.filePath(QStringLiteral("elsewhere/a2.pdf"))));
        // Two A3 sheets in one file.
        const QByteArray sheets = pdffixtures::TwoSheets();
        QFile two(plans.filePath(QStringLiteral("sheets.pdf")));
        ASSERT_TRUE(two.open(QIODevice::WriteOnly));
        two.write(sheets);
    }

    // The open dialog's answer: the file chosen and opened, as a double click on it does.
    void choose(TdlgShellOpenAdv &open, const char *name)
    {
        const QString path = plans.filePath(QLatin1String(name));
        const QString folder = QFileInfo(path).absolutePath();
        if (QDir::cleanPath(open.JamShellList1->Path()) != QDir::cleanPath(folder)) {
            open.OpenFolder(folder, true);
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(open.JamShellList1->SelectPath(path)) << name;
        emit open.JamShellList1->itemActivated();
    }

    // The host's Open Drawing for a cell of no takeoff: the file chosen in the open dialog, the
    // takeoff window's check of it closed with Close (OK) or Exit (Cancel), and the scale asked
    // for a new drawing left unset. Answers what the control answered.
    bool openDrawing(HostSession &session, const char *name, bool accept)
    {
        session.put(QStringLiteral("SRC"), {String(QStringLiteral("Takeoff!B30"))});
        session.put(QStringLiteral("DrawingData"), {String(QString())});
        Answer<TdlgShellOpenAdv> open([&](TdlgShellOpenAdv &d) { choose(d, name); });
        Answer<TfrmAdvOSTakeoffMulti> window(
            [&](TfrmAdvOSTakeoffMulti &w) { clickButtonOf(w, accept ? "actClose" : "actCancel"); });
        Answer<TdlgAdvScale_base> scale([](TdlgAdvScale_base &d) { d.reject(); });
        Call call;
        Invoke(call, session.dispatch(), IdOf(session.dispatch(), QStringLiteral("digitize_OpenDwgFile")),
               DISPATCH_METHOD, {});
        EXPECT_EQ(call.hr, S_OK);
        EXPECT_EQ(open.shown, 1) << "the open dialog did not show";
        EXPECT_EQ(window.shown, 1) << "the takeoff window did not show";
        return call.result.vt == VT_BOOL && call.result.boolVal == VARIANT_TRUE;
    }

    // The manager's Load... on the drawing shown: the file chosen in the open dialog, then Exit (OK).
    bool managerLoad(HostSession &session, int shown, const char *name)
    {
        int opened = 0;
        const bool accepted = session.manager(QStringLiteral("Takeoff!B30"), [&](TdlgAdvDwgMgr_OS &m) {
            showDrawingsTab(m);
            showDrawing(m, shown);
            Answer<TdlgShellOpenAdv> open([&](TdlgShellOpenAdv &d) { choose(d, name); });
            auto *load = qobject_cast<QAbstractButton *>(
                m.tbDrawing->widgetForAction(m.Action(QStringLiteral("actOpenDrawing"))));
            ASSERT_NE(load, nullptr);
            load->click();
            opened = open.shown;
            exitOk(m);
        });
        EXPECT_EQ(opened, 1) << "the open dialog did not show";
        return accepted;
    }

    // The host's Open Drawing with the open dialog's Files or Pages button: every file of the
    // chosen one's kind in its folder, or every page of it, each previewed in the takeoff window
    // and accepted there with Close (OK). Answers how many previews were accepted.
    int openAll(HostSession &session, const char *name, Through through)
    {
        session.put(QStringLiteral("SRC"), {String(QStringLiteral("Takeoff!B30"))});
        session.put(QStringLiteral("DrawingData"), {String(QString())});
        Answer<TdlgShellOpenAdv> open([&](TdlgShellOpenAdv &d) {
            const QString path = plans.filePath(QLatin1String(name));
            // The file clicked in the list, and its button pressed once the file is previewed.
            ASSERT_TRUE(d.JamShellList1->SelectPath(path)) << name;
            emit d.JamShellList1->itemReleased();
            QAbstractButton *button = through == Through::AllFiles ? d.OpenFilesBtn : d.OpenPagesBtn;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return button->isEnabled() && (through == Through::AllFiles || d.PageCount() == 2); }, 15000))
                << "the file was not previewed";
            QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
        });
        AnswerEach<TfrmAdvOSTakeoffMulti> windows([&](TfrmAdvOSTakeoffMulti &w) { clickButtonOf(w, "actClose"); });
        AnswerEach<TdlgAdvScale_base> scale([](TdlgAdvScale_base &d) { d.reject(); });
        Call call;
        Invoke(call, session.dispatch(), IdOf(session.dispatch(), QStringLiteral("digitize_OpenDwgFile")),
               DISPATCH_METHOD, {});
        EXPECT_EQ(call.hr, S_OK) << FromBstr(call.exception.bstrDescription).toStdString();
        EXPECT_EQ(open.shown, 1) << "the open dialog did not show";
        EXPECT_TRUE(call.result.vt == VT_BOOL && call.result.boolVal == VARIANT_TRUE);
        return windows.answered;
    }

    // The host's Replace Drawing on the drawing shown: the file chosen in the open dialog.
    bool replaceDrawing(HostSession &session, const char *name)
    {
        Answer<TdlgShellOpenAdv> open([&](TdlgShellOpenAdv &d) { choose(d, name); });
        Call call;
        Invoke(call, session.dispatch(), IdOf(session.dispatch(), QStringLiteral("ReplaceDrawing")), DISPATCH_METHOD,
               {});
        EXPECT_EQ(call.hr, S_OK);
        EXPECT_EQ(open.shown, 1) << "the open dialog did not show";
        return call.result.vt == VT_BOOL && call.result.boolVal == VARIANT_TRUE;
    }
};

} // namespace

TEST_F(AddedDrawing, EveryOtherDrawingKeepsItsLineAndItsTakeoffsMeasureTheSameInANewProcess)
{
    ASSERT_NO_FATAL_FAILURE(writeAddedFiles());
    const Row rows[] = {
        {"PDF current, PDF added and accepted", 0, {"a2.pdf"}, true},
        {"PDF current, PDF added and cancelled", 0, {"a2.pdf"}, false},
        {"PDF current, raster added and accepted", 0, {"photo.png"}, true},
        {"PDF current, raster added and cancelled", 0, {"photo.png"}, false},
        {"PDF current, DXF added and accepted", 0, {"yard.dxf"}, true},
        {"PDF current, DXF added and cancelled", 0, {"yard.dxf"}, false},
        {"scan current, PDF added and accepted", 1, {"a2.pdf"}, true},
        {"scan current, PDF added and cancelled", 1, {"a2.pdf"}, false},
        {"scan current, raster added and accepted", 1, {"photo.png"}, true},
        {"scan current, raster added and cancelled", 1, {"photo.png"}, false},
        {"scan current, DXF added and accepted", 1, {"yard.dxf"}, true},
        {"scan current, DXF added and cancelled", 1, {"yard.dxf"}, false},
        {"DXF current, PDF added and accepted", 2, {"a2.pdf"}, true},
        {"DXF current, PDF added and cancelled", 2, {"a2.pdf"}, false},
        {"DXF current, raster added and accepted", 2, {"photo.png"}, true},
        {"DXF current, raster added and cancelled", 2, {"photo.png"}, false},
        {"DXF current, DXF added and accepted", 2, {"yard.dxf"}, true},
        {"DXF current, DXF added and cancelled", 2, {"yard.dxf"}, false},
        // The folder of a cancelled file is no folder of the project either.
        {"PDF current, PDF from a folder the project does not hold added and cancelled",
         0,
         {"elsewhere/a2.pdf"},
         false},
        {"two added in a row", 0, {"photo.png", "a2.pdf"}, true},
        {"the manager's Load... on the scan", 1, {"a2.pdf"}, true, Through::ManagerLoad},
        {"the manager's Load... on the plan", 0, {"photo.png"}, true, Through::ManagerLoad},
        // A replaced drawing keeps its line but for its file; its takeoffs measure as before on
        // the new file, which is fitted to the resolution they were taken at.
        {"the scan replaced by a 300 ppi PNG", 1, {"photo.png"}, true, Through::Replace},
        {"the plan replaced by a 300 ppi PNG", 0, {"photo.png"}, true, Through::Replace},
        {"the scan replaced by an A2 PDF", 1, {"a2.pdf"}, true, Through::Replace},
        // Several files or pages at once, each previewed in the takeoff window before it is added.
        {"every PNG of the folder, the plan current", 0, {"photo.png"}, true, Through::AllFiles},
        {"every PDF of the folder, the scan current", 1, {"a2.pdf", "sheets.pdf"}, true, Through::AllFiles},
        // Without previews every file is added at once; the plan, drawing 0 and not the one shown,
        // is the project's already.
        {"every PDF of the folder without previews, the scan current",
         1,
         {"a2.pdf", "sheets.pdf"},
         true,
         Through::AllFiles,
         false},
        {"every page of a PDF, the site current", 2, {"sheets.pdf"}, true, Through::AllPages},
        {"every page of a PDF, the scan current", 1, {"sheets.pdf"}, true, Through::AllPages},
    };
    const WorkbookTexts measured = measuredWorkbook();
    ASSERT_EQ(measured.drawings.size(), 4);
    ASSERT_TRUE(said.isEmpty());

    QJsonArray saved;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const bool all = row.through == Through::AllFiles || row.through == Through::AllPages;
        {
            ini::IniFile settings(TScrib_IF_Adv::UserSettingsFileName());
            settings.writeBool(QStringLiteral("Main"), QStringLiteral("Multiiple Drawing Preview"), all && row.preview);
            ASSERT_TRUE(settings.updateFile());
        }
        HostSession session(measured);
        session.put(QStringLiteral("VisibleDrawingIndex"), {Long(row.current)});
        const QStringList before = session.saved().drawings;
        const QString foldersBefore = session.saved().folders;
        QStringList lines = before;
        for (const char *name : row.added) {
            SCOPED_TRACE(name);
            if (all) {
                // The first file is chosen; every file of its kind in the folder, or every page of
                // it, that was no drawing yet is added, each once, in the order given.
                QStringList keys;
                for (const char *file : row.added)
                    keys << QLatin1String(file) + keyEnd(file);
                if (row.through == Through::AllPages)
                    keys << QLatin1String(name) + QStringLiteral(",2,0");
                EXPECT_EQ(openAll(session, name, row.through), row.preview ? keys.size() : 0) << "previews accepted";
                const QStringList after = session.saved().drawings;
                ASSERT_EQ(after.size(), lines.size() + keys.size()) << after.join(u'\n').toStdString();
                for (int i = 0; i < lines.size(); ++i)
                    EXPECT_EQ(withoutView(after[i]).toStdString(), withoutView(lines[i]).toStdString())
                        << "drawing " << i;
                for (int k = 0; k < keys.size(); ++k)
                    EXPECT_EQ(after[lines.size() + k].section(u'=', 0, 0), keys[k]);
                lines = after;
                break;
            }
            const bool answered = row.through == Through::ManagerLoad ? managerLoad(session, row.current, name)
                : row.through == Through::Replace                     ? replaceDrawing(session, name)
                                                                      : openDrawing(session, name, row.accept);
            EXPECT_EQ(answered, row.accept);
            const QStringList after = session.saved().drawings;
            if (row.through == Through::Replace) {
                // Only the replaced drawing's key changes, and its viewer kind where the new file
                // is of another kind.
                ASSERT_EQ(after.size(), lines.size());
                for (int i = 0; i < lines.size(); ++i) {
                    QString expected = withoutView(lines[i]);
                    if (i == row.current) {
                        expected = QLatin1String(name) + keyEnd(name) + u'=' + expected.section(u'=', 1);
                        QStringList values = expected.split(u',');
                        QStringList got = withoutView(after[i]).split(u',');
                        const int kind = 2 + 26; // the key's page and folder come first
                        if (values.size() == got.size() && values[kind] != got[kind]) {
                            EXPECT_EQ(got[kind], QStringLiteral("0")) << "another kind of file is opened by its kind";
                            values[kind] = got[kind];
                        }
                        expected = values.join(u',');
                    }
                    EXPECT_EQ(withoutView(after[i]).toStdString(), expected.toStdString()) << "drawing " << i;
                }
                lines = after;
                continue;
            }
            // Every drawing the project held keeps its line, the one current before included.
            if (after.size() < lines.size()) {
                ADD_FAILURE() << "drawings were lost: " << after.join(u'\n').toStdString();
                break;
            }
            for (int i = 0; i < lines.size(); ++i)
                EXPECT_EQ(withoutView(after[i]).toStdString(), withoutView(lines[i]).toStdString()) << "drawing " << i;
            if (row.accept) {
                // An accepted file is a drawing of its own at the end; a cancelled one leaves none.
                EXPECT_EQ(after.size(), lines.size() + 1);
                EXPECT_EQ(after.last().section(u'=', 0, 0), QLatin1String(name) + keyEnd(name));
            } else {
                EXPECT_EQ(after.size(), lines.size());
                EXPECT_EQ(session.saved().folders.toStdString(), foldersBefore.toStdString())
                    << "a cancelled file's folder stays out of the project's folders";
            }
            lines = after;
        }
        saved.append(workbookJson(session.saved()));
        for (const QString &message : said) {
            // A drawing accepted without a scale is told to set one from a known dimension.
            if (row.accept && message.startsWith(QStringLiteral("AutoScale: ")))
                continue;
            ADD_FAILURE() << "unexpected message: " << message.toStdString();
        }
        said.clear();
    }

    // A new process opens each saved workbook and measures every stored takeoff again.
    QJsonArray areas;
    ASSERT_NO_FATAL_FAILURE(measureInNewProcess(saved, plans.path(), kWorkbooksVariable, kMeasuredVariable,
                                                QStringLiteral("AddedDrawing.DISABLED_ReopenedInANewProcess"), areas));
    ASSERT_EQ(areas.size(), std::size(rows));
    for (size_t r = 0; r < std::size(rows); ++r) {
        SCOPED_TRACE(rows[r].name);
        const QJsonArray roomAreas = areas[int(r)].toArray();
        ASSERT_EQ(roomAreas.size(), int(SampleRooms().size()));
        for (size_t i = 0; i < SampleRooms().size(); ++i) {
            const SampleRoom &room = SampleRooms()[i];
            EXPECT_NEAR(roomAreas[int(i)].toDouble(), room.area, room.tolerance) << room.name;
        }
    }
}

// The new process of the test above: measures every room of each workbook it is handed (End on
// the stored takeoff) and writes the areas down. Runs only when started by that test.
TEST_F(AddedDrawing, DISABLED_ReopenedInANewProcess)
{
    QJsonArray workbooks;
    if (!handedWorkbooks(kWorkbooksVariable, workbooks))
        GTEST_SKIP() << "started only by the test that saves the workbooks";
    QJsonArray measured;
    for (const QJsonValue &workbook : workbooks) {
        HostSession session(workbookFromJson(workbook.toObject()));
        QJsonArray areas;
        for (const SampleRoom &room : SampleRooms()) {
            SCOPED_TRACE(room.name);
            areas.append(session.area(cellOf(room), room.drawing, {key(Qt::Key_End)}));
        }
        measured.append(areas);
    }
    QFile out(QString::fromLocal8Bit(qgetenv(kMeasuredVariable)));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(measured).toJson());
}
