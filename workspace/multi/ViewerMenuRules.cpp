/*
 * Turns a snapshot of the viewer's state into enabled flags for the two context menus, touching no
 * widget and keeping no state, so each answer depends on its inputs alone. One condition, points
 * shown and one of them selected, feeds most of the object items, and the others narrow it.
 */
#include "workspace/multi/ViewerMenuRules.h"

#include "workspace/multi/TakeoffObjectEditing.h"

namespace {

bool isMarkupAction(TDrawAction a)
{
    return (a >= daAnnotateStart && a <= daHighlightEnd) || a == daAnnotateFont;
}

} // namespace

TakeoffMenuState TakeoffMenuFor(const TakeoffMenuInputs &in)
{
    TakeoffMenuState s;
    s.deleteSelected = in.showPoints && in.selectedType != daNone;
    s.edit = s.move = s.rotate = s.deleteSelected;
    s.copy = s.deleteSelected && !IsCommentAction(in.selectedType);
    s.deleteInvalid = in.mode == taContLine || in.mode == taSecLine || in.mode == taArea;
    s.deleteInvalidCaption =
        in.mode == taArea ? QStringLiteral("Delete Invalid Areas") : QStringLiteral("Delete Invalid Lines");
    // Only the viewer in front answers: with the CAD viewer selected the PDF fields are ignored,
    // otherwise the CAD flag is.
    const bool entity = in.cadViewerSelected ? in.cadEntitySelected : in.vectorPdf && in.pdfEntityNumber >= 0;
    s.selectLayers = entity && !in.showPoints;
    // A single point has no sign to swap, nor has a markup figure, so both are taken out.
    s.changeSign = s.deleteSelected && in.selectedType != daPoint && !isMarkupAction(in.selectedType);
    s.checkComplexArea = s.deleteSelected && in.mode == taArea;
    return s;
}

LayerMenuState LayerMenuFor(const LayerMenuInputs &in)
{
    LayerMenuState s;
    s.addLayer = in.cadViewerSelected ? in.cadEntitySelected : in.pdfEntityNumber > 0;
    s.hideLayer = s.hideOtherLayers = s.addLayer;
    s.freezeLayer = s.freezeOtherLayers = in.cadEntitySelected;
    s.showList = !in.displayListEmpty;
    s.hideList = s.clearList = s.freezeList = s.thawList = s.showList;
    s.freezeItemsVisible = in.cadViewerSelected;
    return s;
}
