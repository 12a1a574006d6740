// HPGL/2 reader speed: a plot that sets a line type before each of its vectors, the lengths
// running through 9,000 distinct values (under the reader's cap on line types), loaded at two
// sizes. The bytes per second stay the same at both: finding a line type set before costs the
// same however many have been made.
#include "BenchSupport.h"
#include "platform/cad/HpglReader.h"

#include <QByteArray>
#include <benchmark/benchmark.h>

namespace {

// Each vector: "LT<type>,<length>,1;PD<x>,<y>;", the length one of 9,000 in millimetres.
QByteArray ManyLineTypesPlot(qsizetype bytes)
{
    QByteArray plot = "IN;SP1;PA0,0;";
    plot.reserve(bytes + 64);
    for (int i = 0; plot.size() < bytes; ++i) {
        const int length = i % 9000;
        plot += "LT" + QByteArray::number(1 + i % 8) + ',' + QByteArray::number(1 + length / 100.0, 'f', 2) + ",1;PD" +
            QByteArray::number(i % 4000) + ',' + QByteArray::number((i / 4000) % 4000) + ';';
    }
    return plot;
}

void BM_LoadManyLineTypes(benchmark::State &state)
{
    const QByteArray plot = ManyLineTypesPlot(qsizetype(state.range(0)) * 1024 * 1024);
    size_t types = 0;
    for (auto _ : state) {
        auto d = cad::HpglReader::readData(plot);
        types = d->LineTypes.size();
        benchmark::DoNotOptimize(d->entityCount());
    }
    state.counters["lineTypes"] = double(types);
    state.SetBytesProcessed(int64_t(state.iterations()) * plot.size());
}
BENCHMARK(BM_LoadManyLineTypes)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    benchsupport::runSpecifiedBenchmarks(argc, argv);
    return 0;
}
