#pragma once
// Small CAD drawings written as DXF text for the tests, and a probe of rendered pixels.
#include "platform/cad/DxfReader.h"

#include <QImage>
#include <QPointF>
#include <QString>
#include <memory>
#include <vector>

namespace cadfixtures {

// A DXF file with a layer RED (colour 1) and the given entities and blocks.
QByteArray Dxf(const QByteArray &entities, const QByteArray &blocks = {});

// A line on RED from (0,0) to (100,0), an arc about (50,50) of radius 20 from 0 to 90 degrees, and a
// solid hatch filling (200,0)-(300,100).
std::unique_ptr<cad::CadDrawing> PictureDrawing();

// The graphics records of a proxy entity, written as a custom object writes them: little-endian
// records of size and type, strings padded to four bytes.
class ProxyGraphicsWriter
{
public:
    ProxyGraphicsWriter &polyline(const std::vector<cad::TFPoint> &points);
    ProxyGraphicsWriter &polygon(const std::vector<cad::TFPoint> &points);
    ProxyGraphicsWriter &circle(const cad::TFPoint &centre, double radius);
    // Counter-clockwise from the start angle through the sweep, in degrees.
    ProxyGraphicsWriter &arc(const cad::TFPoint &centre, double radius, double startDeg, double sweepDeg);
    // The three kinds of text record: 8-bit, 8-bit with style and flags, and UTF-16.
    ProxyGraphicsWriter &text(const cad::TFPoint &at, double height, double rotationDeg, const QString &text);
    ProxyGraphicsWriter &text2(const cad::TFPoint &at, double height, double rotationDeg, const QString &text);
    ProxyGraphicsWriter &unicodeText(const cad::TFPoint &at, double height, double rotationDeg, const QString &text);
    // A shape of no entity (a mesh of no vertices) and an attribute record (a colour).
    ProxyGraphicsWriter &mesh();
    ProxyGraphicsWriter &colour(int aci);

    QByteArray bytes() const;
    // An ACAD_PROXY_ENTITY on the layer in the colour, its graphics in 310 groups of at most 254
    // hex digits.
    QByteArray entity(const QByteArray &layer, int colour = 256) const;

private:
    void record(uint32_t type, const QByteArray &body);
    std::vector<QByteArray> m_records;
};

// True when some pixel within r of p is not the background.
bool Inked(const QImage &img, QPointF p, int r = 1, QColor *seen = nullptr);

} // namespace cadfixtures
