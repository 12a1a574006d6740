// Invariants of the print road: initiation makes one preview and configures it, setup empties it
// and gives it the scale and the drawings, each cell is appended, and the print fills it, loads
// the window's drawing, shows it and frees it; a print without a preview or whose drawing does
// not load is said through the message event and answers 3 (failed), never 1; the preview is
// freed on every path; the report titles survive a print from the window.
#include "InterfaceFixture.h"

#include <gtest/gtest.h>

namespace {
// Keeps what stands before the first space of each entry, so "LoadDrawingFile /plans/A-101.tif 1
// 0" becomes "LoadDrawingFile". An entry without a space is kept whole.
std::vector<QString> callsOf(const std::vector<QString> &log)
{
    std::vector<QString> calls;
    for (const QString &entry : log)
        calls.push_back(entry.section(' ', 0, 0));
    return calls;
}
} // namespace

// Runs the host's full sequence. The order of calls is compared by name alone, and chosen
// arguments are checked separately afterwards.
TEST(DigitizerPrint, TheHostsPrintCallsThePreviewInOrder)
{
    InterfaceHarness h;
    h.component->setUnits(kUnitsArchitectural);
    h.component->setJob(QStringLiteral("Job 7"));
    h.component->ReportTitle1 = QStringLiteral("Project:");
    h.component->PrintInitiate();
    h.component->PrintSetup();
    h.component->PrintAppend(QStringLiteral("text-1"), QStringLiteral("A1"));
    h.component->PrintAppend(QStringLiteral("text-2"), QStringLiteral("A2"));
    EXPECT_EQ(h.component->Digitize_Print({}), 1);
    EXPECT_EQ(h.component->PrintPreview(), nullptr) << "the print frees its preview";
    // The preview is already gone by now, so this must add nothing to the log: "freed" has to
    // remain its last entry.
    h.component->PrintTerminate();

    const std::vector<QString> expected = {
        "setEnableAcrobat", "setSettings", "setHelpFile", "setPrintMetaFiles", "setPrintStyle_2nd", "setCompressPDF",
        "setShowHint", "Initialize",
        // setup
        "PrintClear", "setAxes", "setPrintUnits", "setPrintDualScale", "setPrintScale", "setPrintScaleY",
        "SetPrintFactor", "SetPrintFactorY", "setUseStyles", "setDrawListUnits", "DrawingList", "setStyleControl",
        "PrintAppend", "PrintAppend",
        // print
        "setProjectTitles", "setReportTitles", "setSelectedViewer", "setDrawListCell", "setPrintUnits", "setStyle",
        "setFileType", "setLEADViewer", "LoadDrawingFile", "ShowModal", "freed"};
    // Exact equality, so an extra, missing or moved call fails. setPrintUnits is expected twice,
    // once in setup and once in the print.
    EXPECT_EQ(callsOf(h.previewLog), expected);
    // Looks for a complete entry, arguments included, which the comparison by name has left out.
    const auto has = [&](const QString &entry) {
        return std::find(h.previewLog.begin(), h.previewLog.end(), entry) != h.previewLog.end();
    };
    EXPECT_TRUE(has("setSettings file Print Preview 1"));
    EXPECT_TRUE(has("setPrintMetaFiles 0"));
    EXPECT_TRUE(has("PrintAppend text-2 A2"));
    // Titles are logged with bars between them: the first report title fills the first of three
    // fields, and the job fills the second of four in the next line.
    EXPECT_TRUE(has("setReportTitles Project:||"));
    EXPECT_TRUE(has("setProjectTitles |Job 7||"));
    EXPECT_TRUE(has("setDrawListCell Sheet1!$A$1 100 100"));
    EXPECT_TRUE(has("LoadDrawingFile /plans/A-101.tif 1 0"));
    EXPECT_TRUE(h.form().Settings.compressPdf) << "the preview's choices go back to the window";
    EXPECT_TRUE(h.form().Settings.printStyle2nd);
}

TEST(DigitizerPrint, ASecondInitiationReusesThePreview)
{
    InterfaceHarness h;
    h.component->PrintInitiate();
    DigitizerPrintPreview *first = h.component->PrintPreview();
    h.component->PrintInitiate();
    EXPECT_EQ(h.component->PrintPreview(), first);
    h.component->PrintTerminate();
    // Terminating twice must be harmless, since a host may call it after the print has already
    // freed the preview.
    h.component->PrintTerminate();
    EXPECT_EQ(h.component->PrintPreview(), nullptr);
}

TEST(DigitizerPrint, SetupBeforeInitiationIsRefused)
{
    InterfaceHarness h;
    // Caught by hand so that the message text can be checked too. FAIL covers the case where
    // nothing is thrown.
    try {
        h.component->PrintSetup();
        FAIL() << "no exception";
    } catch (const eInvalidCall &e) {
        EXPECT_EQ(e.message(), "Preview form not created");
    }
    // Unlike setup, appending without a preview is silently ignored; an exception here would fail
    // the test.
    h.component->PrintAppend(QStringLiteral("text"), QStringLiteral("A1"));
    EXPECT_FALSE(h.component->MultiDrawingPrint());
}

TEST(DigitizerPrint, AFailedPrintIsSaidAndAnswersFailed)
{
    struct Row
    {
        const char *name;
        bool makePreview;
        bool loads;
        QString caption, text;
    };
    const Row rows[] = {
        {"no preview", false, true, QStringLiteral("Internal Error"), QStringLiteral("Preview form not created.")},
        {"the drawing does not load", true, false, QStringLiteral("Print"),
         QStringLiteral("Unable to load drawing file - /plans/A-101.tif.")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        InterfaceHarness h;
        // Both switches are set before PrintInitiate, because that is where the preview gets made
        // or not.
        h.makePreview = row.makePreview;
        h.previewLoads = row.loads;
        h.component->PrintInitiate();
        EXPECT_EQ(h.component->Digitize_Print({}), 3);
        ASSERT_EQ(h.said.size(), 1u);
        EXPECT_EQ(h.said[0].caption, row.caption);
        EXPECT_EQ(h.said[0].text, row.text);
        EXPECT_EQ(h.said[0].type, rtl::TMsgDlgType::mtError);
        EXPECT_EQ(h.component->PrintPreview(), nullptr);
        // Without a preview the log may be empty, and back() on an empty vector is undefined, so
        // these checks run only for the row that made one.
        if (row.makePreview) {
            EXPECT_EQ(h.previewLog.back(), "freed");
            EXPECT_EQ(std::count(h.previewLog.begin(), h.previewLog.end(), QStringLiteral("ShowModal")), 0);
        }
    }
}

TEST(DigitizerPrint, ThePreviewIsFreedWhenShowingItRaises)
{
    InterfaceHarness h;
    h.component->PrintInitiate();
    // The cast holds because the harness makes its previews as FakePrintPreview. The hook can be
    // set only after PrintInitiate, when there is a preview to carry it.
    static_cast<FakePrintPreview *>(h.component->PrintPreview())->onShow = [] {
        throw eMyException(QStringLiteral("printer gone"));
    };
    // The exception reaches the caller instead of becoming a message and a 3, as a failed load
    // does, yet the preview must still be freed on the way out.
    EXPECT_THROW(h.component->Digitize_Print({}), eMyException);
    EXPECT_EQ(h.component->PrintPreview(), nullptr);
    // The log belongs to the harness, so it can still be read after the preview is gone.
    EXPECT_EQ(h.previewLog.back(), "freed");
}

// The two file kinds marked as reused must log "setLEADViewer 0" exactly once, and the .dxf row
// must not log it at all.
TEST(DigitizerPrint, ThePreviewReusesTheWindowsImageByDrawingKind)
{
    struct Row
    {
        const char *name;
        QString file;
        TZavViewerType viewer;
        int version;
        bool reused;
    };
    const Row rows[] = {
        {"raster", QStringLiteral("/plans/A-101.tif"), tv_Default, 3, true},
        {"PDF", QStringLiteral("/plans/A-101.pdf"), tv_Default, 3, true},
        {"CAD", QStringLiteral("/plans/A-101.dxf"), tv_Raster, 1, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        InterfaceHarness h;
        h.form().File = row.file;
        h.component->PrintInitiate();
        auto *preview = static_cast<FakePrintPreview *>(h.component->PrintPreview());
        // Set between initiation and print: the preview must exist first, and the print reads the
        // drawing's kind afterwards.
        preview->viewerType = row.viewer;
        preview->viewerVersion = row.version;
        h.component->Digitize_Print({});
        EXPECT_EQ(std::count(h.previewLog.begin(), h.previewLog.end(), QStringLiteral("setLEADViewer 0")),
                  row.reused ? 1 : 0);
    }
}

TEST(DigitizerPrint, PrintingFromTheWindowAppendsEveryNamedCellAndKeepsTheTitles)
{
    // The answer doubles as the expected number of ShowModal calls: 0 stops the print before the
    // preview is shown, 1 shows it once.
    for (const int titleAnswer : {0, 1}) {
        SCOPED_TRACE(titleAnswer);
        InterfaceHarness h;
        h.component->ReportTitle1 = QStringLiteral("Project:");
        h.component->ReportTitle2 = QStringLiteral("Location:");
        h.component->ReportTitle3 = QStringLiteral("Estimator:");
        h.window->printCells = {{QStringLiteral("text-1"), QStringLiteral("A1")},
                                {QStringLiteral("text-2"), QStringLiteral("B7")}};
        // Changes a title in the middle of the print, as a user might. The old title must be back
        // afterwards whichever way the dialog was answered.
        h.component->OnExecuteTitleDialog = [&](int &result, QObject *) {
            h.component->ReportTitle1 = QStringLiteral("Changed");
            result = titleAnswer;
        };
        h.component->PrintFromTakeoff();
        const std::vector<QString> calls = callsOf(h.previewLog);
        // Both cells are expected in either round, so declining the title dialog does not keep
        // them from being appended.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), QStringLiteral("PrintAppend")), 2);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), QStringLiteral("ShowModal")), titleAnswer);
        EXPECT_EQ(h.component->ReportTitle1, "Project:");
        EXPECT_EQ(h.component->ReportTitle3, "Estimator:");
    }
}

TEST(DigitizerPrint, TheTitleDialogGoesOnOnlyWhenTheOwnerSaysOne)
{
    InterfaceHarness h;
    EXPECT_FALSE(h.component->PrintTitleDialog()) << "no handler";
    // Any nonzero answer is not enough: 2 is refused just like a missing handler, and only 1 goes
    // on.
    h.component->OnExecuteTitleDialog = [](int &result, QObject *) { result = 2; };
    EXPECT_FALSE(h.component->PrintTitleDialog());
    h.component->OnExecuteTitleDialog = [](int &result, QObject *) { result = 1; };
    EXPECT_TRUE(h.component->PrintTitleDialog());
}
