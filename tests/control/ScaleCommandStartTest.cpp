// Invariants: the Scale command on a drawing shows the AutoScale notice with OK as the button
// Return presses, then the scale dialog standing on the drawing's own scale when it is in the
// project's units (a quarter-inch plan of an English project on "1/4\""), or, for a drawing without
// a scale, on the default of the units; Return in the dialog keeps that scale for the drawing.
#include "control/RealTakeoffWindow.h"
#include "workspace/scale/RasterScaleModel.h"
#include "workspace/scale/ZavAdvScale_Base.h"
#include "workspace/scale/zavAdvscale_v2.h"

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
