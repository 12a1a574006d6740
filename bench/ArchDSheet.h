#pragma once
// The ARCH D benchmark sheet (36 x 24 in) with 300000 stroked segments in two layers, written to
// a temporary file once per program: the PDF benchmarks measure the same page.
#include "BenchPdfFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <random>
#include <vector>

namespace archd {

constexpr int kSegments = 300000;
constexpr double kWidth = 36 * 72, kHeight = 24 * 72;
// The page image's automatic resolution for this sheet (ratio 10000 / 2592 -> 216 dots per inch);
// above 72 the image control renders at half that into a quarter-size bitmap.
constexpr int kPageImageDPI = 216;

// Appends two layers of random stroked segments, count in each: "/L1" black and thin, "/L2" red.
inline void appendLayerStrokes(QByteArray &c, std::mt19937 &rng, int count)
{
    std::uniform_real_distribution<double> x(36, kWidth - 36), y(36, kHeight - 36), d(-40, 40);
    char buf[96];
    for (int layer = 1; layer <= 2; ++layer) {
        c += layer == 1 ? "/OC /L1 BDC 0 0 0 RG 0.5 w\n" : "/OC /L2 BDC 1 0 0 RG 1 w\n";
        for (int i = 0; i < count; ++i) {
            double x0 = x(rng), y0 = y(rng);
            int n = std::snprintf(buf, sizeof buf, "%.2f %.2f m %.2f %.2f l S\n", x0, y0, x0 + d(rng), y0 + d(rng));
            c.append(buf, n);
        }
        c += "EMC\n";
    }
}

inline QByteArray makeContent()
{
    std::mt19937 rng(12345);
    QByteArray c;
    c.reserve(kSegments * 40);
    appendLayerStrokes(c, rng, kSegments / 2);
    return c;
}

inline QByteArray makePdf(const QByteArray &content)
{
    return benchpdf::pdfFromObjects({
        "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R 6 0 R] /D << /Order [5 0 R 6 0 R] >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2592 1728] /Contents 4 0 R /Resources << /Properties << "
        "/L1 5 0 R /L2 6 0 R >> >> >>",
        benchpdf::flateStream(content),
        "<< /Type /OCG /Name (Walls) >>",
        "<< /Type /OCG /Name (Ducts) >>",
    });
}

struct Sheet
{
    QTemporaryDir dir{QDir::tempPath() + "/bench_archd_XXXXXX"};
    QByteArray content = makeContent();
    QString file = dir.filePath("archd.pdf");
    Sheet()
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(makePdf(content));
    }
};

inline Sheet &sheet()
{
    static Sheet s;
    return s;
}

} // namespace archd
