#pragma once
#include "dialogs/AdvStyleSetFrame.h"
#include "dialogs/ZavAdvBaseDlgNPForm.h"

// The style-set dialog: the editor frame with Help, Backup and Restore. OK writes the tree back
// into the lines; Cancel leaves them as they were.
class TdlgAdvStyleSet : public TdlgAdvBasePanelNP
{
    Q_OBJECT
public:
    explicit TdlgAdvStyleSet(QWidget *parent = nullptr);

    TfrmAdvStyleSet *frmStyleSet1;
    TZavAdvGlowButton *btnHelp;
    TZavAdvGlowButton *btnBackup;
    TZavAdvGlowButton *btnRestore;

    TStyleStringList *SetList() const { return frmStyleSet1->SetList; }
    void setSetList(TStyleStringList *list) { frmStyleSet1->SetList = list; }
    int StyleIndex() const { return frmStyleSet1->StyleIndex(); }
    void setStyleIndex(int index) { frmStyleSet1->setStyleIndex(index); }
    bool StylesChanged() const { return frmStyleSet1->Changed(); }
    TfrmAdvStyleSet *StyleFrame() const { return frmStyleSet1; }
    void setSelectColorDialog(TSelectColorDlg *dialog) { frmStyleSet1->setSelectColorDialog(dialog); }
    int FillStyleHelpContext() const { return frmStyleSet1->FillStyleHelpContext; }
    void setFillStyleHelpContext(int context) { frmStyleSet1->FillStyleHelpContext = context; }
    // Images of the point-style and line-style lists, and of the tree.
    void setImages(TImageList *images) { frmStyleSet1->setImageList(images); }
    void setStyleImages(TImageList *images) { frmStyleSet1->setTreeImages(images); }
    void Initialize() { frmStyleSet1->Initialize(); }
    TNotifyEvent OnBackup;
    TNotifyEvent OnRestore;

protected:
    void FormShow() override;

private:
    void layoutButtons();
};

// The style sets' editor as the style-set dialog.
class StyleSetDialogEditor : public StyleSetEditor
{
public:
    StyleSetDialogEditor(TZavAdvStyleSet *styles, TdlgAdvStyleSet *form);
    void Initialize(TStyleStringList *list, int styleIndex, bool allowEdit) override;
    bool run() override;
    int StyleIndex() const override;
    bool StylesChanged() const override;

private:
    TZavAdvStyleSet *m_styles;
    TdlgAdvStyleSet *m_form;
};
