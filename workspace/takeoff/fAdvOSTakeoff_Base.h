#pragma once
// The takeoff window that measures on a drawing shown on screen: the drawing area, pointer events
// turned into drawing points, snapping, zoom and pan through the navigation helper, the Current
// field and the status panels, its own settings and the save prompt for a changed drawing on OK.
// What needs a concrete viewer or a loaded drawing is left to the final class.
#include "workspace/takeoff/TakeoffNavigation.h"
#include "workspace/takeoff/fAdvDigCtrl_vb.h"

class QComboBox;
class TZavCustomViewer;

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

    QWidget *pnlDrawing;
    QLabel *lblCurrent;
    QLineEdit *edtCurrent;
    QComboBox *cmbAngle, *cmbGrid;
    QAction *actZoom, *actZoomSelection, *actZoomMax, *actPan, *actZoomPanOff, *actScrollBars;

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
    // The viewer's rubber band from the last point, and taking it off.
    virtual void DrawRubberBand(const TZavRealPoint &, const TZavRealPoint &, const TZavRealPoint &, int) { }
    virtual void RubberbandOff() { }

    void UpdateDisplay() override;
    void UpdateStatusPanels();
    void FormPosSaver1Restoring() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // OK in the window without a takeoff: a rotated or resized drawing may be saved first;
    // false keeps the window open.
    bool saveChangedDrawing();
    TButtonAction fPointerButton = ba_NoButton;
};
