#pragma once
// Probes of painted pictures shared by the painting suites.
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <string>

namespace probe {

// A white picture in the 32-bit layout views paint in.
QImage WhiteImage(int width, int height);
// Pixels of a row as "x" (not white) and "." (white), from x0 to x1.
QString RowText(const QImage &image, int y, int x0, int x1);
// The smallest rectangle holding every pixel that is not white; empty for a white picture.
QRect InkBounds(const QImage &image);
bool InkFree(const QImage &image);
// The smallest rectangle holding every pixel whose colour passes the test; empty when none does.
QRect ColourBounds(const QImage &image, const std::function<bool(const QColor &)> &test);
int CountColor(const QImage &image, QRgb color);
bool SameBytes(const QImage &a, const QImage &b);
// An MD5 checksum (hex) of the picture's pixel bytes, row by row without padding, and then of
// its colour table: equal checksums, the same picture.
std::string PixelChecksum(const QImage &image);

} // namespace probe
