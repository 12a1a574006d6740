// Feeds arbitrary bytes to the DXF reader; whatever loads is drawn and snapped once, so the
// renderer and snapper also meet every model the reader accepts. The same bytes read with the
// entities section in parts must give the same drawing, or the same error, to the bit.
#include "CadFuzz.h"
#include "platform/cad/DxfReader.h"
#include "tests/platform/cad/DrawingDump.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string Outcome(const uint8_t *data, size_t size, size_t parts)
{
    try {
        return cadtest::DrawingDump::of(
            *cad::DxfReader::readData(reinterpret_cast<const char *>(data), size, {}, parts));
    } catch (const cad::CadLoadError &e) {
        return "error " + e.message().toStdString();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    cadfuzz::EnsureApplication("fuzz_dxf");
    try {
        auto d = cad::DxfReader::readData(reinterpret_cast<const char *>(data), size);
        cadfuzz::DrawAndSnap(*d);
    } catch (const cad::CadLoadError &) { }
    if (Outcome(data, size, 1) != Outcome(data, size, 5))
        std::abort();
    return 0;
}
