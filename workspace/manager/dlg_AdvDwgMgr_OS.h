#pragma once
// The working drawing manager: its own copy of the project's drawing list, the list box with the
// properties of the focused drawing, the preview of that drawing (dlg_AdvDwgMgr_OSPreview.cpp)
// and the comments, arrows and highlights drawn on it (dlg_AdvDwgMgr_OSAnnotate.cpp).
#include "model/ZavDrawingList.h"
#include "model/zavannotate.h"
#include "workspace/manager/DrawingListRules.h"
#include "workspace/manager/dlg_AdvDwgMgr_Base.h"
#include "workspace/prompts/DrawingPrompts.h"

#include <QListWidget>
#include <QPointer>
#include <memory>
#include <optional>

#include "dialogs/SelectColorDlg.h"
#include "display/ZavCustomViewer.h"
#include "display/dlg_ShellOpenAdv.h"

class QComboBox;
class QSplitter;
class QStackedWidget;
class TZavAdvVectorViewer;
class TZavLayerPanel_II;
class TZavViewerMouseIF;
class ToolBarPagerLayout;
class TZavRubberband;
class TZavAdvDrawListN;
class TZavAdvAnnotateDlg;

// What the line dialog hands back for a new or changed arrow or highlight.
struct ManagerLineStyle
{
    rtl::TColor color = 255;
    int style = 0;
    int width = 2;
    bool attach = false;
    int comment = -1;
    int anchor = 0;
};

// The manager's own prompts, each replaceable so that tests answer them.
struct DrawingManagerPrompts
{
    // "File Does Not Exist" without its Blank button: true when the user chose Browse.
    std::function<bool(const PromptSetup &, const QString &fileName)> MissingFile;
    // "Update Drawing Location": the update type, none after Cancel.
    std::function<std::optional<int>(const PromptSetup &, bool allDrawingsOffered)> UpdateLocation;
    // The PNG save dialog opened in the proposed name's folder: the chosen name, none after Cancel.
    std::function<std::optional<QString>(QWidget *owner, const QString &proposed)> SavePngName;
    // The comment dialog: true on OK.
    std::function<bool(TZavAdvAnnotateDlg &)> CommentDialog;
    // The arrow (withArrow) or highlight line dialog; none after Cancel.
    std::function<std::optional<ManagerLineStyle>(const QString &caption, bool withArrow, const ManagerLineStyle &given,
                                                  const QString &commentLines)>
        LineDialog;

    static DrawingManagerPrompts Dialogs();
};

class TdlgAdvDwgMgr_OS : public TdlgAdvDwgMgr_Base
{
    Q_OBJECT
public:
    explicit TdlgAdvDwgMgr_OS(QWidget *parent = nullptr);
    ~TdlgAdvDwgMgr_OS() override;

    void SetINIFile(const QString &Value) override;
    void SetINISection(const QString &Value) override;
    void SetRegKey(const QString &Value) override;
    void SetUseINI(bool Value) override;
    void SetDrawingIndex(int Value) override;
    void FillDrawingList() override;
    void ShowSelectedDrawing(bool Reload) override;
    QString getDrawingInfo(int DrawingNo) const override;
    void setDrawingInfo(int DrawingNo, const QString &Value) override;
    void EnableDrawingSettings(bool Value) override;
    void ArrangeDrawingToolbars() override;
    void SetSelectionColor(rtl::TColor Value) override;
    void Clear() override;
    virtual void SetViewerTools(QAction *Action, TOSMouseAction MouseMode, int Tool);
    virtual void UpdateMouseAction() { }

    void ClearDrawingList();
    TZavDrawingListOS *DrawingList() const { return fDrawingList.get(); }
    bool DrawingDualScale() const;
    QString DrawingFileName() const;
    int DrawingPage() const;
    QString PathData() const { return fDrawingList->PathData(); }
    void setPathData(const QString &v) { fDrawingList->setPathData(v); }
    QString XRefSearchPaths(int ADrawingNo) const { return fDrawingList->getXRefSearchPaths(ADrawingNo); }
    void setXRefSearchPaths(int ADrawingNo, const QString &v) { fDrawingList->setXRefSearchPaths(ADrawingNo, v); }
    bool DefaultCADColor() const { return cbCADColor->isChecked(); }
    void setDefaultCADColor(bool v) { cbCADColor->setChecked(v); }
    bool DefaultCADThickLines() const { return cbCADThickLines->isChecked(); }
    void setDefaultCADThickLines(bool v) { cbCADThickLines->setChecked(v); }
    bool DefaultCADBonW() const { return cbCADBonW->isChecked(); }
    void setDefaultCADBonW(bool v) { cbCADBonW->setChecked(v); }
    bool HideEmptyLayers() const;
    void setHideEmptyLayers(bool v);
    bool ShowScrollBars() const;
    void setShowScrollBars(bool v);
    TSelectColorDlg *SelectColorDlg() const { return fSelectColorDlg; }
    void setSelectColorDlg(TSelectColorDlg *v);
    TdlgShellOpenAdv *OpenDialog() const { return fOpenDialog; }
    void setOpenDialog(TdlgShellOpenAdv *v);
    bool AlwaysSaveChanges() const { return fAlwaysSaveChanges; }
    void setAlwaysSaveChanges(bool v) { fAlwaysSaveChanges = v; }
    bool ShowClosePrompt() const { return fShowClosePrompt; }
    void setShowClosePrompt(bool v) { fShowClosePrompt = v; }
    bool UseAcrobat() const { return fUseAcrobat; }
    void setUseAcrobat(bool v) { fUseAcrobat = v; }
    bool UseVector() const { return fUseVector; }
    void setUseVector(bool v) { fUseVector = v; }

    // The CAD viewer the preview shows CAD drawings in; the manager does not own it.
    void setCADViewer(TZavCustomViewer *viewer);
    TZavCustomViewer *CADViewer() const { return fCADViewer; }
    TZavAdvVectorViewer *RasterViewer() const { return fRasterViewer; }
    TZavCustomViewer *SelectedViewer() const { return fSelectedViewer; }
    bool FileNotFoundShown() const;
    bool DrawingLoaded() const { return fDrawingLoaded; }
    bool IgnoreLBChange() const { return fIgnoreLBChange; }

    // The list box's rules and the selection in drawing indexes.
    DrawingListRules &ListRules() { return fListRules; }
    std::vector<int> SelectedDrawings() const;
    int FocusedPosition() const;
    // Selects list positions as a user does: the first becomes the focused item.
    void SelectPositions(const std::vector<int> &positions);

    // Preview operations.
    void SelectViewer(TZavCustomViewer *Viewer);
    void UpdateLayerPanel();
    bool RelocateDrawing();
    void SaveDrawingChanges(int ADrawing);
    bool SaveDrawingAsPNG(int ADrawing);
    void ShowDrawingProperties(bool On);

    // Annotation state, for the owner's window and the tests.
    TAnnotation *Annotation() const { return fAnnotation; }
    TAnnotationType AnnotationType() const { return fAnnotationType; }
    const std::vector<TZavRealPoint> &PointList() const { return fPointList; }
    TZavViewerMouseIF *MouseIF() const { return fMouseIF; }
    QMenu *DrawingPopup() const { return fDrawingPopup; }
    void EnableAnnotationActions(bool On);

    DrawingPrompts Prompts = DrawingPrompts::Dialogs();
    DrawingManagerPrompts ManagerPrompts = DrawingManagerPrompts::Dialogs();

    QListWidget *lbDrawings;
    QLineEdit *edPath;
    QLineEdit *edDescription;
    QCheckBox *cbHidden;
    QCheckBox *cbCADColor_Dwg, *cbCADThickLines_Dwg, *cbCADBonW_Dwg;
    QWidget *gbCAD_Dwg;
    QComboBox *cmbLayouts;
    QLabel *lblLayouts;
    TZavLayerPanel_II *LayerPanel;
    QWidget *pnlViewers;
    QWidget *pnlFileNotFound;

    void done(int result) override;

protected:
    void FormShow() override;
    void TabChanged(int index) override;
    void moveSharedToolbars(int tab) override;
    void PosSaverRestoring() override;
    void PosSaverSaving() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createDrawingsTab();
    void createPreview();
    void createAnnotations();
    void connectDrawingSettings();

    // List handlers.
    void listClicked();
    void applyToSelected(const std::function<void(TZavDrawingListOS &)> &set);
    void hiddenClicked(bool checked);
    void showHiddenExecuted();
    void hideOrShowAll(bool hide);
    void descriptionEdited(const QString &text);
    void openDrawingExecuted();
    void scaleDrawingExecuted();
    void rotateDrawingExecuted();
    void selectPosition(int position);
    int focusedDrawing() const;
    void storeShownDrawing();
    void afterShown();

    // Preview steps.
    bool loadRaster(const QString &file, int page, bool reload, TsvFileType kind);
    bool loadCAD(const QString &file, int page, TsvFileType kind);
    bool loadPDF(const QString &file, int page, bool reload);
    void storeImageInfo();
    bool drawingHasStoredPicture() const;
    void setImageMaxZoom();
    void showDrawingInfo();
    void applyCADLayers();
    void applyPDFLayers(int page);
    void restoreToFullSize(TZavCustomViewer *viewer);
    void zoomTool(QAction *action, int tool);
    void fitInWindow();
    PromptSetup promptSetup() const;
    void viewerStatusChanged();

    // Annotation steps.
    void startAnnotation();
    void endAnnotation();
    void cancelAnnotation();
    void addComment();
    void addArrow();
    void addHighlight(TAnnotationType kind);
    void selectObject();
    void editObject();
    void moveObject();
    void deleteObject();
    void finishFigure();
    void annotationMouseMove(int X, int Y);
    void annotationMousePoint(int Button, int X, int Y);
    void paintAnnotations();
    void popupOpening();
    double annotationZoom() const;
    void bandFrom(const TZavRealPoint &start, int segments);
    // The draw list shows the comment's placement box and the cross cursor.
    void createDrawList();
    void placementBox(bool show, const QRect &box);
    void crossCursor(const TZavRealPoint &p);
    void drawListShowPoints(bool show);
    void drawListSelectionColor(rtl::TColor color);
    void drawListOnViewer(TZavCustomViewer *viewer);

    std::unique_ptr<TZavDrawingListOS> fDrawingList;
    DrawingListRules fListRules;
    TAnnotationType fAnnotationType = at_None;
    rtl::TColor fLastLineColor = 255;
    int fLastLineWidth = 2;
    int fLastLineStyle = 0;
    bool fAssociatedArrow = false;
    int fAssociatedComment = -1;
    int fAssociatedLocation = 0;
    bool fMoving = false;
    int fMoveIndex = -1;
    int fMovePoint = -1;
    int fMoveCount = 0;
    int FSelectedCount = 1;
    int fDrawingItemIndex = 0;
    bool fAlwaysSaveChanges = false;
    bool fShowClosePrompt = true;
    bool fUseAcrobat = false;
    bool fUseVector = true;
    bool fDrawingLoaded = false;
    bool FRestoreOnShow = false;
    // Fits the drawing into the preview when a fit waits for the preview to show.
    void fitShownViewer();
    bool fSelectionCursor = false;
    bool fTakeoffCursor = false;
    TsvFileType fFileType = svft_Unknown;
    std::vector<TZavRealPoint> fPointList;

    QPointer<TdlgShellOpenAdv> fOpenDialog;
    QPointer<TSelectColorDlg> fSelectColorDlg;
    TZavAdvVectorViewer *fRasterViewer = nullptr;
    QPointer<TZavCustomViewer> fCADViewer;
    QPointer<TZavCustomViewer> fSelectedViewer;
    QStackedWidget *fViewerStack = nullptr;
    QSplitter *fListSplitter = nullptr;
    QSplitter *fLayerSplitter = nullptr;
    QWidget *pnlList = nullptr;
    // The tool bars run on to a further row where the dialog is too narrow for them, so none hides
    // its buttons (Close and Help among them) behind an overflow arrow.
    ToolBarPagerLayout *fToolbarRow = nullptr;
    TAnnotation *fAnnotation = nullptr;
    TZavAdvAnnotateDlg *fCommentDlg = nullptr;
    TZavAdvDrawListN *fDrawList = nullptr;
    TZavRubberband *fRubberBand = nullptr;
    TZavViewerMouseIF *fMouseIF = nullptr;
    QMenu *fDrawingPopup = nullptr;
    QAction *fLayersSeparator = nullptr;
    QAction *fPopupShowLayers = nullptr;
};
