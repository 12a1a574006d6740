#pragma once
// The prompt shown once for each external reference of a CAD drawing whose file cannot be found:
// browse for the file, skip it, or skip every further missing reference of this load.
#include "dialogs/ZavAdvBaseDlgNPForm.h"

class QLabel;

class TdlgResolve : public TdlgAdvBasePanelNP
{
    Q_OBJECT
public:
    explicit TdlgResolve(QWidget *parent = nullptr);

    QLabel *Label1;
    TZavAdvGlowButton *btnIgnoreAll;

    // In: the missing file as the drawing names it; out after Browse: the file chosen, relative to
    // FBasePath (".\" + folders + name, separated by "\") when that is shorter.
    QString FFileName;
    bool FXRef = true;
    QString FName, FPath;
    bool FIgnoreAll = false;
    QString FBasePath;

    // The file-type filter the Browse dialog offers for a missing file.
    static QString FilterFor(const QString &AFileName);
    // The name stored for a chosen file: relative to the base folder when that is shorter.
    static QString StoredName(const QString &AChosen, const QString &ABasePath);

    void BrowseClick();

protected:
    void FormShow() override;

private:
    void layoutButtons();
};
