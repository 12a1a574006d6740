#pragma once
// The takeoff window the system shows: one window with a raster/PDF viewer and a CAD viewer, of
// which one is selected at a time, the layer panel, the drawing cache of the last two drawings,
// the multi-drawing draw list and the rubber band. It switches among a project's drawings
// through the cache, takes points with tracing, grid, angle and entity snapping, and opens,
// locates and saves drawings through the control's open dialog, which it uses but does not own.
//
// Files by concern: the frame, creation, showing and the property accessors here and in
// fAdvOSTakeoffMulti.cpp; the View, Options, File and Drawing menus and the grid in ...Menus.cpp;
// the settings in ...Settings.cpp; viewer switching, snapping and the view state in
// ...Switching.cpp; pointer input in ...Pointer.cpp; loading and the cache in ...Loading.cpp;
// opening files and pages, the missing-file prompt and saving in ...Opening.cpp.
#include "display/ZavCustomViewer.h"
#include "display/dlg_ShellOpenAdv.h"
#include "model/ZavAdvDrawlistN.h"
#include "workspace/multi/EntitySnapRules.h"
#include "workspace/multi/LayerSelectionCommands.h"
#include "workspace/multi/MultiTakeoffSettings.h"
#include "workspace/multi/TakeoffFinishing.h"
#include "workspace/multi/TakeoffObjectEditing.h"
#include "workspace/takeoff/fAdvOSTakeoff_Base.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QActionGroup;
class QComboBox;
class QSplitter;
class QTimer;
class QToolBar;
class QWidget;
class TAdvBusyDialog;
class TAnnotation;
class TZavAdvDXFViewer;
class TZavAdvVectorViewer;
class TZavDrawingCache;
class TZavEditObject;
class TZavLayerPanel_II;
class TZavRubberband;

// What the missing-file prompt answers: Browse, Blank or Cancel.
enum class MissingFileAnswer { Browse, Blank, Cancel };

// What browsing in the open dialog gave: OK with a file and page, or all files of its folder, or
// all pages of the file.
struct BrowseAnswer
{
    bool ok = false;
    QString fileName;
    int page = 1;
    bool allFiles = false;
    bool allPages = false;
    int pageCount = 0;
};

// The prompts the window asks on the spot while opening and saving; the real dialogs unless a
// test puts its own answers here.
struct MultiOpeningPrompts
{
    // The missing-file prompt for "file, Page n".
    std::function<MissingFileAnswer(const PromptSetup &, const QString &fileName, int page)> MissingFile;
    // "Update Drawing Location": the update type (0 this drawing, 1 the folder, 2 all), none after
    // Cancel.
    std::function<std::optional<int>(const PromptSetup &, bool allDrawings)> UpdateLocation;
    // The PNG save dialog: the chosen name, empty after Cancel.
    std::function<QString(QWidget *owner, const QString &proposed)> SaveFileName;
    // The open dialog run modally for browsing: what the user chose.
    std::function<BrowseAnswer(TdlgShellOpenAdv &)> RunOpenDialog;

    static MultiOpeningPrompts Dialogs();
};

class TfrmAdvOSTakeoffMulti : public TfrmAdvOSTakeoff_Base
{
    Q_OBJECT
public:
    explicit TfrmAdvOSTakeoffMulti(QWidget *parent = nullptr);
    ~TfrmAdvOSTakeoffMulti() override;

    // Components of the form.
    TZavAdvVectorViewer *LEADViewer;
    TZavAdvDXFViewer *DXFViewer;
    TZavLayerPanel_II *LayerPanel;
    QSplitter *splLayers;
    TZavDrawingCache *DrawingCache;
    TZavAdvDrawListN *ZavDrawListOS1;
    TAnnotation *Annotation1;
    QTimer *timScroll, *timSelect;
    TAdvBusyDialog *BusyDialog1;
    // The takeoff context menu, the CAD tool bar and its layout box, the File and Drawing menus and
    // the Rotate submenu are the layers' own; this class adds its items to them.
    QMenu *apmViewEdit, *apmCopyMove, *apmSelectLayer;
    QWidget *atbVector;
    QMenu *mnuCAD, *mnuVector, *mnuSelectLayout;
    QAction *mnuDrawingModifyPalette, *mnuDrawingRestorePalette, *mnuDrawingInfo;
    // Turning and deskewing the drawing (the Drawing menu and tool bar), and printing from the
    // window (the File menu).
    QAction *actRotCCW90, *actRotCW90, *actRotCW180, *actRotOther, *actRotReset, *actDeskew;
    QAction *actFilePrint, *actFilePrintSetup;
    QAction *mnuViewMagnifierWindow, *mnuViewPanWindow, *mnuViewStylePalette, *mnuViewDrawingComments,
        *mnuViewPointNumbers, *mnuViewAliasing, *mnuViewLayerPanel;
    QMenu *mnuViewGrid;
    // "None" (tag 0) and the three sizes; then "Color".
    std::array<QAction *, 4> mnuViewGridItems{};
    QAction *mnuViewGridColor;
    QMenu *mnuOptRubberbandWidth, *mnuOptEntitySelection, *mnuOptPanning, *mnuOptTraceResolution;
    std::array<QAction *, 3> mnuOptRubberbandWidths{};
    QAction *mnuOptEntitySelectionRelaxed, *mnuOptEntitySelectionStrict, *mnuOptEntitySelectionRecommended;
    QAction *mnuOptPanningContinuous, *mnuOptPanningDelayed, *mnuOptPanningShowTakeoff;
    QAction *mnuOptAutoScroll, *mnuOptEnableTracing;
    std::array<QAction *, 3> mnuOptTraceResolutions{};
    QAction *actHideEmpty, *actViewLayerList, *actSelectLayers, *actSnap90;
    QAction *mnuCADExternalReferences;

    // The prompts of opening and saving.
    MultiOpeningPrompts OpeningPrompts = MultiOpeningPrompts::Dialogs();
    // The folder the blank sheets ("blank_b.tif" .. "blank_f.tif") lie in: the installation's
    // data folder unless set.
    QString BlankSheetFolder;
    // How long a cell change or a takeoff waits for the selected viewer to report a drawing.
    int ViewerWaitMs = 30000;

    // Properties.
    TdlgShellOpenAdv *OpenDialog() const { return fOpenDialog; }
    void setOpenDialog(TdlgShellOpenAdv *value);
    // The viewers' magnifier and pan windows keep their places in the window's settings file.
    void setINIFile(const QString &value) override;
    bool EnableAutoScroll() const { return fEnableAutoScroll; }
    void setEnableAutoScroll(bool value) { fEnableAutoScroll = value; }
    bool EnableTrace() const { return FEnableTrace; }
    void setEnableTrace(bool value) { FEnableTrace = value; }
    int TraceResolution() const { return FTraceResolution; }
    void setTraceResolution(int value);
    bool HideEmptyLayers() const;
    void setHideEmptyLayers(bool value);
    int RubberbandWidth() const;
    void setRubberbandWidth(int value);
    bool ShowLayerPanel() const;
    void setShowLayerPanel(bool value);
    TsvFileType File_Type() const { return fFileType; }
    int LastPaperSize() const { return fLastPaperSize; }
    void setLastPaperSize(int value) { fLastPaperSize = value; }
    bool UseAcrobat() const;
    void setUseAcrobat(bool value) { fUseAcrobat = value; }
    bool UseVector() const { return fUseVector; }
    void setUseVector(bool value) { fUseVector = value; }
    int ViewBufferID() const;
    bool UsingBlank_or_NameChanged() const;
    bool DrawingLoaded() const override;
    int PageNo() const override;
    QString FileName() const override;
    QString DrawingName() const { return FileName(); }
    int DPI() const;
    bool CADScaling() const;
    int DrawingIndex() const;
    void setDrawingIndex(int value);
    QString DrawingScale() const;
    bool EnableAcrobat() const;
    bool SnapEntityPoint() const;
    void setSnapEntityPoint(bool value);
    bool UseStyles() const override;
    void setUseStyles(bool value) override;
    int Style() const;
    void setStyle(int value);
    QString DrawingData();
    TZavDrawingListOS *DrawingList() const;
    double MoveDelta() { return Takeoff().State.moveDelta; }
    TZavScrollMode ScrollMode() const { return fScrollMode; }
    bool RestoreAfterShow() const { return FRestoreAfterShow; }
    bool HaveSaved() const { return fHaveSaved; }
    bool FileSaved() const { return fFileSaved; }
    int DwgFileUpdateType() const { return fDwgFileUpdateType; }
    void setDwgFileUpdateType(int value) { fDwgFileUpdateType = value; }
    TNotifyEvent OnAfterRotate;

    // Operations of the frame.
    int SelectDrawing(int Drawing);
    void PurgeCache();
    void ZoomAt(int X, int Y, double Zoom);
    // The drawing-name panel: the file name shortened to the panel, the page and the viewer kind.
    void ShowDrawingName(const QString &Text, int Page, TZavViewerType ViewerKind);
    void RubberbandOff() override;
    void InvalidateDrawing() override;
    // The line colour, fill and width the user picks also become the drawing list's defaults
    // for new cells.
    void ChangeLineColor(rtl::TColor Value) override;
    // The point and line style the user picks likewise.
    void ChangeLineStyle(int Value) override;
    void ChangePointStyle(int Value) override;
    void ChangeFillStyle(int Value) override;
    void ChangeLineWidth(int Value) override;
    // The Grid submenu opened: three sizes from the drawing's factor, the check on the one drawn.
    void mnuViewGridClick();
    void mnuViewGridItemClick(int tag);
    void mnuViewGridColorClick();

    // Viewer switching, snapping and the view.
    void SelectViewer(TZavCustomViewer *Value);
    void SaveEntitySnap();
    void ApplyEntitySnap();
    void SnapPoint(TZavRealPoint &P, double X, double Y);
    void SnapMousePoint(bool Close, TTabletAction Mode, TZavRealPoint &P, double X, double Y);
    // The snapped point P of a point about to be taken, kept off the figure's points already
    // taken, and on the curve under the pointer for an arc's middle.
    void KeepFigureApart(const QPoint &pointer, TZavRealPoint &P, const TZavRealPoint &raw);
    void HandlePoint(bool Close, double X, double Y);
    void ViewChanged();
    void RestoreZoom() override;
    bool WaitForViewer();
    void PrepareViewer() override;
    void PrepareTakeoff() override;
    int StartFunction(const QString &sCaption, TTabletAction tAction) override;
    void ApplyTakeoffCursor() override;
    void UpdateMultiStatusPanels();

    // Pointer input of both viewers (viewer pixels).
    void ViewerMouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void ViewerMouseMove(QObject *Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void ViewerMouseUp(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void ViewerMouseEnter(QObject *Sender);
    void ViewerMouseExit(QObject *Sender);
    void ViewerDraw(QObject *Sender);
    void ViewerStatusChange(QObject *Sender);
    void ViewerResize(QObject *Sender);
    // The edge zones of the selected viewer at a pointer position; arms or stops the scroll timer.
    void CheckAutoScroll(int X, int Y);
    void timScrollTimer();
    // The trace spacing from the selected viewer's resolution and TraceResolution.
    void UpdateTraceSpacing();

    // Loading and the cache.
    bool LoadDrawingFile(const QString &sFileName, int iPage, bool bPreview) override;
    bool LoadDrawing(const QString &sFileName, int iPage);
    bool LoadBlank(const QString &sFileName, const QString &sBlankName, int iPage);
    bool LoadDwg(const QString &sDisplayName, const QString &sLoadName, int iDisplayPage, int &iLoadPage);
    bool IsSameDrawingType(int &OldType);
    int BrowseDrawingFile(QString &sFileName, int &iPage, bool SingleDrawing, bool DrawingManager);
    bool DoReplaceDrawing();
    void DoRestoreToFullSize() override;
    void doRestoretoFullSize() { DoRestoreToFullSize(); }
    // The viewer kind a new drawing of a file kind gets.
    TZavViewerType NewDrawingViewerType(TsvFileType kind);
    void SelectCADLayout(int Page);
    QString DrawingInfoText(bool withMemory) const;
    // "Drawing Information", or with Shift held "Memory Information", in a message.
    void ShowDrawingInfo() override;

    // Opening files and pages, the opener, and saving a changed drawing.
    void OpenFiles(const QString &StartDir, const QString &FileExt, bool DrawingManager);
    void OpenPages(const QString &newFileName, int PageCount, bool DrawingManager);
    void StoreLoadedImageInfo();
    int OpenTabletContext();
    void CacheCurrentDrawing(const QString &FileName, int Page);
    // Whether the viewer still shows the picture the window put there: the raster/PDF viewer draws
    // the open dialog's image, which a preview in that dialog or the manager fills with another
    // file. A picture not the window's is never taken for its drawing or kept as its copy.
    bool ShowsOwnPicture(const TZavCustomViewer *Viewer) const;
    bool SaveDialog(QString &sFileName);
    bool SaveDrawingChanges() override;
    bool CanSaveDrawing() override;
    // "Save...": a drawing not yet saved under a name of the user's choice goes as "Save As...";
    // otherwise its picture is written over its own file without asking.
    void actFileSaveExecute();
    bool DrawingResized() override;
    bool OpenDrawing(const QString &FileName, int Page);
    // The sheet a missing drawing's blank stands in with, by the drawing's size in inches.
    static QString BlankSheetName(int sizeX, int sizeY, int dpiX, int dpiY);
    // The installation's data folder: "data" beside the library.
    static QString DefaultBlankSheetFolder();
    // The raster/PDF viewer's picture as it was loaded, read again.
    bool LEADViewerResetDrawing();

    // What the CAD display, layer and editing concerns fill in; the frame calls them at the
    // points where they act.
    void FillCADLayerPanel();
    void FillPDFLayerPanel(bool AShow);
    void ApplyLayerPanelVisibility();
    // An object being edited, copied or moved takes the pointer: true when it did.
    bool EditPointerDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    bool EditPointerMove(Qt::KeyboardModifiers Shift, int X, int Y);
    bool EditPointerUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void SelectEntityAsTakeoff();
    void ViewerIteratePoint(cad::TFPoint &thePoint, bool FirstPoint, bool LastPoint, int PointType);
    void CheckTakeoffSize();
    void AnnotateCell();
    void UpdateDisplay() override;
    void actCloseExecute() override;
    void SnapAngleChanged(int index) override;
    void SnapGridChanged(int index) override;

    // Takeoff actions and finishing, object editing, the context menus, layer selection and the
    // CAD display (fAdvOSTakeoffMulti{Finishing,Editing,Layers,Entities}.cpp).
    QAction *actTOEditFinish, *actTOEditCancel, *actTOEditDeletePoint, *actTOEditArc, *actTOEditUndo,
        *actTOEditMoveToFirstPoint, *actTOEditRepairArea, *actTOCopy, *actTOMove, *actTOCancelMove, *actTOStopCopy,
        *actTORotateCCW90, *actTORotateCW90, *actTORotateCW180, *actTOMirrorHoriz, *actTOMirrorVert;
    QAction *popViewChangeSign, *popViewCheckComplexArea, *popViewSelectLayer;
    QAction *apmCopyMoveStop;
    QAction *actCADShowHatches;
    // The layer-selection menu's items, in menu order (separators left out).
    QAction *apmSelectLayerHideOtherLayers, *apmSelectLayerHideLayer, *apmSelectLayerShowAll,
        *apmSelectLayerFreezeOtherLayers, *apmSelectLayerFreezeLayer, *apmSelectLayerThawAllLayers,
        *apmSelectLayerAddLayertoList, *apmSelectLayerClearList, *apmSelectLayerShowList,
        *apmSelectLayerHideDisplayList, *apmSelectLayerThawDisplayList, *apmSelectLayerFreezeDisplayList,
        *apmSelectLayerCancel;
    TakeoffObjectEditing &ObjectEditing() { return *fObjectEditing; }
    LayerSelectionCommands &LayerCommands() { return *fLayerCommands; }
    const std::vector<int> &LayerList() const { return fLayerCommands->LayerList; }
    void popViewPopup();
    void apmViewEditPopup();
    void apmSelectLayerPopup();
    void actSelectLayersExecute();
    // The area computation with the offer to repair figures that cross themselves; answers the
    // computation's own code.
    int CalcArea(bool ShowErrors);
    // "Print...": the cells are handed out from the first again, and the owning component is
    // asked to print from the takeoff (it calls GetNextPrintCell until the text is empty).
    void actFilePrintExecute();
    std::function<void()> OnPrintFromTakeoff;
    void GetNextPrintCell(QString &APrintCell, QString &ASRC);
    // "Deskew...": once confirmed, the next two clicks give a line meant to be horizontal, and
    // the drawing is turned to level it.
    void actDeskewExecute();
    void DeskewByLine(const TZavRealPoint &P1, const TZavRealPoint &P2);
    // The rotation and deskew actions are offered as the mode, the tools and the drawing allow.
    void UpdateDrawingActions();
    void RotateDrawing(int Angle);
    // The hatch action's enabled and checked states applied to the CAD viewer and the drawing.
    void SetHatchState(bool Enabled, bool Checked);
    // The CAD display actions and hatches from the drawing on show.
    void ApplyCADDisplay();

protected:
    void ScreenToDrawing(const QPoint &screenPoint, TZavRealPoint &p) override;
    void FormPosSaver1Restoring() override;
    void FormPosSaver1Saving() override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Minimised, the viewer's pan and magnifier windows go; restored, the checked one comes back.
    void changeEvent(QEvent *event) override;
    // A pan or magnifier window the user closed unchecks its View menu item, so that it stays
    // closed when the window shows again.
    bool event(QEvent *event) override;
    // Shift parks the viewer's pop-up menu while it is held, wherever the focus is.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void DrawRubberBand(const TZavRealPoint &p1, const TZavRealPoint &p2, const TZavRealPoint &p3, int count) override;

private:
    // A style the user picks: the rubber band goes, the layers below take the change, the drawing
    // list keeps it for new cells and the drawing is repainted.
    void changeStyle(const std::function<void()> &change,
                     const std::function<void(TZavDrawingListOS &)> &keepForNewCells);
    void buildEditingActions();
    void buildLayerSelection();
    void buildCadDisplay();
    void buildFinishing();
    void mirrorObjectView();
    std::optional<TakeoffObjectEditing> fObjectEditing;
    std::optional<LayerSelectionCommands> fLayerCommands;
    std::optional<TakeoffPrintCells> fPrintCells;
    TZavEditPointList *fEditCopy = nullptr;
    LayerSelectionMemory fLayerSelectionMemory;
    bool fbtnBusy = false;
    // The pointer's point is snapped to an entity: the rubber band shows the snap square.
    bool fEntitySnapBand = false;

    void buildViewers();
    // Once the window is on screen: the pan or magnifier window as checked, and the viewer told
    // what kind of takeoff runs and, with "Recommended" entity selection, how strictly it
    // selects entities for that kind.
    void afterShown();
    // What the viewer is told of a kind of takeoff: which entities its clicks snap to.
    static TViewerTakeoffMode ViewerModeFor(TTabletAction action);
    // The pan and magnifier windows as their View items say, each only while allowed.
    void showToolWindows(bool allowed);
    void ShowLayersDialog();
    void ShowExternalReferences();
    void actSnap90Execute();
    void entityOptionChanged(QAction *toggled);
    void zoomToolMenu();
    void buildMenus();
    void buildActions();
    void connectViewer(TZavCustomViewer &viewer);
    // The zoom and pan buttons hand their tool to the selected viewer.
    void connectNavigation();
    void connectDrawList();
    void connectCache();
    void mnuViewClick();
    void mnuOptClick();
    void mnuFileClick();
    void mnuDrawingClick();
    void ZavDrawListOS1ChangeCell();
    void ZavDrawListOS1TestDrawingLoaded(bool &bLoaded);
    bool loadVectorPDF(const QString &sDisplayName, const QString &sLoadName, int iDisplayPage, int &iLoadPage);
    bool loadRaster(const QString &sDisplayName, const QString &sLoadName, int iDisplayPage, int &iLoadPage,
                    bool usePDFEngine);
    bool loadAcrobat(const QString &sDisplayName, const QString &sLoadName, int iDisplayPage, int &iLoadPage);
    bool loadCAD(const QString &sDisplayName, const QString &sLoadName, int iDisplayPage, int &iLoadPage, bool reload);
    void setMaxZoom();
    void setGridFromViewer();
    void restoreStoredZoom();
    bool locateDrawing(const QString &missing, QString &name, int &page);
    bool showBlank(const QString &name, int page, TTabletAction mode);
    bool alreadyOpen(const QString &fileName, int page) const;
    // Whether the selected viewer shows the draw list's current drawing itself, and not a file
    // previewed while several are added or a picture the open dialog put in the shared image.
    bool showsCurrentDrawing() const;
    // The viewer's turn and sheet size go into the line of the drawing it shows, and into no other.
    void keepViewerTurn();
    bool waitForDrawing();
    void prepareMultiLoad(const QString &caption, int progressMax, bool drawingManager);
    // A point in a measuring mode on a CAD or vector PDF drawing with entity selection on takes
    // the entity under the pointer instead.
    bool selectsEntity(TTabletAction mode) const;
    void ensureSnapIndex();
    PromptSetup promptSetup() const;
    int message(const QString &caption, const QString &text, rtl::TMsgDlgType type, rtl::TMsgDlgButtons buttons);

    std::unique_ptr<TZavAdvDrawListN> fOwnedDrawList;
    QPointer<TdlgShellOpenAdv> fOpenDialog;
    std::unique_ptr<TZavEditObject> fEditObject;
    MultiTakeoffSettings fSettings;
    bool fUseAcrobat = false;
    bool fUseVector = true;
    bool fEnableAutoScroll = true;
    bool FEnableTrace = true;
    int FTraceResolution = 1;
    TZavScrollMode fScrollMode = 0;
    bool fShiftDown = false;
    QPointer<QMenu> fSavedPopup;
    bool FSnapToEntityPoint = false;
    bool FSelectEntity = false;
    bool FRestoreAfterShow = false;
    bool fIgnoreViewChanges = false;
    bool fIgnoreSizeChange = false;
    bool fRestoring = false;
    bool fSuppressAlt = false;
    bool fMultiOpen = false;
    QString fMultiLoadFileName;
    int fMultiLoadPageCount = 0;
    QString fMultiLoadStartDir;
    QString fMultiLoadFileExt;
    std::vector<int> fLayerList;
    bool fDialogsInitialized = false;
    bool fAcrobatMessageShown = false;
    bool fSupressAcrobat = false;
    bool fFirstTime = false;
    // Set while a drawing of the project (not one being added) loads.
    bool fLoadingKnownDrawing = false;
    // The picture the window last put into the raster/PDF viewer (its image's PictureSerial).
    quint64 fShownPicture = 0;
    void noteShownPicture();
    // The drawing of the list that file and page are: the current one when it is, else the first
    // that is; -1 when none is.
    int drawingOfFile(const QString &FileName, int Page) const;
    bool fMouseBusy = false;
    bool fFileSaved = false;
    bool fHaveSaved = false;
    bool fPaletteModified = false;
    QString fWorkingDir;
    int fColorCount = 0;
    TsvFileType fFileType = svft_Unknown;
    int fLastPaperSize = 0;
    int fCurrentPrintCell = 0;
    TButtonAction fButton = ba_NoAction;
    int fDwgFileUpdateType = -1;
    bool fDestroying = false;
    bool fLoadingBlank = false;
    bool fShown = false;
};
