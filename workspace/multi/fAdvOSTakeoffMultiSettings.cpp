/*
 * Carries the window's view, snap, layer, trace and default-style settings between fSettings and
 * the live viewers, menu actions and drawing list. Restoring loads fSettings from FormPosSaver1
 * first and then pushes the values out; saving runs the other way, gathering the live state and
 * writing it at the end. A setting added here needs a line in both directions. The INI file name
 * is handed on separately to the viewers and the busy dialog.
 */
#include "workspace/multi/fAdvOSTakeoffMulti.h"

#include "dialogs/PosSaver.h"
#include "display/ZavAdvDXFViewer.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavLayerPanel_II.h"
#include "display/ZavRubberband.h"
#include "display/dlg_ShellOpenAdv.h"

#include <QAction>
#include <QSplitter>

void TfrmAdvOSTakeoffMulti::FormPosSaver1Restoring()
{
    TfrmAdvOSTakeoff_Base::FormPosSaver1Restoring();
    MultiTakeoffSettings &s = fSettings;
    // Fills fSettings before anything below reads it; s is a reference, so the values stay in the
    // member for FormPosSaver1Saving.
    s.Restore(*FormPosSaver1, UseStyles());
    LEADViewer->setAnti_Aliasing(true);
    // One setting serves both viewers. Saving reads it back from LEADViewer, so that viewer's
    // value is the one kept.
    LEADViewer->setPanContDisplay(s.continuousPanning);
    DXFViewer->setPanContDisplay(s.continuousPanning);
    mnuViewPanWindow->setChecked(s.showPanWindow);
    mnuViewMagnifierWindow->setChecked(s.showMagnifierWindow);
    actViewLayerList->setChecked(s.showLayerPanel);
    LayerPanel->resize(s.layerPanelWidth, LayerPanel->height());
    // The second pane gets what the layer panel leaves: a splitter 1000 wide with a 200 panel
    // gives 200 and 800. When the splitter is narrower than the stored panel width the difference
    // is negative, and max keeps the pane at 1, since QSplitter hides a pane of size 0.
    splLayers->setSizes({s.layerPanelWidth, std::max(1, splLayers->width() - s.layerPanelWidth)});
    // Snapping and entity selection are kept apart for each viewer: the cad values belong to
    // DXFViewer, the pdf values to LEADViewer.
    DXFViewer->setEntitySnap(s.cadSnapEntityPoint);
    DXFViewer->setSelectEntity(StoredSelectEntity(s.cadEntitySelectionType));
    DXFViewer->setSelectEntityEnable(s.cadEntitySelection);
    LEADViewer->setEntitySnap(s.pdfSnapEntityPoint);
    LEADViewer->setSelectEntity(StoredSelectEntity(s.pdfEntitySelectionType));
    LEADViewer->setSelectEntityEnable(s.pdfEntitySelection);
    fUseAcrobat = s.useAcrobat;
    fUseVector = s.useVector;
    mnuViewDrawingComments->setChecked(s.showDrawingComments);
    // The dialog may not exist yet. Acrobat is offered only when the dialog itself reports it
    // enabled and the setting just copied to fUseAcrobat is on, so this must follow that
    // assignment.
    if (fOpenDialog)
        fOpenDialog->EnableAcrobat = fOpenDialog->AcrobatEnabled() && fUseAcrobat;
    fEnableAutoScroll = s.enableAutoScroll;
    setHideEmptyLayers(s.hideEmptyLayers);
    ZavDrawListOS1->GridColor = s.gridColor;
    ZavDrawListOS1->NumberPoints = s.showPointNumbers;
    ZavRubberband->setLineWidth(s.rubberbandWidth);
    mnuOptPanningShowTakeoff->setChecked(s.showTakeoffWhilePanning);
    // Without a drawing list the defaults are not applied, but they remain in fSettings.
    if (TZavDrawingListOS *list = DrawingList()) {
        // Each flag decides whether one remembered style replaces the list's default: 0 line
        // colour, 1 line width, 2 line style, 3 fill pattern, 4 point style. A cleared flag leaves
        // that default as the list has it.
        if (s.lastStyleApplies[0])
            list->setDefaultLineColor(s.lastLineColor);
        if (s.lastStyleApplies[1])
            list->setDefaultLineWidth(s.lastLineWidth);
        if (s.lastStyleApplies[2])
            list->setDefaultLineStyle(s.lastLineStyle);
        if (s.lastStyleApplies[3])
            list->setDefaultFillStyle(s.lastFillPattern);
        if (s.lastStyleApplies[4])
            list->setDefaultPointStyle(static_cast<TQyxPointStyle>(s.lastPointStyle));
    }
    FEnableTrace = s.enableTrace;
    FTraceResolution = s.traceResolution;
    // Comes after both trace fields hold their restored values.
    UpdateTraceSpacing();
}

void TfrmAdvOSTakeoffMulti::FormPosSaver1Saving()
{
    TfrmAdvOSTakeoff_Base::FormPosSaver1Saving();
    MultiTakeoffSettings &s = fSettings;
    s.antialiasing = LEADViewer->Anti_Aliasing();
    s.continuousPanning = LEADViewer->PanContDisplay();
    s.showPanWindow = mnuViewPanWindow->isChecked();
    s.showMagnifierWindow = mnuViewMagnifierWindow->isChecked();
    s.showLayerPanel = actViewLayerList->isChecked();
    // Taken from the panel itself, so a width the user dragged at the splitter is the one restored
    // next time.
    s.layerPanelWidth = LayerPanel->width();
    s.snapToObject = actSnapEntityPoint->isChecked();
    s.useAcrobat = fUseAcrobat;
    s.useVector = fUseVector;
    s.showDrawingComments = mnuViewDrawingComments->isChecked();
    s.cadSnapEntityPoint = DXFViewer->EntitySnap();
    s.cadEntitySelectionType = DXFViewer->SelectEntity();
    s.cadEntitySelection = DXFViewer->SelectEntityEnable();
    s.pdfSnapEntityPoint = LEADViewer->EntitySnap();
    s.pdfEntitySelectionType = LEADViewer->SelectEntity();
    s.pdfEntitySelection = LEADViewer->SelectEntityEnable();
    s.enableAutoScroll = fEnableAutoScroll;
    s.hideEmptyLayers = actHideEmpty->isChecked();
    s.gridColor = ZavDrawListOS1->GridColor;
    s.showPointNumbers = ZavDrawListOS1->NumberPoints;
    s.rubberbandWidth = ZavRubberband->LineWidth();
    s.showTakeoffWhilePanning = mnuOptPanningShowTakeoff->isChecked();
    // With no drawing list the last styles keep the values they already had in fSettings, and
    // those are written back unchanged.
    if (TZavDrawingListOS *list = DrawingList()) {
        s.lastLineColor = list->DefaultLineColor();
        s.lastLineWidth = list->DefaultLineWidth();
        s.lastLineStyle = list->DefaultLineStyle();
        s.lastFillPattern = list->DefaultFillStyle();
        s.lastPointStyle = static_cast<int>(list->DefaultPointStyle());
    }
    s.enableTrace = FEnableTrace;
    s.traceResolution = FTraceResolution;
    // Must stay last: it writes the fields gathered above, and a field set after it would miss
    // this save.
    s.Save(*FormPosSaver1, UseStyles());
}

void TfrmAdvOSTakeoffMulti::setINIFile(const QString &value)
{
    TfrmAdvOSTakeoff_Base::setINIFile(value);
    LEADViewer->setININame(value);
    DXFViewer->setININame(value);
    // The progress window of a load of several files keeps its place in the window's settings;
    // without a file it refuses to show, and the load with it.
    BusyDialog1->setINIFile(value);
}
