#pragma once
// Which items of the viewer's two context menus are available as they open: the takeoff menu
// with its object items, and the layer-selection menu. Plain inputs in, plain states out.
#include "model/TakeoffConstants.h"

#include <QString>

struct TakeoffMenuInputs
{
    // The draw list shows the points for selection, and the selected point's action.
    bool showPoints = false;
    TDrawAction selectedType = daNone;
    TTabletAction mode = taNone;
    bool cadViewerSelected = false;
    // The CAD viewer has a selected entity.
    bool cadEntitySelected = false;
    // The raster/PDF viewer holds a vector PDF, and the number of its selected entity (-1 none).
    bool vectorPdf = false;
    int pdfEntityNumber = -1;
};

struct TakeoffMenuState
{
    bool deleteSelected = false;
    bool edit = false, move = false, rotate = false;
    bool copy = false;
    bool deleteInvalid = false;
    QString deleteInvalidCaption;
    bool selectLayers = false;
    bool changeSign = false;
    bool checkComplexArea = false;
};
TakeoffMenuState TakeoffMenuFor(const TakeoffMenuInputs &in);

struct LayerMenuInputs
{
    bool cadViewerSelected = false;
    bool cadEntitySelected = false;
    int pdfEntityNumber = -1;
    bool displayListEmpty = true;
};

struct LayerMenuState
{
    bool addLayer = false, hideLayer = false, hideOtherLayers = false;
    bool freezeLayer = false, freezeOtherLayers = false;
    bool showList = false, hideList = false, clearList = false, freezeList = false, thawList = false;
    // The freeze items and "Thaw All Layers" exist for CAD drawings only.
    bool freezeItemsVisible = false;
};
LayerMenuState LayerMenuFor(const LayerMenuInputs &in);
