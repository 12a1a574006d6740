#pragma once
// Zoom, pan and the scroll bars of the takeoff window: which tool is on and what the pointer then
// does over the drawing. It knows nothing of what is being measured; the window tells it whether
// a takeoff wants the pointer.
#include "model/TakeoffConstants.h"

#include <functional>

// The viewer's tool: 0 none, 1 zoom, 2 zoom rectangle, 3 pan.
enum class ViewerTool : int { None = 0, Zoom = 1, ZoomRectangle = 2, Pan = 3 };

class TakeoffNavigation
{
public:
    bool ZoomChecked = false;
    bool ZoomSelectionChecked = false;
    bool PanChecked = false;
    bool ScrollBars = true;
    // The mouse action while no tool is on: drawing when a takeoff wants the pointer.
    std::function<TOSMouseAction()> IdleMouseAction;
    // The viewer takes the tool of the button just pressed in for all four modifier states, or
    // None when no button stays in: then the viewer's own gestures are back (zoom with Shift, pan
    // with Ctrl or the middle button, zoom with Ctrl+Shift). Also whether it draws a zoom
    // rectangle.
    std::function<void(ViewerTool tool)> OnViewerTool;
    std::function<void(bool on)> OnZoomRectangle;

    TOSMouseAction MouseAction() const { return m_mouseAction; }
    void ResetMouseAction();
    void Zoom();
    void ZoomToSelection();
    void Pan();
    void ZoomAndPanOff();
    void ToggleScrollBars() { ScrollBars = !ScrollBars; }

private:
    void toolButtonClick(bool checked, TOSMouseAction action, ViewerTool tool);
    TOSMouseAction m_mouseAction = osm_None;
};
