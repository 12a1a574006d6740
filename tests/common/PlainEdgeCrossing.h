#pragma once
// The crossing search over every pair of edges in order, as the crossing test is defined: the
// reference the faster search in the polygon helpers must agree with (tests and fuzz target).
#include "model/PolygonHelpers.h"

#include <cmath>

inline int PlainEdgeCrossing(const TLineArray &lines, int &i, int &j)
{
    const double tol = GeometryRelTolerance();
    auto same = [tol](double x1, double y1, double x2, double y2) {
        return std::abs(x1 - x2) <= tol && std::abs(y1 - y2) <= tol;
    };
    const int edges = static_cast<int>(lines.size());
    for (int a = 0; a <= edges - 2; ++a)
        for (int b = a + 1; b <= edges - 1; ++b) {
            i = a;
            j = b;
            const TZavLine &p = lines[static_cast<size_t>(a)], &q = lines[static_cast<size_t>(b)];
            if (same(p.X2, p.Y2, q.X1, q.Y1)) {
                if (same(q.X2, q.Y2, p.X1, p.Y1))
                    return 1;
                continue;
            }
            if (same(q.X2, q.Y2, p.X1, p.Y1))
                continue;
            if (SegmentsIntersect(p, q))
                return 3;
        }
    return 0;
}
