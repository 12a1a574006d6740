#pragma once
#include "display/QuickPDFParse.h"

// Small PDF files written byte by byte for the tests: each names exactly the structure under test.

#include <QByteArray>
#include <QImage>
#include <initializer_list>
#include <vector>

namespace pdfkit {
class PdfKitDocument;
}

namespace pdffixtures {

// A stream object body: dictionary entries besides /Length, then the data.
QByteArray Stream(const QByteArray &data, const QByteArray &dictEntries = QByteArray());

// A complete file from object bodies numbered from 1; object 1 is the catalog.
QByteArray MakePdf(const std::vector<QByteArray> &objects);

// One page of 200 x 100 units: content, page entries and resources as given.
QByteArray OnePage(const QByteArray &content, const QByteArray &pageEntries = QByteArray(),
                   const QByteArray &resources = QByteArray());

// Two A3 landscape sheets (1191 x 842 units), each with one horizontal line.
QByteArray TwoSheets();

// Three groups A, B, C (objects 5, 6, 7) under the label "Plan" in /Order; the page strokes a
// thick horizontal line in each: y = 80 (A), 50 (B), 20 (C), plus one outside every group at x = 10.
QByteArray ThreeLayers();

// An ARCH D sheet (2592 x 1728 units) of thin slanted pens, a curve and a slanted fill, none of
// them on whole pixels at any resolution: antialiased edges everywhere.
QByteArray SlantedSheet();

// The page rendered whole at half the viewer's resolution and stretched to the size of the
// viewer's picture, as the viewer shows a page rendered whole; null when the render fails.
QImage WholePageAsShown(pdfkit::PdfKitDocument &doc, int viewerDpi, QSize shownSize);

// Rows of two pictures that differ in any byte; -1 when their sizes or formats differ.
long DifferingRows(const QImage &a, const QImage &b);

// The same file encrypted (AES-256) with the given user password and owner password "owner".
QByteArray Encrypt(const QByteArray &pdf, const QByteArray &userPassword);

// Darkest channel value in a small square around (x, y); 255 is white.
int Darkness(const QImage &img, double x, double y, int radius = 1);

// Samples every polyline entity's segments at the given fractions and expects each sample on
// a rendered stroke (darkness below the limit); answers how many samples were checked.
int ExpectEntitiesOnStrokes(const TZavPDFEntityArrayByLayer &layers, const QImage &img, int darknessLimit,
                            std::initializer_list<double> fractions);

} // namespace pdffixtures
