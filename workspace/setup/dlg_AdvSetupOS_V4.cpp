/*
 * Adds the on-screen controls to the pages of the base form and moves option values into and out
 * of them. The constructor builds page by page, and the later setters rely on those controls and
 * button groups being there. Check boxes that match a bool option are paired with it in
 * fOptionBoxes, while values that need a conversion or a range check are moved by hand in
 * setOptions and options. Radio button ids and list positions are themselves the stored values, so
 * the order in which entries are added must not change.
 */
#include "workspace/setup/dlg_AdvSetupOS_V4.h"

#include "workspace/FormLayout.h"
#include "workspace/takeoff/TakeoffController.h"
#include "workspace/takeoff/TakeoffSnap.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Inserts before the column's last item, so that item stays at the bottom: with four items the
// widget goes in at index 3. In an empty column the index is -1, which Qt treats as an append.
void addToColumn(QVBoxLayout *column, QWidget *w)
{
    column->insertWidget(column->count() - 1, w);
}

// The group starts with an empty layout; the callers fill it through addRadio, together with a
// QButtonGroup that supplies the ids.
TZavAdvGroupBox *radioGroup(const QString &caption)
{
    return MakeGroup(caption, nullptr, new QVBoxLayout);
}

QWidget *labelled(const QString &caption, QWidget *control)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    // Without the layout's default margins the row lines up with the plain widgets in the same
    // column. The stretch of 1 below gives the spare width to the control, not to the label.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TZavAdvLabel(caption));
    layout->addWidget(control, 1);
    return row;
}

QWidget *note(const QString &caption, const QString &text)
{
    auto *column = new QVBoxLayout;
    auto *label = new TZavAdvLabel(text);
    // The notes are several sentences long; unwrapped, each would be one line and force the page
    // wide.
    label->setWordWrap(true);
    column->addWidget(label);
    return MakeGroup(caption, nullptr, column);
}

} // namespace

// The base constructor has already made the pages and shared controls, such as btnDefaultStyleFile
// and the toolbar column, which the build methods extend. The build methods run here, before a
// caller can use setOptions, because the setters dereference the controls without a check.
TdlgAdvOSSetup_V4::TdlgAdvOSSetup_V4(QWidget *parent) : TdlgAdvSetup_Base(parent)
{
    setObjectName(QStringLiteral("dlgAdvOSSetup_V4"));
    setWindowTitle(QStringLiteral("Scribvane XL Setup"));
    ApplicationName = QStringLiteral("Scribvane XL");
    PosSaver->DefaultHeight = kDesignHeight;
    resize(kDesignWidth, kDesignHeight);
    btnDefaultStyleFile->setVisible(true);
    connect(btnDefaultStyleFile, &QPushButton::clicked, this, [this] {
        const QString candidate = DefaultStyleFile();
        QString mapped;
        if (OnMapRedirect)
            OnMapRedirect(candidate, mapped, this);
        edtStyleFile->setText(candidate);
        ApplyStyleFile();
    });
    buildOptions();
    buildProject();
    buildTakeoffWindow();
    buildReports();
}

void TdlgAdvOSSetup_V4::buildOptions()
{
    // Creates the box and records which option it stands for, but leaves placing it to the caller.
    auto box = [this](bool SetupOptions::*option, const QString &caption) {
        auto *b = new TZavAdvOfficeCheckBox(caption);
        fOptionBoxes.emplace_back(option, b);
        return b;
    };
    QVBoxLayout *column = pageColumn(SetupPage::Options, 1);
    cbSuppressAcrobat = box(&SetupOptions::SuppressAcrobat, QStringLiteral("Suppress Acrobat Messages"));
    cbScalePrompt = box(&SetupOptions::ScalePrompt, QStringLiteral("Prompt for Scale on Open Drawing"));
    cbSuppressAutoscale = box(&SetupOptions::SuppressAutoscale, QStringLiteral("Suppress Autoscale Messages"));
    cbMultiPreview = box(&SetupOptions::MultiPreview, QStringLiteral("Accept Multiple Drawings"));
    // Not paired in fOptionBoxes, because it shows the opposite of SuppressAcceptDrawing;
    // setOptions and options each negate it.
    cbAcceptSingle = new TZavAdvOfficeCheckBox(QStringLiteral("Accept Single Drawings"));
    for (QWidget *w : {cbSuppressAcrobat, cbScalePrompt, cbSuppressAutoscale, cbMultiPreview, cbAcceptSingle})
        addToColumn(column, w);
    rgChangedDrawings = radioGroup(QStringLiteral("Changed Drawings"));
    grpChangedDrawings = new QButtonGroup(this);
    // The ids follow the order of adding: 0 always saves, 1 prompts and 2 never saves. options
    // turns 0 into AlwaysSave, 1 into ShowSave, and 2 into neither.
    addRadio(rgChangedDrawings, grpChangedDrawings, QStringLiteral("Always Save"));
    addRadio(rgChangedDrawings, grpChangedDrawings, QStringLiteral("Prompt to Save"));
    addRadio(rgChangedDrawings, grpChangedDrawings, QStringLiteral("Never Save"));
    // One button has to be checked from the start, since setAlwaysSave and setShowSave work out
    // the next choice from the id checked now.
    grpChangedDrawings->button(kChangedDrawingsDesignItem)->setChecked(true);
    addToColumn(column, rgChangedDrawings);
    rbUseVector = new TZavAdvOfficeRadioButton(QStringLiteral("Use Vector"));
    rbUseAcrobat = new TZavAdvOfficeRadioButton(QStringLiteral("Use Acrobat"));
    // The two exclude each other only when the user picks one: the owner may set neither.
    for (QRadioButton *radio : {static_cast<QRadioButton *>(rbUseVector), static_cast<QRadioButton *>(rbUseAcrobat)}) {
        // Qt makes radio buttons with the same parent exclusive by default and then ignores an
        // attempt to uncheck the checked one, so setOptions could not turn both off.
        radio->setAutoExclusive(false);
        addToColumn(column, radio);
    }
    // A click picks its choice and clears the other; a click on the choice already picked keeps
    // it, as on any radio button (left to itself, a radio button that is not exclusive would clear).
    auto pick = [](QRadioButton *chosen, QRadioButton *other) {
        chosen->setChecked(true);
        other->setChecked(false);
    };
    // The clicked signal comes from the user's click and not from setChecked, so filling the form
    // does not run pick.
    connect(rbUseVector, &QRadioButton::clicked, this, [this, pick] { pick(rbUseVector, rbUseAcrobat); });
    connect(rbUseAcrobat, &QRadioButton::clicked, this, [this, pick] { pick(rbUseAcrobat, rbUseVector); });
}

void TdlgAdvOSSetup_V4::buildProject()
{
    auto *cad = new QVBoxLayout;
    // Unlike the box helpers of the other pages, this one also places the box, since all three go
    // into the CAD group. They are independent options and may be checked together.
    auto box = [this, cad](bool SetupOptions::*option, const QString &caption) {
        auto *b = new TZavAdvOfficeCheckBox(caption);
        fOptionBoxes.emplace_back(option, b);
        cad->addWidget(b);
        return b;
    };
    cbCADColor = box(&SetupOptions::DefaultCADColor, QStringLiteral("Color"));
    cbCADThickLines = box(&SetupOptions::DefaultCADThickLines, QStringLiteral("Thick Lines"));
    cbCADBonW = box(&SetupOptions::DefaultCADBonW, QStringLiteral("Black on White"));
    addToColumn(pageColumn(SetupPage::Project, 0), MakeGroup(QStringLiteral("CAD"), nullptr, cad));
}

void TdlgAdvOSSetup_V4::buildTakeoffWindow()
{
    auto box = [this](bool SetupOptions::*option, const QString &caption) {
        auto *b = new TZavAdvOfficeCheckBox(caption);
        fOptionBoxes.emplace_back(option, b);
        return b;
    };
    cbViewToolbar = box(&SetupOptions::ShowViewToolbar, QStringLiteral("Show View Toolbar"));
    toolbarsColumn->addWidget(cbViewToolbar);
    addRadio(rgTakeoff, grpTakeoff, QStringLiteral("Show Selected Cells"));

    QVBoxLayout *column = pageColumn(SetupPage::TakeoffWindow, 1);
    rgCursorStyle = radioGroup(QStringLiteral("Cursor Style"));
    grpCursorStyle = new QButtonGroup(this);
    // The button ids 0 to 2 are the CursorStyle values, so these captions must keep their order.
    for (const char *caption : {"Box Cross", "Shadow Cross", "Thin Cross"})
        addRadio(rgCursorStyle, grpCursorStyle, QString::fromLatin1(caption));
    // Thin Cross is also what setCursorStyle falls back to for a number outside 0 to 2.
    grpCursorStyle->button(2)->setChecked(true);
    addToColumn(column, rgCursorStyle);
    cbShowLayerList = box(&SetupOptions::ShowLayerPanel, QStringLiteral("Show Layer List"));
    addToColumn(column, cbShowLayerList);

    auto *snap = new QGridLayout;
    cmbSnapAngle = new TZavAdvComboBox;
    cmbSnapAngle->addItems(TakeoffController::SnapAngleItems());
    cmbSnapGrid = new TZavAdvComboBox;
    // The grid names are the architectural ones whatever the drawing uses; only the position in
    // the list is stored.
    cmbSnapGrid->addItems(SnapGridNames(kUnitsArchitectural));
    snap->addWidget(new TZavAdvLabel(QStringLiteral("Angle:")), 0, 0);
    snap->addWidget(cmbSnapAngle, 0, 1);
    snap->addWidget(new TZavAdvLabel(QStringLiteral("Grid:")), 1, 0);
    snap->addWidget(cmbSnapGrid, 1, 1);
    addToColumn(column, MakeGroup(QStringLiteral("Snap"), nullptr, snap));
    // Angle and grid snapping exclude each other when the user picks one. With grid entry 3 set,
    // choosing angle entry 2 puts the grid back to 0, while choosing angle entry 0 leaves the grid
    // alone. The activated signal is not sent for setCurrentIndex, so the two handlers do not
    // trigger each other, and loading options does not run them.
    connect(cmbSnapAngle, &QComboBox::activated, this, [this](int item) {
        if (item > 0)
            cmbSnapGrid->setCurrentIndex(0);
    });
    connect(cmbSnapGrid, &QComboBox::activated, this, [this](int item) {
        if (item > 0)
            cmbSnapAngle->setCurrentIndex(0);
    });
    cbAutoScroll = box(&SetupOptions::EnableAutoScroll, QStringLiteral("Enable Auto Scroll"));
    addToColumn(column, cbAutoScroll);

    auto *sound = new QGridLayout;
    cmbSound = new TZavAdvComboBox;
    cmbSound->addItems(SoundEntries());
    edtSoundFile = new TZavAdvEdit;
    btnSoundFile = new TZavAdvGlowButton(QStringLiteral("..."));
    btnSoundFile->setFixedWidth(25);
    btnTestSound = new TZavAdvGlowButton(QStringLiteral("Test"));
    sound->addWidget(cmbSound, 0, 0);
    sound->addWidget(btnTestSound, 0, 1, 1, 2);
    sound->addWidget(edtSoundFile, 1, 0, 1, 2);
    sound->addWidget(btnSoundFile, 1, 2);
    addToColumn(column, MakeGroup(QStringLiteral("Sound"), nullptr, sound));
    connect(cmbSound, &QComboBox::activated, this, [this](int item) { SoundChosen(item); });
    connect(btnTestSound, &QPushButton::clicked, this, [this] { TestSoundClick(); });
    connect(btnSoundFile, &QPushButton::clicked, this, [this] { BrowseSoundFileClick(); });

    auto *rubberband = new QVBoxLayout;
    seRubberbandWidth = new TZavAdvSpinEdit;
    // The same limits as in setRubberbandWidth; both have to change together.
    seRubberbandWidth->setRange(1, 3);
    rubberband->addWidget(labelled(QStringLiteral("Line Width:"), seRubberbandWidth));
    addToColumn(column, MakeGroup(QStringLiteral("Rubberband"), nullptr, rubberband));
    cbEnableTrace = box(&SetupOptions::EnableTrace, QStringLiteral("Enable Tracing"));
    cmbTraceResolution = new TZavAdvComboBox;
    // The option holds the position, not the length: 0 is 0.05 in, 1 is 0.1 in and 2 is 0.2 in.
    cmbTraceResolution->addItems({QStringLiteral("0.05 in"), QStringLiteral("0.1 in"), QStringLiteral("0.2 in")});
    cmbTraceResolution->setCurrentIndex(1);
    addToColumn(column, cbEnableTrace);
    addToColumn(column, labelled(QStringLiteral("Trace Resolution:"), cmbTraceResolution));
    rgCursorColor = radioGroup(QStringLiteral("Cursor Color"));
    grpCursorColor = new QButtonGroup(this);
    // Red gets id 0 and Blue id 1, so CursorColor is true for blue.
    addRadio(rgCursorColor, grpCursorColor, QStringLiteral("Red"))->setChecked(true);
    addRadio(rgCursorColor, grpCursorColor, QStringLiteral("Blue"));
    addToColumn(column, rgCursorColor);
    // Needs the list, the edit and the browse button made above; it matches the edit and the
    // button to the list's first state before any options arrive.
    updateSoundControls();
}

void TdlgAdvOSSetup_V4::buildReports()
{
    cbCompressPDF->setText(QStringLiteral("Compress PDF Files"));
    QVBoxLayout *left = pageColumn(SetupPage::Reports, 0);
    cbSuppressScale = new TZavAdvOfficeCheckBox(QStringLiteral("Suppress Scale Warnings"));
    fOptionBoxes.emplace_back(&SetupOptions::SuppressPrintScale, cbSuppressScale);
    addToColumn(left, cbSuppressScale);
    seDecimalPlaces = new TZavAdvSpinEdit;
    // The number of places and the separator are not part of SetupOptions. They travel through
    // restoreNumberFormat and saveNumberFormat instead, so setOptions leaves them as they are.
    seDecimalPlaces->setRange(0, 4);
    seDecimalPlaces->setValue(2);
    cmbDecimalSeparator = new TZavAdvComboBox;
    cmbDecimalSeparator->addItems({QStringLiteral("Default"), QStringLiteral("."), QStringLiteral(",")});
    cmbDecimalSeparator->setCurrentIndex(0);
    addToColumn(left, labelled(QStringLiteral("Decimal Places:"), seDecimalPlaces));
    addToColumn(left, labelled(QStringLiteral("Decimal Separator:"), cmbDecimalSeparator));
    QVBoxLayout *right = pageColumn(SetupPage::Reports, 1);
    addToColumn(right,
                note(QStringLiteral("Project Settings"),
                     QStringLiteral("These values define the initial settings when a project is created. To "
                                    "change the settings of the current project, without affecting these "
                                    "settings, use the Project/Drawing Manager.")));
    addToColumn(right,
                note(QStringLiteral("Program Settings"),
                     QStringLiteral("These settings are defined at the program level. They can not be modified "
                                    "on a project basis.")));
}

// Fills the controls that need a conversion or a range check, then lets the base class take the
// same options. A new option that is not paired in fOptionBoxes needs a line here and its reverse
// in options.
void TdlgAdvOSSetup_V4::setOptions(const SetupOptions &o)
{
    cbShowLayerList->setChecked(o.ShowLayerPanel);
    rbUseAcrobat->setChecked(o.UseAcrobat);
    rbUseVector->setChecked(o.UseVector);
    setSoundAction(o.SoundAction);
    setSoundFile(o.SoundFile);
    setRubberbandWidth(o.RubberbandWidth);
    setTraceResolution(o.TraceResolution);
    grpCursorColor->button(o.CursorColor ? 1 : 0)->setChecked(true);
    // Two flags share one radio group, so each setter passes the id checked now along with its
    // flag to work out the next one. ShowSave therefore starts from the choice AlwaysSave has just
    // made.
    setAlwaysSave(o.AlwaysSave);
    setShowSave(o.ShowSave);
    setCursorStyle(o.CursorStyle);
    cbAcceptSingle->setChecked(!o.SuppressAcceptDrawing);
    setSnapAngle(o.SnapAngle);
    setSnapGrid(o.SnapGrid);
    TdlgAdvSetup_Base::setOptions(o);
}

SetupOptions TdlgAdvOSSetup_V4::options() const
{
    // The base class answers first, and the lines below overwrite the fields whose controls belong
    // to this form.
    SetupOptions o = TdlgAdvSetup_Base::options();
    o.UseAcrobat = rbUseAcrobat->isChecked();
    o.UseVector = rbUseVector->isChecked();
    o.SoundAction = cmbSound->currentIndex();
    // Empty unless the list stands on the wave file entry, so a file remembered for later is not
    // handed to the owner.
    o.SoundFile = SoundFile();
    o.RubberbandWidth = seRubberbandWidth->value();
    o.TraceResolution = cmbTraceResolution->currentIndex();
    o.CursorColor = grpCursorColor->checkedId() == 1;
    o.AlwaysSave = grpChangedDrawings->checkedId() == 0;
    o.ShowSave = grpChangedDrawings->checkedId() == 1;
    o.CursorStyle = grpCursorStyle->checkedId();
    o.SuppressAcceptDrawing = !cbAcceptSingle->isChecked();
    o.SnapAngle = cmbSnapAngle->currentIndex();
    o.SnapGrid = cmbSnapGrid->currentIndex();
    return o;
}

void TdlgAdvOSSetup_V4::setAlwaysSave(bool value)
{
    grpChangedDrawings->button(ChangedDrawingsAfterAlwaysSave(grpChangedDrawings->checkedId(), value))
        ->setChecked(true);
}

void TdlgAdvOSSetup_V4::setShowSave(bool value)
{
    grpChangedDrawings->button(ChangedDrawingsAfterShowSave(grpChangedDrawings->checkedId(), value))->setChecked(true);
}

void TdlgAdvOSSetup_V4::setCursorStyle(int value)
{
    grpCursorStyle->button(value >= 0 && value <= 2 ? value : 2)->setChecked(true);
}

void TdlgAdvOSSetup_V4::setSnapAngle(int value)
{
    // A stored position that the list does not have becomes entry 0; passed on as it is, -1 would
    // leave the combo box with no selection.
    cmbSnapAngle->setCurrentIndex(value >= 0 && value < cmbSnapAngle->count() ? value : 0);
}

void TdlgAdvOSSetup_V4::setSnapGrid(int value)
{
    cmbSnapGrid->setCurrentIndex(value >= 0 && value < cmbSnapGrid->count() ? value : 0);
}

void TdlgAdvOSSetup_V4::setRubberbandWidth(int value)
{
    // A width outside 1 to 3 is ignored and the current one stays. Without the check the spin box
    // would clamp it, turning 5 into 3.
    if (value >= 1 && value <= 3)
        seRubberbandWidth->setValue(value);
}

void TdlgAdvOSSetup_V4::setTraceResolution(int value)
{
    // Anything but 0 to 2 becomes 1, the entry the list also starts on.
    cmbTraceResolution->setCurrentIndex(value >= 0 && value <= 2 ? value : 1);
}
