/*
 * Puts the style editor frame into a dialog and runs it for a style set. StyleSetDialogEditor
 * hands the form its lines, images and colour dialog, runs it through the style set, and reads
 * back the selected index and whether something changed. The frame works on a tree of its own; OK
 * has it written back into the lines before the form ends.
 */
#include "dialogs/AdvStyleSetDlg.h"

#include "dialogs/SelectColorDlg.h"
#include "platform/shell/CursorGuard.h"

#include <QKeyEvent>

TdlgAdvStyleSet::TdlgAdvStyleSet(QWidget *parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvStyleSet"));
    setWindowTitle(QStringLiteral("Style Sets"));
    setBorderStyle(bsSizeable);
    setMinimumSize(521, 406);
    resize(521, 406);
    PosSaver->DefaultWidth = 521;
    PosSaver->DefaultHeight = 406;
    HelpContext = 3050;
    setINISection(QStringLiteral("Style Set Dialog"));
    setButtonsAtBottom(true);

    frmStyleSet1 = new TfrmAdvStyleSet(pnlDlgMain);
    SetAlign(frmStyleSet1, alClient);

    btnHelp = new TZavAdvGlowButton(QStringLiteral("Help"), pnlButtons);
    btnBackup = new TZavAdvGlowButton(QStringLiteral("Backup"), pnlButtons);
    btnRestore = new TZavAdvGlowButton(QStringLiteral("Restore"), pnlButtons);
    btnRestore->setToolTip(QStringLiteral("Change to default settings"));
    for (TZavAdvGlowButton *b : {btnHelp, btnBackup, btnRestore})
        b->setFixedSize(btnOK->size());
    setTabOrder(btnOK, btnCancel);
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        // The button sends F1 to the form's own key handler, so button and key take the same path
        // to the help.
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        keyPressEvent(&f1);
    });
    connect(btnBackup, &QPushButton::clicked, this, [this] {
        if (OnBackup)
            OnBackup(this);
    });
    connect(btnRestore, &QPushButton::clicked, this, [this] {
        if (OnRestore)
            OnRestore(this);
    });
    // OK writes the tree back first, with the busy cursor while it does.
    btnOK->ModalResult = 0;
    connect(btnOK, &QPushButton::clicked, this, [this] {
        {
            // The inner braces end the busy cursor before done closes the form.
            const shell::CursorGuard busy(Qt::WaitCursor);
            frmStyleSet1->ReloadList();
        }
        done(rtl::mrOk);
    });
    pnlButtons->installEventFilter(this);
    layoutButtons();
}

void TdlgAdvStyleSet::layoutButtons()
{
    pnlButtonsResize(pnlButtons);
    // OK's position is settled by the call above. Backup and Restore stand either side of the
    // middle, 8 apart: in a panel 500 wide with buttons of 80, at 166 and 254.
    const int top = btnOK->y();
    btnHelp->move(8, top);
    btnBackup->move(pnlButtons->width() / 2 - btnBackup->width() - 4, top);
    btnRestore->move(btnBackup->x() + btnBackup->width() + 8, top);
}

void TdlgAdvStyleSet::FormShow()
{
    frmStyleSet1->INIFile = INIFile();
    frmStyleSet1->setPanelStyle(tsOffice2013White);
    TdlgAdvBasePanelNP::FormShow();
    frmStyleSet1->setPanelStyle(StyleFramePanelStyle(Theme()));
    layoutButtons();
    frmStyleSet1->StyleTreeView->setFocus();
}

StyleSetDialogEditor::StyleSetDialogEditor(TZavAdvStyleSet *styles, TdlgAdvStyleSet *form)
    : m_styles(styles), m_form(form)
{
    // The handlers hold this editor, so it must live as long as the form can raise them. They look
    // up OnBackup and OnRestore at the click, so those may be set later.
    m_form->OnBackup = [this](QObject *sender) {
        if (OnBackup)
            OnBackup(sender);
    };
    m_form->OnRestore = [this](QObject *sender) {
        if (OnRestore)
            OnRestore(sender);
    };
}

void StyleSetDialogEditor::Initialize(TStyleStringList *list, int styleIndex, bool allowEdit)
{
    // The order matters. Initialize throws without a list and sets the tree's icons, so list and
    // images come first. It also rebuilds the tree and allows editing again, so the index and
    // allowEdit come after it.
    m_form->setSetList(list);
    m_form->setStyleImages(m_styles->Images);
    m_form->setImages(m_styles->StyleImages);
    m_form->setSelectColorDialog(m_styles->SelectColorDialog);
    m_form->Initialize();
    m_form->setStyleIndex(styleIndex);
    m_form->StyleFrame()->setAllowEdit(allowEdit);
}

bool StyleSetDialogEditor::run()
{
    return m_styles->Execute_Int() == rtl::mrOk;
}

int StyleSetDialogEditor::StyleIndex() const
{
    return m_form->StyleIndex();
}

bool StyleSetDialogEditor::StylesChanged() const
{
    return m_form->StylesChanged();
}

#include "moc_AdvStyleSetDlg.cpp"
