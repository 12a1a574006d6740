// The layer panel's operations for the owner's layer menu: one layer, every other layer, or a
// list of layers, shown, hidden, frozen or thawed. Each acts on the listed rows only and writes
// a layer's character into the owner's text without extending it.
#include "display/ZavLayerPanel_II.h"

#include "display/ZavViewerAccess.h"

#include <algorithm>

namespace {

// This linear search runs afresh for each layer asked about. An empty list answers false for every
// layer, so the list operations below then treat all rows as outside the list.
bool inList(const std::vector<int> &ALayers, int layer)
{
    return std::find(ALayers.begin(), ALayers.end(), layer) != ALayers.end();
}

} // namespace

bool TZavLayerPanel_II::menuTarget(TZavCustomViewer *AViewer) const
{
    // A CAD viewer without layers is refused, while a PDF viewer passes even when it has none. The
    // callers return at once on false, which leaves the owner's text and the selected row as they
    // were.
    return AViewer && !(AViewer->ViewerType() == tv_CAD && AViewer->LayerCount() == 0);
}

int TZavLayerPanel_II::firstRow(const std::function<bool(int)> &AAffected) const
{
    // A row is turned into an entry of FOCGArray first, and only that entry gives the layer to
    // compare. A row whose entry is negative or past the array is passed over, and the search goes
    // on.
    for (int row = 0; row < Grid->rowCount(); ++row) {
        const int entry = Grid->EntryOfRow(row);
        if (entry >= 0 && size_t(entry) < FOCGArray.size() && AAffected(FOCGArray[size_t(entry)].Layer))
            return row;
    }
    // This is the same answer as a match in the first row, so it serves only to choose a row to
    // select, not to tell whether the layer is listed.
    return 0;
}

void TZavLayerPanel_II::HideLayerCAD(TZavCustomViewer *AViewer, int ALayer, QString &AVisibility)
{
    if (!menuTarget(AViewer))
        return;
    // The answer -1 keeps every other layer as it is. With layers 1, 2, 3 and ALayer 2 the answers
    // are -1, 0, -1. Passing false means frozen layers are not skipped.
    applyVisibilityCAD(AViewer, AVisibility, false, [&](int layer) { return layer == ALayer ? 0 : -1; });
    Grid->SelectRow(firstRow([&](int layer) { return layer == ALayer; }));
}

void TZavLayerPanel_II::HideLayerPDF(TZavCustomViewer *AViewer, int ALayer, QString &AVisibility)
{
    if (!menuTarget(AViewer))
        return;
    applyVisibilityPDF(AViewer, AVisibility, [&](int layer) { return layer == ALayer ? 0 : -1; });
    Grid->SelectRow(firstRow([&](int layer) { return layer == ALayer; }));
}

void TZavLayerPanel_II::HideOtherLayersCAD(TZavCustomViewer *AViewer, int ALayer, QString &AVisibility)
{
    if (!menuTarget(AViewer))
        return;
    // The comparison itself is the answer, so no layer is left alone: ALayer is shown even if it
    // was hidden before. With layers 1, 2, 3 and ALayer 2 the answers are 0, 1, 0.
    applyVisibilityCAD(AViewer, AVisibility, false, [&](int layer) { return int(layer == ALayer); });
    Grid->SelectRow(0);
}

void TZavLayerPanel_II::HideOtherLayersPDF(TZavCustomViewer *AViewer, int ALayer, QString &AVisibility)
{
    if (!menuTarget(AViewer))
        return;
    applyVisibilityPDF(AViewer, AVisibility, [&](int layer) { return int(layer == ALayer); });
    Grid->SelectRow(0);
}

void TZavLayerPanel_II::FreezeLayerCAD(TZavCustomViewer *AViewer, int ALayer, QString &AFrozen)
{
    if (!menuTarget(AViewer))
        return;
    // freezeRows is not given the owner's text, so the lambda writes the frozen character itself
    // for the row it is about to freeze.
    freezeRows(
        AViewer,
        [&](int layer) {
            if (layer != ALayer)
                return -1;
            SetLayerChar(AFrozen, layer, true);
            return 1;
        },
        false, firstRow([&](int layer) { return layer == ALayer; }));
}

void TZavLayerPanel_II::FreezeOtherLayersCAD(TZavCustomViewer *AViewer, int ALayer, QString &AFrozen)
{
    if (!menuTarget(AViewer))
        return;
    freezeRows(
        AViewer,
        [&](int layer) {
            // Leaving ALayer alone is not the same as thawing it: if it was frozen before, it
            // stays frozen.
            if (layer == ALayer)
                return -1;
            SetLayerChar(AFrozen, layer, true);
            return 1;
        },
        false, firstRow([&](int layer) { return layer != ALayer; }));
}

void TZavLayerPanel_II::HideLayerListCAD(TZavCustomViewer *AViewer, const std::vector<int> &ALayers,
                                         QString &AVisibility)
{
    if (!menuTarget(AViewer))
        return;
    // Layers outside the list are answered 1 and so are shown, even those hidden before. With
    // layers 1 to 4 and the list 2, 3 the answers are 1, 0, 0, 1.
    applyVisibilityCAD(AViewer, AVisibility, false, [&](int layer) { return int(!inList(ALayers, layer)); });
    Grid->SelectRow(firstRow([&](int layer) { return inList(ALayers, layer); }));
}

void TZavLayerPanel_II::HideLayerListPDF(TZavCustomViewer *AViewer, const std::vector<int> &ALayers,
                                         QString &AVisibility)
{
    if (!menuTarget(AViewer))
        return;
    applyVisibilityPDF(AViewer, AVisibility, [&](int layer) { return int(!inList(ALayers, layer)); });
    Grid->SelectRow(firstRow([&](int layer) { return inList(ALayers, layer); }));
}

void TZavLayerPanel_II::ShowLayerListCAD(TZavCustomViewer *AViewer, const std::vector<int> &ALayers,
                                         QString &AVisibility)
{
    if (!menuTarget(AViewer))
        return;
    // The mirror of HideLayerListCAD: layers outside the list are hidden, not left alone, so an
    // empty list hides every listed row.
    applyVisibilityCAD(AViewer, AVisibility, false, [&](int layer) { return int(inList(ALayers, layer)); });
    Grid->SelectRow(firstRow([&](int layer) { return inList(ALayers, layer); }));
}

void TZavLayerPanel_II::ShowLayerListPDF(TZavCustomViewer *AViewer, const std::vector<int> &ALayers,
                                         QString &AVisibility)
{
    if (!menuTarget(AViewer))
        return;
    applyVisibilityPDF(AViewer, AVisibility, [&](int layer) { return int(inList(ALayers, layer)); });
    Grid->SelectRow(firstRow([&](int layer) { return inList(ALayers, layer); }));
}

void TZavLayerPanel_II::FreezeLayerListCAD(TZavCustomViewer *AViewer, const std::vector<int> &ALayers,
                                           QString &AVisibility)
{
    (void)AVisibility; // the text is not changed by freezing
    if (!menuTarget(AViewer))
        return;
    // Layers outside the list keep their state here, and the lambda writes no character, unlike
    // the one in FreezeLayerCAD.
    freezeRows(
        AViewer, [&](int layer) { return inList(ALayers, layer) ? 1 : -1; }, true,
        firstRow([&](int layer) { return inList(ALayers, layer); }));
}

void TZavLayerPanel_II::ThawLayerListCAD(TZavCustomViewer *AViewer, const std::vector<int> &ALayers,
                                         QString &AVisibility)
{
    (void)AVisibility; // the text is not changed by thawing
    if (!menuTarget(AViewer))
        return;
    freezeRows(
        AViewer, [&](int layer) { return inList(ALayers, layer) ? 0 : 1; }, true,
        firstRow([&](int layer) { return !inList(ALayers, layer); }));
}
