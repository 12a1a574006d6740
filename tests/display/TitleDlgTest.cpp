// Invariants of the title-block dialog:
// - a project line with "|" keeps the form open with the "Title Error" message; no other line is
//   checked;
// - OK hands the three lines and "Only Show for New Projects" back; any other close changes
//   nothing;
// - with "Use Previous Values" off (a setting kept in the dialog's section) the lines open empty.
#include "common/TestFiles.h"
#include "dialogs/TestSupport.h"
#include "display/zavAdvTitle.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the dialog against its own settings file and records messages instead of showing them. The
// script holds this rig's address, so the rig must stay where it was built and put the previous
// script back before it goes.
struct TitleRig
{
    // Members are destroyed in reverse order, so the folder with the settings file outlasts the
    // dialog, and owner outlasts the dlg built on it.
    QTemporaryDir dir;
    QWidget owner;
    TAdvTitleDlg dlg{&owner};
    std::vector<TMessageRequest> messages;
    TZavAdvMessageDlg::TMessageScript previous;

    TitleRig()
    {
        dlg.setINIFile(dir.filePath("settings.ini"));
        dlg.setINISection(QStringLiteral("Report Title Dialog"));
        dlg.Caption = QStringLiteral("Title Block Entries");
        dlg.Project = QStringLiteral("Old project");
        dlg.Location = QStringLiteral("Old location");
        dlg.Measurement = QStringLiteral("Old estimator");
        // Answering mrOk straight away lets the click on OK return with nobody there to close a
        // message.
        previous = TZavAdvMessageDlg::SetMessageScript([this](const TMessageRequest &r) {
            messages.push_back(r);
            return int(rtl::mrOk);
        });
    }
    ~TitleRig() { TZavAdvMessageDlg::SetMessageScript(previous); }
};

} // namespace

TEST(TitleDlg, OnlyTheProjectLineRefusesTheBar)
{
    struct Case
    {
        const char *name;
        QString project, location;
        bool accepted;
    };
    const Case cases[] = {
        {"bar in the project line", "Tower | phase 2", "Main St", false},
        {"bar in the location line", "Tower", "Main St | rear", true},
        {"no bar", "Tower", "Main St", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig for each case keeps messages and accepted texts of one case out of the next.
        TitleRig rig;
        bool stayedOpen = false;
        // Set up before Execute, which does not return until the form closes; the steps inside run
        // while it is open.
        whenModal<TfrmAdvTitle>([&](TfrmAdvTitle *f) {
            f->edtProject->setText(c.project);
            f->edtLocation->setText(c.location);
            f->btnOK->click();
            stayedOpen = f->isVisible();
            // A refused OK leaves the form open, and Execute would wait forever; Cancel ends it,
            // which is why Execute then returns false.
            if (stayedOpen)
                f->btnCancel->click();
        });
        const bool ok = rig.dlg.Execute();
        EXPECT_EQ(ok, c.accepted);
        EXPECT_EQ(stayedOpen, !c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(rig.messages.empty());
            EXPECT_EQ(rig.dlg.Project, c.project);
            EXPECT_EQ(rig.dlg.Location, c.location);
        } else {
            // ASSERT rather than EXPECT, since messages[0] must exist for the lines below.
            ASSERT_EQ(rig.messages.size(), 1u);
            EXPECT_EQ(rig.messages[0].caption, QStringLiteral("Title Error"));
            EXPECT_EQ(rig.messages[0].message,
                      QStringLiteral("The drawing title can not contain the \"|\" character."));
            EXPECT_EQ(rig.messages[0].type, rtl::TMsgDlgType::mtError);
            // The typed "Tower | phase 2" was in the edit line when the form closed, yet the
            // dialog keeps its old text.
            EXPECT_EQ(rig.dlg.Project, QStringLiteral("Old project"));
        }
    }
}

TEST(TitleDlg, WithoutPreviousValuesTheLinesOpenEmptyAndCancelKeepsThem)
{
    TitleRig rig;
    // The section must carry the name given to setINISection in the rig, and the file must be
    // there before Execute opens the form.
    ASSERT_TRUE(testsupport::WriteFileBytes(rig.dir.filePath("settings.ini"),
                                            "[Report Title Dialog]\r\nUse Previous Values=0\r\n"));
    QStringList shown;
    whenModal<TfrmAdvTitle>([&](TfrmAdvTitle *f) {
        // Read before anything is typed, so these are the texts the form opened with.
        shown << f->edtProject->text() << f->edtLocation->text() << f->edtMeasurement->text();
        EXPECT_FALSE(f->cbUsePrevious->isChecked());
        f->edtProject->setText(QStringLiteral("Typed"));
        f->btnCancel->click();
    });
    EXPECT_FALSE(rig.dlg.Execute());
    EXPECT_EQ(shown, (QStringList{"", "", ""}));
    // Neither the empty opening line nor "Typed" reaches the dialog after Cancel.
    EXPECT_EQ(rig.dlg.Project, QStringLiteral("Old project"));
}

TEST(TitleDlg, OKReturnsTheLinesAndTheNewProjectsFlag)
{
    TitleRig rig;
    rig.dlg.OnlyShowNew = true;
    rig.dlg.ProjectCaption = QStringLiteral("Job:");
    QString caption;
    bool previousShown = false;
    whenModal<TfrmAdvTitle>([&](TfrmAdvTitle *f) {
        caption = f->lblProject->text();
        // No settings file was written for this rig, so this also shows that a missing "Use
        // Previous Values" counts as on.
        previousShown = f->edtProject->text() == QStringLiteral("Old project");
        EXPECT_TRUE(f->cbOnlyShowNew->isChecked());
        // Turned from true to false, so the flag checked after Execute can only have come from the
        // form.
        f->cbOnlyShowNew->setChecked(false);
        f->edtMeasurement->setText(QStringLiteral("J. Smith"));
        f->btnOK->click();
    });
    EXPECT_TRUE(rig.dlg.Execute());
    EXPECT_EQ(caption, QStringLiteral("Job:"));
    EXPECT_TRUE(previousShown);
    EXPECT_FALSE(rig.dlg.OnlyShowNew);
    EXPECT_EQ(rig.dlg.Measurement, QStringLiteral("J. Smith"));
    // The form is gone once Execute returns; its fields may be read only inside the callback,
    // which is why caption and previousShown are copied out there.
    EXPECT_EQ(rig.dlg.TitleForm(), nullptr);
    // The choice of previous values is kept in the dialog's section.
    EXPECT_TRUE(testsupport::ReadFileBytes(rig.dir.filePath("settings.ini")).contains("Use Previous Values="));
}
