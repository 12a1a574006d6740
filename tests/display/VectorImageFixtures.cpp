/*
 * Builds small one-page PDFs as bytes and hands them to a control, either from a file in a
 * temporary folder or straight from memory.
 */
#include "VectorImageFixtures.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

namespace pagefixtures {

using namespace pdffixtures;

PdfControl::PdfControl()
{
    // The control refers to lib by address; lib is declared before img and so outlives it.
    img.setQuickPDF(&lib);
    img.setUsingPDFLibrary(true);
}

bool PdfControl::loadBytes(const QByteArray &pdf, int page)
{
    // The buffer is gone on return, so the load must finish reading the stream before then.
    QBuffer buf;
    buf.setData(pdf);
    buf.open(QIODevice::ReadOnly);
    return img.LoadPDFStream(&buf, page);
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QString path = dir.filePath(name);
    QFile f(path);
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

QByteArray pageWithLine(double w, double h, double x1, double y1, double x2, double y2, const QByteArray &pageEntries)
{
    QByteArray content = "0 G 4 w " + QByteArray::number(x1) + " " + QByteArray::number(y1) + " m " +
        QByteArray::number(x2) + " " + QByteArray::number(y2) + " l S\n";
    return MakePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(w) + " " + QByteArray::number(h) +
            "] /Contents 4 0 R /Resources << >> " + pageEntries + " >>",
        Stream(content),
    });
}

int expectEntitiesOnStrokes(const TZavPDFEntityArrayByLayer &layers, const QImage &img)
{
    return ExpectEntitiesOnStrokes(layers, img, 80, {0.1, 0.5, 0.9});
}

} // namespace pagefixtures
