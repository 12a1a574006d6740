// Invariants under test: a raster file loaded through the PDF page image control gives exactly
// what the raster image control gives (result, last error and its text, file information, page,
// picture depth and pixels of the drawing bitmap), with or without a PDF document object assigned,
// as long as the page is not read through that object; the page width in inches is the picture's
// width over its resolution, and a picture without a resolution has none.

#include "display/VectorImage.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString writePng(const QTemporaryDir &dir, int dpi)
{
    QImage img(330, 170, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255));
    img.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    img.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    QString path = dir.filePath(QStringLiteral("sheet.png"));
    EXPECT_TRUE(img.save(path));
    return path;
}

struct Snapshot
{
    bool ok;
    int lastError;
    QString errorMsg;
    int width, height, bits, totalPages, page, bitmapBits, xRes;
    QImage drawing;
};

Snapshot load(TZavLEADImage &img, const QString &path, int page)
{
    Snapshot s;
    s.ok = img.LoadFile(path, page);
    s.lastError = img.LastError();
    s.errorMsg = img.ErrorMsg();
    if (s.ok)
        img.UpdateDrawingBitmap();
    s.width = img.InfoWidth();
    s.height = img.InfoHeight();
    s.bits = img.InfoBits();
    s.totalPages = img.InfoTotalPages();
    s.page = img.Page();
    s.bitmapBits = img.BitmapBits();
    s.xRes = img.BitmapXRes();
    s.drawing = img.DrawingBitmap();
    return s;
}

void expectSame(const Snapshot &a, const Snapshot &b)
{
    EXPECT_EQ(a.ok, b.ok);
    EXPECT_EQ(a.lastError, b.lastError);
    EXPECT_EQ(a.errorMsg, b.errorMsg);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.bits, b.bits);
    EXPECT_EQ(a.totalPages, b.totalPages);
    EXPECT_EQ(a.page, b.page);
    EXPECT_EQ(a.bitmapBits, b.bitmapBits);
    EXPECT_EQ(a.xRes, b.xRes);
    EXPECT_EQ(a.drawing, b.drawing);
}

TEST(VectorImageRaster, RasterFileBehavesAsInTheRasterControl)
{
    QTemporaryDir dir;
    const QString png = writePng(dir, 200);
    const QString missing = dir.filePath(QStringLiteral("missing.png"));
    TZavPDFLibrary lib;
    for (bool withObject : {false, true}) {
        SCOPED_TRACE(withObject);
        for (const QString &path : {png, missing}) {
            SCOPED_TRACE(path.toStdString());
            TZavLEADImage base;
            TZavVectorImage vector;
            if (withObject)
                vector.setQuickPDF(&lib);
            Snapshot a = load(base, path, 1);
            Snapshot b = load(vector, path, 1);
            expectSame(a, b);
            if (path == png) {
                EXPECT_TRUE(b.ok);
                EXPECT_EQ(b.lastError, -1);
                EXPECT_EQ(b.bitmapBits, 8);
                EXPECT_EQ(b.drawing.size(), QSize(330, 170));
                EXPECT_FALSE(vector.IsVector());
                EXPECT_EQ(vector.PageRotation(), 0);
                // 330 pixels at 200 dpi: 1.65 inches, whole inches with halves to even.
                EXPECT_DOUBLE_EQ(vector.PageWidth(), 2);
            } else {
                EXPECT_FALSE(b.ok);
                EXPECT_EQ(b.errorMsg, "File not found");
            }
        }
    }
}

TEST(VectorImageRaster, PageWidthWithoutAResolutionIsZero)
{
    TZavVectorImage img;
    EXPECT_DOUBLE_EQ(img.PageWidth(), 0);
    EXPECT_EQ(img.ImageRect(), QRect(QPoint(0, 0), QPoint(-1, -1)));
}

} // namespace
