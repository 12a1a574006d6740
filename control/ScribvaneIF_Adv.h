#pragma once
#include "control/ScribIF_Adv.h"
#include "control/TakeoffComponentAccess.h"
#include "model/FileKinds.h"
#include "model/ZavCellInfo.h"
#include "workspace/interface/ZavAdvDigitizer_InterfaceOSM.h"

#include <QPointer>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>

class TZavAdvDrawListN;
class TZavDrawingListOS;
class TZavAdvScaleDlg_base;
class TZavAdvScaleDlg_CAD;
class TdlgAdvDwgMgr_OS;
class TdlgShellOpenAdv;
class TZavAdvCreditsDlg;

// The control's form: the object behind every entry of the interface. On the base form's
// settings, messages and start-up it drives every takeoff through the takeoff interface
// component (which owns the takeoff window and its draw list), and answers the host's
// drawing-data and project entries over that draw list and its drawing list. The drawing
// manager, setup and printing reach the component through its access port.
class TScribvane_IF_Adv : public TScrib_IF_Adv
{
    Q_OBJECT
public:
    explicit TScribvane_IF_Adv(QWidget *parent = nullptr);
    ~TScribvane_IF_Adv() override;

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
    void Load(const QString &DwgData) override;
    void Print_Append(const QString &DwgData) override;
    void Print_Initiate() override;
    void Print_Setup() override;
    void digitize_ChangeStyle(int &Style) override;
    bool IsSameDrawingType(int &OldType) override;
    bool IsScribvaneCell(const QString &DwgData, int &DrawingNo, QString &CellScale, QString &FactorString,
                         QString &CellType, bool &NewCell) override;
    bool ReplaceDrawing() override;
    bool digitize_SelectDrawing(int &Drawing) override;
    void setHelpFile(const QString &value) override;
    QString CellType() override;
    QString CellScale() override;
    QString DrawingData() override;
    void setDrawingData(const QString &value) override { Load(value); }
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
    QString DefaultHeader() override;
    void setDefaultHeader(const QString &value) override;
    bool Hidden(int DrawingNo) override;
    int VisibleDrawingCount() override;
    int AbsoluteDrawingIndex() override;
    bool DrawingListItemChange() override;
    void NewProject() override;
    void ClearCells() override;
    QString AbsoluteFullDrawingName(int Index) override;
    void CellsLoaded() override;
    QString FactorString() override { return FactorStringOf(fCurrentCell_Info); }
    QString LastTakeoffInfo() override { return {}; }
    void setLastTakeoffInfo(const QString &) override { }
    void ShellToWeb(int value) override;
    QString XRefSearchPaths(int DrawingNo) override;
    void setXRefSearchPaths(int DrawingNo, const QString &value) override;
    void ResetTabletAction() override { fCurrentCell_Info.TabletAction = taNone; }
    void AddSelectedCell(const QString &SRC) override;

    void Clear() override { Clear(false); }
    void Clear(bool ARestore);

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

    // Steps of the takeoff entries that the drawing manager, adding drawings, setup and
    // printing use; each is given by the form's owner.
    std::function<void()> MakeCellCurrentStep;
    std::function<int(bool NoCellReference, bool DualScale, bool ForManager)> RunScaleDialogStep;

    // Project-and-drawing-manager steps (the manager's own requests are answered here too).
    bool AddDrawing(bool AddForCell, bool FromManager);
    int CommitManagerDrawings();
    // The takeoff component's request for the report-title dialog: 1 go on printing, 2 cancelled.
    void ExecuteTitleDialog(int &Result);
    // The web addresses WebShell opens; empty when its host setting is not a plain host name.
    QUrl WebPageAddress(int page) const;

private:
    enum TLastScaleType { ls_Unknown, ls_CAD, ls_NotCAD };
    // One takeoff entry: the preconditions, the component's operation, the result taken back and
    // the size limit of the cell's drawing data.
    int measure(TTabletAction kind, double &quantity, int (TZavAdvDigitizer_InterfaceOSM::*operation)(double &));
    // A drawing's information as the host is handed it: after a takeoff that was not done, the
    // line the drawing had before while it differs from it only in how the window showed it.
    QString HostDrawingInfo(int DrawingNo);
    // One run of the scale dialog of the drawing's kind; the values are read back on 1 or 4.
    // drawingsOwn: the starting scale is the drawing's, kept whatever kind of dialog ran last.
    int ExecuteScaleDialog(TsvFileType kind, bool xScale, bool dual, int &units, QString &scale, double &factor,
                           double &skew, bool drawingsOwn);

    // The CAD display defaults that the settings give every new project.
    struct CADDefaults
    {
        bool CADColor = true;
        bool CADBonW = true;
        bool CADThickLines = true;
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
    int StartBrowser();

    void CompleteStartup() override;
    void ZavSaver1Restoring(const ini::IniFile &settings) override;
    void ZavSaver1Saving(ini::IniFile &settings) override;
    void HandSettingsToComponent() override;
    // The project fields take the defaults, the CAD display flags among them.
    void LoadProjectDefaults() override;
    void AboutBoxDblClick() override;
    TakeoffSetupValues SetupValues() const;
    void TakeSetupValues(const TakeoffSetupValues &values);

    static QString ExtractTakeoffText(const QString &DwgData);
    QString FactorStringOf(const TZavCustomCellInfo &cell) const;
    void InitCellFromDrawing(TZavCellInfoOS &cell);
    // Makes the cell filed under key the draw list's current cell where the workbook holds it, so
    // the drawing data read answers that cell; the form's current cell of that key takes its line.
    void SelectDrawListCell(const QString &key);
    TZavDrawingListOS &drawings() const;
    QString libraryVersion() const;

    std::unique_ptr<TZavAdvDigitizer_InterfaceOSM> ZavDigitizer_InterfaceOSM;
    // The takeoff window's draw list; the form's own only when the component has no window.
    std::unique_ptr<TZavAdvDrawListN> fOwnDrawList;
    TZavAdvDrawListN *fDrawList = nullptr;
    std::unique_ptr<TZavAdvScaleDlg_CAD> ScaleDlg_CAD;
    TLastScaleType fLastScaleType = ls_Unknown;
    CADDefaults fCADDefaults;
    bool fSuppressAutoscale = false;

    bool fProjectCADColor = true;
    bool fProjectCADBonW = true;
    bool fProjectCADThickLines = true;

    std::unique_ptr<TakeoffComponentAccess> fTakeoff;
    QPointer<TdlgShellOpenAdv> fOpenDialog;
    int fOldDrawingIndex = -1;
    int FDwgMgrVisibleTab = 0;
    TZavAdvCreditsDlg *CreditsDlg = nullptr;
    // Per drawing, the line the host had before a takeoff that was not done (HostDrawingInfo).
    std::map<int, QString> m_linesBeforeLooking;
    // The project's drawings were all replaced (another workbook, a new project): what was kept
    // for the drawings by their numbers goes with them, the takeoff window's copies of their
    // pictures too.
    void forgetProjectDrawings();
};

// Hands the library this form as the object behind every new control.
void RegisterScribvaneForm();
