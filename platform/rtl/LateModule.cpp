#include "platform/rtl/LateModule.h"

#include "platform/rtl/ModuleInfo.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace rtl {

namespace {

// The folder of the file this code was loaded from: the library as installed, or the build
// tree's, where the modules are built beside it. Empty when it cannot be told.
QString moduleFolder()
{
    const QFileInfo self(ModuleFileName(reinterpret_cast<const void *>(&LoadLateModule)));
    return self.isAbsolute() ? self.canonicalPath() : QString();
}

} // namespace

LateModule LoadLateModule(const char *fileName, const char *entryName, const QString &what)
{
    LateModule module;
    // Only beside the library: a folder named at build time may not exist where the library is
    // installed, and whoever makes it there would have their code run in every user's session.
    const QString folder = moduleFolder();
    if (folder.isEmpty()) {
        module.problem = QStringLiteral("%1 %2 cannot be looked for: the folder the library was loaded from is not "
                                        "known")
                             .arg(what, QLatin1String(fileName));
        return module;
    }
    const QString path = folder + QLatin1Char('/') + QLatin1String(fileName);
    if (!QFileInfo(path).isFile()) {
        module.problem = QStringLiteral("%1 %2 is not installed beside the library in %3")
                             .arg(what, QLatin1String(fileName), folder);
        return module;
    }
    auto library = std::make_unique<LateLibrary>(QFile::encodeName(path).constData());
    void (*entry)() = nullptr;
    if (!library->loaded() || !library->take(entry, entryName)) {
        const char *reason = ::dlerror();
        module.problem = QStringLiteral("%1 %2 could not be loaded").arg(what, path);
        if (reason)
            module.problem += QStringLiteral(": ") + QString::fromLocal8Bit(reason);
        return module;
    }
    module.library = std::move(library);
    module.entry = reinterpret_cast<void *>(entry);
    module.path = path;
    return module;
}

} // namespace rtl
