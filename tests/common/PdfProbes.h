#pragma once
// Reading back PDF files the system wrote: the text as poppler extracts it, a page rendered by
// pdftoppm, the page size and the images the page draws.
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <vector>

namespace pdfprobe {

// The text of the first page (empty when the file cannot be read).
QString PageText(const QString &fileName);
// Where a text stands on the first page, in points from the top-left corner; empty when absent.
QRectF TextBox(const QString &fileName, const QString &text);
// The first page's size in points.
QSizeF PageSize(const QString &fileName);
int PageCount(const QString &fileName);
// The first page rendered by pdftoppm at the resolution; a null image when it failed.
QImage RenderPage(const QString &fileName, int dpi);

struct ImageObject
{
    int width = 0;
    int height = 0;
    int bitsPerComponent = 0;
    QString colorSpace; // a family's name for an array ("/Indexed")
    QString filter;
};
// The images the first page's resources hold.
std::vector<ImageObject> PageImages(const QString &fileName);
// The pictures of the first page as stored, decoded by pdfimages at their own size, in the order
// pdfimages lists them; empty when it failed.
std::vector<QImage> StoredPictures(const QString &fileName);
// Where the first page draws its pictures: the transformation (in points, PDF's y up) in force
// at each Do of its content, in drawing order.
std::vector<QTransform> PicturePlacements(const QString &fileName);
// Whether any stream of the file other than a picture is compressed with Flate.
bool HasFlateStreamsOtherThanImages(const QString &fileName);

// Not white (below the threshold on some channel) in a square of the radius around (x, y).
bool Inked(const QImage &image, int x, int y, int radius = 1, int threshold = 200);
// The mean colour of the inked pixels in a square around (x, y); invalid when none is inked.
QColor InkColor(const QImage &image, int x, int y, int radius = 2, int threshold = 200);

} // namespace pdfprobe
