// Feeds arbitrary bytes to the DWFx reader as a sheet set; whatever loads is drawn and snapped
// once, so the renderer and snapper also meet every sheet the reader accepts.
#include "CadFuzz.h"
#include "platform/cad/DwfxReader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    cadfuzz::EnsureApplication("fuzz_dwfx");
    try {
        auto d = cad::DwfxReader::readData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
        cadfuzz::DrawAndSnap(*d);
    } catch (const cad::CadLoadError &) { }
    return 0;
}
