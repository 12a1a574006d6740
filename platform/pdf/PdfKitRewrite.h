#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace pdfkit {

// A black-and-white picture that takes the place of a stand-in image when a PDF is written again:
// the stand-in is an image one pixel wide whose height is `standInHeight`.
struct BilevelImage
{
    int standInHeight = 0;
    int width = 0, height = 0;
    bool zeroIsWhite = false; // 0 bits read as white (else black)
    // The picture's rows, 1 bit a pixel, Flate-compressed; asked for only when the stand-in is found.
    std::function<std::string()> flateRows;
};

// The same PDF written again: every stand-in replaced by its picture, and the streams either left
// as they were (compress) or all stored uncompressed, for readers that want the page's operators
// and texts as plain bytes. On failure the result is empty and `error` (when given) says why; an
// exception thrown by a picture's flateRows passes through.
QByteArray Rewrite(const QByteArray &pdf, const std::vector<BilevelImage> &images, bool compress,
                   QString *error = nullptr);

} // namespace pdfkit
