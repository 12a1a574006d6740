#pragma once
// Viewers over drawings the tests make themselves: a raster sheet with a grid, and a two-layer
// PDF page whose lines the snap tests probe.
#include "display/ZavAdvVectorViewer.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <memory>

namespace viewerfixtures {

// A white sheet with a black border and a grid of 2-pixel lines every 100 pixels, 8 bits.
QImage GridSheet(int width, int height);

// Puts a picture into the image as a loaded raster page of the given resolution.
void LoadPicture(TZavVectorImage &image, const QImage &picture, int dpi);

// A viewer of the given size, shown, over an image the fixture owns.
struct ShownViewer
{
    explicit ShownViewer(QSize size = QSize(600, 400));
    TZavVectorImage image;
    TZavAdvVectorViewer viewer;
    // Hands the image to the viewer and fits the view.
    void Attach(TZavViewerType kind);
};

// A raster sheet in a viewer, fitted.
struct RasterSheet : ShownViewer
{
    RasterSheet(QSize sheet, QSize size, int dpi = 200);
};

// A 400 x 200 point page in two layers: "Walls" holds a horizontal line from (50, 50) to (350, 50)
// and "Ducts" a vertical one from (200, 20) to (200, 180), in PDF units (origin bottom left).
QByteArray TwoLayerPdf();

// The two-layer page rendered at 72 dots per inch and parsed, in a viewer, fitted.
struct PdfSheet : ShownViewer
{
    explicit PdfSheet(QSize size = QSize(600, 400));
    TZavPDFLibrary library;
    bool loaded = false;
};

} // namespace viewerfixtures
