#pragma once
#include "control/ScribvaneOperations.h"
#include "control/TakeoffComponentAccess.h"
#include "model/FileKinds.h"
#include "model/ZavCellInfo.h"
#include "platform/shell/ShellExecute.h"
#include "workspace/interface/ZavAdvDigitizer_InterfaceOSM.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

class TZavAdvDrawListN;
class TZavDrawingListOS;
class TZavAdvScaleDlg_base;
class TZavAdvScaleDlg_v2;
class TZavAdvScaleDlg_CAD;
class TdlgAdvDwgMgr_OS;
class TdlgShellOpenAdv;
class TAdvTitleDlg;
class TQyxAdvAboutBox;
class TZavAdvCreditsDlg;
class TZavWebUpdate_V3;
class TAdvFormStyler;
class TZavDriveMapper;
namespace ini {
class IniFile;
}

// The control's form: the object behind every entry of the interface. It keeps the control's
// two settings files and the project's fields, drives every takeoff through the takeoff
// interface component (which owns the takeoff window and its draw list), and answers the host's
// drawing-data and project entries over that draw list and its drawing list. The drawing
// manager, setup and printing reach the component through its access port.
class TScribvane_IF_Adv : public QWidget, public ScribvaneOperations
{
    Q_OBJECT
public:
    explicit TScribvane_IF_Adv(QWidget *parent = nullptr);
    ~TScribvane_IF_Adv() override;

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
    // The form's colour theme as it is in force.
    TTMSStyle FormStyle() const { return afsMain->Style(); }

    int digitize_Area(double &Area) override;
    int digitize_ContLen(double &Length) override;
    int digitize_Count(double &Count) override;
    bool digitize_OpenDwgFile() override;
    bool digitize_BrowseDwgFile() override;
    bool digitize_OpenRefFile() override;
    bool digitize_BrowseRefFile() override;
    int digitize_Print() override;
    int digitize_Scale() override;
    int digitize_SecLen(double &Length) override;
    int digitize_Setup() override;
    bool digitize_Test() override;
    double digitize_ChangeScale(int iUnits, const QString &sScale, const QString &sScaleY, double fFactor,
                                double fFactorY) override;
    void Append(const QString &SRC, const QString &DwgData) override;
    void Clear() override { Clear(false); }
    void CopyImage(int ImageIndex) override;
    void Load(const QString &DwgData) override;
    void Print_Append(const QString &DwgData) override;
    void Print_Initiate() override;
    void Print_Setup() override;
    void digitize_ChangeStyle(int &Style) override;
    bool IsSameDrawingType(int &OldType) override;
    bool IsScribvaneCell(const QString &DwgData, int &DrawingNo, QString &CellScale, QString &FactorString,
                         QString &CellType, bool &NewCell) override;
    void UpdateCheck() override;
    bool ReplaceDrawing() override;
    bool digitize_SelectDrawing(int &Drawing) override;
    void digitize_HelpAbout() override;
    void digitize_setVersion(const QString &Version, bool Use_XLAM) override;
    QString AppFile() override { return fAppFile; }
    void setAppFile(const QString &value) override;
    QString HelpFile() override { return fHelpFile; }
    void setHelpFile(const QString &value) override;
    QString InstallPath() override { return fInstallPath; }
    void setInstallPath(const QString &value) override;
    QString CellType() override;
    QString CellScale() override;
    rtl::TColor LineColor() override { return fCurrentCell_Info.LineColor; }
    double Factor() override { return fCurrentCell_Info.Factor; }
    QString DrawingData() override;
    void setDrawingData(const QString &value) override { Load(value); }
    QString SRC() override { return fCurrentCell_Info.CellRef; }
    void setSRC(const QString &value) override;
    bool digitize_ManageDrawings(bool NewCell) override;
    int VisibleDrawingIndex() override;
    void setVisibleDrawingIndex(int value) override;
    QString PathData() override;
    void setPathData(const QString &value) override;
    QString DrawingInfo(int DrawingNo) override;
    void setDrawingInfo(int DrawingNo, const QString &value) override;
    int DrawingCount() override;
    QString ManagerDrawingInfo(int DrawingNo) override;
    void setManagerDrawingInfo(int DrawingNo, const QString &value) override;
    int ManagerDrawingCount() override;
    void Manager_Initiate() override;
    void Manager_Terminate() override;
    QString ManagerPathData() override;
    void setManagerPathData(const QString &value) override;
    void ApplyDefaults() override;
    QString DefaultData() override { return fDefaultHeader; }
    void setDefaultData(const QString &value) override;
    QString VisibleDescription(int Index) override;
    QString VisibleDrawingName(int Index) override;
    QString VisibleFullDrawingName(int Index) override;
    int CellStyle() override { return fCurrentCell_Info.Style; }
    bool NewCell() override;
    bool ShowHints() override { return fShowHints; }
    void setShowHints(bool value) override { fShowHints = value; }
    QString DefaultHeader() override;
    void setDefaultHeader(const QString &value) override;
    bool Hidden(int DrawingNo) override;
    bool FastMode() override { return fFastMode; }
    int VisibleDrawingCount() override;
    bool UpdateRequired() override { return fUpdateRequired; }
    int AbsoluteDrawingIndex() override;
    bool DrawingListItemChange() override;
    void NewProject() override;
    int Units() override { return fCurrentCell_Info.Units; }
    void ClearCells() override;
    QString AbsoluteFullDrawingName(int Index) override;
    double FactorY() override { return fCurrentCell_Info.FactorY; }
    QString Scale() override { return fCurrentCell_Info.Scale; }
    QString ScaleY() override { return fCurrentCell_Info.ScaleY; }
    void CellsLoaded() override;
    QString FactorString() override { return FactorStringOf(fCurrentCell_Info); }
    QString LastTakeoffInfo() override { return {}; }
    void setLastTakeoffInfo(const QString &) override { }
    int ExcelVersion() override { return fExcelVersion; }
    void setExcelVersion(int value) override;
    bool AutomaticConversion() override { return fAutoConvert; }
    bool IsSameScaleType(int &OldType) override;
    void ShellToWeb(int value) override;
    QString XRefSearchPaths(int DrawingNo) override;
    void setXRefSearchPaths(int DrawingNo, const QString &value) override;
    void ResetTabletAction() override { fCurrentCell_Info.TabletAction = taNone; }
    void AddSelectedCell(const QString &SRC) override;

    void Clear(bool ARestore);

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

    // The takeoff interface component every takeoff runs through.
    TZavAdvDigitizer_InterfaceOSM &IF_Takeoff() const { return *ZavDigitizer_InterfaceOSM; }
    // What the component of a form made from now on makes as its takeoff window: the
    // multi-drawing takeoff window unless a test stands its own in place.
    static TakeoffWindowFactory &TakeoffWindowMaker();

    // The preconditions of a takeoff: a drawing for the current cell and a scale set; each asks
    // the user to put it right and answers whether it then holds.
    bool CheckDrawingLoaded();
    bool CheckScaleSet();
    // Hands the current cell to the takeoff component, and takes a finished takeoff back.
    void MakeCellCurrent();
    void StoreTakeoffResult(int Result, TTabletAction Kind);
    // The scale dialogs for the current cell, or for the drawing manager's current drawing; the
    // last dialog's result (1 or 4 when a scale was accepted).
    int RunScaleDialog(bool NoCellReference, bool DualScale, bool ForManager);
    // The scale dialogs' requests: measure a known distance on the drawing, the units changed.
    int ScaleDlgDigitizeScale(QObject *Sender);
    void ScaleDlgChangeUnits(QObject *Sender, int newUnits);
    // Gives both scale dialogs their captions, starting scales, settings file and section, font
    // and messages; without a settings file a scale dialog cannot open.
    void SetUpScaleDialogs();
    // The takeoff component the form drives; none until its owner hands one over.
    void setTakeoffComponent(std::unique_ptr<TakeoffComponentAccess> component);
    TakeoffComponentAccess *TakeoffComponent() const { return fTakeoff.get(); }
    // The draw list the form and the takeoff component work on.
    TZavAdvDrawListN &DrawList() const { return *fDrawList; }
    // The drawing-file open dialog, made on first use and kept for the control's life.
    TdlgShellOpenAdv *OpenDialog();
    // The running drawing manager; none outside digitize_ManageDrawings.
    TdlgAdvDwgMgr_OS *DrawingManager() const { return dlgDwgMgr; }

    // Steps of the takeoff entries, the colour theme and the takeoff cursors that the drawing
    // manager, adding drawings, setup and printing use; each is given by the form's owner.
    std::function<void()> MakeCellCurrentStep;
    std::function<int(bool NoCellReference, bool DualScale, bool ForManager)> RunScaleDialogStep;
    std::function<void()> ApplyThemeStep;
    std::function<void()> CreateTakeoffCursorsStep;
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

    // Project-and-drawing-manager steps (the manager's own requests are answered here too).
    bool AddDrawing(bool AddForCell, bool FromManager);
    int CommitManagerDrawings();
    // The takeoff component's request for the report-title dialog: 1 go on printing, 2 cancelled.
    void ExecuteTitleDialog(int &Result);
    void ShowAboutBox();
    void HelpContents();
    void HelpIndex();
    // The web addresses WebShell opens; empty when its host setting is not a plain host name.
    QUrl WebPageAddress(int page) const;

private:
    int message(const QString &caption, const QString &text, rtl::TMsgDlgType type);
    int ask(const QString &caption, const QString &text, rtl::TMsgDlgType type, rtl::TMsgDlgButtons buttons,
            int helpContext = 0);
    enum TLastScaleType { ls_Unknown, ls_CAD, ls_NotCAD };
    // One takeoff entry: the preconditions, the component's operation, the result taken back and
    // the size limit of the cell's drawing data.
    int measure(TTabletAction kind, double &quantity, int (TZavAdvDigitizer_InterfaceOSM::*operation)(double &));
    // One run of the scale dialog of the drawing's kind; the values are read back on 1 or 4.
    int ExecuteScaleDialog(TsvFileType kind, bool xScale, bool dual, int &units, QString &scale, double &factor,
                           double &skew);

    // Starts the update downloader with the pending arguments; the shell's result number.
    int StartUpdater();
    // The defaults that the settings give every new project.
    struct ProjectDefaults
    {
        int Units = 1;
        int LengthRounding = 0;
        bool RoundUp = false;
        bool DualScale = false;
        bool UseDualScale = false;
        bool CADColor = true;
        bool CADBonW = true;
        bool CADThickLines = true;
        QString ReportTitle[3];
    };

    void PrepareManager(bool EmptyCell);
    void ReadManager(bool NewCell);
    void ManagerGetDefaults();
    void ManagerScaleDrawing(int Units);
    void LocateDrawingFile(QString &FileName, int &Page, int &Result, bool SingleDrawing, bool DrawingManager);
    void ManagerOpenDrawing();
    void ManagerRotateDrawing();
    void ConnectManager(TdlgAdvDwgMgr_OS &manager);
    void ApplyProjectDefaultsFrom(int firstNewDrawing);
    void CopyDrawingsToManager(TdlgAdvDwgMgr_OS &manager);
    TdlgAdvDwgMgr_OS &runningManager() const;
    // Entries whose component or step is missing fail through the interface's error path
    // instead of pretending to work.
    [[noreturn]] static void notAvailableYet(const char *entry);
    // The component, or the entry fails as not available yet.
    TakeoffComponentAccess &takeoff(const char *entry) const;
    void makeCellCurrent();
    int runScaleDialog(bool NoCellReference, bool DualScale, bool ForManager);
    // Shows a failure as the entries that go on after one do: no caption, OK, error.
    void showFailure(const std::exception &error, int helpContext = 0);
    int StartBrowser();
    // Shows a component's message through the form's message dialog (TitleDlgMessageEvent).
    void TitleDlgMessageEvent(const QString &caption, const QString &text, rtl::TMsgDlgType type,
                              rtl::TMsgDlgButtons buttons, int helpContext, rtl::TMsgDlgBtn defaultButton, int &result);
    TAdvTitleDlg &titleDialog();

    void CompleteStartup();
    // At every start-up completion: a silent check when automatic checks are on, else the
    // question once 30 days have passed since the last check.
    void UpdateCheckPolicy();
    void RestoreSettings();
    // The settings the takeoff component and its window work with.
    void HandSettingsToComponent();
    void SaveSettings();
    // A settings file that cannot be read (too large, damaged, not a file) would stop every later
    // save: it is kept aside and the control starts with its defaults, saying so.
    void KeepUnreadableSettingsAside();
    // Says once in a session that the settings could not be written; later failures are silent.
    void TellSettingsNotSaved(const std::exception &error);
    // The project fields take the defaults; the CAD display flags too unless told otherwise.
    void LoadProjectDefaults(bool WithCADFlags = true);
    TakeoffSetupValues SetupValues() const;
    void TakeSetupValues(const TakeoffSetupValues &values);
    // Makes a settings file from its seed the first time, else an empty one; an existing file
    // is left alone.
    static void EnsureSettingsFile(const QString &fileName, const QString &seedName);

    // The tolerance every figure of the takeoff engine is measured with, set before the
    // takeoff component exists.
    static void InitGeometryTolerance();
    static QString ExtractTakeoffText(const QString &DwgData);
    QString FactorStringOf(const TZavCustomCellInfo &cell) const;
    void InitCellFromDrawing(TZavCellInfoOS &cell);
    // Makes the draw list's current cell the form's current cell where the workbook holds it, so
    // the drawing data read answers that cell.
    void SelectDrawListCell();
    TZavDrawingListOS &drawings() const;
    QString libraryVersion() const;

    std::unique_ptr<TZavAdvDigitizer_InterfaceOSM> ZavDigitizer_InterfaceOSM;
    // The takeoff window's draw list; the form's own only when the component has no window.
    std::unique_ptr<TZavAdvDrawListN> fOwnDrawList;
    TZavAdvDrawListN *fDrawList = nullptr;
    std::unique_ptr<TZavAdvScaleDlg_v2> ScaleDlg;
    std::unique_ptr<TZavAdvScaleDlg_CAD> ScaleDlg_CAD;
    TZavCellInfoOS fCurrentCell_Info;
    int fLastUnits = -1;
    QString fLastScale;
    double fLastFactor = 0;
    TLastScaleType fLastScaleType = ls_Unknown;
    ProjectDefaults fDefaults;

    QString fSettingsFile;
    QString fHelpFile, fAppFile, fInstallPath;
    int fExcelVersion = -1;
    int fTheme = 20, fSetupTheme = 20;
    bool fShowHints = true;
    bool fFastMode = true;
    bool fAutoConvert = true;
    bool fUseStyles = true;
    bool fEnableAutoUpdate = true;
    bool fOnlyShowTitleNew = false;
    bool fSuppressAutoscale = false;
    bool fTakeoffCursorColorBlue = false;
    bool fUpdated = false;
    int fLastUpdateCheck = 0;
    QStringList FParameters;
    QString fStyleFile;
    QString fDefaultStyleFile;
    QString fDefaultDrawingFilePath;
    bool fSaver1Restored = false;
    bool fSettingsFailureTold = false;

    bool fUpdateRequired = false;
    int fLastDrawing = -1;
    bool fDualScale = false;
    int fDwgMgrTab = 0;
    int FDwgMgrVisibleTab = 0;
    QString fCreationVersion, fUpdateVersion, fDefaultHeader;
    int fProjectUnits = 1;
    int fProjectLengthRounding = 0;
    bool fProjectRoundUp = false;
    bool fUseDualScaleProject = false;
    bool fDualScaleProject = false;
    bool fProjectCADColor = true;
    bool fProjectCADBonW = true;
    bool fProjectCADThickLines = true;
    QString fPrintCaption1, fPrintCaption2, fPrintCaption3;
    bool fShowPrintTitleDialog = true;

    std::unique_ptr<TakeoffComponentAccess> fTakeoff;
    QPointer<TdlgShellOpenAdv> fOpenDialog;
    TdlgAdvDwgMgr_OS *dlgDwgMgr = nullptr;
    int fOldDrawingIndex = -1;
    QString fInternalStyleFile;
    TAdvFormStyler *afsMain = nullptr;
    TZavDriveMapper *fDriveMapper = nullptr;
    TAdvTitleDlg *TitleDlg = nullptr;
    TQyxAdvAboutBox *AboutBox = nullptr;
    TZavAdvCreditsDlg *CreditsDlg = nullptr;
    QString fAboutHostVersion, fAboutAddInFile;
};

// Hands the library this form as the object behind every new control.
void RegisterScribvaneForm();
