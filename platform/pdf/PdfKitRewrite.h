#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace pdfkit {

// A picture that takes the place of a stand-in image when a PDF is written again, stored with
// as few bits a pixel as its colours need: the stand-in is an image one pixel wide whose height
// is `standInHeight`.
struct StandInImage
{
    enum class Colors { Gray, Rgb, Indexed };

    int standInHeight = 0;
    int width = 0, height = 0;
    Colors colors = Colors::Gray;
    int bitsPerComponent = 1; // 1, 2, 4 or 8 (Rgb: 8)
    bool zeroIsWhite = false; // Gray at 1 bit: 0 bits read as white (else black)
    std::string palette; // Indexed: red, green and blue bytes of each index in turn
    // The picture's rows, each starting on a byte, Flate-compressed; asked for only when the
    // stand-in is found.
    std::function<std::string()> flateRows;
};

// The same PDF written again: every stand-in replaced by its picture, and the streams either left
// as they were (compress) or stored uncompressed, for readers that want the page's operators and
// texts as plain bytes. Pictures stay compressed either way (losslessly): plain, a sheet's picture
// takes many times the room. On failure the result is empty and `error` (when given) says why; an
// exception thrown by a picture's flateRows passes through.
QByteArray Rewrite(const QByteArray &pdf, const std::vector<StandInImage> &images, bool compress,
                   QString *error = nullptr);

} // namespace pdfkit
