#pragma once
// The display options of CAD drawings and where the layer tools show: each a small rule over
// plain inputs, so the window and its tests ask the same question.
#include "model/FileKinds.h"

#include <QString>

// The paired display actions ("Color"/"Monochrome", "Thick Lines"/"Thin Lines", "Black on
// White"/"White on Black") share one handler: the first of each pair carries an odd tag and is
// checked exactly when the sender's tag is odd.
bool DisplayPairChecked(int senderTag);

// Hatches can be switched off only on DWG drawings; every other file shows them.
bool IsDwgFile(const QString &fileName);

struct HatchState
{
    bool enabled = false;
    bool checked = true;
    // What the CAD viewer draws and what the drawing keeps.
    bool viewerHatches = true;
    QString caption;
    int imageIndex = 0;
};
HatchState HatchStateFor(bool enabled, bool checked);

// The "CAD" menu as it opens.
struct CadMenuState
{
    bool layoutsVisible = true;
    bool externalReferencesEnabled = false;
    bool hatchesEnabled = false;
};
CadMenuState CadMenuFor(const QString &fileName, bool dwfPackage);

// The layer panel and its splitter show while a takeoff mode is active and "Layer List" is
// checked, on a CAD drawing, or on a vector PDF drawing that has layers.
bool LayerPanelVisible(bool modeActive, bool layerListChecked, TZavViewerType viewerType, bool vectorPdfWithLayers);

// The "CAD" and "Vector PDF" tool bars and menus for the selected viewer.
struct DrawingToolbars
{
    bool cad = false;
    bool vectorPdf = false;
    // "Color", "Monochrome", "Thick Lines" and "Thin Lines".
    bool cadDisplayActions = false;
};
DrawingToolbars DrawingToolbarsFor(bool cadViewerVisible, TZavViewerType viewerType, bool holdsVectorPdf);
