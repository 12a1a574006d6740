#pragma once
// What the benchmark programs share: timing a reference tool on the same input, a run that works
// in every output format, and a main for the programs whose code needs a widget application.
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <vector>

extern char **environ;

namespace benchsupport {

// The processor time of every thread of this process so far, the workers' included.
inline double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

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

// Starts the program with its arguments (found on the path), its standard output written to
// outFile; the child's id, or 0 when it could not be started.
inline pid_t spawnWithOutput(const QStringList &command, const QByteArray &outFile)
{
    std::vector<QByteArray> args;
    for (const QString &a : command)
        args.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : 0;
}

// What a child used by its end, as the system tells its parent.
struct ChildEnd
{
    bool started = false; // waited for to its end
    bool succeeded = false; // ended by itself with status 0
    double cpuMs = 0;
    double maxRssKiB = 0;
};

inline ChildEnd waitForChild(pid_t pid)
{
    ChildEnd end;
    int status = 0;
    rusage usage{};
    if (pid <= 0 || wait4(pid, &status, 0, &usage) != pid)
        return end;
    end.started = true;
    end.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    end.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    end.maxRssKiB = double(usage.ru_maxrss);
    return end;
}

// What one whole process used, from its start to its end: wall time, processor time and the
// largest resident memory it had.
struct WholeProcess
{
    bool ok = false;
    double wallMs = 0;
    double cpuMs = 0;
    double peakMiB = 0;
};

// Starts the program with its arguments (standard output to nowhere) and waits for it to end.
// It is started through GNU time, which reports its peak memory: a process started directly
// from this one would count this one's memory in its peak (the system carries the high-water
// mark of the memory a process is started from past the start of the new program), and time
// itself is small. figures is a file time may write its report to.
inline WholeProcess runWholeProcess(const QStringList &command, const QString &figures)
{
    QStringList timed = {QStringLiteral("/usr/bin/time"), QStringLiteral("-f"), QStringLiteral("%M"),
                         QStringLiteral("-o"), figures};
    timed += command;
    WholeProcess use;
    const auto start = std::chrono::steady_clock::now();
    const ChildEnd end = waitForChild(spawnWithOutput(timed, "/dev/null"));
    if (!end.started)
        return use;
    use.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Processor time counts the program and time together; time's own share is a millisecond.
    use.cpuMs = end.cpuMs;
    QFile report(figures);
    if (!end.succeeded || !report.open(QIODevice::ReadOnly))
        return use;
    const QList<QByteArray> lines = report.readAll().trimmed().split('\n');
    const double peakKiB = lines.last().trimmed().toDouble(&use.ok);
    use.peakMiB = peakKiB / 1024.0;
    return use;
}

// Times the command as a whole process once a round (wall time), with its mean processor time
// and its largest peak memory as counters.
inline void timeWholeProcess(benchmark::State &state, const QStringList &command, const QString &figures)
{
    double cpuMs = 0, peakMiB = 0;
    for (auto _ : state) {
        const WholeProcess use = runWholeProcess(command, figures);
        if (!use.ok) {
            state.SkipWithError((command.first() + " failed").toStdString().c_str());
            return;
        }
        state.SetIterationTime(use.wallMs / 1000);
        cpuMs += use.cpuMs;
        peakMiB = std::max(peakMiB, use.peakMiB);
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
    state.counters["peak_MiB"] = peakMiB;
}

// Runs the command and the reference's command as whole processes in pairs, the command first,
// one pair a round (wall time: the command's), for the ratio of their processor times measured
// side by side under whatever load the machine has: the counters are both mean processor times,
// the median, lowest and highest ratio over the pairs, and the load (one-minute average) at the
// first and the last pair.
inline void timeWholeProcessPairs(benchmark::State &state, const QStringList &command, const QStringList &reference,
                                  const QString &figures)
{
    std::vector<double> ratios;
    double cpuMs = 0, referenceMs = 0, loadFirst = -1, loadLast = 0;
    for (auto _ : state) {
        double load[1] = {0};
        getloadavg(load, 1);
        if (loadFirst < 0)
            loadFirst = load[0];
        const WholeProcess ours = runWholeProcess(command, figures);
        const WholeProcess theirs = runWholeProcess(reference, figures);
        getloadavg(load, 1);
        loadLast = load[0];
        if (!ours.ok || !theirs.ok || theirs.cpuMs <= 0) {
            state.SkipWithError(((ours.ok ? reference : command).first() + " failed").toStdString().c_str());
            return;
        }
        state.SetIterationTime(ours.wallMs / 1000);
        cpuMs += ours.cpuMs;
        referenceMs += theirs.cpuMs;
        ratios.push_back(ours.cpuMs / theirs.cpuMs);
    }
    if (ratios.empty())
        return;
    std::sort(ratios.begin(), ratios.end());
    const size_t n = ratios.size();
    state.counters["cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
    state.counters["ref_cpu_ms"] = benchmark::Counter(referenceMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio_median"] = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
    state.counters["ratio_min"] = ratios.front();
    state.counters["ratio_max"] = ratios.back();
    state.counters["load_first"] = loadFirst;
    state.counters["load_last"] = loadLast;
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
    // The library here (1.7) reads --benchmark_min_time as plain seconds and silently ignores a
    // value with a unit ("2s", as later versions write it, or "10x"): seconds lose their unit
    // here, and a count of iterations, which it cannot take, stops the program.
    static std::vector<std::string> minTimes;
    const std::string minTime = "--benchmark_min_time=";
    minTimes.reserve(size_t(argc)); // the words argv points to stay where they are
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.compare(0, minTime.size(), minTime) != 0 || arg.size() == minTime.size())
            continue;
        if (arg.back() == 'x') {
            std::fprintf(stderr, "%s: this benchmark library takes --benchmark_min_time in seconds only\n", argv[0]);
            std::exit(2);
        }
        if (arg.back() == 's') {
            arg.pop_back();
            minTimes.push_back(arg);
            argv[i] = minTimes.back().data();
        }
    }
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
