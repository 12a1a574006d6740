#include "platform/cad/CadSnapper.h"

#include <cmath>

namespace cad {

namespace {

struct Piece
{
    const CadEntity *e;
    const CadContainer *c;
    TFMatrix m;
    std::vector<std::vector<TFPoint>> outline; // drawing coordinates
};

struct Collector
{
    const CadDrawing &d;
    TFBox search;
    double tolerance;
    std::vector<Piece> pieces;
    size_t budget = 20000; // entities looked at in one query

    void visit(const CadContainer &c, const CadEntity &e, const TFMatrix &m, int depth)
    {
        if (budget == 0)
            return;
        --budget;
        if (e.Flags & efInvisible)
            return;
        if (e.Layer >= 0 && size_t(e.Layer) < d.Layers.size()) {
            const CadLayer &l = d.Layers[size_t(e.Layer)];
            if (!l.Visible || l.Frozen)
                return;
        }
        Piece p{&e, &c, m, {}};
        std::vector<std::vector<TFPoint>> local;
        EntityOutline(c, e, tolerance / std::max(LinearScale(m), 1e-12), local);
        for (auto &pl : local) {
            for (TFPoint &pt : pl)
                pt = Transform(m, pt);
            p.outline.push_back(std::move(pl));
        }
        pieces.push_back(std::move(p));
        if ((e.Kind == CadEntityKind::Insert || e.Kind == CadEntityKind::Dimension) && depth < CadDrawing::MaxNesting) {
            const CadEntityExtra *x = c.extra(e);
            if (!x || x->Block < 0 || size_t(x->Block) >= d.Blocks.size())
                return;
            const CadContainer &inner = d.Blocks[size_t(x->Block)].Content;
            const TFMatrix im = e.Kind == CadEntityKind::Dimension ? m : Multiply(m, InsertMatrix(d, c, e));
            TFMatrix inv;
            if (!Invert2D(im, inv))
                return;
            const TFBox local = search.transformed(inv);
            for (const CadEntity &ie : inner.Entities)
                if (ie.Box.intersects(local))
                    visit(inner, ie, im, depth + 1);
        }
    }
};

struct Best
{
    CadSnapResult r;
    double limit;
    void offer(const Piece &p, const TFPoint &pt, CadSnapMode mode, double dist)
    {
        if (dist <= limit && (!r.Found || dist < r.Distance)) {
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

TFPoint ClosestOnSegment(const TFPoint &a, const TFPoint &b, const TFPoint &q, double &t)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double len2 = dx * dx + dy * dy;
    t = len2 > 0 ? ((q.X - a.X) * dx + (q.Y - a.Y) * dy) / len2 : 0;
    const double tc = std::clamp(t, 0.0, 1.0);
    return {a.X + dx * tc, a.Y + dy * tc, a.Z + (b.Z - a.Z) * tc};
}

bool SegmentIntersection(const TFPoint &a, const TFPoint &b, const TFPoint &c, const TFPoint &d, TFPoint &out)
{
    const double r_x = b.X - a.X, r_y = b.Y - a.Y, s_x = d.X - c.X, s_y = d.Y - c.Y;
    const double den = r_x * s_y - r_y * s_x;
    if (std::fabs(den) < 1e-15)
        return false;
    const double t = ((c.X - a.X) * s_y - (c.Y - a.Y) * s_x) / den;
    const double u = ((c.X - a.X) * r_y - (c.Y - a.Y) * r_x) / den;
    if (t < -1e-9 || t > 1 + 1e-9 || u < -1e-9 || u > 1 + 1e-9)
        return false;
    out = {a.X + r_x * t, a.Y + r_y * t, 0};
    return true;
}

bool IsCurve(CadEntityKind k)
{
    return k == CadEntityKind::Circle || k == CadEntityKind::Arc || k == CadEntityKind::Ellipse;
}

} // namespace

CadSnapResult CadSnapper::snap(const CadDrawing &d, int layout, const CadViewTransform &view, const QPointF &cursor,
                               double pixelDistance, uint32_t mask, const TFPoint *reference)
{
    const CadSpatialIndex *index = d.spatialIndex(layout);
    if (!index || pixelDistance <= 0 || view.Scale <= 0)
        return {};
    const QRectF area(cursor.x() - pixelDistance, cursor.y() - pixelDistance, 2 * pixelDistance, 2 * pixelDistance);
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

    // Points that mark something (ends, centres, ...) win over points merely on a curve.
    Best key{{}, pixelDistance};
    for (const Piece &p : col.pieces) {
        const CadEntity &e = *p.e;
        const CadContainer &c = *p.c;
        auto W = [&](uint32_t i) { return Transform(p.m, c.point(e, i)); };
        switch (e.Kind) {
        case CadEntityKind::Insert:
        case CadEntityKind::Text:
        case CadEntityKind::MText:
        case CadEntityKind::Image:
            if (on(CadSnapMode::Insertion))
                key.offer(p, W(0), CadSnapMode::Insertion, px(W(0)));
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
            continue;
        default:
            break;
        }
        if (e.Kind == CadEntityKind::Line || e.Kind == CadEntityKind::LwPolyline ||
            e.Kind == CadEntityKind::Polyline2D || e.Kind == CadEntityKind::Polyline3D ||
            e.Kind == CadEntityKind::Solid) {
            // Vertices and the middles of straight vertex-to-vertex segments.
            const uint32_t n = e.Count;
            const bool closed = (e.Flags & efClosed) || e.Kind == CadEntityKind::Solid;
            for (uint32_t i = 0; i < n; ++i) {
                if (on(CadSnapMode::EndPoint))
                    key.offer(p, W(i), CadSnapMode::EndPoint, px(W(i)));
                const bool last = i + 1 == n;
                if (last && !closed)
                    break;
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
            const bool closedCurve = e.Kind == CadEntityKind::Ellipse && std::fabs(e.C - e.B) >= 2 * M_PI - 1e-9;
            if (on(CadSnapMode::EndPoint) && !closedCurve) {
                key.offer(p, pl.front(), CadSnapMode::EndPoint, px(pl.front()));
                key.offer(p, pl.back(), CadSnapMode::EndPoint, px(pl.back()));
            }
            if (on(CadSnapMode::Middle) && IsCurve(e.Kind) && !closedCurve)
                key.offer(p, pl[pl.size() / 2], CadSnapMode::Middle, px(pl[pl.size() / 2]));
        }
        if (on(CadSnapMode::Perpendicular) && reference)
            for (const auto &pl : p.outline)
                for (size_t i = 0; i + 1 < pl.size(); ++i) {
                    double t;
                    const TFPoint f = ClosestOnSegment(pl[i], pl[i + 1], *reference, t);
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
                if (segs[i].piece == segs[j].piece)
                    continue;
                TFPoint x;
                if (SegmentIntersection(segs[i].a, segs[i].b, segs[j].a, segs[j].b, x))
                    key.offer(col.pieces[segs[i].piece], x, CadSnapMode::Intersection, px(x));
            }
    }
    if (key.r.Found)
        return key.r;

    Best loose{{}, pixelDistance};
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
                    if (len2 <= 0)
                        continue;
                    const double t = ((cur.X - reference->X) * dx + (cur.Y - reference->Y) * dy) / len2;
                    const TFPoint q{reference->X + dx * t, reference->Y + dy * t, 0};
                    loose.offer(p, q, CadSnapMode::Parallel, px(q) + 0.5); // nearest wins a tie
                }
            }
    }
    return loose.r;
}

} // namespace cad
