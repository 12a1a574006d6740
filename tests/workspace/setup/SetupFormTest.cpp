// Invariants: every option filled into the setup form shows on its control and reads back as it
// was given, and every control the user changes reaches the owner after OK; the dialog answers 1
// for OK and 2 for Cancel, OK with a missing style file stays open; "Default" resets the active
// page only, with Alt all pages (the Styles page asking first); the sound test plays the chosen
// sound through the desktop's sound route.
#include "SetupFixture.h"
#include "platform/shell/Sound.h"

#include <QTest>

namespace {

using Form = TdlgAdvOSSetup_V4;

// Imitates a user picking an entry of a combo box. Qt sends activated only for a choice made by
// the user, so setCurrentIndex alone would leave the form's handlers for a picked entry unrun.
void choose(QComboBox *box, int item)
{
    // The index changes before the signal goes out, so that a handler reading currentIndex finds
    // the new entry, as it would after a real pick.
    box->setCurrentIndex(item);
    emit box->activated(item);
}

// One option: how it differs from the owners' defaults, how the form shows that, and what the
// user does on the form to get the same.
struct OptionRow
{
    // Goes to SCOPED_TRACE, which adds it to a failure message; without it a failure inside the
    // loops would not say which row it belongs to.
    const char *name;
    // Runs on a default SetupOptions and touches just the members this option stands for. Both
    // tests compare the whole struct afterwards, so any further member the form alters fails the
    // row.
    std::function<void(SetupOptions &)> change;
    // Asked of a form that was filled but never shown, so a row may test checked, enabled, text or
    // index, but not isVisible.
    std::function<bool(Form &)> shown;
    // Runs on the modal form just before OK is clicked. It starts from the owner's default values
    // and must end at exactly what change produces.
    std::function<void(Form &)> act;
};

// Builds the table that both option tests walk: one fills change into a form and asks shown, the
// other performs act and expects the result of change at the owner. A new option needs one row
// here to be covered in both directions.
std::vector<OptionRow> optionRows(const QString &otherStyleFile)
{
    // Makes a shown predicate for a check box. The control comes as a plain function pointer from
    // form to widget, since the table is built before any form exists; a lambda without captures
    // converts to it.
    auto box = [](QCheckBox *(*control)(Form &), bool checked) {
        return [control, checked](Form &f) { return control(f)->isChecked() == checked; };
    };
    // Makes an act that clicks one button. A click toggles a check box, so the row gets its value
    // only because the form opens with the defaults. click() also works on a control of a page not
    // in front, but does nothing on a disabled one.
    auto click = [](QAbstractButton *(*control)(Form &)) { return [control](Form &f) { control(f)->click(); }; };
// Kept as macros because a member name cannot be passed to a function. Each expands to a
// capture-free lambda, the form that box and click accept, and both are undefined again after the
// table.
#define CONTROL(member) [](Form &f) -> QCheckBox * { return f.member; }
#define BUTTON(expr) [](Form &f) -> QAbstractButton * { return expr; }
    // Control state and option value need not be the same number or have the same sense.
    // DefaultUnits 3 is button id 1 while DefaultUnits 2 is id 2, SuppressAcceptDrawing true shows
    // as cbAcceptSingle unchecked, and SetupTheme 14 sits in list row 0. Rows that use
    // otherStyleFile capture it by value, so they do not depend on the argument after the return.
    return {
        {"Automatic V5 Conversion", [](SetupOptions &o) { o.AutomaticV5Conversion = false; },
         box(CONTROL(cbAutoConvert), false), click(BUTTON(f.cbAutoConvert))},
        {"Automatic Update Check", [](SetupOptions &o) { o.AutoUpdate = false; }, box(CONTROL(cbAutoUpdate), false),
         click(BUTTON(f.cbAutoUpdate))},
        {"Fast Comment Scanning", [](SetupOptions &o) { o.FastMode = false; }, box(CONTROL(cbFastMode), false),
         click(BUTTON(f.cbFastMode))},
        {"Use Styles", [](SetupOptions &o) { o.UseStyles = false; }, box(CONTROL(cbUseStyles), false),
         click(BUTTON(f.cbUseStyles))},
        {"Share Styles",
         [](SetupOptions &o) {
             // Two members change here although act is a single click on cbShareStyles: turning
             // sharing on has to take write permission away in the same step, and the user must
             // grant it separately.
             o.ShareStyles = true;
             o.AllowWriting = false;
         },
         [](Form &f) { return f.cbShareStyles->isChecked() && !f.cbAllowWriting->isChecked(); },
         click(BUTTON(f.cbShareStyles))},
        {"Allow Writing", [](SetupOptions &o) { o.AllowWriting = false; }, box(CONTROL(cbAllowWriting), false),
         click(BUTTON(f.cbAllowWriting))},
        {"Style File", [otherStyleFile](SetupOptions &o) { o.StyleFile = otherStyleFile; },
         [otherStyleFile](Form &f) { return f.edtStyleFile->text() == otherStyleFile; },
         [otherStyleFile](Form &f) { f.edtStyleFile->setText(otherStyleFile); }},
        {"Suppress Acrobat Messages", [](SetupOptions &o) { o.SuppressAcrobat = true; },
         box(CONTROL(cbSuppressAcrobat), true), click(BUTTON(f.cbSuppressAcrobat))},
        {"Prompt for Scale on Open Drawing", [](SetupOptions &o) { o.ScalePrompt = false; },
         box(CONTROL(cbScalePrompt), false), click(BUTTON(f.cbScalePrompt))},
        {"Suppress Autoscale Messages", [](SetupOptions &o) { o.SuppressAutoscale = true; },
         box(CONTROL(cbSuppressAutoscale), true), click(BUTTON(f.cbSuppressAutoscale))},
        {"Accept Multiple Drawings", [](SetupOptions &o) { o.MultiPreview = true; }, box(CONTROL(cbMultiPreview), true),
         click(BUTTON(f.cbMultiPreview))},
        {"Accept Single Drawings", [](SetupOptions &o) { o.SuppressAcceptDrawing = true; },
         box(CONTROL(cbAcceptSingle), false), click(BUTTON(f.cbAcceptSingle))},
        {"Always Save",
         [](SetupOptions &o) {
             // Three radio buttons are stored in two booleans. AlwaysSave true with ShowSave false
             // is id 0; the "Never Save" row leaves AlwaysSave at its default, clears ShowSave
             // alone and expects id 2.
             o.AlwaysSave = true;
             o.ShowSave = false;
         },
         [](Form &f) { return f.grpChangedDrawings->checkedId() == 0; },
         click(BUTTON(f.grpChangedDrawings->button(0)))},
        {"Never Save", [](SetupOptions &o) { o.ShowSave = false; },
         [](Form &f) { return f.grpChangedDrawings->checkedId() == 2; },
         click(BUTTON(f.grpChangedDrawings->button(2)))},
        {"Use Acrobat",
         [](SetupOptions &o) {
             // One choice between two radio buttons is held in two booleans, so both must flip
             // together; setting UseAcrobat alone would not match what the form reads back.
             o.UseAcrobat = true;
             o.UseVector = false;
         },
         [](Form &f) { return f.rbUseAcrobat->isChecked() && !f.rbUseVector->isChecked(); },
         click(BUTTON(f.rbUseAcrobat))},
        {"Use Dual Scales", [](SetupOptions &o) { o.UseDualScaleDefault = true; },
         [](Form &f) { return f.cbUseDualScales->isChecked() && f.rgDualScales->isEnabled(); },
         click(BUTTON(f.cbUseDualScales))},
        {"Dual Scales On",
         [](SetupOptions &o) {
             o.UseDualScaleDefault = true;
             o.DualScaleDefault = true;
         },
         [](Form &f) { return f.grpDualScales->checkedId() == 0; },
         [](Form &f) {
             // The check box goes first: the row above expects rgDualScales to be enabled once it
             // is checked, and a click on a disabled button has no effect.
             f.cbUseDualScales->click();
             f.grpDualScales->button(0)->click();
         }},
        {"Length Rounding", [](SetupOptions &o) { o.DefaultLengthRounding = 1; },
         [](Form &f) { return f.cmbRounding->currentText() == QStringLiteral("1'"); },
         [](Form &f) { f.cmbRounding->setCurrentIndex(f.cmbRounding->findText(QStringLiteral("1'"))); }},
        {"Round Up", [](SetupOptions &o) { o.DefaultRoundUp = true; }, box(CONTROL(cbRoundUp), true),
         click(BUTTON(f.cbRoundUp))},
        {"Default Units Metric", [](SetupOptions &o) { o.DefaultUnits = 2; },
         [](Form &f) { return f.grpUnits->checkedId() == 2 && f.cmbRounding->Units == 2; },
         click(BUTTON(f.grpUnits->button(2)))},
        {"Default Units Engineering", [](SetupOptions &o) { o.DefaultUnits = 3; },
         [](Form &f) { return f.grpUnits->checkedId() == 1; }, click(BUTTON(f.grpUnits->button(1)))},
        {"CAD Color", [](SetupOptions &o) { o.DefaultCADColor = false; }, box(CONTROL(cbCADColor), false),
         click(BUTTON(f.cbCADColor))},
        {"CAD Thick Lines", [](SetupOptions &o) { o.DefaultCADThickLines = false; },
         box(CONTROL(cbCADThickLines), false), click(BUTTON(f.cbCADThickLines))},
        {"CAD Black on White", [](SetupOptions &o) { o.DefaultCADBonW = false; }, box(CONTROL(cbCADBonW), false),
         click(BUTTON(f.cbCADBonW))},
        {"Show Style Palette", [](SetupOptions &o) { o.ShowStylePanel = true; }, box(CONTROL(cbShowStylePalette), true),
         click(BUTTON(f.cbShowStylePalette))},
        {"Auto Hide Style Palette", [](SetupOptions &o) { o.AutoHideStylePanel = false; },
         box(CONTROL(cbAutoHideStylePalette), false), click(BUTTON(f.cbAutoHideStylePalette))},
        {"Show Rounding Toolbar", [](SetupOptions &o) { o.ShowRoundingToolbar = true; },
         box(CONTROL(cbRoundingToolbar), true), click(BUTTON(f.cbRoundingToolbar))},
        {"Show Snap Toolbar", [](SetupOptions &o) { o.ShowSnapToolbar = true; }, box(CONTROL(cbSnapToolbar), true),
         click(BUTTON(f.cbSnapToolbar))},
        {"Show View Toolbar", [](SetupOptions &o) { o.ShowViewToolbar = false; }, box(CONTROL(cbViewToolbar), false),
         click(BUTTON(f.cbViewToolbar))},
        {"Show Current Cell", [](SetupOptions &o) { SetTakeoffItem(o, 0); },
         [](Form &f) { return f.grpTakeoff->checkedId() == 0; }, click(BUTTON(f.grpTakeoff->button(0)))},
        {"Show Selected Cells", [](SetupOptions &o) { SetTakeoffItem(o, 2); },
         [](Form &f) { return f.grpTakeoff->checkedId() == 2; }, click(BUTTON(f.grpTakeoff->button(2)))},
        {"Selection Color", [](SetupOptions &o) { o.SelectionColor = rtl::clRed; },
         [](Form &f) { return f.clSelectionColor->SelectedColor() == rtl::clRed; },
         [](Form &f) { f.clSelectionColor->setSelectedColor(rtl::clRed); }},
        {"Box Cross", [](SetupOptions &o) { o.CursorStyle = 0; },
         [](Form &f) { return f.grpCursorStyle->checkedId() == 0; }, click(BUTTON(f.grpCursorStyle->button(0)))},
        {"Show Layer List", [](SetupOptions &o) { o.ShowLayerPanel = false; }, box(CONTROL(cbShowLayerList), false),
         click(BUTTON(f.cbShowLayerList))},
        {"Snap Angle", [](SetupOptions &o) { o.SnapAngle = 2; },
         [](Form &f) { return f.cmbSnapAngle->currentText() == QStringLiteral("45 deg"); },
         [](Form &f) { choose(f.cmbSnapAngle, 2); }},
        {"Snap Grid", [](SetupOptions &o) { o.SnapGrid = 3; },
         [](Form &f) { return f.cmbSnapGrid->currentText() == QStringLiteral("1/2\""); },
         [](Form &f) { choose(f.cmbSnapGrid, 3); }},
        {"Enable Auto Scroll", [](SetupOptions &o) { o.EnableAutoScroll = false; }, box(CONTROL(cbAutoScroll), false),
         click(BUTTON(f.cbAutoScroll))},
        {"Sound", [](SetupOptions &o) { o.SoundAction = 3; },
         [](Form &f) { return f.cmbSound->currentText() == QStringLiteral("Hand") && !f.edtSoundFile->isEnabled(); },
         [](Form &f) { choose(f.cmbSound, 3); }},
        {"Wav File",
         [](SetupOptions &o) {
             // SoundFile counts only together with kSoundWavFile; for another action the form
             // reports an empty file name, so the row must set both.
             o.SoundAction = kSoundWavFile;
             o.SoundFile = QStringLiteral("/sounds/point.wav");
         },
         [](Form &f) {
             return f.edtSoundFile->text() == QStringLiteral("/sounds/point.wav") && f.edtSoundFile->isEnabled() &&
                 f.btnSoundFile->isEnabled();
         },
         [](Form &f) {
             // Picking the wave entry writes the remembered file name into the edit, so the new
             // name has to be typed after the pick.
             choose(f.cmbSound, kSoundWavFile);
             f.edtSoundFile->setText(QStringLiteral("/sounds/point.wav"));
         }},
        {"Rubberband Width", [](SetupOptions &o) { o.RubberbandWidth = 3; },
         [](Form &f) { return f.seRubberbandWidth->value() == 3; }, [](Form &f) { f.seRubberbandWidth->setValue(3); }},
        {"Enable Tracing", [](SetupOptions &o) { o.EnableTrace = false; }, box(CONTROL(cbEnableTrace), false),
         click(BUTTON(f.cbEnableTrace))},
        {"Trace Resolution", [](SetupOptions &o) { o.TraceResolution = 2; },
         [](Form &f) { return f.cmbTraceResolution->currentIndex() == 2; },
         [](Form &f) { f.cmbTraceResolution->setCurrentIndex(2); }},
        {"Cursor Color Blue", [](SetupOptions &o) { o.CursorColor = true; },
         [](Form &f) { return f.grpCursorColor->checkedId() == 1; }, click(BUTTON(f.grpCursorColor->button(1)))},
        {"Line 1 Caption", [](SetupOptions &o) { o.ReportTitle1 = QStringLiteral("Job:"); },
         [](Form &f) { return f.edtTitle1->text() == QStringLiteral("Job:"); },
         [](Form &f) { f.edtTitle1->setText(QStringLiteral("Job:")); }},
        {"Line 2 Caption", [](SetupOptions &o) { o.ReportTitle2 = QStringLiteral("Site:"); },
         [](Form &f) { return f.edtTitle2->text() == QStringLiteral("Site:"); },
         [](Form &f) { f.edtTitle2->setText(QStringLiteral("Site:")); }},
        {"Line 3 Caption", [](SetupOptions &o) { o.ReportTitle3 = QStringLiteral("By:"); },
         [](Form &f) { return f.edtTitle3->text() == QStringLiteral("By:"); },
         [](Form &f) { f.edtTitle3->setText(QStringLiteral("By:")); }},
        {"Only Show Title Dialog for New Projects", [](SetupOptions &o) { o.OnlyShowTitleNew = true; },
         box(CONTROL(cbOnlyShowTitleNew), true), click(BUTTON(f.cbOnlyShowTitleNew))},
        {"Print Style Legend on 2nd Page", [](SetupOptions &o) { o.PrintStyle_2nd = true; },
         box(CONTROL(cbPrintStyle2nd), true), click(BUTTON(f.cbPrintStyle2nd))},
        {"Compress PDF Files", [](SetupOptions &o) { o.CompressPDF = true; }, box(CONTROL(cbCompressPDF), true),
         click(BUTTON(f.cbCompressPDF))},
        {"Suppress Scale Warnings", [](SetupOptions &o) { o.SuppressPrintScale = true; },
         box(CONTROL(cbSuppressScale), true), click(BUTTON(f.cbSuppressScale))},
        {"Theme", [](SetupOptions &o) { o.SetupTheme = 14; },
         [](Form &f) { return f.lbThemes->currentItem()->text() == QStringLiteral("Office 2013 Gray"); },
         [](Form &f) { f.lbThemes->setCurrentRow(0); }},
    };
#undef CONTROL
#undef BUTTON
}

// Adds a second, existing style-sets file, so that the row which changes the style file can pass
// the check OK makes for a missing file.
struct SetupFormFixture : SetupFixture
{
    QString otherStyleFile;
    void SetUp() override
    {
        // The base part comes first because it writes styleFile and loads the owner's style sets,
        // which the tests here take for granted.
        SetupFixture::SetUp();
        otherStyleFile = settings.dir.filePath(QStringLiteral("other/StyleSets.ini"));
        // The "other" folder does not exist yet; writeFileBytes creates it. The content equals the
        // first file's, so switching files changes the path and not the styles.
        writeFileBytes(otherStyleFile, kStyleFileBytes);
    }
};

} // namespace

// Checks the path from options to controls and back without showing the dialog, one option at a
// time.
TEST_F(SetupFormFixture, EveryOptionFilledShowsOnItsControlAndReadsBack)
{
    for (const OptionRow &row : optionRows(otherStyleFile)) {
        SCOPED_TRACE(row.name);
        SetupOptions options;
        options.StyleFile = options.InternalStyleFile = styleFile;
        row.change(options);
        // A new form in each round keeps one row's state out of the next. It is first filled with
        // defaults and then again with the row's options, so the second filling must replace
        // values already on the controls.
        auto form = filledForm(SetupOptions());
        form->setStyleFile(styleFile);
        form->setOptions(options);
        EXPECT_TRUE(row.shown(*form));
        // Compares all options, not just the row's own. In the "Style File" row this also shows
        // that StyleFile can differ from InternalStyleFile and both come back unmixed.
        EXPECT_EQ(form->options(), options);
    }
    // Stands after the loop because messages belongs to the fixture and collects over all rows,
    // including the one that turns FastMode off, which does bring up a message when a user does
    // it.
    EXPECT_TRUE(messages.asked.empty()) << "filling shows no message";
}

// Drives the whole run: RunSetup shows the form, the callback acts as the user, and ApplyOptions
// of the fake owner stores what arrives.
TEST_F(SetupFormFixture, EveryOptionTheUserChangesReachesTheOwnerAfterOK)
{
    for (const OptionRow &row : optionRows(otherStyleFile)) {
        SCOPED_TRACE(row.name);
        // ApplyOptions stored the previous row's result here. Without the reset the form would
        // open with that change in place, and a toggling click would start from the wrong state.
        owner.values = SetupOptions();
        // Cleared so that the assertion after the run speaks for this round and not for an earlier
        // one.
        owner.applied = false;
        SetupOptions expected;
        expected.StyleFile = expected.InternalStyleFile = styleFile;
        row.change(expected);
        // Registered before RunSetup, which does not return until the dialog closes. The callback
        // runs inside that call, so capturing row by reference is sound.
        whenModal<Form>([&](Form *form) {
            row.act(*form);
            form->btnOK->click();
        });
        EXPECT_EQ(RunSetup(owner), 1);
        // An assertion and not an expectation: if nothing was applied, owner.values still holds
        // the defaults and the comparison below would only mislead. It ends the whole test, not
        // just this row.
        ASSERT_TRUE(owner.applied);
        EXPECT_EQ(owner.values, expected);
        // The owner's SetStyleSetFile and SetWindowStyleFiles both overwrite this path, so the
        // "Style File" row can leave it at the other file, while the next row expects styleFile
        // again.
        owner.styles.StyleFile = styleFile;
    }
}

// The option is filled in as true and still reads back false, so a value from older settings
// cannot survive a pass through the form. isHidden reports the control's own hidden state, which
// is meaningful although the form is not shown.
TEST_F(SetupFormFixture, PrintingWithMetafilesIsAlwaysOff)
{
    SetupOptions options;
    options.PrintMetaFiles = true;
    auto form = filledForm(options);
    EXPECT_FALSE(form->options().PrintMetaFiles);
    EXPECT_TRUE(form->cbPrintMetaFiles->isHidden());
}

TEST_F(SetupFormFixture, SettersKeepTheirControlsWithinRange)
{
    auto form = filledForm(SetupOptions());
    // Starting from 2 tells ignoring from clamping: a clamp would turn 7 into 3 and 0 into 1,
    // whereas here both calls leave 2 standing.
    form->setRubberbandWidth(2);
    form->setRubberbandWidth(7);
    form->setRubberbandWidth(0);
    EXPECT_EQ(form->seRubberbandWidth->value(), 2) << "a width outside 1 to 3 is ignored";
    // Too large a value falls back to 1 and is not cut to the highest valid index, which is 2.
    form->setTraceResolution(5);
    EXPECT_EQ(form->cmbTraceResolution->currentIndex(), 1) << "a resolution above 2 becomes 1";
    // The list shows a substitute entry for this number, while SetupTheme keeps 16. Reading the
    // theme from the list's current row instead would silently change the setting when the user
    // just presses OK.
    form->setSetupTheme(16);
    EXPECT_EQ(form->lbThemes->currentItem()->text(), QStringLiteral("Windows 10"));
    EXPECT_EQ(form->SetupTheme, 16) << "the number itself stays until the user picks an entry";
    form->setEnableAcrobat(false);
    EXPECT_FALSE(form->rbUseAcrobat->isEnabled());
}

// Snap angle and snap grid exclude each other, with index 0 meaning none. The rule hangs on the
// user's pick, hence choose and not a bare setCurrentIndex.
TEST_F(SetupFormFixture, ChoosingASnapAngleClearsTheGridAndTheReverse)
{
    auto form = filledForm(SetupOptions());
    // A grid is set first so that there is something to clear: grid 2, then angle 1 puts the grid
    // at 0, then grid 4 puts the angle at 0.
    choose(form->cmbSnapGrid, 2);
    choose(form->cmbSnapAngle, 1);
    EXPECT_EQ(form->cmbSnapGrid->currentIndex(), 0);
    choose(form->cmbSnapGrid, 4);
    EXPECT_EQ(form->cmbSnapAngle->currentIndex(), 0);
    form->rbUseAcrobat->click();
    EXPECT_FALSE(form->rbUseVector->isChecked());
    form->rbUseVector->click();
    EXPECT_FALSE(form->rbUseAcrobat->isChecked());
}

TEST_F(SetupFormFixture, AWavFileIsRememberedWhileAnotherSoundIsChosen)
{
    SetupOptions options;
    options.SoundAction = kSoundWavFile;
    options.SoundFile = QStringLiteral("/sounds/a.wav");
    auto form = filledForm(options);
    // Typed over the filled name so that the last check can tell which one is kept: "b.wav" must
    // return, which shows that the edit's text is remembered and not the option the form was
    // filled with.
    form->edtSoundFile->setText(QStringLiteral("/sounds/b.wav"));
    // Leaving the wave entry empties the edit and disables the file button, yet the form must hold
    // on to the name it took out.
    choose(form->cmbSound, 1);
    EXPECT_EQ(form->edtSoundFile->text(), QString());
    EXPECT_FALSE(form->btnSoundFile->isEnabled());
    EXPECT_EQ(form->SoundFile(), QString()) << "only a wave file has a file";
    choose(form->cmbSound, kSoundWavFile);
    EXPECT_EQ(form->edtSoundFile->text(), QStringLiteral("/sounds/b.wav"));
}

// Replaces the sound backend with one that records command lines, so the test hears nothing and
// needs no sound program on the machine.
TEST_F(SetupFormFixture, TestPlaysTheChosenSoundThroughTheDesktop)
{
    const QString wav = settings.dir.filePath(QStringLiteral("point.wav"));
    // Four bytes are enough, since the recorder notes the player's command line and never decodes
    // the file.
    writeFileBytes(wav, QByteArray("RIFF"));
    // item is the entry's index in cmbSound, and played lists the command lines expected from one
    // click on the test button. An empty list means that nothing may start, not even a beep.
    struct Row
    {
        const char *name;
        int item;
        QString file;
        QStringList played;
    } rows[] = {
        {"no sound", 0, QString(), {}},
        {"asterisk", 1, QString(), {"canberra --id dialog-information"}},
        {"question", 2, QString(), {"canberra --id dialog-question"}},
        {"hand", 3, QString(), {"canberra --id dialog-error"}},
        {"exit", 4, QString(), {"canberra --id service-logout"}},
        {"start", 5, QString(), {"canberra --id service-login"}},
        {"exclamation", 6, QString(), {"canberra --id dialog-warning"}},
        {"default", 7, QString(), {"canberra --id bell"}},
        {"wave file", kSoundWavFile, wav, {"player " + wav}},
        {"wave file without a file", kSoundWavFile, QString(), {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QStringList played;
        shell::SoundBackend recorder;
        // Only two programs can be found, each under a short made-up name, so the result shows
        // which was picked: "canberra" for the desktop's named sounds and "player" for a wave
        // file.
        recorder.findProgram = [](const QString &program) {
            return program == QStringLiteral("canberra-gtk-play") ? QStringLiteral("canberra")
                : program == QStringLiteral("pw-play")            ? QStringLiteral("player")
                                                                  : QString();
        };
        // No sound file is ever found, so a named sound has to be requested by its id, as in
        // "canberra --id bell".
        recorder.findSoundFile = [](const QString &) { return QString(); };
        // Joins program and arguments with spaces, so "canberra" with "--id" and "bell" becomes
        // one entry. Returning true reports that the program started.
        recorder.start = [&played](const QString &program, const QStringList &arguments) {
            played << program + u' ' + arguments.join(u' ');
            return true;
        };
        // No row expects "beep", so an unwanted fall-back to it fails the row instead of passing
        // unnoticed.
        recorder.beep = [&played] { played << QStringLiteral("beep"); };
        const shell::SoundBackend previous = shell::SetSoundBackend(recorder);
        auto form = filledForm(SetupOptions());
        choose(form->cmbSound, row.item);
        // Set after the entry is chosen, because choosing rewrites the edit. For the rows without
        // a file this also makes sure the edit is empty.
        form->edtSoundFile->setText(row.file);
        form->btnTestSound->click();
        // The recorder refers to played, which lives only for this round, so the former backend
        // must be back before the round ends.
        shell::SetSoundBackend(previous);
        EXPECT_EQ(played, row.played);
    }
}

// The explanation belongs to a user's click on the shown form; filling the same value in, as the
// read-back test does, stays silent.
TEST_F(SetupFormFixture, UncheckingFastScanningWhileShownExplainsWhy)
{
    whenModal<Form>([&](Form *form) {
        // FastMode is on by default, so this one click unchecks it.
        form->cbFastMode->click();
        form->btnCancel->click();
    });
    EXPECT_EQ(RunSetup(owner), 2);
    // Must stop the test on a mismatch, since the lines below index the first message.
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].caption, QStringLiteral("Fast Comment Scanning"));
    EXPECT_TRUE(messages.asked[0].message.startsWith(QStringLiteral("When checked, Scribvane XL uses a faster comment "
                                                                    "selection method.")));
    EXPECT_TRUE(messages.asked[0].message.contains(QStringLiteral("Excel.\n\nBrennaveld recommends")));
}

TEST_F(SetupFormFixture, OkWithAMissingStyleFileStaysOpenUntilCorrected)
{
    // Starts at a value no dialog result here has, so an unchanged -1 would show that the callback
    // did not reach its end.
    int closedWith = -1;
    whenModal<Form>([&](Form *form) {
        // The folder "gone" is never created, so the path names a file that cannot exist.
        form->edtStyleFile->setText(settings.dir.filePath(QStringLiteral("gone/StyleSets.ini")));
        form->btnOK->click();
        EXPECT_TRUE(form->isVisible()) << "OK refused";
        // The wrong path stays in the edit; switching styles off is what lets the second OK
        // through. The file is therefore demanded only while styles are in use.
        form->cbUseStyles->click();
        form->btnOK->click();
        closedWith = form->result();
    });
    EXPECT_EQ(RunSetup(owner), 1);
    EXPECT_EQ(closedWith, 1);
    // Exactly one caption: the refused OK reports the file once and the accepted one adds nothing.
    EXPECT_EQ(captions(), QStringList({"Style File Error"}));
    EXPECT_EQ(messages.asked[0].message,
              QStringLiteral("Style file does not exist. Please correct before leaving Setup."));
}

TEST_F(SetupFormFixture, AnInvalidStyleFileIsReportedWhenTheDialogFirstShows)
{
    // Removed after SetUp has loaded the style sets, so the owner still holds styles and only the
    // path has become invalid.
    QFile::remove(styleFile);
    whenModal<Form>([&](Form *form) {
        // The warning must not move the user elsewhere; the dialog still opens on its first page.
        EXPECT_EQ(form->ActivePage(), SetupPage::Options);
        form->btnCancel->click();
    });
    EXPECT_EQ(RunSetup(owner), 2);
    ASSERT_EQ(captions(), QStringList({"Style File"}));
    EXPECT_EQ(messages.asked[0].message,
              QStringLiteral("Style file location is invalid. Please find the correct location for style file."));
    EXPECT_EQ(messages.asked[0].type, rtl::TMsgDlgType::mtWarning);
    EXPECT_EQ(messages.asked[0].defaultButton, rtl::mbOK) << "Return answers the warning";
}

TEST_F(SetupFormFixture, StylePagesAndControlsFollowTheStyleOptions)
{
    // The table amounts to three rules. The Styles page needs styles in use and, if they are
    // shared, write permission; the info panel needs only styles in use; the write check box
    // appears for shared styles in use. So "shared read only" hides the page but keeps the panel
    // and the check box.
    struct Row
    {
        const char *name;
        bool use, share, allow;
        bool stylesPage, info, allowShown;
    } rows[] = {
        {"styles not used", false, false, true, false, false, false},
        {"own styles", true, false, true, true, true, false},
        {"shared and writable", true, true, true, true, true, true},
        {"shared read only", true, true, false, false, true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SetupOptions options;
        options.UseStyles = row.use;
        options.ShareStyles = row.share;
        options.AllowWriting = row.allow;
        auto form = filledForm(options);
        // Casts the page to a tab index, so the values of SetupPage must follow the order of the
        // tabs.
        EXPECT_EQ(form->pager->isTabVisible(static_cast<int>(SetupPage::Styles)), row.stylesPage);
        // Set hidden or not, whichever page is shown now.
        EXPECT_EQ(!form->pnlStyleInfo->isHidden(), row.info);
        EXPECT_EQ(!form->cbShowStylePalette->isHidden(), row.info);
        EXPECT_EQ(!form->cbAutoHideStylePalette->isHidden(), row.info);
        EXPECT_EQ(!form->cbAllowWriting->isHidden(), row.allowShown);
    }
}

TEST_F(SetupFormFixture, HelpOpensTheActivePagesTopic)
{
    QList<int> opened;
    // The router is shared by all forms of the class and this one refers to the local list, so the
    // previous router is kept and put back after the run.
    const THelpRouter previous = TdlgAdvBaseNP::SetHelpRouter([&](const QString &, int context) { opened << context; });
    owner.setup.HelpFile = QStringLiteral("scribvane.chm");
    whenModal<Form>([](Form *form) {
        // The order matters: the numbers expected at the end pair off with these pages one by one,
        // from Options with 2100 to Themes with 5990.
        for (SetupPage page : {SetupPage::Options, SetupPage::Project, SetupPage::TakeoffWindow, SetupPage::Reports,
                               SetupPage::Styles, SetupPage::Themes}) {
            form->setActivePage(page);
            form->btnHelp->click();
        }
        form->btnCancel->click();
    });
    RunSetup(owner);
    TdlgAdvBaseNP::SetHelpRouter(previous);
    EXPECT_EQ(opened, QList<int>({2100, 2800, 2250, 2400, 2500, 5990}));
}

TEST_F(SetupFormFixture, TheButtonsStandInOneColumnWithASlotLeftFree)
{
    auto form = filledForm(SetupOptions());
    // Positions are read from a shown form, since Qt may leave the geometry of a form that was
    // never shown unsettled.
    form->show();
    // The size is checked only after a double click on the button panel, which must bring the form
    // to 600 by 392.
    QTest::mouseDClick(form->pnlButtons, Qt::LeftButton);
    EXPECT_EQ(form->size(), QSize(600, 392));
    // Counting from 0, slot k begins at (k + 1) * m + k * h. With h = 25 that gives 8 for OK, 41
    // for Cancel, 74 for the free slot, then 107, 140 and 173. Help is measured from the panel's
    // bottom edge instead.
    const int m = 8, h = form->btnHelp->height();
    EXPECT_EQ(form->btnOK->y(), m);
    EXPECT_EQ(form->btnCancel->y(), 2 * m + h);
    EXPECT_EQ(form->btnDefault->y(), 4 * m + 3 * h);
    EXPECT_EQ(form->btnBackup->y(), 5 * m + 4 * h);
    EXPECT_EQ(form->btnRestore->y(), 6 * m + 5 * h);
    EXPECT_EQ(form->btnHelp->y(), form->pnlButtons->height() - m - h);
    EXPECT_EQ(form->btnOK->x(), form->btnHelp->x());
    form->hide();
}

// Uses the base class directly: its Default button resets all pages, unlike the derived form,
// where that takes Alt.
TEST_F(SetupFormFixture, TheBaseFormsDefaultResetsEverythingAtOnce)
{
    TdlgAdvSetup_Base form;
    SetupOptions changed;
    changed.UseStyles = false;
    changed.ReportTitle3 = QStringLiteral("By:");
    changed.DefaultUnits = 2;
    changed.DefaultRoundUp = true;
    // Differs from SetupTheme on purpose. After the reset SetupTheme must equal this number, so
    // the theme returns to the caller's default and not to a fixed one.
    changed.DefaultTheme = 22;
    changed.SetupTheme = 14;
    form.setOptions(changed);
    // The changes above are spread over several pages while only Reports is active, so UseStyles
    // and the units coming back proves that the active page does not limit the reset.
    form.setActivePage(SetupPage::Reports);
    form.btnDefault->click();
    const SetupOptions after = form.options();
    EXPECT_TRUE(after.UseStyles);
    EXPECT_EQ(after.ReportTitle3, QStringLiteral("Estimator:"));
    EXPECT_EQ(after.DefaultUnits, 1);
    EXPECT_FALSE(after.DefaultRoundUp);
    EXPECT_EQ(after.SetupTheme, 22);
    EXPECT_TRUE(after.ShowRoundingToolbar) << "the 1920-pixel screen has room for both tool bars";
    EXPECT_TRUE(after.ShowSnapToolbar);
    EXPECT_EQ(form.cmbRounding->currentIndex(), 0);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Base Setup Dialog"));
}

TEST_F(SetupFormFixture, TheSoundFileButtonPutsTheChosenWaveFileInTheEdit)
{
    auto form = filledForm(SetupOptions());
    SetupFileRequest asked;
    // Stands in for the file dialog, which would block the test, and keeps the request so that its
    // suffix and filter can be checked.
    form->ChooseFile = [&](QWidget *, const SetupFileRequest &request) {
        asked = request;
        return QStringLiteral("/sounds/click.wav");
    };
    // The file button is enabled only for the wave entry; without this pick the click below would
    // do nothing.
    choose(form->cmbSound, kSoundWavFile);
    form->btnSoundFile->click();
    EXPECT_EQ(form->SoundFile(), QStringLiteral("/sounds/click.wav"));
    EXPECT_EQ(asked.defaultSuffix, QStringLiteral("WAV"));
    EXPECT_TRUE(asked.filter.startsWith(QStringLiteral("Wave Files(*.WAV")));
    // An empty name is how a cancelled choice is reported, and it must not overwrite the file
    // already in the edit.
    form->ChooseFile = [](QWidget *, const SetupFileRequest &) { return QString(); };
    form->btnSoundFile->click();
    EXPECT_EQ(form->SoundFile(), QStringLiteral("/sounds/click.wav")) << "a cancelled choice keeps the file";
}
