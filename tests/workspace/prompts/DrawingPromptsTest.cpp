// Invariants: each drawing prompt shows its texts exactly (spacing kept) and answers with the
// modal results its buttons carry; the save prompt's always-save box counts only while the prompt
// is not to be shown again; the rotation is the edit's value in whole hundredths, rounded half
// to even, and the up-downs carry without rewriting the edit; only OK of the page picker names a
// page (after Cancel the caller gets none); the update-location choices come back in their
// order; the references grid copies as tab-separated lines with a header.
#include "workspace/prompts/DrawingPrompts.h"
#include "../WorkspaceTestSupport.h"
#include "common/RasterFixtures.h"
#include "display/LeadImage.h"
#include "workspace/prompts/dlgAdvSaveDrawing.h"
#include "workspace/prompts/dlgXRefs.h"
#include "workspace/prompts/dlg_AdvNoFile.h"
#include "workspace/prompts/dlg_AdvRotate.h"
#include "workspace/prompts/dlg_AdvSelPageL.h"
#include "workspace/prompts/dlg_AdvUpdateDrawing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTableWidget>

namespace {

// googletest builds a new fixture object for each test, so the questions recorded and the answers
// scripted in one test do not reach the next.
struct PromptFixture : ::testing::Test
{
    TempSettings settings;
    ScriptedMessages messages;
    ScopedScreen screen{96};

    // The braces fill PromptSetup by position, so a member added in the middle of that struct
    // would shift every later value here. Only the settings file and the message route carry
    // something; the rest are null, false, empty or zero.
    PromptSetup setup() { return PromptSetup{nullptr, settings.file(), false, {}, {}, {}, {}, 0, 0, messages.route()}; }
};

} // namespace

TEST_F(PromptFixture, SaveDrawingTextKeepsItsDoubleBlank)
{
    // The constant itself is checked for the two blanks first. The label is later compared with
    // the same constant, and that comparison alone would still pass if both had lost a blank.
    EXPECT_TRUE(Tdlg_AdvSaveDrawing::kMessage.contains(QStringLiteral("the changes  makes opening")));
    Tdlg_AdvSaveDrawing form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Save Drawing Changes"));
    EXPECT_EQ(form.lblMessage->text(), Tdlg_AdvSaveDrawing::kMessage);
    EXPECT_EQ(form.INISection(), QStringLiteral("Save Changed Drawing Dialog"));
}

TEST_F(PromptFixture, SaveDrawingAnswersAndItsCheckBoxes)
{
    struct Row
    {
        const char *name;
        bool showAgain;
        // Runs while the prompt is open. It has to end by closing the form, since SaveDrawing
        // returns only after that.
        std::function<void(Tdlg_AdvSaveDrawing *)> act;
        // The values stand in the order save, showAgain, alwaysSave. The close box therefore gives
        // {false, true, false}: nothing is saved and the prompt will come again.
        SaveDrawingAnswer expected;
    } rows[] = {
        {"Yes keeps showing",
         true,
         [](Tdlg_AdvSaveDrawing *f) {
             // Always-save starts disabled because the do-not-show box is still clear.
             EXPECT_FALSE(f->cbAlwaysSave->isEnabled());
             EXPECT_TRUE(f->lblMessage->text().startsWith(
                 QStringLiteral("You have rotated or resized the drawing \"plan.pdf, Page 1\". Would you like")))
                 << "the question names its drawing";
             f->btnYes->click();
         },
         {true, true, false}},
        {"No, never again, always save",
         true,
         [](Tdlg_AdvSaveDrawing *f) {
             // This click must come first: it enables cbAlwaysSave, and click() on a disabled Qt
             // button does nothing, so the reverse order would leave alwaysSave false.
             f->cbDoNotShow->click();
             EXPECT_TRUE(f->cbAlwaysSave->isEnabled());
             f->cbAlwaysSave->click();
             f->btnNo->click();
         },
         {false, false, true}},
        {"close box skips saving", true, [](Tdlg_AdvSaveDrawing *f) { f->close(); }, {false, true, false}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The action has to be registered before SaveDrawing is called, because that call blocks
        // until the prompt is closed.
        whenModal<Tdlg_AdvSaveDrawing>(row.act);
        const SaveDrawingAnswer answer =
            DrawingPrompts::Dialogs().SaveDrawing(setup(), QStringLiteral("plan.pdf, Page 1"), row.showAgain, false);
        EXPECT_EQ(answer.save, row.expected.save);
        EXPECT_EQ(answer.showAgain, row.expected.showAgain);
        EXPECT_EQ(answer.alwaysSave, row.expected.alwaysSave);
    }
}

// A step gets the up-down's new position, not a difference: 13 for units standing at 12. A
// position of -1 or 10 lies outside the digit and carries. From 12.99 a hundredths position of 10
// makes that digit 0 and pushes the tenths to 10, which become 0 in turn and raise the units to
// 13.
TEST(RotationDigits, UpDownsCarryIntoTheLargerPlace)
{
    struct Row
    {
        const char *name;
        RotationDigits start;
        int place; // 0 units, 1 tenths, 2 hundredths
        int value;
        // The step's return value: true when the digit was simply taken and the edit is to be
        // rewritten, false when a carry moved a larger place.
        bool rewritten;
        RotationDigits after;
    } rows[] = {
        {"units up", {12, 3, 4}, 0, 13, true, {13, 3, 4}},
        {"tenths up", {12, 3, 4}, 1, 4, true, {12, 4, 4}},
        {"tenths below 0", {12, 0, 4}, 1, -1, false, {11, 9, 4}},
        {"tenths above 9", {12, 9, 4}, 1, 10, false, {13, 0, 4}},
        {"hundredths above 9", {12, 3, 9}, 2, 10, false, {12, 4, 0}},
        {"hundredths below 0", {12, 3, 0}, 2, -1, false, {12, 2, 9}},
        {"hundredths carry twice", {12, 9, 9}, 2, 10, false, {13, 0, 0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RotationDigits d = row.start;
        // Indexed by Row::place, so the order here must stay units, tenths, hundredths.
        bool (RotationDigits::*steps[])(int) = {&RotationDigits::UnitsClicked, &RotationDigits::TenthsClicked,
                                                &RotationDigits::HundredthsClicked};
        EXPECT_EQ((d.*steps[row.place])(row.value), row.rewritten);
        EXPECT_EQ(d.Units, row.after.Units);
        EXPECT_EQ(d.Tenths, row.after.Tenths);
        EXPECT_EQ(d.Hundredths, row.after.Hundredths);
    }
    EXPECT_EQ((RotationDigits{12, 3, 4}.Text()), QStringLiteral("12.34"));
}

// The ties are real ones: 0.125 and 0.375 have exact binary forms, so times 100 they are exactly
// 12.5 and 37.5 and go to the even neighbours 12 and 38. The limit of 180 still counts, while 181
// and text that is no number both give 0.
TEST_F(PromptFixture, RotationIsWholeHundredthsRoundedHalfToEven)
{
    struct Row
    {
        const char *name;
        QString text;
        int rotation;
    } rows[] = {
        {"negative", QStringLiteral("-12.34"), -1234},    {"half down to even", QStringLiteral("0.125"), 12},
        {"half up to even", QStringLiteral("0.375"), 38}, {"limit", QStringLiteral("180"), 18000},
        {"beyond the range", QStringLiteral("181"), 0},   {"no number", QStringLiteral("abc"), 0},
    };
    // One form serves all rows, so each result also shows that nothing of the previous text is
    // left over in Rotation().
    TdlgAdvRotate form;
    EXPECT_EQ(form.edtRotation->text(), QStringLiteral("0.00"));
    EXPECT_EQ(form.lblInstruction->text(), TdlgAdvRotate::kInstruction);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        form.edtRotation->setText(row.text);
        EXPECT_EQ(form.Rotation(), row.rotation);
    }
}

TEST_F(PromptFixture, RotationUpDownsWriteTheEditExceptOnACarry)
{
    TdlgAdvRotate form;
    form.udUnits->stepUp();
    EXPECT_EQ(form.edtRotation->text(), QStringLiteral("1.00"));
    // Nine steps take the text from 1.00 to 1.09 without a carry; the tenth one below is the first
    // to leave the digit's range.
    for (int i = 0; i < 9; ++i)
        form.udHundredths->stepUp();
    EXPECT_EQ(form.edtRotation->text(), QStringLiteral("1.09"));
    form.udHundredths->stepUp();
    EXPECT_EQ(form.edtRotation->text(), QStringLiteral("1.09")) << "a carry leaves the edit";
    // The up-downs have moved on to tenths 1 and hundredths 0 although the text still reads 1.09.
    // Rotation() goes by the text, so the carry alone does not change the angle.
    EXPECT_EQ(form.udTenths->value(), 1);
    EXPECT_EQ(form.udHundredths->value(), 0);
}

TEST_F(PromptFixture, RotationOutOfRangeKeepsTheDialogOpen)
{
    TdlgAdvRotate form;
    form.setINIFile(settings.file());
    bool stayed = false;
    whenModal<TdlgAdvRotate>([&](TdlgAdvRotate *f) {
        f->edtRotation->setText(QStringLiteral("200"));
        f->btnOK->click();
        // This has to be read between the two OK clicks. Once exec() has returned the form is
        // hidden in either case, and the refusal could no longer be seen.
        stayed = f->isVisible();
        f->edtRotation->setText(QStringLiteral("-90.5"));
        f->btnOK->click();
    });
    EXPECT_EQ(form.exec(), rtl::mrOk);
    EXPECT_TRUE(stayed);
    // The form object outlives its modal run, so the accepted text can still be read: -90.5 times
    // 100 is -9050.
    EXPECT_EQ(form.Rotation(), -9050);
}

TEST_F(PromptFixture, MissingFileButtonsAndTexts)
{
    TdlgAdvNoFile form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("File Does Not Exist"));
    EXPECT_EQ(form.lblText->text(),
              QStringLiteral("The drawing file does not exist. Press Browse to locate the file "
                             "manually. Press Blank to load an empty drawing file. Press Cancel "
                             "to abort."));
    // Taking away the Blank choice must also take its sentence out of the text, or the user would
    // be told to press a button that is not there.
    form.setShowBlank(false);
    EXPECT_TRUE(form.btnBlank->isHidden());
    EXPECT_EQ(form.lblText->text(),
              QStringLiteral("The drawing file does not exist. Press Browse to locate the file "
                             "manually. Press Cancel to abort."));
    form.setFileName(QStringLiteral("C:\\Plans\\a.tif, Page 2"));
    EXPECT_EQ(form.FileName(), QStringLiteral("C:\\Plans\\a.tif, Page 2"));
    // isHidden() is asked because this form is never shown: isVisible() would be false for every
    // child, hidden on purpose or not.
    EXPECT_TRUE(form.btnOK->isHidden());
    // The hidden OK button leaves mrOk to Browse. With mrIgnore for Blank and mrCancel for Cancel,
    // a caller can tell the three answers apart by the modal result alone.
    EXPECT_EQ(form.btnBrowse->ModalResult, rtl::mrOk);
    EXPECT_EQ(form.btnBlank->ModalResult, rtl::mrIgnore);
    EXPECT_EQ(form.btnCancel->ModalResult, rtl::mrCancel);
}

TEST_F(PromptFixture, PagePickerNamesAPageOnlyOnOk)
{
    // The three pages differ in width (64, 96 and 128), so the width of the preview tells which
    // page is loaded.
    const QString file = rasterfixtures::path(QStringLiteral("prompt-pages.tif"));
    ASSERT_TRUE(rasterfixtures::writeTiff(file,
                                          {{rasterfixtures::TiffPage::G4, rasterfixtures::bilevelPage(64, 32, 1)},
                                           {rasterfixtures::TiffPage::G4, rasterfixtures::bilevelPage(96, 48, 2)},
                                           {rasterfixtures::TiffPage::G4, rasterfixtures::bilevelPage(128, 64, 3)}}));
    struct Row
    {
        const char *name;
        bool ok;
        std::optional<int> page;
    } rows[] = {{"OK", true, 3}, {"Cancel", false, std::nullopt}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        int previewWidth = 0;
        // The captures by reference are valid because the action runs inside the SelectPage call
        // below, while row and previewWidth still exist.
        whenModal<TdlgAdvSelPageL>([&](TdlgAdvSelPageL *f) {
            EXPECT_EQ(f->windowTitle(), QStringLiteral("SelectPage"));
            EXPECT_EQ(f->NumPages(), 3);
            f->sePage->setValue(3);
            // Taken before the click, since the form belongs to SelectPage and must not be touched
            // after it has closed.
            previewWidth = f->LEADImage1->BitmapWidth();
            (row.ok ? f->btnOK : f->btnCancel)->click();
        });
        EXPECT_EQ(DrawingPrompts::Dialogs().SelectPage(setup(), file, 3), row.page);
        // The width is 128 in both rows: the preview follows the page box at once and does not
        // wait for OK.
        EXPECT_EQ(previewWidth, 128) << "the chosen page is previewed";
    }
}

TEST_F(PromptFixture, PageNoIsNoneAfterCancel)
{
    TdlgAdvSelPageL form;
    form.setINIFile(settings.file());
    form.setNumPages(4);
    whenModal<TdlgAdvSelPageL>([](TdlgAdvSelPageL *f) {
        // The box is left at 2, so the 0 expected below shows that PageNo() depends on how the
        // form was closed and not just on the box.
        f->sePage->setValue(2);
        f->close();
    });
    form.exec();
    EXPECT_EQ(form.PageNo(), 0);
}

TEST_F(PromptFixture, UpdateLocationChoices)
{
    TdlgAdvUpdateDrawing form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Update Drawing Location"));
    EXPECT_EQ(form.updateType(), 1) << "the second choice is selected at start";
    EXPECT_TRUE(form.AllDrawings());
    form.setUpdateType(2);
    // Without all drawings the third choice is gone, so index 2 can no longer be selected and the
    // form falls back to 1. Until the choice returns, setting 2 again has no effect.
    form.setAllDrawings(false);
    EXPECT_FALSE(form.AllDrawings());
    EXPECT_EQ(form.updateType(), 1);
    form.setUpdateType(2);
    EXPECT_EQ(form.updateType(), 1) << "only existing choices are taken";
    form.setAllDrawings(true);
    EXPECT_EQ(form.Choices(),
              (QStringList{QStringLiteral("This drawing only"), QStringLiteral("All drawings with the same path"),
                           QStringLiteral("Change path for all drawings")}));
    form.setUpdateType(2);
    EXPECT_EQ(form.updateType(), 2);
    // An index below the list is ignored like one beyond it, and the selection stays at 2.
    form.setUpdateType(-1);
    EXPECT_EQ(form.updateType(), 2);
}

TEST_F(PromptFixture, ReferencesGridAndItsCopyText)
{
    // The second reference has a path but is not loaded. Both the grid and the copied text leave
    // its path column empty, so "/plans/gone" must not appear in either.
    const QList<ExternalReference> refs = {{QStringLiteral("base.dwg"), true, QStringLiteral("/plans/xref")},
                                           {QStringLiteral("lost.dwg"), false, QStringLiteral("/plans/gone")}};
    // Line breaks stand between the lines only, so the text has none at its end. The last line
    // still ends in a tab, which keeps the empty path column in place when the text is pasted into
    // a table.
    const QString expected = QStringLiteral("Filename\tLoaded\tPath\n"
                                            "base.dwg\tYes\t/plans/xref\n"
                                            "lost.dwg\tNo\t");
    EXPECT_EQ(ExternalReferencesText(refs), expected);

    Tdlg_XRefs form;
    form.setINIFile(settings.file());
    form.XRefCollection = refs;
    whenModal<Tdlg_XRefs>([](Tdlg_XRefs *f) {
        EXPECT_EQ(f->Grid->rowCount(), 2);
        EXPECT_EQ(f->Grid->item(1, 1)->text(), QStringLiteral("No"));
        EXPECT_EQ(f->Grid->item(1, 2)->text(), QString());
        EXPECT_TRUE(f->btnCancel->isHidden());
        // Only column 0 is resized. The stored 150 then shows that the new width was saved, and
        // the 64 of column 1 that untouched columns are saved too.
        f->Grid->setColumnWidth(0, 150);
        f->btnCopy->click();
        f->btnOK->click();
    });
    EXPECT_EQ(form.exec(), rtl::mrOk);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
    EXPECT_EQ(QGuiApplication::clipboard()->text().split(u'\n').size(), 3);
    // The file is read after exec() has returned, because the widths to be found in it were
    // changed during the modal run.
    const QString ini = QString::fromUtf8(ReadFileBytes(settings.file()));
    EXPECT_TRUE(ini.contains(QStringLiteral("[External References Dialog]")));
    EXPECT_TRUE(ini.contains(QStringLiteral("Grid Col 0 Width=150")));
    EXPECT_TRUE(ini.contains(QStringLiteral("Grid Col 1 Width=64")));
}
