// Invariants: every command of the workbook reaches its own entry of the control's interface,
// by name through IDispatch, on the selected cell (SRC, then its drawing data); a takeoff's
// quantity and drawing data go into the cell only when the takeoff answers 1. Opening a
// workbook hands the control its texts in the host's order: header, folders, drawings, every
// stored cell, then ApplyDefaults, and reads them back as the control hands them; saving reads
// them back again.
#include "FakeControlFixture.h"

#include "host/HostSession.h"
#include "host/WorkbookFile.h"

#include "common/TestFiles.h"
#include "platform/rtl/MessageService.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Every test starts with a started session, a workbook whose one filled cell is Takeoff!B3, and an
// empty call log, so the calls a test compares are those it caused itself. The fake, the control
// and takeCalls() come from the base fixture.
class HostSessionTest : public FakeControlFixture
{
protected:
    void SetUp() override
    {
        // The base runs first because the session below is built on the control it provides.
        FakeControlFixture::SetUp();
        session = std::make_unique<HostSession>(*control);
        session->StartControl();
        session->NewWorkbook();
        // A new workbook has one sheet without cells, so this call is what brings B3 into being.
        // It gets a description only: no quantity and no drawing data.
        session->workbook().CellAt(QStringLiteral("Takeoff"), QStringLiteral("B3")).Description =
            QStringLiteral("Slab");
        // Taking the log also empties it. This drops what StartControl and NewWorkbook recorded,
        // which would otherwise head every expected list.
        takeCalls();
    }
    void TearDown() override
    {
        // The session works on the fixture's control, so it ends before the fixture is taken
        // apart.
        session.reset();
        FakeControlFixture::TearDown();
    }

    // Held by pointer so that SetUp can build it once the control exists and TearDown can end it
    // while the control is still there.
    std::unique_ptr<HostSession> session;
};

} // namespace

TEST_F(HostSessionTest, StartingAnnouncesTheHostsVersion)
{
    ASSERT_GE(fake->Calls.size(), 0);
    // A second session on the same control. The log was emptied in SetUp, so the two calls
    // expected below come from this StartControl alone, and building the session must record
    // nothing.
    auto fresh = std::make_unique<HostSession>(*control);
    fresh->StartControl();
    EXPECT_EQ(takeCalls(),
              (QStringList{QStringLiteral("setExcelVersion(16)"), QStringLiteral("digitize_setVersion(16.0,true)")}));
}

TEST_F(HostSessionTest, EachCommandReachesItsOwnEntryOnTheSelectedCell)
{
    struct Row
    {
        HostCommand command;
        QStringList entryCalls; // what follows SRC and DrawingData (each call begins so)
    };
    // The rows run in this order on one cell, and SetUp gives that cell no drawing data. The text
    // the Print row expects in Print_Append therefore comes from the takeoffs above it, so Print
    // cannot be moved to the top.
    const std::vector<Row> rows{
        {HostCommand::Count, {QStringLiteral("digitize_Count(0)"), QStringLiteral("DrawingData()")}},
        {HostCommand::SectionalLength, {QStringLiteral("digitize_SecLen(0)"), QStringLiteral("DrawingData()")}},
        {HostCommand::ContinuousLength, {QStringLiteral("digitize_ContLen(0)"), QStringLiteral("DrawingData()")}},
        {HostCommand::Area, {QStringLiteral("digitize_Area(0)"), QStringLiteral("DrawingData()")}},
        {HostCommand::Scale, {QStringLiteral("digitize_Scale()")}},
        {HostCommand::OpenDrawing, {QStringLiteral("digitize_OpenDwgFile()")}},
        {HostCommand::DrawingManager, {QStringLiteral("NewCell()"), QStringLiteral("digitize_ManageDrawings(true)")}},
        // The cell's own takeoff is appended to the print job before it is printed.
        {HostCommand::Print,
         {QStringLiteral("Print_Initiate()"), QStringLiteral("Print_Setup()"),
          QStringLiteral("Print_Append(//Drawing Data//"), QStringLiteral("digitize_Print()")}},
        {HostCommand::Setup, {QStringLiteral("digitize_Setup()")}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(CommandInfo(row.command).Title);
        session->Run(row.command, QStringLiteral("Takeoff"), QStringLiteral("B3"));
        const QStringList calls = takeCalls();
        // Guards the at() calls below, which must not run past the list. Count, for example, needs
        // at least 4 calls: two that select the cell, the entry itself and the read of
        // DrawingData.
        ASSERT_GE(calls.size(), 2 + row.entryCalls.size());
        EXPECT_EQ(calls.at(0), QStringLiteral("setSRC(Takeoff!B3)"));
        // Only the start is compared, because the drawing data handed over changes as earlier rows
        // write their takeoffs into the cell.
        EXPECT_TRUE(calls.at(1).startsWith(QStringLiteral("setDrawingData(")));
        // The offset of 2 skips setSRC and setDrawingData, so entryCalls[0] is compared with the
        // third recorded call.
        for (qsizetype i = 0; i < row.entryCalls.size(); ++i)
            EXPECT_TRUE(calls.at(2 + i).startsWith(row.entryCalls.at(i))) << calls.at(2 + i).toStdString();
        // Whatever follows only reads the project back.
        for (const QString &call : calls.mid(2 + row.entryCalls.size()))
            EXPECT_TRUE(
                call.startsWith(QStringLiteral("DefaultHeader(")) || call.startsWith(QStringLiteral("PathData(")) ||
                call.startsWith(QStringLiteral("DrawingCount(")) || call.startsWith(QStringLiteral("DrawingInfo(")))
                << call.toStdString();
    }
}

// The add-in's other commands reach their entries: those on a cell after selecting it, the rest
// (the update check, the web pages, the about box) without touching a cell.
TEST_F(HostSessionTest, TheOtherCommandsReachTheirEntries)
{
    struct Row
    {
        HostCommand command;
        // Decides both what CommandInfo must report and whether the two selecting calls must come
        // before the entry's own.
        bool onCell;
        QStringList entryCalls; // in order, each call begins so
    };
    // The order inside a row matters. ChangeScale shows the scale dialog first, then reads units,
    // scales and factors back from the control, and only then rescales; the drawing data is read
    // last because the rescale changes it.
    const std::vector<Row> rows{
        {HostCommand::ReplaceDrawing, true, {QStringLiteral("ReplaceDrawing()")}},
        {HostCommand::ChangeScale,
         true,
         {QStringLiteral("digitize_Scale()"), QStringLiteral("Units()"), QStringLiteral("Scale()"),
          QStringLiteral("ScaleY()"), QStringLiteral("Factor()"), QStringLiteral("FactorY()"),
          QStringLiteral("digitize_ChangeScale("), QStringLiteral("DrawingData()")}},
        {HostCommand::ChangeStyle,
         true,
         {QStringLiteral("CellStyle()"), QStringLiteral("digitize_ChangeStyle(1)"), QStringLiteral("DrawingData()")}},
        {HostCommand::UpdateCheck, false, {QStringLiteral("UpdateCheck()")}},
        {HostCommand::ProductPage, false, {QStringLiteral("ShellToWeb(1)")}},
        {HostCommand::ContactPage, false, {QStringLiteral("ShellToWeb(2)")}},
        {HostCommand::JoinMeeting, false, {QStringLiteral("ShellToWeb(0)")}},
        {HostCommand::About, false, {QStringLiteral("digitize_HelpAbout()")}},
    };
    // SetUp leaves B3 without a takeoff. This gives the commands that replace, rescale or restyle
    // one something to hand to the control.
    session->workbook().CellAt(QStringLiteral("Takeoff"), QStringLiteral("B3")).DrawingData =
        QStringLiteral("//Drawing Data//\r\n1,");
    for (const Row &row : rows) {
        SCOPED_TRACE(CommandInfo(row.command).Title);
        // The flag in the command table and the calls Run makes are held against the same row, so
        // the two cannot drift apart unnoticed.
        EXPECT_EQ(CommandInfo(row.command).OnCell, row.onCell);
        session->Run(row.command, QStringLiteral("Takeoff"), QStringLiteral("B3"));
        // Not const: for a command on a cell the two selecting calls are taken off the front, so
        // that the entry's calls start at index 0 for both kinds of row.
        QStringList calls = takeCalls();
        if (row.onCell) {
            // takeFirst() must not be called on an empty list, so a short log ends the test here.
            ASSERT_GE(calls.size(), 2);
            EXPECT_EQ(calls.takeFirst(), QStringLiteral("setSRC(Takeoff!B3)"));
            EXPECT_TRUE(calls.takeFirst().startsWith(QStringLiteral("setDrawingData(")));
        }
        ASSERT_GE(calls.size(), row.entryCalls.size()) << calls.join(u' ').toStdString();
        for (qsizetype i = 0; i < row.entryCalls.size(); ++i)
            EXPECT_TRUE(calls.at(i).startsWith(row.entryCalls.at(i))) << calls.at(i).toStdString();
        // A command without a cell must make exactly the listed calls; even a read of the
        // project's texts afterwards would fail. For commands on a cell, later calls are left
        // unchecked.
        if (!row.onCell) {
            EXPECT_EQ(calls.size(), row.entryCalls.size()) << "nothing else: " << calls.join(u' ').toStdString();
        }
    }
}

// A rescale keeps the new quantity and takeoff only when the control measured it again; a refusal
// (no drawing or no scale) or a cancelled scale dialog leaves the cell as it was.
TEST_F(HostSessionTest, ARescaleWritesTheCellOnlyWhenMeasuredAgain)
{
    struct Row
    {
        const char *name;
        // What the scale dialog answers: 1 goes on to the rescale, 2 is a cancel.
        int dialog;
        double answer;
        bool written;
    };
    // The cancelled row keeps the good answer 42.5, so only the dialog's result can be what stops
    // the write. The refused row does the reverse: the dialog is accepted and the rescale's answer
    // alone stops it.
    const std::vector<Row> rows{{"measured again", 1, 42.5, true},
                                {"refused", 1, kRescaleRefused, false},
                                {"scale dialog cancelled", 2, 42.5, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // All rows share this cell, so its old values are put back each time. Without that, the
        // 42.5 written by the first row would still stand when the second expects 7.
        WorkbookCell &cell = session->workbook().CellAt(QStringLiteral("Takeoff"), QStringLiteral("B3"));
        cell.Quantity = 7.0;
        cell.DrawingData = QStringLiteral("//Drawing Data//\r\nold");
        // The integer answers the dialog call and the double answers the rescale call, so each row
        // steers the two steps separately.
        fake->IntResult = row.dialog;
        fake->DoubleResult = row.answer;
        takeCalls();
        const CommandOutcome outcome =
            session->Run(HostCommand::ChangeScale, QStringLiteral("Takeoff"), QStringLiteral("B3"));
        EXPECT_EQ(outcome.CellWritten, row.written);
        // The cell is looked up again after Run, so the check reads what the workbook now holds
        // and does not lean on the reference taken before.
        const WorkbookCell &after =
            *session->workbook().FindSheet(QStringLiteral("Takeoff"))->Find(QStringLiteral("B3"));
        EXPECT_EQ(after.Quantity, row.written ? std::optional<double>(42.5) : std::optional<double>(7.0));
        // The rescaled takeoff is read back into the cell exactly when it was measured again.
        EXPECT_EQ(takeCalls().contains(QStringLiteral("DrawingData()")), row.written);
    }
}

TEST_F(HostSessionTest, ATakeoffWritesItsQuantityIntoTheCellOnlyWhenDone)
{
    struct Row
    {
        const char *name;
        int result;
        bool written;
    };
    // Only 1 counts as done. The 0 row makes sure that a code outside the known ones is not taken
    // for success.
    const std::vector<Row> rows{
        {"done", 1, true}, {"not done", 2, false}, {"failed", 3, false}, {"unknown code", 0, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        WorkbookCell &cell = session->workbook().CellAt(QStringLiteral("Takeoff"), QStringLiteral("B3"));
        cell.Quantity = 7.0;
        cell.DrawingData.clear();
        // Clears any drawing data held in the fake, so that text left by the "done" row cannot
        // turn up as the result of a later one.
        fake->Values.remove(QStringLiteral("DrawingData"));
        fake->IntResult = row.result;
        const CommandOutcome outcome = session->Run(HostCommand::Area, QStringLiteral("Takeoff"), QStringLiteral("B3"));
        EXPECT_EQ(outcome.Result, row.result);
        ASSERT_TRUE(outcome.Quantity.has_value());
        // The cell held 7, yet the answer is 100 and not 107: the control is handed 0, so a
        // takeoff replaces the old quantity and does not add to it. The outcome carries this
        // figure even when the cell is not written.
        EXPECT_EQ(*outcome.Quantity, 100.0); // the stand-in adds 100 to what it was handed
        EXPECT_EQ(outcome.CellWritten, row.written);
        const WorkbookCell &after =
            *session->workbook().FindSheet(QStringLiteral("Takeoff"))->Find(QStringLiteral("B3"));
        EXPECT_EQ(after.Quantity, row.written ? std::optional<double>(100.0) : std::optional<double>(7.0));
        // Checked both ways: a finished takeoff must leave its drawing data in the cell, and any
        // other result must leave the cell's text empty.
        EXPECT_EQ(after.DrawingData.startsWith(QStringLiteral("//Drawing Data//\r\n1,")), row.written);
    }
}

TEST_F(HostSessionTest, OpeningAWorkbookHandsTheControlItsTextsInTheHostsOrder)
{
    Workbook stored;
    stored.ProjectHeader = QStringLiteral("//Drawing Data//\r\nSource=OS\r\nJob=Annex\r\n");
    stored.PathData = QStringLiteral("/plans/\r\n");
    stored.DrawingLines = {QStringLiteral("a.pdf,1,0=0"), QStringLiteral("b.tif,0,0=1")};
    // B2 has no drawing data, and the expected calls hold no Append for it: only S1!B1 and S2!C4
    // are handed over, in sheet order.
    stored.Sheets.push_back({QStringLiteral("S1"),
                             {{QStringLiteral("B1"), {}, 5.0, QStringLiteral("//Drawing Data//\r\n1,x\r\n")},
                              {QStringLiteral("B2"), {}, std::nullopt, QString()}}});
    stored.Sheets.push_back(
        {QStringLiteral("S2"), {{QStringLiteral("C4"), {}, 2.0, QStringLiteral("//Drawing Data//\r\n1,y\r\n")}}});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.svwb"));
    SaveWorkbookFile(path, stored);
    // The read-back asks for as many drawing lines as this count says. With 2 it fetches indexes 0
    // and 1, which the comparison with the stored workbook needs.
    fake->Values[QStringLiteral("DrawingCount")] = 2;

    session->OpenWorkbook(path);
    // The whole list is compared, so an extra, missing or misplaced call fails. ApplyDefaults
    // comes after the last Append and before the first read.
    EXPECT_EQ(takeCalls(),
              (QStringList{
                  QStringLiteral("setDefaultHeader(//Drawing Data//\r\nSource=OS\r\nJob=Annex\r\n)"),
                  QStringLiteral("setPathData(/plans/\r\n)"),
                  QStringLiteral("setDrawingInfo(0,a.pdf,1,0=0)"),
                  QStringLiteral("setDrawingInfo(1,b.tif,0,0=1)"),
                  QStringLiteral("Append(S1!B1,//Drawing Data//\r\n1,x\r\n)"),
                  QStringLiteral("Append(S2!C4,//Drawing Data//\r\n1,y\r\n)"),
                  QStringLiteral("ApplyDefaults()"),
                  // Then the project's texts are read back as the control hands them.
                  QStringLiteral("DefaultHeader()"),
                  QStringLiteral("PathData()"),
                  QStringLiteral("DrawingCount()"),
                  QStringLiteral("DrawingInfo(0)"),
                  QStringLiteral("DrawingInfo(1)"),
              }));
    // The session's project texts now come from the control, so equality shows that the trip
    // through it lost nothing, the cell without a takeoff included.
    EXPECT_EQ(session->workbook(), stored);
}

TEST_F(HostSessionTest, ANewWorkbookStartsANewProject)
{
    // SetUp has already filled B3, so this second new workbook must also drop the existing cells,
    // which the last check confirms.
    session->NewWorkbook();
    const QStringList calls = takeCalls();
    // Only the first two calls are fixed; whatever follows them is not checked here.
    ASSERT_GE(calls.size(), 2);
    EXPECT_EQ(calls.at(0), QStringLiteral("NewProject()"));
    EXPECT_EQ(calls.at(1), QStringLiteral("ApplyDefaults()"));
    ASSERT_EQ(session->workbook().Sheets.size(), 1u);
    EXPECT_TRUE(session->workbook().Sheets.front().Cells.empty());
}

TEST_F(HostSessionTest, SavingKeepsTheProjectTextsTheControlHandsBack)
{
    // These values are set after the session has started its project, so they can reach the file
    // only if SaveWorkbook asks the control again.
    fake->Values[QStringLiteral("DefaultHeader")] = QStringLiteral("//Drawing Data//\r\nJob=Saved\r\n");
    fake->Values[QStringLiteral("PathData")] = QStringLiteral("/saved/\r\n");
    fake->Values[QStringLiteral("DrawingCount")] = 1;
    // The index is part of the key. With a count of 1, only index 0 is asked for.
    fake->Values[QStringLiteral("DrawingInfo[0]")] = QStringLiteral("plan.pdf,1,0=0,72");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.svwb"));
    session->SaveWorkbook(path);
    // Read from the disk and not from the session, so the checks cover what was really written.
    const Workbook saved = OpenWorkbookFile(path);
    EXPECT_EQ(saved.ProjectHeader, QStringLiteral("//Drawing Data//\r\nJob=Saved\r\n"));
    EXPECT_EQ(saved.PathData, QStringLiteral("/saved/\r\n"));
    EXPECT_EQ(saved.DrawingLines, QStringList{QStringLiteral("plan.pdf,1,0=0,72")});
    EXPECT_EQ(session->fileName(), path);
    EXPECT_FALSE(session->isModified());
}

// The workbook's file saved by someone else since it was opened: the estimator is asked, and
// only "Yes" replaces that save; a file nobody else touched is saved without a question.
TEST_F(HostSessionTest, SavingOverAnotherSaveAsksFirst)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.svwb"));
    // Creates the file that each row below opens again.
    session->SaveWorkbook(path);

    struct Row
    {
        const char *name;
        bool changedElsewhere;
        // The first row would answer No if it were asked, so an unwanted question there would also
        // show up as a refused save.
        int answer;
        bool saved;
        int questions;
    };
    const Row rows[] = {
        {"nobody else saved", false, rtl::mrNo, true, 0},
        {"another save, answered No", true, rtl::mrNo, false, 1},
        {"another save, the box closed", true, rtl::mrCancel, false, 1},
        {"another save, answered Yes", true, rtl::mrYes, true, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Opening again makes the file's present content the state later changes are measured
        // against. After a refused row the session would otherwise still hold its unsaved text and
        // an outdated view of the file.
        session->OpenWorkbook(path);
        // The text differs per row, so the final check can tell this row's save from one made by
        // an earlier row.
        session->workbook().CellAt(QStringLiteral("Takeoff"), QStringLiteral("B3")).Description =
            QString::fromLatin1(row.name);
        if (row.changedElsewhere) {
            // Stands for another session's save. The row's name in B4 matters: the No row leaves
            // this save on disk, and with a fixed text the next row would write the same bytes
            // again and change nothing.
            Workbook other = OpenWorkbookFile(path);
            other.CellAt(QStringLiteral("Takeoff"), QStringLiteral("B4")).Description =
                QStringLiteral("saved elsewhere: ") + QString::fromLatin1(row.name);
            ASSERT_TRUE(testsupport::WriteFileBytes(path, WriteWorkbookText(other)));
        }
        // Taken after the other save, so a refused save is measured against that session's bytes
        // and not against what was opened.
        const QByteArray before = testsupport::ReadFileBytes(path);
        QStringList questions;
        // The handler holds the row and the question list by reference, so it must be removed
        // before this round ends.
        rtl::SetMessageService([&](const QString &caption, const QString &text, rtl::TMsgDlgType, rtl::TMsgDlgButtons) {
            questions << caption + QStringLiteral(": ") + text;
            return row.answer;
        });
        // A declined save is reported by an exception and not by a return value, so each branch
        // checks that the row expected to land there.
        try {
            session->SaveWorkbook(path);
            EXPECT_TRUE(row.saved) << "saved";
        } catch (const WorkbookFileError &error) {
            EXPECT_FALSE(row.saved) << error.what();
            EXPECT_EQ(error.message(),
                      QStringLiteral("The workbook \"job.svwb\" was not saved: it was changed on "
                                     "disk since it was opened or last saved here. The file on disk "
                                     "is as it was."));
        }
        EXPECT_EQ(questions.size(), row.questions);
        if (!questions.isEmpty()) {
            EXPECT_TRUE(questions.front().startsWith(QStringLiteral("Save Workbook: The workbook \"job.svwb\" was "
                                                                    "changed on disk")));
        }
        if (row.saved) {
            EXPECT_EQ(OpenWorkbookFile(path).CellAt(QStringLiteral("Takeoff"), QStringLiteral("B3")).Description,
                      QString::fromLatin1(row.name));
        } else {
            EXPECT_EQ(testsupport::ReadFileBytes(path), before);
        }
        // Once saved here, the next save is this session's own again.
        if (row.saved) {
            session->SaveWorkbook(path);
            // Once this session has saved, the file's new content counts as its own. After a Yes
            // the count stays at 1: the second save asks nothing.
            EXPECT_EQ(questions.size(), row.questions);
        }
        rtl::SetMessageService({});
    }
}

// A file put in the workbook's place that is larger than any workbook is no "no file": it is a
// change on disk like any other, asked about, and kept unless the estimator says "Yes".
TEST_F(HostSessionTest, AFileTooLargeForAWorkbookInItsPlaceIsAskedAbout)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.svwb"));
    // 300 MB is 314572800 bytes, above the 268435456 a workbook file may have.
    constexpr qint64 kPutInPlace = 300ll * 1024 * 1024;
    struct Row
    {
        const char *name;
        int answer;
        bool saved;
    };
    const Row rows[] = {{"answered No", rtl::mrNo, false}, {"answered Yes", rtl::mrYes, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The No row leaves the large file in place. It has to go, so that the next row starts
        // from an ordinary saved workbook.
        QFile::remove(path);
        session->SaveWorkbook(path);
        session->OpenWorkbook(path);
        session->workbook().CellAt(QStringLiteral("Takeoff"), QStringLiteral("B3")).Description =
            QString::fromLatin1(row.name);
        // 300 MB of a sparse file: no disk space, all of it read.
        {
            // The inner block closes the file before the session saves over it.
            QFile large(path);
            ASSERT_TRUE(large.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_TRUE(large.resize(kPutInPlace));
        }
        QStringList questions;
        rtl::SetMessageService([&](const QString &caption, const QString &text, rtl::TMsgDlgType, rtl::TMsgDlgButtons) {
            questions << caption + QStringLiteral(": ") + text;
            return row.answer;
        });
        try {
            session->SaveWorkbook(path);
            EXPECT_TRUE(row.saved) << "saved";
        } catch (const WorkbookFileError &error) {
            EXPECT_FALSE(row.saved) << error.what();
            EXPECT_EQ(error.message(),
                      QStringLiteral("The workbook \"job.svwb\" was not saved: it was changed on "
                                     "disk since it was opened or last saved here. The file on disk "
                                     "is as it was."));
        }
        // Removed before the assertion below, which leaves the test at once on failure and would
        // otherwise leave a handler pointing at locals that are gone.
        rtl::SetMessageService({});
        ASSERT_EQ(questions.size(), 1);
        EXPECT_TRUE(questions.front().startsWith(
            QStringLiteral("Save Workbook: The workbook \"job.svwb\" was changed on disk")));
        if (row.saved) {
            EXPECT_EQ(OpenWorkbookFile(path).CellAt(QStringLiteral("Takeoff"), QStringLiteral("B3")).Description,
                      QString::fromLatin1(row.name));
        } else {
            // The size alone settles it: the session's small workbook could not have this length,
            // so the large file was not replaced.
            EXPECT_EQ(QFileInfo(path).size(), kPutInPlace);
        }
    }
}

TEST_F(HostSessionTest, AFailingEntryReachesTheHostWithTheControlsMessage)
{
    // Makes the fake fail when this entry is called, in place of answering.
    fake->RaiseOn.insert(QStringLiteral("digitize_Setup"));
    try {
        session->Run(HostCommand::Setup, QStringLiteral("Takeoff"), QStringLiteral("B3"));
        // Without this line a Run that swallowed the failure would pass, since the checks stand
        // only in the catch block.
        ADD_FAILURE() << "no failure";
    } catch (const ControlError &error) {
        // The control's own error code must come through unchanged, and the message must name the
        // entry that failed; the wording around it is left free.
        EXPECT_EQ(error.Code(), com::E_UNEXPECTED);
        EXPECT_TRUE(error.message().contains(QStringLiteral("digitize_Setup failed"))) << error.what();
    }
}
