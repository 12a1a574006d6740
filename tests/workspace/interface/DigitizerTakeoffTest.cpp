// Invariants of the takeoff entries: each runs the window once with the component's caption and
// the entry's suffix exactly as written, and hands the window's quantity to the caller only when
// the window answers 1 (2 and 3 leave the caller's value alone); no takeoff starts while the
// window shows no drawing (2) or when there is no window (3); opening a drawing shows it for
// acceptance with suffixes that begin with a blank, unless acceptance is switched off.
#include "InterfaceFixture.h"

#include <gtest/gtest.h>

namespace {
// One row per takeoff entry. The entries share a signature, so a member pointer lets the tests
// below run the same checks over the whole table.
struct Entry
{
    const char *name;
    int (TZavAdvDigitizer_InterfaceOSM::*call)(double &);
    QString caption;
    TTabletAction mode;
    // What the user measured in the window, and the quantity it makes.
    void (*take)(TZavCustomDrawList &);
    // What the caller's variable must hold after answer 1, in the same terms as the values that
    // take puts into the draw list.
    double quantity;
};

// A count is made of points, not set as a number as the length and area rows do: the loop adds
// points at x = 10, 20 and 30, which makes the quantity 3.
void takeThreePoints(TZavCustomDrawList &draw)
{
    for (int i = 1; i <= 3; ++i)
        draw.AddPoint(10 * i, 10, daPoint);
}

const Entry kEntries[] = {
    {"count", &TZavAdvDigitizer_InterfaceOSM::Digitize_Count, QStringLiteral("Digitizer Control (Count)"), taCount,
     takeThreePoints, 3},
    {"section length", &TZavAdvDigitizer_InterfaceOSM::Digitize_SecLength,
     QStringLiteral("Digitizer Control (Section Length)"), taSecLine,
     [](TZavCustomDrawList &draw) { draw.setdigLength(42.5); }, 42.5},
    {"continuous length", &TZavAdvDigitizer_InterfaceOSM::Digitize_ContLength,
     QStringLiteral("Digitizer Control (Continuous Length)"), taContLine,
     [](TZavCustomDrawList &draw) { draw.setdigLength(17.25); }, 17.25},
    {"area", &TZavAdvDigitizer_InterfaceOSM::Digitize_Area, QStringLiteral("Digitizer Control (Area)"), taArea,
     [](TZavCustomDrawList &draw) { draw.setdigArea(120.5); }, 120.5},
};
} // namespace

// Runs every entry against every answer. The measurement is made in the draw list whatever the
// answer is, so with 2 and 3 there is a quantity that could wrongly reach the caller.
TEST(DigitizerTakeoff, TheQuantityIsWrittenOnlyWhenTheWindowAnswersDone)
{
    for (const Entry &entry : kEntries) {
        for (const int answer : {1, 2, 3}) {
            SCOPED_TRACE(QStringLiteral("%1, window answers %2").arg(entry.name).arg(answer).toStdString());
            InterfaceHarness h;
            h.window->run = [&](FakeTakeoffForm &form) {
                entry.take(*form.DrawList());
                return answer;
            };
            // A value that no entry produces, so an untouched variable can be told from a written
            // one.
            double value = -7;
            // The outer parentheses are needed because the call operator binds tighter than the
            // member pointer operator.
            EXPECT_EQ(((*h.component).*entry.call)(value), answer);
            EXPECT_EQ(value, answer == 1 ? entry.quantity : -7);
            ASSERT_EQ(h.window->runs.size(), 1u);
            EXPECT_EQ(h.window->runs[0].caption, entry.caption);
            EXPECT_EQ(h.window->runs[0].mode, entry.mode);
        }
    }
}

// The blank before the bracket belongs to the component's caption; the suffix adds none here,
// unlike the suffixes used when a drawing is opened.
TEST(DigitizerTakeoff, TheCaptionIsTheComponentsOwnFollowedByTheSuffix)
{
    InterfaceHarness h;
    h.component->Caption = QStringLiteral("Takeoff - ");
    double area = 0;
    h.component->Digitize_Area(area);
    ASSERT_EQ(h.window->runs.size(), 1u);
    EXPECT_EQ(h.window->runs[0].caption, "Takeoff - (Area)");
}

TEST(DigitizerTakeoff, NoTakeoffStartsWhileNoDrawingIsShown)
{
    for (const Entry &entry : kEntries) {
        SCOPED_TRACE(entry.name);
        InterfaceHarness h;
        // The harness normally reports a drawing as shown; clearing this flag is what turns the
        // answer into 2.
        h.form().Loaded = false;
        double value = -7;
        EXPECT_EQ(((*h.component).*entry.call)(value), 2);
        EXPECT_EQ(value, -7);
        EXPECT_TRUE(h.window->runs.empty()) << "the window never opened";
        // The entry does not try to load a drawing by itself either; it just gives up.
        EXPECT_TRUE(h.form().Loads.empty());
    }
}

TEST(DigitizerTakeoff, TheWindowTakesTheHelpFileAndHintSettingBeforeATakeoff)
{
    InterfaceHarness h;
    h.component->setHelpFile(QStringLiteral("/help/takeoff.qch"));
    h.component->ShowHint = true;
    // Set against the component's value first, so that a true afterwards can only come from the
    // component handing its setting over.
    h.window->setShowHint(false);
    double count = 0;
    h.component->Digitize_Count(count);
    EXPECT_EQ(h.window->HelpFile(), "/help/takeoff.qch");
    EXPECT_TRUE(h.window->ShowHint());
}

TEST(DigitizerTakeoff, PrintingInTheWindowHandsOverTheCellsWithThePrintSuffix)
{
    InterfaceHarness h;
    h.window->run = [](FakeTakeoffForm &) { return 1; };
    // Naming the base class bypasses virtual dispatch, so this runs the version that prints in the
    // takeoff window and not the component's own, which works through the print preview.
    EXPECT_EQ(
        h.component->TZavAdvCustomDigitizerInterface::Digitize_Print({QStringLiteral("A1"), QStringLiteral("B2")}), 1);
    ASSERT_EQ(h.window->runs.size(), 1u);
    EXPECT_EQ(h.window->runs[0].caption, "Digitizer Control (Print)");
    ASSERT_EQ(h.draw().PrintCells.count(), 2);
    EXPECT_EQ(h.draw().PrintCells[1], "B2");
}

// The captions hold two blanks in a row: one ends the component's caption and the other begins the
// suffix. In the closed row the drawing has been loaded, yet the call returns false, because the
// window's answer decides.
TEST(DigitizerOpenDrawing, TheDrawingIsShownForAcceptanceWithItsOwnSuffix)
{
    struct Row
    {
        const char *name;
        bool rotateDeskew;
        int answer;
        QString caption;
        TTabletAction mode;
        bool accepted;
    };
    const Row rows[] = {
        {"accepted", false, 1, QStringLiteral("Digitizer Control  (Open Drawing)"), taNone, true},
        {"closed", false, 2, QStringLiteral("Digitizer Control  (Open Drawing)"), taNone, false},
        {"rotate and deskew", true, 1, QStringLiteral("Digitizer Control  (Rotate/Deskew Drawing)"), taRotateDeskew,
         true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        InterfaceHarness h;
        h.window->run = [&](FakeTakeoffForm &) { return row.answer; };
        EXPECT_EQ(h.component->Digitize_OpenDrawingFile(QStringLiteral("/plans/B-201.pdf"), 3, row.rotateDeskew),
                  row.accepted);
        ASSERT_EQ(h.form().Loads.size(), 1u);
        // The fake form logs a load as file, page and preview flag joined by bars, so this reads
        // page 3 with the preview on.
        EXPECT_EQ(h.form().Loads[0], "/plans/B-201.pdf|3|1") << "loaded with its preview";
        EXPECT_EQ(h.window->restoredToFullSize, 1);
        ASSERT_EQ(h.window->runs.size(), 1u);
        EXPECT_EQ(h.window->runs[0].caption, row.caption);
        EXPECT_EQ(h.window->runs[0].mode, row.mode);
    }
}

TEST(DigitizerOpenDrawing, WithoutAcceptanceTheLoadedDrawingIsEnough)
{
    InterfaceHarness h;
    h.form().Settings.suppressAcceptDrawing = true;
    EXPECT_TRUE(h.component->Digitize_OpenDrawingFile(QStringLiteral("/plans/B-201.pdf"), 1, false));
    EXPECT_TRUE(h.window->runs.empty());

    // Makes the fake form refuse the load and leave its file, page and loaded flag as they were.
    h.form().LoadAnswer = false;
    EXPECT_FALSE(h.component->Digitize_OpenDrawingFile(QStringLiteral("/plans/missing.pdf"), 1, false));
    // Still the one restore from the first, successful load: a failed load does not bring the
    // window to full size.
    EXPECT_EQ(h.window->restoredToFullSize, 1);
}

TEST(DigitizerOpenDrawing, TheFileAndPageBecomeCurrentUnlessNoneIsNamed)
{
    InterfaceHarness h;
    // The target drawing gets its details first and A-101 is then made current, so the last call
    // in this test has another drawing to switch to.
    h.draw().setDrawingFileInfo(QStringLiteral("/plans/B-201.tif"), 2, 100, 100, 100, 100);
    h.draw().setFileInfo(QStringLiteral("/plans/A-101.tif"), 1, true);
    const int first = h.draw().DrawingIndex();
    for (const QString &none : {QString(), QStringLiteral("(None)")}) {
        // Passes the same page 2 that works below, so it is the name alone that keeps the current
        // drawing in place.
        h.component->SetFileNamePaged(none, 2);
        EXPECT_EQ(h.draw().DrawingIndex(), first);
    }
    h.component->SetFileNamePaged(QStringLiteral("/plans/B-201.tif"), 2);
    EXPECT_NE(h.draw().DrawingIndex(), first);
    EXPECT_EQ(h.draw().FileName(), "/plans/B-201.tif");
}
