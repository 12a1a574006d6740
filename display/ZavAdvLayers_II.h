#pragma once
// The modal "Layers" dialog the layer panel opens: the same layers in a larger grid, shown,
// hidden, frozen and thawed one by one or all at once. Changes reach the linked viewer at once;
// the visibility text the dialog keeps becomes the drawing's only after OK.
#include "dialogs/ZavAdvBaseDlgNPForm.h"
#include "display/ZavLayerGrid.h"

#include <QPointer>

class TZavCustomViewer;

class TfrmAdvLayers_II : public TdlgAdvBasePanelNP
{
    Q_OBJECT
public:
    explicit TfrmAdvLayers_II(QWidget *parent = nullptr);
    ~TfrmAdvLayers_II() override;

    TZavLayerGrid *asgLayers;
    TZavAdvGlowButton *btnShow;
    TZavAdvGlowButton *btnHide;
    TZavAdvGlowButton *btnThaw;
    TZavAdvGlowButton *btnFreeze;

    // Set by the panel before showing.
    QPointer<TZavCustomViewer> FViewer;
    bool FIsCAD = false;
    QString FLayersVisible; // the dialog's result after OK
    int FPage = 1;
    bool fHideEmptyLayers = true;
    const TOCGArray &OCGArray() const { return FOCGArray; }
    void setOCGArray(const TOCGArray &AArray) { FOCGArray = AArray; }
    QString LongestText() const { return FLongestText; }

    // Grid rows and clicks; public so the owner's keyboard and the tests can drive them.
    void FillGrid();
    void CellClick(int ARow, int AColumn);
    void ShowAll(bool AShow);
    void FreezeAll(bool AFreeze);

protected:
    void FormShow() override;
    void done(int result) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void toggleVisibility(int ARow);
    void toggleFreeze(int ARow);
    void layoutButtons();
    void sizeNameColumn();
    const TOCGArrayEntry *entryOfRow(int ARow) const;

    TOCGArray FOCGArray;
    QString FLongestText;
    bool fShown = false;
};
