// Invariants of the scale road: the scale prompt is asked once the window runs; two points and
// the known distance give the factor (distance / drawing length x 12 for English units, x 100
// for metric) and, through the scale form's rules, the nearest standard scale; two clicks on one
// spot and a distance of zero or less are refused with a message and asked again, so no
// infinite, zero or negative factor is ever stored; Cancel in the distance prompt cancels; every
// measurement, not only the first in a window, closes the window once the distance is in.
#include "TakeoffFixture.h"
#include "TakeoffWindowFixture.h"

#include "dialogs/TestSupport.h"
#include "workspace/scale/RasterScaleModel.h"
#include "workspace/scale/dlg_AdvScaleDist.h"

#include <QCoreApplication>
#include <QPushButton>
#include <cmath>

TEST(TakeoffScale, TwoPointsAndAKnownDistanceGiveTheFactorAndNearestScale)
{
    TempSettings settings;
    ScriptedMessages messages;
    auto draw = MakeTakeoffDrawList(messages.route());
    TestTakeoffWindow window(*draw);
    window.setINIFile(settings.file());
    window.setINISection(QStringLiteral("Main"));

    EXPECT_EQ(window.StartFunction(QStringLiteral("Set Scale"), taScale), 1);
    window.PrepareTakeoff();
    EXPECT_TRUE(messages.asked.empty()) << "the prompt waits for the window to run";
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].caption, "Scale");
    EXPECT_EQ(messages.asked[0].message, "Digitize 2 points a known distance apart.");
    EXPECT_EQ(messages.asked[0].type, rtl::TMsgDlgType::mtConfirmation);
    EXPECT_EQ(window.Takeoff().Display.prompt, "Select beginning of known distance.");

    // The fake viewer shows the drawing at twice its size: 2100 screen pixels are 1050 drawing
    // pixels, 10.5 inches at 100 pixels per inch.
    window.HandleButtonAction(ba_Point, {}, 400, 600);
    window.HandleButtonAction(ba_NoButton, {}, 400, 600);
    EXPECT_EQ(window.Takeoff().Display.prompt, "Select end of known distance.");
    window.HandleButtonAction(ba_Point, {}, 2500, 600);
    window.HandleButtonAction(ba_NoButton, {}, 2500, 600);
    bool asked = false;
    whenModal<TdlgAdvScaleDist>([&](TdlgAdvScaleDist *d) {
        asked = true;
        d->edtDistance->setText(QStringLiteral("10.25"));
        d->edtNumerator->setText(QStringLiteral("6"));
        emit d->edtNumerator->textEdited(QStringLiteral("6"));
        d->btnOK->click();
    });
    QCoreApplication::processEvents();

    EXPECT_TRUE(asked);
    EXPECT_EQ(window.Takeoff().State.modalResult, rtl::mrOk);
    EXPECT_DOUBLE_EQ(draw->Factor(), 12); // 10.5 feet over 10.5 inches
    EXPECT_EQ(window.Takeoff().State.skew, 0);
    EXPECT_EQ(window.Takeoff().State.mode, taNone);

    RasterScaleModel scale;
    scale.SetUnits(kUnitsArchitectural);
    scale.LoadScaleList(true);
    scale.SetAutoScaleFactor(draw->Factor());
    EXPECT_EQ(scale.Scale, "1\"");
}

TEST_F(TakeoffTest, ScaleFactorByUnitsAndSkew)
{
    struct Row
    {
        const char *name;
        int units;
        TZavRealPoint p0, p1;
        double distance, factor, skew;
    } rows[] = {
        {"English, horizontal", kUnitsArchitectural, {100, 100}, {300, 100}, 8, 48, 0},
        {"engineering, points right to left", kUnitsEngineering, {500, 100}, {100, 100}, 40, 120, 0},
        {"metric: centimetres to metres", kUnitsMetric, {100, 100}, {100, 354}, 2.54, 100, std::atan2(254.0, 0)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        setScale(row.units, 1);
        takeoff->Prompts.ScaleDistance = [&](const PromptSetup &, const ScaleDistanceRequest &request) {
            EXPECT_EQ(request.units, row.units);
            return std::optional<ScaleDistanceAnswer>(ScaleDistanceAnswer{true, row.distance});
        };
        EXPECT_EQ(takeoff->StartScale(), 1);
        takeoff->HandlePoint(false, row.p0.X, row.p0.Y);
        takeoff->HandlePoint(false, row.p1.X, row.p1.Y);
        QCoreApplication::processEvents();
        EXPECT_EQ(takeoff->State.modalResult, rtl::mrOk);
        EXPECT_NEAR(draw->Factor(), row.factor, 1e-9);
        EXPECT_NEAR(takeoff->State.skew, row.skew, 1e-12);
        EXPECT_TRUE(lines().isEmpty());
    }
}

TEST_F(TakeoffTest, ScaleRefusesOneSpotAndADistanceOfZeroOrLess)
{
    std::vector<ScaleDistanceAnswer> answers = {{false, 0}, {true, -2}, {true, 0}, {true, 8}};
    int promptsShown = 0;
    takeoff->Prompts.ScaleDistance = [&](const PromptSetup &, const ScaleDistanceRequest &) {
        return std::optional<ScaleDistanceAnswer>(answers.at(static_cast<size_t>(promptsShown++)));
    };
    ASSERT_EQ(takeoff->StartScale(), 1);

    // Two clicks on one spot: the points are asked for again, the distance is not.
    takeoff->HandlePoint(false, 200, 200);
    takeoff->HandlePoint(false, 200, 200);
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].caption, "Scale");
    EXPECT_EQ(messages.asked[0].message,
              "The two points are at the same place. Digitize 2 points a known distance apart.");
    EXPECT_EQ(promptsShown, 0);
    EXPECT_EQ(takeoff->State.modalResult, 0);
    EXPECT_EQ(takeoff->State.mode, taScale);
    EXPECT_TRUE(takeoff->State.tabletOpen);
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(std::isfinite(draw->Factor()));

    // No number, then a negative and a zero distance: each refused and asked again.
    takeoff->HandlePoint(false, 100, 100);
    takeoff->HandlePoint(false, 300, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(promptsShown, 4);
    ASSERT_EQ(messages.asked.size(), 4u);
    EXPECT_EQ(messages.asked[1].message, "Number can only contain digits and decimal.");
    EXPECT_EQ(messages.asked[1].caption, "");
    for (size_t i : {2u, 3u}) {
        EXPECT_EQ(messages.asked[i].caption, "Scale Distance");
        EXPECT_EQ(messages.asked[i].message,
                  "The distance must be greater than zero. Please enter the known distance again.");
    }
    EXPECT_EQ(takeoff->State.modalResult, rtl::mrOk);
    EXPECT_DOUBLE_EQ(draw->Factor(), 48);
}

TEST_F(TakeoffTest, CancelInTheScalePromptsCancels)
{
    struct Row
    {
        const char *name;
        bool cancelFirstPrompt;
    } rows[] = {{"the scale prompt", true}, {"the distance prompt", false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        const double factorBefore = draw->Factor();
        takeoff->Prompts.ScaleDistance = [](const PromptSetup &, const ScaleDistanceRequest &) {
            return std::optional<ScaleDistanceAnswer>();
        };
        ASSERT_EQ(takeoff->StartScale(), 1);
        takeoff->PrepareTakeoff();
        messages.answers = {row.cancelFirstPrompt ? rtl::mrCancel : rtl::mrOk};
        QCoreApplication::processEvents();
        if (!row.cancelFirstPrompt) {
            takeoff->HandlePoint(false, 100, 100);
            takeoff->HandlePoint(false, 300, 100);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(takeoff->State.modalResult, rtl::mrCancel);
        EXPECT_EQ(draw->Factor(), factorBefore);
    }
}

TEST(TakeoffScale, ASecondMeasurementInTheSameWindowClosesItToo)
{
    TempSettings settings;
    ScriptedMessages messages;
    auto draw = MakeTakeoffDrawList(messages.route());
    TestTakeoffWindow window(*draw);
    window.setINIFile(settings.file());
    window.setINISection(QStringLiteral("Main"));
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        window.setResult(0);
        ASSERT_EQ(window.StartFunction(QStringLiteral("Set Scale"), taScale), 1);
        window.PrepareTakeoff();
        QCoreApplication::processEvents();
        for (const int x : {400, 2500}) {
            window.HandleButtonAction(ba_Point, {}, x, 600);
            window.HandleButtonAction(ba_NoButton, {}, x, 600);
        }
        whenModal<TdlgAdvScaleDist>([&](TdlgAdvScaleDist *d) {
            d->edtDistance->setText(QStringLiteral("10.5"));
            d->btnOK->click();
        });
        QCoreApplication::processEvents();
        // The window closes with OK once the distance is in, not only the first time.
        EXPECT_EQ(window.result(), rtl::mrOk);
        EXPECT_DOUBLE_EQ(draw->Factor(), 12);
    }
}
