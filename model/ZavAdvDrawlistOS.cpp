/*
 * Ties the current cell and its drawing to the working state used for digitizing, drawing and
 * printing. Most properties read and write the drawing list directly and give a fixed default when
 * there is none. ChangeSRC makes a cell current and ApplySettings then copies its scale, style and
 * zoom into the fields used for conversion, so it has to run after ChangeSRC. Screen positions
 * come from callbacks set by the owner. The lookup methods search the cells of the drawings by
 * key, and the file methods find or add drawing entries by folder, name and page.
 */
#include "model/ZavAdvDrawlistOS.h"
#include "model/ZavCellList.h"
#include "model/ZavDrawingList.h"
#include "model/ZavPointList.h"

#include "platform/rtl/FileNames.h"
#include "platform/rtl/Rounding.h"

#include <cmath>
#include <numbers>

TZavAdvDrawListOS::TZavAdvDrawListOS(QObject *owner) : TZavAdvCustomDrawListVB(owner)
{
    auto list = std::make_unique<TZavDrawingListOS>();
    list->OnMessageEvent = OnMessageEvent;
    fDrawingList = std::move(list);
    fDrawScale = 1.0;
}

TZavAdvDrawListOS::~TZavAdvDrawListOS()
{
    // Runs while the members are still alive, so the drawing list can be emptied before it is
    // destroyed. The qualified name shows that no override of a derived class is called at this
    // stage.
    TZavAdvDrawListOS::Empty();
}

// Gives -1, -1 when there is no point list or it is empty, so the base class is asked only when a
// point exists.
TZavRealPoint TZavAdvDrawListOS::LastPoint() const
{
    const TZavPointList *list = CurrentList();
    if (!list || list->count() == 0)
        return TZavRealPoint{-1, -1};
    return TZavAdvCustomDrawListVB::LastPoint();
}

// With fPageHeight 1000 and fRotate set, the point 200, 300 becomes 300, 800. Without fRotate the
// point comes back unchanged.
QPoint TZavAdvDrawListOS::RotatePrinterPoint(const QPoint &p) const
{
    // A quarter-turned page runs the drawing's x down the page.
    return fRotate ? QPoint(p.y(), fPageHeight - p.x()) : p;
}

TZavDrawingListOS *TZavAdvDrawListOS::DrawingListOS() const
{
    // The cast is unchecked, so fDrawingList must hold a TZavDrawingListOS or nothing. The
    // constructor creates that type, and callers test the result for null where the list may be
    // absent.
    return static_cast<TZavDrawingListOS *>(fDrawingList.get());
}

void TZavAdvDrawListOS::setOnDescriptionChange(TDescriptionChangeEvent handler)
{
    // The handler is kept here and also given to the list, which does not look it up through this
    // object.
    fOnDescriptionChange = handler;
    if (DrawingListOS())
        DrawingListOS()->OnDescriptionChange = handler;
}

// ApplySettings and ConvertPDF look for this type with a dynamic_cast. Another type here would
// make ApplySettings skip the zoom and ConvertPDF do nothing.
TZavCustomCellList *TZavAdvDrawListOS::CreateCellList()
{
    return new TZavCellListOS();
}

// Forwarding properties of the current drawing.

void TZavAdvDrawListOS::setOrgX(double value)
{
    lOrgX = value;
    if (auto *list = DrawingListOS()) {
        // The origin is read, changed in one coordinate and written back whole, so the y set
        // through setOrgY survives.
        QPoint origin = list->ZoomOrigin();
        origin.setX(rtl::RoundToInt(value));
        list->setZoomOrigin(origin);
    }
}

void TZavAdvDrawListOS::setOrgY(double value)
{
    lOrgY = value;
    if (auto *list = DrawingListOS()) {
        QPoint origin = list->ZoomOrigin();
        origin.setY(rtl::RoundToInt(value));
        list->setZoomOrigin(origin);
    }
}

// The list's value wins while there is a list, and fZoom is only the fallback. The setter writes
// both.
double TZavAdvDrawListOS::Zoom() const
{
    return DrawingListOS() ? DrawingListOS()->Zoom() : fZoom;
}
void TZavAdvDrawListOS::setZoom(double value)
{
    fZoom = value;
    if (auto *list = DrawingListOS())
        list->setZoom(value);
}
QPoint TZavAdvDrawListOS::ZoomOrigin() const
{
    return DrawingListOS() ? DrawingListOS()->ZoomOrigin() : fZoomOrigin;
}
void TZavAdvDrawListOS::setZoomOrigin(const QPoint &value)
{
    fZoomOrigin = value;
    if (auto *list = DrawingListOS())
        list->setZoomOrigin(value);
}
bool TZavAdvDrawListOS::ShowThickLines() const
{
    return DrawingListOS() ? DrawingListOS()->ShowThickLines() : true;
}
void TZavAdvDrawListOS::setShowThickLines(bool v)
{
    if (auto *l = DrawingListOS())
        l->setShowThickLines(v);
}
bool TZavAdvDrawListOS::ShowColors() const
{
    return DrawingListOS() ? DrawingListOS()->ShowColors() : true;
}
void TZavAdvDrawListOS::setShowColors(bool v)
{
    if (auto *l = DrawingListOS())
        l->setShowColors(v);
}
bool TZavAdvDrawListOS::WhiteBackground() const
{
    return DrawingListOS() ? DrawingListOS()->WhiteBackground() : true;
}
void TZavAdvDrawListOS::setWhiteBackground(bool v)
{
    if (auto *l = DrawingListOS())
        l->setWhiteBackground(v);
}
QString TZavAdvDrawListOS::LayersVisible() const
{
    return DrawingListOS() ? DrawingListOS()->LayersVisible() : QStringLiteral("1");
}
void TZavAdvDrawListOS::setLayersVisible(const QString &v)
{
    if (auto *l = DrawingListOS())
        l->setLayersVisible(v);
}
int TZavAdvDrawListOS::LayerCount() const
{
    return DrawingListOS() ? DrawingListOS()->LayerCount() : 1;
}
int TZavAdvDrawListOS::LayoutIndex() const
{
    return DrawingListOS() ? DrawingListOS()->LayoutIndex() : 0;
}
void TZavAdvDrawListOS::setLayoutIndex(int v)
{
    if (auto *l = DrawingListOS())
        l->setLayoutIndex(v);
}
// The fallbacks of 200 dpi and a size of 17000 by 22000 are the same figures that setFileInfo
// gives a new drawing entry.
int TZavAdvDrawListOS::DpiX() const
{
    return DrawingListOS() ? DrawingListOS()->DpiX() : 200;
}
void TZavAdvDrawListOS::setDpiX(int v)
{
    // The list's setter is called only for a real change, so writing back the same value has no
    // effect on the list. The size and rotation setters below do the same.
    if (auto *l = DrawingListOS(); l && l->DpiX() != v)
        l->setDpiX(v);
}
int TZavAdvDrawListOS::DpiY() const
{
    return DrawingListOS() ? DrawingListOS()->DpiY() : 200;
}
void TZavAdvDrawListOS::setDpiY(int v)
{
    if (auto *l = DrawingListOS(); l && l->DpiY() != v)
        l->setDpiY(v);
}
int TZavAdvDrawListOS::SizeX() const
{
    return DrawingListOS() ? DrawingListOS()->SizeX() : 17000;
}
void TZavAdvDrawListOS::setSizeX(int v)
{
    if (auto *l = DrawingListOS(); l && l->SizeX() != v)
        l->setSizeX(v);
}
int TZavAdvDrawListOS::SizeY() const
{
    return DrawingListOS() ? DrawingListOS()->SizeY() : 22000;
}
void TZavAdvDrawListOS::setSizeY(int v)
{
    if (auto *l = DrawingListOS(); l && l->SizeY() != v)
        l->setSizeY(v);
}
int TZavAdvDrawListOS::Rotation() const
{
    return DrawingListOS() ? DrawingListOS()->Rotation() : 0;
}
void TZavAdvDrawListOS::setRotation(int v)
{
    if (auto *l = DrawingListOS(); l && l->Rotation() != v)
        l->setRotation(v);
}
TZavViewerType TZavAdvDrawListOS::ViewerType() const
{
    return DrawingListOS() ? DrawingListOS()->ViewerType() : tv_Default;
}
void TZavAdvDrawListOS::setViewerType(TZavViewerType v)
{
    if (auto *l = DrawingListOS())
        l->setViewerType(v);
}
int TZavAdvDrawListOS::ViewerVersion() const
{
    return DrawingListOS() ? DrawingListOS()->ViewerVersion() : 4;
}
void TZavAdvDrawListOS::setViewerVersion(int v)
{
    if (auto *l = DrawingListOS())
        l->setViewerVersion(v);
}
bool TZavAdvDrawListOS::EnableHatches() const
{
    return DrawingListOS() && DrawingListOS()->EnableHatches();
}
void TZavAdvDrawListOS::setEnableHatches(bool v)
{
    if (auto *l = DrawingListOS())
        l->setEnableHatches(v);
}
double TZavAdvDrawListOS::Acrobat_Multiplier()
{
    return DrawingListOS() ? DrawingListOS()->getAcrobatMultiplier() : 0;
}
void TZavAdvDrawListOS::setAcrobat_Multiplier(double v)
{
    if (auto *l = DrawingListOS())
        l->setAcrobat_Multiplier(v);
}
int TZavAdvDrawListOS::Page() const
{
    return DrawingListOS() ? DrawingListOS()->Page() : 0;
}
QString TZavAdvDrawListOS::FileName() const
{
    return DrawingListOS() ? DrawingListOS()->FileName() : QString();
}
QString TZavAdvDrawListOS::DrawingScale() const
{
    return DrawingListOS() ? DrawingListOS()->Scale() : QString();
}
int TZavAdvDrawListOS::DrawingIndex() const
{
    return DrawingListOS() ? DrawingListOS()->DrawingIndex() : -1;
}
int TZavAdvDrawListOS::PathCount() const
{
    return DrawingListOS() ? DrawingListOS()->PathCount() : 0;
}
QString TZavAdvDrawListOS::PathData() const
{
    return DrawingListOS() ? DrawingListOS()->PathData() : QString();
}
bool TZavAdvDrawListOS::RoundUp() const
{
    return DrawingListOS() && DrawingListOS()->RoundUp();
}
void TZavAdvDrawListOS::setRoundUp(bool v)
{
    if (auto *l = DrawingListOS())
        l->setRoundUp(v);
}
int TZavAdvDrawListOS::Rounding() const
{
    return DrawingListOS() ? DrawingListOS()->Rounding() : 0;
}
void TZavAdvDrawListOS::setRounding(int v)
{
    if (auto *l = DrawingListOS())
        l->setRounding(v);
}

void TZavAdvDrawListOS::setDrawingIndex(int value)
{
    auto *list = DrawingListOS();
    if (!list)
        return;
    list->setDrawingIndex(value);
    // The index is read back from the list instead of trusting value. Without a current drawing,
    // or with an unnamed one, fDrawingFileName keeps its earlier path.
    if (list->DrawingIndex() >= 0 && !list->FileName().isEmpty())
        fDrawingFileName = list->getDrawingFilePathName(list->DrawingIndex());
}

// Each character of the flags stands for one layer. With "101" layer 1 is hidden and layers 0 and
// 2 are shown, while layer 3 lies past the end and counts as visible, as does a negative index.
bool TZavAdvDrawListOS::LayerVisible(int index) const
{
    const QString flags = LayersVisible();
    if (!DrawingListOS() || index < 0 || index >= flags.size())
        return true;
    return flags[index] == u'1';
}

void TZavAdvDrawListOS::setLayerVisible(int index, bool value)
{
    auto *list = DrawingListOS();
    if (!list || index < 0)
        return;
    list->setLayerVisible(index, value);
}

// Making a cell current and applying its settings.

void TZavAdvDrawListOS::ChangeSRC(const QString &newSRC)
{
    if (newSRC.isEmpty())
        return;
    // Set before the drawing is looked up, so fSRC names the requested cell even when the method
    // returns below without creating one.
    fSRC = newSRC;
    const QString key = CellKey(newSRC);
    auto *list = DrawingListOS();
    const int drawing = list->FindDrawingNo(key);
    if (drawing < 0) {
        if (list->DrawingIndex() < 0) {
            // Without a drawing file there is no drawing for the cell to belong to: a blank,
            // unnamed entry would stay in the project and be stored with it.
            if (newSRC == QLatin1String("**") || fDrawingFileName.isEmpty())
                return;
            list->AddDrawing(fDrawingFileName, fPage, 2, 4);
        }
        // The cell list is fetched only now, after a drawing may have been added, so that the new
        // cell has a list to go into.
        if (TZavCustomCellList *cells = list->celllist())
            cells->newCellInfo(key);
    } else {
        // The drawing is switched first, because celllist() is asked for next and the cell has to
        // be found in the list of its own drawing.
        list->SetDrawingNo(drawing);
        if (TZavCustomCellList *cells = list->celllist())
            cells->FindCellInfo(key);
    }
    if (TZavPointList *points = CurrentList(); points && points->count() > 0)
        points->setIndex(0);
}

// Needs a current cell and leaves all fields as they were when there is none.
void TZavAdvDrawListOS::ApplySettings()
{
    auto *list = DrawingListOS();
    TZavCustomCellList *cells = CurrentCellList();
    if (!list || !cells || cells->CellIndex() < 0)
        return;
    // Through the properties, so the drawing list and the cell stay in step with the engine.
    const bool dual = cells->DualScale();
    // The scale values are read out before any setter runs, so a setter that writes to the cell
    // cannot alter one that is still to be applied. A cell with a single scale uses its x scale
    // and factor for y as well, with no skew.
    const QString scale = cells->Scale();
    const double factor = cells->Factor();
    const QString scaleY = dual ? cells->ScaleY() : scale;
    const double factorY = dual ? cells->FactorY() : factor;
    const double skew = dual ? cells->ScaleSkew() : 0;
    setUnits(cells->Units());
    setScale(scale);
    setFactor(factor);
    setDualScale(dual);
    setScaleSkew(skew);
    setYScale(scaleY);
    setFactorY(factorY);
    // Stored again after the setters, so the fields end up with exactly the cell's values whatever
    // the setters did on the way.
    fUnits = cells->Units();
    fScale = scale;
    fFactor = factor;
    fDualScale = dual;
    fScaleSkew = skew;
    fScaleY = scaleY;
    fFactorY = factorY;
    // The two slopes belong to directions a right angle apart. A skew of 0.1 radians gives about
    // 0.1003 and -9.967. With no skew the second is a huge finite number, because pi / 2 is not
    // exact in a double.
    fSlopeX = std::tan(skew);
    fSlopeY = std::tan(skew + std::numbers::pi / 2);
    if (auto *os = dynamic_cast<TZavCellListOS *>(cells)) {
        fZoom = os->Zoom();
        fZoomOrigin = os->ZoomOrigin();
    }
    // The cell's rounding and round-up stay in the cell, where the accessors read them.
    if (UseStyles) {
        setStyle(cells->Style());
        TakeCellStyleValues(cells->Style());
    }
    const QPoint origin = list->ZoomOrigin();
    lOrgX = origin.x();
    lOrgY = origin.y();
    fXRes = list->DpiX();
    fYRes = list->DpiY();
    // A factor of 48 in non-metric units gives 48 / 12 = 4, and at 200 dpi the grid then places
    // one unit every 200 / 4 = 50 drawing pixels. A metric factor of 50 gives 0.5.
    const double divisor = fUnits == kUnitsMetric ? 100.0 : 12.0;
    fAdjFactor = fFactor / divisor;
    fAdjFactorY = fDualScale ? fFactorY / divisor : fAdjFactor;
    bool loaded = false;
    // Without a handler loaded stays false, so OnChangeCell and OnGetStyle are raised only when
    // the owner reports a loaded drawing. By then every field above is up to date for their
    // handlers.
    if (OnTestDrawingLoaded)
        OnTestDrawingLoaded(loaded, this);
    if (loaded) {
        raise(OnChangeCell);
        raise(OnGetStyle);
    }
}

// Returns 3 without touching anything while styles are switched off, and 1 once the style has been
// applied.
int TZavAdvDrawListOS::ChangeStyle(int iNewStyle)
{
    if (!UseStyles)
        return 3;
    if (auto *list = DrawingListOS())
        list->setStyle(iNewStyle);
    TakeStyleValues(iNewStyle);
    return 1;
}

void TZavAdvDrawListOS::ClearCellLists()
{
    TZavCustomDrawList::ClearCellLists();
    // The selection is dropped together with the cells, so it cannot go on referring to cells that
    // were cleared.
    CellSelection.clear();
}

void TZavAdvDrawListOS::DeletePoint(double x, double y)
{
    TZavCustomDrawList::DeletePoint(x, y);
    raise(OnClearBitMap);
}

// The drawing list object itself stays and is only emptied. fDrawingFileName and fPage are not
// reset, so a later ChangeSRC can still add a drawing for that file.
void TZavAdvDrawListOS::Empty()
{
    fDrawScale = 1.0;
    if (fDrawingList)
        fDrawingList->Empty();
    fSheet.clear();
    fCellRef.clear();
    fSRC.clear();
    fDefaultCellMessage = false;
}

QPoint TZavAdvDrawListOS::DrawingToScreen(double x, double y)
{
    QPoint p;
    // The owner fills p. Without a handler every point lands on 0, 0, and the grid then measures a
    // step of zero length and draws no lines.
    if (OnGetScaledPoint)
        OnGetScaledPoint(x, y, fRotate, p, this);
    return p;
}

int TZavAdvDrawListOS::DrawingToScreenX(double x)
{
    // The rounded drawing coordinate is the starting value, and it is the result when no handler
    // is set.
    int v = rtl::RoundToInt(x);
    if (OnGetScaledX)
        OnGetScaledX(x, v, this);
    return v;
}

int TZavAdvDrawListOS::DrawingToScreenY(double y)
{
    int v = rtl::RoundToInt(y);
    if (OnGetScaledY)
        OnGetScaledY(y, v, this);
    return v;
}

void TZavAdvDrawListOS::ClearCanvas()
{
    raise(OnClearBitMap);
}

// Extents while digitizing: a first point opens a box around it sized from the control
// (`before` and `after` parts of it), later points outside it widen it by a tenth.
static void extendExtent(TZavCustomCellList &cells, int v, int before, int after, bool yAxis)
{
    auto minOf = [&] { return yAxis ? cells.MinY() : cells.MinX(); };
    auto maxOf = [&] { return yAxis ? cells.MaxY() : cells.MaxX(); };
    auto setMin = [&](double m) { yAxis ? cells.setMinY(m) : cells.setMinX(m); };
    auto setMax = [&](double m) { yAxis ? cells.setMaxY(m) : cells.setMaxX(m); };
    // In doubles, so that a point at the end of the integer range lies inside its own box.
    if (maxOf() == -1) {
        // A maximum of -1 marks a box not opened yet. In a control 800 wide a first x of 1000 has
        // 200 before it and 600 after it, so the box runs from 800 to 1600 and the two tests below
        // leave it alone.
        setMax(static_cast<double>(v) + after);
        setMin(static_cast<double>(v) - before);
    }
    // With a box from 800 to 1600, a point at 2000 moves the maximum to 2200 and a point at 500
    // moves the minimum to 450. The margin saves widening the box again for each slightly farther
    // point.
    if (maxOf() < v)
        setMax(static_cast<double>(rtl::Round(v * 1.1)));
    if (minOf() > v)
        setMin(static_cast<double>(rtl::Round(v * 0.9)));
}

void TZavAdvDrawListOS::ExtendExtentX(int x)
{
    if (TZavCustomCellList *cells = CurrentCellList()) {
        const int w = fLinkedControl.width();
        // A quarter of the width goes before the point and three quarters after it. The height is
        // split into one third and two thirds instead.
        extendExtent(*cells, x, w / 4, (w / 4) * 3, false);
    }
}

void TZavAdvDrawListOS::ExtendExtentY(int y)
{
    if (TZavCustomCellList *cells = CurrentCellList()) {
        const int h = fLinkedControl.height();
        extendExtent(*cells, y, h / 3, (h / 3) * 2, true);
    }
}

// Looking cells up across drawings.

TZavCustomCellList *TZavAdvDrawListOS::cellListOf(const QString &src, int *drawing) const
{
    auto *list = DrawingListOS();
    // Set before any return, so callers can pass an uninitialised variable and test it for a
    // negative value afterwards.
    if (drawing)
        *drawing = -1;
    if (src.isEmpty() || !list || list->Count() == 0)
        return nullptr;
    const QString key = CellKey(src);
    // Drawings are searched in list order and the first one that has the key wins.
    for (int i = 0; i < list->Count(); ++i) {
        TZavCustomCellList *cells = list->getCells(i);
        if (cells && cells->FindCellInfo(key) >= 0) {
            if (drawing)
                *drawing = i;
            return cells;
        }
    }
    return nullptr;
}

// Falls back to the list's current drawing for an unknown or empty src, so the result can still be
// -1 when no drawing is current. The drawing list must exist.
int TZavAdvDrawListOS::drawingOfCellOrCurrent(const QString &src) const
{
    int drawing;
    cellListOf(src, &drawing);
    return drawing >= 0 ? drawing : DrawingListOS()->DrawingIndex();
}

QString TZavAdvDrawListOS::ExtDrawingName(const QString &newSRC)
{
    auto *list = DrawingListOS();
    if (list->Count() == 0)
        return {};
    const int drawing = drawingOfCellOrCurrent(newSRC);
    const QString name = list->getDrawingFileName(drawing);
    if (name.isEmpty())
        return {};
    // A drawing file plan.pdf on page 3 reads "plan.pdf, Page 3".
    return rtl::ExtractFileName(name) + QStringLiteral(", Page ") + QString::number(list->getPage(drawing));
}

QString TZavAdvDrawListOS::ExtDescription(const QString &newSRC)
{
    auto *list = DrawingListOS();
    if (list->Count() == 0)
        return {};
    int drawing;
    cellListOf(newSRC, &drawing);
    // There is no fallback to the current drawing here, unlike in ExtDrawingName: an unknown cell
    // has an empty description.
    return drawing >= 0 ? list->getDescription(drawing) : QString();
}

QString TZavAdvDrawListOS::ExtFileName(const QString &newSRC)
{
    auto *list = DrawingListOS();
    if (list->Count() == 0)
        return {};
    return list->getDrawingFilePathName(drawingOfCellOrCurrent(newSRC));
}

QString TZavAdvDrawListOS::getDrawing_Page(int iDwg) const
{
    return DrawingListOS()->getDrawing_Page(iDwg);
}

void TZavAdvDrawListOS::getFileInfo(const QString &src, QString &printFileName, int &page, int &rotation)
{
    // These values stand when no drawing has the cell: the file last set, page 0 and no rotation.
    printFileName = fDrawingFileName;
    page = 0;
    rotation = 0;
    int drawing;
    if (cellListOf(src, &drawing) && drawing >= 0) {
        auto *list = DrawingListOS();
        printFileName = list->getDrawingFilePathName(drawing);
        page = list->getPage(drawing);
        rotation = list->getDrawing_Rotation(drawing);
    }
}

void TZavAdvDrawListOS::get_CellInfo(const QString &src, QString &scale, QString &dwgFileName, QString &cellType,
                                     rtl::TColor &lineColor, bool &newCell, int &drawingIndex)
{
    auto *list = DrawingListOS();
    scale.clear();
    dwgFileName.clear();
    cellType = QStringLiteral("None");
    lineColor = 0;
    newCell = false;
    // Called on the list and not through this class's setDrawingIndex, so fDrawingFileName is
    // untouched. With an empty src the method ends with cellType "None" and newCell false, and
    // drawingIndex keeps what the caller passed.
    list->setDrawingIndex(-1);
    if (!src.isEmpty()) {
        const QString key = CellKey(src);
        drawingIndex = list->FindDrawingNo(key);
        newCell = drawingIndex < 0;
        if (drawingIndex >= 0) {
            dwgFileName = list->getDrawingFilePathName(drawingIndex);
            TZavCustomCellList *cells = list->getCells(drawingIndex);
            // FindCellInfo has to come before the reads below, which take the scale, colour and
            // action from the cell list and name no cell themselves.
            if (!cells || cells->FindCellInfo(key) < 0) {
                newCell = true;
            } else {
                scale = cells->Scale();
                lineColor = cells->LineColor();
                switch (cells->TabletAction()) {
                case taCount:
                    cellType = QStringLiteral("Count");
                    break;
                case taContLine:
                    cellType = QStringLiteral("Cont. Ln.");
                    break;
                case taSecLine:
                    cellType = QStringLiteral("Sec. Ln.");
                    break;
                case taArea:
                    cellType = QStringLiteral("Area");
                    break;
                default:
                    cellType = QStringLiteral("None");
                    break;
                }
            }
        }
    }
    // A new cell has no settings of its own, so it is shown with the scale and file name of the
    // drawing. The name comes from getDrawingFileName here, and from getDrawingFilePathName for an
    // existing cell.
    if (newCell) {
        dwgFileName = list->getDrawingFileName(drawingIndex);
        scale = list->getDrawingScale(drawingIndex);
        cellType = QStringLiteral("None");
    }
}

void TZavAdvDrawListOS::get_ScaleInfo(const QString &src, QString &scale, int &units, double &factor, bool &newCell)
{
    // An empty src leaves every output as the caller set it, newCell included.
    if (src.isEmpty())
        return;
    auto *list = DrawingListOS();
    const QString key = CellKey(src);
    const int drawing = list->FindDrawingNo(key);
    newCell = drawing < 0;
    if (newCell) {
        scale = list->Scale();
        units = list->Units();
        factor = list->Factor();
        return;
    }
    TZavCustomCellList *cells = list->getCells(drawing);
    if (!cells || cells->FindCellInfo(key) < 0) {
        // Only newCell is set on this path. The scale, units and factor keep the caller's values,
        // so they should be initialised before the call.
        newCell = true;
        return;
    }
    scale = cells->Scale();
    units = cells->Units();
    factor = cells->Factor();
}

// An empty src counts as new, and so does any src while there are no drawings.
bool TZavAdvDrawListOS::IsNewCell(const QString &src)
{
    if (src.isEmpty())
        return true;
    return cellListOf(src) == nullptr;
}

// Entering drawing files.

void TZavAdvDrawListOS::setFileInfo(const QString &fileName, int page, bool noAdd)
{
    auto *list = DrawingListOS();
    // Remembered even when noAdd keeps the entry from being created, because ChangeSRC uses both
    // values to add the drawing once a cell needs it.
    fDrawingFileName = fileName;
    fPage = page;
    const QString folder = rtl::ExtractFilePath(fileName);
    const QString name = rtl::ExtractFileName(fileName);
    int path = list->FindPath(folder, -1);
    int drawing = list->IndexOf(name, page, path);
    // The folder can be listed under more than one path index, so each match is tried until one
    // holds this name and page. If none does, path ends up negative and AddPath supplies the index
    // for the new entry.
    while (drawing < 0 && path >= 0) {
        path = list->FindPath(folder, path);
        drawing = list->IndexOf(name, page, path);
    }
    if (drawing >= 0) {
        list->SetDrawingNo(drawing);
    } else if (!noAdd) {
        if (path < 0)
            path = list->AddPath(folder);
        list->AddDrawingEntry(name, page, 200, 200, 17000, 22000, path);
    }
}

void TZavAdvDrawListOS::setDrawingFileInfo(const QString &name, int newPage, int dpiX, int dpiY, int sizeX, int sizeY)
{
    auto *list = DrawingListOS();
    const QString folder = rtl::ExtractFilePath(name);
    const QString file = rtl::ExtractFileName(name);
    fPath = list->AddPath(folder);
    const int drawing = list->IndexOf(file, newPage, fPath);
    if (drawing < 0) {
        list->AddDrawingEntry(file, newPage, dpiX, dpiY, sizeX, sizeY, fPath);
    } else {
        // The drawing is made current first, since the setters that follow take no index. A known
        // drawing thus gets the new resolution and size instead of a second entry.
        list->SetDrawingNo(drawing);
        list->setDpiX(dpiX);
        list->setDpiY(dpiY);
        list->setSizeX(sizeX);
        list->setSizeY(sizeY);
    }
    fDrawingFileName = name;
    fPage = newPage;
    fXRes = dpiX;
    fYRes = dpiY;
}

void TZavAdvDrawListOS::ReplaceDrawingFileInfo(const QString &oldName, const QString &newName, int oldPage, int newPage,
                                               TZavViewerType viewerType)
{
    auto *list = DrawingListOS();
    const int oldPath = list->AddPath(rtl::ExtractFilePath(oldName));
    const int drawing = list->IndexOf(rtl::ExtractFileName(oldName), oldPage, oldPath);
    const int newPath = list->AddPath(rtl::ExtractFilePath(newName));
    // An old file that is not in the list is not an error: the new file is simply added with the
    // default resolution and size. The viewer type is set afterwards because AddDrawingEntry does
    // not take one.
    if (drawing < 0) {
        fPath = newPath;
        list->AddDrawingEntry(rtl::ExtractFileName(newName), newPage, 200, 200, 17000, 22000, newPath);
        list->setViewerType(viewerType);
    } else {
        // The drawing keeps every setting and takes the new file's key.
        list->SetDrawingNo(drawing);
        list->ReplaceDrawingFileInfo(newName, newPage, viewerType);
    }
    fDrawingFileName = newName;
    fPage = newPage;
}

void TZavAdvDrawListOS::UpdateDrawingPaths(const QString &fileName, int page, int updateType)
{
    DrawingListOS()->UpdateDrawingPaths(fileName, page, updateType);
}

void TZavAdvDrawListOS::ConvertPDF()
{
    auto *list = DrawingListOS();
    TZavCustomCellList *base = CurrentCellList();
    auto *cells = dynamic_cast<TZavCellListOS *>(base);
    // Only drawings shown by the Acrobat viewer are converted, and only when they have cells.
    if (!cells || list->ViewerType() != tv_Acrobat || cells->Count() == 0)
        return;
    const double m = list->getAcrobatMultiplier();
    const int keep = cells->CellIndex();
    bool converted = false;
    for (int i = 0; i < cells->Count(); ++i) {
        cells->setCellIndex(i);
        // The flag is kept for each cell, so a repeated call cannot multiply the same points
        // twice, and cells added since the last call are still converted.
        if (cells->PDFConverted())
            continue;
        if (TZavPointList *points = cells->pointlist()) {
            for (int k = 0; k < points->count(); ++k) {
                // RealPoint and setRealPoint work on the point at the current index, so the index
                // moves first. With a multiplier of 2 the point 10.3, 20.6 becomes 21, 41.
                points->setIndex(k);
                const TZavRealPoint p = points->RealPoint();
                points->setRealPoint(
                    TZavRealPoint{static_cast<double>(rtl::Round(m * p.X)), static_cast<double>(rtl::Round(m * p.Y))});
            }
        }
        cells->setPDFConverted(true);
        converted = true;
    }
    // The loop moved the current cell. It is put back before the zoom origin below is read,
    // because that origin is taken from the current cell.
    cells->setCellIndex(keep < cells->Count() ? keep : cells->Count() - 1);
    if (converted) {
        // Size and resolution grow by the same multiplier, so the sheet keeps its real dimensions:
        // with 1.5, 17000 at 200 dpi becomes 25500 at 300 dpi, 85 inches either way. This is
        // skipped when no cell was converted, so a second call does not enlarge the drawing again.
        list->setSizeX(rtl::RoundToInt(list->SizeX() * m));
        list->setSizeY(rtl::RoundToInt(list->SizeY() * m));
        list->setDpiX(rtl::RoundToInt(list->DpiX() * m));
        list->setDpiY(rtl::RoundToInt(list->DpiY() * m));
        const QPoint origin = cells->ZoomOrigin();
        cells->setZoomOrigin(QPoint(rtl::RoundToInt(origin.x() * m), rtl::RoundToInt(origin.y() * m)));
        cells->setPDFConverted(true);
    }
}
