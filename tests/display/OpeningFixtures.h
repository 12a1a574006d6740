#pragma once
// The files the open dialog and layer tests open, written once per test run: the DXF drawings of
// make_opening_dxf.py (ezdxf), a layered and a two-page PDF, a three-page TIFF, an HPGL plot.
#include <QString>

namespace openingfixtures {

// The folder holding every fixture; empty when they could not be written.
QString dir();
QString path(const QString &name);

// A PDF with the given number of pages of 200 x 100 points, page n carrying n short strokes.
QByteArray pagesPdf(int pages);

} // namespace openingfixtures
