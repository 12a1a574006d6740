#pragma once
// The E-size benchmark sheet (14400 x 10800 pixels, 400 dpi, bilevel G4), written to a temporary
// file once per program: the raster benchmarks open the same sheet.
#include <tiffio.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace esize {

constexpr int SheetWidth = 14400;
constexpr int SheetHeight = 10800;

inline QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A drawing-like sheet: border, a 400-pixel grid of 3-pixel lines, and rows of short strokes
// standing in for text in a title block and notes.
inline void sheetRow(int y, std::vector<uint8_t> &row)
{
    std::fill(row.begin(), row.end(), 0);
    auto black = [&](int x0, int x1) {
        for (int x = std::max(0, x0); x < std::min(SheetWidth, x1); ++x)
            row[size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
    };
    const bool border = y < 40 || y >= SheetHeight - 40;
    if (border) {
        black(0, SheetWidth);
        return;
    }
    black(0, 40);
    black(SheetWidth - 40, SheetWidth);
    if (y % 400 < 3) {
        black(40, SheetWidth - 40);
        return;
    }
    for (int x = 400; x < SheetWidth - 40; x += 400)
        black(x, x + 3);
    // "Text": strokes 6 px wide every 14 px on lines of 40 rows, in blocks.
    if ((y / 40) % 3 == 1 && (y % 40) < 24)
        for (int x = 600 + (y / 120 % 5) * 20; x < SheetWidth - 600; x += 14)
            if ((x / 1000 + y / 400) % 3 == 0 && ((x * 7 + y / 40) % 11) != 0)
                black(x, x + 6);
}

inline const QString &sheetPath()
{
    static QString path = [] {
        QString p = folder().path() + QStringLiteral("/e-size.tif");
        TIFF *t = TIFFOpen(QFile::encodeName(p).constData(), "w");
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(SheetWidth));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(SheetHeight));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(SheetHeight));
        TIFFSetField(t, TIFFTAG_XRESOLUTION, 400.0f);
        TIFFSetField(t, TIFFTAG_YRESOLUTION, 400.0f);
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        std::vector<uint8_t> row(SheetWidth / 8);
        for (int y = 0; y < SheetHeight; ++y) {
            sheetRow(y, row);
            TIFFWriteScanline(t, row.data(), uint32_t(y), 0);
        }
        TIFFClose(t);
        return p;
    }();
    return path;
}

} // namespace esize
