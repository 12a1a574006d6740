#pragma once
#include "control/ScribvaneOperations.h"
#include "dialogs/ZavAdvControls.h"
#include "model/ZavCellInfo.h"
#include "platform/ini/IniFile.h"
#include "platform/shell/ShellExecute.h"

#include <QImage>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class TAdvTitleDlg;
class TQyxAdvAboutBox;
class TZavAdvCreditsDlg;
class TZavAdvCustomDigitizerInterfaceVB;
class TZavAdvScaleDlg_v2;
class TZavDriveMapper;
class TZavWebUpdate_V3;
class TdlgAdvDwgMgr_OS;
namespace ini {
class IniFile;
}

// The control form's base: what every form behind the control's interface keeps whatever it
// takes off with. It holds the control's settings (the per-user and the machine-wide file, the
// section "Main"), shows the form's messages, the about box and the help, connects network
// folders through its drive mapper, keeps the colour theme and the takeoff cursors, and decides
// when to look for updates. The takeoff, project and drawing-manager entries are the final
// form's; it hands its takeoff interface component over as soon as it has made it.
class TScrib_IF_Adv : public QWidget, public ScribvaneOperations
{
    Q_OBJECT
public:
    explicit TScrib_IF_Adv(QWidget *parent = nullptr);
    ~TScrib_IF_Adv() override;

    // Where the control keeps its settings: the per-user file, the machine-wide file and the
    // seeds each is copied from when it is first made.
    static QString UserSettingsFileName();
    static QString UserSettingsSeedName();
    static QString MachineSettingsSeedName();
    QString SettingsFileName() const { return fSettingsFile; }

    static int ThemeForHostVersion(int Version);
    // The form styler's style a theme number selects, and the name the user knows a style by
    // (empty for a style no theme selects).
    static TTMSStyle StyleOfTheme(int Theme);
    static QString StyleName(TTMSStyle Style);
    // Puts the current theme in force on the form and the takeoff component; a theme whose look
    // is retired is replaced by the nearest one for the host's version, and the user is told.
    void ApplyTheme();
    // The form's colour theme as it is in force.
    TTMSStyle FormStyle() const { return afsMain->Style(); }
    // A network path ("\\server\share\folder\file") as a local one through the form's drive
    // mapper; other paths as they are. A folder that cannot be connected is reported, and
    // only the file name is left.
    QString MapNetworkPath(const QString &Path);
    // The nine takeoff cursors drawn for the screen's resolution in the chosen colour, registered
    // under their numbers for every viewer; and taken away again.
    struct CursorSize
    {
        int pixels;
        int hotSpot;
    };
    static CursorSize TakeoffCursorSize(double pixelsPerInch);
    void CreateTakeoffCursors();
    void DestroyTakeoffCursors();
    // The theme and cursor steps the setup entry runs after the user changed them.
    std::function<void()> ApplyThemeStep;
    std::function<void()> CreateTakeoffCursorsStep;

    // One update check (the user's request when not silent); a prepared download is started at
    // once or kept for later as the user chose.
    void StartUpdateCheck(bool Silent, const QString &ProductName);
    // One check on a check component made by the caller: configured as the control configures
    // every check, run, and its outcome taken as StartUpdateCheck takes it.
    void RunUpdateCheck(TZavWebUpdate_V3 &check, bool Silent, const QString &ProductName);
    // The update downloader's arguments kept until the control is destroyed; empty when none.
    QStringList PendingUpdaterParameters() const { return FParameters; }
    // Starts programs; the shell's own by default, replaceable by tests.
    shell::ShellExecuteFunction Launch;

    // The twenty toolbar images CopyImage hands out, made when the form is created.
    static constexpr int kToolbarImages = 20;
    QList<QImage> ImageList1;
    void FillImageList();

    // How the form's modal windows run: the real windows by default; tests put their own runs
    // in place. Each answers the window's modal result.
    struct ModalRuns
    {
        // Called as soon as the manager exists, before it is given the project.
        std::function<void(TdlgAdvDwgMgr_OS &)> DrawingManagerMade;
        std::function<int(TdlgAdvDwgMgr_OS &)> DrawingManager;
        std::function<int(TAdvTitleDlg &)> TitleDialog;
        std::function<void(TQyxAdvAboutBox &)> AboutBox;
        std::function<void(TZavAdvCreditsDlg &)> Credits;
    };
    ModalRuns Runs;

    void ShowAboutBox();
    void HelpContents();
    void HelpIndex();

    void digitize_HelpAbout() override;
    void digitize_setVersion(const QString &Version, bool Use_XLAM) override;
    void UpdateCheck() override;
    void CopyImage(int ImageIndex) override;
    QString AppFile() override { return fAppFile; }
    void setAppFile(const QString &value) override;
    QString HelpFile() override { return fHelpFile; }
    void setHelpFile(const QString &value) override;
    QString InstallPath() override { return fInstallPath; }
    void setInstallPath(const QString &value) override;
    int ExcelVersion() override { return fExcelVersion; }
    void setExcelVersion(int value) override;
    bool ShowHints() override { return fShowHints; }
    void setShowHints(bool value) override { fShowHints = value; }
    bool FastMode() override { return fFastMode; }
    bool AutomaticConversion() override { return fAutoConvert; }
    bool UpdateRequired() override { return fUpdateRequired; }
    rtl::TColor LineColor() override { return fCurrentCell_Info.LineColor; }
    double Factor() override { return fCurrentCell_Info.Factor; }
    double FactorY() override { return fCurrentCell_Info.FactorY; }
    QString Scale() override { return fCurrentCell_Info.Scale; }
    QString ScaleY() override { return fCurrentCell_Info.ScaleY; }
    int Units() override { return fCurrentCell_Info.Units; }
    int CellStyle() override { return fCurrentCell_Info.Style; }
    QString SRC() override;
    bool NewCell() override;
    bool IsSameScaleType(int &OldType) override;

protected:
    // The final form's takeoff interface component, handed over as soon as it is made: it gets
    // the form's settings section, help handlers and, from then on, the help file and theme.
    void ConnectTakeoffInterface(TZavAdvCustomDigitizerInterfaceVB &component);
    // Makes a settings file from its seed the first time, else an empty one; an existing file
    // is left alone.
    static void EnsureSettingsFile(const QString &fileName, const QString &seedName);

    int message(const QString &caption, const QString &text, rtl::TMsgDlgType type);
    // A question; defaultButton is the one Return presses (mbClose: none).
    int ask(const QString &caption, const QString &text, rtl::TMsgDlgType type, rtl::TMsgDlgButtons buttons,
            int helpContext = 0, rtl::TMsgDlgBtn defaultButton = rtl::mbClose);
    // Shows a failure as the entries that go on after one do: no caption, OK, error.
    void showFailure(const std::exception &error, int helpContext = 0);
    // Shows a component's message through the form's message dialog (TitleDlgMessageEvent).
    void TitleDlgMessageEvent(const QString &caption, const QString &text, rtl::TMsgDlgType type,
                              rtl::TMsgDlgButtons buttons, int helpContext, rtl::TMsgDlgBtn defaultButton, int &result);
    TAdvTitleDlg &titleDialog();
    // The about box was double-clicked.
    virtual void AboutBoxDblClick() = 0;

    // Start-up completion: the settings read once, the drawing folder, the update mark and the
    // style file.
    virtual void CompleteStartup();
    // The shared default style-sets file, made on first use from the installed one, so that the
    // window and Setup find the same file; a file that exists is never touched.
    void EnsureDefaultStyleFile();
    // At every start-up completion: a silent check when automatic checks are on, else the
    // question once 30 days have passed since the last check.
    void UpdateCheckPolicy();
    // Reads the settings of the section "Main" (kept aside first when unreadable) and hands
    // them to the takeoff component; writes them back.
    void RestoreSettings();
    void SaveSettings();
    // The keys of the section "Main" the form reads and writes.
    virtual void ZavSaver1Restoring(const ini::IniFile &settings);
    virtual void ZavSaver1Saving(ini::IniFile &settings);
    // The settings the takeoff component and its window work with.
    virtual void HandSettingsToComponent();
    // The project fields take the defaults the settings give every new project.
    virtual void LoadProjectDefaults();
    // Says once in a session that the settings could not be written; later failures are silent.
    void TellSettingsNotSaved(const std::exception &error);

    // The defaults that the settings give every new project.
    struct ProjectDefaults
    {
        int Units = 1;
        int LengthRounding = 0;
        bool RoundUp = false;
        bool DualScale = false;
        bool UseDualScale = false;
        QString ReportTitle[3];
    };

    QString fSettingsFile;
    QString fHelpFile, fAppFile, fInstallPath;
    int fExcelVersion = -1;
    bool fUpdateRequired = false;
    bool fUpdated = false;
    QStringList FParameters;
    // The host's current cell. Its reference is the name the draw list files it under (with its
    // sheet, CellKey), so cells of the same reference on two sheets stay apart.
    TZavCellInfoOS fCurrentCell_Info;
    int fLastDrawing = -1;
    bool fDualScale = false;
    bool fShowPrintTitleDialog = true;
    QString fCreationVersion, fUpdateVersion, fDefaultHeader;
    int fDwgMgrTab = 0;
    QString fPrintCaption1, fPrintCaption2, fPrintCaption3;
    int fProjectUnits = 1;
    int fProjectLengthRounding = 0;
    bool fProjectRoundUp = false;
    bool fDualScaleProject = false;
    bool fUseDualScaleProject = false;
    QString fStyleFile, fInternalStyleFile, fDefaultStyleFile;
    int fTheme = 20, fSetupTheme = 20;
    int fLastUnits = -1;
    QString fLastScale;
    double fLastFactor = 0;
    bool fSaver1Restored = false;
    int fLastUpdateCheck = 0;
    bool fTakeoffCursorColorBlue = false;
    bool fShowHints = true;
    // The settings of the section "Main" that the takeoff component works with.
    bool fUseStyles = true;
    bool fEnableAutoUpdate = true;
    bool fAutoConvert = true;
    bool fFastMode = true;
    bool fOnlyShowTitleNew = false;
    ProjectDefaults fDefaults;
    QString fDefaultDrawingFilePath;
    QString fAboutHostVersion, fAboutAddInFile;

    std::unique_ptr<TZavAdvScaleDlg_v2> ScaleDlg;
    TAdvTitleDlg *TitleDlg = nullptr;
    TQyxAdvAboutBox *AboutBox = nullptr;
    TAdvFormStyler *afsMain = nullptr;
    TZavDriveMapper *fDriveMapper = nullptr;
    // The drawing manager while it runs, else none.
    TdlgAdvDwgMgr_OS *dlgDwgMgr = nullptr;

private:
    // A settings file that cannot be read (too large, damaged, not a file) would stop every later
    // save: it is kept aside and the control starts with its defaults, saying so.
    void KeepUnreadableSettingsAside();
    // Starts the update downloader with the pending arguments; the shell's result number.
    int StartUpdater();
    // The tolerance every figure of the takeoff engine is measured with, set before any takeoff
    // component exists.
    static void InitGeometryTolerance();

    TZavAdvCustomDigitizerInterfaceVB *m_takeoffInterface = nullptr;
    bool fSettingsFailureTold = false;
    // The settings as this control read them: a save writes only what it changed since.
    ini::KnownValues fSettingsKnown;
};
