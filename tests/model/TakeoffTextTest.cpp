// Invariants: the takeoff text written for a cell reads back into the same cell, byte for
// byte, under any decimal-mark setting and process locale; damaged texts fail with the exact
// message and keep what was read before; a host cell files the text under its own reference.
#include "EngineFixture.h"

#include "common/CommaLocale.h"
#include "platform/rtl/MessageService.h"

namespace {

class ScriptedMessages
{
public:
    ScriptedMessages()
    {
        rtl::SetMessageService(
            [this](const QString &caption, const QString &text, rtl::TMsgDlgType, rtl::TMsgDlgButtons) {
                shown.push_back(caption + ": " + text);
                return static_cast<int>(rtl::mrOk);
            });
    }
    ~ScriptedMessages()
    {
        rtl::SetMessageService([](const QString &, const QString &, rtl::TMsgDlgType, rtl::TMsgDlgButtons) {
            return static_cast<int>(rtl::mrOk);
        });
    }
    std::vector<QString> shown;
};

} // namespace

TEST_F(EngineTest, WrittenTextReadsBackByteForByte)
{
    setKind(taArea);
    setPoints({{daMove, 10, 20.5}, {daLine, 300.25, 20.5}, {daClose, 10, 20.5}});
    const QString text = draw->compressDrawing();
    const QStringList lines = text.split("\r\n");
    ASSERT_EQ(lines.size(), 6); // section, cell, three points, and the empty rest after the last CR LF
    EXPECT_EQ(lines[0], "1,=1,test,48,4,OS");
    EXPECT_TRUE(lines[1].startsWith("2,A1="));
    EXPECT_EQ(lines[2], "3,1,10,20.500");
    EXPECT_EQ(lines[3], "3,3,300.250,20.500");

    TZavAdvDrawListN other;
    other.setDrawingFileInfo("/plans/A-101.tif", 1, 100, 100, 3400, 4400);
    other.Append(text, "Sheet1!$A$1");
    other.setSRC("Sheet1!$A$1");
    EXPECT_EQ(other.compressDrawing(), text);
    EXPECT_EQ(other.Version, 4);
}

TEST_F(EngineTest, CommaSettingsNeverReachTheText)
{
    QString text;
    {
        CommaLocale comma;
        ASSERT_TRUE(comma.active());
        draw->setDecimalSeparator(2);
        setScale(100, kUnitsArchitectural, 12.5);
        setPoints({{daMove, 1.5, 2.25}});
        text = draw->compressDrawing();
    }
    EXPECT_TRUE(text.startsWith("1,=1,test,12.5,4,OS\r\n")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("3,1,1.500,2.250\r\n")) << text.toStdString();
}

TEST_F(EngineTest, EmptyAndIgnoredTexts)
{
    setPoints({{daPoint, 1, 1}});
    const QString before = draw->compressDrawing();
    draw->Append("Scale=1/4\r\n2,junk", "Sheet1!$A$1");
    EXPECT_EQ(draw->compressDrawing(), before);

    TZavAdvDrawListN none;
    EXPECT_EQ(none.compressDrawing(), ""); // no current drawing
    none.setDrawingFileInfo("/plans/B.tif", 1, 100, 100, 10, 10);
    EXPECT_EQ(none.compressDrawing(), "1,=0,,0,4,OS\r\n"); // a drawing without cells
}

TEST_F(EngineTest, JobLineAndVersions)
{
    struct Case
    {
        const char *text;
        const char *job;
        const char *location;
        int version;
    };
    const Case cases[] = {
        {"0,Job A|Loc B|2", "Job A", "Loc B", 2},
        {"0,Job only", "Job only", "", 1},
        {"0,J|L|2\r\n1,=1,x,48", "J", "L", 1}, // a section line with fewer than four values
    };
    for (const Case &c : cases) {
        TZavAdvDrawListN d;
        d.setDrawingFileInfo("/plans/B.tif", 1, 100, 100, 10, 10);
        d.Append(c.text, "Sheet1!A1");
        EXPECT_EQ(d.Job, c.job) << c.text;
        EXPECT_EQ(d.Location, c.location) << c.text;
        EXPECT_EQ(d.Version, c.version) << c.text;
    }
}

TEST_F(EngineTest, DamagedTextsFailWithTheLineNamed)
{
    struct Case
    {
        const char *text;
        const char *cell;
        const char *message;
    };
    const Case cases[] = {
        {"1,=1,x,48,4,OS\r\n3,3,0,0", "", "Invalid drawing format in cell  on line 2 of 2 - \"3,3,0,0\"."},
        {"1,=1,x,48,4,OS\r\n3,3,0,0", "Book!Sheet!$C$7",
         "Invalid drawing format in cell C7 on line 2 of 2 - \"3,3,0,0\"."},
        {"\r\n1,=1,x,48,4,OS\r\nx\r\n0,J|L|4", "A1", "Invalid drawing format in cell A1 on line 4 of 4 - \"0,J|L|4\"."},
    };
    for (const Case &c : cases) {
        try {
            draw->Append(c.text, c.cell);
            ADD_FAILURE() << c.text;
        } catch (const eDrawListException &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST_F(EngineTest, HostCellFilesTheTextUnderItsReference)
{
    setKind(taCount);
    setPoints({{daPoint, 1, 1}, {daPoint, 2, 2}});
    const QString text = draw->compressDrawing(); // carries cell A1
    draw->Append(text, "Other!$C$7");
    draw->Append(text, "Other!C7"); // replaces the points of C7, no second cell
    int c7 = 0;
    for (int i = 0; i < cells()->Count(); ++i)
        c7 += cells()->Names(i) == "Other!C7";
    EXPECT_EQ(c7, 1);
    ASSERT_GE(cells()->FindCellInfo("Other!C7"), 0);
    EXPECT_EQ(cells()->pointlist()->count(), 2);
}

// An empty text for a host cell takes that cell's takeoff away and leaves the others, the same
// reference on another sheet among them.
TEST_F(EngineTest, EmptyTextDeletesTheHostCellOnly)
{
    setKind(taCount);
    setPoints({{daPoint, 1, 1}, {daPoint, 2, 2}});
    const QString text = draw->compressDrawing(); // carries cell A1
    draw->Append(text, "Other!C7");
    draw->Append(text, "Other!D8");
    draw->Append(text, "Second!C7");
    const int before = cells()->Count();
    draw->Append(QString(), "Other!$C$7");
    EXPECT_EQ(cells()->Count(), before - 1);
    EXPECT_LT(cells()->FindCellInfo("Other!C7"), 0);
    EXPECT_GE(cells()->FindCellInfo("Other!D8"), 0);
    EXPECT_GE(cells()->FindCellInfo("Second!C7"), 0);
    EXPECT_GE(cells()->FindCellInfo("Sheet1!A1"), 0);
    draw->Append(QString(), "Other!E9"); // no such cell: nothing goes
    EXPECT_EQ(cells()->Count(), before - 1);
}

TEST_F(EngineTest, MissingDrawingSettingsNoticeShownOnce)
{
    ScriptedMessages script;
    const QString text = "1,=1,x,48,4,OS\r\n2,A1=1,2,3,4,255,2,0,0,4,0,,0,2,RFU,,,-1,,,,,,0,,0,0,0,1";
    draw->Load(text); // an emptied list has no drawing to file the cell under
    draw->Append(text, "Sheet1!B2"); // silent until the list is next emptied
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(script.shown[0],
              "Missing Information: The default cell containing drawing information appears to be missing. Scribvane "
              "is unable to correctly process takeoff cell .");
    draw->Load(text);
    EXPECT_EQ(script.shown.size(), 2u);
}
