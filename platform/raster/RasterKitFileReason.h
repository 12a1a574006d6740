#pragma once
#include <QString>

namespace rasterkit {

// The system's own reason ("No space left on device", "it is a pipe, not a file") for the last
// file this thread could not read or write through the kit, empty when the last file operation
// gave none. The kit's result codes say what failed; this says why.
QString lastFileReason();

} // namespace rasterkit
