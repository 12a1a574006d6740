// Looking styles up by index in a large style-sets file: selecting every style once and asking
// for its marker text once per painted cell, as painting a busy drawing does. The look-ups read
// the lines once per change of them, so the time grows with the lines, not with their square.
//
// To run: build it in the worktree and run it from there, the load written beside the figures
// (they are processor and wall times on a shared machine):
//   cmake --build build -j3 --target bench_style_sets
//   uptime; build/bench/bench_style_sets --benchmark_counters_tabular=true; uptime
// One benchmark alone: add --benchmark_filter=LookUpEveryStyle.
// Each runs for --benchmark_min_time seconds (0.5 unless given; "2s" reads as 2).
#include "BenchSupport.h"
#include "dialogs/ZavAdvStyleSet.h"

namespace {

void BM_LookUpEveryStyle(benchmark::State &state)
{
    const int styles = int(state.range(0));
    TZavAdvStyleSet set(nullptr);
    TStyleStringList &lines = *set.SetList();
    lines.add(QStringLiteral("[Default]=0"));
    for (int i = 1; i <= styles; ++i)
        lines.add(QStringLiteral("  Style %1=255,-1,0,1,2,%1,4,S%1").arg(i));
    for (auto _ : state) {
        for (int i = 1; i <= styles; ++i) {
            set.setStyleIndex(i);
            benchmark::DoNotOptimize(set.GetPointText(i));
        }
    }
    state.SetComplexityN(styles);
}

} // namespace

BENCHMARK(BM_LookUpEveryStyle)->Arg(750)->Arg(3000)->Arg(12000)->Complexity()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return benchsupport::runWidgetBenchmarks(argc, argv);
}
