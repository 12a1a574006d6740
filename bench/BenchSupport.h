#pragma once
// What the benchmark programs share: timing a reference tool on the same input, a run that works
// in every output format, and a main for the programs whose code needs a widget application.
#include <QApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace benchsupport {

// Runs the tool once per round with its standard output discarded, so only its own work is timed.
inline void runReferenceTool(benchmark::State &state, const QString &program, const QStringList &args)
{
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(program, args);
        if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            state.SkipWithError((program + " failed").toStdString().c_str());
            break;
        }
    }
}

// The CSV table takes its columns from the first benchmark's counters and refuses any counter
// a later benchmark adds, so a program whose benchmarks count different things could not be
// written as CSV. This one keeps every benchmark's rows and writes them as one table at the end,
// whose columns are all the counters met; a row leaves the others empty.
class WholeTableCsvReporter : public benchmark::BenchmarkReporter
{
public:
    bool ReportContext(const Context &context) override
    {
        m_table.SetOutputStream(&GetOutputStream());
        m_table.SetErrorStream(&GetErrorStream());
        return m_table.ReportContext(context);
    }
    void ReportRuns(const std::vector<Run> &report) override
    {
        m_runs.insert(m_runs.end(), report.begin(), report.end());
    }
    void Finalize() override
    {
        if (!m_runs.empty())
            m_table.ReportRuns(m_runs);
        m_runs.clear();
        m_table.Finalize();
    }

private:
    // The library's own CSV table, which it still makes for --benchmark_format=csv, is marked
    // for removal; until then it is the one to keep the format of.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    benchmark::CSVReporter m_table;
#pragma GCC diagnostic pop
    std::vector<Run> m_runs;
};

// The value of a benchmark flag as the library reads it: the command line's last word on it,
// else its environment variable.
inline std::string benchmarkFlag(int argc, char **argv, const char *name, const char *environment)
{
    const std::string prefix = std::string("--") + name + "=";
    std::string value;
    if (const char *set = std::getenv(environment))
        value = set;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0)
            value = argv[i] + prefix.size();
    return value;
}

// Initializes the library and runs the benchmarks asked for, in whatever format was asked for on
// the screen or in the output file.
inline void runSpecifiedBenchmarks(int &argc, char **argv)
{
    const bool csvShown = benchmarkFlag(argc, argv, "benchmark_format", "BENCHMARK_FORMAT") == "csv";
    const bool csvFile = !benchmarkFlag(argc, argv, "benchmark_out", "BENCHMARK_OUT").empty() &&
        benchmarkFlag(argc, argv, "benchmark_out_format", "BENCHMARK_OUT_FORMAT") == "csv";
    benchmark::Initialize(&argc, argv);
    std::unique_ptr<benchmark::BenchmarkReporter> shown, file;
    if (csvShown)
        shown = std::make_unique<WholeTableCsvReporter>();
    if (csvFile)
        file = std::make_unique<WholeTableCsvReporter>();
    benchmark::RunSpecifiedBenchmarks(shown.get(), file.get());
    benchmark::Shutdown();
}

inline int runWidgetBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    runSpecifiedBenchmarks(argc, argv);
    return 0;
}

} // namespace benchsupport
