// Feeds arbitrary bytes to the DXF reader; whatever loads is drawn and snapped once, so the
// renderer and snapper also meet every model the reader accepts.
#include "CadFuzz.h"
#include "platform/cad/DxfReader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    cadfuzz::EnsureApplication("fuzz_dxf");
    try {
        auto d = cad::DxfReader::readData(reinterpret_cast<const char *>(data), size);
        cadfuzz::DrawAndSnap(*d);
    } catch (const cad::CadLoadError &) { }
    return 0;
}
