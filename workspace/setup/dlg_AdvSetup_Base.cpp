/*
 * Builds the setup dialog's tabbed pages and button column, and carries a SetupOptions into the
 * controls and back out. The constructor runs buildPages first, because buildButtons places its
 * buttons in a panel made there. setOptions fills the controls, the user changes them and options
 * gathers the result; plain on/off flags travel through the fOptionBoxes pairs, the other values
 * line by line. The first activation selects the Options page, settles which style controls show
 * and then grows the window to fit. Button positions are computed by hand and redone when the
 * dialog or the button panel is resized.
 */
#include "workspace/setup/dlg_AdvSetup_Base.h"

#include "dialogs/SelectColorDlg.h"
#include "dialogs/ZavAdvMessageDlg.h"
#include "platform/shell/ScreenMetrics.h"
#include "platform/shell/WindowFit.h"
#include "workspace/FormLayout.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace {

TZavAdvGlowButton *columnButton(const QString &caption, QWidget *parent)
{
    // The size is fixed because layoutButtons takes btnHelp's size as the measure for the whole
    // column, so a change here moves each slot.
    auto *button = new TZavAdvGlowButton(caption, parent);
    button->setFixedSize(72, 33);
    return button;
}

// The default for ChooseFile. A cancelled dialog and an empty selection both come back as an empty
// string, which BrowseStyleFileClick takes as "leave everything as it is".
QString platformChooseFile(QWidget *parent, const SetupFileRequest &request)
{
    QFileDialog dialog(parent, request.caption, request.folder, request.filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}

const QString kProjectNote = QStringLiteral(
    "These values define the initial settings when a project is created. To change the settings of the current "
    "project, without affecting these settings, use the project/drawing manager.");

} // namespace

TdlgAdvSetup_Base::TdlgAdvSetup_Base(QWidget *parent) : TdlgAdvBaseNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvSetup_Base"));
    setWindowTitle(QStringLiteral("Base Setup Dialog"));
    HelpContext = 2000;
    resize(kDesignWidth, kDesignHeight);
    PosSaver->DefaultWidth = kDesignWidth;
    PosSaver->DefaultHeight = kDesignHeight;
    ChooseFile = platformChooseFile;
    AdvMessage = new TZavAdvMessageDlg(this);

    // The order matters: buildPages creates pnlButtons, which buildButtons fills, and it creates
    // cmbRounding, grpUnits and lbThemes, which the lines below use. DefaultUnits can be read at
    // once because buildPages checks the first units button.
    buildPages();
    buildButtons();
    // The rounding choices follow the units shown; the Themes list is filled once.
    cmbRounding->LoadList(DefaultUnits());
    for (const SetupThemeEntry &theme : SetupThemes())
        lbThemes->addItem(QString::fromLatin1(theme.name));
    // Connected after the list is filled, so filling it cannot write to SetupTheme. The row is an
    // index into SetupThemes() while SetupTheme holds the entry's number; row -1, which Qt reports
    // when nothing is current, leaves the number alone.
    connect(lbThemes, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < static_cast<int>(SetupThemes().size()))
            SetupTheme = SetupThemes()[row].number;
    });
}

TdlgAdvSetup_Base::~TdlgAdvSetup_Base()
{
    SetupTheme = 0;
    // pnlButtons is a child widget that QWidget's own destructor deletes later, after this class's
    // part of the object is gone. Taking the filter off here ends the panel's events to this
    // object before that.
    pnlButtons->removeEventFilter(this);
}

namespace {
// The widest the style file's path makes its box.
constexpr int kMostStyleFileWidth = 460;
} // namespace

TZavAdvOfficeRadioButton *TdlgAdvSetup_Base::addRadio(TZavAdvGroupBox *group, QButtonGroup *buttons,
                                                      const QString &caption)
{
    auto *radio = new TZavAdvOfficeRadioButton(caption);
    // The id is the number of buttons already in the group, so ids run 0, 1, 2 in the order added.
    // The rest of the class reads them as item numbers, for instance 0 for "On" and 1 for "Off" in
    // grpDualScales, so reordering the addRadio calls changes what a stored option means.
    buttons->addButton(radio, static_cast<int>(buttons->buttons().size()));
    // Needs a group whose first child widget carries the layout for its contents; the groups
    // passed here come from MakeGroup with a layout given.
    group->findChild<QWidget *>()->layout()->addWidget(radio);
    return radio;
}

QVBoxLayout *TdlgAdvSetup_Base::pageColumn(SetupPage page, int column) const
{
    // Both lookups are range-checked only by Qt's debug assertions: column must be 0 or 1, and
    // page must be one of the tabs buildPages has made.
    return fColumns.at(static_cast<int>(page)).at(column);
}

void TdlgAdvSetup_Base::buildPages()
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(4, 4, 4, 4);
    ClientArea(pnlDlgMain, row);
    pager = new QTabWidget;
    row->addWidget(pager, 1);
    pnlButtons = new QWidget;
    pnlButtons->setFixedWidth(88);
    row->addWidget(pnlButtons);

    // The captions must stay in the order of SetupPage, because a page's enum value is used
    // directly as its tab index and as its index in fColumns.
    for (const char *caption : {"Options", "Project", "Takeoff Window", "Reports", "Styles", "Themes", "Debug"}) {
        auto *page = new QWidget;
        auto *columns = new QHBoxLayout(page);
        QList<QVBoxLayout *> pair;
        for (int i = 0; i < 2; ++i) {
            auto *column = new QVBoxLayout;
            // The stretch stays the last item of the column and pushes the controls to the top.
            column->addStretch(1);
            columns->addLayout(column, 1);
            pair.append(column);
        }
        fColumns.append(pair);
        pager->addTab(page, QString::fromLatin1(caption));
    }
    // The tab is hidden rather than left out, so tab indexes still match the SetupPage values.
    pager->setTabVisible(static_cast<int>(SetupPage::Debug), false);
    auto add = [this](SetupPage page, int column, QWidget *w) {
        QVBoxLayout *c = pageColumn(page, column);
        // Inserting at count - 1 puts the widget just above the trailing stretch. In a fresh
        // column the count is 1, so the first widget goes to 0; the count is then 2 and the next
        // goes to 1, which keeps the order of the calls.
        c->insertWidget(c->count() - 1, w);
    };
    // Creates a check box and ties it to one bool member of SetupOptions. setOptions and options
    // loop over these pairs, so a flag made here needs no line of its own in either. Boxes with
    // further effects or a fixed value, such as cbUseStyles and cbPrintMetaFiles, are made without
    // it and handled separately.
    auto box = [this](bool SetupOptions::*option, const QString &caption) {
        auto *b = new TZavAdvOfficeCheckBox(caption);
        fOptionBoxes.emplace_back(option, b);
        return b;
    };

    cbAutoConvert = box(&SetupOptions::AutomaticV5Conversion, QStringLiteral("Automatic V5 Conversion"));
    cbAutoUpdate = box(&SetupOptions::AutoUpdate, QStringLiteral("Automatic Update Check"));
    cbFastMode = box(&SetupOptions::FastMode, QStringLiteral("Fast Comment Scanning"));
    cbFastMode->setToolTip(QStringLiteral("Enable faster comment scanning. Turn off if getting run-time error 1004."));
    cbUseStyles = new TZavAdvOfficeCheckBox(QStringLiteral("Use Styles"));
    for (QWidget *w : {static_cast<QWidget *>(cbAutoConvert), static_cast<QWidget *>(cbAutoUpdate),
                       static_cast<QWidget *>(cbFastMode), static_cast<QWidget *>(cbUseStyles)})
        add(SetupPage::Options, 0, w);
    pnlStyleInfo = new QWidget;
    auto *styleInfo = new QVBoxLayout(pnlStyleInfo);
    styleInfo->setContentsMargins(0, 0, 0, 0);
    cbShareStyles = new TZavAdvOfficeCheckBox(QStringLiteral("Share Styles"));
    cbAllowWriting = box(&SetupOptions::AllowWriting, QStringLiteral("Allow Writing"));
    auto *fileRow = new QHBoxLayout;
    gbStyleFile = MakeGroup(QStringLiteral("Style File"), nullptr, fileRow);
    edtStyleFile = new TZavAdvEdit;
    btnBrowseStyleFile = new TZavAdvGlowButton(QStringLiteral("..."));
    btnBrowseStyleFile->setFixedWidth(25);
    btnDefaultStyleFile = new TZavAdvGlowButton(QStringLiteral("Default"));
    btnDefaultStyleFile->setVisible(false);
    fileRow->addWidget(edtStyleFile, 1);
    // The path shows whole where the screen allows, not only its last folder.
    connect(edtStyleFile, &QLineEdit::textChanged, this, [this](const QString &path) {
        const int wanted = edtStyleFile->fontMetrics().horizontalAdvance(path) + 16;
        // The box asks for the text's width plus 16 pixels, up to the cap: a path 300 pixels wide
        // gives a minimum of 316, one of 600 gives 460. The tooltip carries the full path when the
        // box cannot.
        edtStyleFile->setMinimumWidth(std::min(wanted, kMostStyleFileWidth));
        edtStyleFile->setToolTip(path);
        edtStyleFile->setCursorPosition(0);
    });
    fileRow->addWidget(btnBrowseStyleFile);
    fileRow->addSpacing(16);
    fileRow->addWidget(btnDefaultStyleFile);
    styleInfo->addWidget(cbShareStyles);
    styleInfo->addWidget(cbAllowWriting);
    styleInfo->addWidget(gbStyleFile);
    add(SetupPage::Options, 0, pnlStyleInfo);

    cbUseDualScales = new TZavAdvOfficeCheckBox(QStringLiteral("Use Dual Scales"));
    rgDualScales = MakeGroup(QStringLiteral("Dual Scales"), nullptr, new QVBoxLayout);
    grpDualScales = new QButtonGroup(this);
    addRadio(rgDualScales, grpDualScales, QStringLiteral("On"));
    addRadio(rgDualScales, grpDualScales, QStringLiteral("Off"))->setChecked(true);
    rgDualScales->setEnabled(false);
    auto *rounding = new QHBoxLayout;
    auto *roundingRow = new QWidget;
    roundingRow->setLayout(rounding);
    rounding->setContentsMargins(0, 0, 0, 0);
    cmbRounding = new TZavAdvRoundingCombo;
    cmbRounding->setToolTip(QStringLiteral("Select Length Rounding"));
    rounding->addWidget(new TZavAdvLabel(QStringLiteral("Length Rounding:")));
    rounding->addWidget(cmbRounding, 1);
    cbRoundUp = box(&SetupOptions::DefaultRoundUp, QStringLiteral("Round Up"));
    rgUnits = MakeGroup(QStringLiteral("Default Units"), nullptr, new QVBoxLayout);
    grpUnits = new QButtonGroup(this);
    addRadio(rgUnits, grpUnits, QStringLiteral("English Architectural"))->setChecked(true);
    addRadio(rgUnits, grpUnits, QStringLiteral("English Engineering"));
    addRadio(rgUnits, grpUnits, QStringLiteral("Metric"));
    for (QWidget *w : {static_cast<QWidget *>(cbUseDualScales), static_cast<QWidget *>(rgDualScales), roundingRow,
                       static_cast<QWidget *>(cbRoundUp)})
        add(SetupPage::Project, 0, w);
    add(SetupPage::Project, 1, rgUnits);
    auto *note = new QVBoxLayout;
    auto *noteText = new TZavAdvLabel(kProjectNote);
    noteText->setWordWrap(true);
    note->addWidget(noteText);
    add(SetupPage::Project, 1, MakeGroup(QStringLiteral("Note"), nullptr, note));

    cbShowStylePalette = box(&SetupOptions::ShowStylePanel, QStringLiteral("Show Style Palette"));
    cbAutoHideStylePalette = box(&SetupOptions::AutoHideStylePanel, QStringLiteral("Auto Hide Style Palette"));
    toolbarsColumn = new QVBoxLayout;
    gbToolbars = MakeGroup(QStringLiteral("Toolbars"), nullptr, toolbarsColumn);
    cbRoundingToolbar = box(&SetupOptions::ShowRoundingToolbar, QStringLiteral("Show Rounding Toolbar"));
    cbSnapToolbar = box(&SetupOptions::ShowSnapToolbar, QStringLiteral("Show Snap Toolbar"));
    toolbarsColumn->addWidget(cbRoundingToolbar);
    toolbarsColumn->addWidget(cbSnapToolbar);
    rgTakeoff = MakeGroup(QStringLiteral("Takeoff"), nullptr, new QVBoxLayout);
    grpTakeoff = new QButtonGroup(this);
    addRadio(rgTakeoff, grpTakeoff, QStringLiteral("Show Current Cell"));
    addRadio(rgTakeoff, grpTakeoff, QStringLiteral("Show All Cells"))->setChecked(true);
    btnEditShortcuts = new TZavAdvGlowButton(QStringLiteral("Edit Shortcuts"));
    btnEditShortcuts->setProperty("HelpContext", 2395);
    auto *colourRow = new QWidget;
    auto *colour = new QHBoxLayout(colourRow);
    colour->setContentsMargins(0, 0, 0, 0);
    clSelectionColor = new TZavAdvColorLookup;
    colour->addWidget(new TZavAdvLabel(QStringLiteral("Selection Color")));
    colour->addWidget(clSelectionColor, 1);
    for (QWidget *w : {static_cast<QWidget *>(cbShowStylePalette), static_cast<QWidget *>(cbAutoHideStylePalette),
                       static_cast<QWidget *>(gbToolbars), static_cast<QWidget *>(rgTakeoff)})
        add(SetupPage::TakeoffWindow, 0, w);
    add(SetupPage::TakeoffWindow, 0, btnEditShortcuts);
    add(SetupPage::TakeoffWindow, 0, colourRow);

    auto *titles = new QGridLayout;
    edtTitle1 = new TZavAdvEdit;
    edtTitle2 = new TZavAdvEdit;
    edtTitle3 = new TZavAdvEdit;
    int line = 0;
    for (TZavAdvEdit *edit : {edtTitle1, edtTitle2, edtTitle3}) {
        titles->addWidget(new TZavAdvLabel(QStringLiteral("Line %1 Caption:").arg(line + 1)), line, 0);
        titles->addWidget(edit, line, 1);
        ++line;
    }
    add(SetupPage::Reports, 0, MakeGroup(QStringLiteral("Report Title Block"), nullptr, titles));
    cbOnlyShowTitleNew =
        box(&SetupOptions::OnlyShowTitleNew, QStringLiteral("Only Show Title Dialog for New Projects"));
    cbPrintStyle2nd = box(&SetupOptions::PrintStyle_2nd, QStringLiteral("Print Style Legend on 2nd Page"));
    cbCompressPDF = box(&SetupOptions::CompressPDF, QStringLiteral("Compress PDF files"));
    cbPrintMetaFiles = new TZavAdvOfficeCheckBox(QStringLiteral("Print Using Metafiles"));
    cbPrintMetaFiles->setVisible(false);
    for (QWidget *w : {cbOnlyShowTitleNew, cbPrintStyle2nd, cbCompressPDF, cbPrintMetaFiles})
        add(SetupPage::Reports, 0, w);

    frmStyleSet = new TfrmAdvStyleSet;
    auto *stylesRow = pageColumn(SetupPage::Styles, 0);
    // Goes in front of the column's stretch with a stretch factor of its own, so the style editor
    // shares the page's height instead of staying at its hint.
    stylesRow->insertWidget(0, frmStyleSet, 1, Qt::AlignHCenter);
    lbThemes = new QListWidget;
    add(SetupPage::Themes, 0, lbThemes);

    // The clicked signal comes from the user and not from setChecked, so code that sets these
    // style boxes must call UpdateStyleControls itself, as setUseStyles and setShareStyles do.
    connect(cbUseStyles, &QCheckBox::clicked, this, [this] { UpdateStyleControls(false); });
    connect(cbShareStyles, &QCheckBox::clicked, this, [this](bool checked) {
        // Turning sharing on starts without write permission, so the refresh below hides the
        // Styles tab until the user also ticks "Allow Writing".
        if (checked)
            cbAllowWriting->setChecked(false);
        UpdateStyleControls(false);
    });
    connect(cbAllowWriting, &QCheckBox::clicked, this, [this] { UpdateStyleControls(false); });
    // Unlike clicked, toggled also fires when setOptions changes the box, which is why
    // fastModeToggled checks whether the dialog is visible.
    connect(cbFastMode, &QCheckBox::toggled, this, [this](bool checked) { fastModeToggled(checked); });
    connect(cbUseDualScales, &QCheckBox::toggled, rgDualScales, &QWidget::setEnabled);
    connect(grpUnits, &QButtonGroup::idClicked, this, [this] { unitsClicked(); });
    connect(btnBrowseStyleFile, &QPushButton::clicked, this, [this] { BrowseStyleFileClick(); });
    connect(btnEditShortcuts, &QPushButton::clicked, this, [this] {
        if (OnEditMenuShortcuts)
            OnEditMenuShortcuts(this);
    });
    // Connected last on purpose. Adding the first tab already makes it current and emits
    // currentChanged, and pageChanged uses btnBackup and btnRestore, which exist only after
    // buildButtons.
    connect(pager, &QTabWidget::currentChanged, this, [this](int index) { pageChanged(index); });
}

void TdlgAdvSetup_Base::buildButtons()
{
    // OK and Cancel come from the base dialog. They move into the panel because layoutButtons
    // works in the panel's coordinates.
    btnOK->setParent(pnlButtons);
    btnCancel->setParent(pnlButtons);
    // OK is checked before the dialog closes.
    btnOK->ModalResult = 0;
    setTabOrder(btnOK, btnCancel);
    btnDefault = columnButton(QStringLiteral("Default"), pnlButtons);
    btnDefault->setToolTip(QStringLiteral("Change to default settings"));
    btnDefault->setProperty("HelpContext", 2600);
    btnBackup = columnButton(QStringLiteral("Backup"), pnlButtons);
    btnRestore = columnButton(QStringLiteral("Restore"), pnlButtons);
    btnRec = columnButton(QStringLiteral("Rec."), pnlButtons);
    btnRec->setVisible(false);
    btnHelp = columnButton(QStringLiteral("Help"), pnlButtons);
    // Backup and Restore act on the style sets only, so pageChanged shows them while the Styles
    // page is current and hides them again on the others.
    btnBackup->setVisible(false);
    btnRestore->setVisible(false);
    // Installed once all the buttons exist, since a resize of the panel leads to layoutButtons,
    // which reads btnHelp and moves the rest.
    pnlButtons->installEventFilter(this);

    connect(btnOK, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(btnDefault, &QPushButton::clicked, this, [this] { DefaultClick(); });
    connect(btnBackup, &QPushButton::clicked, this, [this] { BackupClick(); });
    connect(btnRestore, &QPushButton::clicked, this, [this] { RestoreClick(); });
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        if (!HelpFile.isEmpty())
            OpenHelp(HelpFile, PageHelpContext(ActivePage()));
    });
    layoutButtons();
}

// Slot n starts at (n + 1) * m + n * h. With m = 8 and h = 33 OK is at 8 and Cancel at 49; slot 2
// at 90 stays empty as a gap, and Default follows at 131. Hidden buttons keep their slots, so
// nothing shifts when Backup and Restore appear. Help is measured from the bottom edge instead: in
// a panel 400 high it sits at 359.
void TdlgAdvSetup_Base::layoutButtons()
{
    const int m = 8;
    const int h = btnHelp->height();
    const int left = (pnlButtons->width() - btnHelp->width()) / 2;
    const std::pair<QWidget *, int> places[] = {{btnOK, m},
                                                {btnCancel, 2 * m + h},
                                                {btnDefault, 4 * m + 3 * h},
                                                {btnBackup, 5 * m + 4 * h},
                                                {btnRestore, 6 * m + 5 * h},
                                                {btnRec, 7 * m + 6 * h}};
    for (const auto &[button, top] : places) {
        button->resize(btnHelp->size());
        button->move(left, top);
    }
    btnHelp->move(left, pnlButtons->height() - m - h);
}

// Watches the button panel only. A resize moves the buttons again, and a double click that reaches
// the panel itself sets the dialog to 600 by 392. The event is passed on to the base class either
// way, so nothing is swallowed here.
bool TdlgAdvSetup_Base::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pnlButtons) {
        if (event->type() == QEvent::Resize)
            layoutButtons();
        else if (event->type() == QEvent::MouseButtonDblClick)
            resize(600, 392);
    }
    return TdlgAdvBaseNP::eventFilter(watched, event);
}

void TdlgAdvSetup_Base::resizeEvent(QResizeEvent *event)
{
    TdlgAdvBaseNP::resizeEvent(event);
    layoutButtons();
}

int TdlgAdvSetup_Base::PageHelpContext(SetupPage page) const
{
    switch (page) {
    case SetupPage::Options:
        return 2100;
    case SetupPage::Project:
        return 2800;
    case SetupPage::TakeoffWindow:
        return 2250;
    case SetupPage::Reports:
        return 2400;
    case SetupPage::Styles:
        return 2500;
    case SetupPage::Themes:
        return 5990;
    case SetupPage::Debug:
        break;
    }
    // The Debug page has no context of its own and falls back to the dialog's general one, 2000 as
    // set in the constructor.
    return HelpContext;
}

int TdlgAdvSetup_Base::message(const QString &caption, const QString &text, rtl::TMsgDlgType type,
                               rtl::TMsgDlgButtons buttons, rtl::TMsgDlgBtn defaultButton)
{
    return AdvMessage->ZavMessageDlg(caption, text, type, buttons, 0, defaultButton);
}

void TdlgAdvSetup_Base::setOptions(const SetupOptions &o)
{
    // Runs before the style setters: setUseStyles and setShareStyles refresh the Styles tab from
    // cbAllowWriting, which this loop has already brought up to date.
    for (const auto &[option, control] : fOptionBoxes)
        control->setChecked(o.*option);
    setUseStyles(o.UseStyles);
    setShareStyles(o.ShareStyles);
    cbAllowWriting->setChecked(o.AllowWriting);
    setStyleFile(o.StyleFile);
    InternalStyleFile = o.InternalStyleFile;
    // An item number with no button in the group falls back to id 1, "Show All Cells". With the
    // two buttons made here, item 2 would give 1, while 0 and 1 select themselves.
    grpTakeoff->button(TakeoffItem(o) < grpTakeoff->buttons().size() ? TakeoffItem(o) : 1)->setChecked(true);
    // Units come before the rounding because setDefaultUnits loads the rounding list again; the
    // stored rounding is then selected in the list that matches the units.
    setDefaultUnits(o.DefaultUnits);
    cmbRounding->setRounding(o.DefaultLengthRounding);
    setUseDualScaleDefault(o.UseDualScaleDefault);
    grpDualScales->button(o.DualScaleDefault ? 0 : 1)->setChecked(true);
    cbPrintMetaFiles->setChecked(false);
    edtTitle1->setText(o.ReportTitle1);
    edtTitle2->setText(o.ReportTitle2);
    edtTitle3->setText(o.ReportTitle3);
    DefaultTheme = o.DefaultTheme;
    setSetupTheme(o.SetupTheme);
    setSelectionColor(o.SelectionColor);
}

// The reverse of setOptions, starting from a default SetupOptions. InternalStyleFile, DefaultTheme
// and SetupTheme have no control read here and come from the fields; PrintMetaFiles is always
// returned as false, in line with its hidden box.
SetupOptions TdlgAdvSetup_Base::options() const
{
    SetupOptions o;
    for (const auto &[option, control] : fOptionBoxes)
        o.*option = control->isChecked();
    o.UseStyles = UseStyles();
    o.ShareStyles = ShareStyles();
    o.StyleFile = StyleFile();
    o.InternalStyleFile = InternalStyleFile;
    SetTakeoffItem(o, grpTakeoff->checkedId());
    o.DefaultUnits = DefaultUnits();
    o.DefaultLengthRounding = cmbRounding->Rounding();
    o.UseDualScaleDefault = UseDualScaleDefault();
    o.DualScaleDefault = grpDualScales->checkedId() == 0;
    o.PrintMetaFiles = false;
    o.ReportTitle1 = edtTitle1->text();
    o.ReportTitle2 = edtTitle2->text();
    o.ReportTitle3 = edtTitle3->text();
    o.DefaultTheme = DefaultTheme;
    o.SetupTheme = SetupTheme;
    o.SelectionColor = SelectionColor();
    return o;
}

int TdlgAdvSetup_Base::DefaultUnits() const
{
    return ItemToUnits(grpUnits->checkedId());
}

void TdlgAdvSetup_Base::setDefaultUnits(int units)
{
    grpUnits->button(UnitsToItem(units))->setChecked(true);
    // Checking a radio button from code does not emit idClicked, so unitsClicked does not run and
    // the list has to be loaded here.
    cmbRounding->LoadList(DefaultUnits());
}

void TdlgAdvSetup_Base::unitsClicked()
{
    cmbRounding->LoadList(DefaultUnits());
}

void TdlgAdvSetup_Base::setUseDualScaleDefault(bool value)
{
    cbUseDualScales->setChecked(value);
    rgDualScales->setEnabled(value);
}

void TdlgAdvSetup_Base::setSetupTheme(int theme)
{
    SetupTheme = theme;
    // Without the blocker, selecting the row would run the constructor's handler and write that
    // row's number back into SetupTheme. Blocked, the value stays exactly as passed in, whichever
    // row ThemeEntry picks for it.
    const QSignalBlocker quiet(lbThemes);
    lbThemes->setCurrentRow(ThemeEntry(theme));
}

rtl::TColor TdlgAdvSetup_Base::SelectionColor() const
{
    return clSelectionColor->SelectedColor();
}

void TdlgAdvSetup_Base::setSelectionColor(rtl::TColor colour)
{
    clSelectionColor->SetSelection(colour, QString());
}

// One colour dialog serves both the selection colour and the style editor; only the pointer is
// handed on here.
void TdlgAdvSetup_Base::setSelectColorDialog(TSelectColorDlg *dialog)
{
    clSelectionColor->SelectColorDialog = dialog;
    frmStyleSet->setSelectColorDialog(dialog);
}

void TdlgAdvSetup_Base::fastModeToggled(bool checked)
{
    // The notice is for switching the option off in a dialog the user can see. Filling the
    // controls before the dialog is shown stays silent.
    if (checked || !isVisible())
        return;
    message(QStringLiteral("Fast Comment Scanning"),
            QStringLiteral("When checked, ") + ApplicationName + QStringLiteral(" uses a faster ") +
                QStringLiteral("comment selection method. This enhances performance with large worksheets. ") +
                QStringLiteral("\n\n") +
                QStringLiteral("However, using this method may cause Run-time Error 1004 in Excel.") +
                QStringLiteral("\n\n") + QStringLiteral("Brennaveld recommends this option be enabled (checked)."),
            rtl::TMsgDlgType::mtInformation, {rtl::mbOK});
}

void TdlgAdvSetup_Base::FormShow()
{
    TdlgAdvBaseNP::FormShow();
    // The dark styles paint the list dark: its text takes the window-text colour to stay readable.
    const TTMSStyle style = Theme();
    if (style == tsOffice2016Gray || style == tsOffice2016Black || style == tsOffice2019Gray ||
        style == tsOffice2019Black) {
        QPalette palette = lbThemes->palette();
        palette.setColor(QPalette::Text, ZavColor(rtl::clWindowText));
        lbThemes->setPalette(palette);
    }
    // The INI file is set before Initialize runs, and without a style list the editor is left
    // uninitialised.
    frmStyleSet->INIFile = INIFile();
    if (frmStyleSet->SetList)
        frmStyleSet->Initialize();
}

void TdlgAdvSetup_Base::FormActivate()
{
    const bool first = !fFirstActivated;
    TdlgAdvBaseNP::FormActivate();
    if (!first)
        return;
    // Set before the calls below, because UpdateStyleControls can open a modal message and closing
    // that may activate the dialog again; the flag keeps a second round from starting.
    fFirstActivated = true;
    setActivePage(SetupPage::Options);
    UpdateStyleControls(true);
    // Comes after UpdateStyleControls so that the sizes are asked for with the final set of
    // visible style controls.
    growToPages();
}

void TdlgAdvSetup_Base::growToPages()
{
    // Every page shows its controls at their natural size: a design or saved size smaller than the
    // pages ask for grows to it, as far as the screen's work area allows.
    QLayout *top = layout();
    if (!top)
        return;
    // The first pass gives the labels their widths, which heightForWidth needs. The second, after
    // the loop, takes the new minimum heights into the size hint.
    top->activate();
    // A wrapped text's panels place it at the height of its hint, not the height its lines take
    // at the width it got: it asks for those lines.
    for (QLabel *text : findChildren<QLabel *>())
        if (text->wordWrap() && text->width() > 0)
            text->setMinimumHeight(text->heightForWidth(text->width()));
    top->activate();
    const QSize wanted = top->totalSizeHint().expandedTo(top->totalMinimumSize());
    if (wanted.width() > width() || wanted.height() > height()) {
        // expandedTo only ever enlarges: at 642 by 419 with 700 by 400 wanted the result is 700 by
        // 419. The fit to the work area comes last, as the enlarged size may exceed the screen.
        resize(size().expandedTo(wanted));
        shell::FitWindowToWorkArea(this);
    }
}

void TdlgAdvSetup_Base::DefaultClick()
{
    // Starts from the current values, so whatever ResetBaseDefaults does not touch survives. Both
    // options and setOptions are virtual, so a derived form's own values make the round trip too.
    SetupOptions o = options();
    ResetBaseDefaults(o, shell::ScreenMetrics().screenRect().width());
    setOptions(o);
    // Must follow setOptions, which selects a rounding itself; the first entry of the list then
    // replaces that choice.
    cmbRounding->setCurrentIndex(0);
}
