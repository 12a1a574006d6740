// The takeoff component the control makes hands its settings key and its theme on. Invariants:
// - a registry key given to the component is the key of the window's settings, and the style
//   sets keep theirs below it;
// - the scale dialogs the control opens take the theme of the takeoff window.
#include "control/RealTakeoffWindow.h"
#include "dialogs/PosSaver.h"
#include "dialogs/ZavAdvStyleSet.h"

using realwindow::RealTakeoffWindow;

TEST(TakeoffComponentKeyAndTheme, TheRegistryKeyIsTheWindowsSettingsKey)
{
    RealTakeoffWindow real;
    TZavAdvDigitizer_InterfaceOSM &c = real.component();
    const QString key = QStringLiteral("Software\\Brennaveld\\Scribvane XL\\Takeoff");
    c.setRegKey(key);
    EXPECT_EQ(c.RegKey(), key);
    EXPECT_EQ(real.window().FormPosSaver1->RegKey, key);
    EXPECT_EQ(real.window().ZavStyleSet1->RegKey(), key + QStringLiteral("\\styles"));
}

TEST(TakeoffComponentKeyAndTheme, TheScaleDialogsFollowTheWindowsTheme)
{
    RealTakeoffWindow real;
    ASSERT_TRUE(real.open("plan.pdf"));
    for (const TTMSStyle theme : {tsOffice2016Black, tsOffice2019White}) {
        SCOPED_TRACE(int(theme));
        real.component().setStyle(theme);
        ASSERT_EQ(real.component().FormStyler(), real.window().afsTakeoff);
        EXPECT_EQ(real.window().afsTakeoff->Style(), theme);
        TTMSStyle shown = tsCustom;
        const QPointer<QTimer> poll = real.whenDialogShows<TdlgAdvBaseNP>([&](TdlgAdvBaseNP &dialog) {
            shown = dialog.Theme();
            dialog.reject();
        });
        real.form->RunScaleDialog(true, false, false);
        delete poll.data();
        EXPECT_EQ(shown, theme);
    }
}
