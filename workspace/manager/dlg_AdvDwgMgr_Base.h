#pragma once
// The project and drawing manager's frame: the two tabs, the Project tab with the project data,
// the drawing settings every drawing shows, the actions, the Setup menu, help mode and the
// settings. The drawing list itself is the working class's (dlg_AdvDwgMgr_OS).
#include "dialogs/PosSaver.h"
#include "dialogs/ZavAdvControlsRounding.h"
#include "dialogs/ZavAdvMessageDlg.h"
#include "model/TakeoffConstants.h"
#include "workspace/manager/DrawingManagerEvents.h"
#include "workspace/manager/DrawingManagerSettings.h"

#include <QCheckBox>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <vector>

class QAction;
class QActionGroup;
class TAdvShortcutEditorDlg;
class QButtonGroup;
class QGroupBox;
class QMenu;

// A captioned group of radio buttons with an item index, as the forms' radio groups work.
class ManagerRadioGroup : public QWidget
{
    Q_OBJECT
public:
    ManagerRadioGroup(const QString &caption, const QStringList &items, int columns, QWidget *parent);
    int ItemIndex() const;
    void setItemIndex(int index);
    QRadioButton *Button(int index) const { return m_buttons.value(index); }
    // A click by the user (not a change made in code).
    std::function<void(int index)> OnClick;

private:
    QButtonGroup *m_group;
    QList<QRadioButton *> m_buttons;
};

class TdlgAdvDwgMgr_Base : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgAdvDwgMgr_Base(QWidget *parent = nullptr);
    ~TdlgAdvDwgMgr_Base() override;

    // Settings store of the position saver.
    virtual QString GetINIFile() const;
    virtual QString GetINISection() const;
    virtual QString GetRegKey() const;
    virtual bool GetUseINI() const;
    virtual void SetINIFile(const QString &Value);
    virtual void SetINISection(const QString &Value);
    virtual void SetRegKey(const QString &Value);
    virtual void SetUseINI(bool Value);
    QString INIFile() const { return GetINIFile(); }
    QString INISection() const { return GetINISection(); }
    bool UseINI() const { return GetUseINI(); }

    virtual void SetDrawingIndex(int Value);
    virtual void FillDrawingList() = 0;
    virtual void ShowSelectedDrawing(bool Reload) = 0;
    virtual QString getDrawingInfo(int DrawingNo) const = 0;
    virtual void setDrawingInfo(int DrawingNo, const QString &Value) = 0;
    virtual void EnableDrawingSettings(bool Value);
    // In help mode opens the topic of the context and answers true; otherwise false.
    virtual bool HelpModeClick(int Context);
    virtual void ArrangeDrawingToolbars();
    virtual void ArrangeProjectToolbars();
    virtual void SetSelectionColor(rtl::TColor Value);
    virtual void Clear() = 0;

    // Project data.
    QString Job() const { return edJob->text(); }
    void setJob(const QString &v) { edJob->setText(v); }
    QString Location() const { return edLocation->text(); }
    void setLocation(const QString &v) { edLocation->setText(v); }
    QString Measurement() const { return edMeasurement->text(); }
    void setMeasurement(const QString &v) { edMeasurement->setText(v); }
    QString PrintCaption1() const { return edCaption1->text(); }
    void setPrintCaption1(const QString &v);
    QString PrintCaption2() const { return edCaption2->text(); }
    void setPrintCaption2(const QString &v);
    QString PrintCaption3() const { return edCaption3->text(); }
    void setPrintCaption3(const QString &v);
    bool ShowReportTitleDialog() const { return cbShowReportTitle->isChecked(); }
    void setShowReportTitleDialog(bool v) { cbShowReportTitle->setChecked(v); }
    int DefaultUnits() const { return UnitsFromRadioIndex(rgUnits->ItemIndex()); }
    void setDefaultUnits(int units);
    int DefaultLengthRounding() const { return cmbRounding->Rounding(); }
    void setDefaultLengthRounding(int v) { cmbRounding->setRounding(v); }
    bool DefaultRoundUp() const { return cbRoundUp->isChecked(); }
    void setDefaultRoundUp(bool v) { cbRoundUp->setChecked(v); }
    bool DualScale() const { return cbUseDualScale->isChecked(); }
    void setDualScale(bool v) { cbUseDualScale->setChecked(v); }
    bool UseDualScaleDefault() const { return cbUseDualScale->isChecked(); }
    void setUseDualScaleDefault(bool v);
    bool DualScaleDefault() const { return rgDualScale->ItemIndex() == 0; }
    void setDualScaleDefault(bool v);
    int VisibleTab() const { return pager->currentIndex(); }
    void setVisibleTab(int v) { fLastTab = v; }
    TTMSStyle Style() const { return fStyle; }
    void setStyle(TTMSStyle v);
    int HelpContextProject = 0;
    int HelpContextDrawing = 0;
    QString HelpFile;
    rtl::TColor SelectionColor() const { return fSelectionColor; }
    int DrawingIndex() const { return fDrawingIndex; }
    bool EmptyCell() const { return fEmptyCell; }
    void setEmptyCell(bool v) { fEmptyCell = v; }
    // Read: the stored count (a range error past the end); write: replaces within the list,
    // appends otherwise.
    int GetCellCount(int DrawingNo) const;
    void SetCellCount(int DrawingNo, int Value);
    int DefaultTab() const { return fDefaultTab; }
    bool HelpMode() const { return fHelpMode; }
    void setHelpMode(bool v);

    // The dialog kit's forms take the owner's caption; this window keeps its own.
    void SetDialogCaption(const QString &) { }

    TNotifyEvent OnGetDefaults;
    TOnGetShortcutEvent OnGetShortcut;
    TOnScaleDrawingEvent OnScaleDrawing;
    TOnVisibleToAbsoluteEvent OnVisibleToAbsolute;
    TOnVisibleToAbsoluteEvent OnAbsoluteToVisible;
    TNotifyEvent OnOpenDrawing;
    TNotifyEvent OnRotateDrawing;
    TBrowseDrawingFileEvent OnBrowseDrawingFile;
    TOnResizeTifEvent OnResizeTif;

    // Actions by name (actOK, actShowHidden, ...).
    QAction *Action(const QString &name) const { return fActions.value(name); }
    QList<QAction *> Actions() const { return fActionList; }
    // Runs an action as its button or shortcut does (help mode first).
    void Execute(const QString &name);
    // "Tab Display" and "Set to Takeoff Window" of the Setup menu.
    void ChooseTabDisplay(int tag);
    void SetShortcutsToTakeoffWindow();
    // The stored settings, read or written through the position saver now.
    void RestoreSettings();
    void SaveSettings();

    TFormPosSaver *PosSaver;
    TZavAdvMessageDlg *ZavMessageDlg;
    TAdvShortcutEditorDlg *ShortcutEditor;
    QTabWidget *pager;
    QWidget *tabProject;
    QWidget *tabDrawings;
    QToolButton *btnFile;
    QToolButton *btnHelpMode;
    QToolButton *btnSetup;
    QMenu *mnuSetup;
    QMenu *mnuTabDisplay;
    QToolBar *tbSetupProject, *tbFinishProject;
    QToolBar *tbHidden, *tbDrawing, *tbZoom, *tbAnnotate, *tbCAD, *tbVectorPDF;
    QToolBar *tbSetupDrawings, *tbFinishDrawings;

    QLineEdit *edJob, *edLocation, *edMeasurement;
    QLabel *lblJob, *lblLocation, *lblMeasurement;
    QLineEdit *edCaption1, *edCaption2, *edCaption3;
    QCheckBox *cbShowReportTitle;
    ManagerRadioGroup *rgUnits;
    QCheckBox *cbUseDualScale;
    ManagerRadioGroup *rgDualScale;
    TZavAdvRoundingCombo *cmbRounding;
    QCheckBox *cbRoundUp;
    QCheckBox *cbCADColor, *cbCADThickLines, *cbCADBonW;

    // The drawing settings beside the list.
    QLabel *lblScale, *lblFactor;
    QCheckBox *cbDualScale_Dwg;
    TZavAdvRoundingCombo *cmbRounding_Dwg;
    QCheckBox *cbRoundUp_Dwg;
    ManagerRadioGroup *rgUnits_Dwg;

protected:
    // Shows a message through the manager's message dialog.
    int Message(const QString &caption, const QString &text, rtl::TMsgDlgType type, rtl::TMsgDlgButtons buttons);
    // The handler an action runs once help mode let it through.
    void setActionHandler(const QString &name, std::function<void()> handler);
    // Gives a control a help topic: clicking it in help mode opens the topic.
    void setHelpContext(QWidget *control, int context);
    virtual void FormShow();
    virtual void TabChanged(int index);
    virtual void PosSaverRestoring();
    virtual void PosSaverSaving();
    // The currently selected tab's owner toolbar rows.
    virtual void moveSharedToolbars(int tab);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    std::vector<int> fCellCounts;
    int fDrawingIndex = 0;
    int fLastDrawing = -1;
    bool fIgnoreLBChange = false;
    bool fIgnoreSaveTest = false;
    bool fEmptyCell = false;
    int fDefaultTab = 0;
    int fLastTab = 0;
    int FLastDPI = 96;
    int FCurrentDPI = 96;
    int fDualScaleIndex = 0;
    int fUnitsIndex = 0;
    int fUnits_DwgIndex = 0;
    rtl::TColor fSelectionColor = rtl::MakeColor(0xFFFF00);
    TTMSStyle fStyle = tsWindows10;
    bool fHelpMode = false;
    bool fSettingsRead = false;
    DrawingManagerSettings fSettings;
    QHash<QString, QAction *> fActions;
    QList<QAction *> fActionList;
    QHash<QString, std::function<void()>> fHandlers;
    QHash<QObject *, int> fHelpContexts;

private:
    void createActions();
    void createProjectTab();
    void createSetupMenu();
    void actionTriggered(QAction *action);
    void projectUnitsClicked(int index);
    void dualScalesClicked(int index);
};
