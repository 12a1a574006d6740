#pragma once
#include "dialogs/ZavAdvBaseDlgNP.h"

class QPlainTextEdit;

// The credits: a list of text lines, shown when the about box's logo is double-clicked.
class Tdlg_AdvCredits : public TdlgAdvBasePanelNP
{
    Q_OBJECT
public:
    explicit Tdlg_AdvCredits(QWidget *parent = nullptr);
    QPlainTextEdit *memCredits;
};

class TZavAdvCreditsDlg : public TZavAdvBasePanelDlgNP
{
    Q_OBJECT
public:
    explicit TZavAdvCreditsDlg(QObject *owner);
    QStringList Credits;
    // Shows the credits; always false.
    bool Execute() override;
};
