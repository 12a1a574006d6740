#pragma once
// The bottom layer of the modal takeoff window: the frame with its tool bars, quantity fields and
// status bars, the action list with its menus and keyboard shortcuts, the settings kept in the
// control's settings file and length rounding. How points become quantities is the takeoff
// controller's; this layer shows its display and feeds it the actions.
#include "workspace/takeoff/TakeoffController.h"
#include "workspace/takeoff/TakeoffSettings.h"
#include "workspace/takeoff/ToolBarPagerLayout.h"

#include "dialogs/ZavAdvControls.h"

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QTimer;
class TAdvStyleLegendDlg;
class TZavADVStylePalette;
class TZavAdvAnnotateDlg;
class TZavAdvStyleSet;
class TSelectColorDlg;
class QSpinBox;
class TZavAdvColorLookup;
class TZavAdvFillStyleLookup;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;
class TAdvShortcutEditorDlg;
class TFormPosSaver;
class TZavAdvDrawListOS;
class TZavAdvMessageDlg;
class TZavAdvRoundingCombo;
class TZavSaver;
class TZavStyleExample;

class TfrmAdvDigCtrl_VB : public QDialog
{
    Q_OBJECT
public:
    // The final class owns the draw list and hands it over before anything else is made.
    explicit TfrmAdvDigCtrl_VB(TZavAdvDrawListOS &drawList, QWidget *parent = nullptr);
    ~TfrmAdvDigCtrl_VB() override;

    TZavAdvDrawListOS *DrawList() const { return fDrawList; }
    TakeoffController &Takeoff() { return *fTakeoff; }
    const TakeoffController &Takeoff() const { return *fTakeoff; }
    // Runs the window modally and answers its result; exec() unless a test puts its own run here.
    std::function<int(TfrmAdvDigCtrl_VB &)> ModalRunner;

    // Runs one takeoff of a mode for the draw list's current cell: 2 when the user keeps a cell
    // of another kind, else the window's modal result (1 OK, 2 Cancel).
    virtual int StartFunction(const QString &sCaption, TTabletAction tAction);
    int ShowTakeoff();
    virtual void PrepareTakeoff();
    TTabletAction TabletAction() const { return fTakeoff->State.mode; }
    double digArea() const;
    double digLength() const;
    double digCount() const;

    QString INIFile() const;
    virtual void setINIFile(const QString &value);
    QString INISection() const;
    void setINISection(const QString &value);
    bool UseRegistry() const;
    virtual void setUseRegistry(bool value);
    // The registry key of the window's settings; the style sets keep theirs below it.
    QString RegKey() const;
    void setRegKey(const QString &value);
    int Units() const;
    virtual void setUnits(int value);
    bool HaveRestored() const { return fHaveRestored; }
    // Reads the settings through the position saver; writing does nothing until they were read.
    void RestoreSettings();
    void SaveSettings();
    void SavePrintSettings();
    TakeoffSettings Settings;

    // The action list, in list order.
    QObject *alMain;
    QAction *actCloseArea_EndLine, *actDeleteLast, *actDeleteAll, *actArc, *actNegative, *actCircle, *actRectangle,
        *actClose, *actCancel, *actAnnotate, *actHighlight, *actPositive, *actStopTakeoff, *actSelectObject, *actTOHelp,
        *actViewTakeoffAll, *actViewTakeoffCurrent, *actToDelSelObj;
    QList<QAction *> Actions() const;

    QLabel *lblCount, *lblLength, *lblArea;
    QLineEdit *edtCount, *edtLength, *edtArea;
    QLabel *lblScale, *lblFactor;
    TZavAdvRoundingCombo *cmbRounding;
    QCheckBox *cbRoundUp;
    QToolButton *btnOK, *btnCancel;
    QMenu *mnuMain, *mnuEdit, *mnuView, *mnuOpt, *mnuOptRounding;
    // "None", "2'", "1'", then the inch values; the separator and Round Up follow.
    QList<QAction *> mnuOptRoundingItems;
    QAction *mnuOptRoundingRoundUp;
    std::array<QLabel *, 4> sbInfo{};
    std::array<QLabel *, 4> sbDigitizer{};
    QWidget *pnlMain;
    QVBoxLayout *pnlMainLayout;
    ToolBarPagerLayout *toolBarLayout;

    TFormPosSaver *FormPosSaver1;
    TZavSaver *ZavSaver3;
    TZavAdvMessageDlg *MessageDlg;
    TAdvShortcutEditorDlg *ShortcutEditor;

    void SetCaption(const QString &value);
    // A rounding menu item chosen: the box takes the same index and its code reaches the draw
    // list.
    void ChooseRoundingItem(int item);

    // The tool bars of the pager, each a strip with a caption and the help topic an empty spot of
    // it opens in help mode.
    QFrame *atbMenu, *atbMeasurement, *atbScale, *atbTakeoff, *atbStyle, *atbStyle_Simple, *atbRounding, *atbView,
        *atbFinish;
    QToolButton *btnMenu;
    // The help file of the window's topics, and help mode: the help cursor is on, and a click on
    // a control or an action opens its topic instead of acting.
    QString HelpFile;
    // The window's own topic ("Help on Takeoff Window...", and a press in help mode on a spot
    // without a topic of its own).
    int HelpContext = 182;
    QToolButton *btnHelpMode;
    bool HelpMode() const { return fHelpMode; }
    void setHelpMode(bool on);
    // In help mode opens the topic, leaves help mode and answers true; else false.
    virtual bool HelpRequested(int HelpContext);
    // The help topic of an action, a control or a tool bar (0: none).
    static void SetHelpContext(QObject *object, int context);
    static int HelpContextOf(const QObject *object);
    QAction *actChangeStyles, *actStyleShowPalette, *actStyleAutohidePalette, *actStyleHidePalette, *actTOEdit,
        *actToDeleteInvalid;

    // Style sets: the style set, its palette beside the drawing and the style legend.
    TZavAdvStyleSet *ZavStyleSet1;
    TZavADVStylePalette *StylePalette;
    QWidget *pnlStylePalette;
    QWidget *pnlStylePaletteDock;
    QToolButton *btnShowStylePalette, *btnHideStylePalette;
    TAdvStyleLegendDlg *StyleLegend;
    QComboBox *cmbStyle;
    TZavStyleExample *ZavStyleExample1;
    QTimer *timAutoHide;
    TZavAdvAnnotateDlg *AnnotateDlg;
    // With style sets the Style tool bar and menu show, else the simple style tools; the final
    // class answers whether the draw list works with style sets.
    virtual bool UseStyles() const { return fUseStyles; }
    virtual void setUseStyles(bool value);
    bool ShowStylePalette() const { return Settings.showStylePalette; }
    void setShowStylePalette(bool value);
    bool AutoHideStylePalette() const { return Settings.autoHideStylePalette; }
    void setAutoHideStylePalette(bool value) { Settings.autoHideStylePalette = value; }
    bool ShareStyles() const;
    void setShareStyles(bool value);
    bool AllowWriting() const;
    void setAllowWriting(bool value);
    QString InternalStyleFile() const { return fInternalStyleFile; }
    void setInternalStyleFile(const QString &value);
    // The style-sets file the control names (its folder as the user sees it).
    QString StyleFile() const { return fStyleFile; }
    void setStyleFile(const QString &value) { fStyleFile = value; }
    // Flags the window keeps for the interface component: hints shown, fast comment scanning and
    // the report-title dialog only for new projects.
    bool ShowHint() const { return fShowHint; }
    // The dialogs the window opens show their hints as the window is told to.
    void setShowHint(bool value);
    bool FastMode() const { return fFastMode; }
    void setFastMode(bool value) { fFastMode = value; }
    bool OnlyShowTitleNew() const { return fOnlyShowTitleNew; }
    void setOnlyShowTitleNew(bool value) { fOnlyShowTitleNew = value; }
    // The dock shows while the palette is wanted, styles are used and a measuring takeoff runs;
    // the palette shows with it unless it hides itself automatically.
    virtual void UpdateStylePalette();
    void ShowPalette();
    void HidePalette();
    // The pointer entered the dock: an automatically hidden palette opens again, except on the
    // first entry after the user hid it.
    void StylePaletteDockEntered();
    // The pointer went onto the drawing: a shown palette narrows and hides after two seconds.
    void StartPaletteAutoHide();
    void ReloadStyles();
    virtual bool SelectStyle(int StyleIndex);
    // Shows the style's sample on the Style tool bar, or none when the style is not there.
    void ShowStyleExample(int StyleIndex);
    virtual void ApplySelectedStyle();
    virtual void ShowStyleName();
    // The style legend of the current drawing's cells.
    bool ShowStyleLegend() const { return Settings.showStyleLegend; }
    void SetShowStyleLegend(bool value);
    QAction *mnuStylesStyleLegend;
    QMenu *mnuStyles;
    QMenu *mnuHelp, *mnuFile;
    QAction *mnuHelpDigitizerInfo, *mnuHelp1200x900, *mnuOptSelectionColor;
    TSelectColorDlg *ColorDlg;
    // The Help menu's events (the window is the sender).
    std::function<void(QObject *)> OnHelpAbout, OnHelpContents, OnHelpIndex, OnHelpDigitizerInfo;
    rtl::TColor SelectionColor() const;
    // The draw list takes the colour and the menu item shows a swatch of it.
    virtual void setSelectionColor(rtl::TColor value);
    // The style of the draw list is selected (style 0 when it is gone) and applied.
    virtual void UpdateStyleControls();

    // The simple style tools, used without style sets; their changes reach the draw list unless
    // the controls are being filled from it.
    TZavAdvColorLookup *ColorBox1;
    QComboBox *cmbPointStyle, *cmbLineStyle;
    QSpinBox *seWidth;
    TZavAdvFillStyleLookup *FillStyleDisplay1;
    QMenu *mnuStyleSimple, *mnuStyleLineStyle, *mnuStylePointStyle, *mnuStyleLineWidth;
    QAction *mnuStyleWidthIncrease, *mnuStyleWidthDecrease;
    // The line style box's items, in pen-style order.
    static QStringList LineStyleNames();
    virtual void ChangeLineColor(rtl::TColor Color);
    virtual void ChangeLineStyle(int Value);
    virtual void ChangePointStyle(int Value);
    virtual void ChangeFillStyle(int Value);
    virtual void ChangeLineWidth(int Value);
    // The draw list takes the colour and the colour field shows it by name.
    virtual void ApplyLineColor(rtl::TColor Color);

    // Theme and screen resolution. The form styler carries the theme, for the window and for the
    // dialogs opened on the window's behalf.
    TTMSStyle Theme() const { return fTheme; }
    virtual void setTheme(TTMSStyle value);
    TAdvFormStyler *afsTakeoff;
    int CurrentDPI() const { return FCurrentDPI; }
    // The resolution the settings saver places windows for, so that the saved placement and its
    // resolution agree.
    static int ScreenDpi();
    // The window moved to a screen of another resolution: size constraints follow.
    void DpiChanged(int newDpi);

    // Forwarders to the draw list.
    void ChangeDrawingIndex(int iNewIndex);
    int ChangeStyle(int iNewStyle);
    QString extDrawingName(const QString &SRC);
    bool getHidden(int iDwg) const;

protected:
    // An action's handler: in help mode the action opens its help topic instead (and a checkable
    // action keeps its state).
    void onExecute(QAction *action, std::function<void()> handler);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    QFrame *makeToolBar(const QString &name, const QString &caption, int helpContext);
    void addToToolBar(QFrame *toolBar, QWidget *widget);
    // Mirrors the controller's display onto the fields, labels and actions.
    virtual void UpdateDisplay();
    virtual void UpdateRoundingControls();
    virtual void FormPosSaver1Restoring();
    virtual void FormPosSaver1Saving();
    void done(int r) override;
    QAction *makeAction(const QString &name, const QString &category, const QString &caption,
                        const QKeySequence &shortcut, int tag = 0);
    QToolButton *toolButton(QAction *action);
    // The style tools reach the draw list only while the window is neither filling them from it
    // nor closing.
    bool styleChangesAllowed() const;
    // Set while the window fills its controls itself; what those controls start does nothing.
    bool ChangesInhibited() const { return fInhibitChanges; }

private:
    void buildFrame();
    void buildActions();
    void buildMenus();
    void applyRounding();
    void applyRoundUp();
    void remeasureRounded();
    void handle(TakeoffCommand command);
    void buildStyles();
    void buildSimpleStyleTools();
    void buildSimpleStyleMenu();
    // The fill-style picker run over the fill field's colour and pattern; the chosen pattern on OK.
    std::optional<int> pickFillStyle();
    void autoHideTick();
    int hideButtonWidth() const;
    void editStyles();

    TZavAdvDrawListOS *fDrawList;
    TakeoffController *fTakeoff;
    bool fHaveRestored = false;
    bool fInhibitChanges = false;
    bool fClosing = false;
    bool fHelpMode = false;
    bool fUseStyles = false;
    bool fPaletteDockMarked = false;
    int fWidthDelta = 0;
    QString fInternalStyleFile, fStyleFile;
    bool fShowHint = false;
    bool fFastMode = false;
    bool fOnlyShowTitleNew = false;
    TTMSStyle fTheme = tsWindows10;
    int FCurrentDPI = 96;
    bool fPlacementScaled = false;
    bool fLegendMinimized = false;
};
