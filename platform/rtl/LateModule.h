#pragma once
// A module of our own that the library loads when a feature first needs it (a C++ interface over
// libraries that bring many others): looked for beside the file this code was loaded from (the
// library, or a program linking the platform), then in the build's own folder. Only absolute
// folders are searched, never the working folder. Once loaded it stays to the end of the process.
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

} // namespace rtl
