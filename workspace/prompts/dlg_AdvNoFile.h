#pragma once
#include "dialogs/ZavAdvBaseDlgNPForm.h"
#include "dialogs/ZavAdvControlsLabels.h"

// A drawing file is missing: Browse (OK) lets the user find it, Blank (Ignore) opens an empty
// drawing, Cancel loads nothing.
class TdlgAdvNoFile : public TdlgAdvBasePanelNP
{
    Q_OBJECT
public:
    explicit TdlgAdvNoFile(QWidget *parent = nullptr);

    static const QString kTextWithBlank;
    static const QString kTextWithoutBlank;

    QString FileName() const { return lblFileName->text(); }
    void setFileName(const QString &value);
    bool ShowBlank() const { return fShowBlank; }
    void setShowBlank(bool value);

    TZavAdvLabel *lblFileName;
    TZavAdvLabel *lblText;
    TZavAdvGlowButton *btnBrowse;
    TZavAdvGlowButton *btnBlank;

private:
    bool fShowBlank = true;
};
