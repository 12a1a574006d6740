// Invariants: each kind of script line parses to its step, with quoted words, comments and
// blank lines handled; a wrong line is refused with its number and what is wrong. A run prints
// one line per step, hands collected viewer input to the control just before the next command,
// stops at the first failure, and fails when input is left over or the control cannot take it.
// A save the disk refuses says the system's reason, never "saved", and leaves the file as it was.
#include "FakeControlFixture.h"

#include "common/FileSizeLimit.h"
#include "common/TestFiles.h"

#include "host/HostScript.h"
#include "host/HostSession.h"

#include <cerrno>

namespace {

// Sets just the line number and the action, and leaves every other field at its ScriptStep
// default. Each table row then fills in only what its own script line should have produced.
ScriptStep step(int line, ScriptAction action)
{
    ScriptStep s;
    s.Line = line;
    s.Action = action;
    return s;
}

} // namespace

TEST(HostScriptParsing, EachKindOfLineBecomesItsStep)
{
    struct Row
    {
        const char *name;
        QString line;
        ScriptStep expected;
    };
    // Takes the step by value, lets the row's lambda change the copy and hands it back, so a whole
    // expected step can be written as one expression inside the table.
    auto with = [](ScriptStep s, auto change) {
        change(s);
        return s;
    };
    // Every text here is a single line, so each expected step carries line number 1. Numbering
    // over several lines is covered by the next test.
    const std::vector<Row> rows{
        {"new", QStringLiteral("new"), step(1, ScriptAction::New)},
        {"open with a quoted path", QStringLiteral("open \"Job 7/take off.svwb\""),
         with(step(1, ScriptAction::Open), [](ScriptStep &s) { s.Path = QStringLiteral("Job 7/take off.svwb"); })},
        {"save to the own file", QStringLiteral("save"), step(1, ScriptAction::Save)},
        {"select with dollar signs and description", QStringLiteral("select Site!$b$12 \"Slab \\\"A\\\"\""),
         with(step(1, ScriptAction::Select),
              [](ScriptStep &s) {
                  // The part before the exclamation mark becomes the sheet. The cell is
                  // normalised: $b$12 loses its dollar signs and gets a capital column letter,
                  // giving B12.
                  s.Sheet = QStringLiteral("Site");
                  s.Reference = QStringLiteral("B12");
                  // Inside a quoted word, a backslash before a quote makes it part of the text
                  // instead of closing the word.
                  s.Description = QStringLiteral("Slab \"A\"");
              })},
        {"click", QStringLiteral("click 10.5 -20"),
         with(step(1, ScriptAction::Input),
              [](ScriptStep &s) {
                  // The fields are, in order, kind, key code, x, y and file name. A click leaves
                  // the key code at 0 and the name null, and negative coordinates are accepted.
                  s.Input = {svi_Click, 0, 10.5, -20, nullptr};
              })},
        {"resolution", QStringLiteral("resolution 2"),
         with(step(1, ScriptAction::Resolution), [](ScriptStep &s) { s.Drawing = 2; })},
        {"double-click", QStringLiteral("double-click 1 2"),
         with(step(1, ScriptAction::Input),
              [](ScriptStep &s) {
                  s.Input = {svi_DoubleClick, 0, 1, 2, nullptr};
              })},
        {"right-click", QStringLiteral("right-click 3 4"),
         with(step(1, ScriptAction::Input),
              [](ScriptStep &s) {
                  s.Input = {svi_RightClick, 0, 3, 4, nullptr};
              })},
        {"key by name", QStringLiteral("key Return"),
         with(step(1, ScriptAction::Input),
              [](ScriptStep &s) {
                  s.Input = {svi_Key, Qt::Key_Return, 0, 0, nullptr};
              })},
        {"key with modifier", QStringLiteral("key Ctrl+Z"),
         with(step(1, ScriptAction::Input),
              [](ScriptStep &s) {
                  // Modifier and key travel in one integer: Ctrl is 0x04000000 and Z is 0x5A, so
                  // Ctrl+Z becomes 0x0400005A.
                  s.Input = {svi_Key, QKeyCombination(Qt::ControlModifier, Qt::Key_Z).toCombined(), 0, 0, nullptr};
              })},
        {"window screenshot", QStringLiteral("window-screenshot \"shots/plan 1.png\""),
         with(step(1, ScriptAction::Input),
              [](ScriptStep &s) {
                  // The parser keeps the picture name in Path. FileName in the input event is a
                  // bare UTF-16 pointer, and the session test below finds it filled with the full
                  // path at handover.
                  s.Input.Kind = svi_Screenshot;
                  s.Path = QStringLiteral("shots/plan 1.png");
              })},
        {"workbook screenshot", QStringLiteral("screenshot wb.png"),
         with(step(1, ScriptAction::Screenshot), [](ScriptStep &s) { s.Path = QStringLiteral("wb.png"); })},
        {"wait for a file", QStringLiteral("wait-for \"go on\""),
         with(step(1, ScriptAction::WaitFor), [](ScriptStep &s) { s.Path = QStringLiteral("go on"); })},
        {"area", QStringLiteral("area"),
         with(step(1, ScriptAction::Command), [](ScriptStep &s) { s.Command = HostCommand::Area; })},
        {"sectional length", QStringLiteral("sectional-length"),
         with(step(1, ScriptAction::Command), [](ScriptStep &s) { s.Command = HostCommand::SectionalLength; })},
        {"drawing manager", QStringLiteral("drawing-manager"),
         with(step(1, ScriptAction::Command), [](ScriptStep &s) { s.Command = HostCommand::DrawingManager; })},
        {"expect result", QStringLiteral("expect result 1"),
         with(step(1, ScriptAction::ExpectResult), [](ScriptStep &s) { s.Expected = 1; })},
        {"expect quantity with default tolerance", QStringLiteral("expect quantity 12.5"),
         with(step(1, ScriptAction::ExpectQuantity),
              [](ScriptStep &s) {
                  s.Expected = 12.5;
                  // Without a second number the tolerance is 0.0005, so 12.5 accepts values from
                  // about 12.4995 to 12.5005.
                  s.Tolerance = 0.0005;
              })},
        {"expect quantity with tolerance", QStringLiteral("expect quantity 12.5 0.1"),
         with(step(1, ScriptAction::ExpectQuantity),
              [](ScriptStep &s) {
                  s.Expected = 12.5;
                  s.Tolerance = 0.1;
              })},
        {"call with typed arguments", QStringLiteral("call digitize_ChangeScale 2 \"1:100\" \"\" 100.5 true"),
         with(step(1, ScriptAction::Call),
              [](ScriptStep &s) {
                  s.Entry = QStringLiteral("digitize_ChangeScale");
                  // How a word is written decides its type: a bare 2 is a whole number, 100.5 a
                  // fraction, true a boolean, and anything in quotes is text. An empty pair of
                  // quotes still counts as an argument, so the later ones keep their positions.
                  s.Arguments = {2, QStringLiteral("1:100"), QString(), 100.5, true};
              })},
        {"quoted number stays text", QStringLiteral("call Load \"12\""),
         with(step(1, ScriptAction::Call),
              [](ScriptStep &s) {
                  s.Entry = QStringLiteral("Load");
                  // The quotes win over the look of the content: "12" must not turn into a number,
                  // while the bare 0 in the next row does.
                  s.Arguments = {QStringLiteral("12")};
              })},
        {"indexed get", QStringLiteral("get DrawingInfo 0"),
         with(step(1, ScriptAction::Get),
              [](ScriptStep &s) {
                  s.Entry = QStringLiteral("DrawingInfo");
                  s.Arguments = {0};
              })},
        {"put", QStringLiteral("put ShowHints false"),
         with(step(1, ScriptAction::Put),
              [](ScriptStep &s) {
                  s.Entry = QStringLiteral("ShowHints");
                  // With no index given, the value is the sole argument. An index would stand
                  // before it.
                  s.Arguments = {false};
              })},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<ScriptStep> steps = ParseHostScript(row.line);
        // This has to be a fatal check, because front() on an empty vector is undefined. A failure
        // here ends the test, so the rows after it are not tried.
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_TRUE(steps.front() == row.expected);
    }
}

TEST(HostScriptParsing, CommentsBlankLinesAndLineEndsKeepLineNumbers)
{
    const std::vector<ScriptStep> steps =
        ParseHostScript(QStringLiteral("# a session\r\n\r\n  new  \r\n   # indented comment\nabout\n"));
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].Line, 3);
    EXPECT_EQ(steps[0].Action, ScriptAction::New);
    EXPECT_EQ(steps[1].Line, 5);
    EXPECT_EQ(steps[1].Command, HostCommand::About);
}

TEST(HostScriptParsing, WrongLinesAreRefusedWithTheirNumber)
{
    struct Row
    {
        const char *name;
        QString text;
        // A fragment looked for anywhere in the message, so a row may leave out the line number
        // when only the reason matters.
        const char *says;
    };
    // In the first row a good line precedes the bad one, which shows that the number reported is
    // that of the offending line. The value 1e999 is too large for a double and is refused like
    // any other word that is no number.
    const std::vector<Row> rows{
        {"unknown step", QStringLiteral("new\nmeasure"), "line 2: unknown step \"measure\""},
        {"open without a file", QStringLiteral("open"), "line 1: usage: open <workbook>"},
        {"picture without a name", QStringLiteral("window-screenshot \"\""), "line 1: the file name is empty"},
        {"select without sheet", QStringLiteral("select B3"), "line 1: \"B3\" is not a sheet name"},
        {"select a bad reference", QStringLiteral("select S!3B"), "is not a sheet name, \"!\" and a cell reference"},
        {"click without y", QStringLiteral("click 1"), "line 1: usage: click"},
        {"click at a word", QStringLiteral("click 1 up"), "line 1: y \"up\" is not a number"},
        {"click at infinity", QStringLiteral("click 1 1e999"), "y \"1e999\" is not a number"},
        {"unknown key", QStringLiteral("key Frobnicate"), "\"Frobnicate\" is not the name of a key"},
        {"command with arguments", QStringLiteral("area 5"), "line 1: usage: area"},
        {"expect nothing", QStringLiteral("expect"), "usage: expect result"},
        {"negative tolerance", QStringLiteral("expect quantity 1 -1"), "the tolerance is negative"},
        {"open quote", QStringLiteral("select \"S!B1"), "a quoted text is not closed"},
        {"quote runs on", QStringLiteral("open \"a\"b"), "a quoted text runs into the next word"},
        {"index not whole", QStringLiteral("get DrawingInfo 1.5"), "the index \"1.5\" is not a whole number"},
        {"put without value", QStringLiteral("put SRC"), "usage: put <Property> [<index>] <value>"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A text that parses after all reaches ADD_FAILURE, which records the failure without
        // leaving the loop, so the remaining rows are still checked.
        try {
            ParseHostScript(row.text);
            ADD_FAILURE() << "parsed";
        } catch (const HostScriptError &error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(row.says))) << error.what();
        }
    }
}

namespace {

// Runs scripts through a real session on the fake control. Relative file names in a script land in
// a temporary folder that belongs to the one test.
class HostScriptRun : public FakeControlFixture
{
protected:
    // The base goes first because the session is built on its control. The workbook made here lets
    // a script start with "select" without a "new" line.
    void SetUp() override
    {
        FakeControlFixture::SetUp();
        session = std::make_unique<HostSession>(*control);
        session->NewWorkbook();
    }
    // Reverse order of SetUp: the session refers to the control and has to go before the base
    // takes that down.
    void TearDown() override
    {
        session.reset();
        FakeControlFixture::TearDown();
    }
    // Returns what the runner reports and leaves the printed lines of this run alone in output.
    // The session carries over from one call to the next within a test, so a later script can save
    // the workbook an earlier one named.
    bool run(const QString &script, ViewerInputSink sink = {}, std::function<QImage()> workbookPicture = {},
             ViewerInputFailure inputFailure = {})
    {
        output.clear();
        // Declared before the runner, so the stream outlives it.
        QTextStream out(&output);
        HostScriptRunner runner(*session, *control, dir.path(), out, std::move(sink));
        // An empty hook is not passed on, which leaves the runner with its own behaviour for that
        // case.
        if (inputFailure)
            runner.setInputFailure(std::move(inputFailure));
        if (workbookPicture)
            runner.setWorkbookPicture(std::move(workbookPicture));
        // The whole script is parsed before the first step runs. A wrong line anywhere therefore
        // throws HostScriptError out of this method and no step is carried out.
        return runner.Run(ParseHostScript(script));
    }

    QTemporaryDir dir;
    std::unique_ptr<HostSession> session;
    QString output;
};

} // namespace

TEST_F(HostScriptRun, ASessionPrintsEachResultAndSavesTheWorkbook)
{
    // One entry per call of the sink, so its size tells how often input was handed over.
    std::vector<std::vector<ScribvaneViewerInput>> handed;
    // A snapshot of the fake's call log at the handover, used below to prove that the input came
    // before the takeoff call.
    QStringList callsWhenHanded;
    QString pictureName;
    auto sink = [&](const std::vector<ScribvaneViewerInput> &events) {
        handed.push_back(events);
        callsWhenHanded = fake->Calls;
        // The name is copied during the call, so the checks below do not depend on the event's
        // pointer staying valid afterwards.
        for (const ScribvaneViewerInput &event : events)
            if (event.Kind == svi_Screenshot)
                pictureName = QString::fromUtf16(event.FileName);
        // An empty text means the input was taken. Any other text would be the reason the command
        // fails.
        return QString();
    };
    QImage workbookPicture(40, 20, QImage::Format_RGB32);
    workbookPicture.fill(Qt::green);
    ASSERT_TRUE(run(QStringLiteral("select Takeoff!B3 \"Slab\"\n"
                                   "click 0 0\nclick 100 0\nwindow-screenshot shots/area.png\nkey Return\n"
                                   "area\nexpect result 1\nexpect quantity 100\n"
                                   "get CellType\n"
                                   "screenshot shots/workbook.png\n"
                                   "save job.svwb\n"),
                    sink, [&] { return workbookPicture; }))
        << output.toStdString();
    EXPECT_EQ(output,
              QStringLiteral("line 1: Takeoff!B3\n"
                             "line 2: queued\nline 3: queued\nline 4: queued\nline 5: queued\n"
                             "line 6: Area Takeoff!B3 -> result 1, quantity 100\n"
                             "line 7: result 1 as expected\n"
                             "line 8: quantity 100 as expected\n"
                             "line 9: CellType = answer\n"
                             "line 10: picture of the workbook saved as ") +
                  QDir::toNativeSeparators(dir.filePath(QStringLiteral("shots/workbook.png"))) +
                  QStringLiteral("\nline 11: saved ") +
                  QDir::toNativeSeparators(dir.filePath(QStringLiteral("job.svwb"))) + u'\n');
    // The four queued lines arrive together in one call, in script order: two clicks, the picture,
    // the key. Both size checks are fatal because the lines below index into the vectors.
    ASSERT_EQ(handed.size(), 1u);
    ASSERT_EQ(handed[0].size(), 4u);
    EXPECT_EQ(handed[0][1].Kind, svi_Click);
    EXPECT_EQ(handed[0][1].X, 100.0);
    EXPECT_EQ(handed[0][1].FileName, nullptr);
    EXPECT_EQ(handed[0][2].Kind, svi_Screenshot);
    EXPECT_EQ(pictureName, dir.filePath(QStringLiteral("shots/area.png")));
    // The temporary folder starts out empty and the sink writes nothing, so the run itself must
    // have made this subfolder.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("shots"))).isDir());
    EXPECT_EQ(handed[0][3].KeyCode, int(Qt::Key_Return));
    // The input went over before the takeoff entry was called.
    EXPECT_FALSE(callsWhenHanded.join(u' ').contains(QStringLiteral("digitize_Area")));
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("shots/workbook.png"))).pixelColor(5, 5), QColor(Qt::green));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("job.svwb"))));
}

TEST_F(HostScriptRun, ASaveOntoAFullDiskSaysWhyAndKeepsTheFile)
{
    const QString path = dir.filePath(QStringLiteral("job.svwb"));
    // The 9000-letter description makes the saved file large enough to run into the limit set
    // further down.
    ASSERT_TRUE(
        run(QStringLiteral("select Takeoff!B3 \"") + QString(9000, u'd') + QStringLiteral("\"\nsave job.svwb\n")))
        << output.toStdString();
    const QByteArray before = testsupport::ReadFileBytes(path);
    ASSERT_GT(before.size(), 8192);
    // Starts as true so that only a run that really failed satisfies the check below. It lives
    // outside the block because the checks come after the limit's scope has ended.
    bool ran = true;
    {
        testsupport::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.valid());
        // A plain "save" writes to the workbook's own file, job.svwb, which the session remembers
        // from the first run.
        ran = run(QStringLiteral("select Takeoff!B4 \"Wall\"\nsave\n"));
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(output.trimmed().split(u'\n').last(),
              QStringLiteral("line 2: FAILED: The workbook \"job.svwb\" could not be saved: %1. The file on disk is as "
                             "it was.")
                  .arg(qt_error_string(EFBIG)));
    EXPECT_EQ(testsupport::ReadFileBytes(path), before);
}

TEST_F(HostScriptRun, TheRunStopsAtTheFirstFailure)
{
    struct Row
    {
        const char *name;
        QString script;
        // What the fake returns from the takeoff. A 2 lets the command pass and fails only at the
        // "expect result 1" after it, while a 3 fails the command itself.
        int takeoffResult;
        // Compared as the start of the last line. Left-over input is noticed only after the final
        // step, so its message carries no line number.
        const char *lastLine;
    };
    // The scripts ending in "about" show that nothing runs after the failure. All rows share one
    // session, yet "area" alone finds no cell selected although earlier rows chose S!B1: a
    // selection lasts for one run only.
    const std::vector<Row> rows{
        {"quantity off", QStringLiteral("select S!B1\ncount\nexpect quantity 99\nabout"), 1,
         "line 3: FAILED: quantity 100, expected 99 within 0.0005"},
        {"result not as expected", QStringLiteral("select S!B1\ncount\nexpect result 1\nabout"), 2,
         "line 3: FAILED: result 2, expected 1"},
        {"takeoff failed", QStringLiteral("select S!B1\ncount\nabout"), 3,
         "line 2: FAILED: Count S!B1 -> result 3, quantity 100: the takeoff failed"},
        {"no cell selected", QStringLiteral("area"), 1, "line 1: FAILED: no cell is selected"},
        {"unknown entry", QStringLiteral("call digitize_Nothing"), 1,
         "line 1: FAILED: The control has no entry \"digitize_Nothing\""},
        {"workbook missing", QStringLiteral("open none.svwb"), 1,
         "line 1: FAILED: The workbook \"none.svwb\" cannot be opened"},
        {"input no window took", QStringLiteral("click 1 1"), 1, "FAILED: viewer input is left that no window took"},
        {"no workbook window", QStringLiteral("screenshot a.png"), 1, "line 1: FAILED: no workbook window is shown"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        fake->IntResult = row.takeoffResult;
        // Drops the calls logged so far, so that the check at the end of the row sees only those
        // of its own run.
        takeCalls();
        EXPECT_FALSE(run(row.script, [](const auto &) { return QString(); }));
        const QStringList lines = output.trimmed().split(u'\n');
        EXPECT_TRUE(lines.last().startsWith(QString::fromUtf8(row.lastLine))) << output.toStdString();
        EXPECT_FALSE(takeCalls().contains(QStringLiteral("digitize_HelpAbout()")));
    }
}

TEST_F(HostScriptRun, InputTheControlCannotTakeFailsBeforeTheCommand)
{
    // A control library that takes no scripted input: one that was never loaded exports nothing.
    const QString library = QStringLiteral("/nonexistent/libScribvaneXL.so");
    EXPECT_FALSE(run(QStringLiteral("select S!B1\nclick 5 5\narea"), LibraryViewerInputSink(library)));
    EXPECT_TRUE(output.contains(QStringLiteral("line 3: FAILED: the control library takes no scripted viewer input (it "
                                               "does not export ScribvaneQueueViewerInput)")))
        << output.toStdString();
    EXPECT_FALSE(takeCalls().join(u' ').contains(QStringLiteral("digitize_Area")));
}

// The control could not play a click (its point lies outside what the window shows): the command
// fails with the control's reason, and the run ends there.
TEST_F(HostScriptRun, InputTheControlCouldNotPlayFailsTheCommandWithItsReason)
{
    const QString reason =
        QStringLiteral("the click at 5000.0, 10.0 lies outside the part of the drawing the window shows");
    // Counts how often the runner asks for a playing failure. The first answer is the reason and
    // later ones are empty, so the failure belongs to one command.
    int asked = 0;
    auto failure = [&] { return asked++ == 0 ? reason : QString(); };
    auto sink = [](const std::vector<ScribvaneViewerInput> &) { return QString(); };
    // Here the sink accepts the click, and the trouble is reported through the separate failure
    // hook. The far-off point is queued without complaint, as the output shows.
    EXPECT_FALSE(run(QStringLiteral("select Takeoff!B3\nclick 5000 10\narea\nexpect result 1\n"), sink, {}, failure));
    EXPECT_EQ(output, QStringLiteral("line 1: Takeoff!B3\nline 2: queued\nline 3: FAILED: ") + reason + u'\n');
    EXPECT_EQ(asked, 1);
}
