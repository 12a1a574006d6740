/*
 * Lets the zoom, zoom to selection and pan buttons exclude each other and tells the viewer which
 * tool applies. A click flips its own flag, clears the other two and goes through toolButtonClick.
 * When a button comes out, the mouse action falls back to the idle one.
 */
#include "workspace/takeoff/TakeoffNavigation.h"

void TakeoffNavigation::ResetMouseAction()
{
    m_mouseAction = IdleMouseAction ? IdleMouseAction() : osm_None;
}

void TakeoffNavigation::toolButtonClick(bool checked, TOSMouseAction action, ViewerTool tool)
{
    if (checked)
        m_mouseAction = action;
    else
        ResetMouseAction();
    if (OnViewerTool)
        OnViewerTool(checked ? tool : ViewerTool::None);
}

void TakeoffNavigation::Zoom()
{
    ZoomChecked = !ZoomChecked;
    PanChecked = false;
    ZoomSelectionChecked = false;
    // The flag is already false, so this call only releases the old tool. It has to come first:
    // after the next call it would undo the tool just chosen.
    toolButtonClick(ZoomSelectionChecked, osm_ZoomOut, ViewerTool::Zoom);
    toolButtonClick(ZoomChecked, osm_ZoomOut, ViewerTool::Zoom);
    if (OnZoomRectangle)
        OnZoomRectangle(false);
}

void TakeoffNavigation::ZoomToSelection()
{
    ZoomSelectionChecked = !ZoomSelectionChecked;
    PanChecked = false;
    ZoomChecked = false;
    toolButtonClick(ZoomChecked, osm_ZoomOut, ViewerTool::Zoom);
    toolButtonClick(ZoomSelectionChecked, osm_ZoomSel, ViewerTool::ZoomRectangle);
    if (OnZoomRectangle)
        OnZoomRectangle(ZoomSelectionChecked);
}

void TakeoffNavigation::Pan()
{
    PanChecked = !PanChecked;
    ZoomSelectionChecked = false;
    ZoomChecked = false;
    toolButtonClick(ZoomSelectionChecked, osm_ZoomOut, ViewerTool::Zoom);
    toolButtonClick(PanChecked, osm_Pan, ViewerTool::Pan);
    if (OnZoomRectangle)
        OnZoomRectangle(false);
}

void TakeoffNavigation::ZoomAndPanOff()
{
    ZoomChecked = ZoomSelectionChecked = PanChecked = false;
    if (OnZoomRectangle)
        OnZoomRectangle(false);
    toolButtonClick(false, osm_ZoomSel, ViewerTool::None);
}
