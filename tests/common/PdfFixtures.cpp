/*
 * Builds small PDF files in memory and measures what a renderer makes of them. Each page builder
 * writes its object bodies as text and hands them to MakePdf, which numbers them by position, so a
 * reference such as 4 0 R holds only while the list keeps its order. The measuring half compares
 * pictures row by row or samples a rendered picture along given polylines. Encrypt works on
 * temporary files, because it runs the qpdf command.
 */
#include "common/PdfFixtures.h"
#include "display/VectorImage.h"
#include "platform/pdf/PdfKitDocument.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>

namespace pdffixtures {

QByteArray Stream(const QByteArray &data, const QByteArray &dictEntries)
{
    return "<< /Length " + QByteArray::number(data.size()) + " " + dictEntries + " >>\nstream\n" + data + "\nendstream";
}

QByteArray MakePdf(const std::vector<QByteArray> &objects)
{
    QByteArray out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<qsizetype> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so it points at the first digit of
        // its number; the first object starts at 9 + 6 = 15, after the two header lines.
        offsets.push_back(out.size());
        out += QByteArray::number(qsizetype(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    qsizetype xref = out.size();
    // Entry 0 heads the list of free objects, so the table and /Size count one more than the
    // bodies given.
    out += "xref\n0 " + QByteArray::number(qsizetype(objects.size() + 1)) + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes, as readers seek by entry number: 10 digits, then 10
    // characters including the space before the line break.
    for (qsizetype off : offsets)
        out += QByteArray::number(off).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(qsizetype(objects.size() + 1)) + " /Root 1 0 R >>\nstartxref\n" +
        QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

QByteArray OnePage(const QByteArray &content, const QByteArray &pageEntries, const QByteArray &resources)
{
    return MakePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources << " + resources + " >> " +
            pageEntries + " >>",
        Stream(content),
    });
}

QByteArray TwoSheets()
{
    return MakePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1191 842] /Contents 4 0 R /Resources << >> >>",
        Stream("0 G 2 w 100 100 m 1000 100 l S\n"),
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1191 842] /Contents 6 0 R /Resources << >> >>",
        Stream("0 G 2 w 100 700 m 1000 700 l S\n"),
    });
}

QByteArray ThreeLayers()
{
    // Each BDC name is looked up in the page's /Properties, which leads to the group objects 5 to
    // 7; the first line stands outside the BDC and EMC pairs, so no group can hide it.
    QByteArray content = "0 g 0 G 4 w\n"
                         "10 5 m 10 95 l S\n"
                         "/OC /oc1 BDC 30 80 m 190 80 l S EMC\n"
                         "/OC /oc2 BDC 30 50 m 190 50 l S EMC\n"
                         "/OC /oc3 BDC 30 20 m 190 20 l S EMC\n";
    return MakePdf({
        "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R 6 0 R 7 0 R] "
        "/D << /Order [(Plan) [5 0 R 6 0 R 7 0 R]] >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R "
        "/Resources << /Properties << /oc1 5 0 R /oc2 6 0 R /oc3 7 0 R >> >> >>",
        Stream(content),
        "<< /Type /OCG /Name (A) >>",
        "<< /Type /OCG /Name (B) >>",
        "<< /Type /OCG /Name (C) >>",
    });
}

QByteArray SlantedSheet()
{
    QByteArray content = "0 G 0.43 w\n";
    // Starts move right along the bottom while ends move left along the top, so the slopes vary
    // and the pens cross: pen 0 runs from x = 11.370 to 2581.700, pen 119 from 2573.440 to
    // 450.410.
    for (int i = 0; i < 120; ++i)
        content += QByteArray::number(11.37 + 21.53 * i, 'f', 3) + " 7.29 m " +
            QByteArray::number(2581.7 - 17.91 * i, 'f', 3) + " 1720.3 l S\n";
    content += "0.8 0.1 0.1 RG 3.1 w 101.3 33.7 m 931.9 2140.3 1861.7 -400.1 2493.9 1696.2 c S\n"
               "0.2 0.4 0.8 rg 213.7 97.3 m 861.9 1693.1 l 1288.3 111.7 l h f\n";
    return MakePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2592 1728] /Contents 4 0 R /Resources << >> >>",
        Stream(content),
    });
}

QImage WholePageAsShown(pdfkit::PdfKitDocument &doc, int viewerDpi, QSize shownSize)
{
    QString error;
    // The division is in integers: 96 gives 48, and so does 97. The error text is dropped, which
    // leaves the null picture as the sign of failure.
    const QImage whole = doc.render(1, viewerDpi / 2, doc.defaultHiddenGroups(), error, 1);
    if (whole.isNull())
        return QImage();
    QImage stretched(shownSize, QImage::Format_RGB888);
    TZavVectorImage::StretchTwice(whole, stretched);
    return stretched;
}

long DifferingRows(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return -1;
    long differing = 0;
    for (int y = 0; y < a.height(); ++y)
        differing += memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.bytesPerLine())) != 0;
    return differing;
}

QByteArray Encrypt(const QByteArray &pdf, const QByteArray &userPassword)
{
    // The structure library's own command encrypts: the kit keeps that library to itself.
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.pdf"), locked = dir.filePath("locked.pdf");
    QFile in(plain);
    if (!in.open(QIODevice::WriteOnly) || in.write(pdf) != pdf.size())
        return QByteArray();
    // Closing flushes the buffered bytes to disk before another process reads the file.
    in.close();
    QProcess qpdf;
    qpdf.start("qpdf", {"--encrypt", QString::fromUtf8(userPassword), "owner", "256", "--", plain, locked});
    if (!qpdf.waitForFinished(60000) || qpdf.exitStatus() != QProcess::NormalExit || qpdf.exitCode() != 0) {
        ADD_FAILURE() << "qpdf could not encrypt the fixture: " << qpdf.readAllStandardError().toStdString();
        return QByteArray();
    }
    QFile out(locked);
    return out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
}

int Darkness(const QImage &img, double x, double y, int radius)
{
    // White is the starting value, so a square wholly outside the picture answers 255. Taking the
    // lowest channel makes saturated ink count as dark: pure red (255, 0, 0) gives 0.
    int darkest = 255;
    int cx = int(x), cy = int(y);
    for (int yy = cy - radius; yy <= cy + radius; ++yy)
        for (int xx = cx - radius; xx <= cx + radius; ++xx) {
            if (xx < 0 || yy < 0 || xx >= img.width() || yy >= img.height())
                continue;
            QRgb p = img.pixel(xx, yy);
            darkest = std::min({darkest, qRed(p), qGreen(p), qBlue(p)});
        }
    return darkest;
}

} // namespace pdffixtures

// Path points are used as pixel positions without scaling, so entities and picture must share one
// coordinate space. A path of 4 points with 2 fractions gives 3 * 2 = 6 samples. A miss is a
// non-fatal failure, so the remaining samples still run.
int pdffixtures::ExpectEntitiesOnStrokes(const TZavPDFEntityArrayByLayer &layers, const QImage &img, int darknessLimit,
                                         std::initializer_list<double> fractions)
{
    int probes = 0;
    for (const auto &layer : layers)
        for (const auto &e : layer) {
            if (e.FEntityType != pde_PolyLine || e.fPath.size() < 2)
                continue;
            for (size_t i = 1; i < e.fPath.size(); ++i) {
                const auto &a = e.fPath[i - 1].Point, &b = e.fPath[i].Point;
                for (double t : fractions) {
                    const double x = a.X + (b.X - a.X) * t, y = a.Y + (b.Y - a.Y) * t;
                    EXPECT_LT(Darkness(img, x, y), darknessLimit)
                        << "entity " << e.FEntityNumber << " at " << x << "," << y;
                    ++probes;
                }
            }
        }
    return probes;
}
