#pragma once
// The manager's raster/PDF viewer: the final viewer offering the layer panel its image and
// snapping index through the viewer access interface, which the panel finds on any viewer.
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavViewerAccess.h"

class TPreviewVectorViewer : public TZavAdvVectorViewer, public TZavVectorViewerAccess
{
public:
    using TZavAdvVectorViewer::TZavAdvVectorViewer;

    TZavVectorImage *LEADImage() const override { return VectorImage(); }
    bool EnableResizeTimer() const override { return TZavAdvVectorViewer::EnableResizeTimer(); }
    void setEnableResizeTimer(bool value) override { TZavAdvVectorViewer::setEnableResizeTimer(value); }
    void setSnapMatrixValid(bool value) override { TZavAdvVectorViewer::setSnapMatrixValid(value); }
};
