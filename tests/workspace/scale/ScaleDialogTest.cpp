// Invariants: a scale dialog answers 1 for OK (values read back and OnChangeScale raised), 3 for
// Cancel and 2 for the close box, keeping the values from before; a failed AutoScale measurement
// closes the raster dialog with -1 and the CAD dialog with the owner's answer; Units of 5 start
// the architectural one-eighth-inch scale; the CAD dialog's questions reach the message route,
// and an open and OK of it hands back the metric factor it was given.
#include "../WorkspaceTestSupport.h"
#include "workspace/scale/dlg_AdvGetFactor.h"
#include "workspace/scale/zavAdvscale_cad.h"
#include "workspace/scale/zavAdvscale_v2.h"

namespace {

// Every test works with its own settings file, scripted answers and screen object, as googletest
// makes a new fixture for each.
struct ScaleDialogFixture : ::testing::Test
{
    TempSettings settings;
    ScriptedMessages messages;
    ScopedScreen screen{96};

    // A template lets the raster and the CAD component share this setup by member names alone.
    // Both get the same INI section, and the factor dialog opened from the raster form adds "
    // Manual" to it.
    template <class Dialog> void configure(Dialog &dlg)
    {
        dlg.setINIFile(settings.file());
        dlg.setINISection(QStringLiteral("CAD Scale Dialog"));
        dlg.OnMessageEvent = messages.route();
    }
};

} // namespace

TEST_F(ScaleDialogFixture, UnitsOutOfRangeStartArchitectural)
{
    TZavAdvScaleDlg_v2 dlg(nullptr);
    // 5 is outside the codes 1 to 3 and is replaced by 1. One eighth of an inch for a foot gives
    // 12 / (1/8) = 96.
    dlg.SetUnits(5);
    EXPECT_EQ(dlg.Units(), 1);
    EXPECT_EQ(dlg.Scale(), QStringLiteral("1/8\""));
    EXPECT_EQ(dlg.Factor(), 96);
}

TEST_F(ScaleDialogFixture, ResultsOfTheRasterDialog)
{
    struct Row
    {
        const char *name;
        std::function<void(TdlgAdvScale_v2 *)> act;
        int result;
        bool changed;
    } rows[] = {
        {"OK", [](TdlgAdvScale_v2 *f) { f->btnOK->click(); }, 1, true},
        {"Cancel", [](TdlgAdvScale_v2 *f) { f->btnCancel->click(); }, 3, false},
        {"close box", [](TdlgAdvScale_v2 *f) { f->close(); }, 2, false},
        {"failed AutoScale", [](TdlgAdvScale_v2 *f) { f->btnAutoScale->click(); }, -1, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TZavAdvScaleDlg_v2 dlg(nullptr);
        configure(dlg);
        dlg.SetUnits(1);
        // Counts the calls, because the checks inside the handler prove nothing in a row where it
        // is not called.
        int raised = 0;
        dlg.OnChangeScale = [&](QObject *sender, const QString &scale, double factor, int units) {
            EXPECT_EQ(sender, &dlg);
            EXPECT_EQ(scale, QStringLiteral("1/4\""));
            EXPECT_EQ(factor, 48);
            EXPECT_EQ(units, 1);
            ++raised;
        };
        // Only the AutoScale row reaches this. The raster dialog turns the 2 into -1 and does not
        // hand it on, which keeps it apart from the 2 of the close box.
        dlg.OnDigitizeScale = [](QObject *) { return 2; };
        whenModal<TdlgAdvScale_v2>([&](TdlgAdvScale_v2 *form) {
            const int quarter = form->cmbScale->findText(QStringLiteral("1/4\""));
            form->cmbScale->setCurrentIndex(quarter);
            // QComboBox sends activated only for a choice made by the user, not for
            // setCurrentIndex, so the test has to emit it for the form to take the new scale.
            emit form->cmbScale->activated(quarter);
            EXPECT_EQ(dlg.Factor(), 48) << "the component answers the open form's values";
            row.act(form);
        });
        EXPECT_EQ(dlg.Execute_Int(), row.result);
        EXPECT_EQ(raised, row.changed ? 1 : 0);
        // The open form had already made the component answer 48, so in the rows without OK the
        // old 1/8" and 96 must have been put back.
        EXPECT_EQ(dlg.Scale(), row.changed ? QStringLiteral("1/4\"") : QStringLiteral("1/8\""));
        EXPECT_EQ(dlg.Factor(), row.changed ? 48 : 96);
        EXPECT_EQ(dlg.ScaleForm(), nullptr) << "the form is freed";
    }
}

TEST_F(ScaleDialogFixture, SuccessfulAutoScaleKeepsTheDialogOpenWithTheMeasuredScale)
{
    TZavAdvScaleDlg_v2 dlg(nullptr);
    configure(dlg);
    dlg.SetUnits(1);
    dlg.OnDigitizeScale = [](QObject *sender) {
        auto *form = qobject_cast<TdlgAdvScale_base *>(sender);
        // The units go first because the factor is matched against the scales of the current
        // units. In engineering units 1:100 is 100 feet to the inch, or 1200, and 1190 is close
        // enough to select it; the factor itself stays 1190.
        form->SetUnits(3);
        form->SetAutoScaleFactor(1190);
        return 1;
    };
    bool stayedOpen = false;
    whenModal<TdlgAdvScale_v2>([&](TdlgAdvScale_v2 *form) {
        form->btnAutoScale->click();
        stayedOpen = form->isVisible();
        EXPECT_EQ(form->lblFactorValue->text(), form->Model().FactorText);
        // A successful measurement leaves the form open, so without this click Execute_Int would
        // not return.
        form->btnOK->click();
    });
    EXPECT_EQ(dlg.Execute_Int(), 1);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(dlg.Units(), 3);
    EXPECT_EQ(dlg.Scale(), QStringLiteral("1:100"));
    EXPECT_EQ(dlg.Factor(), 1190);
}

TEST_F(ScaleDialogFixture, ManualFactorComesFromTheInchesAndFeetDialog)
{
    TZavAdvScaleDlg_v2 dlg(nullptr);
    configure(dlg);
    dlg.SetUnits(1);
    whenModal<TdlgAdvScale_v2>([&](TdlgAdvScale_v2 *form) {
        // The inner action is registered while the scale form is open and before btnManual is
        // clicked, since that click blocks in the second dialog until it is answered.
        whenModal<TdlgAdvGetFactor>([](TdlgAdvGetFactor *factor) {
            EXPECT_EQ(factor->INISection(), QStringLiteral("CAD Scale Dialog Manual"));
            EXPECT_EQ(factor->HelpContext, 5430);
            factor->edtFactor->setText(QStringLiteral("48.5"));
            factor->btnOK->click();
        });
        form->btnManual->click();
        form->btnOK->click();
    });
    EXPECT_EQ(dlg.Execute_Int(), 1);
    // The entered factor is kept as typed and not pulled to the 48 of the scale shown with it.
    EXPECT_EQ(dlg.Factor(), 48.5);
    EXPECT_EQ(dlg.Scale(), QStringLiteral("1/4\""));
}

TEST_F(ScaleDialogFixture, CadDialogAsksThroughTheMessageRouteAndClosesWithTheOwnersAnswer)
{
    TZavAdvScaleDlg_CAD dlg(nullptr);
    configure(dlg);
    dlg.SetUnits(1);
    dlg.SetFactor(1);
    int measured = 0;
    dlg.OnDigitizeScale = [&](QObject *sender) {
        auto *form = qobject_cast<TdlgAdvScale_base *>(sender);
        // The first measurement succeeds and leads to the question; the second answers 3, which
        // the CAD dialog returns unchanged as its own result.
        if (measured++ == 0) {
            form->SetAutoScaleFactor(1200);
            return 1;
        }
        return 3;
    };
    // One answer is enough: the second measurement closes the dialog without a question.
    messages.answers = {rtl::mrYes};
    QString scaleAfterQuestion;
    whenModal<TdlgAdvScale_cad>([&](TdlgAdvScale_cad *form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("CAD Drawing Unit"));
        EXPECT_FALSE(form->rbArchitectural->isVisible());
        form->btnAutoScale->click();
        // Has to be read before the second click, which closes the form.
        scaleAfterQuestion = form->cmbScale->currentText();
        form->btnAutoScale->click();
    });
    EXPECT_EQ(dlg.Execute_Int(), 3);
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].caption, QStringLiteral("Set Drawing Unit"));
    EXPECT_EQ(messages.asked[0].defaultButton, rtl::mbYes) << "Return answers the question";
    EXPECT_EQ(scaleAfterQuestion, QStringLiteral("foot"));
}

TEST_F(ScaleDialogFixture, CadDialogOpenAndOkKeepsAMetricFactor)
{
    TZavAdvScaleDlg_CAD dlg(nullptr);
    configure(dlg);
    dlg.SetUnits(2);
    const double factor = 3937.0078740157483;
    dlg.SetFactor(factor);
    // Each run starts from the factor the previous one handed back, so a rounding loss in the
    // conversion would add up. The comparison is a ratio, which makes the tolerance relative to
    // the size of the factor.
    for (int run = 0; run < 3; ++run) {
        whenModal<TdlgAdvScale_cad>([](TdlgAdvScale_cad *form) { form->btnOK->click(); });
        ASSERT_EQ(dlg.Execute_Int(), 1);
    }
    EXPECT_NEAR(dlg.Factor() / factor, 1, 1e-12);
    EXPECT_TRUE(dlg.DisplayFeet);
    EXPECT_EQ(dlg.Units(), 2);
}
