#include "platform/raster/RasterKitMagick.h"

#include "platform/raster/RasterKitBackends.h"
#include "platform/rtl/LateLibrary.h"
#include "platform/rtl/ModuleInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace rasterkit {

namespace {

constexpr char ModuleFile[] = "libScribvaneXLMagick.so";

// The folders the module is looked for in: beside the file this code was loaded from (the
// library, or a program linking the kit), then the build's own folder. Only absolute folders: a
// relative one would be read against the working folder.
QStringList moduleFolders()
{
    QStringList folders;
    const QFileInfo self(rtl::ModuleFileName(reinterpret_cast<const void *>(&magickCalls)));
    if (self.isAbsolute())
        folders << self.canonicalPath();
    folders << QDir::cleanPath(QStringLiteral(SCRIBVANE_BUILD_MODULE_DIR));
    folders.removeDuplicates();
    return folders;
}

struct LoadedModule
{
    std::unique_ptr<rtl::LateLibrary> library; // kept to the end of the process
    const MagickCalls *calls = nullptr;
    QString problem;
};

LoadedModule loadModule()
{
    LoadedModule loaded;
    for (const QString &folder : moduleFolders()) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(ModuleFile);
        if (!QFileInfo(path).isFile())
            continue;
        auto library = std::make_unique<rtl::LateLibrary>(QFile::encodeName(path).constData());
        using Entry = const MagickCalls *(int);
        Entry *entry = nullptr;
        if (!library->loaded() || !library->take(entry, MagickModuleEntry)) {
            loaded.problem = QStringLiteral("The GraphicsMagick module %1 could not be loaded").arg(path);
            continue;
        }
        loaded.calls = entry(MagickCallsVersion);
        if (!loaded.calls) {
            loaded.problem = QStringLiteral("The GraphicsMagick module %1 belongs to another version").arg(path);
            continue;
        }
        loaded.library = std::move(library);
        loaded.problem.clear();
        return loaded;
    }
    if (loaded.problem.isEmpty())
        loaded.problem = QStringLiteral("The GraphicsMagick module %1 is not installed beside the library")
                             .arg(QLatin1String(ModuleFile));
    return loaded;
}

} // namespace

const MagickCalls *magickCalls()
{
    static const LoadedModule loaded = loadModule();
    if (!loaded.calls)
        setLastFileReason(loaded.problem);
    return loaded.calls;
}

} // namespace rasterkit
