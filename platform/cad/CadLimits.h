#pragma once
#include <algorithm>
#include <cstddef>

namespace cad {

// Entities a drawing read from a file of that many bytes may draw, its block references and
// reprinted labels expanded: generous for real drawings, whose every entity costs tens of bytes,
// but bounded by the size of the file and by `most`.
inline size_t DrawnEntityLimit(size_t fileBytes, size_t most)
{
    constexpr size_t PerByte = 16, Floor = 250'000;
    return std::clamp(fileBytes > most / PerByte ? most : fileBytes * PerByte, std::min(Floor, most), most);
}

} // namespace cad
