/*
 * Builds small drawings in memory and puts them into a real, visible viewer, so tests need no
 * drawing files. The base constructor shows the window first, the derived constructors then fill
 * the image, and Attach comes last because it fits the view to what was loaded.
 */
#include "ViewerFixtures.h"

#include "common/PdfFixtures.h"

#include <QBuffer>
#include <QTest>
#include <gtest/gtest.h>

namespace viewerfixtures {

QImage GridSheet(int width, int height)
{
    QImage img(width, height, QImage::Format_Grayscale8);
    img.fill(255);
    for (int y = 0; y < height; ++y) {
        uchar *row = img.scanLine(y);
        // The border is four pixels thick, the grid lines two: at height 1000, rows 0-3 and
        // 996-999 are black, as are 100-101, 200-201 and so on.
        const bool lineRow = y % 100 < 2 || y < 4 || y >= height - 4;
        for (int x = 0; x < width; ++x)
            if (lineRow || x % 100 < 2 || x < 4 || x >= width - 4)
                row[x] = 0;
    }
    return img;
}

void LoadPicture(TZavVectorImage &image, const QImage &picture, int dpi)
{
    image.SetDDB(picture);
    image.UpdateDPI(dpi, dpi);
    image.UpdateDrawingBitmap();
}

ShownViewer::ShownViewer(QSize size)
{
    viewer.resize(size);
    viewer.show();
    // A window that is not exposed in time records a failure, but construction goes on.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&viewer));
}

void ShownViewer::Attach(TZavViewerType kind)
{
    viewer.setViewerType(kind);
    viewer.setLEADImage(&image);
    viewer.setDrawingLoaded(true);
    viewer.RestoreToFullSize();
}

RasterSheet::RasterSheet(QSize sheet, QSize size, int dpi) : ShownViewer(size)
{
    LoadPicture(image, GridSheet(sheet.width(), sheet.height()), dpi);
    Attach(tv_Raster);
}

QByteArray TwoLayerPdf()
{
    using pdffixtures::MakePdf;
    using pdffixtures::Stream;
    // The names /w and /d tie each line to a layer through the page's Properties, which point to
    // objects 5 and 6.
    const QByteArray content = "0 G 2 w\n"
                               "/OC /w BDC 50 50 m 350 50 l S EMC\n"
                               "/OC /d BDC 200 20 m 200 180 l S EMC\n";
    // References such as 5 0 R count on the position in this list, so inserting an object means
    // renumbering them.
    return MakePdf({
        "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R 6 0 R] /D << /Order [5 0 R 6 0 R] >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 200] /Contents 4 0 R "
        "/Resources << /Properties << /w 5 0 R /d 6 0 R >> >> >>",
        Stream(content),
        "<< /Type /OCG /Name (Walls) >>",
        "<< /Type /OCG /Name (Ducts) >>",
    });
}

PdfSheet::PdfSheet(QSize size) : ShownViewer(size)
{
    image.setQuickPDF(&library);
    image.setUsingPDFLibrary(true);
    QBuffer buf;
    buf.setData(TwoLayerPdf());
    buf.open(QIODevice::ReadOnly);
    loaded = image.LoadPDFStream(&buf, 1);
    // At 72 dots per inch one PDF point is one pixel.
    image.UpdateDPI(72, 72);
    // Rendering is skipped after a failed load, but the viewer is attached either way, so tests
    // must check loaded.
    loaded = loaded && image.QuickPDFToBitmap(true, true);
    Attach(tv_Vector);
}

} // namespace viewerfixtures
