/*
 * Measures painted pictures pixel by pixel, so that a test can state where ink landed, what colour
 * it has, or whether two pictures agree. White means exactly opaque 0xFFFFFFFF, so a translucent
 * white or the faintest antialiased grey counts as ink. The functions keep no state between calls.
 */
#include "common/PaintProbes.h"

#include <QCryptographicHash>
#include <cstring>

namespace probe {

QImage WhiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QString RowText(const QImage &image, int y, int x0, int x1)
{
    QString text;
    for (int x = x0; x <= x1; ++x)
        text += image.pixel(x, y) == 0xFFFFFFFFu ? u'.' : u'x';
    return text;
}

QRect InkBounds(const QImage &image)
{
    // A default QRect is null, and uniting it with a pixel gives just that pixel, so the first hit
    // needs no special case.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != 0xFFFFFFFFu)
                box |= QRect(x, y, 1, 1);
    return box;
}

QRect ColourBounds(const QImage &image, const std::function<bool(const QColor &)> &test)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

bool InkFree(const QImage &image)
{
    return InkBounds(image).isEmpty();
}

int CountColor(const QImage &image, QRgb color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == color;
    return n;
}

bool SameBytes(const QImage &a, const QImage &b)
{
    return a.size() == b.size() && a.format() == b.format() && a.sizeInBytes() == b.sizeInBytes() &&
        std::memcmp(a.constBits(), b.constBits(), static_cast<size_t>(a.sizeInBytes())) == 0;
}

std::string PixelChecksum(const QImage &image)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    // Rounded up to whole bytes: 10 pixels of 1 bit give (10 + 7) / 8 = 2, while the scan line
    // itself is padded to 4.
    const qsizetype rowBytes = (qsizetype(image.width()) * image.depth() + 7) / 8;
    for (int y = 0; y < image.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(image.constScanLine(y)), rowBytes));
    for (QRgb c : image.colorTable())
        hash.addData(QByteArray::number(c, 16));
    return hash.result().toHex().toStdString();
}

} // namespace probe
