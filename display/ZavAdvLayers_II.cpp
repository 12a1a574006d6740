/*
 * Lists a drawing's layers in a grid and applies each click to the linked viewer, the row's icon
 * and, for visibility, the text in FLayersVisible. CAD drawings go through the viewer and its CAD
 * access and can also be frozen; for PDF the vector image is addressed by the entry's OCG. A row
 * is turned into its layer by entryOfRow, because sorting can part the row order from the array
 * order. The owner sets the viewer, the kind, the text and the layer array before the dialog is
 * shown.
 */
#include "display/ZavAdvLayers_II.h"

#include "display/VectorImage.h"
#include "display/ZavViewerAccess.h"
#include "platform/shell/CursorGuard.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <algorithm>

TfrmAdvLayers_II::TfrmAdvLayers_II(QWidget *parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("frmAdvLayers_II"));
    setWindowTitle(QStringLiteral("Layers"));
    setBorderStyle(bsSizeable);
    setMinimumSize(382, 305);
    resize(364, 333);
    PosSaver->DefaultWidth = 330;
    PosSaver->DefaultHeight = 305;

    pnlDlgMain->alignLayout()->setContentsMargins(8, 8, 8, 8);
    asgLayers = new TZavLayerGrid(pnlDlgMain);
    asgLayers->setLayerRowHeight(22);
    SetAlign(asgLayers, alClient);
    connect(asgLayers, &QTableWidget::cellClicked, this, [this](int row, int column) { CellClick(row, column); });

    // The order of adding fixes the image numbers the buttons use below: 0 bulb off, 1 bulb on, 2
    // thawed, 3 frozen. Clearing first makes the numbering start at 0.
    ilBase->clear();
    for (TLayerPicture p :
         {TLayerPicture::BulbOff, TLayerPicture::BulbOn, TLayerPicture::Thawed, TLayerPicture::Frozen})
        ilBase->add(LayerPicture(p, 16));
    auto button = [this](const QString &caption, int image) {
        auto *b = new TZavAdvGlowButton(caption, pnlButtons);
        b->setFixedSize(btnOK->size());
        b->setImage(ilBase, image);
        return b;
    };
    btnShow = button(QStringLiteral("Show All"), 1);
    btnHide = button(QStringLiteral("Hide All"), 0);
    btnThaw = button(QStringLiteral("Thaw All"), 2);
    btnFreeze = button(QStringLiteral("Freeze All"), 3);
    connect(btnShow, &QPushButton::clicked, this, [this] { ShowAll(true); });
    connect(btnHide, &QPushButton::clicked, this, [this] { ShowAll(false); });
    connect(btnThaw, &QPushButton::clicked, this, [this] { FreezeAll(false); });
    connect(btnFreeze, &QPushButton::clicked, this, [this] { FreezeAll(true); });
    // This handler calls pnlButtonsResize itself and lays out its own buttons afterwards, since
    // they line up with the position btnOK has by then.
    pnlButtons->OnResize = [this](QObject *sender) {
        pnlButtonsResize(sender);
        layoutButtons();
    };
    layoutButtons();
}

TfrmAdvLayers_II::~TfrmAdvLayers_II() = default;

// Returns null for a row without an entry or with an index past the array, so callers test the
// result. The pointer refers into FOCGArray and is good until the array is replaced or cleared.
const TOCGArrayEntry *TfrmAdvLayers_II::entryOfRow(int ARow) const
{
    const int entry = asgLayers->EntryOfRow(ARow);
    return entry >= 0 && size_t(entry) < FOCGArray.size() ? &FOCGArray[size_t(entry)] : nullptr;
}

// Rebuilds the rows from FOCGArray, reading names, colours and freeze state from the viewer but
// visibility from FLayersVisible. Without a viewer the names are empty and the colour is 0.
void TfrmAdvLayers_II::FillGrid()
{
    asgLayers->setCAD(FIsCAD);
    asgLayers->setLayerRows(int(FOCGArray.size()));
    btnFreeze->setVisible(FIsCAD);
    btnThaw->setVisible(FIsCAD);
    FLongestText.clear();
    TZavCADViewerAccess *cad = CADAccess(FViewer);
    for (int i = 0; i < int(FOCGArray.size()); ++i) {
        const int layer = FOCGArray[size_t(i)].Layer;
        const QString name = FViewer ? FViewer->getLayerName(layer) : QString();
        const rtl::TColor colour = FViewer ? FViewer->getLayerColor(layer) : 0;
        const bool frozen = FIsCAD && cad && cad->getIsFrozen(layer);
        asgLayers->setRow(i, i, name, colour, LayerVisible(FLayersVisible, layer), frozen);
        // Longest means most characters, not widest in pixels; of equally long names the first is
        // kept.
        if (name.size() > FLongestText.size())
            FLongestText = name;
    }
    // CAD rows keep the panel's order; PDF rows are listed by name.
    if (!FIsCAD)
        asgLayers->SortByName();
    sizeNameColumn();
    layoutButtons();
}

// Gives the name column the room left over, or more if the longest name needs it. With a 300 pixel
// viewport and three columns of 22 before the name, 234 is left; a text of 180 + 8 gets 234, one
// of 300 + 8 gets 308. The columns before the name are taken to be as wide as column 0.
void TfrmAdvLayers_II::sizeNameColumn()
{
    const int textWidth = QFontMetrics(asgLayers->font()).horizontalAdvance(FLongestText) + 8;
    const int rest = asgLayers->viewport()->width() - asgLayers->columnWidth(0) * asgLayers->NameColumn();
    asgLayers->setColumnWidth(asgLayers->NameColumn(), std::max(textWidth, rest));
}

void TfrmAdvLayers_II::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    FillGrid();
    // Set after filling, so that resize events arriving earlier leave the name column alone.
    fShown = true;
}

void TfrmAdvLayers_II::resizeEvent(QResizeEvent *event)
{
    TdlgAdvBasePanelNP::resizeEvent(event);
    if (fShown)
        sizeNameColumn();
}

// Stacks the buttons from the bottom up, 4 pixels apart within a pair and 8 between pairs. With a
// panel height of 200 and buttons 25 high, the tops are 167, 138, 105 and 76. The freeze pair is
// on top, so hiding it for PDF leaves no gap between the others.
void TfrmAdvLayers_II::layoutButtons()
{
    const int left = btnOK->x();
    const int h = btnOK->height();
    const int bottom = pnlButtons->contentsRect().height();
    btnHide->move(left, bottom - 8 - h);
    btnShow->move(left, btnHide->y() - 4 - h);
    btnFreeze->move(left, btnShow->y() - 8 - h);
    btnThaw->move(left, btnFreeze->y() - 4 - h);
}

// Takes the current state from the viewer or image, not from the text or the bulb, and then sets
// all of them to the opposite. Callers make sure that FViewer is set.
void TfrmAdvLayers_II::toggleVisibility(int ARow)
{
    const TOCGArrayEntry *entry = entryOfRow(ARow);
    if (!entry)
        return;
    if (FIsCAD) {
        TZavCADViewerAccess *cad = CADAccess(FViewer);
        // A frozen CAD layer keeps its visibility: the click changes nothing, and ShowAll passes
        // over such layers too.
        if (cad && cad->getIsFrozen(entry->Layer))
            return;
        const bool visible = !FViewer->getLayerVisible(entry->Layer);
        // One re-lay of the picture for the change.
        if (cad)
            cad->setLayerChangeInhibit(true);
        FViewer->setLayerVisible(entry->Layer, visible);
        SetLayerChar(FLayersVisible, entry->Layer, visible);
        asgLayers->setBulb(ARow, visible);
        if (cad)
            cad->setLayerChangeInhibit(false);
        return;
    }
    TZavVectorViewerAccess *pdf = VectorAccess(FViewer);
    TZavVectorImage *image = pdf ? pdf->LEADImage() : nullptr;
    if (!image)
        return;
    // Painting is held back until the image, the text and the bulb agree; the control is then
    // repainted once. The return for a missing image comes before this, so the hold is not left
    // on.
    image->setPDFPaintInhibit(true);
    const bool visible = !image->getLayerVisible(entry->OCG);
    image->setLayerVisible(entry->OCG, visible);
    SetLayerChar(FLayersVisible, entry->Layer, visible);
    asgLayers->setBulb(ARow, visible);
    image->setPDFPaintInhibit(false);
    FViewer->InvalidateControl();
}

// Does nothing without CAD access. FLayersVisible stays as it is, since freezing is separate from
// visibility.
void TfrmAdvLayers_II::toggleFreeze(int ARow)
{
    const TOCGArrayEntry *entry = entryOfRow(ARow);
    TZavCADViewerAccess *cad = CADAccess(FViewer);
    if (!entry || !cad)
        return;
    // The drawing's frozen text is not the dialog's to change: only the picture follows.
    const bool frozen = !cad->getIsFrozen(entry->Layer);
    cad->FreezeLayer(entry->Layer, frozen);
    asgLayers->setFreezeIcon(ARow, frozen);
    cad->UpdateLayout();
}

// Column 1 toggles visibility and column 2 freezing, the latter for CAD alone. A click elsewhere
// just selects the row.
void TfrmAdvLayers_II::CellClick(int ARow, int AColumn)
{
    if (!FViewer)
        return;
    {
        const shell::CursorGuard busy;
        if (AColumn == 1)
            toggleVisibility(ARow);
        else if (AColumn == 2 && FIsCAD)
            toggleFreeze(ARow);
        asgLayers->SelectRow(ARow);
    }
}

// Applies one state to the listed layers, whatever each had before. Rows without an entry are
// skipped, and for CAD frozen layers as well.
void TfrmAdvLayers_II::ShowAll(bool AShow)
{
    if (!FViewer)
        return;
    const shell::CursorGuard busy;
    if (FIsCAD) {
        ExtendLayerText(FLayersVisible, FViewer->LayerCount());
        TZavCADViewerAccess *cad = CADAccess(FViewer);
        // The update bracket encloses the layer change hold, and the two are released in reverse
        // order after the loop.
        FViewer->BeginUpdate();
        if (cad)
            cad->setLayerChangeInhibit(true);
        for (int row = 0; row < asgLayers->rowCount(); ++row) {
            const TOCGArrayEntry *entry = entryOfRow(row);
            if (!entry || (cad && cad->getIsFrozen(entry->Layer)))
                continue;
            FViewer->setLayerVisible(entry->Layer, AShow);
            asgLayers->setBulb(row, AShow);
            SetLayerChar(FLayersVisible, entry->Layer, AShow);
        }
        if (cad)
            cad->setLayerChangeInhibit(false);
        FViewer->EndUpdate();
    } else {
        TZavVectorViewerAccess *pdf = VectorAccess(FViewer);
        TZavVectorImage *image = pdf ? pdf->LEADImage() : nullptr;
        // Leaves before the text is extended or painting is held, so nothing has to be undone.
        if (!image)
            return;
        ExtendLayerText(FLayersVisible, FViewer->LayerCount());
        image->setPDFPaintInhibit(true);
        for (int row = 0; row < asgLayers->rowCount(); ++row) {
            const TOCGArrayEntry *entry = entryOfRow(row);
            if (!entry)
                continue;
            image->setLayerVisible(entry->OCG, AShow);
            asgLayers->setBulb(row, AShow);
            SetLayerChar(FLayersVisible, entry->Layer, AShow);
        }
        image->setPDFPaintInhibit(false);
        FViewer->InvalidateControl();
    }
    asgLayers->SelectRow(0);
}

void TfrmAdvLayers_II::FreezeAll(bool AFreeze)
{
    TZavCADViewerAccess *cad = CADAccess(FViewer);
    if (!FIsCAD || !cad)
        return;
    const shell::CursorGuard busy;
    FViewer->BeginUpdate();
    for (int row = 0; row < asgLayers->rowCount(); ++row) {
        if (const TOCGArrayEntry *entry = entryOfRow(row)) {
            cad->FreezeLayer(entry->Layer, AFreeze);
            asgLayers->setFreezeIcon(row, AFreeze);
        }
    }
    // One layout update serves the whole loop, and it runs inside the update bracket.
    cad->UpdateLayout();
    FViewer->EndUpdate();
    asgLayers->SelectRow(0);
}

// Runs for OK and Cancel alike. FLayersVisible survives for the owner to read, but the layer array
// is dropped, so it has to be set again before the next showing.
void TfrmAdvLayers_II::done(int result)
{
    TdlgAdvBasePanelNP::done(result);
    FOCGArray.clear();
    asgLayers->setLayerRows(1);
}
