// The open dialog: building the form, its settings, showing and closing, and the properties the
// owners read and write.
#include "display/dlg_ShellOpenAdv.h"

#include "display/VectorImage.h"
#include "display/ZavCAD.h"
#include "display/ZavShellFileList.h"
#include "model/TextHelpers.h"
#include "platform/rtl/FileNames.h"
#include "platform/shell/CursorGuard.h"
#include "platform/shell/ShellFolders.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QTreeView>

namespace {

// The help number is only stored as a property here. The click handlers that support help mode
// pass the same number to CheckHelpMode as a literal, so the two have to change together.
TZavAdvGlowButton *glowButton(const QString &caption, const QString &hint, int helpContext, QWidget *parent)
{
    auto *b = new TZavAdvGlowButton(caption, parent);
    b->setToolTip(hint);
    b->setProperty("helpContext", helpContext);
    return b;
}

} // namespace

// Builds the form from the outside in: the top bar and places first, then the splitter with tree,
// list and preview, then the button bar and the CAD panel. The order matters where a later part
// takes an earlier one as its parent or reads it in a handler.
TdlgShellOpenAdv::TdlgShellOpenAdv(QWidget *parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgShellOpenAdv"));
    setWindowTitle(QStringLiteral("Shell Open Base"));
    setBorderStyle(bsSizeable);
    setMinimumSize(560, 486);
    resize(1112, 619);
    PosSaver->DefaultWidth = 880;
    PosSaver->DefaultHeight = 560;
    // Settings are written only when the dialog closes with OK: the saver is run by hand.
    PosSaver->HookShowClose = false;

    // Created before createPreview, which hands the bare pointer to LEADImage1; ownership stays
    // with this member.
    fQuickPDF = std::make_unique<TZavPDFLibrary>();
    ZavMessageDlg = new TZavAdvMessageDlg(this);
    mruFolder = new TMRUFileList(this);
    mruFolder->AutoSave = false;
    // The list may grow to 100 folders, though PosSaverSaving stores just the first ten.
    mruFolder->setMaximum(100);
    BusyDialog1 = new TAdvBusyDialog(this);
    BusyDialog1->ScreenCenter = true;
    timPageChange = new QTimer(this);
    timPageChange->setInterval(10);
    // Being single-shot, the timer fires once after its last start; the page box relies on this by
    // restarting it on each change.
    timPageChange->setSingleShot(true);
    connect(timPageChange, &QTimer::timeout, this, [this] { PageTimerFired(); });
    timBorderDraw = new QTimer(this);
    timBorderDraw->setInterval(25);
    // The border timer has no work of its own here: it only stops itself when it fires.
    connect(timBorderDraw, &QTimer::timeout, timBorderDraw, &QTimer::stop);

    auto *mainLayout = pnlDlgMain->alignLayout();
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(4);
    pnlTop = new QWidget(pnlDlgMain);
    pnlTop->resize(pnlTop->width(), 40);
    SetAlign(pnlTop, alTop);
    createTopBar(pnlTop);
    pnlPlaces = new QWidget(pnlDlgMain);
    pnlPlaces->resize(68, pnlPlaces->height());
    SetAlign(pnlPlaces, alLeft);
    createPlaces(pnlPlaces);

    auto *splitter = new QSplitter(Qt::Horizontal, pnlDlgMain);
    splitter->setChildrenCollapsible(false);
    SetAlign(splitter, alClient);
    pnlBrowser = splitter;
    fTreeModel = new QFileSystemModel(this);
    fTreeModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    fTreeModel->setRootPath(QDir::rootPath());
    JamShellTree1 = new QTreeView(splitter);
    JamShellTree1->setModel(fTreeModel);
    JamShellTree1->setRootIndex(fTreeModel->index(QDir::rootPath()));
    // Only column 0, the name, stays visible in the tree.
    for (int c = 1; c < fTreeModel->columnCount(); ++c)
        JamShellTree1->setColumnHidden(c, true);
    JamShellTree1->header()->hide();
    JamShellTree1->setProperty("helpContext", 5860);
    JamShellList1 = new TZavShellFileList(splitter);
    JamShellList1->setProperty("helpContext", 5250);
    createPreview(splitter);
    // The list's filter reads the preview panel: it watches the list once the panel is there.
    JamShellList1->installEventFilter(this);
    // The splitter numbers its children in the order they were created: 0 the tree, 1 the list, 2
    // the preview. Only the list takes up extra width when the window grows. The sizes here and in
    // applyBrowserWidths rely on the same order.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 0);
    splitter->setSizes({fTreeWidth, 600, fPreviewWidth});
    // Pages, Files, OK and Cancel keep to the file list's right edge.
    connect(splitter, &QSplitter::splitterMoved, this, [this] { layoutButtonBar(); });

    createButtonBar();
    // Needs pnlPreview from createPreview as the parent of the CAD panel.
    createCADPanel();

    connect(JamShellTree1, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        if (!CheckHelpMode(5860))
            OpenFolder(fTreeModel->filePath(index), true);
    });
    // Keeps the tree and the combo in step with the list, whichever way the folder was changed.
    // Setting the tree's current index does not emit clicked, so this cannot come back through the
    // handler above and open the folder again.
    connect(JamShellList1, &TZavShellFileList::folderChanged, this, [this](const QString &folder) {
        const QModelIndex index = fTreeModel->index(folder);
        JamShellTree1->setCurrentIndex(index);
        JamShellTree1->scrollTo(index);
        JamShellCombo1->setPath(folder);
    });
    // Queued so that the preview starts from the event loop, after the list has finished handling
    // the release, and a slow load does not run inside the list's own event handler.
    connect(JamShellList1, &TZavShellFileList::itemReleased, this, [this] {
        if (!CheckHelpMode(5250))
            QMetaObject::invokeMethod(this, &TdlgShellOpenAdv::PreviewSelected, Qt::QueuedConnection);
    });
    connect(JamShellList1, &TZavShellFileList::itemDoubleClicked, this, [this] { listDoubleClick(); });
    connect(JamShellList1, &TZavShellFileList::itemActivated, this, [this] { OKClick(0); });

    // The preview panel: 224 wide, 17 / 22 of its inner width high.
    pnlPreview->setMinimumWidth(223);
    // Whole numbers, worked from left to right: 220 * 17 / 22 is 170. Dividing 17 by 22 first
    // would give 0.
    pnlPreview->resize(224, (224 - 4) * 17 / 22);

    // Creation: the defaults of the loading state, then the loaded state is reset.
    setDoNotParse(true);
    fAcrobatEnabled = false;
    Initialize();
}

// Members are destroyed before QWidget deletes its children, so an image left to its parent would
// outlive fQuickPDF, whose pointer it holds. Deleting it by hand here reverses that order.
TdlgShellOpenAdv::~TdlgShellOpenAdv()
{
    mruFolder->RemoveAllItems();
    // The image refers to the document object: it goes first.
    delete LEADImage1;
    LEADImage1 = nullptr;
}

void TdlgShellOpenAdv::createTopBar(QWidget *parent)
{
    popFolder = new QMenu(this);
    AeroWizardButton1 = new TAeroWizardButton(parent);
    AeroWizardButton1->BackHint = QStringLiteral("Back");
    AeroWizardButton1->ForwardHint = QStringLiteral("Forward");
    AeroWizardButton1->DropDownButtonHint = QStringLiteral("Recent Folders");
    AeroWizardButton1->setProperty("helpContext", 5850);
    AeroWizardButton1->DropDownMenu = popFolder;
    AeroWizardButton1->OnClick = [this](QObject *, TWizButton button) {
        if (CheckHelpMode(5850))
            return;
        // Every button other than wbBack counts as Forward.
        if (button == wbBack)
            BackClick();
        else
            ForwardClick();
    };
    // The menu is filled anew at each drop-down, so it reflects the folders visited since the last
    // one.
    AeroWizardButton1->OnDropDown = [this](QObject *) {
        rebuildRecentMenu();
        restartBorderTimer();
    };

    JamShellCombo1 = new TZavJamShellCombo(parent);
    JamShellCombo1->setFixedWidth(312);
    JamShellCombo1->OnFolderSelect = [this](const QString &folder) { OpenFolder(folder, true); };
    // The flat border goes over the combo after each of its paints.
    JamShellCombo1->OnAfterPaint = [this](QObject *) {
        JamShellCombo1->PaintBorder();
        restartBorderTimer();
    };

    MoveUpBtn = glowButton(QString(), QStringLiteral("Move Up"), 5210, parent);
    MoveUpBtn->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    NewFolderBtn = glowButton(QString(), QStringLiteral("New Folder"), 0, parent);
    NewFolderBtn->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    NewFolderBtn->hide();
    ListBtn = glowButton(QString(), QStringLiteral("List View"), 0, parent);
    ListBtn->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    DetailsBtn = glowButton(QString(), QStringLiteral("Detail View"), 0, parent);
    DetailsBtn->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    PreviewBtn = glowButton(QString(), QStringLiteral("Show Preview"), 5230, parent);
    PreviewBtn->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    HelpBtn = glowButton(QString(), QStringLiteral("Help"), 0, parent);
    HelpBtn->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    for (TZavAdvGlowButton *b : {MoveUpBtn, NewFolderBtn, ListBtn, DetailsBtn, PreviewBtn, HelpBtn}) {
        b->setFixedSize(30, 30);
        // Only the two view buttons and the preview button keep a pressed state; the others act
        // once per click.
        b->setCheckable(b == ListBtn || b == DetailsBtn || b == PreviewBtn);
    }
    // Auto-exclusive siblings release each other, so List and Details behave as a pair. The
    // preview button has the same parent but is not auto-exclusive and toggles on its own.
    ListBtn->setAutoExclusive(true);
    DetailsBtn->setAutoExclusive(true);
    ListBtn->setChecked(true);
    connect(MoveUpBtn, &QPushButton::clicked, this, [this] {
        // In help mode GoUp is not called at all, and a move that GoUp reports as failed adds
        // nothing to the recent folders.
        if (!CheckHelpMode(5210) && JamShellList1->GoUp())
            mruFolder->AddItem(JamShellList1->Path());
    });
    connect(ListBtn, &QPushButton::clicked, this, [this] {
        if (!CheckHelpMode(0))
            JamShellList1->setViewStyle(TZavShellFileList::vsList);
    });
    connect(DetailsBtn, &QPushButton::clicked, this, [this] {
        if (!CheckHelpMode(0))
            JamShellList1->setViewStyle(TZavShellFileList::vsReport);
    });
    // The signal is toggled, not clicked, so a setChecked from the settings code also shows or
    // hides the panel whenever it changes the state.
    connect(PreviewBtn, &QPushButton::toggled, this, [this](bool down) { showPreviewPanel(down); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { OpenHelp(HelpFile, HelpContext); });
}

void TdlgShellOpenAdv::createPlaces(QWidget *parent)
{
    // Makes one button of the places bar. The tops passed below are 57 apart, the height of 53 and
    // a gap of 4. All buttons share PlacesClick, which is given the button itself to tell them
    // apart.
    auto place = [this, parent](const QString &caption, QStyle::StandardPixmap icon, int top) {
        auto *b = new QToolButton(parent);
        b->setText(caption);
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(24, 24));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setGeometry(4, top, 60, 53);
        connect(b, &QPushButton::clicked, this, [this, b] { PlacesClick(b); });
        return b;
    };
    sbMyDocs = place(QStringLiteral("Documents"), QStyle::SP_DirHomeIcon, 4);
    sbDesktop = place(QStringLiteral("Desktop"), QStyle::SP_DesktopIcon, 61);
    sbMyComp = place(QStringLiteral("Computer"), QStyle::SP_ComputerIcon, 118);
    sbCustom = place(QStringLiteral("Drawings"), QStyle::SP_DirIcon, 175);
    sbTemp = place(QStringLiteral("Temp"), QStyle::SP_DirClosedIcon, 232);
    sbTemp->setProperty("helpContext", 5240);
}

void TdlgShellOpenAdv::createPreview(QWidget *parent)
{
    pnlPreview = new TZavAdvGroupBox(parent);
    pnlPreview->setProperty("helpContext", 5230);
    pnlPreview->alignLayout()->setContentsMargins(2, 2, 2, 2);
    agbAlreadyOpen = new TZavAdvGroupBox(pnlPreview);
    lblAlreadyOpened = new QLabel(QStringLiteral("Drawing Already Opened"), agbAlreadyOpen);
    QFont f = font();
    f.setPointSize(f.pointSize() + 2);
    f.setBold(true);
    lblAlreadyOpened->setFont(f);
    QPalette pal = lblAlreadyOpened->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    lblAlreadyOpened->setPalette(pal);
    lblAlreadyOpened->adjustSize();
    agbAlreadyOpen->resize(agbAlreadyOpen->width(), lblAlreadyOpened->height() + 8);
    SetAlign(agbAlreadyOpen, alBottom);
    agbAlreadyOpen->hide();
    LEADImage1 = new TZavVectorImage(pnlPreview);
    LEADImage1->setQuickPDF(fQuickPDF.get());
    // The image, the error text and the CAD panel added later all claim the same client area of
    // pnlPreview. They therefore start hidden, and showing one of them means hiding the others.
    SetAlign(LEADImage1, alClient);
    LEADImage1->hide();
    // The image's messages are shown with the dialog's own message dialog.
    LEADImage1->OnMessageEvent = [this](const QString &caption, const QString &message, rtl::TMsgDlgType type,
                                        rtl::TMsgDlgButtons buttons, int helpContext, rtl::TMsgDlgBtn def, int &result,
                                        QObject *) {
        // The answer goes back to the image through the result reference.
        result = ZavMessageDlg->ZavMessageDlg(caption, message, type, buttons, helpContext, def);
    };
    lblLoadError = new QLabel(QStringLiteral("Unable to Load Drawing"), pnlPreview);
    lblLoadError->setWordWrap(true);
    lblLoadError->setAlignment(Qt::AlignCenter);
    SetAlign(lblLoadError, alClient);
    lblLoadError->hide();
    pnlPreview->hide();
}

void TdlgShellOpenAdv::createButtonBar()
{
    setButtonsAtBottom(true);
    pnlButtons->resize(pnlButtons->width(), 84);
    // A click must not close the dialog by itself: OKClick is run first and decides what happens
    // with the chosen file.
    btnOK->ModalResult = 0;
    btnOK->setProperty("helpContext", 1170);
    btnCancel->setProperty("helpContext", 5290);
    btnCancel->setDefault(false);
    // Drops the connections from this button's click to the dialog that the base form may have
    // made, so that a click runs only the handler below. It has to come before the new connect,
    // which it would otherwise remove as well.
    disconnect(btnOK, &QPushButton::clicked, this, nullptr);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (!CheckHelpMode(1170))
            OKClick(0);
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { CheckHelpMode(5290); });
    OpenPagesBtn =
        glowButton(QStringLiteral("Pages"), QStringLiteral("Open all pages of the selected file."), 1190, pnlButtons);
    OpenFilesBtn = glowButton(QStringLiteral("Files"),
                              QStringLiteral("Open all files in the folder of the same type as the selected file."),
                              1180, pnlButtons);
    for (TZavAdvGlowButton *b : {OpenPagesBtn, OpenFilesBtn}) {
        b->setFixedSize(btnOK->size());
        b->show();
    }
    // The number passed to OKClick says what to open: 0 the selected file, 1 all of its pages, 2
    // all files of its type in the folder.
    connect(OpenPagesBtn, &QPushButton::clicked, this, [this] {
        if (!CheckHelpMode(1190))
            OKClick(1);
    });
    connect(OpenFilesBtn, &QPushButton::clicked, this, [this] {
        if (!CheckHelpMode(1180))
            OKClick(2);
    });

    auto *nameLabel = new QLabel(QStringLiteral("File &name:"), pnlButtons);
    nameLabel->setObjectName(QStringLiteral("lblFileName"));
    FilenameEd = new TZavAdvEdit(pnlButtons);
    nameLabel->setBuddy(FilenameEd);
    // textEdited reports typing only, so names put into the box by code, such as the clear in
    // FormShow, do not reach fileNameEdited.
    connect(FilenameEd, &QLineEdit::textEdited, this, [this](const QString &text) { fileNameEdited(text); });
    // Return in the name box opens the named file, as the OK button does.
    connect(FilenameEd, &QLineEdit::returnPressed, this, [this] {
        if (!CheckHelpMode(1170))
            OKClick(0);
    });
    auto *typeLabel = new QLabel(QStringLiteral("Files of &type:"), pnlButtons);
    typeLabel->setObjectName(QStringLiteral("lblFileType"));
    TypeCb = new TZavAdvComboBox(pnlButtons);
    typeLabel->setBuddy(TypeCb);
    TypeCb->setProperty("helpContext", 5260);
    // activated is emitted for a choice by the user, not for setCurrentIndex. An owner's
    // setFilterIndex therefore filters nothing at once, and FormShow calls applyTypeFilter itself.
    connect(TypeCb, &QComboBox::activated, this, [this] {
        if (!CheckHelpMode(5260))
            applyTypeFilter();
    });

    pnlPage = new TZavAdvGroupBox(pnlButtons);
    pnlPage->setProperty("helpContext", 5270);
    lblPage = new QLabel(QStringLiteral("Page:"), pnlPage);
    lblPage->move(8, 10);
    sePage = new QSpinBox(pnlPage);
    sePage->setRange(1, 99);
    sePage->setValue(1);
    sePage->setGeometry(60, 6, 80, 24);
    connect(sePage, &QSpinBox::valueChanged, this, [this] {
        // valueChanged also comes from setValue in code, and fIgnorePageChange silences it there.
        // The flag is tested first, so an ignored change does not use up a pending help request.
        if (fIgnorePageChange || CheckHelpMode(5270))
            return;
        // Typing or spinning quickly loads only the last page asked for.
        timPageChange->setInterval(100);
        timPageChange->start();
    });
    lblLayout = new QLabel(QStringLiteral("Layout:"), pnlPage);
    lblLayout->move(8, 44);
    cmbLayouts = new QComboBox(pnlPage);
    cmbLayouts->setGeometry(60, 40, 150, 24);
    connect(cmbLayouts, &QComboBox::activated, this, [this](int index) {
        if (!CheckHelpMode(5270))
            LayoutChosen(index);
    });
    // Stays hidden until a file with pages or layouts calls for it; FormShow hides it again at
    // each showing.
    pnlPage->hide();
    pnlButtons->OnResize = [this](QObject *) { layoutButtonBar(); };
}

void TdlgShellOpenAdv::createCADPanel()
{
    fCADPanel = new TZavsgImage(pnlPreview);
    fCADPanel->setAutoFocus(true);
    fCADPanel->setRectZooming(false);
    SetAlign(fCADPanel, alClient);
    fCADPanel->setCenterAlignment(false);
    fCADPanel->setMouseDragging(false);
    fCADPanel->setShowScrollBars(false);
    fCADPanel->hide();
    fCADPanel->XRefSearchPath = nullptr;
    // Missing fonts are never asked for: text falls back to the built-in font.
    fCADPanel->CADSHXResolver = [](const QString &, QString &) { return false; };
    // Forwards each external reference to XRefResolve; the new name comes back through resolved,
    // and the return value tells whether there is one.
    fCADPanel->CADXRefResolver = [this](const QString &recorded, QString &resolved) {
        return XRefResolve(recorded, resolved);
    };
    fCADPanel->installEventFilter(this);
}

bool TdlgShellOpenAdv::Execute()
{
    // A named local, so that it lives until exec has returned; an unnamed temporary would be gone
    // before the dialog opened.
    const shell::CursorGuard arrow(Qt::ArrowCursor);
    return exec() == rtl::mrOk;
}

// Help mode has no flag of its own: it is on while the application's override cursor is the What's
// This shape. In that case the help topic is opened, the cursor is taken off again so that the
// mode ends after one use, and true tells the caller to skip its normal action. Otherwise nothing
// happens and false is returned.
bool TdlgShellOpenAdv::CheckHelpMode(int AHelpContext)
{
    const QCursor *c = QApplication::overrideCursor();
    if (!c || c->shape() != Qt::WhatsThisCursor)
        return false;
    OpenHelp(HelpFile, AHelpContext);
    QApplication::restoreOverrideCursor();
    return true;
}

void TdlgShellOpenAdv::setINIFile(const QString &value)
{
    // Compared before the base call, which may replace the stored name; afterwards the difference
    // could no longer be seen.
    const bool changed = value != PosSaver->IniName;
    TdlgAdvBasePanelNP::setINIFile(value);
    if (!changed || value.isEmpty())
        return;
    BusyDialog1->setINIFile(value);
    // Remembers whether this call opened the settings, so that only then are they closed again at
    // the end.
    const bool opened = PosSaver->OpenFiles();
    PreviewBtn->setChecked(PosSaver->restoreBool(QStringLiteral("Show Preview Panel"), true));
    // PosSaverRestoring replaces this path only when it is empty, so a folder read here is kept
    // when the dialog is shown.
    fInitialPath = PosSaver->restoreString(QStringLiteral("Last Drawing Path"), QString());
    if (!PreviewBtn->isChecked()) {
        pnlPreview->hide();
        setMinimumWidth(fFormBaseWidth);
        resize(width() - fPreviewWidth, height());
    }
    if (opened)
        PosSaver->closeFiles(true);
}

void TdlgShellOpenAdv::setINISection(const QString &value)
{
    TdlgAdvBasePanelNP::setINISection(value);
    // A section of its own keeps the busy dialog's settings apart: "DWG Resolve Open Dialog" gives
    // "DWG Resolve Open Dialog - Busy Dialog".
    BusyDialog1->setINISection(value + QStringLiteral(" - Busy Dialog"));
}

void TdlgShellOpenAdv::PosSaverRestoring(QObject *sender)
{
    TdlgAdvBasePanelNP::PosSaverRestoring(sender);
    mruFolder->RemoveAllItems();
    // Read from 10 down to 1, so that item 1 is added last and ends up in front of a list that
    // puts the newest first. PosSaverSaving writes from the front, so the order survives each
    // round.
    for (int n = 10; n >= 1; --n) {
        const QString folder = PosSaver->restoreString(QStringLiteral("Folder List Item %1").arg(n), QString());
        if (!folder.isEmpty())
            mruFolder->AddItem(folder);
    }
    fFolderListIndex = 0;
    fTreeWidth = PosSaver->restoreInteger(QStringLiteral("Tree Width"), 200);
    // Where the owner took the preview button away, the preview stays off whatever the settings
    // say.
    if (fShowPreviewButton)
        PreviewBtn->setChecked(PosSaver->restoreBool(QStringLiteral("Show Preview Panel"), true));
    else
        PreviewBtn->setChecked(false);
    // 223 is the panel's minimum width set in the constructor. With the preview off, the width in
    // use is left alone.
    if (PreviewBtn->isChecked())
        fPreviewWidth = std::max(223, PosSaver->restoreInteger(QStringLiteral("Preview Width"), 225));
    // The Windows root a stored setting may name stands for the user's home folder here.
    QString last = PosSaver->restoreString(QStringLiteral("Last Drawing Path"), QStringLiteral("C:\\"));
    if (last.compare(QLatin1String("C:\\"), Qt::CaseInsensitive) == 0 || last.isEmpty())
        last = QDir::homePath();
    // A folder already given by the owner or by setINIFile wins over the stored one.
    if (fInitialPath.isEmpty())
        fInitialPath = last;
    JamShellList1->setViewStyle(PosSaver->restoreInteger(QStringLiteral("View Style"), 3));
    ListBtn->setChecked(JamShellList1->ViewStyle() == TZavShellFileList::vsList);
    DetailsBtn->setChecked(JamShellList1->ViewStyle() == TZavShellFileList::vsReport);
    FAcrobatNagCount = PosSaver->restoreInteger(QStringLiteral("Acrobat Nag Count"), 1);
}

void TdlgShellOpenAdv::applyBrowserWidths()
{
    auto *splitter = qobject_cast<QSplitter *>(pnlBrowser);
    if (!splitter)
        return;
    // isHidden reports whether the panel itself was hidden. isVisible would also be false while
    // the window is not yet on the screen, and the preview would get no width.
    const int preview = pnlPreview->isHidden() ? 0 : fPreviewWidth;
    // Leaves the list at least 200: a splitter of 1000 with 200 for the tree and 225 for the
    // preview gives it 575, while one of 500 is reckoned as 625 and gives it 200.
    const int total = std::max(splitter->width(), fTreeWidth + preview + 200);
    splitter->setSizes({fTreeWidth, total - fTreeWidth - preview, preview});
}

void TdlgShellOpenAdv::PosSaverSaving(QObject *sender)
{
    TdlgAdvBasePanelNP::PosSaverSaving(sender);
    const QStringList &items = mruFolder->Items();
    // All ten entries are written each time. With three folders, 4 to 10 are stored empty, which
    // wipes out names from a longer list; PosSaverRestoring skips the empty ones.
    for (int n = 1; n <= 10; ++n)
        PosSaver->saveString(QStringLiteral("Folder List Item %1").arg(n),
                             n <= items.size() ? items[n - 1] : QString());
    // Taken from the widget, not from fTreeWidth, because the user may have dragged the splitter
    // since the value was restored.
    PosSaver->saveInteger(QStringLiteral("Tree Width"), JamShellTree1->width());
    PosSaver->saveBool(QStringLiteral("Show Preview Panel"), PreviewBtn->isChecked());
    // A hidden panel has no useful width, so the one stored earlier is kept.
    if (PreviewBtn->isChecked())
        PosSaver->saveInteger(QStringLiteral("Preview Width"), pnlPreview->width());
    PosSaver->saveString(QStringLiteral("Last Drawing Path"), fInitialPath);
    PosSaver->saveInteger(QStringLiteral("View Style"), JamShellList1->ViewStyle());
    PosSaver->saveInteger(QStringLiteral("Acrobat Nag Count"), FAcrobatNagCount);
    PosSaver->saveBool(QStringLiteral("Height Adjusted"), false);
}

void TdlgShellOpenAdv::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    // Runs before the rest, because the folder, the tree and preview widths and the preview button
    // used below come from the settings.
    runSettings(false);
    FAcrobatNagShown = false;
    // Both paths are cleaned first, so that a mere trailing slash does not count as another
    // folder. If the wanted folder cannot be opened, the user's documents folder takes its place.
    if (QDir::cleanPath(JamShellList1->Path()) != QDir::cleanPath(fInitialPath)) {
        if (!JamShellList1->setPath(rtl::ToLocalPath(fInitialPath)))
            JamShellList1->setPath(shell::FolderPath(shell::ShellFolder::Documents));
    }
    // From here on, what an earlier showing left behind is cleared: selection, file name and
    // viewers. With the list selection and fSelItemPath both empty, FileName returns nothing until
    // the user picks a file.
    JamShellList1->ClearSelection();
    applyTypeFilter();
    fLoadedDocVector = -1;
    fSelItemPath.clear();
    FilenameEd->clear();
    LEADImage1->hide();
    fCADPanel->hide();
    pnlPage->hide();
    showPreviewPanel(PreviewBtn->isChecked());
    // Follows showPreviewPanel, because the widths depend on whether the panel is hidden.
    applyBrowserWidths();
    fitPlacesFont();
    updateHistoryButtons();
    layoutTopBar();
    layoutButtonBar();
}

// Saves the settings if ASave is true and restores them otherwise. A failure is shown as a message
// and the dialog goes on; fSettingsRestored is set only after a Restore that did not throw, and
// FormActivate uses it to decide whether there is a stored placement.
void TdlgShellOpenAdv::runSettings(bool ASave)
{
    // A dialog its owner gave no settings file keeps its settings for the showing only.
    if (PosSaver->IniName.isEmpty() && !PosSaver->UseRegistry)
        return;
    try {
        if (ASave) {
            PosSaver->Save();
        } else {
            PosSaver->Restore();
            fSettingsRestored = true;
        }
    } catch (const rtl::Exception &e) {
        Message(QStringLiteral("Open Dialog Settings"), e.message(), rtl::TMsgDlgType::mtError);
    }
}

void TdlgShellOpenAdv::FormActivate()
{
    // Without settings there is no stored placement: the window keeps its design size.
    if (fSettingsRestored)
        TdlgAdvBasePanelNP::FormActivate();
    else
        fActivated = true;
    JamShellList1->setFocus();
}

void TdlgShellOpenAdv::resizeEvent(QResizeEvent *event)
{
    TdlgAdvBasePanelNP::resizeEvent(event);
    layoutTopBar();
    layoutButtonBar();
}

// ------------------------------------------------------------------ properties

std::shared_ptr<cad::CadDrawing> TdlgShellOpenAdv::CADGraphic() const
{
    // The caller gets a shared pointer of its own, so the drawing stays alive even after the panel
    // has moved on to another file.
    return fCADPanel->Picture();
}

QString TdlgShellOpenAdv::FileName() const
{
    // A selection in the list comes first; fSelItemPath stands in when nothing is selected there.
    return JamShellList1->HasSelection() ? JamShellList1->SelectedPath() : fSelItemPath;
}

// The numbering depends on the file type: for svft_CAD it is an index into the drawing's layouts
// counted from 0, for svft_CAD2 a number counted from 1, otherwise the value of the page box. With
// no layout chosen, svft_CAD2 gives -1 + 1 = 0.
int TdlgShellOpenAdv::Page() const
{
    switch (FileTypeOfName(FileName())) {
    case svft_CAD:
        return DefaultLayout();
    case svft_CAD2:
        return cmbLayouts->currentIndex() + 1;
    default:
        return sePage->value();
    }
}

void TdlgShellOpenAdv::setPage(int APage)
{
    if (FileTypeOfName(FileName()) == svft_CAD2)
        cmbLayouts->setCurrentIndex(APage - 1);
    else
        sePage->setValue(APage);
}

int TdlgShellOpenAdv::PageCount() const
{
    // The layout box counts only while it is in use; otherwise the page box's upper limit is the
    // page count.
    if (FileTypeOfName(FileName()) == svft_CAD2 && !cmbLayouts->isHidden())
        return cmbLayouts->count();
    return sePage->maximum();
}

// Finds the index of the layout to show first. One named "model", regardless of case and outer
// blanks, is preferred: "Layout1", " Model " gives 1. If several match, the last one wins; if none
// does, the drawing's current layout is used. Without a drawing, or for svft_CAD2, the result is
// 0.
int TdlgShellOpenAdv::DefaultLayout() const
{
    const std::shared_ptr<cad::CadDrawing> &picture = fCADPanel->Picture();
    if (!picture || FileTypeOfName(fLoadedFileCAD) == svft_CAD2)
        return 0;
    int model = -1;
    for (size_t i = 0; i < picture->Layouts.size(); ++i)
        if (picture->Layouts[i].Name.trimmed().toLower() == QLatin1String("model"))
            model = int(i);
    return model >= 0 ? model : picture->CurrentLayout;
}

bool TdlgShellOpenAdv::MultiplePage() const
{
    // Raster, vector and PDF files share LEADImage1 and its page count; a CAD file is judged by
    // the number of its layouts.
    switch (fLastOpen) {
    case fo_LEAD:
    case fo_Vector:
    case fo_Acrobat:
        return LEADImage1->InfoTotalPages() > 1;
    case fo_CAD:
        return cmbLayouts->count() > 1;
    default:
        return false;
    }
}

// Each way of opening keeps its own file name and page, and fLastOpen tells which of them is
// current. LoadedPage, setLoadedPage and MultiplePage switch on the same value, so a new kind of
// file needs a case in each.
QString TdlgShellOpenAdv::LoadedDrawing() const
{
    switch (fLastOpen) {
    case fo_LEAD:
        return fLoadedFileLEAD;
    case fo_Acrobat:
        return fLoadedFileAcrobat;
    case fo_CAD:
        return fLoadedFileCAD;
    case fo_Vector:
        return fLoadedFileVector;
    default:
        return QString();
    }
}

int TdlgShellOpenAdv::LoadedPage() const
{
    switch (fLastOpen) {
    case fo_LEAD:
        return fLoadedPageLEAD;
    case fo_Acrobat:
        return fLoadedPageAcrobat;
    case fo_CAD:
        return fLoadedPageCAD;
    case fo_Vector:
        return fLoadedPageVector;
    default:
        return 0;
    }
}

void TdlgShellOpenAdv::setLoadedPage(int APage)
{
    switch (fLastOpen) {
    case fo_LEAD:
        fLoadedPageLEAD = APage;
        // -1 matches no page, so the bitmap decoded for the former page is not taken for the new
        // one. The new page is only noted here, not loaded.
        fDecodedPageLEAD = -1;
        break;
    case fo_Acrobat:
        fLoadedPageAcrobat = APage;
        break;
    case fo_CAD:
        fLoadedPageCAD = APage;
        break;
    case fo_Vector:
        fLoadedPageVector = APage;
        break;
    default:
        break;
    }
}

int TdlgShellOpenAdv::DPI() const
{
    return LEADImage1->BitmapXRes();
}

QString TdlgShellOpenAdv::XRefSearchPath() const
{
    const std::shared_ptr<cad::CadDrawing> &picture = fCADPanel->Picture();
    // One folder per line; the string is empty while no drawing is loaded.
    return picture ? picture->XRefSearchFolders.join(QLatin1Char('\n')) : QString();
}

// Assigning a name loads the file, unless it is already the loaded one; an empty name only forgets
// it. The PDF and vector setters below follow the same pattern.
void TdlgShellOpenAdv::setLoadedFileLEAD(const QString &AName)
{
    if (AName.isEmpty()) {
        fLoadedFileLEAD.clear();
        fDecodedPageLEAD = -1;
    } else if (AName != fLoadedFileLEAD) {
        OpenRasterFile(AName);
    }
}

void TdlgShellOpenAdv::setLoadedFilePDF(const QString &AName)
{
    if (AName.isEmpty()) {
        // An empty name also gives back the PDF buffers, which the raster and vector setters do
        // not do for theirs.
        ReleaseBuffers(svft_PDF);
        fLoadedFileAcrobat.clear();
    } else if (AName != fLoadedFileAcrobat) {
        OpenAcrobatFile(AName);
    }
}

void TdlgShellOpenAdv::setLoadedFileVector(const QString &AName)
{
    if (AName.isEmpty())
        fLoadedFileVector.clear();
    else if (AName != fLoadedFileVector)
        OpenVectorFile(AName, -1);
}

bool TdlgShellOpenAdv::UsePDFEngine() const
{
    return LEADImage1->UsePDFEngine();
}

void TdlgShellOpenAdv::setUsePDFEngine(bool AValue)
{
    LEADImage1->setUsePDFEngine(AValue);
}

bool TdlgShellOpenAdv::DoNotParse() const
{
    return LEADImage1->DoNotParse();
}

void TdlgShellOpenAdv::setDoNotParse(bool AValue)
{
    LEADImage1->setDoNotParse(AValue);
}

// Gives the entries as the box shows them, joined by bars, and not the string passed to setFilter:
// "AutoCAD DWG|*.dwg|" comes back as "AutoCAD DWG(*.dwg)".
QString TdlgShellOpenAdv::Filter() const
{
    QStringList entries;
    for (int i = 0; i < TypeCb->count(); ++i)
        entries << TypeCb->itemText(i);
    return entries.join(QLatin1Char('|'));
}

void TdlgShellOpenAdv::setFilter(const QString &AFilter)
{
    TypeCb->clear();
    QString rest = AFilter;
    while (!rest.isEmpty()) {
        // Each call cuts one field off the front of rest, so the loop takes a description and its
        // pattern per round and ends when nothing is left. A pair with both parts empty adds no
        // entry.
        const QString description = NextBarField(rest);
        const QString patterns = NextBarField(rest);
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        TypeCb->addItem(description + QLatin1Char('(') + patterns + QLatin1Char(')'));
    }
}

int TdlgShellOpenAdv::FilterIndex() const
{
    return TypeCb->currentIndex();
}

void TdlgShellOpenAdv::setFilterIndex(int AIndex)
{
    // An index outside the list is ignored, so the filter has to be set before its index.
    if (AIndex >= 0 && AIndex < TypeCb->count())
        TypeCb->setCurrentIndex(AIndex);
}

QString TdlgShellOpenAdv::CustomButtonCaption() const
{
    return sbCustom->text();
}

void TdlgShellOpenAdv::setCustomButtonCaption(const QString &ACaption)
{
    sbCustom->setText(ACaption);
}

bool TdlgShellOpenAdv::SingleFileMode() const
{
    // The hidden state of the Pages button is the only record of this mode. isHidden gives the
    // right answer even before the dialog is on the screen, when isVisible would be false in both
    // modes.
    return OpenPagesBtn->isHidden();
}

void TdlgShellOpenAdv::setSingleFileMode(bool AValue)
{
    OpenPagesBtn->setVisible(!AValue);
    OpenFilesBtn->setVisible(!AValue);
    layoutButtonBar();
}

void TdlgShellOpenAdv::setIsLookup(bool AValue)
{
    // Lookup mode starts with OK disabled; switching the mode off leaves the button as it is.
    fIsLookup = AValue;
    if (AValue)
        btnOK->setEnabled(false);
}

bool TdlgShellOpenAdv::PreviewEnabled() const
{
    return PreviewBtn->isChecked();
}

void TdlgShellOpenAdv::setPreviewEnabled(bool AValue)
{
    PreviewBtn->setChecked(AValue);
    // setChecked emits toggled only when the state changes, so the direct call covers the case
    // where the button already had this value. On a change showPreviewPanel runs twice, and it has
    // to bear that.
    showPreviewPanel(AValue);
}

void TdlgShellOpenAdv::setShowPreviewButton(bool AValue)
{
    // Hiding the button does not close an open preview; the flag makes PosSaverRestoring turn it
    // off at the next restore.
    fShowPreviewButton = AValue;
    PreviewBtn->setVisible(AValue);
    layoutTopBar();
}

void TdlgShellOpenAdv::setShowListHint(bool AValue)
{
    JamShellList1->setToolTipDuration(AValue ? -1 : 0);
}

void TdlgShellOpenAdv::setStyle(TTMSStyle AStyle)
{
    // Has to come first: the panel colour read on the next line is to be that of the new theme,
    // and it is then copied to both viewers so that their background matches the dialog.
    SetTheme(AStyle);
    const QColor panel = palette().color(QPalette::Window);
    for (QWidget *w : {static_cast<QWidget *>(LEADImage1), static_cast<QWidget *>(fCADPanel)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, panel);
        w->setPalette(p);
    }
    TypeCb->BorderColor = GetStyleBorderColor(AStyle);
    // The new border colour shows only after a repaint, which update requests.
    TypeCb->update();
    JamShellCombo1->BorderColor = GetStyleBorderColor(AStyle);
    JamShellCombo1->update();
}
