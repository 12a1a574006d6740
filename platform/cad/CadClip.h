#pragma once
#include "platform/cad/CadPoint.h"

#include <vector>

namespace cad {

inline bool BoxHolds(const TFBox &box, const TFPoint &p)
{
    return p.X >= box.MinX && p.X <= box.MaxX && p.Y >= box.MinY && p.Y <= box.MaxY;
}

// The pieces of an open polyline that lie inside a box, in order, each of two points or more.
void ClipPolyline(const std::vector<TFPoint> &points, const TFBox &box, std::vector<std::vector<TFPoint>> &pieces);

// A closed loop cut to a box: the part of its area inside the box, as a loop (not repeating its
// first point); fewer than three points when none of it is inside.
std::vector<TFPoint> ClipLoop(const std::vector<TFPoint> &loop, const TFBox &box);

} // namespace cad
