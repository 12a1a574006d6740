// The control form runs the project and drawing manager and adds drawings. Invariants: the
// manager opens with the project's fields, drawings and cell counts and works on its own copy,
// so Cancel (its button too) changes no project field; OK takes fields and drawings back; the
// manager's requests are answered through the project and the takeoff component, and a request
// that fails is shown without ending the manager; the manager's transfers work only while it
// runs; a drawing is added once (a second add of the same file and page selects it), gets the
// project's defaults and the viewer kind of its file, and a drawing the user refuses to open for
// a cell leaves no trace; a scale asked for after adding keeps the cell's own takeoff.
#include "ControlFormFakes.h"

#include "common/ModalWait.h"
#include "display/dlg_ShellOpenAdv.h"
#include "workspace/manager/dlg_AdvDwgMgr_OS.h"

#include <QAbstractButton>
#include <QTimer>
#include <QToolBar>

using namespace controlfakes;

namespace {

using ManagerEntries = FormWithProject;

// Splits the header at CRLF and answers what follows the first line that starts with the key and
// an equals sign. The sign is part of the match, so "Job" does not match a longer key that merely
// begins with it. For "Job=Hall" the key has 3 characters, so the value is read from position 4
// and is "Hall".
QString headerValue(const QString &header, const QString &key)
{
    for (const QString &line : header.split(QStringLiteral("\r\n")))
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    // A marker instead of an empty string, so a key that is absent can be told from one whose
    // value is empty.
    return QStringLiteral("<missing>");
}

} // namespace

// The callback takes the place of the user at the manager: what it returns is the dialog's result.
// Checks inside it read the manager's copy, and checks after the run read the project, so a copy
// that shared data with the project would show up there.
TEST_F(ManagerEntries, TheManagerOpensWithTheProjectAndCancelChangesNothing)
{
    form->setSRC(QStringLiteral("Sheet1!$C$7"));
    // The expectations in the callback count for nothing if it is never called, and a false result
    // alone would look like Cancel. The flag tells the two apart.
    bool ran = false;
    form->Runs.DrawingManager = [&](TdlgAdvDwgMgr_OS &manager) {
        ran = true;
        EXPECT_EQ(form->DrawingManager(), &manager);
        EXPECT_EQ(manager.Job(), QStringLiteral("Hall"));
        EXPECT_EQ(manager.PrintCaption1(), QStringLiteral("Job:"));
        EXPECT_EQ(manager.DefaultUnits(), 2);
        EXPECT_EQ(manager.INISection(), QStringLiteral("Drawing Manager"));
        EXPECT_EQ(manager.INIFile(), form->SettingsFileName());
        EXPECT_EQ(manager.HelpContextProject, 5900);
        EXPECT_EQ(manager.HelpContextDrawing, 5910);
        EXPECT_EQ(manager.DrawingList()->Count(), 2);
        EXPECT_EQ(manager.GetCellCount(0), 1);
        EXPECT_EQ(manager.GetCellCount(1), 1);
        EXPECT_EQ(manager.DrawingIndex(), 1);
        EXPECT_EQ(manager.OpenDialog(), form->OpenDialog());
        // Read before any edit, so the manager's copy and the project must still give the same
        // drawing information and path.
        EXPECT_EQ(form->ManagerDrawingInfo(1), form->DrawingInfo(1));
        EXPECT_EQ(form->ManagerPathData(), form->PathData());
        EXPECT_TRUE(form->ManagerPathData().startsWith(QStringLiteral("C:\\Plans\\")));
        // Job, units and a drawing's description are each changed here, and each is read back from
        // the project after the run with its old value: "Hall", 2 and an empty description.
        manager.setJob(QStringLiteral("Changed"));
        manager.setDefaultUnits(3);
        manager.DrawingList()->setDescription(0, QStringLiteral("Ground floor"));
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(form->digitize_ManageDrawings(false));
    ASSERT_TRUE(ran);
    // The pointer is the running manager inside the callback and null again afterwards, so it must
    // not be kept beyond the run.
    EXPECT_EQ(form->DrawingManager(), nullptr);
    EXPECT_TRUE(takeoff->Calls.contains(QStringLiteral("PurgeCache")));
    const QString header = form->DefaultHeader();
    EXPECT_EQ(headerValue(header, QStringLiteral("Job")), QStringLiteral("Hall"));
    EXPECT_EQ(headerValue(header, QStringLiteral("ProjectUnits")), QStringLiteral("2"));
    EXPECT_EQ(form->VisibleDescription(0), QString());
    EXPECT_TRUE(shown.empty());
}

// The manager run as the form runs it, closed with its own buttons on either page: Cancel
// leaves the project as it was, OK takes the change back.
TEST_F(ManagerEntries, TheManagersCancelAndOkButtonsCloseAsTheySay)
{
    struct Row
    {
        const char *name;
        const char *action;
        bool drawingsPage;
        bool accepted;
    };
    const Row rows[] = {
        {"Cancel on the project page", "actCancel", false, false},
        {"Cancel on the drawings page", "actCancel", true, false},
        {"OK on the project page", "actOK", false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Every row gets a fresh project. Google Test has already called SetUp before the body and
        // will call TearDown after it, so tearing down first keeps the pairs balanced.
        TearDown();
        SetUp();
        // A copy of the hook that SetUp installed. The replacement calls it first, so the
        // fixture's own preparation still happens; calling through the form's field instead would
        // make the new hook call itself.
        const auto made = form->Runs.DrawingManagerMade;
        bool clicked = false;
        form->Runs.DrawingManagerMade = [&](TdlgAdvDwgMgr_OS &manager) {
            made(manager);
            // The click is queued, so it happens once the manager's event loop runs and not while
            // the hook is still on the stack. With the manager as context object, Qt drops the
            // call if the manager is destroyed first.
            QTimer::singleShot(0, &manager, [&] {
                testsupport::RunWindowStep([&] {
                    manager.pager->setCurrentWidget(row.drawingsPage ? manager.tabDrawings : manager.tabProject);
                    manager.setJob(QStringLiteral("Changed"));
                    // An action has a separate button in each toolbar that holds it, so the button
                    // is looked up in the bar of the page being tested.
                    QToolBar *bar = row.drawingsPage ? manager.tbFinishDrawings : manager.tbFinishProject;
                    auto *button = qobject_cast<QAbstractButton *>(
                        bar->widgetForAction(manager.Action(QLatin1String(row.action))));
                    // A failed assertion leaves just this inner function, not the test. The flag
                    // below then stays false, and the check after the run reports it.
                    ASSERT_NE(button, nullptr);
                    // Set before the click, because the click is what ends the manager.
                    clicked = true;
                    button->click();
                });
            });
        };
        EXPECT_EQ(form->digitize_ManageDrawings(false), row.accepted);
        EXPECT_TRUE(clicked);
        EXPECT_EQ(headerValue(form->DefaultHeader(), QStringLiteral("Job")),
                  row.accepted ? QStringLiteral("Changed") : QStringLiteral("Hall"));
    }
}

// Both rows make the same edits and accept them; they differ in whether the cell is new. The
// project fields must come back in either case, while the choice of current drawing is taken over
// for the new cell alone.
TEST_F(ManagerEntries, OkTakesTheProjectBackAndChoosesTheCurrentDrawing)
{
    struct Row
    {
        const char *name;
        bool newCell;
        int current;
    };
    const Row rows[] = {{"a new cell takes the manager's drawing", true, 1},
                        {"a cell with a takeoff keeps its drawing", false, 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        form->Runs.DrawingManager = [&](TdlgAdvDwgMgr_OS &manager) {
            manager.setJob(QStringLiteral("Annex"));
            manager.setPrintCaption1(QStringLiteral("Project name:"));
            manager.setDefaultUnits(3);
            manager.DrawingList()->setDescription(1, QStringLiteral("Level 2"));
            // The manager ends on index 1 in both rows. The new cell must then be on drawing 1,
            // while the cell with a takeoff must still be on drawing 0.
            manager.SetDrawingIndex(1);
            return int(QDialog::Accepted);
        };
        EXPECT_TRUE(form->digitize_ManageDrawings(row.newCell));
        const QString header = form->DefaultHeader();
        EXPECT_EQ(headerValue(header, QStringLiteral("Job")), QStringLiteral("Annex"));
        EXPECT_EQ(headerValue(header, QStringLiteral("PrintCaption1")), QStringLiteral("Project name:"));
        EXPECT_EQ(headerValue(header, QStringLiteral("ProjectUnits")), QStringLiteral("3"));
        EXPECT_EQ(form->VisibleDescription(1), QStringLiteral("Level 2"));
        EXPECT_EQ(form->AbsoluteDrawingIndex(), row.current);
        EXPECT_EQ(form->VisibleDrawingIndex(), row.current);
    }
}

TEST_F(ManagerEntries, TransfersWorkOnlyWhileTheManagerRuns)
{
    // With no manager running, the four transfers of drawing information and path throw in both
    // directions, but the drawing count is still answered, with the project's 2.
    EXPECT_THROW(form->ManagerDrawingInfo(0), rtl::Exception);
    EXPECT_THROW(form->setManagerDrawingInfo(0, QString()), rtl::Exception);
    EXPECT_THROW(form->ManagerPathData(), rtl::Exception);
    EXPECT_THROW(form->setManagerPathData(QString()), rtl::Exception);
    EXPECT_EQ(form->ManagerDrawingCount(), 2);
    // These two calls have no result to compare. They must simply be harmless without a manager,
    // since an exception here would fail the test.
    form->Manager_Initiate();
    form->Manager_Terminate();
    EXPECT_TRUE(form->digitize_OpenRefFile());
    EXPECT_TRUE(form->digitize_BrowseRefFile());

    form->Runs.DrawingManager = [&](TdlgAdvDwgMgr_OS &manager) {
        // The path is set through the form and read from the manager, which shows the transfer
        // reaches the running dialog. Accepting then has to carry it on into the project.
        form->setManagerPathData(QStringLiteral("D:\\Jobs\\"));
        EXPECT_TRUE(manager.PathData().startsWith(QStringLiteral("D:\\Jobs\\")));
        return int(QDialog::Accepted);
    };
    EXPECT_TRUE(form->digitize_ManageDrawings(false));
    EXPECT_TRUE(form->PathData().startsWith(QStringLiteral("D:\\Jobs\\")));
}

TEST_F(ManagerEntries, TheManagersRequestsAreAnsweredThroughTheProject)
{
    QString rotateSRC;
    std::vector<std::vector<bool>> scaleRuns;
    QString unitsDuringScale;
    // Takes the place of the scale dialog and notes its three flags. The project's units are read
    // at this moment because they are different again once the manager has closed.
    form->RunScaleDialogStep = [&](bool noCell, bool dual, bool forManager) {
        scaleRuns.push_back({noCell, dual, forManager});
        unitsDuringScale = headerValue(form->DefaultHeader(), QStringLiteral("ProjectUnits"));
        return 1;
    };
    // The same answer serves both the request to locate a file and the request to open a drawing
    // further down.
    takeoff->Browse = [](QString &file, int &page) {
        file = QStringLiteral("/plans/extra.tif");
        page = 1;
        return 1;
    };
    form->Runs.DrawingManager = [&](TdlgAdvDwgMgr_OS &manager) {
        // The manager's requests are raised directly, without its buttons. This one replaces
        // values the manager opened with: the caption goes from "Job:" to "Project:" and the units
        // from 2 to 1.
        manager.OnGetDefaults(&manager);
        EXPECT_EQ(manager.PrintCaption1(), QStringLiteral("Project:"));
        EXPECT_TRUE(manager.ShowReportTitleDialog());
        EXPECT_EQ(manager.DefaultUnits(), 1);

        // Starts at a value the handler is not expected to give, so the result shows that the
        // handler wrote it.
        int shortcut = -1;
        manager.OnGetShortcut(QStringLiteral("actZoomIn"), shortcut, &manager);
        EXPECT_EQ(shortcut, 0x1234);

        // The list has to be filled before a position in it can be selected, and the selection has
        // to stand before the scale and rotate requests are raised.
        manager.FillDrawingList();
        manager.SelectPositions({0});
        // The 3 passed here is what the project's units must read while the scale step runs. After
        // Cancel they must read 2 again, so the value is in force for the step but does not stay
        // in the project.
        manager.OnScaleDrawing(3, &manager);
        manager.OnRotateDrawing(&manager);

        QString file = QStringLiteral("C:\\Plans\\plan.pdf");
        int page = 1, result = -1;
        manager.OnBrowseDrawingFile(file, page, result, true, true, &manager);
        EXPECT_EQ(result, 1);
        // Browse has by now overwritten the file with extra.tif, yet the title still names
        // plan.pdf, page 1: it is made from the values the request came in with.
        EXPECT_EQ(form->OpenDialog()->windowTitle(), QStringLiteral("Locate Drawing: plan.pdf, Page 1"));

        manager.OnOpenDrawing(&manager);
        // The project began with two drawings, so the added one must also appear in the running
        // manager's own list.
        EXPECT_EQ(manager.DrawingList()->Count(), 3);
        EXPECT_EQ(form->OpenDialog()->HelpContext, 6120);
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(form->digitize_ManageDrawings(false));

    ASSERT_EQ(scaleRuns.size(), 1u);
    // Of the three flags just the last is set: the scale is asked on the manager's behalf and the
    // cell is not left out of it.
    EXPECT_EQ(scaleRuns[0], (std::vector<bool>{false, false, true}));
    EXPECT_EQ(unitsDuringScale, QStringLiteral("3"));
    EXPECT_EQ(headerValue(form->DefaultHeader(), QStringLiteral("ProjectUnits")), QStringLiteral("2"));
    EXPECT_TRUE(takeoff->Calls.contains(QStringLiteral("Open C:\\Plans\\plan.pdf 1 1 SRC=**")))
        << takeoff->Calls.join(u'\n').toStdString();
    EXPECT_TRUE(takeoff->Calls.contains(QStringLiteral("Browse 1 1")));
    // A drawing added from the manager is not opened for a cell; it stays in the project even
    // though the manager was cancelled.
    EXPECT_TRUE(takeoff->Calls.contains(QStringLiteral("Browse 0 1")));
    EXPECT_EQ(takeoff->Calls.filter(QStringLiteral("Open /plans/extra.tif")).size(), 0);
    EXPECT_EQ(form->DrawingCount(), 3);
    EXPECT_TRUE(shown.empty());
}

TEST_F(ManagerEntries, ARequestThatFailsIsShownAndTheManagerGoesOn)
{
    // Taking the component away is what makes the request below fail.
    form->setTakeoffComponent(nullptr);
    bool after = false;
    form->Runs.DrawingManager = [&](TdlgAdvDwgMgr_OS &manager) {
        manager.OnOpenDrawing(&manager);
        // Reached when the failed request returns normally; an exception passing through the
        // handler would skip it.
        after = true;
        return int(QDialog::Accepted);
    };
    EXPECT_TRUE(form->digitize_ManageDrawings(false));
    EXPECT_TRUE(after);
    // An assertion and not an expectation, because the lines below index the first message.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, QString());
    EXPECT_EQ(shown[0].type, rtl::TMsgDlgType::mtError);
    EXPECT_EQ(shown[0].message, QStringLiteral("Adding a drawing is not available yet in this build of Scribvane XL."));
}

TEST_F(ManagerEntries, AddingDrawingsFollowsWhatTheUserChose)
{
    // One row per outcome of adding. The browse field is what the browse window answers, opens is
    // whether the component agrees to open the file, and count is the number of drawings
    // afterwards, starting from two.
    struct Row
    {
        const char *name;
        int browse;
        const char *file;
        bool forCell;
        bool usePdfEngine;
        bool opens;
        bool result;
        int count;
        TZavViewerType viewer;
        const char *message;
        // When empty, no file may have been opened, except in the refused row, where that check is
        // skipped because the opening is attempted and declined.
        QString openCall;
    };
    const Row rows[] = {
        {"cancelled", 0, "", true, false, true, false, 2, tv_Default, "", {}},
        {"a raster sheet from the manager", 1, "/plans/new.tif", false, false, true, true, 3, tv_Raster, "", {}},
        {"a CAD drawing for a cell", 1, "/plans/site.dxf", true, false, true, true, 3, tv_CAD, "",
         QStringLiteral("Open /plans/site.dxf 1 0 SRC=Sheet1!B3")},
        {"a PDF through the PDF engine", 1, "/plans/set.pdf", false, true, true, true, 3, tv_RasterPDF, "", {}},
        // The picture library reads no PDF: without vectors the PDF engine draws it all the same.
        {"a PDF without the PDF engine", 1, "/plans/set.pdf", false, false, true, true, 3, tv_RasterPDF, "", {}},
        {"refused for a cell", 1, "/plans/site.dxf", true, false, false, false, 2, tv_Default, "", {}},
        {"already in the project",
         1,
         "C:\\Plans\\scan.tif",
         true,
         false,
         true,
         true,
         2,
         tv_Default,
         "C:\\Plans\\scan.tif, Page 1 is already open.",
         {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        takeoff->OpenAnswer = row.opens;
        form->OpenDialog()->setUsePDFEngine(row.usePdfEngine);
        takeoff->Browse = [&](QString &file, int &page) {
            file = QString::fromUtf8(row.file);
            page = 1;
            return row.browse;
        };
        // Remembered before the add, so the refused row can show that the selection goes back to
        // where it was and not merely that the count is 2 again.
        const QString before = form->DrawList().DrawingListOS()->FileName();
        const bool result = row.forCell ? form->digitize_OpenDwgFile() : form->AddDrawing(false, true);
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(form->DrawingCount(), row.count);
        TZavDrawingListOS &list = *form->DrawList().DrawingListOS();
        // A third drawing means the add went through, and the new one is last, at index 2. It has
        // to be made current before its viewer kind and units can be read.
        if (row.count == 3) {
            list.setDrawingNo(2);
            EXPECT_EQ(list.ViewerType(), row.viewer);
            EXPECT_EQ(list.Units(), 2) << "the project's units";
            EXPECT_EQ(takeoff->DrawingFolder, QStringLiteral("/plans/"));
        }
        if (!row.openCall.isEmpty()) {
            EXPECT_TRUE(takeoff->Calls.contains(row.openCall)) << takeoff->Calls.join(u'\n').toStdString();
        } else if (row.opens) {
            EXPECT_TRUE(takeoff->Calls.filter(QStringLiteral("Open ")).isEmpty());
        }
        if (!row.opens && row.browse == 1) {
            EXPECT_EQ(list.FileName(), before) << "the previous drawing is current again";
        }
        if (*row.message) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].caption, QStringLiteral("Already Loaded"));
            EXPECT_EQ(shown[0].message, QString::fromUtf8(row.message));
            // Index 1 is the drawing already in the project: the second add selects it instead of
            // making a copy.
            EXPECT_EQ(form->AbsoluteDrawingIndex(), 1);
        } else {
            EXPECT_TRUE(shown.empty());
        }
        if (row.forCell && row.browse) {
            EXPECT_EQ(form->OpenDialog()->HelpContext, 1160);
        }
    }
}

// Here the browse step puts the drawings into the list itself and answers 2, leaving file and page
// untouched. The form must still give the project's units to both new drawings, at indexes 2 and
// 3, and end on the last.
TEST_F(ManagerEntries, AWholeFolderGetsTheProjectDefaults)
{
    takeoff->Browse = [this](QString &, int &) {
        takeoff->list().AddDrawing(QStringLiteral("/plans/a.tif"), 1, 4, 4);
        takeoff->list().AddDrawing(QStringLiteral("/plans/b.tif"), 1, 4, 4);
        return 2;
    };
    EXPECT_TRUE(form->AddDrawing(false, true));
    TZavDrawingListOS &list = *form->DrawList().DrawingListOS();
    // Must hold before the loop, which makes drawings 2 and 3 current.
    ASSERT_EQ(list.Count(), 4);
    for (int i = 2; i < 4; ++i) {
        SCOPED_TRACE(i);
        list.setDrawingNo(i);
        EXPECT_EQ(list.Units(), 2);
    }
    EXPECT_EQ(form->AbsoluteDrawingIndex(), 3);
}

// While the scale is asked, the form's cell reference is replaced by "**", and afterwards it must
// be the cell's again. The two rows show that an existing area survives this and that an empty
// cell stays empty.
TEST_F(ManagerEntries, TheScaleAskedForAfterAddingKeepsTheCellsOwnTakeoff)
{
    struct Row
    {
        const char *name;
        const char *cell;
        const char *kind;
    };
    const Row rows[] = {{"a cell with an area", "Sheet1!$B$3", "Area"}, {"an empty cell", "Sheet1!$D$9", "None"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        form->setSRC(QString::fromUtf8(row.cell));
        takeoff->AskScale = true;
        takeoff->Browse = [](QString &file, int &page) {
            file = QStringLiteral("/plans/site.dxf");
            page = 1;
            return 1;
        };
        int madeCurrent = 0;
        std::vector<bool> scaleRun;
        form->MakeCellCurrentStep = [&] { ++madeCurrent; };
        form->RunScaleDialogStep = [&](bool noCell, bool dual, bool forManager) {
            scaleRun = {noCell, dual, forManager};
            EXPECT_EQ(form->SRC(), QStringLiteral("**"));
            return 1;
        };
        EXPECT_TRUE(form->digitize_OpenDwgFile());
        EXPECT_EQ(madeCurrent, 1);
        // The opposite of the manager's case: the scale is run without a cell and not for the
        // manager.
        EXPECT_EQ(scaleRun, (std::vector<bool>{true, false, false}));
        EXPECT_EQ(form->CellType(), QString::fromUtf8(row.kind));
        QString sheet, rowCol;
        // The form answers its reference without the sheet name, so the expected value goes
        // through the same parser.
        TZavCustomDrawList::ParseCellRef(QString::fromUtf8(row.cell), sheet, rowCol);
        EXPECT_EQ(form->SRC(), rowCol);
    }
}

TEST_F(ManagerEntries, SelectingADrawingAnswersItsVisibleIndex)
{
    struct Row
    {
        const char *name;
        int answer;
        bool fails;
        bool result;
        int drawing;
        int messages;
    };
    const Row rows[] = {{"a drawing chosen", 1, false, true, 1, 0},
                        {"nothing chosen", -1, false, false, -7, 0},
                        {"the window fails", 1, true, false, -7, 1}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        takeoff->SelectAnswer = row.answer;
        takeoff->SelectFails = row.fails;
        // Neither a drawing index nor the window's -1, so finding it unchanged proves that a
        // cancelled or failed choice leaves the caller's variable alone.
        int drawing = -7;
        EXPECT_EQ(form->digitize_SelectDrawing(drawing), row.result);
        EXPECT_EQ(drawing, row.drawing);
        EXPECT_TRUE(takeoff->Calls.contains(QStringLiteral("Select 0")));
        EXPECT_EQ(int(shown.size()), row.messages);
    }
}

// The entries fail in two ways. Opening and replacing a drawing throw to the caller, while
// selecting one catches the failure, shows it and answers false.
TEST_F(ManagerEntries, EntriesThatNeedTheTakeoffComponentSaySoWithoutOne)
{
    form->setTakeoffComponent(nullptr);
    int drawing = 0;
    try {
        form->digitize_OpenDwgFile();
        // Reached if the call above does not throw; without it a silent success would pass.
        ADD_FAILURE() << "no failure";
    } catch (const rtl::Exception &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Adding a drawing is not available yet in this build of Scribvane XL."));
    }
    EXPECT_THROW(form->ReplaceDrawing(), rtl::Exception);
    EXPECT_FALSE(form->digitize_SelectDrawing(drawing));
    // The one message comes from the selection; the two entries that throw must not show one as
    // well.
    EXPECT_EQ(shown.size(), 1u);
}
