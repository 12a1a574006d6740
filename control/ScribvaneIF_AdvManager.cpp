/*
 * Runs the drawing manager dialog and the steps that add, rotate, scale and locate drawings for it
 * and for the host. digitize_ManageDrawings fills the dialog from the project, runs it, and reads
 * it back only when it is accepted. While it is open, its requests come back through the handlers
 * set in ConnectManager, and those that change drawings first commit the manager's lines to the
 * project's drawing list. File work goes through the takeoff component and one shared open dialog.
 * The manager entries need dlgDwgMgr, which is set only while digitize_ManageDrawings runs.
 */
#include "control/ScribvaneIF_Adv.h"
#include "display/ZavAdvDXFViewer.h"

#include "display/VectorImage.h"
#include "display/dlg_ShellOpenAdv.h"
#include "model/FileKinds.h"
#include "model/ZavAdvDrawlistN.h"
#include "model/ZavDrawingList.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/RtlException.h"
#include "workspace/manager/dlg_AdvDwgMgr_OS.h"

#include <QDir>
#include <QScopeGuard>

namespace {

// Given to setSRC in place of a cell reference when a drawing is opened or scaled on its own
// account, not for a cell of the workbook.
const QString kNoCell = QStringLiteral("**");

// Both 1 and 4 count as acceptance. With any other result, such as 0, ManagerScaleDrawing leaves
// the manager's line for the drawing as it was.
bool scaleAccepted(int result)
{
    return result == 1 || result == 4;
}

} // namespace

// Takes ownership and destroys the component held before, so a reference obtained earlier from
// takeoff() must not be kept across this call. Passing null leaves the form without a component,
// and entries that go through takeoff() then fail by name.
void TScribvane_IF_Adv::setTakeoffComponent(std::unique_ptr<TakeoffComponentAccess> component)
{
    fTakeoff = std::move(component);
}

// For entries that cannot do their work without the component. Code that can manage without it
// tests fTakeoff itself and skips that part, as PrepareManager does. The name passed in says which
// entry failed.
TakeoffComponentAccess &TScribvane_IF_Adv::takeoff(const char *entry) const
{
    if (!fTakeoff)
        notAvailableYet(entry);
    return *fTakeoff;
}

// The step is supplied by the form's owner and may be empty. Calling an empty std::function would
// throw std::bad_function_call, so it is tested first and the failure carries the entry's name.
void TScribvane_IF_Adv::makeCellCurrent()
{
    if (!MakeCellCurrentStep)
        notAvailableYet("Making the cell current");
    MakeCellCurrentStep();
}

// Same guard as makeCellCurrent. The step's result is handed on unchanged, and callers that care
// judge it with scaleAccepted.
int TScribvane_IF_Adv::runScaleDialog(bool NoCellReference, bool DualScale, bool ForManager)
{
    if (!RunScaleDialogStep)
        notAvailableYet("The scale dialog");
    return RunScaleDialogStep(NoCellReference, DualScale, ForManager);
}

// The dialog is a child of the form, so Qt deletes it with the form. The QPointer turns null if it
// is destroyed earlier, and the next call then builds a new one. Settings file, font, filter and
// handlers are set here only at creation, so a later change to fSettingsFile does not reach an
// existing dialog through this method.
TdlgShellOpenAdv *TScribvane_IF_Adv::OpenDialog()
{
    if (!fOpenDialog) {
        fOpenDialog = new TdlgShellOpenAdv(this);
        fOpenDialog->setINIFile(fSettingsFile);
        fOpenDialog->setINISection(QStringLiteral("Open Dialog"));
        fOpenDialog->setFilter(QStringLiteral(
            "AutoCAD DWF |*.dwf;*.dwfx|AutoCAD DWG |*.dwg|AutoCAD DXF |*.dxf|CALS |*.cal|Hewlett-Packard HPGL |*.plt|"
            "LEAD CMP |*.cmp|JPEG |*.jpeg;*.jpg|Portable Document |*.pdf|Portable Network Graphics |*.png|"
            "PostScript |*.eps;*.ps|Tagged Image File (TIFF) |*.tif;*.tiff|Windows Bitmap |*.bmp|"
            "Windows Metafile |*.wmf|XPS Document |*.xps;*.oxps|All |*.*|"));
        // The index refers to a position in the filter list above, so inserting or moving an entry
        // there changes which filter this number selects.
        fOpenDialog->setFilterIndex(14);
        fOpenDialog->setCustomButtonCaption(QStringLiteral("Drawings"));
        fOpenDialog->setLookForInvalid(true);
        fOpenDialog->setAppName(QStringLiteral("Scribvane XL"));
        fOpenDialog->setAcrobatMultiplier(-1);
        // Only a starting value. The dialog is shared, so digitize_OpenDwgFile and
        // ManagerOpenDrawing each set their own help context before using it.
        fOpenDialog->HelpContext = 1160;
        fOpenDialog->setFont(font());
        fOpenDialog->setWindowTitle(QStringLiteral("Open Drawing File"));
        // The dialog's load errors (a drawing that cannot be read) reach the user through the
        // form's message dialog; without a handler they would be dropped.
        fOpenDialog->OnMessageEvent = [this](const QString &caption, const QString &text, rtl::TMsgDlgType type,
                                             rtl::TMsgDlgButtons buttons, int helpContext,
                                             rtl::TMsgDlgBtn defaultButton, int &result, QObject *) {
            TitleDlgMessageEvent(caption, text, type, buttons, helpContext, defaultButton, result);
        };
        // IsAlreadyOpened answers an index, or -1 for a page that is not open. Without a component
        // every file is reported as not open. The component is looked up at each call, so one
        // handed over later is used as well.
        fOpenDialog->OnTestAlreadyOpened = [this](QObject *, const QString &file, int page, bool &alreadyOpen) {
            alreadyOpen = fTakeoff && fTakeoff->IsAlreadyOpened(file, page) != -1;
        };
    }
    return fOpenDialog;
}

// Turns a call made outside the dialog's run into an error instead of a null dereference. The
// reference is valid only until digitize_ManageDrawings returns, because the manager is a local
// object there.
TdlgAdvDwgMgr_OS &TScribvane_IF_Adv::runningManager() const
{
    if (!dlgDwgMgr)
        throw rtl::Exception(QStringLiteral("The drawing manager is not open."));
    return *dlgDwgMgr;
}

bool TScribvane_IF_Adv::digitize_ManageDrawings(bool NewCell)
{
    TdlgAdvDwgMgr_OS manager(this);
    // CAD drawings are previewed in a CAD viewer of the manager's own, like the takeoff
    // window's; the manager's viewer panel owns it.
    auto *cadViewer = new TZavAdvDXFViewer;
    cadViewer->setUseRegistry(false);
    manager.setCADViewer(cadViewer);
    // From here on runningManager works, which PrepareManager, ReadManager and the request
    // handlers rely on.
    dlgDwgMgr = &manager;
    // Declared after the manager, so it runs before the manager is destroyed, on an exception too.
    // dlgDwgMgr therefore never points at a dead dialog.
    const auto forget = qScopeGuard([this] { dlgDwgMgr = nullptr; });
    if (Runs.DrawingManagerMade)
        Runs.DrawingManagerMade(manager);

    manager.SetINIFile(fSettingsFile);
    manager.SetINISection(QStringLiteral("Drawing Manager"));
    manager.SetUseINI(true);
    manager.setFont(font());
    manager.HelpFile = fHelpFile;
    manager.HelpContextProject = 5900;
    manager.HelpContextDrawing = 5910;
    if (fTakeoff)
        manager.setSelectColorDlg(fTakeoff->SelectColorDlg());
    // The handlers are in place before PrepareManager fills the dialog, so a request raised during
    // filling already has an answer.
    ConnectManager(manager);
    manager.setVisibleTab(FDwgMgrVisibleTab);
    if (fTakeoff)
        fTakeoff->PurgeCache();

    PrepareManager(NewCell);
    manager.SetDialogCaption(QStringLiteral("Scribvane XL Project/Drawing Manager"));
    manager.setFont(font());

    // Runs.DrawingManager, when set, stands in for the modal loop and must return a dialog code,
    // since only QDialog::Accepted leads to ReadManager.
    const int result = Runs.DrawingManager ? Runs.DrawingManager(manager) : manager.exec();
    const bool accepted = result == QDialog::Accepted;
    // Must happen before this method ends, while the manager still exists and dlgDwgMgr still
    // points to it.
    if (accepted)
        ReadManager(NewCell);
    return accepted;
}

// Each handler holds its own copy of guarded, because the local one is gone once this method
// returns. The copies capture the form's pointer, so the form has to outlive the manager. The
// index conversions and the shortcut lookup are not wrapped, so an exception from them passes to
// the manager.
void TScribvane_IF_Adv::ConnectManager(TdlgAdvDwgMgr_OS &manager)
{
    // The manager's requests arrive from inside its modal loop: a failure is shown there and
    // the manager goes on, instead of unwinding through the window system.
    auto guarded = [this](const std::function<void()> &body) {
        try {
            body();
        } catch (const std::exception &error) {
            showFailure(error);
        }
    };
    manager.OnGetDefaults = [this, guarded](QObject *) { guarded([this] { ManagerGetDefaults(); }); };
    manager.OnScaleDrawing = [this, guarded](int units, QObject *) {
        guarded([this, units] { ManagerScaleDrawing(units); });
    };
    manager.OnAbsoluteToVisible = [this](int &index, QObject *) { index = drawings().AbsoluteToVisible(index); };
    manager.OnVisibleToAbsolute = [this](int &index, QObject *) { index = drawings().VisibleToAbsolute(index); };
    manager.OnBrowseDrawingFile = [this, guarded](QString &file, int &page, int &result, bool single, bool fromManager,
                                                  QObject *) {
        // Set before the guarded call so that a failed browse still leaves a defined answer.
        // AddDrawing treats a browse result of 0 as nothing chosen.
        result = 0;
        guarded([&] { LocateDrawingFile(file, page, result, single, fromManager); });
    };
    manager.OnOpenDrawing = [this, guarded](QObject *) { guarded([this] { ManagerOpenDrawing(); }); };
    manager.OnResizeTif = [this, guarded](double &multiplier, QObject *) {
        guarded([&] { OpenDialog()->ResizeTIF(multiplier, true); });
    };
    manager.OnRotateDrawing = [this, guarded](QObject *) { guarded([this] { ManagerRotateDrawing(); }); };
    // Answers 0 when there is no component to look the name up in.
    manager.OnGetShortcut = [this](const QString &name, int &shortcut, QObject *) {
        shortcut = fTakeoff ? fTakeoff->GetShortCut(name) : 0;
    };
}

// Brings the manager up to date after drawings were added while it is open. Lines are written by
// index without clearing the list first, and the cell counts that PrepareManager sets are not sent
// again.
void TScribvane_IF_Adv::CopyDrawingsToManager(TdlgAdvDwgMgr_OS &manager)
{
    manager.setPathData(drawings().PathData());
    for (int i = 0; i < DrawingCount(); ++i) {
        manager.setDrawingInfo(i, drawings().getDrawingInfo(i));
        manager.setXRefSearchPaths(i, drawings().getXRefSearchPaths(i));
    }
}

// Fills the manager from the project's fields, the draw list and the component. The manager works
// on these copies, which come back through ReadManager on acceptance or through
// CommitManagerDrawings during a request.
void TScribvane_IF_Adv::PrepareManager(bool EmptyCell)
{
    TdlgAdvDwgMgr_OS &manager = runningManager();
    manager.setJob(fDrawList->Job);
    manager.setLocation(fDrawList->Location);
    manager.setMeasurement(fDrawList->Measurement);
    manager.setPrintCaption1(fPrintCaption1);
    manager.setPrintCaption2(fPrintCaption2);
    manager.setPrintCaption3(fPrintCaption3);
    manager.setShowReportTitleDialog(fShowPrintTitleDialog);
    manager.setDefaultUnits(fProjectUnits);
    manager.setDualScale(fDualScale);
    manager.setDefaultLengthRounding(fProjectLengthRounding);
    manager.setDefaultRoundUp(fProjectRoundUp);
    manager.setUseDualScaleDefault(fUseDualScaleProject);
    manager.setDualScaleDefault(fDualScaleProject);
    manager.SetUseINI(true);
    manager.setEmptyCell(EmptyCell);

    // Remembered for ReadManager, which returns to this drawing when the manager was not opened
    // for a new cell.
    fOldDrawingIndex = fDrawList->DrawingIndex();
    manager.setOpenDialog(OpenDialog());
    // Without a component the manager keeps its own values for these options.
    if (fTakeoff) {
        manager.setUseAcrobat(fTakeoff->UseAcrobat());
        manager.setUseVector(fTakeoff->UseVector());
        manager.setShowScrollBars(fTakeoff->EnableScrollbars());
        manager.setHideEmptyLayers(fTakeoff->HideEmptyLayers());
        manager.setAlwaysSaveChanges(fTakeoff->AlwaysSaveChanges());
        manager.setShowClosePrompt(fTakeoff->ShowClosePrompt());
    }
    manager.setPathData(drawings().PathData());
    manager.setDefaultCADColor(fProjectCADColor);
    manager.setDefaultCADBonW(fProjectCADBonW);
    manager.setDefaultCADThickLines(fProjectCADThickLines);
    if (fTakeoff)
        manager.SetSelectionColor(fTakeoff->SelectionColor());

    // Purged before the loop, so that DrawingCount and the indexes used below refer to the list as
    // it stands afterwards.
    drawings().PurgePhantoms();
    manager.ClearDrawingList();
    for (int i = 0; i < DrawingCount(); ++i) {
        manager.setDrawingInfo(i, drawings().getDrawingInfo(i));
        manager.setXRefSearchPaths(i, drawings().getXRefSearchPaths(i));
        manager.SetCellCount(i, drawings().getCellCount(i));
    }
    // The selection starts on the current cell's drawing, which need not be the draw list's
    // current one saved in fOldDrawingIndex.
    manager.SetDrawingIndex(fCurrentCell_Info.DrawingIndex);
}

// Counterpart of PrepareManager, run only after the dialog was accepted. The drawing lines are
// written before the current drawing is chosen, and the cell is initialised last, once that choice
// is made.
void TScribvane_IF_Adv::ReadManager(bool NewCell)
{
    TdlgAdvDwgMgr_OS &manager = runningManager();
    fDualScale = manager.DualScale();
    fDwgMgrTab = manager.VisibleTab();
    fDrawList->Job = manager.Job();
    fDrawList->Location = manager.Location();
    fDrawList->Measurement = manager.Measurement();
    fPrintCaption1 = manager.PrintCaption1();
    fPrintCaption2 = manager.PrintCaption2();
    fPrintCaption3 = manager.PrintCaption3();
    fShowPrintTitleDialog = manager.ShowReportTitleDialog();
    fProjectUnits = manager.DefaultUnits();
    fProjectLengthRounding = manager.DefaultLengthRounding();
    fProjectRoundUp = manager.DefaultRoundUp();
    fUseDualScaleProject = manager.UseDualScaleDefault();
    fDualScaleProject = manager.DualScaleDefault();

    if (fTakeoff) {
        fTakeoff->setAlwaysSaveChanges(manager.AlwaysSaveChanges());
        fTakeoff->setShowClosePrompt(manager.ShowClosePrompt());
    }
    drawings().setPathData(manager.PathData());
    const int shared = std::min(DrawingCount(), manager.DrawingList()->Count());
    for (int i = 0; i < shared; ++i) {
        drawings().setDrawingInfo(i, manager.getDrawingInfo(i));
        drawings().setXRefSearchPaths(i, manager.XRefSearchPaths(i));
    }

    // For a new cell the manager's selection becomes the current drawing. Otherwise the drawing
    // current before the dialog opened is put back, whatever was selected in it. An index outside
    // the list, such as -1, does not move the draw list.
    const int current = NewCell ? manager.DrawingIndex() : fOldDrawingIndex;
    if (current >= 0 && current < drawings().Count())
        fDrawList->setDrawingIndex(current);
    setVisibleDrawingIndex(drawings().AbsoluteToVisible(current));

    InitCellFromDrawing(fCurrentCell_Info);
    fProjectCADColor = manager.DefaultCADColor();
    fProjectCADBonW = manager.DefaultCADBonW();
    fProjectCADThickLines = manager.DefaultCADThickLines();
    FDwgMgrVisibleTab = manager.VisibleTab();
}

// Writes the defaults into the open manager only. The project's own fields stay as they are until
// ReadManager takes the values over, so cancelling the dialog drops them.
void TScribvane_IF_Adv::ManagerGetDefaults()
{
    TdlgAdvDwgMgr_OS &manager = runningManager();
    manager.setPrintCaption1(fDefaults.ReportTitle[0]);
    manager.setPrintCaption2(fDefaults.ReportTitle[1]);
    manager.setPrintCaption3(fDefaults.ReportTitle[2]);
    manager.setShowReportTitleDialog(!fOnlyShowTitleNew);
    manager.setDefaultUnits(fDefaults.Units);
    manager.setDefaultLengthRounding(fDefaults.LengthRounding);
    manager.setDefaultRoundUp(fDefaults.RoundUp);
    manager.setUseDualScaleDefault(fDefaults.UseDualScale);
    manager.setDualScaleDefault(fDefaults.DualScale);
    manager.setDefaultCADColor(fCADDefaults.CADColor);
    manager.setDefaultCADBonW(fCADDefaults.CADBonW);
    manager.setDefaultCADThickLines(fCADDefaults.CADThickLines);
}

// Brings the project's list level with the manager before an operation that works on that list.
// The values land there at once, ahead of the dialog's acceptance. The manager's selection is
// returned as it is, but becomes the draw list's current drawing only when it lies inside the
// list.
int TScribvane_IF_Adv::CommitManagerDrawings()
{
    TdlgAdvDwgMgr_OS &manager = runningManager();
    const int index = manager.DrawingIndex();
    drawings().setPathData(manager.PathData());
    const int shared = std::min(DrawingCount(), manager.DrawingList()->Count());
    for (int i = 0; i < shared; ++i) {
        drawings().setDrawingInfo(i, manager.getDrawingInfo(i));
        drawings().setXRefSearchPaths(i, manager.XRefSearchPaths(i));
    }
    if (index >= 0 && index < drawings().Count())
        fDrawList->setDrawingIndex(index);
    return index;
}

void TScribvane_IF_Adv::ManagerOpenDrawing()
{
    // Committed first, because CopyDrawingsToManager below overwrites the manager's lines from the
    // project's list and would otherwise lose edits made in the dialog.
    CommitManagerDrawings();
    OpenDialog()->HelpContext = 6120;
    // The drawing is added for the project, not for a cell, so AddDrawing stops before opening it
    // in the takeoff component. On false the manager's lines are left alone.
    if (AddDrawing(false, true))
        CopyDrawingsToManager(runningManager());
}

void TScribvane_IF_Adv::ManagerRotateDrawing()
{
    TdlgAdvDwgMgr_OS &manager = runningManager();
    const QString file = manager.DrawingFileName();
    const int page = manager.DrawingPage();
    // A manager entry without a file, or with page -1, has nothing to open.
    if (file.isEmpty() || page == -1)
        return;
    // Fetched before the commit, so a missing component fails the request before the project's
    // list is touched.
    TakeoffComponentAccess &component = takeoff("Rotating a drawing");
    // Besides writing the lines back, this makes the manager's selected drawing current and gives
    // the index whose line is refreshed below.
    const int index = CommitManagerDrawings();
    fDrawList->setSRC(kNoCell);
    if (component.Digitize_OpenDrawingFile(file, page, true)) {
        drawings().PurgePhantoms();
        manager.setPathData(drawings().PathData());
        manager.setDrawingInfo(index, drawings().getDrawingInfo(index));
    }
}

// Scales the manager's selected drawing. The manager's lines are committed even when the selected
// entry has no file or page and the method then returns without a dialog.
void TScribvane_IF_Adv::ManagerScaleDrawing(int Units)
{
    TdlgAdvDwgMgr_OS &manager = runningManager();
    const int index = CommitManagerDrawings();
    if (manager.DrawingFileName().isEmpty() || manager.DrawingPage() == -1)
        return;
    const int projectUnits = fProjectUnits;
    // The requested units stand in for the project's units only while the scale dialog runs. The
    // guard puts the old value back on every way out, an exception included.
    fProjectUnits = Units;
    const auto restore = qScopeGuard([this, projectUnits] { fProjectUnits = projectUnits; });
    if (scaleAccepted(runScaleDialog(false, manager.DrawingDualScale(), true))) {
        drawings().PurgePhantoms();
        manager.setDrawingInfo(index, drawings().getDrawingInfo(index));
    }
}

// The title names the file as it stands before browsing, because FileName and Page are passed on
// by reference and may come back changed. Result is written only when the browse returns, so after
// an exception it keeps the 0 set by the handler.
void TScribvane_IF_Adv::LocateDrawingFile(QString &FileName, int &Page, int &Result, bool SingleDrawing,
                                          bool DrawingManager)
{
    TakeoffComponentAccess &component = takeoff("Locating a drawing file");
    OpenDialog()->setWindowTitle(QStringLiteral("Locate Drawing: ") + rtl::ExtractFileName(FileName) +
                                 QStringLiteral(", Page ") + QString::number(Page));
    Result = component.BrowseDrawingFile(FileName, Page, SingleDrawing, DrawingManager);
}

QString TScribvane_IF_Adv::ManagerDrawingInfo(int DrawingNo)
{
    return runningManager().getDrawingInfo(DrawingNo);
}

void TScribvane_IF_Adv::setManagerDrawingInfo(int DrawingNo, const QString &value)
{
    runningManager().setDrawingInfo(DrawingNo, value);
}

QString TScribvane_IF_Adv::ManagerPathData()
{
    return runningManager().PathData();
}

void TScribvane_IF_Adv::setManagerPathData(const QString &value)
{
    runningManager().setPathData(value);
}

// Counts the project's list, not the manager's, so unlike ManagerDrawingInfo it can be called with
// no manager open.
int TScribvane_IF_Adv::ManagerDrawingCount()
{
    return DrawingCount();
}

// Nothing to do here, since digitize_ManageDrawings creates, fills and releases the manager within
// one call.
void TScribvane_IF_Adv::Manager_Initiate() { }

void TScribvane_IF_Adv::Manager_Terminate() { }

bool TScribvane_IF_Adv::digitize_OpenRefFile()
{
    return true;
}

bool TScribvane_IF_Adv::digitize_BrowseRefFile()
{
    return true;
}

bool TScribvane_IF_Adv::ReplaceDrawing()
{
    return takeoff("Replacing a drawing").ReplaceDrawing();
}

bool TScribvane_IF_Adv::DrawingListItemChange()
{
    return takeoff("The drawing relocation mark").DwgFileUpdateType() > 0;
}

// Failures are shown to the user and reported as false. On false, or when the component answers -1
// for no choice, Drawing keeps the caller's value. The cell stores the absolute index, while the
// host is handed the visible one.
bool TScribvane_IF_Adv::digitize_SelectDrawing(int &Drawing)
{
    try {
        const int chosen = takeoff("Selecting a drawing").digitize_SelectDrawing(fCurrentCell_Info.DrawingIndex);
        if (chosen == -1)
            return false;
        fCurrentCell_Info.DrawingIndex = chosen;
        Drawing = drawings().AbsoluteToVisible(chosen);
        return true;
    } catch (const std::exception &error) {
        showFailure(error);
        return false;
    }
}

bool TScribvane_IF_Adv::digitize_OpenDwgFile()
{
    OpenDialog()->HelpContext = 1160;
    return AddDrawing(true, false);
}

// Gives the project's defaults to the drawings from firstNewDrawing to the end of the list and
// leaves the last one current. With 3 drawings before and 5 now, indexes 3 and 4 are written and 4
// becomes current. When nothing was added, the current drawing does not move.
void TScribvane_IF_Adv::ApplyProjectDefaultsFrom(int firstNewDrawing)
{
    const int count = drawings().Count();
    if (firstNewDrawing >= count)
        return;
    for (int i = firstNewDrawing; i < count; ++i) {
        // The setters below take no index and write to the current drawing, so each drawing has to
        // be made current first.
        fDrawList->setDrawingIndex(i);
        // The dual-scale default counts only when the project is set to use it; otherwise new
        // drawings start with a single scale.
        drawings().setDualScale(fUseDualScaleProject ? fDualScaleProject : false);
        drawings().setUnits(fProjectUnits);
        drawings().setRounding(fProjectLengthRounding);
        drawings().setRoundUp(fProjectRoundUp);
        drawings().setShowColors(fProjectCADColor);
        drawings().setWhiteBackground(fProjectCADBonW);
        drawings().setShowThickLines(fProjectCADThickLines);
    }
    fDrawList->setDrawingIndex(count - 1);
}

// Browses for a file, adds it to the list with its resolution, viewer kind and project defaults,
// and, when it is for a cell, opens it and may ask for its scale. AddForCell is ignored when
// FromManager is set. True also covers a drawing that was already loaded; false means nothing was
// chosen or the file could not be opened.
bool TScribvane_IF_Adv::AddDrawing(bool AddForCell, bool FromManager)
{
    TakeoffComponentAccess &component = takeoff("Adding a drawing");
    drawings().PurgePhantoms();
    // Every index from this count on belongs to a drawing added below. It is taken after the
    // purge, so phantoms are not counted.
    const int count = drawings().Count();
    // The current drawing's file and page start the browse, and the component is pointed back at
    // them if opening the new file fails.
    const QString previousFile = drawings().getDrawingAndPath(drawings().DrawingNo());
    const int previousPage = drawings().Page();

    QString file = previousFile;
    int page = previousPage;
    const int browsed = component.BrowseDrawingFile(file, page, false, FromManager);
    if (browsed == 0)
        return false;
    // For these two results no drawing is added here. Whatever the browse itself put in the list
    // from index count on receives the project's defaults.
    if (browsed == 2 || browsed == 3) {
        ApplyProjectDefaultsFrom(count);
        return true;
    }

    const int already = component.IsAlreadyOpened(file, page);
    // A page that is already loaded is made current instead of being added twice, and the call
    // still counts as a success.
    if (already != -1) {
        message(QStringLiteral("Already Loaded"),
                file + QStringLiteral(", Page ") + QString::number(page) + QStringLiteral(" is already open."),
                rtl::TMsgDlgType::mtInformation);
        fDrawList->setDrawingIndex(already);
        return true;
    }

    component.setDrawingFilePath(rtl::ExtractFilePath(file));
    // The chosen file is a drawing of its own before any of its values are written: making it
    // current by name alone would leave the drawing current until now in its place, and that
    // drawing's line would take the new file's resolution, size and viewer kind.
    const QString previousPaths = drawings().PathData();
    drawings().AddDrawing(file, page, 4, 4);
    // The added drawing is now the current one, so the setters below write to it. The index is
    // kept to find it again if it has to be removed.
    const int added = drawings().DrawingNo();
    component.SetFileNamePaged(file, page);
    const TsvFileType kind = FileTypeOfName(file);
    TdlgShellOpenAdv *dialog = OpenDialog();
    // Resolution and size come from the image held by the shared open dialog, so they have to be
    // read before that dialog is used for another file.
    if (kind == svft_LEAD || kind == svft_PDF) {
        drawings().setAcrobat_Multiplier(dialog->AcrobatMultiplier());
        const TZavVectorImage *image = dialog->LeadImage();
        drawings().setDpiX(image->BitmapXRes());
        drawings().setDpiY(image->BitmapYRes());
        drawings().setSizeX(image->BitmapWidth());
        drawings().setSizeY(image->BitmapHeight());
    }
    // Kinds not named in this chain keep the viewer type that the drawing got when it was added.
    if (kind == svft_LEAD)
        drawings().setViewerType(tv_Raster);
    else if (kind == svft_CAD || kind == svft_CAD2)
        drawings().setViewerType(tv_CAD);
    else if (kind == svft_PDF) {
        // Acrobat comes first, but needs both flags. With AcrobatEnabled true, EnableAcrobat
        // false, EnableVector true and a last open of fo_Vector, the drawing becomes tv_Vector.
        if (dialog->AcrobatEnabled() && dialog->EnableAcrobat)
            drawings().setViewerType(tv_Acrobat);
        else if (dialog->EnableVector && dialog->LastOpen() == fo_Vector)
            drawings().setViewerType(tv_Vector);
        else if (dialog->UsePDFEngine())
            drawings().setViewerType(tv_RasterPDF);
        else
            // The picture library reads no PDF: a PDF the dialog did not open as vectors is drawn
            // by the PDF engine, which the viewers load for this kind.
            drawings().setViewerType(tv_RasterPDF);
    }
    // The comparison ignores case, so PLAN.DWG takes the search path as well. DXF and DWF files do
    // not.
    if (rtl::ExtractFileExt(file).compare(QLatin1String(".dwg"), Qt::CaseInsensitive) == 0)
        drawings().setXRefSearchPaths(drawings().DrawingNo(), dialog->XRefSearchPath());
    ApplyProjectDefaultsFrom(count);

    // For the manager, or when no cell is involved, the drawing only has to be in the list.
    // Opening it and asking for a scale are left out.
    if (!AddForCell || FromManager)
        return true;
    const bool opened = component.Digitize_OpenDrawingFile(file, page, false);
    if (!opened) {
        // The drawing the user could not open leaves no trace in the project: exactly that
        // drawing goes, with the folder it brought, and the drawing current before comes back.
        if (added >= count && added < drawings().Count() &&
            QDir::cleanPath(drawings().getDrawingAndPath(added)) == QDir::cleanPath(file) &&
            drawings().getPage(added) == page) {
            // Reached only if the index is still a new one inside the list and still holds the
            // chosen file and page. With 3 drawings before, index 3 in a list of 4 passes.
            // cleanPath keeps differences such as a doubled separator from hiding a match.
            drawings().Delete(added);
            drawings().setPathData(previousPaths);
        }
        component.SetFileNamePaged(previousFile, previousPage);
        return false;
    }
    if (component.ScalePrompt()) {
        TZavCellInfoOS saved;
        saved.assign(fCurrentCell_Info);
        // The scale dialog runs on a blank cell, so the new drawing's scale is not mixed with
        // values of the cell being worked on. That cell was copied to saved just before.
        fCurrentCell_Info.Initialize(fProjectUnits);
        fCurrentCell_Info.DrawingIndex = drawings().Count() - 1;
        // A cell that already had a takeoff action comes back whole. One with taNone gets only its
        // reference back and keeps the drawing index and other values set while the scale was
        // asked for. The guard also runs if a step below throws.
        const auto restore = qScopeGuard([this, &saved] {
            if (saved.TabletAction != taNone) {
                fCurrentCell_Info.assign(saved);
            } else {
                fCurrentCell_Info.CellRef = saved.CellRef;
            }
        });
        setSRC(kNoCell);
        makeCellCurrent();
        // The result is not examined: a cancelled scale dialog leaves the drawing in the project,
        // and the method still answers true.
        runScaleDialog(true, drawings().DualScale(), false);
    }
    return true;
}
