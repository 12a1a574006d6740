// The "Update Available" question, shown for real (offscreen) by the update check.
// Invariants: OK answers with the chosen item (Now -1, When Workbook Closes -2, Next Time -3);
// any other way out counts as "When Workbook Closes"; the text is the check's; the form keeps its
// place in the check's settings file under "Update Query".
#include "control/ZavUpdate.h"
#include "control/dlg_UpdateQuery.h"
#include "dialogs/TestSupport.h"
#include "platform/ini/IniFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The check's own question, asked directly.
class AskingCheck : public TZavWebUpdate_V3
{
public:
    using TZavWebUpdate_V3::AskWhenToInstall;
    using TZavWebUpdate_V3::TZavWebUpdate_V3;
};

} // namespace

TEST(UpdateQuery, TheAnswerFollowsTheChosenItemAndHowTheFormClosed)
{
    QTemporaryDir folder;
    struct Row
    {
        const char *name;
        int item; // -1: leave the first item
        bool ok; // false: the close box
        int answer;
    };
    const Row rows[] = {
        {"now is the first choice", -1, true, TZavWebUpdate_V3::kResultNow},
        {"when the workbook closes", 1, true, TZavWebUpdate_V3::kResultWhenWorkbookCloses},
        {"next time", 2, true, TZavWebUpdate_V3::kResultNextTime},
        {"closed without OK", 2, false, TZavWebUpdate_V3::kResultWhenWorkbookCloses},
        {"an item outside the group is ignored", 7, true, TZavWebUpdate_V3::kResultNow},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        AskingCheck check(nullptr);
        check.INIFile = folder.filePath(QStringLiteral("ScribvaneXL.ini"));
        QString shownText;
        whenModal<TfrmUpdateQuery>([&](TfrmUpdateQuery *form) {
            shownText = form->UpdateText();
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Update Available"));
            EXPECT_TRUE(form->btnCancel->isHidden());
            EXPECT_EQ(form->UpdateRequest(), 0);
            if (row.item >= 0)
                form->setUpdateRequest(row.item);
            if (row.ok)
                form->btnOK->click();
            else
                form->reject();
        });
        EXPECT_EQ(check.AskWhenToInstall(QStringLiteral("There is an update.")), row.answer);
        EXPECT_EQ(shownText, QStringLiteral("There is an update."));
    }
    ini::IniFile settings(folder.filePath(QStringLiteral("ScribvaneXL.ini")));
    EXPECT_TRUE(settings.sectionExists(QStringLiteral("Update Query")));
}

TEST(UpdateQuery, TheGroupSpansTheFormAndTheTextSitsAboveIt)
{
    TfrmUpdateQuery form;
    form.setUpdateText(QStringLiteral("text"));
    form.show();
    const QRect client = form.pnlDlgMain->contentsRect();
    EXPECT_EQ(form.rgUpdate->width(), client.width() - 32);
    EXPECT_EQ(form.LabelUpdate->width(), form.rgUpdate->width());
    EXPECT_EQ(form.LabelUpdate->geometry().bottom() + 1 + 24, form.rgUpdate->y());
    EXPECT_EQ(form.btnOK->x(), (form.rgUpdate->contentsRect().width() + form.btnOK->width()) / 2);
    for (auto *item : form.rgUpdateItems)
        EXPECT_TRUE(form.rgUpdate->rect().contains(item->geometry()));
}
