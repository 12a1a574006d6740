#pragma once
// The setup form's base layer: the pages and buttons, the program-wide options, the style-sets
// file with its style editor, the report titles and the themes. The values travel in and out as
// one SetupOptions; the version-4 form adds the on-screen and multi-drawing options.
#include "dialogs/AdvStyleSetFrame.h"
#include "dialogs/ZavAdvBaseDlgNPForm.h"
#include "dialogs/ZavAdvControlsLabels.h"
#include "dialogs/ZavAdvControlsRounding.h"
#include "workspace/setup/SetupOptions.h"

#include <QButtonGroup>
#include <QListWidget>
#include <QTabWidget>
#include <functional>
#include <vector>

class QVBoxLayout;
class TZavAdvMessageDlg;
class TSelectColorDlg;

// The owner switches to another style-sets file and hands back its style list.
using TStyleFileChangeEvent =
    std::function<void(const QString &NewStyleFile, TStyleStringList *&NewSetList, QObject *Sender)>;
// The owner turns a folder into its mapped form.
using TOnMapRedirect = std::function<void(const QString &Redirect, QString &Mapped, QObject *Sender)>;

// What the style-file browse button asks the user: the start folder, the proposed name, the
// default extension and the filter; the chosen file, empty when the user cancelled.
struct SetupFileRequest
{
    QString caption;
    QString folder;
    QString fileName;
    QString defaultSuffix;
    QString filter;
};
using SetupFileChooser = std::function<QString(QWidget *parent, const SetupFileRequest &request)>;

class TdlgAdvSetup_Base : public TdlgAdvBaseNP
{
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 642;
    static constexpr int kDesignHeight = 419;

    explicit TdlgAdvSetup_Base(QWidget *parent = nullptr);
    ~TdlgAdvSetup_Base() override;

    // Every option at once, in the owner's filling order; and read back.
    virtual void setOptions(const SetupOptions &options);
    virtual SetupOptions options() const;

    bool UseStyles() const { return cbUseStyles->isChecked(); }
    void setUseStyles(bool value);
    bool ShareStyles() const { return cbShareStyles->isChecked(); }
    void setShareStyles(bool value);
    QString StyleFile() const { return edtStyleFile->text(); }
    void setStyleFile(const QString &value) { edtStyleFile->setText(value); }
    int DefaultUnits() const;
    void setDefaultUnits(int units);
    bool UseDualScaleDefault() const { return cbUseDualScales->isChecked(); }
    void setUseDualScaleDefault(bool value);
    int SetupTheme = 0;
    void setSetupTheme(int theme);
    rtl::TColor SelectionColor() const;
    void setSelectionColor(rtl::TColor colour);

    TStyleStringList *SetList() const { return frmStyleSet->SetList; }
    void setSetList(TStyleStringList *list) { frmStyleSet->SetList = list; }
    bool StylesChanged() const { return frmStyleSet->Changed(); }
    void setSelectColorDialog(TSelectColorDlg *dialog);
    void setStyleImages(TImageList *images) { frmStyleSet->setImageList(images); }
    void setImages(TImageList *images) { frmStyleSet->setTreeImages(images); }

    TStyleFileChangeEvent OnChangeStyleFile;
    TNotifyEvent OnEditMenuShortcuts;
    TOnMapRedirect OnMapRedirect;
    int DefaultTheme = 20;
    QString InstallPath;
    QString InternalStyleFile;
    QString ApplicationName;
    // The style-file and sound-file pickers; tests put their own here.
    SetupFileChooser ChooseFile;

    SetupPage ActivePage() const { return static_cast<SetupPage>(pager->currentIndex()); }
    void setActivePage(SetupPage page) { pager->setCurrentIndex(static_cast<int>(page)); }
    // The help context of each page.
    virtual int PageHelpContext(SetupPage page) const;

    // The buttons beside the pages.
    virtual void DefaultClick();
    void BrowseStyleFileClick();
    void BackupClick();
    void RestoreClick();
    void OkClick();
    // Puts a style-sets file in force: InternalStyleFile takes the edit's text, the owner
    // switches to it and the style editor shows the list it hands back.
    void ApplyStyleFile();

    TZavAdvMessageDlg *AdvMessage;
    QTabWidget *pager;
    QWidget *pnlButtons;
    TZavAdvGlowButton *btnDefault, *btnBackup, *btnRestore, *btnRec, *btnHelp;

    TZavAdvOfficeCheckBox *cbAutoConvert, *cbAutoUpdate, *cbFastMode, *cbUseStyles, *cbShareStyles, *cbAllowWriting;
    QWidget *pnlStyleInfo;
    TZavAdvGroupBox *gbStyleFile;
    TZavAdvEdit *edtStyleFile;
    TZavAdvGlowButton *btnBrowseStyleFile, *btnDefaultStyleFile;

    TZavAdvOfficeCheckBox *cbUseDualScales, *cbRoundUp;
    TZavAdvGroupBox *rgDualScales;
    QButtonGroup *grpDualScales;
    TZavAdvRoundingCombo *cmbRounding;
    TZavAdvGroupBox *rgUnits;
    QButtonGroup *grpUnits;

    TZavAdvOfficeCheckBox *cbShowStylePalette, *cbAutoHideStylePalette, *cbRoundingToolbar, *cbSnapToolbar;
    TZavAdvGroupBox *gbToolbars, *rgTakeoff;
    QButtonGroup *grpTakeoff;
    TZavAdvGlowButton *btnEditShortcuts;
    TZavAdvColorLookup *clSelectionColor;

    TZavAdvEdit *edtTitle1, *edtTitle2, *edtTitle3;
    TZavAdvOfficeCheckBox *cbOnlyShowTitleNew, *cbPrintStyle2nd, *cbCompressPDF, *cbPrintMetaFiles;

    TfrmAdvStyleSet *frmStyleSet;
    QListWidget *lbThemes;

protected:
    void FormShow() override;
    void FormActivate() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The column layouts of each page, which the version-4 form adds its controls to.
    QVBoxLayout *pageColumn(SetupPage page, int column) const;
    QVBoxLayout *toolbarsColumn;
    // Adds a radio button to a radio group.
    TZavAdvOfficeRadioButton *addRadio(TZavAdvGroupBox *group, QButtonGroup *buttons, const QString &caption);
    // The check boxes that are one option each.
    std::vector<std::pair<bool SetupOptions::*, QCheckBox *>> fOptionBoxes;
    // The dialog's messages: modal, help context 0, no default button unless one is named.
    int message(const QString &caption, const QString &text, rtl::TMsgDlgType type, rtl::TMsgDlgButtons buttons,
                rtl::TMsgDlgBtn defaultButton = rtl::mbClose);
    // Run when the Styles page is entered, and by "Default".
    void InitialiseStyleFrame();
    // The Styles page's "Default": the installed style sets over the shared documents' file.
    void RestoreInstalledStyles();
    // Grows the dialog to the size its pages ask for, within the screen's work area.
    void growToPages();
    // The style controls' visibility; firstActivation also checks the style file.
    void UpdateStyleControls(bool firstActivation);
    bool fFirstActivated = false;

private:
    void buildPages();
    void buildButtons();
    void layoutButtons();
    void pageChanged(int index);
    void fastModeToggled(bool checked);
    void unitsClicked();

    QList<QList<QVBoxLayout *>> fColumns;
    int fLastPage = 0;
};
