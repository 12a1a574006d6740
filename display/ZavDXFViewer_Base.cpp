/*
 * Shows one CAD drawing through fDXFImage and answers questions about its layouts, layers, extents
 * and external references. setFileNamePaged comes first: it empties the view, takes or reads the
 * drawing, and resets the render options before opening it. Until a picture is in place, the
 * queries that test HasPicture give neutral answers such as zero, null or an empty string. Display
 * switches act through the navigator's render options, while layer visibility and freezing are
 * written into the drawing itself. setLayerVisible and FreezeLayers go through LayersChanged to
 * UpdateLayout, which recomputes the layout's extents and has the picture drawn again.
 */
#include "display/ZavDXFViewer_Base.h"

#include "model/FileKinds.h"
#include "platform/cad/CadLoader.h"
#include "platform/cad/CadRenderer.h"
#include "platform/cad/CadSnapper.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"
#include "platform/shell/CursorGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QScopeGuard>
#include <cmath>

using namespace cad;

namespace {

// Extents as the drawing information writes them: fixed, one decimal, at most eight digits.
QString ExtentNumber(double v)
{
    // Below the limit the number is written out with its one decimal, so 1234.56 becomes 1234.6
    // where the decimal mark is a point; 250000000 is over the limit and takes the eight-digit
    // form.
    if (std::fabs(v) >= 1e8)
        return rtl::FloatToStr(v, 8, rtl::LocaleDecimalMark());
    return rtl::FormatFixed(v, 1, rtl::LocaleDecimalMark());
}

} // namespace

TZavDXFViewer_Base::TZavDXFViewer_Base(QWidget *parent) : TZavCustomDXFViewer(parent) { }

bool TZavDXFViewer_Base::HasPicture() const
{
    // The image control is tested before its picture, so the question can be asked even while
    // there is no control.
    return fDXFImage && fDXFImage->Picture() != nullptr;
}

std::shared_ptr<CadDrawing> TZavDXFViewer_Base::CADGraphic() const
{
    // The caller receives a share in the drawing, which keeps it alive even if the view moves on
    // to another picture in the meantime.
    return fDXFImage ? fDXFImage->Graphic() : nullptr;
}

void TZavDXFViewer_Base::setFileNamePaged(const QString &AFileName, int APage, std::shared_ptr<CadDrawing> ACADGraphic)
{
    // Name, page and drawing must all match for the call to be skipped. A sheet set named again
    // without its picture compares null with the drawing already loaded and is therefore read
    // anew; after a failed read the cleared name lets the same file be tried again.
    if (AFileName == fFileName && APage == fPage && ACADGraphic == CADGraphic())
        return;
    // The old state goes before anything can fail, so that a failed read leaves no file name, page
    // -1 and the drawing marked as not loaded.
    fFileName.clear();
    fPage = -1;
    fDrawingLoaded = false;
    fLoadError.clear();
    const shell::CursorGuard busy;
    fLoading = true;
    TZavCustomNav *nav = fDXFImage->Navigator();
    nav->beginUpdate();
    // Runs on each way out, the early returns included. The update bracket closes and fLoading
    // drops before StatusChange, so whoever reacts to the status finds the loading finished.
    const auto done = qScopeGuard([this, nav] {
        nav->endUpdate();
        fLoading = false;
        StatusChange();
    });
    fDXFImage->setGeometry(rect());
    fDXFImage->setPicture(nullptr);
    // Both picks hold plain pointers into the drawing just released, so they must be emptied with
    // it; the layer counts belonged to it as well.
    fClosestPt = {};
    fLastEntity = {};
    FEntitiesByLayer.clear();
    if (!ACADGraphic && FileTypeOfName(AFileName) == svft_CAD2) {
        // A sheet set handed over without its picture is read here, so that one that cannot be
        // read (a classic DWF, a damaged package) leaves the view empty with the kit's own reason.
        try {
            ACADGraphic = CadLoader::load(AFileName);
        } catch (const rtl::Exception &e) {
            // The message is kept for Error and DrawingLoadError, and the caller sees no exception
            // of this type.
            fLoadError = e.message();
            return;
        }
    }
    if (ACADGraphic) {
        fDXFImage->setPicture(ACADGraphic);
        fFileName = AFileName;
        setFileName(AFileName);
        fPage = APage;
        fDXFImage->PageNo = APage;
    }
    if (!HasPicture())
        return;
    fDrawingLoaded = true;
    CountEntitiesByLayer();
    SetIterationMatrix(Rotation());
    CadRenderOptions &o = nav->renderOptions();
    // Hatches, colour and the white background start afresh with each drawing, whereas the line
    // weight choice in fDisplayWeighted carries over from the one before.
    fHatches = true;
    o.FillSolids = true;
    o.ShowLineWeights = fDisplayWeighted;
    fMonochrome = false;
    o.Monochrome = false;
    o.Background = Qt::white;
    o.DefaultColor = Qt::black;
    fDXFImage->OpenDrawing();
    // SetSnapMode does nothing while there is no picture, so snap settings made before loading
    // take effect here.
    SetSnapMode();
    refreshOverlay();
}

bool TZavDXFViewer_Base::Error(QString &ErrorMess)
{
    ErrorMess = fLoadError;
    return !fLoadError.isEmpty();
}

void TZavDXFViewer_Base::CountEntitiesByLayer()
{
    const std::shared_ptr<CadDrawing> d = CADGraphic();
    // One zeroed counter per layer, or an empty list without a drawing. Recounting from zero keeps
    // the figures of another layout or drawing from being added in.
    FEntitiesByLayer.assign(d ? d->Layers.size() : 0, 0);
    if (!d)
        return;
    ForEachEntity(*d, fDXFImage->Navigator()->layout(), true, [this](const CadEntityVisit &v) {
        // Inserts and proxies are left out, so a layer that carries nothing else counts as empty.
        // The layer number is checked against the list because an entity may name a layer the
        // drawing does not have.
        if (v.Entity.Kind != CadEntityKind::Insert && v.Entity.Kind != CadEntityKind::Proxy && v.Layer >= 0 &&
            size_t(v.Layer) < FEntitiesByLayer.size())
            ++FEntitiesByLayer[size_t(v.Layer)];
        return true;
    });
}

int TZavDXFViewer_Base::LayoutCount() const
{
    return HasPicture() ? int(fDXFImage->Picture()->Layouts.size()) : 0;
}

int TZavDXFViewer_Base::DefaultLayoutIndex() const
{
    return HasPicture() ? fDXFImage->Picture()->CurrentLayout : 0;
}

// The pointer leads into the picture's own layout list, so it is good only as long as that
// picture. ChangeLayout finds a layout by this address and ignores a copy of one.
const CadLayout *TZavDXFViewer_Base::getLayouts(int Index) const
{
    if (!HasPicture() || Index < 0 || Index >= LayoutCount())
        return nullptr;
    return &fDXFImage->Picture()->Layouts[size_t(Index)];
}

const CadLayout *TZavDXFViewer_Base::CurrentLayout() const
{
    // The index -1 makes getLayouts answer null when there is no picture.
    return getLayouts(HasPicture() ? fDXFImage->Navigator()->layout() : -1);
}

void TZavDXFViewer_Base::ChangeLayout(const CadLayout *newLayout)
{
    const CadLayout *current = CurrentLayout();
    // The layout shown is recognised by name, so asking for it again costs no redraw.
    if (!HasPicture() || !newLayout || (current && current->Name == newLayout->Name))
        return;
    const auto &layouts = fDXFImage->Picture()->Layouts;
    for (size_t i = 0; i < layouts.size(); ++i) {
        if (&layouts[i] != newLayout)
            continue;
        TZavCustomNav *nav = fDXFImage->Navigator();
        nav->beginUpdate();
        const auto done = qScopeGuard([nav] { nav->endUpdate(); });
        nav->setLayout(int(i));
        // A sheet set's pages are its sheets, layout n being sheet n: the sheet chosen is the
        // page the viewer shows, as the drawing list knows it.
        if (FileTypeOfName(fFileName) == svft_CAD2) {
            fPage = int(i);
            fDXFImage->PageNo = int(i);
        }
        fDXFImage->OpenDrawing();
        // The layer counts cover one layout at a time, so a new layout needs new ones before
        // getHasEntities is asked.
        CountEntitiesByLayer();
        refreshOverlay();
        return;
    }
}

bool TZavDXFViewer_Base::DisplayColor() const
{
    return !HasPicture() || !fMonochrome;
}

void TZavDXFViewer_Base::setDisplayColor(bool value)
{
    fMonochrome = !value;
    fDXFImage->Navigator()->renderOptions().Monochrome = fMonochrome;
    fDXFImage->Invalidate();
}

bool TZavDXFViewer_Base::DisplayWeighted() const
{
    return HasPicture() ? fDXFImage->Navigator()->renderOptions().ShowLineWeights : fDisplayWeighted;
}

void TZavDXFViewer_Base::setDisplayWeighted(bool value)
{
    // Kept in the field as well as in the options, because setFileNamePaged copies the field into
    // the options for the next drawing.
    fDisplayWeighted = value;
    fDXFImage->Navigator()->renderOptions().ShowLineWeights = value;
    fDXFImage->Invalidate();
}

bool TZavDXFViewer_Base::EnableHatches() const
{
    return !HasPicture() || fHatches;
}

void TZavDXFViewer_Base::setEnableHatches(bool value)
{
    // Without a picture there is nothing to switch, and the next load turns hatches on in any
    // case.
    if (!HasPicture())
        return;
    BeginUpdate();
    fHatches = value;
    fDXFImage->Navigator()->renderOptions().FillSolids = value;
    fDXFImage->Invalidate();
    EndUpdate();
}

bool TZavDXFViewer_Base::DisplayWhiteBackground() const
{
    return fDXFImage->Navigator()->renderOptions().Background == QColor(Qt::white);
}

void TZavDXFViewer_Base::setDisplayWhiteBackground(bool value)
{
    BeginUpdate();
    CadRenderOptions &o = fDXFImage->Navigator()->renderOptions();
    // Background and default colour change as a pair, since entities drawn in the default colour
    // would vanish on a background of the same colour.
    o.Background = value ? QColor(Qt::white) : QColor(Qt::black);
    o.DefaultColor = value ? QColor(Qt::black) : QColor(Qt::white);
    fDXFImage->Invalidate();
    EndUpdate();
}

void TZavDXFViewer_Base::DrawRect(QPainter &theCanvas, const TFRect &SourceRect, const QRect &DestRect, bool)
{
    const std::shared_ptr<CadDrawing> d = CADGraphic();
    if (!d)
        return;
    // The view transform is built for this call from the source and target rectangles, so drawing
    // onto another canvas leaves the navigator's own view alone. The render options are the
    // navigator's, so colours and line weights match the screen.
    const QRectF dest(DestRect.left(), DestRect.top(), TRectWidth(DestRect), TRectHeight(DestRect));
    CadViewTransform view = CadViewTransform::fit(TFBox::fromRect(SourceRect), dest, 0);
    CadRenderer::draw(theCanvas, *d, view, dest, fDXFImage->Navigator()->renderOptions());
}

TFRect TZavDXFViewer_Base::DrawingRectangle() const
{
    return HasPicture() ? fDXFImage->Extents() : TFRect{};
}

TZavRealPoint TZavDXFViewer_Base::DrawingExtents() const
{
    if (!HasPicture())
        return {};
    const TFRect r = fDXFImage->Extents();
    // Sizes are taken as absolute differences, so the order of the edges does not matter: top 50
    // and bottom 20 give a height of 30, as do top 20 and bottom 50.
    return TZavRealPoint{std::fabs(r.left() - r.right()), std::fabs(r.bottom() - r.top())};
}

TZavRealPoint TZavDXFViewer_Base::DrawingOrigin() const
{
    if (!HasPicture())
        return {};
    const TFRect r = fDXFImage->Extents();
    return TZavRealPoint{r.left(), r.bottom()};
}

QString TZavDXFViewer_Base::DrawingInfo() const
{
    QString s;
    if (fAddFileInfo)
        s += QStringLiteral("File: ") + FileName() + QStringLiteral("\n\n");
    s += ViewerTypeName(TZavViewerType(ViewerType()), false) + QStringLiteral("\n\n");
    // Without a picture the text ends here, after the optional file name and the viewer type.
    if (!HasPicture())
        return s + QStringLiteral("\nNot a DXF/DWG File\n");
    const CadLayout *layout = CurrentLayout();
    s += QStringLiteral("Layout: ") + (layout ? layout->Name : QString()) + QLatin1Char('\n');
    s += QStringLiteral("  Model: ") + (layout && layout->IsModel ? QStringLiteral("True") : QStringLiteral("False")) +
        QLatin1Char('\n');
    const TFRect r = fDXFImage->Extents();
    s += QStringLiteral("Extents (drawing units)\n");
    s += QStringLiteral("  ((") + ExtentNumber(r.left()) + QStringLiteral(", ") + ExtentNumber(r.top()) +
        QStringLiteral("), (") + ExtentNumber(r.right()) + QStringLiteral(", ") + ExtentNumber(r.bottom()) +
        QStringLiteral("))\n");
    s += QStringLiteral("  Width: ") + ExtentNumber(std::fabs(r.left() - r.right())) + QLatin1Char('\n');
    s += QStringLiteral("  Height: ") + ExtentNumber(std::fabs(r.bottom() - r.top())) + QLatin1Char('\n');
    s += QStringLiteral("Layers: ") + QString::number(LayerCount()) + QLatin1Char('\n');
    s += QStringLiteral("Entities: ") + QString::number(EntitiesCount()) + QStringLiteral("\n\n");
    return s;
}

int TZavDXFViewer_Base::EntitiesCount() const
{
    if (!CurrentLayout())
        return 0;
    const CadDrawing &d = *fDXFImage->Picture();
    const int layout = fDXFImage->Navigator()->layout();
    // Starts from the layout's own entities, inserts included, and then adds what the inserts
    // bring in. Ten entities, two of them inserts of a block with five lines, give 10 + 5 + 5 =
    // 20.
    int count = int(d.layoutContent(layout).Entities.size());
    // A proxy left whole counts with the shapes it draws; a larger one was read as entities of
    // its own, which the layout already counts.
    ForEachEntity(d, layout, false, [&](const CadEntityVisit &v) {
        const CadEntityExtra *x = v.Container.extra(v.Entity);
        if (!x)
            return true;
        if (v.Entity.Kind == CadEntityKind::Insert && x->Block >= 0 && size_t(x->Block) < d.Blocks.size())
            count += int(d.Blocks[size_t(x->Block)].Content.Entities.size());
        else if (v.Entity.Kind == CadEntityKind::Proxy)
            count += int(x->LoopSizes.size());
        return true;
    });
    return count;
}

QPoint TZavDXFViewer_Base::ViewerSize() const
{
    const TZavCustomNav *nav = fDXFImage->Navigator();
    return QPoint(nav->width(), nav->height());
}

void TZavDXFViewer_Base::setEntitySnap(bool value)
{
    TZavCustomDXFViewer::setEntitySnap(value);
    // SetSnapMode reads the snap flags, so it has to follow the base setter.
    SetSnapMode();
}

void TZavDXFViewer_Base::setSelectEntityEnable(bool value)
{
    TZavCustomDXFViewer::setSelectEntityEnable(value);
    SetSnapMode();
}

void TZavDXFViewer_Base::SetSnapMode()
{
    if (!HasPicture())
        return;
    CadSnapControl &snap = fDXFImage->SnapControl();
    TZavCustomNav *nav = fDXFImage->Navigator();
    if (fEntitySnap || fSelectEntityEnable) {
        // Distance and aperture are worked out at the moment snapping is switched on; a call that
        // finds the full mask already set changes nothing and opens no update bracket.
        if (snap.Mask == SnapAll)
            return;
        nav->beginUpdate();
        // Half a logical inch: at 96 dots per inch the distance is 48.
        snap.Distance = nav->logicalDpiX() / 2.0;
        snap.Aperture = EntityAperture(nav->logicalDpiX());
        snap.Mask = SnapAll;
        nav->endUpdate();
    } else if (snap.Mask != 0) {
        nav->beginUpdate();
        snap.Mask = 0;
        nav->endUpdate();
    }
}

void TZavDXFViewer_Base::setTakeoffMode(TViewerTakeoffMode value)
{
    TZavCustomDXFViewer::setTakeoffMode(value);
    // With the last entity forgotten, the next GetDrawingCoords treats the entity under the
    // pointer as new and highlights it, without first passing the old one through Highlight again.
    fLastEntity = {};
}

// Angles are in hundredths of a degree: 9000 and -9000 are the quarter turns in the two
// directions, and 18000 and -18000 share a case because a half turn ends the same either way.
void TZavDXFViewer_Base::SetIterationMatrix(int rotation)
{
    TFMatrix &m = fIterationMatrix;
    m.EZ = {0, 0, 1};
    m.EX.Z = 0;
    m.EY.Z = 0;
    m.E0.Z = 0;
    switch (rotation) {
    case 0:
        m.EX = {1, 0, 0};
        m.EY = {0, 1, 0};
        break;
    case 9000:
        m.EX = {0, 1, 0};
        m.EY = {-1, 0, 0};
        break;
    case 18000:
    case -18000:
        m.EX = {-1, 0, 0};
        m.EY = {0, -1, 0};
        break;
    case -9000:
        m.EX = {0, -1, 0};
        m.EY = {1, 0, 0};
        break;
    default:
        break;
    }
}

void TZavDXFViewer_Base::setRotation(int value)
{
    TZavCustomDXFViewer::setRotation(value);
    SetIterationMatrix(value);
}

void TZavDXFViewer_Base::ResetDrawing()
{
    // Turns the image back by the angle in force, -9000 after a rotation of 9000. This comes
    // before the base reset, while Rotation() can still be asked for that angle.
    if (fDXFImage)
        fDXFImage->DoRotation(-Rotation());
    if (OnRotateImage)
        OnRotateImage(0, this);
    SetIterationMatrix(0);
    TZavCustomDXFViewer::ResetDrawing();
}

void TZavDXFViewer_Base::BeginUpdate()
{
    fDXFImage->Navigator()->beginUpdate();
}

void TZavDXFViewer_Base::EndUpdate()
{
    fDXFImage->Navigator()->endUpdate();
}

void TZavDXFViewer_Base::Invalidate()
{
    TZavCustomDXFViewer::Invalidate();
    fDXFImage->Invalidate();
}

void TZavDXFViewer_Base::InvalidateControl()
{
    fLastEntity = {};
    TZavCustomDXFViewer::InvalidateControl();
}

void TZavDXFViewer_Base::setPaintInhibit(bool value)
{
    if (value == fPaintInhibit)
        return;
    fPaintInhibit = value;
    // Switching the inhibit on merely stores it. Switching it off calls OnPaint once and refreshes
    // the overlay, to catch up with what was held back.
    if (value)
        return;
    if (OnPaint)
        OnPaint(this);
    refreshOverlay();
}

const CadLayer *TZavDXFViewer_Base::getLayer(int Index) const
{
    if (!HasPicture() || Index < 0 || size_t(Index) >= fDXFImage->Picture()->Layers.size())
        return nullptr;
    return &fDXFImage->Picture()->Layers[size_t(Index)];
}

// Searches by address, so a copy of a layer is not found, even with the same name, and gives -1.
int TZavDXFViewer_Base::getLayerIndex(const CadLayer *ALayer) const
{
    if (!HasPicture() || !ALayer)
        return -1;
    const auto &layers = fDXFImage->Picture()->Layers;
    for (size_t i = 0; i < layers.size(); ++i)
        if (&layers[i] == ALayer)
            return int(i);
    return -1;
}

// A layer number the drawing does not have counts as not shown here, while getLayerVisible answers
// true for it and UpdateLayout includes its entities in the extents.
bool TZavDXFViewer_Base::LayerShown(int layer) const
{
    const CadLayer *l = getLayer(layer);
    return l && l->Visible && !l->Frozen;
}

int TZavDXFViewer_Base::LayerCount() const
{
    return HasPicture() ? int(fDXFImage->Picture()->Layers.size()) : 0;
}

QString TZavDXFViewer_Base::getLayerName(int Index) const
{
    const CadLayer *l = getLayer(Index);
    return l ? l->Name : QString();
}

bool TZavDXFViewer_Base::getLayerVisible(int Index) const
{
    const CadLayer *l = getLayer(Index);
    return l ? l->Visible : true;
}

void TZavDXFViewer_Base::LayersChanged()
{
    // While the inhibit is on, changes to many layers gather in the drawing;
    // setLayerChangeInhibit(false) then lays the picture out once for all of them.
    if (FLayerChangeInhibit)
        return;
    UpdateLayout();
}

void TZavDXFViewer_Base::setLayerVisible(int Index, bool value)
{
    const CadLayer *l = getLayer(Index);
    if (!l || l->Visible == value)
        return;
    // getLayer has checked the index and returns a const layer, so the write goes through the
    // picture's own list.
    fDXFImage->Picture()->Layers[size_t(Index)].Visible = value;
    LayersChanged();
}

rtl::TColor TZavDXFViewer_Base::getLayerColor(int Index) const
{
    const CadLayer *l = getLayer(Index);
    if (!l)
        return rtl::TColor(0xFFFFFF);
    // A true colour wins over the indexed one. The sign of the index is dropped because DXF marks
    // a layer that is off with a negative colour number. As an example of the conversion below,
    // 0xFF8000 becomes 0x0080FF.
    const uint32_t rgb = l->TrueColor >= 0 ? uint32_t(l->TrueColor) : AciToRgb(std::abs(l->Color));
    // 0xRRGGBB to the colour value with red in the low byte.
    return rtl::TColor(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

bool TZavDXFViewer_Base::getHasEntities(int ALayer) const
{
    const CadLayer *l = getLayer(ALayer);
    // The counts are those of the layout shown, so a layer used just in another layout answers
    // false.
    return l && size_t(ALayer) < FEntitiesByLayer.size() && l->Used && FEntitiesByLayer[size_t(ALayer)] > 0;
}

void TZavDXFViewer_Base::UpdateLayersVisible(QString &AVisibility)
{
    const int count = LayerCount();
    // Layers the string does not cover become visible, and the caller's own string is lengthened
    // to one character more than there are layers. With three layers, "01" grows to "0111": the
    // first is hidden, the other two are shown.
    while (AVisibility.size() < count + 1)
        AVisibility += QLatin1Char('1');
    for (int i = 0; i < count; ++i)
        setLayerVisible(i, AVisibility[i] == QLatin1Char('1'));
}

QString TZavDXFViewer_Base::CreateFrozenLayerString() const
{
    QString s;
    for (int i = 0; i < LayerCount(); ++i)
        s += getIsFrozen(i) ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

void TZavDXFViewer_Base::FreezeLayers(QString ALayersFrozen)
{
    const int count = LayerCount();
    // Missing places mean not frozen, the opposite of the padding in UpdateLayersVisible: with
    // three layers, "1" is read as "100". The string is a copy, so the caller's stays as it was.
    while (ALayersFrozen.size() < count)
        ALayersFrozen += QLatin1Char('0');
    bool same = true;
    for (int i = 0; i < count && same; ++i)
        same = getIsFrozen(i) == (ALayersFrozen[i] == QLatin1Char('1'));
    // When no layer changes its state, the update bracket and the new layout are spared.
    if (same)
        return;
    BeginUpdate();
    for (int i = 0; i < count; ++i)
        FreezeLayer(i, ALayersFrozen[i] == QLatin1Char('1'));
    // The picture the update bracket closes on must leave the frozen layers out.
    LayersChanged();
    EndUpdate();
}

bool TZavDXFViewer_Base::getIsFrozen(int Index) const
{
    const CadLayer *l = getLayer(Index);
    return l && l->Frozen;
}

// Sets the flag and nothing more, and ignores an unknown layer. The extents and the picture follow
// when LayersChanged or UpdateLayout is called afterwards, as FreezeLayers does.
void TZavDXFViewer_Base::FreezeLayer(int ALayer, bool AFreeze)
{
    if (getLayer(ALayer))
        fDXFImage->Picture()->Layers[size_t(ALayer)].Frozen = AFreeze;
}

void TZavDXFViewer_Base::UpdateLayout()
{
    if (!HasPicture())
        return;
    // The extents of the layout shown cover what its shown layers draw, so that fitting the
    // drawing fits what is left of it; with nothing shown they stay the whole layout's.
    CadDrawing &d = *fDXFImage->Picture();
    const int layout = fDXFImage->Navigator()->layout();
    if (layout >= 0 && size_t(layout) < d.Layouts.size()) {
        CadLayout &l = d.Layouts[size_t(layout)];
        if (l.Block >= 0 && size_t(l.Block) < d.Blocks.size()) {
            const CadContainer &content = d.Blocks[size_t(l.Block)].Content;
            TFBox shown;
            for (const CadEntity &e : content.Entities) {
                const CadLayer *layer = getLayer(e.Layer);
                if (!layer || (layer->Visible && !layer->Frozen))
                    shown.add(e.Box);
            }
            // Starting again from an empty box each time lets the extents shrink when layers are
            // hidden and grow back when they return.
            l.Extents = shown.isEmpty() ? content.Box : shown;
        }
    }
    // The layers are the drawing's, shared by every view of it: each view renders again.
    fDXFImage->Invalidate();
    refreshOverlay();
}

void TZavDXFViewer_Base::setLayerChangeInhibit(bool value)
{
    if (value == FLayerChangeInhibit)
        return;
    FLayerChangeInhibit = value;
    if (!value)
        UpdateLayout();
}

const TXRefCollection &TZavDXFViewer_Base::ExternalReferences()
{
    // The list is a member filled anew on each call, so the reference returned shows the new
    // content after the next call. Drawings whose file name does not end in dwg, in either case,
    // give an empty list.
    fXRefCollection.clear();
    const std::shared_ptr<CadDrawing> d = CADGraphic();
    if (!d || QFileInfo(d->FileName).suffix().compare(QLatin1String("dwg"), Qt::CaseInsensitive) != 0)
        return fXRefCollection;
    for (const CadBlock &b : d->Blocks) {
        if (!b.isXRef())
            continue;
        // Backslashes become slashes because QFileInfo splits a path at backslashes on Windows
        // alone. A reference that was found reports the place it was loaded from, the others the
        // path stored in the drawing.
        const QString path = QString(b.XRefLoaded ? b.XRefLoadedPath : b.XRefPath).replace(QLatin1Char('\\'), '/');
        const QFileInfo info(path);
        fXRefCollection.push_back({info.fileName(), b.XRefLoaded, info.path()});
    }
    const QDir drawingFolder = QFileInfo(d->FileName).absoluteDir();
    for (int i = 0; i < int(d->ImageDefs.size()); ++i) {
        const QString name = QString(d->ImageDefs[size_t(i)].FileName).replace(QLatin1Char('\\'), '/');
        TXRefInfo info{QFileInfo(name).fileName(), CadRenderer::imageOf(*d, i) != nullptr, QString()};
        if (info.Loaded) {
            info.Path = QFileInfo(name).path();
            // The folder relative to the drawing replaces the full one when it is shorter. For a
            // drawing in D:/jobs/site and an image in D:/jobs/site/img, ".\img" has 5 characters
            // against 16 and is taken.
            const QString relative =
                QStringLiteral(".\\") + QFileInfo(drawingFolder.relativeFilePath(name)).path().replace('/', '\\');
            if (relative.size() < info.Path.size())
                info.Path = relative;
        }
        fXRefCollection.push_back(info);
    }
    return fXRefCollection;
}

QString TZavDXFViewer_Base::XRefSearchPaths() const
{
    const std::shared_ptr<CadDrawing> d = CADGraphic();
    return d ? d->XRefSearchFolders.join(QLatin1Char('\n')) : QString();
}

void TZavDXFViewer_Base::DoAutoScroll(TZavScrollMode AScrollMode)
{
    // One step is a twentieth of the image, so a width of 1000 moves by 50. Scrolling right shifts
    // the picture left, hence the minus sign; left and right together cancel out, and a move of
    // zero ends the call.
    const int stepX = ImageWidth() / 20, stepY = ImageHeight() / 20;
    int dx = 0, dy = 0;
    if (AScrollMode & ScrollBit(sm_Right))
        dx -= stepX;
    if (AScrollMode & ScrollBit(sm_Left))
        dx += stepX;
    if (AScrollMode & ScrollBit(sm_Down))
        dy -= stepY;
    if (AScrollMode & ScrollBit(sm_Up))
        dy += stepY;
    if (dx == 0 && dy == 0)
        return;
    fDXFImage->DoMousePan(dx, dy, 0, 0);
    SizeChange();
}
