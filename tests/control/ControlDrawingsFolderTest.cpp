// The office's drawings folder ("Drawings" of section "Folders" in the machine-wide settings
// file) reaches, once the host completes the control's start-up, the takeoff component and the
// Drawings button of the control's open dialog: browsing for a drawing to add starts there before
// any drawing was opened, and the button goes there.
#include "control/RealTakeoffWindow.h"
#include "display/ZavShellFileList.h"
#include "display/dlg_ShellOpenAdv.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QToolButton>

using realwindow::RealTakeoffWindow;

TEST(ControlDrawingsFolder, TheMachineWideDrawingsFolderReachesTheComponentAndTheDrawingsButton)
{
    RealTakeoffWindow real;
    const QString drawings = real.plans.filePath(QStringLiteral("Office Drawings"));
    ASSERT_TRUE(QDir().mkpath(drawings));
    {
        ini::IniFile machine(MachineSettingsFileName());
        machine.writeString(QStringLiteral("Folders"), QStringLiteral("Drawings"), drawings + u'/');
        ASSERT_TRUE(machine.updateFile());
    }
    real.answer = [](const TMessageRequest &) { return int(rtl::mrNo); };
    real.form->digitize_setVersion(QStringLiteral("16.0"), true);
    EXPECT_EQ(QDir(real.component().DefaultDrawingFilePath()), QDir(drawings));

    bool shown = false;
    real.whenDialogShows<TdlgShellOpenAdv>([&](TdlgShellOpenAdv &open) {
        shown = true;
        EXPECT_EQ(QDir(open.JamShellList1->Path()), QDir(drawings)) << "browsing starts in the drawings folder";
        open.OpenFolder(real.plans.path(), true);
        ASSERT_EQ(QDir(open.JamShellList1->Path()), QDir(real.plans.path()));
        open.sbCustom->click();
        EXPECT_EQ(QDir(open.JamShellList1->Path()), QDir(drawings)) << "the Drawings button goes there";
        open.reject();
    });
    EXPECT_FALSE(real.form->AddDrawing(false, false));
    EXPECT_TRUE(shown) << "the open dialog did not show";
}
