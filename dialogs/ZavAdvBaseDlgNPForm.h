#pragma once
#include "dialogs/FormScaling.h"
#include "dialogs/PosSaver.h"
#include "dialogs/ZavAdvControls.h"
#include "model/TakeoffConstants.h"

#include <QDialog>
#include <functional>

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

// Opens help: a help file and a context (0 for the table of contents). The desktop's help
// (platform/shell) serves it unless another router is installed.
using THelpRouter = std::function<void(const QString &helpFile, int context)>;

// The base form of every dialog: styler, position saver, OK and Cancel, message route, help.
// Its panels are laid out by alignment; the design size is only the size it opens at when
// nothing is stored.
class TdlgAdvBaseNP : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 350;
    static constexpr int kDesignHeight = 250;

    explicit TdlgAdvBaseNP(QWidget *parent = nullptr);
    ~TdlgAdvBaseNP() override;

    TZavAlignPanel *pnlDialog;
    TZavAdvGroupBox *pnlDlgMain;
    TZavAdvGlowButton *btnOK;
    TZavAdvGlowButton *btnCancel;
    TAdvFormStyler *afsDialog;
    TFormPosSaver *PosSaver;
    TAdvPanelStyler *apsDialog;
    TImageList *ilBase;

    rtl::TColor AppColor() const { return afsDialog->AppColor; }
    void setAppColor(rtl::TColor color);
    TAdvFormStyler *DialogFormStyler() const { return afsDialog; }
    QString INIFile() const { return PosSaver->IniName; }
    QString INISection() const { return PosSaver->IniSection; }
    QString RegKey() const { return PosSaver->RegKey; }
    bool UseINI() const { return !PosSaver->UseRegistry; }
    TTMSStyle Theme() const { return afsDialog->Style(); }
    void SetTheme(TTMSStyle style);
    TZavMessageDialogEvent OnMessageEvent;
    int HelpContext = 0;
    QString HelpFile;
    // Off: no control of the form shows its tooltip.
    bool ShowHints = true;

    TFormBorderStyle BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(TFormBorderStyle style);

    virtual void setINIFile(const QString &value);
    virtual void setRegKey(const QString &value);
    virtual void setUseINI(bool value);
    virtual void setINISection(const QString &value);

    // The names the rest of the system calls these by.
    void SetINIFile(const QString &value) { setINIFile(value); }
    void SetINISection(const QString &value) { setINISection(value); }
    void SetUseINI(bool value) { setUseINI(value); }
    void SetRegKey(const QString &value) { setRegKey(value); }
    void SetAppColor(rtl::TColor color) { setAppColor(color); }
    TAdvFormStyler *GetDialogFormStyler() const { return DialogFormStyler(); }

    void SetDialogCaption(const QString &value) { setWindowTitle(value); }
    // Asks the owner to show a message; 0 when nobody answers.
    int DoMessageEvent(const QString &ACaption, const QString &AMessage, rtl::TMsgDlgType AMessageType,
                       rtl::TMsgDlgButtons AButtonSet, int AHelpContext, rtl::TMsgDlgBtn ADefaultButton);

    // The screen's logical resolution changed: constraints scale, the suggested rectangle is
    // taken and the controls follow. Called by itself while the form is shown.
    void ResolutionChanged(int newPpi, const QRect &suggested);
    int LastPixelsPerInch() const { return fLastPixelsPerInch; }

    // Installs another help router (an empty one puts the desktop's help back); returns the
    // previous one.
    static THelpRouter SetHelpRouter(THelpRouter router);
    // Opens a help context of a help file through the installed router.
    static void OpenHelp(const QString &helpFile, int context);
    // The desktop's help: the context's page in the desktop's browser; a help book that is not
    // installed, or a page nothing could show, is said in a message instead of passing silently.
    static void ShowDesktopHelp(const QString &helpFile, int context);
    bool Activated() const { return fActivated; }
    bool HeightAdjusted() const { return fHeightAdjusted; }

    void done(int result) override;
    void reject() override; // the close button answers Cancel (2)

protected:
    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormActivate();
    virtual bool FormCloseQuery();
    virtual void PosSaverRestoring(QObject *sender);
    virtual void PosSaverSaving(QObject *sender);

    void setVisible(bool visible) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    bool fHeightAdjusted = false;
    bool fActivated = false;
    bool fWin8Style = false;
    TTMSStyle fCurrentStyle = tsCustom;
    int fLastPixelsPerInch = 96;

private:
    // OK and Cancel keep to the bottom right corner of the main panel while they are on it.
    void placeButtonsOnMainPanel();

    TFormBorderStyle m_borderStyle = bsDialog;
    bool m_loaded = false;
    TLogicalDpiFollower m_dpi;
};

// Lays OK and Cancel out on the button panel: centred vertically at the right of a bottom
// panel, stacked from the top of a side panel.
struct PanelButtonsLayout
{
    QPoint ok, cancel;
};
PanelButtonsLayout LayoutPanelButtons(bool bottomAligned, QSize panelClient, QSize ok, QSize cancel);

class TdlgAdvBasePanelNP : public TdlgAdvBaseNP
{
    Q_OBJECT
public:
    explicit TdlgAdvBasePanelNP(QWidget *parent = nullptr);
    TZavAdvGroupBox *pnlButtons;
    void pnlButtonsResize(QObject *sender);
    // Puts the button panel along the bottom (True) or the right (False).
    void setButtonsAtBottom(bool bottom);
};
