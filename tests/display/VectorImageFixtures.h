#pragma once
// What the page image suites share: the control set up as the open dialog sets it up, over its
// own document object, and small PDF pages and files written by the tests.
#include "common/PdfFixtures.h"
#include "display/VectorImage.h"

#include <QTemporaryDir>

namespace pagefixtures {

struct PdfControl
{
    TZavPDFLibrary lib;
    TZavVectorImage img;
    PdfControl();
    // Loads the document from a stream, as the open dialog does for a drawing kept in memory.
    bool loadBytes(const QByteArray &pdf, int page = 1);
};

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes);

// A page of the given size in points with a 4-point black line from (x1, y1) to (x2, y2), in
// PDF units (origin bottom left).
QByteArray pageWithLine(double w, double h, double x1, double y1, double x2, double y2,
                        const QByteArray &pageEntries = QByteArray());

// Every polyline entity's segments, sampled, fall on dark pixels of the drawing bitmap; answers
// how many samples were checked.
int expectEntitiesOnStrokes(const TZavPDFEntityArrayByLayer &layers, const QImage &img);

} // namespace pagefixtures
