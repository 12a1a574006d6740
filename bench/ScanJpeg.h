#pragma once
// The large JPEG scan of the raster benchmarks (7000 x 7000 pixels at 300 dpi), in colour and in
// grey, written once per program into a temporary folder: a drawing scanned on slightly uneven
// paper, with a grid of coloured lines and blocks of dark strokes standing in for text.
#include <QImage>
#include <QImageWriter>
#include <QString>
#include <QTemporaryDir>

namespace scanjpeg {

constexpr int ScanSide = 7000;

inline QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

inline QImage scanPicture()
{
    QImage img(ScanSide, ScanSide, QImage::Format_RGB32);
    img.setDotsPerMeterX(int(300 / 0.0254 + 0.5));
    img.setDotsPerMeterY(int(300 / 0.0254 + 0.5));
    for (int y = 0; y < ScanSide; ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        const bool gridRow = y % 350 < 3;
        const bool textRow = (y / 30) % 4 == 1 && y % 30 < 18;
        for (int x = 0; x < ScanSide; ++x) {
            const int n = (x * 37 + y * 91 + (x ^ y) % 17) % 29;
            QRgb c = qRgb(228 + n / 2, 226 + n / 3, 214 + n / 4);
            if (gridRow || x % 350 < 3)
                c = qRgb(30 + n, 60 + (x + y) % 90, 170);
            else if (textRow && (x / 900 + y / 350) % 3 == 0 && x % 11 < 5)
                c = qRgb(25 + n, 25 + n, 30 + n);
            row[x] = c;
        }
    }
    return img;
}

inline QString write(const QString &name, const QImage &picture)
{
    const QString path = folder().path() + QLatin1Char('/') + name;
    QImageWriter writer(path, "jpeg");
    writer.setQuality(85);
    writer.write(picture);
    return path;
}

inline const QString &colourPath()
{
    static const QString path = write(QStringLiteral("scan-colour.jpg"), scanPicture());
    return path;
}

inline const QString &greyPath()
{
    static const QString path =
        write(QStringLiteral("scan-grey.jpg"), scanPicture().convertToFormat(QImage::Format_Grayscale8));
    return path;
}

} // namespace scanjpeg
