/*
 * Resolves the GraphicsMagick call table once per process, keeping a failed load as well.
 */
#include "platform/raster/RasterKitMagick.h"

#include "platform/raster/RasterKitBackends.h"
#include "platform/rtl/LateModule.h"

namespace rasterkit {

namespace {

constexpr char ModuleFile[] = "libScribvaneXLMagick.so";

} // namespace

const MagickCalls *magickCalls()
{
    static const rtl::LateCalls<MagickCalls> loaded = rtl::LoadLateCalls<MagickCalls>(
        ModuleFile, MagickModuleEntry, QStringLiteral("The GraphicsMagick module"), MagickCallsVersion);
    // Outside the static's initialiser, so every call after a failed load sets the reason again.
    if (!loaded.calls)
        setLastFileReason(loaded.module.problem);
    return loaded.calls;
}

} // namespace rasterkit
