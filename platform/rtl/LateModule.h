#pragma once
// A module of our own that the library loads when a feature first needs it (a C++ interface over
// libraries that bring many others): looked for only beside the file this code was loaded from
// (the library as installed; in the build tree the modules are built beside it), never in a
// folder named at build time nor in the working folder. Once loaded it stays to the end of the
// process.
#include "platform/rtl/LateLibrary.h"

#include <QString>
#include <memory>

namespace rtl {

struct LateModule
{
    std::unique_ptr<LateLibrary> library; // null when no module could be loaded
    void *entry = nullptr; // the module's entry function
    QString path;
    QString problem; // why no module was loaded, naming it as `what`
};

// Loads fileName and finds its entry function; `what` names the module in the problem, e.g.
// "The PDF module".
LateModule LoadLateModule(const char *fileName, const char *entryName, const QString &what);

// A module and the table of calls its entry, const Calls *entry(int version, Args...), answers;
// calls is null when the module could not be loaded or was built for another version, and the
// module's problem then says why.
template <typename Calls> struct LateCalls
{
    LateModule module;
    const Calls *calls = nullptr;
};

template <typename Calls, typename... Args>
LateCalls<Calls> LoadLateCalls(const char *fileName, const char *entryName, const QString &what, int version,
                               Args... args)
{
    LateCalls<Calls> loaded;
    loaded.module = LoadLateModule(fileName, entryName, what);
    if (loaded.module.entry) {
        using Entry = const Calls *(int, Args...);
        loaded.calls = reinterpret_cast<Entry *>(loaded.module.entry)(version, args...);
        if (!loaded.calls)
            loaded.module.problem =
                QStringLiteral("%1 %2 belongs to another version than the library").arg(what, loaded.module.path);
    }
    return loaded;
}

} // namespace rtl
