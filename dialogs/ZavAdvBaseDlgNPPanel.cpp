/*
 * Gives the base dialog a separate panel for OK and Cancel, at the right edge or along the bottom.
 * The constructor moves both buttons onto it and hooks its resize event, so a resize places them
 * afresh. The panel's current alignment selects between a row and a stack.
 */
#include "dialogs/ZavAdvBaseDlgNPForm.h"

PanelButtonsLayout LayoutPanelButtons(bool bottomAligned, QSize panel, QSize ok, QSize cancel)
{
    PanelButtonsLayout l;
    if (bottomAligned) {
        const int top = (panel.height() - ok.height()) / 2;
        const int cancelLeft = panel.width() - ok.width() - 8;
        l.cancel = QPoint(cancelLeft, top);
        l.ok = QPoint(cancelLeft - cancel.width() - 8, top);
    } else {
        // A side panel 88 wide with buttons of 75 by 25 puts both at x = 6, OK at y = 8 and Cancel
        // at y = 41.
        const int left = (panel.width() - ok.width()) / 2;
        l.ok = QPoint(left, 8);
        l.cancel = QPoint(left, 8 + ok.height() + 8);
    }
    return l;
}

TdlgAdvBasePanelNP::TdlgAdvBasePanelNP(QWidget *parent) : TdlgAdvBaseNP(parent)
{
    pnlButtons = new TZavAdvGroupBox(pnlDialog);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    pnlButtons->setShowBorder(false);
    pnlButtons->resize(88, pnlDialog->height());
    SetAlign(pnlButtons, alRight);
    btnOK->setParent(pnlButtons);
    btnCancel->setParent(pnlButtons);
    // Qt hides a widget when its parent changes, so both buttons must be shown again.
    btnOK->show();
    btnCancel->show();
    pnlButtons->OnResize = [this](QObject *sender) { pnlButtonsResize(sender); };
    pnlButtonsResize(pnlButtons);
    setTabOrder(btnOK, btnCancel);
}

void TdlgAdvBasePanelNP::pnlButtonsResize(QObject *)
{
    const auto l = LayoutPanelButtons(GetAlign(pnlButtons) == alBottom, pnlButtons->contentsRect().size(),
                                      btnOK->size(), btnCancel->size());
    btnOK->move(l.ok);
    btnCancel->move(l.cancel);
}

void TdlgAdvBasePanelNP::setButtonsAtBottom(bool bottom)
{
    if (bottom)
        pnlButtons->resize(pnlButtons->width(), 49);
    else
        pnlButtons->resize(88, pnlButtons->height());
    SetAlign(pnlButtons, bottom ? alBottom : alRight);
    // The layout reads the alignment, so it must run after SetAlign; a resize handled before that
    // would still use the old side.
    pnlButtonsResize(pnlButtons);
}
