#include "platform/raster/RasterKitMagick.h"

#include "platform/raster/RasterKitBackends.h"
#include "platform/rtl/LateModule.h"

namespace rasterkit {

namespace {

constexpr char ModuleFile[] = "libScribvaneXLMagick.so";

struct LoadedModule
{
    rtl::LateModule module;
    const MagickCalls *calls = nullptr;
};

LoadedModule loadModule()
{
    LoadedModule loaded;
    loaded.module = rtl::LoadLateModule(ModuleFile, MagickModuleEntry, QStringLiteral("The GraphicsMagick module"));
    if (loaded.module.entry) {
        using Entry = const MagickCalls *(int);
        loaded.calls = reinterpret_cast<Entry *>(loaded.module.entry)(MagickCallsVersion);
        if (!loaded.calls)
            loaded.module.problem =
                QStringLiteral("The GraphicsMagick module %1 belongs to another version").arg(loaded.module.path);
    }
    return loaded;
}

} // namespace

const MagickCalls *magickCalls()
{
    static const LoadedModule loaded = loadModule();
    if (!loaded.calls)
        setLastFileReason(loaded.module.problem);
    return loaded.calls;
}

} // namespace rasterkit
