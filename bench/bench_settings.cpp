// A session's save of a settings file that holds many keys, every one changed here: the save
// reads the file as it is, puts the changed values in and writes it (to the disk, flushed). The merge indexes the
// values once, so the time grows with the keys, not with their square.
#include "BenchSupport.h"
#include "platform/ini/IniFile.h"

#include <QTemporaryDir>

namespace {

void BM_SaveSettingsWithManyKeys(benchmark::State &state)
{
    const int keys = int(state.range(0));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ScribvaneXL.ini"));
    QByteArray text;
    // Keys spread over sections of 100, as window places and recent lists are.
    for (int i = 0; i < keys; ++i) {
        if (i % 100 == 0)
            text += "[Section " + QByteArray::number(i / 100) + "]\r\n";
        text += "Key " + QByteArray::number(i) + "=0\r\n";
    }
    QFile seed(file);
    if (!seed.open(QIODevice::WriteOnly) || seed.write(text) != text.size()) {
        state.SkipWithError("cannot write the settings file");
        return;
    }
    seed.close();
    int round = 0;
    for (auto _ : state) {
        // The session: it reads the file when it starts and changes every value; only its save
        // at the end is timed.
        state.PauseTiming();
        ++round;
        ini::IniFile settings(file);
        ini::KnownValues known;
        known.noteRead(settings);
        for (int i = 0; i < keys; ++i)
            settings.writeString(QStringLiteral("Section %1").arg(i / 100), QStringLiteral("Key %1").arg(i),
                                 QString::number(round));
        state.ResumeTiming();
        QString error;
        if (!settings.updateFile(known, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
    }
    state.SetComplexityN(keys);
}

} // namespace

BENCHMARK(BM_SaveSettingsWithManyKeys)->Arg(5000)->Arg(20000)->Complexity()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchsupport::runSpecifiedBenchmarks(argc, argv);
    return 0;
}
