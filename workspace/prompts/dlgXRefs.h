#pragma once
#include "dialogs/ZavAdvBaseDlgNPForm.h"

#include <QList>

class QTableWidget;

// One external reference of a CAD drawing as the viewer reports it.
struct ExternalReference
{
    QString FileName;
    bool Loaded = false;
    QString Folder;
};

// The grid's text as the clipboard receives it: the header row and one row per reference,
// cells separated by tabs, rows by line breaks; the folder only of a loaded reference.
QString ExternalReferencesText(const QList<ExternalReference> &references);

// Lists the external references of the CAD drawing shown, with a Copy button.
class Tdlg_XRefs : public TdlgAdvBasePanelNP
{
    Q_OBJECT
public:
    explicit Tdlg_XRefs(QWidget *parent = nullptr);

    QList<ExternalReference> XRefCollection;

    QTableWidget *Grid;
    TZavAdvGlowButton *btnCopy;

    // Copies the whole grid to the clipboard.
    void CopyGrid();

protected:
    void FormShow() override;
    void PosSaverRestoring(QObject *sender) override;
    void PosSaverSaving(QObject *sender) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
