/*
 * Cuts CAD geometry to a box in two ways. ClipPolyline cuts an open line segment by segment with
 * ClipSegment and joins neighbouring parts into pieces, while ClipLoop cuts an area against the
 * four box sides in turn, using Edge. Both take new points from At, which hands back original end
 * points unchanged. Points on the border count as inside.
 */
#include "platform/cad/CadClip.h"

namespace cad {

namespace {

// The part [t0, t1] of the segment a + t (b - a), 0 <= t <= 1, inside the box; false when none is.
bool ClipSegment(const TFPoint &a, const TFPoint &b, const TFBox &box, double &t0, double &t1)
{
    // For each side, q is the distance of a from it, negative when outside, and p how fast the
    // segment uses that distance up. A segment running from x = -5 to 15 against a box from 0 to
    // 10 gives t0 = 5/20 = 0.25 and t1 = 15/20 = 0.75.
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.X - box.MinX, box.MaxX - a.X, a.Y - box.MinY, box.MaxY - a.Y};
    t0 = 0;
    t1 = 1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            // The segment runs parallel to this side: it is either wholly beyond it or not limited
            // by it, and dividing by p is impossible.
            if (q[i] < 0)
                return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return false;
    }
    return true;
}

// A cut point keeps the Z of a; heights are not interpolated.
TFPoint At(const TFPoint &a, const TFPoint &b, double t)
{
    if (t <= 0)
        return a;
    if (t >= 1)
        return b;
    return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t, a.Z};
}

// One edge of the box as a half plane: which side is inside, and where a segment crosses it.
struct Edge
{
    int axis; // 0 x, 1 y
    double at;
    bool keepBelow;
    bool inside(const TFPoint &p) const
    {
        const double v = axis == 0 ? p.X : p.Y;
        return keepBelow ? v <= at : v >= at;
    }
    TFPoint cross(const TFPoint &a, const TFPoint &b) const
    {
        const double va = axis == 0 ? a.X : a.Y, vb = axis == 0 ? b.X : b.Y;
        const double t = vb != va ? (at - va) / (vb - va) : 0;
        TFPoint r = At(a, b, t);
        (axis == 0 ? r.X : r.Y) = at; // exactly on the edge, whatever the rounding
        return r;
    }
};

} // namespace

void ClipPolyline(const std::vector<TFPoint> &points, const TFBox &box, std::vector<std::vector<TFPoint>> &pieces)
{
    std::vector<TFPoint> piece;
    auto finish = [&] {
        // A piece of one point is dropped. The clear() is needed after the move too, since a
        // moved-from vector has no promised content.
        if (piece.size() >= 2)
            pieces.push_back(std::move(piece));
        piece.clear();
    };
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const TFPoint &a = points[i], &b = points[i + 1];
        double t0, t1;
        if (!ClipSegment(a, b, box, t0, t1)) {
            finish();
            continue;
        }
        // With t0 above 0 the line enters the box inside this segment, so a new piece starts
        // there; otherwise the segment goes on from the end of the last one, whose point is
        // already stored.
        if (t0 > 0 || piece.empty()) {
            finish();
            piece.push_back(At(a, b, t0));
        }
        piece.push_back(At(a, b, t1));
        if (t1 < 1)
            finish();
    }
    finish();
}

std::vector<TFPoint> ClipLoop(const std::vector<TFPoint> &loop, const TFBox &box)
{
    std::vector<TFPoint> in = loop, out;
    // A repeated closing point would form a side of no length, and the loop is closed by the wrap
    // to the last point below anyway.
    if (in.size() >= 2 && in.front() == in.back())
        in.pop_back();
    const Edge edges[4] = {{0, box.MinX, false}, {0, box.MaxX, true}, {1, box.MinY, false}, {1, box.MaxY, true}};
    for (const Edge &edge : edges) {
        out.clear();
        for (size_t i = 0; i < in.size(); ++i) {
            const TFPoint &cur = in[i], &prev = in[(i + in.size() - 1) % in.size()];
            const bool curIn = edge.inside(cur), prevIn = edge.inside(prev);
            // The crossing goes out before cur, as it lies between prev and cur; this keeps the
            // loop's order. It is asked for just when the two lie on different sides, so cross has
            // a real slope to divide by.
            if (curIn != prevIn)
                out.push_back(edge.cross(prev, cur));
            if (curIn)
                out.push_back(cur);
        }
        // What one side leaves is the input of the next, so after four rounds the loop lies within
        // all of them.
        in.swap(out);
        if (in.empty())
            break;
    }
    return in;
}

} // namespace cad
