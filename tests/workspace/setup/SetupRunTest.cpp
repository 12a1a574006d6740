// Invariants: a run fills the form from the owner (window settings read first), answers the
// form's modal result and applies the values only after OK, saving the window's settings after
// them; any other close reloads the style sets from their file, so style edits are dropped; a
// failure anywhere answers 3 and tells the user what failed through the owner's message route;
// the form never outlives the run.
#include "SetupFixture.h"

#include "platform/ini/IniFile.h"

#include <QApplication>
#include <QPointer>

namespace {

// The styles' file as the style set reads it now.
QStringList fileLines(const QString &fileName)
{
    // Loading through the style list class gives lines that can be compared directly with
    // SetList()->lines().
    TStyleStringList lines;
    lines.LoadFromFile(fileName);
    return lines.lines();
}

// Renames the style "Red" on the Styles page as a user does.
void renameRedStyle(TdlgAdvOSSetup_V4 &form)
{
    form.setActivePage(SetupPage::Styles);
    TfrmAdvStyleSet &frame = *form.frmStyleSet;
    // The search does not stop at a match, so if several nodes were called "Red" the last one
    // would be selected when the caption is set.
    for (TStyleNode *node : frame.Tree().Nodes())
        if (node->text() == QStringLiteral("Red"))
            frame.Select(node);
    // Set after the selection, because the caption box edits the selected node.
    frame.edtCaption->setText(QStringLiteral("Crimson"));
}

} // namespace

TEST_F(SetupFixture, OkAppliesAfterTheFormClosesAndSavesTheWindowsSettingsLast)
{
    // Starting from all cells means that picking item 2 has to clear ShowAll as well as set
    // TakeoffSelection.
    owner.values.ShowAll = true;
    owner.values.TakeoffSelection = false;
    // The handler is registered before RunSetup, which returns only once the form is closed, and
    // closing it is the handler's job.
    whenModal<TdlgAdvOSSetup_V4>([&](TdlgAdvOSSetup_V4 *form) {
        EXPECT_EQ(form->grpTakeoff->checkedId(), 1) << "all cells on opens with \"Show All Cells\"";
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Scribvane XL Setup"));
        EXPECT_EQ(form->INISection(), QStringLiteral("Setup"));
        EXPECT_FALSE(owner.applied) << "nothing applies while the form is open";
        form->grpTakeoff->button(2)->click();
        form->btnOK->click();
    });
    EXPECT_EQ(RunSetup(owner), 1);
    // Comparing the whole list fixes the order and rules out extra calls: the window's settings
    // are read before the values, the style file is set before the options are applied, and saving
    // comes last.
    EXPECT_EQ(owner.calls,
              QStringList({"RestoreWindowSettings", "FormSetup", "Options", "SetStyleSetFile " + styleFile,
                           "ApplyOptions", "SaveWindowSettings"}));
    EXPECT_TRUE(owner.values.TakeoffSelection);
    EXPECT_FALSE(owner.values.TakeoffCurrent);
    EXPECT_FALSE(owner.values.ShowAll);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // A form that was hidden but not deleted would no longer be the active modal widget, yet it
    // would still be found among the top-level widgets.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TdlgAdvOSSetup_V4 *>(w), nullptr) << "the form is freed";
}

TEST_F(SetupFixture, TheChangedDrawingsGroupOpensAsTheWindowKeepsChangedDrawings)
{
    struct Row
    {
        const char *name;
        bool alwaysSave, showPrompt;
        int item;
    } rows[] = {{"always save", true, false, 0},
                {"never save", false, false, 2},
                {"prompt", false, true, 1},
                {"both on prompt", true, true, 1}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        owner.values.AlwaysSave = row.alwaysSave;
        owner.values.ShowSave = row.showPrompt;
        // The expected items are 0 to 2, so -1 fails the row if the handler never runs; checkedId
        // also gives -1 when no button is checked.
        int shown = -1;
        whenModal<TdlgAdvOSSetup_V4>([&](TdlgAdvOSSetup_V4 *form) {
            shown = form->grpChangedDrawings->checkedId();
            form->btnCancel->click();
        });
        EXPECT_EQ(RunSetup(owner), 2);
        EXPECT_EQ(shown, row.item);
    }
}

TEST_F(SetupFixture, StylesSwitchedOffGiveNewCellsABlueSolidLineOfWidthTwo)
{
    whenModal<TdlgAdvOSSetup_V4>([](TdlgAdvOSSetup_V4 *form) {
        // A click toggles the box, so this relies on the owner's values starting with styles on.
        form->cbUseStyles->click();
        form->btnOK->click();
    });
    EXPECT_EQ(RunSetup(owner), 1);
    ASSERT_TRUE(owner.newCellStyle.has_value());
    // Blue sits in the high byte of these colours, so 0xFF0000 is the blue of the test's name, not
    // red.
    EXPECT_EQ(owner.newCellStyle->LineColor, 0xFF0000);
    EXPECT_EQ(owner.newCellStyle->LineWidth, 2);
    EXPECT_EQ(owner.newCellStyle->LineStyle, 0);
    EXPECT_EQ(owner.newCellStyle->FillStyle, 5);
    EXPECT_EQ(owner.newCellStyle->PointStyle, qyxpsCross);
    // The style for new cells has to be in place before the options are applied.
    EXPECT_LT(owner.calls.indexOf("SetNewCellStyle"), owner.calls.indexOf("ApplyOptions"));

    owner.calls.clear();
    // Clears what the first run left. That run also left styles off in the owner, so a plain OK
    // changes nothing and must not set a cell style again.
    owner.newCellStyle.reset();
    whenModal<TdlgAdvOSSetup_V4>([](TdlgAdvOSSetup_V4 *form) { form->btnOK->click(); });
    EXPECT_EQ(RunSetup(owner), 1);
    EXPECT_FALSE(owner.newCellStyle.has_value()) << "styles were off already";
}

TEST_F(SetupFixture, OkAfterEditingStylesSavesThemAndCancelReloadsThemFromTheFile)
{
    // Taken before any edit, as the reference for both the list in memory and the file.
    const QStringList before = fileLines(styleFile);
    whenModal<TdlgAdvOSSetup_V4>([](TdlgAdvOSSetup_V4 *form) {
        renameRedStyle(*form);
        // Cancel is pressed from another page, so the edit must be dropped even when the Styles
        // page is not the one showing.
        form->setActivePage(SetupPage::Options);
        form->btnCancel->click();
    });
    EXPECT_EQ(RunSetup(owner), 2);
    EXPECT_TRUE(owner.calls.contains("LoadStyleSets"));
    EXPECT_FALSE(owner.applied);
    EXPECT_EQ(owner.styles.SetList()->lines(), before) << "the edit in memory is dropped";
    EXPECT_EQ(fileLines(styleFile), before);

    owner.calls.clear();
    whenModal<TdlgAdvOSSetup_V4>([](TdlgAdvOSSetup_V4 *form) {
        renameRedStyle(*form);
        form->btnOK->click();
    });
    EXPECT_EQ(RunSetup(owner), 1);
    EXPECT_TRUE(owner.calls.contains("SaveStyleSets"));
    // The two leading spaces and the "=" belong to a style's line; a group's line starts with a
    // bracket instead.
    EXPECT_TRUE(fileLines(styleFile).join(u'\n').contains(QStringLiteral("  Crimson=")));
}

TEST_F(SetupFixture, AFailureAnswersThreeAndTellsTheUserWhatFailed)
{
    struct Row
    {
        const char *name;
        // Names the owner's call that is made to fail. The first two come before the form opens,
        // the last two after OK has closed it.
        QString failAt;
        bool shown;
    } rows[] = {
        {"reading the window's settings", "RestoreWindowSettings", false},
        {"reading the values", "Options", false},
        {"applying after OK", "ApplyOptions", true},
        {"saving the window's settings", "SaveWindowSettings", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        messages.asked.clear();
        owner.failAt = row.failAt;
        bool formShown = false;
        // A QPointer turns null when its object is deleted, which shows that the form is freed
        // even when the failure comes after it was shown.
        QPointer<TdlgAdvOSSetup_V4> seen;
        // Rows that fail before the form opens register no handler, since there would be no form
        // for it to act on.
        if (row.shown)
            whenModal<TdlgAdvOSSetup_V4>([&](TdlgAdvOSSetup_V4 *form) {
                formShown = true;
                seen = form;
                form->btnOK->click();
            });
        // OK was pressed in the last two rows, yet the failure replaces the result 1 with 3.
        EXPECT_EQ(RunSetup(owner), 3);
        EXPECT_EQ(formShown, row.shown);
        EXPECT_TRUE(seen.isNull()) << "the form is freed";
        ASSERT_EQ(messages.asked.size(), 1u);
        // The text of the failure reaches the user unchanged, in exactly one message per row.
        EXPECT_EQ(messages.asked[0].message, QStringLiteral("The settings file is locked by another program."));
        EXPECT_EQ(messages.asked[0].type, rtl::TMsgDlgType::mtError);
        EXPECT_EQ(messages.asked[0].buttons, rtl::TMsgDlgButtons({rtl::mbOK}));
    }
}

TEST_F(SetupFixture, EditShortcutsOpensTheWindowsShortcutEditor)
{
    whenModal<TdlgAdvOSSetup_V4>([](TdlgAdvOSSetup_V4 *form) {
        form->btnEditShortcuts->click();
        // Cancelling afterwards shows that the shortcut editor is opened by its button directly
        // and does not wait for OK.
        form->btnCancel->click();
    });
    EXPECT_EQ(RunSetup(owner), 2);
    EXPECT_TRUE(owner.calls.contains("EditMenuShortcuts"));
}

TEST_F(SetupFixture, TheNumberFormatIsKeptInThePrintPreviewSectionOnOkOnly)
{
    {
        // The inner block ends the writer's life before a run reads the file.
        ini::IniFile stored(settings.file());
        stored.writeString(QStringLiteral("Print Preview"), QStringLiteral("Decimal Places"), QStringLiteral("3"));
        // The form shows the value of this key as its DecimalSeparator, so the key's spelling has
        // to match letter for letter.
        stored.writeString(QStringLiteral("Print Preview"), QStringLiteral("Thousands Seperator"), QStringLiteral("2"));
        ASSERT_TRUE(stored.updateFile());
    }
    auto run = [&](int places, int separator, bool ok) {
        whenModal<TdlgAdvOSSetup_V4>([=](TdlgAdvOSSetup_V4 *form) {
            // Both runs check the same opening values, so the second also proves that cancelling
            // after choosing 0 and 1 stored nothing.
            EXPECT_EQ(form->DecimalPlaces(), 3);
            EXPECT_EQ(form->DecimalSeparator(), 2);
            form->seDecimalPlaces->setValue(places);
            form->cmbDecimalSeparator->setCurrentIndex(separator);
            (ok ? form->btnOK : form->btnCancel)->click();
        });
        RunSetup(owner);
    };
    run(0, 1, false);
    const ini::IniFile afterCancel(settings.file());
    // The fallback -1 is no value used here, so a key that had been removed would not pass for a
    // kept one.
    EXPECT_EQ(afterCancel.readInteger(QStringLiteral("Print Preview"), QStringLiteral("Decimal Places"), -1), 3);
    run(4, 2, true);
    // Each check after a run uses a newly created reader, so it sees the file as that run left it.
    const ini::IniFile afterOk(settings.file());
    EXPECT_EQ(afterOk.readInteger(QStringLiteral("Print Preview"), QStringLiteral("Decimal Places"), -1), 4);
    EXPECT_EQ(afterOk.readInteger(QStringLiteral("Print Preview"), QStringLiteral("Thousands Seperator"), -1), 2);
    EXPECT_TRUE(afterOk.sectionExists(QStringLiteral("Setup"))) << "the form's placement";
}
