#pragma once
// What the benchmark programs share: timing a reference tool on the same input, and a main for
// the programs whose code needs a widget application.
#include <QApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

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

inline int runWidgetBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchsupport
