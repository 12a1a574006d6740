#pragma once
// GraphicsMagick as the raster kit uses it (WMF reading, CALS writing): set up once with
// resource limits that bound what a hostile header can make it allocate, files handed over as
// bytes in memory with the format named, and its exceptions turned into result codes.
#include <Magick++.h>

#include <QByteArray>
#include <exception>

namespace rasterkit {

// Makes GraphicsMagick ready (once per process).
void initMagick();

// An image that reads in the named format and keeps warnings quiet. Files are read from memory
// with the format named: a file name would let GraphicsMagick act on prefixes such as "ps:" or
// "|" in the name.
Magick::Image magickImage(const char *format);

Magick::Blob blobOf(const QByteArray &bytes);

// NoMemory for resource limits and allocation failures, FileOpenError for blob and open errors,
// FileFormatError for the rest.
int magickError(const std::exception &e);

} // namespace rasterkit
