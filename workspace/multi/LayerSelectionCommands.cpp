/*
 * Carries out layer commands on the one selected viewer, CAD or PDF. Hiding and showing by layer
 * or list take a local copy of the drawing's layer text, let the panel change it together with the
 * viewer, and store it afterwards. Single-layer commands need a selected entity, because its layer
 * is the target; list commands work on LayerList instead. Small guard objects hold the viewer's
 * update and paint state for just the block that changes layers.
 */
#include "workspace/multi/LayerSelectionCommands.h"

#include "display/ZavDXFViewer_Base.h"
#include "display/ZavLayerPanel_II.h"
#include "display/ZavVectorViewer.h"
#include "model/ZavAdvDrawlistOS.h"
#include "platform/shell/CursorGuard.h"

namespace {

// The CAD viewer's update bracket, closed on every way out.
class CadUpdate
{
public:
    explicit CadUpdate(TZavDXFViewer_Base &viewer) : m_viewer(viewer) { m_viewer.BeginUpdate(); }
    ~CadUpdate() { m_viewer.EndUpdate(); }
    // A copy would call EndUpdate a second time for a single BeginUpdate, so copying is ruled out.
    CadUpdate(const CadUpdate &) = delete;
    CadUpdate &operator=(const CadUpdate &) = delete;

private:
    TZavDXFViewer_Base &m_viewer;
};

// The CAD viewer neither paints nor re-lays its layers while set.
class CadInhibit
{
public:
    explicit CadInhibit(TZavDXFViewer_Base &viewer) : m_viewer(viewer)
    {
        m_viewer.setPaintInhibit(true);
        m_viewer.setLayerChangeInhibit(true);
    }
    ~CadInhibit()
    {
        // The inhibits are lifted in the reverse of the order they were set, so painting is still
        // held while layer changes are let through again.
        m_viewer.setLayerChangeInhibit(false);
        m_viewer.setPaintInhibit(false);
    }
    CadInhibit(const CadInhibit &) = delete;
    CadInhibit &operator=(const CadInhibit &) = delete;

private:
    TZavDXFViewer_Base &m_viewer;
};

// The PDF viewer does not paint while set; afterwards its snap matrix is stale.
class PdfInhibit
{
public:
    explicit PdfInhibit(TZavVectorViewer_Base &viewer) : m_viewer(viewer) { m_viewer.setPDFPaintInhibit(true); }
    ~PdfInhibit()
    {
        // The matrix is marked stale before painting is allowed again, so a paint that follows at
        // once cannot meet a matrix still marked valid.
        m_viewer.setSnapMatrixValid(false);
        m_viewer.setPDFPaintInhibit(false);
    }
    PdfInhibit(const PdfInhibit &) = delete;
    PdfInhibit &operator=(const PdfInhibit &) = delete;

private:
    TZavVectorViewer_Base &m_viewer;
};

} // namespace

LayerSelectionCommands::LayerSelectionCommands(TZavLayerPanel_II &panel, TZavAdvDrawListOS &drawList)
    : m_panel(panel), m_draw(drawList)
{ }

// Setting one viewer clears the other, so at most one of the two pointers is set and the commands
// can choose their branch by testing them. A null viewer leaves none selected.
void LayerSelectionCommands::SelectCad(TZavDXFViewer_Base *viewer)
{
    m_cad = viewer;
    m_pdf = nullptr;
}

void LayerSelectionCommands::SelectPdf(TZavVectorViewer_Base *viewer)
{
    m_pdf = viewer;
    m_cad = nullptr;
}

// Gives -1 without a PDF viewer. The hide commands act only on numbers above 0.
int LayerSelectionCommands::pdfEntityNumber() const
{
    return m_pdf ? m_pdf->SelectedEntity().FEntityNumber : -1;
}

int LayerSelectionCommands::SelectedEntityLayer() const
{
    if (m_cad) {
        const cad::CadEntity *entity = m_cad->SelectedEntity();
        // The entity refers to its layer by the value in Layer, so the layer is looked up first
        // and then turned into the index the panel calls take.
        return entity ? m_cad->getLayerIndex(m_cad->getLayer(entity->Layer)) : -1;
    }
    return m_pdf ? m_pdf->SelectedEntity().FLayer : -1;
}

LayerMenuInputs LayerSelectionCommands::MenuInputs() const
{
    LayerMenuInputs in;
    in.cadViewerSelected = m_cad != nullptr;
    in.cadEntitySelected = m_cad && m_cad->SelectedEntity();
    in.pdfEntityNumber = pdfEntityNumber();
    in.displayListEmpty = LayerList.empty();
    return in;
}

// Shared body of the four hide and show commands. The visibility text is changed in a local copy
// and stored once at the end, so if the panel throws, the drawing keeps its old text while the
// guards restore the viewer.
void LayerSelectionCommands::changeVisibility(Visibility what)
{
    const shell::CursorGuard busy;
    const bool list = what == Visibility::ShowList || what == Visibility::HideList;
    // The rubber band is erased for single-layer commands on either viewer, but for list commands
    // only on the CAD viewer.
    if (RubberbandOff && (!list || m_cad))
        RubberbandOff();
    QString visible = m_draw.LayersVisible();
    if (m_pdf) {
        {
            // The inner block ends the inhibit before Invalidate is called below; inside it, the
            // repaint request would come while painting is still held off.
            const PdfInhibit inhibit(*m_pdf);
            switch (what) {
            case Visibility::HideOne:
                // Hiding one layer also asks that the PDF has layers. When a condition fails, the
                // text goes back as it was read.
                if (pdfEntityNumber() > 0 && m_pdf->HasLayers())
                    m_panel.HideLayerPDF(m_pdf, SelectedEntityLayer(), visible);
                break;
            case Visibility::HideOthers:
                if (pdfEntityNumber() > 0)
                    m_panel.HideOtherLayersPDF(m_pdf, SelectedEntityLayer(), visible);
                break;
            case Visibility::ShowList:
                m_panel.ShowLayerListPDF(m_pdf, LayerList, visible);
                break;
            case Visibility::HideList:
                m_panel.HideLayerListPDF(m_pdf, LayerList, visible);
                break;
            }
        }
        if (what != Visibility::HideList)
            m_pdf->Invalidate();
    } else if (m_cad) {
        if (list) {
            {
                const CadUpdate update(*m_cad);
                // List commands can drop the selection first, since LayerList names their layers.
                // The single-layer branch below must keep it, because the layer is found from the
                // selected entity.
                m_cad->ResetSelectedEntity(true);
                if (what == Visibility::ShowList)
                    m_panel.ShowLayerListCAD(m_cad, LayerList, visible);
                else
                    m_panel.HideLayerListCAD(m_cad, LayerList, visible);
            }
            // The update bracket is already closed here, so the repaint request falls outside it.
            if (what == Visibility::ShowList)
                m_cad->Invalidate();
        } else if (m_cad->SelectedEntity()) {
            const CadInhibit inhibit(*m_cad);
            const int layer = SelectedEntityLayer();
            // An entity whose layer has no index changes nothing.
            if (layer != -1) {
                if (what == Visibility::HideOne)
                    m_panel.HideLayerCAD(m_cad, layer, visible);
                else
                    m_panel.HideOtherLayersCAD(m_cad, layer, visible);
            }
        }
    }
    // This runs on every path that gets here, so with no viewer or no selected entity the same
    // text is simply written back.
    m_draw.setLayersVisible(visible);
}

void LayerSelectionCommands::HideLayer()
{
    changeVisibility(Visibility::HideOne);
}

void LayerSelectionCommands::HideOtherLayers()
{
    changeVisibility(Visibility::HideOthers);
}

void LayerSelectionCommands::ShowList()
{
    changeVisibility(Visibility::ShowList);
}

void LayerSelectionCommands::HideList()
{
    changeVisibility(Visibility::HideList);
}

// The panel does the whole change through ShowClick; unlike the hide commands, no layer text is
// read or stored here. The selection is dropped beforehand.
void LayerSelectionCommands::ShowAll()
{
    const shell::CursorGuard busy;
    if (RubberbandOff)
        RubberbandOff();
    if (m_cad)
        m_cad->ResetSelectedEntity(true);
    else if (m_pdf)
        m_pdf->ResetSelectedEntity(true);
    m_panel.ShowClick(true);
}

void LayerSelectionCommands::ThawAllLayers()
{
    if (m_cad)
        m_cad->ResetSelectedEntity(true);
    else if (m_pdf)
        m_pdf->ResetSelectedEntity(true);
    m_panel.FreezeClick(false);
}

// Freezing by entity exists only for the CAD viewer; with a PDF viewer selected it returns before
// touching the cursor or the rubber band.
void LayerSelectionCommands::changeFrozen(bool others)
{
    if (!m_cad)
        return;
    const shell::CursorGuard busy;
    if (RubberbandOff)
        RubberbandOff();
    // The frozen text is kept by the drawing list, not by m_draw itself, and that list may be
    // null.
    TZavDrawingListOS *drawings = m_draw.DrawingListOS();
    if (!drawings || !m_cad->SelectedEntity())
        return;
    QString frozen = drawings->LayersFrozen();
    {
        const CadUpdate update(*m_cad);
        const int layer = SelectedEntityLayer();
        // Returning here still closes the update bracket and restores the cursor through the
        // guards, and the frozen text is not stored.
        if (layer == -1)
            return;
        if (others)
            m_panel.FreezeOtherLayersCAD(m_cad, layer, frozen);
        else
            m_panel.FreezeLayerCAD(m_cad, layer, frozen);
    }
    drawings->setLayersFrozen(frozen);
}

void LayerSelectionCommands::FreezeLayer()
{
    changeFrozen(false);
}

void LayerSelectionCommands::FreezeOtherLayers()
{
    changeFrozen(true);
}

// Freezes or thaws the layers in LayerList on the CAD viewer. An empty list is not a special case:
// the panel is still called and the text still stored.
void LayerSelectionCommands::changeCadList(bool freeze)
{
    if (!m_cad)
        return;
    const shell::CursorGuard busy;
    if (RubberbandOff)
        RubberbandOff();
    QString visible = m_draw.LayersVisible();
    {
        const CadUpdate update(*m_cad);
        m_cad->ResetSelectedEntity(true);
        if (freeze)
            m_panel.FreezeLayerListCAD(m_cad, LayerList, visible);
        else
            m_panel.ThawLayerListCAD(m_cad, LayerList, visible);
    }
    m_draw.setLayersVisible(visible);
}

void LayerSelectionCommands::FreezeList()
{
    changeCadList(true);
}

void LayerSelectionCommands::ThawList()
{
    changeCadList(false);
}

void LayerSelectionCommands::AddLayerToList()
{
    if (m_pdf) {
        LayerList.push_back(m_pdf->SelectedEntity().FLayer);
    } else if (m_cad && m_cad->SelectedEntity()) {
        // For CAD the layer joins the list only when it resolves to an index, so a failed lookup
        // never puts -1 there.
        const int layer = SelectedEntityLayer();
        if (layer != -1)
            LayerList.push_back(layer);
    }
}
