#pragma once
// The takeoff window that measures on a drawing shown on screen: the drawing area, pointer events
// turned into drawing points, snapping, zoom and pan through the navigation helper, the Current
// field and the status panels, its own settings and the save prompt for a changed drawing on OK.
// What needs a concrete viewer or a loaded drawing is left to the final class.
#include "display/ZavCustomViewer.h"
#include "workspace/takeoff/TakeoffNavigation.h"
#include "workspace/takeoff/fAdvDigCtrl_vb.h"

#include <QPointer>

class QComboBox;
class QTimer;
class TZavRubberband;

class TfrmAdvOSTakeoff_Base : public TfrmAdvDigCtrl_VB
{
    Q_OBJECT
public:
    explicit TfrmAdvOSTakeoff_Base(TZavAdvDrawListOS &drawList, QWidget *parent = nullptr);

    int StartFunction(const QString &sCaption, TTabletAction tAction) override;
    void PrepareTakeoff() override;
    void setUnits(int value) override;

    // A pointer event of the selected viewer in screen pixels: a press is ba_Point, a move the
    // button state, a release ba_NoButton.
    void HandleButtonAction(TButtonAction AButton, Qt::KeyboardModifiers Shift, int X, int Y);
    // Routes a viewer's pointer events to HandleButtonAction.
    void ConnectViewerPointer(TZavCustomViewer &viewer);

    TakeoffNavigation Navigation;
    DrawingPrompts Prompts = DrawingPrompts::Dialogs();
    bool ShowClosePrompt() const { return Settings.showClosePrompt; }
    bool AlwaysSaveChanges() const { return Settings.alwaysSaveChanges; }
    // The office's drawings folder: where browsing starts before any drawing was opened, and
    // the folder of the open dialog's Drawings button.
    QString DefaultDrawingFilePath() const { return fDefaultDrawingFilePath; }
    void setDefaultDrawingFilePath(const QString &value) { fDefaultDrawingFilePath = value; }

    QWidget *pnlDrawing;
    QLabel *lblCurrent;
    QLineEdit *edtCurrent;
    QComboBox *cmbAngle, *cmbGrid;
    QAction *actZoom, *actZoomSelection, *actZoomMax, *actPan, *actZoomPanOff, *actScrollBars;

    // The takeoff cursors (their tags are the cursor numbers) and the actions the final class
    // gives their work: CAD display, layers, entity snapping and selection, saving the drawing,
    // and the Selection view.
    QAction *actCursorShadowCross, *actCursorThinCross, *actCursorCrossBox;
    QAction *actSnapEntityPoint, *actCADColor, *actCADMono, *ACTCADThickLines, *actCADThinLines, *actLayers,
        *actCADBonW, *actCADWonB, *actFileSave, *actFileSaveAs, *actSelectEntity, *actViewTakeoffSelection;
    QFrame *atbDrawing, *atbZoom, *atbSnap, *atbCAD;
    QComboBox *cmbLayouts;
    // The Drawing menu (the final class fills Rotate and adds Deskew), the snap and cursor
    // submenus of Options, and Drawing Info in Help.
    QMenu *mnuDrawing, *mnuDrawingRotate, *mnuOptSnapAngle, *mnuOptSnapGrid, *mnuOptCursor, *mnuZoom;
    QList<QAction *> mnuOptSnapAngleItems, mnuOptSnapGridItems;
    QAction *mnuHelpDrawingInfo;
    // The drawing's context menu: its items stand for the window's actions and show by the state
    // of the takeoff when it opens.
    QMenu *popView;
    QAction *popViewMove, *popViewCancel;

    // The cursor style: 1 Shadow Cross, 2 Thin Cross, any other value Cross/Box.
    int CursorStyle() const;
    void setCursorStyle(int value);
    // The checked cursor becomes the viewer's takeoff cursor and the last cursor.
    void SelectCursor();
    int LastCursor() const { return fLastCursor; }
    TZavCustomViewer *SelectedViewer() const { return fSelectedViewer; }
    void setSelectedViewer(TZavCustomViewer *value) { fSelectedViewer = value; }
    bool EnableScrollBars() const;
    bool TakeoffSelection() const;
    void setTakeoffSelection(bool value);
    // The snap angle and grid items (0 is "None"), as setup hands them over; each leaves the
    // other as it is.
    int SnapAngle() const { return cmbAngle->currentIndex(); }
    void setSnapAngle(int value);
    int SnapGrid() const { return cmbGrid->currentIndex(); }
    void setSnapGrid(int value);
    // The All, Current and Selection buttons and the draw list's cell choice follow the actions.
    void UpdateViewButtons();
    bool ShowSnapToolbar() const { return Settings.showSnapToolbar; }
    void setShowSnapToolbar(bool value) { Settings.showSnapToolbar = value; }
    bool ShowViewToolbar() const { return Settings.showViewToolbar; }
    void setShowViewToolbar(bool value) { Settings.showViewToolbar = value; }
    bool ShowRoundingToolbar() const { return Settings.showRoundingToolbar; }
    void setShowRoundingToolbar(bool value) { Settings.showRoundingToolbar = value; }
    double Skew() const { return Takeoff().State.skew; }
    // The loaded drawing's format supplies its own scale (set by the loaders, read by the scale
    // prompts).
    bool UseAutoScale() const { return fUseAutoScale; }
    void setUseAutoScale(bool value) { fUseAutoScale = value; }
    // Loading messages are held back while the control sets the cell.
    bool SuppressLoadMessages() const { return fSuppressLoadMessages; }
    void setSuppressLoadMessages(bool value) { fSuppressLoadMessages = value; }

    // The rubber band of the selected viewer: the final class gives it its canvas and its point
    // conversion. Its origin is the last point taken.
    TZavRubberband *ZavRubberband;
    void SetRubberBandOrigin(const TZavRealPoint &P);
    // The band from the origin to P for the mode, with a snap square around P when Snap is set.
    void DrawRubberBand(const TZavRealPoint &P, bool Snap);
    // The viewer's rubber band from P1 to P2 (and on to P3 for an area), and taking it off; by
    // default the rubber band component draws on its canvas.
    virtual void DrawRubberBand(const TZavRealPoint &P1, const TZavRealPoint &P2, const TZavRealPoint &P3, int Count);
    virtual void RubberbandOff();

    // The takeoffs are redrawn after the view changed, unless no takeoff runs, a deskew runs or
    // the drawing is being scrolled: the draw timer redraws once scrolling has paused.
    void PostRedraw();
    void RedrawTakeoffs();
    bool Scrolling = false;
    QTimer *timDraw;

    // Drawing information, answered by the draw list.
    QString DrawingFile;
    QString extFileName(const QString &SRC);
    QString getFullDrawingName(const QString &SRC);
    QString getDrawing_Page(int iDwg) const;
    void setFileInfo(const QString &FileName, int Page);
    void getFileInfo(const QString &SRC, QString &PrintFileName, int &Page, int &Rotation);
    void get_CellInfo(const QString &SRC, QString &Scale, QString &DwgName, QString &CellType, rtl::TColor &LineColor,
                      bool &NewCell, int &Drawing_Index);
    void get_ScaleInfo(const QString &SRC, QString &Scale, int &Units, double &Factor, bool &NewCell);
    bool IsNewCell(const QString &SRC);
    // The drawing of the file and page in the drawing list, found by the file's folder; -1 when
    // it is not there.
    int IsAlreadyOpened(const QString &AFileName, int APage) const;
    // The file is the window's drawing and it is loaded.
    bool TestDrawingFile(const QString &sFileName) const;
    void InitDrawingData();
    void DrawingInfo() { ShowDrawingInfo(); }
    void UpdateStyleControls() override;
    // The info bar's panels sized for the scale text and the drawing kind, the bottom bar's for
    // the prompt in its last panel.
    void LayoutStatusBars();

protected:
    // What the final class supplies.
    virtual void ScreenToDrawing(const QPoint &screenPoint, TZavRealPoint &p) = 0;
    virtual bool DrawingLoaded() const = 0;
    virtual bool LoadDrawingFile(const QString &sFileName, int iPage, bool bPreview) = 0;
    virtual QString FileName() const = 0;
    virtual int PageNo() const = 0;
    virtual void InvalidateDrawing() = 0;
    virtual bool CanSaveDrawing() { return false; }
    virtual bool DrawingResized() { return false; }
    virtual bool SaveDrawingChanges() { return false; }
    virtual void RestoreZoom() { }
    virtual void PrepareViewer() { }
    virtual void ApplyTakeoffCursor() { }
    virtual void DoRestoreToFullSize() { }
    virtual void ShowDrawingInfo() { }
    // After the layers' handling of a new snap angle or grid (0 is "None").
    virtual void SnapAngleChanged(int) { }
    virtual void SnapGridChanged(int) { }
    // OK: without a takeoff a rotated or resized drawing may be saved first (a refusal keeps the
    // window open), then the takeoff finishes.
    virtual void actCloseExecute();
    // A snap angle chosen as from the angle box (0 is "None").
    void chooseSnapAngle(int index);
    // The pointer moved, or was let go, at P: the rubber band and the Current field follow it,
    // and the drawing is not painted again (that would take the band with it).
    void TrackPointer(const TZavRealPoint &P);

    void UpdateDisplay() override;
    void UpdateStatusPanels();
    void FormPosSaver1Restoring() override;
    void FormPosSaver1Saving() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The viewer that shows the drawing; the final class selects it.
    QPointer<TZavCustomViewer> fSelectedViewer;
    QString fDefaultDrawingFilePath;

private:
    void buildOnScreenActions();
    void buildOnScreenMenus();
    void buildViewPopup();
    void popViewPopup();
    void chooseSnapGrid(int index);
    void createRubberband();
    void setRubberbandColor(rtl::TColor color);
    // OK in the window without a takeoff: a rotated or resized drawing may be saved first;
    // false keeps the window open.
    bool saveChangedDrawing();
    TButtonAction fPointerButton = ba_NoButton;
    bool fTrackingPointer = false;
    int fLastCursor = 1782;
    bool fBandSnap = false;
    bool fUseAutoScale = false;
    bool fSuppressLoadMessages = false;
};
