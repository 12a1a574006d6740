#include "workspace/multi/fAdvOSTakeoffMulti.h"

#include "display/ZavAdvDXFViewer.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavLayerPanel_II.h"

#include <QAction>

// The layer panel shows the layers of the drawing on show with the drawing's stored visibility.
void TfrmAdvOSTakeoffMulti::FillCADLayerPanel()
{
    QString visibility = ZavDrawListOS1->LayersVisible();
    LayerPanel->HandleCADLayers(DXFViewer, visibility, false, actViewLayerList->isChecked());
}

void TfrmAdvOSTakeoffMulti::FillPDFLayerPanel(bool AShow)
{
    QString visibility = ZavDrawListOS1->LayersVisible();
    LayerPanel->setPage(ZavDrawListOS1->Page());
    LayerPanel->HandlePDFLayers(LEADViewer, visibility, AShow);
}

void TfrmAdvOSTakeoffMulti::ApplyLayerPanelVisibility()
{
    LayerPanel->setVisible(actViewLayerList->isEnabled() && actViewLayerList->isChecked());
    actLayers->setEnabled(actViewLayerList->isEnabled() && !actViewLayerList->isChecked());
}
