// Feeds arbitrary bytes to the HPGL/2 reader; whatever loads is drawn and snapped once, so the
// renderer and snapper also meet every model the reader accepts.
#include "CadFuzz.h"
#include "platform/cad/HpglReader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    cadfuzz::EnsureApplication("fuzz_hpgl");
    try {
        auto d = cad::HpglReader::readData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
        cadfuzz::DrawAndSnap(*d);
    } catch (const cad::CadLoadError &) { }
    return 0;
}
