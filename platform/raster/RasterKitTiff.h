#pragma once
// The libtiff pieces that the CALS backend shares with the TIFF backend: a quiet open over bytes
// in memory whose allocations are capped, and the reader of rows in file order.
#include <QByteArray>
#include <QImage>
#include <memory>
#include <tiffio.h>

namespace rasterkit {

struct TiffCloser
{
    void operator()(TIFF *t) const
    {
        if (t)
            TIFFClose(t);
    }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// Bytes libtiff reads through its client procedures; they must outlive the TIFF handle.
struct TiffMemory
{
    QByteArray bytes;
    toff_t pos = 0;
};

TiffPtr openTiffMemory(TiffMemory &memory);

// Reads the current page as rows in file order into a picture of the matching format.
int readTiffScanlines(TIFF *t, QImage &out);

} // namespace rasterkit
