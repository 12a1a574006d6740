// Invariants: a drawing already in the project, chosen again in the open dialog to add it, is not
// added a second time: the control says "Already Loaded" with the file and page, makes that
// drawing current and answers true; the project keeps one entry per drawing, the first drawing of
// the project included.
#include "control/RealTakeoffWindow.h"
#include "display/ZavShellFileList.h"
#include "display/dlg_ShellOpenAdv.h"
#include "model/ZavAdvDrawlistOS.h"
#include "model/ZavDrawingList.h"

#include <QDir>

using realwindow::RealTakeoffWindow;

TEST(AddDrawingAgain, ADrawingOfTheProjectChosenAgainIsMadeCurrentNotAdded)
{
    struct Row
    {
        const char *name;
        const char *again;
        int index;
    };
    const Row rows[] = {
        {"the project's first drawing", "scan.tif", 0},
        {"its second drawing", "plan.pdf", 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RealTakeoffWindow real;
        real.startUp();
        ASSERT_TRUE(real.open("scan.tif"));
        ASSERT_TRUE(real.open("plan.pdf"));
        TZavDrawingListOS &drawings = *real.form->DrawList().DrawingListOS();
        ASSERT_EQ(drawings.Count(), 2);
        real.said.clear();

        const QString file = real.plan(row.again);
        bool chosen = false;
        real.whenDialogShows<TdlgShellOpenAdv>([&](TdlgShellOpenAdv &open) {
            ASSERT_TRUE(open.JamShellList1->SelectPath(file));
            chosen = true;
            emit open.JamShellList1->itemActivated();
        });
        EXPECT_TRUE(real.form->AddDrawing(false, false));
        EXPECT_TRUE(chosen) << "the open dialog did not show";

        EXPECT_EQ(drawings.Count(), 2) << "no second entry for the same drawing";
        QStringList files;
        for (int i = 0; i < drawings.Count(); ++i)
            files << QDir::cleanPath(drawings.getDrawingAndPath(i));
        EXPECT_EQ(files, (QStringList{QDir::cleanPath(real.plan("scan.tif")), QDir::cleanPath(real.plan("plan.pdf"))}));
        EXPECT_EQ(real.form->AbsoluteDrawingIndex(), row.index);
        const auto told = std::find_if(real.said.begin(), real.said.end(), [](const TMessageRequest &r) {
            return r.caption == QLatin1String("Already Loaded");
        });
        ASSERT_NE(told, real.said.end());
        EXPECT_EQ(told->message, file + QStringLiteral(", Page 1 is already open."));
    }
}
