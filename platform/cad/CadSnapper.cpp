/*
 * Answers a snap query in three passes over the drawing. A collector walks the entities the
 * spatial index finds near the cursor, goes down into blocks, and leaves a flat list of pieces
 * whose outlines are already in drawing coordinates. The first pass offers marking points (ends,
 * centres, crossings and the like), and a hit there ends the query. Next comes the nearest point
 * on the linework under the pointer, and last a looser search by reach for nearest and parallel
 * points. Distances are compared in device pixels, so the limits mean the same at every zoom.
 */
#include "platform/cad/CadSnapper.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace cad {

namespace {

// One entity as met on the way down through the blocks. The same block entity gives one piece per
// insert that shows it, told apart by the matrix, which takes container coordinates to the
// drawing. Entity and container are pointers and end up in the result, so they must outlive it.
struct Piece
{
    const CadEntity *e;
    const CadContainer *c;
    TFMatrix m;
    std::vector<std::vector<TFPoint>> outline; // drawing coordinates
};

// Flattens the entities near the cursor into pieces. The search box and the tolerance are in
// drawing units and are converted to each container's own units where they are used.
struct Collector
{
    const CadDrawing &d;
    TFBox search;
    double tolerance;
    std::vector<Piece> pieces;
    // Shared by the whole walk, nested entities included, and hidden entities use it up too. When
    // it reaches 0 the rest is skipped, so a very dense spot is answered from what was visited
    // first.
    size_t budget = 20000; // entities looked at in one query

    void visit(const CadContainer &c, const CadEntity &e, const TFMatrix &m, int depth)
    {
        if (budget == 0)
            return;
        --budget;
        if (e.Flags & efInvisible)
            return;
        // A layer index out of range counts as visible. A hidden insert returns here before its
        // block is entered, so it hides its contents as well.
        if (e.Layer >= 0 && size_t(e.Layer) < d.Layers.size()) {
            const CadLayer &l = d.Layers[size_t(e.Layer)];
            if (!l.Visible || l.Frozen)
                return;
        }
        Piece p{&e, &c, m, {}};
        std::vector<std::vector<TFPoint>> local;
        // The outline is made in container units, so the tolerance is divided by the scale of the
        // matrix: 0.05 drawing units inside an insert scaled by 5 become 0.01. The floor keeps a
        // collapsed matrix from dividing by zero.
        EntityOutline(c, e, tolerance / std::max(LinearScale(m), 1e-12), local);
        for (auto &pl : local) {
            for (TFPoint &pt : pl)
                pt = Transform(m, pt);
            p.outline.push_back(std::move(pl));
        }
        pieces.push_back(std::move(p));
        // An insert keeps its own piece, for its insertion point, and its contents are added after
        // it. The depth limit also ends blocks that contain themselves.
        if ((e.Kind == CadEntityKind::Insert || e.Kind == CadEntityKind::Dimension) && depth < CadDrawing::MaxNesting) {
            const CadEntityExtra *x = c.extra(e);
            if (!x || x->Block < 0 || size_t(x->Block) >= d.Blocks.size())
                return;
            const CadContainer &inner = d.Blocks[size_t(x->Block)].Content;
            // A dimension's block is drawn with the matrix of the dimension's container; an insert
            // adds its own placement to it.
            const TFMatrix im = e.Kind == CadEntityKind::Dimension ? m : Multiply(m, InsertMatrix(d, c, e));
            TFMatrix inv;
            // A placement that cannot be inverted, such as one scaled to zero, gives no search box
            // inside the block, so its contents are left out.
            if (!Invert2D(im, inv))
                return;
            // Taking the search box into the block once lets each entity's stored box be tested
            // without transforming it.
            const TFBox local = search.transformed(inv);
            for (const CadEntity &ie : inner.Entities)
                if (ie.Box.intersects(local))
                    visit(inner, ie, im, depth + 1);
        }
    }
};

// Keeps the nearest accepted offer. An equal distance does not replace an earlier one, so the
// order of offers decides ties.
struct Best
{
    CadSnapResult r;
    // Device pixels, inclusive.
    double limit;
    // Where set, a point is taken only where this says it lies on an entity under the pointer.
    std::function<bool(const TFPoint &)> admits;
    void offer(const Piece &p, const TFPoint &pt, CadSnapMode mode, double dist)
    {
        // The admission test comes last because it may walk several outlines; offers that are too
        // far or no better never reach it.
        if (dist <= limit && (!r.Found || dist < r.Distance) && (!admits || admits(pt))) {
            r.Found = true;
            r.Point = pt;
            r.Mode = mode;
            r.Entity = p.e;
            r.Container = p.c;
            r.Matrix = p.m;
            r.Distance = dist;
        }
    }
};

// Distances are taken in X and Y, and Z is interpolated. The point is clamped to the segment but t
// is returned unclamped, so callers can tell a true foot from an end: for (0,0)-(10,0) and Q
// (12,3), t is 1.2 and the point is (10,0). A segment without length gives A and t = 0.
TFPoint ClosestOnSegment(const TFPoint &a, const TFPoint &b, const TFPoint &q, double &t)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double len2 = dx * dx + dy * dy;
    t = len2 > 0 ? ((q.X - a.X) * dx + (q.Y - a.Y) * dy) / len2 : 0;
    const double tc = std::clamp(t, 0.0, 1.0);
    return {a.X + dx * tc, a.Y + dy * tc, a.Z + (b.Z - a.Z) * tc};
}

// Solves A + t·(B−A) = C + u·(D−C) in X and Y. For (0,0)-(4,4) and (0,4)-(4,0) den is -32 and t
// and u are both 0.5, which gives (2,2). Parallel segments, overlapping ones included, give none,
// and Z is set to 0.
bool SegmentIntersection(const TFPoint &a, const TFPoint &b, const TFPoint &c, const TFPoint &d, TFPoint &out)
{
    const double r_x = b.X - a.X, r_y = b.Y - a.Y, s_x = d.X - c.X, s_y = d.Y - c.Y;
    const double den = r_x * s_y - r_y * s_x;
    if (std::fabs(den) < 1e-15)
        return false;
    const double t = ((c.X - a.X) * s_y - (c.Y - a.Y) * s_x) / den;
    const double u = ((c.X - a.X) * r_y - (c.Y - a.Y) * r_x) / den;
    // The slack lets segments that merely touch at an end still count as crossing.
    if (t < -1e-9 || t > 1 + 1e-9 || u < -1e-9 || u > 1 + 1e-9)
        return false;
    out = {a.X + r_x * t, a.Y + r_y * t, 0};
    return true;
}

bool IsCurve(CadEntityKind k)
{
    return k == CadEntityKind::Circle || k == CadEntityKind::Arc || k == CadEntityKind::Ellipse;
}

// What a pointer can be on: drawn lines and curves. A text's or picture's frame is not drawn, and
// an insert or a dimension is on screen only through what it holds.
bool IsLinework(CadEntityKind k)
{
    switch (k) {
    case CadEntityKind::Insert:
    case CadEntityKind::Dimension:
    case CadEntityKind::Text:
    case CadEntityKind::MText:
    case CadEntityKind::Image:
        return false;
    default:
        return true;
    }
}

// A transform that keeps circles circles: perpendicular axes of one length.
bool IsSimilarity(const TFMatrix &m)
{
    const double lx = std::hypot(m.EX.X, m.EX.Y), ly = std::hypot(m.EY.X, m.EY.Y);
    // The tolerances are relative to the axis lengths, so tiny and huge scales are judged alike.
    // Mirrored transforms pass; collapsed ones fail on the zero length.
    return lx > 0 && std::fabs(lx - ly) <= 1e-9 * lx && std::fabs(m.EX.X * m.EY.X + m.EX.Y * m.EY.Y) <= 1e-9 * lx * ly;
}

// The angle in [0, 2 pi).
double Turned(double a)
{
    constexpr double turn = 2 * std::numbers::pi;
    // fmod keeps the sign of its input, so -90 degrees stays negative here and becomes 270 in the
    // next step.
    a = std::fmod(a, turn);
    return a < 0 ? a + turn : a;
}

// Start and sweep of an arc entity, radians, the sweep in (0, 2 pi].
void ArcSpan(const CadEntity &e, double &start, double &sweep)
{
    start = Turned(e.B * std::numbers::pi / 180);
    sweep = Turned(e.C * std::numbers::pi / 180) - start;
    // An arc from 350 to 20 degrees gives -330, which becomes a sweep of 30. Equal angles give 0,
    // which becomes a full turn.
    if (sweep <= 0)
        sweep += 2 * std::numbers::pi;
}

// The points of a circle or an arc at its quadrants (0, 90, 180 and 270 degrees of its own
// frame), in its container's coordinates.
std::vector<TFPoint> Quadrants(const CadContainer &c, const CadEntity &e)
{
    std::vector<TFPoint> out;
    const TFPoint ctr = c.point(e, 0);
    double start = 0, sweep = 2 * std::numbers::pi;
    if (e.Kind == CadEntityKind::Arc)
        ArcSpan(e, start, sweep);
    for (int q = 0; q < 4; ++q) {
        const double a = q * std::numbers::pi / 2;
        // The quadrant is measured from the arc's start: for 350 to 20 degrees, quadrant 0 lies 10
        // into a sweep of 30 and is kept, while 90 lies 100 in and is dropped. The slack keeps a
        // quadrant that falls on the arc's end.
        if (e.Kind == CadEntityKind::Arc && Turned(a - start) > sweep + 1e-12)
            continue;
        out.push_back({ctr.X + e.A * std::cos(a), ctr.Y + e.A * std::sin(a), ctr.Z});
    }
    return out;
}

// The point of a circle or an arc nearest Q, both in its container's coordinates.
TFPoint NearestOnCircle(const CadContainer &c, const CadEntity &e, const TFPoint &q)
{
    const TFPoint ctr = c.point(e, 0);
    auto at = [&](double a) { return TFPoint{ctr.X + e.A * std::cos(a), ctr.Y + e.A * std::sin(a), ctr.Z}; };
    // From the centre every direction is equally near, so angle 0 is taken.
    const double a = (q.X == ctr.X && q.Y == ctr.Y) ? 0 : std::atan2(q.Y - ctr.Y, q.X - ctr.X);
    if (e.Kind != CadEntityKind::Arc)
        return at(a);
    double start = 0, sweep = 0;
    ArcSpan(e, start, sweep);
    if (Turned(a - start) <= sweep)
        return at(a);
    // Beyond the sweep the nearest point is one of the two ends; the start wins a tie.
    const TFPoint s = at(start), en = at(start + sweep);
    return Distance2D(s, q) <= Distance2D(en, q) ? s : en;
}

// Considers runs of one point as well as segments. An outline without points gives Q itself back,
// which would look like a distance of 0, so the search for linework under the pointer skips empty
// outlines first.
TFPoint NearestOnOutline(const std::vector<std::vector<TFPoint>> &outline, const TFPoint &q)
{
    TFPoint best = q;
    double bestDist = std::numeric_limits<double>::infinity();
    for (const auto &pl : outline) {
        if (pl.size() == 1 && Distance2D(pl.front(), q) < bestDist) {
            best = pl.front();
            bestDist = Distance2D(best, q);
        }
        for (size_t i = 0; i + 1 < pl.size(); ++i) {
            double t;
            const TFPoint f = ClosestOnSegment(pl[i], pl[i + 1], q, t);
            const double d = Distance2D(f, q);
            if (d < bestDist) {
                best = f;
                bestDist = d;
            }
        }
    }
    return best;
}

// The point of a piece nearest Q (drawing coordinates): exact on circles and arcs, else on its
// outline drawn again to a hundredth of a device pixel.
TFPoint NearestOnPiece(const Piece &p, const TFPoint &q, double devicePerUnit)
{
    const CadEntity &e = *p.e;
    TFMatrix inv;
    if (!Invert2D(p.m, inv))
        return NearestOnOutline(p.outline, q);
    const TFPoint local = Transform(inv, q);
    // The nearest point in the container is the nearest in the drawing only if the transform
    // stretches all directions alike. A circle under an uneven scale is an ellipse in the drawing,
    // so it takes the outline way below.
    if ((e.Kind == CadEntityKind::Circle || e.Kind == CadEntityKind::Arc) && IsSimilarity(p.m))
        return Transform(p.m, NearestOnCircle(*p.c, e, local));
    std::vector<std::vector<TFPoint>> fine;
    // A hundredth of a pixel in container units: at 10 pixels per unit and a matrix scale of 2
    // that is 0.01 / 10 / 2 = 0.0005.
    EntityOutline(*p.c, e, 0.01 / devicePerUnit / std::max(LinearScale(p.m), 1e-12), fine);
    return Transform(p.m, NearestOnOutline(fine, local));
}

// The snap; with onLinework only the nearest point on the linework under the cursor, or nothing.
CadSnapResult Snap(const CadDrawing &d, int layout, const CadViewTransform &view, const QPointF &cursor,
                   double pixelDistance, uint32_t mask, const TFPoint *reference, double aperture, bool onLinework)
{
    const CadSpatialIndex *index = d.spatialIndex(layout);
    if (!index || pixelDistance <= 0 || view.Scale <= 0)
        return {};
    // The square encloses the circle of reach. Its corners lie farther off, so what it finds is
    // still checked by distance.
    const QRectF area(cursor.x() - pixelDistance, cursor.y() - pixelDistance, 2 * pixelDistance, 2 * pixelDistance);
    // Half a device pixel in drawing units: 0.125 at a scale of 4.
    Collector col{d, view.drawingBox(area), 0.5 / view.Scale, {}};
    std::vector<uint32_t> ids;
    index->query(col.search, ids);
    const CadContainer &content = d.layoutContent(layout);
    for (uint32_t i : ids)
        col.visit(content, content.Entities[i], TFMatrix{}, 0);

    auto px = [&](const TFPoint &p) {
        const QPointF q = view.toDevice(p);
        return std::hypot(q.x() - cursor.x(), q.y() - cursor.y());
    };
    const TFPoint cur = view.toDrawing(cursor);
    auto on = [&](CadSnapMode m) { return (mask & SnapBit(m)) != 0; };

    // The linework under the pointer: a click there means that entity.
    std::vector<const Piece *> under;
    const Piece *nearestUnder = nullptr;
    // With no aperture the list stays empty, and the passes below work by reach alone.
    if (aperture > 0) {
        double nearest = 0;
        for (const Piece &p : col.pieces) {
            if (!IsLinework(p.e->Kind) || p.outline.empty())
                continue;
            const double d = px(NearestOnOutline(p.outline, cur));
            if (d > aperture)
                continue;
            under.push_back(&p);
            if (!nearestUnder || d < nearest) {
                nearestUnder = &p;
                nearest = d;
            }
        }
    }

    // Points that mark something (ends, centres, ...) win over points merely on a curve.
    Best key{{}, pixelDistance, {}};
    if (!under.empty()) {
        // Only those on what the pointer is on, and near the pointer; the outlines lie within
        // half a device pixel of the true curves.
        key.limit = aperture;
        // A point is admitted when it lies within one device pixel of some outline under the
        // pointer. A circle's centre is not on its own outline, so a click on the rim does not
        // jump to it.
        key.admits = [&](const TFPoint &pt) {
            for (const Piece *u : under)
                if (Distance2D(NearestOnOutline(u->outline, pt), pt) * view.Scale <= 1)
                    return true;
            return false;
        };
    }
    for (const Piece &p : col.pieces) {
        const CadEntity &e = *p.e;
        const CadContainer &c = *p.c;
        // A defining point of the entity, taken to drawing coordinates.
        auto W = [&](uint32_t i) { return Transform(p.m, c.point(e, i)); };
        switch (e.Kind) {
        case CadEntityKind::Insert:
        case CadEntityKind::Text:
        case CadEntityKind::MText:
        case CadEntityKind::Image:
            if (on(CadSnapMode::Insertion))
                key.offer(p, W(0), CadSnapMode::Insertion, px(W(0)));
            // The outline of such an entity is not offered for ends or perpendicular feet.
            continue;
        case CadEntityKind::Point:
            if (on(CadSnapMode::Node))
                key.offer(p, W(0), CadSnapMode::Node, px(W(0)));
            continue;
        case CadEntityKind::Circle:
        case CadEntityKind::Arc:
        case CadEntityKind::Ellipse:
            if (on(CadSnapMode::Center))
                key.offer(p, W(0), CadSnapMode::Center, px(W(0)));
            break;
        case CadEntityKind::Dimension:
            // What a dimension shows was collected from its block as pieces of their own.
            continue;
        default:
            break;
        }
        if (e.Kind == CadEntityKind::Line || e.Kind == CadEntityKind::LwPolyline ||
            e.Kind == CadEntityKind::Polyline2D || e.Kind == CadEntityKind::Polyline3D ||
            e.Kind == CadEntityKind::Solid) {
            // Vertices and the middles of straight vertex-to-vertex segments.
            const uint32_t n = e.Count;
            // A closed shape has one more segment, from the last vertex back to the first: with 4
            // vertices, i = 3 pairs with (3 + 1) % 4 = 0.
            const bool closed = (e.Flags & efClosed) || e.Kind == CadEntityKind::Solid;
            for (uint32_t i = 0; i < n; ++i) {
                if (on(CadSnapMode::EndPoint))
                    key.offer(p, W(i), CadSnapMode::EndPoint, px(W(i)));
                const bool last = i + 1 == n;
                if (last && !closed)
                    break;
                // A segment with a bulge is an arc, and the middle of its chord would lie off the
                // curve.
                const bool straight =
                    e.Kind == CadEntityKind::Line || e.Kind == CadEntityKind::Solid || std::fabs(c.bulge(e, i)) < 1e-9;
                if (on(CadSnapMode::Middle) && straight) {
                    const TFPoint a = W(i), b = W((i + 1) % n);
                    const TFPoint mid{(a.X + b.X) / 2, (a.Y + b.Y) / 2, (a.Z + b.Z) / 2};
                    key.offer(p, mid, CadSnapMode::Middle, px(mid));
                }
            }
        } else if (!p.outline.empty() && p.outline.front().size() >= 2 && e.Kind != CadEntityKind::Circle &&
                   e.Kind != CadEntityKind::Hatch) {
            const auto &pl = p.outline.front();
            // Ellipse parameters are compared in radians here, while arcs store degrees. A full
            // ellipse has no ends and no middle to offer.
            const bool closedCurve = e.Kind == CadEntityKind::Ellipse && std::fabs(e.C - e.B) >= 2 * M_PI - 1e-9;
            if (on(CadSnapMode::EndPoint) && !closedCurve) {
                key.offer(p, pl.front(), CadSnapMode::EndPoint, px(pl.front()));
                key.offer(p, pl.back(), CadSnapMode::EndPoint, px(pl.back()));
            }
            if (on(CadSnapMode::Middle) && IsCurve(e.Kind) && !closedCurve) {
                // An arc's own middle; the outline has a vertex there only when its pieces are even.
                TFPoint mid = pl[pl.size() / 2];
                if (e.Kind == CadEntityKind::Arc) {
                    double start = 0, sweep = 0;
                    ArcSpan(e, start, sweep);
                    const TFPoint ctr = c.point(e, 0);
                    const double a = start + sweep / 2;
                    mid = Transform(p.m, {ctr.X + e.A * std::cos(a), ctr.Y + e.A * std::sin(a), ctr.Z});
                }
                key.offer(p, mid, CadSnapMode::Middle, px(mid));
            }
        }
        // After an arc's ends, which win where a quadrant is one.
        if (on(CadSnapMode::Quadrant) && (e.Kind == CadEntityKind::Circle || e.Kind == CadEntityKind::Arc))
            for (const TFPoint &q : Quadrants(c, e))
                key.offer(p, Transform(p.m, q), CadSnapMode::Quadrant, px(Transform(p.m, q)));
        if (on(CadSnapMode::Perpendicular) && reference)
            for (const auto &pl : p.outline)
                for (size_t i = 0; i + 1 < pl.size(); ++i) {
                    double t;
                    const TFPoint f = ClosestOnSegment(pl[i], pl[i + 1], *reference, t);
                    // Outside this range the point was clamped to an end of the segment and is no
                    // perpendicular foot.
                    if (t >= 0 && t <= 1)
                        key.offer(p, f, CadSnapMode::Perpendicular, px(f));
                }
    }
    if (on(CadSnapMode::Intersection)) {
        // Segments near the cursor only; a bounded number of pairs.
        struct Seg
        {
            TFPoint a, b;
            size_t piece;
        };
        std::vector<Seg> segs;
        // 600 segments make at most 179,700 pairs, which bounds the double loop below.
        for (size_t k = 0; k < col.pieces.size() && segs.size() < 600; ++k)
            for (const auto &pl : col.pieces[k].outline)
                for (size_t i = 0; i + 1 < pl.size() && segs.size() < 600; ++i) {
                    TFBox b;
                    b.add(pl[i]);
                    b.add(pl[i + 1]);
                    if (b.intersects(col.search))
                        segs.push_back({pl[i], pl[i + 1], k});
                }
        for (size_t i = 0; i < segs.size(); ++i)
            for (size_t j = i + 1; j < segs.size(); ++j) {
                // Neighbouring segments of one polyline meet at each vertex, and those are not
                // intersections.
                if (segs[i].piece == segs[j].piece)
                    continue;
                TFPoint x;
                if (SegmentIntersection(segs[i].a, segs[i].b, segs[j].a, segs[j].b, x))
                    key.offer(col.pieces[segs[i].piece], x, CadSnapMode::Intersection, px(x));
            }
    }
    // A marking point within its limit wins even when a curve runs closer to the cursor.
    if (key.r.Found)
        return key.r;
    if (nearestUnder && on(CadSnapMode::Nearest)) {
        const TFPoint q = NearestOnPiece(*nearestUnder, cur, view.Scale);
        // The piece already passed the aperture test, so no limit applies; a refined point
        // slightly farther off than the outline must not be lost.
        Best onIt{{}, std::numeric_limits<double>::infinity(), {}};
        onIt.offer(*nearestUnder, q, CadSnapMode::Nearest, px(q));
        return onIt.r;
    }
    if (onLinework)
        return {};

    // Reached when no marking point was found and the linework under the pointer gave no answer.
    // The full reach applies again.
    Best loose{{}, pixelDistance, {}};
    for (const Piece &p : col.pieces) {
        if (p.e->Kind == CadEntityKind::Insert || p.e->Kind == CadEntityKind::Dimension)
            continue;
        for (const auto &pl : p.outline)
            for (size_t i = 0; i + 1 < pl.size(); ++i) {
                if (on(CadSnapMode::Nearest)) {
                    double t;
                    const TFPoint q = ClosestOnSegment(pl[i], pl[i + 1], cur, t);
                    loose.offer(p, q, CadSnapMode::Nearest, px(q));
                }
                if (on(CadSnapMode::Parallel) && reference) {
                    // The point under the cursor on the line through the reference that runs
                    // parallel to this segment.
                    const double dx = pl[i + 1].X - pl[i].X, dy = pl[i + 1].Y - pl[i].Y;
                    const double len2 = dx * dx + dy * dy;
                    // A segment without length has no direction to be parallel to.
                    if (len2 <= 0)
                        continue;
                    // Not clamped, as the line through the reference has no ends: reference (0,0),
                    // segment direction (10,0) and cursor (37,2) give t = 3.7 and the point
                    // (37,0).
                    const double t = ((cur.X - reference->X) * dx + (cur.Y - reference->Y) * dy) / len2;
                    const TFPoint q{reference->X + dx * t, reference->Y + dy * t, 0};
                    // The added half pixel is also part of the distance that is reported and
                    // checked against the reach.
                    loose.offer(p, q, CadSnapMode::Parallel, px(q) + 0.5); // nearest wins a tie
                }
            }
    }
    return loose.r;
}

} // namespace

CadSnapResult CadSnapper::snap(const CadDrawing &d, int layout, const CadViewTransform &view, const QPointF &cursor,
                               double pixelDistance, uint32_t mask, const TFPoint *reference, double aperture)
{
    return Snap(d, layout, view, cursor, pixelDistance, mask, reference, aperture, false);
}

CadSnapResult CadSnapper::curvePoint(const CadDrawing &d, int layout, const CadViewTransform &view,
                                     const QPointF &cursor, double aperture)
{
    if (aperture <= 0)
        return {};
    // The aperture serves as the reach too. With Nearest as the sole mode no marking point is
    // offered, so the first pass finds nothing and cannot pull the answer away from the curve.
    return Snap(d, layout, view, cursor, aperture, SnapBit(CadSnapMode::Nearest), nullptr, aperture, true);
}

} // namespace cad
