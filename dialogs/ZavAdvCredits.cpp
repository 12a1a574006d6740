/*
 * Builds and runs a dialog that shows lines of text in a read-only box. The component creates the
 * form, fills in the text, lets the base class run it and frees it afterwards.
 */
#include "dialogs/ZavAdvCredits.h"

#include <QPlainTextEdit>
#include <QScopeGuard>

Tdlg_AdvCredits::Tdlg_AdvCredits(QWidget *parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlg_AdvCredits"));
    setWindowTitle(QStringLiteral("Credits"));
    setBorderStyle(bsSizeable);
    setMinimumSize(500, 400);
    resize(500, 400);
    // The saver's defaults repeat the size given to resize() above; change them together.
    PosSaver->DefaultWidth = 500;
    PosSaver->DefaultHeight = 400;
    setButtonsAtBottom(true);
    auto *box = new TZavAdvGroupBox(pnlDlgMain);
    box->setBorderWidth(4);
    SetAlign(box, alClient);
    memCredits = new QPlainTextEdit(box);
    memCredits->setReadOnly(true);
    memCredits->setFrameShape(QFrame::NoFrame);
    memCredits->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SetAlign(memCredits, alClient);
    btnCancel->hide();
    // Cancel is hidden, so OK is centred again whenever the panel is resized: a button 72 wide in
    // a panel of 500 sits at x = 214.
    pnlButtons->OnResize = [this](QObject *) {
        btnOK->move((pnlButtons->width() - btnOK->width()) / 2, (pnlButtons->height() - btnOK->height()) / 2);
    };
    // Called once by hand, so OK is centred before the first resize arrives.
    pnlButtons->OnResize(pnlButtons);
}

TZavAdvCreditsDlg::TZavAdvCreditsDlg(QObject *owner) : TZavAdvBasePanelDlgNP(owner)
{
    Caption = QStringLiteral("Credits");
}

bool TZavAdvCreditsDlg::Execute()
{
    auto *form = CreateForm<Tdlg_AdvCredits>();
    // Frees the form on the way out even if a later step throws.
    const auto free = qScopeGuard([this] { FreeForm(); });
    form->memCredits->setPlainText(Credits.join(u'\n'));
    // The text has to be in place before this call. Its result is dropped, as the dialog offers no
    // choice to report.
    TZavAdvBaseDlgNP::Execute();
    return false;
}

#include "moc_ZavAdvCredits.cpp"
