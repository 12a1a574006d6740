/*
 * Builds the project and drawing manager window and runs the behaviour its two pages share.
 * Actions come from the action table, and each trigger passes through one method that either opens
 * help or runs the handler registered under the action's name. On show, the settings are read
 * through the position saver, which calls back to fill in shortcuts and scale the placement; only
 * then is the window placed and its tab chosen. Saving takes the same way back, and only after a
 * read. The toolbars and controls for single drawings are created here but left for the working
 * class to place.
 */
#include "workspace/manager/dlg_AdvDwgMgr_Base.h"

#include "dialogs/AdvShortcutEditor.h"
#include "dialogs/ZavAdvBaseDlgNPForm.h"
#include "platform/rtl/RtlException.h"
#include "platform/shell/ScreenMetrics.h"
#include "workspace/manager/DrawingManagerActions.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QShowEvent>
#include <QVBoxLayout>

ManagerRadioGroup::ManagerRadioGroup(const QString &caption, const QStringList &items, int columns, QWidget *parent)
    : QWidget(parent), m_group(new QButtonGroup(this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *box = new QGroupBox(caption, this);
    outer->addWidget(box);
    auto *grid = new QGridLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], box);
        m_group->addButton(button, i);
        m_buttons << button;
        // Items fill the grid row by row: with 3 columns, item 4 lands in row 1, column 1.
        grid->addWidget(button, i / columns, i % columns);
    }
    // idClicked reports clicks but not setChecked, so setItemIndex never runs OnClick. The
    // handlers rely on this when they put a selection back.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        if (OnClick)
            OnClick(id);
    });
}

int ManagerRadioGroup::ItemIndex() const
{
    // The id is the item's position; -1 means that no item is checked.
    return m_group->checkedId();
}

void ManagerRadioGroup::setItemIndex(int index)
{
    // An index without a button leaves the selection as it was.
    if (QRadioButton *button = Button(index))
        button->setChecked(true);
}

TdlgAdvDwgMgr_Base::TdlgAdvDwgMgr_Base(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Project/Drawing Manager"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    setMinimumSize(700, 648);
    resize(735, 649);

    FCurrentDPI = shell::ScreenMetrics().pixelsPerInch();
    // Until settings are read both resolutions are equal, so nothing would be scaled.
    FLastDPI = FCurrentDPI;
    ZavMessageDlg = new TZavAdvMessageDlg(this);

    PosSaver = new TFormPosSaver(this);
    PosSaver->IniSection = QStringLiteral("Drawing Manager");
    PosSaver->UseRegistry = false;
    PosSaver->DefaultCenter = true;
    PosSaver->DefaultWidth = 735;
    PosSaver->DefaultHeight = 649;
    // The manager scales a stored placement by its own stored resolution.
    PosSaver->PixelsPerInch = FCurrentDPI;
    PosSaver->Restoring = [this](QObject *) { PosSaverRestoring(); };
    PosSaver->Saving = [this](QObject *) { PosSaverSaving(); };
    PosSaver->OnMessageEvent = [this](const QString &caption, const QString &message, rtl::TMsgDlgType type,
                                      rtl::TMsgDlgButtons buttons, int helpContext, rtl::TMsgDlgBtn def, int &result,
                                      QObject *) {
        result = ZavMessageDlg->ZavMessageDlg(caption, message, type, buttons, helpContext, def);
    };
    // FormShow restores the settings and places the window itself, so the saver's own hook stays
    // off.
    PosSaver->HookShowClose = false;

    ShortcutEditor = new TAdvShortcutEditorDlg(this);
    ShortcutEditor->Caption = QStringLiteral("Edit Keyboard Shortcuts");
    ShortcutEditor->setINISection(QStringLiteral("Manager Shortcut Editor"));
    ShortcutEditor->ActionList = this;
    ShortcutEditor->UseCategory = true;
    // This has to follow the assignment of the saver's handler above, or the editor would be given
    // an empty one.
    ShortcutEditor->OnMessageEvent = PosSaver->OnMessageEvent;
    const std::vector<TShortCut> reserved = ReservedManagerShortcuts();
    for (int i = 0; i < static_cast<int>(reserved.size()); ++i)
        ShortcutEditor->setUsedShortCuts(i, reserved[static_cast<size_t>(i)]);
    ShortcutEditor->UsedShortCutsSize = static_cast<int>(reserved.size());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pager = new QTabWidget(this);
    layout->addWidget(pager);
    btnFile = new QToolButton(pager);
    btnFile->setText(QStringLiteral("FILE"));
    btnFile->setPopupMode(QToolButton::InstantPopup);
    pager->setCornerWidget(btnFile, Qt::TopLeftCorner);
    btnHelpMode = new QToolButton(pager);
    btnHelpMode->setText(QStringLiteral("?"));
    btnHelpMode->setCheckable(true);
    pager->setCornerWidget(btnHelpMode, Qt::TopRightCorner);
    // clicked is used because setHelpMode calls setChecked on this same button; a connection to
    // toggled would call back into it.
    connect(btnHelpMode, &QToolButton::clicked, this, [this](bool on) { setHelpMode(on); });

    tabProject = new QWidget;
    tabDrawings = new QWidget;
    pager->addTab(tabProject, QStringLiteral("PROJECT"));
    pager->addTab(tabDrawings, QStringLiteral("DRAWINGS"));

    // The order matters: menus and toolbars look up actions by name, and the project page places
    // the Setup button and the two toolbars that createSetupMenu makes.
    createActions();
    createSetupMenu();
    createProjectTab();

    auto *fileMenu = new QMenu(btnFile);
    fileMenu->addAction(Action(QStringLiteral("actOK")));
    fileMenu->addAction(Action(QStringLiteral("actCancel")));
    btnFile->setMenu(fileMenu);
    setHelpContext(btnFile, 900);

    // The drawing settings shared by every drawing; the working class places them.
    lblScale = new QLabel(QStringLiteral("Scale:"));
    lblFactor = new QLabel(QStringLiteral("Factor:"));
    cbDualScale_Dwg = new QCheckBox(QStringLiteral("  Dual Scale"));
    cmbRounding_Dwg = new TZavAdvRoundingCombo;
    cmbRounding_Dwg->LoadList(kUnitsArchitectural);
    cbRoundUp_Dwg = new QCheckBox(QStringLiteral("Round Up"));
    rgUnits_Dwg = new ManagerRadioGroup(
        QStringLiteral("Scale Units"),
        {QStringLiteral("English Arch."), QStringLiteral("English Eng."), QStringLiteral("Metric")}, 3, nullptr);
    rgUnits_Dwg->setItemIndex(0);
    setHelpContext(lblScale, 6110);
    setHelpContext(lblFactor, 6110);
    setHelpContext(cbDualScale_Dwg, 6100);
    setHelpContext(cmbRounding_Dwg, 6560);
    setHelpContext(cbRoundUp_Dwg, 6560);
    setHelpContext(rgUnits_Dwg, 6550);

    tbHidden = new QToolBar(QStringLiteral("Hidden"));
    tbHidden->addAction(Action(QStringLiteral("actUndeleteAll")));
    tbHidden->addAction(Action(QStringLiteral("actDeleteAll")));
    tbHidden->addAction(Action(QStringLiteral("actShowHidden")));
    tbDrawing = new QToolBar(QStringLiteral("Drawing"));
    for (const char *name : {"actDrawingInfo", "actOpenDrawing", "actScaleDrawing", "actRotateDrawing"})
        tbDrawing->addAction(Action(QLatin1String(name)));
    tbZoom = new QToolBar(QStringLiteral("Zoom"));
    for (const char *name : {"actZoomInOut", "actPan", "actScrollBars", "actZoomSel", "actFitInWindow"})
        tbZoom->addAction(Action(QLatin1String(name)));
    tbAnnotate = new QToolBar(QStringLiteral("Annotate/Highlight"));
    for (const char *name : {"actAddComment", "actAddArrow", "actAddHighlightCircle3Pt", "actAddHighlightCircleCR",
                             "actAddHighlightPolygon", "actAddHighlightRectangle", "actSelectObject"})
        tbAnnotate->addAction(Action(QLatin1String(name)));
    tbCAD = new QToolBar(QStringLiteral("CAD"));
    tbVectorPDF = new QToolBar(QStringLiteral("Vector PDF"));
    tbSetupDrawings = new QToolBar(QStringLiteral("Setup"));
    tbFinishDrawings = new QToolBar(QStringLiteral("Finish"));
    // The first pair spells out its type so that the plain braces after it can convert to it.
    for (auto [bar, context] : {std::pair{tbHidden, 6810},
                                {tbDrawing, 6820},
                                {tbZoom, 7080},
                                {tbAnnotate, 6830},
                                {tbCAD, 6840},
                                {tbVectorPDF, 6840}})
        setHelpContext(bar, context);

    // Connected only now because a QTabWidget already reports a change when its first page is
    // added, and TabChanged uses controls that did not exist then.
    connect(pager, &QTabWidget::currentChanged, this, [this](int index) { TabChanged(index); });

    installEventFilter(this);
}

TdlgAdvDwgMgr_Base::~TdlgAdvDwgMgr_Base() = default;

void TdlgAdvDwgMgr_Base::createActions()
{
    for (const ManagerActionSpec &spec : ManagerActionTable()) {
        auto *action = new QAction(spec.caption, this);
        action->setObjectName(spec.name);
        action->setToolTip(spec.hint);
        action->setStatusTip(spec.hint);
        action->setShortcut(ShortCutToKeySequence(spec.shortcut));
        action->setShortcutContext(Qt::WindowShortcut);
        action->setEnabled(spec.enabled);
        // Checkable is set before checked, since the checked state only counts on a checkable
        // action.
        action->setCheckable(spec.checkable);
        action->setChecked(spec.checked);
        // These properties are read back later: the tag decides whether the shortcut is stored,
        // and the help context is the topic opened in help mode.
        action->setProperty("category", spec.category);
        action->setProperty("tag", spec.tag);
        action->setProperty("helpContext", spec.helpContext);
        // Adding the action to the window lets its shortcut work even when no toolbar or menu
        // shows it.
        addAction(action);
        // fActions serves lookups by name, while fActionList keeps the table order for the loops.
        fActions.insert(spec.name, action);
        fActionList << action;
        connect(action, &QAction::triggered, this, [this, action] { actionTriggered(action); });
    }
    // The three zoom tools are one group of which at most one is down.
    setActionHandler(QStringLiteral("actOK"), [this] { done(rtl::mrOk); });
    setActionHandler(QStringLiteral("actCancel"), [this] { done(rtl::mrCancel); });
    setActionHandler(QStringLiteral("actHelp"), [this] {
        // Page 1 is Drawings; the topic is chosen when the action runs, so it follows the page
        // then open.
        TdlgAdvBaseNP::OpenHelp(HelpFile, pager->currentIndex() == 1 ? HelpContextDrawing : HelpContextProject);
    });
    setActionHandler(QStringLiteral("actDefault"), [this] {
        if (OnGetDefaults)
            OnGetDefaults(this);
    });
}

void TdlgAdvDwgMgr_Base::createSetupMenu()
{
    mnuSetup = new QMenu(QStringLiteral("Setup"), this);
    QAction *reset = mnuSetup->addAction(QStringLiteral("Reset to Default Values"));
    connect(reset, &QAction::triggered, this, [this] {
        if (OnGetDefaults)
            OnGetDefaults(this);
    });
    QMenu *shortcuts = mnuSetup->addMenu(QStringLiteral("Keyboard Shortcuts"));
    QAction *edit = shortcuts->addAction(QStringLiteral("Edit..."));
    connect(edit, &QAction::triggered, this, [this] {
        // Help file and font are handed over at each opening, so changes made after construction
        // reach the editor.
        ShortcutEditor->HelpFile = HelpFile;
        ShortcutEditor->SetFont(font());
        ShortcutEditor->Execute();
    });
    QAction *takeoff = shortcuts->addAction(QStringLiteral("Set to Takeoff Window"));
    connect(takeoff, &QAction::triggered, this, [this] { SetShortcutsToTakeoffWindow(); });
    mnuTabDisplay = mnuSetup->addMenu(QStringLiteral("Tab Display"));
    auto *group = new QActionGroup(mnuTabDisplay);
    int tag = 0;
    for (const char *caption : {"Default", "Project", "Drawings"}) {
        QAction *item = mnuTabDisplay->addAction(QLatin1String(caption));
        item->setCheckable(true);
        item->setChecked(tag == 0);
        item->setData(tag);
        group->addAction(item);
        // The tag is captured by value, because the loop goes on counting after the connection is
        // made.
        connect(item, &QAction::triggered, this, [this, tag] { ChooseTabDisplay(tag); });
        ++tag;
    }
    // The check marks are set each time the menu opens, because restoring the settings changes
    // fDefaultTab without touching the menu.
    connect(mnuTabDisplay, &QMenu::aboutToShow, this, [this] {
        for (QAction *item : mnuTabDisplay->actions())
            item->setChecked(item->data().toInt() == fDefaultTab);
    });

    btnSetup = new QToolButton;
    btnSetup->setText(QStringLiteral("Setup"));
    btnSetup->setMenu(mnuSetup);
    btnSetup->setPopupMode(QToolButton::InstantPopup);
    tbSetupProject = new QToolBar(QStringLiteral("Setup"));
    tbFinishProject = new QToolBar(QStringLiteral("Finish"));
    setHelpContext(tbSetupProject, 6540);
    setHelpContext(tbFinishProject, 6850);
}

void TdlgAdvDwgMgr_Base::createProjectTab()
{
    auto *page = new QVBoxLayout(tabProject);
    auto *row = new QHBoxLayout;
    row->addWidget(tbSetupProject);
    row->addWidget(tbFinishProject);
    row->addStretch();
    page->addLayout(row);
    tbSetupProject->addWidget(btnSetup);
    for (const char *name : {"actOK", "actCancel", "actHelp"}) {
        tbFinishProject->addAction(Action(QLatin1String(name)));
    }

    auto *reports = new QGroupBox(QStringLiteral("Reports"), tabProject);
    auto *grid = new QGridLayout(reports);
    lblJob = new QLabel(QStringLiteral("Project:"));
    lblLocation = new QLabel(QStringLiteral("Location:"));
    lblMeasurement = new QLabel(QStringLiteral("Estimator:"));
    edJob = new QLineEdit;
    edLocation = new QLineEdit;
    edMeasurement = new QLineEdit;
    edCaption1 = new QLineEdit(QStringLiteral("Project:"));
    edCaption2 = new QLineEdit(QStringLiteral("Location:"));
    edCaption3 = new QLineEdit(QStringLiteral("Estimator:"));
    const QList<QLabel *> titleLabels{lblJob, lblLocation, lblMeasurement};
    const QList<QLineEdit *> titles{edJob, edLocation, edMeasurement};
    const QList<QLineEdit *> captions{edCaption1, edCaption2, edCaption3};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(titleLabels[i], i, 0);
        grid->addWidget(titles[i], i, 1);
        auto *captionLabel = new QLabel(QStringLiteral("Report Line %1 Caption:").arg(i + 1));
        grid->addWidget(captionLabel, 3 + i, 0);
        grid->addWidget(captions[i], 3 + i, 1);
        setHelpContext(titleLabels[i], 6010);
        setHelpContext(titles[i], 6010);
        setHelpContext(captionLabel, 6000);
        setHelpContext(captions[i], 6000);
        QLabel *label = titleLabels[i];
        // textEdited fires for typing but not for setText, which is why the setPrintCaption
        // methods set the field and the label themselves. With the label as context, the
        // connection ends when the label is destroyed.
        connect(captions[i], &QLineEdit::textEdited, label, [label](const QString &text) { label->setText(text); });
    }
    cbShowReportTitle = new QCheckBox(QStringLiteral("Show Report Title Dialog"));
    cbShowReportTitle->setChecked(true);
    setHelpContext(cbShowReportTitle, 6020);
    grid->addWidget(cbShowReportTitle, 6, 0, 1, 2);
    page->addWidget(reports);

    auto *initial = new QGroupBox(QStringLiteral("Initial Drawing Settings"), tabProject);
    auto *settings = new QVBoxLayout(initial);
    rgUnits = new ManagerRadioGroup(
        QStringLiteral("Scale Units"),
        {QStringLiteral("English Architectural"), QStringLiteral("English Engineering"), QStringLiteral("Metric")}, 3,
        initial);
    rgUnits->setItemIndex(0);
    rgUnits->OnClick = [this](int index) { projectUnitsClicked(index); };
    setHelpContext(rgUnits, 6500);
    cbUseDualScale = new QCheckBox(QStringLiteral("Use Dual Scales"));
    cbUseDualScale->setChecked(true);
    setHelpContext(cbUseDualScale, 6030);
    connect(cbUseDualScale, &QCheckBox::clicked, this, [this](bool checked) {
        // The box has already flipped when clicked arrives, so a click spent on help is undone,
        // with signals blocked to keep the change quiet. rgDualScale is created further down, but
        // it is only used once a click comes.
        if (HelpModeClick(6030)) {
            QSignalBlocker block(cbUseDualScale);
            cbUseDualScale->setChecked(!checked);
            return;
        }
        rgDualScale->setEnabled(checked);
    });
    rgDualScale =
        new ManagerRadioGroup(QStringLiteral("Dual Scales"), {QStringLiteral("On"), QStringLiteral("Off")}, 2, initial);
    rgDualScale->setItemIndex(0);
    rgDualScale->OnClick = [this](int index) { dualScalesClicked(index); };
    setHelpContext(rgDualScale, 6520);
    auto *rounding = new QGroupBox(QStringLiteral("Rounding"));
    auto *roundingRow = new QHBoxLayout(rounding);
    roundingRow->addWidget(new QLabel(QStringLiteral("Length Rounding:")));
    cmbRounding = new TZavAdvRoundingCombo;
    cmbRounding->LoadList(kUnitsArchitectural);
    cmbRounding->setToolTip(QStringLiteral("Select Length Rounding"));
    roundingRow->addWidget(cmbRounding);
    cbRoundUp = new QCheckBox(QStringLiteral("Round Up"));
    roundingRow->addWidget(cbRoundUp);
    setHelpContext(rounding, 6510);
    setHelpContext(cmbRounding, 6510);
    setHelpContext(cbRoundUp, 6510);
    auto *cad = new QGroupBox(QStringLiteral("CAD"));
    auto *cadRow = new QHBoxLayout(cad);
    cbCADColor = new QCheckBox(QStringLiteral("Color"));
    cbCADThickLines = new QCheckBox(QStringLiteral("Thick Lines"));
    cbCADBonW = new QCheckBox(QStringLiteral("Black on White"));
    for (QCheckBox *box : {cbCADColor, cbCADThickLines, cbCADBonW}) {
        box->setChecked(true);
        cadRow->addWidget(box);
        setHelpContext(box, 6530);
    }
    setHelpContext(cad, 6530);
    settings->addWidget(rgUnits);
    settings->addWidget(cbUseDualScale);
    settings->addWidget(rgDualScale);
    settings->addWidget(rounding);
    settings->addWidget(cad);
    page->addWidget(initial);
    page->addStretch();
    // A press on the page that no control takes for itself ends up here and opens the page's
    // general topic.
    setHelpContext(tabProject, 5900);
}

void TdlgAdvDwgMgr_Base::setActionHandler(const QString &name, std::function<void()> handler)
{
    // A second handler under the same name replaces the first, so handlers set here can be
    // exchanged later.
    fHandlers.insert(name, std::move(handler));
}

void TdlgAdvDwgMgr_Base::setHelpContext(QWidget *control, int context)
{
    // Setting a topic again for the same control replaces it. The event filter is what lets a
    // press on the control be caught before the control acts on it.
    fHelpContexts.insert(control, context);
    control->installEventFilter(this);
}

void TdlgAdvDwgMgr_Base::actionTriggered(QAction *action)
{
    // A toolbar button takes its own mouse press, so the filters on the bars do not see it; the
    // help check is therefore repeated when the action fires, which also covers menus and
    // shortcuts.
    if (HelpModeClick(action->property("helpContext").toInt())) {
        // A toggle that only opened help goes back to where it was.
        if (action->isCheckable()) {
            QSignalBlocker block(action);
            action->setChecked(!action->isChecked());
        }
        return;
    }
    // An action without a handler yields an empty function and does nothing. The function is
    // copied out first, so it stays whole even if it registers another one under its own name.
    const auto handler = fHandlers.value(action->objectName());
    if (handler)
        handler();
}

void TdlgAdvDwgMgr_Base::Execute(const QString &name)
{
    // Unknown names and disabled actions are ignored. Going through trigger keeps the path of a
    // real click, with the help check and the flipping of toggles.
    if (QAction *action = Action(name); action && action->isEnabled())
        action->trigger();
}

bool TdlgAdvDwgMgr_Base::HelpModeClick(int Context)
{
    // True tells the caller that the click was used up by help, so it must undo any change the
    // click made and stop. Help mode ends after one topic.
    if (!fHelpMode)
        return false;
    TdlgAdvBaseNP::OpenHelp(HelpFile, Context);
    setHelpMode(false);
    return true;
}

void TdlgAdvDwgMgr_Base::setHelpMode(bool v)
{
    // Flag, button and cursor change together here; setting fHelpMode elsewhere would let them
    // drift apart.
    fHelpMode = v;
    btnHelpMode->setChecked(v);
    if (v)
        setCursor(Qt::WhatsThisCursor);
    else
        unsetCursor();
}

bool TdlgAdvDwgMgr_Base::eventFilter(QObject *watched, QEvent *event)
{
    if (fHelpMode && event->type() == QEvent::MouseButtonPress) {
        // The control under the pointer, or the nearest parent with a topic, answers.
        for (QObject *o = watched; o; o = o->parent()) {
            const auto it = fHelpContexts.constFind(o);
            if (it != fHelpContexts.constEnd()) {
                HelpModeClick(it.value());
                // Returning true swallows the press, so the control is not operated by the click
                // that asked about it.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

int TdlgAdvDwgMgr_Base::Message(const QString &caption, const QString &text, rtl::TMsgDlgType type,
                                rtl::TMsgDlgButtons buttons)
{
    return ZavMessageDlg->ZavMessageDlg(caption, text, type, buttons, 0);
}

QString TdlgAdvDwgMgr_Base::GetINIFile() const
{
    return PosSaver->IniName;
}
QString TdlgAdvDwgMgr_Base::GetINISection() const
{
    return PosSaver->IniSection;
}
QString TdlgAdvDwgMgr_Base::GetRegKey() const
{
    return PosSaver->RegKey;
}
bool TdlgAdvDwgMgr_Base::GetUseINI() const
{
    // The flag is kept in the saver in its opposite sense, so both the getter and the setter
    // negate it.
    return !PosSaver->UseRegistry;
}
void TdlgAdvDwgMgr_Base::SetINIFile(const QString &Value)
{
    PosSaver->IniName = Value;
    // File, registry key and storage choice go to the shortcut editor as well, so both keep their
    // data in the same store.
    ShortcutEditor->setINIFile(Value);
}
void TdlgAdvDwgMgr_Base::SetINISection(const QString &Value)
{
    // Only the saver gets the new section; the editor keeps the one given in the constructor.
    PosSaver->IniSection = Value;
}
void TdlgAdvDwgMgr_Base::SetRegKey(const QString &Value)
{
    PosSaver->RegKey = Value;
    ShortcutEditor->setRegKey(Value);
}
void TdlgAdvDwgMgr_Base::SetUseINI(bool Value)
{
    PosSaver->UseRegistry = !Value;
    ShortcutEditor->setUseINI(Value);
}

void TdlgAdvDwgMgr_Base::SetDrawingIndex(int Value)
{
    fDrawingIndex = Value;
}

void TdlgAdvDwgMgr_Base::EnableDrawingSettings(bool Value)
{
    cmbRounding_Dwg->setEnabled(Value);
    cbRoundUp_Dwg->setEnabled(Value);
    rgUnits_Dwg->setEnabled(Value);
    // A drawing can only be set to dual scale while the project allows dual scales, so both
    // conditions must hold.
    cbDualScale_Dwg->setEnabled(Value && cbUseDualScale->isChecked());
}

void TdlgAdvDwgMgr_Base::ArrangeDrawingToolbars() { }

void TdlgAdvDwgMgr_Base::ArrangeProjectToolbars() { }

void TdlgAdvDwgMgr_Base::SetSelectionColor(rtl::TColor Value)
{
    fSelectionColor = Value;
}

void TdlgAdvDwgMgr_Base::setPrintCaption1(const QString &v)
{
    edCaption1->setText(v);
    lblJob->setText(v);
}
void TdlgAdvDwgMgr_Base::setPrintCaption2(const QString &v)
{
    edCaption2->setText(v);
    lblLocation->setText(v);
}
void TdlgAdvDwgMgr_Base::setPrintCaption3(const QString &v)
{
    edCaption3->setText(v);
    lblMeasurement->setText(v);
}

void TdlgAdvDwgMgr_Base::setDefaultUnits(int units)
{
    // Units are turned into a radio position and back, so the rounding list always matches the
    // item that is selected. setItemIndex does not run OnClick, so the list and the remembered
    // position are updated here by hand.
    const int item = RadioIndexFromUnits(units);
    rgUnits->setItemIndex(item);
    cmbRounding->LoadList(UnitsFromRadioIndex(item));
    fUnitsIndex = item;
}

void TdlgAdvDwgMgr_Base::setUseDualScaleDefault(bool v)
{
    cbUseDualScale->setChecked(v);
    // setChecked does not emit clicked, so the group has to be enabled or disabled here as well.
    rgDualScale->setEnabled(v);
}

void TdlgAdvDwgMgr_Base::setDualScaleDefault(bool v)
{
    // Item 0 is "On" and item 1 "Off". The position is remembered so that a help click can return
    // to it.
    rgDualScale->setItemIndex(v ? 0 : 1);
    fDualScaleIndex = v ? 0 : 1;
}

void TdlgAdvDwgMgr_Base::setStyle(TTMSStyle v)
{
    if (fStyle == v)
        return;
    fStyle = v;
    // Only the three Office 2010 styles use mixed case; the other styles use the capitals set in
    // the constructor.
    const bool office2010 = v == tsOffice2010Blue || v == tsOffice2010Silver || v == tsOffice2010Black;
    pager->setTabText(0, office2010 ? QStringLiteral("Project") : QStringLiteral("PROJECT"));
    pager->setTabText(1, office2010 ? QStringLiteral("Drawings") : QStringLiteral("DRAWINGS"));
    btnFile->setText(office2010 ? QStringLiteral("File") : QStringLiteral("FILE"));
}

void TdlgAdvDwgMgr_Base::projectUnitsClicked(int index)
{
    // The radio buttons take the mouse press themselves, so the filter on the group misses it and
    // the click arrives here with the selection already moved. In help mode it goes back to
    // fUnitsIndex, which therefore must hold the last accepted position.
    if (HelpModeClick(6500)) {
        rgUnits->setItemIndex(fUnitsIndex);
        return;
    }
    fUnitsIndex = index;
    cmbRounding->LoadList(UnitsFromRadioIndex(index));
}

void TdlgAdvDwgMgr_Base::dualScalesClicked(int index)
{
    // As with the units, the remembered position undoes a click that only opened help.
    if (HelpModeClick(6520)) {
        rgDualScale->setItemIndex(fDualScaleIndex);
        return;
    }
    fDualScaleIndex = index;
}

int TdlgAdvDwgMgr_Base::GetCellCount(int DrawingNo) const
{
    // Reading outside the list throws, while SetCellCount accepts such an index.
    if (DrawingNo < 0 || DrawingNo >= static_cast<int>(fCellCounts.size()))
        throw rtl::Exception(QStringLiteral("List index out of bounds (%1)").arg(DrawingNo));
    return fCellCounts[DrawingNo];
}

void TdlgAdvDwgMgr_Base::SetCellCount(int DrawingNo, int Value)
{
    // An index outside the list appends one value, so on an empty list setting 0, 1, 2 in that
    // order puts each count at its own number.
    if (DrawingNo >= 0 && DrawingNo < static_cast<int>(fCellCounts.size()))
        fCellCounts[DrawingNo] = Value;
    else
        fCellCounts.push_back(Value);
}

void TdlgAdvDwgMgr_Base::ChooseTabDisplay(int tag)
{
    // The choice does not switch the page now; it is used at the next FormShow and written when
    // settings are saved.
    fDefaultTab = tag;
}

void TdlgAdvDwgMgr_Base::SetShortcutsToTakeoffWindow()
{
    if (!OnGetShortcut)
        return;
    // The changes are worked out on a copy keyed by action name, so shortcuts that pass from one
    // action to another are settled before any action is touched.
    QHash<QString, int> shortcuts;
    for (QAction *action : fActionList)
        shortcuts.insert(action->objectName(), ShortCutFromKeySequence(action->shortcut()));
    for (const TakeoffShortcutSource &source : TakeoffShortcutSources()) {
        // Starting at 0 means that an owner who does not answer leaves the action's shortcut
        // alone.
        int shortcut = 0;
        OnGetShortcut(source.takeoffAction, shortcut, this);
        AssignTakenShortcut(shortcuts, source.managerAction, shortcut);
    }
    for (QAction *action : fActionList)
        action->setShortcut(ShortCutToKeySequence(static_cast<TShortCut>(shortcuts.value(action->objectName()))));
}

void TdlgAdvDwgMgr_Base::RestoreSettings()
{
    // The saver calls PosSaverRestoring during this, which fills fSettings.
    PosSaver->Restore();
}

void TdlgAdvDwgMgr_Base::SaveSettings()
{
    // Settings never read are not written over.
    if (fSettingsRead)
        PosSaver->Save();
}

void TdlgAdvDwgMgr_Base::PosSaverRestoring()
{
    QStringList captions;
    // The same test is used when saving, so the keys read are those of actions that would also be
    // written.
    for (QAction *action : fActionList)
        if (action->isVisible() && StoresShortcut(action->property("tag").toInt()))
            captions << action->text();
    fSettings.Restore(*PosSaver, FCurrentDPI, captions);
    FLastDPI = fSettings.lastPixelsPerInch;
    fDefaultTab = fSettings.defaultTab;
    for (QAction *action : fActionList) {
        const int stored = fSettings.shortcuts.value(action->text(), -1);
        // -1 means nothing was stored and keeps the shortcut from the table; a stored 0 is
        // applied.
        if (stored != -1 && StoresShortcut(action->property("tag").toInt()))
            action->setShortcut(ShortCutToKeySequence(static_cast<TShortCut>(stored)));
    }
    TWindowPlacement &placement = PosSaver->WindowPlacement;
    // This must come after FLastDPI is read and before the window is placed. A left edge of 80
    // stored at 96 becomes 100 at 120.
    placement.rcNormalPosition = ScalePlacementToResolution(placement.rcNormalPosition, FLastDPI, FCurrentDPI);
    // From here on SaveSettings may write; before this, it would replace stored values with
    // defaults.
    fSettingsRead = true;
}

void TdlgAdvDwgMgr_Base::PosSaverSaving()
{
    // The placement being saved belongs to the current screen, so the current resolution goes with
    // it and the next restore scales from the right base.
    fSettings.lastPixelsPerInch = FCurrentDPI;
    fSettings.defaultTab = fDefaultTab;
    // The map is rebuilt from the actions, so shortcuts edited since the restore are the ones
    // written. Fields not set here, such as the panel sizes, are written as fSettings holds them.
    fSettings.shortcuts.clear();
    for (QAction *action : fActionList)
        if (action->isVisible() && StoresShortcut(action->property("tag").toInt()))
            fSettings.shortcuts.insert(action->text(), ShortCutFromKeySequence(action->shortcut()));
    fSettings.Save(*PosSaver);
}

void TdlgAdvDwgMgr_Base::moveSharedToolbars(int) { }

void TdlgAdvDwgMgr_Base::FormShow()
{
    // Restoring comes first because it scales the placement that PlaceWindow uses and reads the
    // tab choice needed below.
    RestoreSettings();
    PosSaver->PlaceWindow(this);
    const int tab = OpeningTab(fDefaultTab, fLastTab);
    // setCurrentIndex reports nothing when the page is already current, so TabChanged is called
    // directly then; otherwise the toolbars would not be moved nor the focus set.
    if (pager->currentIndex() == tab)
        TabChanged(tab);
    else
        pager->setCurrentIndex(tab);
}

void TdlgAdvDwgMgr_Base::TabChanged(int index)
{
    moveSharedToolbars(index);
    // The project page's check box may have changed since the last visit, so the drawing's dual
    // scale box is brought in line at each switch.
    cbDualScale_Dwg->setEnabled(cbUseDualScale->isChecked());
    if (index == 0)
        edCaption1->setFocus();
}

void TdlgAdvDwgMgr_Base::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example after minimizing; running
    // FormShow then would read the settings again and move the window.
    if (!event->spontaneous())
        FormShow();
}

void TdlgAdvDwgMgr_Base::keyPressEvent(QKeyEvent *event)
{
    // F1 opens the active tab's topic, as "Help" does.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        // Because this goes through Execute, F1 in help mode opens the Help action's own topic
        // rather than the page's.
        Execute(QStringLiteral("actHelp"));
        return;
    }
    // Other keys go to QDialog, which among other things turns Escape into a reject.
    QDialog::keyPressEvent(event);
}

void TdlgAdvDwgMgr_Base::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
}
