/*
 * Builds the modal takeoff window and ties it to the takeoff controller. Callbacks set in the
 * constructor bring the controller's messages, display changes and modal result back to the
 * window. A run enters at StartFunction, passes through PrepareTakeoff, which restores the
 * settings if need be and fits the menus and tool bars to the mode, and stays in a modal loop
 * until done saves the settings and closes the controller. In between, UpdateDisplay copies the
 * controller's display and parts of its state onto the controls.
 */
#include "workspace/takeoff/fAdvDigCtrl_vb.h"

#include "dialogs/AdvShortcutEditor.h"
#include "dialogs/AdvStyleLegend.h"
#include "dialogs/PosSaver.h"
#include "dialogs/ZavAdvAnnotateDlg.h"
#include "dialogs/ZavAdvBaseDlgNPForm.h"
#include "dialogs/ZavAdvControlsRounding.h"
#include "dialogs/ZavAdvMessageDlg.h"
#include "dialogs/ZavAdvStyleSet.h"
#include "dialogs/ZavStyleExample.h"
#include "model/ZavAdvDrawlistOS.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

TfrmAdvDigCtrl_VB::TfrmAdvDigCtrl_VB(TZavAdvDrawListOS &drawList, QWidget *parent)
    : QDialog(parent), fDrawList(&drawList)
{
    setObjectName(QStringLiteral("frmAdvDigCtrl_VB"));
    resize(1264, 661);
    setSizeGripEnabled(true);
    fTakeoff = new TakeoffController(drawList, this);
    MessageDlg = new TZavAdvMessageDlg(this);
    afsTakeoff = new TAdvFormStyler(this);
    // The controller, its prompts and the draw list share this one handler, so it has to be
    // assigned before it is handed on below.
    fTakeoff->OnMessageEvent = [this](const QString &caption, const QString &text, rtl::TMsgDlgType type,
                                      rtl::TMsgDlgButtons buttons, int help, rtl::TMsgDlgBtn def, int &result,
                                      QObject *) {
        result = MessageDlg->ZavMessageDlg(caption, text, type, buttons, help, def);
    };
    // HelpFile is read when help is asked for, so a file name set after construction still counts.
    MessageDlg->OnHelp = [this](int context, QObject *) { TdlgAdvBaseNP::OpenHelp(HelpFile, context); };
    fTakeoff->PromptOptions.owner = this;
    fTakeoff->PromptOptions.onMessage = fTakeoff->OnMessageEvent;
    fTakeoff->OnChanged = [this] { UpdateDisplay(); };
    fTakeoff->OnModalResult = [this](int result) { done(result); };
    fDrawList->setOnMessageEvent(fTakeoff->OnMessageEvent);

    FormPosSaver1 = new TFormPosSaver(this);
    // Restoring and saving start from the window's own calls: RestoreSettings before a run and
    // SaveSettings in done.
    FormPosSaver1->HookShowClose = false;
    FormPosSaver1->UseRegistry = false;
    FormPosSaver1->Restoring = [this](QObject *) { FormPosSaver1Restoring(); };
    FormPosSaver1->Saving = [this](QObject *) { FormPosSaver1Saving(); };
    ZavSaver3 = new TZavSaver(this);
    ZavSaver3->IniSection = QStringLiteral("Keyboard Shortcuts");
    // The actions do not exist yet; the lambdas ask for the list when the saver runs, not here.
    ZavSaver3->Restoring = [this](QObject *) { RestoreShortcuts(*ZavSaver3, Actions()); };
    ZavSaver3->Saving = [this](QObject *) { SaveShortcuts(*ZavSaver3, Actions()); };

    // The order matters: buildFrame makes tool buttons from the actions, and it creates the main
    // menu and the simple style bar, both still empty when it returns.
    buildActions();
    buildFrame();
    buildStyles();
    buildMenus();

    ShortcutEditor = new TAdvShortcutEditorDlg(this);
    ShortcutEditor->Caption = QStringLiteral("Edit Keyboard Shortcuts");
    ShortcutEditor->setINISection(QStringLiteral("Shortcut Editor"));
    ShortcutEditor->ActionList = alMain;
    for (int i = 0; i < static_cast<int>(kReservedShortcuts.size()); ++i)
        ShortcutEditor->setUsedShortCuts(i, kReservedShortcuts[static_cast<size_t>(i)]);
    ShortcutEditor->UsedShortCutsSize = static_cast<int>(kReservedShortcuts.size());

    fDrawList->setdigCount(0);
    // Inside a constructor a virtual call reaches this class's own version; an override in a
    // derived class takes part only in later calls.
    setUseStyles(false);
    FormPosSaver1->Loaded();
}

TfrmAdvDigCtrl_VB::~TfrmAdvDigCtrl_VB()
{
    // Both callbacks capture this window, so they are cleared first; a late report from the
    // controller must not reach a window that is being taken apart.
    fTakeoff->OnChanged = nullptr;
    fTakeoff->OnModalResult = nullptr;
}

void TfrmAdvDigCtrl_VB::buildFrame()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    toolBarLayout = new ToolBarPagerLayout;
    toolBarLayout->setSpacing(2);
    outer->addLayout(toolBarLayout);

    atbMenu = makeToolBar(QStringLiteral("atbMenu"), QStringLiteral("Menu"), 4000);
    btnMenu = new QToolButton(this);
    btnMenu->setText(QStringLiteral("Menu"));
    btnMenu->setPopupMode(QToolButton::InstantPopup);
    btnMenu->setObjectName(QStringLiteral("btnMenu"));
    addToToolBar(atbMenu, btnMenu);

    atbMeasurement = makeToolBar(QStringLiteral("atbMeasurement"), QStringLiteral("Measurement"), 3610);
    // Makes one label and field pair and stores both through the references, so the members are
    // set by the calls below. The fields only display, hence read-only and without keyboard focus.
    auto field = [this](const QString &label, const QString &text, QLabel *&lbl, QLineEdit *&edit) {
        lbl = new QLabel(label, this);
        edit = new QLineEdit(text, this);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setMaximumWidth(120);
        addToToolBar(atbMeasurement, lbl);
        addToToolBar(atbMeasurement, edit);
    };
    field(QStringLiteral("Count:"), QStringLiteral("0"), lblCount, edtCount);
    field(QStringLiteral("Length:"), QStringLiteral("0.0"), lblLength, edtLength);
    field(QStringLiteral("Area:"), QStringLiteral("0.0"), lblArea, edtArea);

    atbScale = makeToolBar(QStringLiteral("atbScale"), QStringLiteral("Scale"), 3660);
    lblScale = new QLabel(this);
    lblFactor = new QLabel(this);
    addToToolBar(atbScale, lblScale);
    addToToolBar(atbScale, lblFactor);

    atbTakeoff = makeToolBar(QStringLiteral("atbTakeoff"), QStringLiteral("Takeoff"), 3670);
    for (QAction *a :
         {actAnnotate, actHighlight, actNegative, actArc, actCircle, actRectangle, actDeleteLast, actSelectObject})
        addToToolBar(atbTakeoff, toolButton(a));

    atbStyle = makeToolBar(QStringLiteral("atbStyle"), QStringLiteral("Style"), 3690);
    addToToolBar(atbStyle, toolButton(actChangeStyles));
    // The chosen style's sample; it shows only while a style is selected.
    ZavStyleExample1 = new TZavStyleExample(this);
    ZavStyleExample1->setObjectName(QStringLiteral("ZavStyleExample1"));
    ZavStyleExample1->setFixedSize(48, 22);
    ZavStyleExample1->OnPaint = [this](QObject *sender) { ZavStyleExample1->PaintStyle(sender); };
    // Outside help mode HelpRequested just answers false, so a click on the sample then does
    // nothing.
    ZavStyleExample1->OnClick = [this](QObject *) { HelpRequested(3690); };
    SetHelpContext(ZavStyleExample1, 3690);
    addToToolBar(atbStyle, ZavStyleExample1);
    ZavStyleExample1->hide();
    cmbStyle = new QComboBox(this);
    cmbStyle->setObjectName(QStringLiteral("cmbStyle"));
    cmbStyle->setFocusPolicy(Qt::NoFocus);
    SetHelpContext(cmbStyle, 3690);
    addToToolBar(atbStyle, cmbStyle);
    atbStyle_Simple = makeToolBar(QStringLiteral("atbStyle_Simple"), QStringLiteral("Style"), 3690);

    atbRounding = makeToolBar(QStringLiteral("atbRounding"), QStringLiteral("Rounding"), 3740);
    addToToolBar(atbRounding, new QLabel(QStringLiteral("Length Rounding:"), this));
    cmbRounding = new TZavAdvRoundingCombo(this);
    cmbRounding->setToolTip(QStringLiteral("Select Length Rounding"));
    cmbRounding->setFocusPolicy(Qt::NoFocus);
    addToToolBar(atbRounding, cmbRounding);
    cbRoundUp = new QCheckBox(QStringLiteral("Round Up"), this);
    cbRoundUp->setFocusPolicy(Qt::NoFocus);
    addToToolBar(atbRounding, cbRoundUp);
    // currentIndexChanged also fires when code changes the index, whereas clicked on the check box
    // does not fire for setChecked.
    connect(cmbRounding, &QComboBox::currentIndexChanged, this, [this] { applyRounding(); });
    connect(cbRoundUp, &QCheckBox::clicked, this, [this] { applyRoundUp(); });

    atbView = makeToolBar(QStringLiteral("atbView"), QStringLiteral("View"), 6650);
    addToToolBar(atbView, new QLabel(QStringLiteral("Takeoff:"), this));
    addToToolBar(atbView, toolButton(actViewTakeoffAll));
    addToToolBar(atbView, toolButton(actViewTakeoffCurrent));
    // The help button and the Finish bar are added after this stretch and so sit at the right end
    // of their row.
    toolBarLayout->addStretch(1);

    btnHelpMode = new QToolButton(this);
    btnHelpMode->setObjectName(QStringLiteral("btnHelpMode"));
    btnHelpMode->setText(QStringLiteral("?"));
    btnHelpMode->setFocusPolicy(Qt::NoFocus);
    connect(btnHelpMode, &QToolButton::clicked, this, [this] { setHelpMode(!fHelpMode); });
    toolBarLayout->addWidget(btnHelpMode);

    atbFinish = makeToolBar(QStringLiteral("atbFinish"), QStringLiteral("Finish"), 3790);
    btnOK = toolButton(actClose);
    // The text is set after the default action, because setDefaultAction puts the action's own
    // text on the button.
    btnOK->setText(QStringLiteral("OK"));
    btnCancel = toolButton(actCancel);
    btnCancel->setText(QStringLiteral("Cancel"));
    addToToolBar(atbFinish, btnOK);
    addToToolBar(atbFinish, btnCancel);
    auto *btnHelp = toolButton(actTOHelp);
    btnHelp->setText(QStringLiteral("Help"));
    addToToolBar(atbFinish, btnHelp);

    // Adds a row of four equally wide panels at the current end of the outer layout. The place of
    // each call therefore decides where the row appears: sbInfo above the drawing area,
    // sbDigitizer below it.
    auto statusRow = [this, outer](std::array<QLabel *, 4> &panels) {
        auto *row = new QHBoxLayout;
        for (QLabel *&panel : panels) {
            panel = new QLabel(this);
            panel->setFrameShape(QFrame::StyledPanel);
            row->addWidget(panel, 1);
        }
        outer->addLayout(row);
    };
    statusRow(sbInfo);
    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    pnlStylePaletteDock = new QWidget(this);
    pnlStylePaletteDock->setObjectName(QStringLiteral("pnlStylePaletteDock"));
    pnlStylePaletteDock->setFixedWidth(16);
    pnlStylePaletteDock->setLayout(new QVBoxLayout);
    pnlStylePaletteDock->layout()->setContentsMargins(0, 0, 0, 0);
    btnShowStylePalette = toolButton(actStyleShowPalette);
    // The dock is 16 pixels wide, which leaves no room for the action's caption.
    btnShowStylePalette->setText(QString());
    pnlStylePaletteDock->layout()->addWidget(btnShowStylePalette);
    // QWidget::layout() returns a plain QLayout, which has no addStretch; the cast holds because a
    // QVBoxLayout was set above. The stretch keeps the button at the top.
    static_cast<QVBoxLayout *>(pnlStylePaletteDock->layout())->addStretch(1);
    middle->addWidget(pnlStylePaletteDock);
    pnlMain = new QWidget(this);
    pnlMainLayout = new QVBoxLayout(pnlMain);
    pnlMainLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch factors here and on the next line give the drawing panel the width and height
    // left over by the fixed parts.
    middle->addWidget(pnlMain, 1);
    outer->addLayout(middle, 1);
    statusRow(sbDigitizer);
    btnMenu->setMenu(mnuMain = new QMenu(this));
}

// Appends an empty strip to the pager, so the order of the calls is the order of the bars on
// screen. toolBarLayout must exist by then.
QFrame *TfrmAdvDigCtrl_VB::makeToolBar(const QString &name, const QString &caption, int helpContext)
{
    auto *bar = new QFrame(this);
    bar->setObjectName(name);
    bar->setFrameShape(QFrame::StyledPanel);
    bar->setToolTip(caption);
    bar->setProperty("caption", caption);
    SetHelpContext(bar, helpContext);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(2);
    toolBarLayout->addWidget(bar);
    return bar;
}

void TfrmAdvDigCtrl_VB::addToToolBar(QFrame *toolBar, QWidget *widget)
{
    // Controls are created as children of the window and move to the bar here, so they are hidden
    // and deleted together with it.
    widget->setParent(toolBar);
    toolBar->layout()->addWidget(widget);
}

QToolButton *TfrmAdvDigCtrl_VB::toolButton(QAction *action)
{
    auto *button = new QToolButton(this);
    button->setDefaultAction(action);
    // A click on the button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void TfrmAdvDigCtrl_VB::SetCaption(const QString &value)
{
    setWindowTitle(value);
}

int TfrmAdvDigCtrl_VB::StartFunction(const QString &sCaption, TTabletAction tAction)
{
    SetCaption(sCaption);
    // A result other than 0 ends the run here, before the settings are read or the window is
    // shown.
    if (const int r = fTakeoff->Start(sCaption, tAction); r != 0)
        return r;
    if (!fHaveRestored)
        RestoreSettings();
    return ShowTakeoff();
}

int TfrmAdvDigCtrl_VB::ShowTakeoff()
{
    PrepareTakeoff();
    // Preparation comes first because both ways of running block until the window has its result.
    return ModalRunner ? ModalRunner(*this) : exec();
}

void TfrmAdvDigCtrl_VB::PrepareTakeoff()
{
    // StartFunction makes the same check, but ShowTakeoff and this method are public and can be
    // called without it.
    if (!fHaveRestored)
        RestoreSettings();
    fTakeoff->PrepareTakeoff();
    const TTabletAction mode = fTakeoff->State.mode;
    // The Style menu and tool bar exist in a style-set form and a simple form. A count takeoff
    // with style sets shows mnuStyles and atbStyle and hides the simple pair; scale and
    // rotate/deskew show neither.
    const bool styled = mode > taScale && mode != taRotateDeskew;
    mnuStyles->menuAction()->setVisible(styled && UseStyles());
    mnuStyleSimple->menuAction()->setVisible(styled && !UseStyles());
    atbStyle->setVisible(styled && UseStyles());
    atbStyle_Simple->setVisible(styled && !UseStyles());
    // The file name is passed on at each preparation, so a change of HelpFile between runs reaches
    // the dialogs.
    for (TZavAdvBaseDlgNP *component :
         std::initializer_list<TZavAdvBaseDlgNP *>{ZavStyleSet1, AnnotateDlg, ShortcutEditor})
        component->HelpFile = HelpFile;
    MessageDlg->HelpFile = HelpFile;
    UpdateStylePalette();
    // The legend needs both the user's setting and a measuring mode; it is cleared first so that
    // it holds just the current cells.
    if (Settings.showStyleLegend && IsMeasuringMode(mode)) {
        StyleLegend->StyleLegendClear();
        StyleLegend->StyleLegendOpen(fDrawList->CurrentCellList(), pnlMain);
    }
    UpdateStyleControls();
    UpdateDisplay();
}

// Ends a run, whether the result comes from the dialog itself or from the controller through
// OnModalResult. The settings are saved before the controller closes, and the value the
// controller's Close returns, not r, becomes the dialog's result.
void TfrmAdvDigCtrl_VB::done(int r)
{
    // A second call that arrives while the first is still closing is dropped, so the settings are
    // not saved and the controller is not closed twice.
    if (fClosing)
        return;
    fClosing = true;
    SaveSettings();
    const int result = fTakeoff->Close(r);
    // Closing the window closes the legend; whether it is wanted stays as the user left it.
    const bool legendWanted = Settings.showStyleLegend;
    StyleLegend->StyleLegendClose();
    Settings.showStyleLegend = legendWanted;
    // Cleared again because the window can be run for another takeoff; left set, the next done
    // would return at once and the dialog would stay open.
    fClosing = false;
    QDialog::done(result);
}

// The three quantities are read from the draw list at each call; the window keeps no copy that
// could fall behind.
double TfrmAdvDigCtrl_VB::digArea() const
{
    return fDrawList->digArea();
}

double TfrmAdvDigCtrl_VB::digLength() const
{
    return fDrawList->digLength();
}

double TfrmAdvDigCtrl_VB::digCount() const
{
    return fDrawList->digCount();
}

// Copies in one direction, from the controller to the controls. The setChecked calls below emit
// toggled but not triggered, so a refresh does not count as the user choosing an action.
void TfrmAdvDigCtrl_VB::UpdateDisplay()
{
    const TakeoffDisplay &d = fTakeoff->Display;
    edtCount->setText(d.count);
    edtLength->setText(d.length);
    edtArea->setText(d.area);
    lblArea->setText(d.areaLabel);
    // One flag governs both the length and the area pair; the count stays visible either way.
    const bool lengthShown = d.lengthVisible;
    for (QWidget *w : std::initializer_list<QWidget *>{lblLength, edtLength, lblArea, edtArea})
        w->setVisible(lengthShown);
    // An empty style sheet gives the label its normal colour back once the warning is over.
    lblLength->setStyleSheet(d.lengthRed ? QStringLiteral("color: red") : QString());
    lblArea->setStyleSheet(d.areaRed ? QStringLiteral("color: red") : QString());
    lblScale->setText(d.scaleLabel);
    lblFactor->setText(d.factorLabel);
    // The last panel joins both labels, with two spaces between, and goes blank when there is no
    // scale label, whatever the factor label holds.
    sbInfo[3]->setText(d.scaleLabel.isEmpty() ? QString() : d.scaleLabel + QStringLiteral("  ") + d.factorLabel);

    actCloseArea_EndLine->setEnabled(d.closeFigure);
    actDeleteLast->setEnabled(d.deleteLast);
    actDeleteAll->setEnabled(d.deleteAll);
    actArc->setEnabled(d.arc);
    actArc->setChecked(d.arcChecked);
    actCircle->setEnabled(d.circle);
    actCircle->setChecked(d.circleChecked);
    actRectangle->setEnabled(d.rectangle);
    actRectangle->setChecked(d.rectangleChecked);
    actNegative->setEnabled(d.negative);
    actNegative->setChecked(d.negativeChecked);
    // Positive shares the flag of Negative, so the two are offered or greyed together.
    actPositive->setEnabled(d.negative);
    actAnnotate->setEnabled(d.comment);
    // The check marks of the comment and highlight actions come from the controller's state rather
    // than from the display.
    actAnnotate->setChecked(fTakeoff->State.mode == taAnnotate);
    actHighlight->setEnabled(d.highlight);
    actHighlight->setChecked(fTakeoff->State.highlightChecked);
    actSelectObject->setEnabled(d.selectObject);
    actSelectObject->setChecked(d.selectObjectChecked);
    mnuEdit->setEnabled(fTakeoff->State.editEnabled);
    for (QWidget *w : std::initializer_list<QWidget *>{edtCount, edtLength, edtArea, lblScale, lblFactor})
        w->setEnabled(d.measuringTools);
    // Rounding has a flag of its own, so it can be open or locked independently of the measurement
    // fields above.
    cmbRounding->setEnabled(d.roundingTools);
    cbRoundUp->setEnabled(d.roundingTools);
}
