/*
 * Follows the entity under the pointer and walks the entities of the layout shown.
 * GetDrawingCoords stores the snapped entity in fClosestPt, and Highlight draws it through the
 * owner's callbacks; fLastEntity remembers it so that a change can be noticed. IterateEntities
 * puts one entity after another into the same fClosestPt and has IterateEntityPoints hand on its
 * points, so a walk replaces the current pick. OutlinePoints supplies the points for highlighting,
 * for walks and for counting circles and arcs.
 */
#include "display/ZavDXFViewer_Base.h"

#include "platform/cad/CadSnapper.h"
#include "platform/rtl/NumberText.h"

#include <QScopeGuard>
#include <cmath>

using namespace cad;

namespace {

// Curves are handed on as chords no further than this share of their radius from the arc.
constexpr double kChordTolerance = 0.01;

bool IsCurve(CadEntityKind k)
{
    return k == CadEntityKind::Circle || k == CadEntityKind::Arc || k == CadEntityKind::Ellipse;
}

bool IsPolyline(CadEntityKind k)
{
    return k == CadEntityKind::LwPolyline || k == CadEntityKind::Polyline2D || k == CadEntityKind::Polyline3D;
}

} // namespace

std::vector<TFPoint> TZavDXFViewer_Base::OutlinePoints(const TFClosestPoint &pick) const
{
    std::vector<TFPoint> points;
    // The points are stored in the container, not in the entity, so without both there is nothing
    // to read and the list stays empty.
    if (!pick.Entity || !pick.Container)
        return points;
    const CadEntity &e = *pick.Entity;
    const CadContainer &c = *pick.Container;
    switch (e.Kind) {
    case CadEntityKind::Point:
        points.push_back(c.point(e, 0));
        break;
    case CadEntityKind::Line:
        points = {c.point(e, 0), c.point(e, 1)};
        break;
    case CadEntityKind::Solid:
        for (uint32_t i = 0; i < std::min<uint32_t>(e.Count, 4); ++i)
            points.push_back(c.point(e, i));
        break;
    case CadEntityKind::Circle:
    case CadEntityKind::Arc:
    case CadEntityKind::Ellipse:
    case CadEntityKind::LwPolyline:
    case CadEntityKind::Polyline2D:
    case CadEntityKind::Polyline3D: {
        std::vector<std::vector<TFPoint>> outline;
        // The tolerance follows the size of the shape: 50 in e.A allows chords 0.5 away from the
        // curve, and a polyline 200 wide allows 2. The lower bound keeps the tolerance above zero,
        // for instance for an upright polyline whose box has no width.
        const double radius = IsCurve(e.Kind) ? std::max(std::fabs(e.A), 1e-9) : std::max(e.Box.width(), 1e-9);
        EntityOutline(c, e, radius * kChordTolerance, outline);
        for (const auto &part : outline)
            points.insert(points.end(), part.begin(), part.end());
        // A closed outline is walked once round; its end comes back to its start on its own.
        if (IsPolyline(e.Kind) && (e.Flags & efClosed) && points.size() > 1 && points.front() == points.back())
            points.pop_back();
        break;
    }
    case CadEntityKind::Spline:
        // A spline is handed on as its stored points, without working out the curve between them.
        for (uint32_t i = 0; i < e.Count; ++i)
            points.push_back(c.point(e, i));
        break;
    default:
        break;
    }
    // Entities are stored in the coordinates of their container; the matrix of the pick takes them
    // to the place where the drawing shows them.
    for (TFPoint &p : points)
        p = Transform(pick.Matrix, p);
    return points;
}

TFPoint TZavDXFViewer_Base::GetDrawingCoords(int ACoordX, int ACoordY, QString &AUnits)
{
    const TFPoint result = fDXFImage->GetDrawingCoords(ACoordX, ACoordY, AUnits);
    // With selection and snapping both off this is a plain conversion, and the earlier pick stays
    // untouched.
    if (!HasPicture() || !(fSelectEntityEnable || fEntitySnap))
        return result;
    const CadSnapResult snapped = fDXFImage->Navigator()->snap(QPointF(ACoordX, ACoordY));
    fClosestPt = {};
    // The position is the converted one, not the snapped one. EntityType shows its Z, and
    // getSelectedEntityElevation can return it.
    fClosestPt.X = result.X;
    fClosestPt.Y = result.Y;
    fClosestPt.Z = result.Z;
    if (snapped.Found && snapped.Entity) {
        fClosestPt.Entity = snapped.Entity;
        fClosestPt.Container = snapped.Container;
        fClosestPt.Matrix = snapped.Matrix;
        fClosestPt.Layer = snapped.Entity->Layer;
    }
    // ResetSelectedEntity empties both fClosestPt and fLastEntity, so the new pick is held in a
    // copy and written back to both afterwards.
    const TFClosestPoint pick = fClosestPt;
    // Acts just when the entity changes, so moving the pointer along one entity does not draw its
    // highlight over and over.
    if (pick.Entity != fLastEntity.Entity && fSelectEntityEnable) {
        ResetSelectedEntity(true);
        Highlight(pick);
    }
    fClosestPt = pick;
    fLastEntity = pick;
    return result;
}

bool TZavDXFViewer_Base::GetCurvePoint(int ACoordX, int ACoordY, TFPoint &APoint)
{
    if (!HasPicture())
        return false;
    const CadSnapResult onCurve = fDXFImage->Navigator()->curvePoint(QPointF(ACoordX, ACoordY));
    // APoint keeps its old value when no curve is found, so the result has to be checked before it
    // is used.
    if (onCurve.Found)
        APoint = onCurve.Point;
    return onCurve.Found;
}

void TZavDXFViewer_Base::Highlight(const TFClosestPoint &pick)
{
    // All three drawing callbacks must be set, even though one entity needs just one kind of them.
    if (!OnDrawSelectedLine || !OnDrawSelectedPoint || !OnDrawSelectedCurve || !pick.Entity)
        return;
    const CadLayer *layer = getLayer(pick.Layer);
    if (!layer || !layer->Visible)
        return;
    // The kit knows no millimetre-to-pixel factor of its own, so the highlight keeps its plain width.
    FPenWidth = 3;
    const CadEntity &e = *pick.Entity;
    // Hatches are dealt with before OutlinePoints, which gives no points for them.
    if (e.Kind == CadEntityKind::Hatch) {
        if (!pick.Container)
            return;
        // Each boundary loop on its own, so that no line joins one loop to the next.
        std::vector<std::vector<TFPoint>> loops;
        EntityOutline(*pick.Container, e, 0, loops);
        // A loop stored closed comes back to its start twice; the second time draws nothing.
        for (const std::vector<TFPoint> &loop : loops)
            for (size_t i = 1; i < loop.size(); ++i)
                if (!(loop[i - 1] == loop[i]))
                    OnDrawSelectedLine(Transform(pick.Matrix, loop[i - 1]), Transform(pick.Matrix, loop[i]), this);
        return;
    }
    const std::vector<TFPoint> points = OutlinePoints(pick);
    if (points.empty())
        return;
    if (e.Kind == CadEntityKind::Point) {
        OnDrawSelectedPoint(points.front(), this);
        return;
    }
    const bool known = e.Kind == CadEntityKind::Line || IsCurve(e.Kind) || IsPolyline(e.Kind) ||
        e.Kind == CadEntityKind::Spline || e.Kind == CadEntityKind::Solid;
    if (!known)
        return;
    for (size_t i = 1; i < points.size(); ++i)
        OnDrawSelectedLine(points[i - 1], points[i], this);
    // OutlinePoints drops the repeated end of a closed polyline and gives a solid its bare
    // corners, so the last side is added here: four corners give three lines in the loop and the
    // fourth from this step. With two points it would retrace the line already drawn.
    const bool closed = (IsPolyline(e.Kind) && (e.Flags & efClosed)) || e.Kind == CadEntityKind::Solid;
    if (closed && points.size() > 2)
        OnDrawSelectedLine(points.back(), points.front(), this);
}

void TZavDXFViewer_Base::ResetSelectedEntity(bool APaint)
{
    // The old entity goes through Highlight once more before the picks are emptied, since
    // afterwards nothing would be left to say which entity it was.
    if (fLastEntity.Entity && APaint)
        Highlight(fLastEntity);
    fLastEntity = {};
    fClosestPt = {};
}

void TZavDXFViewer_Base::SetClosestEntity(const CadEntity *AEntity)
{
    // Changes the entity alone. Container, matrix and layer stay those of the last pick, so the
    // entity has to belong to that same container for its points to be read correctly.
    fClosestPt.Entity = AEntity;
}

void TZavDXFViewer_Base::IterateEntityPoints()
{
    // Hidden and frozen layers hand on no points, even when the owner accepted the entity in
    // OnImportEntity.
    if (!OnIteratePoint || !fClosestPt.Entity || !LayerShown(fClosestPt.Layer))
        return;
    const CadEntity &e = *fClosestPt.Entity;
    std::vector<TFPoint> points = OutlinePoints(fClosestPt);
    if (points.empty())
        return;
    const bool polyline = IsPolyline(e.Kind);
    const bool closed = polyline && (e.Flags & efClosed);
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        bool last = i + 1 == n;
        if (polyline)
            last = !closed && i + 1 == n;
        OnIteratePoint(points[i], i == 0, last, 0, this);
    }
    if (closed) {
        TFPoint first = points.front();
        OnIteratePoint(first, false, false, 0, this);
    }
}

QString TZavDXFViewer_Base::EntityType() const
{
    if (!fClosestPt.Entity)
        return QStringLiteral("No Entity Selected");
    QString s;
    bool elevation = false;
    switch (fClosestPt.Entity->Kind) {
    case CadEntityKind::Point:
        s = QStringLiteral("Point Entity");
        elevation = true;
        break;
    case CadEntityKind::Line:
        s = QStringLiteral("Line Entity");
        elevation = true;
        break;
    case CadEntityKind::Solid:
        s = QStringLiteral("Solid Entity");
        break;
    case CadEntityKind::Circle:
    case CadEntityKind::Arc:
    case CadEntityKind::Ellipse:
        s = QStringLiteral("Curve Entity");
        elevation = true;
        break;
    case CadEntityKind::LwPolyline:
    case CadEntityKind::Polyline2D:
    case CadEntityKind::Polyline3D:
        s = QStringLiteral("PolyLine Entity");
        elevation = true;
        break;
    case CadEntityKind::Spline:
        s = QStringLiteral("Spline Entity");
        break;
    case CadEntityKind::Insert:
        s = QStringLiteral("Insert Entity");
        break;
    case CadEntityKind::Text:
    case CadEntityKind::MText:
        s = QStringLiteral("Text Entity");
        break;
    case CadEntityKind::Hatch:
        s = QStringLiteral("Polygon Entity");
        elevation = true;
        break;
    default:
        s = QStringLiteral("Unknown Entity");
        break;
    }
    // getLayerVisible answers true for a layer that does not exist, so getLayer is asked too. A
    // line picked at height 12.5 reads "Line Entity - 12.50" where the decimal mark is a point.
    if (elevation && FShowElevation && getLayerVisible(fClosestPt.Layer) && getLayer(fClosestPt.Layer))
        s += QStringLiteral(" - ") + rtl::FormatFixed(fClosestPt.Z, 2, rtl::LocaleDecimalMark());
    return s;
}

int TZavDXFViewer_Base::EntityCount() const
{
    if (!fClosestPt.Entity)
        return 0;
    switch (fClosestPt.Entity->Kind) {
    case CadEntityKind::Point:
        return 1;
    case CadEntityKind::Line:
        return 2;
    case CadEntityKind::Solid:
        return 4;
    case CadEntityKind::Spline:
    case CadEntityKind::LwPolyline:
    case CadEntityKind::Polyline2D:
    case CadEntityKind::Polyline3D:
        return int(fClosestPt.Entity->Count);
    case CadEntityKind::Circle:
    case CadEntityKind::Arc:
        // The number of chord points OutlinePoints makes, so it depends on the chord tolerance and
        // matches what IterateEntityPoints hands on.
        return int(OutlinePoints(fClosestPt).size());
    default:
        return 0;
    }
}

double TZavDXFViewer_Base::getSelectedEntityElevation(bool AIsContour) const
{
    const TFClosestPoint &p = fClosestPt;
    if (!p.Entity || !p.Container)
        return 0;
    const CadEntity &e = *p.Entity;
    // Point 0 is read just when the entity has points; otherwise an empty point stands in for it.
    const TFPoint first = e.Count > 0 ? Transform(p.Matrix, p.Container->point(e, 0)) : TFPoint{};
    switch (e.Kind) {
    case CadEntityKind::Point:
        return first.Z;
    case CadEntityKind::Line:
    case CadEntityKind::LwPolyline:
    case CadEntityKind::Polyline2D:
    case CadEntityKind::Polyline3D:
        // A contour has one height along its length, so its first vertex will do; otherwise the
        // height at the pointer counts.
        return AIsContour ? first.Z : p.Z;
    default:
        return 0;
    }
}

double TZavDXFViewer_Base::getEntityElevation(const CadEntity *AEntity, bool AIsContour) const
{
    if (!AEntity || AEntity->Count == 0)
        return 0;
    // The entity belongs to the walk under way, or else to the layout shown, untransformed.
    const CadContainer *container = fWalkContainer;
    TFMatrix matrix = fWalkMatrix;
    // Tells by address whether the entity lies in the container's own array. Reading its point
    // from another container would give the coordinates of something else.
    const auto holds = [AEntity](const CadContainer *c) {
        return c && !c->Entities.empty() && AEntity >= c->Entities.data() &&
            AEntity < c->Entities.data() + c->Entities.size();
    };
    if (!holds(container)) {
        container = nullptr;
        matrix = TFMatrix{};
        if (const CadLayout *layout = CurrentLayout()) {
            const std::shared_ptr<CadDrawing> d = CADGraphic();
            if (d && layout->Block >= 0 && size_t(layout->Block) < d->Blocks.size())
                container = &d->Blocks[size_t(layout->Block)].Content;
        }
        // An entity found neither in the walk nor in the layout shown has no coordinates to read
        // and gives 0.
        if (!holds(container))
            return 0;
    }
    const TFPoint stored = container->point(*AEntity, 0);
    switch (AEntity->Kind) {
    case CadEntityKind::Point:
    case CadEntityKind::Line:
        return Transform(matrix, stored).Z;
    case CadEntityKind::Circle:
    case CadEntityKind::Arc:
        return stored.Z;
    // For a contour a stored height other than zero is taken as it is. With 12 stored and a
    // transform that raises by 5, a contour gives 12 and another polyline 17; with 0 stored both
    // give 5.
    case CadEntityKind::LwPolyline:
    case CadEntityKind::Polyline2D:
    case CadEntityKind::Polyline3D:
        // A polyline's own elevation is stored with its vertices.
        if (AIsContour && stored.Z != 0)
            return stored.Z;
        return Transform(matrix, stored).Z;
    default:
        return 0;
    }
}

void TZavDXFViewer_Base::IterateEntities()
{
    // Holding a share keeps the drawing alive for the whole walk, even if a callback gives the
    // view another one.
    const std::shared_ptr<CadDrawing> d = CADGraphic();
    if (!d)
        return;
    fIterationMatrix = TFMatrix{};
    // The container and matrix are valid for one visit at a time. Clearing them at the end, also
    // after an exception, sends later calls of getEntityElevation to the layout shown.
    const auto walkDone = qScopeGuard([this] {
        fWalkContainer = nullptr;
        fWalkMatrix = TFMatrix{};
    });
    ForEachEntity(*d, fDXFImage->Navigator()->layout(), true, [&](const CadEntityVisit &v) {
        // Set before the owner is called, so that OnImportEntity can ask getEntityElevation about
        // the entity it is given.
        fWalkContainer = &v.Container;
        fWalkMatrix = v.Matrix;
        // This is a suggestion that the owner may overrule through the reference. Without
        // OnImportEntity no entity is handed on at all.
        bool use =
            LayerShown(v.Layer) && v.Entity.Kind != CadEntityKind::Insert && v.Entity.Kind != CadEntityKind::Proxy;
        if (!OnImportEntity)
            return true;
        OnImportEntity(&v.Entity, use, this);
        if (!use)
            return true;
        // The whole pick is replaced, because IterateEntityPoints takes the entity, its matrix and
        // its layer from there. After the walk fClosestPt still holds the last entity accepted.
        fClosestPt = {};
        fClosestPt.Entity = &v.Entity;
        fClosestPt.Container = &v.Container;
        fClosestPt.Matrix = v.Matrix;
        fClosestPt.Layer = v.Layer;
        IterateEntityPoints();
        if (OnAfterImportEntity)
            OnAfterImportEntity(&v.Entity, -1, this);
        return true;
    });
}
