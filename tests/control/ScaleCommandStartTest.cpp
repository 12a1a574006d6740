// Invariants: the Scale command on a drawing shows the AutoScale notice with OK as the button
// Return presses, then the scale dialog standing on the drawing's own scale when it is in the
// project's units (a quarter-inch plan of an English project on "1/4\""), or, for a drawing without
// a scale, on the default of the units; Return in the dialog keeps that scale for the drawing. A
// drawing scaled in the other unit system keeps its factor, the ratio of real to drawn length,
// under the project's nearest scale, so a length measured on it stays what it was.
#include "control/RealTakeoffWindow.h"
#include "model/ZavAdvDrawlistOS.h"
#include "workspace/scale/RasterScaleModel.h"
#include "workspace/scale/ZavAdvScale_Base.h"
#include "workspace/scale/zavAdvscale_v2.h"

#include <QRegularExpression>
#include <QTest>

using realwindow::RealTakeoffWindow;

TEST(ScaleCommandStart, TheDialogStartsOnTheDrawingsScaleAndReturnKeepsIt)
{
    struct Row
    {
        const char *name;
        int units;
        const char *scale; // the drawing's scale before the command; none when null
        double factor;
    };
    const Row rows[] = {
        {"a quarter-inch plan", 1, "1/4\"", 48},
        {"a half-inch plan", 1, "1/2\"", 24},
        {"a drawing without a scale", 0, nullptr, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RealTakeoffWindow real;
        real.startUp();
        ASSERT_TRUE(real.open("plan.pdf"));
        TZavAdvDigitizer_InterfaceOSM &component = real.component();
        if (row.scale) {
            component.setUnits(row.units);
            component.setScale(QString::fromLatin1(row.scale));
            component.setFactor(row.factor);
        }
        QString shown, expected;
        const QPointer<QTimer> poll = real.whenDialogShows<TdlgAdvScale_v2>([&](TdlgAdvScale_v2 &dialog) {
            shown = dialog.cmbScale->currentText();
            expected = row.scale ? QString::fromLatin1(row.scale) : RasterScaleModel::DefaultScale(dialog.Units());
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        const int result = real.form->RunScaleDialog(true, false, false);
        delete poll.data();
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(result, 1) << "Return accepts the dialog";
        EXPECT_EQ(component.Scale(), expected);
        // The notice came first, with OK as its default.
        const auto notice = std::find_if(real.said.begin(), real.said.end(), [](const TMessageRequest &r) {
            return r.caption == QLatin1String("AutoScale");
        });
        ASSERT_NE(notice, real.said.end());
        EXPECT_TRUE(notice->buttons.contains(rtl::mbOK));
        EXPECT_EQ(notice->defaultButton, rtl::mbOK);
    }
}

// A drawing scaled in the other unit system than the project's: the dialog starts in the project's
// units on the standard scale nearest the drawing's factor and keeps that factor, the ratio of real
// to drawn length, so Return leaves every length measured on the drawing as it was: a 1:100 plan
// in an English project stays at 100 (an inch drawn is 100/12 feet), a 1/8" plan in a metric project at
// 96 (a centimetre drawn is 0.96 metres).
TEST(ScaleCommandStart, ADrawingInTheOtherUnitsKeepsItsRatio)
{
    struct Row
    {
        const char *name;
        int projectUnits, drawingUnits;
        const char *scale;
        double factor;
        const char *shownUnits, *shownScale;
        double feetOrMetresPerDrawnUnit;
    };
    const Row rows[] = {
        {"a metric plan in an English project", 1, 2, "1:100", 100, "English", "1/8\"", 100.0 / 12},
        {"an English plan in a metric project", 2, 1, "1/8\"", 96, "Metric", "1:100", 0.96},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RealTakeoffWindow real;
        real.startUp();
        QString header = real.form->DefaultHeader();
        header.replace(QRegularExpression(QStringLiteral("ProjectUnits=\\d")),
                       QStringLiteral("ProjectUnits=%1").arg(row.projectUnits));
        real.form->setDefaultHeader(header);
        ASSERT_TRUE(real.open("plan.pdf"));
        TZavAdvDigitizer_InterfaceOSM &component = real.component();
        component.setUnits(row.drawingUnits);
        component.setScale(QString::fromLatin1(row.scale));
        component.setFactor(row.factor);
        QString units, shown, factorShown;
        const QPointer<QTimer> poll = real.whenDialogShows<TdlgAdvScale_v2>([&](TdlgAdvScale_v2 &dialog) {
            units = dialog.rbMetric->isChecked() ? QStringLiteral("Metric") : QStringLiteral("English");
            shown = dialog.cmbScale->currentText();
            factorShown = QString::number(dialog.Factor());
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        const int result = real.form->RunScaleDialog(true, false, false);
        delete poll.data();
        EXPECT_EQ(result, 1);
        EXPECT_EQ(units, QString::fromLatin1(row.shownUnits));
        EXPECT_EQ(shown, QString::fromLatin1(row.shownScale));
        EXPECT_EQ(factorShown, QString::number(row.factor));
        EXPECT_EQ(component.Units(), row.projectUnits);
        EXPECT_DOUBLE_EQ(component.Factor(), row.factor);
        // The length one drawn unit (inch or centimetre) stands for in the window's measurements.
        EXPECT_NEAR(real.window().ZavDrawListOS1->AdjFactor(), row.feetOrMetresPerDrawnUnit, 1e-9);
    }
}
