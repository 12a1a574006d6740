// Feeds arbitrary coordinates (NaN, infinities, huge and tiny values) and counts through the
// geometry kernel and the polygon helpers, and arbitrary text through the layer-flag decoder:
// nothing may crash, hang or read past an array, and arc expansion stays bounded.
#include "model/DrawingHelpers.h"
#include "model/GeometryKernel.h"
#include "model/PolygonHelpers.h"

#include "tests/common/PlainEdgeCrossing.h"
#include <cmath>
#include <cstdint>

#include <cstdlib>
#include <cstring>

namespace { } // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SetGeometryTolerance(0.00001);
    const size_t cap = 64 * 1024;
    if (size > cap)
        size = cap;

    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString flags = DecodeLayerFlags(text);
    if (EncodeLayerFlags(flags).size() * 4 != flags.size())
        std::abort();

    TNewPolyArray poly(1);
    const size_t doubles = size / sizeof(double);
    for (size_t k = 0; k + 1 < doubles && poly.size() < 400; k += 2) {
        RXYCoord p;
        std::memcpy(&p.X, data + k * sizeof(double), sizeof(double));
        std::memcpy(&p.Y, data + (k + 1) * sizeof(double), sizeof(double));
        poly.push_back(TPolyArrayEntry{p, false});
    }
    const int vertices = static_cast<int>(poly.size()) - 1;
    const int claimed = size > 0 ? static_cast<int>(data[0]) * 7 - 20 : 0;

    AreaPolyN(poly, vertices);
    AreaPolyN(poly, claimed);
    IsSimplePolygon(poly, claimed);
    IsSimplePolygon(poly, vertices);
    TLineArray lines;
    BuildEdgeList(lines, poly, vertices);
    int i = -1, j = -1, pi = -1, pj = -1;
    if (FindEdgeCrossing(lines, i, j) != PlainEdgeCrossing(lines, pi, pj) || i != pi || j != pj)
        std::abort();

    // The same bytes as small whole numbers on a grid near, at and far above the tolerance:
    // touching, collinear and overlapping edges are common there.
    {
        static const double scales[] = {0.00001, 0.00002, 0.0001, 0.01, 1, 1000};
        const double scale = size > 0 ? scales[data[size - 1] % 6] : 1;
        TNewPolyArray grid(1);
        for (size_t k = 0; k + 1 < size && grid.size() < 400; k += 2) {
            const double x = (data[k] & 0x1f) * scale;
            const double y = (data[k + 1] & 0x1f) * scale;
            grid.push_back(TPolyArrayEntry{RXYCoord{x, y}, false});
        }
        TLineArray gridLines;
        BuildEdgeList(gridLines, grid, static_cast<int>(grid.size()) - 1);
        int gi = -1, gj = -1, gpi = -1, gpj = -1;
        if (FindEdgeCrossing(gridLines, gi, gj) != PlainEdgeCrossing(gridLines, gpi, gpj) || gi != gpi || gj != gpj)
            std::abort();
    }

    for (int k = 1; k + 2 <= vertices && k < 40; k += 3) {
        const RXYCoord a = poly[k].Coord, m = poly[k + 1].Coord, e = poly[k + 2].Coord;
        RCircle c;
        for (int mode = -1; mode <= 4; ++mode)
            CircleEquation(mode, a, m, e, c);
        PointAngle(c, a);
        RLineCoef coef;
        RLineDir dir;
        LineEquation(0, a, e, coef, dir);
        int segments = 0;
        double start = 0, end = 0, sweep = 0;
        ArcThroughPoints(segments, start, end, sweep, a, m, e, c);
        TNewPolyArray arc(1);
        int count = claimed;
        ArcToPolyline(arc, count, a, m, e);
        if (count > 1000 || arc.size() > 1001)
            std::abort();
        QString name;
        FindStandardScale(k % 4, a.X, name);
    }
    SetGeometryTolerance(0);
    return 0;
}
