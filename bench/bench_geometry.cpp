// Speed of the area path on big figures: the crossing test is quadratic in the edges and runs
// before every area calculation (figures are capped at 10000 points); arc expansion and the
// polygon area are linear.
//
// To run: build it in the worktree and run it from there, the load written beside the figures
// (they are processor and wall times on a shared machine):
//   cmake --build build -j3 --target bench_geometry
//   uptime; build/bench/bench_geometry --benchmark_counters_tabular=true; uptime
// One benchmark alone: add --benchmark_filter=IsSimplePolygon.
// Each runs for --benchmark_min_time seconds (0.5 unless given; "2s" reads as 2).
#include "BenchSupport.h"
#include "model/GeometryKernel.h"
#include "model/PolygonHelpers.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

// A star-shaped simple outline: the worst case, since no crossing stops the search early.
TNewPolyArray Star(int vertices)
{
    TNewPolyArray poly(1);
    for (int k = 0; k < vertices; ++k) {
        const double t = 2 * std::numbers::pi * k / vertices;
        const double r = (k % 2) ? 900.0 : 1000.0;
        poly.push_back(TPolyArrayEntry{RXYCoord{r * std::cos(t), r * std::sin(t)}, false});
    }
    poly.push_back(poly[1]);
    return poly;
}

void BM_IsSimplePolygon(benchmark::State &state)
{
    SetGeometryTolerance(0.00001);
    const TNewPolyArray poly = Star(static_cast<int>(state.range(0)));
    const int count = static_cast<int>(poly.size()) - 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(IsSimplePolygon(poly, count));
}
BENCHMARK(BM_IsSimplePolygon)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_AreaPolyN(benchmark::State &state)
{
    SetGeometryTolerance(0.00001);
    const TNewPolyArray poly = Star(static_cast<int>(state.range(0)));
    const int count = static_cast<int>(poly.size()) - 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(AreaPolyN(poly, count));
}
BENCHMARK(BM_AreaPolyN)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ArcToPolylineHalfCircle(benchmark::State &state)
{
    SetGeometryTolerance(0.00001);
    for (auto _ : state) {
        TNewPolyArray poly(2);
        poly[1].Coord = RXYCoord{10, 0};
        int count = 1;
        ArcToPolyline(poly, count, RXYCoord{10, 0}, RXYCoord{0, 10}, RXYCoord{-10, 0});
        benchmark::DoNotOptimize(poly.data());
    }
}
BENCHMARK(BM_ArcToPolylineHalfCircle)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    benchsupport::runSpecifiedBenchmarks(argc, argv);
    return 0;
}
