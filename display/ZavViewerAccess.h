#pragma once
// What the layer panel and the drawing cache ask of the two concrete viewers beyond the viewer
// contract: the CAD viewer's picture and frozen layers, and the raster/PDF viewer's image and
// snapping index. Each concrete viewer implements its interface; the panel and the cache find it
// on a contract viewer, so they depend on no viewer class.
#include "display/ZavCustomViewer.h"
#include "platform/cad/CadDrawing.h"

#include <memory>

class TZavVectorImage;

class TZavCADViewerAccess
{
public:
    virtual ~TZavCADViewerAccess() = default;
    // The CAD picture shown, shared with whoever else keeps it; null when none.
    virtual std::shared_ptr<cad::CadDrawing> CADGraphic() const = 0;
    virtual bool getIsFrozen(int Index) const = 0;
    // Sets a layer's frozen flag; nothing is re-laid.
    virtual void FreezeLayer(int ALayer, bool AFreeze) = 0;
    // Re-lays the picture once after its layers changed.
    virtual void UpdateLayout() = 0;
    virtual bool LayerChangeInhibit() const = 0;
    // While set, layer changes do not re-lay the picture; clearing it re-lays once.
    virtual void setLayerChangeInhibit(bool value) = 0;
};

class TZavVectorViewerAccess
{
public:
    virtual ~TZavVectorViewerAccess() = default;
    // The image the viewer shows; null when none.
    virtual TZavVectorImage *LEADImage() const = 0;
    virtual bool EnableResizeTimer() const = 0;
    virtual void setEnableResizeTimer(bool value) = 0;
    // False marks the snapping index stale, so it is built again for the picture shown next.
    virtual void setSnapMatrixValid(bool value) = 0;
};

// The interfaces of a contract viewer, or null when it does not offer them.
inline TZavCADViewerAccess *CADAccess(TZavCustomViewer *viewer)
{
    return dynamic_cast<TZavCADViewerAccess *>(viewer);
}

inline TZavVectorViewerAccess *VectorAccess(TZavCustomViewer *viewer)
{
    return dynamic_cast<TZavVectorViewerAccess *>(viewer);
}
