#pragma once
#include "dialogs/PosSaver.h"
#include "dialogs/ZavAdvControls.h"
#include "model/TakeoffConstants.h"

#include <QDialog>
#include <QFont>
#include <QPointer>
#include <functional>
#include <optional>

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

// Opens help: a help file and a context (0 for the table of contents). The control installs
// the real one; without it help requests are dropped.
using THelpRouter = std::function<void(const QString &helpFile, int context)>;

// The base form of every dialog: styler, position saver, OK and Cancel, message route, help.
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

    // The monitor's resolution changed: constraints scale, the suggested rectangle is taken.
    void ResolutionChanged(int newPpi, const QRect &suggested);

    static THelpRouter SetHelpRouter(THelpRouter router);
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
    void resizeEvent(QResizeEvent *event) override;

    bool fHeightAdjusted = false;
    bool fActivated = false;
    bool fWin8Style = false;
    TTMSStyle fCurrentStyle = tsCustom;
    int fLastPixelsPerInch = 96;

private:
    TFormBorderStyle m_borderStyle = bsDialog;
    bool m_loaded = false;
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

// The non-visual side of a dialog pair: owners configure it and run it with Execute; the
// descendant creates its form for the run and frees it afterwards.
class TZavAdvBaseDlgNP : public QObject
{
    Q_OBJECT
public:
    explicit TZavAdvBaseDlgNP(QObject *owner);
    ~TZavAdvBaseDlgNP() override;

    QString Caption;
    QPointer<TAdvFormStyler> FormStyler;
    TZavMessageDialogEvent OnMessageEvent;
    rtl::TColor AppColor = 0;
    std::optional<QFont> Font;
    void SetFont(const QFont &font) { Font = font; }
    QString HelpFile;
    bool ShowHints = false;
    int HelpContext = 0;

    virtual void setINIFile(const QString &value) { fINIFile = value; }
    virtual void setINISection(const QString &value) { fINISection = value; }
    virtual QString INIFile() const { return fINIFile; }
    virtual QString INISection() const { return fINISection; }
    virtual bool UseRegistry() const { return fUseRegistry; }
    virtual void setUseRegistry(bool value) { fUseRegistry = value; }
    virtual void setRegKey(const QString &value) { fRegKey = value; }
    virtual QString RegKey() const { return fRegKey; }
    bool UseINI() const { return !UseRegistry(); }
    void setUseINI(bool value) { setUseRegistry(!value); }

    virtual void InitDialog();
    virtual bool Execute();
    virtual int Execute_Int();

    // The form of the current run (none outside a run).
    TdlgAdvBaseNP *Form() const { return fForm; }

    int DoMessageEvent(const QString &ACaption, const QString &AMessage, rtl::TMsgDlgType AMessageType,
                       rtl::TMsgDlgButtons AButtonSet, int AHelpContext, rtl::TMsgDlgBtn ADefaultButton);

protected:
    // The parent widget for a form this component creates.
    QWidget *ownerWidget() const;
    QPointer<TdlgAdvBaseNP> fForm;

private:
    QString fINIFile, fINISection, fRegKey;
    bool fUseRegistry = false;
};

class TZavAdvBasePanelDlgNP : public TZavAdvBaseDlgNP
{
    Q_OBJECT
public:
    using TZavAdvBaseDlgNP::TZavAdvBaseDlgNP;
};
