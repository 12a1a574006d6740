// The PDF entities under the pointer: the snap index of the visible entity points, the pointer
// query that snaps to them, the point on the curve under the pointer, the highlight of the entity
// found, entity cycling and the walk over the working entity's points.
#include "display/ZavVectorViewer.h"

#include "model/PolygonHelpers.h"
#include "platform/shell/CursorGuard.h"

#include <QScopeGuard>
#include <cmath>

namespace {

cad::TFPoint ToFPoint(const TZavRealPoint &p)
{
    return cad::TFPoint{p.X, p.Y, 0};
}

// A cubic Bezier piece has its two control points in Curve2 and Curve3 and its end in Curve4. The
// curve usually does not pass through the control points, so the pointer must not snap to them.
bool IsControlPoint(TZavEntityPointType t)
{
    return t == ept_Curve2 || t == ept_Curve3;
}

RXYCoord Rxy(const TZavRealPoint &p)
{
    return RXYCoord{p.X, p.Y};
}

// The point of a path's lines and curves nearest P, and its distance; false for a path of no
// piece. A curve is searched piece by piece, then its parameter narrowed about the best piece.
bool NearestOnPath(const TZavObjPointArray &path, const TZavRealPoint &P, TZavRealPoint &nearest, double &distance)
{
    bool found = false;
    distance = std::numeric_limits<double>::infinity();
    // The comparison is strict, so of two equally near points the first one offered stays. When
    // nothing is offered, nearest is left untouched.
    auto offer = [&](double x, double y) {
        const double d = std::hypot(x - P.X, y - P.Y);
        if (d < distance) {
            distance = d;
            nearest = {x, y};
            found = true;
        }
    };
    // Projects P onto the segment and clamps to its ends. For a = (0, 0), b = (10, 0) and P = (13,
    // 4) the parameter 130 / 100 = 1.3 becomes 1, so b is offered at distance 5. A segment of no
    // length would divide by zero; it offers its start.
    auto segment = [&](const TZavRealPoint &a, const TZavRealPoint &b) {
        const double dx = b.X - a.X, dy = b.Y - a.Y, len2 = dx * dx + dy * dy;
        const double t = len2 > 0 ? std::clamp(((P.X - a.X) * dx + (P.Y - a.Y) * dy) / len2, 0.0, 1.0) : 0.0;
        offer(a.X + dx * t, a.Y + dy * t);
    };
    auto curve = [&](const TZavRealPoint &a, const TZavRealPoint &c1, const TZavRealPoint &c2, const TZavRealPoint &b) {
        auto gap = [&](double t) {
            const RXYCoord q = BezierPoint(Rxy(a), Rxy(c1), Rxy(c2), Rxy(b), t);
            return std::hypot(q.X - P.X, q.Y - P.Y);
        };
        int bestPiece = 0;
        // The distance to a curve can have several minima. Sampling at equal steps first picks the
        // region; narrowing from the whole range could settle on the wrong one.
        for (int i = 1; i <= kBezierPieces; ++i)
            if (gap(double(i) / kBezierPieces) < gap(double(bestPiece) / kBezierPieces))
                bestPiece = i;
        double lo = std::max(0.0, double(bestPiece - 1) / kBezierPieces);
        double hi = std::min(1.0, double(bestPiece + 1) / kBezierPieces);
        // Each step drops the third of the bracket beyond the worse probe. After 60 steps about
        // 3e-11 of its starting width is left.
        for (int step = 0; step < 60; ++step) {
            const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
            if (gap(m1) < gap(m2))
                hi = m2;
            else
                lo = m1;
        }
        const RXYCoord q = BezierPoint(Rxy(a), Rxy(c1), Rxy(c2), Rxy(b), (lo + hi) / 2);
        offer(q.X, q.Y);
    };
    TZavRealPoint current, control1, control2;
    for (const TZavEntityPoint &p : path) {
        switch (p.PointType) {
        case ept_Move:
            // A move offers nothing, so a path made only of moves gives false.
            current = p.Point;
            break;
        case ept_Line:
            segment(current, p.Point);
            current = p.Point;
            break;
        case ept_Curve2:
            control1 = p.Point;
            break;
        case ept_Curve3:
            control2 = p.Point;
            break;
        case ept_Curve4:
            curve(current, control1, control2, p.Point);
            current = p.Point;
            break;
        default:
            current = p.Point;
            break;
        }
    }
    return found;
}

TZavPDFEntitySet SetOf(std::initializer_list<TZavPDFEntityType> kinds)
{
    TZavPDFEntitySet s;
    for (TZavPDFEntityType k : kinds)
        s.set(size_t(k));
    return s;
}

} // namespace

// Chooses the entity kinds that go into the snap index. Setting 2 follows the takeoff mode: an
// area takeoff admits polylines and polygons, but no single lines or points. Setting 3 admits text
// as well, whatever the mode.
TZavPDFEntitySet TZavVectorViewer_Base::entitySetFor(int selectEntity, TViewerTakeoffMode mode)
{
    const TZavPDFEntitySet outlines = SetOf({pde_Point, pde_Line, pde_PolyLine, pde_Polygon});
    const TZavPDFEntitySet all = SetOf({pde_Point, pde_Line, pde_PolyLine, pde_Polygon, pde_Text});
    switch (selectEntity) {
    case 2:
        switch (mode) {
        case tm_None:
            return all;
        case tm_Line:
            return SetOf({pde_Line, pde_PolyLine, pde_Polygon});
        case tm_Point:
            return SetOf({pde_Point});
        case tm_Area:
            return SetOf({pde_PolyLine, pde_Polygon});
        default:
            return outlines;
        }
    case 3:
        return all;
    default:
        return outlines;
    }
}

void TZavVectorViewer_Base::BuildSnapMatrix()
{
    TZavVectorImage *image = VectorImage();
    TZavPDFLibrary *lib = library();
    // fGetting keeps a second build from starting while the first is still enumerating. Without a
    // vector image the old index stays as it was.
    if (fGetting || !image || !lib || !image->IsVector())
        return;
    fGetting = true;
    const shell::CursorGuard busy;
    const TZavEnumerateEntityEvent previous = image->OnEnumerateEntity;
    // Runs on every way out, an exception included. A handler left in place would go on writing to
    // the index during later enumerations.
    const auto done = qScopeGuard([this, image, previous] {
        image->OnEnumerateEntity = previous;
        fGetting = false;
    });
    fSnapMatrix.Resize(width() - 1, height() - 1);
    fSnapOutlines.clear();
    fEntitySet = entitySetFor(fSelectEntity, fTakeoffMode);
    const int w = width(), h = height();
    image->OnEnumerateEntity = [this, w, h](const TZavPDFEntity &e, TZavPDFLibrary *) {
        if (e.FEntityNumber < 0 || e.FEntityType < 0 || size_t(e.FEntityType) >= fEntitySet.size() ||
            !fEntitySet.test(size_t(e.FEntityType)))
            return;
        QRect box;
        for (const TZavEntityPoint &p : e.fPath) {
            // A rectangle of no size would be ignored by united(), so each point counts as one
            // pixel; a level line gets a box one pixel high.
            const QPoint s = fView.DrawingToScreen(p.Point.X, p.Point.Y);
            // A curve stays inside the box of its control points.
            box = box.united(QRect(s, QSize(1, 1)));
            if (IsControlPoint(p.PointType))
                continue;
            if (s.x() >= 0 && s.x() < w && s.y() >= 0 && s.y() < h)
                fSnapMatrix.setMatrixEntry(s.x(), s.y(), TZavSnapMatrixEntry{e.FLayer, e.FEntityNumber, p.Point});
        }
        // An entity with no point inside the window may still cross it, so it is kept by its box.
        // GetCurvePoint searches these outlines.
        if (box.intersects(QRect(0, 0, w, h)))
            fSnapOutlines.push_back({e.FLayer, e.FEntityNumber, box});
    };
    const int pageIndex = std::max(image->Page() - 1, 0);
    const int count = lib->GetPageLayerCount(pageIndex);
    for (int layer = 0; layer <= count; ++layer)
        if (image->getLayerVisible(lib->GetPageLayerOCG(pageIndex, layer)))
            image->IterateEntities(lib->GetPageLayerLayer(pageIndex, layer));
    // The view is recorded together with the matrix built for it, and only then is the matrix
    // marked valid.
    fSnapView = shownView();
    fSnapMatrix.setValid(true);
}

// Gathers what decides which drawing point lies under which pixel. A new setting that moves points
// on the screen has to be added here, or SnapMatrixValid would take an old index for a current
// one.
TZavVectorViewer_Base::SnapIndexView TZavVectorViewer_Base::shownView() const
{
    SnapIndexView v;
    v.Picture = fView.PictureRect;
    v.Dest = fView.DestRect;
    v.Zoom = fView.Zoom;
    v.Area = size();
    if (TZavVectorImage *image = VectorImage()) {
        v.File = image->FullFileName();
        v.Document = image->PDFDocument();
        v.Page = image->Page();
        v.Rotation = image->PageRotation();
    }
    return v;
}

bool TZavVectorViewer_Base::SnapMatrixValid() const
{
    // Not every path that loads another drawing or moves the view marks the index stale (another
    // page of the same size at the same zoom lands on the same pixels), and an index of another
    // page or place would snap the pointer to points that are not under it.
    return fSnapMatrix.Valid() && fSnapView == shownView();
}

// Gives the indexed entity point closest to the pointer, or the pointer's own position when there
// is none. The answer is also left in fClosestPt, which the highlight and the entity methods below
// read.
cad::TFPoint TZavVectorViewer_Base::GetDrawingCoords(int ACoordX, int ACoordY, QString &AUnits)
{
    AUnits.clear();
    const TZavRealPoint P = PointScreenToDrawing(QPoint(ACoordX, ACoordY));
    // A stale index describes another view: its points would lie elsewhere under the pointer.
    const TZavSnapMatrixEntry E = SnapMatrixValid() ? fSnapMatrix.FindClosest(ACoordX, ACoordY) : TZavSnapMatrixEntry{};
    TZavRealPoint result = P;
    TZavPDFEntity found;
    TZavPDFLibrary *lib = library();
    // Layer -1 means no hit. The index keeps only numbers and one point, so the whole entity is
    // read from the library, and a failed read counts as no hit.
    if (E.Layer != -1 && lib && lib->GetEntity(E.Layer, E.EntityNo, found)) {
        double best = std::numeric_limits<double>::max();
        for (size_t i = 0; i < found.fPath.size(); ++i) {
            if (IsControlPoint(found.fPath[i].PointType))
                continue;
            const double d = std::hypot(found.fPath[i].Point.X - P.X, found.fPath[i].Point.Y - P.Y);
            if (d < best) {
                best = d;
                // This is an index into the whole path: in a path of move, two control points and
                // curve end, the end is 3. Point takeoff highlights and reports this vertex.
                found.FSelectedPoint = int(i);
            }
        }
        fClosestPt.Entity = found;
        result = E.DrawingPoint;
    } else {
        fClosestPt.Entity = TZavPDFEntity{};
    }
    fClosestPt.X = result.X;
    fClosestPt.Y = result.Y;
    highlightClosest();
    return ToFPoint(result);
}

// Unlike GetDrawingCoords, finds places between the vertices too. APoint is written only when the
// result is true, and fClosestPt is not changed.
bool TZavVectorViewer_Base::GetCurvePoint(int ACoordX, int ACoordY, cad::TFPoint &APoint)
{
    TZavPDFLibrary *lib = library();
    if (!SnapMatrixValid() || !lib || !(fView.Zoom > 0))
        return false;
    const QPoint at(ACoordX, ACoordY);
    // The aperture serves in two units: whole pixels, rounded up, for the quick box test, and
    // drawing units for the real distance. An aperture of 10 pixels at Zoom 2 would allow 5
    // drawing units, which is why Zoom must be above 0.
    const int aperture = int(std::ceil(EntityAperture(logicalDpiX())));
    const TZavRealPoint P = PointScreenToDrawing(at);
    double best = EntityAperture(logicalDpiX()) / fView.Zoom;
    bool found = false;
    for (const SnapOutline &o : fSnapOutlines) {
        if (!o.Box.adjusted(-aperture, -aperture, aperture, aperture).contains(at))
            continue;
        TZavPDFEntity e;
        if (!lib->GetEntity(o.Layer, o.EntityNo, e))
            continue;
        TZavRealPoint q;
        double d = 0;
        // best starts as the aperture and shrinks with each hit; on a tie the later outline wins.
        if (NearestOnPath(e.fPath, P, q, d) && d <= best) {
            best = d;
            APoint = ToFPoint(q);
            found = true;
        }
    }
    return found;
}

void TZavVectorViewer_Base::highlightClosest()
{
    const TZavPDFEntity &closest = fClosestPt.Entity;
    // In point takeoff the highlight is a single vertex, so moving to another vertex of the same
    // entity is a change too.
    const bool other = closest.FEntityNumber != fLastEntity.FEntityNumber ||
        (fTakeoffMode == tm_Point && closest.FSelectedPoint != fLastEntity.FSelectedPoint);
    if (!other)
        return;
    // The old highlight is drawn once more while fLastEntity still holds its path, and only then
    // forgotten.
    if (fLastEntity.FEntityNumber >= 0) {
        DrawSelectedEntity(fLastEntity);
        forgetHighlight();
    }
    if (fSelectEntityEnable) {
        fLastEntity = closest;
        DrawSelectedEntity(fLastEntity);
    }
}

// Needs all three handlers; with one missing nothing is drawn. Point takeoff draws the selected
// vertex alone, and other modes draw the whole path, walked with a current point as in
// NearestOnPath.
void TZavVectorViewer_Base::DrawSelectedEntity(const TZavPDFEntity &theEntity)
{
    if (!OnDrawSelectedPoint || !OnDrawSelectedLine || !OnDrawSelectedCurve || theEntity.FEntityNumber < 0)
        return;
    const auto &path = theEntity.fPath;
    if (fTakeoffMode == tm_Point) {
        if (theEntity.FSelectedPoint >= 0 && size_t(theEntity.FSelectedPoint) < path.size())
            OnDrawSelectedPoint(ToFPoint(path[size_t(theEntity.FSelectedPoint)].Point), this);
        return;
    }
    if (theEntity.FEntityType == pde_Point) {
        for (const TZavEntityPoint &p : path)
            OnDrawSelectedPoint(ToFPoint(p.Point), this);
        return;
    }
    cad::TFPoint current, control1, control2;
    for (const TZavEntityPoint &p : path) {
        const cad::TFPoint point = ToFPoint(p.Point);
        switch (p.PointType) {
        case ept_Move:
            current = point;
            break;
        case ept_Line:
            OnDrawSelectedLine(current, point, this);
            current = point;
            break;
        case ept_Curve2:
            control1 = point;
            break;
        case ept_Curve3:
            control2 = point;
            break;
        case ept_Curve4:
            // The handler takes the end point before the two control points.
            OnDrawSelectedCurve(current, point, control1, control2, this);
            current = point;
            break;
        default:
            break;
        }
    }
}

// Drops the entity under the pointer, after drawing its highlight once more if APaint is set. The
// position in fClosestPt stays.
void TZavVectorViewer_Base::ResetSelectedEntity(bool APaint)
{
    if (fClosestPt.Entity.FEntityNumber < 0)
        return;
    if (APaint && fLastEntity.FEntityNumber >= 0)
        DrawSelectedEntity(fLastEntity);
    fClosestPt.Entity = TZavPDFEntity{};
    forgetHighlight();
}

QString TZavVectorViewer_Base::EntityType() const
{
    const TZavPDFEntity &e = fClosestPt.Entity;
    if (e.FEntityNumber < 0)
        return QStringLiteral("No Entity Selected");
    switch (e.FEntityType) {
    case pde_Point:
        return QStringLiteral("Point Entity");
    case pde_Line:
        return QStringLiteral("Line Entity");
    case pde_PolyLine:
        return QStringLiteral("Polyline Entity");
    case pde_Polygon:
        return QStringLiteral("Polygon Entity");
    case pde_Text:
        return QStringLiteral("Text Entity");
    default:
        return QStringLiteral("Unknown Entity");
    }
}

// For polylines and polygons this counts path entries, so the control points of curves are
// included.
int TZavVectorViewer_Base::EntityCount() const
{
    const TZavPDFEntity &e = fClosestPt.Entity;
    if (e.FEntityNumber < 0)
        return 0;
    switch (e.FEntityType) {
    case pde_Point:
        return 1;
    case pde_Line:
        return 2;
    case pde_PolyLine:
    case pde_Polygon:
        return int(e.fPath.size());
    default:
        return 0;
    }
}

// Reports the entity taken by SetWorkingEntity, not the one now under the pointer. Three points
// arrive with first and last as true/false, false/false and false/true; a lone point is both. The
// walk reads fWorkingEntity in place, so the handler must not replace or extend it.
void TZavVectorViewer_Base::IterateEntityPoints()
{
    const TZavPDFEntity &e = fWorkingEntity;
    if (e.FEntityNumber < 0 || !OnIteratePoint || e.fPath.empty())
        return;
    auto report = [this](const TZavEntityPoint &p, bool first, bool last) {
        cad::TFPoint point = ToFPoint(p.Point);
        OnIteratePoint(point, first, last, int(p.PointType), this);
    };
    switch (e.FEntityType) {
    case pde_Point:
        report(e.fPath.front(), true, true);
        break;
    case pde_Line:
    case pde_PolyLine:
    case pde_Polygon:
        if (fTakeoffMode == tm_Point) {
            if (e.FSelectedPoint >= 0 && size_t(e.FSelectedPoint) < e.fPath.size())
                report(e.fPath[size_t(e.FSelectedPoint)], true, true);
        } else {
            for (size_t i = 0; i < e.fPath.size(); ++i)
                report(e.fPath[i], i == 0, i + 1 == e.fPath.size());
        }
        break;
    default:
        break;
    }
}

// Kept apart from fClosestPt, which the next pointer query overwrites.
void TZavVectorViewer_Base::SetWorkingEntity()
{
    fWorkingEntity.CopyEntity(fClosestPt.Entity);
}

// The highlight is forgotten here without being drawn once more, unlike in highlightClosest.
void TZavVectorViewer_Base::NextEntity(int Value)
{
    fEntityList.push_back(Value);
    forgetHighlight();
}

void TZavVectorViewer_Base::ResetEntitySelection()
{
    fEntityList.clear();
    fFirstEntity = -1;
    forgetHighlight();
}

// Only the path is handed over, not the entity's number, type or selected point.
void TZavVectorViewer_Base::AddSelectedPath()
{
    fWorkingEntity.AddPath(fClosestPt.Entity.fPath);
}

// The list belongs to the cycle begun at the former first entity, so it is emptied with the
// change.
void TZavVectorViewer_Base::setFirstEntity(int value)
{
    fEntityList.clear();
    fFirstEntity = value;
    forgetHighlight();
}

// Sets only the number; the path in fLastEntity stays. Outside point takeoff, highlightClosest
// then treats a closest entity of this number as already highlighted.
void TZavVectorViewer_Base::setLastEntity(int value)
{
    fEntityList.clear();
    fLastEntity.FEntityNumber = value;
}
