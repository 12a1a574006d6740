#pragma once
// The layer-selection menu's commands: hiding, showing, freezing and thawing the layer of the
// selected entity, the other layers, or the display list of layers the user gathered, on the
// selected viewer through the layer panel. The drawing keeps the changed layer texts. Every
// command puts back the cursor, the viewer's update bracket and its paint inhibits, also when the
// layer panel fails.
#include "workspace/multi/ViewerMenuRules.h"

#include <functional>
#include <vector>

class TZavAdvDrawListOS;
class TZavDXFViewer_Base;
class TZavLayerPanel_II;
class TZavVectorViewer_Base;

class LayerSelectionCommands
{
public:
    LayerSelectionCommands(TZavLayerPanel_II &panel, TZavAdvDrawListOS &drawList);

    // The selected viewer: the CAD viewer, or the raster/PDF viewer.
    void SelectCad(TZavDXFViewer_Base *viewer);
    void SelectPdf(TZavVectorViewer_Base *viewer);
    // Erases the rubber band before a change.
    std::function<void()> RubberbandOff;

    // The display list: the layers gathered by "Add Layer to Display List", repeats kept.
    std::vector<int> LayerList;

    // What the menu offers as it opens.
    LayerMenuInputs MenuInputs() const;
    // The layer of the selected entity: the CAD layer index, or the PDF entity's layer; -1 none.
    int SelectedEntityLayer() const;

    void HideLayer();
    void HideOtherLayers();
    void ShowAll();
    void FreezeLayer();
    void FreezeOtherLayers();
    void ThawAllLayers();
    void AddLayerToList();
    void ClearList() { LayerList.clear(); }
    void ShowList();
    void HideList();
    void FreezeList();
    void ThawList();

private:
    enum class Visibility { HideOne, HideOthers, ShowList, HideList };
    void changeVisibility(Visibility what);
    void changeFrozen(bool others);
    void changeCadList(bool freeze);
    int pdfEntityNumber() const;

    TZavLayerPanel_II &m_panel;
    TZavAdvDrawListOS &m_draw;
    TZavDXFViewer_Base *m_cad = nullptr;
    TZavVectorViewer_Base *m_pdf = nullptr;
};
