// Invariants of the component as a whole: without a takeoff window every getter answers its
// default, setters do nothing, the takeoff entries and the print answer 3 and nothing is shown but
// the component's own messages; setup answers the dialog's result, and a failure inside it is said
// through the message event and answers 3; a shortcut is found by its action's exact name.
#include "InterfaceFixture.h"
#include "common/ModalWait.h"

#include "model/ZavDrawingList.h"
#include "workspace/setup/dlg_AdvSetup_Base.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Members are destroyed in reverse order, so `said` outlives `component` and a message sent while
// the component is being torn down still has a place to go. The handler captures `this`, so an
// object of this type must stay where it was built.
struct Windowless
{
    std::vector<QString> said;
    // The factory hands back an empty pointer, which puts the component in its state without a
    // takeoff window.
    TZavAdvDigitizer_InterfaceOSM component{nullptr, [] { return std::unique_ptr<DigitizerWindow>(); }};
    Windowless()
    {
        // Answers 1 to whatever is asked, so no test waits for a user, and keeps each message as
        // one string, such as "Print: text", which lets a test compare caption and text together.
        component.OnMessageEvent = [this](const QString &caption, const QString &text, rtl::TMsgDlgType,
                                          rtl::TMsgDlgButtons, int, rtl::TMsgDlgBtn, int &result, QObject *) {
            said.push_back(caption + QStringLiteral(": ") + text);
            result = 1;
        };
    }
};
} // namespace

// The final check on `said` covers the whole sequence, so a getter that returns the right default
// but reports a message on the way still fails.
TEST(DigitizerWithoutWindow, GettersAnswerTheirDefaults)
{
    Windowless w;
    TZavAdvDigitizer_InterfaceOSM &c = w.component;
    EXPECT_FALSE(c.Digitize_Test());
    EXPECT_EQ(c.FrmDigCtrl(), nullptr);
    EXPECT_EQ(c.Scale(), "");
    EXPECT_EQ(c.ScaleY(), "");
    EXPECT_EQ(c.ScaleSkew(), 0);
    EXPECT_FALSE(c.DualScale());
    EXPECT_EQ(c.Factor(), 1.0);
    EXPECT_EQ(c.FactorY(), 1.0);
    EXPECT_EQ(c.Units(), 1);
    EXPECT_EQ(c.Rounding(), 0);
    EXPECT_EQ(c.Job(), "");
    EXPECT_EQ(c.LineColor(), 0u);
    EXPECT_EQ(c.SRC(), "");
    EXPECT_EQ(c.Style(), tsCustom);
    EXPECT_FALSE(c.OnlyShowTitleNew());
    EXPECT_FALSE(c.UseStyles());
    EXPECT_FALSE(c.RoundUp());
    EXPECT_EQ(c.SelectionColor(), rtl::MakeColor(0xFFFF00));
    EXPECT_FALSE(c.FastMode());
    EXPECT_EQ(c.Version(), 0);
    // Without a window the count is -1, not 0, so a caller must not take it for a length; the path
    // count further down does answer 0.
    EXPECT_EQ(c.DrawingCount(), -1);
    EXPECT_EQ(c.DrawingIndex(), -1);
    EXPECT_EQ(c.DrawingData(), "");
    EXPECT_EQ(c.PathData(), "");
    EXPECT_EQ(c.PathCount(), 0);
    EXPECT_EQ(c.DPI(), 200);
    EXPECT_FALSE(c.DrawingLoaded());
    EXPECT_FALSE(c.AlwaysSaveChanges());
    EXPECT_FALSE(c.ShowClosePrompt());
    EXPECT_EQ(c.SnapAngle(), 0);
    EXPECT_EQ(c.CreationVersion(), 0);
    int oldType = 0;
    EXPECT_FALSE(c.IsSameDrawingType(oldType));
    QString file;
    EXPECT_FALSE(c.SaveDialog(file));
    EXPECT_EQ(c.getDrawingInfo(0), "");
    EXPECT_EQ(c.getCellCount(0), 0);
    EXPECT_EQ(c.GetShortCut(QStringLiteral("actDeleteLast")), 0);
    EXPECT_EQ(c.StyleSetControl(), nullptr);
    c.setHelpFile(QStringLiteral("/help/own.qch"));
    EXPECT_EQ(c.HelpFile(), "/help/own.qch") << "the component's own without a window";
    // These calls have no result to compare. They pass by neither throwing nor adding to `said`.
    c.setDrawingCount(5);
    c.setScale(QStringLiteral("1:100"));
    c.setFactor(100);
    c.NewDrawing();
    EXPECT_TRUE(w.said.empty());
}

TEST(DigitizerWithoutWindow, EveryEntryThatNeedsTheWindowFails)
{
    Windowless w;
    TZavAdvDigitizer_InterfaceOSM &c = w.component;
    // A value none of these entries should produce. It is still -7 after four failed calls, which
    // shows that a failure leaves the caller's variable untouched.
    double value = -7;
    EXPECT_EQ(c.Digitize_Count(value), 3);
    EXPECT_EQ(c.Digitize_SecLength(value), 3);
    EXPECT_EQ(c.Digitize_ContLength(value), 3);
    EXPECT_EQ(c.Digitize_Area(value), 3);
    EXPECT_EQ(value, -7);
    EXPECT_EQ(c.StartFunction(QStringLiteral("(Area)"), taArea), 3);
    // The qualified name calls the base class's version without virtual dispatch. That one must
    // fail in silence, while the unqualified call at the end of the test reports the missing
    // preview.
    EXPECT_EQ(c.TZavAdvCustomDigitizerInterface::Digitize_Print({}), 3);
    int units = 2;
    QString scale = QStringLiteral("kept");
    double factor = 5, skew = 6;
    EXPECT_EQ(c.Digitize_Scale_N(units, scale, factor, skew), 3);
    EXPECT_EQ(scale, "kept");
    EXPECT_FALSE(c.Digitize_OpenDrawingFile(QStringLiteral("/plans/A-101.tif"), 1, false));
    EXPECT_EQ(c.Digitize_Setup(), 3);
    // Divides the test: the entries above fail without a word, while the ones below must speak.
    EXPECT_TRUE(w.said.empty());

    // Answers 0 rather than 3, so here the message is what tells the caller of the failure.
    EXPECT_EQ(c.Digitize_ChangeScale(), 0);
    c.PrintInitiate();
    EXPECT_EQ(c.Digitize_Print({}), 3);
    // Comparing the whole list also proves the order, and that PrintInitiate itself said nothing
    // although it made no preview.
    const std::vector<QString> expected = {"ChangeScale: Digitize Test failed.",
                                           "Internal Error: Preview form not created."};
    EXPECT_EQ(w.said, expected);
}

// Each row swaps in a different dialog runner, so no real dialog opens and the path around it is
// tested alone.
TEST(DigitizerSetup, TheDialogsResultIsTheAnswerAndAFailureIsSaid)
{
    struct Row
    {
        const char *name;
        SetupDialogRunner runner;
        int answer;
        QString said;
    };
    // The throwing lambda needs its `-> int`: with no return statement its type would be deduced
    // as void and it would not fit a runner that answers a number. The last row leaves the runner
    // empty.
    const Row rows[] = {
        {"OK", [](TZavAdvDigitizer_InterfaceOSM &) { return 1; }, 1, QString()},
        {"Cancel", [](TZavAdvDigitizer_InterfaceOSM &) { return 2; }, 2, QString()},
        {"a failure inside",
         [](TZavAdvDigitizer_InterfaceOSM &) -> int { throw eMyException(QStringLiteral("Style file is locked.")); }, 3,
         QStringLiteral("Style file is locked.")},
        {"no dialog", SetupDialogRunner(), 3, QStringLiteral("The setup dialog is not available.")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh harness for each row, so messages and restored settings cannot carry over from
        // the row before.
        InterfaceHarness h;
        h.component->SetupDialog = row.runner;
        EXPECT_EQ(h.component->Digitize_Setup(), row.answer);
        // Checked for every row, so the settings must have been read even when the runner throws
        // or is empty.
        EXPECT_TRUE(h.form().HaveRestored()) << "the window's settings are read before the dialog is filled";
        if (row.said.isEmpty()) {
            EXPECT_TRUE(h.said.empty());
        } else {
            // Asserted rather than expected, because indexing an empty vector below would be
            // undefined.
            ASSERT_EQ(h.said.size(), 1u);
            EXPECT_EQ(h.said[0].caption, "Setup");
            EXPECT_EQ(h.said[0].text, row.said);
            EXPECT_EQ(h.said[0].type, rtl::TMsgDlgType::mtError);
        }
    }
}

TEST(DigitizerQueries, AShortcutIsFoundByTheActionsExactName)
{
    InterfaceHarness h;
    // Set as a Qt key sequence but read back as a shortcut code: Ctrl+D must come out as scCtrl
    // combined with 'D'.
    h.form().actDeleteLast->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    EXPECT_EQ(h.component->GetShortCut(QStringLiteral("actDeleteLast")), scCtrl | 'D');
    // Differs from the real name only in case and gets 0, the same answer as an unknown name.
    EXPECT_EQ(h.component->GetShortCut(QStringLiteral("actdeletelast")), 0);
    EXPECT_EQ(h.component->GetShortCut(QStringLiteral("actNoSuchAction")), 0);
}

TEST(DigitizerQueries, TheDrawingLinesAndFoldersPassThroughTheDrawingList)
{
    InterfaceHarness h;
    EXPECT_EQ(h.component->DrawingCount(), 1);
    // Has no effect even with a window: the count stays 1.
    h.component->setDrawingCount(5);
    EXPECT_EQ(h.component->DrawingCount(), 1);
    const QString line = h.component->getDrawingInfo(0);
    EXPECT_FALSE(line.isEmpty());
    // One folder per line, so this text gives 2. LoadPathInfo then adds to the list instead of
    // replacing it, which makes 3.
    h.component->setPathData(QStringLiteral("/plans/\n/other/"));
    EXPECT_EQ(h.component->PathCount(), 2);
    h.component->LoadPathInfo(QStringLiteral("/third/"));
    EXPECT_EQ(h.component->PathCount(), 3);
}

TEST(DigitizerQueries, ClearingForgetsWhichDrawingLinesChanged)
{
    // Stores the update type so that the test can see a write. It starts at 2, which the component
    // reports as a change, and Clear must write another value through the setter for the answer to
    // turn false.
    struct UpdatingWindow : FakeDigitizerWindow
    {
        int update = 2;
        int DwgFileUpdateType() const override { return update; }
        void setDwgFileUpdateType(int value) override { update = value; }
    };
    TZavAdvDigitizer_InterfaceOSM c(nullptr, [] { return std::make_unique<UpdatingWindow>(); });
    EXPECT_TRUE(c.getDrawingListItemChange());
    c.Clear();
    EXPECT_FALSE(c.getDrawingListItemChange());
}

// The real setup dialog over the component: it opens with the component's values, OK hands back
// what the user changed and keeps the rest, Cancel changes nothing.
TEST(DigitizerSetup, TheRealDialogShowsTheComponentsValuesAndOkKeepsWhatTheUserChanged)
{
    // The same edits are made in both rounds and only the closing result differs, so the checks
    // below show that Cancel drops them.
    for (const int close : {int(rtl::mrOk), int(rtl::mrCancel)}) {
        SCOPED_TRACE(close == rtl::mrOk ? "OK" : "Cancel");
        InterfaceHarness h;
        TZavAdvDigitizer_InterfaceOSM &c = *h.component;
        c.ReportTitle1 = QStringLiteral("Job:");
        c.DefaultUnits = 2;
        c.TakeoffCursorColorBlue = true;
        h.window->useVector = false;
        SetupOptions shown;
        bool opened = false;
        // Has to be arranged before Digitize_Setup, which does not return until the dialog closes;
        // the callback does the user's part meanwhile.
        testsupport::WhenModal<TdlgAdvSetup_Base>(qApp, [&](TdlgAdvSetup_Base &dialog) {
            TdlgAdvSetup_Base *form = &dialog;
            opened = true;
            shown = form->options();
            // Starts from the options as shown, so whatever is not edited goes back as it came.
            // The cursor colour check below relies on this.
            SetupOptions changed = shown;
            changed.ReportTitle1 = QStringLiteral("Client:");
            changed.DefaultUnits = 3;
            changed.UseVector = true;
            form->setOptions(changed);
            // Ends the dialog with the round's result, which Digitize_Setup must pass on
            // unchanged.
            form->done(close);
        });
        EXPECT_EQ(c.Digitize_Setup(), close);
        // If the callback never ran, `shown` would hold only its defaults and the comparisons
        // below would mean nothing.
        ASSERT_TRUE(opened);
        EXPECT_EQ(shown.ReportTitle1, "Job:");
        EXPECT_EQ(shown.DefaultUnits, 2);
        EXPECT_TRUE(shown.CursorColor);
        EXPECT_FALSE(shown.UseVector);
        EXPECT_FALSE(shown.UseAcrobat);
        EXPECT_EQ(c.ReportTitle1, close == rtl::mrOk ? "Client:" : "Job:");
        EXPECT_EQ(c.DefaultUnits, close == rtl::mrOk ? 3 : 2);
        EXPECT_TRUE(c.TakeoffCursorColorBlue);
        // The PDF choice goes back to the window, whose next PDF opens by it.
        EXPECT_EQ(h.window->useVector, close == rtl::mrOk);
        EXPECT_FALSE(h.window->useAcrobat);
        // The streamed text is evaluated only when the check fails, so front() is never called on
        // an empty vector.
        EXPECT_TRUE(h.said.empty()) << h.said.front().text.toStdString();
    }
}
